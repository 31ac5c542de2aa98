"""Judges for the HTML reader's tests, from Python's own codecs and html.parser, and
LibreOffice Writer's HTML import.

  encode CODEC HEX          the UTF-8 text HEX encoded by CODEC, printed as hex
  decode CODEC HEX          the bytes HEX decoded by CODEC, printed as UTF-16LE hex
  visible CODEC HEX         the visible text of the page HEX (bytes in CODEC) as
                            html.parser reads it, whitespace removed, as UTF-8 hex
  office-text FOLDER FILE.. each page as LibreOffice Writer's HTML import reads it, exported
                            as text: one line of UTF-8 hex a page, whitespace removed
  office-lines FOLDER FILE.. each page as LibreOffice Writer's HTML import reads it, exported
                            as text: one line of UTF-8 hex a page, its paragraphs joined by
                            line feeds, the empty ones after the last text left out
  office-pictures FOLDER FILE  the page's pictures as LibreOffice Writer's HTML import lays
                            them out in its PDF export: one line a picture, in page order,
                            its shown width and height in 96-dpi pixels (pdfimages' list)
  office-words FOLDER FILE  the page as LibreOffice Writer's HTML import reads it, exported
                            as ODT: one line a non-empty paragraph, each word as
                            WORD-HEX:BOLD:ITALIC:UNDERLINE:RRGGBB:POINTS (link styles left out)
  office-controls FOLDER FILE  the page's form controls as LibreOffice Writer's HTML import
                            reads them, exported as ODT: one line a control, in page order,
                            KIND RRGGBB ALIGN (the label's colour, "-" for none, and its
                            paragraph alignment, "-" for none)
"""
import codecs
import html.parser
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

HIDDEN = {"script", "style", "title"}


class Visible(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hidden = 0
        self.parts = []

    def handle_starttag(self, tag, attrs):
        if tag in HIDDEN:
            self.hidden += 1

    def handle_endtag(self, tag):
        if tag in HIDDEN and self.hidden > 0:
            self.hidden -= 1

    def handle_data(self, data):
        if self.hidden == 0:
            self.parts.append(data)


def unspaced(text):
    return "".join(text.split())


def office_convert(folder, pages, target, extension):
    """The pages as LibreOffice Writer's HTML import reads them, converted to `target`: the
    paths of the files written, one a page."""
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=HTML (StarWriter)", "--convert-to", target, "--outdir", folder] + pages,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    return [os.path.join(folder, os.path.splitext(os.path.basename(page))[0] + extension) for page in pages]


def office_export(folder, pages):
    for path in office_convert(folder, pages, "txt:Text (encoded):UTF8", ".txt"):
        with open(path, encoding="utf-8-sig", newline="") as out:
            yield out.read()


def office_text(folder, pages):
    for text in office_export(folder, pages):
        print(unspaced(text).encode("utf-8").hex())


def office_lines(folder, pages):
    for text in office_export(folder, pages):
        lines = text.replace("\r\n", "\n").split("\n")
        while lines and lines[-1] == "":
            lines.pop()
        print("\n".join(lines).encode("utf-8").hex())


NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "form": "urn:oasis:names:tc:opendocument:xmlns:form:1.0",
    "xml": "http://www.w3.org/XML/1998/namespace",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


class Styles:
    """Text properties of named styles, resolved through their parents and defaults."""

    def __init__(self, roots):
        self.styles = {}
        self.defaults = {}
        for root in roots:
            for default in root.iter(q("style", "default-style")):
                self.defaults[default.get(q("style", "family"))] = self.props(default)
            for style in root.iter(q("style", "style")):
                self.styles[(style.get(q("style", "family")), style.get(q("style", "name")))] = style

    @staticmethod
    def props(element):
        found = {}
        for props in element.findall(q("style", "text-properties")):
            for key in ("font-weight", "font-style", "color", "font-size"):
                if props.get(q("fo", key)) is not None:
                    found[key] = props.get(q("fo", key))
            underline = props.get(q("style", "text-underline-style"))
            if underline is not None:
                found["underline"] = underline
        return found

    def resolved(self, family, name, seen=()):
        style = self.styles.get((family, name))
        if style is None or name in seen:
            return dict(self.defaults.get(family, {}))
        parent = style.get(q("style", "parent-style-name"))
        base = self.resolved(family, parent, seen + (name,)) if parent else dict(self.defaults.get(family, {}))
        base.update(self.props(style))
        return base


def points(size, inherited):
    if size is None:
        return inherited
    if size.endswith("pt"):
        return float(size[:-2])
    if size.endswith("%"):
        return inherited * float(size[:-1]) / 100
    return inherited


def paragraph_words(styles, paragraph):
    family = "paragraph"
    base = styles.resolved(family, paragraph.get(q("text", "style-name")))
    chars = []

    def walk(element, props):
        if element.text:
            chars.extend((c, props) for c in element.text)
        for child in element:
            if child.tag == q("text", "span"):
                own = dict(props)
                own.update(styles.resolved("text", child.get(q("text", "style-name"))))
                own["font-size"] = "%gpt" % points(own.get("font-size"), points(props.get("font-size"), 12))
                walk(child, own)
            elif child.tag == q("text", "line-break"):
                chars.append(("\n", props))
            elif child.tag == q("text", "s"):
                chars.extend((" ", props) for _ in range(int(child.get(q("text", "c"), "1"))))
            elif child.tag == q("text", "tab"):
                chars.append(("\t", props))
            else:
                walk(child, props)
            if child.tail:
                chars.extend((c, props) for c in child.tail)

    base["font-size"] = "%gpt" % points(base.get("font-size"), 12)
    walk(paragraph, base)
    words = []
    word, first = "", None
    for c, props in chars + [(" ", None)]:
        if c.isspace():
            if word:
                bold = first.get("font-weight", "normal") not in ("normal", "400")
                italic = first.get("font-style", "normal") == "italic"
                underline = first.get("underline", "none") not in ("none", "")
                color = first.get("color", "#000000").lstrip("#").lower()
                words.append("%s:%d:%d:%d:%s:%g" % (word.encode("utf-8").hex(), bold, italic, underline, color,
                                                    points(first.get("font-size"), 12)))
            word, first = "", None
        else:
            if not word:
                first = props
            word += c
    return words


def office_words(folder, page):
    [odt_path] = office_convert(folder, [page], "odt", ".odt")
    with zipfile.ZipFile(odt_path) as odt:
        content = ET.fromstring(odt.read("content.xml"))
        styles = Styles([ET.fromstring(odt.read("styles.xml")), content])
    body = content.find(q("office", "body")).find(q("office", "text"))
    for paragraph in body.iter():
        if paragraph.tag in (q("text", "p"), q("text", "h")):
            words = paragraph_words(styles, paragraph)
            if words:
                print(" ".join(words))


def office_pictures(folder, page):
    [pdf_path] = office_convert(folder, [page], "pdf", ".pdf")
    listed = subprocess.run(["pdfimages", "-list", pdf_path], check=True,
                            capture_output=True, text=True, timeout=60).stdout.splitlines()
    for row in listed[2:]:
        cells = row.split()
        if len(cells) < 14 or cells[2] != "image":
            continue
        width, height, x_ppi, y_ppi = int(cells[3]), int(cells[4]), float(cells[12]), float(cells[13])
        print("%.1f %.1f" % (width * 96.0 / x_ppi, height * 96.0 / y_ppi))


def office_controls(folder, page):
    [odt_path] = office_convert(folder, [page], "odt", ".odt")
    with zipfile.ZipFile(odt_path) as odt:
        content = ET.fromstring(odt.read("content.xml"))
    looks = {}
    for style in content.iter(q("style", "style")):
        paragraph = style.find(q("style", "paragraph-properties"))
        text = style.find(q("style", "text-properties"))
        looks[style.get(q("style", "name"))] = (
            text.get(q("fo", "color"), "-").lstrip("#") if text is not None else "-",
            paragraph.get(q("fo", "text-align"), "-") if paragraph is not None else "-")
    kinds = {}
    for form in content.iter(q("form", "form")):
        for control in form:
            kinds[control.get(q("xml", "id"))] = control.tag.split("}")[1]
    for control in content.iter(q("draw", "control")):
        colour, align = looks.get(control.get(q("draw", "text-style-name")), ("-", "-"))
        print(kinds.get(control.get(q("draw", "control")), "?"), colour, align)


def main(argv):
    command = argv[1]
    if command == "office-text":
        office_text(argv[2], argv[3:])
        return
    if command == "office-lines":
        office_lines(argv[2], argv[3:])
        return
    if command == "office-pictures":
        office_pictures(argv[2], argv[3])
        return
    if command == "office-words":
        office_words(argv[2], argv[3])
        return
    if command == "office-controls":
        office_controls(argv[2], argv[3])
        return
    codec, data = argv[2], bytes.fromhex(argv[3]) if len(argv) > 3 else b""
    if command == "encode":
        sys.stdout.write(codecs.encode(data.decode("utf-8"), codec).hex())
    elif command == "decode":
        sys.stdout.write(codecs.decode(data, codec, errors="strict").encode("utf-16-le").hex())
    elif command == "visible":
        parser = Visible()
        parser.feed(codecs.decode(data, codec))
        parser.close()
        sys.stdout.write(unspaced("".join(parser.parts)).encode("utf-8").hex())
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
