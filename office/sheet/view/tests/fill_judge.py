#!/usr/bin/env python3
"""LibreOffice Calc's own auto-fill, the judge of ours. Reads cases, one a line: the direction
(down, up, right or left), the seeds' format (date or number), the seeds as numbers (dates as
serial numbers; comma-separated, in sheet order) and the number of cells to fill beyond them;
starts LibreOffice headless, fills each case with its auto-fill (XCellSeries.fillAuto, the
seeds at the block's start for down and right, at its end for up and left) and prints the
filled values, comma-separated in sheet order, one line a case. A case may end with
merge=FIRST,ALONG,ACROSS: a merged area from the block's cell FIRST (in sheet order), ALONG
cells along the fill and ACROSS beside it, made before the fill.
Arguments: the cases file, then a scratch folder for the profile."""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.lang import Locale
from com.sun.star.sheet.FillDirection import TO_BOTTOM, TO_LEFT, TO_RIGHT, TO_TOP

DIRECTIONS = {"down": TO_BOTTOM, "up": TO_TOP, "right": TO_RIGHT, "left": TO_LEFT}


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
            fields = line.split()
            merge = None
            if len(fields) == 5 and fields[4].startswith("merge="):
                merge = [int(v) for v in fields.pop()[len("merge="):].split(",")]
            if len(fields) != 4 or fields[0] not in DIRECTIONS or fields[1] not in ("date", "number"):
                print("fill_judge.py: bad case: %s" % line.strip(), file=sys.stderr)
                return 2
            direction, kind, seeds, count = fields
            cases.append((direction, kind, [float(v) for v in seeds.split(",")], int(count), merge))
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
        # Each case on a line of its own, every other one (a merge may take the next): a
        # column for a vertical fill, a row below every column's cells for a horizontal one.
        rows_below = 2 + max((len(seeds) + count for _, _, seeds, count, _ in cases), default=0)
        for index, (direction, kind, seeds, count, merge) in enumerate(cases):
            across = direction in ("right", "left")
            line = rows_below + 2 * index if across else 2 * index
            total = len(seeds) + count
            seeds_from = count if direction in ("up", "left") else 0

            def cell(position):
                return sheet.getCellByPosition(position, line) if across else sheet.getCellByPosition(line, position)

            for i, value in enumerate(seeds):
                seed = cell(seeds_from + i)
                seed.setValue(value)
                if kind == "date":
                    seed.setPropertyValue("NumberFormat", key)
            if merge is not None:
                first, along, beside = merge
                area = (sheet.getCellRangeByPosition(first, line, first + along - 1, line + beside - 1) if across
                        else sheet.getCellRangeByPosition(line, first, line + beside - 1, first + along - 1))
                area.merge(True)
            block = (sheet.getCellRangeByPosition(0, line, total - 1, line) if across
                     else sheet.getCellRangeByPosition(line, 0, line, total - 1))
            block.fillAuto(DIRECTIONS[direction], len(seeds))
            filled_from = 0 if seeds_from else len(seeds)
            print(",".join("%.15g" % cell(filled_from + k).getValue() for k in range(count)))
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
