#!/usr/bin/env python3
"""vantor-render's text and find on PDFs that LibreOffice writes from Thai, Hebrew and
Arabic text (two pages each, twenty words a script, each word a different number of times
on each page), judged by poppler's tools: `text` against `pdftotext` (difflib on the text
with its whitespace and bidi embedding marks normalised), `find` of every word against the
per-page counts of `pdftotext -bbox`, which lists a right-to-left word as drawn, from its
left end. Usage: script_words_test.py VANTOR_RENDER"""
import difflib
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

from batch_runs import run_each

TOOL = None

WORDS = {
    "thai": ["สวัสดี", "ภาษาไทย", "ประเทศ", "ความรัก", "หนังสือ", "โรงเรียน", "น้ำ", "นักเรียน", "มหาวิทยาลัย",
             "คอมพิวเตอร์", "อาหาร", "เมือง", "ครอบครัว", "ดอกไม้", "ทะเล", "ภูเขา", "รถไฟ", "เพื่อน", "ที่นี่",
             "ขอบคุณ"],
    "hebrew": ["שלום", "עולם", "ספר", "בית", "ילד", "מים", "אהבה", "עיר", "משפחה", "חבר", "שמש", "ירח", "לחם",
               "דרך", "ים", "עץ", "פרח", "שיר", "זמן", "לילה"],
    "arabic": ["مرحبا", "كتاب", "مدرسة", "بيت", "ماء", "شمس", "قمر", "صديق", "مدينة", "عائلة", "بحر", "جبل",
               "شجرة", "وردة", "طريق", "خبز", "ليل", "نهار", "قلب", "سماء"],
}
PAGES = 2
BIDI_MARKS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")


def times(word_index, page):
    """How often word `word_index` stands on `page`: 1 to 3, another number on each page."""
    return (word_index + page) % 3 + 1


# Lines that mix a right-to-left script with numbers, Latin and brackets, each as written
# (in reading order): `text` gives each line's words so, and `find` finds each word.
MIXED_LINES = ["שלום 123 עולם", "ספר ABC בית 45.6 ילד", "מים (אהבה) עיר", "مرحبا 123 كتاب", "بيت ٤٥٦ ماء",
               "العدد 1,250.75 هنا"]


def script_paragraphs(words):
    """On each page, lines of words, each word as often as `times` says; pages broken by a
    paragraph style."""
    paragraphs = []
    for page in range(1, PAGES + 1):
        line = []
        for i, word in enumerate(words):
            line += [word] * times(i, page)
        style = ' text:style-name="NewPage"' if page > 1 else ""
        for start in range(0, len(line), 6):
            paragraphs.append(f"<text:p{style}>{escape(' '.join(line[start:start + 6]))}</text:p>")
            style = ""
    return paragraphs


def flat_document(paragraphs):
    """A flat ODF text document of the paragraphs, with the page-breaking style."""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="NewPage" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
</office:automatic-styles>
<office:body><office:text>
{chr(10).join(paragraphs)}
</office:text></office:body></office:document>
"""


def run(*args):
    done = subprocess.run([TOOL, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{args} exited {done.returncode}: {done.stderr}")
    return done.stdout


def found_each(pdf, words):
    """`find` of each word on `pdf`, from one start of the tool: its counts a page."""
    runs = run_each(TOOL, [["find", "--word", word, pdf] for word in words])
    for done in runs:
        if done.returncode != 0:
            raise AssertionError(f"{done.args[1:]} exited {done.returncode}: {done.stderr}")
    return [found_counts(done.stdout) for done in runs]


def normalised(text):
    return " ".join(BIDI_MARKS.sub("", text).split())


@functools.lru_cache(maxsize=None)
def judged_pages(path):
    """Each page's words as pdftotext -bbox lists them, bidi marks taken out: one pdftotext for
    every word asked of the document."""
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True, check=True).stdout
    root = ElementTree.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", out))
    namespace = "{http://www.w3.org/1999/xhtml}"
    return [[BIDI_MARKS.sub("", w.text or "") for w in page.iter(namespace + "word")]
            for page in root.iter(namespace + "page")]


def judged_counts(path, word):
    """The page -> count of `word` among pdftotext -bbox's words (as drawn, or reversed)."""
    return {number: sum(1 for w in words if w in (word, word[::-1]))
            for number, words in enumerate(judged_pages(path), start=1)}


def found_counts(out):
    return {int(line.split()[0]): int(line.split()[1]) for line in out.strip().split("\n")}


class ScriptWordsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-scripts-")
        documents = {script: script_paragraphs(words) for script, words in WORDS.items()}
        documents["mixed"] = [f"<text:p>{escape(line)}</text:p>" for line in MIXED_LINES]
        sources = []
        for name, paragraphs in documents.items():
            source = os.path.join(cls.folder.name, name + ".fodt")
            with open(source, "w", encoding="utf-8") as out:
                out.write(flat_document(paragraphs))
            sources.append(source)
        # A profile of its own: another LibreOffice running on the host keeps its own.
        profile = "file://" + os.path.join(cls.folder.name, "profile")
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                        "--outdir", cls.folder.name, *sources], capture_output=True, check=True, timeout=300)
        cls.pdfs = {name: os.path.join(cls.folder.name, name + ".pdf") for name in documents}
        for script, pdf in cls.pdfs.items():
            assert os.path.exists(pdf), f"LibreOffice wrote no PDF for {script}"

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_text_is_pdftotexts_page_by_page(self):
        for script in WORDS:
            pdf = self.pdfs[script]
            pages = run("text", pdf).rstrip("\n").split("\f")
            self.assertEqual(len(pages), PAGES, script)
            for page in range(1, PAGES + 1):
                with self.subTest(script=script, page=page):
                    peer = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), pdf, "-"],
                                          capture_output=True, text=True, check=True).stdout
                    ours = normalised(pages[page - 1])
                    ratio = difflib.SequenceMatcher(None, ours, normalised(peer)).ratio()
                    self.assertGreaterEqual(ratio, 0.99, f"ours: {ours[:80]}")

    def test_find_gives_pdftotexts_count_on_each_page(self):
        for script, words in WORDS.items():
            pdf = self.pdfs[script]
            for i, (word, found) in enumerate(zip(words, found_each(pdf, words))):
                with self.subTest(script=script, word=word):
                    judged = judged_counts(pdf, word)
                    self.assertEqual(judged, {p: times(i, p) for p in range(1, PAGES + 1)}, "the judge's own count")
                    self.assertEqual(found, judged)

    def test_mixed_lines_read_as_written(self):
        # pdftotext sets numbers and Latin apart with embedding marks in an order of its own:
        # the lines as written are the judge of the order, pdftotext -bbox of the counts.
        pdf = self.pdfs["mixed"]
        self.assertEqual(normalised(run("text", pdf)), normalised(" ".join(MIXED_LINES)))
        written = [word for line in MIXED_LINES for word in line.split()]
        words = sorted(set(written))
        for word, found in zip(words, found_each(pdf, words)):
            with self.subTest(word=word):
                judged = judged_counts(pdf, word)
                self.assertEqual(judged, {1: written.count(word)}, "the judge's own count")
                self.assertEqual(found, judged)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    if shutil.which("soffice") is None:
        sys.exit("script_words_test.py: soffice is missing (scripts/install-deps installs LibreOffice)")
    unittest.main()
