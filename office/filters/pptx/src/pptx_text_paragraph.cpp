#include "pptx/pptx_text_paragraph.h"

#include <algorithm>

#include "ppt/qbshape.h"

namespace {

// The body record's anchor codes.
constexpr uint8_t kBodyAnchorBottom = 2;
constexpr uint8_t kBodyAnchorCentre = 3;
constexpr uint8_t kBodyAnchorDistributed = 4;
constexpr uint8_t kBodyAnchorJustified = 5;
constexpr uint8_t kBodyAnchorTop = 6;
constexpr uint8_t kBodyVerticalHorizontal = 3;

constexpr uint32_t kAnchorTop = 0;
constexpr uint32_t kAnchorMiddle = 1;
constexpr uint32_t kAnchorBottom = 2;
// Plain anchors 0 to 2 have their centred forms 3 to 5; baselines 6 and 7 theirs at 8, 9.
constexpr uint32_t kCentredForm[10] = {3, 4, 5, 0, 1, 2, 8, 9, 6, 7};

constexpr int32_t kEmuPerTwip = 635;
// The paragraph record's colour word of a bullet that follows the text.
constexpr uint32_t kBulletFollowsText = 0xFF000000u;

bool IsCentred(uint32_t anchor) { return (anchor >= 3 && anchor <= 5) || anchor >= 8; }

uint32_t Centred(uint32_t anchor, bool centred)
{
    const uint32_t plainOrCentred = anchor < 10 ? anchor : kAnchorTop;
    return IsCentred(plainOrCentred) == centred ? plainOrCentred : kCentredForm[plainOrCentred];
}

int16_t Clamped16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

void getTextProperty(const BCOfficeXTextBodyProp* body, PptxBodyState& state, bool centredTitle)
{
    if (body == nullptr) {
        return;
    }
    if (body->vert != 0) {
        state.vertical = body->vert != kBodyVerticalHorizontal ? 1 : 0;
    }
    if (body->autofit == 1 || body->autofit == 2) {
        state.autofit = body->autofit;
    }
    state.wrap = body->wrap;
    const bool centred = body->anchorCtr == 1;
    switch (body->anchor) {
        case kBodyAnchorTop: state.anchor = Centred(kAnchorTop, centred); break;
        case kBodyAnchorCentre: state.anchor = Centred(kAnchorMiddle, centred); break;
        case kBodyAnchorBottom: state.anchor = Centred(kAnchorBottom, centred); break;
        case kBodyAnchorDistributed:
        case kBodyAnchorJustified: state.anchor = kAnchorMiddle; break;
        default:
            if (body->anchorCtr != 255) {
                state.anchor = Centred(state.anchor, centred);
            }
            break;
    }
    if (centredTitle) {
        state.anchor = Centred(kAnchorMiddle, centred);
    }
    state.insets[0] = body->lIns;
    state.insets[1] = body->tIns;
    state.insets[2] = body->rIns;
    state.insets[3] = body->bIns;
}

void PptxSetTextBoxProperties(QbShape& shape, const PptxBodyState& state)
{
    // Wrapping: 0 square, 2 none.
    shape.setTextBox(133, state.wrap != 0 ? 0 : 2);
    shape.setTextBox(136, state.vertical);
    shape.setTextBox(191, static_cast<uint32_t>(state.autofit));
    shape.setTextBox(135, state.anchor);
    for (int i = 0; i < 4; ++i) {
        const int64_t emu = int64_t{state.insets[i]} * kEmuPerTwip;
        shape.setTextBox(static_cast<uint16_t>(129 + i),
                         static_cast<uint32_t>(static_cast<int32_t>(std::clamp<int64_t>(emu, INT32_MIN, INT32_MAX))));
    }
}

int32_t PptxNumbering::Next(int level, int scheme, int32_t startAt)
{
    const int at = std::clamp(level, 0, kLevels - 1);
    if (at > lastLevel_ || schemes_[at] != scheme) {
        counts_[at] = 0;
    }
    schemes_[at] = scheme;
    lastLevel_ = at;
    const int64_t number = int64_t{startAt} + counts_[at];
    counts_[at] = counts_[at] < INT32_MAX ? counts_[at] + 1 : counts_[at];
    return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

PptxParagraph PptxParagraphLevel(int type, int level, const PptxParagraphSources& s,
                                 const PptxParagraphContext& context)
{
    PptxParagraph paragraph;
    PPTParaLevel& out = paragraph.level;
    out.alignment = getAlignInfo(type, s, context.textFlag);
    const PptxSpacing line = PptxLineSpacing(type, s, context.lineSpacingReduction);
    out.lineSpacing = Clamped16(line.value);
    out.lineSpacingAbsolute = line.inPoints;
    out.spaceBefore = Clamped16(getUpperDistance(type, s));
    out.spaceBeforeAbsolute = getUpperDistanceUnit(type, s);
    out.spaceAfter = Clamped16(getLowerDistance(type, s));
    out.spaceAfterAbsolute = getLowerDistanceUnit(type, s);
    out.textOffset = getTextLeftMargin(type, s);
    out.bulletOffset = getTextOffset(s);
    out.textOffset2 = out.textOffset;
    out.bulletOffset2 = out.textOffset;
    out.defaultTab = getDefalutTabSize(type, s);
    out.textDirection = getRtl(type, s) ? 1 : 0;
    out.wrapBit18 = getTextEastAsiaLineBreak(type, s) ? 1 : 0;
    out.wrapBit17 = getTextLatinLineBreak(type, s) ? 1 : 0;
    out.wrapBit19 = getTextHangingPunct(type, s) ? 1 : 0;
    if (!isBulletInfo(type, s)) {
        return paragraph;
    }
    const OfficeXBullet* bullet = PptxBulletOf(type, s);
    const OfficeXBullet* numbered =
        bullet != nullptr && bullet->type == OfficeXBullet::kAutoNumbered ? bullet : nullptr;
    paragraph.bulletFontName = getBulletFontName(type, s);
    const int32_t colour = getBulletColor(type, s, context.colors);
    out.bulletColour = colour < 0 ? kBulletFollowsText : static_cast<uint32_t>(colour);
    out.bulletSize = Clamped16(getBulletSize(type, s));
    if (numbered != nullptr) {
        out.bulletOn = 1;
        out.numberingOn = 1;
        out.numberingType = GetNumberType(numbered->scheme);
        const int32_t number = context.numbering != nullptr
                                   ? context.numbering->Next(level, numbered->scheme, numbered->startAt)
                                   : numbered->startAt;
        out.startNumber = static_cast<uint32_t>(number);
        return paragraph;
    }
    const uint16_t character = getBulletChar(type, s);
    out.bulletOn = character != 0 ? 1 : 0;
    out.bulletChar = PptxBulletCharacter(character, paragraph.bulletFontName);
    return paragraph;
}

uint16_t PptxBulletCharacter(uint16_t character, const BString& fontName)
{
    const bool wingdings =
        fontName == BString("Wingdings") || fontName == BString("Wingdings 2") || fontName == BString("Wingdings 3");
    return wingdings && character >= 0xF000 && character <= 0xF0FF ? static_cast<uint16_t>(character & 0x0FFF)
                                                                   : character;
}
