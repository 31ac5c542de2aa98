#include "kdw_find_lines.h"

#include <algorithm>
#include <iterator>

#include "model/kdw_painter_hooks.h"
#include "ebase/tq_chars.h"
#include "model/script_vietnamese.h"
#include "rt/engine_hooks.h"

namespace kdw_find {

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
    into.setLength(0);
    EachRun([&](int, const uint16_t* units, int8_t* marks, uint32_t n) {
        into.insert(into.length(), reinterpret_cast<const BChar*>(units), n);
        for (uint32_t i = 0; demote && i < n; ++i) {
            marks[i] = marks[i] != 0 ? 1 : 0;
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
    EachRun([](int, const uint16_t*, int8_t* marks, uint32_t n) { std::fill(marks, marks + n, 0); });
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

bool UnitsOccurAt(const BChar* line, int at, const BChar* text, int m, bool caseSensitive)
{
    for (int i = 0; i < m; ++i) {
        if (Folded(line[at + i].unicode, caseSensitive) != Folded(text[i].unicode, caseSensitive)) {
            return false;
        }
    }
    return true;
}

bool IsWordSeparator(BChar c)
{
    return std::find(std::begin(BString::BSEPARATOR), std::end(BString::BSEPARATOR), c) !=
           std::end(BString::BSEPARATOR);
}

}  // namespace

// BString's find and findRev say which occurrence counts; the scan here does the same
// with the first unit compared before the rest, which is what a search spends its time on.
int Match(const BString& line, const BString& text, int from, bool forward, bool wholeWord, bool caseSensitive)
{
    int n = static_cast<int>(line.length());
    int m = static_cast<int>(text.length());
    if (from < 0 || from > n || m == 0 || m > n) {
        return -1;
    }
    const BChar* units = line.unicode();
    const BChar* wanted = text.unicode();
    uint16_t first = Folded(wanted[0].unicode, caseSensitive);
    int at = -1;
    int step = forward ? 1 : -1;
    for (int i = forward ? from : std::min(from, n - m); i >= 0 && i <= n - m; i += step) {
        if (Folded(units[i].unicode, caseSensitive) == first && UnitsOccurAt(units, i, wanted, m, caseSensitive)) {
            at = i;
            break;
        }
    }
    // A whole word is the first occurrence met, when separators (or the line's ends)
    // stand on both sides of it; a later one is not looked for.
    if (at >= 0 && wholeWord) {
        bool before = at == 0 || IsWordSeparator(units[at - 1]);
        bool after = at + m == n || IsWordSeparator(units[at + m]);
        return before && after ? at : -1;
    }
    return at;
}

bool OccursAt(const BString& line, int at, const BString& text, bool caseSensitive)
{
    return UnitsOccurAt(line.unicode(), at, text.unicode(), static_cast<int>(text.length()), caseSensitive);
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
