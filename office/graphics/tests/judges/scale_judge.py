"""Reference pictures for the rotation and scaling tests.

Reads a manifest, one job a line, and writes each job's reference picture:
  box SRC W H TW TH OUT       PIL BOX resize of raw RGB888 (W x H) to TW x TH, raw RGB888
  bilinear SRC W H TW TH OUT  the same with PIL BILINEAR
  rot90 SRC W H K OUT         numpy.rot90 of raw little-endian uint16 values, K quarter
                              turns anticlockwise; raw uint16 out
  rotate SRC W H ANGLE BG OUT PIL nearest rotation of raw RGB565 words by ANGLE degrees
                              clockwise about the centre, BG outside; raw uint16 out
"""
import sys

import numpy as np
from PIL import Image


def rgb(path, width, height):
    data = np.fromfile(path, dtype=np.uint8).reshape(height, width, 3)
    return Image.fromarray(data, "RGB")


def words(path, width, height):
    return np.fromfile(path, dtype="<u2").reshape(height, width)


def resize(kind, args):
    src, width, height, tw, th, out = args
    picture = rgb(src, int(width), int(height))
    filt = Image.Resampling.BOX if kind == "box" else Image.Resampling.BILINEAR
    np.asarray(picture.resize((int(tw), int(th)), filt)).astype(np.uint8).tofile(out)


def rot90(args):
    src, width, height, k, out = args
    turned = np.rot90(words(src, int(width), int(height)), int(k))
    np.ascontiguousarray(turned).astype("<u2").tofile(out)


def rotate(args):
    src, width, height, angle, background, out = args
    picture = Image.fromarray(words(src, int(width), int(height)).astype(np.int32), "I")
    turned = picture.rotate(-float(angle), resample=Image.Resampling.NEAREST,
                            fillcolor=int(background))
    np.asarray(turned).astype("<u2").tofile(out)


def main():
    with open(sys.argv[1]) as manifest:
        for line in manifest:
            fields = line.split()
            if not fields:
                continue
            kind, args = fields[0], fields[1:]
            if kind in ("box", "bilinear"):
                resize(kind, args)
            elif kind == "rot90":
                rot90(args)
            elif kind == "rotate":
                rotate(args)
            else:
                sys.exit("unknown job " + kind)


if __name__ == "__main__":
    main()
