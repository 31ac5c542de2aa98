"""Reads back the drawing objects of workbooks we saved, through LibreOffice.

drawing_judge.py FOLDER SAVED.xls... [-- PICTURE...]: LibreOffice converts each file to XLSX (in
FOLDER, all in one start), and one line per shape of the first sheet's drawing is printed in
drawing order: its kind (the preset geometry's name, "pic" for a picture), the cells of its
corners (column,row), the head kinds of its line ends, its text and, for a picture, the name of
the PICTURE file whose bytes it holds (else the MD5 of its bytes). Of several files, each
file's lines follow a line "== SAVED.xls".
"""
import hashlib
import os
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
}
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"


def corner(anchor, name):
    at = anchor.find("xdr:" + name, NS)
    return "%s,%s" % (at.find("xdr:col", NS).text, at.find("xdr:row", NS).text)


def heads(shape):
    line = shape.find(".//a:ln", NS)
    if line is None:
        return ""
    ends = []
    for end in ("headEnd", "tailEnd"):
        node = line.find("a:" + end, NS)
        if node is not None and node.get("type", "none") != "none":
            ends.append("%s=%s/%s/%s" % (end, node.get("type"), node.get("w", "med"), node.get("len", "med")))
    return " ".join(ends)


def main():
    folder, rest = sys.argv[1], sys.argv[2:]
    books, pictures = (rest[:rest.index("--")], rest[rest.index("--") + 1:]) if "--" in rest else (rest, [])
    known = {}
    for picture in pictures:
        with open(picture, "rb") as f:
            known[f.read()] = os.path.basename(picture)
    made = [os.path.join(folder, os.path.splitext(os.path.basename(saved))[0] + ".xlsx") for saved in books]
    for stale in made:
        if os.path.exists(stale):
            os.remove(stale)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
                    "--convert-to", "xlsx", "--outdir", folder] + books, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for saved, converted in zip(books, made):
        if len(books) > 1:
            print("==", saved)
        print_shapes(converted, known)


def print_shapes(converted, known):
    book = zipfile.ZipFile(converted)
    names = book.namelist()
    if "xl/drawings/drawing1.xml" not in names:
        print("no drawing")
        return
    rels = {}
    if "xl/drawings/_rels/drawing1.xml.rels" in names:
        for rel in ET.fromstring(book.read("xl/drawings/_rels/drawing1.xml.rels")).iter(REL):
            rels[rel.get("Id")] = os.path.normpath(os.path.join("xl/drawings", rel.get("Target")))
    root = ET.fromstring(book.read("xl/drawings/drawing1.xml"))
    for anchor in root.findall("xdr:twoCellAnchor", NS):
        place = corner(anchor, "from") + " " + corner(anchor, "to")
        picture = anchor.find("xdr:pic", NS)
        if picture is not None:
            blip = picture.find(".//a:blip", NS)
            target = rels.get(blip.get("{%s}embed" % NS["r"]), "")
            data = book.read(target) if target in names else None
            name = "missing" if data is None else known.get(data, hashlib.md5(data).hexdigest())
            print("pic %s %s" % (place, name))
            continue
        for shape in anchor.findall("xdr:sp", NS) + anchor.findall("xdr:cxnSp", NS):
            geometry = shape.find(".//a:prstGeom", NS)
            kind = geometry.get("prst") if geometry is not None else "custom"
            text = "".join(t.text or "" for t in shape.findall(".//a:t", NS))
            line = " ".join(part for part in (kind, place, heads(shape), repr(text) if text else "") if part)
            print(line)


if __name__ == "__main__":
    main()
