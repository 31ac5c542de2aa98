// The arithmetic of a paragraph laid out in the reflow view: its record with the default
// for paragraphs that have none, row heights by line spacing, row alignment, the extra
// width justified rows give their spaces, and how far lines may be merged into one flow.
// Lengths are twips at the current zoom.
#pragma once

#include <cstdint>

struct KDWParagraph;

enum : int8_t {
    kReflowAlignLeft = 0,
    kReflowAlignRight = 1,
    kReflowAlignCentre = 2,
    kReflowAlignJustify = 3,
};

enum : int8_t {
    kLineSpacingAtLeast = 0,
    kLineSpacingMultiple = 1,  // percent
    kLineSpacingExactly = 2,
};

// Row kinds of a justified row.
enum : int {
    kRowBeforeFirstBreak = 0,
    kRowEndedByBreak = 1,
    kRowEndingLine = 2,
};

struct ReflowParagraphInfo {
    int32_t firstIndent = 0;  // negative: hanging
    int32_t leftIndent = 144;
    int32_t unusedWord1 = 72;
    int32_t rightIndent = 144;
    int32_t unusedWord2 = 72;
    int8_t alignment = kReflowAlignLeft;
    int32_t lineSpacing = 120;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int8_t lineSpacingKind = kLineSpacingMultiple;
};

// The paragraph record of a page as the layout reads it (the default without one).
ReflowParagraphInfo ParagraphInfoOf(const KDWParagraph* record);

// The working copy of a paragraph record (the default without one), a hanging first-line
// indent turned into a left indent the first line reaches back from.
ReflowParagraphInfo NormalizedParagraph(const ReflowParagraphInfo* record);

// A row's height from its tallest character: by the paragraph's line spacing, or the
// tallest character's height itself without a paragraph.
int32_t ReflowRowHeight(const ReflowParagraphInfo* paragraph, int32_t tallest);

// The offset that aligns a row of `used` in `available`; never negative.
int32_t ReflowRowOffset(int8_t alignment, int32_t available, int32_t used);

// The extra width each inner space of a justified row gets: the spare width over the
// spaces that are neither leading nor trailing; 0 for a row without such spaces, of one
// character, with less than 2 twips to spread or ending its line.
int32_t ReflowJustifyExtra(const char16_t* text, int32_t count, int32_t used, int32_t available, int32_t spaceWidth,
                           int rowKind);

// Merged lines keep character positions in 16-bit fields: of the lines [first, last] with
// these character counts, the last that can join the merge without its total reaching
// 65,535 characters (at least `first`).
int32_t ReflowMergeEnd(const int32_t* charCounts, int32_t first, int32_t last);
