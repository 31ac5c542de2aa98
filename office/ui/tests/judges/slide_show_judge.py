#!/usr/bin/env python3
"""The slide screens' pictures as the app saved them, judged by numpy and Pillow alone.

Usage: slide_show_judge.py GROUP...
  zoom BEFORE AFTER F0 F25 F50 F75 F100   a run of the after picture growing from the middle
                                          quarter of the screen to the whole of it, over the
                                          before picture
  fade BEFORE AFTER F0 F25 F50 F75 F100   a run of the after picture fading in over the before
  thumbs LIST SHOW...                     the slide list's rows, the first ones of LIST, against
                                          the slides the show drew (SHOW, in the rows' order)

For each frame of a run: "KIND PERCENT NEAR FAR", the mean difference (per channel level, 0 to
255) from the model at the frame's percentage and the smallest one from the models at the other
percentages, where the two pictures differ. For each row: "thumb ROW NEAR BLANK", the mean
difference from the shown slide shrunk by Pillow to the thumbnail's size, and that of a blank
thumbnail, which a judge that can tell must find further off.

The runs follow the effects' curve on their own: at a percentage p a zoomed rectangle lies
p / 100 of the way (in whole pixels) from the start to the end rectangle, and a fade's opacity
is p * 255 / 100."""
import sys

import numpy as np
from PIL import Image

PERCENTS = (0, 25, 50, 75, 100)
# The list's rows: a header of 48 pixels, rows of 80 and a separator, the thumbnail 8 pixels in
# and 5 down, 70 high.
LIST_TOP, ROW_PITCH, THUMB_LEFT, THUMB_TOP, THUMB_HEIGHT = 48, 81, 8, 5, 70


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.float64)


def toward(start, end, percent):
    # Whole pixels, truncated toward the start as integer division truncates.
    return start + int(percent * (end - start) / 100)


def zoom(before, after, percent):
    height, width = before.shape[:2]
    start = (width // 4, height // 4, width // 4 + width // 2 - 1, height // 4 + height // 2 - 1)
    end = (0, 0, width - 1, height - 1)
    left, top, right, bottom = (toward(s, e, percent) for s, e in zip(start, end))
    frame = before.copy()
    grown = Image.fromarray(after.astype(np.uint8)).resize((right - left + 1, bottom - top + 1),
                                                             Image.Resampling.NEAREST)
    frame[top:bottom + 1, left:right + 1] = np.asarray(grown, dtype=np.float64)
    return frame


def fade(before, after, percent):
    opacity = (percent * 255 // 100) / 255
    return before * (1 - opacity) + after * opacity


def judge_run(kind, before_path, after_path, frames):
    before, after = load(before_path), load(after_path)
    model = zoom if kind == "zoom" else fade
    ys, xs = np.nonzero(abs(before - after).sum(axis=2))
    box = (slice(ys.min(), ys.max() + 1), slice(xs.min(), xs.max() + 1))
    for percent, path in zip(PERCENTS, frames):
        shot = load(path)
        near = abs(shot - model(before, after, percent))[box].mean()
        far = min(abs(shot - model(before, after, p))[box].mean() for p in PERCENTS if p != percent)
        print("%s %d %.3f %.3f" % (kind, percent, near, far))


def shown_slide(path):
    # The slide inside its one-pixel black outline, on the show's black screen.
    screen = Image.open(path).convert("RGB")
    ys, xs = np.nonzero((np.asarray(screen) != 0).any(axis=2))
    return screen.crop((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1))


def judge_thumbnails(list_path, shows):
    listed = Image.open(list_path).convert("RGB")
    for row, show in enumerate(shows):
        slide = shown_slide(show)
        width = THUMB_HEIGHT * slide.width // slide.height
        top = LIST_TOP + ROW_PITCH * row + THUMB_TOP
        thumb = np.asarray(listed.crop((THUMB_LEFT, top, THUMB_LEFT + width, top + THUMB_HEIGHT)), dtype=np.float64)
        page = np.asarray(slide.resize((width, THUMB_HEIGHT), Image.Resampling.BOX), dtype=np.float64)
        print("thumb %d %.3f %.3f" % (row, abs(thumb - page).mean(), abs(255 - page).mean()))


def main():
    words = sys.argv[1:]
    while words:
        kind = words.pop(0)
        if kind in ("zoom", "fade"):
            judge_run(kind, words[0], words[1], words[2:7])
            words = words[7:]
        elif kind == "thumbs":
            judge_thumbnails(words[0], words[1:])
            words = []
        else:
            sys.exit("slide_show_judge.py: no group '%s' (zoom, fade, thumbs)" % kind)


if __name__ == "__main__":
    main()
