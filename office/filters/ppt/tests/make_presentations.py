#!/usr/bin/python3
"""Has LibreOffice make PowerPoint 97 presentations from seeded flat ODP ones, and judges them.

Usage: make_presentations.py FOLDER

Writes into FOLDER, for each presentation below: NAME.fodp (what was asked), NAME.ppt
(`soffice --convert-to ppt` of it), NAME.pdf (LibreOffice's PDF of the .ppt, the judge's
picture of each slide), NAME.page-N.txt (`pdftotext` of slide N, from 1, in reading order),
NAME.raw-N.txt (`pdftotext -raw`: in the order the page draws its text) and NAME.json: the
page size in centimetres and, per slide, the texts asked (one entry a paragraph), the
flat-coloured shapes (box in centimetres and fill as "#rrggbb"), the gradient-filled shapes'
boxes, the picture boxes and the hyperlinks (their words and target).
Then it checks that the .ppt files hold what was asked: LibreOffice's PDF of each has one
page a slide, and every text asked is on its slide's page. One LibreOffice start makes the
.ppt files and one the PDFs. Exit 0 when all are made and hold what was asked.
"""
import base64
import json
import os
import random
import struct
import subprocess
import sys
import zlib
from xml.sax.saxutils import escape

WORDS = ("report budget figure quarter market growth value policy review summary plan result "
         "account item sales cost margin team office region total").split()
PAGE_WIDTH, PAGE_HEIGHT = 25.4, 19.05  # a 4:3 slide, centimetres

NAMESPACES = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "presentation": "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0",
    "loext": "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0",
}


def words(rng, low, high):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high))).capitalize()


def colour(rng):
    # Saturated and apart from white and black, so a mask of each fill stands out on the page.
    channels = [rng.choice((0x20, 0x40, 0xC0, 0xE0)) for _ in range(3)]
    channels[rng.randrange(3)] = rng.choice((0x00, 0xFF))
    return "#%02x%02x%02x" % tuple(channels)


def png(width, height, rng):
    """A PNG of `width` x `height` pixels in blocks of two colours, from the standard library."""
    first, second = (bytes(int(colour(rng)[i:i + 2], 16) for i in (1, 3, 5)) for _ in range(2))
    rows = b"".join(b"\0" + b"".join(first if (x // 8 + y // 8) % 2 else second for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Presentation:
    """One flat ODP presentation being written, with what the judges are to find in it."""

    def __init__(self, rng):
        self.rng = rng
        self.styles = []  # automatic styles
        self.named = []  # common styles (gradients)
        self.pages = []
        self.slides = []  # the judges' record, one a slide
        self.master_fill = None
        self.page_numbers = False
        self.list_styles = []

    def style(self, family, properties, name=None):
        name = name or "%s%d" % (family[:2], len(self.styles) + 1)
        kind = {"graphic": "graphic", "presentation": "graphic", "drawing-page": "drawing-page"}[family]
        self.styles.append('<style:style style:name="%s" style:family="%s"><style:%s-properties %s/></style:style>' %
                           (name, family, kind, properties))
        return name

    def gradient(self, start, end, angle, centre=None):
        """A linear gradient, or with `centre` (x, y in percent of the box) a square one about it."""
        name = "Gradient%d" % (len(self.named) + 1)
        shape = ('draw:style="square" draw:cx="%d%%" draw:cy="%d%%"' % centre if centre else 'draw:style="linear"')
        self.named.append('<draw:gradient draw:name="%s" %s draw:start-color="%s" draw:end-color="%s" '
                          'draw:start-intensity="100%%" draw:end-intensity="100%%" draw:angle="%d" draw:border="0%%"/>' %
                          (name, shape, start, end, angle))
        return name

    def gradient_box(self, name, box):
        """A rectangle of the box (centimetres) filled with the named gradient, a word or two inside."""
        style = self.style("graphic", 'draw:fill="gradient" draw:fill-gradient-name="%s" draw:stroke="none"' % name)
        text = words(self.rng, 1, 2)
        self.slides[-1]["texts"].append(text)
        self.slides[-1]["gradients"].append({"box": box})
        self.add('<draw:rect draw:style-name="%s" %s><text:p>%s</text:p></draw:rect>' %
                 (style, self.box(*box), escape(text)))

    def slide(self, title):
        page = {"texts": [title], "shapes": [], "gradients": [], "pictures": [], "notes": []}
        self.slides.append(page)
        self.pages.append({"title": title, "body": [], "notes": []})
        return page

    def add(self, xml):
        self.pages[-1]["body"].append(xml)

    def box(self, x, y, width, height):
        return 'svg:x="%.2fcm" svg:y="%.2fcm" svg:width="%.2fcm" svg:height="%.2fcm"' % (x, y, width, height)

    def shape(self, kind, x, y, width, height, fill, text=None, shadow=False, record=True):
        shadow_properties = (' draw:shadow="visible" draw:shadow-offset-x="0.3cm" draw:shadow-offset-y="0.3cm" '
                             'draw:shadow-color="#808080"' if shadow else "")
        style = self.style("graphic", 'draw:fill="solid" draw:fill-color="%s" draw:stroke="none"%s' %
                           (fill, shadow_properties))
        inner = "<text:p>%s</text:p>" % escape(text) if text else ""
        if record:
            self.slides[-1]["shapes"].append({"kind": kind, "box": [x, y, width, height], "fill": fill,
                                              "shadow": shadow})
            if text:
                self.slides[-1]["texts"].append(text)
        return '<draw:%s draw:style-name="%s" %s>%s</draw:%s>' % (kind, style, self.box(x, y, width, height), inner,
                                                                  kind)

    def picture(self, x, y, width, height):
        data = base64.b64encode(png(48, 32, self.rng)).decode()
        self.slides[-1]["pictures"].append({"box": [x, y, width, height]})
        self.add('<draw:frame %s><draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame>' %
                 (self.box(x, y, width, height), data))

    def outline(self, items):
        """A body placeholder of (level, text) items as nested lists."""
        def nested(level, rest):
            xml = "<text:list>"
            while rest and rest[0][0] >= level:
                item_level, text = rest[0]
                if item_level == level:
                    rest.pop(0)
                    xml += "<text:list-item><text:p>%s</text:p>" % escape(text)
                    if rest and rest[0][0] > level:
                        xml += nested(level + 1, rest)
                    xml += "</text:list-item>"
                else:
                    xml += "<text:list-item>%s</text:list-item>" % nested(level + 1, rest)
            return xml + "</text:list>"

        self.slides[-1]["texts"].extend(text for _, text in items)
        self.add('<draw:frame presentation:class="outline" presentation:style-name="prPlain" %s><draw:text-box>%s'
                 '</draw:text-box></draw:frame>' % (self.box(1.5, 4.5, 22.4, 13), nested(0, list(items))))

    def numbered(self, suffix, texts, y):
        """A text box of the texts as a list numbered 1, 2, 3... with the suffix."""
        name = "LNum%d" % (len(self.list_styles) + 1)
        self.list_styles.append('<text:list-style style:name="%s"><text:list-level-style-number text:level="1" '
                                'style:num-format="1" style:num-suffix="%s"/></text:list-style>' % (name, suffix))
        self.slides[-1]["texts"].extend(texts)
        items = "".join("<text:list-item><text:p>%s</text:p></text:list-item>" % escape(t) for t in texts)
        self.add('<draw:frame %s><draw:text-box><text:list text:style-name="%s">%s</text:list></draw:text-box>'
                 '</draw:frame>' % (self.box(1.5, y, 22.4, 4), name, items))

    def linked(self, before, link, target, y):
        """A text box of a paragraph whose last words are a hyperlink to the target."""
        self.slides[-1]["texts"].append(before + " " + link)
        self.slides[-1].setdefault("links", []).append({"text": link, "target": target})
        self.add('<draw:frame %s><draw:text-box><text:p>%s <text:a xlink:type="simple" xlink:href="%s">%s</text:a>'
                 '</text:p></draw:text-box></draw:frame>' % (self.box(1.5, y, 22.4, 2), escape(before),
                                                             escape(target), escape(link)))

    def notes(self, text):
        self.slides[-1]["notes"].append(text)
        self.pages[-1]["notes"].append(text)

    def document(self):
        ns = " ".join('xmlns:%s="%s"' % item for item in NAMESPACES.items())
        self.style("presentation", 'draw:fill="none" draw:stroke="none"', "prPlain")
        master_style = self.style("drawing-page", ('draw:fill="solid" draw:fill-color="%s"' % self.master_fill)
                                  if self.master_fill else 'draw:fill="none"', "dpMaster")
        page_style = self.style("drawing-page", 'presentation:display-page-number="%s"' %
                                ("true" if self.page_numbers else "false"), "dpSlide")
        numbers = ('<draw:frame presentation:class="page-number" presentation:style-name="prPlain" %s><draw:text-box><text:p>'
                   '<text:page-number>&lt;number&gt;</text:page-number></text:p></draw:text-box></draw:frame>' %
                   self.box(19.5, 17.5, 5, 1.2)) if self.page_numbers else ""
        master = ('<style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="%s">'
                  '<draw:frame presentation:class="title" presentation:style-name="prPlain" %s><draw:text-box/></draw:frame>'
                  '<draw:frame presentation:class="outline" presentation:style-name="prPlain" %s><draw:text-box/></draw:frame>%s'
                  '<presentation:notes><draw:page-thumbnail presentation:class="page" %s/>'
                  '<draw:frame presentation:class="notes" presentation:style-name="prPlain" %s><draw:text-box/></draw:frame></presentation:notes>'
                  '</style:master-page>' % (master_style, self.box(1.5, 1, 22.4, 3), self.box(1.5, 4.5, 22.4, 13),
                                            numbers, self.box(3, 2, 15, 11), self.box(2, 14, 17, 12)))
        pages = []
        for number, page in enumerate(self.pages, 1):
            notes = "".join("<text:p>%s</text:p>" % escape(t) for t in page["notes"])
            notes_xml = ('<presentation:notes><draw:page-thumbnail draw:page-number="%d" presentation:class="page" %s/>'
                         '<draw:frame presentation:class="notes" presentation:style-name="prPlain" %s><draw:text-box>%s</draw:text-box></draw:frame>'
                         '</presentation:notes>' % (number, self.box(3, 2, 15, 11), self.box(2, 14, 17, 12), notes)
                         if notes else "")
            pages.append('<draw:page draw:name="page%d" draw:style-name="%s" draw:master-page-name="Default">'
                         '<draw:frame presentation:class="title" presentation:style-name="prPlain" %s><draw:text-box><text:p>%s</text:p></draw:text-box>'
                         '</draw:frame>%s%s</draw:page>' % (number, page_style, self.box(1.5, 1, 22.4, 3),
                                                           escape(page["title"]), "".join(page["body"]), notes_xml))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
                'office:mimetype="application/vnd.oasis.opendocument.presentation">'
                # Frames and placeholders unfilled and unlined unless a shape asks, so each
                # fill on a page is one a shape of the record asked for.
                '<office:styles><style:default-style style:family="graphic"><style:graphic-properties '
                'draw:fill="none" draw:stroke="none"/></style:default-style>%s</office:styles><office:automatic-styles>'
                '<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" '
                'fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="%.2fcm" '
                'fo:page-height="%.2fcm" style:print-orientation="landscape"/></style:page-layout>%s'
                '%s</office:automatic-styles><office:master-styles>%s</office:master-styles>'
                '<office:body><office:presentation>%s</office:presentation></office:body></office:document>\n' %
                (ns, "".join(self.named), PAGE_WIDTH, PAGE_HEIGHT, "".join(self.styles), "".join(self.list_styles),
                 master, "".join(pages)))


def make_bullets(p):
    for _ in range(2):
        p.slide(words(p.rng, 2, 4))
        items = [(level, words(p.rng, 2, 5)) for level in range(5)]
        items += [(p.rng.randint(0, 4), words(p.rng, 1, 4)) for _ in range(2)]
        # A list item's level may only grow by one at a time.
        for i in range(1, len(items)):
            items[i] = (min(items[i][0], items[i - 1][0] + 1), items[i][1])
        p.outline(items)


def make_shapes(p):
    for _ in range(2):
        p.slide(words(p.rng, 2, 3))
        for i in range(4):
            kind = p.rng.choice(("rect", "ellipse"))
            x, y = 1.5 + i * 5.8, p.rng.uniform(5, 9)
            p.add(p.shape(kind, x, y, 4.5, p.rng.uniform(2.5, 5), colour(p.rng), words(p.rng, 1, 2)))


def make_shadows(p):
    p.slide(words(p.rng, 2, 3))
    for i in range(3):
        p.add(p.shape("rect", 2 + i * 7.5, 7, 5, 4, colour(p.rng), words(p.rng, 1, 2), shadow=True))


def make_gradients(p):
    p.slide(words(p.rng, 2, 3))
    for i in range(3):
        name = p.gradient(colour(p.rng), colour(p.rng), p.rng.choice((0, 450, 900)))
        p.gradient_box(name, [1.5 + i * 7.8, 6, 6.5, 6])


def make_corners(p):
    """Shades out from each corner in turn: top left, top right, bottom left, bottom right."""
    p.slide(words(p.rng, 2, 3))
    for i, centre in enumerate(((0, 0), (100, 0), (0, 100), (100, 100))):
        name = p.gradient(colour(p.rng), colour(p.rng), 0, centre)
        p.gradient_box(name, [1.5 + i * 5.8, 6, 4.8, 6])


def make_groups(p):
    p.slide(words(p.rng, 2, 3))
    for g in range(2):
        inner = "".join(p.shape("rect", 2 + g * 11 + j * 3.2, 6 + j * 2.5, 3, 2.5, colour(p.rng), words(p.rng, 1, 1))
                        for j in range(3))
        p.add("<draw:g>%s</draw:g>" % inner)


def make_pictures(p):
    p.slide(words(p.rng, 2, 3))
    p.picture(2, 5.5, 9, 6)
    p.picture(13.5, 8, 7.2, 4.8)
    p.add(p.shape("rect", 2, 13.5, 18, 2, colour(p.rng), words(p.rng, 2, 3)))


def make_tables(p):
    p.slide(words(p.rng, 2, 3))
    rows, columns = 3, 3
    cells = [[words(p.rng, 1, 2) for _ in range(columns)] for _ in range(rows)]
    p.slides[-1]["texts"].extend(c for row in cells for c in row)
    xml = "<table:table><table:table-column table:number-columns-repeated=\"%d\"/>" % columns
    for row in cells:
        xml += "<table:table-row>%s</table:table-row>" % "".join(
            "<table:table-cell><text:p>%s</text:p></table:table-cell>" % escape(c) for c in row)
    p.add("<draw:frame %s>%s</table:table></draw:frame>" % (p.box(2, 6, 21, 6), xml))


def make_notes(p):
    for _ in range(2):
        p.slide(words(p.rng, 2, 3))
        p.outline([(0, words(p.rng, 2, 4))])
        p.notes(words(p.rng, 3, 6))


def make_masters(p):
    p.master_fill = colour(p.rng)
    for _ in range(2):
        p.slide(words(p.rng, 2, 3))
        p.outline([(0, words(p.rng, 2, 4)), (1, words(p.rng, 2, 4))])


def make_lists(p):
    p.slide(words(p.rng, 2, 3))
    p.numbered(".", [words(p.rng, 2, 4) for _ in range(3)], 4.5)
    p.numbered(")", [words(p.rng, 2, 4) for _ in range(2)], 9)
    p.linked(words(p.rng, 2, 3), words(p.rng, 1, 2), "http://example.org/report", 14)


def make_numbers(p):
    p.page_numbers = True
    for _ in range(3):
        p.slide(words(p.rng, 2, 3))
        p.outline([(0, words(p.rng, 2, 4))])


PRESENTATIONS = {
    "bullets": make_bullets,
    "shapes": make_shapes,
    "shadows": make_shadows,
    "gradients": make_gradients,
    "groups": make_groups,
    "pictures": make_pictures,
    "tables": make_tables,
    "notes": make_notes,
    "masters": make_masters,
    "numbers": make_numbers,
    "lists": make_lists,
}

# Made as .ppt only, not for the PPTX tests: LibreOffice draws a shade from a corner read
# from a .ppt over the whole box, but one read from DrawingML (its own PPTX of it too) over
# only the quarter of the box at that corner.
PPT_ONLY_PRESENTATIONS = {
    "corners": make_corners,
}


def soffice(folder, target, outdir, paths):
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", outdir, *paths],
                   check=True, capture_output=True, timeout=600)


def normalised(text):
    return " ".join(text.split())


def check(folder, name, record):
    """What the .ppt lacks of what was asked, as LibreOffice reads it back (one line each)."""
    faults = []
    pdf = os.path.join(folder, name + ".pdf")
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True, timeout=60).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    if pages != len(record["slides"]):
        faults.append("%s: %d pages for %d slides" % (name, pages, len(record["slides"])))
    for number, slide in enumerate(record["slides"][:pages], 1):
        out = os.path.join(folder, "%s.page-%d.txt" % (name, number))
        subprocess.run(["pdftotext", "-f", str(number), "-l", str(number), pdf, out], check=True, timeout=60)
        # In the order the page draws its text, as a viewer that draws shape after shape reads it.
        subprocess.run(["pdftotext", "-raw", "-f", str(number), "-l", str(number), pdf,
                        os.path.join(folder, "%s.raw-%d.txt" % (name, number))], check=True, timeout=60)
        with open(out, encoding="utf-8") as f:
            page = normalised(f.read())
        faults += ["%s slide %d: no %r" % (name, number, t) for t in slide["texts"] if normalised(t) not in page]
        if record["page_numbers"] and str(number) not in page.split():
            faults.append("%s slide %d: no slide number" % (name, number))
    return faults


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    records, written = flat_presentations(folder, {**PRESENTATIONS, **PPT_ONLY_PRESENTATIONS})
    for name, record in records.items():
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(record, f, indent=1)
    soffice(folder, "ppt:MS PowerPoint 97", folder, written)
    return printed_and_checked("make_presentations.py", folder, records, ".ppt")


def flat_presentations(folder, presentations=PRESENTATIONS):
    """Each presentation (name to maker) written as FOLDER/written/NAME.fodp: the judges'
    records by name, and the files written."""
    written = os.path.join(folder, "written")
    os.makedirs(written, exist_ok=True)
    records = {}
    for seed, (name, make) in enumerate(presentations.items()):
        p = Presentation(random.Random(seed))
        make(p)
        with open(os.path.join(written, name + ".fodp"), "w", encoding="utf-8") as f:
            f.write(p.document())
        records[name] = {"page": [PAGE_WIDTH, PAGE_HEIGHT], "page_numbers": p.page_numbers,
                         "master_fill": p.master_fill, "slides": p.slides}
    return records, [os.path.join(written, n + ".fodp") for n in presentations]


def printed_and_checked(program, folder, records, extension):
    """LibreOffice's PDF of each NAME + extension of the folder made (one start) and checked
    against its record; the exit code, each fault said on stderr."""
    made = [os.path.join(folder, n + extension) for n in records]
    missing = [p for p in made if not os.path.exists(p)]
    if missing:
        print("%s: not made: %s" % (program, ", ".join(missing)), file=sys.stderr)
        return 1
    soffice(folder, "pdf:impress_pdf_Export", folder, made)
    faults = []
    for name, record in records.items():
        faults += check(folder, name, record)
    for fault in faults:
        print("%s: %s" % (program, fault), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
