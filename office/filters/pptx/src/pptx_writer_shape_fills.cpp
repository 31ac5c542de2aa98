// A frame's brush, pen and shadow as DrawingML fill, line and shadow records: solid,
// pattern, gradient and picture fills, outlines with their dashes and arrows, the outer
// shadow, and the slide background's fill.
#include <cstdint>
#include <memory>

#include "ooxml/dml_fill_records.h"
#include "pptx/pptx_writer.h"
#include "pptx_shape_codes.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/frame.h"
#include "wordproc/pen_obj.h"

namespace {

constexpr int32_t kOpaque = 255;
constexpr double kAlphaPerOpacityStep = 392.5;
constexpr int32_t kFullPosition = 100000;
constexpr int32_t kHalfPosition = 50000;

// The outer shadow every shadowed shape gets: 4 pt blur, 3 pt down.
constexpr int32_t kShadowBlur = 50800;
constexpr int32_t kShadowDistance = 38100;
constexpr int32_t kShadowDirection = 5400000;

// How each gradient style of the editor's brushes is drawn: its stop count and either a
// linear angle or a path with the rectangle it fills towards, shaded over one tile the
// size of the box when `tiled`.
struct GradientStyle {
    int32_t style;
    int stops;
    int32_t angle;         // -1 for a path
    const char* pathKind;  // null: none
    CTqDMLRelativeRect towards;
    bool tiled = false;
};

constexpr int32_t kDown = 5400000;
constexpr int32_t kDiagonalDown = 2700000;
constexpr int32_t kDiagonalUp = 18900000;
constexpr int32_t kCentreGradientStyle = 7;

constexpr GradientStyle kGradientStyles[] = {
    {0, 2, 0, nullptr, {}},
    {2, 2, kDown, nullptr, {}},
    {4, 3, 0, nullptr, {}},
    {6, 3, kDown, nullptr, {}},
    {kCentreGradientStyle, 3, -1, "", {}},
    {8, 2, kDiagonalDown, nullptr, {}},
    // Diagonals shaded out from the corner where the editor draws their first colour:
    // bottom right (9) and top right (10).
    {9, 2, -1, "rect", {kFullPosition, kFullPosition, 0, 0}},
    {10, 2, -1, "rect", {kFullPosition, 0, 0, kFullPosition}},
    {11, 2, kDiagonalUp, nullptr, {}},
    {12, 3, kDiagonalDown, nullptr, {}},
    {14, 3, kDiagonalUp, nullptr, {}},
    // Out from one corner (top left, top right, bottom left, bottom right): the tile tells
    // them on reading from the diagonal shades that a corner's path without one stands for.
    {16, 2, -1, "rect", {0, 0, kFullPosition, kFullPosition}, true},
    {17, 2, -1, "rect", {kFullPosition, 0, 0, kFullPosition}, true},
    {18, 2, -1, "rect", {0, kFullPosition, kFullPosition, 0}, true},
    {19, 2, -1, "rect", {kFullPosition, kFullPosition, 0, 0}, true},
    {25, 2, -1, "shape", {kHalfPosition, kHalfPosition, kHalfPosition, kHalfPosition}},
};

// The editor's styles that shade as another of the table does with its two colours
// exchanged (from the second colour one way, or out from the second and back): the
// PowerPoint 97 reader makes them of a shade that starts from the back colour.
struct MirroredGradientStyle {
    int32_t style;
    int32_t drawnAs;
};

constexpr MirroredGradientStyle kMirroredGradientStyles[] = {
    {1, 0}, {3, 2}, {5, 4}, {13, 12}, {15, 14}, {24, 25},
};

const GradientStyle* FindGradientStyle(int32_t style)
{
    for (const GradientStyle& row : kGradientStyles) {
        if (row.style == style) {
            return &row;
        }
    }
    return nullptr;
}

// The row a style is written by, and whether its colours are exchanged on the way.
const GradientStyle* FindWrittenGradientStyle(int32_t style, bool& exchanged)
{
    exchanged = false;
    if (const GradientStyle* row = FindGradientStyle(style); row != nullptr) {
        return row;
    }
    for (const MirroredGradientStyle& mirror : kMirroredGradientStyles) {
        if (mirror.style == style) {
            exchanged = true;
            return FindGradientStyle(mirror.drawnAs);
        }
    }
    return nullptr;
}

uint32_t FirstColour(const CBrushObj& brush) { return CBrushObj::resolveColor(brush.m_nForeColor); }

uint32_t SecondColour(const CBrushObj& brush) { return CBrushObj::resolveColor(brush.m_nBackColor); }

// The head at one end of a line; none for an end without one or of size index 0.
std::unique_ptr<CTqDMLArrow> MakeArrow(int32_t type, int32_t sizeIndex)
{
    const char* width = CPptxWriter::convertArrowSize(sizeIndex);
    if (type == 0 || width == nullptr) {
        return nullptr;
    }
    auto arrow = std::make_unique<CTqDMLArrow>();
    arrow->type = CPptxWriter::convertArrowType(type);
    arrow->width = width;
    arrow->length = CPptxWriter::convertArrowLen(sizeIndex);
    return arrow;
}

}  // namespace

int32_t CPptxWriter::convertOpacity2Alpha(int32_t opacity)
{
    if (opacity == kOpaque) {
        return -1;
    }
    return static_cast<int32_t>(opacity * kAlphaPerOpacityStep);
}

std::unique_ptr<CTqDMLColor> CPptxWriter::MakeColor(int kind)
{
    switch (kind) {
        case kDMLColorSRGB: return std::make_unique<CTqDMLSRGBColor>();
        case kDMLColorScheme: return std::make_unique<CTqDMLSchemeColor>();
        default: return nullptr;
    }
}

std::unique_ptr<CTqDMLGradientStops> CPptxWriter::MakeGradientStops(int count, int index, uint32_t colour,
                                                                    const CBrushObj* brush)
{
    if (count < 2 || index < 0 || index >= count || brush == nullptr) {
        return nullptr;
    }
    auto stop = std::make_unique<CTqDMLGradientStops>();
    stop->colorKind = kDMLColorSRGB;
    // Stops spread evenly from the start to the end of the range, the last at its end.
    stop->position = static_cast<double>(kFullPosition) * index / (count - 1);
    std::unique_ptr<CTqDMLColor> made = MakeColor(kDMLColorSRGB);
    auto* rgb = static_cast<CTqDMLSRGBColor*>(made.get());
    rgb->value = static_cast<int32_t>(colour);
    rgb->alpha = convertOpacity2Alpha(brush->m_nOpacity);
    stop->color = std::move(made);
    return stop;
}

std::unique_ptr<CTqDMLGradientFill> CPptxWriter::convertGradientStyle(const CBrushObj* brush, uint8_t pictureOrText)
{
    bool exchanged = false;
    const GradientStyle* row = brush != nullptr ? FindWrittenGradientStyle(brush->m_nGradient, exchanged) : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    // Pictures and WordArt text show the centre gradient as a plain downward one.
    const bool downInstead = row->style == kCentreGradientStyle && pictureOrText != 0;
    const int stops = downInstead ? 2 : row->stops;
    auto gradient = std::make_unique<CTqDMLGradientFill>();
    gradient->rotWithShape = 1;
    for (int i = 0; i < stops; ++i) {
        const uint32_t colour = (i % 2 == 0) != exchanged ? FirstColour(*brush) : SecondColour(*brush);
        std::unique_ptr<CTqDMLGradientStops> stop = MakeGradientStops(stops, i, colour, brush);
        if (stop == nullptr) {
            return nullptr;
        }
        gradient->stops.push_back(std::move(stop));
    }
    if (row->angle >= 0 || downInstead) {
        gradient->linear = std::make_unique<CTqDMLLinearGradientFill>();
        gradient->linear->angle = downInstead ? kDown : row->angle;
        gradient->linear->scaled = 1;
        return gradient;
    }
    gradient->pathKind = row->pathKind;
    gradient->fillToRect = std::make_unique<CTqDMLRelativeRect>(row->towards);
    if (row->tiled) {
        gradient->tileRect = std::make_unique<CTqDMLRelativeRect>();
    }
    return gradient;
}

std::unique_ptr<CTqDMLFill> CPptxWriter::convertZad2DMLDrawFill(CFrame* frame, const CBrushObj* brush,
                                                                uint8_t pictureOrText, uint8_t background)
{
    if (brush == nullptr) {
        return nullptr;
    }
    auto fill = std::make_unique<CTqDMLFill>();
    const uint32_t first = FirstColour(*brush);
    const uint32_t second = SecondColour(*brush);
    const int32_t alpha = background != 0 ? -1 : convertOpacity2Alpha(brush->m_nOpacity);
    switch (brush->m_nFillType) {
        case CBrushObj::kFillSolid:
            if (first != CBrushObj::kNoColor || second != CBrushObj::kNoColor) {
                fill->foreColor = static_cast<int32_t>(first);
                fill->alpha = alpha;
            }
            break;
        case CBrushObj::kFillPattern:
            fill->foreColor = static_cast<int32_t>(first);
            if (const char* preset = convertPatternIdx(brush); preset != nullptr) {
                fill->patternPreset = preset;
                fill->backColor = static_cast<int32_t>(second);
            } else {
                fill->alpha = alpha;
            }
            break;
        case CBrushObj::kFillGradient:
            fill->gradient = convertGradientStyle(brush, pictureOrText);
            if (fill->gradient == nullptr) {
                // A style without stops would leave an empty stop list no reader takes.
                fill->foreColor = static_cast<int32_t>(first);
                fill->alpha = alpha;
            }
            break;
        case CBrushObj::kFillByContext:
            if (setPictureFill(frame, *fill) == 0) {
                return nullptr;
            }
            break;
        default: break;
    }
    return fill;
}

std::unique_ptr<CTqDMLStroke> CPptxWriter::convertZad2DMLDrawLine(const CPenObj* pen, const char* elementName,
                                                                  uint8_t textOutline)
{
    if (pen == nullptr) {
        return nullptr;
    }
    auto stroke = std::make_unique<CTqDMLStroke>();
    if (elementName != nullptr) {
        stroke->elementName = elementName;
    }
    stroke->width = pptx_shape::Saturated(pptx_shape::EmuOfTwips(pen->m_nWidth));
    if (textOutline != 0) {
        return stroke;
    }
    stroke->color = static_cast<int32_t>(pen->m_nColor);
    if (const char* compound = convertLineStyle(pen->m_nLineStyle); compound != nullptr) {
        stroke->compoundType = compound;
    }
    const char* dash = convertDashStyle(pen->m_nLineKind);
    // A pen with a line but no dash kind strokes solid; only a pen with neither is unseen.
    if (dash == nullptr && pen->m_nLineStyle != 0) {
        dash = convertDashStyle(1);
    }
    if (dash != nullptr) {
        stroke->presetDash = dash;
    }
    if (pen->m_pArrow != nullptr) {
        stroke->headEnd = MakeArrow(pen->getStartArrowType(), pen->getStartArrowSizeIndex());
        stroke->tailEnd = MakeArrow(pen->getEndArrowType(), pen->getEndArrowSizeIndex());
    }
    return stroke;
}

std::unique_ptr<CTqDMLShadow> CPptxWriter::convertZad2DMLDrawShadow(const CShadowObj* shadow)
{
    if (shadow == nullptr || !shadow->isShadow()) {
        return nullptr;
    }
    auto record = std::make_unique<CTqDMLShadow>();
    record->visibility = shadow->m_nShadowType;
    record->color = static_cast<int32_t>(CBrushObj::resolveColor(shadow->m_nForeColor));
    record->effectList = std::make_unique<CTqDMLEffectLstContainer>();
    auto outer = std::make_unique<CTqDMLOuterShadowEffect>();
    outer->blurRad = kShadowBlur;
    outer->dist = kShadowDistance;
    outer->dir = kShadowDirection;
    outer->rotWithShape = 0;
    outer->alignment = "t";
    outer->color = record->color;
    outer->alpha = convertOpacity2Alpha(shadow->m_nOpacity);
    record->effectList->outerShadow = std::move(outer);
    return record;
}

int CPptxWriter::setPictureFill(CFrame* frame, CTqDMLFill& fill)
{
    // A picture that cannot be related to the part is left unfilled, as pictures are; one
    // that could not be stored fails the fill, so the save fails rather than losing it.
    bool writeFailed = false;
    const _SlideRelsItem* item = MakeSlideIMGRelItem(frame, masterFlag, &writeFailed);
    if (item == nullptr) {
        return writeFailed ? 0 : 1;
    }
    fill.picture = 1;
    fill.blipId = item->id.c_str();
    if (masterFlag != 0) {
        fill.compressionState = "print";
    }
    return 1;
}
