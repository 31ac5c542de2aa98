#!/usr/bin/python3
"""Writes the PowerPoint 97 harness's seeds from LibreOffice's presentations.

Usage: ppt_seeds.py FIXTURES OUTDIR

FIXTURES is the folder office/filters/ppt/tests/make_presentations.py filled. Each of its
.ppt files is written again as a compound file of the streams the import reads ("PowerPoint
Document", "Current User", "Pictures" and the document summary), without the summary's
thumbnail that makes LibreOffice's files some 600 KB; then an encrypted one (an
"EncryptedSummary" stream beside its streams).
"""
import os
import sys

import olefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "office", "filters", "hwp",
                                "tests"))
from make_hwp import compound_file  # noqa: E402

STREAMS = ("PowerPoint Document", "Current User", "Pictures", "\x05DocumentSummaryInformation")


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    fixtures, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    names = sorted(n for n in os.listdir(fixtures) if n.endswith(".ppt"))
    if not names:
        print(f"ppt_seeds.py: no .ppt file in {fixtures}", file=sys.stderr)
        return 1
    for name in names:
        ole = olefile.OleFileIO(os.path.join(fixtures, name))
        streams = {s: ole.openstream(s).read() for s in STREAMS if ole.exists(s)}
        with open(os.path.join(out, name), "wb") as f:
            f.write(compound_file(streams, {}))
        if name == names[0]:
            streams["EncryptedSummary"] = bytes(64)
            with open(os.path.join(out, "encrypted.ppt"), "wb") as f:
                f.write(compound_file(streams, {}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
