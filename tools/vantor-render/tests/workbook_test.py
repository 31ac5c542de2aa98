#!/usr/bin/env python3
"""vantor-render's `info` of workbooks: a book of five sheets, one hidden, opens with as
many pages as xlrd lists visible sheets; an encrypted book, a BIFF4 worksheet and random
bytes named ".xls" exit 1 with the engine's error; a CSV table opens as one page, and a
table cut short by the engine's memory says so on stderr. Saved with `save --output` as
".xlsx", the book and the table read in openpyxl as xlrd and the CSV text read them. Each
page's `text` holds its sheet's number and text as xlrd reads them, the sheets after the
first read before they are ever shown.
Usage: workbook_test.py VANTOR_RENDER MAKE_WORKBOOKS"""
import os
import subprocess
import sys
import tempfile
import unittest

import xlrd

TOOL = None
MAKER = None


class WorkbookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-workbooks-")
        subprocess.run([sys.executable, MAKER, cls.folder.name], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def info(self, name):
        return subprocess.run([TOOL, "info", os.path.join(self.folder.name, name)], capture_output=True, text=True,
                              timeout=300)

    def test_the_visible_sheets_are_the_pages(self):
        book = xlrd.open_workbook(os.path.join(self.folder.name, "five.xls"))
        visible = [sheet.name for sheet in book.sheets() if sheet.visibility == 0]
        self.assertEqual(len(book.sheets()), 5)
        shown = self.info("five.xls")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Type: workbook\n", shown.stdout)
        self.assertIn("Pages: %d\n" % len(visible), shown.stdout)

    def test_each_pages_text_is_its_sheets_cells(self):
        book = xlrd.open_workbook(os.path.join(self.folder.name, "five.xls"))
        visible = [sheet for sheet in book.sheets() if sheet.visibility == 0]
        read = subprocess.run([TOOL, "text", os.path.join(self.folder.name, "five.xls")], capture_output=True,
                              text=True, timeout=300)
        self.assertEqual(read.returncode, 0, read.stderr)
        pages = read.stdout.split("\f")
        self.assertEqual(len(pages), len(visible))
        for page, sheet in zip(pages, visible):
            with self.subTest(sheet.name):
                # The maker's numbers are whole: shown as such in the General format.
                cells = [sheet.cell_value(r, c) if sheet.cell_type(r, c) == xlrd.XL_CELL_TEXT else
                         "%g" % sheet.cell_value(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)
                         if sheet.cell_type(r, c) in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER)]
                self.assertEqual(len(cells), 2, "the maker's number and text")
                self.assertEqual(page.split(), " ".join(cells).split())

    def test_unreadable_books_exit_with_the_engines_error(self):
        with open(os.path.join(self.folder.name, "five.xls"), "rb") as book:
            broken = bytearray(book.read())
        broken[0x226] = 0xF4  # a record length past the end of the workbook stream
        with open(os.path.join(self.folder.name, "broken-length.xls"), "wb") as book:
            book.write(broken)
        for name, code in (("encrypted.xls", -5), ("biff4.xls", -2), ("random.xls", -4), ("broken-length.xls", -4)):
            with self.subTest(name):
                shown = self.info(name)
                self.assertEqual(shown.returncode, 1, shown.stdout)
                self.assertIn("cannot be opened", shown.stderr)
                self.assertIn("(engine error %d)" % code, shown.stderr)

    def save(self, name, target):
        saved = subprocess.run([TOOL, "save", "--output", os.path.join(self.folder.name, target),
                                os.path.join(self.folder.name, name)], capture_output=True, text=True, timeout=300)
        self.assertEqual(saved.returncode, 0, saved.stderr)
        import openpyxl
        return openpyxl.load_workbook(os.path.join(self.folder.name, target))

    def test_a_binary_book_saves_as_xlsx_with_its_sheets_and_cells(self):
        source = xlrd.open_workbook(os.path.join(self.folder.name, "five.xls"))
        saved = self.save("five.xls", "five.xlsx")
        states = {0: "visible", 1: "hidden", 2: "veryHidden"}
        self.assertEqual([(sheet.title, sheet.sheet_state) for sheet in saved.worksheets],
                         [(sheet.name, states[sheet.visibility]) for sheet in source.sheets()])
        for theirs, ours in zip(source.sheets(), saved.worksheets):
            for row in range(theirs.nrows):
                for col in range(theirs.ncols):
                    cell = theirs.cell(row, col)
                    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_TEXT):
                        self.assertEqual(ours.cell(row + 1, col + 1).value, cell.value, (theirs.name, row, col))

    def test_a_csv_table_saves_as_xlsx(self):
        with open(os.path.join(self.folder.name, "saved.csv"), "w", encoding="utf-8") as table:
            table.write('name,count\n"Kim, Ji",3\n한글,4.5\n')
        sheet = self.save("saved.csv", "saved.xlsx").worksheets[0]
        self.assertEqual([[cell.value for cell in row] for row in sheet.iter_rows()],
                         [["name", "count"], ["Kim, Ji", 3], ["한글", 4.5]])

    def test_a_csv_table_is_one_page(self):
        with open(os.path.join(self.folder.name, "table.csv"), "w", encoding="utf-8") as table:
            table.write('name,count\n"Kim, Ji",3\n한글,4\n')
        shown = self.info("table.csv")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Type: CSV table\n", shown.stdout)
        self.assertIn("Pages: 1\n", shown.stdout)

    def test_a_table_beyond_the_engines_memory_shows_the_rows_that_fit(self):
        # 400 KB of one-digit rows asks more cells than the engine's heap holds.
        with open(os.path.join(self.folder.name, "long.csv"), "w", encoding="ascii") as table:
            table.write("1\n" * 200000)
        shown = self.info("long.csv")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Pages: 1\n", shown.stdout)

    def test_a_table_cut_by_the_engines_memory_says_so(self):
        # 4 MB of short text cells, some 840,000: more than the engine holds.
        with open(os.path.join(self.folder.name, "cells.csv"), "w", encoding="ascii") as table:
            table.write((",".join(["abcd"] * 10) + "\n") * 83886)
        shown = self.info("cells.csv")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Pages: 1\n", shown.stdout)
        self.assertIn("cells.csv: only part of it was read", shown.stderr)
        self.assertIn("(engine status 16)", shown.stderr)
        small = self.info("table.csv")
        self.assertEqual(small.stderr, "")


if __name__ == "__main__":
    TOOL, MAKER = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
