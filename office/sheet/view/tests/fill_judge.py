#!/usr/bin/env python3
"""LibreOffice Calc's own auto-fill of date columns, the judge of ours. Reads cases, one a
line: the source dates as serial numbers (comma-separated) and the number of cells to fill
below them; starts LibreOffice headless, fills each case's column with its auto-fill
(XCellSeries.fillAuto, downwards, the source as the seed) over cells formatted as dates, and
prints the filled serials, comma-separated, one line a case.
Arguments: the cases file, then a scratch folder for the profile."""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.lang import Locale
from com.sun.star.sheet.FillDirection import TO_BOTTOM


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(600):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:  # not listening yet
            time.sleep(0.1)
    raise RuntimeError("LibreOffice did not answer")


def main():
    if len(sys.argv) != 3:
        print("usage: fill_judge.py CASES SCRATCH", file=sys.stderr)
        return 2
    cases_path, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    cases = []
    with open(cases_path, encoding="utf-8") as lines:
        for line in lines:
            seeds, count = line.split()
            cases.append(([float(v) for v in seeds.split(",")], int(count)))
    pipe = "vorn_fill_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + os.path.join(scratch, "profile"),
                               "--headless", "--invisible", "--norestore", "--nologo",
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, ())
        formats = document.getNumberFormats()
        locale = Locale("en", "US", "")
        key = formats.queryKey("YYYY-MM-DD", locale, False)
        if key < 0:
            key = formats.addNew("YYYY-MM-DD", locale)
        sheet = document.getSheets().getByIndex(0)
        for column, (seeds, count) in enumerate(cases):
            for row, value in enumerate(seeds):
                cell = sheet.getCellByPosition(column, row)
                cell.setValue(value)
                cell.setPropertyValue("NumberFormat", key)
            block = sheet.getCellRangeByPosition(column, 0, column, len(seeds) + count - 1)
            block.fillAuto(TO_BOTTOM, len(seeds))
            filled = [sheet.getCellByPosition(column, len(seeds) + k).getValue() for k in range(count)]
            print(",".join("%g" % v for v in filled))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
