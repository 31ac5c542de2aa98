// The row engine of the anti-aliased renderer: exact-area coverage of every pixel of the
// painted box from the edge list, one row at a time, painted with a solid colour or a
// gradient.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "shell_graphics/p2eVector.h"

struct _ST_P2E_RENDERINFO {
    uint8_t mode = 0;         // 0 solid, 1 linear gradient, 2 radial gradient
    uint16_t* row = nullptr;  // the pixel at (left, top) of the painted box
    int stride = 0;
    int left = 0, right = 0;  // painted columns, right exclusive
    int top = 0, bottom = 0;  // painted rows, bottom exclusive
    uint8_t rule = kRuleSum;
    uint16_t weights[256] = {};
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    // Gradients: the colour of a column of the current row, 0xAABBGGRR.
    uint32_t (*gradientColor)(const void* gradient, int x, int y) = nullptr;
    const void* gradient = nullptr;
};

class p2eRender {
public:
    p2eRender() = default;
    virtual ~p2eRender() = default;

    void RenderEdge(const _ST_P2E_EDGE* edges, int count, _ST_P2E_RENDERINFO* info);

    // The weight of each coverage index for a colour of alpha `alpha`.
    static void MakeWeights(uint8_t alpha, uint16_t weights[256]);

private:
    // One row's cells; answers the coverage carried in from left of the box.
    int64_t ScanStep();
    // The cells of a row under a fill rule where no edge starts, ends or changes places with
    // another inside the row: the rule's spans are bounded by the same edges all the way down,
    // so their exact areas are the coverage. False, and nothing added, for any other row.
    bool FullRowStep(p2eFixed y0, p2eFixed y1);
    // The cells of a row under a fill rule, from the spans the rule selects on each of the
    // row's sample lines.
    void RuleStep(p2eFixed y0, p2eFixed y1);
    // The exact area of an active edge's stretch of the row, as a plain edge of `sign`.
    void AddEdgeInRow(int index, int sign, p2eFixed y0, p2eFixed y1);
    // An edge crossing the whole of a full row: where it enters and leaves the row, its
    // extent across it and whether it bends inside.
    struct RowEdge {
        int index;
        p2eFixed top, bottom, lo, hi;
        bool bends;
    };
    // x of an active edge at y inside the row (exact, as the cells take it); where the edge
    // runs level at y, the left or the right end of that run. `segment` is where the search
    // starts (the edge's cursor, or where the call for a y above this one ended), and gets
    // the segment found.
    p2eFixed XAt(int index, p2eFixed y, bool rightEnd, int& segment) const;
    // Whether two edges of a full row, `left` left of `right` where they enter it, keep that
    // order all the way down.
    bool KeepOrder(const RowEdge& left, const RowEdge& right, p2eFixed y0, p2eFixed y1) const;
    // Span edges of one column summed before they reach its two cells.
    struct PendingColumn {
        static constexpr p2eFixed kNone = INT64_MIN;
        p2eFixed column = kNone;
        int64_t here = 0, next = 0;
    };
    void AddSpanEdge(PendingColumn& pending, p2eFixed x, int sign);
    void Flush(PendingColumn& pending);
    void AddPiece(p2eFixed xA, p2eFixed yA, p2eFixed xB, p2eFixed yB, int sign);
    void AddInColumn(int column, p2eFixed xL, p2eFixed xR, int64_t units, int sign);
    // The row's coverage at a column folded by the fill rule, 16.16 in 1/255 of a pixel.
    int64_t Coverage(int64_t sum) const;
    // Walks the row's columns from the cells, calling paint(column, count, coverage) for runs
    // of columns of one coverage (16.16, rounded), and leaves the cells zero for the next row.
    template <class Paint>
    void WalkRow(int64_t carry, Paint paint);
    void FillFB(int64_t carry);
    void FillFBOpacity(int64_t carry);
    void RenderGradient(int64_t carry);

    _ST_P2E_RENDERINFO* info_ = nullptr;
    const _ST_P2E_EDGE* edges_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    p2eFixed rowY_ = 0;
    std::vector<int> active_;
    std::vector<int> cursor_;
    // Each edge's x on the last sample line it crossed, which orders the active edges.
    std::vector<p2eFixed> lastX_;
    std::vector<int64_t> cells_;
    // Crossings of the row's sample lines, one run a line of as many places as there are
    // active edges: x and winding change, sorted by x before the spans are taken.
    struct Crossing {
        p2eFixed x;
        int sign;
    };
    // Sample lines a pixel row under a fill rule, at the centres of equal bands: whole and
    // half pixel edges come out exact.
    static constexpr int kSampleLines = 16;
    std::vector<Crossing> crossings_;
    std::vector<RowEdge> rowEdges_;
    // Where edges wholly left of the box start or end inside a row, and their winding change.
    struct WindingStep {
        p2eFixed y;
        int change;
    };
    std::vector<WindingStep> windingSteps_;
    // The cells this row touched: [touchedLo_, touchedHi_], empty while lo > hi.
    int touchedLo_ = 0;
    int touchedHi_ = -1;
    int64_t carry_ = 0;
};
