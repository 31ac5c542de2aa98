"""A PDF's pages read by where their words stand, as a page is read: a region of columns
column by column, each down its rows, each row left to right. pdftotext's own reading order
takes a widely spaced justified line for a column of words and reads a second column before
the first one's foot; the words' boxes (`pdftotext -bbox`) do not mislead so.

A region's columns are told by a gap no word of its rows crosses, over at least
COLUMN_ROWS rows running: the gaps of one widely spaced line are crossed by the lines
round it. A page of columns is first cut into bands at the heights no word stands in for
at least BAND_GAP: its header and footer stand apart so, and a footer shorter than a column
is read after the columns, not at the foot of the one above it."""
import re
import subprocess
from xml.etree import ElementTree

# Points: narrower than the column gaps documents set (36 by default), wider than the
# spaces of a justified line.
COLUMN_GAP = 24.0
# Rows that must share a gap before it counts as one between columns.
COLUMN_ROWS = 3
# Points: wider than the room between paragraphs of a column, narrower than the room between
# the body and a header or footer (some 22 in python-docx's documents).
BAND_GAP = 18.0

_NAMESPACE = "{http://www.w3.org/1999/xhtml}"


def page_words(pdf):
    """Each page's words as pdftotext -bbox finds them: (text, xMin, yMin, xMax, yMax)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    root = ElementTree.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", out))
    return [[(w.text or "",) + tuple(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax"))
             for w in page.iter(_NAMESPACE + "word")] for page in root.iter(_NAMESPACE + "page")]


def column_gap(words):
    """The left edge of the first gap of at least COLUMN_GAP no word crosses, or None."""
    spans = sorted((w[1], w[3]) for w in words)
    reach = spans[0][1]
    for left, right in spans[1:]:
        if left - reach >= COLUMN_GAP:
            return reach
        reach = max(reach, right)
    return None


def rows_of(words):
    """The words in rows top down: words whose feet stand within half a word's height of a
    row's share it (lines set closer than their glyphs' boxes overlap, so boxes cannot tell)."""
    rows = []
    for word in sorted(words, key=lambda w: (w[4], w[1])):
        if rows and word[4] - rows[-1][1] < (word[4] - word[2]) / 2:
            rows[-1][0].append(word)
        else:
            rows.append([[word], word[4]])
    return [row for row, _ in rows]


def bands_of(words):
    """The words in bands top down, cut where no word stands for at least BAND_GAP."""
    bands = []
    for word in sorted(words, key=lambda w: w[2]):
        if bands and word[2] - bands[-1][1] < BAND_GAP:
            bands[-1][0].append(word)
            bands[-1][1] = max(bands[-1][1], word[4])
        else:
            bands.append([[word], word[4]])
    return [band for band, _ in bands]


def read_region(words, columns=True):
    """The region's words in reading order; without `columns`, row by row across the page."""
    if not words:
        return []
    if not columns:
        return [word for row in rows_of(words) for word in sorted(row, key=lambda w: w[1])]
    gap = column_gap(words)
    if gap is not None:
        return read_region([w for w in words if w[3] <= gap]) + read_region([w for w in words if w[3] > gap])
    rows = rows_of(words)
    ordered = []
    start = 0
    while start < len(rows):
        # The longest run of rows from here sharing a column gap, if it is long enough.
        end = start + 1
        while end < len(rows) and column_gap([w for row in rows[start:end + 1] for w in row]) is not None:
            end += 1
        if end - start >= COLUMN_ROWS and end - start < len(rows):
            ordered += read_region([w for row in rows[start:end] for w in row])
            start = end
            continue
        ordered += sorted(rows[start], key=lambda w: w[1])
        start += 1
    return ordered


def page_text(words, columns=True):
    """A page's text from its words: in reading order, a row to a line."""
    bands = bands_of(words) if columns else [words]
    lines, last = [], None
    for word in (word for band in bands for word in read_region(band, columns)):
        if last is not None and abs(word[4] - last[4]) < (word[4] - word[2]) / 2 and word[1] >= last[1]:
            lines[-1] += " " + word[0]
        else:
            lines.append(word[0])
        last = word
    return "\n".join(lines) + ("\n" if lines else "")


def read_pages(pdf, columns=True):
    """Each page's text. A document set in one column is read without looking for columns:
    words of one width set in even rows, or a table's cells, stand in columns of their own."""
    return [page_text(words, columns) for words in page_words(pdf)]
