#!/usr/bin/env python3
"""Seeds of the yx_value harness: random value trees of every type written by the relay's
codec (tools/yxrelay/yxrelay/yxwire.py), their text holding every awkward unit (lone
surrogates, U+FFFE, U+FFFF, U+1FFFF), and lists of UTF-16 strings as a peer may send them.
Usage: yx_value_seeds.py CORPUS_DIR"""
import os
import random
import struct
import sys

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tools", "yxrelay"))
from yxrelay import yxwire as w  # noqa: E402

PIECES = ["a", "Z", " ", "\u00e9", "\uac00", "\u20ac", "\U0001F600", "\x00", "\n", "\ud800", "\udc00", "\ufffe",
          "\uffff", "\U0001FFFF", "\ufffd"]


def text(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randrange(8)))


def tree(rng, depth):
    kind = rng.randrange(14 if depth > 0 else 10)
    scalars = [
        lambda: None, lambda: rng.random() < 0.5, lambda: w.Short(rng.randrange(-32768, 32768)),
        lambda: w.Int(rng.randrange(-2**31, 2**31)), lambda: w.Long(rng.randrange(-2**63, 2**63)),
        lambda: text(rng), lambda: w.DateTime(rng.randrange(-2**50, 2**50)),
        lambda: bytes(rng.randrange(256) for _ in range(rng.randrange(24))),
        lambda: w.TimeZone((-60, 10, 5, 0, 3, 0, -120, 3, 5, 0, 2, 0)),
        lambda: w.Error(rng.randrange(100), rng.randrange(2**32), text(rng) if rng.random() < 0.5 else None)]
    if kind < len(scalars):
        return scalars[kind]()
    if kind == 10:
        return [tree(rng, depth - 1) for _ in range(rng.randrange(5))]
    if kind == 11:
        m = w.IntMap()
        for _ in range(rng.randrange(6)):
            m.put(rng.randrange(-5, 40), tree(rng, depth - 1))
        return m
    if kind == 12:
        return w.ArrayMap([(text(rng) if rng.random() < 0.5 else w.Int(rng.randrange(5)), tree(rng, depth - 1))
                           for _ in range(rng.randrange(4))])
    return w.Error(rng.randrange(100), rng.randrange(2**32), None, w.Error(7, 0))


def utf16_list(units_lists):
    out = b"\x09" + struct.pack(">I", len(units_lists))
    for order, units in units_lists:
        raw = struct.pack(order + "%dH" % len(units), *units)
        out += b"\x06" + (b"\x02" if order == "<" else b"\x03") + struct.pack(">I", len(raw)) + raw
    return out


def main():
    folder = os.path.join(sys.argv[1], "yx_value")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(59)
    for i in range(16):
        with open(os.path.join(folder, "tree_%02d.bin" % i), "wb") as f:
            f.write(w.encode([tree(rng, 1 + i % 6) for _ in range(3 + i % 6)]))
    seeds = {
        "utf16_text.bin": [(">", [0x61, 0xD83D, 0xDE00, 0xFFFD, 0]), ("<", [0xAC00, 0x20AC, 0x0A])],
        "utf16_awkward.bin": [(">", [0xFFFF]), ("<", [0xD800, 0x61]), (">", [0x61, 0xDBFF])],
    }
    for name, strings in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(utf16_list(strings))


if __name__ == "__main__":
    main()
