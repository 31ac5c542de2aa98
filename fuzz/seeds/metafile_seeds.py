#!/usr/bin/env python3
"""Seeds of the metafile harness that reach the player's hostile paths: an EMF of a 100 x 100
mm frame with a red brush and then, in each seed, one kind of record the player must hold
to its bounds (world transforms with NaN and infinite terms, a STRETCHDIBITS at the int
range's edge, nested saves), and a WMF of nested saves. Usage: metafile_seeds.py CORPUS"""
import os
import struct
import sys


def emf(records):
    header = [1, 88, 0, 0, 999, 999, 0, 0, 10000, 10000, 0x464D4520, 0x10000, 0, 6, 3, 0, 0, 0, 1000, 1000, 100,
              100]
    body = [39, 24, 1, 0, 0x0000FF, 0, 37, 12, 1, 37, 12, 0x80000008]
    data = struct.pack("<%dI" % len(header), *header) + struct.pack("<%dI" % len(body), *body) + records
    return data + struct.pack("<5I", 14, 20, 0, 0, 0)


def transform(kind, terms, mode=None):
    body = struct.pack("<6f", *terms)
    if mode is not None:
        body += struct.pack("<I", mode)
    return struct.pack("<II", kind, 8 + len(body)) + body


def stretch_dibits(x, y, cx, cy):
    dib = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0) + b"\xff\x00\x00\x00"
    fixed = struct.pack("<4i2i2i2i6I2i", 0, 0, 0, 0, x, y, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, cx, cy)
    return struct.pack("<II", 81, 8 + len(fixed) + len(dib)) + fixed + dib


def wmf_saves(count):
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 0, 0, 3, 0)
    return header + struct.pack("<IH", 3, 0x001E) * count + struct.pack("<IH", 3, 0x0127) + struct.pack("<IH", 3, 0)


def main(corpus):
    nan, inf = float("nan"), float("inf")
    seeds = {
        "emf_world_nan.emf": emf(transform(35, [nan, 0, 0, 1, 0, 0]) + struct.pack("<6I", 43, 24, 0, 0, 500, 999)),
        "emf_modify_world_inf.emf": emf(transform(36, [1, 0, 0, inf, 0, 0], 2) +
                                        struct.pack("<6I", 43, 24, 0, 0, 500, 999)),
        "emf_world_huge.emf": emf(transform(35, [1e30, 0, 0, 1e30, 1e30, -1e30], None) +
                                  transform(36, [1e30, 0, 0, 1e30, 0, 0], 1) +
                                  struct.pack("<6I", 43, 24, 0, 0, 500, 999)),
        "emf_stretch_dibits_int_edge.emf": emf(stretch_dibits(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF) +
                                               stretch_dibits(-0x80000000, 0, -0x80000000, 1)),
        "emf_saves.emf": emf(struct.pack("<II", 33, 8) * 600 + struct.pack("<III", 34, 12, 0xFFFFFFFF)),
        "wmf_saves.wmf": wmf_saves(600),
    }
    os.makedirs(corpus, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(os.path.join(sys.argv[1], "metafile"))
