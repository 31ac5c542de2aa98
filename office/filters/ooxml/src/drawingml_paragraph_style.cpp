#include "ooxml/drawingml_paragraph_style.h"

#include <cstring>

#include "ebase/tq_units.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::NamedCode;

constexpr const char* kSchemes[] = {
    "alphaLcParenBoth",      "alphaLcParenR",         "alphaLcPeriod",    "alphaUcParenBoth", "alphaUcParenR",
    "alphaUcPeriod",         "arabic1Minus",          "arabic2Minus",     "arabicDbPeriod",   "arabicDbPlain",
    "arabicParenBoth",       "arabicParenR",          "arabicPeriod",     "arabicPlain",      "circleNumDbPlain",
    "circleNumWdBlackPlain", "circleNumWdWhitePlain", "ea1ChsPeriod",     "ea1ChsPlain",      "ea1ChtPeriod",
    "ea1ChtPlain",           "ea1JpnChsDbPeriod",     "ea1JpnKorPeriod",  "ea1JpnKorPlain",   "hebrew2Minus",
    "hindiAlpha1Period",     "hindiAlphaPeriod",      "hindiNumParenR",   "hindiNumPeriod",   "romanLcParenBoth",
    "romanLcParenR",         "romanLcPeriod",         "romanUcParenBoth", "romanUcParenR",    "romanUcPeriod",
    "thaiAlphaParenBoth",    "thaiAlphaParenR",       "thaiAlphaPeriod",  "thaiNumParenBoth", "thaiNumParenR",
};
constexpr uint8_t kOtherScheme = 41;

constexpr NamedCode kTextAligns[] = {{"ctr", 1}, {"dist", 2}, {"just", 3}, {"justLow", 4}, {"l", 5}, {"r", 6}};
constexpr NamedCode kFontAligns[] = {{"auto", 1}, {"b", 2}, {"base", 3}, {"ctr", 4}};
constexpr NamedCode kTabAligns[] = {{"ctr", 0}, {"dec", 1}, {"l", 2}};

using ooxml_read::Is;

using ooxml_read::EmuToTwips;

void ReadParagraphAttribute(BCOfficeXParagraphStyle& style, const char* name, const char* value)
{
    if (Is(name, "algn")) {
        style.algn = FennikOfficeXGetTextAlign(value);
    } else if (Is(name, "defTabSz")) {
        style.defTabSz = EmuToTwips(TqAtol(value));
    } else if (Is(name, "eaLnBrk")) {
        style.eaLnBrk = ooxml_read::Flag(value, style.eaLnBrk);
    } else if (Is(name, "fontAlgn")) {
        style.fontAlgn = FennikOfficeXGetFontAlign(value);
    } else if (Is(name, "hangingPunct")) {
        style.hangingPunct = ooxml_read::Flag(value, style.hangingPunct);
    } else if (Is(name, "indent")) {
        style.indent = EmuToTwips(TqAtoi(value));
    } else if (Is(name, "latinLnBrk")) {
        style.latinLnBrk = ooxml_read::Flag(value, style.latinLnBrk);
    } else if (Is(name, "lvl")) {
        style.lvl = static_cast<int16_t>(TqAtoi(value));
    } else if (Is(name, "marL")) {
        style.marL = EmuToTwips(TqAtoi(value));
    } else if (Is(name, "marR")) {
        style.marR = TqAtoi(value);
    } else if (Is(name, "rtl")) {
        style.rtl = ooxml_read::Flag(value, style.rtl);
    }
}

// The first UTF-16 unit of the UTF-8 `text`, 0 when it gives none.
uint16_t FirstUnit(const char* text)
{
    BString units;
    return ooxml_read::Utf8Text(text, units) ? units.at(0).unicode : 0;
}

bool IsCharacterBulletElement(const char* name)
{
    static constexpr const char* kNames[] = {"buChar", "buClr",   "buClrTx", "buFont", "buFontTx",
                                             "buNone", "buSzPct", "buSzPts", "buSzTx"};
    for (const char* candidate : kNames) {
        if (Is(name, candidate)) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint8_t FennikOfficeXGetBulletAutonum(const char* name)
{
    for (size_t i = 0; name != nullptr && i < sizeof(kSchemes) / sizeof(kSchemes[0]); ++i) {
        if (Is(name, kSchemes[i])) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return kOtherScheme;
}

uint8_t FennikOfficeXGetTextAlign(const char* name) { return ooxml_read::CodeOf(name, kTextAligns, 7); }

uint8_t FennikOfficeXGetFontAlign(const char* name) { return ooxml_read::CodeOf(name, kFontAligns, 5); }

int FennikOfficeXTextStyleLevel(const char* name)
{
    if (name == nullptr || std::strncmp(name, "lvl", 3) != 0 || name[3] < '1' || name[3] > '9' ||
        !Is(name + 4, "pPr")) {
        return -1;
    }
    return name[3] - '1';
}

int32_t GetLineSpaceHeight(int32_t height, const FennikOfficeXLineSpace& record)
{
    if (record.kind == 0) {
        return record.value * 20;
    }
    // The product is the layout's 32-bit one: wrapped, not widened.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(height) * static_cast<uint32_t>(record.value));
    return static_cast<int32_t>(product / 100.0);
}

OfficeXBullet::OfficeXBullet(FennikPackage* package, uint8_t t) : type(t)
{
    if (t == kPicture) {
        picture = std::make_unique<BCOfficeXBlipFillStyle>(package);
    } else {
        color = std::make_unique<BCOfficeXSolidFillStyle>(package);
    }
}

OfficeXBullet::~OfficeXBullet() = default;

BCOfficeXParagraphStyle::~BCOfficeXParagraphStyle()
{
    if ((flags & kSharedBullet) == 0) {
        delete bullet;
    }
}

OfficeXBullet& BCOfficeXParagraphStyle::BulletOf(uint8_t type)
{
    if (bullet == nullptr) {
        bullet = new OfficeXBullet(package, type);
    }
    bullet->type = type;
    return *bullet;
}

int BCOfficeXParagraphStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessParaChildElement(info);
    }
    const char* name = trimNamespace(info->element->name);
    if (Is(name, "buAutoNum")) {
        OfficeXBullet& numbered = BulletOf(OfficeXBullet::kAutoNumbered);
        if (TqXmlAttribute(info, "startAt") != nullptr) {
            numbered.startAt = ooxml_read::Int(info, "startAt");
        }
        numbered.scheme = FennikOfficeXGetBulletAutonum(TqXmlAttribute(info, "type"));
    } else if (Is(name, "buBlip")) {
        OfficeXBullet& pictured = BulletOf(OfficeXBullet::kPicture);
        info->handler = pictured.picture.get();
        info->word2 = 0;
        if (pictured.picture == nullptr) {
            info->flags |= kTqXmlSkip;
        }
    } else if (IsCharacterBulletElement(name)) {
        OfficeXBullet& character = BulletOf(OfficeXBullet::kCharacter);
        if (Is(name, "buChar")) {
            character.character = FirstUnit(TqXmlAttribute(info, "char"));
        } else if (Is(name, "buClr")) {
            info->handler = character.color.get();
            info->word2 = 0;
            if (character.color == nullptr) {
                info->flags |= kTqXmlSkip;
            }
        } else if (Is(name, "buClrTx")) {
            character.followTextColor = 1;
        } else if (Is(name, "buFont")) {
            ooxml_read::Utf8Text(TqXmlAttribute(info, "typeface"), character.fontName);
        } else if (Is(name, "buFontTx")) {
            character.followTextFont = 1;
        } else if (Is(name, "buNone")) {
            character.none = 1;
        } else if (Is(name, "buSzPct")) {
            character.sizePercent = ooxml_read::Int(info, "val") / 1000;
        } else if (Is(name, "buSzPts")) {
            character.sizePoints = ooxml_read::Int(info, "val") / 100;
        } else {
            character.sizePoints = -1;
        }
    } else if (Is(name, "defRPr")) {
        defRPr.reset(FennikOfficeXMakeTextRunProp(package, info));
        ooxml_read::HandChildrenTo(info, defRPr.get());
    } else if (Is(name, "lnSpc")) {
        info->word2 = kLineSpacing;
    } else if (Is(name, "spcBef")) {
        info->word2 = kSpaceBefore;
    } else if (Is(name, "spcAft")) {
        info->word2 = kSpaceAfter;
    } else if (Is(name, "tabLst")) {
        info->word2 = kTabList;
    } else {
        info->flags |= kTqXmlSkip;  // `extLst`
    }
    return 1;
}

int BCOfficeXParagraphStyle::ProcessParaChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (ooxml_read::Named(info, "tab")) {
        FennikOfficeXTab tab;
        const char* alignment = TqXmlAttribute(info, "algn");
        tab.alignment = alignment == nullptr ? 2 : ooxml_read::CodeOf(alignment, kTabAligns, 3);
        tab.position = EmuToTwips(ooxml_read::Long(info, "pos"));
        tabs.push_back(tab);
        return 1;
    }
    FennikOfficeXLineSpace spacing{0, 0};
    if (ooxml_read::Named(info, "spcPct")) {
        spacing = {1, ooxml_read::Int(info, "val") / 1000};
    } else if (ooxml_read::Named(info, "spcPts")) {
        spacing = {0, ooxml_read::Int(info, "val") / 100};
    }
    if (info->word2 == kLineSpacing) {
        lnSpc = spacing;
    } else if (info->word2 == kSpaceBefore) {
        spcBef = spacing;
    } else if (info->word2 == kSpaceAfter) {
        spcAft = spacing;
    }
    return 1;
}

int BCOfficeXParagraphStyle::GetLineSpace(int which, FennikOfficeXLineSpace& record) const
{
    const FennikOfficeXLineSpace* spacings[] = {&lnSpc, &spcBef, &spcAft};
    if (which < 0 || which > 2) {
        return 0;
    }
    record = *spacings[which];
    return 1;
}

BCOfficeXParagraphStyle* FennikOfficeXMakeParagraphStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* style = new BCOfficeXParagraphStyle(package);
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        ReadParagraphAttribute(*style, a[0], a[1]);
    }
    ooxml_read::HandChildrenTo(info, style);
    return style;
}

BCOfficeXTextStyle::BCOfficeXTextStyle(FennikPackage* p) : package(p), levels(kLevels) {}

BCOfficeXTextStyle::~BCOfficeXTextStyle() = default;

int BCOfficeXTextStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    const int level = FennikOfficeXTextStyleLevel(name);
    if (level >= 0) {
        levels[static_cast<size_t>(level)].reset(FennikOfficeXMakeParagraphStyle(package, info));
    } else if (Is(name, "defPPr")) {
        defPPr.reset(FennikOfficeXMakeParagraphStyle(package, info));
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXTextStyle::GetLineSpace(int level, int which, FennikOfficeXLineSpace& record) const
{
    if (defPPr != nullptr) {
        defPPr->GetLineSpace(which, record);
        return 1;
    }
    const size_t index = static_cast<size_t>(level < 0 ? 0 : level);
    if (index < levels.size() && levels[index] != nullptr) {
        return levels[index]->GetLineSpace(which, record);
    }
    return 1;
}
