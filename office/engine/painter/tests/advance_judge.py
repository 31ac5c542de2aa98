#!/usr/bin/env python3
"""Prints freetype-py's unhinted advances for text: reads a JSON list of cases {"font": path,
"pixels": size, "codes": [code, ...]} and prints, per case, one line of whole-pixel
advances (the 26.6 advance rounded), one per code.
"""
import json
import sys

import freetype


def advances(case):
    face = freetype.Face(case["font"])
    face.set_pixel_sizes(0, case["pixels"])
    out = []
    for code in case["codes"]:
        face.load_char(chr(code), freetype.FT_LOAD_NO_HINTING)
        out.append((face.glyph.advance.x + 32) >> 6)
    return out


def main():
    for case in json.load(open(sys.argv[1])):
        print(" ".join(str(a) for a in advances(case)))


if __name__ == "__main__":
    main()
