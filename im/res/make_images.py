#!/usr/bin/env python3
"""Draws DruvanIM's plain pictures into OUTPUT/Image_480x800, at the sizes the screens lay
them out: the splash 480 x 800, the sign-out network marks 200 x 200, the progress frames
120 x 120, every icon 52 x 52.

usage: make_images.py SOURCES_DIR OUTPUT_DIR

The names are read from the forms' sources, so the one list of names lives in the code that
loads them. Each picture is a flat disc of a colour made from its name on a clear square
(the splash a dark gradient), so a snapshot tells the pictures apart.
"""
import re
import struct
import sys
import zlib
import zlib as _crc
from pathlib import Path

SIGN_OUT_MARKS = {"MSN/65_IM_info_msn_icon.png_200x200.png.png", "YAHOO/yahoo_icon_mark.png", "GTALK/gtalk.png",
                  "AIM/aim.png", "ICQ/icq.png"}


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


def size_of(name):
    if name.endswith("splash.png"):
        return 480, 800
    if name in SIGN_OUT_MARKS:
        return 200, 200
    if "processing_full_ani" in name:
        return 120, 120
    return 52, 52


def colour_of(name):
    seed = _crc.crc32(name.encode())
    return (64 + seed % 192, 64 + (seed >> 8) % 192, 64 + (seed >> 16) % 192)


def picture(name):
    width, height = size_of(name)
    if name.endswith("splash.png"):
        return png(width, height, lambda x, y: (20, int(40 + 100 * y / height), int(90 + 80 * y / height), 255))
    red, green, blue = colour_of(name)
    radius = min(width, height) / 2 - 1
    cx, cy = width / 2 - 0.5, height / 2 - 0.5

    def pixel(x, y):
        inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        return (red, green, blue, 255) if inside else (0, 0, 0, 0)

    return png(width, height, pixel)


def names(sources):
    found = set()
    for source in sorted(Path(sources).glob("*.cpp")):
        text = source.read_text()
        found.update(re.findall(r'L?"([A-Za-z]+/[A-Za-z0-9_.]+\.png)"', text))
        for base in re.findall(r'(COMMON/00_processing_processing_(?:full_ani0|ani0))"', text):
            found.update(f"{base}{i}{'_bg' if base.endswith('ani0') else ''}.png" for i in range(8))
    return sorted(found)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out = Path(sys.argv[2]) / "Image_480x800"
    for name in names(sys.argv[1]):
        target = out / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(picture(name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
