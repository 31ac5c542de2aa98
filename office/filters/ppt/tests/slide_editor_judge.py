#!/usr/bin/python3
"""Judges the slide editor's pages against the viewer's pages of the same slides.

Usage: slide_editor_judge.py CODEC_DIR FIXTURES PAGES [NAME:N ...]

PAGES holds, for each presentation NAME of FIXTURES (make_presentations.py), NAME.viewer.kdw
(the viewer's master pages and slide pages, as the painter is handed them) and NAME.editor.kdw
(the same slides converted into the editable document and exported as viewer pages). Both
are read by the model's KDW codec (CODEC_DIR/kdw_codec.py), and per slide:
- the words of the text lines (numbering with its suffix, "1." or "2)", a word) are the
  same words in the same order, as the shapes are drawn in the same order;
- the boxes of the drawn shapes (templates; the slide-wide background and the bullets' own
  small templates left out) are the same boxes within 1 twip, the viewer's being the
  slide's own and, when the slide shows its master's objects, its master's; an edge the
  editor moved up to 4 twips onto an edge of another of its boxes matches too (a table's
  cells are snapped together);
- every hyperlink the presentation asked for (NAME.json) is a link of the viewer's page and
  of the editor's page over its words.
Slides named NAME:N are known to fail: their faults are shown, and they fail the judge once
they pass. Exit 0 when every other slide passes.
"""
import json
import os
import re
import sys

BULLET_SHAPE = 210
BACKGROUND_SHAPE = 401
TEMPLATE, TEXT_LINE = 101, 55
FONT_RECORDS, LINK_RECORD = 51, 77
WORD = re.compile(r"\w+[.)]?")
SNAP = 4


def pages_of(codec, path):
    with open(path, "rb") as f:
        doc = codec.decode(f.read())
    links = []
    masters, slides = {}, []
    for block in doc["blocks"]:
        if block["type"] == 1:
            links = [r.get("fields", {}).get("target") for r in block["records"] if r["kind"] == LINK_RECORD]
        elif block["type"] == 2:
            page = block["page"]
            records = [r for sub in page["subs"] if sub["type"] == 3 for r in sub["records"] if "fields" in r]
            entry = {"property": page["property"]["fields"], "records": records}
            if block["index"] == 0:
                masters[entry["property"].get("masterNumber")] = entry
            else:
                slides.append(entry)
    return slides, masters, links


def words_of(records):
    out = []
    for r in records:
        if r["kind"] == TEXT_LINE:
            out += WORD.findall(" ".join(run["text"] for run in r["fields"]["runs"]))
    return out


def linked_words(records, links):
    out = {}
    for r in records:
        if r["kind"] != TEXT_LINE:
            continue
        for run in r["fields"]["runs"]:
            if 0 <= run["linkId"] < len(links):
                out.setdefault(links[run["linkId"]], []).extend(WORD.findall(run["text"]))
    return out


def boxes_of(records, width, height):
    out = []
    for r in records:
        if r["kind"] != TEMPLATE:
            continue
        t = r["fields"]
        box = (t["x"], t["y"], t["width"], t["height"])
        if t["shapeType"] in (BULLET_SHAPE, BACKGROUND_SHAPE) or box == (0, 0, width, height):
            continue
        out.append(box)
    return sorted(out)


def edges(box):
    x, y, w, h = box
    return (x, y, x + w, y + h)


def unmatched(want, got):
    """The boxes of `want` no box of `got` matches, each box matched once: every edge within 1
    twip, or within SNAP twips where the editor's edge lies on an edge of another of its boxes
    (a table's cells share the edges the file rounded apart)."""
    shared = [set(), set()]
    for box in got:
        e = edges(box)
        shared[0].update((e[0], e[2]))
        shared[1].update((e[1], e[3]))

    def near(a, b):
        return all(abs(p - q) <= 1 or (abs(p - q) <= SNAP and q in shared[i % 2])
                   for i, (p, q) in enumerate(zip(edges(a), edges(b))))

    left = list(got)
    missing = []
    for box in want:
        match = next((b for b in left if near(box, b)), None)
        if match is None:
            missing.append(box)
        else:
            left.remove(match)
    return missing, left


def judge_slide(viewer, master, editor, asked, viewer_links, editor_links):
    faults = []
    width, height = viewer["property"]["width"], viewer["property"]["height"]
    if (editor["property"]["width"], editor["property"]["height"]) != (width, height):
        faults.append("size %dx%d, the viewer's %dx%d" % (editor["property"]["width"], editor["property"]["height"],
                                                          width, height))
    shown = viewer["records"] + (master["records"] if master and viewer["property"].get("masterFlags", 0) & 1 else [])
    a, b = words_of(shown), words_of(editor["records"])
    if a != b:
        faults.append("words %r, the viewer's %r" % (b, a))
    missing, extra = unmatched(boxes_of(shown, width, height), boxes_of(editor["records"], width, height))
    if missing or extra:
        faults.append("boxes missing %r, extra %r" % (missing, extra))
    for link in asked.get("links", []):
        want = WORD.findall(link["text"])
        seen = linked_words(shown, viewer_links).get(link["target"], [])
        got = linked_words(editor["records"], editor_links).get(link["target"], [])
        if seen != want:
            faults.append("the viewer has link %s over %r, not %r" % (link["target"], seen, want))
        if got != seen:
            faults.append("link %s over %r, the viewer's over %r" % (link["target"], got, seen))
    return faults


def main():
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    sys.path.insert(0, sys.argv[1])
    import kdw_codec
    fixtures, pages = sys.argv[2], sys.argv[3]
    known = set(sys.argv[4:])
    failed, judged = [], 0
    for name in sorted(n[:-len(".json")] for n in os.listdir(fixtures) if n.endswith(".json")):
        with open(os.path.join(fixtures, name + ".json"), encoding="utf-8") as f:
            record = json.load(f)
        viewer_path, editor_path = (os.path.join(pages, "%s.%s.kdw" % (name, w)) for w in ("viewer", "editor"))
        if not os.path.exists(viewer_path) or not os.path.exists(editor_path):
            failed.append("%s: no pages written" % name)
            continue
        viewer, masters, viewer_links = pages_of(kdw_codec, viewer_path)
        editor, _, editor_links = pages_of(kdw_codec, editor_path)
        if len(viewer) != len(record["slides"]) or len(editor) != len(viewer):
            failed.append("%s: %d editor pages, %d viewer pages, %d slides" %
                          (name, len(editor), len(viewer), len(record["slides"])))
            continue
        for n, (v, e, asked) in enumerate(zip(viewer, editor, record["slides"]), 1):
            judged += 1
            faults = judge_slide(v, masters.get(v["property"].get("masterNumber")), e, asked, viewer_links,
                                 editor_links)
            slide = "%s:%d" % (name, n)
            if faults and slide not in known:
                failed += ["%s: %s" % (slide, f) for f in faults]
            elif faults:
                print("known %s: %s" % (slide, "; ".join(faults)))
            elif slide in known:
                failed.append("%s passes: take it off the known list" % slide)
    for fault in failed:
        print(fault)
    print("%d slides judged, %d faults" % (judged, len(failed)))
    return 1 if failed or judged == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
