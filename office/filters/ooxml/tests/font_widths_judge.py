#!/usr/bin/python3
"""Advance widths of characters of a TrueType face, as fractions of its em, read by fontTools
from the face's own tables: the independent measure the row height tests judge against.

Usage: font_widths_judge.py FACE.ttf CHARACTERS
Prints one line per character: the character's code point and its advance / unitsPerEm."""
import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    face = TTFont(sys.argv[1])
    em = face["head"].unitsPerEm
    cmap = face.getBestCmap()
    for character in sys.argv[2]:
        glyph = cmap.get(ord(character))
        if glyph is None:
            sys.stderr.write("no glyph for U+%04X\n" % ord(character))
            return 1
        print(ord(character), repr(face["hmtx"][glyph][0] / em))
    return 0


if __name__ == "__main__":
    sys.exit(main())
