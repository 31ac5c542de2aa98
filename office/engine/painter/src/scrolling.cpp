// Scrolling of the single-page view.
#include "painter/scrolling.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "rt/engine_context.h"

namespace {

constexpr int32_t kToTheEndSteps = 0xFFFFFF;

// The view's bound on one axis: when the document is smaller than the screen, 0 (centred by
// the frame) or, `centred`, the negative offset that centres it; else at most the part the
// screen does not show.
int32_t Bounded(int64_t position, int32_t document, int32_t screen, bool centred)
{
    if (document < screen) {
        return centred ? -(screen - document) / 2 : 0;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, document - screen));
}

// The direction bits turned into screen directions, one bit per quarter turn.
uint32_t RotatedDirections(uint32_t bits, int32_t rotation)
{
    for (int turns = (rotation / 90) % 4; turns > 0; --turns) {
        bits = ((bits << 1) | (bits >> 3)) & 0xF;
    }
    return bits;
}

int32_t LineSteps(int32_t document, int32_t screen, int32_t step)
{
    return document > screen ? (document - screen) / std::max(step, 1) + 1 : 1;
}

// Moves the view by (dx, dy) within the document; in 64 bits, as an offset handed in from
// outside may be as large as its type.
void MoveView(Painter* painter, int64_t dx, int64_t dy)
{
    const BSize screen = RotatedScreenSize(painter);
    const int32_t width = getDocZoomWidth(painter, painter->zoom, 0);
    const int32_t height = getDocZoomHeight(painter, painter->zoom, 0);
    // The editors place their pages themselves; their web view starts at the screen's edge.
    const bool centred = InWordOrSlideEditor(painter) && Tqcontext.webLayout == 0;
    painter->ptView.x = Bounded(painter->ptView.x + dx, width, screen.width, centred);
    painter->ptView.y = Bounded(painter->ptView.y + dy, height, screen.height, centred);
}

}  // namespace

void updateViewRect_Painter(Painter* painter, int32_t dx, int32_t dy) { MoveView(painter, -int64_t{dx}, -int64_t{dy}); }

int scrollImageByOffset_Painter(Painter* painter, int32_t dx, int32_t dy)
{
    MoveView(painter, dx, dy);
    return dx != 0 || dy != 0 ? 1 : 0;
}

int scrollImage_Painter(Painter* painter, int key)
{
    const BSize screen = RotatedScreenSize(painter);
    const int32_t line = Tqcontext.container.keyScrollStep;
    const bool across = key == kKeyLeft || key == kKeyRight;
    int64_t step = line;
    if (painter->scrollKeyMode == 1) {
        step = across ? screen.width : screen.height;
    } else if (painter->scrollKeyMode == 2) {
        step = int64_t{kToTheEndSteps} * line;
    }
    const auto clampedStep = static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX / 2));
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
        case kKeyUp: dy = -std::min(clampedStep, painter->ptView.y); break;
        case kKeyDown: dy = clampedStep; break;
        case kKeyLeft: dx = -std::min(clampedStep, painter->ptView.x); break;
        case kKeyRight: dx = clampedStep; break;
        default: return 0;
    }
    updateViewRect_Painter(painter, -dx, -dy);
    return 1;
}

BPoint scrollKeyDown_Painter(Painter* painter, int key)
{
    const BPoint before(getDocXPos(painter), getDocYPos(painter));
    if (scrollImage_Painter(painter, key) == 0) {
        return {0, 0};
    }
    return {getDocXPos(painter) - before.x, getDocYPos(painter) - before.y};
}

uint32_t getScrollInfo_Painter(Painter* painter)
{
    if (painter == nullptr || painter->layout == nullptr || painter->doc == nullptr) {
        return 0;
    }
    if (painter->layout->displayMode == kContinuousMode) {
        // The column scrolls through the pages: no page turns, its ends are the edges.
        return RotatedDirections(painter->layout->ScrollDirections(), painter->rotation);
    }
    const bool sheetPage = IsSheetDocumentType(getDocType()) && IsFixedMode(painter) == 0;
    if (painter->page == nullptr && !sheetPage) {
        return 0;
    }
    const BSize screen = RotatedScreenSize(painter);
    const int32_t width = getDocZoomWidth(painter, painter->zoom, 0);
    const int32_t height = getDocZoomHeight(painter, painter->zoom, 0);
    const BPoint& view = painter->ptView;
    uint32_t directions = 0;
    uint32_t pages = 0;
    if (view.x > 0) {
        directions |= kScrollLeft;
    }
    if (view.y > 0) {
        directions |= kScrollUp;
    } else if (painter->curPage >= 2) {
        pages |= kScrollPreviousPage;
    }
    if (width > screen.width && view.x < width - screen.width) {
        directions |= kScrollRight;
    }
    if (height > screen.height && view.y < height - screen.height) {
        directions |= kScrollDown;
    } else if (painter->curPage < getTotalPages()) {
        pages |= kScrollNextPage;
    }
    return RotatedDirections(directions, painter->rotation) | pages;
}

int32_t getScrollMax_Painter(Painter* painter, int vertical)
{
    const bool upright = painter->rotation == 0 || painter->rotation == 180;
    if (IsSheetType(painter) != 0) {
        return (vertical != 0) == upright ? painter->sheetRowCount : painter->sheetColCount;
    }
    const int32_t step = Tqcontext.container.keyScrollStep;
    const int32_t screenWidth = getDeviceScreenWidth(1);
    const int32_t screenHeight = getDeviceScreenHeight(1);
    const int32_t width = getDocZoomWidth(painter, painter->zoom, 0);
    const int32_t height = getDocZoomHeight(painter, painter->zoom, 0);
    const bool measuresWidth = (vertical == 0) == upright;
    return measuresWidth ? LineSteps(width, screenWidth, step) : LineSteps(height, screenHeight, step);
}

int checkScrollType(Painter* painter, uint32_t info, int type)
{
    constexpr int kRowWrap = 2;
    const uint16_t mode = painter->filterMode;
    if (mode == 16) {
        return type & ~kRowWrap;
    }
    if (mode == 2 || mode == 4098) {
        return type;
    }
    const bool upright = painter->rotation == 0 || painter->rotation == 180;
    const bool across = upright ? (info & (kScrollLeft | kScrollRight)) != 0 : (info & (kScrollUp | kScrollDown)) != 0;
    return across ? type : type & ~kRowWrap;
}

void setDirtyRect_Painter(Painter* painter, const BRect& rect) { painter->paintRect = rect; }

void OnDraw(Painter*) {}
