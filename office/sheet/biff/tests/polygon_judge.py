"""Reads back the polygons of a workbook we saved, through LibreOffice.

polygon_judge.py FOLDER SAVED.xls: LibreOffice converts the file to XLSX (in FOLDER), and one
line per shape of its own geometry on the first sheet is printed in drawing order: the cells
of its corners (column,row), "closed" (the path closes, or its last point is its first, which
is then left out) or "open", the box of its path's points and then each point, all in
thousandths of the path's own width and height (rounded).
"""
import os
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}


def corner(anchor, name):
    at = anchor.find("xdr:" + name, NS)
    return "%s,%s" % (at.find("xdr:col", NS).text, at.find("xdr:row", NS).text)


def thousandths(value, extent):
    return int(round(int(value) * 1000.0 / int(extent))) if int(extent) else 0


def describe(path):
    width, height = path.get("w", "0"), path.get("h", "0")
    points = []
    for step in path:
        for pt in step.findall("a:pt", NS):
            points.append((thousandths(pt.get("x"), width), thousandths(pt.get("y"), height)))
    if not points:
        return "no points"
    closed = path.find("a:close", NS) is not None
    if len(points) > 2 and points[-1] == points[0]:
        closed = True
        points.pop()
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = "box=%d,%d-%d,%d" % (min(xs), min(ys), max(xs), max(ys))
    return " ".join(["closed" if closed else "open", box] + ["%d,%d" % p for p in points])


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr if len(sys.argv) != 2 else sys.stdout)
        return 0 if len(sys.argv) == 2 else 2
    folder, saved = sys.argv[1], sys.argv[2]
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
                    "--convert-to", "xlsx", "--outdir", folder, saved], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    book = zipfile.ZipFile(os.path.join(folder, os.path.splitext(os.path.basename(saved))[0] + ".xlsx"))
    if "xl/drawings/drawing1.xml" not in book.namelist():
        print("no drawing")
        return 0
    root = ET.fromstring(book.read("xl/drawings/drawing1.xml"))
    for anchor in root.findall("xdr:twoCellAnchor", NS):
        place = corner(anchor, "from") + " " + corner(anchor, "to")
        for shape in anchor.findall("xdr:sp", NS):
            path = shape.find(".//a:custGeom/a:pathLst/a:path", NS)
            if path is not None:
                print("%s %s" % (place, describe(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
