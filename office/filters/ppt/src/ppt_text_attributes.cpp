// Resolving a paragraph's and a run's attributes: their own where their mask says so, the
// master style sheet's of their text type and level otherwise.
#include <algorithm>

#include "ebase/tq_units.h"
#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_style_sheet.h"
#include "ppt/ppt_text_obj.h"
#include "ppt/qbimporter.h"
#include "ppt_text_read.h"

using ppt_text::Has;

namespace {

constexpr uint32_t kBulletColourOfText = 0x08000000;

uint16_t SheetLevel(uint16_t depth) { return std::min<uint16_t>(depth, kPptStyleLevels - 1); }

uint32_t StyleBit(uint16_t style, uint32_t bit) { return style >> bit & 1u; }

uint32_t CharLevelValue(const PPTCharLevel& level, uint32_t attribute)
{
    switch (attribute) {
        case 16: return level.font;
        case 17: return level.size;
        case 18: return level.colour;
        case 19: return static_cast<uint32_t>(static_cast<int32_t>(level.escapement));
        case 21: return static_cast<uint32_t>(static_cast<int32_t>(level.eastAsianFont));
        case 22: return static_cast<uint32_t>(static_cast<int32_t>(level.ansiFont));
        default: return attribute < 16 ? StyleBit(level.style, attribute) : 0;
    }
}

uint32_t ParaLevelValue(const PPTParaLevel& level, uint32_t attribute)
{
    switch (attribute) {
        case 0: return level.bulletOn;
        case 4: return level.bulletFont;
        case 5: return level.bulletColour;
        case 6: return static_cast<uint32_t>(static_cast<int32_t>(level.bulletSize));
        case 7: return level.bulletChar;
        case 8: return static_cast<uint32_t>(level.textOffset);
        case 10: return static_cast<uint32_t>(level.bulletOffset);
        case 11: return level.alignment;
        case 12: return static_cast<uint32_t>(static_cast<int32_t>(level.lineSpacing));
        case 13: return static_cast<uint32_t>(static_cast<int32_t>(level.spaceBefore));
        case 14: return static_cast<uint32_t>(static_cast<int32_t>(level.spaceAfter));
        case 15: return static_cast<uint32_t>(level.defaultTab);
        default: return 0;
    }
}

uint32_t OwnParaValue(const ImplPPTParaPropSet& set, uint32_t attribute)
{
    switch (attribute) {
        case 0: return set.bulletOn;
        case 4: return set.bulletFont;
        case 5: return set.bulletColour;
        case 6: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(set.bulletSize)));
        case 7: return set.bulletChar;
        case 8: return static_cast<uint32_t>(static_cast<int32_t>(set.textOffset));
        case 10: return static_cast<uint32_t>(static_cast<int32_t>(set.bulletOffset));
        case 11: return set.alignment;
        case 12: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(set.lineSpacing)));
        case 13: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(set.spaceBefore)));
        case 14: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(set.spaceAfter)));
        case 15: return static_cast<uint32_t>(static_cast<int32_t>(set.defaultTab));
        default: return 0;
    }
}

uint32_t OwnCharValue(const ImplPPTCharPropSet& set, uint32_t attribute)
{
    switch (attribute) {
        case 16: return set.font;
        case 17: return set.size;
        case 18: return set.colour;
        case 19: return static_cast<uint32_t>(static_cast<int32_t>(set.escapement));
        case 21: return static_cast<uint32_t>(static_cast<int32_t>(set.eastAsianFont));
        case 22: return static_cast<uint32_t>(static_cast<int32_t>(set.ansiFont));
        default: return attribute < 16 ? StyleBit(set.style, attribute) : 0;
    }
}

// The master's level of a type: the sheet's, or the built-in defaults without a sheet.
PPTCharLevel MasterCharLevel(const PPTStyleSheet* sheet, uint16_t textType, uint16_t depth)
{
    const PPTCharSheet* chars = sheet != nullptr ? sheet->CharSheet(textType) : nullptr;
    return chars != nullptr ? chars->levels[SheetLevel(depth)] : PPTCharSheet(textType).levels[SheetLevel(depth)];
}

PPTParaLevel MasterParaLevel(const PPTStyleSheet* sheet, uint16_t textType, uint16_t depth)
{
    const PPTParaSheet* paras = sheet != nullptr ? sheet->ParaSheet(textType) : nullptr;
    return paras != nullptr ? paras->levels[SheetLevel(depth)] : PPTParaSheet(textType).levels[SheetLevel(depth)];
}

int16_t Signed16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

int32_t Twips(uint32_t masterUnits) { return TqMulDiv(Signed16(masterUnits), 1440, 575); }

// A spacing value: with any of bits 12 to 15 it is absolute, in eighths of a point below 1.
void Spacing(uint32_t value, int16_t& out, uint8_t& absolute)
{
    const int16_t v = Signed16(value);
    absolute = (static_cast<uint16_t>(v) & 0xF000) != 0 ? 1 : 0;
    out = absolute != 0 ? static_cast<int16_t>((1 - int32_t{v}) / 8) : v;
}

// Numbering types of the engine by the file's scheme number.
uint16_t NumberingType(uint32_t scheme)
{
    switch (scheme) {
        case 0:
        case 8:
        case 9: return 6;
        case 1:
        case 10:
        case 11: return 4;
        case 2: return 2;
        case 4:
        case 5:
        case 6: return 7;
        case 7:
        case 14:
        case 15: return 3;
        case 18: return 8;
        case 27: return 10;
        default: return 1;
    }
}

}  // namespace

PPTPortionObj::PPTPortionObj(const PPTCharPropSet& set, const PPTStyleSheet* sheet, uint16_t textType, uint16_t depth)
    : PPTCharPropSet(set), pStyleSheet(sheet), nTextType(textType), nDepth(SheetLevel(depth))
{}

uint32_t PPTPortionObj::MasterValue(uint32_t attribute, uint16_t textType) const
{
    return CharLevelValue(MasterCharLevel(pStyleSheet, textType, nDepth), attribute);
}

bool PPTPortionObj::GetAttrib(uint32_t attribute, uint32_t& value, int compareType) const
{
    if (attribute < 32 && Has(attributes.mask, static_cast<int>(attribute))) {
        value = OwnCharValue(attributes, attribute);
        return true;
    }
    value = MasterValue(attribute, nTextType);
    return compareType >= 0 && value != MasterValue(attribute, static_cast<uint16_t>(compareType));
}

void PPTPortionObj::GetCharContent(PptImportManager&, PPTCharLevel& out, int compareType) const
{
    out = PPTCharLevel();
    auto attribute = [&](uint32_t number) {
        uint32_t value = 0;
        GetAttrib(number, value, compareType);
        return value;
    };
    out.bold = static_cast<uint8_t>(attribute(0));
    out.italic = static_cast<uint8_t>(attribute(1));
    out.underline = static_cast<uint8_t>(attribute(2));
    out.shadow = static_cast<uint8_t>(attribute(4));
    out.styleBit8 = static_cast<uint8_t>(attribute(8));
    out.styleBit9 = static_cast<uint8_t>(attribute(9));
    out.styleBit7 = attribute(7);
    out.font = static_cast<uint16_t>(attribute(16));
    out.size = static_cast<uint16_t>(attribute(17));
    out.colour = attribute(18);
    out.red = static_cast<uint8_t>(out.colour);
    out.green = static_cast<uint8_t>(out.colour >> 8);
    out.blue = static_cast<uint8_t>(out.colour >> 16);
    out.escapement = Signed16(attribute(19));
    // -1 stays "not set": the run's own font then stands for the East Asian and ANSI ones.
    out.eastAsianFont = Signed16(attribute(21));
    out.ansiFont = Signed16(attribute(22));
}

bool PPTPortionObj::HasTabulator() const { return text.find(BChar('\t')) >= 0; }

PPTParagraphObj::PPTParagraphObj(const PPTReadParagraph& read, const PPTStyleSheet* sheet, uint16_t textType,
                                 const PPTTextRulerInterpreter& ruler)
    : aRuler(ruler), pStyleSheet(sheet), nTextType(textType), aParaSet(read.props)
{
    aPortions.reserve(read.portions.size());
    for (const PPTCharPropSet& portion : read.portions) {
        aPortions.emplace_back(portion, sheet, textType, Depth());
        bTab = bTab || aPortions.back().HasTabulator();
    }
}

uint16_t PPTParagraphObj::Depth() const { return SheetLevel(aParaSet.attributes.depth); }

PPTPortionObj* PPTParagraphObj::First()
{
    nCurrentPortion = 0;
    return aPortions.empty() ? nullptr : &aPortions.front();
}

PPTPortionObj* PPTParagraphObj::Next()
{
    if (nCurrentPortion + 1 >= aPortions.size()) {
        return nullptr;
    }
    return &aPortions[++nCurrentPortion];
}

uint32_t PPTParagraphObj::GetTextSize() const
{
    uint32_t size = 0;
    for (const PPTPortionObj& portion : aPortions) {
        size += portion.text.length();
    }
    return size;
}

uint16_t PPTParagraphObj::GetLevel() const
{
    const uint16_t depth = aParaSet.attributes.depth;
    const bool body = nTextType == kPptTextBody || nTextType == kPptTextHalfBody || nTextType == kPptTextQuarterBody;
    return static_cast<uint16_t>(depth + (body ? 1 : 0));
}

uint32_t PPTParagraphObj::MasterValue(uint32_t attribute, uint16_t textType) const
{
    return ParaLevelValue(MasterParaLevel(pStyleSheet, textType, Depth()), attribute);
}

bool PPTParagraphObj::GetAttrib(uint32_t attribute, uint32_t& value, int compareType) const
{
    if (attribute < 32 && Has(aParaSet.attributes.mask, static_cast<int>(attribute))) {
        value = OwnParaValue(aParaSet.attributes, attribute);
        return true;
    }
    value = MasterValue(attribute, nTextType);
    return compareType >= 0 && value != MasterValue(attribute, static_cast<uint16_t>(compareType));
}

bool PPTParagraphObj::GetAttribBulletColor(uint32_t& value, int compareType) const
{
    if (Has(aParaSet.attributes.mask, 5)) {
        value = aParaSet.attributes.bulletColour;
        if (value == kBulletColourOfText) {
            value = 0x08000001;
            if (compareType >= 0 && !aPortions.empty()) {
                const PPTPortionObj& first = aPortions.front();
                value = Has(first.attributes.mask, 18)
                            ? first.attributes.colour
                            : MasterCharLevel(pStyleSheet, static_cast<uint16_t>(compareType), Depth()).colour;
            }
        }
        return true;
    }
    value = MasterValue(5, nTextType);
    if (value == kBulletColourOfText) {
        if (!aPortions.empty()) {
            aPortions.front().GetAttrib(18, value, compareType);
        } else {
            value = MasterCharLevel(pStyleSheet, nTextType, Depth()).colour;
        }
    }
    return compareType >= 0 && value != MasterValue(5, static_cast<uint16_t>(compareType));
}

void PPTParagraphObj::GetParaContent(const PptSlidePersistEntry& entry, PPTParaLevel& out, PptImportManager&,
                                     int compareType, const PPTParagraphObj*) const
{
    out = PPTParaLevel();
    auto attribute = [&](uint32_t number) {
        uint32_t value = 0;
        GetAttrib(number, value, compareType);
        return value;
    };
    out.bulletOn = static_cast<uint8_t>(attribute(0));
    out.textOffset = out.textOffset2 = Twips(attribute(8));
    out.bulletOffset = out.bulletOffset2 = Twips(attribute(10));
    out.alignment = static_cast<uint16_t>(attribute(11));
    Spacing(attribute(12), out.lineSpacing, out.lineSpacingAbsolute);
    Spacing(attribute(13), out.spaceBefore, out.spaceBeforeAbsolute);
    Spacing(attribute(14), out.spaceAfter, out.spaceAfterAbsolute);
    out.defaultTab = Twips(attribute(15));
    out.bulletChar = static_cast<uint16_t>(attribute(7));
    uint32_t colour = 0;
    GetAttribBulletColor(colour, compareType);
    if (colour >> 24 <= 7) {
        colour = entry.aColorScheme.GetColor(static_cast<uint16_t>(colour >> 24)) & 0xFFFFFF;
    }
    out.bulletColour = colour;
    out.bulletFont = static_cast<uint16_t>(attribute(4));
    out.bulletSize = Signed16(attribute(6));
    out.wrapBit18 = aParaSet.attributes.wrapBit18;
    out.wrapBit17 = aParaSet.attributes.wrapBit17;
    out.wrapBit19 = aParaSet.attributes.wrapBit19;
    out.textDirection = aParaSet.attributes.textDirection;
}

void PPTParagraphObj::ApplyTo(PPTParaLevel& out, PptImportManager& manager, int textType, const PPTParagraphObj*) const
{
    const uint16_t depth = aParaSet.attributes.depth;
    if (textType < 0) {
        if (depth > 1) {
            return;
        }
        textType = nTextType;
    }
    uint32_t scheme = aParaSet.scheme;
    uint16_t hasScheme = aParaSet.hasScheme;
    const PPTExtParaProv* provider = manager.GetExtParaProv();
    const PPTExtParaLevel* master =
        provider != nullptr ? provider->MasterLevel(static_cast<uint16_t>(textType), depth) : nullptr;
    if (master != nullptr && master->valid != 0) {
        if (!Has(aParaSet.extFlags, 24) && Has(master->mask, 24)) {
            scheme = master->scheme;
        }
        if (!Has(aParaSet.extFlags, 25) && Has(master->mask, 25)) {
            hasScheme = master->hasScheme;
        }
    }
    if (hasScheme == 0) {
        return;
    }
    out.numberingOn = 1;
    out.startNumber = scheme >> 16 != 0 ? scheme >> 16 : 1;
    const uint32_t number = (scheme & 0xFFFF) != 0 ? scheme & 0xFFFF : 3;
    out.numberingType = NumberingType(number);
}
