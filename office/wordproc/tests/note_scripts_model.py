#!/usr/bin/env python3
"""A text model of copies, cuts and pastes of ranges holding note references.

The script names the body's paragraphs ("para" and its text, "^n" a reference to footnote
n, "~n" to endnote n), the notes' texts ("foot", "end") and the steps ("copy a b at": the
units [a, b) pasted at `at`; "cut a b at": taken out, then pasted at `at` of what is
left). After each step it prints the body, a reference numbered by its place among the
references of its kind, "|" a paragraph's end, then each note by number with its number
mark and text, and the counts, as the word processor's test prints its document.
"""
import sys


def render(units):
    body, footnotes, endnotes = [], [], []
    for kind, value in units:
        if kind == "f":
            footnotes.append(value)
            body.append("^%d" % (len(footnotes) % 10))
        elif kind == "e":
            endnotes.append(value)
            body.append("~%d" % (len(endnotes) % 10))
        else:
            body.append(value)
    out = "".join(body)
    out += "".join(" f%d:#%d%s" % (n, n % 10, t) for n, t in enumerate(footnotes, 1))
    out += "".join(" e%d:#%d%s" % (n, n % 10, t) for n, t in enumerate(endnotes, 1))
    return out + " counts %d/%d" % (len(footnotes), len(endnotes))


def main(path):
    paragraphs, footnotes, endnotes, steps = [], [], [], []
    with open(path, encoding="utf-8") as script:
        for line in script.read().splitlines():
            word, _, rest = line.partition(" ")
            if word == "para":
                paragraphs.append(rest)
            elif word == "foot":
                footnotes.append(rest)
            elif word == "end":
                endnotes.append(rest)
            elif word in ("copy", "cut"):
                steps.append((word, *map(int, rest.split())))
    units = []
    for text in paragraphs:
        i = 0
        while i < len(text):
            if text[i] in "^~" and i + 1 < len(text):
                notes = footnotes if text[i] == "^" else endnotes
                units.append(("f" if text[i] == "^" else "e", notes[int(text[i + 1]) - 1]))
                i += 2
            else:
                units.append(("c", text[i]))
                i += 1
        units.append(("c", "|"))
    for word, a, b, at in steps:
        moved = units[a:b]
        if word == "cut":
            del units[a:b]
        units[at:at] = moved
        print(render(units))


if __name__ == "__main__":
    main(sys.argv[1])
