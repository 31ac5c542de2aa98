#!/usr/bin/python3
"""Judges Word 97 files the writer saved, by tools of their own.

Usage: word97_saved_judge.py FOLDER FILE.doc...

For each FILE.doc writes beside it, in FOLDER: NAME.streams (olefile's list of the compound
file's streams, one a line), NAME.txt (LibreOffice's `--convert-to txt`), NAME.judge
(make_documents.py's reading of LibreOffice's DOCX of the file) and NAME.cells (python-docx's
reading of that DOCX's tables: one line a row, its cells' texts between bars, and for
each paragraph in a list "list INDEX LEVEL"). One LibreOffice start for all of them.
"""
import os
import subprocess
import sys

import docx
import olefile
from docx.oxml.ns import qn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_documents  # noqa: E402


def cells(path, out):
    d = docx.Document(path)
    lines = []
    for t in d.tables:
        lines.append("table %d %d" % (len(t.rows), len(t.columns)))
        for row in t.rows:
            lines.append("|".join(c.text for c in row.cells))
    for index, p in enumerate(d.paragraphs):
        ppr = p._p.pPr
        numpr = ppr.find(qn("w:numPr")) if ppr is not None else None
        if numpr is not None and numpr.find(qn("w:ilvl")) is not None:
            lines.append("list %d %s" % (index, numpr.find(qn("w:ilvl")).get(qn("w:val"))))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder, docs = sys.argv[1], sys.argv[2:]
    for path in docs:
        name = os.path.splitext(os.path.basename(path))[0]
        with olefile.OleFileIO(path) as ole:
            streams = sorted("/".join(entry) for entry in ole.listdir())
        with open(os.path.join(folder, name + ".streams"), "w") as f:
            f.write("\n".join(streams) + "\n")
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    converted = os.path.join(folder, "converted")
    os.makedirs(converted, exist_ok=True)
    for target, outdir in (("txt:Text (encoded):UTF8", folder), ("docx:MS Word 2007 XML", converted)):
        subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", outdir, *docs],
                       check=True, capture_output=True, timeout=600)
    for path in docs:
        name = os.path.splitext(os.path.basename(path))[0]
        made = os.path.join(converted, name + ".docx")
        make_documents.judge(made, os.path.join(folder, name + ".judge"))
        cells(made, os.path.join(folder, name + ".cells"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
