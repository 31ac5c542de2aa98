#!/usr/bin/env python3
"""The judge of a replace-all: reads the pattern, the options and every cell's text before
and after, and compares the texts after with what Python's regular expressions give for the
same wildcards ("*" the fewest characters, "?" one, "~" the next one literally), in the
manner of fnmatch but searched anywhere in the text. Prints the cells that differ."""
import re
import sys


def translate(pattern):
    out = []
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c == "~" and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        out.append(".*?" if c == "*" else "." if c == "?" else re.escape(c))
        i += 1
    return "".join(out)


def expected(text, pattern, replacement, match_case, whole):
    flags = re.DOTALL | (0 if match_case else re.IGNORECASE)
    regex = re.compile(translate(pattern), flags)
    if whole:
        return replacement if regex.fullmatch(text) else text
    return regex.sub(lambda _: replacement, text)


def main():
    if len(sys.argv) != 2:
        print("usage: find_reference.py CASES", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as cases:
        head = cases.readline().rstrip("\n").split("\t")
        pattern, replacement, match_case, whole = head[0], head[1], head[2] == "1", head[3] == "1"
        wrong = 0
        cells = 0
        for line in cases:
            cell, before, after = line.rstrip("\n").split("\t")
            cells += 1
            want = expected(before, pattern, replacement, match_case, whole)
            if want != after:
                wrong += 1
                if wrong <= 10:
                    print(f"{cell}: {before!r} became {after!r}, expected {want!r}")
    print(f"{cells} cells, {wrong} differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
