#!/usr/bin/env python3
"""Reads the rows an edit box shows in a shot with tesseract.

Usage: edit_rows_judge.py SHOT.png LEFT TOP RIGHT BOTTOM ROW...

The box's rectangle (screen pixels, both ends inside) must show exactly the ROWs, in order, as
tesseract reads them. Exits 0 when it does, 1 with what it read on standard output, 2 on bad
arguments.
"""

import sys

from PIL import Image

from gallery_judge import tesseract_lines


def main(argv):
    if len(argv) < 7:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    box = tuple(int(v) for v in argv[2:6])
    shot = Image.open(argv[1]).convert("RGB").crop((box[0], box[1], box[2] + 1, box[3] + 1))
    read = tesseract_lines(shot, "6")
    if read != argv[6:]:
        print(f"the box shows rows {read}, not {argv[6:]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
