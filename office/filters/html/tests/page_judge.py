"""Judges for the HTML reader's tests, from Python's own codecs and html.parser, and
LibreOffice Writer's HTML import.

  encode CODEC HEX          the UTF-8 text HEX encoded by CODEC, printed as hex
  decode CODEC HEX          the bytes HEX decoded by CODEC, printed as UTF-16LE hex
  visible CODEC HEX         the visible text of the page HEX (bytes in CODEC) as
                            html.parser reads it, whitespace removed, as UTF-8 hex
  office-text FOLDER FILE.. each page as LibreOffice Writer's HTML import reads it, exported
                            as text: one line of UTF-8 hex a page, whitespace removed
"""
import codecs
import html.parser
import os
import subprocess
import sys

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


def office_text(folder, pages):
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=HTML (StarWriter)", "--convert-to", "txt:Text (encoded):UTF8",
                    "--outdir", folder] + pages,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    for page in pages:
        base = os.path.splitext(os.path.basename(page))[0]
        with open(os.path.join(folder, base + ".txt"), encoding="utf-8-sig") as out:
            print(unspaced(out.read()).encode("utf-8").hex())


def main(argv):
    command = argv[1]
    if command == "office-text":
        office_text(argv[2], argv[3:])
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
