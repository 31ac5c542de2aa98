#!/usr/bin/env python3
"""Page streams for the painter's tests, made and read by the page model's Python codec.

  page_judge.py make N OUT [P]   writes a stream of N pages (two master pages, pages of
                                 alternating size, each with a text line, a placed image
                                 and a graph whose rectangles depend on the page number),
                                 saved at page P (1-based; 2 when not given)
  page_judge.py pages STREAM     one summary line per page block of a stream
  page_judge.py page BLOCK       the summary line of one page block's content
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests"))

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
    elif argv[1] == "page":
        print(summary(kdw_codec.decode_page(open(argv[2], "rb").read())))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
