#!/usr/bin/python3
"""Judges the shapes of presentations saved as PPTX by LibreOffice's drawing of their sources.

Usage: pptx_saved_shapes_judge.py FOLDER [NAME:N...]

FOLDER holds, for each NAME, LibreOffice's NAME.pdf of the saved file, NAME.source.pdf of
the source and NAME.json (make_pptx_presentations.py's account of what the source holds).
Both PDFs are drawn at 96 dots an inch and each slide judged as render_judge.py judges the
viewer's drawing: the page sizes agree, each flat-coloured shape's pixels and the master's
background are alike (IoU at least 0.95), gradients keep their colours and pictures their
boxes within 2 pixels. Slides given as NAME:N are known to fail (the list only shrinks).
Exit 0 when all pass.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ppt", "tests"))

from presentation_judging import files_named, folder_judge_main  # noqa: E402
import render_judge  # noqa: E402


def drawn(pdf, prefix, count):
    """The PDF's pages as PNGs at the judges' resolution: their paths, one a page."""
    subprocess.run(["pdftoppm", "-r", str(render_judge.DPI), "-png", pdf, prefix], check=True, timeout=300)
    return render_judge.rendered_pages(prefix, count)


def judge(folder, name, verdicts):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        asked = json.load(f)
    slides = asked["slides"]
    base = os.path.join(folder, name)
    ours = drawn(base + ".pdf", base + "-saved", len(slides))
    theirs = drawn(base + ".source.pdf", base + "-source", len(slides))
    if len(ours) != len(theirs):
        verdicts.presentation(name, "%d slides saved, the source %d" % (len(ours), len(theirs)))
    for number, (slide, mine, peer) in enumerate(zip(slides, ours, theirs), 1):
        verdicts.slide(name, number, render_judge.slide_faults(mine, peer, slide, asked.get("master_fill")))
    for page in ours + theirs:
        os.remove(page)


def main():
    return folder_judge_main("pptx_saved_shapes_judge.py", __doc__, judge, files_named(".source.pdf"))


if __name__ == "__main__":
    sys.exit(main())
