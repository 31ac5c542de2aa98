// A drawing object's fill: its data, the brushes it makes and the fills of figures.
#include "wordproc/drawing/brush_obj.h"

#include <algorithm>
#include <cstdlib>

#include "dc_selection.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/pen_obj.h"

namespace {

// A pen of this style draws nothing.
constexpr int32_t kInvisiblePen = 255;

// The standard colour table that colours with the index bit name.
constexpr uint32_t kStandardColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Gradient kind to the context's gradient brush type and variant. The context's variant 1
// runs from the first colour at its type's start; kind 10 runs from the first colour at the
// top-right corner and 11 from the second, as 8 and 9 do from the top-left.
constexpr int8_t kGradientBrushType[26] = {2, 2, 1, 1, 2, 2, 1, 1, 3, 3, 4, 4, 3,
                                           3, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0, 6, 6};
constexpr int8_t kGradientBrushVariant[26] = {1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 1, 2, 3,
                                              4, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0, 2, 1};

// The lightening percentages of effects 3 to 6.
constexpr int32_t kEffectPercent[4] = {113, 130, 87, 60};

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x000000;

}  // namespace

uint32_t CBrushObj::resolveColor(uint32_t colour)
{
    if (colour == kNoColor || (colour & kColorIndexBit) == 0) {
        return colour;
    }
    // An index beyond the table names nothing: the colour stays as given.
    const uint32_t index = colour & 0xFF;
    return index < 16 ? kStandardColours[index] : colour;
}

CBrushObj* CBrushObj::Clone() const
{
    auto* copy = new CBrushObj;
    if (copy != nullptr) {
        copy->setData(*this);
    }
    return copy;
}

void CBrushObj::setData(const CBrushObj& other)
{
    m_nFillType = other.m_nFillType;
    m_nPattern = other.m_nPattern;
    m_nForeColor = other.m_nForeColor;
    m_nBackColor = other.m_nBackColor;
    m_nGradient = other.m_nGradient;
    m_nOpacity = other.m_nOpacity;
    m_nExtra = other.m_nExtra;
}

bool CBrushObj::isEqual(const CBrushObj& other) const
{
    return m_nFillType == other.m_nFillType && m_nPattern == other.m_nPattern && m_nForeColor == other.m_nForeColor &&
           m_nBackColor == other.m_nBackColor && m_nGradient == other.m_nGradient;
}

void CBrushObj::setForeColor(uint32_t colour)
{
    m_nForeColor = resolveColor(colour);
    if (m_nForeColor == kNoColor) {
        m_nFillType = kFillNone;
    } else if (m_nFillType == kFillNone) {
        m_nFillType = kFillSolid;
    }
}

void CBrushObj::setBackColor(uint32_t colour) { m_nBackColor = resolveColor(colour); }

void CBrushObj::setPattern(int32_t index)
{
    m_nPattern = index;
    if (index != -1) {
        m_nFillType = kFillPattern;
    } else if (m_nFillType == kFillPattern) {
        m_nFillType = kFillSolid;
    }
}

void CBrushObj::gradientBrushParams(int32_t kind, int8_t& type, int8_t& variant)
{
    const bool known = kind >= 0 && kind <= kLastGradientKind;
    type = known ? kGradientBrushType[kind] : 0;
    variant = known ? kGradientBrushVariant[kind] : 0;
}

TqKdwBrush* CBrushObj::GetBrush(TqDC* dc, TqKdwBrush& brush) const
{
    if (!HasFill()) {
        return nullptr;
    }
    switch (m_nFillType) {
        case kFillSolid: brush.createSolidBrush(m_nForeColor); break;
        case kFillPattern:
            // An entry outside the table has no rows to read: the fore colour fills solid.
            if (!MakePatternBrush(brush, m_nPattern, m_nForeColor, m_nBackColor)) {
                brush.createSolidBrush(m_nForeColor);
            }
            break;
        case kFillGradient: {
            int8_t type = 0;
            int8_t variant = 0;
            gradientBrushParams(m_nGradient, type, variant);
            brush.createGradientBrush(type, variant, m_nForeColor, m_nBackColor, nullptr, nullptr);
            break;
        }
        case kFillByContext: break;
        default: brush.kind = kTqBrushNone; break;
    }
    return dc->setBrush(&brush);
}

TqKdwBrush* CBrushObj::GetPatternBrush(TqDC* dc, TqKdwBrush& brush, int32_t index)
{
    if (index < 1 || index >= kRecognisedPatterns || !MakePatternBrush(brush, index, kBlack, kWhite)) {
        return nullptr;
    }
    return dc->setBrush(&brush);
}

bool CBrushObj::MakePatternBrush(TqKdwBrush& brush, int32_t index, uint32_t foreColour, uint32_t backColour)
{
    if (index < 1 || index > kPatternCount) {
        return false;
    }
    // The table's rows run top first and its clear bits are the foreground; the brush wants
    // its rows bottom first and paints set bits in its first colour.
    uint8_t rows[8];
    const uint8_t* entry = g_bPatterns[index - 1];
    for (int row = 0; row < 8; ++row) {
        rows[row] = entry[7 - row];
    }
    return brush.createPatternBrush(rows, backColour, foreColour, 8, 8) != 0;
}

// ---- fills ----

template <class Fill>
void CBrushObj::FillWith(TqDC* dc, Fill fill) const
{
    if (!HasFill()) {
        return;
    }
    DcSelection selection(dc);
    TqKdwBrush brush;
    TqKdwPen pen(1, 1, kBlack);
    GetBrush(dc, brush);
    dc->setPen(&pen);
    fill();
}

void CBrushObj::FillSolidColour(TqDC* dc, const BRect& rect, uint32_t colour) const
{
    DcSelection selection(dc);
    TqKdwBrush brush(colour);
    TqKdwPen pen(1, 1, kBlack);
    selection.select(brush, pen);
    dc->fillRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CBrushObj::fillRect(TqDC* dc, const BRect& rect, int effect) const
{
    if (!HasFill()) {
        return;
    }
    if (effect >= 3 && effect <= 6) {
        FillSolidColour(dc, rect, light(m_nForeColor, kEffectPercent[effect - 3]));
        return;
    }
    if (effect != 0 && effect != 1) {
        return;
    }
    // Solid and pattern fills leave the last column and row to the outline.
    const BRect inner(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    switch (m_nFillType) {
        case kFillSolid: FillSolidColour(dc, inner, m_nForeColor); break;
        case kFillPattern: {
            DcSelection selection(dc);
            TqKdwBrush brush;
            if (!MakePatternBrush(brush, m_nPattern, m_nForeColor, kWhite)) {
                brush.createSolidBrush(m_nForeColor);
            }
            TqKdwPen pen(1, 1, kBlack);
            selection.select(brush, pen);
            dc->fillRect(inner.left, inner.top, inner.right, inner.bottom);
            break;
        }
        case kFillGradient: Gradient(dc, m_nGradient, rect, m_nForeColor, m_nBackColor); break;
        default: break;
    }
}

void CBrushObj::fillEllipse(TqDC* dc, const BRect& rect) const
{
    FillWith(dc, [&] { dc->fillEllipse(rect.left, rect.top, rect.right, rect.bottom); });
}

void CBrushObj::fillRoundRect(TqDC* dc, const BRect& rect, int32_t radius) const
{
    const int64_t width = rect.right - rect.left;
    const int64_t height = rect.bottom - rect.top;
    const int64_t second = height == 0 ? 0 : (radius * std::min(height, width) / 100) * 100 / height;
    FillWith(dc, [&] {
        dc->fillRoundRect(rect.left, rect.top, rect.right, rect.bottom, radius, static_cast<int32_t>(second));
    });
}

void CBrushObj::fillArc(TqDC* dc, const BRect& rect, int arcKind) const
{
    BRect ellipse = rect;
    CPenObj::recalcArBRect(ellipse, arcKind);
    // The quarter's own angles: the pair that the direction of its end points gives names
    // another quarter in the context's angles, and the fill would leave the frame.
    float first = 0;
    float second = 0;
    CDrawArc::getDegree(arcKind, first, second);
    FillWith(dc, [&] { dc->fillArc(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom, first, second); });
}

void CBrushObj::fillPie(TqDC* dc, const BRect& rect, double startAngle, double endAngle) const
{
    const auto start = static_cast<float>(static_cast<int32_t>(startAngle));
    const auto end = static_cast<float>(static_cast<int32_t>(endAngle));
    FillWith(dc, [&] { dc->fillPie(rect.left, rect.top, rect.right, rect.bottom, start, end); });
}

void CBrushObj::fillPolygon(TqDC* dc, const BPoint* points, int count) const
{
    if (!HasFill()) {
        return;
    }
    DevicePoints copy = CopyDevicePoints(points, count, 0, BPoint(0, 0));
    if (copy != nullptr) {
        FillPolygonPoints(dc, copy.get(), count);
    }
}

void CBrushObj::FillPolygonPoints(TqDC* dc, tagBPoint* points, int count) const
{
    FillWith(dc, [&] { dc->fillPolygon(points, static_cast<unsigned>(count)); });
}

void CBrushObj::fillCurve(TqDC* dc, const BPoint* points, int count) const
{
    if (!HasFill()) {
        return;
    }
    DevicePoints copy = CopyDevicePoints(points, count, 0, BPoint(0, 0));
    if (copy != nullptr) {
        FillCurvePoints(dc, copy.get(), count);
    }
}

void CBrushObj::FillCurvePoints(TqDC* dc, tagBPoint* points, int count) const
{
    if (!HasFill()) {
        return;
    }
    DcSelection selection(dc);
    TqKdwBrush brush;
    // Solid and pattern fills hide the outline; the others keep the context's brush and
    // show a thin black one.
    const bool ownBrush = m_nFillType == kFillSolid || m_nFillType == kFillPattern;
    TqKdwPen pen(ownBrush ? kInvisiblePen : 1, 1, kBlack);
    if (ownBrush) {
        GetBrush(dc, brush);
    }
    dc->setPen(&pen);
    dc->polygon(points, static_cast<unsigned>(count));
}

void CBrushObj::DevicePointsFree::operator()(tagBPoint* points) const { TqFree(points); }

CBrushObj::DevicePoints CBrushObj::CopyDevicePoints(const BPoint* points, int count, int extra, const BPoint& shift)
{
    if (points == nullptr || count <= 0 || extra < 0 || count > (1 << 24)) {
        return nullptr;
    }
    DevicePoints copy(static_cast<tagBPoint*>(TqMalloc(static_cast<int>(sizeof(tagBPoint)) * (count + extra))));
    if (copy == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count + extra; ++i) {
        const BPoint& from = points[i < count ? i : i - count];
        copy[i] = tagBPoint{from.x + shift.x, from.y + shift.y};
    }
    return copy;
}

BRect CBrushObj::GetBoundRect(const BPoint* points, int count)
{
    if (points == nullptr || count <= 0) {
        return BRect(0, 0, 0, 0);
    }
    BRect bounds(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        bounds.left = std::min(bounds.left, points[i].x);
        bounds.top = std::min(bounds.top, points[i].y);
        bounds.right = std::max(bounds.right, points[i].x);
        bounds.bottom = std::max(bounds.bottom, points[i].y);
    }
    return bounds;
}

int32_t CBrushObj::ConvertCMtoTWIP(double centimetres) { return static_cast<int32_t>(centimetres * 144000 / 254); }
