"""Judges the engine's log files from their bytes alone. For each file named (or each entry
of a zip archive named) prints: its name, "ok" or "bad:<reason>", the number of event lines
and the message of the first event line. A file must open with the UTF-8 byte-order mark and
the header line, end every line in CR LF, and give every other line the layout
MM-dd-yyyy HH:mm:ss:SSS [level, 10 wide] [category, 12 wide] message.
With --find-each FOLDER TEXT [FOLDER TEXT...], prints for each pair "found" when any file of
FOLDER or entry of a zip archive there holds TEXT, else "missing"."""
import os
import re
import sys
import zipfile

HEADER = b"Date [Priority  ] [Category    ] Message"
LINE = re.compile(rb"^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d:\d{3} \[.{10}\] \[.{12}\] (.*)$", re.S)


def judge(name, data):
    if not data.startswith(b"\xef\xbb\xbf"):
        return name, "bad:no byte-order mark", 0, ""
    body = data[3:]
    if not body.endswith(b"\r\n"):
        return name, "bad:last line not ended", 0, ""
    lines = body[:-2].split(b"\r\n")
    if any(b"\r" in line or b"\n" in line for line in lines):
        return name, "bad:a line end other than CR LF", 0, ""
    if lines[0] != HEADER:
        return name, "bad:header %r" % lines[0][:60], 0, ""
    first = ""
    for number, line in enumerate(lines[1:], 2):
        match = LINE.match(line)
        if not match:
            return name, "bad:line %d %r" % (number, line[:60]), 0, ""
        if not first:
            first = match.group(1)[:60].decode("utf-8", "replace")
    return name, "ok", len(lines) - 1, first


def sources(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                yield info.filename, archive.read(info)
    else:
        with open(path, "rb") as file:
            yield path.rsplit("/", 1)[-1], file.read()


def found(text, paths):
    return "found" if any(text.encode() in data for path in paths for _, data in sources(path)) else "missing"


def main(arguments):
    if arguments[0] == "--find-each":
        for folder, text in zip(arguments[1::2], arguments[2::2]):
            print(found(text, [os.path.join(folder, name) for name in sorted(os.listdir(folder))]))
        return 0
    for path in arguments:
        for name, data in sources(path):
            print("\t".join(str(field) for field in judge(name, data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
