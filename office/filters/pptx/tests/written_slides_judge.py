#!/usr/bin/python3
"""Puts shape trees the PPTX writer wrote on slides of a template package for LibreOffice.

Usage: written_slides_judge.py FOLDER SHAPES...

Each SHAPES argument is the XML of one slide's shapes (elements of "p:spTree", the "a", "p"
and "r" prefixes declared by the slide). Writes FOLDER/written.pptx (the template package of
make_pptx_presentations.py with one slide per argument), LibreOffice's PDF of it
(FOLDER/written.pdf, one start) and FOLDER/written.page-N.txt, pdftotext of slide N. Exit 0
when LibreOffice made one page a slide.
"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pptx_presentations as template  # noqa: E402


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    deck = template.Deck(random.Random(0))
    for shapes in sys.argv[2:]:
        deck.slide()
        deck.add(shapes)
    package = os.path.join(folder, "written.pptx")
    deck.package(package)
    template.odp.soffice(folder, "pdf:impress_pdf_Export", folder, [package])
    pdf = os.path.join(folder, "written.pdf")
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True, timeout=60).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    for number in range(1, pages + 1):
        subprocess.run(["pdftotext", "-f", str(number), "-l", str(number), pdf,
                        os.path.join(folder, "written.page-%d.txt" % number)], check=True, timeout=60)
    if pages != len(sys.argv) - 2:
        print("written_slides_judge.py: %d pages for %d slides" % (pages, len(sys.argv) - 2), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
