// Flattening of cubic curves into polylines by recursive halving, and the closing of open
// subpaths before a fill.
#pragma once

#include "shell_graphics/p2e_path.h"

class p2eBezier {
public:
    // Halvings beyond this depth stop: 2^16 pieces already lie far below a pixel even for a
    // curve across the whole coordinate range, and the bound keeps a degenerate curve's
    // recursion from running away.
    static constexpr int kMaxDepth = 16;
    // A control point may lie this far off its chord (16.16): 1/16 pixel. At a quarter pixel
    // a stroked curve's edge strays far enough to move the half-coverage cut of its pixels.
    static constexpr p2eFixed kFlatness = 0x1000;

    p2eBezier() = default;
    ~p2eBezier();
    p2eBezier(const p2eBezier&) = delete;
    p2eBezier& operator=(const p2eBezier&) = delete;

    // The flattened polyline, a new array for `_p2eFree`; null when memory runs out.
    tq_tagPATH* MakePath(const tq_tagBPATH* bpath);
    // Appends the curve from (x0, y0) to (x3, y3).
    void RenderBezier(p2eFixed x0, p2eFixed y0, p2eFixed x1, p2eFixed y1, p2eFixed x2, p2eFixed y2, p2eFixed x3,
                      p2eFixed y3);

    // The deepest halving of the curves flattened so far.
    int DeepestLevel() const { return deepest_; }

private:
    void Subdivide(p2eFixed x0, p2eFixed y0, p2eFixed x1, p2eFixed y1, p2eFixed x2, p2eFixed y2, p2eFixed x3,
                   p2eFixed y3, int depth);
    void Append(uint32_t code, p2eFixed x, p2eFixed y);

    tq_tagPATH* elements_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    bool failed_ = false;
    int deepest_ = 0;
    p2eFixed flatness_ = kFlatness;
};

// A closed copy of a path with open subpaths (for `_p2eFree`), or null when it has none.
tq_tagPATH* CloseOpenPath(const tq_tagPATH* path);
