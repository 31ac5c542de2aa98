#!/usr/bin/env python3
"""Judges what the DrawingML writer's fills, lines and text look like to LibreOffice.

`appearance_judge.py FOLDER SLIDE...`: each SLIDE is the shapes of one slide as the writer
wrote them, its shape or frame in the box (BOX_X, BOX_Y) BOX_W by BOX_H pixels at 96 dpi.
The slides go into one PPTX (the shape tests' pptx_render.py), which `soffice --convert-to
pdf` converts and `pdftoppm -r 96 -gray` rasterises. FOLDER/judged.txt gets a line a slide:
the mean grey (255 white) of the box's middle, of a band near its left and near its right
side, of its left border line, then a tab and the slide's text by `pdftotext -layout`, its
lines joined by " | ".
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "model", "shapes",
                                "tests"))
import pptx_render  # noqa: E402

PAGE_W, PAGE_H = 360, 280
BOX_X, BOX_Y, BOX_W, BOX_H = 20, 20, 320, 240


def region(image, left, right):
    """The mean grey of the box's rows 30 % to 70 % between the fractions of its width."""
    top, bottom = BOX_Y + int(BOX_H * 0.3), BOX_Y + int(BOX_H * 0.7)
    return image[top:bottom, BOX_X + int(BOX_W * left):BOX_X + int(BOX_W * right)].mean()


def main():
    folder, slides = sys.argv[1], sys.argv[2:]
    work = os.path.join(folder, "work")
    os.makedirs(work)
    images = pptx_render.render(PAGE_W, PAGE_H, slides, work)
    pdf = os.path.join(work, "presets.pdf")
    lines = []
    for n, image in enumerate(images):
        text = subprocess.run(["pdftotext", "-layout", "-f", str(n + 1), "-l", str(n + 1), pdf, "-"], check=True,
                              capture_output=True, text=True).stdout
        words = " | ".join(" ".join(line.split()) for line in text.splitlines() if line.strip())
        border = image[BOX_Y + BOX_H // 3:BOX_Y + 2 * BOX_H // 3, BOX_X - 1:BOX_X + 2].mean()
        lines.append("%.0f %.0f %.0f %.0f\t%s" % (region(image, 0.4, 0.6), region(image, 0.05, 0.15),
                                                  region(image, 0.85, 0.95), border, words))
    with open(os.path.join(folder, "judged.txt"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
