// Zooming into a rectangle of the screen.
#include <algorithm>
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

// The region's top-left corner in the page's frame, measured from the covered area.
BPoint CornerInPage(const BRect& region, const BRect& area, int rotation)
{
    switch (rotation) {
        case 90: return {region.top - area.top, area.right - region.right};
        case 180: return {area.right - region.right, area.bottom - region.bottom};
        case 270: return {area.bottom - region.bottom, region.left - area.left};
        default: return {region.left - area.left, region.top - area.top};
    }
}

float TwipsRatio(int32_t visible, int32_t region, int32_t zoom, int32_t dpi)
{
    return static_cast<float>(Device2twips(visible, zoom, dpi)) /
           static_cast<float>(std::max(Device2twips(region, zoom, dpi), 1));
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
    const int32_t width = region.right - region.left;
    const int32_t height = region.bottom - region.top;
    if (width > 0 && height > 0) {
        const float ratio = std::max(TwipsRatio(area.right - area.left, width, oldZoom, painter->dpiX),
                                     TwipsRatio(area.bottom - area.top, height, oldZoom, painter->dpiY));
        zoom = static_cast<int32_t>(std::min<float>(static_cast<float>(oldZoom) * ratio, highest));
    }
    const BPoint view = painter->ptView;
    setZoom_Painter(painter, zoom, 0);
    const BPoint corner = CornerInPage(region, area, rotation);
    painter->ptView = BPoint(ScaledOffset(int64_t{view.x} + corner.x, painter->zoom, oldZoom,
                                          getDocZoomWidth(painter, painter->zoom, 0), turned.width),
                             ScaledOffset(int64_t{view.y} + corner.y, painter->zoom, oldZoom,
                                          getDocZoomHeight(painter, painter->zoom, 0), turned.height));
    // `savedZoom` keeps the zoom before (setZoom_Painter). The empty margins stay shown:
    // nothing hides them yet.
    return 1;
}
