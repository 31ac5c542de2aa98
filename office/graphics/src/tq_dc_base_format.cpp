// Text in a box: alignment, wrapping at spaces or Thai syllables, search hits marked with
// boxes, and the character rectangles the painter's hit tests read.
#include <algorithm>
#include <climits>

#include "fonts/bfont.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_dc_painter_hooks.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_thai.h"
#include "model/script_widths.h"
#include "rt/mem_pool.h"
#include "tq_dc_format_lines.h"

TqDCPainterHooks gTqDCPainterHooks{};

int IsInSearchIndex(int index, const BArray<_SearchIndex>* hits, const BArray<_SearchIndex>* currentHits)
{
    if (gTqDCPainterHooks.isInSearchIndex == nullptr) {
        return 0;
    }
    return gTqDCPainterHooks.isInSearchIndex(index, hits, currentHits);
}

namespace {

bool MarkAllHits() { return gTqDCPainterHooks.markAllHits != nullptr && gTqDCPainterHooks.markAllHits() != 0; }

KDWDoc* OpenDocument()
{
    return gTqDCPainterHooks.openDocument != nullptr ? gTqDCPainterHooks.openDocument() : nullptr;
}

// The display widths of a text, from the heap pool; empty when there is no font or memory.
class FormatWidths {
public:
    FormatWidths(BFont* font, const BString& text)
    {
        const uint32_t n = text.length();
        if (font == nullptr || n == 0 || static_cast<uint64_t>(n) * sizeof(int16_t) > INT_MAX) {
            return;
        }
        widths = static_cast<int16_t*>(TqMalloc(static_cast<int>(n * sizeof(int16_t))));
        if (widths == nullptr) {
            return;
        }
        count = static_cast<int32_t>(n);
        uint16_t previous = 0;
        for (int32_t i = 0; i < count; ++i) {
            uint16_t ch = text.at(static_cast<uint32_t>(i)).unicode;
            widths[i] = static_cast<int16_t>(getCharWidthToDisplay(font, previous, ch, 0));
            total += widths[i];
            previous = ch;
        }
    }
    ~FormatWidths() { TqFree(widths); }
    FormatWidths(const FormatWidths&) = delete;
    FormatWidths& operator=(const FormatWidths&) = delete;

    int16_t* widths = nullptr;
    int32_t count = 0;
    int32_t total = 0;
};

int32_t AlignedX(const _TqRect& rect, uint32_t flags, int32_t lineWidth)
{
    const int32_t available = rect.right - rect.left;
    if ((flags & kTqFormatRight) != 0) {
        return rect.right - lineWidth;
    }
    if ((flags & kTqFormatCentre) != 0) {
        return rect.left + available / 2 - lineWidth / 2;
    }
    return rect.left;
}

bool Wraps(uint32_t flags, const FormatWidths& w, const _TqRect& rect)
{
    return (flags & kTqFormatWrap) != 0 && w.total > rect.right - rect.left;
}

void Merge(BRect& bounds, const _TqRect& r)
{
    if (bounds.left == -1 && bounds.top == -1 && bounds.right == -1 && bounds.bottom == -1) {
        bounds = r;
        return;
    }
    bounds.init4(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                 std::max(bounds.bottom, r.bottom));
}

void SetRect(int32_t* words, const _TqRect& r)
{
    words[0] = r.left;
    words[1] = r.top;
    words[2] = r.right;
    words[3] = r.bottom;
}

// What one call of drawFormatText draws with.
struct FormatPaint {
    const BString& text;
    const int16_t* widths;
    int32_t lineHeight;
    const BArray<_SearchIndex>* hits;
    const BArray<_SearchIndex>* currentHits;
    KDWText* run;
    uint32_t textColour;
    uint32_t hitTextColour;
    uint32_t currentHitFill;
    uint32_t hitFill;
    bool markAll;
};

}  // namespace

int TqDCBase::getLinesFormatText(const _TqRect* rect, uint32_t flags, const BString& text, int32_t lineHeight)
{
    (void)lineHeight;
    FormatWidths w(curFont, text);
    if (rect == nullptr || w.widths == nullptr) {
        return 0;
    }
    if (!Wraps(flags, w, *rect)) {
        return 1;
    }
    return TqWalkFormatLines(text, w.widths, w.count, rect->right - rect->left, (flags & kTqFormatBreakAtSpace) != 0,
                             [](const TqFormatLine&) {});
}

void TqDCBase::drawFormatText(const _TqRect* rect, uint32_t flags, const BString& text, int32_t lineHeight,
                              uint32_t unused, const BArray<_SearchIndex>* hits,
                              const BArray<_SearchIndex>* currentHits, KDWText* run)
{
    (void)unused;
    FormatWidths w(curFont, text);
    if (rect == nullptr || w.widths == nullptr) {
        return;
    }
    if (run != nullptr) {
        run->bounds.init4(-1, -1, -1, -1);
        if (run->charRects.count() < static_cast<uint32_t>(w.count) &&
            run->charRects.resize(static_cast<uint32_t>(w.count)) == 0) {
            run = nullptr;
        }
    }
    const uint8_t savedAlpha = fillAlpha;
    FormatPaint paint{text, w.widths, lineHeight, hits,         currentHits, run, curFont->getTextColor(),
                      0,    0,        0xBEBEBE,   MarkAllHits()};
    if (paint.textColour == 0xFFFFFF) {
        paint.hitTextColour = paint.textColour;
        paint.currentHitFill = 0x1A6DE0;
        paint.hitFill = 0x949494;
    } else {
        fillAlpha = 127;
    }

    const int32_t h = lineHeight;
    auto drawLine = [&](int32_t start, int32_t end, int32_t x, int32_t y) {
        KDWDoc* document = OpenDocument();
        bool firstCurrentHit = true;
        for (int32_t i = start; i < end; ++i) {
            curFont->setFontColor(paint.textColour);
            const int m = IsInSearchIndex(i, paint.hits, paint.currentHits);
            const int32_t after = x + paint.widths[i];
            if (m == 2 || (m == 1 && paint.markAll)) {
                curFont->setFontColor(paint.hitTextColour);
                fillSolidRect(x, y, after, y + h, m == 2 ? paint.currentHitFill : paint.hitFill);
            }
            int32_t dx = 0;
            int32_t dy = 0;
            int32_t offset = adjustOffsetForThai(curFont, &paint.text, i, dx, dy);
            drawChars(BString(paint.text.at(static_cast<uint32_t>(i))), x + offset + dx, y + dy, nullptr);
            const _TqRect box{x, y, after, y + h};
            if (paint.run != nullptr) {
                paint.run->charRects.SetAt(static_cast<uint32_t>(i), box);
                Merge(paint.run->bounds, box);
                if (m == 2 && document != nullptr) {
                    if (firstCurrentHit) {
                        SetRect(document->selection, box);
                    }
                    SetRect(document->selectionExtra, box);
                    firstCurrentHit = false;
                }
            }
            x = after;
        }
    };

    const _TqRect& r = *rect;
    if (!Wraps(flags, w, r)) {
        int32_t y = r.top;
        if ((flags & kTqFormatVCentre) != 0) {
            y = r.top + (r.bottom - r.top) / 2 - h / 2;
        } else if ((flags & kTqFormatBottom) != 0) {
            y = r.bottom - h;
        }
        drawLine(0, w.count, AlignedX(r, flags, w.total), y);
    } else {
        const int32_t available = r.right - r.left;
        const int32_t estimate = w.total / std::max(1, available) + 1;
        int32_t y = r.top;
        if ((flags & kTqFormatVCentre) != 0) {
            y = r.top + (r.bottom - r.top) / 2 - (estimate * h) / 2;
        } else if ((flags & kTqFormatBottom) != 0) {
            // y is a line's top: the last estimated line ends at the bottom.
            y = r.bottom - h - (estimate - 1) * (h + h / 3);
        }
        TqWalkFormatLines(text, w.widths, w.count, available, (flags & kTqFormatBreakAtSpace) != 0,
                          [&](const TqFormatLine& line) {
                              drawLine(line.start, line.end, AlignedX(r, flags, line.width), y);
                              y += h + h / 3;
                          });
    }
    curFont->setFontColor(paint.textColour);
    fillAlpha = savedAlpha;
}

int32_t TqDCBase::drawChars(const BString& text, int32_t x, int32_t y, const int32_t* advances)
{
    Set2ByteCharDefaultWidth();
    if (text.isEmpty() || curFont == nullptr) {
        return 0;
    }
    return curFont->DrawString(this, x, y, text, static_cast<int32_t>(text.length()), advances);
}

// Primes the font manager with the font's double-byte width once per font.
void TqDCBase::Set2ByteCharDefaultWidth()
{
    if (curFont == nullptr || curFont == wideCharFontKey) {
        return;
    }
    wideCharFontKey = curFont;
    curFont->getBCharWidthExact(BChar(0xAC00));
}
