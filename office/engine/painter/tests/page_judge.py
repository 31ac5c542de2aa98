#!/usr/bin/env python3
"""Page streams for the painter's tests, made and read by the page model's Python codec.

  page_judge.py make N OUT [P]   writes a stream of N pages (two master pages, pages of
                                 alternating size, each with a text line, a placed image
                                 and a graph whose rectangles depend on the page number),
                                 saved at page P (1-based; 2 when not given)
  page_judge.py pages STREAM     one summary line per page block of a stream
  page_judge.py page BLOCK       the summary line of one page block's content
  page_judge.py texts CASES DIR  writes DIR/case<i>.kdw for each case of CASES (the find
                                 oracle's input: text ('t'), bullet ('b') and object ('o')
                                 lines, a run ending at each '|' of a text) and prints what
                                 the oracle says a page-by-page search of each shows
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests"))

import find_oracle  # noqa: E402
import kdw_codec  # noqa: E402
import kdw_fixture  # noqa: E402


def records(n):
    return [
        kdw_fixture.text_line([kdw_fixture.run("page %d" % n)], x=100 + n, y=400 + 2 * n, width=3000 + n, height=240),
        kdw_fixture.rec(56, x=n, y=2 * n, width=500 + n, height=600, imageId=0, linkId=-1, flipH=0, flipV=0),
        kdw_fixture.rec(57, x=3 * n, y=5 * n, width=700, height=800 + n, formatId=0, kind=1, linkId=-1,
                        fillAlpha=255),
    ]


def make(count, saved_page=2):
    doc = kdw_fixture.full()
    doc["blocks"][0]["records"][0]["fields"]["pageCount"] = count
    doc["blocks"][0]["records"][0]["fields"]["currentPage"] = saved_page - 1
    masters = [b for b in doc["blocks"] if b["type"] == 2 and b["index"] == 0]
    pages = []
    for n in range(1, count + 1):
        block = kdw_fixture.page(n, "", records(n), master=1 + n % 2)
        prop = block["page"]["property"]["fields"]
        prop["width"], prop["height"] = (11906, 16838) if n % 2 else (12240, 15840)
        pages.append(block)
    doc["blocks"] = [doc["blocks"][0]] + masters + pages
    return kdw_codec.encode(doc)


LINE_HEIGHT, UNIT_WIDTH = 200, 100


def searched_line(kind, runs, y):
    """One line as the search fixture lays it out: a row of 200 twips, 100 twips a unit."""
    if kind == "o":
        return kdw_fixture.rec(56, x=0, y=y, width=500, height=LINE_HEIGHT, imageId=0, linkId=-1, flipH=0, flipV=0)
    width = sum(len(r) for r in runs) * UNIT_WIDTH
    return kdw_fixture.text_line([kdw_fixture.run("".join(chr(u) for u in r)) for r in runs], x=0,
                                 y=y + LINE_HEIGHT, width=width, height=LINE_HEIGHT, align=0, decoration=0, bidi=[],
                                 rotation=0, bulletFlag=1 if kind == "b" else 0)


def texts(cases_path, folder):
    """Streams of the described cases, and the oracle's account of searching them."""
    oracle_input, streams, pages = [], [], None
    for record in open(cases_path, encoding="ascii"):
        fields = record.split()
        if fields[0] == "case":
            pages = []
            streams.append(pages)
            oracle_input.append(record)
        elif fields[0] == "page":
            pages.append([])
            oracle_input.append(record)
        elif fields[0] == "line":
            runs = [find_oracle.units(run) for run in fields[2].split("|")]
            pages[-1].append((fields[1], runs))
            joined = ".".join(r for r in fields[2].split("|") if r != "-") or "-"
            oracle_input.append("line %s %s\n" % (fields[1], joined))
    for number, described in enumerate(streams):
        doc = kdw_fixture.full()
        doc["blocks"][0]["records"][0]["fields"]["pageCount"] = len(described)
        doc["blocks"][0]["records"][0]["fields"]["currentPage"] = 0
        masters = [b for b in doc["blocks"] if b["type"] == 2 and b["index"] == 0]
        blocks = []
        for n, lines in enumerate(described, 1):
            records = [searched_line(kind, runs, i * LINE_HEIGHT) for i, (kind, runs) in enumerate(lines)]
            blocks.append(kdw_fixture.page(n, "", records, master=1))
        doc["blocks"] = [doc["blocks"][0]] + masters + blocks
        with open(os.path.join(folder, "case%d.kdw" % number), "wb") as out:
            out.write(kdw_codec.encode(doc))
    given = os.path.join(folder, "oracle.txt")
    with open(given, "w", encoding="ascii") as out:
        out.writelines(oracle_input)
    sys.argv = ["find_oracle.py", given]
    find_oracle.main()


def summary(page):
    prop = page["property"]["fields"]
    parts = ["%dx%d m%d" % (prop["width"], prop["height"], prop.get("masterNumber", -1))]
    for sub in page["subs"]:
        for rec in sub.get("records", []):
            f = rec.get("fields", {})
            parts.append("%d:%s" % (rec["kind"], ",".join(str(f.get(k, "")) for k in ("x", "y", "width", "height"))))
    return " ".join(parts)


def main(argv):
    if argv[1] == "make":
        saved_page = int(argv[4]) if len(argv) > 4 else 2
        open(argv[3], "wb").write(make(int(argv[2]), saved_page))
    elif argv[1] == "pages":
        doc = kdw_codec.decode(open(argv[2], "rb").read())
        for block in doc["blocks"]:
            if block["type"] == 2 and block["index"] > 0:
                print("%d %s" % (block["index"], summary(block["page"])))
    elif argv[1] == "texts":
        texts(argv[2], argv[3])
    elif argv[1] == "page":
        print(summary(kdw_codec.decode_page(open(argv[2], "rb").read())))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
