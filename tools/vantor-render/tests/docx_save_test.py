#!/usr/bin/env python3
"""vantor-render save on DOCX files: a document of formatted runs, a table of spans and two
sections (python-docx), and seeds of the lists and tables documents (lists_and_tables.py),
each saved with `save --output`, then read with `text`: the saved file gives the source's
words (its list numbers among them), each as often (difflib on the sorted words, at least
0.99), and python-docx reads the saved file. A document the tool opens is unchanged, so each
save is a byte copy of its source, tables the layout joins back over pages among it (the
writer's own output is judged by the DOCX filter's tests, DocxSave.*, on changed documents).
A target in a folder that does not exist fails with a message and writes nothing; `save`
without --output is a usage error.
Usage: docx_save_test.py VANTOR_RENDER"""
import os
import subprocess
import sys
import tempfile
import unittest

import docx
from docx.shared import Pt, RGBColor

import lists_and_tables
from long_matches import LongMatcher

VANTOR = None


def run(*args):
    return subprocess.run([VANTOR, *args], capture_output=True, text=True, timeout=600)


def words(path):
    done = run("text", path)
    if done.returncode != 0:
        raise AssertionError("text %s: %s" % (path, done.stderr))
    return done.stdout.split()


def formatted_document(path):
    d = docx.Document()
    p = d.add_paragraph()
    p.add_run("Plain & <tagged> text, ")
    p.add_run("bold").bold = True
    r = p.add_run(" large red")
    r.font.size = Pt(16)
    r.font.color.rgb = RGBColor(0xFF, 0, 0)
    t = d.add_table(rows=2, cols=3)
    for i, row in enumerate(t.rows):
        for j, cell in enumerate(row.cells):
            cell.text = "cell%d%d" % (i, j)
    t.cell(0, 0).merge(t.cell(0, 1))
    d.add_section()
    d.add_paragraph("The second section.")
    d.save(path)


class DocxSaveTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-save-")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def saved_reads_as_its_source(self, source):
        target = source[:-5] + "-saved.docx"
        done = run("save", "--output", target, source)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(source, "rb") as theirs_bytes, open(target, "rb") as ours_bytes:
            self.assertEqual(theirs_bytes.read(), ours_bytes.read(), "an unchanged document is copied")
        docx.Document(target)
        theirs, ours = sorted(words(source)), sorted(words(target))
        self.assertGreater(len(theirs), 10)
        ratio = LongMatcher(theirs, ours).ratio()
        self.assertGreaterEqual(ratio, 0.99, (source, len(theirs), len(ours)))
        return target

    def test_a_formatted_document_saved_reads_as_its_source(self):
        source = os.path.join(self.folder.name, "formatted.docx")
        formatted_document(source)
        saved = self.saved_reads_as_its_source(source)
        self.assertIn("cell00", words(saved))

    def test_a_document_of_lists_and_tables_saved_reads_as_its_source(self):
        source = os.path.join(self.folder.name, "lists.docx")
        lists_and_tables.lists_and_tables_document(1, source)
        saved = self.saved_reads_as_its_source(source)
        self.assertIn("1.", words(saved))

    def test_an_unedited_document_whose_tables_the_layout_joins_is_copied(self):
        # The layout joins the pieces of a table cut over pages back as it goes; that marked
        # the document changed, and its save was written anew (the writer's spacing and
        # margins of these tables are judged by DocxSave.TheSaveKeepsTheTablesSpacingAndMargins).
        for seed in (1, 2, 3):
            source = os.path.join(self.folder.name, "joined%d.docx" % seed)
            lists_and_tables.lists_and_tables_document(seed, source)
            target = source[:-5] + "-saved.docx"
            done = run("save", "--output", target, source)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(source, "rb") as theirs, open(target, "rb") as ours:
                self.assertEqual(theirs.read(), ours.read(), seed)

    def test_a_target_that_cannot_be_written_fails_and_writes_nothing(self):
        source = os.path.join(self.folder.name, "small.docx")
        formatted_document(source)
        target = os.path.join(self.folder.name, "no-such-folder", "out.docx")
        done = run("save", "--output", target, source)
        self.assertEqual(done.returncode, 1)
        self.assertIn("not saved", done.stderr)
        self.assertFalse(os.path.exists(os.path.dirname(target)))

    def test_save_wants_an_output(self):
        source = os.path.join(self.folder.name, "small.docx")
        formatted_document(source)
        done = run("save", source)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--output", done.stderr)


if __name__ == "__main__":
    VANTOR = sys.argv.pop(1)
    unittest.main()
