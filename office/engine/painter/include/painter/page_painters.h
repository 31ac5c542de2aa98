// The pages laid out by the continuous layout: each page painter ties a page to its screen
// rectangle and its tile cache; the list keeps them sorted by page number and owns them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "painter/page_bitmap_ext.h"

struct Painter;
class KDWPage;

class PagePainter {
public:
    explicit PagePainter(int32_t number) : pageNo(number) {}
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;
    ~PagePainter();

    static void* operator new(size_t size);
    static void operator delete(void* block);

    // Destroys the page, clearing the Painter's pointer first when it is the current page.
    void DeletePage(Painter* painter);
    void ResetFindMark(Painter* painter);
    // Whether the part of `rect` (screen) on the page is drawn completely; true off the page.
    bool IsDrawComplete(const BRect& rect) const;
    void MoveScreenPos(const BPoint& delta);
    // Moves the page and answers whether it now touches `rect` (shared edges count).
    bool MovePageScreenOffset(const BPoint& delta, const BRect& rect);

    int32_t pageNo;
    PageBitmapExtMap bitmaps;
    KDWPage* page = nullptr;  // owned; null while not loaded
    BRect screenRect{0, 0, 0, 0};
};

class PagePainterList {
public:
    PagePainterList() = default;
    PagePainterList(const PagePainterList&) = delete;
    PagePainterList& operator=(const PagePainterList&) = delete;
    ~PagePainterList() { RemoveAll(); }

    int32_t count() const { return count_; }
    PagePainter* GetPagePainter(int32_t index) const;
    PagePainter* Find(int32_t pageNo, int32_t* index) const;
    PagePainter* Find(const KDWPage* page) const;
    PagePainter* operator()(int32_t pageNo) const { return Find(pageNo, nullptr); }
    // Keeps the order by page number; false (the painter not taken) when memory is short.
    bool Insert(PagePainter* painter);
    void Remove(int32_t pageNo);
    void Clear();
    void RemoveAll() { Clear(); }
    // Deletes every painter whose screen rectangle shares no pixel with `rect`.
    void RemovPageScreenOver(const BRect& rect);
    void RemovePageRangeOver(int32_t first, int32_t last);
    // The first run of consecutive painters touching `rect` (shared edges count).
    bool GetVisiblePageOnScreen(const BRect& rect, int32_t* first, int32_t* last) const;
    // The painter under the point, else the one whose centre is nearest.
    PagePainter* GetPtInRectPage(const BPoint& point) const;
    void MoveAllPageScreenOffset(const BPoint& delta, const BRect& rect);
    void ReleaseAllPaintBitmap();
    void ReleaseAllActionBitmap();
    void DeleteAllKDWPage(Painter* painter);
    void ResetFindMarkAllPage(Painter* painter);
    // A reflowed page's new size (pixels): it grows where what is on the screen stays put,
    // its neighbours moving with it; a column scrolled past its pages comes back to the top.
    void ChangePageSizeForFixedMode(uint8_t displayMode, int32_t zoom, const BRect& screen, const BSize& size,
                                    int32_t pageNo);
    void RotatePageImage(const BRect& rect, int32_t firstIndex, int32_t lastIndex, int rotation, int32_t zoom);

private:
    // Deletes the painter at `index` and closes the gap.
    void RemoveAt(int32_t index);
    PagePainter** painters_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
