// The whole-pixel polygon filler: an edge table of one crossing per row per line, filled
// under the non-zero or the even-odd rule with the context's brush colour.
#pragma once

#include <cstdint>
#include <vector>

#include "common/tqRect.h"

class eve2DRenderer;
class eveIGraphicContext;

// Where an edge crosses a row's pixel centres: the pixel at or left of the crossing, and how
// far past that pixel's centre it lies, in 2^-32 of a pixel (0 exactly on it).
struct ST_EVE_EDGE {
    int32_t x;
    int16_t direction;
    uint32_t fraction = 0;
};

class eve2DScanLine {
public:
    eve2DScanLine(eve2DRenderer* owner, int height);

    void SetHeight(int height);
    void Clear();
    void MoveTo(int x, int y);
    void AddLine(int x0, int y0, int x1, int y1);
    void ClosePath(int x, int y);
    void AddEdge(int row, int x, short direction, uint32_t fraction = 0);
    void RemoveEdge(int row, int x);
    const std::vector<ST_EVE_EDGE>* GetScanLine(int row) const;
    // 0 when no row holds crossings; the rows' spans otherwise.
    int ScanFillNonZero(eveIGraphicContext* gc);
    int ScanFillEvenOdd(eveIGraphicContext* gc);
    void AddSpline4(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    void AddSpline3Curve(int x0, int y0, int x1, int y1, int x2, int y2);

private:
    void AddSpline4Seg(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                       int depth);
    void AddSpline3Seg(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int depth);
    template <typename Inside>
    int Fill(eveIGraphicContext* gc, Inside inside);
    // The row's crossings in order of x, those of equal x in the order they were added.
    std::vector<ST_EVE_EDGE>& Ordered(int row) const;

    eve2DRenderer* owner_;
    // Crossings are appended and put in order when their row is read: an insert in order
    // moved the row's tail at every crossing, quadratic where many share a row.
    mutable std::vector<std::vector<ST_EVE_EDGE>> rows_;
    mutable std::vector<bool> unordered_;
    int rowCount_ = 0;
    tq_tagPOINT current_{};
    tq_tagPOINT start_{};
    bool newSubpath_ = true;
    int previousDirection_ = 0;
    int firstDirection_ = 0;
    int firstRow_ = 0;
    int firstX_ = 0;
    bool firstRecorded_ = false;
    int lowestRow_ = 0;
    int highestRow_ = 0;
};
