#include "painter/page_painters.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

PagePainter::~PagePainter() { DeletePage(gpPaint); }

void* PagePainter::operator new(size_t size)
{
    void* block = TqMalloc(static_cast<int>(size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void PagePainter::operator delete(void* block) { TqFree(block); }

void PagePainter::DeletePage(Painter* painter)
{
    if (page == nullptr) {
        return;
    }
    if (painter != nullptr && painter->page == page) {
        painter->page = nullptr;
    }
    KDWDelete(page);
    page = nullptr;
}

void PagePainter::ResetFindMark(Painter* painter)
{
    if (page != nullptr && painter != nullptr && painter->doc != nullptr) {
        painter->doc->ResetFindMark(page, 1);
    }
}

bool PagePainter::IsDrawComplete(const BRect& rect) const
{
    const BRect part = Intersection(rect, screenRect);
    if (IsEmpty(part)) {
        return true;
    }
    return bitmaps.IsDrawComplete(Moved(part, -screenRect.left, -screenRect.top));
}

void PagePainter::MoveScreenPos(const BPoint& delta) { screenRect = Moved(screenRect, delta.x, delta.y); }

bool PagePainter::MovePageScreenOffset(const BPoint& delta, const BRect& rect)
{
    MoveScreenPos(delta);
    return Touches(screenRect, rect);
}

PagePainter* PagePainterList::GetPagePainter(int32_t index) const
{
    return index >= 0 && index < count_ ? painters_[index] : nullptr;
}

PagePainter* PagePainterList::Find(int32_t pageNo, int32_t* index) const
{
    for (int32_t i = 0; i < count_; ++i) {
        if (painters_[i]->pageNo == pageNo) {
            if (index != nullptr) {
                *index = i;
            }
            return painters_[i];
        }
    }
    if (index != nullptr) {
        *index = -1;
    }
    return nullptr;
}

PagePainter* PagePainterList::Find(const KDWPage* page) const
{
    for (int32_t i = 0; i < count_ && page != nullptr; ++i) {
        if (painters_[i]->page == page) {
            return painters_[i];
        }
    }
    return nullptr;
}

bool PagePainterList::Insert(PagePainter* painter)
{
    if (painter == nullptr) {
        return false;
    }
    if (count_ == capacity_) {
        const int32_t grown = capacity_ == 0 ? 8 : capacity_ * 2;
        auto* bigger = static_cast<PagePainter**>(TqRealloc(painters_, grown * static_cast<int>(sizeof(PagePainter*))));
        if (bigger == nullptr) {
            return false;
        }
        painters_ = bigger;
        capacity_ = grown;
    }
    int32_t at = 0;
    while (at < count_ && painters_[at]->pageNo <= painter->pageNo) {
        ++at;
    }
    for (int32_t i = count_; i > at; --i) {
        painters_[i] = painters_[i - 1];
    }
    painters_[at] = painter;
    ++count_;
    return true;
}

void PagePainterList::RemoveAt(int32_t index)
{
    delete painters_[index];
    for (int32_t i = index; i + 1 < count_; ++i) {
        painters_[i] = painters_[i + 1];
    }
    --count_;
}

void PagePainterList::Remove(int32_t pageNo)
{
    int32_t index = -1;
    if (Find(pageNo, &index) != nullptr) {
        RemoveAt(index);
    }
}

void PagePainterList::Clear()
{
    while (count_ > 0) {
        RemoveAt(count_ - 1);
    }
    TqFree(painters_);
    painters_ = nullptr;
    capacity_ = 0;
}

void PagePainterList::RemovPageScreenOver(const BRect& rect)
{
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (!Overlaps(painters_[i]->screenRect, rect)) {
            RemoveAt(i);
        }
    }
}

void PagePainterList::RemovePageRangeOver(int32_t first, int32_t last)
{
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (painters_[i]->pageNo < first || painters_[i]->pageNo > last) {
            RemoveAt(i);
        }
    }
}

bool PagePainterList::GetVisiblePageOnScreen(const BRect& rect, int32_t* first, int32_t* last) const
{
    *first = *last = 0;
    int32_t i = 0;
    while (i < count_ && !Touches(painters_[i]->screenRect, rect)) {
        ++i;
    }
    if (i == count_) {
        return false;
    }
    *first = i;
    while (i + 1 < count_ && Touches(painters_[i + 1]->screenRect, rect)) {
        ++i;
    }
    *last = i;
    return true;
}

PagePainter* PagePainterList::GetPtInRectPage(const BPoint& point) const
{
    PagePainter* nearest = nullptr;
    int64_t best = 0;
    for (int32_t i = 0; i < count_; ++i) {
        const BRect& r = painters_[i]->screenRect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            return painters_[i];
        }
        const double dx = (static_cast<double>(r.left) + r.right) / 2 - point.x;
        const double dy = (static_cast<double>(r.top) + r.bottom) / 2 - point.y;
        const auto distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
        if (nearest == nullptr || distance < best) {
            nearest = painters_[i];
            best = distance;
        }
    }
    return nearest;
}

void PagePainterList::MoveAllPageScreenOffset(const BPoint& delta, const BRect& rect)
{
    for (int32_t i = 0; i < count_; ++i) {
        painters_[i]->MovePageScreenOffset(delta, rect);
    }
}

void PagePainterList::ReleaseAllPaintBitmap()
{
    for (int32_t i = 0; i < count_; ++i) {
        painters_[i]->bitmaps.ReleaseDrawComplete();
    }
}

void PagePainterList::ReleaseAllActionBitmap()
{
    for (int32_t i = 0; i < count_; ++i) {
        painters_[i]->bitmaps.Clear();
    }
}

void PagePainterList::DeleteAllKDWPage(Painter* painter)
{
    for (int32_t i = 0; i < count_; ++i) {
        painters_[i]->DeletePage(painter);
    }
}

void PagePainterList::ResetFindMarkAllPage(Painter* painter)
{
    for (int32_t i = 0; i < count_; ++i) {
        painters_[i]->ResetFindMark(painter);
    }
}

void PagePainterList::RotatePageImage(const BRect& rect, int32_t firstIndex, int32_t lastIndex, int rotation,
                                      int32_t zoom)
{
    for (int32_t i = std::max(firstIndex, 0); i <= lastIndex && i < count_; ++i) {
        PagePainter* p = painters_[i];
        const BRect part = Intersection(rect, p->screenRect);
        if (IsEmpty(part) || zoom <= 0) {
            continue;
        }
        const BRect local = Moved(part, -p->screenRect.left, -p->screenRect.top);
        const auto scale = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * p->bitmaps.zoom / zoom); };
        const BRect scaled(scale(local.left), scale(local.top), scale(local.right), scale(local.bottom));
        p->bitmaps.RotateAllImageDirect(p->bitmaps.getPageBitmapLoop(scaled), rotation);
    }
}
