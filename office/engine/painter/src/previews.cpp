#include "painter/previews.h"

#include <algorithm>

#include "ebase/bstring.h"
#include "fonts/bfont.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "painter/document_globals.h"
#include "painter/screen_buffers.h"

namespace {

constexpr uint32_t kGridColour = 0xDDDDDD;  // RGB 221, 221, 221
constexpr int32_t kGridInsetX = 20;
constexpr int32_t kGridInsetY = 5;
constexpr int32_t kDefaultFontSize = 12;
constexpr int32_t kBoldLineReach = 5;
constexpr char kSampleText[] = "PreView Text Context";

// Border pen styles by line index 3 to 15.
constexpr int32_t kLineStyles[] = {4, 2, 1, 1, 1, 1, 5, 1, 9, 1, 1, 1, 1};

int32_t BorderStyle(uint16_t flags, int32_t index)
{
    return (flags & kTablePreviewStyledLines) != 0 && index >= 3 && index <= 15 ? kLineStyles[index - 3] : 1;
}

// `bitmap` made anew at w x h (the old one freed) and `dc` bound to it; false when either
// cannot be had. The previews draw with a context of their own, never left on a bitmap
// that a later call frees.
bool Fresh(_TqBitmap& bitmap, int32_t w, int32_t h, TqDC& dc)
{
    free_TqBitmap(&bitmap);
    return w > 0 && h > 0 && createBitmap_TqBitmap(&bitmap, w, h) != 0 && bindContext(&dc, bitmap.dib) != 0;
}

// A font of the given switches at `size`, in `colour`.
void SetUpFont(BFont& font, int32_t size, bool bold, bool italic, bool outline, bool emboss, bool engrave,
               uint32_t colour)
{
    font.setFontAttribute(size, bold ? 1 : 0, italic ? 1 : 0, static_cast<uint8_t>(colour),
                          static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16), 1000);
    font.setFontOutline(outline ? 1 : 0);
    font.setFontEmboss(emboss ? 1 : 0);
    font.setFontEngrave(engrave ? 1 : 0);
    font.setFontWidthRatio(100);
    font.setFontRotate(0);
}

// The text at (x, y) in `font`, with its underline and strikeout rows drawn in `colour`
// from x to its end (5 pixels further when bold).
struct PreviewLines {
    bool underline;
    bool strikeout;
    int32_t underlineY;
    int32_t strikeoutY;
};

void DrawPreviewText(TqDC& dc, BFont& font, const BString& text, int32_t x, int32_t y, int32_t width, bool bold,
                     uint32_t colour, const PreviewLines& lines)
{
    BFont* previous = dc.setFont(&font);
    dc.drawChars(text, x, y, nullptr);
    dc.setFont(previous);
    const int32_t end = x + width + (bold ? kBoldLineReach : 0);
    TqKdwPen pen(1, 1, colour);
    TqPen* before = dc.setPen(&pen);
    if (lines.underline) {
        dc.drawLine(x, lines.underlineY, end, lines.underlineY);
    }
    if (lines.strikeout) {
        dc.drawLine(x, lines.strikeoutY, end, lines.strikeoutY);
    }
    dc.setPen(before);
}

bool On(uint16_t flag) { return flag == 1; }

}  // namespace

int GetTablePreview_Painter(Painter* painter, int32_t w, int32_t h, uint16_t flags, uint32_t fill, int32_t,
                            int32_t mask, int32_t lineKind, int32_t lineIndex)
{
    TqDC local;
    if (!Fresh(painter->tablePreviewBitmap, w, h, local)) {
        return 0;
    }
    TqDC* dc = &local;
    FillColorDDB(painter->tablePreviewBitmap.dib, 0xFFFFFF, 255);
    const int32_t left = kGridInsetX;
    const int32_t right = w - kGridInsetX;
    const int32_t top = kGridInsetY;
    const int32_t bottom = h - kGridInsetY;
    TqKdwBrush brush((flags & kTablePreviewFilled) != 0 ? fill : 0xFFFFFFu);
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    dc->fillRect(left, top, right, bottom);
    dc->setBrush(previousBrush);
    TqKdwPen grid(2, 1, kGridColour);
    TqPen* previousPen = dc->setPen(&grid);
    for (int32_t y : {top, h / 2, bottom}) {
        dc->drawLine(left, y, right, y);
    }
    for (int32_t x : {left, w / 2, right}) {
        dc->drawLine(x, top, x, bottom);
    }
    if ((flags & kTablePreviewBorders) != 0) {
        TqKdwPen border(BorderStyle(flags, lineIndex), lineKind == 2 ? 3 : 1, 0x000000u);
        dc->setPen(&border);
        const struct {
            int32_t bit;
            bool vertical;
            int32_t at;
        } lines[] = {{0x01, true, left}, {0x10, true, w / 2},  {0x04, true, right},
                     {0x02, false, top}, {0x20, false, h / 2}, {0x08, false, bottom}};
        for (const auto& line : lines) {
            if ((mask & line.bit) == 0) {
                continue;
            }
            if (line.vertical) {
                dc->drawLine(line.at, top, line.at, bottom);
            } else {
                dc->drawLine(left, line.at, right, line.at);
            }
        }
    }
    dc->setPen(previousPen);
    return 1;
}

int GetFontPreview_Painter(Painter* painter, const char*, int32_t size, uint32_t flags, uint32_t colour,
                           uint32_t background, uint16_t w, uint16_t h)
{
    TqDC dc;
    if (!Fresh(painter->fontPreviewBitmap, w, h, dc)) {
        return 0;
    }
    TqKdwBrush brush(background);
    TqKdwBrush* previousBrush = dc.setBrush(&brush);
    dc.fillRect(0, 0, w, h);
    dc.setBrush(previousBrush);
    int32_t points = size != 0 ? size : kDefaultFontSize;
    if ((flags & 3) != 0) {
        points = size != 0 ? size / 2 : kDefaultFontSize / 2;
    }
    const bool bold = (flags & 0x400) != 0;
    BFont font;
    SetUpFont(font, points, bold, (flags & 0x200) != 0, (flags & 0x20) != 0, (flags & 0x08) != 0, (flags & 0x04) != 0,
              colour);
    const BString text(kSampleText);
    const int32_t tw = font.getStringWidth(&text);
    const int32_t th = font.getCharHeight();
    const int32_t x = (w - tw) / 2;
    const int32_t y = (h - th) / 2;
    DrawPreviewText(dc, font, text, x, y, tw, bold, colour,
                    {(flags & 0x100) != 0, (flags & 0x80) != 0, y + th + 2, y + th / 2});
    return 1;
}

uint8_t* GetFontPreviewBitmap_Painter(Painter* painter, _tagFONTDATA record, const uint16_t* units, int count,
                                      uint16_t w, uint16_t h)
{
    if (w == 0 || h == 0 || units == nullptr || count <= 0) {
        return nullptr;
    }
    _TqBitmap& bitmap = painter->fontPreviewBitmap;
    TqDC dc;
    const bool kept = bitmap.dib != nullptr && DibWidth(bitmap.dib) == w && DibHeight(bitmap.dib) == h;
    if (kept ? bindContext(&dc, bitmap.dib) == 0 : !Fresh(bitmap, w, h, dc)) {
        return nullptr;
    }
    FillColorDDB(bitmap.dib, record.background, 255);
    const bool bold = record.bold != 0;
    BFont font;
    SetUpFont(font, record.size != 0 ? record.size : kDefaultFontSize, On(record.bold), On(record.italic),
              On(record.outline), On(record.emboss), On(record.engrave), record.colour);
    BString text;
    text.setUnicodeCodes(units, count);
    const int32_t tw = font.getStringWidth(&text);
    const int32_t th = font.getCharHeight();
    const bool fits = tw <= w && th <= h;
    const int32_t x = fits ? (w - tw) / 2 : 0;
    const int32_t y = fits ? static_cast<int32_t>((h - th / 1.5) * 0.5) : (h - th) / 2;
    DrawPreviewText(dc, font, text, x, y, tw, bold, record.colour,
                    {On(record.underline), On(record.strikeout), static_cast<int32_t>(y + th / 1.5),
                     static_cast<int32_t>(y + th / 3.0)});
    return getBits_TqBitmap(&bitmap);
}

void freePreviews_Painter(Painter* painter)
{
    free_TqBitmap(&painter->tablePreviewBitmap);
    free_TqBitmap(&painter->fontPreviewBitmap);
}

int B_TablePreview(Painter* painter, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t w,
                   int32_t h)
{
    if (painter == nullptr || IsEditorMode(painter) == 0) {
        return 0;
    }
    return GetTablePreview_Painter(painter, w, h, static_cast<uint16_t>(a1), static_cast<uint32_t>(a2), a3, a4, a5, a6);
}

int B_FontPreview(Painter* painter, int32_t, const char* text, uint16_t size, uint32_t flags, uint32_t colour,
                  uint32_t background, uint16_t w, uint16_t h)
{
    if (painter == nullptr || IsEditorMode(painter) == 0) {
        return 0;
    }
    return GetFontPreview_Painter(painter, text, size, flags, colour, background, w, h);
}

uint8_t* B_GetFontPreview(Painter* painter, _tagFONTDATA font, const uint16_t* text, uint16_t count, uint16_t w,
                          uint16_t h)
{
    if (painter == nullptr || IsEditorMode(painter) == 0) {
        return nullptr;
    }
    return GetFontPreviewBitmap_Painter(painter, font, text, count, w, h);
}
