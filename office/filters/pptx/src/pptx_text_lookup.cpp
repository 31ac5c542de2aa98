#include "pptx/pptx_text_lookup.h"

#include <array>
#include <initializer_list>

namespace {

constexpr int32_t kDefaultFontSize = 18;  // points
constexpr int32_t kDefaultLineSpacing = 100;
constexpr int32_t kDefaultTabSize = 1440;
constexpr int32_t kSmallestTabSize = 100;
constexpr uint16_t kDefaultBullet = 0x2022;

using Style = BCOfficeXParagraphStyle;

// Own, layout list, master style, default style; for other text the default style comes
// before the master style.
std::array<Style*, 4> GeneralOrder(int type, const PptxParagraphSources& s)
{
    if (type == kPptxTextOther) {
        return {s.own, s.layout, s.defaults, s.master};
    }
    return {s.own, s.layout, s.master, s.defaults};
}

// The first of `order` for which `has` holds, or null.
template <class Order, class Has>
Style* FirstWith(const Order& order, Has has)
{
    for (Style* style : order) {
        if (style != nullptr && has(*style)) {
            return style;
        }
    }
    return nullptr;
}

// The general order over the run properties: the run's own, then each source's default run.
template <class Value, class Get>
Value RunValue(int type, const PptxParagraphSources& s, Get get, Value unset, Value fallback)
{
    if (s.run != nullptr && get(*s.run) != unset) {
        return get(*s.run);
    }
    for (Style* style : GeneralOrder(type, s)) {
        if (style != nullptr && style != s.own && style->defRPr != nullptr && get(*style->defRPr) != unset) {
            return get(*style->defRPr);
        }
    }
    return fallback;
}

// A bullet record that says what the bullet is: none, a character, a number or a picture
// (colour, size and font alone say nothing of that).
bool HasBulletKind(const Style& style)
{
    const OfficeXBullet* bullet = style.bullet;
    return bullet != nullptr &&
           (bullet->none != 0 || bullet->type != OfficeXBullet::kCharacter || bullet->character != 0);
}

PptxSpacing SpacingOf(const FennikOfficeXLineSpace& space)
{
    // The paragraph record keeps 0 for points and 1 for a percentage.
    return PptxSpacing{space.value, static_cast<uint8_t>(space.kind == 0 ? 1 : 0)};
}

bool Given(const FennikOfficeXLineSpace& space) { return space.kind != 255 && space.value != -1; }

PptxSpacing GeneralSpacing(int type, const PptxParagraphSources& s, FennikOfficeXLineSpace Style::*member,
                           int32_t fallback)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [&](const Style& style) { return Given(style.*member); });
    return found != nullptr ? SpacingOf(found->*member) : PptxSpacing{fallback, 0};
}

int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

int32_t DefaultSize(const Style* style)
{
    return style != nullptr && style->defRPr != nullptr ? style->defRPr->size : -1;
}

}  // namespace

BCOfficeXParagraphStyle* PptxStyleLevel(const BCOfficeXTextStyle* style, int level)
{
    if (style == nullptr || style->levels.empty()) {
        return nullptr;
    }
    const size_t last = style->levels.size() - 1;
    const size_t index = level < 0 ? 0 : static_cast<size_t>(level) > last ? last : static_cast<size_t>(level);
    return style->levels[index].get();
}

void changeTextProperty(int type, int level, const PptxMasterTextStyles& masterStyles,
                        const BCOfficeXTextStyle* layoutList, const BCOfficeXTextStyle* defaultStyle,
                        PptxParagraphSources& sources)
{
    const BCOfficeXTextStyle* master = type == kPptxTextTitle  ? masterStyles.title
                                       : type == kPptxTextBody ? masterStyles.body
                                                               : masterStyles.other;
    sources.master = PptxStyleLevel(master, level);
    sources.layout = PptxStyleLevel(layoutList, level);
    sources.masterOtherFirst = PptxStyleLevel(masterStyles.other, 0);
    sources.defaultsFirst = PptxStyleLevel(defaultStyle, 0);
    sources.defaults = type == kPptxTextOther ? PptxStyleLevel(defaultStyle, level) : sources.defaultsFirst;
    if (type == kPptxTextOther && sources.defaults != nullptr) {
        sources.master = sources.defaults;
        sources.layout = sources.defaults;
    }
}

bool isBulletInfo(int type, const PptxParagraphSources& s)
{
    std::array<Style*, 4> order = {s.own, nullptr, nullptr, nullptr};
    if (type == kPptxTextTitle || type == kPptxTextBody) {
        order = {s.own, s.layout, s.master, s.defaults};
    }
    const Style* found = FirstWith(order, HasBulletKind);
    return found != nullptr && found->bullet->none == 0;
}

const OfficeXBullet* PptxBulletOf(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), HasBulletKind);
    return found != nullptr ? found->bullet : nullptr;
}

uint16_t getBulletChar(int type, const PptxParagraphSources& s)
{
    const OfficeXBullet* bullet = PptxBulletOf(type, s);
    if (bullet == nullptr || bullet->none != 0) {
        return 0;
    }
    return bullet->type == OfficeXBullet::kCharacter ? bullet->character : kDefaultBullet;
}

int32_t getBulletColor(int type, const PptxParagraphSources& s, const PptxColorContext& colors)
{
    if (s.own != nullptr && s.own->bullet != nullptr && s.own->bullet->followTextColor != 0) {
        return -1;
    }
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) {
        return style.bullet != nullptr && style.bullet->color != nullptr && style.bullet->color->color != nullptr;
    });
    if (found == nullptr) {
        return -1;
    }
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    found->bullet->color->GetColor(r, g, b, colors.theme != nullptr ? colors.theme->colorScheme.get() : nullptr,
                                   colors.map);
    return static_cast<int32_t>(QbColor(r, g, b).ToBgr());
}

int32_t getBulletSize(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) {
        return style.bullet != nullptr && style.bullet->sizePercent != -1;
    });
    if (found == nullptr) {
        return 100;
    }
    return found->bullet->sizePercent < 0 ? 0 : found->bullet->sizePercent;
}

BString getBulletFontName(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) {
        return style.bullet != nullptr && !style.bullet->fontName.isEmpty();
    });
    return found != nullptr ? found->bullet->fontName : BString();
}

int32_t getTextLeftMargin(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.marL != -1; });
    return found != nullptr ? found->marL : 0;
}

int32_t getTextIndent(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.indent != -1; });
    return found != nullptr ? found->indent : 0;
}

int32_t getTextOffset(const PptxParagraphSources& s)
{
    const Style* found = FirstWith(std::array<Style*, 4>{s.own, s.layout, s.master, s.defaults},
                                   [](const Style& style) { return style.marL != -1; });
    if (found == nullptr) {
        return 0;
    }
    const int64_t sum = int64_t{found->marL} + found->indent;
    return sum == -1 ? 0 : static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

uint16_t getAlignInfo(int /*type*/, const PptxParagraphSources& s, bool textFlag)
{
    const std::array<Style*, 6> order = {s.own, s.shapeList, s.layout, s.masterPlaceholder, s.master, s.defaults};
    const Style* found = FirstWith(order, [](const Style& style) { return style.algn != 0; });
    if (found == nullptr) {
        return 0;
    }
    // The paragraph record's codes (1 ctr, 2 dist, 3 just, 4 justLow, 5 l, 6 r, 7 another
    // name) as the slide model numbers alignments.
    switch (found->algn) {
        case 2: return textFlag ? 1 : 4;
        case 3:
        case 4: return 3;
        case 5: return 0;
        case 6: return 2;
        default: return 1;
    }
}

int32_t getUpperDistance(int type, const PptxParagraphSources& s)
{
    return GeneralSpacing(type, s, &Style::spcBef, 0).value;
}

uint8_t getUpperDistanceUnit(int type, const PptxParagraphSources& s)
{
    return GeneralSpacing(type, s, &Style::spcBef, 0).inPoints;
}

int32_t getLowerDistance(int type, const PptxParagraphSources& s)
{
    return GeneralSpacing(type, s, &Style::spcAft, 0).value;
}

uint8_t getLowerDistanceUnit(int type, const PptxParagraphSources& s)
{
    return GeneralSpacing(type, s, &Style::spcAft, 0).inPoints;
}

int32_t getDefalutTabSize(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.defTabSz != -1; });
    if (found == nullptr) {
        return kDefaultTabSize;
    }
    return found->defTabSz <= 0 ? kSmallestTabSize : found->defTabSz;
}

PptxSpacing PptxLineSpacing(int type, const PptxParagraphSources& s, int32_t reduction)
{
    if (reduction < 0) {
        return GeneralSpacing(type, s, &Style::lnSpc, kDefaultLineSpacing);
    }
    const double factor = (100 - reduction / 1000) / 100.0;
    auto given = [](const Style* style) { return style != nullptr && Given(style->lnSpc); };
    if (given(s.own)) {
        return PptxSpacing{Scaled(s.own->lnSpc.value, factor), 0};
    }
    if (given(s.layout)) {
        return SpacingOf(s.layout->lnSpc);
    }
    const Style* master = type == kPptxTextOther && given(s.defaults) ? s.defaults : s.master;
    if (given(master)) {
        return SpacingOf(master->lnSpc);
    }
    const int32_t base = given(s.defaults) ? s.defaults->lnSpc.value : kDefaultLineSpacing;
    return PptxSpacing{Scaled(base, factor), 0};
}

int32_t getLineSpace(int type, const PptxParagraphSources& s, int32_t reduction)
{
    return PptxLineSpacing(type, s, reduction).value;
}

uint8_t getLineSpaceUnit(int type, const PptxParagraphSources& s, int32_t reduction)
{
    return PptxLineSpacing(type, s, reduction).inPoints;
}

bool getRtl(int type, const PptxParagraphSources& s)
{
    const Style* found = FirstWith(GeneralOrder(type, s), [](const Style&) { return true; });
    return found != nullptr && found->rtl == 1;
}

bool getTextLatinLineBreak(int type, const PptxParagraphSources& s)
{
    return FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.latinLnBrk != 1; }) == nullptr;
}

bool getTextEastAsiaLineBreak(int type, const PptxParagraphSources& s)
{
    return FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.eaLnBrk != 1; }) == nullptr;
}

bool getTextHangingPunct(int type, const PptxParagraphSources& s)
{
    // The paragraph record cannot tell an absent "hangingPunct" from a 0: any source that
    // says 1 turns it on.
    return FirstWith(GeneralOrder(type, s), [](const Style& style) { return style.hangingPunct == 1; }) != nullptr;
}

bool getCharBold(int type, const PptxParagraphSources& s)
{
    return RunValue<uint8_t>(
               type, s, [](const BCOfficeXTextRunProp& r) { return r.bold; }, 255, 0) == 1;
}

bool getCharItalic(int type, const PptxParagraphSources& s)
{
    return RunValue<uint8_t>(
               type, s, [](const BCOfficeXTextRunProp& r) { return r.italic; }, 255, 0) == 1;
}

bool getCharUnderline(int type, const PptxParagraphSources& s)
{
    // Code 1 is "none"; 0 not given.
    return RunValue<uint8_t>(
               type, s, [](const BCOfficeXTextRunProp& r) { return r.underline; }, 0, 1) > 1;
}

bool getCharStrike(int type, const PptxParagraphSources& s)
{
    // Code 1 is "noStrike" (or another name); 0 not given.
    return RunValue<uint8_t>(
               type, s, [](const BCOfficeXTextRunProp& r) { return r.strike; }, 0, 1) > 1;
}

int32_t getCharSuperSubScript(int type, const PptxParagraphSources& s)
{
    return RunValue<int32_t>(
        type, s, [](const BCOfficeXTextRunProp& r) { return r.baseline; }, -1, 0);
}

int32_t getCharFontSize(int type, const PptxParagraphSources& s, int32_t fontScale)
{
    int32_t size = s.run != nullptr ? s.run->size : -1;
    if (size <= 0) {
        if (s.shapeList != nullptr) {
            size = DefaultSize(s.shapeList);
        } else {
            size = DefaultSize(s.layout);
            if (size <= 0) {
                size = DefaultSize(s.masterPlaceholder);
            }
        }
    }
    const std::initializer_list<const Style*> fallbacks = {type == kPptxTextOther ? s.defaults : nullptr, s.master,
                                                           s.masterOtherFirst, s.defaultsFirst};
    for (const Style* style : fallbacks) {
        if (size > 0) {
            break;
        }
        size = DefaultSize(style);
    }
    // A size no source gives (an unset size of the shape's list included) is the default,
    // never 0: text of no height would vanish.
    if (size <= 0) {
        size = kDefaultFontSize;
    }
    return fontScale >= 0 ? static_cast<int32_t>(int64_t{size} * fontScale / 100000) : size;
}

QbColor getFontColor(int type, const PptxParagraphSources& s, const PptxColorContext& colors)
{
    BCOfficeXColorSchemeAtom* scheme = colors.theme != nullptr ? colors.theme->colorScheme.get() : nullptr;
    auto resolved = [&](BCOfficeXFillStyle* fill) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        fill->GetColor(r, g, b, scheme, colors.map);
        return QbColor(r, g, b);
    };
    if (s.run != nullptr && s.run->fill != nullptr) {
        return resolved(s.run->fill);
    }
    if (s.fontReference != nullptr && s.fontReference->color != nullptr) {
        return resolved(s.fontReference);
    }
    const Style* first = type == kPptxTextOther ? s.defaults : s.master;
    const Style* second = type == kPptxTextOther ? s.master : s.defaults;
    const std::array<const Style*, 4> order = {s.layout, s.masterPlaceholder, first, second};
    for (const Style* style : order) {
        if (style != nullptr && style->defRPr != nullptr && style->defRPr->fill != nullptr) {
            return resolved(style->defRPr->fill);
        }
    }
    return QbColor();
}

uint16_t GetNumberType(int scheme)
{
    // By scheme code 1 … 41 (alphaLcParenBoth … thaiNumPeriod, in name order).
    static constexpr uint8_t kTypes[42] = {
        0,                   // no scheme
        6,  6,  6,           // alphaLc…
        4,  4,  4,           // alphaUc…
        1,  1,  1, 1,        // arabic1Minus, arabic2Minus, arabicDbPeriod, arabicDbPlain
        2,  2,               // arabicParenBoth, arabicParenR
        1,  1,               // arabicPeriod, arabicPlain
        8,  8,  8,           // circleNum…
        9,  9,  9, 9,        // ea1Chs…, ea1Cht…
        11,                  // ea1JpnChsDbPeriod
        10, 10,              // ea1JpnKor…
        1,                   // hebrew2Minus
        1,  1,  1, 1,        // hindi…
        7,  7,  7,           // romanLc…
        3,  3,  3,           // romanUc…
        1,  1,  1, 1, 1, 1,  // thai…
    };
    return scheme >= 0 && scheme <= 41 ? kTypes[scheme] : 0;
}
