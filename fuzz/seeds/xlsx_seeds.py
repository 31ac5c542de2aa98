#!/usr/bin/env python3
"""Writes the XLSX reader's seeds: the books of the reader's tests (openpyxl's with styles,
merges, sizes, hidden sheets, names, links, frozen panes and the last row; xlsxwriter's with
rich text and formulas; the hand-made one with a shared formula, shared strings without
their count and references past the sheet; the drawing tests' books with anchors, pictures,
groups, chart frames, shape text, WordArt, a custom geometry, shadows, theme style references,
an xlsxwriter text box and an OLE object's VML preview), stored uncompressed so that mutations
reach the XML, and openpyxl's once more deflated, so that they reach the zip layer too.
Usage: xlsx_seeds.py FOLDER"""
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "office", "filters", "xlsx",
                                "tests"))
import make_books  # noqa: E402
import make_shapes  # noqa: E402


def stored(source, target):
    with zipfile.ZipFile(source) as package, zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as out:
        for item in package.infolist():
            out.writestr(item.filename, package.read(item.filename))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, write in (("road", make_books.write_road), ("rich", make_books.write_rich),
                            ("shared", make_books.write_shared), ("drawing", make_books.write_drawing),
                            ("shapes", make_shapes.write_shapes), ("textbox", make_shapes.write_textbox),
                            ("ole", make_shapes.write_ole)):
            path = os.path.join(scratch, name + ".xlsx")
            write(path)
            stored(path, os.path.join(folder, name + "-stored.xlsx"))
            if name == "road":
                with open(path, "rb") as source, open(os.path.join(folder, "road-deflated.xlsx"), "wb") as out:
                    out.write(source.read())


if __name__ == "__main__":
    main()
