#!/usr/bin/env python3
"""Judges decoded and written pictures against Pillow and numpy.

Reads a JSON list of cases and prints one line of numbers per case:
  png_full     {file, dib, alpha?}  mismatched pixels, mismatched palette entries,
                                    mismatched alpha bytes (palette entries named in
                                    "skip" are not compared)
  png_reduced  {file, dib, fx, fy, key, steps?}  blocks more than one (or `steps`) RGB565
                                    step from the block
                                    mean (key: the transparent palette index, or -1;
                                    blocks at least half transparent must be 0xF7BE)
  jpeg_psnr    {file, dib}          PSNR × 100 against Pillow's decode at the DIB's size
                                    (draft where the scale allows, else a bicubic resize)
  png_written  {file, dib, index, ppm}  mismatched pixels, tRNS right, pHYs right,
                                    Software text right
  jpeg_written {file, dib}          PSNR × 100 against the DIB, dots per inch
  gif_full     {file, dib, left?, top?, skip?}  mismatched indexes, mismatched palette entries
  gif_frame    {file, frame, dib, left, top, key}  opaque pixels unlike Pillow's seek frame,
                                    its duration in ms, its disposal
  picture      {file, dib, page?, steps?, cmyk?, invert?}  pixels unlike Pillow's picture (palette DIBs
                                    exactly, 16-bit ones within `steps` RGB565 steps, 1
                                    unless said)
  regions      {file, dib, colours, margin?}  per colour, its box's largest edge difference
                                    from the reference's, in per mille of the picture
  blur         {before, after, kernel, key}  largest channel difference from numpy's
                                    convolution with the kernel
"""
import json
import sys

import numpy as np
from PIL import Image

KEY565 = 0xF7BE


def rows(d):
    return np.frombuffer(bytes.fromhex(d["rows"]), dtype=np.uint8).reshape(d["height"], -1)


def values(d):
    w, h, bits = d["width"], d["height"], d["bits"]
    r = rows(d)
    if bits == 1:
        v = np.unpackbits(r, axis=1)[:, :w]
    elif bits == 4:
        v = np.stack([r >> 4, r & 15], axis=2).reshape(h, -1)[:, :w]
    elif bits == 8:
        v = r[:, :w]
    else:
        v = r[:, : 2 * w].copy().view("<u2").reshape(h, w)
    return v.astype(np.int64)


def expand565(words):
    """RGB565 words to 8-bit channels as WordToRGB does (an all-ones field gives 255)."""
    r = (words >> 11) & 31
    g = (words >> 5) & 63
    b = words & 31
    r8 = np.where(r == 31, 255, r << 3)
    g8 = np.where(g == 63, 255, g << 2)
    b8 = np.where(b == 31, 255, b << 3)
    return np.stack([r8, g8, b8], axis=-1)


def pack565(rgb):
    rgb = rgb.astype(np.int64)
    return ((rgb[..., 0] >> 3) << 11) | ((rgb[..., 1] >> 2) << 5) | (rgb[..., 2] >> 3)


def colours(d):
    """Each pixel's colour (red, green, blue) from the palette or the RGB565 word."""
    if d["bits"] in (24, 32):
        step = d["bits"] // 8
        r = rows(d)[:, : step * d["width"]].reshape(d["height"], d["width"], step).astype(np.int64)
        return np.stack([r[..., 2], r[..., 1], r[..., 0]], axis=-1)
    v = values(d)
    if d["bits"] <= 8:
        p = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
        e = p[np.where(v < len(p), v, 0)]
        return np.stack([e[..., 2], e[..., 1], e[..., 0]], axis=-1)
    return expand565(v)


def psnr(a, b):
    mse = np.mean((a.astype(np.float64) - b.astype(np.float64)) ** 2)
    return 100 * 99 if mse == 0 else int(100 * 10 * np.log10(255.0 ** 2 / mse))


def grey_indexes(im, bits_in_file):
    if im.mode == "1":
        return (np.asarray(im) != 0).astype(np.int64)
    a = np.asarray(im).astype(np.int64)
    if im.mode in ("I", "I;16"):
        return a >> 8
    if bits_in_file < 8:
        return a * ((1 << bits_in_file) - 1) // 255
    return a


def png_colour_type(path):
    with open(path, "rb") as f:
        return f.read(26)[25]


def png_full(c):
    im = Image.open(c["file"])
    if im.mode == "RGBA" and png_colour_type(c["file"]) == 4:
        im = im.convert("LA")  # Pillow widens 16-bit grey-alpha to RGBA, greys kept exact
    d = c["dib"]
    v = values(d)
    palette_bad = 0
    alpha_bad = 0
    if im.mode == "P":
        pixels_bad = int(np.sum(v != np.asarray(im)))
        pal = np.array(im.getpalette(), dtype=np.int64).reshape(-1, 3)
        ours = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
        for i in range(min(len(pal), len(ours))):
            if i in c.get("skip", []) or i >= c.get("entries", 256):
                continue
            if tuple(ours[i][[2, 1, 0]]) != tuple(pal[i]):
                palette_bad += 1
    elif im.mode == "LA":
        a = np.asarray(im).astype(np.int64)
        grey = np.maximum(a[..., 0], 1)
        alpha = a[..., 1]
        model = np.where(alpha == 0, 0, np.where(alpha == 255, grey, np.maximum(grey * alpha // 255, 1)))
        pixels_bad = int(np.sum(v != model))
    elif d["bits"] <= 8:
        pixels_bad = int(np.sum(v != grey_indexes(im, c.get("file_bits", 8))))
    else:
        want = pack565(np.asarray(im.convert("RGB")))
        pixels_bad = int(np.sum(v != want))
        if "alpha" in c:
            alpha_bad = int(np.sum(values(c["alpha"]) != np.asarray(im.getchannel("A"))))
    return [pixels_bad, palette_bad, alpha_bad]


def png_reduced(c):
    im = Image.open(c["file"])
    d = c["dib"]
    fx, fy, key = c["fx"], c["fy"], c["key"]
    w, h = d["width"], d["height"]
    ours = values(d)
    if im.mode == "P" and key >= 0:
        idx = np.asarray(im).astype(np.int64)[: h * fy, : w * fx]
        rgb = np.asarray(im.convert("RGB")).astype(np.int64)[: h * fy, : w * fx]
        transparent = (idx == key).reshape(h, fy, w, fx).sum(axis=(1, 3))
        opaque = fx * fy - transparent
        sums = np.where((idx == key)[..., None], 0, rgb).reshape(h, fy, w, fx, 3).sum(axis=(1, 3))
        mean = sums / np.maximum(opaque, 1)[..., None]
        keyed = transparent >= opaque
    else:
        rgb = np.asarray(im.convert("RGB")).astype(np.int64)[: h * fy, : w * fx]
        mean = rgb.reshape(h, fy, w, fx, 3).mean(axis=(1, 3))
        keyed = np.zeros((h, w), bool)
    bad = int(np.sum(keyed & (ours != KEY565)))
    got = np.stack([(ours >> 11) & 31, (ours >> 5) & 63, ours & 31], axis=-1)
    want = np.stack([mean[..., 0] / 8, mean[..., 1] / 4, mean[..., 2] / 8], axis=-1)
    far = np.any(np.abs(got - want) > c.get("steps", 1) + 1e-9, axis=-1)
    bad += int(np.sum(far & ~keyed))
    return [bad]


def reference(path, width, height):
    im = Image.open(path)
    mode = "L" if im.mode == "L" else "RGB"
    for scale in (8, 4, 2, 1):
        if (im.size[0] + scale - 1) // scale == width and (im.size[1] + scale - 1) // scale == height:
            im.draft(mode, (im.size[0] // scale, im.size[1] // scale))
            return np.asarray(im.convert("RGB"))
    return np.asarray(im.convert("RGB").resize((width, height), Image.Resampling.BICUBIC))


def jpeg_psnr(c):
    d = c["dib"]
    return [psnr(colours(d), reference(c["file"], d["width"], d["height"]))]


def png_written(c):
    im = Image.open(c["file"])
    im.load()
    d = c["dib"]
    if d["bits"] <= 8:
        bad = int(np.sum(values(d) != np.asarray(im)))
        pal = np.array(im.getpalette(), dtype=np.int64).reshape(-1, 3)
        ours = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
        bad += int(sum(tuple(ours[i][[2, 1, 0]]) != tuple(pal[i]) for i in range(len(ours))))
    else:
        bad = int(np.sum(np.any(colours(d) != np.asarray(im.convert("RGB")), axis=-1)))
    t = im.info.get("transparency")
    index = c["index"]
    if index < 0:
        trns_ok = t is None
    elif isinstance(t, bytes):
        trns_ok = len(t) > index and t[index] == 0 and all(a == 255 for i, a in enumerate(t) if i != index)
    else:
        trns_ok = t == index
    dpi = im.info.get("dpi")
    if c["ppm"] > 0:
        phys_ok = dpi is not None and abs(dpi[0] - c["ppm"] * 0.0254) < 0.01
    else:
        phys_ok = dpi is None
    software_ok = im.info.get("Software") == "Vesko Kdw"
    return [bad, int(trns_ok), int(phys_ok), int(software_ok)]


def jpeg_written(c):
    im = Image.open(c["file"])
    ours = colours(c["dib"])
    dpi = im.info.get("dpi", (0, 0))
    return [psnr(ours, np.asarray(im.convert("RGB"))), int(round(dpi[0]))]


def blur(c):
    before = expand565(values(c["before"]))
    after = expand565(values(c["after"]))
    k = np.array(c["kernel"], dtype=np.int64)
    half = len(k) // 2

    def convolve(img, axis):
        n = img.shape[axis]
        out = np.zeros_like(img)
        for i in range(n):
            lo, hi = max(0, i - half), min(n, i + half + 1)
            w = k[lo - i + half: hi - i + half]
            seg = np.take(img, range(lo, hi), axis=axis)
            shape = [1, 1, 1]
            shape[axis] = len(w)
            s = (seg * w.reshape(shape)).sum(axis=axis) // w.sum()
            if axis == 1:
                out[:, i] = s
            else:
                out[i] = s
        return out

    rows_done = convolve(before, 1)
    rows_done = expand565(pack565(rows_done))
    model = expand565(pack565(convolve(rows_done, 0)))
    diff = np.abs(model - after)
    steps = np.stack([diff[..., 0] / 8, diff[..., 1] / 4, diff[..., 2] / 8], axis=-1)
    return [int(np.ceil(steps.max()))]


def gif_full(c):
    """Indexes and palette of one GIF frame against Pillow's first frame, the DIB placed at
    (left, top) of the screen; palette entries in "skip" are not compared."""
    im = Image.open(c["file"])
    d = c["dib"]
    v = values(d)
    left, top = c.get("left", 0), c.get("top", 0)
    theirs = np.asarray(im).astype(np.int64)[top:top + d["height"], left:left + d["width"]]
    pixels_bad = int(np.sum(v != theirs)) if theirs.shape == v.shape else v.size
    pal = np.array(im.getpalette(), dtype=np.int64).reshape(-1, 3)
    ours = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
    palette_bad = 0
    for i in range(min(len(pal), len(ours))):
        if i not in c.get("skip", []) and tuple(ours[i][[2, 1, 0]]) != tuple(pal[i]):
            palette_bad += 1
    return [pixels_bad, palette_bad]


def gif_frame(c):
    """One frame of an animation against Pillow's seek frame: the frame's opaque pixels
    must show in Pillow's picture at their place; with its duration and disposal."""
    im = Image.open(c["file"])
    im.seek(c["frame"])
    shown = np.asarray(im.convert("RGB")).astype(np.int64)
    d = c["dib"]
    left, top, key = c["left"], c["top"], c["key"]
    mine = colours(d)
    idx = values(d)
    part = shown[top:top + d["height"], left:left + d["width"]]
    if part.shape != mine.shape:
        return [mine.size, -1, -1]
    opaque = idx != key
    bad = int(np.sum(np.any(part != mine, axis=-1) & opaque))
    return [bad, int(im.info.get("duration", 0)), int(getattr(im, "disposal_method", 0))]


def picture_colours(c):
    """Pixels of a decoded picture against Pillow's picture of the file: palette DIBs
    exactly, 16-bit DIBs within one RGB565 step a channel; and the DIB's size right."""
    im = Image.open(c["file"])
    if "page" in c:
        im.seek(c["page"])
    if c.get("cmyk"):
        # The decoder's own rule: each of C, M, Y against (255 - K), rounded as TqMulDiv.
        cmyk = np.asarray(im).astype(np.int64)
        d255 = 255 - cmyk[..., 3:4]
        t = (cmyk[..., :3] * d255 * 2 + 255) // 510
        theirs = np.maximum(d255 - t, 0)
    else:
        theirs = np.asarray(im.convert("RGB")).astype(np.int64)
    if c.get("invert"):
        theirs = 255 - theirs
    d = c["dib"]
    if theirs.shape[:2] != (d["height"], d["width"]):
        return [d["width"] * d["height"]]
    mine = colours(d)
    if d["bits"] <= 8:
        return [int(np.sum(np.any(mine != theirs, axis=-1)))]
    got = values(d)
    got = np.stack([(got >> 11) & 31, (got >> 5) & 63, got & 31], axis=-1)
    want = np.stack([theirs[..., 0] / 8, theirs[..., 1] / 4, theirs[..., 2] / 8], axis=-1)
    return [int(np.sum(np.any(np.abs(got - want) > c.get("steps", 1) + 1e-9, axis=-1)))]


def regions(c):
    """Each named colour's box in the DIB against its box in the reference picture (a
    LibreOffice export), in per mille of the picture's size (the largest edge difference);
    with `margin`, the reference is first mapped into the DIB shrunk by a twentieth of its
    smaller side on every side."""
    ref = np.asarray(Image.open(c["file"]).convert("RGB")).astype(np.int64)
    d = c["dib"]
    mine = colours(d)
    w, h = d["width"], d["height"]
    rh, rw = ref.shape[:2]
    out = []
    for colour in c["colours"]:
        def box(img):
            hit = np.all(np.abs(img - np.array(colour)) < 40, axis=-1)
            ys, xs = np.nonzero(hit)
            if len(xs) == 0:
                return None
            return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1
        a, b = box(mine), box(ref)
        if a is None or b is None:
            out.append(1000)
            continue
        m = min(w, h) // 20 if c.get("margin") else 0
        sx, sy = (w - 2 * m) / rw, (h - 2 * m) / rh
        b = (m + b[0] * sx, m + b[1] * sy, m + b[2] * sx, m + b[3] * sy)
        err = max(abs(a[0] - b[0]) / w, abs(a[2] - b[2]) / w, abs(a[1] - b[1]) / h, abs(a[3] - b[3]) / h)
        out.append(int(round(err * 1000)))
    return out


def main(path):
    with open(path) as f:
        cases = json.load(f)
    judges = {"png_full": png_full, "png_reduced": png_reduced, "jpeg_psnr": jpeg_psnr, "png_written": png_written,
              "jpeg_written": jpeg_written, "blur": blur, "gif_full": gif_full, "gif_frame": gif_frame,
              "picture": picture_colours, "regions": regions}
    for c in cases:
        print(" ".join(str(v) for v in judges[c["kind"]](c)))


if __name__ == "__main__":
    main(sys.argv[1])
