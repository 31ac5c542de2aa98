#!/usr/bin/env python3
"""Seeds of the ppt97_drawing harness: PowerPoint 97 drawing container bodies built record
by record (a patriarch, shapes with both anchor widths, a placeholder, a text box, a group
with a child, the background), written into fuzz/corpus/ppt97_drawing."""
import os
import struct
import sys


def record(rtype, body, instance=0, version=0):
    return struct.pack("<HHI", (instance << 4) | version, rtype, len(body)) + body


def box(rtype, *records, instance=0):
    return record(rtype, b"".join(records), instance, 0xF)


def sp(shape_id, flags, shape_type=1):
    return record(0xF00A, struct.pack("<II", shape_id, flags), shape_type, 2)


def drawing(extra_shapes):
    patriarch = box(0xF004, record(0xF009, bytes(16), 0, 1), sp(1024, 5, 0))
    top = box(0xF003, patriarch, *extra_shapes)
    background = box(0xF004, sp(1025, 0xC00))
    count = 2 + len(extra_shapes)
    return record(0xF008, struct.pack("<II", count, 1024 + count), 1) + top + background


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "corpus", "ppt97_drawing")
    os.makedirs(out, exist_ok=True)
    placeholder = box(0xF011, record(3011, struct.pack("<IBBH", 3, 14, 0, 0)))
    text = box(0xF00D, record(3999, struct.pack("<I", 4)), record(4008, b"Hello"),
               record(4001, bytes(18)), record(4056, bytes(4)))
    shape_small = box(0xF004, sp(1026, 0xA00), record(0xF00B, struct.pack("<HI", 0x0181, 0xFF), 1, 3),
                      record(0xF010, struct.pack("<4h", 575, 1150, 2300, 1725)), placeholder, text)
    shape_large = box(0xF004, sp(1027, 0xA00), record(0xF010, struct.pack("<4i", 0, 0, 575, 575)))
    group = box(0xF003, box(0xF004, record(0xF009, bytes(16), 0, 1), sp(1028, 0x201, 0),
                            record(0xF010, struct.pack("<4h", 0, 0, 1150, 1150))),
                box(0xF004, sp(1029, 0xA02), record(0xF00F, struct.pack("<4i", 0, 0, 575, 575))))
    seeds = {
        "shapes.bin": drawing([shape_small, shape_large]),
        "group.bin": drawing([shape_large, group]),
        "text.bin": drawing([shape_small]),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
