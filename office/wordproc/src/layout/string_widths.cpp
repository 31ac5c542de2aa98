// Widths of whole strings (page numbers, dates, note references), measured in points as the
// strings are drawn and returned in twips.
#include "fonts/bfont.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint16_t kHalfSizeStyles = 0x3;  // superscript, subscript
constexpr uint16_t kBoldStyle = 0x20;
constexpr uint16_t kItalicStyle = 0x40;

// A font of `points` (halved for raised and lowered text) in the style's weight and slant.
void Prepare(BFont& font, int32_t points, uint16_t style)
{
    font.setFontCoordinateType(0, 100, 96, 96);
    font.setFontSize((style & kHalfSizeStyles) != 0 ? points / 2 : points, 1000);
    font.setBold((style & kBoldStyle) != 0 ? 1 : 0);
    font.setItalic((style & kItalicStyle) != 0 ? 1 : 0);
}

int32_t PointsOf(int32_t twips) { return (twips + 10) / 20; }

// A space is half the size as given; other characters their exact width, in twips unless the
// size was given in points.
template <typename NextCode>
int32_t Measure(BFont& font, int32_t size, bool inPoints, NextCode next)
{
    int32_t total = 0;
    for (uint32_t code = next(); code != 0; code = next()) {
        int32_t w = code == 32 ? size / 2 : font.getBCharWidthExact(BChar(code)) * (inPoints ? 1 : 20);
        total += w;
    }
    return total;
}

}  // namespace

int32_t CTextProc::getStringWidth(FennikDoc* doc, const char* text, int fontId, int size, uint16_t style, uint16_t,
                                  char deviceSize)
{
    if (doc == nullptr || text == nullptr || text[0] == 0) {
        return 0;
    }
    BFont font;
    const uint16_t* face = doc->fontArray.getFaceName(fontId);
    font.setFontName(face, FaceNameLength(face));
    Prepare(font, deviceSize != 0 ? size : PointsOf(size), style);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    return Measure(font, size, deviceSize != 0, [&]() -> uint32_t {
        uint32_t code = *bytes;
        if (code == 0) {
            return 0;
        }
        ++bytes;
        if (code > 128 && *bytes != 0) {
            code = code << 8 | *bytes++;
        }
        return code;
    });
}

int32_t CTextProc::getStringWidthW(FennikDoc* doc, const uint16_t* text, int, int size, uint16_t style, uint16_t)
{
    if (doc == nullptr || text == nullptr || text[0] == 0) {
        return 0;
    }
    BFont font;
    Prepare(font, PointsOf(size), style);
    return Measure(font, size, false, [&]() -> uint32_t { return *text != 0 ? *text++ : 0; });
}

uint16_t CTextProc::getStringWidthStyle(uint16_t attributeStyle)
{
    uint16_t style = attributeStyle & kHalfSizeStyles;
    style |= (attributeStyle & CTextAtt::kBold) != 0 ? kBoldStyle : 0;
    style |= (attributeStyle & CTextAtt::kItalic) != 0 ? kItalicStyle : 0;
    return style;
}
