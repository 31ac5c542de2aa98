#!/usr/bin/python3
"""Makes the presentations the re-writer's acceptance test edits, and what each edit is to give.

Usage: make_rewrite_presentations.py FOLDER

Writes into FOLDER source.pptx (four slides, each a title and a flat-coloured box, each
with its own animation timing) and, for each edit the test makes in the editor, NAME.pptx:
the source with that edit made here (a box moved, a title retyped, a slide added, one
deleted, one moved). For each package: NAME.pdf (LibreOffice's PDF of it, one start for
all), NAME.raw-N.txt (pdftotext -raw of slide N) and NAME.json (make_pptx_presentations.py's
account of what the judges look for). Exit 0 when all are made and LibreOffice's PDF of
each holds what was asked.
"""
import os
import random
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ppt", "tests"))
from make_pptx_presentations import Deck, deck_record, recorded_and_checked  # noqa: E402

COLOURS = ["C04020", "20A040", "2040C0", "C0A020"]
BOXES = [(2, 6, 8, 5), (14, 7, 8, 6), (4, 11, 10, 5), (12, 5, 9, 7)]
# The edited document's texts and places; the C++ test makes the same edits.
MOVED_BOX = (3, 10, 8, 6)  # slide 2's box
RETYPED_TITLE = "Retyped title words"  # slide 3's title
ADDED_TEXT = "Words of a new slide"  # the slide added after slide 1


def title(n):
    return "Title of slide %d" % n


def timing(shape_id):
    """An entrance of the shape on click, as presentations carry."""
    return ('<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" nodeType="tmRoot">'
            '<p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn id="2" dur="indefinite" '
            'nodeType="mainSeq"><p:childTnLst><p:par><p:cTn id="3" fill="hold"><p:stCondLst><p:cond '
            'delay="indefinite"/></p:stCondLst><p:childTnLst><p:par><p:cTn id="4" fill="hold"><p:stCondLst>'
            '<p:cond delay="0"/></p:stCondLst><p:childTnLst><p:par><p:cTn id="5" presetID="1" '
            'presetClass="entr" presetSubtype="0" fill="hold" nodeType="clickEffect"><p:stCondLst><p:cond '
            'delay="0"/></p:stCondLst><p:childTnLst><p:set><p:cBhvr><p:cTn id="6" dur="1" fill="hold">'
            '<p:stCondLst><p:cond delay="0"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid="%d"/></p:tgtEl>'
            '<p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr><p:to>'
            '<p:strVal val="visible"/></p:to></p:set></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn>'
            '</p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn><p:prevCondLst><p:cond evt="onPrev" '
            'delay="0"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond></p:prevCondLst><p:nextCondLst><p:cond evt="onNext" '
            'delay="0"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn>'
            '</p:par></p:tnLst></p:timing>' % shape_id)


def slide(d, n, box=None, text=None):
    """Source slide n (its box or title replaced when given): the deck's slide and its timing."""
    d.slide()
    d.placeholder("title", [text or title(n)])
    colour = COLOURS[n - 1]
    d.rectangle(box or BOXES[n - 1], '<a:solidFill><a:srgbClr val="%s"/></a:solidFill>' % colour, colour)
    return timing(d.next_id)


def added_slide(d):
    d.slide()
    d.slides[-1]["texts"].append(ADDED_TEXT)
    d.add('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="Text"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr>'
          '<a:xfrm><a:off x="914400" y="1828800"/><a:ext cx="5486400" cy="914400"/></a:xfrm><a:prstGeom '
          'prst="rect"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr '
          'lang="en-US" sz="1800"/><a:t>%s</a:t></a:r></a:p></p:txBody></p:sp>' % (d.shape_id(), ADDED_TEXT))
    return None


def with_timings(path, timings):
    """The package at `path` with each slide's timing (None: none) after its colour mapping."""
    with zipfile.ZipFile(path) as z:
        parts = [(info, z.read(info)) for info in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            name = info.filename
            if name.startswith("ppt/slides/slide") and name.endswith(".xml"):
                added = timings[int(name[len("ppt/slides/slide"):-4]) - 1]
                if added:
                    data = data.replace(b"</p:clrMapOvr>", b"</p:clrMapOvr>" + added.encode())
            z.writestr(info, data)


# Each edit: the slides of the result, in order, as (source slide number, changes) or None
# for the added one.
EDITS = {
    "source": [(1, {}), (2, {}), (3, {}), (4, {})],
    "moved": [(1, {}), (2, {"box": MOVED_BOX}), (3, {}), (4, {})],
    "retyped": [(1, {}), (2, {}), (3, {"text": RETYPED_TITLE}), (4, {})],
    "added": [(1, {}), None, (2, {}), (3, {}), (4, {})],
    "deleted": [(1, {}), (3, {}), (4, {})],
    "reordered": [(4, {}), (1, {}), (2, {}), (3, {})],
}


def made(folder, name, slides):
    # Shape ids as the source numbers them: each source slide is made with the ids it has there.
    d = Deck(random.Random(0))
    timings = []
    for entry in slides:
        if entry is None:
            d.next_id = 1
            timings.append(added_slide(d))
            continue
        n, changes = entry
        d.next_id = 2
        timings.append(slide(d, n, **changes))
    path = os.path.join(folder, name + ".pptx")
    d.package(path)
    with_timings(path, timings)
    return deck_record(d)


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    records = {name: made(folder, name, slides) for name, slides in EDITS.items()}
    return recorded_and_checked("make_rewrite_presentations.py", folder, records)


if __name__ == "__main__":
    sys.exit(main())
