"""Page borders, ours against LibreOffice's PDF of the same document (pdftoppm): across the
middle of each page, where each side's line stands, how thick it is and its colour; a side
"nil" or "none" draws nothing on either. Two sections, each with its own borders, so that a
section's pages show their own and no other's."""
import subprocess

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.oxml import parse_xml
from docx.oxml.ns import qn
from docx.shared import Twips
from PIL import Image

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
# Measured from the page's edge, 24 points out: where the border stands in both layouts.
SIDES = ("top", "left", "bottom", "right")
SECTIONS = (
    # size in twips, then each side: value, eighths of a point, colour
    ((11906, 16838), {"top": ("single", 24, "FF0000"), "left": ("single", 16, "0000FF"),
                      "bottom": ("nil", 24, "000000"), "right": ("single", 32, "008000")}),
    ((15840, 12240), {"top": ("none", 8, "000000"), "left": ("single", 24, "800080"),
                      "bottom": ("single", 8, "000000"), "right": ("nil", 8, "000000")}),
)


def write_docx(path):
    d = docx.Document()
    for index, ((width, height), sides) in enumerate(SECTIONS):
        section = d.sections[0] if index == 0 else d.add_section(WD_SECTION.NEW_PAGE)
        section.orientation = WD_ORIENT.LANDSCAPE if width > height else WD_ORIENT.PORTRAIT
        section.page_width, section.page_height = Twips(width), Twips(height)
        for n in range(12):
            d.add_paragraph("Section %d, paragraph %d inside the borders." % (index + 1, n))
        lines = "".join('<w:%s w:val="%s" w:sz="%d" w:space="24" w:color="%s"/>' % ((side,) + sides[side])
                        for side in SIDES)
        # A new section starts as a copy of the one before: its borders go first.
        for old in section._sectPr.findall(qn("w:pgBorders")):
            section._sectPr.remove(old)
        section._sectPr.append(parse_xml('<w:pgBorders %s w:offsetFrom="page">%s</w:pgBorders>' % (W, lines)))
    d.save(path)


def side_lines(png, dpi):
    """For each side, the ink run nearest that edge across the page's middle: (centre and
    thickness in points from the edge, colour), or None."""
    with Image.open(png) as page:
        rgb = page.convert("RGB")
    width, height = rgb.size
    pixels = rgb.load()
    rays = {"top": [(width // 2, y) for y in range(height // 3)],
            "left": [(x, height // 2) for x in range(width // 3)],
            "bottom": [(width // 2, height - 1 - y) for y in range(height // 3)],
            "right": [(width - 1 - x, height // 2) for x in range(width // 3)]}
    found = {}
    for side, ray in rays.items():
        inked = [i for i, p in enumerate(ray) if sum(pixels[p]) < 3 * 200]
        if not inked or inked[0] * 72 / dpi > 40:
            found[side] = None
            continue
        run = [inked[0]]
        while run[-1] + 1 in inked:
            run.append(run[-1] + 1)
        middle = pixels[ray[run[len(run) // 2]]]
        found[side] = ((run[0] + run[-1] + 1) / 2 * 72 / dpi, len(run) * 72 / dpi, middle)
    return found


def judge(test, tool, document, pdf, folder):
    for page, (_, sides) in enumerate(SECTIONS, start=1):
        ours = "%s/page-border-%d.png" % (folder, page)
        done = subprocess.run([tool, "render", "--page", str(page), "--output", ours, document], capture_output=True,
                              text=True, timeout=300)
        test.assertEqual(done.returncode, 0, done.stderr)
        with Image.open(ours) as drawn:
            dpi = drawn.width * 72 / (SECTIONS[page - 1][0][0] / 20)
        stem = "%s/page-border-peer-%d" % (folder, page)
        subprocess.run(["pdftoppm", "-r", "%g" % dpi, "-f", str(page), "-l", str(page), "-singlefile", "-png", pdf,
                        stem], check=True)
        mine, peer = side_lines(ours, dpi), side_lines(stem + ".png", dpi)
        for side in SIDES:
            value, eighths, colour = sides[side]
            with test.subTest(page=page, side=side, value=value):
                if value in ("nil", "none"):
                    test.assertIsNone(peer[side])
                    test.assertIsNone(mine[side])
                    continue
                test.assertIsNotNone(peer[side])
                test.assertIsNotNone(mine[side], "no line where LibreOffice draws %s" % (peer[side],))
                (centre, thick, ink), (peer_centre, peer_thick, peer_ink) = mine[side], peer[side]
                test.assertLess(abs(centre - peer_centre), 1.5, (mine[side], peer[side]))
                test.assertLess(abs(thick - peer_thick), 1.5, (mine[side], peer[side]))
                test.assertLess(abs(thick - eighths / 8), 1.5, mine[side])
                expected = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
                for channel in range(3):
                    test.assertLess(abs(ink[channel] - expected[channel]), 48, (ink, expected))
                    test.assertLess(abs(peer_ink[channel] - expected[channel]), 48, (peer_ink, expected))
