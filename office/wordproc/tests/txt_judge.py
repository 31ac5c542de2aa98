#!/usr/bin/env python3
"""Writes the plain-text files the text filter is judged on and prints, from Python's own
decoding of each, the viewer pages the filter must make of it:

  txt_judge.py DIR

  FILE name pages
  PAGE n lines width height
  LINE y width rtl hex-of-utf-8

Pagination: a line ends at a line feed or once its columns reach 160 (UTF-16: a unit
counts 1, 2 above U+00FF; otherwise a character counts its encoded bytes); 52 line ends
make a page. A page's text: carriage returns dropped, a tab three spaces, a line feed
U+00A0 ending its line, a line of 1,025 characters ended by U+00A0.
"""
import os
import sys

KOREAN = "대한민국의 수도는 서울이다. 한국어 문장을 여러 번 되풀이합니다."
CHINESE = "中華民國的首都是臺北。這是一個繁體中文的句子，會重複很多次。"
HEBREW = "שלום עולם. זהו משפט בעברית שחוזר על עצמו כמה פעמים בקובץ."
MIXED = "Plain words\tand a tab"


def lines(n, fmt):
    return "".join(fmt % i + "\n" for i in range(n))


def korean_lines(n):
    return "".join("%d %s\r\n" % (i, KOREAN) for i in range(n))


# 9,983 line ends in 999,842 bytes, then a line whose 160th column is a Hangul syllable
# cut by the first block's end: its line end is a page's last, in the middle of a character.
CUT_AT_BLOCK = "a" * 100 + "\n"
CUT_AT_BLOCK = CUT_AT_BLOCK * 1542 + ("a" * 99 + "\n") * 8441 + "c" * 157 + KOREAN[0] + "tail\nmore\n"

# name: (text, codec, bom bytes, extra bytes appended)
FILES = {
    "ascii_104.txt": (lines(104, "line %03d"), "ascii", b"", b""),
    "ascii_105.txt": (lines(105, "line %03d"), "ascii", b"", b""),
    "long_line.txt": ("a" * 400 + "\n" + lines(50, "short %d"), "ascii", b"", b""),
    "tabs_crlf.txt": ("".join("col\t%d\tend\r\n" % i for i in range(60)) + "x" * 1030 + "\nlast", "ascii", b"", b""),
    "utf8.txt": (korean_lines(40) + "".join("%s %d\n" % (HEBREW, i) for i in range(30)), "utf-8", b"", b""),
    "utf8_bom.txt": (korean_lines(70), "utf-8", b"\xef\xbb\xbf", b""),
    "utf16le.txt": (korean_lines(60) + lines(30, MIXED + " %d"), "utf-16-le", b"\xff\xfe", b""),
    "utf16be.txt": (korean_lines(60) + lines(30, MIXED + " %d"), "utf-16-be", b"\xfe\xff", b""),
    "utf16le_odd.txt": (korean_lines(55), "utf-16-le", b"\xff\xfe", b"\x41"),
    "cp949.txt": (korean_lines(80), "cp949", b"", b""),
    "big5.txt": ("".join("%d %s\n" % (i, CHINESE) for i in range(80)), "big5", b"", b""),
    "hebrew.txt": ("".join("%d %s\n" % (i, HEBREW) for i in range(80)), "cp1255", b"", b""),
    "empty.txt": ("", "ascii", b"", b""),
    "mark_only.txt": ("", "utf-16-le", b"\xff\xfe", b""),
    "big_utf8.txt": (korean_lines(10400), "utf-8", b"", b""),
    "cut_at_block.txt": (CUT_AT_BLOCK, "utf-8", b"", b""),
    "big_utf16be.txt": (korean_lines(11800), "utf-16-be", b"\xfe\xff", b""),
}

PAGE_LINES = 52
COLUMNS = 160


def columns_of(ch, codec):
    if codec.startswith("utf-16"):
        return 1 if ord(ch) < 256 else 2
    return len(ch.encode(codec))


def pages_of(text, codec):
    pages, current, lines_done, cols = [], [], 0, 0
    for ch in text:
        current.append(ch)
        if ch == "\n":
            ended = True
        elif ch == "\r":
            continue
        else:
            cols += columns_of(ch, codec)
            ended = cols >= COLUMNS
        if ended:
            cols = 0
            lines_done += 1
            if lines_done == PAGE_LINES:
                pages.append("".join(current))
                current, lines_done = [], 0
    if current or not pages:
        pages.append("".join(current))
    return pages


def text_lines(page):
    if page == "":
        page = " "
    out, line, units = [], [], 0

    def flush():
        nonlocal line, units
        if line:
            out.append((units * 100, "".join(line)))
        line, units = [], 0

    for i, ch in enumerate(page):
        if ch == "\n":
            line.append("\u00a0")
            flush()
            continue
        if ch == "\r":
            continue
        if ch == "\t":
            line.extend(" " * 3)
            units += 3
        else:
            line.append(ch)
            units += 2 if ord(ch) > 255 and i + 1 < len(page) else 1
        if len(line) > 1024:
            line.append("\u00a0")
            flush()
    flush()
    return out


def main(directory):
    for name, (text, codec, bom, extra) in FILES.items():
        data = bom + text.encode(codec) + extra
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
        pages = pages_of(text, codec)
        print("FILE %s %d" % (name, len(pages)))
        for n, page in enumerate(pages, 1):
            rows = text_lines(page)
            widest = max([w for w, _ in rows], default=0)
            print("PAGE %d %d %d %d" % (n, len(rows), widest + 200, 200 + 266 * len(rows) + 200))
            for k, (width, line) in enumerate(rows):
                rtl = any(0x0590 <= ord(c) <= 0x06FF for c in line)
                print("LINE %d %d %d %s" % (200 + 266 * k + 200, width, int(rtl), line.encode("utf-8").hex()))


if __name__ == "__main__":
    main(sys.argv[1])
