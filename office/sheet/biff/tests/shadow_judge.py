"""The shadows of a workbook's shapes as LibreOffice reads them.

shadow_judge.py make FOLDER: LibreOffice writes FOLDER/source.xls from a flat ODS sheet whose
two shapes cast shadows (an offset one up and right in a dark blue, one down and left in red).
shadow_judge.py read FOLDER BOOK...: LibreOffice converts each BOOK to flat ODS (in FOLDER, all
in one start) and one line per shape of the first sheet is printed: its shadow's offsets (twips)
and colour, or "none"; of several books, each book's lines follow a line "== BOOK".
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
}
SHAPE = ('<draw:custom-shape draw:style-name="{style}" svg:width="3cm" svg:height="2cm" svg:x="{x}cm" '
         'svg:y="1cm"><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle" '
         'draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 Z N"/></draw:custom-shape>')
STYLE = ('<style:style style:name="{name}" style:family="graphic"><style:graphic-properties draw:fill="solid" '
         'draw:fill-color="#729fcf" draw:shadow="visible" draw:shadow-offset-x="{dx}" draw:shadow-offset-y="{dy}" '
         'draw:shadow-color="{colour}"/></style:style>')
SOURCE = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="{office}" xmlns:style="{style}" xmlns:table="{table}" xmlns:draw="{draw}"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>{styles}</office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="Sheet1"><table:shapes>{shapes}</table:shapes>
 <table:table-row><table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
"""


def convert(folder, paths, kind):
    """The files LibreOffice made of PATHS in one start; none left from an earlier run."""
    made = [os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + "." + kind) for path in paths]
    for path in made:
        if os.path.exists(path):
            os.remove(path)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
                    "--convert-to", kind, "--outdir", folder] + list(paths), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return made


def make(folder):
    styles = STYLE.format(name="up", dx="0.2cm", dy="-0.1cm", colour="#102030") + STYLE.format(
        name="down", dx="-0.3cm", dy="0.25cm", colour="#c00000")
    shapes = SHAPE.format(style="up", x=1) + SHAPE.format(style="down", x=6)
    source = os.path.join(folder, "source.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(SOURCE.format(styles=styles, shapes=shapes, **NS))
    convert(folder, [source], "xls")


def graphic_styles(root):
    styles = {}
    for style in root.iter("{%s}style" % NS["style"]):
        if style.get("{%s}family" % NS["style"]) == "graphic":
            styles[style.get("{%s}name" % NS["style"])] = style
    return styles


def prop(styles, name, attribute):
    seen = set()
    while name in styles and name not in seen:
        seen.add(name)
        props = styles[name].find("style:graphic-properties", NS)
        if props is not None and props.get("{%s}%s" % (NS["draw"], attribute)) is not None:
            return props.get("{%s}%s" % (NS["draw"], attribute))
        name = styles[name].get("{%s}parent-style-name" % NS["style"])
    return None


UNITS = {"in": 1440.0, "cm": 1440.0 / 2.54, "mm": 144.0 / 2.54, "pt": 20.0}


def twips(length):
    for unit, per in UNITS.items():
        if length.endswith(unit):
            return "%.1f" % (float(length[:-len(unit)]) * per)
    return "-"


def shapes(table):
    """The shapes of a sheet in document order: free ones and those anchored to cells."""
    for holder in table.iter():
        if holder.tag in ("{%s}shapes" % NS["table"], "{%s}table-cell" % NS["table"]):
            for shape in holder:
                if shape.tag.startswith("{%s}" % NS["draw"]) and shape.get("{%s}style-name" % NS["draw"]):
                    yield shape


def read(folder, books):
    for book, converted in zip(books, convert(folder, books, "fods")):
        if len(books) > 1:
            print("==", book)
        read_converted(converted)


def read_converted(converted):
    root = ET.parse(converted).getroot()
    styles = graphic_styles(root)
    for shape in shapes(root.find(".//table:table", NS)):
        name = shape.get("{%s}style-name" % NS["draw"])
        if prop(styles, name, "shadow") != "visible":
            print("none")
            continue
        dx, dy = (twips(prop(styles, name, a) or "") for a in ("shadow-offset-x", "shadow-offset-y"))
        print(dx, dy, prop(styles, name, "shadow-color"))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3:])


if __name__ == "__main__":
    main()
