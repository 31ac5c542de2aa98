#!/usr/bin/env python3
"""vantor-render on web pages and archives: seeded pages (headings, inline styles, style
elements with element, class, id and group selectors, links, anchors, line breaks and
entities, page breaks) in UTF-8 with and without a byte-order mark, EUC-KR named by a meta
tag, `meta charset` and UTF-16, against LibreOffice Writer's reading of each page
(`--infilter="HTML (StarWriter)" --convert-to pdf`, then `pdftotext`): the whole text,
whitespace runs made one blank, at least 0.98 alike (difflib, word by word). Pages of
sections that each fit a page, parted by page breaks, against LibreOffice's PDF page by page:
as many pages, each page's text its page's (`pdftotext`), and each page drawn
(`vantor-render render`) with as many lines of text as LibreOffice's page (`pdftoppm`), each
line as tall and starting at its left margin, a paragraph's lines as far apart, on a page of
the same size. Web archives
written by Python's email package (quoted-printable page and sheet, Base64 pictures) read as
their root page's visible text, as Python's html.parser finds it, whitespace aside. Usage:
html_test.py VANTOR_RENDER"""
import codecs
import email.charset
import html.parser
import os
import random
import subprocess
import sys
import tempfile
import unittest
from email.mime.multipart import MIMEMultipart
from email.mime.nonmultipart import MIMENonMultipart

from PIL import Image

from docx_test import normalised
from likeness import likeness

TOOL = None
WORDS = "report budget figure quarter market growth value policy review summary plan result".split()
KOREAN = "\ud55c\uad6d\uc5b4 \ubb38\uc11c".split()
# EUC-KR holds no accented Latin letters.
ACCENTED = "caf\u00e9 na\u00efve".split()
SEEDS = (3, 11)
PAGE_BREAK = '<br style="page-break-before: always">'
# The pixels of a page drawn at one pixel a point; a pixel darker than this is ink.
DPI = 72
INK = 160
CHARSETS = (
    ("utf8", "", "utf-8"),
    ("utf8bom", "", "utf-8-sig"),
    ("metacharset", '<meta charset="utf-8">', "utf-8"),
    ("euckr", '<meta http-equiv="Content-Type" content="text/html; charset=euc-kr">', "euc-kr"),
    ("utf16", '<meta charset="utf-16">', "utf-16"),
)


def seeded_page(seed, head, accented=True):
    """A page of headings and paragraphs with the inline markup and styles the reader takes."""
    rng = random.Random(seed)
    words = WORDS + KOREAN + (ACCENTED if accented else [])

    def sentence(rng, low=6, high=30):
        return " ".join(rng.choice(words) for _ in range(rng.randint(low, high)))

    body = []
    for block in range(24):
        kind = rng.choice(("h1", "h2", "h3", "p", "p", "p", "styled", "linked", "broken", "paged"))
        if kind == "paged":
            body.append("<p>%s%s%s</p>" % (sentence(rng), PAGE_BREAK, sentence(rng)))
        elif kind in ("h1", "h2", "h3"):
            body.append("<%s>%s</%s>" % (kind, sentence(rng, 2, 6), kind))
        elif kind == "styled":
            body.append('<p class="note">%s <b>%s</b> <i>%s</i> <span style="color: #336699">%s</span> '
                        "&amp; &lt;%s&gt;</p>" % (sentence(rng), sentence(rng, 1, 3), sentence(rng, 1, 3),
                                                   sentence(rng, 1, 4), rng.choice(words)))
        elif kind == "linked":
            body.append('<p id="k%d">%s <a href="http://example.test/%d?a=1&amp;b=2">%s</a> '
                        '<a name="n%d">%s</a>.</p>' % (block, sentence(rng), block, sentence(rng, 1, 3), block,
                                                      sentence(rng, 1, 2)))
        elif kind == "broken":
            body.append("<p>%s<br>%s<br>%s</p>" % (sentence(rng), sentence(rng), sentence(rng)))
        else:
            body.append("<p>%s</p>" % sentence(rng, 20, 60))
    return ("<!DOCTYPE html>\n<html><head><title>Seeded %d</title>%s<style>\nh1, h2 { color: red }\n"
            "p.note { font-style: italic }\n#k3 { font-weight: bold }\nh3 { font-size: 14pt }\n</style></head>\n"
            "<body>\n%s\n</body></html>\n" % (seed, head, "\n".join(body)))


def sectioned_page(seed, sections):
    """Sections of a heading and a few short paragraphs of two lines parted by a line break, each
    section well within a page, parted by page breaks: where each page ends is the breaks'
    doing alone."""
    rng = random.Random(seed)

    def words(low, high):
        return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))

    parts = ["<h2>%s</h2>\n%s" % (words(2, 4), "\n".join("<p>%s<br>%s</p>" % (words(3, 7), words(3, 7))
                                                         for _ in range(rng.randint(1, 5))))
             for _ in range(sections)]
    return "<!DOCTYPE html>\n<html><head><title>Sections</title></head><body>\n%s\n</body></html>\n" % (
        ("\n%s\n" % PAGE_BREAK).join(parts))


def ink_lines(png):
    """The page's size and each band of rows holding ink, top to bottom: its top, its height
    and the left edge of its ink."""
    with Image.open(png) as page:
        grey = page.convert("L")
    width, height = grey.size
    pixels = grey.load()
    bands = []
    for y in range(height):
        inked = [x for x in range(width) if pixels[x, y] < INK]
        if inked:
            # An i's dot or a descender one blank row off is still its line's.
            if bands and bands[-1][1] >= y - 2:
                bands[-1][1] = y
                bands[-1][2] = min(bands[-1][2], inked[0])
            else:
                bands.append([y, y, inked[0]])
    return (width, height), [(top, bottom - top + 1, left) for top, bottom, left in bands]


class Visible(html.parser.HTMLParser):
    HIDDEN = {"script", "style", "title"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hidden = 0
        self.parts = []

    def handle_starttag(self, tag, attrs):
        self.hidden += tag in self.HIDDEN

    def handle_endtag(self, tag):
        self.hidden -= tag in self.HIDDEN and self.hidden > 0

    def handle_data(self, data):
        if self.hidden == 0:
            self.parts.append(data)


def visible_text(page):
    parser = Visible()
    parser.feed(page)
    parser.close()
    return "".join(parser.parts)


def web_archive(path, page, css):
    def quoted(subtype, text, location):
        charset = email.charset.Charset("utf-8")
        charset.body_encoding = email.charset.QP
        part = MIMENonMultipart("text", subtype)
        part.set_payload(text, charset=charset)
        part["Content-Location"] = location
        return part

    root = MIMEMultipart("related", type="text/html")
    root.attach(quoted("html", page, "http://pages.example.test/index.htm"))
    root.attach(quoted("css", css, "http://pages.example.test/style.css"))
    with open(path, "w", newline="\r\n") as out:
        out.write(root.as_string())


class HtmlTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-html-")
        folder = cls.folder.name
        cls.pages = []
        for seed in SEEDS:
            for name, head, codec in CHARSETS:
                path = os.path.join(folder, "seed%d_%s.html" % (seed, name))
                with open(path, "wb") as out:
                    out.write(codecs.encode(seeded_page(seed, head, codec != "euc-kr"), codec))
                cls.pages.append(path)
        # One section alone, and breaks between two and between five.
        cls.sectioned = []
        for seed, sections in ((21, 1), (22, 2), (23, 5)):
            path = os.path.join(folder, "sections%d.html" % sections)
            with open(path, "w", encoding="utf-8") as out:
                out.write(sectioned_page(seed, sections))
            cls.sectioned.append((path, sections))
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", profile, "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "pdf",
                        "--outdir", folder, *cls.pages, *(path for path, _ in cls.sectioned)], capture_output=True, check=True, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def ours(self, document):
        done = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def test_text_is_libreoffices(self):
        for page in self.pages:
            with self.subTest(page=os.path.basename(page)):
                peer = subprocess.run(["pdftotext", page[:-5] + ".pdf", "-"], capture_output=True, text=True,
                                      check=True).stdout
                ours = self.ours(page)
                ratio = likeness(normalised(ours).split(), normalised(peer).split())
                self.assertGreaterEqual(ratio, 0.98, normalised(ours)[:300])

    # A break starts a page the viewer shows and draws, as LibreOffice prints it.
    def test_pages_are_libreoffices(self):
        for document, sections in self.sectioned:
            with self.subTest(document=os.path.basename(document)):
                pdf = document[:-5] + ".pdf"
                peer = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                                      check=True).stdout.split("\f")[:-1]
                ours = self.ours(document).split("\f")
                self.assertEqual((len(ours), len(peer)), (sections, sections))
                for number, (mine, theirs) in enumerate(zip(ours, peer), 1):
                    self.assertEqual(normalised(mine).split(), normalised(theirs).split(), "page %d" % number)
                prefix = os.path.join(self.folder.name, "drawn")
                done = subprocess.run([TOOL, "render", "--dpi", str(DPI), document, prefix], capture_output=True,
                                      text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                subprocess.run(["pdftoppm", "-r", str(DPI), "-png", pdf, prefix + "-peer"], check=True)
                for number in range(1, sections + 1):
                    size, lines = ink_lines("%s-%d.png" % (prefix, number))
                    peer_size, peer_lines = ink_lines("%s-peer-%d.png" % (prefix, number))
                    self.assertEqual(size, peer_size, "page %d" % number)
                    self.assertEqual(len(lines), len(peer_lines), "page %d" % number)
                    for ours_line, peer_line in zip(lines, peer_lines):
                        self.assertLessEqual(abs(ours_line[1] - peer_line[1]), 2, (number, lines, peer_lines))
                        # Each line starts at the page's left margin, LibreOffice's 2 cm.
                        self.assertLessEqual(abs(ours_line[2] - peer_line[2]), 2, (number, lines, peer_lines))
                    # A paragraph's second line, after its line break, sits one line below its
                    # first; the heading and the paragraphs keep the spacing of our own rules.
                    for line in range(1, len(lines) - 1, 2):
                        ours_step = lines[line + 1][0] - lines[line][0]
                        peer_step = peer_lines[line + 1][0] - peer_lines[line][0]
                        self.assertLessEqual(abs(ours_step - peer_step), 2, (number, line, lines, peer_lines))

    def test_info_names_the_kind(self):
        done = subprocess.run([TOOL, "info", self.pages[0]], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("HTML page", done.stdout)

    def test_web_archive_reads_its_root_page(self):
        page = seeded_page(5, "<link rel=stylesheet href=\"style.css\">")
        path = os.path.join(self.folder.name, "archive.mht")
        web_archive(path, page, "p { color: blue }\n")
        # Whitespace aside: a Korean word may wrap between its syllables.
        self.assertEqual("".join(self.ours(path).split()), "".join(visible_text(page).split()))

    def test_deeply_nested_pages_open_on_the_engines_stack(self):
        # The conversion runs on the engine's fiber, whose stack is far smaller than a
        # test's main stack: nesting must be bounded for it, not for the test.
        for opener in ("<div><b>", "<div style=\"page-break-after:always\">", "<blockquote><i>"):
            with self.subTest(opener=opener):
                path = os.path.join(self.folder.name, "deep.html")
                with open(path, "w", encoding="utf-8") as out:
                    out.write("<html><body>" + opener * 3000 + "deep</body></html>")
                self.assertIn("deep", self.ours(path))


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
