"""The tables of HTML pages as LibreOffice Writer's HTML import reads them, converted to
DOCX and read back by python-docx.

  docx-tables FOLDER FILE..  one line a page: its top-level tables joined by " || ", each
                             table's rows by " | ", each row's cells (those starting in
                             it) by " " as TEXT-HEX:COLSPAN:ROWSPAN, the text the cell's
                             own paragraphs hold with whitespace removed
"""
import sys

import docx
from docx.oxml.ns import qn

from page_judge import office_convert


def cell_text(tc):
    parts = []
    for p in tc.iterchildren(qn("w:p")):
        parts.extend(t.text or "" for t in p.iter(qn("w:t")))
    return "".join("".join(parts).split())


def cell_props(tc):
    pr = tc.find(qn("w:tcPr"))
    span, merge = 1, None
    if pr is not None:
        grid = pr.find(qn("w:gridSpan"))
        if grid is not None:
            span = int(grid.get(qn("w:val")))
        vmerge = pr.find(qn("w:vMerge"))
        if vmerge is not None:
            merge = vmerge.get(qn("w:val")) or "continue"
    return span, merge


def table_rows(tbl):
    rows = []
    for tr in tbl.iterchildren(qn("w:tr")):
        col, cells = 0, []
        for tc in tr.iterchildren(qn("w:tc")):
            span, merge = cell_props(tc)
            cells.append((col, span, merge, cell_text(tc)))
            col += span
        rows.append(cells)
    out = []
    for r, cells in enumerate(rows):
        line = []
        for col, span, merge, text in cells:
            if merge == "continue":
                continue
            down = 1
            if merge == "restart":
                for below in rows[r + 1:]:
                    if any(c == col and m == "continue" for c, _, m, _ in below):
                        down += 1
                    else:
                        break
            line.append("%s:%d:%d" % (text.encode("utf-8").hex(), span, down))
        if line:
            out.append(" ".join(line))
    return " | ".join(out)


def docx_tables(folder, pages):
    for path in office_convert(folder, pages, "docx", ".docx"):
        body = docx.Document(path).element.body
        print(" || ".join(table_rows(tbl) for tbl in body.iterchildren(qn("w:tbl"))))


def main(argv):
    if len(argv) > 2 and argv[1] == "docx-tables":
        docx_tables(argv[2], argv[3:])
    else:
        sys.exit("usage: table_judge.py docx-tables FOLDER FILE...")


if __name__ == "__main__":
    main(sys.argv)
