"""Where LibreOffice's line fitting and a face's own advances part: the lines of its PDF that
the face's advances, summed unrounded as the engine sums a face it carries, set past their
column, and how it measures the pairs the face kerns (its GPOS "kern" feature)."""
import subprocess

from fontTools.ttLib import TTFont

import positional_reading

# A word of the face's regular style stands within this share of its advances, kerned or not,
# in LibreOffice's PDF (some 0.2 % narrower there); its bold or a heading's face stands further.
REGULAR_WORD = 0.006


class FaceAdvances:
    """The advances and kerning pairs of the face fc-match gives a family, in points."""

    def __init__(self, family):
        path = subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True, text=True,
                              check=True).stdout
        font = TTFont(path)
        self.glyphs, self.metrics = font.getBestCmap(), font["hmtx"].metrics
        self.em = font["head"].unitsPerEm
        self.kerning = pair_tables(font)

    def width(self, text, points, kerned=False):
        glyphs = [self.glyphs[ord(c)] for c in text]
        units = sum(self.metrics[g][0] for g in glyphs)
        if kerned:
            units += sum(self.pair(a, b) for a, b in zip(glyphs, glyphs[1:]))
        return units * points / self.em

    def pair(self, first, second):
        """The face's kerning of a pair in font units: the first table covering the first glyph
        decides, as a shaper reads them."""
        for table in self.kerning:
            glyphs = table.Coverage.glyphs
            if first not in glyphs:
                continue
            if table.Format == 1:
                for record in table.PairSet[glyphs.index(first)].PairValueRecord:
                    if record.SecondGlyph == second:
                        return getattr(record.Value1, "XAdvance", 0) or 0
                continue
            row = table.Class1Record[table.ClassDef1.classDefs.get(first, 0)]
            return getattr(row.Class2Record[table.ClassDef2.classDefs.get(second, 0)].Value1, "XAdvance", 0) or 0
        return 0


def pair_tables(font):
    """The pair-positioning tables of the face's "kern" feature, in lookup order."""
    if "GPOS" not in font:
        return []
    table = font["GPOS"].table
    lookups = sorted({i for record in table.FeatureList.FeatureRecord if record.FeatureTag == "kern"
                      for i in record.Feature.LookupListIndex})
    tables = []
    for i in lookups:
        lookup = table.LookupList.Lookup[i]
        for sub in lookup.SubTable:
            kind = sub.ExtensionLookupType if lookup.LookupType == 9 else lookup.LookupType
            if kind == 2:
                tables.append(sub.ExtSubTable if lookup.LookupType == 9 else sub)
    return tables


def is_regular(word, face, points):
    """Whether a word of the PDF (text, xMin, yMin, xMax, yMax) stands as the face's regular
    style at `points` would set it."""
    if not word[0] or any(ord(c) not in face.glyphs for c in word[0]):
        return False
    owns = [face.width(word[0], points, kerned) for kerned in (False, True)]
    return min(abs(word[3] - word[1] - own) / own for own in owns) <= REGULAR_WORD


def overset_lines(pdf, face, points, column):
    """(page, last word, twips past the column) of each line, all of regular words, whose own
    advances, spaces between them, are wider than `column` twips."""
    overset = []
    for page, words in enumerate(positional_reading.page_words(pdf), 1):
        for row in positional_reading.rows_of(words):
            if not all(is_regular(w, face, points) for w in row):
                continue
            past = face.width(" ".join(w[0] for w in row), points) * 20 - column
            if past > 0:
                overset.append((page, row[-1][0], round(past, 2)))
    return overset


def kerned_word_widths(pdf, face, points, least):
    """Over the regular words whose pairs the face kerns by at least `least` em together:
    the mean share by which LibreOffice's widths differ from the unkerned and the kerned sums."""
    words = [w for page in positional_reading.page_words(pdf) for w in page if is_regular(w, face, points)
             and face.width(w[0], 1.0) - face.width(w[0], 1.0, kerned=True) >= least]
    share = lambda kerned: sum((w[3] - w[1]) / face.width(w[0], points, kerned) - 1 for w in words) / len(words)
    return len(words), share(False), share(True)
