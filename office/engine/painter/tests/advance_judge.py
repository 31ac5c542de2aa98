#!/usr/bin/env python3
"""Prints freetype-py's unhinted advances for text: reads a JSON list of cases {"font": path,
"pixels": size, "codes": [code, ...]} and prints, per case, one line of whole-pixel
advances (the 26.6 advance rounded), one per code. A case with "shows": [code, ...] (one
per code) gets a second line: 1 where the drawn code shows that character (it is the
character, or a presentation form whose decomposition holds it), else 0.
"""
import json
import sys
import unicodedata

import freetype


def shows(drawn, character):
    if drawn == character:
        return 1
    parts = [p for p in unicodedata.decomposition(chr(drawn)).split() if not p.startswith("<")]
    return 1 if character in [int(p, 16) for p in parts] else 0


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
        if "shows" in case:
            print(" ".join(str(shows(d, c)) for d, c in zip(case["codes"], case["shows"])))


if __name__ == "__main__":
    main()
