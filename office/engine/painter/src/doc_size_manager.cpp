#include "painter/doc_size_manager.h"

#include <algorithm>

#include "painter/document_globals.h"
#include "rt/engine_context.h"

namespace {}  // namespace

bool DocSizeManager::SetMaxDocSize(const BSize& twips, const BPairPoint& dpi)
{
    const int32_t width100 = ZoomedPixels(twips.width, 100, dpi.first);
    const int32_t height100 = ZoomedPixels(twips.height, 100, dpi.second);
    if (twips.width <= 0 || twips.height <= 0 || width100 > kMaxPageSide100 || height100 > kMaxPageSide100) {
        return false;
    }
    bool grew = false;
    if (twips.width > maxWidth) {
        maxWidth = twips.width;
        maxWidth100 = width100;
        grew = true;
    }
    if (twips.height > maxHeight) {
        maxHeight = twips.height;
        maxHeight100 = height100;
        grew = true;
    }
    return grew;
}

int32_t DocSizeManager::GetMinZoom(const Painter* painter, const BRect& screen) const
{
    if (maxWidth100 == 0 || maxHeight100 == 0) {
        return 0;
    }
    if (IsFixedMode(painter) != 0) {
        return painter->minZoom;
    }
    const int32_t margin = Tqcontext.viewer.pageMargin;
    const int32_t reserve = (painter->viewFlags & kViewTextPlayer) != 0 ? kTextPlayerReserve : 0;
    const int32_t byHeight = (screen.GetHeight() - 2 * margin - reserve) * 100 / maxHeight100;
    const int32_t byWidth = (screen.GetWidth() - 2 * margin - reserve) * 100 / maxWidth100;
    // A screen narrower than its margins: the zoom is a divisor later, so never below 1.
    return std::max(1, std::min(byHeight, byWidth));
}
