// A page whose reflow changed its height, in the column: the pages around it move so that
// what the screen shows stays where it is.
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/page_painters.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "rt/engine_context.h"

void PagePainterList::ChangePageSizeForFixedMode(uint8_t displayMode, int32_t /*zoom*/, const BRect& screen,
                                                 const BSize& size, int32_t pageNo)
{
    int32_t index = -1;
    PagePainter* p = Find(pageNo, &index);
    if (p == nullptr) {
        return;
    }
    BRect& r = p->screenRect;
    const int32_t d = size.height - (r.bottom - r.top);
    if (IsFixedMode(gpPaint) != 0) {
        r = BRect(0, r.top, size.width, r.bottom);
    }
    if (displayMode != kContinuousMode) {
        r.bottom = r.top + size.height;
    } else if (r.top < 0) {
        r.top -= d;
        for (int32_t i = 0; i < index; ++i) {
            painters_[i]->MoveScreenPos(BPoint(0, -d));
        }
    } else {
        r.bottom = r.top + size.height;
        for (int32_t i = index + 1; i < count_; ++i) {
            painters_[i]->MoveScreenPos(BPoint(0, d));
        }
    }
    int32_t first = 0;
    int32_t last = 0;
    if (!GetVisiblePageOnScreen(screen, &first, &last) && count_ > 0) {
        const int32_t top = painters_[0]->screenRect.top;
        for (int32_t i = 0; i < count_; ++i) {
            painters_[i]->MoveScreenPos(BPoint(0, -top));
        }
    }
}

void PageLayoutManager::ChangePageSizeForFixedMode(int32_t zoom, const BSize& size, const KDWPage* page)
{
    const PagePainter* p = pages.Find(page);
    if (p != nullptr) {
        pages.ChangePageSizeForFixedMode(displayMode, zoom, screenRect, size, p->pageNo);
    }
}
