#!/usr/bin/env python3
"""Imports CSV files with LibreOffice and prints every field of the sheets they make, as
shown and as stored. Arguments: a scratch folder, then each file followed by its encoding (a
Python codec name: each file is decoded here, so that LibreOffice reads UTF-8 whatever the
file's code page). One LibreOffice start converts every file for each of the two exports.
Prints "file<TAB>row<TAB>column<TAB>shown<TAB>stored" per field, files numbered from 0 in the
order given, rows and columns from 0, with tabs, line breaks and backslashes in the texts
escaped as \\t, \\n and \\\\.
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


def convert(sources, folder, shown):
    os.makedirs(folder, exist_ok=True)
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=" + IMPORT,
                    "--convert-to", EXPORT % ("true" if shown else "false"), "--outdir", folder] + sources,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tables = []
    for source in sources:
        name = os.path.splitext(os.path.basename(source))[0] + ".csv"
        with open(os.path.join(folder, name), encoding="utf-8", newline="") as table:
            tables.append(list(csv.reader(table)))
    return tables


def main():
    scratch, pairs = sys.argv[1], sys.argv[2:]
    if not pairs or len(pairs) % 2 != 0:
        print("usage: csv_judge.py SCRATCH FILE ENCODING [FILE ENCODING...]", file=sys.stderr)
        return 2
    os.makedirs(scratch, exist_ok=True)
    sources = []
    for index in range(len(pairs) // 2):
        path, encoding = pairs[2 * index], pairs[2 * index + 1]
        with open(path, "rb") as original:
            text = original.read().decode(encoding)
        # Each its own name: the exports are named after their sources.
        source = os.path.join(scratch, "table%d.txt" % index)
        with open(source, "w", encoding="utf-8", newline="") as decoded:
            decoded.write(text.lstrip("\ufeff"))
        sources.append(source)
    shown_tables = convert(sources, os.path.join(scratch, "shown"), True)
    stored_tables = convert(sources, os.path.join(scratch, "stored"), False)
    for index, (shown, stored) in enumerate(zip(shown_tables, stored_tables)):
        for r, row in enumerate(shown):
            for c, field in enumerate(row):
                value = stored[r][c] if r < len(stored) and c < len(stored[r]) else ""
                if field or value:
                    print("%d\t%d\t%d\t%s\t%s" % (index, r, c, escape(field), escape(value)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
