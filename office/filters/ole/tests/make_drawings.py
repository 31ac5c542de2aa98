#!/usr/bin/python3
"""Has LibreOffice write Word 97 documents with drawings, and reads their drawing records.

Usage: make_drawings.py FOLDER

Writes FOLDER/drawings.doc (shapes: a filled rectangle with a thick dashed line, an
ellipse, a line with arrowheads, a group of two shapes inside a group, a rotated custom
star; and two PNG pictures, one floating, one inline) from a flat OpenDocument text that
`soffice --convert-to doc` converts, then, read with olefile:
  FOLDER/drawings.dgg       the table stream's drawing data (fcDggInfo, lcbDggInfo)
  FOLDER/drawings.data      the "Data" stream
  FOLDER/drawings.wordstream the "WordDocument" stream
  FOLDER/drawings.judge     what this script's own walk of the drawing data finds, one line
                            a record: "blip BTWIN32 SIZE FODELAY", "shape SPID TYPE FLAGS
                            PARENT" (PARENT the spid of the group shape it belongs to, 0 at
                            the top), "prop SPID ID VALUE" for each primary property entry.
FOLDER/boxes.doc, text boxes: a frame's text box of two paragraphs, a rectangle holding a
line of text and a group of a text box and an ellipse, on pages coloured #ccffee (which
LibreOffice saves as a background shape); and FOLDER/picture.doc, the first picture twice on a page of its own, at the top with
contrast 30 % and brightness -20 %, below without settings, with
  FOLDER/picture.dgg, FOLDER/picture.wordstream   as above
  FOLDER/picture.judge      LibreOffice's drawing of that .doc (its PDF, rendered by
                            pdftoppm at 96 dpi): "adjusted R G B" and "plain R G B", the mean
                            colour inside each picture.
FOLDER/headers.doc, a header of drawings: a red rectangle and a text box beside it in the
page's header, the body a paragraph of text.
One LibreOffice start converts the four documents.
Exit 0 when all exist.
"""
import base64
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import olefile


def png(width, height, seed):
    """A small RGB PNG of a gradient."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(((x * 7 + seed) & 255, (y * 5 + seed) & 255, (x ^ y) & 255))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
            chunk(b"IEND", b""))


# The start of a flat OpenDocument text, up to its styles.
PROLOGUE = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">"""


def document():
    pictures = [base64.b64encode(png(40, 30, 11)).decode(), base64.b64encode(png(24, 24, 99)).decode()]
    return f"""{PROLOGUE}
<office:automatic-styles>
 <style:style style:name="red" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#ff0000" svg:stroke-color="#000000"
   draw:stroke="dash" svg:stroke-width="0.1cm" style:wrap="parallel" style:run-through="foreground"/>
 </style:style>
 <style:style style:name="blue" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#3366cc" svg:stroke-color="#003300"
   svg:stroke-width="0.05cm" draw:shadow="visible" draw:shadow-offset-x="0.2cm" draw:shadow-offset-y="0.2cm"
   style:wrap="none" style:run-through="background"/>
 </style:style>
 <style:style style:name="arrow" style:family="graphic">
  <style:graphic-properties svg:stroke-color="#00aa00" svg:stroke-width="0.08cm" draw:marker-end="Arrow"
   draw:marker-end-width="0.3cm"/>
 </style:style>
 <style:style style:name="pic" style:family="graphic">
  <style:graphic-properties style:wrap="parallel" draw:contrast="30%" draw:luminance="-20%"/>
 </style:style>
</office:automatic-styles>
<office:body><office:text>
 <text:p>Drawings and pictures.
  <draw:rect draw:style-name="red" text:anchor-type="paragraph" svg:x="1cm" svg:y="1cm" svg:width="4cm"
   svg:height="2cm"/>
  <draw:ellipse draw:style-name="blue" text:anchor-type="paragraph" svg:x="6cm" svg:y="1cm" svg:width="3cm"
   svg:height="2cm"/>
  <draw:line draw:style-name="arrow" text:anchor-type="paragraph" svg:x1="1cm" svg:y1="4cm" svg:x2="8cm"
   svg:y2="5cm"/>
 </text:p>
 <text:p>A group.
  <draw:g text:anchor-type="paragraph">
   <draw:rect draw:style-name="red" svg:x="1cm" svg:y="7cm" svg:width="2cm" svg:height="1cm"/>
   <draw:g>
    <draw:ellipse draw:style-name="blue" svg:x="4cm" svg:y="7cm" svg:width="2cm" svg:height="2cm"/>
    <draw:rect draw:style-name="blue" svg:x="7cm" svg:y="7cm" svg:width="1cm" svg:height="2cm"/>
   </draw:g>
  </draw:g>
 </text:p>
 <text:p>A star.
  <draw:custom-shape draw:style-name="red" text:anchor-type="paragraph" svg:x="2cm" svg:y="10cm"
   svg:width="3cm" svg:height="3cm" draw:transform="rotate(0.5235987756) translate(2cm 13cm)">
   <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="star5" draw:enhanced-path="M 10800 0 L 13300 8300 21600 8300 14900 13400 17400 21600 10800 16600 4200 21600 6700 13400 0 8300 8300 8300 Z N"/>
  </draw:custom-shape>
 </text:p>
 <text:p>Pictures.
  <draw:frame draw:style-name="pic" text:anchor-type="paragraph" svg:x="9cm" svg:y="10cm" svg:width="4cm"
   svg:height="3cm"><draw:image><office:binary-data>{pictures[0]}</office:binary-data></draw:image></draw:frame>
  <draw:frame text:anchor-type="as-char" svg:width="2cm" svg:height="2cm"><draw:image>
   <office:binary-data>{pictures[1]}</office:binary-data></draw:image></draw:frame>
 </text:p>
</office:text></office:body></office:document>
"""


def boxes_document():
    """Text boxes: a frame's, a rectangle's text, and one in a group beside an ellipse, on
    coloured pages."""
    return f"""{PROLOGUE}
<office:automatic-styles>
 <style:page-layout style:name="coloured"><style:page-layout-properties fo:background-color="#ccffee"/>
 </style:page-layout>
 <style:style style:name="box" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#ffee99" svg:stroke-color="#000000"
   svg:stroke-width="0.03cm" style:wrap="parallel"/>
 </style:style>
 <style:style style:name="blue" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#3366cc" svg:stroke-color="#003300"
   svg:stroke-width="0.05cm" style:wrap="none" style:run-through="background"/>
 </style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="coloured"/>
</office:master-styles>
<office:body><office:text>
 <text:p>Text boxes.
  <draw:frame draw:style-name="box" text:anchor-type="paragraph" svg:x="1cm" svg:y="1cm" svg:width="6cm"
   svg:height="3cm"><draw:text-box><text:p>First box line one.</text:p><text:p>Second line of the box.</text:p>
   </draw:text-box></draw:frame>
  <draw:rect draw:style-name="box" text:anchor-type="paragraph" svg:x="9cm" svg:y="1cm" svg:width="5cm"
   svg:height="3cm"><text:p>Text in a rectangle.</text:p></draw:rect>
 </text:p>
 <text:p>A group with text.
  <draw:g text:anchor-type="paragraph">
   <draw:rect draw:style-name="box" svg:x="1cm" svg:y="6cm" svg:width="5cm" svg:height="2cm">
    <text:p>Grouped words.</text:p></draw:rect>
   <draw:ellipse draw:style-name="blue" svg:x="7cm" svg:y="6cm" svg:width="3cm" svg:height="2cm"/>
  </draw:g>
 </text:p>
 <text:p>After the boxes.</text:p>
</office:text></office:body></office:document>
"""


def headers_document():
    """A header holding a rectangle and a text box, above a paragraph of the body."""
    return f"""{PROLOGUE}
<office:automatic-styles>
 <style:page-layout style:name="headed"><style:page-layout-properties fo:margin-top="1cm"/>
  <style:header-style><style:header-footer-properties fo:min-height="2cm"/></style:header-style>
 </style:page-layout>
 <style:style style:name="red" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#ff0000" svg:stroke-color="#000000"
   style:wrap="none" style:run-through="foreground"/>
 </style:style>
 <style:style style:name="box" style:family="graphic">
  <style:graphic-properties draw:fill="solid" draw:fill-color="#ffee99" svg:stroke-color="#000000"
   svg:stroke-width="0.03cm" style:wrap="none" style:run-through="foreground"/>
 </style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="headed">
 <style:header><text:p>A header with drawings.
  <draw:rect draw:style-name="red" text:anchor-type="paragraph" svg:x="9cm" svg:y="0cm" svg:width="3cm"
   svg:height="1cm"/>
  <draw:frame draw:style-name="box" text:anchor-type="paragraph" svg:x="13cm" svg:y="0cm" svg:width="4cm"
   svg:height="1cm"><draw:text-box><text:p>In the header box</text:p></draw:text-box></draw:frame>
 </text:p></style:header>
</style:master-page></office:master-styles>
<office:body><office:text>
 <text:p>The body of a document whose header holds drawings.</text:p>
</office:text></office:body></office:document>
"""


def picture_document():
    """The first picture twice, placed on the page: adjusted above, plain below."""
    picture = base64.b64encode(png(40, 30, 11)).decode()
    place = ('style:horizontal-pos="from-left" style:horizontal-rel="page" style:vertical-pos="from-top" '
             'style:vertical-rel="page" style:wrap="none"')
    frame = ('<draw:frame draw:style-name="{style}" text:anchor-type="page" text:anchor-page-number="1" '
             'svg:x="2cm" svg:y="{y}cm" svg:width="4cm" svg:height="3cm"><draw:image><office:binary-data>'
             f'{picture}</office:binary-data></draw:image></draw:frame>')
    return f"""{PROLOGUE}
<office:automatic-styles>
 <style:style style:name="adjusted" style:family="graphic">
  <style:graphic-properties {place} draw:contrast="30%" draw:luminance="-20%"/>
 </style:style>
 <style:style style:name="plain" style:family="graphic">
  <style:graphic-properties {place}/>
 </style:style>
</office:automatic-styles>
<office:body><office:text>
 {frame.format(style="adjusted", y=2)}
 {frame.format(style="plain", y=10)}
 <text:p/>
</office:text></office:body></office:document>
"""


def read_ppm(path):
    """Width, height and RGB rows of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:]
    return width, height, [pixels[3 * width * y:3 * width * (y + 1)] for y in range(height)]


def mean_inside(rows, width, top, bottom):
    """The mean colour inside the picture drawn between rows top and bottom: the box of the
    pixels that are not the page's white, 3 pixels in from its edges (where smoothing mixes
    the picture with the page)."""
    inked = [(x, y) for y in range(top, bottom) for x in range(width) if min(rows[y][3 * x:3 * x + 3]) < 250]
    left, right = min(x for x, _ in inked) + 3, max(x for x, _ in inked) - 3
    high, low = min(y for _, y in inked) + 3, max(y for _, y in inked) - 3
    sums = [0, 0, 0]
    for y in range(high, low + 1):
        for x in range(left, right + 1):
            for c in range(3):
                sums[c] += rows[y][3 * x + c]
    count = (right - left + 1) * (low - high + 1)
    return [round(v / count, 2) for v in sums]


def drawn_means(folder, work, profile):
    """LibreOffice's drawing of picture.doc: the mean colours of its two pictures."""
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", work, os.path.join(folder, "picture.doc")], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=180)
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", os.path.join(work, "picture.pdf"),
                    os.path.join(work, "page")], check=True, timeout=60)
    page = [name for name in os.listdir(work) if name.startswith("page") and name.endswith(".ppm")][0]
    width, height, rows = read_ppm(os.path.join(work, page))
    # The pictures stand at 2 cm and 10 cm from the top, 3 cm high: the page's halves hold one each.
    middle = int(7 * 96 / 2.54)
    return mean_inside(rows, width, 0, middle), mean_inside(rows, width, middle, height)


def table_stream(ole, word):
    flags = struct.unpack_from("<H", word, 0x0A)[0]
    return ole.openstream("1Table" if flags & 0x200 else "0Table").read()


def drawing_data(word, table):
    fc, lcb = struct.unpack_from("<II", word, 154 + 50 * 8)
    return table[fc:fc + lcb]


def walk(data, out, parent=0, depth=0):
    """The records of a container body, shapes and their tables listed."""
    position = 0
    current = [None]
    group_parent = parent
    while position + 8 <= len(data):
        first, length = struct.unpack_from("<II", data, position)
        kind, instance = first >> 16, (first >> 4) & 0xFFF
        body = data[position + 8:position + 8 + length]
        position += 8 + length
        if kind in (0xF000, 0xF001, 0xF002):
            walk(body, out, parent, depth + 1)
        elif kind == 0xF003:
            walk(body, out, group_parent, depth + 1)
        elif kind == 0xF004:
            spid, flags = shape(body, instance, group_parent, out)
            if flags & 1 and not flags & 4:
                group_parent = spid
        elif kind == 0xF007:
            bt, size, delay = body[0], struct.unpack_from("<I", body, 20)[0], struct.unpack_from("<I", body, 28)[0]
            out.append(f"blip {bt} {size} {delay}")
    return out


def shape(body, _, parent, out):
    position = 0
    spid = flags = 0
    while position + 8 <= len(body):
        first, length = struct.unpack_from("<II", body, position)
        kind, instance = first >> 16, (first >> 4) & 0xFFF
        record = body[position + 8:position + 8 + length]
        position += 8 + length
        if kind == 0xF00A:
            spid, flags = struct.unpack_from("<II", record, 0)
            out.append(f"shape {spid} {instance} {flags} {parent if flags & 2 else 0}")
        elif kind == 0xF00B:
            for i in range(instance):
                pid, value = struct.unpack_from("<Hi", record, 6 * i)
                out.append(f"prop {spid} {pid & 0x3FFF} {value}")
    return spid, flags


def judge(data):
    """The walk of the data as Word keeps it: labels before each drawing."""
    out = []
    position = 0
    labels = 0
    while position + 8 <= len(data):
        if labels:
            labels -= 1
            position += 1
        first, length = struct.unpack_from("<II", data, position)
        kind = first >> 16
        body = data[position + 8:position + 8 + length]
        position += 8 + length
        if kind == 0xF000:
            walk(body, out)
            dgg = body.find(b"\x06\xf0")
            labels = struct.unpack_from("<I", body, dgg - 2 + 8 + 12)[0]
        elif kind == 0xF002:
            walk(body, out)
    return out


def main():
    folder = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        profile = "file://" + os.path.join(work, "profile")
        sources = []
        for name, text in (("drawings", document()), ("picture", picture_document()), ("boxes", boxes_document()),
                           ("headers", headers_document())):
            sources.append(os.path.join(work, name + ".fodt"))
            with open(sources[-1], "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "doc",
                        "--outdir", folder, *sources], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=180)
        adjusted, plain = drawn_means(folder, work, profile)
    data = streams(folder, "drawings", with_data=True)
    with open(os.path.join(folder, "drawings.judge"), "w") as f:
        f.write("\n".join(judge(data)) + "\n")
    streams(folder, "picture", with_data=False)
    with open(os.path.join(folder, "picture.judge"), "w") as f:
        f.write(f"adjusted {' '.join(map(str, adjusted))}\nplain {' '.join(map(str, plain))}\n")
    return 0


def streams(folder, name, with_data):
    """NAME.doc's drawing data, WordDocument stream (and Data stream) written beside it."""
    ole = olefile.OleFileIO(os.path.join(folder, name + ".doc"), raise_defects=olefile.DEFECT_INCORRECT)
    word = ole.openstream("WordDocument").read()
    data = drawing_data(word, table_stream(ole, word))
    with open(os.path.join(folder, name + ".dgg"), "wb") as f:
        f.write(data)
    if with_data:
        with open(os.path.join(folder, name + ".data"), "wb") as f:
            f.write(ole.openstream("Data").read() if ole.exists("Data") else b"")
    with open(os.path.join(folder, name + ".wordstream"), "wb") as f:
        f.write(word)
    return data


if __name__ == "__main__":
    sys.exit(main())
