// The built-in paragraph styles every style table starts with.
#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"

namespace {

struct TypesetStyle {
    const char* name;
    uint16_t points;
    uint16_t styleFlags;
    uint8_t alignment;
    int32_t indentPoints;
};

constexpr uint16_t kStyleBold = 0x8000;
constexpr uint16_t kStyleItalic = 0x4000;
constexpr uint8_t kJustified = 3;
constexpr int kTwipsPerPoint = 20;

constexpr TypesetStyle kTypesetStyles[] = {
    {"Heading1", 24, kStyleBold, kJustified, 0},
    {"Heading2", 18, kStyleBold, kJustified, 0},
    {"Heading3", 14, kStyleBold, kJustified, 0},
    {"Heading4", 12, kStyleBold, kJustified, 0},
    {"Heading5", 10, kStyleBold, kJustified, 0},
    {"Heading6", 8, kStyleBold, kJustified, 0},
    {"Bullet", 10, 0, kJustified, 0},
    {"Numbering", 10, 0, kJustified, 0},
    {"Header", 10, 0, kJustified, 0},
    {"Footer", 10, 0, kJustified, 0},
    {"Footnote", 10, 0, kJustified, 0},
    {"Endnote", 10, 0, kJustified, 0},
    {"HTML Address", 10, kStyleItalic, kJustified, 0},
};

bool HasPageTabs(const char* name)
{
    const BString n(name);
    return n == BString("Header") || n == BString("Footer");
}

}  // namespace

void CTextProc::setDefaultTypesetStyle(CStyleAttArray& styles)
{
    for (const TypesetStyle& entry : kTypesetStyles) {
        const BString name(entry.name);
        if (styles.getAtt(name) != nullptr) {
            continue;
        }
        CStyleAtt style;
        style.name = name;
        const int size = entry.points * kTwipsPerPoint;
        style.text.att.hanSize = style.text.att.engSize = static_cast<uint16_t>(size == 0 ? 200 : size);
        style.text.att.styleBits |= entry.styleFlags;
        style.text.mask = 0x1FFFFFF;
        style.para.mask = 0x1FFFFF;
        style.para.att.firstIndent = entry.indentPoints * kTwipsPerPoint;
        style.para.att.paraFlags = static_cast<uint8_t>((style.para.att.paraFlags & ~0x0F) | entry.alignment);
        if (HasPageTabs(entry.name)) {
            style.para.att.addOneTab(30, 0, 2);
            style.para.att.addOneTab(60, 0, 1);
        }
        styles.getAttID(style, 1);
    }
}
