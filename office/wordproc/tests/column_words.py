#!/usr/bin/python3
"""A python-docx document in columns, and LibreOffice's layout of it, for the readers' tests.

Usage: column_words.py FOLDER doc|docx

Writes FOLDER/columns.docx: a section of two columns with a column break, then (continuous
for .doc, on a new page for DOCX, whose layout leaves the columns above a continuous section
unbalanced where LibreOffice balances them) a section of three columns with two column
breaks, the last of them at the foot of a column, then a page of one column. Each paragraph starts with
its mark "SnPm" (section n, paragraph m). For "doc" LibreOffice saves it as
FOLDER/columns.doc. LibreOffice's PDF of the file the reader opens is read by pdftotext
-bbox-layout; printed, one a line: "column PAGE LEFT WORDS" (LEFT, the column's left edge in
twips, to the nearest 100) and "mark SnPm PAGE LEFT" for each paragraph that opens a
section or follows a column break.
"""
import os
import random
import re
import subprocess
import sys

import docx
from docx.enum.section import WD_SECTION
from docx.enum.text import WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

WORDS = "report budget figure quarter market growth value policy review summary plan result".split()
# The paragraphs each section has, and those whose text ends with a column break.
SECTIONS = ((2, 30, (20,)), (3, 40, (5, 30)), (1, 10, ()))


# The paragraphs that a section or a column break starts in a column of their own.
OPENERS = {"S%dP%d" % (n, i) for n, (_, _, breaks) in enumerate(SECTIONS, 1) for i in (0, *(b + 1 for b in breaks))}


def columns(section, count):
    cols = section._sectPr.find(qn("w:cols"))
    if cols is None:
        cols = OxmlElement("w:cols")
        section._sectPr.append(cols)
    cols.set(qn("w:num"), str(count))
    cols.set(qn("w:space"), "720")


def make(path, continuous):
    rng = random.Random(5)
    d = docx.Document()
    for n, (count, paragraphs, breaks) in enumerate(SECTIONS, 1):
        start = WD_SECTION.CONTINUOUS if continuous and n == 2 else WD_SECTION.NEW_PAGE
        columns(d.sections[0] if n == 1 else d.add_section(start), count)
        for i in range(paragraphs):
            words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(10, 40)))
            p = d.add_paragraph("S%dP%d %s" % (n, i, words))
            if i in breaks:
                p.add_run().add_break(WD_BREAK.COLUMN)
    d.save(path)


def read(pdf):
    html = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    for n, page in enumerate(html.split("<page ")[1:], 1):
        counts = {}
        for left, line in re.findall(r'<line xMin="([\d.]+)"[^>]*>(.*?)</line>', page, re.S):
            column = (round(float(left) * 20) + 50) // 100 * 100
            words = re.findall(r"<word [^>]*>([^<]*)</word>", line)
            counts[column] = counts.get(column, 0) + len(words)
            for word in words:
                if word in OPENERS:
                    print("mark %s %d %d" % (word, n, column))
        for column in sorted(counts):
            print("column %d %d %d" % (n, column, counts[column]))


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("doc", "docx"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    folder, kind = sys.argv[1], sys.argv[2]
    source = os.path.join(folder, "columns.docx")
    make(source, kind == "doc")
    run = lambda *args: subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo"),
                                        "--headless", *args, "--outdir", folder], capture_output=True, check=True,
                                       timeout=600)
    if kind == "doc":
        run("--convert-to", "doc:MS Word 97", source)
    run("--convert-to", "pdf", os.path.join(folder, "columns." + kind))
    read(os.path.join(folder, "columns.pdf"))


if __name__ == "__main__":
    main()
