#!/usr/bin/env python3
"""Writes the Office drawing records' seeds: the drawing data of LibreOffice's Word 97
document with shapes, a group in a group, a custom star and pictures
(office/filters/ole/tests/make_drawings.py), its inline picture's shape container from the
"Data" stream, and records of our own: a picture store whose entry points at a picture
record inside the seed, custom geometry with vertices, segments, guides and adjust handles,
geometric text with its font, two drawings with their labels, and groups nested deep.
Usage: office_drawing_seeds.py FOLDER"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE = os.path.join(HERE, "..", "..", "office", "filters", "ole", "tests", "make_drawings.py")


def record(kind, instance, body, version=0):
    return struct.pack("<HHI", (instance << 4) | version, kind, len(body)) + body


def container(kind, *records):
    return record(kind, 0, b"".join(records), 15)


def sp(kind, spid, flags):
    return record(0xF00A, kind, struct.pack("<II", spid, flags), 2)


def opt(entries, complex_data=b""):
    body = b"".join(struct.pack("<Hi", pid, value) for pid, value in entries) + complex_data
    return record(0xF00B, len(entries), body, 3)


def array(count, size, elements):
    return struct.pack("<HHH", count, count, size) + elements


def dgg(drawings, clusters):
    body = struct.pack("<IIII", 1024 * (drawings + 1), len(clusters) + 1, 4, drawings)
    body += b"".join(struct.pack("<II", d, m) for d, m in clusters)
    return record(0xF006, 0, body)


def ours():
    seeds = {}
    # A picture store entry whose record lies right after the drawing data (its foDelay).
    picture = record(0xF01E, 0x6E0, bytes(16) + b"\xff" + b"\x89PNG\r\n\x1a\n" + bytes(24))
    head = container(0xF000, dgg(1, [(1, 1026)]), container(0xF001, b""))
    shape = container(0xF004, sp(75, 1026, 0xA00), opt([(0x4104, 1), (264, 0x20000), (265, 0x4000),
                                                          (256, 0x1000), (319, 0x60006)]))
    drawing = container(0xF002, record(0xF008, 1, struct.pack("<II", 2, 1026)),
                        container(0xF003, container(0xF004, sp(0, 1024, 5)), shape))
    size = len(head) + 8 + 36 + 1 + len(drawing)
    bse = bytes([6, 6]) + bytes(16) + struct.pack("<HIIIBBBB", 0xFF, len(picture), 1, size, 0, 0, 0, 0)
    store = container(0xF001, record(0xF007, 6, bse, 2))
    seeds["picture.bin"] = container(0xF000, dgg(1, [(1, 1026)]), store) + b"\0" + drawing + picture
    # Custom geometry: a rectangle, vertices, segments, guides, adjust values and handles.
    vertices = array(4, 0xFFF0, b"".join(struct.pack("<HH", x, y) for x, y in ((0, 0), (100, 0), (100, 50),
                                                                                  (0, 0x8001))))
    segments = array(5, 2, struct.pack("<5H", 0x4000, 0x0001, 0xA203, 0x6001, 0x8000))
    guides = array(2, 8, struct.pack("<4H4H", 0x2000, 0x400, 1, 0, 0x8000, 0x401, 2, 3))
    handles = array(1, 36, struct.pack("<9i", 8, 0x100, 0, 0, 0, 0, 0, 0, 0))
    geometry = opt([(320, 0), (322, 21600), (323, 21600), (0x8000 | 325, len(vertices)), (0x8000 | 326, len(segments)),
                    (327, 5400), (0x8000 | 341, len(handles)), (0x8000 | 342, len(guides)), (383, 1), (384, 4),
                    (395, -90 << 16), (396, 50), (448, 0xFF), (459, 25400), (462, 6), (464, 2), (466, 2),
                    (467, 1), (511, 0x80008), (512, 0), (517, 25400), (574, 1)], vertices + segments + handles + guides)
    seeds["geometry.bin"] = container(0xF002, container(0xF003, container(0xF004, sp(0, 1024, 5)),
                                                        container(0xF004, sp(100, 1026, 0xA00), geometry)))
    # Geometric text with its font name.
    text = "Vorn".encode("utf-16-le")
    font = "Liberation Sans".encode("utf-16-le") + b"\0\0"
    words = opt([(0x8000 | 192, len(text)), (194, 1), (195, 36 << 16), (0x8000 | 197, len(font)), (250, 1),
                 (385, 0x0000FF), (513, 0x808080)], text + font)
    seeds["text.bin"] = container(0xF002, container(0xF003, container(0xF004, sp(0, 1024, 5)),
                                                    container(0xF004, sp(136, 1026, 0xA00), words)))
    # Two drawings with their labels.
    one = container(0xF002, container(0xF003, container(0xF004, sp(0, 1024, 5)), container(0xF004, sp(1, 1026, 0))))
    two = container(0xF002, container(0xF003, container(0xF004, sp(0, 2048, 5)), container(0xF004, sp(3, 2050, 0))))
    seeds["labels.bin"] = container(0xF000, dgg(2, [(1, 1026), (2, 2050)])) + b"\1" + one + b"\0" + two
    # Groups nested 80 deep, past the walk's bound.
    inner = container(0xF004, sp(1, 1100, 2))
    for depth in range(80):
        inner = record(0xF003, 0, container(0xF004, sp(0, 1026 + depth, 3)) + inner, 15)
    seeds["nested.bin"] = container(0xF002, inner)
    return seeds


def libreoffice():
    seeds = {}
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([sys.executable, MAKE, work], check=True, timeout=300)
        with open(os.path.join(work, "drawings.dgg"), "rb") as f:
            seeds["libreoffice_drawings.bin"] = f.read()
        with open(os.path.join(work, "drawings.data"), "rb") as f:
            data = f.read()
        # The inline picture: its 68-byte picture header, then a shape container.
        if len(data) > 68:
            seeds["libreoffice_inline.bin"] = data[68:]
    return seeds


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = ours()
    seeds.update(libreoffice())
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
