"""Judges what the binary chart reader made of the chart corpus against what openpyxl wrote.

usage: chart_judge.py CORPUS DUMP

CORPUS is the folder make_chart_corpus.py made (charts.json and the workbooks openpyxl
wrote); DUMP the reader's account of every chart, blocks of lines after "== FILE":

    type N | legend N | legend-stored X Y | title TEXT | axis-title AXIS TEXT | sheet N
    value-format CODE | log 0|1 | vary 0|1
    series I name=F values=F categories=F sizes=F
    values I V V ...  | categories I T T ...
    shown I NAME (the name the chart shows for the series)

Prints one line per difference; nothing when the reader read every chart as written.
References are compared without "$" and "=", the sheet name unquoted; values as numbers.
"""
import json
import os
import sys

import openpyxl
from openpyxl.utils.cell import range_boundaries


def normal(reference):
    if reference is None:
        return ""
    text = reference.lstrip("=").replace("$", "")
    if "!" in text:
        sheet, cells = text.rsplit("!", 1)
        text = sheet.strip("'") + "!" + cells
    return text


def cells_of(book, reference):
    sheet_name, cells = normal(reference).rsplit("!", 1)
    min_col, min_row, max_col, max_row = range_boundaries(cells)
    sheet = book[sheet_name]
    return [sheet.cell(row=r, column=c).value for r in range(min_row, max_row + 1)
            for c in range(min_col, max_col + 1)]


def read_dump(path):
    charts = {}
    current = None
    with open(path) as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("== "):
                current = charts.setdefault(line[3:], {"series": {}, "values": {}, "categories": {},
                                                       "axisTitles": {}, "shown": {}})
                continue
            if current is None or not line:
                continue
            key, _, rest = line.partition(" ")
            if key in ("type", "legend", "sheet"):
                current[key] = int(rest)
            elif key == "legend-stored":
                current["legendStored"] = [int(v) for v in rest.split(" ")]
            elif key in ("title", "value-format"):
                current[key] = rest
            elif key in ("log", "vary"):
                current[key] = rest == "1"
            elif key == "axis-title":
                axis, _, text = rest.partition(" ")
                current["axisTitles"][int(axis)] = text
            elif key == "series":
                index, _, parts = rest.partition(" ")
                current["series"][int(index)] = dict(part.split("=", 1) for part in parts.split(" ") if "=" in part)
            elif key == "shown":
                index, _, name = rest.partition(" ")
                current["shown"][int(index)] = name
            elif key in ("values", "categories"):
                index, _, items = rest.partition(" ")
                current[key][int(index)] = items.split("\t") if items else []
    return charts


def same_number(ours, cell):
    try:
        return abs(float(ours) - float(cell)) <= 1e-9 * max(1.0, abs(float(cell)))
    except (TypeError, ValueError):
        return False


def judge(corpus, dump):
    with open(os.path.join(corpus, "charts.json")) as manifest_file:
        manifest = json.load(manifest_file)
    charts = read_dump(dump)
    faults = []
    for entry in manifest:
        name = entry["file"]
        ours = charts.get(name)
        if ours is None:
            faults.append("%s: not read" % name)
            continue
        book = openpyxl.load_workbook(os.path.join(corpus, name[:-4] + ".xlsx"))

        def differ(what, wanted, got):
            if wanted != got:
                faults.append("%s: %s %r, wanted %r" % (name, what, got, wanted))

        differ("type", entry["type"], ours.get("type"))
        differ("sheet", entry["sheet"], ours.get("sheet"))
        if entry["legend"] is not None:
            stored = ours.get("legendStored")
            # LibreOffice writes a corner legend as a free one at the top right (x and y in
            # 1/4000 of the chart).
            corner = entry["legend"] == 1 and stored is not None and stored[0] >= 2000 and stored[1] <= 1000
            if not corner:
                differ("legend", entry["legend"], ours.get("legend"))
        differ("title", entry["title"] or "", ours.get("title", ""))
        if entry["axisTitles"] is not None:
            differ("category axis title", entry["axisTitles"][0], ours["axisTitles"].get(0))
            differ("value axis title", entry["axisTitles"][1], ours["axisTitles"].get(1))
        if entry["numberFormat"] is not None:
            differ("value axis number format", entry["numberFormat"], ours.get("value-format"))
        differ("logarithmic value axis", entry["logarithmic"], ours.get("log", False))
        differ("colours varied by point", entry["varied"], ours.get("vary", False))
        differ("series count", len(entry["series"]), len(ours["series"]))
        # Series are matched by their values: LibreOffice writes an area chart's in reverse.
        by_values = {normal(got.get("values")): index for index, got in ours["series"].items()}
        for wanted in entry["series"]:
            index = by_values.get(normal(wanted["values"]), -1)
            got = ours["series"].get(index, {})
            for part in ("name", "values", "categories", "sizes"):
                if wanted.get(part) is not None:
                    differ("series %d %s" % (index, part), normal(wanted[part]), normal(got.get(part)))
            differ("series %d shown name" % index, wanted["shown"], ours["shown"].get(index))
            cells = cells_of(book, wanted["values"])
            values = ours["values"].get(index, [])
            if len(values) != len(cells) or not all(same_number(v, c) for v, c in zip(values, cells)):
                faults.append("%s: series %d values %r, the cells hold %r" % (name, index, values, cells))
            if wanted.get("categories") is not None:
                wanted_categories = [str(c) if not isinstance(c, (int, float)) else c
                                     for c in cells_of(book, wanted["categories"])]
                got_categories = ours["categories"].get(index, [])
                matches = len(got_categories) == len(wanted_categories) and all(
                    same_number(g, w) if isinstance(w, (int, float)) else g == w
                    for g, w in zip(got_categories, wanted_categories))
                if not matches:
                    faults.append("%s: series %d categories %r, the cells hold %r" %
                                  (name, index, got_categories, wanted_categories))
    return faults


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    for fault in judge(sys.argv[1], sys.argv[2]):
        print(fault)
    return 0


if __name__ == "__main__":
    sys.exit(main())
