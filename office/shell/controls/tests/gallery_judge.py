#!/usr/bin/env python3
"""Judges a shot of the controls' gallery with Pillow and tesseract.

Usage: gallery_judge.py SHOT.png PLACES WORD...

PLACES holds the gallery's lines "place NAME LEFT TOP RIGHT BOTTOM" (screen pixels, both ends
inside). Every WORD must be among what tesseract reads in the shot; the checked box's mark must
lie inside the box's rectangle around its middle; the list's selected row must be filled with
the selected background exactly between the row's top and bottom. Exits 0 when all holds, 1
with each complaint on standard output, 2 on bad arguments.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image

# The list's selected background (the layer's 0xBBGGRR word 0xE0A040), and how far a channel
# may stray from it once the screen's 16-bit pixels are widened again.
SELECTED = (0x40, 0xA0, 0xE0)
CHANNEL_SLACK = 8
# How much the shot is enlarged for tesseract, which reads small screen text better so.
OCR_ENLARGEMENT = 2
# The ring around the box that must stay clear of its mark.
RING = 8


def read_places(path):
    places = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            words = line.split()
            if len(words) == 6 and words[0] == "place":
                places[words[1]] = tuple(int(w) for w in words[2:])
    return places


def tesseract_lines(shot, psm):
    """The lines tesseract reads in `shot` (enlarged first) in page segmentation mode `psm`."""
    big = shot.resize((shot.width * OCR_ENLARGEMENT, shot.height * OCR_ENLARGEMENT), Image.LANCZOS)
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "shot.png")
        big.save(picture)
        run = subprocess.run(["tesseract", picture, "-", "--psm", psm], capture_output=True, text=True,
                             env=dict(os.environ, OMP_THREAD_LIMIT="1"), check=False)
    return [line.strip() for line in run.stdout.splitlines() if line.strip()]


def words_read(shot):
    lines = tesseract_lines(shot, "11")
    return set("".join(c if c.isalnum() else " " for c in " ".join(lines)).split())


def selected(pixel):
    return all(abs(a - b) <= CHANNEL_SLACK for a, b in zip(pixel[:3], SELECTED))


def dark(pixel):
    return sum(pixel[:3]) < 3 * 128


def judge_mark(shot, box):
    left, top, right, bottom = box
    marked = [(x, y) for y in range(top - RING, bottom + RING + 1) for x in range(left - RING, right + RING + 1)
              if 0 <= x < shot.width and 0 <= y < shot.height and dark(shot.getpixel((x, y)))]
    if not marked:
        return ["the checked box shows no mark"]
    xs = [x for x, _ in marked]
    ys = [y for _, y in marked]
    complaints = []
    if min(xs) < left or max(xs) > right or min(ys) < top or max(ys) > bottom:
        complaints.append(f"the mark ({min(xs)}, {min(ys)})-({max(xs)}, {max(ys)}) leaves the box {box}")
    middle_x, middle_y = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    third_w, third_h = (right - left) / 3, (bottom - top) / 3
    if abs(middle_x - (left + right) / 2) > third_w or abs(middle_y - (top + bottom) / 2) > third_h:
        complaints.append(f"the mark's middle ({middle_x}, {middle_y}) is off the box's {box}")
    return complaints


def judge_row(shot, row, list_box):
    left, top, right, bottom = row
    # A column near the row's right end, clear of its text, over the whole list.
    x = right - 4
    filled = [y for y in range(list_box[1], list_box[3] + 1) if selected(shot.getpixel((x, y)))]
    if not filled:
        return ["no selected row on the screen"]
    if (min(filled), max(filled)) != (top, bottom) or len(filled) != bottom - top + 1:
        return [f"the selected colour spans rows {min(filled)} to {max(filled)}, the row is {top} to {bottom}"]
    return []


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    shot = Image.open(argv[1]).convert("RGB")
    places = read_places(argv[2])
    complaints = []
    for name in ("check", "list", "selected"):
        if name not in places:
            complaints.append(f"the gallery told no place of {name}")
    read = words_read(shot)
    complaints += [f"tesseract does not read {word!r} (it read: {' '.join(sorted(read))})" for word in argv[3:]
                   if word not in read]
    if not complaints:
        complaints += judge_mark(shot, places["check"])
        complaints += judge_row(shot, places["selected"], places["list"])
    for complaint in complaints:
        print(complaint)
    return 1 if complaints else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
