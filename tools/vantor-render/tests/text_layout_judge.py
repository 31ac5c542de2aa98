#!/usr/bin/env python3
"""LibreOffice's line breaks of text boxes against the sheet's text layout.

Reads jobs from standard input, one a record (separated by U+001E): font, size in points,
box width in pixels at 96 dpi, the text, then the lines the layout made (fields separated by
U+001F). Every box goes into one flat ODS as a text box of that width without padding,  in two
columns down the first page; `soffice --convert-to pdf` converts it once and
`pdftotext -bbox-layout` gives each box's lines by their place on the page. A box whose
lines differ is printed with both; the exit code is the number of such boxes.
Usage: text_layout_judge.py < JOBS"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

XHTML = "{http://www.w3.org/1999/xhtml}"
# Boxes stand in two columns, this far apart down the page (inches): more than any box's
# text is tall.
BOX_STEP_IN = 1.8
COLUMN_LEFT_IN = (0.3, 3.3)
# Lines further apart than this belong to different boxes.
BOX_GAP_IN = 0.4
SHEET_NAME = "Boxes"


def read_jobs(data):
    jobs = []
    for record in data.split("\x1e"):
        if not record.strip():
            continue
        fields = record.split("\x1f")
        font, points, width, text = fields[0], int(fields[1]), int(fields[2]), fields[3]
        jobs.append({"font": font, "points": points, "width": width, "text": text, "lines": fields[4:]})
    return jobs


def paragraphs(index, text):
    return "".join("<text:p text:style-name=\"P%d\">%s</text:p>" % (index, escape(p)) for p in text.split("\n"))


def fods(jobs):
    styles, frames = [], []
    for i, job in enumerate(jobs):
        styles.append(
            '<style:style style:name="gr%d" style:family="graphic">'
            '<style:graphic-properties draw:stroke="none" draw:fill="none" fo:padding="0in"'
            ' draw:textarea-vertical-align="top" draw:auto-grow-height="true" draw:auto-grow-width="false"'
            ' fo:wrap-option="wrap" fo:min-height="0.1in"/></style:style>'
            # The text's own font goes on its paragraphs: a text box takes no font from its
            # graphic style.
            '<style:style style:name="P%d" style:family="paragraph"><style:paragraph-properties'
            ' fo:text-align="start" fo:margin-left="0in" fo:margin-right="0in" fo:text-indent="0in"/>'
            '<style:text-properties style:font-name="F%d" fo:font-size="%dpt" style:font-name-asian="F%d"'
            ' style:font-size-asian="%dpt" fo:language="en" fo:country="US" style:language-asian="ko" style:country-asian="KR"/></style:style>'
            % (i, i, i, job["points"], i, job["points"]))
        frames.append(
            '<draw:frame draw:style-name="gr%d" svg:width="%.4fin" svg:height="0.2in" svg:x="%.2fin"'
            ' svg:y="%.2fin" draw:z-index="%d"><draw:text-box>%s</draw:text-box></draw:frame>'
            % (i, job["width"] / 96.0, COLUMN_LEFT_IN[i % 2], 0.3 + i // 2 * BOX_STEP_IN, i, paragraphs(i, job["text"])))
    faces = "".join('<style:font-face style:name="F%d" svg:font-family="&apos;%s&apos;"/>' % (i, j["font"])
                    for i, j in enumerate(jobs))
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
            ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
            ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
            ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
            ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
            ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
            ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
            ' office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:font-face-decls>%s</office:font-face-decls>'
            '<office:automatic-styles>%s</office:automatic-styles>'
            '<office:body><office:spreadsheet><table:table table:name="%s"><table:shapes>%s</table:shapes>'
            '<table:table-row table:number-rows-repeated="60"><table:table-cell table:number-columns-repeated="8"/>'
            '</table:table-row></table:table></office:spreadsheet></office:body></office:document>'
            % (faces, "".join(styles), SHEET_NAME, "".join(frames)))


def pdf_lines(pdf, sheet_name, count):
    """The lines of each box, boxes in job order: by column, lines closer than a gap between
    boxes are one box's; the page's header (the sheet's name) and footer are left out."""
    html = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], check=True, capture_output=True).stdout
    root = ET.fromstring(html)
    page = next(root.iter(XHTML + "page"))
    middle = sum(COLUMN_LEFT_IN) / 2 * 72
    columns = ([], [])
    for line in page.iter(XHTML + "line"):
        found = list(line.iter(XHTML + "word"))
        text = " ".join(w.text or "" for w in found)
        if found and text != sheet_name and not text.startswith("Page "):
            columns[float(found[0].get("xMin")) >= middle].append((float(found[0].get("yMin")) / 72.0, text))
    boxes = ([], [])
    for column, lines in enumerate(columns):
        last = None
        for top, text in sorted(lines):
            if last is None or top - last > BOX_GAP_IN:
                boxes[column].append([])
            boxes[column][-1].append(text)
            last = top
    ordered = []
    for i in range(count):
        column, row = i % 2, i // 2
        ordered.append(boxes[column][row] if row < len(boxes[column]) else [])
    return ordered


def letters(line):
    """A line without its blanks: the PDF's text parts punctuation from its word."""
    return "".join(line.split())


def main():
    jobs = read_jobs(sys.stdin.buffer.read().decode("utf-8"))
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "boxes.fods")
        with open(source, "w", encoding="utf-8") as out:
            out.write(fods(jobs))
        profile = "file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                        "--outdir", folder, source], check=True, capture_output=True, timeout=240)
        theirs = pdf_lines(os.path.join(folder, "boxes.pdf"), SHEET_NAME, len(jobs))
    failed = 0
    for job, lines in zip(jobs, theirs):
        ours = [l for l in job["lines"] if letters(l)]
        if [letters(l) for l in ours] != [letters(l) for l in lines]:
            failed += 1
            print("%s %dpt in %d px:\n  ours:  %s\n  theirs: %s" % (job["font"], job["points"], job["width"],
                                                                  " | ".join(ours), " | ".join(lines)))
    print("%d of %d boxes break as LibreOffice breaks them" % (len(jobs) - failed, len(jobs)))
    return failed


if __name__ == "__main__":
    sys.exit(main())
