#!/usr/bin/env python3
"""Draws the UI sprites (panels, buttons and icons) into assets/Ui/Sprites as PNG files.

Every sprite is white on a transparent background so that an image's colour tints it; shapes
are signed distance fields, so edges are antialiased at any size. Standard library only:
    python3 tools/make_ui_sprites.py [output_dir]
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, rgba):
    """rgba: bytes of width*height*4."""
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


# ---- distance functions: negative inside, in pixels; (x, y) with y down ----

def box(px, py, cx, cy, hw, hh, r=0.0):
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def ring(px, py, cx, cy, r, thickness):
    return abs(math.hypot(px - cx, py - cy) - r) - thickness / 2


def segment(px, py, ax, ay, bx, by, thickness):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - thickness / 2


def arc(px, py, cx, cy, r, thickness, start_deg, end_deg):
    """A ring piece between two angles (degrees, counter-clockwise from +x with y up)."""
    angle = math.degrees(math.atan2(cy - py, px - cx)) % 360
    s, e = start_deg % 360, end_deg % 360
    inside = (s <= angle <= e) if s <= e else (angle >= s or angle <= e)
    if inside:
        return ring(px, py, cx, cy, r, thickness)
    best = 1e9
    for deg in (start_deg, end_deg):
        ex = cx + r * math.cos(math.radians(deg))
        ey = cy - r * math.sin(math.radians(deg))
        best = min(best, math.hypot(px - ex, py - ey) - thickness / 2)
    return best


def triangle(px, py, a, b, c):
    """Signed distance to a triangle given as three (x, y) points."""
    pts = [a, b, c]
    d = 1e9
    sign = 1.0
    for i in range(3):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 3]
        d = min(d, segment(px, py, x0, y0, x1, y1, 0.0))
    cross = [(pts[(i + 1) % 3][0] - pts[i][0]) * (py - pts[i][1]) - (pts[(i + 1) % 3][1] - pts[i][1]) * (px - pts[i][0])
             for i in range(3)]
    if all(c_ >= 0 for c_ in cross) or all(c_ <= 0 for c_ in cross):
        sign = -1.0
    return sign * d


def render(path, width, height, sdf):
    out = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            d = sdf(x + 0.5, y + 0.5)
            a = max(0.0, min(1.0, 0.5 - d))
            i = (y * width + x) * 4
            out[i:i + 4] = bytes((255, 255, 255, int(round(a * 255))))
    write_png(path, width, height, bytes(out))


# ---- the sprites ----

S = 128  # icon size in pixels


def speaker(px, py):
    body = box(px, py, 38, 64, 14, 16, 3)
    cone = triangle(px, py, (40, 64), (72, 30), (72, 98))
    return min(body, cone)


def sound_on(px, py):
    waves = min(arc(px, py, 70, 64, 20, 8, -45, 45), arc(px, py, 70, 64, 38, 8, -45, 45))
    return min(speaker(px, py), waves)


def sound_off(px, py):
    cross = min(segment(px, py, 84, 48, 112, 80, 9), segment(px, py, 84, 80, 112, 48, 9))
    return min(speaker(px, py), cross)


def phone(px, py):
    outline = max(box(px, py, 64, 64, 24, 40, 8), -box(px, py, 64, 64, 16, 32, 3))
    return min(outline, circle(px, py, 64, 92, 3))


def vibration_on(px, py):
    waves = min(segment(px, py, 26, 44, 26, 84, 7), segment(px, py, 14, 52, 14, 76, 7),
                segment(px, py, 102, 44, 102, 84, 7), segment(px, py, 114, 52, 114, 76, 7))
    return min(phone(px, py), waves)


def vibration_off(px, py):
    slash = segment(px, py, 22, 22, 106, 106, 9)
    return min(max(phone(px, py), -segment(px, py, 22, 22, 106, 106, 21)), slash)


def gear(px, py):
    cx = cy = 64
    angle = math.atan2(py - cy, px - cx)
    r = math.hypot(px - cx, py - cy)
    teeth = 8
    tooth = 0.5 + 0.5 * math.cos(angle * teeth)
    outer = 40 + 10 * max(0.0, min(1.0, (tooth - 0.35) * 3))
    return max(r - outer, -(r - 16)) * 0.9


def retry(px, py):
    body = arc(px, py, 64, 66, 34, 12, 60, 330)
    tip_angle = math.radians(60)
    tx, ty = 64 + 34 * math.cos(tip_angle), 66 - 34 * math.sin(tip_angle)
    head = triangle(px, py, (tx - 18, ty - 14), (tx + 20, ty - 2), (tx - 6, ty + 22))
    return min(body, head)


def play(px, py):
    return triangle(px, py, (40, 26), (40, 102), (104, 64)) - 2


def info(px, py):
    return min(circle(px, py, 64, 34, 9), box(px, py, 64, 78, 8, 28, 4))


def globe(px, py):
    # A globe: the outline, the equator, the axis and one meridian (a ring squeezed sideways).
    meridian = abs(math.hypot((px - 64) * 2.2, py - 64) - 46) / 2.2 - 3.5
    return min(ring(px, py, 64, 64, 46, 9), segment(px, py, 18, 64, 110, 64, 8), segment(px, py, 64, 18, 64, 110, 8), meridian)


def hand(px, py, fingers_down):
    palm = box(px, py, 64, 86, 30, 28, 14)
    finger_len = 22 if fingers_down else 40
    fingers = min(box(px, py, 64 - 22 + i * 15, 58 - finger_len / 2, 6, finger_len / 2 + 6, 6) for i in range(4))
    index = box(px, py, 46, 36, 7, 30, 7)
    thumb = segment(px, py, 34, 88, 16, 64 if not fingers_down else 72, 14)
    shape = min(palm, fingers, thumb)
    if fingers_down:
        shape = min(shape, index)
    return shape


def polygon(px, py, pts):
    """Signed distance to a simple polygon given as (x, y) points."""
    d = 1e9
    inside = False
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
        d = min(d, segment(px, py, x0, y0, x1, y1, 0.0))
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return -d if inside else d


STAR = [(64 + (56 if i % 2 == 0 else 24) * math.sin(math.pi * i / 5),
         70 - (56 if i % 2 == 0 else 24) * math.cos(math.pi * i / 5)) for i in range(10)]


def star(px, py):
    return polygon(px, py, STAR) - 3


def ghost(px, py):
    # A sheet ghost: a round head on a body whose hem is scalloped, with two eye holes.
    shape = min(circle(px, py, 64, 52, 40), box(px, py, 64, 82, 40, 30))
    for cx in (37, 64, 91):
        shape = max(shape, -circle(px, py, cx, 116, 11))
    eyes = min(circle(px, py, 50, 50, 8), circle(px, py, 78, 50, 8))
    return max(shape, -eyes)


def rounded_sprite(w, h, r, top_only):
    """A white rounded rectangle filling w x h pixels; with top_only its lower corners are square."""
    w, h = int(round(w)), int(round(h))

    def sdf(x, y):
        if top_only and y > h / 2:
            return max(abs(x - w / 2) - (w / 2 - 1), y - (h - 1))
        return box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)
    return (w, h, sdf)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Ui", "Sprites")
    os.makedirs(out, exist_ok=True)
    sprites = {
        "Circle": (160, 160, lambda x, y: circle(x, y, 80, 80, 78)),
        "SoundOn": (S, S, sound_on),
        "SoundOff": (S, S, sound_off),
        "VibrationOn": (S, S, vibration_on),
        "VibrationOff": (S, S, vibration_off),
        "Gear": (S, S, gear),
        "Retry": (S, S, retry),
        "Play": (S, S, play),
        "Info": (S, S, info),
        "Globe": (S, S, globe),
        "HandOpen": (S, S, lambda x, y: hand(x, y, False)),
        "HandDown": (S, S, lambda x, y: hand(x, y, True)),
        "Star": (S, S, star),
        "Ghost": (S, S, ghost),
        "Close": (S, S, lambda x, y: min(segment(x, y, 36, 36, 92, 92, 16), segment(x, y, 36, 92, 92, 36, 16))),
    }
    # Panels and buttons are drawn in the shape they are shown in (at half their canvas size), so
    # their corners stay round: name -> canvas width, height, corner radius, rounded at the top only.
    shapes = {
        "Pill620x170": (620, 170, 85, False),
        "Pill620x150": (620, 150, 75, False),
        "Pill800x140": (800, 140, 70, False),
        "Pill800x100": (800, 100, 50, False),
        "Pill460x130": (460, 130, 65, False),
        "Pill860x300": (860, 300, 150, False),
        "Round800x300": (800, 300, 50, False),
        "Panel920x1000": (920, 1000, 56, False),
        "Panel920x1160": (920, 1160, 56, False),
        "Panel860x560": (860, 560, 56, False),
        "Header920x170": (920, 170, 56, True),
        "Header860x160": (860, 160, 56, True),
    }
    for name, (cw, ch, cr, top_only) in shapes.items():
        sprites[name] = rounded_sprite(cw / 2, ch / 2, cr / 2, top_only)
    for name, (w, h, sdf) in sprites.items():
        render(os.path.join(out, name + ".png"), w, h, sdf)
        print(name)


if __name__ == "__main__":
    main()
