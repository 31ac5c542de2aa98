#!/usr/bin/python3
"""A model of the line breaker on FreeType's own advances, to judge the C++ one.

Arguments: the font file and its size in pixels. Each line of stdin is a case: the width,
word wrap (0 or 1), collapse white space (0 or 1) and the text as hexadecimal UTF-16 units,
separated by spaces. For each case it writes "widths" and each character's advance, then a
"line" for each line with its units in hexadecimal, then "end".
"""
import sys

import freetype

WHITE = " \t\r\n\b"


def advances(face):
    cache = {}

    def width(c):
        if c not in cache:
            if c in "\r\n":
                cache[c] = 0
            elif c == "\t":
                cache[c] = 4 * width(" ")
            else:
                face.load_char(c, freetype.FT_LOAD_TARGET_LIGHT)
                cache[c] = (face.glyph.advance.x + 32) >> 6
        return cache[c]

    return width


def char_wrap(text, limit, width):
    lines, at, n = [], 0, len(text)
    while at < n:
        start, run, at_lf = at, 0, False
        while at < n:
            c = text[at]
            if c == "\n":
                at_lf = True
                break
            w = width(c)
            if c == "\r":
                at += 1
                if run + w > limit:
                    break
                continue
            if run + w > limit:
                break
            run += w
            at += 1
        if at == start and not at_lf:
            at += 1
        if at == start:
            lines.append(" ")
            at += 1
            continue
        lines.append(text[start:at])
        if at_lf:
            at += 1
            if at == n:
                lines.append(" ")
    return lines


def runs_of(text):
    runs, start = [], 0
    for k in range(1, len(text) + 1):
        if k == len(text) or (text[k] in WHITE) != (text[k - 1] in WHITE):
            runs.append(text[start:k])
            start = k
    if runs and runs[0][0] in WHITE:
        runs.pop(0)
    if runs and runs[-1][0] in WHITE:
        runs.pop()
    return runs


def word_wrap(text, limit, width, collapse):
    def run_width(run):
        if collapse and run[0] in WHITE:
            return width(" ")
        return sum(width(c) for c in run)

    lines, line, used = [], "", 0

    def flush():
        nonlocal line, used
        kept = line.rstrip(WHITE)
        if kept:
            lines.append(kept)
        line, used = "", 0

    runs, r = runs_of(text), 0
    while r < len(runs):
        run = runs[r]
        white = run[0] in WHITE
        if white and not line:
            r += 1
            continue
        brk = run.find("\n") if white else -1
        if brk >= 0:
            if brk > 0 and run[brk - 1] == "\r":
                brk -= 1
            line += run[:brk]
            flush()
            r += 1
            continue
        w = run_width(run)
        if not white and w > limit:
            flush()
            pieces = char_wrap(run, limit, width)
            lines.extend(pieces[:-1])
            line, used = pieces[-1], sum(width(c) for c in pieces[-1])
            r += 1
            continue
        if used + w > limit:
            flush()
            continue
        line += " " if white and collapse else run
        used += w
        r += 1
    flush()
    return lines or [""]


def units(text):
    return " ".join("%x" % ord(c) for c in text)


def main():
    size = int(sys.argv[2])
    face = freetype.Face(sys.argv[1])
    face.set_char_size(size * 64, size * 64, 72, 72)
    width = advances(face)
    for request in sys.stdin.read().splitlines():
        fields = request.split(" ")
        limit, word, collapse = int(fields[0]), fields[1] == "1", fields[2] == "1"
        text = "".join(chr(int(u, 16)) for u in fields[3:])
        lines = word_wrap(text, limit, width, collapse) if word else char_wrap(text, limit, width)
        print("widths " + " ".join(str(width(c)) for c in text))
        for line in lines:
            print("line " + units(line))
        print("end")


if __name__ == "__main__":
    main()
