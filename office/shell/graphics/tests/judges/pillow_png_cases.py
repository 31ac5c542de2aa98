#!/usr/bin/env python3
"""Writes PNG pictures of every colour type and depth into a folder and prints, per picture,
what a compact UI bitmap of it holds according to Pillow's reading of the file.

Usage: pillow_png_cases.py FOLDER. Pictures Pillow can write are written by Pillow; the rest
(2- and 4-bit grey, 16-bit RGB, interlaced) by the small writer below, and every expectation
comes from Image.open of the written file. One line per picture:
  name width height depth palette pixels mask
depth is the bitmap's bits per pixel; palette the RGB565 entries as hex of little-endian words;
pixels the rows at the bitmap's stride; mask the 8-bit alpha rows; "-" for none.
"""
import os
import struct
import sys
import zlib

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 13, 7
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def packed_row(values, depth):
    """One row of samples (ints) at `depth` bits, big-endian within bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", int(v)) for v in values)
    if depth == 8:
        return bytes(int(v) for v in values)
    bits = "".join(format(int(v), "0%db" % depth) for v in values)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def write_png(path, samples, depth, color_type, interlace=False, extra=b""):
    """samples: height x width x channels ints."""
    height, width = samples.shape[:2]
    flat = samples.reshape(height, width, -1)
    raw = b""
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        if x0 >= width or y0 >= height:
            continue
        for y in range(y0, height, dy):
            raw += b"\x00" + packed_row(flat[y, x0::dx].reshape(-1), depth)
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 1 if interlace else 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
                chunk(b"IEND", b""))


def rgb565(r, g, b):
    return ((int(r) >> 3) << 11) | ((int(g) >> 2) << 5) | (int(b) >> 3)


def words(values):
    return np.asarray(values, dtype="<u2").tobytes().hex() or "-"


def pack_nibbles(indices):
    rows = []
    for row in indices:
        padded = list(row) + [0] * (len(row) % 2)
        rows.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    return b"".join(rows)


def expect_indexed(image, depth, palette):
    """Indices at a 4- or 8-bit stride and the palette's RGB565 words (count by depth)."""
    indices = np.array(image)
    target = 4 if depth in (2, 4) else 8
    pixels = pack_nibbles(indices) if target == 4 else indices.astype(np.uint8).tobytes()
    count = 2 if depth == 1 else 1 << target
    entries = [rgb565(*palette[i]) if i < len(palette) else 0 for i in range(count)]
    return target, words(entries), pixels.hex()


def grey_ramp(depth):
    levels = 1 << depth
    return [(v * 255 // (levels - 1),) * 3 for v in range(levels)]


def expect_colour(image):
    rgba = np.array(image.convert("RGBA")).astype(np.int32)
    values = [rgb565(*p[:3]) for row in rgba for p in row]
    mask = rgba[:, :, 3].astype(np.uint8).tobytes().hex() if "A" in image.mode else "-"
    return 16, "-", words(values), mask


def pattern(levels, channels=1, seed=0):
    rng = np.random.default_rng(seed)
    return rng.integers(0, levels, size=(HEIGHT, WIDTH, channels))


def cases(folder):
    out = []

    def report(name, width, height, depth, palette, pixels, mask="-"):
        out.append(" ".join(str(v) for v in (name, width, height, depth, palette, pixels, mask)))

    def open_png(name):
        return Image.open(os.path.join(folder, name + ".png"))

    palette = [((i * 37) % 256, (i * 91) % 256, (255 - i * 13) % 256) for i in range(256)]
    for depth in (1, 2, 4, 8):
        for trns in (False, True):
            name = "palette%d%s" % (depth, "_trns" if trns else "")
            levels = 1 << depth
            image = Image.fromarray(pattern(levels, seed=depth)[:, :, 0].astype(np.uint8), mode="P")
            image.putpalette([c for entry in palette[:levels] for c in entry])
            options = {"bits": depth}
            if trns:
                options["transparency"] = bytes([0, 128, 64])
            image.save(os.path.join(folder, name + ".png"), **options)
            read = open_png(name)
            target, words_hex, pixels = expect_indexed(read, depth, palette[:levels])
            mask = "-"
            if trns:
                table = [0, 128, 64] + [255] * 253
                mask = bytes(table[v] for v in np.array(read).reshape(-1)).hex()
            report(name, WIDTH, HEIGHT, target, words_hex, pixels, mask)

    Image.fromarray(pattern(2)[:, :, 0].astype(bool)).save(os.path.join(folder, "grey1.png"))
    grey1 = (np.array(open_png("grey1").convert("L")) // 255).astype(np.uint8)
    report("grey1", WIDTH, HEIGHT, 8, words([rgb565(*c) for c in grey_ramp(1)]), grey1.tobytes().hex())

    for depth in (2, 4):
        name = "grey%d" % depth
        write_png(os.path.join(folder, name + ".png"), pattern(1 << depth, seed=depth), depth, 0)
        levels = np.array(open_png(name)).astype(np.int32) * ((1 << depth) - 1) // 255
        ramp = [rgb565(*c) for c in grey_ramp(depth)]
        report(name, WIDTH, HEIGHT, 4, words(ramp + [0] * (16 - len(ramp))),
               pack_nibbles(levels).hex())

    Image.fromarray(pattern(256)[:, :, 0].astype(np.uint8), mode="L").save(os.path.join(folder, "grey8.png"))
    report("grey8", WIDTH, HEIGHT, 8, words([rgb565(*c) for c in grey_ramp(8)]),
           np.array(open_png("grey8")).astype(np.uint8).tobytes().hex())

    Image.fromarray(pattern(65536)[:, :, 0].astype(np.uint16), mode="I;16").save(os.path.join(folder, "grey16.png"))
    grey16 = (np.array(open_png("grey16")).astype(np.int64) >> 8).astype(np.uint8)
    report("grey16", WIDTH, HEIGHT, 8, words([rgb565(*c) for c in grey_ramp(8)]), grey16.tobytes().hex())

    for mode, channels in (("RGB", 3), ("RGBA", 4), ("LA", 2)):
        name = mode.lower()
        Image.fromarray(pattern(256, channels, seed=channels).astype(np.uint8), mode=mode).save(
            os.path.join(folder, name + ".png"))
        report(name, WIDTH, HEIGHT, *expect_colour(open_png(name)))

    write_png(os.path.join(folder, "rgb16.png"), pattern(65536, 3, seed=16), 16, 2)
    report("rgb16", WIDTH, HEIGHT, *expect_colour(open_png("rgb16")))

    write_png(os.path.join(folder, "rgba_interlaced.png"), pattern(256, 4, seed=7), 8, 6, interlace=True)
    report("rgba_interlaced", WIDTH, HEIGHT, *expect_colour(open_png("rgba_interlaced")))
    plte = chunk(b"PLTE", bytes(c for entry in palette[:16] for c in entry))
    write_png(os.path.join(folder, "palette4_interlaced.png"), pattern(16, seed=9), 4, 3, interlace=True, extra=plte)
    report("palette4_interlaced", WIDTH, HEIGHT, *expect_indexed(open_png("palette4_interlaced"), 4, palette[:16]))

    with open(os.path.join(folder, "rgb.png"), "rb") as f:
        bare = f.read()
    with open(os.path.join(folder, "macbinary.png"), "wb") as f:
        f.write(bytes(range(128)) + bare)
    report("macbinary", WIDTH, HEIGHT, *expect_colour(Image.open(os.path.join(folder, "rgb.png"))))
    # Transparent colours of grey and RGB pictures (no case line: the test knows their words).
    write_png(os.path.join(folder, "grey16_trns.png"), pattern(65536, seed=3), 16, 0,
              extra=chunk(b"tRNS", struct.pack(">H", 0x1234)))
    write_png(os.path.join(folder, "rgb16_trns.png"), pattern(65536, 3, seed=4), 16, 2,
              extra=chunk(b"tRNS", struct.pack(">HHH", 0xF00F, 0x0FF0, 0x80FF)))
    Image.fromarray(pattern(256, 3, seed=5).astype(np.uint8), mode="RGB").save(
        os.path.join(folder, "rgb_trns.png"), transparency=(0x12, 0x34, 0x56))

    # The largest side accepted, and sides beyond it (their pixels need not be read).
    wide = np.arange(4096, dtype=np.uint8).reshape(1, 4096)
    Image.fromarray(wide, mode="L").save(os.path.join(folder, "wide4096.png"))
    report("wide4096", 4096, 1, 8, words([rgb565(*c) for c in grey_ramp(8)]),
           np.array(open_png("wide4096")).astype(np.uint8).tobytes().hex())
    for name, size in (("wide4097", (4097, 1)), ("tall4097", (1, 4097)), ("huge", (100000, 100000))):
        write_png(os.path.join(folder, name + ".png"), np.zeros((1, 1, 1), dtype=np.int32), 8, 0)
        with open(os.path.join(folder, name + ".png"), "r+b") as f:
            data = bytearray(f.read())
            data[16:24] = struct.pack(">II", *size)
            data[29:33] = struct.pack(">I", zlib.crc32(bytes(data[12:29])) & 0xFFFFFFFF)
            f.seek(0)
            f.write(data)
    return out


if __name__ == "__main__":
    for line in cases(sys.argv[1]):
        print(line)
