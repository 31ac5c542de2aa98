// One string in a device rectangle: the prompt of an empty slide placeholder, aligned like
// the frame's text and shrunk a pixel size at a time until it fits.
#include <vector>

#include "ebase/bstring.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

#include "text_draw_common.h"

using text_draw::FaceLength;

namespace {

constexpr int32_t kDefaultSizeTwips = 240;
constexpr int32_t kBoldUnderlineExtra = 5;

enum HorizontalAlign : uint8_t { kAlignRight = 1, kAlignCentre = 2, kAlignDistributed = 6 };
enum VerticalAlign : uint8_t { kVAlignCentre = 1, kVAlignBottom = 2, kVAlignLeftmost = 3 };

struct StringMeasure {
    int32_t width;
    int32_t ascent;
};

StringMeasure MeasureAt(BFont& font, const BString& text, int32_t size)
{
    font.setFontSize(size, 1000);
    return {font.getStringWidthExactEx(&text), font.getCharAscent()};
}

bool Fits(const StringMeasure& m, bool vertical, int32_t w, int32_t h)
{
    return vertical ? m.width <= h && m.ascent <= w : m.width <= w && m.ascent <= h;
}

// Every character the same advance over the rectangle; a string with spaces gets one
// step more, so that its words spread to the edges.
std::vector<int32_t> DistributedAdvances(const BString& text, int32_t width)
{
    const int n = static_cast<int>(text.length());
    int spaces = 0;
    for (int i = 0; i < n; ++i) {
        spaces += text.at(static_cast<uint32_t>(i)).isSpace() ? 1 : 0;
    }
    const int steps = n - spaces + (spaces > 0 ? 1 : 0);
    return std::vector<int32_t>(static_cast<size_t>(n), steps > 0 ? width / steps : 0);
}

}  // namespace

int CTextProc::drawText(TqDC* dc, FennikDoc* doc, BString* text, CTextAtt* att, uint8_t hAlign, uint8_t vAlign,
                        uint8_t vertical, BRect* rect, char shrink)
{
    if (dc == nullptr || text == nullptr || rect == nullptr || text->isEmpty() || doc == nullptr) {
        return 0;
    }
    BFont font;
    int32_t sizeTwips = kDefaultSizeTwips;
    uint16_t style = 0;
    uint32_t colour = 0;
    if (att != nullptr) {
        const bool han = isHanFaceCode(text->at(0).unicode);
        sizeTwips = han ? att->hanSize : att->engSize;
        style = att->styleBits;
        colour = att->textColor;
        const uint16_t* face = doc->fontArray.getFaceName(han ? att->hanFontId : att->engFontId);
        if (face != nullptr) {
            font.setFontName(face, FaceLength(face));
        }
    }
    font.setBold((style & CTextAtt::kBold) != 0 ? 1 : 0);
    font.setItalic((style & CTextAtt::kItalic) != 0 ? 1 : 0);
    font.setFontOutline((style & CTextAtt::kOutline) != 0 ? 1 : 0);
    font.setFontEmboss((style & CTextAtt::kEmbossed) != 0 ? 1 : 0);
    font.setFontEngrave((style & CTextAtt::kEngraved) != 0 ? 1 : 0);
    font.setFontColor(colour);
    font.setFontWidthRatio(100);
    const bool upright = vertical == 0;
    font.setFontRotate(upright ? 0 : 90);

    int32_t size = doc->cmdEngine.distanceDoc2LogicalY(sizeTwips);
    const int32_t w = rect->GetWidth();
    const int32_t h = rect->GetHeight();
    StringMeasure m = MeasureAt(font, *text, size);
    if (!Fits(m, !upright, w, h) && shrink != 0) {
        while (!Fits(m, !upright, w, h) && size > 1) {
            m = MeasureAt(font, *text, --size);
        }
        if (!Fits(m, !upright, w, h)) {
            return 0;
        }
    }

    int32_t x = rect->left + 2;
    int32_t y = rect->top + 2;
    if (upright) {
        if (hAlign == kAlignRight) {
            x = rect->right - m.width - 2;
        } else if (hAlign == kAlignCentre) {
            x = rect->left + (w - m.width) / 2;
        } else if (hAlign == kAlignDistributed) {
            x = rect->left;
        }
        if (vAlign == kVAlignCentre) {
            y = rect->top + (h - m.ascent) / 2;
        } else if (vAlign == kVAlignBottom) {
            y = rect->bottom - m.ascent - 2;
        }
    } else {
        // Bottom and leftmost alignment keep the column inside the rectangle at its left
        // edge, mirroring the top alignment's right edge.
        if (vAlign == kVAlignCentre) {
            x = rect->left + (w - m.ascent) / 2;
        } else if (vAlign == kVAlignBottom || vAlign == kVAlignLeftmost) {
            x = rect->left + 2;
        } else {
            x = rect->right - m.ascent - 2;
        }
    }

    BFont* previous = dc->setFont(&font);
    if (hAlign == kAlignDistributed) {
        const std::vector<int32_t> advances = DistributedAdvances(*text, w);
        dc->drawChars(*text, x, y, advances.data());
    } else {
        dc->drawChars(*text, x, y, nullptr);
    }
    dc->setFont(previous);

    const int32_t end = x + m.width + ((style & CTextAtt::kBold) != 0 ? kBoldUnderlineExtra : 0);
    if ((style & CTextAtt::kUnderline) != 0) {
        CUtil::drawLine(dc, x, y + m.ascent + 2, end, y + m.ascent + 2, 1, colour);
    }
    if ((style & CTextAtt::kStrikeout) != 0) {
        CUtil::drawLine(dc, x, y + m.ascent / 2, end, y + m.ascent / 2, 1, colour);
    }
    return 1;
}
