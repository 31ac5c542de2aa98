"""LibreOffice's own reading of the drawing objects of a workbook it wrote.

objects_judge.py FOLDER: a flat ODS of a bent connector with an arrow head at its end, a
straight connector, a closed and an open free-form polygon, an arc and a WordArt text (each
in a colour and line width of its own) is converted by LibreOffice to FOLDER/objects.xls, and
that .xls back to a flat ODS (`--convert-to fods`), whose objects are printed one a line in
drawing order: their kind ("connector", "freeform" for a shape of its own geometry, or the
custom shape's type), line colour (RRGGBB), line width in twips, whether the line ends in a
head, and the text. Under each, "  anchor" and the frame's two corners as cell plus offset on
the sheet's even grid (column, 1/1024 of its width, row, 1/256 of its height), the turn in
degrees and the flips (H across, V up and down, - none).
"""
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

NAMES = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
# element, colour, width in points, the frame's attributes
OBJECTS = [
    ('<draw:connector draw:style-name="%s" draw:type="standard" svg:x1="48pt" svg:y1="30pt" svg:x2="192pt" '
     'svg:y2="105pt"/>', "C00000", 2, True),
    ('<draw:connector draw:style-name="%s" draw:type="line" svg:x1="432pt" svg:y1="30pt" svg:x2="240pt" '
     'svg:y2="105pt"/>', "0070C0", 4, False),
    ('<draw:polygon draw:style-name="%s" svg:x="48pt" svg:y="150pt" svg:width="144pt" svg:height="90pt" '
     'svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>', "4472C4", 1, False),
    ('<draw:polyline draw:style-name="%s" svg:x="240pt" svg:y="150pt" svg:width="144pt" svg:height="90pt" '
     'svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>', "7030A0", 3, False),
    ('<draw:ellipse draw:style-name="%s" svg:x="48pt" svg:y="285pt" svg:width="192pt" svg:height="120pt" '
     'draw:kind="arc" draw:start-angle="0" draw:end-angle="90"/>', "00B050", 6, False),
    ('<draw:custom-shape draw:style-name="%s" svg:x="288pt" svg:y="300pt" svg:width="144pt" svg:height="90pt">'
     '<text:p>Vorn</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="fontwork-wave" '
     'draw:text-path="true" draw:text-path-mode="shape" draw:text-path-scale="shape"/></draw:custom-shape>',
     "FFC000", 1, False),
]


def style(index, colour, width, head):
    marker = ' draw:marker-end="Arrow" draw:marker-end-width="8pt"' if head else ""
    return ('<style:style style:name="o%d" style:family="graphic"><style:graphic-properties draw:stroke="solid" '
            'svg:stroke-color="#%s" svg:stroke-width="%dpt" draw:fill="solid" draw:fill-color="#%s"%s/>'
            '</style:style>' % (index, colour, width, colour, marker))


def write_ods(path):
    declarations = " ".join('xmlns:%s="%s"' % pair for pair in NAMES.items())
    styles = "".join(style(i, colour, width, head) for i, (_, colour, width, head) in enumerate(OBJECTS))
    shapes = "".join(element % ("o%d" % i) for i, (element, _, _, _) in enumerate(OBJECTS))
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?><office:document %s office:version="1.2" '
                  'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:styles><draw:marker '
                  'draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/></office:styles>'
                  '<office:automatic-styles>%s</office:automatic-styles><office:body><office:spreadsheet>'
                  '<table:table table:name="Objects"><table:shapes>%s</table:shapes><table:table-row>'
                  '<table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>'
                  '</office:document>' % (declarations, styles, shapes))


def soffice(folder, target, source):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
                    "--convert-to", target, "--outdir", os.path.join(folder, target), source], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def twips(length):
    units = {"in": 1440.0, "cm": 1440 / 2.54, "mm": 144 / 2.54, "pt": 20.0}
    for unit, factor in units.items():
        if length.endswith(unit):
            return round(float(length[:-len(unit)]) * factor)
    return 0


def length(element, name):
    return twips(element.get(q(name), "0in"))


def grid(root):
    """The width of every column and the height of every row in twips: the export's one of each."""
    column = next(root.iter(q("style:table-column-properties"))).get(q("style:column-width"))
    row = next(root.iter(q("style:table-row-properties"))).get(q("style:row-height"))
    return twips(column), twips(row)


def cell(position, size, unit):
    index = int(position // size)
    return "%d %d" % (index, round((position - index * size) * unit / size))


def anchor(shape, sizes):
    """The frame's corners as cells plus offsets, its turn and its flips."""
    flips = ""
    if shape.get(q("svg:x1")) is not None:
        x1, y1, x2, y2 = (length(shape, "svg:" + n) for n in ("x1", "y1", "x2", "y2"))
        flips = ("H" if x1 > x2 else "") + ("V" if y1 > y2 else "")
        left, top, right, bottom = min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)
    else:
        left, top = length(shape, "svg:x"), length(shape, "svg:y")
        transform = shape.get(q("draw:transform"), "")
        if "translate" in transform and shape.get(q("svg:x")) is None:
            # A turned frame is placed by its turned corner.
            left, top = (twips(part) for part in transform.split("translate")[1].strip(" ()").split()[:2])
        right, bottom = left + length(shape, "svg:width"), top + length(shape, "svg:height")
        geometry = shape.find(q("draw:enhanced-geometry"))
        if geometry is not None:
            flips = ("H" if geometry.get(q("draw:mirror-horizontal")) == "true" else "") + (
                "V" if geometry.get(q("draw:mirror-vertical")) == "true" else "")
    transform = shape.get(q("draw:transform"), "")
    turn = 0
    if "rotate" in transform:
        turn = round(math.degrees(-float(transform.split("rotate")[1].strip(" (").split(")")[0]))) % 360
    (width, height) = sizes
    return "  anchor %s %s %s %s turn %d flip %s" % (cell(left, width, 1024), cell(top, height, 256),
                                                     cell(right, width, 1024), cell(bottom, height, 256), turn,
                                                     flips or "-")


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NAMES[prefix], local)


def main():
    folder = sys.argv[1]
    source = os.path.join(folder, "objects.fods")
    write_ods(source)
    soffice(folder, "xls", source)
    xls = os.path.join(folder, "xls", "objects.xls")
    soffice(folder, "fods", xls)
    root = ET.parse(os.path.join(folder, "fods", "objects.fods")).getroot()
    sizes = grid(root)
    styles = {s.get(q("style:name")): s.find(q("style:graphic-properties")) for s in root.iter(q("style:style"))}
    for shapes in root.iter(q("table:shapes")):
        for shape in shapes:
            kind = shape.tag.split("}")[1]
            geometry = shape.find(q("draw:enhanced-geometry"))
            if geometry is not None:
                kind = geometry.get(q("draw:type"))
                kind = "freeform" if kind == "non-primitive" else kind
            properties = styles.get(shape.get(q("draw:style-name")))
            colour = properties.get(q("svg:stroke-color"), "#000000")[1:].upper()
            width = twips(properties.get(q("svg:stroke-width"), "0in"))
            head = "head" if properties.get(q("draw:marker-end")) else "-"
            text = "".join("".join(p.itertext()) for p in shape.findall(q("text:p")))
            print(" ".join(part for part in (kind, colour, str(width), head, text) if part))
            print(anchor(shape, sizes))
        break


if __name__ == "__main__":
    main()
