// Zooming into a rectangle of the screen.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "ebase/tq_units.h"
#include "painter/document_globals.h"
#include "painter/zoom.h"

namespace {

constexpr int32_t kHighestRegionZoom = 400;
constexpr int32_t kHighestReflowRegionZoom = 200;

// The part of the unrotated screen the page covers: all of it on an axis where the page is
// larger, else the centred page's extent.
BRect CoveredArea(const BSize& page, const BSize& screen)
{
    const int32_t dx = page.width < screen.width ? (screen.width - page.width) / 2 : 0;
    const int32_t dy = page.height < screen.height ? (screen.height - page.height) / 2 : 0;
    return {dx, dy, screen.width - dx, screen.height - dy};
}

bool Misses(const BRect& region, const BRect& area)
{
    return region.right < area.left || region.left > area.right || region.bottom < area.top || region.top > area.bottom;
}

// The region's top-left corner in the page's frame, measured from the covered area; in 64
// bits, as a region may reach the ends of the coordinate range.
struct Offset {
    int64_t x;
    int64_t y;
};

Offset CornerInPage(const BRect& region, const BRect& area, int rotation)
{
    const int64_t left = int64_t{region.left} - area.left;
    const int64_t top = int64_t{region.top} - area.top;
    const int64_t right = int64_t{area.right} - region.right;
    const int64_t bottom = int64_t{area.bottom} - region.bottom;
    switch (rotation) {
        case 90: return {top, right};
        case 180: return {right, bottom};
        case 270: return {bottom, left};
        default: return {left, top};
    }
}

float TwipsRatio(int32_t visible, int64_t region, int32_t zoom, int32_t dpi)
{
    const auto pixels = static_cast<int32_t>(std::min<int64_t>(region, INT32_MAX));
    return static_cast<float>(Device2twips(visible, zoom, dpi)) /
           static_cast<float>(std::max(Device2twips(pixels, zoom, dpi), 1));
}

// A view offset scaled to the new zoom, kept where the document's end does not show before
// the screen's.
int32_t ScaledOffset(int64_t offset, int32_t newZoom, int32_t oldZoom, int32_t document, int32_t screen)
{
    const int64_t scaled = offset * newZoom / std::max(oldZoom, 1);
    const int64_t last = std::max<int64_t>(int64_t{document} - screen, 0);
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, 0, last));
}

}  // namespace

int SetRegionZoom_Painter(Painter* painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (painter == nullptr || painter->doc == nullptr || (IsSheetType(painter) != 0 && IsFixedMode(painter) == 0)) {
        return 0;
    }
    BRect region(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    const int rotation = ((painter->rotation % 360) + 360) % 360;
    const bool quarter = rotation == 90 || rotation == 270;
    const BSize turned = RotatedScreenSize(painter);  // the screen in the page's frame
    const BSize screen = quarter ? BSize(turned.height, turned.width) : turned;
    const int32_t oldZoom = painter->zoom;
    BSize page(getDocZoomWidth(painter, oldZoom, 0), getDocZoomHeight(painter, oldZoom, 0));
    if (quarter) {
        page = BSize(page.height, page.width);
    }
    const BRect area = CoveredArea(page, screen);
    if (Misses(region, area)) {
        return 0;
    }
    if (painter->ptView.x == 0 || painter->ptView.y == 0) {
        region =
            BRect(std::clamp(region.left, area.left, area.right), std::clamp(region.top, area.top, area.bottom),
                  std::clamp(region.right, area.left, area.right), std::clamp(region.bottom, area.top, area.bottom));
    }
    const int32_t highest = IsFixedMode(painter) != 0 ? kHighestReflowRegionZoom : kHighestRegionZoom;
    int32_t zoom = highest;
    const int64_t width = int64_t{region.right} - region.left;
    const int64_t height = int64_t{region.bottom} - region.top;
    if (width > 0 && height > 0) {
        const float ratio = std::max(TwipsRatio(area.right - area.left, width, oldZoom, painter->dpiX),
                                     TwipsRatio(area.bottom - area.top, height, oldZoom, painter->dpiY));
        zoom = static_cast<int32_t>(std::min<float>(static_cast<float>(oldZoom) * ratio, highest));
    }
    const BPoint view = painter->ptView;
    setZoom_Painter(painter, zoom, 0);
    const Offset corner = CornerInPage(region, area, rotation);
    painter->ptView = BPoint(ScaledOffset(int64_t{view.x} + corner.x, painter->zoom, oldZoom,
                                          getDocZoomWidth(painter, painter->zoom, 0), turned.width),
                             ScaledOffset(int64_t{view.y} + corner.y, painter->zoom, oldZoom,
                                          getDocZoomHeight(painter, painter->zoom, 0), turned.height));
    // `savedZoom` keeps the zoom before (setZoom_Painter). The empty margins stay shown:
    // nothing hides them yet.
    return 1;
}
