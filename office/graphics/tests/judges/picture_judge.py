#!/usr/bin/env python3
"""Pictures painted by cairo as a drawing context's image calls should show them.

Reads a JSON list of cases: the RGB565 target (width, height, background), the picture
(a DIB as blit_judge reads it), an optional 8-bit mask of 0 and 255 bytes, the transparent
colour word, the context's angle in degrees and the call with its arguments:
  bitBlt      [dx, dy, sx, sy, sw, sh]            at its own size, a negative size mirrors
  stretchBlt  [dx, dy, dw, dh, sx, sy, sw, sh]    a negative width mirrors; two cancel out
  tile        [left, top, right, bottom, percent] repeated from the area's corner, upright
  mask        [dx, dy, dw, dh]                    the whole picture through the mask
  shrink      [dx, dy, dw, dh]                    the whole picture drawn smaller: PIL's BOX
                                                  resize, mirrored by a negative size
The picture is cut to its source run, mirrored, and painted through the inverse of the
matrix that maps it onto the destination rectangle, turned about the rectangle's centre,
with FILTER_NEAREST (EXTEND_REPEAT for tiles). Prints per case one line: the expected
target pixels, then for each pixel 1 when it lies within one pixel of the rectangle's edge
(for shrink cases: outside the rectangle).
"""
import json
import math
import sys

import cairo
import numpy as np
from PIL import Image

from a8_mask import a8_canvas, a8_coverage
from blit_judge import entries, values


def key_of(word, bits):
    """The index (palette pictures) or RGB565 word (16-bit ones) a transparent word keys."""
    if word == 0xFFFFFFFF:
        return None
    if word & 0x80000000:
        return word & ((1 << bits) - 1) if bits <= 8 else None
    if bits <= 8:
        return None
    if word & 0x10000000:
        return word & 0xFFFF
    r, g, b = word & 255, (word >> 8) & 255, (word >> 16) & 255
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def rgba(case):
    """The picture as a height x width x 4 array of red, green, blue and alpha."""
    d = case["picture"]
    v = values(d)
    if d["bits"] == 16:
        rgb = np.stack([(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8], axis=2)
    else:
        e = entries(d, v)
        rgb = np.stack([e[..., 2], e[..., 1], e[..., 0]], axis=2)
    alpha = np.full(v.shape, 255, dtype=np.int64)
    if case.get("mask"):
        alpha = values(case["mask"])
    else:
        key = key_of(case["transparent"], d["bits"])
        if key is not None:
            alpha = np.where(v == key, 0, 255)
    return np.concatenate([rgb, alpha[..., None]], axis=2)


def surface_of(pixels):
    """A premultiplied ARGB32 surface of an RGBA array."""
    h, w, _ = pixels.shape
    a = pixels[..., 3]
    premultiplied = [(pixels[..., i] * a + 127) // 255 for i in range(3)]
    argb = (a << 24) | (premultiplied[0] << 16) | (premultiplied[1] << 8) | premultiplied[2]
    data = bytearray(np.ascontiguousarray(argb.astype("<u4")).tobytes())
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, 4 * w), data


def layout(case):
    """Destination rectangle, source run, mirrors, tile scale of a call."""
    call, a = case["call"], case["args"]
    d = case["picture"]
    if call == "bitBlt":
        dx, dy, sx, sy, sw, sh = a
        return (dx, dy, abs(sw), abs(sh)), (sx, sy, abs(sw), abs(sh)), (sw < 0, sh < 0), None
    if call == "stretchBlt":
        dx, dy, dw, dh, sx, sy, sw, sh = a
        left, top = (dx + dw if dw < 0 else dx), (dy + dh if dh < 0 else dy)
        mirrors = ((dw < 0) != (sw < 0), (dh < 0) != (sh < 0))
        return (left, top, abs(dw), abs(dh)), (sx, sy, abs(sw), abs(sh)), mirrors, None
    if call == "tile":
        left, top, right, bottom, percent = a
        left, top = max(left, 0), max(top, 0)
        right, bottom = min(right, case["width"]), min(bottom, case["height"])
        return (left, top, right - left, bottom - top), (0, 0, d["width"], d["height"]), (False, False), percent / 100
    dx, dy, dw, dh = a
    return (dx, dy, dw, dh), (0, 0, d["width"], d["height"]), (False, False), None


def turn(cr, rect, angle, whole_centre=False):
    """Turns about the rectangle's centre (a tiled area's in whole pixels)."""
    left, top, w, h = rect
    cx, cy = (left + w // 2, top + h // 2) if whole_centre else (left + w / 2, top + h / 2)
    cr.translate(cx, cy)
    cr.rotate(math.radians(angle))
    cr.translate(-cx, -cy)


def paint(case):
    w, h = case["width"], case["height"]
    bg = case["background"]
    target = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    cr = cairo.Context(target)
    cr.set_source_rgb(((bg >> 8) & 0xF8) / 255, ((bg >> 3) & 0xFC) / 255, ((bg << 3) & 0xF8) / 255)
    cr.paint()

    rect, run, mirrors, tile_scale = layout(case)
    sx, sy, sw, sh = run
    pixels = rgba(case)[sy:sy + sh, sx:sx + sw]
    if mirrors[0]:
        pixels = pixels[:, ::-1]
    if mirrors[1]:
        pixels = pixels[::-1, :]
    source, _keep = surface_of(np.ascontiguousarray(pixels))
    pattern = cairo.SurfacePattern(source)
    pattern.set_filter(cairo.FILTER_NEAREST)

    left, top, rw, rh = rect
    turn(cr, rect, case["angle"], tile_scale is not None)
    cr.rectangle(left, top, rw, rh)
    if tile_scale is None:
        pattern.set_matrix(cairo.Matrix(sw / rw, 0, 0, sh / rh, -left * sw / rw, -top * sh / rh))
        cr.set_source(pattern)
    else:
        cr.identity_matrix()
        pattern.set_extend(cairo.EXTEND_REPEAT)
        pattern.set_matrix(cairo.Matrix(1 / tile_scale, 0, 0, 1 / tile_scale, -left / tile_scale, -top / tile_scale))
        cr.set_source(pattern)
    cr.clip()
    cr.paint()
    target.flush()
    argb = np.frombuffer(target.get_data(), dtype="<u4").reshape(h, target.get_stride() // 4)[:, :w]
    r, g, b = (argb >> 16) & 255, (argb >> 8) & 255, argb & 255
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3), edges(case, rect, tile_scale is not None)


def edges(case, rect, whole_centre):
    """Pixels within one pixel of a partly covered pixel of the rectangle."""
    surface, cr = a8_canvas(case["width"], case["height"])
    turn(cr, rect, case["angle"], whole_centre)
    cr.rectangle(*rect)
    cr.fill()
    coverage = a8_coverage(surface)
    partial = (coverage > 0) & (coverage < 255)
    near = partial.copy()
    padded = np.pad(partial, 1)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            near |= padded[1 + dy:1 + dy + partial.shape[0], 1 + dx:1 + dx + partial.shape[1]]
    return near.astype(np.int64)


def shrink(case):
    dx, dy, dw, dh = case["args"]
    w, h = case["width"], case["height"]
    bg = case["background"]
    expected = np.full((h, w), bg, dtype=np.int64)
    outside = np.ones((h, w), dtype=np.int64)
    rgb = rgba(case)[..., :3].astype(np.uint8)
    if dw < 0:
        rgb = rgb[:, ::-1]
    if dh < 0:
        rgb = rgb[::-1, :]
    picture = Image.fromarray(np.ascontiguousarray(rgb), "RGB")
    small = np.asarray(picture.resize((abs(dw), abs(dh)), Image.Resampling.BOX)).astype(np.int64)
    left, top = (dx + dw if dw < 0 else dx), (dy + dh if dh < 0 else dy)
    words = ((small[..., 0] >> 3) << 11) | ((small[..., 1] >> 2) << 5) | (small[..., 2] >> 3)
    expected[top:top + abs(dh), left:left + abs(dw)] = words
    outside[top:top + abs(dh), left:left + abs(dw)] = 0
    return expected, outside


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        expected, near = shrink(case) if case["call"] == "shrink" else paint(case)
        print(" ".join(str(v) for v in expected.ravel().tolist() + near.ravel().tolist()))


if __name__ == "__main__":
    main()
