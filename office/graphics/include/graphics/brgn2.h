// The engine's clip region: shapes recorded with a combine mode, rendered on demand into an
// anti-aliased mask of one byte per device pixel (0 outside, 255 inside, the coverage on
// edges), which the drawing context's renderer multiplies into what it draws. The mask is
// built on first use and dropped whenever a shape is added.
#pragma once

#include <agg_pixfmt_gray.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/tq_geometry.h"
#include "graphics/agg_rasterizer_start.h"

// Shape types of a region record.
constexpr uint8_t kRgnRect = 0;
constexpr uint8_t kRgnRoundRect = 1;
constexpr uint8_t kRgnEllipse = 2;
constexpr uint8_t kRgnPolygon = 3;
constexpr uint8_t kRgnPolyPolygon = 4;
constexpr uint8_t kRgnObjPath = 5;

struct TqLOGOBJPATH;

// Combine modes: how a shape enters the mask (old the mask byte, new the shape's coverage).
constexpr uint8_t kRgnUnion = 0;     // rasterised with the other pending union shapes
constexpr uint8_t kRgnAnd = 1;       // old AND new; also every mode not listed
constexpr uint8_t kRgnXor = 2;       // old XOR new
constexpr uint8_t kRgnDiff = 3;      // 0 where both are non-zero, else old
constexpr uint8_t kRgnDiffFrom = 4;  // 0 where both are non-zero, else new

// One recorded shape; the data block (TqMalloc) belongs to the record.
struct _tagLOGRGNPATH {
    uint8_t type;
    uint8_t mode;
    void* data;
};

class BRgn2 {
public:
    // Regions live in the engine's heap pool, whichever way they are made; a pool that
    // cannot hold one throws std::bad_alloc.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // 0 × 0 or width × height, no shapes, no mask.
    BRgn2();
    BRgn2(int32_t width, int32_t height);
    ~BRgn2();
    BRgn2(const BRgn2&) = delete;
    BRgn2& operator=(const BRgn2&) = delete;

    // A region holding shapes is cleared first.
    void setRgnSize(int32_t width, int32_t height);
    void clear();
    void clearRgnPath();
    void clearClipMap();

    // 1 with the shape added, 0 when its copy cannot be made (nothing added then).
    int addRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t mode);
    // Corner radii ellipseWidth / 2 and ellipseHeight / 2 (integer halves).
    int addRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight, uint8_t mode);
    // The ellipse inscribed in the box (its corners in any order).
    int addEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t mode);
    // A closed polygon; 0 for null points or fewer than 2.
    int addPolygonRgn(const tagBPoint* points, int32_t count, uint8_t mode);
    // A deep copy of a recorded path (filled as recorded); 0 for an empty path.
    int addObjPathRgn(const TqLOGOBJPATH* path, uint8_t mode);
    // Polygons of counts[i] points each, consumed one after another (a count of 0 takes no
    // point); 0 for null arrays or no polygons.
    int addPolyPolygonRgn(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount, uint8_t mode);
    // Appends a record owning `data` (a block of the type's layout, freed here whatever the
    // result); the first record of a region is a union whatever `mode` says.
    int addRgnPath(void* data, uint8_t type, uint8_t mode);

    // A zeroed width × height mask; 0 for an empty surface or no memory.
    int makeClipMap();
    // The mask from the shapes; 0 (and no mask) without shapes or memory.
    int makeRgnPath();
    // The mask, built when missing; null when it cannot be built.
    const uint8_t* getClipMap();
    // The coverage of pixel (x, y): 1 when no mask can be built; 0 outside the surface.
    int ptInRegion(int32_t x, int32_t y);

    // Whether any shape is recorded: a region with shapes but no mask could not build it.
    bool hasShapes() const { return !groups.empty(); }

    // Appends copies of other's shapes as groups of their own, each entering the mask as a
    // whole with `mode`; a region of another size is refused unless this one is empty, which
    // then becomes a copy of other. 1 when combined; 0 with this region unchanged when other
    // has no shapes, is refused, or a copy fails. other may be this region.
    int combineRgn(const BRgn2* other, uint8_t mode);

    // This region's size and shapes into target (its own shapes dropped); 1, or 0 at the
    // first copy that fails (target then holds what was copied).
    int copy(BRgn2* target) const;
    // A new region holding the copy; null when any part fails.
    BRgn2* copy() const;

    int32_t width = 0;
    int32_t height = 0;

private:
    using PixFmt = agg::pixfmt_gray8;

    using Group = std::vector<_tagLOGRGNPATH>;

    // Renders or queues one record with its mode (the group's first record as a union).
    bool makeClipRgn(const _tagLOGRGNPATH& record, uint8_t mode);
    // Renders a group's records into the buffer the renderer points at.
    bool makeRgnPath(const Group& group);
    // Deep copies of every group; false (and nothing in out) when a copy fails.
    bool CopyGroups(std::vector<Group>& out) const;
    static void FreeGroups(std::vector<Group>& groups);
    // The queued union shapes into the buffer the renderer points at.
    void renderPending();
    void pointAt(uint8_t* buffer);

    uint8_t* clipMap = nullptr;
    // Group 0 holds the shapes added one by one; combined regions append groups.
    std::vector<Group> groups;
    agg::rendering_buffer rowAccessor;
    PixFmt pixelFormat{rowAccessor};
    agg::renderer_base<PixFmt> renderer{pixelFormat};
    agg_rasterizer_scanline_aa rasterizer;
    bool pending = false;
};
