// How far a shape's drawing reaches past its frame: the stroke margins a move or resize
// widens its repaint by, and the visible rectangle the painter tests against the painted
// area (leader lines, tails and the bands that leave the frame).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kPainterPixels = 3;
constexpr double kTwoDefault = 1000.0;

int32_t Clamped(double v)
{
    return static_cast<int32_t>(std::clamp(std::trunc(v), double{INT32_MIN}, double{INT32_MAX}));
}

// Device pixels per screen pixel: 1 on the screen, the printer's multiple when printing.
BPoint PainterPixels(const xlsPainter* painter)
{
    const auto* sheetPainter = dynamic_cast<const xlsSheetPainter*>(painter);
    if (sheetPainter == nullptr || !sheetPainter->isPrinting() || sheetPainter->getDC() == nullptr) {
        return {1, 1};
    }
    const xlsWindowDC* dc = sheetPainter->getDC();
    return {std::max(1, dc->getLogPixelsX() / 96), std::max(1, dc->getLogPixelsY() / 96)};
}

// Inflated on every side, stopping at the int range: a file's far leader may reach it.
void Grow(BRect& out, int32_t dx, int32_t dy)
{
    out = BRect(Clamped(static_cast<double>(out.left) - dx), Clamped(static_cast<double>(out.top) - dy),
                Clamped(static_cast<double>(out.right) + dx), Clamped(static_cast<double>(out.bottom) + dy));
}

void InflateByPainterPixels(const xlsPainter* painter, BRect& out)
{
    const BPoint pixels = PainterPixels(painter);
    Grow(out, kPainterPixels * pixels.x, kPainterPixels * pixels.y);
}

// Moves the edge on the fraction's side by the fraction of the frame's size.
void Reach(BRect& out, double fx, double fy, int32_t width, int32_t height)
{
    const int32_t dx = Clamped(width * fx), dy = Clamped(height * fy);
    if (fx > 0) {
        out.right = Clamped(static_cast<double>(out.right) + dx);
    } else {
        out.left = Clamped(static_cast<double>(out.left) + dx);
    }
    if (fy > 0) {
        out.bottom = Clamped(static_cast<double>(out.bottom) + dy);
    } else {
        out.top = Clamped(static_cast<double>(out.top) + dy);
    }
}

// A callout's leader: its x and y adjust values (1-based, as the points pair them) and
// their defaults in the 1000-unit square.
struct Leader {
    int shapeType;
    int points;  // pairs of adjust values used
    std::array<double, 8> defaults;
};

constexpr std::array<double, 8> kOneSegment = {
    -37500.0 / 127, 142000.0 / 127, -10000.0 / 127, 15000.0 / 127, 0, 0, 0, 0};
constexpr std::array<double, 8> kTwoSegments = {
    -60000.0 / 127, 142000.0 / 127, -20000.0 / 127, 15000.0 / 127, -10000.0 / 127, 15000.0 / 127, 0, 0};
constexpr std::array<double, 8> kThreeSegments = {137000.0 / 127, 142000.0 / 127, 147000.0 / 127, kTwoDefault,
                                                  147000.0 / 127, 15000.0 / 127,  137000.0 / 127, 15000.0 / 127};

constexpr Leader kLeaders[] = {
    {41, 1, kOneSegment},    {44, 1, kOneSegment},    {50, 1, kOneSegment},  {47, 2, kOneSegment},
    {48, 3, kTwoSegments},   {45, 3, kTwoSegments},   {51, 3, kTwoSegments}, {49, 4, kThreeSegments},
    {46, 4, kThreeSegments}, {52, 4, kThreeSegments},
};

// A wedge's or cloud's tail tip when the file gives none, in the 21600-unit square.
struct Tail {
    int shapeType;
    int32_t x;
    int32_t y;
};
constexpr Tail kTails[] = {{61, 1536, 25931}, {62, 1536, 25931}, {63, 1388, 25931}, {106, 1559, 26422}};

// The bands that curve out of their frame: half the frame on every side.
bool ReachesHalfTheFrame(int shapeType) { return shapeType == 99 || shapeType == 107 || shapeType == 108; }

const Leader* LeaderOf(int shapeType)
{
    for (const Leader& leader : kLeaders) {
        if (leader.shapeType == shapeType) {
            return &leader;
        }
    }
    return nullptr;
}

const Tail* TailOf(int shapeType)
{
    for (const Tail& tail : kTails) {
        if (tail.shapeType == shapeType) {
            return &tail;
        }
    }
    return nullptr;
}

}  // namespace

void xlsShape::getExtraClipRect(xlsWndDC& /*dc*/, BRect& rect) { rect = BRect(0, 0, 0, 0); }

BRect xlsShape::getExtraRect(xlsWndDC& dc, int /*width*/, int /*height*/)
{
    getExtraClipRect(dc, extraRect);
    return extraRect;
}

void xlsShape::getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out)
{
    out = frame;
    InflateByPainterPixels(painter, out);
}

void xlsShape::strokeMargins(xlsWndDC& dc, BRect& rect)
{
    const int32_t weight = getPen()->getWeight();
    const auto x = static_cast<int32_t>(0.5 + 0.5 * dc.Twips2DeviceX(weight));
    const auto y = static_cast<int32_t>(0.5 + 0.5 * dc.Twips2DeviceY(weight));
    rect = BRect(x, y, x, y);
}

void xlsPresetShape::getExtraClipRect(xlsWndDC& dc, BRect& rect) { strokeMargins(dc, rect); }

void xlsPresetShape::getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out)
{
    out = frame;
    const int32_t width = Clamped(static_cast<double>(frame.right) - frame.left);
    const int32_t height = Clamped(static_cast<double>(frame.bottom) - frame.top);
    const int type = getShapeType();
    if (ReachesHalfTheFrame(type)) {
        Grow(out, width / 2, height / 2);
        return;
    }
    if (const Leader* leader = LeaderOf(type)) {
        double fx = 0, fy = 0;
        for (int point = 0; point < leader->points; ++point) {
            const int ix = 2 * point, iy = ix + 1;
            const double x = (hasAdjustValue(ix) ? getRule(getAdjustValues().value[ix]) : leader->defaults[ix]) / 1000;
            const double y = (hasAdjustValue(iy) ? getRule(getAdjustValues().value[iy]) : leader->defaults[iy]) / 1000;
            // The farthest point of the leader; of two as far, the later.
            fx = std::fabs(x) >= std::fabs(fx) ? x : fx;
            fy = std::fabs(y) >= std::fabs(fy) ? y : fy;
        }
        Reach(out, fx, fy, width, height);
    } else if (const Tail* tail = TailOf(type)) {
        storeAdjustDefault(0, tail->x);
        storeAdjustDefault(1, tail->y);
        Reach(out, getAdjustValues().value[0] / 21600.0, getAdjustValues().value[1] / 21600.0, width, height);
    }
    InflateByPainterPixels(painter, out);
}
