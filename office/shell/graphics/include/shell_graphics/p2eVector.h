// Edge lists: a closed polyline path cut into polylines monotone in y, each running top to
// bottom with the direction it was traced in, and their anti-aliased rendering into an
// RGB565 frame buffer under a fill rule.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/p2e_path.h"

struct _ST_P2E_POINT {
    p2eFixed x;
    p2eFixed y;
};

struct _ST_P2E_EDGE {
    int32_t pointCount;
    uint8_t downward;
    p2eFixed minX;
    p2eFixed topY;
    p2eFixed maxX;
    p2eFixed bottomY;
    _ST_P2E_POINT* points;
};

// Fill rules: 1 non-zero winding, 2 even-odd; 0 sums the edges' coverage as they stand.
enum : uint8_t { kRuleSum = 0, kRuleNonZero = 1, kRuleEvenOdd = 2 };

// Coordinates beyond this many pixels either way make a figure invalid: the renderer's
// 16.16 products stay exact within it.
constexpr p2eFixed kP2eCoordinateLimit = p2eFixed{1} << 46;

class p2eVector {
public:
    p2eVector() = default;
    virtual ~p2eVector();
    p2eVector(const p2eVector&) = delete;
    p2eVector& operator=(const p2eVector&) = delete;

    // Builds the sorted edge list of a closed path. With `resolve` and a rule the rule is
    // kept for the render. 0 when fewer than two edges came out, or for a path with a
    // coordinate beyond the limit (the figure is dropped).
    int MakeFillVector(const tq_tagPATH* path, uint8_t resolve, uint8_t rule);
    // The stroke outline of the path with the pen, as a non-zero edge list; with `clip` (the
    // render's, exclusive right and bottom) only what can reach it.
    int MakeStrokeVector(const tq_tagPATH* path, uint8_t resolve, const ST_EVE_PEN* pen,
                         const tq_tagRECT* clip = nullptr);
    // Solid fill; `clip` has exclusive right and bottom; `bounds` gets the shape's pixel box.
    void Render(uint16_t* pixels, int stride, uint32_t color, const tq_tagRECT* clip, tq_tagRECT* bounds);
    void RenderLinearGradient(uint16_t* pixels, int stride, const ST_EVE_BRUSH* brush, const tq_tagRECT* clip,
                              tq_tagRECT* bounds);
    void RenderRadialGradient(uint16_t* pixels, int stride, const ST_EVE_BRUSH* brush, const tq_tagRECT* clip,
                              tq_tagRECT* bounds);
    void InitEdge();

    // The pixel box of a box in raw units (floor of the least, ceiling of the greatest), as
    // the render answers it.
    static tq_tagRECT PixelBox(p2eFixed minX, p2eFixed minY, p2eFixed maxX, p2eFixed maxY);

    int Count() const { return count_; }
    const _ST_P2E_EDGE* Edges() const { return edges_; }

private:
    friend class p2eEdgeBuilder;
    bool AddEdge(_ST_P2E_POINT* points, int count, bool downward);
    void Bounds(tq_tagRECT* bounds) const;
    // Sets the render up through `prepare` (false: nothing painted), renders, answers the
    // bounds and frees the edges.
    template <typename Prepare>
    void RenderWith(uint16_t* pixels, int stride, const tq_tagRECT* clip, tq_tagRECT* bounds, Prepare prepare);

    int count_ = 0;
    int capacity_ = 16;
    _ST_P2E_EDGE* edges_ = nullptr;
    uint8_t rule_ = kRuleSum;
};

int EdgeComapre(const void* a, const void* b);
