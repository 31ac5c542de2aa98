#!/usr/bin/env python3
"""Judges request records the interface object sent, read with struct at the byte positions
of the request layouts. Input: a file of records, each a u16 label length, the label, a u32
size and the record's bytes. Prints one line per record: "<label> ok" or what differs."""
import struct
import sys

# label -> (request code, [(position, format, value)]), positions in the request record.
EXPECTED = {
    "init": (0, [(4, "<i", 16), (8, "<i", 320), (12, "<i", 480), (16, "<B", 1), (20, "<i", 2),
                 (24, "<H", 5), (28, "<i", 1), (32, "<i", 0), (36, "<H", 0)]),
    "finalize": (1, [(2, "<H", 1)]),
    "close": (4, []),
    "move-first": (5, []),
    "move-last": (10, []),
    "move-page": (11, [(4, "<I", 7)]),
    "flick": (61, [(4, "<i", 30), (8, "<i", -40)]),
    "scroll-up": (21, [(4, "<i", 2), (16, "<B", 1)]),
    "scroll-offset": (27, [(8, "<i", 15), (12, "<i", -25), (16, "<B", 2)]),
    "scroll-map": (28, [(8, "<i", -10), (12, "<i", 20)]),
    "scroll-map-min": (28, [(8, "<i", 2**31 - 1), (12, "<i", -(2**31 - 1))]),
    "rotate-to": (30, [(4, "<i", 90)]),
    "rotate-cw": (31, []),
    "rotate-ccw": (32, []),
    "redraw": (50, []),
    "change-screen": (44, [(4, "<i", 640), (8, "<i", 960), (12, "<i", 3), (16, "<i", 5), (24, "<B", 1)]),
    "display-single": (56, [(2, "<B", 0)]),
    "display-continuous": (56, [(2, "<B", 1)]),
    "pivot": (33, [(4, "<i", 1), (8, "<i", 2)]),
    "page-map": (42, [(4, "<B", 1), (8, "<B", 2), (12, "<i", 3), (16, "<i", 4), (20, "<B", 5),
                      (24, "<i", 6), (28, "<i", 7), (32, "<i", 0)]),
    "thumbnail": (54, [(4, "<i", 1), (8, "<i", 5), (12, "<i", 0), (16, "<i", 1), (20, "<i", 3)]),
    "bookmark-on": (34, [(4, "<i", 1)]),
    "remove-all": (37, [(8, "<i", 1)]),
    "link": (53, [(4, "<i", 2), (8, "<i", 1), (12, "<i", 100), (16, "<i", 200)]),
    "link-end": (53, [(4, "<i", 0)]),
    "search-stop": (51, [(2, "<H", 1)]),
    "find-start": (52, [(2, "<H", 1), (4, "<i", 1), (8, "<i", 11), (12, "<i", 22)]),
    "find-next": (52, [(2, "<H", 1), (4, "<i", 0)]),
    "find-stop": (52, [(2, "<H", 0)]),
    "text-play": (39, [(4, "<i", 2), (8, "<B", 1), (12, "<i", 3), (16, "<i", 4)]),
    "suspend": (47, []),
    "resume": (48, []),
    "cancel": (49, []),
    "timer": (46, [(4, "<B", 0)]),
    "base-event": (59, []),
    "print-doc": (40, [(4, "<i", 0), (8, "<i", 3), (12, "<i", 9)]),
    "speech": (57, [(2, "<H", 0x3110), (4, "<i", 1), (8, "<i", 2)]),
}


def records(data):
    at = 0
    while at < len(data):
        (label_length,) = struct.unpack_from("<H", data, at)
        at += 2
        label = data[at:at + label_length].decode()
        at += label_length
        (size,) = struct.unpack_from("<I", data, at)
        at += 4
        yield label, data[at:at + size]
        at += size


def judge(label, record):
    if label not in EXPECTED:
        return f"{label} unknown"
    code, fields = EXPECTED[label]
    problems = []
    (got_code,) = struct.unpack_from("<H", record, 0)
    if got_code != code:
        problems.append(f"code {got_code} != {code}")
    for position, form, value in fields:
        if position + struct.calcsize(form) > len(record):
            problems.append(f"{position} past the record's {len(record)} bytes")
            continue
        (got,) = struct.unpack_from(form, record, position)
        if got != value:
            problems.append(f"{position}: {got} != {value}")
    return f"{label} ok" if not problems else f"{label} " + "; ".join(problems)


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    for label, record in records(data):
        print(judge(label, record))


if __name__ == "__main__":
    main()
