// A reading position decoded from the bookmark or book-clip file, bounded by what the view
// can show before it reaches the view: the files are outside input, and a zoom of 0, a page
// past the document's end or an offset off the page must never become the view's state.
#pragma once

#include <algorithm>
#include <cstdint>

#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/zoom.h"

namespace saved_position {

// The saved zoom within the document's limits.
inline int16_t BoundedZoom(Painter* painter, int32_t zoom)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    return static_cast<int16_t>(std::clamp(zoom, minimum, std::max(minimum, maximum)));
}

// The saved page, not past the document's last page once the count is known.
inline uint32_t BoundedPage(int32_t page)
{
    const uint32_t total = getTotalPages();
    const auto saved = static_cast<uint32_t>(std::max(page, 1));
    return total > 0 ? std::min(saved, total) : saved;
}

// A saved x or y before the page's start, or one that would show past its far edge, goes
// back to the page's start.
inline int32_t WithinPage(int32_t offset, int32_t pageSize, int32_t screenSize)
{
    return offset < 0 || (offset != 0 && pageSize < screenSize + offset) ? 0 : offset;
}

// The saved offsets on the page at the Painter's zoom.
inline BPoint OnPage(const Painter* painter, int32_t x, int32_t y)
{
    return BPoint(WithinPage(x, getDocZoomWidth(painter, painter->zoom, 0), painter->getScreenWidth()),
                  WithinPage(y, getDocZoomHeight(painter, painter->zoom, 0), painter->getScreenHeight()));
}

}  // namespace saved_position
