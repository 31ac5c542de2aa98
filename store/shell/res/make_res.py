#!/usr/bin/env python3
"""Builds the store's /Res folder: its strings and its bitmaps, drawn here.

usage: make_res.py SOURCE_DIR OUTPUT_DIR

The bitmap file names are read from the resource repository's table, so that the one list
of names lives in the code that loads them.
"""
import math
import re
import shutil
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def splash(x, y):
    # Night blue fading to teal, with the two caption rows darker.
    shade = y / 650
    band = 1 if (10 <= y <= 58 or y >= 600) else 0
    return (int(10 + 20 * shade), int(40 + 90 * shade) - 25 * band, int(110 + 60 * shade) - 40 * band, 255)


def wait_frame(index, size):
    # Eight dots round a circle, the one of this frame lit.
    centre = size / 2
    radius = size * 0.34
    dots = [(centre + radius * math.cos(k * math.pi / 5), centre + radius * math.sin(k * math.pi / 5))
            for k in range(10)]
    def pixel(x, y):
        for k, (dx, dy) in enumerate(dots):
            if (x - dx) ** 2 + (y - dy) ** 2 <= (size * 0.08) ** 2:
                lit = k == index
                return (255, 200, 40, 255) if lit else (200, 200, 200, 160)
        return (0, 0, 0, 0)
    return pixel


def plain(x, y):
    edge = x in (0, 23) or y in (0, 23)
    return (90, 90, 90, 255) if edge else (170, 170, 170, 255)


def star(kind):
    # Gold for a full star, grey for an empty one, the left half gold for a half star.
    def pixel(x, y):
        gold = kind == "on" or (kind == "half" and x < 12)
        return (240, 190, 30, 255) if gold else (150, 150, 150, 255)
    return pixel


def main():
    source, output = Path(sys.argv[1]), Path(sys.argv[2])
    table = (source / "src" / "gostra_resource_repository.cpp").read_text()
    body = table[table.index("kFileNames"):table.index("};", table.index("kFileNames"))]
    names = [n for n in re.findall(r'"([^"]*)"', body) if n]
    images = output / "Image_480x800"
    images.mkdir(parents=True, exist_ok=True)
    for name in names:
        wait = re.match(r"animation_(big_)?wait_(\d)\.png", name)
        if name.startswith("splash"):
            data = png(480, 650, splash)
        elif re.match(r"(big_)?rating_(on|off|half)\.png", name):
            data = png(24, 24, star(re.match(r"(?:big_)?rating_(\w+)\.png", name).group(1)))
        elif wait:
            size = 88 if wait.group(1) else 52
            data = png(size, size, wait_frame(int(wait.group(2)), size))
        else:
            data = png(24, 24, plain)
        (images / name).write_bytes(data)
    strings = output / "strings"
    strings.mkdir(parents=True, exist_ok=True)
    shutil.copy(source / "res" / "strings" / "default.xml", strings / "default.xml")
    shutil.copy(source / "res" / "GostraConfig.ini", output / "GostraConfig.ini")


if __name__ == "__main__":
    main()
