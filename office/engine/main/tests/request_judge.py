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
    "print-doc": (40, [(2, "<H", 0), (4, "<i", 3), (8, "<i", 9)]),
    "speech": (57, [(2, "<H", 0x3110), (4, "<i", 1), (8, "<i", 2)]),
    "view-mode-edit": (257, [(4, "<i", 320), (8, "<i", 480), (12, "<B", 1)]),
    "view-mode-text": (260, [(4, "<i", 320), (8, "<i", 480), (12, "<B", 0)]),
    "view-mode-view": (256, [(4, "<i", 320)]),
    "object-attribute": (294, [(4 * k, "<i", 100 + k) for k in range(1, 11)]),
    "table": (513, [(2, "<H", 3), (4, "<H", 4), (8, "<i", 77)]),
    "cut": (285, []),
    "copy": (286, []),
    "paste-without-data": (287, [(2, "<H", 0), (4, "<H", 0), (6, "<H", 0), (8, "<Q", 0)]),
    "replace": (45, [(16, "<H", 1), (18, "<H", 2), (20, "<H", 3), (28, "<B", 2)]),
    "undo": (264, []),
    "redo": (263, []),
    "input-char": (272, [(2, "<H", 0x3042)]),
    "caret-move-7": (283, []),
    "caret-move-other": (276, []),
    "caret-show": (514, [(20, "<B", 1)]),
    "caret-mark-2": (515, [(2, "<H", 9)]),
    "numbering": (521, [(2, "<H", 4), (4, "<B", 5)]),
    "bullet": (520, [(2, "<H", 4), (4, "<B", 0)]),
    "hid": (284, [(4, "<i", 3), (8, "<i", 10), (12, "<i", 20), (16, "<H", 30)]),
    "hid-other": (284, [(4, "<i", 0)]),
    "char-insert-2": (275, [(2, "<H", ord("k"))]),
    "align-right": (266, []),
    "mode-status": (257, []),
    "cell-insert": (526, [(2, "<H", 6)]),
    "cell-merge": (528, [(4, "<H", 2), (6, "<H", 3)]),
    "outdent": (529, []),
    "popup": (533, [(4, "<i", 1), (8, "<i", 2), (12, "<i", 4), (16, "<i", 3), (20, "<i", 5)]),
    "paragraph": (534, [(4 * k, "<i", k) for k in range(1, 11)]),
    "line-space": (539, [(2, "<H", 12)]),
    "line-shape": (295, [(4, "<i", 1), (8, "<i", 2), (12, "<i", 0x123456), (16, "<i", 3)]),
    "template-shape": (296, [(4, "<I", 5), (8, "<i", -6)]),
    "border": (299, [(4 * k, "<i", 200 + k) for k in range(1, 10)]),
    "colours": (300, [(2, "<H", 7), (4, "<i", 0x112233), (8, "<i", 0x445566)]),
    "slide-move": (1029, [(4, "<i", 4), (8, "<B", 2)]),
    "text-box": (1026, [(12, "<i", 1500), (16, "<i", 1500)]),
    "screen-mode": (293, []),
    "insert-shape": (296, [(4, "<I", 15)]),
    "slide-show": (1034, [(4, "<i", 3), (8, "<i", 1), (12, "<i", 2)]),
    "slide-object-insert": (1035, [(4, "<i", 3), (8, "<i", 1), (12, "<i", 2)]),
    "object-resize": (303, [(4, "<i", 30), (8, "<i", 40)]),
    "object-position": (297, [(2, "<H", 5)]),
    "sheet-colour": (768, [(2, "<H", 1), (4, "<i", 0xABCDEF)]),
    "sheet-align": (769, [(2, "<H", 2), (4, "<H", 3)]),
    "sheet-format": (770, [(2, "<h", -1), (4, "<H", 2), (6, "<B", 3), (8, "<H", 4), (10, "<H", 5),
                           (12, "<H", 6), (14, "<H", 7), (16, "<H", 8)]),
    "sheet-cell-insert": (777, [(2, "<H", 3), (4, "<B", 1)]),
    "sheet-cell-insert-none": (777, [(2, "<H", 0), (4, "<B", 0)]),
    "sheet-rows": (778, [(2, "<H", 3), (4, "<B", 1)]),
    "sheet-show-column": (781, [(2, "<H", 4)]),
    "sheet-clear-all": (786, []),
    "sheet-sort": (787, [(2, "<B", 1), (4, "<i", 2), (8, "<i", 3), (12, "<i", 4)]),
    "sheet-border": (299, [(4 + 4 * k, "<i", 300 + 16 + k) for k in range(1, 8)]),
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
