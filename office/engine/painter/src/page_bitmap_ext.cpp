#include "painter/page_bitmap_ext.h"

#include <algorithm>
#include <new>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_rotate.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc_base.h"
#include "painter/coordinates.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kDeviceBits = 16;

int NormalAngle(int angle) { return ((angle % 360) + 360) % 360; }

// A DIB of the engine's heap, freed on every path unless released.
struct OwnedDib {
    explicit OwnedDib(_tBITMAPINFOHEADER* d) : dib(d) {}
    OwnedDib(const OwnedDib&) = delete;
    OwnedDib& operator=(const OwnedDib&) = delete;
    ~OwnedDib() { TqFree(dib); }
    _tBITMAPINFOHEADER* release()
    {
        _tBITMAPINFOHEADER* d = dib;
        dib = nullptr;
        return d;
    }
    _tBITMAPINFOHEADER* dib;
};

PageBitmapExt* NewTile(const BRect& rect)
{
    void* block = TqMalloc(static_cast<int>(sizeof(PageBitmapExt)));
    return block != nullptr ? new (block) PageBitmapExt(rect) : nullptr;
}

void DeleteTile(BitmapExt* tile)
{
    if (tile != nullptr) {
        tile->~BitmapExt();
        TqFree(tile);
    }
}

// `rect` of a page of `from` pixels in a page of `to` pixels; empty for an empty page.
BRect Rescaled(const BRect& rect, const BSize& from, const BSize& to)
{
    if (from.width <= 0 || from.height <= 0) {
        return {0, 0, 0, 0};
    }
    const auto x = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * to.width / from.width); };
    const auto y = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * to.height / from.height); };
    return {x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

void FillBackground(_tBITMAPINFOHEADER* dib) { FillColorDDB(dib, Tqcontext.viewer.tileBackColor, 255); }

// One axis of the grid: cells of `cell` pixels over `size`, the first `phase` wide when not 0.
struct GridAxis {
    int32_t phase;
    int32_t cell;
    int32_t size;

    int32_t Start(int32_t i) const { return i == 0 ? 0 : (phase != 0 ? phase + (i - 1) * cell : i * cell); }
    int32_t End(int32_t i) const { return std::min(size, i == 0 && phase != 0 ? phase : Start(i) + cell); }
    // The cell holding pixel v (0 <= v < size).
    int32_t IndexAt(int32_t v) const
    {
        if (phase != 0) {
            return v < phase ? 0 : 1 + (v - phase) / cell;
        }
        return v / cell;
    }
};

}  // namespace

void ContinuousBitmap::deleteItem(_tBITMAPINFOHEADER* dib) const
{
    if (ownsItem != 0) {
        TqFree(dib);
    }
}

void ContinuousBitmap::clear()
{
    deleteItem(bitmap);
    bitmap = nullptr;
}

_tBITMAPINFOHEADER* ContinuousBitmap::CreateBitmap(const BRect& rect)
{
    SetBitmap(MakeDeviceDIB(rect.right - rect.left, rect.bottom - rect.top, kDeviceBits));
    return bitmap;
}

void ContinuousBitmap::SetBitmap(_tBITMAPINFOHEADER* dib)
{
    ReleaseBitmap();
    bitmap = dib;
}

_tBITMAPINFOHEADER* ContinuousBitmap::TakeBitmap()
{
    _tBITMAPINFOHEADER* dib = bitmap;
    bitmap = nullptr;
    return dib;
}

void BitmapExt::SetBitmap(_tBITMAPINFOHEADER* dib)
{
    BitmapExt::ReleaseBitmap();
    bitmap = dib;
}

void BitmapExt::ReleaseBitmap()
{
    clear();
    drawComplete = 0;
    rotation = 0;
}

int BitmapExt::RotateImageDirect(int angle)
{
    angle = NormalAngle(angle);
    if (bitmap == nullptr || angle == rotation) {
        return 1;
    }
    const int turn = NormalAngle(angle - rotation);
    _tBITMAPINFOHEADER* scratch = gpPaint != nullptr ? gpPaint->screenBitmap : nullptr;
    if (scratch == nullptr || ::RotateImageDirect(bitmap, turn, scratch) == 0) {
        // The scratch is too small for this tile: a turned copy instead.
        _tBITMAPINFOHEADER* turned = RotateImage(bitmap, turn);
        if (turned == nullptr) {
            return 0;
        }
        deleteItem(bitmap);
        bitmap = turned;
    }
    rotation = angle;
    return 1;
}

bool BitmapExt::CropCopy(_tBITMAPINFOHEADER* destination, const BSize& size, const BRect& page, const BRect& clip,
                         int angle)
{
    angle = NormalAngle(angle);
    if (bitmap == nullptr || destination == nullptr || size.width <= 0 || size.height <= 0 || IsEmpty(page)) {
        return false;
    }
    const BSize tileSize = SizeOf(rect);
    const CalcBitmapPosParam param{BRect(0, 0, tileSize.width, tileSize.height),
                                   BRect(-rect.left, -rect.top, size.width - rect.left, size.height - rect.top),
                                   angle,
                                   clip,
                                   page,
                                   angle};
    BRect from;
    BRect to;
    if (!CoodCalcUtil::GetScaledZoomRect(param, &from, &to)) {
        return false;
    }
    OwnedDib turned(angle != rotation ? RotateImage(bitmap, NormalAngle(angle - rotation)) : nullptr);
    if (angle != rotation && turned.dib == nullptr) {
        return false;
    }
    const _tBITMAPINFOHEADER* source = turned.dib != nullptr ? turned.dib : bitmap;
    const BSize fromSize = SizeOf(from);
    const BSize toSize = SizeOf(to);
    const bool oneToOne = size.width == page.right - page.left && size.height == page.bottom - page.top;
    if (oneToOne) {
        BitBltDDB_Faster(destination, to.left, to.top, source, from.left, from.top, fromSize.width, fromSize.height);
    } else {
        StretchDIBImage(destination, to.left, to.top, toSize.width, toSize.height, source, from.left, from.top,
                        fromSize.width, fromSize.height, nullptr, 0);
    }
    return oneToOne && to.left <= 0 && to.top <= 0 && to.right >= DibWidth(destination) &&
           to.bottom >= DibHeight(destination);
}

void PageBitmapExt::AssignPageProperty(Painter* painter) const
{
    painter->paintRect = BRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    painter->ptView = BPoint(rect.left, rect.top);
}

void* PageBitmapExtMap::operator new(size_t size)
{
    void* block = TqMalloc(static_cast<int>(size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void PageBitmapExtMap::operator delete(void* block) { TqFree(block); }

PageBitmapExtMap::PageBitmapExtMap(int32_t z, const BSize& tileSize, const BRect& pageRect, const BRect& viewRect)
{
    InitCoodinates(z, tileSize, pageRect, viewRect);
}

PageBitmapExtMap::PageBitmapExtMap(_tBITMAPINFOHEADER* dib, int32_t z, uint8_t complete)
{
    if (dib == nullptr) {
        return;
    }
    const BSize size(DibWidth(dib), DibHeight(dib));
    BitmapExt* whole =
        InitCoodinates(z, size, BRect(0, 0, size.width, size.height), BRect(0, 0, size.width, size.height)) ? tile(0, 0)
                                                                                                            : nullptr;
    if (whole == nullptr) {
        return;
    }
    whole->SetBitmap(dib);
    whole->drawComplete = complete;
}

PageBitmapExtMap::PageBitmapExtMap(PageBitmapExtMap& other) { TakeTiles(other); }

PageBitmapExtMap& PageBitmapExtMap::operator=(PageBitmapExtMap& other)
{
    if (&other != this) {
        Clear();
        TakeTiles(other);
    }
    return *this;
}

void PageBitmapExtMap::TakeTiles(PageBitmapExtMap& other)
{
    madeRows = other.madeRows;
    madeRowCount = other.madeRowCount;
    madeRowCapacity = other.madeRowCapacity;
    count = other.count;
    phaseX = other.phaseX;
    phaseY = other.phaseY;
    zoom = other.zoom;
    width = other.width;
    height = other.height;
    cellWidth = other.cellWidth;
    cellHeight = other.cellHeight;
    columns = other.columns;
    rows = other.rows;
    isSheet = other.isSheet;
    pageNumber = other.pageNumber;
    other.madeRows = nullptr;
    other.madeRowCount = 0;
    other.madeRowCapacity = 0;
    other.count = 0;
}

PageBitmapExtMap* PageBitmapExtMap::CloneProperty() const
{
    void* block = TqMalloc(static_cast<int>(sizeof(PageBitmapExtMap)));
    if (block == nullptr) {
        return nullptr;
    }
    auto* clone = ::new (block) PageBitmapExtMap();
    clone->zoom = zoom;
    clone->width = width;
    clone->height = height;
    clone->cellWidth = cellWidth;
    clone->cellHeight = cellHeight;
    clone->columns = columns;
    clone->rows = rows;
    clone->count = count;
    clone->phaseX = phaseX;
    clone->phaseY = phaseY;
    clone->isSheet = isSheet;
    return clone;
}

void PageBitmapExtMap::Clear()
{
    DropSpare();
    for (int32_t i = 0; i < madeRowCount; ++i) {
        DeleteRow(madeRows[i]);
    }
    TqFree(madeRows);
    madeRows = nullptr;
    madeRowCount = madeRowCapacity = 0;
    count = 0;
    phaseX = phaseY = 0;
    zoom = width = height = cellWidth = cellHeight = columns = rows = 0;
}

// The grid is only laid out here: its records are made row by row as draws reach them, so a
// page many screens tall costs the rows shown, not a record for each of its tiles.
bool PageBitmapExtMap::InitCoodinates(int32_t z, const BSize& tileSize, const BRect& pageRect, const BRect& viewRect)
{
    Clear();
    const int32_t pageWidth = pageRect.right - pageRect.left;
    const int32_t pageHeight = pageRect.bottom - pageRect.top;
    int32_t w = tileSize.width;
    int32_t h = tileSize.height;
    if (pageWidth < w && pageHeight < h) {
        w = pageWidth;
        h = pageHeight;
    }
    zoom = z;
    width = pageWidth;
    height = pageHeight;
    cellWidth = w;
    cellHeight = h;
    if (w <= 0 || h <= 0 || pageWidth <= 0 || pageHeight <= 0) {
        return true;
    }
    int32_t ox = 0;
    int32_t oy = 0;
    if (!viewRect.IsInside(pageRect) || ::IsEmpty(viewRect)) {
        if (pageRect.left < viewRect.left && pageWidth > w) {
            ox = (viewRect.left - pageRect.left) % w;
        }
        if (pageRect.top < viewRect.top && pageHeight > h) {
            oy = (viewRect.top - pageRect.top) % h;
        }
    }
    const int32_t cols = (ox != 0 ? 1 : 0) + (pageWidth - ox + w - 1) / w;
    const int32_t rowCount = (oy != 0 ? 1 : 0) + (pageHeight - oy + h - 1) / h;
    const int64_t n = int64_t{cols} * rowCount;
    if (n > INT32_MAX || int64_t{cols} * static_cast<int64_t>(sizeof(BitmapExt*)) > INT32_MAX) {
        return false;
    }
    columns = cols;
    rows = rowCount;
    count = static_cast<int32_t>(n);
    phaseX = ox;
    phaseY = oy;
    return true;
}

BRect PageBitmapExtMap::TileRect(int32_t column, int32_t row) const
{
    const GridAxis across{phaseX, cellWidth, width};
    const GridAxis down{phaseY, cellHeight, height};
    return {across.Start(column), down.Start(row), across.End(column), down.End(row)};
}

PageBitmapExtMap::TileRow* PageBitmapExtMap::FindRow(int32_t row) const
{
    TileRow* end = madeRows + madeRowCount;
    TileRow* at = std::lower_bound(madeRows, end, row, [](const TileRow& made, int32_t r) { return made.row < r; });
    return at != end && at->row == row ? at : nullptr;
}

// The row is the map's before its tiles are made: a refusal that ends the operation midway
// leaves a row with gaps, which the map frees and the next reach fills, never a lost block.
PageBitmapExtMap::TileRow* PageBitmapExtMap::MakeRow(int32_t row)
{
    if (madeRowCount == madeRowCapacity) {
        const int32_t capacity = std::max(8, madeRowCapacity * 2);
        auto* grown = static_cast<TileRow*>(TqMalloc(capacity * static_cast<int>(sizeof(TileRow))));
        if (grown == nullptr) {
            return nullptr;
        }
        std::copy(madeRows, madeRows + madeRowCount, grown);
        TqFree(madeRows);
        madeRows = grown;
        madeRowCapacity = capacity;
    }
    auto** cells = static_cast<BitmapExt**>(TqCalloc(columns, static_cast<int>(sizeof(BitmapExt*))));
    if (cells == nullptr) {
        return nullptr;
    }
    TileRow* at = std::lower_bound(madeRows, madeRows + madeRowCount, row,
                                   [](const TileRow& r, int32_t wanted) { return r.row < wanted; });
    std::copy_backward(at, madeRows + madeRowCount, madeRows + madeRowCount + 1);
    *at = TileRow{row, cells};
    ++madeRowCount;
    return FillRow(*at) ? at : nullptr;
}

bool PageBitmapExtMap::FillRow(TileRow& made) const
{
    for (int32_t c = 0; c < columns; ++c) {
        if (made.cells[c] == nullptr) {
            made.cells[c] = NewTile(TileRect(c, made.row));
        }
        if (made.cells[c] == nullptr) {
            return false;
        }
    }
    return true;
}

void PageBitmapExtMap::DeleteRow(TileRow& made) const
{
    if (made.cells == nullptr) {
        return;
    }
    for (int32_t c = 0; c < columns; ++c) {
        DeleteTile(made.cells[c]);
    }
    TqFree(made.cells);
    made.cells = nullptr;
}

void PageBitmapExtMap::DropRowsOutside(const BRect& rect)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < madeRowCount; ++i) {
        TileRow& made = madeRows[i];
        const bool wanted = std::any_of(made.cells, made.cells + columns, [&](const BitmapExt* t) {
            return t != nullptr && (t->bitmap != nullptr || Overlaps(t->rect, rect));
        });
        if (wanted) {
            madeRows[kept++] = made;
        } else {
            DeleteRow(made);
        }
    }
    madeRowCount = kept;
}

template <typename Visit>
void PageBitmapExtMap::ForEachMadeTile(Visit visit) const
{
    for (int32_t i = 0; i < madeRowCount; ++i) {
        for (int32_t c = 0; c < columns; ++c) {
            if (BitmapExt* t = madeRows[i].cells[c]) {
                visit(t);
            }
        }
    }
}

BitmapExt* PageBitmapExtMap::tile(int32_t column, int32_t row)
{
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return nullptr;
    }
    TileRow* made = FindRow(row);
    if (made == nullptr) {
        made = MakeRow(row);
    } else if (!FillRow(*made)) {
        made = nullptr;
    }
    return made != nullptr ? made->cells[column] : nullptr;
}

int32_t PageBitmapExtMap::RecordCount() const
{
    int32_t records = 0;
    ForEachMadeTile([&](const BitmapExt*) { ++records; });
    return records;
}

BitmapExt* PageBitmapExtMap::madeTile(int32_t column, int32_t row) const
{
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return nullptr;
    }
    const TileRow* made = FindRow(row);
    return made != nullptr ? made->cells[column] : nullptr;
}

BRect PageBitmapExtMap::VisiblePart(const BRect& pageRect, const BRect& viewRect) const
{
    const BRect visible = CoodCalcUtil::GetViewRect(pageRect, viewRect);
    return Rescaled(visible, SizeOf(pageRect), BSize(width, height));
}

bool PageBitmapExtMap::ReMap(KDWPage*, int32_t z, int angle, const BSize& tileSize, const BRect& pageRect,
                             const BRect& viewRect, const BRect&, uint8_t sheet)
{
    const BSize page = SizeOf(pageRect);
    const bool small = page.width < tileSize.width && page.height < tileSize.height;
    const BSize cell = small ? page : tileSize;
    if (count > 0 && z == zoom && page.width == width && page.height == height && cell.width == cellWidth &&
        cell.height == cellHeight && sheet == isSheet) {
        return true;
    }
    PageBitmapExtMap old(*this);
    isSheet = sheet;
    return InitCoodinates(z, tileSize, pageRect, viewRect) &&
           ReArrangePageBitmap(old, CoodCalcUtil::GetViewRect(pageRect, viewRect), angle);
}

// The tiles part the page, so the first and last tiles that rect meets are those under its
// corners inside the page.
BRect PageBitmapExtMap::getPageBitmapLoop(const BRect& rect) const
{
    const BRect inside = Intersection(rect, BRect(0, 0, width, height));
    if (count == 0 || ::IsEmpty(inside)) {
        return {0, 0, 0, 0};
    }
    const GridAxis across{phaseX, cellWidth, width};
    const GridAxis down{phaseY, cellHeight, height};
    return {across.IndexAt(inside.left), down.IndexAt(inside.top), across.IndexAt(inside.right - 1),
            down.IndexAt(inside.bottom - 1)};
}

void PageBitmapExtMap::ReleaseInvalidBitmap(const BRect& rect)
{
    ForEachMadeTile([&](BitmapExt* t) {
        if (!Overlaps(t->rect, rect)) {
            t->ReleaseBitmap();
        }
    });
    DropRowsOutside(rect);
}

void PageBitmapExtMap::ReleaseInvalidBitmap(const BRect& pageRect, const BRect& viewRect)
{
    if (!Overlaps(pageRect, viewRect)) {
        return;
    }
    ReleaseInvalidBitmap(VisiblePart(pageRect, viewRect));
}

void PageBitmapExtMap::ReleaseInvalidAndInCompleteBitmap(const BRect& pageRect, const BRect& viewRect)
{
    if (!Overlaps(pageRect, viewRect)) {
        ReleaseBitmap();
        return;
    }
    const BRect visible = VisiblePart(pageRect, viewRect);
    ForEachMadeTile([&](BitmapExt* t) {
        if (!Overlaps(t->rect, visible) && !t->IsDrawComplete()) {
            t->ReleaseBitmap();
        }
    });
    DropRowsOutside(visible);
}

void PageBitmapExtMap::ReleaseDrawComplete()
{
    ForEachMadeTile([](BitmapExt* t) { t->drawComplete = 0; });
}

void PageBitmapExtMap::ReleaseBitmap()
{
    ForEachMadeTile([](BitmapExt* t) { t->ReleaseBitmap(); });
}

void PageBitmapExtMap::ReleaseBitmapKeepingSpare()
{
    ForEachMadeTile([&](BitmapExt* t) {
        if (spare == nullptr && t->ownsItem != 0) {
            spare = t->TakeBitmap();
        }
    });
    ReleaseBitmap();
}

_tBITMAPINFOHEADER* PageBitmapExtMap::TakeSpare(int32_t w, int32_t h)
{
    _tBITMAPINFOHEADER* dib = spare;
    spare = nullptr;
    if (dib != nullptr && DibWidth(dib) == w && DibHeight(dib) == h && DibBitCount(dib) == kDeviceBits) {
        return dib;
    }
    TqFree(dib);
    return nullptr;
}

void PageBitmapExtMap::DropSpare()
{
    TqFree(spare);
    spare = nullptr;
}

bool PageBitmapExtMap::IsEmpty() const
{
    bool empty = true;
    ForEachMadeTile([&](const BitmapExt* t) { empty = empty && t->bitmap == nullptr; });
    return empty;
}

bool PageBitmapExtMap::HasBlank(const BRect& range) const
{
    if (count == 0) {
        return true;
    }
    for (int32_t r = range.top; r <= range.bottom && r < rows; ++r) {
        for (int32_t c = range.left; c <= range.right && c < columns; ++c) {
            const BitmapExt* t = madeTile(c, r);
            if (t == nullptr || t->bitmap == nullptr) {
                return true;
            }
        }
    }
    return false;
}

// A tile no draw reached holds nothing drawn.
bool PageBitmapExtMap::IsDrawComplete(const BRect& rect) const
{
    const BRect range = getPageBitmapLoop(rect);
    if (count == 0 || ::IsEmpty(Intersection(rect, BRect(0, 0, width, height)))) {
        return true;
    }
    for (int32_t r = range.top; r <= range.bottom; ++r) {
        for (int32_t c = range.left; c <= range.right; ++c) {
            const BitmapExt* t = madeTile(c, r);
            if (t == nullptr || (!t->IsDrawComplete() && Overlaps(t->rect, rect))) {
                return false;
            }
        }
    }
    return true;
}

size_t PageBitmapExtMap::UsedImageBufferSize(bool onlyComplete) const
{
    size_t bytes = 0;
    ForEachMadeTile([&](const BitmapExt* t) {
        if (t->bitmap != nullptr && (!onlyComplete || t->IsDrawComplete())) {
            bytes += static_cast<size_t>(DibWidth(t->bitmap)) * static_cast<size_t>(DibHeight(t->bitmap)) *
                     (kDeviceBits / 8);
        }
    });
    return bytes;
}

void PageBitmapExtMap::PageStretchBlt(TqDCBase* dc, const BRect& pageRect, const BRect& screenRect, int angle)
{
    _tBITMAPINFOHEADER* target = dc != nullptr ? dc->target : nullptr;
    if (target == nullptr) {
        return;
    }
    const BRect shown = Intersection(pageRect, screenRect);
    const BRect turned = CoodCalcUtil::GetValidRectForCntBitmap(shown, angle, SizeOf(screenRect));
    const auto fillShown = [&] {
        if (!::IsEmpty(turned)) {
            FillRectColorDDB(target, turned.left, turned.top, turned.right - turned.left, turned.bottom - turned.top,
                             Tqcontext.viewer.tileBackColor, 255);
        }
    };
    if (count == 0) {
        fillShown();
        return;
    }
    const BRect range = getPageBitmapLoop(VisiblePart(pageRect, screenRect));
    if (HasBlank(range)) {
        fillShown();
    }
    for (int32_t r = range.top; r <= range.bottom; ++r) {
        for (int32_t c = range.left; c <= range.right; ++c) {
            if (BitmapExt* t = madeTile(c, r)) {
                t->CropCopy(target, BSize(width, height), pageRect, screenRect, angle);
            }
        }
    }
}

bool PageBitmapExtMap::ReArrangePageBitmap(PageBitmapExtMap& old, const BRect& visible, int angle)
{
    const BRect oldVisible = Rescaled(visible, BSize(width, height), BSize(old.width, old.height));
    old.ReleaseInvalidBitmap(oldVisible);
    const BRect range = getPageBitmapLoop(visible);
    bool refused = false;
    old.ForEachMadeTile([&](BitmapExt* from) {
        if (refused || from->bitmap == nullptr) {
            return;
        }
        const BRect footprint = Rescaled(from->rect, BSize(old.width, old.height), BSize(width, height));
        for (int32_t r = range.top; r <= range.bottom && count > 0; ++r) {
            for (int32_t c = range.left; c <= range.right && !refused; ++c) {
                if (!Overlaps(TileRect(c, r), footprint)) {
                    continue;
                }
                BitmapExt* to = tile(c, r);
                refused = to == nullptr;
                if (refused || from->RotateImageDirect(angle) == 0) {
                    continue;
                }
                const BSize size = SizeOf(to->rect);
                const bool sideways = NormalAngle(angle) == 90 || NormalAngle(angle) == 270;
                if (to->bitmap == nullptr) {
                    _tBITMAPINFOHEADER* made = to->CreateBitmap(sideways ? BRect(0, 0, size.height, size.width)
                                                                         : BRect(0, 0, size.width, size.height));
                    if (made == nullptr) {
                        refused = true;
                        continue;
                    }
                    FillBackground(made);
                }
                const bool whole =
                    from->CropCopy(to->bitmap, BSize(old.width, old.height),
                                   BRect(-to->rect.left, -to->rect.top, width - to->rect.left, height - to->rect.top),
                                   BRect(0, 0, size.width, size.height), angle);
                to->drawComplete = whole && from->drawComplete != 0 ? 1 : 0;
                to->rotation = NormalAngle(angle);
            }
        }
    });
    return !refused;
}

void PageBitmapExtMap::RotateAllImageDirect(const BRect& range, int angle)
{
    for (int32_t r = range.top; r <= range.bottom && r < rows; ++r) {
        for (int32_t c = range.left; c <= range.right && c < columns; ++c) {
            if (BitmapExt* t = madeTile(c, r)) {
                t->RotateImageDirect(angle);
            }
        }
    }
}
