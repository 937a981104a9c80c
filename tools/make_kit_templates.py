#!/usr/bin/env python3
"""Writes the kit's UI templates (assets/Tovik/Prefabs/*.json): the consent dialog, the frame-time
overlay, the kit's no-connection window and the debug menu. They are made under the UI canvas
(1080 x 1920 reference screen), so sizes are canvas units.
    python3 tools/make_kit_templates.py [output_dir]
"""
import json
import os
import sys

from ui_template_parts import node, rect, ref, stretch

WHITE = "#FFFFFF"
INK = "#263238"
SHADE = "#000000CC"
PANEL = "#FFFFFFF2"
BUTTON = "#4FC3F7"
MIDDLE_CENTER, UPPER_LEFT, MIDDLE_LEFT = 4, 0, 3


def image(color=WHITE, raycast=True):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text(value, size, color=INK, align=MIDDLE_CENTER):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def root(name, components, children):
    # The root's RectTransform comes from the shared stretch part, so that references resolve
    # from the template's own root (see make_ui_templates.py).
    return {"template": "Ui/Parts/StretchRect", "name": name, "components": components, "children": children}


def button(name, label, pos, size=(420, 120), font=44):
    return node(name, [rect(pos=pos, size=size), image(BUTTON), {"type": "KitButton"}],
                [node("Label", [stretch(), text(label, font, WHITE)])])


def gdpr_dialog():
    return root("GdprDialog", [{
        "type": "GdprDialog", "stopTime": True,
        "messageText": ref("Frame/Message", "Text"), "blackScreen": ref("BlackScreen", "Image"),
        "acceptButton": ref("Frame/Accept", "KitButton"), "privacyPolicyButton": ref("Frame/PrivacyPolicy", "KitButton"),
        "privacyPolicyUrl": "", "productName": "Ragdoll",
    }], [
        node("BlackScreen", [stretch(), image(SHADE)]),
        node("Frame", [rect(size=(900, 900)), image(PANEL)], [
            node("Message", [rect(pos=(0, 160), size=(800, 500)),
                             text("${APP_NAME} uses your data to show ads that suit you and to improve the game.\n"
                                  "Please accept to continue.", 44)]),
            button("PrivacyPolicy", "Privacy Policy", (0, -190), (560, 100), 40),
            button("Accept", "Accept", (0, -340), (560, 120)),
        ]),
    ])


def fps_view():
    return root("FpsView", [{"type": "FpsView", "text": ref("Text", "Text"), "spikePower": 8, "interpolation": 0.05}], [
        node("Text", [rect((0, 1), None, (0, 1), (20, -60), (520, 200)), text("", 36, "#00E676", UPPER_LEFT)]),
    ])


def no_connection_window():
    return root("NoConnectionWindow", [{
        "type": "NoConnectionWindow", "blackScreen": ref("BlackScreen", "Image"), "icon": ref("Frame/Icon", "Image"),
        "frameTransform": ref("Frame"), "text": ref("Frame/Text", "Text"), "torrelanceSeconds": 0,
    }], [
        node("BlackScreen", [stretch(), image("#00000000")], active=False),
        node("Frame", [rect(size=(900, 560)), image(PANEL)], [
            node("Icon", [rect(pos=(0, 120), size=(160, 160)), image("#000000", raycast=False)]),
            node("Text", [rect(pos=(0, -110), size=(820, 220)), text("", 48)]),
        ], active=False),
    ])


def debug_menu():
    def line(name, pos, height, font=36):
        return node(name, [rect((0.5, 1), None, (0.5, 1), pos, (900, height)), text("", font, INK, UPPER_LEFT)])
    fps = node("FpsToggle", [rect((0.5, 1), None, (0.5, 1), (-230, -980), (420, 110)), image(BUTTON), {"type": "KitButton"}],
               [node("Label", [stretch(), text("FPS: OFF", 40, WHITE)])])
    def top_button(name, label, pos):
        return node(name, [rect((0.5, 1), None, (0.5, 1), pos, (420, 110)), image(BUTTON), {"type": "KitButton"}],
                    [node("Label", [stretch(), text(label, 40, WHITE)])])
    return root("DebugMenu", [{
        "type": "DebugMenuBase", "visibleRoot": ref("Root"),
        "versionsText": ref("Root/Panel/Versions", "Text"), "resolutionText": ref("Root/Panel/Resolution", "Text"),
        "testGroupText": ref("Root/Panel/TestGroups", "Text"),
        "fpsToggle": ref("Root/Panel/FpsToggle", "KitButton"), "fpsToggleLabel": ref("Root/Panel/FpsToggle/Label", "Text"),
        "mediationDebuggerButton": ref("Root/Panel/MediationDebugger", "KitButton"),
        "closeButton": ref("Root/Panel/Close", "KitButton"), "nextButton": ref("Root/Panel/Next", "KitButton"),
    }], [
        node("Root", [stretch(), image(SHADE)], [
            node("Panel", [rect(size=(980, 1500)), image(PANEL)], [
                node("Title", [rect((0.5, 1), None, (0.5, 1), (0, -30), (900, 80)), text("DEBUG", 56)]),
                line("Versions", (0, -130), 170),
                line("Resolution", (0, -320), 60),
                line("TestGroups", (0, -410), 320),
                fps,
                top_button("MediationDebugger", "Mediation", (230, -980)),
                top_button("Next", "Clear Level", (-230, -1120)),
                top_button("Close", "Close", (230, -1120)),
            ]),
        ]),
    ])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Tovik", "Prefabs")
    os.makedirs(out, exist_ok=True)
    for name, build in (("GdprDialog", gdpr_dialog), ("FpsView", fps_view), ("NoConnectionWindow", no_connection_window),
                        ("DebugMenu", debug_menu)):
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(build(), f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
