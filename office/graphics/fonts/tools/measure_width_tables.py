#!/usr/bin/python3
"""Measures the width families' tables from metric-compatible Debian fonts at 200 pixels to
the em and writes them as C++ (src/font_width_tables.cpp). The rows the engine's own data
gives stay as given (GIVEN below); every other entry is the advance FreeType reports for the
stand-in face without hinting, rounded to whole pixels.

usage: measure_width_tables.py SYMBOL_FACE_FOLDER > src/font_width_tables.cpp
"""
import os
import sys

import freetype

FONTS = "/usr/share/fonts/truetype"
SERIF = ("liberation2/LiberationSerif-Regular.ttf", "liberation2/LiberationSerif-Bold.ttf")
SANS = ("liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSans-Bold.ttf")
DEJAVU = ("dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf")
DEJAVU_SERIF = ("dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Bold.ttf")
CONDENSED = ("dejavu/DejaVuSansCondensed.ttf", "dejavu/DejaVuSansCondensed-Bold.ttf")
GOTHIC = ("nanum/NanumGothic.ttf", "nanum/NanumGothicBold.ttf")
MYEONGJO = ("nanum/NanumMyeongjo.ttf", "nanum/NanumMyeongjoBold.ttf")
# Metric-compatible with Calibri and Cambria: the faces fc-match gives those names.
CARLITO = ("crosextra/Carlito-Regular.ttf", "crosextra/Carlito-Bold.ttf")
CALADEA = ("crosextra/Caladea-Regular.ttf", "crosextra/Caladea-Bold.ttf")

# Stand-in faces of width families 1 to 39, by the kind of face each family names.
FAMILY_FACES = {
    1: MYEONGJO, 2: GOTHIC, 3: SERIF, 4: SANS, 5: DEJAVU, 6: CONDENSED, 7: MYEONGJO, 8: GOTHIC,
    9: DEJAVU_SERIF, 10: DEJAVU, 11: DEJAVU, 12: SERIF, 13: SERIF, 14: SERIF, 15: GOTHIC,
    16: DEJAVU, 17: GOTHIC, 18: SERIF, 19: GOTHIC, 20: GOTHIC, 21: GOTHIC, 22: MYEONGJO,
    23: SANS, 24: DEJAVU, 25: CONDENSED, 26: GOTHIC, 27: CARLITO, 28: DEJAVU_SERIF, 29: SANS,
    30: SANS, 31: SERIF, 32: SERIF, 33: DEJAVU_SERIF, 34: SANS, 35: GOTHIC, 36: GOTHIC,
    37: SANS, 38: DEJAVU, 39: CALADEA,
}

# Entries the engine's data gives: family -> {column: width}; column 0 space, c - 32 for
# ASCII, 96 CJK, 97 Hangul.
def columns(space, a_upper, w_upper, a, i, m, cjk, hangul):
    return {0: space, ord("A") - 32: a_upper, ord("W") - 32: w_upper, ord("a") - 32: a,
            ord("i") - 32: i, ord("m") - 32: m, 96: cjk, 97: hangul}

GIVEN = {
    3: columns(50, 144, 187, 89, 56, 154, 200, 200),
    4: columns(56, 133, 189, 111, 44, 167, 200, 200),
    1: columns(67, 147, 189, 108, 58, 169, 200, 200),
    13: columns(28, 61, 97, 55, 32, 88, 200, 200),
    23: columns(58, 119, 180, 108, 46, 158, 167, 100),
    19: {96: 180}, 20: {96: 180}, 21: {96: 180},
}
GIVEN_BOLD = {3: {ord("a") - 32: 100}, 4: {ord("A") - 32: 144}}
GIVEN_SYMBOL = {0: (205, 221, 252), 1: (173, 207, 186)}


def advance(face, code):
    if face.get_char_index(code) == 0:
        return 0
    face.load_char(code, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
    return (face.glyph.advance.x + 32) >> 6


def open_face(path):
    face = freetype.Face(path)
    face.set_pixel_sizes(200, 200)
    return face


def row(face, given):
    entries = [advance(face, 32)] + [advance(face, c) for c in range(33, 128)]
    entries += [advance(face, 0x5343) or 200, advance(face, 0xAC00) or 200]
    for column, width in given.items():
        entries[column] = width
    return entries


def symbol_row(face, given):
    entries = [advance(face, 0xF000 + c) for c in range(32, 255)]
    entries[0] = entries[0] or advance(face, 32)
    for column, width in enumerate(given):
        entries[column] = width
    return entries


def emit(name, rows, width):
    out = ["const int16_t %s[%d][%d] = {" % (name, len(rows), width)]
    for r in rows:
        out.append("    {" + ", ".join(str(v) for v in r) + "},")
    out.append("};")
    return "\n".join(out)


def main(argv):
    if len(argv) != 2 or argv[1] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 0 if len(argv) == 2 else 2
    regular, bold = [], []
    for family in sorted(FAMILY_FACES):
        faces = FAMILY_FACES[family]
        regular.append(row(open_face(os.path.join(FONTS, faces[0])), GIVEN.get(family, {})))
        # A bold row differs from the given regular widths where the bold face is wider.
        bold_face = open_face(os.path.join(FONTS, faces[1]))
        measured = row(bold_face, {})
        bold_given = {c: max(w, measured[c]) for c, w in GIVEN.get(family, {}).items()}
        bold_given.update(GIVEN_BOLD.get(family, {}))
        bold.append(row(bold_face, bold_given))
    symbols = []
    for index, name in enumerate(("HYWingding.ttf", "HYSymbol.ttf")):
        face = open_face(os.path.join(argv[1], name))
        face.select_charmap(freetype.FT_ENCODING_MS_SYMBOL)
        symbols.append(symbol_row(face, GIVEN_SYMBOL[index]))
    symbols_bold = [[v + 1 for v in r] for r in symbols]
    print("// Made by tools/measure_width_tables.py; do not edit.")
    print('#include "font_width_tables.h"\n')
    print(emit("arrFontTable", regular, 98))
    print(emit("arrBoldFontTable", bold, 98))
    print(emit("arrSCFontTable", symbols, 223))
    print(emit("arrSCBoldFontTable", symbols_bold, 223))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
