// Coverage grids and their comparison with cairo's A8 masks of the same geometry
// (judges/figure_mask_judge.py): one JSON table, one Python process.
#pragma once

#include <string>
#include <vector>

namespace coverage_testing {

// A width × height grid of the coverage each pixel gets (0 to 255), rows top first.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<int> alpha;
    int at(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    long total() const;
};

// Builds the cairo side of a case as JSON operations (device pixels, y downwards).
class CairoFigure {
public:
    CairoFigure& moveTo(double x, double y);
    CairoFigure& lineTo(double x, double y);
    CairoFigure& curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    CairoFigure& close();
    // An ellipse centred on (cx, cy), radii rx and ry, turned by angle radians.
    CairoFigure& ellipse(double cx, double cy, double rx, double ry, double angle = 0);
    // cap 0 butt, 1 square, 2 round; miter joins with limit 2; dashes (on, off, ...).
    CairoFigure& stroke(double width, int cap, const std::vector<double>& dashes = {});
    // join 0 miter, 1 round, 2 bevel, with the miter limit.
    CairoFigure& stroke(double width, int cap, int join, double miterLimit, const std::vector<double>& dashes = {});
    CairoFigure& fill();
    CairoFigure& fillEvenOdd();
    const std::string& json() const { return ops_; }

private:
    void add(const std::string& item, std::string& list);
    std::string path_;
    std::string ops_;
};

// What the judge says of one case: IoU of the masks cut at half coverage, and the largest
// coverage difference more than one pixel away from any partly covered pixel of cairo's.
struct Verdict {
    double iou = 0;
    int farDifference = 255;
};

class MaskJudge {
public:
    size_t add(const std::string& why, const Grid& ours, const CairoFigure& cairo);
    // ours read back from black drawn over white on an RGB565 target: cairo's coverage is
    // quantised the same way before the two are compared.
    size_t addStoredRgb565(const std::string& why, const Grid& ours, const CairoFigure& cairo);
    // As addStoredRgb565, for figures covering whole pixels by their centres: a pixel whose
    // centre cairo cannot place on either side of the edge counts as matching.
    size_t addAliasedRgb565(const std::string& why, const Grid& ours, const CairoFigure& cairo);
    // Runs the one Python process; one verdict a case, in order.
    std::vector<Verdict> judge(const std::string& scratchFolder) const;
    const std::string& why(size_t i) const { return whys_[i]; }
    // Every case: IoU >= 0.995, far difference <= 64 (a quarter of full coverage).
    void expectAllMatch(const std::string& scratchFolder) const;

private:
    size_t addCase(const std::string& why, const Grid& ours, const CairoFigure& cairo, const std::string& extra);
    std::vector<std::string> whys_;
    std::vector<std::string> cases_;
};

}  // namespace coverage_testing
