"""The pictures of a saved DOCX against the files they came from, judged three ways.

Arguments: the DOCX, a scratch folder, then the picture files in the order the document
holds them. For each picture of word/document.xml (a "v:imagedata" or a "w:drawing" blip), in
order, one line: its part name, its content type, whether Pillow decodes the part to the
file's pixels ("same" or "differ"), and whether python3-docx reaches the same part through
the relationship ("docx" or "no docx"). Then LibreOffice's PDF of the DOCX drawn by pdftoppm
at 72 dpi: for each file, the box of its own colour on the first page (the file's most
common colour, within 60 of it in every channel), as left, top, width and height."""
import io
import os
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

import docx
from PIL import Image

R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
V = "{urn:schemas-microsoft-com:vml}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def content_type(package, part):
    types = ET.fromstring(package.read("[Content_Types].xml"))
    for entry in types:
        if entry.tag.endswith("Override") and entry.get("PartName") == "/" + part:
            return entry.get("ContentType")
    extension = part.rsplit(".", 1)[-1].lower()
    for entry in types:
        if entry.tag.endswith("Default") and entry.get("Extension").lower() == extension:
            return entry.get("ContentType")
    return "none"


def pixels(data):
    return Image.open(io.BytesIO(data)).convert("RGB").tobytes()


def relationship_ids(package):
    body = ET.fromstring(package.read("word/document.xml"))
    for element in body.iter():
        if element.tag == V + "imagedata":
            yield element.get(R + "id")
        elif element.tag == A + "blip":
            yield element.get(R + "embed")


def judge_parts(path, files):
    package = zipfile.ZipFile(path)
    rels = {r.get("Id"): r for r in ET.fromstring(package.read("word/_rels/document.xml.rels"))}
    opened = docx.Document(path)
    for n, rid in enumerate(relationship_ids(package)):
        rel = rels[rid]
        part = os.path.normpath("word/" + rel.get("Target")).replace(os.sep, "/")
        data = package.read(part)
        same = n < len(files) and pixels(data) == pixels(open(files[n], "rb").read())
        reached = opened.part.related_parts.get(rid)
        print(part, content_type(package, part), "same" if same else "differ",
              "docx" if reached is not None and reached.blob == data and rel.get("Type").endswith("/image")
              else "no docx")


def dominant(path):
    image = Image.open(path).convert("RGB")
    return max(image.getcolors(image.width * image.height))[1]


def judge_drawn(path, scratch, files):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + scratch + "/profile", "--headless",
                    "--convert-to", "pdf", "--outdir", scratch, path], check=True, capture_output=True)
    pdf = os.path.join(scratch, os.path.basename(path).rsplit(".", 1)[0] + ".pdf")
    subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", pdf, scratch + "/page"], check=True)
    page = Image.open([os.path.join(scratch, f) for f in sorted(os.listdir(scratch))
                       if f.startswith("page") and f.endswith(".png")][0]).convert("RGB")
    drawn = page.load()
    for name in files:
        colour = dominant(name)
        xs, ys = [], []
        for y in range(page.height):
            for x in range(page.width):
                if all(abs(a - b) <= 60 for a, b in zip(drawn[x, y], colour)):
                    xs.append(x)
                    ys.append(y)
        print(os.path.basename(name), (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs
              else "not drawn")


def main():
    path, scratch, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    judge_parts(path, files)
    judge_drawn(path, scratch, files)


main()
