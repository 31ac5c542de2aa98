"""Where paragraph borders stand beside their text, ours against LibreOffice's: the room each
border takes between one paragraph's text and the next (the words' tops, `vantor-render find`
against `pdftotext -bbox`), and where its lines are drawn (the rendered page against
LibreOffice's PDF rendered by `pdftocairo`): how far apart they stand beyond the text between
them."""
import glob
import os
import re
import subprocess

from PIL import Image

DPI = 144
# A stretch of the text column right of every word, where only the borders draw.
COLUMN = (200, 400)


def ours_tops(tool, document, words):
    """Each word's top on page 1 of our layout, in points."""
    tops = []
    for word in words:
        found = subprocess.run([tool, "find", "--word", word, document], capture_output=True, text=True,
                               timeout=300, check=True).stdout.split()
        tops.append(float(found[3]))
    return tops


def peer_tops(pdf, words):
    html = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    found = {w: float(y) for y, w in re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">(\w+)<', html)}
    return [found[w] for w in words]


def line_centres(png):
    """The middles of the horizontal lines drawn across the column, in points from the top."""
    with Image.open(png) as page:
        grey = page.convert("L")
        pixels, (_, height) = grey.load(), grey.size
    x0, x1 = (int(x * DPI / 72) for x in COLUMN)
    rows = [y for y in range(height) if sum(pixels[x, y] < 128 for x in range(x0, x1)) > 0.6 * (x1 - x0)]
    lines = []
    for y in rows:
        if lines and y == lines[-1][-1] + 1:
            lines[-1].append(y)
        else:
            lines.append([y])
    return [sum(line) / len(line) * 72 / DPI for line in lines]


def layout(tops, lines, joined):
    """The room taken between each two words beyond a line's height (that of the two words at
    `joined`, whose paragraphs share one border), and between each two border lines beyond the
    lines of text between them: measures that hold whatever the fonts' own heights."""
    pitch = tops[joined + 1] - tops[joined]
    room = [b - a - pitch for a, b in zip(tops, tops[1:])]
    apart = [b - a - pitch * sum(a < t < b for t in tops) for a, b in zip(lines, lines[1:])]
    return room, apart


def judge(test, tool, document, pdf, words, joined):
    """Ours against LibreOffice's, each within three quarters of a point (a pixel row at 144 dpi
    is half a point; the words' tops come from each one's own box of the glyphs)."""
    folder = os.path.dirname(document)
    ours_png, peer_png = os.path.join(folder, "ours-borders.png"), os.path.join(folder, "peer-borders")
    done = subprocess.run([tool, "render", "--page", "1", "--dpi", str(DPI), "--output", ours_png, document],
                          capture_output=True, text=True, timeout=300)
    test.assertEqual(done.returncode, 0, done.stderr)
    subprocess.run(["pdftocairo", "-png", "-r", str(DPI), "-f", "1", "-l", "1", "-singlefile", pdf, peer_png],
                   check=True)
    ours = layout(ours_tops(tool, document, words), line_centres(ours_png), joined)
    peer = layout(peer_tops(pdf, words), line_centres(peer_png + ".png"), joined)
    for what, mine, theirs in zip(("room between the words", "room between the lines"), ours, peer):
        with test.subTest(what):
            test.assertEqual(len(mine), len(theirs), (mine, theirs))
            for i, (a, b) in enumerate(zip(mine, theirs)):
                test.assertAlmostEqual(a, b, delta=0.75,
                                       msg="%s %d: ours %s, LibreOffice's %s" % (what, i, mine, theirs))


# Paragraphs between plain ones: two boxed alike (one box round both), one ruled above and
# below, one ruled farther from its text at another indent (a border of its own), and a
# double box.
WORDS = ("alpha", "boxa", "boxb", "beta", "ruled", "spaced", "gamma", "dbl", "delta")
JOINED = 1  # boxa and boxb


def write_rtf(path):
    single = "\\brdrs\\brdrw30\\brsp80 "
    box = "".join("\\brdr%s%s" % (side, single) for side in "tblr")
    double = "".join("\\brdr%s\\brdrdb\\brdrw30\\brsp80 " % side for side in "tblr")
    wide = "\\brdrt\\brdrs\\brdrw30\\brsp200 \\brdrb\\brdrs\\brdrw30\\brsp200 \\li400 "
    ruled = "\\brdrt%s\\brdrb%s" % (single, single)
    body = [("", "alpha"), (box, "boxa"), (box, "boxb"), ("", "beta"), (ruled, "ruled"), (wide, "spaced"),
            ("", "gamma"), (double, "dbl"), ("", "delta")]
    with open(path, "w") as out:
        out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24\n")
        out.write("".join("\\pard%s %s\\par\n" % (words, text) for words, text in body) + "}")


def write_docx(path):
    import docx
    from docx.oxml import parse_xml
    from docx.shared import Twips
    namespace = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

    def bordered(text, sides, value="single", eighths=12, space=4, indent=None):
        p = d.add_paragraph(text)
        lines = "".join('<w:%s w:val="%s" w:sz="%d" w:space="%d" w:color="000000"/>' % (s, value, eighths, space)
                        for s in sides)
        p._p.get_or_add_pPr().append(parse_xml("<w:pBdr %s>%s</w:pBdr>" % (namespace, lines)))
        if indent is not None:
            p.paragraph_format.left_indent = Twips(indent)

    d = docx.Document()
    d.styles["Normal"].paragraph_format.space_after = 0
    d.styles["Normal"].paragraph_format.line_spacing = 1.0
    box = ("top", "left", "bottom", "right")
    d.add_paragraph("alpha")
    bordered("boxa", box)
    bordered("boxb", box)
    d.add_paragraph("beta")
    bordered("ruled", ("top", "bottom"))
    bordered("spaced", ("top", "bottom"), space=10, indent=400)
    d.add_paragraph("gamma")
    bordered("dbl", box, value="double", eighths=4)
    d.add_paragraph("delta")
    d.save(path)


# Borders at the page's foot and top, on Letter paper with 1 in margins: ruled paragraphs
# spaced far from their rule (at two indents, so that each closes its own), one box round
# many paragraphs, and a long ruled paragraph going on over a page, at two heights (the
# lower one leaves room below its page's last line for the line but not for the rule).
# Each with the slack allowed between a page's last rule and the margin: one ruled
# paragraph, one line.
MARGIN = 72
PAGE = 792
WORDS_OF_TEXT = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()


def foot_documents(folder):
    box = "".join("\\brdr%s\\brdrs\\brdrw40\\brsp200 " % side for side in "tblr")
    ruled = "\\brdrt\\brdrs\\brdrw40\\brsp200 \\brdrb\\brdrs\\brdrw40\\brsp200 "
    text = " ".join(WORDS_OF_TEXT[i % len(WORDS_OF_TEXT)] for i in range(900))
    split = ["\\pard Plain %d\\par\n" % i for i in range(1, 4)] + ["\\pard%s %s\\par\n" % (ruled, text),
                                                                   "\\pard After\\par\n"]
    documents = (
        ("rules", 1440, ["\\pard\\li%d\\brdrb\\brdrs\\brdrw40\\brsp600 Paragraph %d\\par\n" % (i % 2 * 40, i)
                         for i in range(1, 61)], 46),
        ("box", 1440, ["\\pard%s Boxed %d\\par\n" % (box, i) for i in range(1, 61)], 14),
        ("split", 1440, split, 14),
        ("split-lower", 1340, split, 14),
    )
    written = []
    for name, top, paragraphs, slack in documents:
        path = os.path.join(folder, name + ".rtf")
        with open(path, "w") as out:
            out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
                      "\\margl1440\\margr1440\\margt%d\\margb1440\\f0\\fs24\n" % top)
            out.write("".join(paragraphs) + "}")
        written.append((path, top / 20, slack))
    return written


def page_rules(pngs):
    """Each page's horizontal lines, in points from its top."""
    return [line_centres(png) for png in sorted(pngs, key=lambda p: int(p.rsplit("-", 1)[1][:-4]))]


def judge_feet(test, tool, document, top, slack):
    """Our pages against LibreOffice's: as many, no rule over the margins (a 2 pt rule drawn
    round its centre), and each page but the last filled as far as its last rule allows."""
    base = document[:-4]
    done = subprocess.run([tool, "render", "--dpi", str(DPI), document, base + "-ours"], capture_output=True,
                          text=True, timeout=300)
    test.assertEqual(done.returncode, 0, done.stderr)
    subprocess.run(["pdftocairo", "-png", "-r", str(DPI), base + ".pdf", base + "-peer"], check=True)
    ours = page_rules(glob.glob(base + "-ours-*.png"))
    peer = page_rules(glob.glob(base + "-peer-*.png"))
    test.assertEqual(len(ours), len(peer), "pages: ours %d, LibreOffice's %d" % (len(ours), len(peer)))
    for who, pages in (("ours", ours), ("LibreOffice's", peer)):
        for number, rules in enumerate(pages, 1):
            with test.subTest(who=who, page=number):
                test.assertTrue(rules, "no rule drawn")
                test.assertGreaterEqual(rules[0] - 1, top - 0.5, rules)
                test.assertLessEqual(rules[-1] + 1, PAGE - MARGIN + 0.5, rules)
                if number < len(pages):
                    test.assertLess(PAGE - MARGIN - rules[-1], slack, rules)
