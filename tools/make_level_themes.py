#!/usr/bin/env python3
"""Writes the level themes (assets/Levels/Parts/Themes/*.json) and their materials
(assets/Levels/Materials/Themes/*.mat). A theme is the shared stage (Levels/Parts/Stage) with its
own ground and backdrop colours and a few props that are only seen: windows, pipes, tiles, stars.
Props stand just in front of the backdrop (its face is at z = 3.4), where the camera sees about
x -2.5 ... 2.5 and y 0 ... 5.8 of it (the rest is under the level UI), mostly in the upper half,
where the play area leaves the wall empty. A level takes a theme in place of the plain stage:
    { "template": "Levels/Parts/Themes/Room" }
    python3 tools/make_level_themes.py
"""
import json
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PARTS = os.path.join(ROOT, "assets", "Levels", "Parts", "Themes")
MATERIALS = os.path.join(ROOT, "assets", "Levels", "Materials", "Themes")
WALL_Z = 3.3  # props' centre, just in front of the backdrop

materials = {}


def mat(name, rgb):
    materials[name] = rgb
    return "Levels/Materials/Themes/" + name


def prop(name, pos, scale, material, primitive="Cube", rotation=None):
    node = {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale],
            "components": [{"type": "MeshFilter", "primitive": primitive},
                           {"type": "MeshRenderer", "sharedMaterials": [material]}]}
    if rotation:
        node["rotation"] = rotation
    return node


def flat(name, x, y, w, h, material, depth=0.06, z=WALL_Z):
    return prop(name, (x, y, z), (w, h, depth), material)


def theme(name, ground, wall, props, comment):
    return {"//": comment, "name": "Stage", "template": "Levels/Parts/Stage",
            "overrides": [{"path": "Ground", "component": "MeshRenderer", "sharedMaterials": [ground]},
                          {"path": "Backdrop", "component": "MeshRenderer", "sharedMaterials": [wall]},
                          {"path": "BackdropBelow", "component": "MeshRenderer", "sharedMaterials": [wall]}],
            "children": [{"name": "Props", "children": props}]}


def window(prefix, x, y, w, h, frame, glass):
    bar = 0.12
    return [flat(prefix + "Glass", x, y, w, h, glass, 0.04, WALL_Z + 0.03),
            flat(prefix + "Top", x, y + h / 2, w + bar, bar, frame), flat(prefix + "Bottom", x, y - h / 2, w + bar * 2, bar * 1.5, frame),
            flat(prefix + "Left", x - w / 2, y, bar, h, frame), flat(prefix + "Right", x + w / 2, y, bar, h, frame),
            flat(prefix + "Mullion", x, y, bar * 0.7, h, frame), flat(prefix + "Transom", x, y, w, bar * 0.7, frame)]


def room():
    white = mat("RoomTrim", [0.98, 0.97, 0.94, 1])
    props = window("Window", -1.45, 4.6, 1.4, 1.2, white, mat("RoomGlass", [0.62, 0.84, 1.0, 1]))
    props += [flat("PictureFrame", 1.55, 4.4, 1.1, 0.85, mat("RoomFrame", [0.45, 0.3, 0.2, 1])),
              flat("Picture", 1.55, 4.4, 0.9, 0.65, mat("RoomPicture", [0.98, 0.7, 0.45, 1]), 0.04, WALL_Z - 0.04),
              flat("PictureSun", 1.75, 4.52, 0.25, 0.25, mat("RoomPictureSun", [1.0, 0.92, 0.4, 1]), 0.03, WALL_Z - 0.07),
              flat("Skirting", 0, 0.12, 24, 0.24, white),
              flat("Shelf", 0.1, 3.5, 1.2, 0.1, mat("RoomShelf", [0.6, 0.42, 0.28, 1])),
              prop("Pot", (-0.15, 3.72, WALL_Z - 0.1), (0.3, 0.3, 0.3), mat("RoomPot", [0.85, 0.45, 0.3, 1]), "Cylinder"),
              prop("Plant", (-0.15, 4.05, WALL_Z - 0.1), (0.45, 0.45, 0.3), mat("RoomPlant", [0.35, 0.7, 0.4, 1]), "Sphere"),
              prop("Book", (0.35, 3.72, WALL_Z - 0.1), (0.14, 0.35, 0.25), mat("RoomBook", [0.35, 0.5, 0.85, 1]))]
    return theme("Room", mat("RoomFloor", [0.76, 0.55, 0.36, 1]), mat("RoomWall", [0.99, 0.88, 0.74, 1]), props,
                 "A living room: warm wallpaper, a wooden floor, a window, a picture and a shelf.")


def gym():
    bars = mat("GymBars", [0.85, 0.65, 0.4, 1])
    props = [prop("BarPost%d" % i, (-2.5 + 0.55 * i, 2.6, WALL_Z), (0.09, 2.6, 0.09), bars, "Cylinder") for i in range(3)]
    props += [prop("Rung%d" % i, (-1.95, 0.6 + 0.5 * i, WALL_Z), (0.05, 0.55, 0.05), bars, "Cylinder", [0, 0, 90]) for i in range(9)]
    props += [flat("Stripe", 0, 2.9, 24, 0.35, mat("GymStripe", [0.95, 0.35, 0.35, 1])),
              flat("Scoreboard", 0.7, 4.9, 2.2, 0.95, mat("GymBoard", [0.2, 0.22, 0.28, 1])),
              flat("ScoreHome", 0.22, 4.9, 0.7, 0.55, mat("GymScoreRed", [1.0, 0.4, 0.3, 1]), 0.04, WALL_Z - 0.04),
              flat("ScoreAway", 1.18, 4.9, 0.7, 0.55, mat("GymScoreGreen", [0.4, 0.95, 0.5, 1]), 0.04, WALL_Z - 0.04),
              flat("Pennant", -0.9, 4.1, 0.9, 0.4, mat("GymPennant", [0.3, 0.6, 1.0, 1]))]
    return theme("Gym", mat("GymFloor", [0.9, 0.66, 0.4, 1]), mat("GymWall", [0.8, 0.86, 0.93, 1]), props,
                 "A gym: a sprung wooden floor, a red stripe, wall bars and a scoreboard.")


def factory():
    pipe = mat("FactoryPipe", [0.55, 0.6, 0.66, 1])
    props = [prop("PipeHigh", (0, 5.5, WALL_Z), (0.35, 12, 0.35), pipe, "Cylinder", [0, 0, 90]),
             prop("PipeLow", (0, 5.0, WALL_Z), (0.2, 12, 0.2), mat("FactoryPipeRed", [0.8, 0.3, 0.25, 1]), "Cylinder", [0, 0, 90]),
             prop("PipeDown", (2.2, 2.6, WALL_Z), (0.3, 5.2, 0.3), pipe, "Cylinder"),
             flat("Sign", -1.5, 3.9, 0.8, 0.8, mat("FactorySign", [1.0, 0.8, 0.15, 1])),
             prop("SignMark", (-1.5, 3.84, WALL_Z - 0.05), (0.42, 0.42, 0.04), mat("FactoryInk", [0.15, 0.15, 0.15, 1]), "Cube", [0, 0, 45]),
             flat("Vent", 0.6, 4.1, 1.1, 0.65, mat("FactoryVent", [0.42, 0.45, 0.5, 1]))]
    props += [flat("VentSlat%d" % i, 0.6, 3.91 + 0.13 * i, 0.95, 0.05, mat("FactoryInk", [0.15, 0.15, 0.15, 1]), 0.03, WALL_Z - 0.04)
              for i in range(4)]
    # Yellow bars across the front edge of the floor.
    props += [prop("Hazard%d" % i, (-3.0 + 0.5 * i, 0.01, -2.9), (0.22, 0.02, 0.3), mat("FactorySign", [1.0, 0.8, 0.15, 1]),
                   "Cube", [0, 35, 0]) for i in range(13)]
    return theme("Factory", mat("FactoryFloor", [0.45, 0.47, 0.5, 1]), mat("FactoryWall", [0.68, 0.7, 0.72, 1]), props,
                 "A factory floor: concrete, pipes along the wall, a warning sign, a vent and a striped edge.")


def bathroom():
    grout = mat("BathGrout", [0.74, 0.84, 0.9, 1])
    props = [flat("TileRow%d" % i, 0, 0.6 * i, 24, 0.03, grout, 0.02) for i in range(1, 13)]
    props += [flat("TileCol%d" % i, -3.6 + 0.6 * i, 3.6, 0.03, 7.2, grout, 0.02) for i in range(13)]
    props += [flat("Mirror", -1.35, 4.5, 1.1, 1.3, mat("BathMirror", [0.8, 0.92, 1.0, 1]), 0.05, WALL_Z - 0.05),
              flat("MirrorFrame", -1.35, 4.5, 1.25, 1.45, mat("BathChrome", [0.85, 0.87, 0.9, 1]), 0.04, WALL_Z - 0.02),
              prop("TowelRail", (1.5, 4.8, WALL_Z - 0.1), (0.05, 1.0, 0.05), mat("BathChrome", [0.85, 0.87, 0.9, 1]), "Cylinder", [0, 0, 90]),
              flat("Towel", 1.5, 4.3, 0.8, 0.95, mat("BathTowel", [1.0, 0.6, 0.7, 1]), 0.08, WALL_Z - 0.12),
              flat("TowelStripe", 1.5, 4.05, 0.8, 0.12, mat("BathTowelStripe", [1.0, 1.0, 1.0, 1]), 0.08, WALL_Z - 0.14)]
    return theme("Bathroom", mat("BathFloor", [0.72, 0.8, 0.84, 1]), mat("BathWall", [0.88, 0.95, 0.99, 1]), props,
                 "A bathroom: white-blue tiles, a mirror and a towel on its rail.")


def street():
    rng = random.Random("Street")
    props = []
    x = -3.8
    shades = [[0.55, 0.6, 0.75, 1], [0.7, 0.62, 0.58, 1], [0.5, 0.66, 0.7, 1], [0.75, 0.7, 0.55, 1]]
    lit = mat("StreetWindowLit", [1.0, 0.92, 0.6, 1])
    i = 0
    while x < 3.8:
        w, h = rng.uniform(1.1, 1.7), rng.uniform(2.8, 5.0)
        props.append(flat("Building%d" % i, x + w / 2, h / 2, w - 0.05, h, mat("StreetBuilding%d" % (i % 4), shades[i % 4]), 0.1))
        for row in range(int((h - 0.8) / 0.7)):
            for col in range(int((w - 0.3) / 0.45)):
                if rng.random() < 0.7:
                    props.append(flat("B%dWindow%d_%d" % (i, row, col), x + 0.35 + col * 0.45, 0.9 + row * 0.7, 0.22, 0.3, lit, 0.03,
                                      WALL_Z - 0.07))
        x += w
        i += 1
    props.append(prop("Kerb", (0, 0.05, 1.5), (14, 0.1, 0.5), mat("StreetKerb", [0.75, 0.75, 0.72, 1])))
    return theme("Street", mat("StreetRoad", [0.4, 0.41, 0.45, 1]), mat("StreetSky", [0.6, 0.8, 0.98, 1]), props,
                 "A street: asphalt, a kerb and a row of houses with lit windows under a blue sky.")


def space():
    rng = random.Random("Space")
    star = mat("SpaceStar", [1.0, 1.0, 0.95, 1])
    props = [prop("Star%d" % i, (rng.uniform(-2.5, 2.5), rng.uniform(1.2, 6.0), WALL_Z), (s, s, 0.05), star, "Sphere")
             for i, s in ((i, rng.uniform(0.05, 0.12)) for i in range(40))]
    props += [prop("Planet", (-1.5, 5.0, WALL_Z), (1.0, 1.0, 0.3), mat("SpacePlanet", [0.95, 0.55, 0.35, 1]), "Sphere"),
              prop("PlanetRing", (-1.5, 5.0, WALL_Z - 0.2), (1.7, 0.02, 0.4), mat("SpaceRing", [0.95, 0.85, 0.6, 1]), "Cylinder",
                   [80, 0, 20]),
              prop("Moon", (1.7, 4.2, WALL_Z), (0.45, 0.45, 0.2), mat("SpaceMoon", [0.8, 0.82, 0.88, 1]), "Sphere"),
              flat("DeckStripe", 0, 0.2, 24, 0.12, mat("SpaceDeckLight", [0.4, 0.85, 1.0, 1]))]
    return theme("Space", mat("SpaceDeck", [0.55, 0.58, 0.66, 1]), mat("SpaceNight", [0.1, 0.12, 0.26, 1]), props,
                 "A space station deck under a starry sky with a ringed planet and a moon.")


def main():
    os.makedirs(PARTS, exist_ok=True)
    os.makedirs(MATERIALS, exist_ok=True)
    for make in (room, gym, factory, bathroom, street, space):
        tree = make()
        name = make.__name__.capitalize()
        with open(os.path.join(PARTS, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tree, f, ensure_ascii=False, indent=1)
            f.write("\n")
    for name, rgb in sorted(materials.items()):
        with open(os.path.join(MATERIALS, name + ".mat"), "w") as f:
            f.write(json.dumps({"shader": "Lit", "colors": {"_Color": rgb}}) + "\n")


if __name__ == "__main__":
    main()
