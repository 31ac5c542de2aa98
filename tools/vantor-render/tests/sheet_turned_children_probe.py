#!/usr/bin/env python3
"""Probe (disabled in ctest): children turned by a quarter inside an unturned group.

The judge of sheet_shapes_test.py over groups of two rectangles, the first child of each turned
by 90 or 270 degrees (rot on its own xfrm). LibreOffice draws the turned child in the box it
stores for it; ours comes out another size (IoU 0.586 at 90 degrees, 0.228 at 270, where a
child turned 30 degrees gives 0.977). Usage: sheet_turned_children_probe.py VANTOR_RENDER"""
import sys

import sheet_shapes_test as judge

TURNED = {41: 90, 51: 270}  # the first child of each group, by its drawing id


def main(tool):
    judge.GROUPS = [
        (17, 0, [("rectangle turned 90", "rect", "ED7D31"), ("neighbour of the 90", "rect", "9E480E")]),
        (31, 0, [("rectangle turned 270", "rect", "C00000"), ("neighbour of the 270", "rect", "548235")]),
    ]
    judge.GROUP_CHILDREN = [child for _, _, children in judge.GROUPS for child in children]
    plain = judge.shape

    def shape(ident, preset, adjust, fill, xfrm="", line=""):
        if ident in TURNED:
            xfrm = xfrm.replace("<a:xfrm>", '<a:xfrm rot="%d">' % (TURNED[ident] * 60000))
        return plain(ident, preset, adjust, fill, xfrm, line)

    judge.shape = shape
    return judge.main(tool)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
