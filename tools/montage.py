#!/usr/bin/env python3
"""Puts screenshots side by side in one PNG, each shrunk by a whole factor: a look at many levels
at once (8-bit RGB or RGBA PNGs, as the game writes them; no image library needed).
    python3 tools/montage.py OUT.png SCALE COLUMNS IN1.png IN2.png ...
For every level of the default table:
    for n in $(seq 1 $(wc -l < assets/LevelTables/LevelList_default.txt)); do
      build/debug/ragdoll --offscreen --level $n --frames 90 --fixed-dt 0.0166667 --screenshot /tmp/l$(printf %03d $n).png
    done; python3 tools/montage.py docs/level-montage.png 5 10 /tmp/l*.png
"""
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos+4]); kind = data[pos+4:pos+8]; body = data[pos+8:pos+8+n]; pos += 12 + n
        if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT': idat += body
    bpp = {2: 3, 6: 4}[ctype]
    raw = zlib.decompress(idat); stride = w * bpp
    rows, prev, p = [], bytearray(stride), 0
    for y in range(h):
        f = raw[p]; line = bytearray(raw[p+1:p+1+stride]); p += 1 + stride
        if f == 1:
            for i in range(bpp, stride): line[i] = (line[i] + line[i-bpp]) & 255
        elif f == 2:
            for i in range(stride): line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride): line[i] = (line[i] + ((line[i-bpp] if i >= bpp else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i-bpp] if i >= bpp else 0; b = prev[i]; c = prev[i-bpp] if i >= bpp else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    return w, h, bpp, rows

def main():
    out, scale, cols, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    imgs = []
    for f in files:
        w, h, bpp, rows = read_png(f)
        small = [bytes(b for x in range(0, w - w % scale, scale) for b in rows[y][x*bpp:x*bpp+3]) for y in range(0, h - h % scale, scale)]
        imgs.append(small)
    tw, th = len(imgs[0][0]) // 3, len(imgs[0])
    nrows = (len(imgs) + cols - 1) // cols
    W, H = cols * (tw + 4), nrows * (th + 4)
    canvas = [bytearray(b'\x20' * (W * 3)) for _ in range(H)]
    for k, im in enumerate(imgs):
        ox, oy = (k % cols) * (tw + 4) + 2, (k // cols) * (th + 4) + 2
        for y, row in enumerate(im[:th]): canvas[oy + y][ox*3:ox*3+len(row)] = row
    raw = b''.join(b'\x00' + bytes(r) for r in canvas)
    def chunk(k, b): return struct.pack('>I', len(b)) + k + b + struct.pack('>I', zlib.crc32(k + b) & 0xffffffff)
    open(out, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))

main()
