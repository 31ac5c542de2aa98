// A page drawn into screen-sized tiles that live between frames: a frame copies (after a
// zoom, stretches) the tiles onto the screen bitmap instead of drawing the page again.
// Rectangles are in the page bitmap's pixels, right and bottom exclusive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"

struct Painter;
class TqDCBase;
class KDWPage;
struct FennikThreadAppContext;

// A bitmap that frees itself (owned when ownsItem is set).
class ContinuousBitmap {
public:
    ContinuousBitmap() = default;
    ContinuousBitmap(const ContinuousBitmap&) = delete;
    ContinuousBitmap& operator=(const ContinuousBitmap&) = delete;
    virtual ~ContinuousBitmap() { clear(); }

    void deleteItem(_tBITMAPINFOHEADER* dib) const;
    void clear();
    // A new DIB of the rectangle's size (null on failure), held.
    _tBITMAPINFOHEADER* CreateBitmap(const BRect& rect);
    virtual void SetBitmap(_tBITMAPINFOHEADER* dib);
    virtual void ReleaseBitmap() { clear(); }
    // The bitmap, let go without freeing.
    _tBITMAPINFOHEADER* TakeBitmap();

    uint8_t ownsItem = 1;
    _tBITMAPINFOHEADER* bitmap = nullptr;
};

// One tile of a page.
class BitmapExt : public ContinuousBitmap {
public:
    explicit BitmapExt(const BRect& r) : rect(r) {}
    ~BitmapExt() override { BitmapExt::ReleaseBitmap(); }

    void SetBitmap(_tBITMAPINFOHEADER* dib) override;
    void ReleaseBitmap() override;
    bool IsDrawComplete() const { return drawComplete != 0 && bitmap != nullptr; }
    // Turns the held bitmap to `angle`: 0 when it cannot (the tile then keeps its bitmap).
    int RotateImageDirect(int angle);
    // Copies the part of this tile (of a page of `size`) inside `clip` onto `destination`,
    // where the page lands on `page`, both turned by `rotation`: true only for a one-to-one
    // copy that covered the whole destination.
    bool CropCopy(_tBITMAPINFOHEADER* destination, const BSize& size, const BRect& page, const BRect& clip,
                  int rotation);
    // Makes the tile the Painter's view, so that the page composer draws exactly this tile.
    virtual void AssignPageProperty(Painter* painter) const = 0;

    BRect rect;
    uint8_t drawComplete = 0;
    int32_t rotation = 0;
};

class PageBitmapExt : public BitmapExt {
public:
    using BitmapExt::BitmapExt;
    void AssignPageProperty(Painter* painter) const override;
};

// The tile cache of one page. Copying moves the tiles.
class PageBitmapExtMap {
public:
    PageBitmapExtMap() = default;
    PageBitmapExtMap(int32_t zoom, const BSize& tileSize, const BRect& pageRect, const BRect& viewRect);
    // One tile holding the whole bitmap.
    PageBitmapExtMap(_tBITMAPINFOHEADER* dib, int32_t zoom, uint8_t complete);
    PageBitmapExtMap(PageBitmapExtMap& other);
    PageBitmapExtMap& operator=(PageBitmapExtMap& other);
    ~PageBitmapExtMap() { Clear(); }

    static void* operator new(size_t size);
    static void operator delete(void* block);

    // A new empty map with the same zoom, sizes and counts; null when memory is short.
    PageBitmapExtMap* CloneProperty() const;
    void Clear();
    void RemoveAll() { Clear(); }
    // Rebuilds the grid: false (no tiles) when memory is short.
    bool InitCoodinates(int32_t zoom, const BSize& tileSize, const BRect& pageRect, const BRect& viewRect);
    // Lays the map out again for a new zoom or page size, the old tiles stretched into the new:
    // false when memory for the grid or the stretched tiles is refused.
    bool ReMap(KDWPage* page, int32_t zoom, int rotation, const BSize& tileSize, const BRect& pageRect,
               const BRect& viewRect, const BRect& drawRect, uint8_t sheet);
    // Tile indices (first column, first row, last column, last row) that `rect` meets.
    BRect getPageBitmapLoop(const BRect& rect) const;
    void ReleaseInvalidBitmap(const BRect& rect);
    void ReleaseInvalidBitmap(const BRect& pageRect, const BRect& viewRect);
    void ReleaseInvalidAndInCompleteBitmap(const BRect& pageRect, const BRect& viewRect);
    void ReleaseDrawComplete();
    void ReleaseBitmap();
    // Releases every tile's bitmap but keeps one owned bitmap's memory as the spare: the next
    // page's tile of its size is drawn into it instead of memory faulted in afresh.
    void ReleaseBitmapKeepingSpare();
    // The spare when it is a 16-bit bitmap of width x height (then no longer the map's), else
    // null with the spare freed.
    _tBITMAPINFOHEADER* TakeSpare(int32_t width, int32_t height);
    void DropSpare();
    bool IsEmpty() const;
    bool HasBlank(const BRect& range) const;
    bool IsDrawComplete(const BRect& rect) const;
    size_t UsedImageBufferSize(bool onlyComplete) const;
    // Paints the tiles onto dc's target where the page lies at pageRect on the screen.
    void PageStretchBlt(TqDCBase* dc, const BRect& pageRect, const BRect& screenRect, int rotation);
    bool ReArrangePageBitmap(PageBitmapExtMap& old, const BRect& visible, int rotation);
    void RotateAllImageDirect(const BRect& range, int rotation);
    // The visible part of the page on the screen, in this map's pixels.
    BRect VisiblePart(const BRect& pageRect, const BRect& viewRect) const;

    // The tile at (column, row), its row of records made when no draw reached it before;
    // null when memory for them is refused.
    BitmapExt* tile(int32_t column, int32_t row);
    // The tile when its row of records is made, else null.
    BitmapExt* madeTile(int32_t column, int32_t row) const;
    // The tiles of the grid, made or not.
    int32_t tileCount() const { return count; }
    BitmapExt* tileAt(int32_t i) { return tile(i % columns, i / columns); }
    // The tile records made: the rows a draw reached and kept since, never the whole page.
    int32_t RecordCount() const;

    int32_t zoom = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    uint8_t isSheet = 0;
    uint32_t pageNumber = 0;  // the page whose pixels the tiles hold (0: none yet)

private:
    // One row of tile records, made when a draw first reaches it.
    struct TileRow {
        int32_t row;
        BitmapExt** cells;  // `columns` tiles, owned
    };

    void TakeTiles(PageBitmapExtMap& other);
    BRect TileRect(int32_t column, int32_t row) const;
    TileRow* FindRow(int32_t row) const;
    TileRow* MakeRow(int32_t row);
    // Makes the row's missing tiles: false when memory is refused.
    bool FillRow(TileRow& made) const;
    void DeleteRow(TileRow& made) const;
    // Drops the rows of which no tile meets `rect` nor holds a bitmap.
    void DropRowsOutside(const BRect& rect);
    template <typename Visit>
    void ForEachMadeTile(Visit visit) const;

    TileRow* madeRows = nullptr;  // sorted by row
    int32_t madeRowCount = 0;
    int32_t madeRowCapacity = 0;
    int32_t count = 0;   // columns x rows
    int32_t phaseX = 0;  // width of the first column when it is cut at the view's edge, else 0
    int32_t phaseY = 0;
    _tBITMAPINFOHEADER* spare = nullptr;  // owned
};

// Renders the missing tiles of a page through the page composer.
class PagePixmapDrawHelper {
public:
    PagePixmapDrawHelper(FennikThreadAppContext& context, const BRect& viewRect, const BRect& drawRect,
                         const BPoint& scrollDelta);
    bool IsCliping() const;
    bool IsAvailableExpandDraw(size_t used) const;
    // False when memory ran out or no tile bitmap could be had.
    bool makePagePixmap_WithPageBitmapExt(Painter* painter, PageBitmapExtMap& map, const BRect& pageRect);

    FennikThreadAppContext& context;
    BRect viewRect;
    BRect drawRect;
    BRect exposedByDy{0, 0, 0, 0};
    BRect exposedByDx{0, 0, 0, 0};
};
