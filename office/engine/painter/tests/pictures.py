#!/usr/bin/env python3
"""Writes the pictures the painter's picture-page tests open, with Pillow and numpy.

  pictures.py FOLDER NAME:W:H[:DPI] ...  a deterministic gradient of W x H pixels in the
                                    format of NAME's extension (.png or .jpg), with its
                                    resolution when DPI is given
  pictures.py FOLDER empty.png      a PNG whose header gives it no pixels
"""
import os
import struct
import sys
import zlib

import numpy as np
from PIL import Image


def gradient(width, height):
    y, x = np.mgrid[0:height, 0:width]
    rgb = np.stack([x * 255 // max(width - 1, 1), y * 255 // max(height - 1, 1), ((x + 3 * y) * 5) % 256], axis=-1)
    return rgb.astype(np.uint8)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def empty_png():
    header = struct.pack(">IIBBBBB", 0, 16, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b"")


def main(argv):
    folder = argv[1]
    for spec in argv[2:]:
        path = os.path.join(folder, spec.split(":")[0])
        if spec == "empty.png":
            open(path, "wb").write(empty_png())
            continue
        name, width, height, *dpi = spec.split(":")
        picture = Image.fromarray(gradient(int(width), int(height)), "RGB")
        options = {"dpi": (int(dpi[0]), int(dpi[0]))} if dpi else {}
        if name.endswith(".jpg"):
            options["quality"] = 92
        picture.save(path, **options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
