#!/usr/bin/env python3
"""Models of the device-bitmap blits and fills in numpy, written from the rules alone.

Reads a JSON list of cases (each names an operation, its DIBs and arguments) and prints,
per case, the 16-bit target's pixels after the operation as hex words, rows top first.
"""
import json
import sys

import numpy as np

NONE = 0xFFFFFFFF


def values(d):
    """Palette indexes (depths up to 8) or RGB565 words of a DIB, as a height x width array."""
    w, h, bits = d["width"], d["height"], d["bits"]
    rows = np.frombuffer(bytes.fromhex(d["rows"]), dtype=np.uint8).reshape(h, -1)
    if bits == 1:
        v = np.unpackbits(rows, axis=1)[:, :w]
    elif bits == 4:
        v = np.stack([rows >> 4, rows & 15], axis=2).reshape(h, -1)[:, :w]
    elif bits == 8:
        v = rows[:, :w]
    else:
        v = rows[:, : 2 * w].copy().view("<u2").reshape(h, w)
    return v.astype(np.int64)


def palette565(d):
    p = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
    return ((p[:, 2] >> 3) << 11) | ((p[:, 1] >> 2) << 5) | (p[:, 0] >> 3)


def entries(d, idx):
    """Palette entries (blue, green, red) of indexes; past the table, entry 0."""
    p = np.array(d["palette"], dtype=np.int64).reshape(-1, 4)
    return p[np.where(idx < len(p), idx, 0)]


def colours(d):
    v = values(d)
    if d["bits"] == 16:
        return v
    pal = palette565(d)
    return pal[np.where(v < len(pal), v, 0)]


def word565(c):
    if c & 0x10000000:
        return c & 0xFFFF
    r, g, b = c & 255, (c >> 8) & 255, (c >> 16) & 255
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def axis(point, tsize, spoint, ssize, length, ppoint=0, psize=None):
    """Target, source and plane positions of one axis of a block, kept where all are inside."""
    n = abs(length)
    k = np.arange(n)
    if length < 0:
        t, s = point - n + k, spoint + n - 1 - k
    else:
        t, s = point + k, spoint + k
    p = ppoint + k
    ok = (t >= 0) & (t < tsize) & (s >= 0) & (s < ssize)
    if psize is not None:
        ok &= (p >= 0) & (p < psize)
    return t[ok], s[ok], p[ok]


def fields(v):
    return v >> 11, (v >> 5) & 63, v & 31


def pack(r, g, b):
    return (r << 11) | (g << 5) | b


def block(c, t, s, plane=None, pw=None, ph=None, px=0, py=0):
    tx, sx, mx = axis(c["x"], t["width"], c["sx"], s["width"], c["w"], px, pw)
    ty, sy, my = axis(c["y"], t["height"], c["sy"], s["height"], c["h"], py, ph)
    return np.ix_(ty, tx), np.ix_(sy, sx), np.ix_(my, mx)


def bitblt(c, target, t):
    s = t if c.get("same") else c["source"]
    key = c.get("key", NONE)
    tgt, src, _ = block(c, t, s)
    if s["bits"] == 16:
        pix = values(s)[src]
        keep = np.ones_like(pix, dtype=bool)
        if key != NONE and not key & 0x80000000:
            keep = pix != word565(key)
    else:
        idx = values(s)[src]
        pix = colours(s)[src]
        keep = np.ones_like(pix, dtype=bool)
        if key != NONE and key & 0x80000000:
            keep = idx != (key & ((1 << s["bits"]) - 1))
    target[tgt] = np.where(keep, pix, target[tgt])


def faster(c, target, t):
    if c["w"] >= 0 and c["h"] >= 0:
        bitblt(dict(c, key=NONE), target, t)


def byoption(c, target, t):
    s = c["source"]
    tgt, src, _ = block(c, t, s)
    idx = values(s)[src]
    pix = colours(s)[src]
    key = c["key"] & ((1 << s["bits"]) - 1)
    colour = c["colour"]
    hit = idx == key
    if c["option"] == 0:
        if colour != NONE:
            pix = np.where(hit, word565(colour), pix)
        target[tgt] = pix
    else:
        if colour != NONE:
            pix = np.full_like(pix, word565(colour))
        target[tgt] = np.where(hit, target[tgt], pix)


def maskblt(c, target, t):
    s = t if c.get("same") else c["source"]
    m = c["mask"]
    tgt, src, msk = block(c, t, s, True, m["width"], m["height"], c["mx"], c["my"])
    mv = values(m)[msk]
    mr, mg, mb = fields(mv)
    if s["bits"] == 16:
        r, g, b = fields(values(s)[src])
        out = pack(mr * r // 31, mg * g // 63, mb * b // 31)
    else:
        e = entries(s, values(s)[src])
        out = pack(e[..., 2] * mr // 248, e[..., 1] * mg // 252, e[..., 0] * mb // 248)
    target[tgt] = np.where(mv != 0, out, target[tgt])


def maskalpha(c, target, t):
    s = t if c.get("same") else c["source"]
    a = c["alpha"]
    tgt, src, alp = block(c, t, s, True, a["width"], a["height"], c["sx"], c["sy"])
    level = values(a)[alp]
    if a["bits"] == 1:
        level = level * 255
    sr, sg, sb = fields(values(s)[src])
    tr, tg, tb = fields(target[tgt])
    na = 255 - level
    target[tgt] = pack((level * sr + na * tr) // 255, (level * sg + na * tg) // 255, (level * sb + na * tb) // 255)


def blend(pixels, colour, alpha):
    if colour & 0x10000000:
        cr, cg, cb = fields(colour & 0xFFFF)
        cr, cg, cb = cr << 3, cg << 2, cb << 3
    else:
        cr, cg, cb = colour & 255, (colour >> 8) & 255, (colour >> 16) & 255
    r, g, b = fields(pixels)
    rest = 255 - alpha
    return pack((alpha * cr + rest * (r << 3)) >> 11, (alpha * cg + rest * (g << 2)) >> 10,
                (alpha * cb + rest * (b << 3)) >> 11)


def fillrect(c, target, t):
    x, y = max(c["x"], 0), max(c["y"], 0)
    area = target[y:y + max(c["h"], 0), x:x + max(c["w"], 0)]
    area[...] = word565(c["colour"]) if c["alpha"] == 255 else blend(area, c["colour"], c["alpha"])


def fill(c, target, t):
    target[...] = word565(c["colour"]) if c["alpha"] == 255 else blend(target, c["colour"], c["alpha"])


OPS = {"bitblt": bitblt, "faster": faster, "byoption": byoption, "maskblt": maskblt, "maskalpha": maskalpha,
       "fillrect": fillrect, "fill": fill}


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for c in cases:
        t = c["target"]
        target = values(t).copy()
        OPS[c["op"]](c, target, t)
        print(" ".join("0x%04x" % v for v in target.ravel()))


if __name__ == "__main__":
    main()
