#include "graphics/brgn2.h"

#include <agg_ellipse.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_p.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "dib_owned.h"
#include "ebase/tq_units.h"
#include "graphics/agg_arc.h"
#include "graphics/bobj_path.h"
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
    switch (record.type) {
        case kRgnPolyPolygon: {
            const auto* set = static_cast<const RgnPolygonSet*>(record.data);
            return static_cast<size_t>(PolygonSetBytes(set->polygonCount, set->pointCount));
        }
        case kRgnRoundRect: return 6 * sizeof(int32_t);
        default: return 4 * sizeof(int32_t);
    }
}

// Curves are flattened as the drawing context flattens its fills.
template <class Curve>
void AddCurve(agg_path_base& path, Curve& curve)
{
    path.concat_path(curve);
}

void BuildPath(const _tagLOGRGNPATH& record, agg_path_base& path)
{
    const auto* box = static_cast<const int32_t*>(record.data);
    switch (record.type) {
        case kRgnPolyPolygon: {
            auto* set = static_cast<RgnPolygonSet*>(record.data);
            TqSetPolyPolygonPath(path, nullptr, PointsOf(set), CountsOf(set), set->polygonCount);
            return;
        }
        case kRgnPolygon: {
            const auto* polygon = static_cast<const TqObjPoints*>(record.data);
            TqSetPolyPath(path, nullptr, polygon->points, polygon->count, true, nullptr);
            return;
        }
        case kRgnObjPath: TqSetObjPath(path, static_cast<const TqLOGOBJPATH*>(record.data)); return;
        case kRgnRoundRect: {
            // In double: the box may span more than an int holds.
            const double rx = std::abs(static_cast<int64_t>(box[4]) / 2);
            const double ry = std::abs(static_cast<int64_t>(box[5]) / 2);
            agg::rounded_rect shape(box[0], box[1], box[2], box[3], 0);
            shape.radius(rx, ry);
            shape.normalize_radius();
            shape.approximation_scale(FigureApproximationScale((rx + ry) / 2, 0));
            AddCurve(path, shape);
            return;
        }
        case kRgnEllipse: {
            const double rx = (static_cast<double>(box[2]) - box[0]) * 0.5;
            const double ry = (static_cast<double>(box[3]) - box[1]) * 0.5;
            agg::ellipse shape(box[0] + rx, box[1] + ry, rx, ry);
            shape.approximation_scale(FigureApproximationScale((rx + ry) / 2, 0));
            AddCurve(path, shape);
            return;
        }
        default: TqSetRectPath(path, box[0], box[1], box[2], box[3]); return;
    }
}

// A deep copy of a record's data; null when the heap cannot hold it.
void* CopyData(const _tagLOGRGNPATH& record)
{
    switch (record.type) {
        case kRgnPolygon: {
            const auto* polygon = static_cast<const TqObjPoints*>(record.data);
            return TqSetPolyObjPath(polygon->points, polygon->count);
        }
        case kRgnObjPath: return TqCopyObjPathData(static_cast<const TqLOGOBJPATH*>(record.data));
        default: {
            const size_t bytes = DataBytes(record);
            void* copy = TqMalloc(static_cast<int>(bytes));
            if (copy != nullptr) {
                std::memcpy(copy, record.data, bytes);
            }
            return copy;
        }
    }
}

void FreeData(uint8_t type, void* data)
{
    switch (type) {
        case kRgnPolygon: TqFreePolyObjPath(static_cast<TqObjPoints*>(data)); break;
        case kRgnObjPath: TqFreeObjPath(static_cast<TqLOGOBJPATH*>(data)); break;
        default: TqFree(data); break;
    }
}

void* IntBlock(std::initializer_list<int32_t> values)
{
    auto* block = static_cast<int32_t*>(TqMalloc(static_cast<int>(values.size() * sizeof(int32_t))));
    if (block != nullptr) {
        std::copy(values.begin(), values.end(), block);
    }
    return block;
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
    if (!groups.empty() || clipMap != nullptr) {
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

void BRgn2::FreeGroups(std::vector<Group>& list)
{
    for (const Group& group : list) {
        for (const _tagLOGRGNPATH& record : group) {
            FreeData(record.type, record.data);
        }
    }
    list.clear();
}

void BRgn2::clearRgnPath() { FreeGroups(groups); }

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
        if (groups.empty()) {
            groups.emplace_back();
            mode = kRgnUnion;
        }
        groups.front().push_back({type, mode, data});
    } catch (const std::bad_alloc&) {
        if (!groups.empty() && groups.front().empty()) {
            groups.clear();
        }
        FreeData(type, data);
        return 0;
    }
    return 1;
}

int BRgn2::addRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t mode)
{
    return addRgnPath(IntBlock({left, top, right, bottom}), kRgnRect, mode);
}

int BRgn2::addRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                           int32_t ellipseHeight, uint8_t mode)
{
    return addRgnPath(IntBlock({left, top, right, bottom, ellipseWidth, ellipseHeight}), kRgnRoundRect, mode);
}

int BRgn2::addEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t mode)
{
    TqNormalizePos(left, top, right, bottom);
    return addRgnPath(IntBlock({left, top, right, bottom}), kRgnEllipse, mode);
}

int BRgn2::addPolygonRgn(const tagBPoint* points, int32_t count, uint8_t mode)
{
    if (points == nullptr || count < 2) {
        return 0;
    }
    return addRgnPath(TqSetPolyObjPath(points, count), kRgnPolygon, mode);
}

int BRgn2::addObjPathRgn(const TqLOGOBJPATH* path, uint8_t mode)
{
    return addRgnPath(TqCopyObjPathData(path), kRgnObjPath, mode);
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

bool BRgn2::makeClipRgn(const _tagLOGRGNPATH& record, uint8_t mode)
{
    agg_path_base path;
    BuildPath(record, path);
    if (mode == kRgnUnion) {
        rasterizer.add_path(path);
        pending = true;
        return true;
    }
    renderPending();
    uint8_t* target = rowAccessor.buf();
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
    pointAt(target);
    combineMap(target, shape.get(), bytes, mode);
    return true;
}

bool BRgn2::makeRgnPath(const Group& group)
{
    for (size_t i = 0; i < group.size(); ++i) {
        if (!makeClipRgn(group[i], i == 0 ? kRgnUnion : group[i].mode)) {
            return false;
        }
    }
    renderPending();
    return true;
}

int BRgn2::makeRgnPath()
{
    if (groups.empty()) {
        clearClipMap();
        return 0;
    }
    if (makeClipMap() == 0) {
        return 0;
    }
    // A half-built mask never stays: every way out but success drops it.
    try {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
        TqOwned<uint8_t> scratch;
        for (const Group& group : groups) {
            const uint8_t mode = group.front().mode;
            if (mode == kRgnUnion) {
                if (!makeRgnPath(group)) {
                    clearClipMap();
                    return 0;
                }
                continue;
            }
            // A combined group enters the mask as a whole.
            if (!scratch) {
                scratch.reset(static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes))));
                if (!scratch) {
                    clearClipMap();
                    return 0;
                }
            }
            std::memset(scratch.get(), 0, bytes);
            pointAt(scratch.get());
            const bool drawn = makeRgnPath(group);
            pointAt(clipMap);
            if (!drawn) {
                clearClipMap();
                return 0;
            }
            combineMap(clipMap, scratch.get(), bytes, mode);
        }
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

bool BRgn2::CopyGroups(std::vector<Group>& out) const
{
    out.clear();
    try {
        out.reserve(groups.size());
        for (const Group& group : groups) {
            out.emplace_back();
            out.back().reserve(group.size());
            for (const _tagLOGRGNPATH& record : group) {
                void* data = CopyData(record);
                if (data == nullptr) {
                    FreeGroups(out);
                    return false;
                }
                out.back().push_back({record.type, record.mode, data});
            }
        }
    } catch (const std::bad_alloc&) {
        FreeGroups(out);
        return false;
    } catch (...) {
        // A stop of the engine operation: the copies made so far go with it.
        FreeGroups(out);
        throw;
    }
    return true;
}

int BRgn2::copy(BRgn2* target) const
{
    if (target == this) {
        return 1;
    }
    std::vector<Group> copied;
    const bool complete = CopyGroups(copied);
    target->setRgnSize(width, height);
    if (!complete) {
        return 0;
    }
    target->groups.swap(copied);
    FreeGroups(copied);
    return 1;
}

int BRgn2::combineRgn(const BRgn2* other, uint8_t mode)
{
    if (other == nullptr || other->groups.empty()) {
        return 0;
    }
    if (other->width != width || other->height != height) {
        return groups.empty() ? other->copy(this) : 0;
    }
    // Other's groups are copied before any is appended: other may be this region.
    std::vector<Group> copied;
    if (!other->CopyGroups(copied)) {
        return 0;
    }
    try {
        groups.reserve(groups.size() + copied.size());
    } catch (...) {
        FreeGroups(copied);
        return 0;
    }
    clearClipMap();
    const bool wasEmpty = groups.empty();
    for (Group& group : copied) {
        group.front().mode = mode;
        groups.push_back(std::move(group));
    }
    if (wasEmpty) {
        groups.front().front().mode = kRgnUnion;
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
