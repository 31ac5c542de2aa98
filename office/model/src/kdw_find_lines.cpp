#include "kdw_find_lines.h"

#include <algorithm>

#include "model/kdw_painter_hooks.h"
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

int Match(const BString& line, const BString& text, int from, bool forward, bool wholeWord, bool caseSensitive)
{
    // BString reads a negative index from the end; the searches never mean that.
    if (from < 0 || from > static_cast<int>(line.length()) || text.isEmpty()) {
        return -1;
    }
    if (forward) {
        return wholeWord ? line.findWord(text, from, caseSensitive) : line.find(text, from, caseSensitive);
    }
    return wholeWord ? line.findRevWord(text, from, caseSensitive) : line.findRev(text, from, caseSensitive);
}

bool RepeatsItself(const BString& text, bool caseSensitive)
{
    for (uint32_t i = 2; i < text.length(); ++i) {
        BChar a = text.at(i);
        BChar b = text.at(i - 2);
        if (caseSensitive ? a != b : a.lower() != b.lower()) {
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

int SearchedPageNumber() { return CallEngineHook(gFennikEngineHooks.painterCurrentPage, 0); }

}  // namespace kdw_find
