#!/usr/bin/env python3
"""Writes the closed meshes that soft bodies fill (assets/Levels/Meshes/*.mesh): surfaces of
revolution from a profile of (radius, height) points, with uv, every face turned outward.
    python3 tools/make_soft_meshes.py [output_dir]
"""
import json
import math
import os
import sys

# A jelly pudding: a wide foot, sides that lean in, a rounded top; centred on its middle.
PUDDING = [(0.0, -0.625), (0.7, -0.625), (0.68, -0.45), (0.64, -0.15), (0.58, 0.15), (0.52, 0.38),
           (0.44, 0.52), (0.3, 0.6), (0.0, 0.625)]


def revolve(profile, segments):
    vertices, uv, triangles = [], [], []
    rows = len(profile)
    for k, (r, y) in enumerate(profile):
        for s in range(segments + 1):  # the seam column twice, for its two u values
            a = 2 * math.pi * s / segments
            vertices += [round(r * math.cos(a), 5), round(y, 5), round(r * math.sin(a), 5)]
            uv += [s / segments, k / (rows - 1)]

    def at(k, s):
        return k * (segments + 1) + s

    def point(i):
        return vertices[3 * i:3 * i + 3]

    def outward(a, b, c):
        # The engine's front faces have Cross(b - a, c - a) pointing out of the body.
        pa, pb, pc = point(a), point(b), point(c)
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        middle = [pa[i] + pb[i] + pc[i] for i in range(3)]
        return (a, b, c) if sum(n[i] * middle[i] for i in range(3)) >= 0 else (a, c, b)

    for k in range(rows - 1):
        for s in range(segments):
            a, b, c, d = at(k, s), at(k, s + 1), at(k + 1, s), at(k + 1, s + 1)
            if profile[k][0] > 0:
                triangles += outward(a, b, c)
            if profile[k + 1][0] > 0:
                triangles += outward(b, d, c)
    return {"vertices": vertices, "uv": uv, "submeshes": [triangles]}


MESHES = {"Pudding": revolve(PUDDING, 24)}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Levels", "Meshes")
    os.makedirs(out, exist_ok=True)
    for name, mesh in MESHES.items():
        with open(os.path.join(out, name + ".mesh"), "w") as f:
            json.dump(mesh, f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
