#!/usr/bin/python3
"""Writes the seeds of the PowerPoint 97 text property atom harness.

Usage: ppt97_text_seeds.py OUTDIR

Each seed is a kind byte (0 style text properties, 1 extended style, 2 ruler, 3 + 4 x text
type a master text style), the text's character count (u16), then an atom body laid out as
the writer lays it out: paragraph runs with bullets and tab stops, superscript and emboss
character runs, numbered entries, a ruler of two tab stops, and master levels with and
without their level words.
"""
import os
import struct
import sys


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def seed(kind, characters, body):
    return bytes([kind]) + u16(characters) + body


def para_run(count, level, mask, fields=b""):
    return u32(count) + u16(level) + u32(mask) + fields


def char_run(count, mask, fields=b""):
    return u32(count) + u32(mask) + fields


SEEDS = {
    "style_bullet_tabs": seed(0, 9, para_run(4, 0, 0xFF | 1 << 11 | 1 << 20,
                                              u16(0x0F) + u16(0xA7) + u16(3) + u16(100) + u32(0xFE000000) +
                                              u16(1) + u16(2) + u16(100) + u16(0) + u16(200) + u16(3)) +
                              para_run(5, 1, 1 << 13 | 1 << 8 | 1 << 10, u16(0xFFA0) + u16(575) + u16(287)) +
                              char_run(4, 1 << 17 | 1 << 18 | 1 << 19, u16(18) + u32(0xFE0000FF) + u16(30)) +
                              char_run(5, 0x200 | 1 << 16, u16(0x200) + u16(1))),
    "style_bare": seed(0, 5, u32(5) + u16(0) + u32(0) + char_run(5, 1 << 17, u16(24))),
    "ext_numbered": seed(1, 0, u32(0) + u32(0) + u32(0) +
                         u32(1 << 24 | 1 << 25) + u16(1) + u32(3 << 16 | 7) + u32(1 << 20) + u32(9) +
                         u32(1 << 5 | 1 << 6) + u32(4) + u16(7)),
    "ruler_two_tabs": seed(2, 0, u32(0x07 | 1 << 4 | 1 << 9) + u16(2) + u16(288) + u16(2) + u16(100) + u16(0) +
                           u16(200) + u16(3) + u16(40) + u16(50)),
    "master_body": seed(3 + 4 * 1, 0, u16(2) + (u32(1 << 11) + u16(1) + u32(1 << 17) + u16(32)) * 2),
    "master_levels": seed(3 + 4 * 6, 0, u16(2) + u16(0) + u32(1 << 11) + u16(1) + u32(1 << 17) + u16(20) +
                          u16(1) + u32(0) + u32(0)),
}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
