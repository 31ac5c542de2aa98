#include "pptx/pptx_shape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "ooxml/drawingml_effect_types.h"
#include "pptx/pptx_fill.h"
#include "pptx/pptx_importer.h"

namespace {

constexpr int32_t kDefaultLineWidth = 9525;  // EMU: three quarters of a point
// The angles (whole degrees) of linear gradients that run against the shading's direction.
constexpr int32_t kFirstBackwardAngle = 160;
constexpr int32_t kLastBackwardAngle = 339;

// Style reference indexes: 1 to 999 the first list, above 1000 the background list.
constexpr int32_t kBackgroundBase = 1000;

BCOfficeXColorSchemeAtom* ShapeScheme(const PptxColorContext& colors)
{
    return colors.theme != nullptr ? colors.theme->colorScheme.get() : nullptr;
}

// A colour of the fill, starting from the placeholder colour where the fill takes the
// style colour ("phClr") and from black otherwise.
QbColor ShapeColor(BCOfficeXFillStyle& fill, const QbColor& placeholder, const PptxColorContext& colors)
{
    return PptxResolveColor(fill, fill.UseStyleColor() ? placeholder : QbColor(), ShapeScheme(colors), colors.map);
}

// The shadow opacity word of an alpha byte, rounded up so that the shape's byte comes back.
uint32_t ShadowOpacity(uint8_t alpha)
{
    return (static_cast<uint32_t>(alpha) * QbShapeX::kShadowOpacityOne + 254) / 255;
}

int32_t TruncatedProduct(int32_t distance, double factor)
{
    const double value = std::trunc(distance * factor);
    return value <= INT32_MIN ? INT32_MIN : value >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Compound codes of the line record (1 dbl, 2 sng, 3 thickThin, 4 thinThick, 5 tri) as
// property 461 numbers them; sng for none given.
uint32_t CompoundProperty(uint8_t compound)
{
    static constexpr uint32_t kStyles[6] = {0, 1, 0, 2, 3, 4};
    return compound < 6 ? kStyles[compound] : 0;
}

// Dash codes of the line record (1 dash … 11 sysDot, in name order) as property 462
// numbers them; solid for none given.
uint32_t DashProperty(uint8_t dash)
{
    static constexpr uint32_t kDashes[12] = {0, 6, 8, 5, 7, 9, 10, 0, 1, 3, 4, 2};
    return dash < 12 ? kDashes[dash] : 0;
}

}  // namespace

BCOfficeXLineStyle* PptxThemeLine(const PptxTheme* theme, int32_t index)
{
    if (theme == nullptr || index <= 0 || index == kBackgroundBase || theme->lineStyleList == nullptr) {
        return nullptr;
    }
    return theme->lineStyleList->GetLineStyle((index > kBackgroundBase ? index % kBackgroundBase : index) - 1);
}

BCOfficeXShapeStyleRef* PptxStyleReference(const BCOfficeXShapeStyle* style, uint8_t kind, bool last)
{
    BCOfficeXShapeStyleRef* found = nullptr;
    if (style == nullptr) {
        return nullptr;
    }
    for (const auto& reference : style->references) {
        if (reference != nullptr && reference->kind == kind) {
            found = reference.get();
            if (!last) {
                break;
            }
        }
    }
    return found;
}

bool QbShapeX::SetShapeFillStyle(QbSlideX* slide, BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference,
                                 PptxTheme* theme, const FennikOfficexColorMap* map)
{
    if (slide == nullptr || slide->manager == nullptr) {
        return false;
    }
    const PptxColorContext colors{theme, map};
    if (fill == nullptr || fill->UseStyleColor()) {
        fill = reference != nullptr ? PptxThemeFillStyle(theme, reference->idx) : nullptr;
        if (fill == nullptr) {
            return false;
        }
    }
    const QbColor placeholder = reference != nullptr ? ShapeColor(reference->color, QbColor(), colors) : QbColor();
    std::unique_ptr<QbFillStyle> made(SetFillStyleAndColor(*slide->manager, *fill, ShapeScheme(colors), map,
                                                           fill->UseStyleColor() ? placeholder : QbColor()));
    if (made == nullptr) {
        return false;
    }
    if (fill->kind == BCOfficeXFillStyle::kGradient) {
        AdjustGradientVariant(static_cast<BCOfficeXGradientFillStyle&>(*fill), *made, placeholder, colors);
        gradientFlag = 1;
    } else if (fill->kind == BCOfficeXFillStyle::kPattern) {
        auto& pattern = static_cast<BCOfficeXPattFillStyle&>(*fill);
        made->opacity = pattern.background != nullptr ? pattern.background->GetSemiTransparent() : 255;
    }
    delete fillStyle;
    fillStyle = made.release();
    fillMade = 1;
    return true;
}

void QbShapeX::AdjustGradientVariant(BCOfficeXGradientFillStyle& fill, QbFillStyle& made, const QbColor& placeholder,
                                     const PptxColorContext& colors)
{
    const auto& stops = fill.stops;
    if (made.effect == nullptr || made.effect->gradient == nullptr || stops.size() < 2) {
        return;
    }
    int16_t variant = made.gradientVariant;
    // Three stops or more whose first and third agree shade out and back.
    if (stops.size() > 2 && (variant == 1 || variant == 2) &&
        ShapeColor(stops[2]->holder, placeholder, colors) == ShapeColor(stops[0]->holder, placeholder, colors)) {
        variant = static_cast<int16_t>(variant == 1 ? 3 : 4);
    }
    // Stops at both ends shade a linear gradient one way from the first colour. One whose
    // angle points back (right to left, upwards, or up a diagonal) starts from the far side:
    // its colours are exchanged so that it keeps its direction. A path's variant names the
    // corner it shades from and stays.
    if (fill.path == 0 && int64_t{stops[1]->position} - stops[0]->position == 100) {
        if (fill.angle >= kFirstBackwardAngle && fill.angle <= kLastBackwardAngle) {
            std::swap(made.foreColor, made.backColor);
            std::swap(made.effect->gradient->first, made.effect->gradient->second);
        }
        variant = 1;
    }
    made.gradientVariant = variant;
    made.effect->gradient->variant = static_cast<uint16_t>(variant);
}

bool QbShapeX::SetShapeLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, PptxTheme* theme,
                                 const FennikOfficexColorMap* map)
{
    if (line != nullptr && line->noFill != 0) {
        return false;
    }
    const PptxColorContext colors{theme, map};
    // The theme line that gives what the shape's line leaves unset: the one the reference
    // names, the first for an index below 1.
    BCOfficeXLineStyle* themeLine = nullptr;
    if (reference != nullptr) {
        themeLine = PptxThemeLine(theme, reference->idx < 1 ? 1 : reference->idx);
    }
    BCOfficeXFillStyle* lineFill = line != nullptr ? line->fill.get() : nullptr;
    QbColor color;
    QbColor backColor;
    if (lineFill == nullptr || lineFill->UseStyleColor()) {
        BCOfficeXLineStyle* referenced = reference != nullptr ? PptxThemeLine(theme, reference->idx) : nullptr;
        if (referenced != nullptr && referenced->noFill != 0) {
            return false;
        }
        lineFill = referenced != nullptr ? referenced->fill.get() : nullptr;
        if (lineFill != nullptr && lineFill->UseStyleColor()) {
            color = ShapeColor(reference->color, QbColor(), colors);
            backColor = color;
            lineFill = nullptr;
        }
    }
    if (lineFill != nullptr) {
        color = lineFill->kind == BCOfficeXFillStyle::kSolid ? ShapeColor(*lineFill, QbColor(), colors) : QbColor();
    }
    lineStyle.setLineStyle(448, color.ToBgr());
    lineStyle.setLineStyle(450, backColor.ToBgr());

    auto pick = [&](auto member, auto unset) {
        if (line != nullptr && line->*member != unset) {
            return line->*member;
        }
        return themeLine != nullptr ? themeLine->*member : unset;
    };
    lineStyle.setLineStyle(461, 0);
    lineStyle.setLineStyle(462, 0);
    lineStyle.setLineStyle(461, CompoundProperty(pick(&BCOfficeXLineStyle::compound, uint8_t{0})));
    lineStyle.setLineStyle(462, DashProperty(pick(&BCOfficeXLineStyle::presetDash, uint8_t{0})));
    const int32_t width = pick(&BCOfficeXLineStyle::width, int32_t{-1});
    lineStyle.setLineStyle(459, static_cast<uint32_t>(width >= 0 ? width : kDefaultLineWidth));

    const FennikOfficeXLineEnd* head = pick(&BCOfficeXLineStyle::headEnd, static_cast<FennikOfficeXLineEnd*>(nullptr));
    const FennikOfficeXLineEnd* tail = pick(&BCOfficeXLineStyle::tailEnd, static_cast<FennikOfficeXLineEnd*>(nullptr));
    if (head != nullptr) {
        SetArrowStyle(head, 464);
    }
    if (tail != nullptr) {
        SetArrowStyle(tail, 465);
    }
    return true;
}

void QbShapeX::SetArrowStyle(const FennikOfficeXLineEnd* arrow, uint16_t property)
{
    if (arrow == nullptr) {
        return;
    }
    // The line record's end types (1 arrow, 2 diamond, 3 oval, 4 stealth, 5 triangle) and
    // sizes (0 lg, 1 med, 2 sm) as the arrowhead properties number them: none 0, triangle
    // 1, stealth 2, diamond 3, oval 4, open arrow 5; sm 0, med 1, lg 2.
    static constexpr uint32_t kTypes[6] = {0, 5, 3, 4, 2, 1};
    auto size = [](uint8_t code) { return static_cast<int16_t>(code <= 2 ? 2 - code : 1); };
    setArrowStyle(property, arrow->type < 6 ? kTypes[arrow->type] : 0, size(arrow->width), size(arrow->length));
}

bool QbShapeX::ApplyShadowEffects(const BCOfficeXEffectStyle* effects, const BCOfficeXShapeStyle* style,
                                  const PptxColorContext& colors)
{
    bool set = false;
    auto apply = [&](BCOfficeXEffectType* effect, bool presetToo) {
        if (effect == nullptr) {
            return;
        }
        if (effect->kind == BCOfficeXEffectType_outerShdw::kKind) {
            auto& outer = static_cast<BCOfficeXEffectType_outerShdw&>(*effect);
            SetShadowFrom(outer.distance, outer.direction, outer.color, colors);
            set = true;
        } else if (presetToo && effect->kind == BCOfficeXEffectType_prstShdw::kKind) {
            auto& preset = static_cast<BCOfficeXEffectType_prstShdw&>(*effect);
            SetShadowFrom(preset.distance, preset.direction, preset.color, colors);
            set = true;
        }
    };
    if (effects != nullptr) {
        const auto& list = !effects->effects.empty() ? effects->effects : effects->graphEffects;
        for (const auto& effect : list) {
            apply(effect.get(), true);
        }
        return set;
    }
    if (style == nullptr || colors.theme == nullptr || colors.theme->effectStyle == nullptr) {
        return false;
    }
    for (const auto& reference : style->references) {
        if (reference != nullptr && reference->kind == kSpStyleRefEffect && reference->idx > 0) {
            // Counted from 1, as the fill and line references are.
            if (const BCOfficeXEffectList* named = colors.theme->effectStyle->GetStyleEffects(reference->idx - 1)) {
                for (const auto& effect : *named) {
                    apply(effect.get(), false);
                }
            }
            break;
        }
    }
    return set;
}

void QbShapeX::SetShadowFrom(int32_t distance, int32_t direction, BCOfficeXSolidFillStyle& color,
                             const PptxColorContext& colors)
{
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double angle = (direction % 360) * kRadiansPerDegree;
    const QbColor resolved = ShapeColor(color, QbColor(), colors);
    setShadow(512, 0);
    setShadow(517, static_cast<uint32_t>(TruncatedProduct(distance, std::cos(angle))));
    setShadow(518, static_cast<uint32_t>(TruncatedProduct(distance, std::sin(angle))));
    setShadow(513, resolved.ToBgr());
    setShadow(516, ShadowOpacity(color.GetSemiTransparent()));
    setShadowStyle();
}
