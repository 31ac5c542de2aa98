#!/usr/bin/env python3
"""Writes the pictures the painter's picture-page tests open, with Pillow and numpy.

  pictures.py FOLDER NAME:W:H[:DPI] ...  a deterministic gradient of W x H pixels in the
                                    format of NAME's extension (.png, .jpg, .bmp, .tif), with its
                                    resolution when DPI is given
  pictures.py FOLDER empty.png      a PNG whose header gives it no pixels
  pictures.py FOLDER anim.gif       an animation of 20 x 10 pixels: a red screen (kept), a
                                    green 6 x 4 block at (5, 2) whose left column is
                                    transparent (restored to the background), a blue 4 x 4
                                    block at the corner
  pictures.py FOLDER large-anim.gif an animation of 600 x 300 pixels: a red screen, then a
                                    20 x 20 green block at (590, 290) reaching past its corner
  pictures.py FOLDER mid-anim.gif   three 80 x 70 frames (red, green, blue): each composed
                                    frame needs a large block of the heap pool
  pictures.py FOLDER still.gif      a GIF of one 8 x 4 green image
  pictures.py FOLDER book.tif       a TIFF of three pages, gradients of 30 x 20, 16 x 40 and
                                    24 x 24 pixels (the second one's colours turned)
  pictures.py FOLDER hostile        hostile animations (zero-screen, huge-screen, outside,
                                    one-inside, empty-frame, many-frames .gif) and a still
                                    GIF whose screen is 65535 x 65535 (huge-still.gif), and
                                    stills of no, negative or huge sides (zero-wide.bmp,
                                    zero-high.bmp, negative-wide.bmp, huge.bmp, huge.png,
                                    one-pixel.png)
  pictures.py frames GIF DIBS.json  judges composed frames (a JSON list of 16-bit DIBs, in
                                    the DIB fixture's form) against Pillow's frames of GIF:
                                    one line per frame, the count of mismatched pixels
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "graphics", "images", "tests", "judges"))

import bmp_writer  # noqa: E402
import gif_writer  # noqa: E402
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


PALETTE = [(255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255)]


def animation():
    red = gif_writer.control(delay=10, disposal=1) + gif_writer.image(0, 0, 20, 10, [[1] * 20] * 10, min_size=2)
    green_rows = [[0] + [2] * 5 for _ in range(4)]
    green = gif_writer.control(delay=20, transparent=0, disposal=2) + gif_writer.image(5, 2, 6, 4, green_rows,
                                                                                         min_size=2)
    blue = gif_writer.control(delay=30) + gif_writer.image(0, 0, 4, 4, [[3] * 4] * 4, min_size=2)
    return gif_writer.header(20, 10, PALETTE) + red + green + blue + b";"


def large_animation():
    # Eight-bit codes: the plain stream clears its table after 253 codes, not after every one.
    red = gif_writer.control(delay=5, disposal=1) + gif_writer.image(0, 0, 600, 300, [[1] * 600] * 300, min_size=8)
    green = gif_writer.control(delay=5) + gif_writer.image(590, 290, 20, 20, [[2] * 20] * 20, min_size=8)
    return gif_writer.header(600, 300, PALETTE) + red + green + b";"


def mid_animation():
    frames = b"".join(gif_writer.control(delay=5, disposal=1) +
                      gif_writer.image(0, 0, 80, 70, [[colour] * 80] * 70, min_size=8) for colour in (1, 2, 3))
    return gif_writer.header(80, 70, PALETTE) + frames + b";"


def still():
    return gif_writer.header(8, 4, PALETTE) + gif_writer.image(0, 0, 8, 4, [[2] * 8] * 4, min_size=2) + b";"


def book():
    """Three pages of their own sizes, uncompressed, in one TIFF."""
    import io
    pages = [Image.fromarray(gradient(30, 20), "RGB"), Image.fromarray(gradient(16, 40)[..., ::-1].copy(), "RGB"),
             Image.fromarray(gradient(24, 24), "RGB")]
    out = io.BytesIO()
    pages[0].save(out, format="TIFF", save_all=True, append_images=pages[1:])
    return out.getvalue()


def dot(left, top, colour=1):
    return gif_writer.control(delay=1) + gif_writer.image(left, top, 1, 1, [[colour]], min_size=2)


def hostile():
    """Animations whose fields lie at their limits, by name."""
    two_dots = dot(0, 0) + dot(0, 0, 2)
    return {
        "zero-screen.gif": gif_writer.header(0, 0, PALETTE) + two_dots + b";",
        "huge-screen.gif": gif_writer.header(65535, 65535, PALETTE) + two_dots + b";",
        "huge-still.gif": gif_writer.header(65535, 65535, PALETTE) + dot(0, 0) + b";",
        "outside.gif": gif_writer.header(10, 10, PALETTE) + dot(60000, 60000) + dot(10, 0) + b";",
        "one-inside.gif": gif_writer.header(10, 10, PALETTE) + dot(3, 3) + dot(65535, 0) + b";",
        "empty-frame.gif": gif_writer.header(10, 10, PALETTE) + gif_writer.image(0, 0, 0, 0, [], min_size=2) +
                           dot(1, 1) + dot(2, 2) + b";",
        # Stills whose sides lie at their limits.
        "zero-wide.bmp": bmp_writer.bmp(0, 4, 24, [b""] * 4),
        "zero-high.bmp": bmp_writer.bmp(4, 0, 24, []),
        "huge.bmp": bmp_writer.bmp(60000, 60000, 24, [bytes(180000)]),  # cut after one row
        "negative-wide.bmp": bmp_writer.bmp(-8, 4, 24, [bytes(24)] * 4),
        "huge.png": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(bytes(301))) + chunk(b"IEND", b""),
        "one-pixel.png": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
                         chunk(b"IDAT", zlib.compress(bytes(4))) + chunk(b"IEND", b""),
        # More frames than a 16-bit frame index reaches.
        "many-frames.gif": gif_writer.header(2, 2, PALETTE) + dot(0, 0) * 33000 + b";",
    }


def judge_frames(gif, dibs_path):
    import json
    dibs = json.load(open(dibs_path))
    picture = Image.open(gif)
    for i, d in enumerate(dibs):
        picture.seek(i)
        rgb = np.asarray(picture.convert("RGB")).astype(np.int64)
        want = ((rgb[..., 0] >> 3) << 11) | ((rgb[..., 1] >> 2) << 5) | (rgb[..., 2] >> 3)
        rows = np.frombuffer(bytes.fromhex(d["rows"]), dtype=np.uint8).reshape(d["height"], -1)
        got = rows[:, : 2 * d["width"]].copy().view("<u2").reshape(d["height"], d["width"]).astype(np.int64)
        print(int(np.sum(got != want)) if got.shape == want.shape else -1)


def main(argv):
    if argv[1] == "frames":
        judge_frames(argv[2], argv[3])
        return 0
    folder = argv[1]
    for asked in argv[2:]:
        if asked == "hostile":
            for name, data in hostile().items():
                open(os.path.join(folder, name), "wb").write(data)
            continue
        path = os.path.join(folder, asked.split(":")[0])
        made = {"empty.png": empty_png, "anim.gif": animation, "still.gif": still,
                "large-anim.gif": large_animation, "mid-anim.gif": mid_animation,
                "book.tif": book}.get(asked)
        if made is not None:
            open(path, "wb").write(made())
            continue
        name, width, height, *dpi = asked.split(":")
        picture = Image.fromarray(gradient(int(width), int(height)), "RGB")
        options = {"dpi": (int(dpi[0]), int(dpi[0]))} if dpi else {}
        if name.endswith(".jpg"):
            options["quality"] = 92
        picture.save(path, **options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
