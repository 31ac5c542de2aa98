// The word art: its text and attributes into the renderer's settings, the object's shadow
// into the renderer's shadow settings, and the two passes it draws in.
#include <algorithm>
#include <memory>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/fennik_art_word.h"
#include "graphics/tq_shape_wordart_info.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "xls_loaded_pen_brush.h"
#include "xls_shape_device.h"

namespace {

constexpr int kFirstWordArtType = 136;
constexpr int kShadowTypes = 6;
// 2 points, the offset of a shadow the file places nowhere.
const int32_t kDefaultShadowOffset = TqMulDiv(25400, 1440, 914400);
constexpr int32_t kPerspectiveUnit = 575;

uint32_t Rgb(const std::array<uint8_t, 3>& bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16;
}

// The renderer in the engine heap, deleted however the draw ends.
struct Renderer {
    FennikArtWord* art = nullptr;
    ~Renderer() { delete art; }
};

}  // namespace

xlsShapeWordArt::xlsShapeWordArt(xlsSheet* sheet)
    : xlsPresetShape(sheet, kFirstWordArtType),
      wordartInfo(std::make_unique<TqShapeWordartInfo>()),
      shadowInfo(std::make_unique<_TqShapeShadowInfo>())
{}

xlsShapeWordArt::~xlsShapeWordArt() = default;

void xlsShapeWordArt::copy(const xlsObj* other, xlsCopyInfo* info)
{
    const auto* source = dynamic_cast<const xlsShapeWordArt*>(other);
    xlsPresetShape::copy(other, info);
    if (source != nullptr && source != this) {
        setTextAttributes(source->m_text);
    }
}

void xlsShapeWordArt::setTextAttributes(const xlsWordArtText& text)
{
    m_text = text;
    m_text.fontSize = std::clamp(m_text.fontSize, xlsWordArtText::kMinFontSize, xlsWordArtText::kMaxFontSize);
    m_style = -1;  // built again at the next draw
}

int xlsShapeWordArt::makeUnitShape(BRect frame)
{
    xlsShape::makeUnitShape(frame);
    TqShapeWordartInfo& info = *wordartInfo;
    const BString text = getText();
    if (info.text.resize(static_cast<uint32_t>(text.length())) == 0 && text.length() != 0) {
        return 0;
    }
    for (int i = 0; i < static_cast<int>(text.length()); ++i) {
        info.text[static_cast<uint32_t>(i)] = text.at(static_cast<uint32_t>(i)).unicode;
    }
    info.fontSize = static_cast<int16_t>(m_text.fontSize);
    info.bold = m_text.textBold;
    info.italic = m_text.textItalic;
    info.underline = m_text.textUnderline;
    info.strikeOut = m_text.textStrike;
    info.alignment = m_text.textAlign;
    info.flag = m_text.textPathFlag;
    m_style = std::max(0, getShapeType() - kFirstWordArtType);
    info.shapeType = m_style;
    std::fill(std::begin(info.faceName), std::end(info.faceName), uint16_t{0});
    // The renderer's face name field holds 31 characters and its terminator.
    const int faceLength = std::min<int>(static_cast<int>(m_text.faceName.length()), 31);
    for (int i = 0; i < faceLength; ++i) {
        info.faceName[i] = m_text.faceName.at(static_cast<uint32_t>(i)).unicode;
    }
    *shadowInfo = _TqShapeShadowInfo();
    setShadow(this, shadowInfo.get());
    return 1;
}

void xlsShapeWordArt::draw(xlsSheetPainter* painter, BRect& frame, int /*width*/, int /*height*/, BRect& /*clip*/,
                           xlsBrush& brush, xlsPen& pen, unsigned char alpha)
{
    xlsWindowDC* wdc = painter != nullptr ? painter->getDC() : nullptr;
    TqDC* dc = wdc != nullptr ? wdc->getDevice() : nullptr;
    if (dc == nullptr) {
        return;
    }
    _TqRect r = frame;
    if (m_style == -1 && makeUnitShape(frame) == 0) {
        return;
    }
    Renderer renderer;
    try {
        renderer.art = new FennikArtWord();
    } catch (const std::bad_alloc&) {
        return;
    }
    if (renderer.art->SetDrawInfo(dc, &r, wordartInfo.get(), shadowInfo.get(), wdc->getLogPixelsX(),
                                  wdc->getLogPixelsY(), painter->getZoom()) == 0) {
        return;
    }
    auto pass = [&](unsigned char opacity, char shadowPass) {
        xlsShapeDevice device(dc);
        device.setUpShape(getFigureFlipType(), opacity, getRotation() % 360, frame);
        LoadedPenBrush loaded(wdc, brush, pen);
        renderer.art->Draw(dc, shadowPass);
    };
    if (shadowInfo->kind != 0) {
        pass(shadowInfo->opacity, 1);
    }
    pass(alpha, 0);
}

void xlsShapeWordArt::setShadow(xlsGRObject* object, _TqShapeShadowInfo* info)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    const xlsShadow* shadow = shape != nullptr ? shape->getShadow() : nullptr;
    if (info == nullptr || shadow == nullptr) {
        return;
    }
    info->kind = static_cast<int8_t>(shadow->type >= 0 && shadow->type < kShadowTypes ? shadow->type + 1 : 0);
    info->style = static_cast<uint8_t>(shadow->style & 0xFF);
    info->color = Rgb(shadow->colour);
    info->highlight = Rgb(shadow->highlight);
    info->secondOffsetX = shadow->secondOffsetX;
    info->secondOffsetY = shadow->secondOffsetY;
    if (shadow->secondOffsetX == 0 && shadow->secondOffsetY == 0) {
        info->offsetX = shadow->offsetX;
        info->offsetY = shadow->offsetY;
        if (info->offsetX == 0 && info->offsetY == 0) {
            info->offsetX = info->offsetY = kDefaultShadowOffset;
        }
    }
    info->scaleXToX = shadow->scaleXToX;
    info->scaleXToY = shadow->scaleXToY;
    info->scaleYToX = shadow->scaleYToX;
    info->scaleYToY = shadow->scaleYToY;
    info->perspectiveX = shadow->perspectiveX;
    info->perspectiveY = shadow->perspectiveY;
    info->originX = shadow->originX;
    info->originY = shadow->originY;
    info->weight = shadow->weight;
    info->opacity = static_cast<uint8_t>(std::clamp(shadow->opacity, 0, 255));
    setShadowStyle(shadow, info);
}

namespace {

// The perspective styles of a shadow without offset, by the signs of its scales a (y to x)
// and b (y to y) and its perspective p; the offsets each sets follow from a and b.
struct PerspectiveRow {
    int a, b, p;  // signs
    uint8_t style;
    int xFactor, yFactor;  // offset = scale / (factor * 575), 0 for none
};

constexpr PerspectiveRow kPerspectiveRows[] = {
    {1, 1, 0, 3, -1, -1},  {-1, 1, 0, 4, -1, -1},  {1, -1, 0, 7, -1, -1},   {-1, -1, 0, 8, -1, -1},
    {1, 0, -1, 11, -1, 0}, {-1, 0, -1, 12, -1, 0}, {1, -1, -1, 15, -1, -1}, {-1, -1, -1, 16, -1, -1},
    {0, 1, -1, 19, 0, 1},  {0, -1, 0, 20, 0, 1},   {1, 1, -1, 21, -1, 1},
};

}  // namespace

void xlsShapeWordArt::setShadowStyle(const xlsShadow* shadow, _TqShapeShadowInfo* info)
{
    if (shadow == nullptr || info == nullptr) {
        return;
    }
    const int32_t dx = shadow->offsetX, dy = shadow->offsetY;
    switch (shadow->type) {
        case 0:
            info->style = dx < 0 && dy < 0   ? 1
                          : dx > 0 && dy < 0 ? 2
                          : dx < 0 && dy > 0 ? 5
                          : dx > 0 && dy > 0 ? 6
                                             : 14;
            break;
        case 1: info->style = 13; break;
        case 2:
            if (dx != 0) {
                if (shadow->originX < 0 && shadow->originY < 0) {
                    info->style = 9;
                } else if (shadow->originX > 0 && shadow->originY > 0) {
                    info->style = 10;
                }
                break;
            }
            for (const PerspectiveRow& row : kPerspectiveRows) {
                if (sign(shadow->scaleYToX) == row.a && sign(shadow->scaleYToY) == row.b &&
                    sign(shadow->perspectiveY) == row.p) {
                    info->style = row.style;
                    info->offsetX = row.xFactor == 0 ? 0 : shadow->scaleYToX / (row.xFactor * kPerspectiveUnit);
                    info->offsetY = row.yFactor == 0 ? 0 : shadow->scaleYToY / (row.yFactor * kPerspectiveUnit);
                    break;
                }
            }
            break;
        case 5:
            if (dx > 0 && dy > 0) {
                info->style = 17;
            } else if (dx < 0 && dy < 0) {
                info->style = 18;
            }
            break;
        default: break;  // the copied style stays
    }
}
