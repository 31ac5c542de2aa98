// Reading DrawingML table styles: the background, the parts of a table and what each holds.
#include "ooxml/drawingml_table_style.h"

#include <algorithm>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/theme.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::CodeOf;
using ooxml_read::HandChildrenTo;
using ooxml_read::Named;
using ooxml_read::NamedCode;
using ooxml_read::Skip;

constexpr NamedCode kCellStyleTypes[] = {
    {"band1H", kCellStyleBand1H},     {"band1V", kCellStyleBand1V},     {"band2H", kCellStyleBand2H},
    {"band2V", kCellStyleBand2V},     {"firstCol", kCellStyleFirstCol}, {"firstRow", kCellStyleFirstRow},
    {"lastCol", kCellStyleLastCol},   {"lastRow", kCellStyleLastRow},   {"neCell", kCellStyleNeCell},
    {"nwCell", kCellStyleNwCell},     {"seCell", kCellStyleSeCell},     {"swCell", kCellStyleSwCell},
    {"wholeTbl", kCellStyleWholeTbl},
};

constexpr NamedCode kBorderTypes[] = {
    {"left", kCellBorderLeft},     {"top", kCellBorderTop},         {"right", kCellBorderRight},
    {"bottom", kCellBorderBottom}, {"insideH", kCellBorderInsideH}, {"insideV", kCellBorderInsideV},
    {"tl2br", kCellBorderTl2br},   {"tr2bl", kCellBorderTr2bl},
};

const char* LocalName(const TQ_XML_Parser_Callback_Info* info) { return trimNamespace(info->element->name); }

// A style reference of `kind` whose colour holder takes the element's children.
std::unique_ptr<BCOfficeXShapeStyleRef> MakeReference(FennikPackage* package, TQ_XML_Parser_Callback_Info* info,
                                                      uint8_t kind)
{
    auto reference = std::make_unique<BCOfficeXShapeStyleRef>(package, kind);
    HandChildrenTo(info, &reference->color);
    return reference;
}

// The fill the element makes into `fill` while there is none; anything else is skipped.
void MakeFirstFill(FennikPackage* package, TQ_XML_Parser_Callback_Info* info, std::unique_ptr<BCOfficeXFillStyle>& fill)
{
    BCOfficeXFillStyle* made = fill == nullptr ? FennikOfficeXMakeFillStyle(package, info) : nullptr;
    if (made == nullptr) {
        Skip(info);
        return;
    }
    fill.reset(made);
}

}  // namespace

BCOfficeXCellBorder::BCOfficeXCellBorder(FennikPackage* p, uint8_t borderType) : package(p), type(borderType) {}

BCOfficeXCellBorder::~BCOfficeXCellBorder() = default;

int BCOfficeXCellBorder::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (line == nullptr && Named(info, "ln")) {
        line.reset(FennikOfficeXMakeLineStyle(package, info));
        info->word2 = 0;
    } else if (lineRef == nullptr && Named(info, "lnRef")) {
        lineRef = MakeReference(package, info, kSpStyleRefLine);
        lineRef->idx = ooxml_read::Int(info, "idx");
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXCellStyle::BCOfficeXCellStyle(FennikPackage* p) : package(p) {}

BCOfficeXCellStyle::~BCOfficeXCellStyle() = default;

int BCOfficeXCellStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kFill) {
        MakeFirstFill(package, info, fill);
    } else if (info->word2 == kBorders) {
        const uint8_t type = CodeOf(LocalName(info), kBorderTypes, 0);
        if (type == 0) {
            Skip(info);
            return 1;
        }
        auto& border = borders.emplace_back(std::make_unique<BCOfficeXCellBorder>(package, type));
        HandChildrenTo(info, border.get());
    } else if (info->word2 != 0) {
        Skip(info);
    } else if (Named(info, "fill")) {
        info->word2 = kFill;
    } else if (Named(info, "tcBdr")) {
        info->word2 = kBorders;
    } else if (fillRef == nullptr && Named(info, "fillRef")) {
        fillRef = MakeReference(package, info, kSpStyleRefFill);
    } else {
        Skip(info);  // `cell3D` among them
    }
    return 1;
}

BCOfficeXCellTextStyle::BCOfficeXCellTextStyle(FennikPackage* p) : package(p) {}

BCOfficeXCellTextStyle::~BCOfficeXCellTextStyle() = default;

int BCOfficeXCellTextStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (font == nullptr && Named(info, "font")) {
        font = std::make_unique<BCOfficeXFontEntityAtom>();
        HandChildrenTo(info, font.get());
    } else if (fontRef == nullptr && Named(info, "fontRef")) {
        fontRef = MakeReference(package, info, kSpStyleRefFont);
        fontRef->fontIndex = ooxml_read::TextOf(TqXmlAttribute(info, "idx"));
    } else if (color == nullptr) {
        color.reset(FennikOfficeXMakeSolidColorType(info));  // skips what is no colour
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXTableCellStyle::BCOfficeXTableCellStyle(FennikPackage* p, uint8_t cellStyleType)
    : package(p), type(cellStyleType)
{}

BCOfficeXTableCellStyle::~BCOfficeXTableCellStyle() = default;

int BCOfficeXTableCellStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (cellStyle == nullptr && Named(info, "tcStyle")) {
        cellStyle = std::make_unique<BCOfficeXCellStyle>(package);
        HandChildrenTo(info, cellStyle.get());
    } else if (textStyle == nullptr && Named(info, "tcTxStyle")) {
        textStyle = std::make_unique<BCOfficeXCellTextStyle>(package);
        HandChildrenTo(info, textStyle.get());
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXTableStyle::BCOfficeXTableStyle(FennikPackage* p) : package(p) {}

BCOfficeXTableStyle::~BCOfficeXTableStyle() = default;

int BCOfficeXTableStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessBackgroundElement(info);
    }
    if (Named(info, "tblBg")) {
        info->word2 = kBackground;
        return 1;
    }
    const uint8_t type = CodeOf(LocalName(info), kCellStyleTypes, kCellStyleNone);
    const auto ofType = [type](const auto& part) { return part->type == type; };
    if (type == kCellStyleNone ||
        static_cast<size_t>(std::count_if(cellStyles.begin(), cellStyles.end(), ofType)) >= kPartsOfAType) {
        Skip(info);
        return 1;
    }
    auto& cellStyle = cellStyles.emplace_back(std::make_unique<BCOfficeXTableCellStyle>(package, type));
    HandChildrenTo(info, cellStyle.get());
    return 1;
}

int BCOfficeXTableStyle::ProcessBackgroundElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kBackgroundFill) {
        MakeFirstFill(package, info, bgFill);
    } else if (info->word2 != kBackground) {
        Skip(info);
    } else if (bgEffects == nullptr && Named(info, "effect")) {
        // Its `effectLst` or `effectDag` is read by the effect style from child state 0.
        bgEffects = std::make_unique<BCOfficeXEffectStyle>(package);
        HandChildrenTo(info, bgEffects.get());
    } else if (Named(info, "fill")) {
        info->word2 = kBackgroundFill;
    } else if (Named(info, "effectRef") || Named(info, "fillRef")) {
        const uint8_t kind = Named(info, "fillRef") ? kSpStyleRefFill : kSpStyleRefEffect;
        auto& reference = bgRefs.emplace_back(MakeReference(package, info, kind));
        reference->idx = ooxml_read::Int(info, "idx");
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXTableCellStyle* BCOfficeXTableStyle::CellStyleOfType(uint8_t type) const
{
    for (const auto& cellStyle : cellStyles) {
        if (cellStyle->type == type) {
            return cellStyle.get();
        }
    }
    return nullptr;
}

BCOfficeXTableCellStyle* BCOfficeXTableStyle::TextStyleOfType(uint8_t type) const
{
    for (const auto& cellStyle : cellStyles) {
        if (cellStyle->type == type && cellStyle->textStyle != nullptr) {
            return cellStyle.get();
        }
    }
    return nullptr;
}

BCOfficeXTableStyle* FennikOfficeXMakeTableStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* style = new BCOfficeXTableStyle(package);
    ooxml_read::Utf8Text(TqXmlAttribute(info, "styleId"), style->styleId);
    ooxml_read::Utf8Text(TqXmlAttribute(info, "styleName"), style->styleName);
    HandChildrenTo(info, style);
    return style;
}
