#include "ppt/ppt_style_sheet.h"

#include <bit>

#include "ebase/sv_stream.h"
#include "ppt_pool.h"
#include "ppt_text_read.h"

using namespace ppt_text;

namespace {

struct TypeDefaults {
    uint32_t textColour;
    uint16_t textSize;
    uint8_t bulletOn;
    uint32_t bulletColour;
    int16_t spaceBefore;
};

// Index 9 stands for every type above 8.
constexpr TypeDefaults kDefaults[kPptTextTypeCount + 1] = {
    {0x08000003, 44, 0, 0x08000003, 0}, {0x08000001, 32, 1, 0x08000000, 20}, {0x08000001, 12, 0, 0x08000000, 30},
    {0x08000001, 24, 0, 0x08000000, 0}, {0x08000001, 24, 0, 0x08000000, 0},  {0x08000001, 32, 1, 0x08000000, 20},
    {0x08000003, 44, 0, 0x08000003, 0}, {0x08000001, 32, 1, 0x08000000, 20}, {0x08000001, 32, 1, 0x08000000, 20},
    {0x08000001, 10, 0, 0x08000000, 0},
};

const TypeDefaults& DefaultsOf(uint16_t textType) { return kDefaults[textType < kPptTextTypeCount ? textType : 9]; }

// A font index of a character exception: negative values are kept as 0.
int16_t FontIndex(SvStream& stream)
{
    const int16_t value = Get<int16_t>(stream);
    return value < 0 ? 0 : value;
}

}  // namespace

PPTCharSheet::PPTCharSheet(uint16_t textType)
{
    const TypeDefaults& defaults = DefaultsOf(textType);
    for (PPTCharLevel& level : levels) {
        level.colour = defaults.textColour;
        level.red = static_cast<uint8_t>(defaults.textColour);
        level.green = static_cast<uint8_t>(defaults.textColour >> 8);
        level.blue = static_cast<uint8_t>(defaults.textColour >> 16);
        level.size = defaults.textSize;
    }
}

void PPTCharSheet::Read(SvStream& stream, bool, uint32_t level, uint8_t, uint8_t)
{
    if (level >= kPptStyleLevels) {
        return;
    }
    PPTCharLevel& out = levels[level];
    const uint32_t mask = Get<uint32_t>(stream);
    if ((mask & 0xFFFF) != 0) {
        out.style = static_cast<uint16_t>((out.style & ~mask) | Get<uint16_t>(stream));
    }
    ForEachCharacterField(mask, [&](int bit) {
        switch (bit) {
            case 16: out.font = Get<uint16_t>(stream); break;
            case 17:
                if (const uint16_t size = Get<uint16_t>(stream); size != 0) {
                    out.size = size;
                }
                break;
            case 18: out.colour = PptColourWord(Get<uint32_t>(stream)); break;
            case 19: out.escapement = Get<int16_t>(stream); break;
            case 21: out.eastAsianFont = FontIndex(stream); break;
            case 22: out.ansiFont = FontIndex(stream); break;
            default: Skip16(stream); break;
        }
    });
}

PPTParaSheet::PPTParaSheet(uint16_t textType)
{
    const TypeDefaults& defaults = DefaultsOf(textType);
    for (int i = 0; i < kPptStyleLevels; ++i) {
        levels[i].bulletOn = defaults.bulletOn;
        levels[i].bulletColour = defaults.bulletColour;
        levels[i].spaceBefore = defaults.spaceBefore;
    }
    for (int i = kPptStyleLevels; i < 9; ++i) {
        PPTParaLevel& zero = levels[i];
        zero = PPTParaLevel();
        zero.bulletChar = 0;
        zero.bulletSize = 0;
        zero.bulletColour = 0;
        zero.startNumber = 0;
        zero.defaultTab = 0;
    }
}

void PPTParaSheet::Read(SvStream& stream, bool, uint32_t level, uint8_t firstLevel, uint8_t)
{
    if (level >= kPptStyleLevels) {
        return;
    }
    PPTParaLevel& out = levels[level];
    uint32_t mask = Get<uint32_t>(stream);
    if ((mask & 0xF) != 0) {
        const uint16_t flags = Get<uint16_t>(stream);
        if (Has(mask, 0)) {
            out.bulletOn = flags & 1;
        }
    }
    if (Has(mask, 7)) {
        out.bulletChar = Get<uint16_t>(stream);
    }
    if (Has(mask, 4)) {
        out.bulletFont = Get<uint16_t>(stream);
    }
    if (Has(mask, 6)) {
        out.bulletSize = Get<int16_t>(stream);
    }
    if (Has(mask, 5)) {
        out.bulletColour = PptColourWord(Get<uint32_t>(stream));
    }
    if (Has(mask, 11)) {
        out.alignment = Get<uint16_t>(stream);
    }
    if (Has(mask, 12)) {
        out.lineSpacing = Get<int16_t>(stream);
    }
    if (Has(mask, 13)) {
        out.spaceBefore = Get<int16_t>(stream);
    }
    if (Has(mask, 14)) {
        out.spaceAfter = Get<int16_t>(stream);
    }
    if (firstLevel != 0) {
        if (Has(mask, 15)) {
            out.textOffset = Get<int16_t>(stream);
        }
        if (Has(mask, 16)) {
            out.bulletOffset = Get<int16_t>(stream);
        }
        if (Has(mask, 17)) {
            out.defaultTab = Get<int16_t>(stream);
        }
        if (Has(mask, 21) && Get<uint16_t>(stream) != 0) {
            Get<uint32_t>(stream);
        }
        if (Has(mask, 18)) {
            Skip16(stream);
        }
        if (Has(mask, 19)) {
            Skip16(stream);
        }
        if (Has(mask, 20)) {
            out.textDirection = Get<uint16_t>(stream);
        }
        // Further fields from bit 22 on, as long as their bits run unbroken.
        Skip16(stream, std::countr_one(mask >> 22));
        return;
    }
    if (Has(mask, 15)) {
        Skip16(stream);
    }
    if (Has(mask, 8)) {
        out.textOffset = Get<int16_t>(stream);
    }
    if (Has(mask, 9)) {
        Skip16(stream);
    }
    if (Has(mask, 10)) {
        out.bulletOffset = Get<int16_t>(stream);
    }
    if (Has(mask, 16)) {
        Skip16(stream);
    }
    if (Has(mask, 17)) {
        out.textDirection = Get<uint16_t>(stream);
    }
    Skip16(stream, std::popcount(mask >> 18));
}

PPTStyleSheet::PPTStyleSheet()
{
    try {
        for (uint16_t type = 0; type <= kPptTextOther; ++type) {
            chars_[type] = ppt_pool::New<PPTCharSheet>(type);
            paras_[type] = ppt_pool::New<PPTParaSheet>(type);
        }
    } catch (...) {
        // An engine error unwinding through a half-made sheet: no destructor will run.
        FreeSheets();
        throw;
    }
}

PPTStyleSheet::~PPTStyleSheet() { FreeSheets(); }

void PPTStyleSheet::FreeSheets()
{
    for (int type = 0; type < kPptTextTypeCount; ++type) {
        ppt_pool::Delete(chars_[type]);
        ppt_pool::Delete(paras_[type]);
        chars_[type] = nullptr;
        paras_[type] = nullptr;
    }
}

uint16_t PPTStyleSheet::ParentType(uint16_t textType)
{
    switch (textType) {
        case kPptTextCenterBody:
        case kPptTextHalfBody:
        case kPptTextQuarterBody: return kPptTextBody;
        case kPptTextCenterTitle: return kPptTextTitle;
        default: return textType;
    }
}

void PPTStyleSheet::ReplaceWithParentCopy(uint16_t textType)
{
    const uint16_t parent = ParentType(textType);
    if (parent == textType) {
        return;
    }
    // Each copy is held by the sheet as soon as it is made, so that an engine error unwinding
    // from the next request leaves nothing unowned.
    ppt_pool::Delete(chars_[textType]);
    chars_[textType] = nullptr;
    chars_[textType] = chars_[parent] != nullptr ? ppt_pool::New<PPTCharSheet>(*chars_[parent]) : nullptr;
    ppt_pool::Delete(paras_[textType]);
    paras_[textType] = nullptr;
    paras_[textType] = paras_[parent] != nullptr ? ppt_pool::New<PPTParaSheet>(*paras_[parent]) : nullptr;
}

bool PPTStyleSheet::ReadMasterStyleAtom(SvStream& body, uint16_t textType, bool fromEnvironment)
{
    if (textType >= kPptTextTypeCount || (textType == kPptTextOther && environmentOther_ && !fromEnvironment)) {
        return false;
    }
    const bool derived = textType > kPptTextOther;
    if (derived) {
        ReplaceWithParentCopy(textType);
    }
    PPTCharSheet* chars = chars_[textType];
    PPTParaSheet* paras = paras_[textType];
    if (chars == nullptr || paras == nullptr) {
        return false;
    }
    if (fromEnvironment) {
        environmentOther_ = true;
    }
    uint16_t count = 0;
    body >> count;
    count = count > kPptStyleLevels ? kPptStyleLevels : count;
    for (uint32_t i = 0; i < count && body.Tell() < body.Size(); ++i) {
        if (derived) {
            Skip16(body);  // the level's number: the parent's copy gave it its own level
        } else if (i > 0) {
            paras->levels[i] = paras->levels[i - 1];
            chars->levels[i] = chars->levels[i - 1];
        }
        const uint8_t first = !derived && i == 0 ? 1 : 0;
        paras->Read(body, true, i, first, 0);
        chars->Read(body, true, i, first, 0);
    }
    return true;
}

void PPTStyleSheet::CompleteDerivedTypes()
{
    for (uint16_t type = kPptTextCenterBody; type < kPptTextTypeCount; ++type) {
        if (chars_[type] == nullptr || paras_[type] == nullptr) {
            ReplaceWithParentCopy(type);
        }
    }
}
