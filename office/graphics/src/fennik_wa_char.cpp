#include "graphics/fennik_wa_char.h"

#include <algorithm>
#include <cstring>

#include "ebase/tq_alloc.h"
#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "graphics/fennik_wa_shape.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kLineFeed = 10;

// Frees the line records when a layout ends, however it ends.
struct LinesGuard {
    BArray<void*>& lines;
    ~LinesGuard() { FennikWAChar::ClearLineWord(&lines); }
};

// The glyph outlines made so far, freed however the layout ends.
struct GlyphsGuard {
    BArray<_tagPOLYPOINT> glyphs;
    ~GlyphsGuard()
    {
        for (uint32_t i = 0; i < glyphs.count(); ++i) {
            FreePolyPoint(&glyphs[i]);
        }
    }
};

}  // namespace

void FreePolyPoint(_tagPOLYPOINT* polyPoint)
{
    if (polyPoint == nullptr) {
        return;
    }
    TqFree(polyPoint->points);
    TqFree(polyPoint->flags);
    polyPoint->points = nullptr;
    polyPoint->flags = nullptr;
    polyPoint->count = 0;
}

void FreePolyWord(_tagPOLYWORD* polyWord)
{
    if (polyWord == nullptr) {
        return;
    }
    TqFree(polyWord->points);
    TqFree(polyWord->flags);
    polyWord->points = nullptr;
    polyWord->flags = nullptr;
    polyWord->count = 0;
}

FennikWAChar::~FennikWAChar()
{
    TqFree(work.points);
    TqFree(work.tags);
}

int FennikWAChar::SetText(const uint16_t* text, int16_t count, _tagARTCHAROPTION* charOptions, char textFlag,
                          int32_t /*dpiX*/, int32_t /*dpiY*/)
{
    if (count <= 0 || text == nullptr || charOptions == nullptr) {
        return -1;
    }
    characters.resize(0);
    bool afterLoneReturn = false;
    for (int i = 0; i < count; ++i) {
        uint16_t c = text[i];
        if (c == kCarriageReturn) {
            afterLoneReturn = i + 1 < count && text[i + 1] != kLineFeed;
            continue;
        }
        if (afterLoneReturn) {
            characters.Add(0);
            afterLoneReturn = false;
        }
        characters.Add(c == kLineFeed ? 0 : c);
    }
    flag = textFlag;
    options = charOptions;
    return static_cast<int>(characters.count());
}

int FennikWAChar::WordToLineWord(BArray<void*>* lines)
{
    if (lines == nullptr || options == nullptr || gpFontManager == nullptr) {
        return 0;
    }
    ClearLineWord(lines);
    const uint32_t n = characters.count();
    uint32_t start = 0;
    int64_t widest = 0;
    while (start <= n) {
        uint32_t end = start;
        while (end < n && characters[end] != 0) {
            ++end;
        }
        if (end > start) {
            uint32_t k = end - start;
            size_t bytes = offsetof(FennikWALine, chars) + sizeof(FennikWALineChar) * k;
            // The slot first, so a record is never held outside the list.
            void** slot = lines->Add(nullptr);
            if (slot == nullptr || (*slot = TqMalloc(static_cast<int>(bytes))) == nullptr) {
                ClearLineWord(lines);
                return 0;
            }
            auto* line = static_cast<FennikWALine*>(*slot);
            line->count = static_cast<int32_t>(k);
            int64_t width = 0;
            for (uint32_t i = 0; i < k; ++i) {
                uint16_t code = characters[start + i];
                int32_t advance = GetFontCharOutlineWidth_UTF(gpFontManager, code) + options->charSpacing;
                line->chars[i] = {code, advance, 0};
                width += advance;
            }
            line->width = static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
            widest = std::max<int64_t>(widest, line->width);
        }
        start = end + 1;
    }
    for (uint32_t l = 0; l < lines->count(); ++l) {
        auto* line = static_cast<FennikWALine*>((*lines)[l]);
        int64_t spare = widest - line->width;
        int64_t x = 0;
        int64_t gap = 0;
        switch (options->alignment) {
            case 1: x = spare; break;
            case 2: x = spare / 2; break;
            case 3:
                if (line->count == 1) {
                    x = spare / 2;
                } else {
                    gap = spare / (line->count - 1);
                }
                break;
            default: break;
        }
        for (int32_t i = 0; i < line->count; ++i) {
            line->chars[i].x = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
            x += line->chars[i].advance + gap;
        }
    }
    return 1;
}

void FennikWAChar::ClearLineWord(BArray<void*>* lines)
{
    if (lines == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < lines->count(); ++i) {
        TqFree((*lines)[i]);
    }
    lines->resize(0);
}

bool FennikWAChar::EnsureWorkRecord()
{
    if (work.points == nullptr) {
        work.points = static_cast<int32_t*>(TqMalloc(static_cast<int>(sizeof(int32_t) * 2 * kOutlineCapacity)));
    }
    if (work.tags == nullptr) {
        work.tags = static_cast<uint8_t*>(TqMalloc(static_cast<int>(sizeof(uint8_t) * kOutlineCapacity)));
    }
    work.capacity = work.points != nullptr && work.tags != nullptr ? kOutlineCapacity : 0;
    return work.capacity > 0;
}

int FennikWAChar::MakePolyPoints(_tagPOLYPOINT* polyPoint, int32_t x, int32_t y, int32_t /*spare*/)
{
    if (polyPoint == nullptr || gpFontManager == nullptr || !EnsureWorkRecord()) {
        return 0;
    }
    work.originX = x;
    work.originY = y;
    work.count = 0;
    if (GetCharGlyphOutline_UTF(gpFontManager, &work, polyPoint->code) == 0) {
        return 0;
    }
    // Never more than the record holds, whatever the call reports.
    int32_t n = std::min(work.count, work.capacity);
    if (n <= 0) {
        return 0;
    }
    TqPoolBlock points(TqMalloc(static_cast<int>(sizeof(tagBPoint) * static_cast<size_t>(n))));
    TqPoolBlock flags(TqMalloc(n));
    if (points.get() == nullptr || flags.get() == nullptr) {
        return 0;
    }
    auto* p = points.get<tagBPoint>();
    for (int32_t i = 0; i < n; ++i) {
        p[i] = {work.points[2 * i], work.points[2 * i + 1]};
    }
    std::memcpy(flags.get(), work.tags, static_cast<size_t>(n));
    flags.get<uint8_t>()[n - 1] |= 1;
    FreePolyPoint(polyPoint);
    polyPoint->count = n;
    polyPoint->points = static_cast<tagBPoint*>(points.release());
    polyPoint->flags = static_cast<uint8_t*>(flags.release());
    return 1;
}

int FennikWAChar::GetPolyWord(BFont* font, _tagPOLYWORD* result, _TqRect* clip)
{
    if (result == nullptr) {
        return 0;
    }
    FreePolyWord(result);
    if (characters.count() == 0 || clip == nullptr || font == nullptr || options == nullptr) {
        return 0;
    }
    // The outline calls use the manager's current font: this one.
    int32_t lineHeight = font->getFontCharHeight() + options->lineSpacing;
    if (!EnsureWorkRecord()) {
        return 0;
    }
    BArray<void*> lines;
    LinesGuard linesGuard{lines};
    if (WordToLineWord(&lines) == 0) {
        return 0;
    }
    GlyphsGuard made;
    int64_t total = 0;
    int64_t y = 0;
    for (uint32_t l = 0; l < lines.count(); ++l, y += lineHeight) {
        auto* line = static_cast<FennikWALine*>(lines[l]);
        for (int32_t i = 0; i < line->count; ++i) {
            // Made in the guard's own slot, so no outline is ever held outside it.
            _tagPOLYPOINT* slot = made.glyphs.Add(_tagPOLYPOINT{line->chars[i].code, 0, nullptr, nullptr});
            if (slot == nullptr) {
                return 0;
            }
            _tagPOLYPOINT& glyph = *slot;
            auto lineY = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
            if (MakePolyPoints(&glyph, line->chars[i].x, lineY, options->glyphSpare) == 0) {
                continue;
            }
            total += glyph.count;
        }
    }
    if (total == 0 || total > INT32_MAX / static_cast<int64_t>(sizeof(tagBPoint))) {
        return 0;
    }
    TqPoolBlock points(TqMalloc(static_cast<int>(sizeof(tagBPoint) * static_cast<size_t>(total))));
    TqPoolBlock flags(TqMalloc(static_cast<int>(total)));
    if (points.get() == nullptr || flags.get() == nullptr) {
        return 0;
    }
    int64_t at = 0;
    for (uint32_t g = 0; g < made.glyphs.count(); ++g) {
        const _tagPOLYPOINT& glyph = made.glyphs[g];
        if (glyph.count <= 0) {
            continue;
        }
        std::memcpy(points.get<tagBPoint>() + at, glyph.points, sizeof(tagBPoint) * static_cast<size_t>(glyph.count));
        std::memcpy(flags.get<uint8_t>() + at, glyph.flags, static_cast<size_t>(glyph.count));
        at += glyph.count;
    }
    result->count = static_cast<int32_t>(total);
    result->points = static_cast<tagBPoint*>(points.release());
    result->flags = static_cast<uint8_t*>(flags.release());
    if (options->shapeType != 0) {
        FennikWAShape shape;
        shape.ChangeShape(result->points, result->count, options->shapeType, clip);
    }
    return 1;
}
