#!/usr/bin/env python3
"""Imports a CSV file with LibreOffice and prints every field of the sheet it makes, as
shown and as stored. Arguments: the file, its encoding (a Python codec name: the file is
decoded here, so that LibreOffice reads UTF-8 whatever the file's code page), then a scratch
folder. Prints "row<TAB>column<TAB>shown<TAB>stored" per field, rows and columns from 0,
with tabs, line breaks and backslashes in the texts escaped as \\t, \\n and \\\\.
"""
import csv
import os
import subprocess
import sys

IMPORT = "Text - txt - csv (StarCalc):44,34,76"
# Separator, quote, UTF-8, from line 1, default formats and language, texts unquoted; the
# ninth token: the contents as shown, or as stored.
EXPORT = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,%s"


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "").replace("\n", "\\n")


def convert(source, folder, shown):
    os.makedirs(folder, exist_ok=True)
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=" + IMPORT,
                    "--convert-to", EXPORT % ("true" if shown else "false"), "--outdir", folder, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = os.path.splitext(os.path.basename(source))[0] + ".csv"
    with open(os.path.join(folder, name), encoding="utf-8", newline="") as table:
        return list(csv.reader(table))


def main():
    path, encoding, scratch = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(scratch, exist_ok=True)
    with open(path, "rb") as original:
        text = original.read().decode(encoding)
    source = os.path.join(scratch, "table.txt")
    with open(source, "w", encoding="utf-8", newline="") as decoded:
        decoded.write(text.lstrip("\ufeff"))
    shown = convert(source, os.path.join(scratch, "shown"), True)
    stored = convert(source, os.path.join(scratch, "stored"), False)
    for r, row in enumerate(shown):
        for c, field in enumerate(row):
            value = stored[r][c] if r < len(stored) and c < len(stored[r]) else ""
            if field or value:
                print("%d\t%d\t%s\t%s" % (r, c, escape(field), escape(value)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
