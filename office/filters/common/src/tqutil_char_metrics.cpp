// One character's advance and height in a text attribute's face, as the writers lay text
// out: measured at 100 percent and 96 dpi.
#include "fcommon/tqutil.h"
#include "fonts/bfont.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/text_att.h"

namespace TqUtil {

namespace {

constexpr uint16_t kLineFeed = 0x0A;
constexpr uint16_t kVerticalTab = 0x0B;
constexpr uint16_t kCarriageReturn = 0x0D;
constexpr uint8_t kTwipsCoordinates = 1;
constexpr int16_t kFullZoom = 100;
constexpr int16_t kScreenDpi = 96;

bool IsEastAsian(uint16_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF);
}

int SizeFor(uint16_t c, const CTextAtt& att) { return IsEastAsian(c) ? att.hanSize : att.engSize; }

// A font of the face and size the attribute gives `c`, measuring in twips at 96 dpi.
BFont FontFor(uint16_t c, const CTextAtt& att)
{
    BFont font;
    const uint16_t* face = theDOvizDoc != nullptr
                               ? theDOvizDoc->fontArray.getFaceName(IsEastAsian(c) ? att.hanFontId : att.engFontId)
                               : nullptr;
    if (face != nullptr) {
        int length = 0;
        while (face[length] != 0) {
            ++length;
        }
        font.setFontName(face, length);
    }
    font.setFontCoordinateType(kTwipsCoordinates, kFullZoom, kScreenDpi, kScreenDpi);
    font.setFontSize(SizeFor(c, att), kFullZoom);
    return font;
}

}  // namespace

int getOneCharWidth(uint16_t c, const CTextAtt* att, char half)
{
    if (att == nullptr || c == kCarriageReturn || c == kLineFeed || c == kVerticalTab) {
        return 0;
    }
    const int size = SizeFor(c, *att);
    if (size == 0 || half != 0) {
        return size / 2;
    }
    return FontFor(c, *att).getBCharWidth(BChar(c));
}

int getOneCharHeight(uint16_t c, const CTextAtt* att)
{
    if (att == nullptr) {
        return 0;
    }
    if (c == 0) {
        return SizeFor(c, *att);
    }
    return FontFor(c, *att).getCharHeight();
}

}  // namespace TqUtil
