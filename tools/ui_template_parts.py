"""Pieces of UI template trees shared by the template generators (make_ui_templates.py,
make_kit_templates.py). Sizes and positions are canvas units of the 1080 x 1920 reference screen."""


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (1, 1), size=(0, 0))


def node(name, components, children=None, active=None):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r
