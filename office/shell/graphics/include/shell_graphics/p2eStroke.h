// The stroker: a polyline path and a pen become the outline of the stroked area (a closed
// polyline path), dashed first, offset by half the width on both sides, with the pen's
// joins and caps; curved joins and caps flattened to 1/16 pixel.
#pragma once

#include <utility>
#include <vector>

#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/p2e_math.h"

// A path with a coordinate beyond this many pixels either way is first cut, in floating point,
// to the reach of the clip (without a clip it is not stroked): within it the offsets' 16.16
// products stay in 64 bits and a dash pattern of one-pixel pieces stays small.
constexpr p2eFixed kP2eStrokeLimit = p2eFixed{1} << 32;

struct _ST_P2E_PATH_DASH {
    p2eFixed offset;
    int count;
    p2eFixed entries[6];
};

class p2eStroke {
public:
    p2eStroke() = default;
    virtual ~p2eStroke() = default;

    // The outline, a new array for `_p2eFree`; null when nothing is stroked or memory runs out.
    // With `clip` (pixels, exclusive right and bottom) pieces whose outline stays clear of it
    // are left out, and a path beyond the limit is cut to the clip's reach first.
    tq_tagPATH* MakeStroke(const tq_tagPATH* path, const ST_EVE_PEN* pen, const tq_tagRECT* clip = nullptr);
    // The pen's dash pattern (count 0: solid).
    static _ST_P2E_PATH_DASH DashPattern(const ST_EVE_PEN& pen);

private:
    struct Point {
        p2eFixed x, y;
    };
    void MakeDash();
    void MakeDashPath(const _ST_P2E_PATH_DASH* dash);
    // The stretch of a segment, as distances along it in raw units, whose dash pieces can
    // reach the clip: all of it without a clip.
    std::pair<p2eFixed, p2eFixed> StretchNearClip(const tq_tagPATH& from, const tq_tagPATH& to, p2eFixed length) const;
    // The extent of the clip's corners along the line from `from` to `to`, in raw units from
    // `from`.
    std::pair<long double, long double> ClipAlong(const tq_tagPATH& from, const tq_tagPATH& to) const;
    // Cuts every subpath to the box `reach` (16.16), in floating point; the pieces are open
    // and carry how far along their subpath they start, for the dash pattern.
    void CutToReach(const long double reach[4]);
    // Whether a piece's outline, or the outline from result_[from] on, stays so far clear of
    // the clip that leaving it out changes no pixel in it.
    bool PieceClearOfClip(const std::vector<Point>& points) const;
    // The distance from the segment a-b to the box (pixels), in raw units.
    static long double SegmentToBox(const Point& a, const Point& b, const tq_tagRECT& box);
    bool OutlineClearOfClip(size_t from) const;
    // Whether the stroke of one two-point piece holds the whole clip, so that nothing else of
    // the stroke changes a pixel in it.
    bool PieceHoldsClip(const Point& a, const Point& b) const;
    // The points of the subpath starting at path_[i] (coinciding ones dropped); `end` gets
    // the index after it and `closed` whether it is stroked closed.
    std::vector<Point> Subpath(size_t i, size_t& end, bool& closed) const;
    void StrokeSubpath(const std::vector<Point>& points, bool closed);
    void MakeEdge(const Point& last, const Point& at, const Point& next);
    void MakeCap(bool forward, const Point& last, const Point& at);
    void MakeArc(std::vector<Point>& out, const Point& center, Point from, Point to);
    Point Offset(const Point& from, const Point& to) const;
    p2eFixed ArcStep() const;

    std::vector<tq_tagPATH> path_;
    // For each element of path_ that starts a subpath: how far along the path it came from
    // it starts, in raw units (0 unless cut).
    std::vector<double> along_;
    const tq_tagRECT* clip_ = nullptr;
    ST_EVE_PEN pen_;
    p2eFixed half_ = 0;
    std::vector<Point> forward_;
    std::vector<Point> reverse_;
    std::vector<tq_tagPATH> result_;
};
