#!/usr/bin/env python3
"""Draws the home-screen icons of the web build: a knight's shield on the night-blue of the board's
sky. Plain Python (zlib) so the build needs no image library."""
import math
import struct
import sys
import zlib

NIGHT = (29, 43, 74)
GOLD = (255, 211, 92)
STEEL = (196, 206, 222)
RED = (196, 58, 58)
BROWN = (110, 70, 40)


def shield(x, y):
    """Signed distance-ish test in a unit box (0..1): inside the shield outline."""
    if y < 0.18 or y > 0.9:
        return False
    half = 0.32 if y < 0.55 else 0.32 * math.sqrt(max(0.0, 1 - ((y - 0.55) / 0.35) ** 2))
    return abs(x - 0.5) <= half


def colour_at(x, y, safe):
    # safe < 1 shrinks the art into the centre (maskable icons keep to the inner circle)
    x = 0.5 + (x - 0.5) / safe
    y = 0.5 + (y - 0.5) / safe
    if shield(x, y):
        inner = shield(0.5 + (x - 0.5) * 1.16, 0.54 + (y - 0.54) * 1.16)
        if not inner:
            return GOLD
        # a sword, point down: pommel, grip, a wide guard and a tapering blade
        if math.hypot(x - 0.5, y - 0.27) < 0.03:
            return GOLD
        if abs(x - 0.5) < 0.018 and 0.29 < y < 0.35:
            return BROWN
        if abs(y - 0.365) < 0.018 and abs(x - 0.5) < 0.1:
            return GOLD
        if 0.38 < y < 0.8 and abs(x - 0.5) < 0.04 * min(1.0, (0.8 - y) / 0.1):
            return STEEL
        return RED
    return NIGHT


def render(size, safe):
    rows = []
    ss = 3
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0, 0, 0]
            for sj in range(ss):
                for si in range(ss):
                    c = colour_at((i + (si + 0.5) / ss) / size, (j + (sj + 0.5) / ss) / size, safe)
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]
            n = ss * ss
            row += bytes((acc[0] // n, acc[1] // n, acc[2] // n))
        rows.append(bytes(row))
    raw = b''.join(rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(out_dir):
    for name, size, safe in (('icon-192.png', 192, 1.0), ('icon-512.png', 512, 1.0),
                             ('icon-maskable-512.png', 512, 0.8)):
        with open(f'{out_dir}/{name}', 'wb') as f:
            f.write(render(size, safe))


if __name__ == '__main__':
    main(sys.argv[1])
