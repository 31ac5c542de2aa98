// What the page searches share: a searched line seen the same way whether it holds text
// runs or glyph runs, the match of one search text, and the painter's hit count.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"

namespace kdw_find {

// One line of a page as the search sees it: its text over all runs, and a mark per unit.
class SearchedLine {
public:
    // The line at `index` of the page when the search reads it: a text line or a glyph
    // line, but not a generated bullet line, nor in fixed layout a line the painter does
    // not draw (decoration bits 0 and 2 both set). `withGlyphs` lets glyph lines count.
    static SearchedLine At(const KDWPage* page, int index, bool fixedLayout, bool withGlyphs = true);

    bool Exists() const { return text_ != nullptr || glyphs_ != nullptr; }
    BString Text() const;
    // The same into a string the caller keeps, whose room is reused from line to line;
    // with `demote` every non-zero mark becomes 1 on the way (the current hit stops being
    // current).
    void ReadText(BString& into, bool demote = false) const;
    int Length() const;
    // Sets the marks of units first..last (line positions) to value.
    void Mark(int first, int last, int8_t value) const;
    // Sets to value the marks `where` answers true for (run, unit within the run, mark).
    template <class Where>
    void MarkWhere(Where where, int8_t value) const;
    // Clears every mark, keeping those `keep` answers true for (run, unit within the run).
    template <class Keep>
    void ClearMarks(Keep keep) const
    {
        MarkWhere([&](int run, int unit, int8_t mark) { return mark != 0 && !keep(run, unit); }, 0);
    }
    void ClearMarks() const;
    KDWTextLine* TextLine() const { return text_; }
    KDWBitmapFontTextLine* GlyphLine() const { return glyphs_; }
    KDWData* Object() const { return text_ != nullptr ? static_cast<KDWData*>(text_) : glyphs_; }

private:
    KDWTextLine* text_ = nullptr;
    KDWBitmapFontTextLine* glyphs_ = nullptr;
    // Calls visit(run index, units, marks, count) for each run, its marks sized first unless
    // `sized` is false (then count is the marks the run has: marks not made yet are clear).
    template <class Visit>
    void EachRun(Visit visit, bool sized = true) const;
};

// Where `text` occurs in `line` at or after (forward) or at or before (backward) `from`,
// as BString's find, findRev, findWord and findRevWord say; -1 when it does not, and for
// a `from` outside the line.
int Match(const BString& line, const BString& text, int from, bool forward, bool wholeWord, bool caseSensitive);

// Whether text occurs in line at `at` (which leaves room for it).
bool OccursAt(const BString& line, int at, const BString& text, bool caseSensitive);

// Whether text is one unit repeated or two units alternating (so that its occurrences can
// overlap at a step of one or two units).
bool RepeatsItself(const BString& text, bool caseSensitive);

// The search text in the form the page is searched for: combining marks merged into
// their base characters.
BString ComposedSearchText(const BString& text);

// Bit 1 of the painter's flag word: a spreadsheet page laid out as text lines.
inline bool IsFixedLayout(unsigned short flags) { return (flags & 2) != 0; }

// A spreadsheet page shown as its sheet grid (not laid out as text lines).
bool IsGridPage(const KDWPage* page, unsigned short flags);

// The painter's current page (the page being searched).
int SearchedPageNumber();

template <class Visit>
void SearchedLine::EachRun(Visit visit, bool sized) const
{
    if (text_ != nullptr) {
        for (uint32_t r = 0; r < text_->runs.count(); ++r) {
            if (KDWText* run = text_->runs[r]) {
                // The character rectangles are the painter's: only the marks need sizing.
                if (sized && run->marks.count() != std::min<uint32_t>(run->chars.count(), INT16_MAX)) {
                    run->ResizeMark();
                }
                visit(static_cast<int>(r), run->chars.GetAt(0u), run->marks.GetAt(0u), run->marks.count());
            }
        }
    } else if (glyphs_ != nullptr) {
        for (uint32_t r = 0; r < glyphs_->runs.count(); ++r) {
            if (KDWBitmapFontText* run = glyphs_->runs[r]) {
                if (sized && run->marks.count() < run->chars.count()) {
                    run->ResizeMark();
                }
                // Marks that could not grow (the heap full) bound the units seen.
                visit(static_cast<int>(r), run->chars.GetAt(0u), run->marks.GetAt(0u),
                      std::min(run->chars.count(), run->marks.count()));
            }
        }
    }
}

template <class Where>
void SearchedLine::MarkWhere(Where where, int8_t value) const
{
    EachRun([&](int r, const uint16_t*, int8_t* marks, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            if (where(r, static_cast<int>(i), marks[i])) {
                marks[i] = value;
            }
        }
    });
}

}  // namespace kdw_find
