#!/usr/bin/env python3
"""Writes the UI templates (assets/Ui/*.json): the UI canvas with its fixed screens, the level UI
and the three windows. Layout is in canvas units of the 1080 x 1920 reference screen.
    python3 tools/make_ui_templates.py [output_dir]
"""
import json
import os
import sys

from ui_template_parts import node, rect, ref, stretch

# ---- palette: bright and friendly ----
SKY = "#4FC3F7"
SKY_DARK = "#0288D1"
SUN = "#FFD54F"
CORAL = "#FF7043"
GRASS = "#66BB6A"
WHITE = "#FFFFFF"
INK = "#37474F"
SHADE = "#1A237E99"

UPPER_CENTER, MIDDLE_CENTER, MIDDLE_LEFT = 1, 4, 3

# The texts of every language (assets/Ui/Localization.json); templates carry the Chinese one and a
# LocalizedText that swaps in the player's language.
with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "Ui", "Localization.json"),
          encoding="utf-8") as _f:
    TEXTS = json.load(_f)

# The result banner: the clear and fail screens and the next-level window's logo share its place.
BANNER_POS = (0, 560)
BANNER_SIZE = (860, 300)


# Rounded shapes come as sprites of the size they are drawn at: an Image's own "type" field shares
# its key with the component's type name, so a template cannot ask for nine-slice drawing.
def image(sprite=None, color=WHITE, raycast=True):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = "Ui/Sprites/" + sprite
    return c


def text(value, size, color=INK, align=MIDDLE_CENTER):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def ltext(key, size, color=INK, align=MIDDLE_CENTER):
    """A text of the localisation table: its Chinese text, kept in the player's language."""
    return [text(TEXTS[key]["zh"], size, color, align), {"type": "LocalizedText", "key": key}]


def window_root(name, components, children):
    """A template root that fills its parent. The root's RectTransform comes from a nested
    template: a RectTransform added by the root node itself replaces the Transform that the
    template's references are resolved from, so every reference of the file would be lost."""
    n = {"template": "Ui/Parts/StretchRect", "name": name, "components": components}
    if children:
        n["children"] = children
    return n


def stretch_rect_part():
    return node("StretchRect", [stretch()])


def label(name, value, size, color=INK):
    return node(name, [stretch(), text(value, size, color)])


def llabel(name, key, size, color=INK):
    return node(name, [stretch()] + ltext(key, size, color))


def icon(name, sprite, size, pos=(0, 0), color=WHITE):
    return node(name, [rect(pos=pos, size=size), image(sprite, color, raycast=False)])


# ---- the templates ----

def ui_root():
    header = node("Header", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 40)), {"type": "UiHeader", "text": ref("Header/Text")}],
                  [node("Text", [stretch(), text("", 28, WHITE)])])
    clear = node("ClearLevel", [stretch(), {"type": "UiClearLevel", "_root": ref("ClearLevel/Root")}], [
        # Where the next-level window puts its logo and title, which then cover it.
        node("Root", [rect(pos=BANNER_POS, size=BANNER_SIZE), image("Pill860x300", SUN, raycast=False)], [
            icon("StarLeft", "Star", (170, 170), (-350, 90), WHITE),
            icon("StarRight", "Star", (170, 170), (350, 90), WHITE),
            llabel("Text", "Cleared", 120, INK),
        ], active=False)])
    fail = node("FailLevel", [stretch(), {"type": "UiFailLevel", "_root": ref("FailLevel/Root")}], [
        node("Root", [rect(pos=BANNER_POS, size=BANNER_SIZE), image("Pill860x300", CORAL, raycast=False)], [
            llabel("Text", "Failed", 100, WHITE),
        ], active=False)])
    cursor = node("Cursor", [stretch(), {"type": "UiCursor", "_root": ref("Cursor/Root"),
                                         "_pointerUpImage": ref("Cursor/Root/PointerUp", "Image"),
                                         "_pointerDownImage": ref("Cursor/Root/PointerDown", "Image"),
                                         "_pointerUpDuration": 0.2}], [
        node("Root", [rect(size=(0, 0))], [
            node("PointerUp", [rect(pivot=(0.35, 0.9), size=(150, 150)), image("HandOpen", "#FFFFFFE6", raycast=False)],
                 active=False),
            node("PointerDown", [rect(pivot=(0.35, 0.9), size=(150, 150)), image("HandDown", "#FFFFFFE6", raycast=False)],
                 active=False),
        ])])
    # The payoff of a kill or a clear: a word of praise that pops in, and the curtain that fades the
    # level out at the end of the clear countdown and the next one in.
    payoff = node("Payoff", [stretch(), {"type": "LevelPayoff", "praise": ref("Payoff/Praise", "UiPraise"),
                                         "curtain": ref("Payoff/Curtain", "CanvasGroup"), "confetti": "Effects/Confetti"}], [
        node("Praise", [rect(pos=(0, 330), size=BANNER_SIZE), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
                        {"type": "UiPraise", "text": ref("Payoff/Praise/Text", "Text")}], [
            node("Back", [stretch(), image("Pill860x300", SUN, raycast=False)]),
            icon("StarLeft", "Star", (150, 150), (-360, 100), WHITE),
            icon("StarRight", "Star", (150, 150), (360, 100), WHITE),
            label("Text", "", 130, INK),
        ], active=False),
        node("Curtain", [stretch(), image(None, SKY_DARK, raycast=False), {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}]),
    ])
    return window_root("UiRoot", [
        {"type": "Canvas", "sortingOrder": 0},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "UiManager", "header": ref("Header", "UiHeader"), "levelUiRoot": ref("LevelUiRoot"),
         "clearLevel": ref("ClearLevel", "UiClearLevel"), "failLevel": ref("FailLevel", "UiFailLevel"),
         "cursor": ref("Cursor", "UiCursor"), "windowRoot": ref("WindowRoot")},
    ], [
        # The whole screen takes the touches that miss every button.
        node("InputArea", [stretch(), image(None, "#00000000"), {"type": "InputManager"}]),
        node("LevelUiRoot", [stretch()]),
        header, clear, fail, payoff,
        node("WindowRoot", [stretch()]),
        cursor,
    ])


def round_button(name, component, sprite, color, pos, anchor, pivot):
    return node(name, [rect(anchor, None, pivot, pos, (150, 150)), image("Circle", color), {"type": component}],
                [icon("Icon", sprite, (96, 96))])


def level_ui():
    return window_root("LevelUi", [
        {"type": "LevelUi", "uiRoot": ref("UiRoot"), "levelNumber": ref("LevelNumber", "LevelUiLevelNumber"),
         "retryButton": ref("RetryButton", "LevelUiRetryButton"), "settingButton": ref("SettingButton", "LevelUiSettingButton")},
    ], [
        node("UiRoot", [stretch()]),
        node("LevelNumber", [rect((0.5, 1), None, (0.5, 1), (0, -70), (460, 130)), image("Pill460x130", "#FFFFFFD9", raycast=False),
                             {"type": "LevelUiLevelNumber", "text": ref("LevelNumber/Text", "Text")}],
             [label("Text", TEXTS["LevelNumber"]["zh"].replace("{0}", "1"), 64, SKY_DARK)]),
        round_button("RetryButton", "LevelUiRetryButton", "Retry", CORAL, (50, -60), (0, 1), (0, 1)),
        round_button("SettingButton", "LevelUiSettingButton", "Gear", SKY, (-50, -60), (1, 1), (1, 1)),
    ])


def level_hint():
    """A level's goal line (LevelHint), under the level number."""
    return node("LevelHint", [rect((0.5, 1), None, (0.5, 1), (0, -215), (800, 100)),
                              {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False}], [
        node("Back", [stretch(), image("Pill800x100", "#FFFFFFE0", raycast=False)]),
        label("Text", "", 46, SKY_DARK),
    ])


def wide_button(name, key, color, pos, size=(620, 170), text_color=WHITE, sprite="Play"):
    return node(name, [rect(pos=pos, size=size), image("Pill%dx%d" % size, color), {"type": "UiButton"}], [
        icon("Icon", sprite, (90, 90), (-size[0] / 2 + 95, 0), text_color),
        node("Text", [rect(pos=(50, 0), size=(size[0] - 200, size[1]))] + ltext(key, 72, text_color)),
    ])


def next_level_window():
    logo = node("Logo", [rect(pos=BANNER_POS, size=BANNER_SIZE), image("Pill860x300", SUN, raycast=False)], [
        icon("StarLeft", "Star", (170, 170), (-350, 90)),
        icon("StarRight", "Star", (170, 170), (350, 90)),
        llabel("Text", "Great", 120, INK),
    ])
    full = node("Root", [stretch()], [
        logo,
        wide_button("NextButton", "Next", GRASS, (0, 200)),
        wide_button("RetryButton", "Replay", WHITE, (0, 0), (620, 150), SKY_DARK, "Retry"),
    ])
    simple = node("SimpleUiRoot", [stretch(), {"type": "CanvasGroup", "alpha": 1}], [
        node("Backdrop", [stretch(), image(None, SHADE)]),
        node("Title", [rect(pos=BANNER_POS, size=BANNER_SIZE), image("Pill860x300", SKY, raycast=False)], [
            icon("StarLeft", "Star", (170, 170), (-350, 90), SUN),
            icon("StarRight", "Star", (170, 170), (350, 90), SUN),
            llabel("Text", "Cleared", 120, WHITE),
        ]),
        wide_button("NextButton", "Next", GRASS, (0, 200)),
        wide_button("RetryButton", "Replay", WHITE, (0, 0), (620, 150), SKY_DARK, "Retry"),
    ], active=False)
    return window_root("UiNextLevelWindow", [
        {"type": "UiNextLevelWindow", "logoShowDuration": 0.25, "buttonShowDelay": 0.35, "buttonShowInterval": 0.2,
         "buttonScaleDuration": 0.18},
    ], [
        node("Shield", [stretch(), image(None, SHADE), {"type": "CanvasGroup", "alpha": 1}]),
        full,
        simple,
    ])


def setting_toggle(name, component, on_sprite, off_sprite, key, color, own_refs):
    comp = {"type": component}
    if off_sprite:
        comp.update({"_onSprite": "Ui/Sprites/" + on_sprite, "_offSprite": "Ui/Sprites/" + off_sprite})
    if own_refs:
        base = "Root/List/" + name + "/"
        comp["_iconImage"] = ref(base + "Icon", "Image")
        comp["_text"] = ref(base + "Text", "Text")
    return node(name, [rect((0.5, 1), None, (0.5, 1), size=(800, 140)), image("Pill800x140", color), comp], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (90, 0), (96, 96)), image(on_sprite, WHITE, raycast=False)]),
        node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (60, 0), (-120, 0)), text(TEXTS[key]["zh"], 60, WHITE)]),
    ])


def setting_window():
    # Each look brings its own background, so neither is stretched out of shape.
    credit = node("CreditButton", [rect((0.5, 1), None, (0.5, 1), size=(800, 100)), image(None, "#00000000"),
                                   {"type": "UiSettingCreditButton"}], [
        node("ButtonRoot", [stretch(), image("Pill800x100", SUN, raycast=False)], [
            icon("Icon", "Info", (64, 64), (-300, 0), INK),
            node("Text", [stretch()] + ltext("Credits", 52, INK)),
        ]),
        node("CreditRoot", [stretch(), image("Round800x300", SUN, raycast=False)], [
            node("Text", [rect((0, 0), (1, 1), size=(-60, -30))] + ltext("CreditsText", 34, INK)),
        ], active=False),
    ])
    listing = node("List", [rect((0.5, 1), None, (0.5, 1), (0, -220), (800, 0)),
                            {"type": "VerticalLayoutGroup", "spacing": 36, "childAlignment": UPPER_CENTER,
                             "childControlWidth": False, "childControlHeight": False,
                             "childForceExpandWidth": False, "childForceExpandHeight": False},
                            {"type": "ContentSizeFitter", "verticalFit": 2}], [
        setting_toggle("SoundButton", "UiSettingSoundButton", "SoundOn", "SoundOff", "SoundOn", SKY, False),
        setting_toggle("VibrationButton", "UiSettingVibrationButton", "VibrationOn", "VibrationOff", "VibrationOn", GRASS, True),
        # The language switch shows one icon whatever the language.
        setting_toggle("LanguageButton", "UiSettingLanguageButton", "Globe", None, "Language", SKY_DARK, False),
        credit,
    ])
    panel = node("Root", [rect(pos=(0, 60), size=(920, 1160)), image("Panel920x1160", WHITE)], [
        node("Header", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 170)), image("Header920x170", SKY, raycast=False)], [
            node("Title", [stretch()] + ltext("Settings", 80, WHITE)),
        ]),
        node("CloseButton", [rect((1, 1), None, (0.5, 0.5), (-40, -40), (130, 130)), image("Circle", CORAL),
                             {"type": "UiButton"}], [icon("Icon", "Close", (80, 80))]),
        listing,
    ])
    return window_root("UiSettingWindow", [{"type": "UiSettingWindow"}], [
        node("Shield", [stretch(), image(None, SHADE)]),
        panel,
    ])


def no_connection_window():
    return window_root("UiNoConnectionWindow", [{"type": "UiNoConnectionWindow"}], [
        node("Shield", [stretch(), image(None, SHADE)]),
        node("Root", [rect(size=(860, 560)), image("Panel860x560", WHITE)], [
            node("Header", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 160)), image("Header860x160", CORAL, raycast=False)], [
                node("Title", [stretch()] + ltext("NoConnection", 68, WHITE)),
            ]),
            node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (0, -70), (-100, -220))] + ltext("NoConnectionText", 52, INK)),
        ]),
    ])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Ui")
    os.makedirs(out, exist_ok=True)
    os.makedirs(os.path.join(out, "Parts"), exist_ok=True)
    for name, tree in [("Parts/StretchRect", stretch_rect_part()), ("UiRoot", ui_root()), ("LevelUi", level_ui()), ("LevelHint", level_hint()), ("UiNextLevelWindow", next_level_window()),
                       ("UiSettingWindow", setting_window()), ("UiNoConnectionWindow", no_connection_window())]:
        path = os.path.join(out, name + ".json")
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(tree, f, ensure_ascii=False, indent=1)
            f.write("\n")
        os.replace(path + ".tmp", path)
        print(name)


if __name__ == "__main__":
    main()
