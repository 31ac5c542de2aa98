// Shape formatting from DrawingML: names, flips, rotation, the fill as the model's brush and
// the line as its pen with arrow heads, the style references' theme fills and lines where the
// shape gives none of its own, and the shadow. Colours end as indexes of the book's palette.
#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "ooxml/drawingml_color_scheme.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_nonvisual.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_shadow.h"
#include "sheetshapes/xls_shape.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_text.h"
#include "xlsx_shape_colours.h"

namespace {

constexpr int kSolidPattern = 1;
constexpr int kGradientPattern = 70;
constexpr int kTiledPicture = 76;

BCOfficeXNonVisualDrawingProperties* DrawingPropertiesOf(BCOfficeXShape* shape)
{
    switch (shape->shapeKind) {
        case BCOfficeXShape::kNormal: {
            auto* nonVisual = static_cast<BCOfficeXShapeNormal*>(shape)->nonVisual;
            return nonVisual != nullptr ? nonVisual->drawingProperties.get() : nullptr;
        }
        case BCOfficeXShape::kPicture: {
            const auto& nonVisual = static_cast<BCOfficeXShapePic*>(shape)->nonVisual;
            return nonVisual != nullptr ? nonVisual->drawingProperties.get() : nullptr;
        }
        default: return nullptr;
    }
}

}  // namespace

using xlsx::PaletteColour;
using xlsx::ReferenceColour;
using xlsx::StyleReference;

int xlsx::PaletteColour(xlsxBook* book, BCOfficeXFillStyle* fill, bool background)
{
    uint8_t r = 0, g = 0, b = 0;
    BCOfficeXColorSchemeAtom* scheme = book->GetSchemeColor();
    const int got = background ? fill->GetBgColor(r, g, b, scheme, nullptr) : fill->GetColor(r, g, b, scheme, nullptr);
    return got != 0 ? book->palette()->AddColor(r, g, b, true) : -1;
}

int32_t xlsx::RgbOfPalette(const xlsxBook* book, int index, int32_t fallback)
{
    if (index < 0) {
        return fallback;
    }
    const int32_t c = book->palette()->getRGB(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);  // red in the low byte
}

int xlsx::ReferenceColour(xlsxBook* book, BCOfficeXShapeStyleRef* reference)
{
    return reference != nullptr ? PaletteColour(book, &reference->color, false) : -1;
}

BCOfficeXShapeStyleRef* xlsx::StyleReference(BCOfficeXShape* shape, uint8_t kind)
{
    BCOfficeXShapeStyle* style = shape->GetShapeStyle();
    if (style == nullptr) {
        return nullptr;
    }
    for (const auto& reference : style->references) {
        if (reference->kind == kind) {
            return reference.get();
        }
    }
    return nullptr;
}

void xlsx::ApplyShadow(xlsxBook* book, xlsShape& shape, const BCOfficeXEffectStyle* effects)
{
    std::unique_ptr<xlsShadow> shadow =
        shape.getShadow() != nullptr ? std::make_unique<xlsShadow>(*shape.getShadow()) : nullptr;
    xlsxObjects::SetObjectShadow(book->GetSchemeColor(), shadow, effects);
    if (shadow != nullptr) {
        shape.setShadowRecord(std::move(shadow));
    }
}

int xlsxObjects::Convert2007LineStyleTo97LineStyle(int dash)
{
    // The shape model's codes: 0 none given, 1 dash, 2 dashDot, 3 dot, 4 lgDash, 5 lgDashDot,
    // 6 lgDashDotDot, 7 solid, 8 sysDash, 9 sysDashDot, 10 sysDashDotDot, 11 sysDot.
    static constexpr int kStyles[] = {1, 4, 5, 2, 6, 7, 8, 1, 6, 7, 7, 1};
    return dash >= 0 && dash < static_cast<int>(std::size(kStyles)) ? kStyles[dash] : 4;
}

int xlsxObjects::ConvertXlsxArrawTypeToXlsArrowType(int type)
{
    // The shape model's codes: 1 arrow, 2 diamond, 3 oval, 4 stealth, 5 triangle.
    static constexpr int kKinds[] = {0, 2, 4, 5, 3, 1};
    return type >= 0 && type < static_cast<int>(std::size(kKinds)) ? kKinds[type] : 0;
}

void xlsxObjects::SetObjectBrush(xlsxBook* book, xlsBrush* brush, BCOfficeXFillStyle* fill)
{
    if (fill == nullptr) {
        return;
    }
    const int colour = PaletteColour(book, fill, false);
    if (colour >= 0) {
        brush->setFillColor(colour);
    }
    switch (fill->kind) {
        case BCOfficeXFillStyle::kSolid: brush->setPattern(kSolidPattern); break;
        case BCOfficeXFillStyle::kBlip: {
            auto* picture = static_cast<BCOfficeXBlipFillStyle*>(fill);
            const int image = picture->relationshipId.empty()
                                  ? -1
                                  : book->AddPackageImage(picture->partName.c_str(), picture->relationshipId.c_str());
            if (image >= 0) {
                brush->setPattern(picture->tile != nullptr ? kTiledPicture : xlsBrush::kPictureFill);
                brush->setImageIndex(image);
            }
            break;
        }
        case BCOfficeXFillStyle::kGradient: {
            auto* gradient = static_cast<BCOfficeXGradientFillStyle*>(fill);
            brush->setPattern(kGradientPattern);
            if (!gradient->stops.empty()) {
                const int first = PaletteColour(book, &gradient->stops.front()->holder, false);
                const int last = PaletteColour(book, &gradient->stops.back()->holder, false);
                brush->setFillColor(std::max(first, 0));
                brush->setPatternColor(std::max(last, 0));
            }
            brush->setGradientAngAndScale(gradient->angle, gradient->scaled != 0);
            brush->setRotateWithShape(gradient->rotWithShape != 0);
            break;
        }
        case BCOfficeXFillStyle::kPattern: {
            auto* pattern = static_cast<BCOfficeXPattFillStyle*>(fill);
            const int back = PaletteColour(book, fill, true);
            brush->setPatternColor(std::max(colour, 0));
            brush->setFillColor(std::max(back, 0));
            brush->setPattern(std::clamp(pattern->pattern + 2, 2, 60));
            break;
        }
        default: break;
    }
    brush->setOriginColor(xlsx::RgbOfPalette(book, colour, 0),
                          xlsx::RgbOfPalette(book, PaletteColour(book, fill, true), 0xFFFFFF));
}

void xlsxObjects::SetObjectPen(xlsxBook* book, xlsPen* pen, BCOfficeXLineStyle* line)
{
    if (line == nullptr) {
        return;
    }
    if (line->noFill != 0) {
        pen->setStyle(xlsPen::kNoLine);
        return;
    }
    int style = Convert2007LineStyleTo97LineStyle(line->presetDash);
    if (line->fill != nullptr && line->fill->kind == BCOfficeXFillStyle::kPattern) {
        const int32_t pattern = static_cast<BCOfficeXPattFillStyle*>(line->fill.get())->pattern;
        style = pattern == 7 ? 11 : pattern == 8 ? 10 : pattern == 4 ? 12 : style;  // pct50, pct75, pct25
    }
    pen->setStyle(style);
    if (line->width >= 0) {
        pen->setWeight(static_cast<int32_t>((int64_t{line->width} + 317) / 635));
    }
    const int colour = line->fill != nullptr ? PaletteColour(book, line->fill.get(), false) : -1;
    if (colour >= 0) {
        pen->setColor(colour);
        pen->setRawColor(xlsx::RgbOfPalette(book, colour, 0));
    }
    if (line->headEnd == nullptr && line->tailEnd == nullptr) {
        return;
    }
    auto arrow = std::make_unique<xlsDrawArrow>();
    if (const xlsDrawArrow* had = pen->getArrow()) {
        arrow->TqCopy(had);
    }
    // Width and length as the shape model keeps them (0 lg, 1 med, 2 sm) counted sm 0,
    // med 1, lg 2; the size index is 3 x width + length.
    auto size = [](const FennikOfficeXLineEnd& end) { return 3 * (2 - end.width) + (2 - end.length); };
    const int head = line->headEnd != nullptr ? ConvertXlsxArrawTypeToXlsArrowType(line->headEnd->type) : 0;
    const int tail = line->tailEnd != nullptr ? ConvertXlsxArrawTypeToXlsArrowType(line->tailEnd->type) : 0;
    arrow->setArrowType(head, tail);
    if (line->headEnd != nullptr) {
        arrow->setArrowSize(true, size(*line->headEnd));
    }
    if (line->tailEnd != nullptr) {
        arrow->setArrowSize(false, size(*line->tailEnd));
    }
    pen->setArrow(arrow.release());
}

void xlsxObjects::SetObjectBrushPen(xlsxBook* book, BCOfficeXShapeProperty* property, xlsBrush* brush, xlsPen* pen)
{
    if (property == nullptr) {
        return;
    }
    if (property->line != nullptr) {
        SetObjectPen(book, pen, property->line);
    } else {
        pen->setStyle(xlsPen::kNoLine);
    }
    if (property->fill != nullptr) {
        SetObjectBrush(book, brush, property->fill);
    } else {
        brush->setPattern(0);
    }
}

void xlsxObjects::SetObjectShadow(BCOfficeXColorSchemeAtom* scheme, std::unique_ptr<xlsShadow>& shadow,
                                  const BCOfficeXEffectStyle* effects)
{
    if (effects == nullptr) {
        return;
    }
    const auto& list = !effects->effects.empty() ? effects->effects : effects->graphEffects;
    for (const std::unique_ptr<BCOfficeXEffectType>& effect : list) {
        int32_t distance = 0, direction = 0;
        BCOfficeXSolidFillStyle* colour = nullptr;
        if (effect->kind == BCOfficeXEffectType_outerShdw::kKind) {
            auto* outer = static_cast<BCOfficeXEffectType_outerShdw*>(effect.get());
            distance = outer->distance;
            direction = outer->direction;
            colour = &outer->color;
        } else if (effect->kind == BCOfficeXEffectType_prstShdw::kKind) {
            auto* preset = static_cast<BCOfficeXEffectType_prstShdw*>(effect.get());
            distance = preset->distance;
            direction = preset->direction;
            colour = &preset->color;
        } else {
            continue;
        }
        if (shadow == nullptr) {
            shadow = std::make_unique<xlsShadow>();
        }
        // The model keeps the shadow's offset along each axis: the distance along the
        // direction, in twips.
        constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
        const double twips = static_cast<double>(TqMulDiv2(distance, 1440, 914400));
        shadow->type = 0;
        shadow->offsetX = static_cast<int32_t>(std::lround(twips * std::cos(direction * kRadiansPerDegree)));
        shadow->offsetY = static_cast<int32_t>(std::lround(twips * std::sin(direction * kRadiansPerDegree)));
        uint8_t r = 0, g = 0, b = 0;
        if (scheme != nullptr && colour->GetColor(r, g, b, scheme, nullptr) != 0) {
            shadow->colour = {r, g, b};
            shadow->opacity = colour->GetSemiTransparent();
        }
    }
}

bool xlsxObjects::IsWordArt(BCOfficeXShape* shape)
{
    constexpr int kFirstWordArt = 136;
    constexpr int kLastWordArt = 175;
    const BCOfficeXShapeText* text = shape != nullptr ? shape->GetShapeText() : nullptr;
    if (text == nullptr) {
        return false;
    }
    return text->bodyPr == nullptr ||
           (text->bodyPr->prstTxWarp >= kFirstWordArt && text->bodyPr->prstTxWarp <= kLastWordArt);
}

namespace {

// The shape's own fill, else its style's theme fill in the reference's colour, else none.
void SetShapeFill(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape, BCOfficeXShapeProperty* property)
{
    BCOfficeXShapeStyleRef* reference = StyleReference(shape, kSpStyleRefFill);
    BCOfficeXFillStyle* themeFill = reference != nullptr && reference->idx != 0 && reference->idx != 1000
                                        ? book->GetBgFillStyle(reference->idx)
                                        : nullptr;
    xlsBrush* brush = object->getBrush();
    if (property->noFill != 0) {
        brush->setPattern(0);
    } else if (property->fill != nullptr && !property->fill->UseStyleColor()) {
        xlsxObjects::SetObjectBrush(book, brush, property->fill);
    } else if (themeFill != nullptr) {
        xlsxObjects::SetObjectBrush(book, brush, themeFill);
        if (const int colour = ReferenceColour(book, reference); colour >= 0) {
            brush->setPattern(kSolidPattern);
            brush->setFillColor(colour);
            brush->setOriginColor(xlsx::RgbOfPalette(book, colour, 0), 0xFFFFFF);
        }
    } else if (shape->shapeKind != BCOfficeXShape::kPicture) {
        brush->setPattern(0);
    }
    if (property->fill != nullptr) {
        object->setOpacity(property->fill->GetSemiTransparent());
    }
}

// The shape's own line, else its style's theme line in the reference's colour, else none.
void SetShapeLine(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape, BCOfficeXShapeProperty* property)
{
    BCOfficeXShapeStyleRef* reference = StyleReference(shape, kSpStyleRefLine);
    BCOfficeXLineStyle* themeLine =
        reference != nullptr && reference->idx != 0 ? book->GetThemeLineStyle(reference->idx) : nullptr;
    xlsPen* pen = object->getPen();
    if (property->line != nullptr) {
        xlsxObjects::SetObjectPen(book, pen, property->line);
    } else if (themeLine != nullptr) {
        xlsxObjects::SetObjectPen(book, pen, themeLine);
        if (const int colour = ReferenceColour(book, reference); colour >= 0) {
            pen->setColor(colour);
            pen->setRawColor(xlsx::RgbOfPalette(book, colour, 0));
        }
    } else {
        pen->setStyle(xlsPen::kNoLine);
    }
}

}  // namespace

void xlsxObjects::SetShapeProperty(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape,
                                   BCOfficeXShapeProperty* property, bool wordArt)
{
    if (object == nullptr || shape == nullptr || property == nullptr) {
        return;
    }
    if (BCOfficeXNonVisualDrawingProperties* names = DrawingPropertiesOf(shape)) {
        object->setHidden(names->hidden != 0);
        object->setName(xlsx::Utf8Text(names->name));
    }
    const bool flipH = property->flipH == 1;
    const bool flipV = property->flipV == 1;
    // The model's flip codes: 1 across, 2 up and down, 3 both.
    object->setFlipCode((flipH ? 1 : 0) | (flipV ? 2 : 0));
    int turn = flipH != flipV ? -property->rotation : property->rotation;
    turn %= 360;
    object->setRotation(turn < 0 ? turn + 360 : turn);
    SetShapeText(book, object, shape, wordArt);
    if (wordArt) {
        SetWordArtFormat(book, object, shape);
        return;
    }
    SetShapeFill(book, object, shape, property);
    SetShapeLine(book, object, shape, property);
    auto* drawn = dynamic_cast<xlsShape*>(object);
    if (drawn != nullptr && property->effects != nullptr &&
        (shape->shapeKind == BCOfficeXShape::kNormal || shape->shapeKind == BCOfficeXShape::kPicture)) {
        xlsx::ApplyShadow(book, *drawn, property->effects.get());
    }
}
