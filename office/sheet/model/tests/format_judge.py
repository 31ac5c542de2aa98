#!/usr/bin/env python3
"""Computes number formats with two spreadsheets. Reads lines "index<TAB>value<TAB>code"
(a value "n:<float.hex>" is a number, "t:<text>" a text) from the file named first, writes
the grid as =TEXT(value, code) cells with openpyxl, has LibreOffice (soffice --convert-to
csv) and Gnumeric (ssconvert --recalc) compute it in the scratch folder named second, and
prints "index<TAB>libreoffice<TAB>gnumeric" per row."""
import csv
import os
import signal
import subprocess
import sys

import openpyxl

# Seconds a judge may take; one that spins fails the run instead of holding CI.
TIMEOUT = 300


def judge(args):
    """Runs a judge in its own process group, killed whole (LibreOffice's soffice.bin
    under its launcher) when it passes the time."""
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        code = process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        sys.exit("format_judge: %s took more than %d s" % (args[0], TIMEOUT))
    if code != 0:
        sys.exit("format_judge: %s failed with %d" % (args[0], code))


def main():
    rows_path, scratch = sys.argv[1], sys.argv[2]
    rows = []
    with open(rows_path, encoding="utf-8") as lines:
        for line in lines:
            index, value, code = line.rstrip("\n").split("\t")
            rows.append((int(index), value, code))
    book = openpyxl.Workbook()
    sheet = book.active
    for r, (_, value, code) in enumerate(rows, 1):
        kind, _, body = value.partition(":")
        sheet.cell(r, 1, float.fromhex(body) if kind == "n" else body)
        sheet.cell(r, 2, '=TEXT(A%d,"%s")' % (r, code.replace('"', '""')))
    grid = os.path.join(scratch, "grid.xlsx")
    book.save(grid)
    profile = "file://" + os.path.join(scratch, "profile")
    judge(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
           "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", scratch, grid])
    gnumeric = os.path.join(scratch, "gnumeric.csv")
    judge(["ssconvert", "--recalc", grid, gnumeric])
    results = []
    for path in (os.path.join(scratch, "grid.csv"), gnumeric):
        with open(path, encoding="utf-8", newline="") as table:
            results.append([row[1] if len(row) > 1 else "" for row in csv.reader(table)])
    for r, (index, _, _) in enumerate(rows):
        libreoffice = results[0][r] if r < len(results[0]) else "<missing>"
        gnumeric_text = results[1][r] if r < len(results[1]) else "<missing>"
        print("%d\t%s\t%s" % (index, libreoffice, gnumeric_text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
