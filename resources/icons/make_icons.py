#!/usr/bin/env python3
"""Writes the program icon, kestrune-<size>.png, in the sizes the desktop asks for.

A black rounded square with a red power bar across the top and a lime segmented "K".
Standard library only; run by hand and commit the PNGs:

    python3 resources/icons/make_icons.py [output-folder]

The images are drawn from the same shapes at every size and antialiased by
supersampling; the files hold no timestamps, so reruns give identical bytes.
"""

import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128)
DESIGN = 128.0  # shapes below are in a 128-unit square, y growing downwards

BLACK = (0, 0, 0, 255)
RIM = (72, 72, 72, 255)
RED = (255, 0, 0, 255)
LIME = (0, 255, 0, 255)

SLANT = 0.08  # the segments lean right like the LCD face


def slanted(points):
    # Lean around the vertical middle of the letter, so the letter stays centred.
    return [(x - (y - 76.0) * SLANT, y) for (x, y) in points]


def vertical_segment(x, top, bottom, half):
    return [(x, top), (x + half, top + half), (x + half, bottom - half),
            (x, bottom), (x - half, bottom - half), (x - half, top + half)]


def stroke(x0, y0, x1, y1, half):
    """A bar of width 2*half from (x0, y0) to (x1, y1) with square ends."""
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * half, dx / length * half
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


HALF = 8.0  # half the segment thickness
LETTER_K = [
    vertical_segment(38, 40, 75, HALF),
    vertical_segment(38, 77, 112, HALF),
    [(47, 76), (52, 71), (60, 71), (60, 81), (52, 81)],  # middle stub
    stroke(66, 70, 94, 42, HALF),
    stroke(66, 82, 94, 110, HALF),
]
LETTER_K = [slanted(p) for p in LETTER_K]
POWER_BAR = [(20, 17), (108, 17), (108, 27), (20, 27)]


def inside_rounded_square(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def inside_polygon(x, y, polygon):
    inside = False
    n = len(polygon)
    for i in range(n):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def colour_at(x, y):
    """Colour of the topmost shape at a design point, or None outside the icon."""
    for polygon in LETTER_K:
        if inside_polygon(x, y, polygon):
            return LIME
    if inside_polygon(x, y, POWER_BAR):
        return RED
    if inside_rounded_square(x, y, 7, 7, 121, 121, 20):
        return BLACK
    if inside_rounded_square(x, y, 3, 3, 125, 125, 24):
        return RIM
    return None


def render(size):
    samples = max(4, 128 // size)  # per pixel side
    scale = DESIGN / size
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = colour_at(x, y)
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 255
            n = samples * samples
            if a:
                # Average premultiplied, then unpremultiply, so edges do not darken.
                row += bytes((round(r * 255 / a), round(g * 255 / a), round(b * 255 / a), round(a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png_chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))


def write_png(path, size, raw_rgba):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(raw_rgba, 9)))
        f.write(png_chunk(b"IEND", b""))


if __name__ == "__main__":
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        write_png(os.path.join(out_dir, f"kestrune-{size}.png"), size, render(size))
