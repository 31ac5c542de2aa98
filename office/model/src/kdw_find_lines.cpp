#include "kdw_find_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "model/kdw_painter_hooks.h"
#include "ebase/tq_chars.h"
#include "model/script_vietnamese.h"
#include "rt/engine_hooks.h"

namespace kdw_find {

namespace {

// Turns every non-zero mark into 1. Marks are mostly 0 and 1 already: eight at a time are
// asked whether any is neither, and only then written.
void DemoteMarks(int8_t* marks, uint32_t n)
{
    constexpr uint64_t kNeitherZeroNorOne = 0xFEFEFEFEFEFEFEFEull;
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, marks + i, sizeof eight);
        if ((eight & kNeitherZeroNorOne) != 0) {
            for (uint32_t j = i; j < i + 8; ++j) {
                marks[j] = static_cast<int8_t>(marks[j] != 0);
            }
        }
    }
    for (; i < n; ++i) {
        if ((marks[i] & ~1) != 0) {
            marks[i] = 1;
        }
    }
}

}  // namespace

SearchedLine SearchedLine::At(const KDWPage* page, int index, bool fixedLayout, bool withGlyphs)
{
    SearchedLine line;
    KDWData* object = page != nullptr ? page->GetKDWData(static_cast<uint32_t>(index)) : nullptr;
    if (object == nullptr || index < 0) {
        return line;
    }
    if (object->GetType() == kKDWTextLine) {
        auto* text = static_cast<KDWTextLine*>(object);
        bool hidden = fixedLayout && (text->decoration & 5) == 5;
        if (text->IsBulletChar() == 0 && !hidden) {
            line.text_ = text;
        }
    } else if (withGlyphs && object->GetType() == kKDWBitmapFontTextLine) {
        line.glyphs_ = static_cast<KDWBitmapFontTextLine*>(object);
    }
    return line;
}

BString SearchedLine::Text() const
{
    BString text;
    ReadText(text);
    return text;
}

void SearchedLine::ReadText(BString& into, bool demote) const
{
    // The length first, so that the runs' units go straight into the string's room (kept
    // from line to line): an insert a run costs more than the copy, and a search reads
    // every line.
    auto n = static_cast<uint32_t>(Length());
    if (!into.setLength(n)) {
        into = BString();
        return;
    }
    BChar* out = n > 0 ? &into.ref(0) : nullptr;
    EachRun([&](int, const uint16_t* units, int8_t* marks, uint32_t count) {
        if (count > 0) {
            std::memcpy(static_cast<void*>(out), units, count * sizeof(uint16_t));
            out += count;
        }
        if (demote) {
            DemoteMarks(marks, count);
        }
    });
}

int SearchedLine::Length() const
{
    uint32_t n = 0;
    EachRun([&](int, const uint16_t*, int8_t*, uint32_t count) { n += count; });
    return static_cast<int>(n);
}

void SearchedLine::Mark(int first, int last, int8_t value) const
{
    int at = 0;
    EachRun([&](int, const uint16_t*, int8_t* marks, uint32_t n) {
        int from = std::max(first - at, 0);
        int to = std::min(last - at, static_cast<int>(n) - 1);
        for (int i = from; i <= to; ++i) {
            marks[i] = value;
        }
        at += static_cast<int>(n);
    });
}

void SearchedLine::ClearMarks() const
{
    EachRun([](int, const uint16_t*, int8_t* marks, uint32_t n) { std::fill(marks, marks + n, 0); }, false);
}

namespace {

// TqToLower, with the ASCII units (most of any text) decided inline.
uint16_t Folded(uint16_t c, bool caseSensitive)
{
    if (caseSensitive) {
        return c;
    }
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 0x20) : c;
    }
    return TqToLower(c);
}

// The two ways units compare: as they stand, and folded to lower case.
struct SameUnits {
    static uint16_t Of(uint16_t c) { return c; }
};
struct FoldedUnits {
    static uint16_t Of(uint16_t c) { return Folded(c, false); }
};

template <class Units>
bool UnitsOccurAt(const BChar* line, const BChar* text, int m)
{
    for (int i = 0; i < m; ++i) {
        if (Units::Of(line[i].unicode) != Units::Of(text[i].unicode)) {
            return false;
        }
    }
    return true;
}

// The first unit from `from` on (below `to`) equal to c, or `to`. Eight units at a time
// are first asked only whether they hold c at all, one vector comparison; most of a line
// is passed over that way.
int FindUnit(const BChar* units, int from, int to, uint16_t c)
{
    using Units8 = uint16_t __attribute__((vector_size(16)));
    int i = from;
    for (; i + 8 <= to; i += 8) {
        Units8 block;
        std::memcpy(&block, units + i, sizeof block);
        Units8 same = block == c;
        uint64_t halves[2];
        std::memcpy(halves, &same, sizeof halves);
        if ((halves[0] | halves[1]) != 0) {
            break;
        }
    }
    while (i < to && units[i].unicode != c) {
        ++i;
    }
    return i;
}

// The first place at or after `from` (forward) or at or before it (backward), with room
// for the text, where it occurs; -1 when none. The first unit is compared before the
// rest: that scan is what a search spends its time on.
template <class Units>
int Scan(const BChar* units, int n, const BChar* wanted, int m, int from, bool forward)
{
    uint16_t first = Units::Of(wanted[0].unicode);
    auto occursAt = [&](int i) {
        return Units::Of(units[i].unicode) == first && UnitsOccurAt<Units>(units + i + 1, wanted + 1, m - 1);
    };
    if (forward && std::is_same_v<Units, SameUnits>) {
        for (int i = FindUnit(units, from, n - m + 1, first); i <= n - m;
             i = FindUnit(units, i + 1, n - m + 1, first)) {
            if (occursAt(i)) {
                return i;
            }
        }
        return -1;
    }
    if (forward) {
        for (int i = from; i <= n - m; ++i) {
            if (occursAt(i)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = std::min(from, n - m); i >= 0; --i) {
        if (occursAt(i)) {
            return i;
        }
    }
    return -1;
}

bool IsWordSeparator(BChar c)
{
    return std::find(std::begin(BString::BSEPARATOR), std::end(BString::BSEPARATOR), c) !=
           std::end(BString::BSEPARATOR);
}

}  // namespace

// BString's find and findRev say which occurrence counts.
int Match(const BString& line, const BString& text, int from, bool forward, bool wholeWord, bool caseSensitive)
{
    int n = static_cast<int>(line.length());
    int m = static_cast<int>(text.length());
    if (from < 0 || from > n || m == 0 || m > n) {
        return -1;
    }
    const BChar* units = line.unicode();
    const BChar* wanted = text.unicode();
    auto scan = [&](int start) {
        return caseSensitive ? Scan<SameUnits>(units, n, wanted, m, start, forward)
                             : Scan<FoldedUnits>(units, n, wanted, m, start, forward);
    };
    // A whole word has separators (or the line's ends) on both sides. An occurrence inside a
    // longer word ("cat" in "concat") is passed over, so that the word after it is found.
    auto isWhole = [&](int at) {
        return (at == 0 || IsWordSeparator(units[at - 1])) && (at + m == n || IsWordSeparator(units[at + m]));
    };
    int at = scan(from);
    while (wholeWord && at >= 0 && !isWhole(at)) {
        at = forward ? scan(at + 1) : (at > 0 ? scan(at - 1) : -1);
    }
    return at;
}

bool OccursAt(const BString& line, int at, const BString& text, bool caseSensitive)
{
    const BChar* units = line.unicode() + at;
    int m = static_cast<int>(text.length());
    return caseSensitive ? UnitsOccurAt<SameUnits>(units, text.unicode(), m)
                         : UnitsOccurAt<FoldedUnits>(units, text.unicode(), m);
}

bool RepeatsItself(const BString& text, bool caseSensitive)
{
    const BChar* units = text.unicode();
    for (uint32_t i = 2; i < text.length(); ++i) {
        if (Folded(units[i].unicode, caseSensitive) != Folded(units[i - 2].unicode, caseSensitive)) {
            return false;
        }
    }
    return !text.isEmpty();
}

BString ComposedSearchText(const BString& text)
{
    BString composed = text;
    convertCombiningMarkToChar(composed);
    return composed;
}

bool IsGridPage(const KDWPage* page, unsigned short flags)
{
    constexpr int kSpreadsheetDocument = 10;
    int type = gKDWPainterHooks.currentDocumentType != nullptr ? gKDWPainterHooks.currentDocumentType() : 0;
    return type == kSpreadsheetDocument && !IsFixedLayout(flags) && page->GetSheet() != nullptr;
}

int SearchedPageNumber() { return CallEngineHook(gFennikEngineHooks.painterCurrentPage, 0); }

}  // namespace kdw_find
