#!/usr/bin/env python3
"""Reads a tab-separated table with two spreadsheets and prints the display text of every
field: LibreOffice (soffice --convert-to csv) and Gnumeric (ssconvert, formats preserved).
Arguments: the table, then a scratch folder. Prints "row<TAB>column<TAB>libreoffice<TAB>
gnumeric" per field of the table."""
import csv
import os
import shutil
import sys

from format_judge import judge


def read(path):
    with open(path, encoding="utf-8", newline="") as table:
        return list(csv.reader(table))


def main():
    table, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    source = os.path.join(scratch, "table.tsv")
    shutil.copyfile(table, source)
    profile = "file://" + os.path.join(scratch, "profile")
    judge(["soffice", "-env:UserInstallation=" + profile, "--headless",
           "--infilter=Text - txt - csv (StarCalc):9,34,76", "--convert-to",
           "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", scratch, source])
    gnumeric = os.path.join(scratch, "gnumeric.csv")
    judge(["ssconvert", "--import-type=Gnumeric_stf:stf_csvtab", "--export-type=Gnumeric_stf:stf_assistant",
           "-O", "separator=, format=preserve quoting-mode=auto", source, gnumeric])
    libreoffice = read(os.path.join(scratch, "table.csv"))
    ours = read(gnumeric)
    with open(table, encoding="utf-8") as lines:
        fields = [line.rstrip("\n").split("\t") for line in lines]
    for r, row in enumerate(fields):
        for c in range(len(row)):
            def at(grid):
                return grid[r][c] if r < len(grid) and c < len(grid[r]) else ""
            print("%d\t%d\t%s\t%s" % (r, c, at(libreoffice), at(ours)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
