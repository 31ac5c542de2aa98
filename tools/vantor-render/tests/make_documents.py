#!/usr/bin/env python3
"""Writes the test PDF of vantor-render's tests: pages of mixed sizes, some turned by the
page's /Rotate, each with lines of words in a standard font, so that poppler's own tools
(pdftoppm, pdftotext) can judge what the engine shows. Usage: make_documents.py PAGES OUT"""
import sys

WORDS = ["alpha", "beta", "gamma", "delta", "vantor", "page", "render", "zeta"]


def page_text(number):
    lines = []
    for row in range(6):
        words = [WORDS[(number + row + k) % len(WORDS)] for k in range(4 + row % 3)]
        lines.append(" ".join(words))
    return lines


def content(number, height):
    ops = ["BT", "/F1 14 Tf"]
    y = height - 40
    for line in page_text(number):
        ops.append(f"1 0 0 1 30 {y} Tm ({line}) Tj")
        y -= 22
    ops.append("ET")
    ops.append("0.2 0.4 0.8 rg 30 20 60 30 re f")
    return "\n".join(ops).encode()


def write(pages, out, size=None):
    """`pages` pages of the mixed sizes, or every page of `size` (width, height in points)."""
    objects = {}
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[3] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    kids = []
    for n in range(pages):
        width, height = size or (300 + 60 * (n % 3), 400 + 50 * (n % 4))
        rotate = [0, 0, 90, 0, 180, 0, 270][n % 7]
        page_id, stream_id = 4 + 2 * n, 5 + 2 * n
        body = content(n, height)
        objects[stream_id] = b"<< /Length %d >>\nstream\n" % len(body) + body + b"\nendstream"
        objects[page_id] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Rotate %d "
                            b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>"
                            % (width, height, rotate, stream_id))
        kids.append(b"%d 0 R" % page_id)
    objects[2] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % pages
    data = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(data)
        data += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    xref = len(data)
    count = max(objects) + 1
    data += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        data += b"%010d 00000 n \n" % offsets[number]
    data += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write(int(sys.argv[1]), sys.argv[2])
