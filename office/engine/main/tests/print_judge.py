#!/usr/bin/python3
"""The print's outside judge, by Debian's Pillow and numpy alone.

  print_judge.py pdf PATH PAGES          writes an A4 PDF of PAGES pages (cairo), each with
                                         its own coloured band and a large number
  print_judge.py match PDF PAGE RAW W H [PAGE RAW W H ...]
                                         compares each raw RGB565 dump (rows top first, as the
                                         engine's DIBs) with pdftoppm's page scaled to W x H;
                                         prints, a line a page, the share of pixels within 2
                                         steps a channel (pages of one size in one pdftoppm)
  print_judge.py png PNG RAW             prints "W H SAME" (SAME 1 when the PNG, read by
                                         Pillow, holds the dump's pixels)
  print_judge.py phys PNG                prints the PNG's pHYs chunk: "X Y UNIT" (pixels per
                                         unit, 1 the metre), read with struct; "none" without
  print_judge.py margin PNG W H [RAW]    prints the PNG's size and "1" when everything outside
                                         the centred W x H page is white and, given the page's
                                         raw dump, the centred window holds its pixels;
                                         PNG W H RAW repeated judges each, a line each
"""
import glob
import os
import struct
import subprocess
import sys
import tempfile


# numpy and Pillow are imported where the pixels are compared: `pdf` and `phys`, half of
# the judge's starts, need neither, and the two took most of such a start.


def make_pdf(path, count):
    import cairo
    s = cairo.PDFSurface(path, 595.276, 841.89)
    c = cairo.Context(s)
    colours = [(1, 0, 0), (0, 0.6, 0), (0, 0, 1), (0.8, 0.5, 0), (0.5, 0, 0.5), (0, 0.5, 0.5)]
    for i in range(count):
        c.set_source_rgb(*colours[i % len(colours)])
        c.rectangle(60, 80 + 100 * i, 475, 80)
        c.fill()
        c.set_source_rgb(0, 0, 0)
        c.set_font_size(120)
        c.move_to(200, 700)
        c.show_text(str(i + 1))
        c.show_page()
    s.finish()


def dump_rgb(raw, w, h):
    import numpy
    data = numpy.frombuffer(open(raw, "rb").read(), dtype="<u2")
    stride = ((w * 2 + 3) // 4) * 2
    data = data[: stride * h].reshape(h, stride)[:, :w]
    r = (data >> 11) & 31
    g = (data >> 5) & 63
    b = data & 31
    return r.astype(numpy.int16), g.astype(numpy.int16), b.astype(numpy.int16)


def to565(rgb):
    import numpy
    a = numpy.asarray(rgb.convert("RGB")).astype(numpy.int16)
    return a[:, :, 0] >> 3, a[:, :, 1] >> 2, a[:, :, 2] >> 3


def judged_pages(pdf, pages):
    """pdftoppm's RGB565 channels of each (page, raw, w, h) in turn, each page scaled to its
    w x h: one pdftoppm for each run of following pages of one size. Its pixels as PPM, not
    PNG: the same raster without compressing 9 M pixels a page and reading them back."""
    from PIL import Image
    with tempfile.TemporaryDirectory() as work:
        at = 0
        while at < len(pages):
            end = at + 1
            while end < len(pages) and pages[end][0] == pages[end - 1][0] + 1 and pages[end][2:] == pages[at][2:]:
                end += 1
            prefix = "%s/p%d" % (work, at)
            subprocess.run(["pdftoppm", "-f", str(pages[at][0]), "-l", str(pages[end - 1][0]),
                            "-scale-to-x", str(pages[at][2]), "-scale-to-y", str(pages[at][3]), pdf, prefix],
                           check=True)
            written = sorted(glob.glob(prefix + "-*.ppm"))
            if len(written) != end - at:
                sys.exit("pdftoppm wrote %d pages of %d" % (len(written), end - at))
            for path in written:
                with Image.open(path) as page:
                    channels = to565(page)
                os.remove(path)
                yield channels
            at = end


def main():
    what = sys.argv[1]
    if what == "pdf":
        make_pdf(sys.argv[2], int(sys.argv[3]))
    elif what == "match":
        import numpy
        pdf, cases = sys.argv[2], sys.argv[3:]
        if not cases or len(cases) % 4:
            sys.exit("match wants PDF and PAGE RAW W H for each page")
        pages = [(int(cases[i]), cases[i + 1], int(cases[i + 2]), int(cases[i + 3])) for i in range(0, len(cases), 4)]
        for (_, raw, w, h), judged in zip(pages, judged_pages(pdf, pages)):
            ours = dump_rgb(raw, w, h)
            close = numpy.ones((h, w), dtype=bool)
            for a, b in zip(ours, judged):
                close &= numpy.abs(a - b) <= 2
            print("%.4f" % close.mean())
    elif what == "png":
        import numpy
        from PIL import Image
        image = Image.open(sys.argv[2])
        w, h = image.size
        same = all((numpy.abs(a - b) <= 1).all() for a, b in zip(to565(image), dump_rgb(sys.argv[3], w, h)))
        print(w, h, 1 if same else 0)
    elif what == "phys":
        data = open(sys.argv[2], "rb").read()
        at, found = 8, "none"
        while at + 8 <= len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"pHYs":
                found = "%d %d %d" % struct.unpack(">IIB", data[at + 8:at + 17])
                break
            at += 12 + length
        print(found)
    elif what == "margin":
        cases = sys.argv[2:]
        if len(cases) == 3:
            print(*margin(*cases))
        elif cases and len(cases) % 4 == 0:
            for at in range(0, len(cases), 4):
                print(*margin(*cases[at:at + 4]))
        else:
            sys.exit("margin wants PNG W H, or PNG W H RAW for each page")


def margin(png, w, h, raw=None):
    """The PNG's size and 1 when all outside its centred w x h window is white and the window
    holds the raw dump's pixels (when given), else 0."""
    import numpy
    from PIL import Image
    image = numpy.asarray(Image.open(png).convert("RGB")).astype(int)
    w, h = int(w), int(h)
    H, W = image.shape[:2]
    left, top = (W - w) // 2, (H - h) // 2
    mask = numpy.ones((H, W), dtype=bool)
    mask[top:top + h, left:left + w] = False
    white = (image[mask] >= 248).all() if mask.any() else True
    if raw is not None:
        window = Image.fromarray(image[top:top + h, left:left + w].astype(numpy.uint8))
        white = white and all((numpy.abs(a - b) <= 1).all() for a, b in zip(to565(window), dump_rgb(raw, w, h)))
    return W, H, 1 if white else 0

main()
