#include "kdw_find_lines.h"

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
    BString text(Exists() ? Length() : 0, false);
    if (text_ != nullptr) {
        for (uint32_t r = 0; r < text_->runs.count(); ++r) {
            KDWText* run = text_->runs[r];
            if (run != nullptr) {
                run->ResizeMark();
                for (uint32_t i = 0; i < run->marks.count(); ++i) {
                    text.append(BChar(run->chars[i]));
                }
            }
        }
    } else if (glyphs_ != nullptr) {
        for (uint32_t r = 0; r < glyphs_->runs.count(); ++r) {
            KDWBitmapFontText* run = glyphs_->runs[r];
            for (uint32_t i = 0; run != nullptr && i < run->chars.count(); ++i) {
                text.append(BChar(run->chars[i]));
            }
        }
    }
    return text;
}

int SearchedLine::Length() const
{
    int n = 0;
    if (Exists()) {
        EachMark([&](int, int, int, int8_t&) { ++n; });
    }
    return n;
}

void SearchedLine::Mark(int first, int last, int8_t value) const
{
    if (Exists()) {
        EachMark([&](int, int, int at, int8_t& mark) {
            if (at >= first && at <= last) {
                mark = value;
            }
        });
    }
}

void SearchedLine::DemoteMarks() const
{
    if (Exists()) {
        EachMark([](int, int, int, int8_t& mark) {
            if (mark != 0) {
                mark = 1;
            }
        });
    }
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
