#!/usr/bin/python3
"""Writes a flat ODP presentation of SLIDES slides for the PowerPoint 97 benchmark.

Usage: office_ppt_deck.py SLIDES PATH

The slides take turns as the filter's fixture script makes them: five bullet levels, then
four flat-coloured shapes with their text, then two groups of three shapes; every slide
shows its number.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "office", "filters", "ppt", "tests"))
import make_presentations  # noqa: E402


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    slides, path = int(sys.argv[1]), sys.argv[2]
    p = make_presentations.Presentation(random.Random(slides))
    p.page_numbers = True
    makers = (make_presentations.make_bullets, make_presentations.make_shapes, make_presentations.make_groups)
    while len(p.slides) < slides:
        makers[len(p.slides) % len(makers)](p)
    del p.slides[slides:]
    del p.pages[slides:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(p.document())
    return 0


if __name__ == "__main__":
    sys.exit(main())
