#!/usr/bin/python3
"""Judges the viewer's text of LibreOffice's PowerPoint 97 presentations by LibreOffice's own.

Usage: text_judge.py FOLDER VANTOR_RENDER [RATIO] [NAME:N...]

For each NAME.ppt or NAME.pptx of FOLDER (make_presentations.py's or
make_pptx_presentations.py's), runs `VANTOR_RENDER text` on it and compares each slide's
text with NAME.raw-N.txt (pdftotext -raw of LibreOffice's PDF of the same file: its text in
the order the page draws it, as the viewer reads shape after shape), blanks folded and the
characters of symbol fonts' private area and a "•" that opens a line (bullet glyphs, which
the viewer draws and does not count as text) dropped: difflib's ratio must reach RATIO
(default 0.98), and the slide counts must agree. Slides given as NAME:N are known to fail (presentation_judging.py's
verdicts). Prints one line a slide, and the ratio and the two texts of each slide that falls
short. Exit 0 when all pass.
"""
import difflib
import os
import sys

from presentation_judging import judge_all, known_slides, presentation_path, viewer_run


# The bullet that LibreOffice prints as a character of its own, opening its paragraph's line.
LINE_BULLET = "\u2022"


def folded(text):
    lines = (line.lstrip().removeprefix(LINE_BULLET) for line in text.splitlines())
    return " ".join("".join(c for c in "\n".join(lines) if not 0xE000 <= ord(c) <= 0xF8FF).split())


def libreoffice_texts(folder, name):
    """NAME.raw-N.txt's texts, from N = 1 while there are such files."""
    texts = []
    while os.path.exists(os.path.join(folder, "%s.raw-%d.txt" % (name, len(texts) + 1))):
        with open(os.path.join(folder, "%s.raw-%d.txt" % (name, len(texts) + 1)), encoding="utf-8") as f:
            texts.append(f.read())
    return texts


def judge(folder, viewer, wanted, name, verdicts):
    run = viewer_run(viewer, "text", presentation_path(folder, name))
    if run.returncode != 0:
        verdicts.presentation(name, "the viewer failed (%d): %s" % (run.returncode, run.stderr.strip()))
        return
    ours, theirs = run.stdout.split("\f"), libreoffice_texts(folder, name)
    if ours and not ours[-1].strip() and len(ours) == len(theirs) + 1:
        ours.pop()  # a closing form feed
    if len(ours) != len(theirs):
        verdicts.presentation(name, "%d slides, LibreOffice %d" % (len(ours), len(theirs)))
    for number, (a, b) in enumerate(zip(theirs, ours), 1):
        ratio = difflib.SequenceMatcher(None, folded(a), folded(b)).ratio()
        faults = [] if ratio >= wanted else ["ratio %.3f\n  LibreOffice: %r\n  viewer:      %r" %
                                             (ratio, folded(a), folded(b))]
        verdicts.slide(name, number, faults)


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    known, rest = known_slides(sys.argv[3:])
    if len(rest) > 1:
        print("text_judge.py: not a ratio or a slide (NAME:N): %s" % " ".join(rest), file=sys.stderr)
        return 2
    folder, viewer = sys.argv[1], sys.argv[2]
    wanted = float(rest[0]) if rest else 0.98
    return judge_all("text_judge.py", folder, known,
                     lambda name, verdicts: judge(folder, viewer, wanted, name, verdicts))


if __name__ == "__main__":
    sys.exit(main())
