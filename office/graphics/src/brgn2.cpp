#include "graphics/brgn2.h"

#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "dib_owned.h"
#include "graphics/tq_path_build.h"
#include "rt/mem_pool.h"
#include "tq_pool_object.h"

namespace {

// A polygon set's block: this header, the counts, then the points at 4-byte alignment.
struct RgnPolygonSet {
    int32_t polygonCount;
    int32_t pointCount;
};

size_t CountsBytes(int32_t polygonCount) { return (2 * static_cast<size_t>(polygonCount) + 3) & ~size_t{3}; }

uint16_t* CountsOf(RgnPolygonSet* set) { return reinterpret_cast<uint16_t*>(set + 1); }

tagBPoint* PointsOf(RgnPolygonSet* set)
{
    return reinterpret_cast<tagBPoint*>(reinterpret_cast<uint8_t*>(set + 1) + CountsBytes(set->polygonCount));
}

int64_t PolygonSetBytes(int32_t polygonCount, int64_t pointCount)
{
    return static_cast<int64_t>(sizeof(RgnPolygonSet) + CountsBytes(polygonCount)) +
           pointCount * static_cast<int64_t>(sizeof(tagBPoint));
}

// Bytes of a record's data block.
size_t DataBytes(const _tagLOGRGNPATH& record)
{
    if (record.type == kRgnPolyPolygon) {
        const auto* set = static_cast<const RgnPolygonSet*>(record.data);
        return static_cast<size_t>(PolygonSetBytes(set->polygonCount, set->pointCount));
    }
    return 4 * sizeof(int32_t);
}

void BuildPath(const _tagLOGRGNPATH& record, agg_path_base& path)
{
    if (record.type == kRgnPolyPolygon) {
        auto* set = static_cast<RgnPolygonSet*>(record.data);
        TqSetPolyPolygonPath(path, nullptr, PointsOf(set), CountsOf(set), set->polygonCount);
        return;
    }
    const auto* box = static_cast<const int32_t*>(record.data);
    TqSetRectPath(path, box[0], box[1], box[2], box[3]);
}

// A shape rendered on its own enters the mask byte by byte.
void combineMap(uint8_t* mask, const uint8_t* shape, size_t n, uint8_t mode)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t old = mask[i];
        const uint8_t add = shape[i];
        switch (mode) {
            case kRgnXor: mask[i] = old ^ add; break;
            case kRgnDiff: mask[i] = (old != 0 && add != 0) ? 0 : old; break;
            case kRgnDiffFrom: mask[i] = (old != 0 && add != 0) ? 0 : add; break;
            default: mask[i] = old & add; break;
        }
    }
}

}  // namespace

void* BRgn2::operator new(size_t size) { return PoolBlockOrThrow(size); }

void BRgn2::operator delete(void* block) { TqFree(block); }

BRgn2::BRgn2() = default;

BRgn2::BRgn2(int32_t w, int32_t h) : width(w), height(h) {}

BRgn2::~BRgn2() { clear(); }

void BRgn2::setRgnSize(int32_t w, int32_t h)
{
    if (!records.empty() || clipMap != nullptr) {
        clear();
    }
    width = w;
    height = h;
}

void BRgn2::clear()
{
    clearRgnPath();
    clearClipMap();
}

void BRgn2::clearRgnPath()
{
    for (const _tagLOGRGNPATH& record : records) {
        TqFree(record.data);
    }
    records.clear();
}

void BRgn2::clearClipMap()
{
    TqFree(clipMap);
    clipMap = nullptr;
    rowAccessor.attach(nullptr, 0, 0, 0);
    rasterizer.reset();
    pending = false;
}

int BRgn2::addRgnPath(void* data, uint8_t type, uint8_t mode)
{
    if (data == nullptr) {
        return 0;
    }
    clearClipMap();
    try {
        records.push_back({type, records.empty() ? kRgnUnion : mode, data});
    } catch (const std::bad_alloc&) {
        TqFree(data);
        return 0;
    }
    return 1;
}

int BRgn2::addRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t mode)
{
    auto* box = static_cast<int32_t*>(TqMalloc(4 * sizeof(int32_t)));
    if (box == nullptr) {
        return 0;
    }
    box[0] = left;
    box[1] = top;
    box[2] = right;
    box[3] = bottom;
    return addRgnPath(box, kRgnRect, mode);
}

int BRgn2::addPolyPolygonRgn(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount, uint8_t mode)
{
    if (points == nullptr || counts == nullptr || polygonCount <= 0) {
        return 0;
    }
    int64_t pointCount = 0;
    for (int32_t i = 0; i < polygonCount; ++i) {
        pointCount += counts[i];
    }
    const int64_t bytes = PolygonSetBytes(polygonCount, pointCount);
    if (bytes > INT_MAX) {
        return 0;
    }
    auto* set = static_cast<RgnPolygonSet*>(TqMalloc(static_cast<int>(bytes)));
    if (set == nullptr) {
        return 0;
    }
    set->polygonCount = polygonCount;
    set->pointCount = static_cast<int32_t>(pointCount);
    std::memcpy(CountsOf(set), counts, 2 * static_cast<size_t>(polygonCount));
    std::memcpy(PointsOf(set), points, static_cast<size_t>(pointCount) * sizeof(tagBPoint));
    return addRgnPath(set, kRgnPolyPolygon, mode);
}

void BRgn2::pointAt(uint8_t* buffer)
{
    rowAccessor.attach(buffer, static_cast<unsigned>(width), static_cast<unsigned>(height), width);
    renderer.reset_clipping(true);
}

int BRgn2::makeClipMap()
{
    const int64_t bytes = int64_t{width} * height;
    if (width <= 0 || height <= 0 || bytes > INT_MAX) {
        return 0;
    }
    clearClipMap();
    clipMap = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes)));
    if (clipMap == nullptr) {
        return 0;
    }
    std::memset(clipMap, 0, static_cast<size_t>(bytes));
    pointAt(clipMap);
    rasterizer.clip_box(0, 0, width, height);
    return 1;
}

void BRgn2::renderPending()
{
    if (!pending) {
        return;
    }
    agg::scanline_p8 scanline;
    agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, agg::gray8(255));
    rasterizer.reset();
    pending = false;
}

bool BRgn2::makeClipRgn(const _tagLOGRGNPATH& record)
{
    agg_path_base path;
    BuildPath(record, path);
    if (record.mode == kRgnUnion) {
        rasterizer.add_path(path);
        pending = true;
        return true;
    }
    renderPending();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    TqOwned<uint8_t> shape(static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes))));
    if (!shape) {
        return false;
    }
    std::memset(shape.get(), 0, bytes);
    pointAt(shape.get());
    rasterizer.add_path(path);
    pending = true;
    renderPending();
    pointAt(clipMap);
    combineMap(clipMap, shape.get(), bytes, record.mode);
    return true;
}

int BRgn2::makeRgnPath()
{
    if (records.empty()) {
        clearClipMap();
        return 0;
    }
    if (makeClipMap() == 0) {
        return 0;
    }
    // A half-built mask never stays: every way out but success drops it.
    try {
        for (const _tagLOGRGNPATH& record : records) {
            if (!makeClipRgn(record)) {
                clearClipMap();
                return 0;
            }
        }
        renderPending();
        return 1;
    } catch (const std::bad_alloc&) {
        clearClipMap();
        return 0;
    } catch (...) {
        clearClipMap();
        throw;
    }
}

const uint8_t* BRgn2::getClipMap()
{
    if (clipMap == nullptr) {
        makeRgnPath();
    }
    return clipMap;
}

int BRgn2::ptInRegion(int32_t x, int32_t y)
{
    if (getClipMap() == nullptr) {
        return 1;
    }
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    return clipMap[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int BRgn2::copy(BRgn2* target) const
{
    if (target == this) {
        return 1;
    }
    target->setRgnSize(width, height);
    for (const _tagLOGRGNPATH& record : records) {
        const size_t bytes = DataBytes(record);
        void* data = TqMalloc(static_cast<int>(bytes));
        if (data == nullptr) {
            return 0;
        }
        std::memcpy(data, record.data, bytes);
        if (target->addRgnPath(data, record.type, record.mode) == 0) {
            return 0;
        }
    }
    return 1;
}

BRgn2* BRgn2::copy() const
{
    std::unique_ptr<BRgn2> region;
    try {
        region.reset(new BRgn2);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return copy(region.get()) != 0 ? region.release() : nullptr;
}
