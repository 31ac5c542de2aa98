#!/usr/bin/python3
"""Judges presentations the engine saved as PPTX by LibreOffice's reading of their sources.

Usage: pptx_saved_judge.py FOLDER [NAME:N...]

FOLDER holds, for each NAME, the saved NAME.pptx, LibreOffice's NAME.pdf of it, and the
source's NAME.raw-N.txt (pdftotext -raw of LibreOffice's PDF of the source, one a slide).
Each package must be whole (pptx_package_judge.py: zipfile's check, every part parsed,
content types, relationship ids in order, targets that name parts; a fault of a slide's
relationships is that slide's); the saved file must
have as many slides as the source, and each slide's text (pdftotext -raw of the saved
file's PDF, blanks folded) reach difflib's ratio 0.98 against the source's. Slides given as
NAME:N are known to fail (presentation_judging.py's verdicts). Exit 0 when all pass.
"""
import difflib
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ppt", "tests"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from presentation_judging import files_named, folder_judge_main  # noqa: E402
import pptx_package_judge  # noqa: E402


def folded(text):
    return " ".join("".join(c for c in text if not 0xE000 <= ord(c) <= 0xF8FF).split())


def source_texts(folder, name):
    texts = []
    while os.path.exists(os.path.join(folder, "%s.raw-%d.txt" % (name, len(texts) + 1))):
        with open(os.path.join(folder, "%s.raw-%d.txt" % (name, len(texts) + 1)), encoding="utf-8") as f:
            texts.append(f.read())
    return texts


def saved_texts(pdf):
    run = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True, text=True)
    pages = run.stdout.split("\f") if run.returncode == 0 else []
    if pages and not pages[-1].strip():
        pages.pop()
    return pages


def judge(folder, name, verdicts):
    package = os.path.join(folder, name + ".pptx")
    # A fault of a slide's own relationships is that slide's; any other is the package's.
    slide_faults = {}
    for fault in pptx_package_judge.faults(package):
        found = re.search(r"ppt/slides/_rels/slide(\d+)\.xml\.rels", fault)
        if found:
            slide_faults.setdefault(int(found.group(1)), []).append(fault)
        else:
            verdicts.presentation(name, "the package: " + fault)
    pdf = os.path.join(folder, name + ".pdf")
    if not os.path.exists(pdf):
        verdicts.presentation(name, "LibreOffice made no PDF of the saved file")
        return
    theirs, ours = source_texts(folder, name), saved_texts(pdf)
    if len(ours) != len(theirs):
        verdicts.presentation(name, "%d slides saved, the source %d" % (len(ours), len(theirs)))
    for number, (a, b) in enumerate(zip(theirs, ours), 1):
        ratio = difflib.SequenceMatcher(None, folded(a), folded(b)).ratio()
        text = [] if ratio >= 0.98 else ["ratio %.3f\n  source: %r\n  saved:  %r" % (ratio, folded(a), folded(b))]
        verdicts.slide(name, number, slide_faults.get(number, []) + text)


def main():
    return folder_judge_main("pptx_saved_judge.py", __doc__, judge, files_named(".pptx"))


if __name__ == "__main__":
    sys.exit(main())
