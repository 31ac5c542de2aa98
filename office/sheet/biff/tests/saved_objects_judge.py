"""LibreOffice's reading of the drawing objects of a workbook, before and after we saved it.

saved_objects_judge.py make FOLDER JPEG: a flat ODS of rectangles (one with text, one turned),
an ellipse, a block arrow (mirrored), a callout with text, a line with a head, a dashed
bent connector with a head and a straight connector, a closed and an open free-form
polygon, an arc, a PNG and a JPEG picture (the JPEG file given), a group of a rectangle
and an ellipse, a text box and a WordArt text, each with fill and line colours and a line
width of its own, is converted by LibreOffice to FOLDER/xls/objects.xls.

saved_objects_judge.py read FOLDER FILE.xls...: LibreOffice converts each FILE.xls to a flat ODS
(`--convert-to fods`, all in one start) in FOLDER/fods, and its objects are printed one a
line in drawing order, those of later sheets after "sheet N", a group's members in its place
after "member": the kind (the element, or the custom
shape's type; "freeform" for a shape of its own geometry, with its view box and path), the fill ("fill RRGGBB" or "fill
none"), the line ("line RRGGBB", its width in twips and "solid", "dash" or "none"), whether
the line ends in a head, "picture" and the MD5 of the picture's bytes, and the text; under
each, the anchor line of objects_judge.py. Of several files, each file's lines follow a line
"== FILE.xls".
"""
import base64
import hashlib
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

from objects_judge import NAMES, anchor, grid, q, soffice, twips

# element (style name at %s), fill (a colour, with "/opacity", "gradient:NAME", "hatch:NAME" or
# None), line colour, width in points, head, dashed
OBJECTS = [
    ('<draw:rect draw:style-name="%s" svg:x="48pt" svg:y="30pt" svg:width="96pt" svg:height="48pt">'
     '<text:p text:style-name="centred">Box</text:p></draw:rect>', "FF0000", "000080", 2, False, False),
    ('<draw:rect draw:style-name="%s" draw:transform="rotate (-0.523598775598299) translate (200pt 30pt)" '
     'svg:width="96pt" svg:height="48pt"/>', "00FF00", "800000", 1, False, False),
    ('<draw:ellipse draw:style-name="%s" svg:x="360pt" svg:y="30pt" svg:width="96pt" svg:height="60pt"/>',
     "FFFF00", "008000", 3, False, False),
    ('<draw:custom-shape draw:style-name="%s" svg:x="48pt" svg:y="120pt" svg:width="120pt" svg:height="60pt">'
     '<draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="right-arrow" '
     'draw:mirror-horizontal="true"/></draw:custom-shape>', "00FFFF", "000000", 1, False, False),
    ('<draw:custom-shape draw:style-name="%s" svg:x="216pt" svg:y="120pt" svg:width="120pt" svg:height="60pt">'
     '<text:p text:style-name="right">Said</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" '
     'draw:type="round-rectangular-callout"/></draw:custom-shape>', "FF00FF", "0000FF", 2, False, False),
    ('<draw:line draw:style-name="%s" svg:x1="384pt" svg:y1="120pt" svg:x2="480pt" svg:y2="180pt"/>', None,
     "C00000", 2, True, False),
    ('<draw:connector draw:style-name="%s" draw:type="standard" svg:x1="48pt" svg:y1="210pt" svg:x2="192pt" '
     'svg:y2="285pt"/>', None, "0070C0", 2, True, True),
    ('<draw:connector draw:style-name="%s" draw:type="line" svg:x1="432pt" svg:y1="210pt" svg:x2="240pt" '
     'svg:y2="285pt"/>', None, "7030A0", 4, False, False),
    ('<draw:polygon draw:style-name="%s" svg:x="48pt" svg:y="315pt" svg:width="144pt" svg:height="90pt" '
     'svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>', "4472C4", "203864", 1, False,
     False),
    ('<draw:polyline draw:style-name="%s" svg:x="240pt" svg:y="315pt" svg:width="144pt" svg:height="90pt" '
     'svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>', None, "ED7D31", 3, False,
     False),
    ('<draw:ellipse draw:style-name="%s" svg:x="48pt" svg:y="435pt" svg:width="192pt" svg:height="120pt" '
     'draw:kind="arc" draw:start-angle="0" draw:end-angle="90"/>', None, "00B050", 6, False, False),
    ('<draw:frame draw:style-name="%s" svg:x="288pt" svg:y="435pt" svg:width="72pt" svg:height="72pt">'
     '<draw:image><office:binary-data>{png}</office:binary-data></draw:image></draw:frame>', None, None, 0,
     False, False),
    ('<draw:frame draw:style-name="%s" svg:x="384pt" svg:y="435pt" svg:width="96pt" svg:height="72pt">'
     '<draw:image><office:binary-data>{jpeg}</office:binary-data></draw:image></draw:frame>', None, None, 0,
     False, False),
    ('<draw:g><draw:rect draw:style-name="%s" svg:x="48pt" svg:y="585pt" svg:width="72pt" svg:height="48pt"/>'
     '<draw:ellipse draw:style-name="%s" svg:x="144pt" svg:y="600pt" svg:width="72pt" svg:height="48pt"/>'
     '</draw:g>', "A9D18E", "385723", 1, False, False),
    ('<draw:frame draw:style-name="%s" svg:x="264pt" svg:y="585pt" svg:width="120pt" svg:height="48pt">'
     '<draw:text-box><text:p>Note</text:p></draw:text-box></draw:frame>', "FFF2CC", "BF9000", 1, False, False),
    ('<draw:custom-shape draw:style-name="%s" svg:x="48pt" svg:y="675pt" svg:width="144pt" svg:height="90pt">'
     '<text:p>Vorn</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="fontwork-wave" '
     'draw:text-path="true" draw:text-path-mode="shape" draw:text-path-scale="shape"/></draw:custom-shape>',
     "FFC000", "C55A11", 1, False, False),
    ('<draw:rect draw:style-name="%s" svg:x="240pt" svg:y="675pt" svg:width="96pt" svg:height="48pt"/>',
     "gradient:Linear", "000000", 1, False, False),
    ('<draw:ellipse draw:style-name="%s" svg:x="360pt" svg:y="675pt" svg:width="96pt" svg:height="48pt"/>',
     "gradient:Radial", "000000", 1, False, False),
    ('<draw:rect draw:style-name="%s" svg:x="240pt" svg:y="735pt" svg:width="96pt" svg:height="48pt"/>',
     "hatch:Hatched", "000000", 1, False, False),
    ('<draw:rect draw:style-name="%s" svg:x="360pt" svg:y="735pt" svg:width="96pt" svg:height="48pt"/>',
     "00FFFF/50%", "000000", 1, False, False),
    ('<draw:rect draw:style-name="%s" svg:x="480pt" svg:y="675pt" svg:width="96pt" svg:height="48pt"/>',
     "gradient:Turned", "000000", 1, False, False),
]
FILL_STYLES = ('<draw:gradient draw:name="Linear" draw:style="linear" draw:start-color="#ff0000" '
               'draw:end-color="#0000ff" draw:angle="900" draw:border="0%"/><draw:gradient draw:name="Radial" '
               'draw:style="radial" draw:start-color="#00ff00" draw:end-color="#ffffff" draw:cx="50%" draw:cy="50%" '
               'draw:border="0%"/><draw:gradient draw:name="Turned" draw:style="linear" draw:start-color="#ffff00" '
               'draw:end-color="#800080" draw:angle="300" draw:border="0%"/><draw:hatch draw:name="Hatched" draw:style="single" draw:color="#800000" '
               'draw:distance="0.1cm" draw:rotation="450"/>')


def png_bytes():
    """A 6 x 4 PNG of a colour gradient."""
    raw = b"".join(b"\0" + b"".join(bytes((40 * x, 60 * y, 200)) for x in range(6)) for y in range(4))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 6, 4, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# The texts' places: the rectangle's centred in the middle, the callout's right at the bottom.
TEXT_PLACES = {0: 'draw:textarea-vertical-align="middle"', 4: 'draw:textarea-vertical-align="bottom"'}
PARAGRAPHS = ('<style:style style:name="centred" style:family="paragraph"><style:paragraph-properties '
              'fo:text-align="center"/></style:style><style:style style:name="right" style:family="paragraph">'
              '<style:paragraph-properties fo:text-align="end"/></style:style>')


def style(name, fill, line, width, head, dashed, place=""):
    if fill is None:
        fill_part = 'draw:fill="none"'
    elif fill.startswith("gradient:"):
        fill_part = 'draw:fill="gradient" draw:fill-gradient-name="%s"' % fill.split(":")[1]
    elif fill.startswith("hatch:"):
        fill_part = ('draw:fill="hatch" draw:fill-hatch-name="%s" draw:fill-hatch-solid="true" '
                     'draw:fill-color="#FFFF00"' % fill.split(":")[1])
    else:
        colour, _, opacity = fill.partition("/")
        fill_part = 'draw:fill="solid" draw:fill-color="#%s"' % colour + (
            ' draw:opacity="%s"' % opacity if opacity else "")
    if line is None:
        line_part = 'draw:stroke="none"'
    elif dashed:
        line_part = 'draw:stroke="dash" draw:stroke-dash="Dashed" svg:stroke-color="#%s" svg:stroke-width="%dpt"' % (
            line, width)
    else:
        line_part = 'draw:stroke="solid" svg:stroke-color="#%s" svg:stroke-width="%dpt"' % (line, width)
    marker = ' draw:marker-end="Arrow" draw:marker-end-width="8pt"' if head else ""
    return ('<style:style style:name="%s" style:family="graphic"><style:graphic-properties %s %s%s %s/>'
            '</style:style>' % (name, fill_part, line_part, marker, place))


def make(folder, jpeg_path):
    with open(jpeg_path, "rb") as f:
        jpeg = f.read()
    declarations = " ".join('xmlns:%s="%s"' % pair for pair in NAMES.items())
    styles = PARAGRAPHS + "".join(style("o%d" % i, *row[1:], TEXT_PLACES.get(i, "")) for i, row in enumerate(OBJECTS))
    shapes = ""
    for i, row in enumerate(OBJECTS):
        element = row[0].replace("{png}", base64.b64encode(png_bytes()).decode()).replace(
            "{jpeg}", base64.b64encode(jpeg).decode())
        shapes += element.replace("%s", "o%d" % i)
    source = os.path.join(folder, "objects.fods")
    with open(source, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?><office:document %s office:version="1.2" '
                  'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:styles><draw:marker '
                  'draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/><draw:stroke-dash '
                  'draw:name="Dashed" draw:style="rect" draw:dots1="1" draw:dots1-length="0.2cm" '
                  'draw:distance="0.1cm"/>%s</office:styles><office:automatic-styles>%s</office:automatic-styles>'
                  '<office:body><office:spreadsheet><table:table table:name="Objects"><table:shapes>%s'
                  '</table:shapes><table:table-row><table:table-cell/></table:table-row></table:table>'
                  '</office:spreadsheet></office:body></office:document>' % (declarations, FILL_STYLES, styles, shapes))
    soffice(folder, "xls", source)


def picture_bytes(text):
    """A picture's bytes as LibreOffice exports them; a JPEG's up to its end marker (this
    LibreOffice reads a JPEG picture record 17 bytes past its end, so it exports what follows
    the picture in the file after it)."""
    data = base64.b64decode(text)
    if data.startswith(b"\xff\xd8"):
        scan = data.find(b"\xff\xda")
        end = data.find(b"\xff\xd9", scan if scan >= 0 else 0)
        data = data[:end + 2] if end >= 0 else data
    return data


def kind_of(shape):
    kind = shape.tag.split("}")[1]
    geometry = shape.find(q("draw:enhanced-geometry"))
    if geometry is not None:
        kind = geometry.get(q("draw:type"))
        return "freeform" if kind == "non-primitive" else kind
    if kind == "frame":
        return "picture" if shape.find(q("draw:image")) is not None else "textbox"
    return kind


def fill_of(properties, fills):
    """A solid fill's colour and opacity, a gradient's kind, colours, angle (a linear one's
    below 180 degrees) and centre, a bitmap's picture, or none."""
    fill = properties.get(q("draw:fill"), "none")
    if fill == "solid":
        opacity = properties.get(q("draw:opacity"))
        return properties.get(q("draw:fill-color"), "#000000")[1:].upper() + (" opacity " + opacity if opacity else "")
    if fill == "gradient":
        g = fills.get(properties.get(q("draw:fill-gradient-name")))
        if g is None:
            return "gradient missing"
        values = {n: g.get(q("draw:" + n), "-").upper() for n in (
            "style", "start-color", "end-color", "angle", "cx", "cy", "border")}
        if values["style"] == "LINEAR" and values["angle"].endswith("DEG") and float(values["angle"][:-3]) >= 180:
            # The same shade the other way round.
            values["angle"] = "%gDEG" % (float(values["angle"][:-3]) - 180)
            values["start-color"], values["end-color"] = values["end-color"], values["start-color"]
        return "gradient " + " ".join(values.values())
    if fill == "bitmap":
        image = fills.get(properties.get(q("draw:fill-image-name")))
        data = image.find(q("office:binary-data")) if image is not None else None
        return "bitmap " + (hashlib.md5(base64.b64decode(data.text or "")).hexdigest() if data is not None else "missing")
    return fill


def describe(shape, styles, fills):
    properties = styles.get(shape.get(q("draw:style-name")))
    properties = properties if properties is not None else ET.Element("none")
    fill_part = "fill " + fill_of(properties, fills)
    stroke = properties.get(q("draw:stroke"), "solid")
    line_part = "line " + (properties.get(q("svg:stroke-color"), "#000000")[1:].upper() + " " + str(
        twips(properties.get(q("svg:stroke-width"), "0in"))) + " " + stroke if stroke != "none" else "none")
    head = "head" if properties.get(q("draw:marker-end")) else "-"
    parts = [kind_of(shape), fill_part, line_part, head]
    geometry = shape.find(q("draw:enhanced-geometry"))
    if parts[0] == "freeform":
        path = " ".join(geometry.get(q("draw:enhanced-path"), "").split())
        parts.append("path %s %s" % (geometry.get(q("svg:viewBox")), path))
    image = shape.find(q("draw:image"))
    if image is not None:
        data = image.find(q("office:binary-data"))
        parts.append("picture " + (hashlib.md5(picture_bytes(data.text or "")).hexdigest()
                                   if data is not None else "missing"))
    paragraphs = shape.findall(q("text:p")) + shape.findall(q("draw:text-box") + "/" + q("text:p"))
    text = "".join("".join(p.itertext()) for p in paragraphs)
    if text:
        parts.append(text)
    return " ".join(parts)


def members(shapes, grouped=False):
    """The shapes, a group's members in its place, each with whether it is in a group."""
    for shape in shapes:
        if shape.tag == q("draw:g"):
            yield from members(shape, True)
        else:
            yield shape, grouped


def in_cells(table, sizes):
    """The objects anchored to cells, with their cells' places on the even grid (twips)."""
    row = 0
    for row_element in table.iter(q("table:table-row")):
        column = 0
        for cell in row_element:
            if cell.tag not in (q("table:table-cell"), q("table:covered-table-cell")):
                continue
            tops = [child for child in cell if child.tag.startswith("{%s}" % NAMES["draw"])]
            for top in tops:
                for member in members([top]):
                    yield member, column * sizes[0], row * sizes[1], top
            column += int(cell.get(q("table:number-columns-repeated"), "1"))
        row += int(row_element.get(q("table:number-rows-repeated"), "1"))


def moved(shape, x, y):
    """The shape's frame attributes with the cell's place added."""
    if x == 0 and y == 0:
        return shape
    copy = ET.Element(shape.tag, dict(shape.attrib))
    for child in shape:
        copy.append(child)
    for name, by in (("svg:x", x), ("svg:y", y), ("svg:x1", x), ("svg:y1", y), ("svg:x2", x), ("svg:y2", y)):
        if copy.get(q(name)) is not None:
            copy.set(q(name), "%dpt" % round((twips(copy.get(q(name))) + by) / 20.0))
    transform = copy.get(q("draw:transform"), "")
    if "translate" in transform:
        head, tail = transform.split("translate")
        left, top = (twips(part) for part in tail.strip(" ()").split()[:2])
        copy.set(q("draw:transform"), "%stranslate (%dpt %dpt)" % (head, round((left + x) / 20.0),
                                                                   round((top + y) / 20.0)))
    return copy


def read(folder, paths):
    out = os.path.join(folder, "fods")
    made = [os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".fods") for path in paths]
    for stale in made:
        if os.path.exists(stale):
            os.remove(stale)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
                    "--convert-to", "fods", "--outdir", out] + list(paths), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    for path, converted in zip(paths, made):
        if len(paths) > 1:
            print("==", path)
        print_objects(converted)


def print_objects(converted):
    root = ET.parse(converted).getroot()
    sizes = grid(root)
    styles = {s.get(q("style:name")): s.find(q("style:graphic-properties")) for s in root.iter(q("style:style"))}
    fills = {f.get(q("draw:name")): f for kind in ("draw:gradient", "draw:fill-image") for f in root.iter(q(kind))}
    for index, table in enumerate(root.iter(q("table:table"))):
        placed = []
        for shapes in table.iter(q("table:shapes")):
            placed += [(member, 0, 0, top) for top in shapes for member in members([top])]
        placed += list(in_cells(table, sizes))
        # Drawing order, whichever the objects are anchored to; a group's members at its place.
        placed.sort(key=lambda entry: int(entry[3].get(q("draw:z-index"), "0")))
        for (shape, grouped), x, y, _ in placed:
            print(("" if index == 0 else "sheet %d " % index) + ("member " if grouped else "") +
                  describe(shape, styles, fills))
            print(anchor(moved(shape, x, y), sizes))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3:])
    else:
        sys.stderr.write("usage: saved_objects_judge.py make FOLDER JPEG | read FOLDER FILE.xls...\n")
        sys.exit(2)


if __name__ == "__main__":
    main()
