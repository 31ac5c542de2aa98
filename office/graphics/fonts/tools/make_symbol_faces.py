#!/usr/bin/python3
"""Makes the engine's symbol and dingbat faces, "HYSymbol" and "HYWingding", from a DejaVu
face: at U+F020 to U+F0FF, where symbol faces keep their glyphs, the DejaVu glyph of the
character each code shows (the tables of src/symbol_characters.cpp), under a Windows symbol
charmap (platform 3, encoding 0) and a Unicode one; the Unicode maps also give each glyph
past U+00FF at its own character, so text naming another face finds it there.

usage: make_symbol_faces.py DEJAVU_TTF SYMBOL_CHARACTERS_CPP OUTPUT_FOLDER
"""
import os
import re
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.subset import Subsetter, Options

FACES = (
    ("HYSymbol", "HYSymbol.ttf", "kSymbolCharacters"),
    ("HYWingding", "HYWingding.ttf", "kDingbatCharacters"),
)


def read_characters(source, table):
    """The 224 characters of codes 0x20 to 0xFF the C++ table gives (0 for none)."""
    body = re.search(r"%s\[224\] = \{(.*?)\};" % table, source, re.S).group(1)
    characters = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", body)]
    if len(characters) != 224:
        raise ValueError("%s holds %d characters, not 224" % (table, len(characters)))
    return characters


def make_face(dejavu, family, characters, out_path):
    font = TTFont(dejavu)
    unicode_map = font.getBestCmap()
    codes = {}
    for code, character in enumerate(characters, 0x20):
        glyph = unicode_map.get(character) if character else None
        if glyph is not None:
            codes[0xF000 + code] = glyph
    own = {c: unicode_map[c] for c in characters if c > 0xFF and c in unicode_map}
    keep = sorted(set(codes.values()) | {".notdef"})
    options = Options()
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.layout_features = []
    options.drop_tables += ["FFTM"]
    subsetter = Subsetter(options=options)
    subsetter.populate(glyphs=keep)
    subsetter.subset(font)
    tables = []
    for platform, encoding in ((3, 0), (3, 1), (0, 3)):
        table = cmap_format_4(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(codes) if encoding == 0 else {**codes, **own}
        tables.append(table)
    font["cmap"].tables = tables
    names = font["name"]
    names.names = []
    for name_id, text in ((1, family), (2, "Regular"), (3, family + " Regular"), (4, family),
                          (5, "Version 1.0"), (6, family)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font["OS/2"].usFirstCharIndex = 0xF020
    font["OS/2"].usLastCharIndex = max(codes)
    font["OS/2"].ulCodePageRange1 = 1 << 31  # the symbol character set
    font["OS/2"].ulCodePageRange2 = 0
    font.save(out_path)


def main(argv):
    if len(argv) != 4 or argv[1] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 0 if len(argv) == 2 else 2
    dejavu, tables, folder = argv[1], argv[2], argv[3]
    with open(tables, encoding="utf-8") as f:
        source = f.read()
    os.makedirs(folder, exist_ok=True)
    for family, file_name, table in FACES:
        make_face(dejavu, family, read_characters(source, table), os.path.join(folder, file_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
