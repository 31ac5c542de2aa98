#!/usr/bin/env python3
"""Breaks text into reflow rows the way a reader of the rule would: reads a JSON list of
cases {"font": path, "twips": em size in twips, "text": str, "first": width, "width": width}
and prints, per case, one line of character widths in twips (fontTools' advance of each
character's glyph at the em size, truncated) and one line of rows "first:count:width".

The rule: characters are added to the row while they fit; the first character of a row is
always taken. A row that overflows ends after its last space that is not its first
character, or before the overflowing character when it has none.
"""
import json
import sys

from fontTools.ttLib import TTFont


def widths(case):
    font = TTFont(case["font"])
    cmap = font.getBestCmap()
    units = font["head"].unitsPerEm
    advances = font["hmtx"].metrics
    return [advances[cmap[ord(c)]][0] * case["twips"] // units for c in case["text"]]


def rows(text, w, first, width):
    out = []
    start = 0
    while start < len(text):
        limit = first if not out else width
        used = 0
        end = start
        space_end = None
        while end < len(text) and (end == start or used + w[end] <= limit):
            used += w[end]
            if text[end] == " " and end > start:
                space_end = (end + 1, used)
            end += 1
        if end < len(text) and space_end is not None:
            end, used = space_end
        out.append((start, end - start, used))
        start = end
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    for case in cases:
        w = widths(case)
        print(" ".join(str(x) for x in w))
        print(" ".join("%d:%d:%d" % r for r in rows(case["text"], w, case["first"], case["width"])))


main()
