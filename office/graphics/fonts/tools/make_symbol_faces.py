#!/usr/bin/python3
"""Makes the engine's symbol and dingbat faces, "HYSymbol" and "HYWingding", from a DejaVu
face: glyphs of DejaVu's symbols and dingbats placed at U+F020 to U+F0FF, where symbol faces
keep their glyphs, under a Windows symbol charmap (platform 3, encoding 0) and a Unicode one.

usage: make_symbol_faces.py DEJAVU_TTF OUTPUT_FOLDER
"""
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.subset import Subsetter, Options

# Source characters for codes 0x20 to 0xFF of each face, in order; code 0x20 is a space.
SYMBOL_SOURCES = (
    [0x20] + list(range(0x21, 0x7F)) + [0x20AC] + list(range(0x391, 0x3A2)) + list(range(0x3A3, 0x3AA))
    + list(range(0x3B1, 0x3CA)) + list(range(0x2190, 0x21FF)) + list(range(0x2200, 0x22FF))
)
DINGBAT_SOURCES = [0x20] + list(range(0x2701, 0x27BF)) + list(range(0x2600, 0x26FF))

FACES = (
    ("HYSymbol", "HYSymbol.ttf", SYMBOL_SOURCES),
    ("HYWingding", "HYWingding.ttf", DINGBAT_SOURCES),
)


def make_face(dejavu, family, sources, out_path):
    font = TTFont(dejavu)
    unicode_map = font.getBestCmap()
    codes = {}
    for source in sources:
        if len(codes) == 0xE0:
            break
        glyph = unicode_map.get(source)
        if glyph is not None:
            codes[0xF020 + len(codes)] = glyph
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
        table.cmap = dict(codes)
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
    if len(argv) != 3 or argv[1] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 0 if len(argv) == 2 else 2
    dejavu, folder = argv[1], argv[2]
    os.makedirs(folder, exist_ok=True)
    for family, file_name, sources in FACES:
        make_face(dejavu, family, sources, os.path.join(folder, file_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
