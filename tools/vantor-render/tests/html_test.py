#!/usr/bin/env python3
"""vantor-render on web pages and archives: seeded pages (headings, inline styles, style
elements with element, class, id and group selectors, links, anchors, line breaks and
entities) in UTF-8 with and without a byte-order mark, EUC-KR named by a meta
tag, `meta charset` and UTF-16 (no page breaks: the engine shows a page as one endless web
page, and its layout would put the text after a break on a page of its own that the viewer
never reaches), against LibreOffice Writer's reading of each page
(`--infilter="HTML (StarWriter)" --convert-to pdf`, then `pdftotext`): the whole text,
whitespace runs made one blank, at least 0.98 alike (difflib, word by word). Web archives
written by Python's email package (quoted-printable page and sheet, Base64 pictures) read as
their root page's visible text, as Python's html.parser finds it, whitespace aside. Usage:
html_test.py VANTOR_RENDER"""
import codecs
import email.charset
import html.parser
import os
import random
import stat
import subprocess
import sys
import tempfile
import unittest
from email.mime.multipart import MIMEMultipart
from email.mime.nonmultipart import MIMENonMultipart

from PIL import Image, ImageChops

import batch_runs
from docx_test import normalised
from likeness import likeness

TOOL = None
EVERY_CASE = os.environ.get("VORN_EVERY_CASE") in ("1", "all")
WORDS = "report budget figure quarter market growth value policy review summary plan result".split()
KOREAN = "\ud55c\uad6d\uc5b4 \ubb38\uc11c".split()
# EUC-KR holds no accented Latin letters.
ACCENTED = "caf\u00e9 na\u00efve".split()
SEEDS = (3, 11)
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
        kind = rng.choice(("h1", "h2", "h3", "p", "p", "p", "styled", "linked", "broken"))
        if kind in ("h1", "h2", "h3"):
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
            # A saved fragment: a sheet and the body's blocks, no html, head or body element.
            page = seeded_page(seed, "")
            fragment = page[page.index("<style>"):page.index("</head>")] + page[page.index("<body>") + 7:]
            path = os.path.join(folder, "seed%d_fragment.html" % seed)
            with open(path, "w", encoding="utf-8") as out:
                out.write(fragment.replace("</body></html>", ""))
            cls.pages.append(path)
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", profile, "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "pdf",
                        "--outdir", folder, *cls.pages], capture_output=True, check=True, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def ours(self, document):
        # At the first asking, every page of the class read by one start.
        if getattr(type(self), "texts", None) is None:
            type(self).texts = dict(zip(self.pages, batch_runs.run_each(TOOL, [["text", p] for p in self.pages])))
        done = self.texts.get(document) or subprocess.run([TOOL, "text", document], capture_output=True, text=True,
                                                          timeout=300)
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

    def test_info_names_the_kind(self):
        for page in (self.pages[0], self.pages[-1]):
            with self.subTest(page=os.path.basename(page)):
                done = subprocess.run([TOOL, "info", page], capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("HTML page", done.stdout)

    def test_web_archive_reads_its_root_page(self):
        page = seeded_page(5, "<link rel=stylesheet href=\"style.css\">")
        path = os.path.join(self.folder.name, "archive.mht")
        web_archive(path, page, "p { color: blue }\n")
        # Whitespace aside: a Korean word may wrap between its syllables.
        self.assertEqual("".join(self.ours(path).split()), "".join(visible_text(page).split()))

    def test_web_archives_are_told_by_their_header_however_spaced(self):
        body = "\r\n--B0\r\nContent-Type: text/html\r\n\r\n<p>inside</p>\r\n--B0--\r\n"
        for header in ("Content-Type: multipart/related; boundary=B0", "content-type:multipart/related; boundary=B0",
                       "Content-Type:\tmultipart/related; boundary=B0", "Content-Type:\r\n multipart/related;\r\n"
                       " boundary=B0"):
            with self.subTest(header=header):
                path = os.path.join(self.folder.name, "spaced.mht")
                with open(path, "w", newline="") as out:
                    out.write("MIME-Version: 1.0\r\n" + header + "\r\n" + body)
                self.assertEqual(self.ours(path).split(), ["inside"])

    def test_a_page_is_one_web_page_drawn_whole(self):
        # Breaks a printed page would take do not part the web page: one page, drawn, its
        # text whole and in LibreOffice's order across the breaks.
        body = "".join("<p%s>part %d of the page</p>" % (
            ' style="page-break-before: always"' if n % 2 else "", n) for n in range(6))
        path = os.path.join(self.folder.name, "breaks.html")
        with open(path, "w", encoding="utf-8") as out:
            out.write("<html><body>" + body + "<br style=\"page-break-before: always\">end</body></html>")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(self.folder.name, "profile"),
                        "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "pdf", "--outdir",
                        self.folder.name, path], capture_output=True, check=True, timeout=600)
        info = subprocess.run([TOOL, "info", path], capture_output=True, text=True, timeout=300)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertIn("Pages: 1\n", info.stdout)
        png = os.path.join(self.folder.name, "breaks.png")
        drawn = subprocess.run([TOOL, "render", "--page", "1", "--output", png, path], capture_output=True,
                               text=True, timeout=300)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(png, "rb") as image:
            header = image.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
        # As deep as its seven lines of text, not the endless page, nor one line.
        self.assertGreater(height, width / 4)
        self.assertLess(height, 4 * width)
        ours = self.ours(path)
        self.assertNotIn("\f", ours.rstrip("\f\n"))
        peer = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], capture_output=True, text=True,
                              check=True).stdout
        self.assertEqual(normalised(ours).split(), normalised(peer).split())

    def test_a_long_page_is_read_whole(self):
        # The page is converted a screenful at a time in the background: every later portion
        # must join the one web page the viewer shows, in order, none twice. The text of
        # 17,500 paragraphs (600,000 characters) is more than one piece of the engine's
        # memory can carry: it once came out empty, with success.
        for count, words in ((400, "of a page far longer than one step"), (17500, "of a very long page")):
            with self.subTest(paragraphs=count):
                body = "\n".join("<p>paragraph %d %s</p>" % (n, words) for n in range(count))
                page = "<html><body>\n" + body + "\n<p>the end</p></body></html>"
                path = os.path.join(self.folder.name, "long.html")
                with open(path, "w", encoding="utf-8") as out:
                    out.write(page)
                self.assertEqual(self.ours(path).split(), visible_text(page).split())

    def page_size(self, path):
        info = subprocess.run([TOOL, "info", path], capture_output=True, text=True, timeout=300)
        self.assertEqual(info.returncode, 0, info.stderr)
        width, height = info.stdout.split("Page 1 size: ")[1].split(" pts")[0].split(" x ")
        return float(width), float(height)

    def draw(self, path, png, limits=None, *options):
        """The page (at zoom 20 unless the options name one) rendered with the band limits
        given (the tool's own otherwise)."""
        env = dict(os.environ, **{name: str(value) for name, value in (limits or {}).items()})
        zoom = () if "--zoom" in options else ("--zoom", "20")
        return subprocess.run([TOOL, "render", *zoom, "--page", "1", *options, "--output", png, path],
                              capture_output=True, text=True, timeout=600, env=env)

    def render_grey(self, path, png, limits=None, zoom=20):
        """The page drawn, as Pillow reads the PNG, in grey."""
        drawn = self.draw(path, png, limits, "--zoom", str(zoom))
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        Image.MAX_IMAGE_PIXELS = None
        with Image.open(png) as image:
            grey = image.convert("L")
        os.remove(png)
        return grey

    def render_grey_each(self, renders):
        """Each (path, limits, zoom) page drawn by one start of the tool, in grey."""
        pngs = [os.path.join(self.folder.name, "each-%d.png" % n) for n in range(len(renders))]
        runs = batch_runs.run_each(TOOL, [batch_runs.with_settings(limits, ["render", "--zoom", str(zoom), "--page",
                                                                            "1", "--output", png, path])
                                          for (path, limits, zoom), png in zip(renders, pngs)])
        greys = []
        Image.MAX_IMAGE_PIXELS = None
        for png, done in zip(pngs, runs):
            self.assertEqual(done.returncode, 0, done.stderr)
            with Image.open(png) as image:
                greys.append(image.convert("L"))
            os.remove(png)
        return greys

    @staticmethod
    def inked_runs(grey):
        """The runs of rows holding ink (a glyph's one-row gap joined), top to bottom."""
        width, height = grey.size
        pixels = grey.tobytes()
        runs = []
        for y in range(height):
            if min(pixels[y * width:(y + 1) * width]) < 128:
                if runs and runs[-1][1] >= y - 1:
                    runs[-1][1] = y + 1
                else:
                    runs.append([y, y + 1])
        return runs

    def test_a_page_taller_than_any_screen_is_drawn_in_bands(self):
        # 20,000 paragraphs at zoom 20 are 326 x 310,010 pixels, past the engine's whole
        # memory as one screen: drawn a band of rows at a time, every paragraph's line once,
        # the first band's and the last one's too, in a picture of the page's full height.
        # CI draws 500 paragraphs, a screen the engine holds whole, with the tool's limits
        # lowered (VANTOR_RENDER_FRAME_PIXELS, VANTOR_RENDER_BAND_PIXELS) to 78 bands of 100
        # rows, which must hold the very pixels of the page drawn whole: a band's rows taken
        # one off where it starts, or a band left out, shows. VORN_EVERY_CASE=1 adds the
        # 20,000 at the tool's own limits.
        lowered = {"VANTOR_RENDER_FRAME_PIXELS": 256 * 1024, "VANTOR_RENDER_BAND_PIXELS": 32 * 1024}
        cases = [(500, lowered)] + ([(20000, None)] if EVERY_CASE else [])
        for count, limits in cases:
            with self.subTest(paragraphs=count):
                path = os.path.join(self.folder.name, "rows.html")
                with open(path, "w", encoding="utf-8") as out:
                    out.write("<html><body>\n" + "\n".join("<p>row %d</p>" % n for n in range(count)) +
                              "\n</body></html>")
                png = os.path.join(self.folder.name, "rows.png")
                points_wide, points_high = self.page_size(path)
                bands = self.render_grey(path, png, limits)
                width, height = bands.size
                # The page's height at the scale of its width, within the width's rounding: a
                # zoomed side is whole pixels made even, up to 1.5 pixels off.
                self.assertAlmostEqual(height / (points_high * width / points_wide), 1, delta=2.0 / width)
                frame = (limits or {}).get("VANTOR_RENDER_FRAME_PIXELS", 32 * 1024 * 1024)
                self.assertGreater(width * height, frame)
                lines = self.inked_runs(bands)
                self.assertEqual(len(lines), count)
                band = (limits or {}).get("VANTOR_RENDER_BAND_PIXELS", 1024 * 1024) // width
                self.assertLess(lines[0][0], band)
                self.assertGreater(lines[-1][1], height - band)
                # No line lost or drawn twice where bands meet: each stands its line pitch from
                # the next, give or take its glyphs' rounding.
                pitches = sorted(b[0] - a[0] for a, b in zip(lines, lines[1:]))
                pitch = pitches[len(pitches) // 2]
                self.assertGreater(pitches[0], pitch * 2 // 3)
                self.assertLess(pitches[-1], pitch * 4 // 3)
                if limits is None:
                    continue
                # The band way is the one place the continuous column is refused for its height:
                # the lowered limits take it, the tool's own draw the page whole.
                banded = "is drawn a band at a time, which the continuous column does not show"
                self.assertIn(banded, self.draw(path, png, limits, "--continuous").stderr)
                self.assertNotIn(banded, self.draw(path, png, None, "--continuous").stderr)
                whole = self.render_grey(path, png)
                self.assertEqual(bands.size, whole.size)
                # Where a band's edge cuts a glyph's anti-aliased edge, the rasterizer rounds
                # its cells on its own: such a pixel may differ by a step or two of its five
                # or six bits, and few do. A row taken one off moves whole glyph edges.
                steps = ImageChops.difference(bands, whole).histogram()
                worst = max(level for level, pixels in enumerate(steps) if pixels > 0)
                self.assertLessEqual(worst, 16, "bands and the page drawn whole differ by %d" % worst)
                self.assertLessEqual(sum(steps[1:]), width * height // 1000)

    def linked_and_bold_page(self):
        """Lines of bold words, linked words (underlined) and descenders, every third kind."""
        rng = random.Random(5)
        paragraphs = []
        for n in range(90):
            words = " ".join(rng.choice(("pig", "gap", "quay", "yes", "jump", "type", "happy")) for _ in range(8))
            paragraphs.append(("<p><b>%s</b> plain</p>" % words, '<p><a href="http://x.example/%d">%s</a> tail</p>' %
                               (n, words), "<p>%s</p>" % words)[n % 3])
        path = os.path.join(self.folder.name, "marked.html")
        with open(path, "w", encoding="utf-8") as out:
            out.write("<html><body>\n" + "\n".join(paragraphs) + "\n</body></html>")
        return path

    def test_bands_of_any_height_hold_the_pixels_of_the_page_drawn_whole(self):
        # A line's descenders, a link's underline and a bold face reach below its box: a band
        # starting under the box (or a screen's edge) must still show them, and a band of a
        # single row, far lower than a row of the page's grid, draws as well as a tall one.
        # A 72pt italic line (under a line cut to half its height) hangs its descenders and
        # its slant several grid rows past its box; a page of such lines drawn whole at zoom
        # 100 spends the engine's memory on its screens, where a letter the glyph cache could
        # not keep was once left out.
        pages = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
        cases = [("bold, linked, descenders", self.linked_and_bold_page(), 20, (1, 6, 13, 14, 37, 100)),
                 ("72pt italic at a band's edge", os.path.join(pages, "large-italic-descender.html"), 100,
                  (1, 6, 13, 14, 37, 97, 100)),
                 ("72pt italic at a band's edge", os.path.join(pages, "large-italic-descender.html"), 20,
                  (1, 13, 37)),
                 ("a tall page of 72pt italic", os.path.join(pages, "large-italic-tall.html"), 100, (6, 37, 97)),
                 ("a tall page of 72pt italic", os.path.join(pages, "large-italic-tall.html"), 20, (1, 13, 37))]
        # Every case's page drawn whole in one start, then every band height of them all in
        # another: the limits come from the whole page's size.
        wholes = self.render_grey_each([(path, None, zoom) for _, path, zoom, _ in cases])
        sweep = []
        for (why, path, zoom, heights), whole in zip(cases, wholes):
            width, height = whole.size
            inked = sum(1 for a, b in self.inked_runs(whole))
            self.assertGreater(inked, 5)
            sweep += [(why, path, zoom, rows, whole, {"VANTOR_RENDER_FRAME_PIXELS": width * height // 2,
                                                      "VANTOR_RENDER_BAND_PIXELS": width * rows})
                      for rows in heights]
        banded = self.render_grey_each([(path, limits, zoom) for _, path, zoom, _, _, limits in sweep])
        for (why, path, zoom, rows, whole, limits), bands in zip(sweep, banded):
            with self.subTest(why, zoom=zoom, rows=rows):
                self.assertEqual(bands.size, whole.size)
                self.assertIsNone(ImageChops.difference(bands, whole).getbbox(), "bands of %d rows" % rows)

    def test_a_failed_render_leaves_the_previous_picture_and_nothing_else(self):
        # The picture goes to a file beside the target, renamed over it only when whole: a
        # write that fails (the file-size limit, as a full disk would) keeps what was there.
        path = self.linked_and_bold_page()
        folder = tempfile.mkdtemp(dir=self.folder.name)
        png = os.path.join(folder, "page.png")
        previous = b"the picture of an earlier run"
        whole = self.render_grey(path, os.path.join(self.folder.name, "size.png"))
        width, height = whole.size

        def limited():
            import resource
            import signal
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        for way, limits in (("whole", {}), ("bands", {"VANTOR_RENDER_FRAME_PIXELS": width * height // 2,
                                                      "VANTOR_RENDER_BAND_PIXELS": width * 20})):
            for before in (None, previous):
                with self.subTest(way=way, previous=before is not None):
                    if before is None:
                        if os.path.exists(png):
                            os.remove(png)
                    else:
                        with open(png, "wb") as out:
                            out.write(before)
                    env = dict(os.environ, **{name: str(value) for name, value in limits.items()})
                    done = subprocess.run([TOOL, "render", "--zoom", "20", "--page", "1", "--output", png, path],
                                          capture_output=True, text=True, timeout=600, env=env,
                                          preexec_fn=limited)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn("cannot be written", done.stderr)
                    self.assertEqual(os.listdir(folder), [] if before is None else ["page.png"])
                    if before is not None:
                        with open(png, "rb") as kept:
                            self.assertEqual(kept.read(), before)
                    # Without the limit the same run replaces the file with the picture.
                    done = subprocess.run([TOOL, "render", "--zoom", "20", "--page", "1", "--output", png, path],
                                          capture_output=True, text=True, timeout=600, env=env)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(os.listdir(folder), ["page.png"])
                    with Image.open(png) as image:
                        self.assertIsNone(ImageChops.difference(image.convert("L"), whole).getbbox())

    def test_a_picture_written_to_a_pipe_or_through_a_link_leaves_them_in_place(self):
        # Only a regular file is replaced through a temporary: a pipe (as /dev/stdout or
        # /dev/null would be) is written in place, and a link keeps naming its file.
        path = os.path.join(self.folder.name, "short.html")
        with open(path, "w", encoding="utf-8") as out:
            out.write("<html><body><p>a short page</p></body></html>")
        folder = tempfile.mkdtemp(dir=self.folder.name)
        pipe = os.path.join(folder, "pipe")
        os.mkfifo(pipe)
        reader = subprocess.Popen(["cat", pipe], stdout=subprocess.PIPE)
        done = subprocess.run([TOOL, "render", "--page", "1", "--output", pipe, path], capture_output=True,
                              text=True, timeout=300)
        if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
            reader.kill()  # it waits on the pipe that was put aside
            reader.wait()
            self.fail("the pipe was replaced by a plain file")
        drawn = reader.communicate(timeout=300)[0]
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(drawn.startswith(b"\x89PNG\r\n\x1a\n"), drawn[:16])
        self.assertEqual(os.listdir(folder), ["pipe"])
        real = os.path.join(folder, "real.png")
        link = os.path.join(folder, "link.png")
        with open(real, "wb") as out:
            out.write(b"an earlier picture")
        os.symlink("real.png", link)
        done = subprocess.run([TOOL, "render", "--page", "1", "--output", link, path], capture_output=True,
                              text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.islink(link), "the link is still a link")
        with open(real, "rb") as kept:
            self.assertEqual(kept.read(), drawn)
        self.assertEqual(sorted(os.listdir(folder)), ["link.png", "pipe", "real.png"])

    def test_band_limits_other_than_counts_are_refused(self):
        cases = [(name, value) for name in ("VANTOR_RENDER_FRAME_PIXELS", "VANTOR_RENDER_BAND_PIXELS")
                 for value in ("", "0", "-5", "12x", "99999999999999999999")]
        runs = batch_runs.run_each(TOOL, [batch_runs.with_settings({name: value}, ["info", self.pages[0]])
                                          for name, value in cases])
        for (name, value), done in zip(cases, runs):
            with self.subTest(name=name, value=value):
                self.assertEqual(done.returncode, 2)
                self.assertIn("%s is '%s', not a count of pixels" % (name, value), done.stderr)

    def test_deeply_nested_pages_open_on_the_engines_stack(self):
        # The conversion runs on the engine's fiber, whose stack is far smaller than a
        # test's main stack: nesting must be bounded for it, not for the test.
        for opener in ("<div><b>", "<div style=\"page-break-after:always\">", "<blockquote><i>"):
            with self.subTest(opener=opener):
                path = os.path.join(self.folder.name, "deep.html")
                with open(path, "w", encoding="utf-8") as out:
                    out.write("<html><body>" + opener * 3000 + "deep</body></html>")
                self.assertIn("deep", self.ours(path))

    def test_long_pages_read_whole_in_the_background(self):
        # Text outside any paragraph is converted a screenful at a time (within a <p> it is
        # one block), and every screenful joins the page: each paragraph, line and letter
        # shows. VORN_EVERY_CASE=1 adds the larger rows.
        rows = (("bare text", 40000, "<p>a</p>" + "xxxx " * 8000, None, False),
                ("bare text", 400000, "<p>a</p>" + "xxxx " * 80000, None, True),
                ("paragraphs", 10000, "<p>x</p>" * 10000, ["x"] * 10000, False),
                ("paragraphs", 30000, "<p>x</p>" * 30000, ["x"] * 30000, True),
                ("line breaks", 10000, "<p>" + "x<br>" * 10000 + "</p>", ["x"] * 10000, False),
                ("line breaks", 30000, "<p>" + "x<br>" * 30000 + "</p>", ["x"] * 30000, True))
        for what, size, body, lines, every in rows:
            if every and not EVERY_CASE:
                continue
            with self.subTest(page=what, size=size):
                page = "<html><body>" + body + "</body></html>"
                path = os.path.join(self.folder.name, "long-%d.html" % size)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(page)
                ours = self.ours(path)
                self.assertEqual("".join(ours.split()), "".join(visible_text(page).split()))
                if lines is not None:
                    self.assertEqual(ours.split(), lines, "a line a paragraph or break")

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
