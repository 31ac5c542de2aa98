#!/usr/bin/python3
"""Judges the viewer's text of LibreOffice's PowerPoint 97 presentations by LibreOffice's own.

Usage: text_judge.py FOLDER VANTOR_RENDER [RATIO]

For each NAME.ppt of FOLDER (make_presentations.py's), runs `VANTOR_RENDER text` on it and
compares each slide's text with NAME.raw-N.txt (pdftotext -raw of LibreOffice's PDF of the
same file: its text in the order the page draws it, as the viewer reads shape after
shape), blanks folded and the characters of symbol fonts' private area (bullet glyphs,
which the viewer draws and does not count as text) dropped: difflib's ratio must reach
RATIO (default 0.98), and the slide counts must agree. Prints one line a slide, "NAME N
RATIO", and the two texts of each slide that falls short. Exit 0 when all pass.
"""
import difflib
import os
import subprocess
import sys


def folded(text):
    return " ".join("".join(c for c in text if not 0xE000 <= ord(c) <= 0xF8FF).split())


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder, viewer = sys.argv[1], sys.argv[2]
    wanted = float(sys.argv[3]) if len(sys.argv) == 4 else 0.98
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".ppt"))
    if not names:
        print("text_judge.py: no presentations in %s" % folder, file=sys.stderr)
        return 1
    failed = False
    for name in names:
        run = subprocess.run([viewer, "text", os.path.join(folder, name + ".ppt")], capture_output=True, text=True,
                             timeout=300)
        if run.returncode != 0:
            print("%s: the viewer failed (%d): %s" % (name, run.returncode, run.stderr.strip()))
            failed = True
            continue
        ours = run.stdout.split("\f")
        theirs = []
        while os.path.exists(os.path.join(folder, "%s.raw-%d.txt" % (name, len(theirs) + 1))):
            with open(os.path.join(folder, "%s.raw-%d.txt" % (name, len(theirs) + 1)), encoding="utf-8") as f:
                theirs.append(f.read())
        if ours and not ours[-1].strip() and len(ours) == len(theirs) + 1:
            ours.pop()  # a closing form feed
        if len(ours) != len(theirs):
            print("%s: %d slides, LibreOffice %d" % (name, len(ours), len(theirs)))
            failed = True
        for number, (a, b) in enumerate(zip(theirs, ours), 1):
            ratio = difflib.SequenceMatcher(None, folded(a), folded(b)).ratio()
            print("%s %d %.3f" % (name, number, ratio))
            if ratio < wanted:
                print("  LibreOffice: %r\n  viewer:      %r" % (folded(a), folded(b)))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
