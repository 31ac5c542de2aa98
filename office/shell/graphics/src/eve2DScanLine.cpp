#include "shell_graphics/eve2DScanLine.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveIGraphicContext.h"

namespace {

// Crossings in a row from left to right, to the fraction of a pixel.
bool Before(const ST_EVE_EDGE& a, const ST_EVE_EDGE& b) { return a.x < b.x || (a.x == b.x && a.fraction < b.fraction); }

}  // namespace

eve2DScanLine::eve2DScanLine(eve2DRenderer* owner, int height) : owner_(owner)
{
    if (height > 0) {
        SetHeight(height);
    }
}

void eve2DScanLine::SetHeight(int height)
{
    rowCount_ = std::max(height, 0);
    rows_.assign(static_cast<size_t>(rowCount_), {});
    unordered_.assign(static_cast<size_t>(rowCount_), false);
    Clear();
}

void eve2DScanLine::Clear()
{
    for (auto& row : rows_) {
        row.clear();
    }
    unordered_.assign(unordered_.size(), false);
    lowestRow_ = rowCount_;
    highestRow_ = 0;
    newSubpath_ = true;
}

void eve2DScanLine::MoveTo(int x, int y)
{
    current_ = start_ = {x, y};
    newSubpath_ = true;
    previousDirection_ = 0;
    firstDirection_ = 0;
    firstRecorded_ = false;
}

void eve2DScanLine::AddEdge(int row, int x, short direction, uint32_t fraction)
{
    if (row < 0 || row >= rowCount_) {
        return;
    }
    if (!firstRecorded_) {
        firstRecorded_ = true;
        firstRow_ = row;
        firstX_ = x;
    }
    auto& list = rows_[static_cast<size_t>(row)];
    const ST_EVE_EDGE edge{x, direction, fraction};
    if (!list.empty() && Before(edge, list.back())) {
        unordered_[static_cast<size_t>(row)] = true;
    }
    list.push_back(edge);
    lowestRow_ = std::min(lowestRow_, row);
    highestRow_ = std::max(highestRow_, row);
}

void eve2DScanLine::RemoveEdge(int row, int x)
{
    if (row < 0 || row >= rowCount_) {
        return;
    }
    auto& list = Ordered(row);
    const auto at = std::find_if(list.begin(), list.end(), [x](const ST_EVE_EDGE& e) { return e.x == x; });
    if (at != list.end()) {
        list.erase(at);
    }
}

const std::vector<ST_EVE_EDGE>* eve2DScanLine::GetScanLine(int row) const
{
    return row >= 0 && row < rowCount_ ? &Ordered(row) : nullptr;
}

std::vector<ST_EVE_EDGE>& eve2DScanLine::Ordered(int row) const
{
    auto& list = rows_[static_cast<size_t>(row)];
    if (!unordered_[static_cast<size_t>(row)]) {
        return list;
    }
    unordered_[static_cast<size_t>(row)] = false;
    const auto byX = Before;
    if (list.size() > 16) {
        std::stable_sort(list.begin(), list.end(), byX);
        return list;
    }
    // A few crossings, the usual row: sorted in place, with no buffer to allocate.
    for (size_t i = 1; i < list.size(); ++i) {
        const ST_EVE_EDGE e = list[i];
        size_t j = i;
        for (; j > 0 && byX(e, list[j - 1]); --j) {
            list[j] = list[j - 1];
        }
        list[j] = e;
    }
    return list;
}

void eve2DScanLine::AddLine(int x0, int y0, int x1, int y1)
{
    if (newSubpath_) {
        newSubpath_ = false;
        current_ = start_ = {x0, y0};
    }
    if (x1 == current_.x && y1 == current_.y) {
        return;
    }
    const int direction = y0 < y1 ? 1 : -1;
    const auto d = static_cast<short>(direction);
    if (y0 == y1) {
        current_ = {x1, y1};
        return;
    }
    if (x0 == x1) {
        const bool skipFirst = y0 == current_.y && previousDirection_ == direction;
        for (int row = y0;; row += direction) {
            if (row != y0 || !skipFirst) {
                AddEdge(row, x0, d);
            }
            if (row == y1) {
                break;
            }
        }
    } else {
        if (!(previousDirection_ == direction && current_.y == y0)) {
            AddEdge(y0, x0, d);
        }
        AddEdge(y1, x1, d);
        // The inner rows, walked from the top end: each gets the crossing of the edge with
        // its pixel centres, exactly, so that a span covers the pixels whose centres lie
        // inside (a fraction in 32 bits would drift, and lose a 45-degree edge's whole step).
        const int64_t xt = direction > 0 ? x0 : x1, yt = direction > 0 ? y0 : y1;
        const int64_t xb = direction > 0 ? x1 : x0, yb = direction > 0 ? y1 : y0;
        const int64_t n = std::llabs(xb - xt);
        const int64_t m = yb - yt;
        const int64_t s = xb > xt ? 1 : -1;
        // Only the rows the table holds; the products in 128 bits, as both factors may
        // span the 32-bit range.
        const int64_t first = std::max<int64_t>(1, -yt), last = std::min<int64_t>(m - 1, rowCount_ - 1 - yt);
        for (int64_t k = first; k <= last; ++k) {
            const __int128 along = static_cast<__int128>(k) * n;
            const auto whole = static_cast<int64_t>(along / m);
            const auto rest = static_cast<int64_t>(along % m);
            // The part of a pixel past `left`'s centre, never rounded to 0 when it is not.
            const int64_t past = s > 0 || rest == 0 ? rest : m - rest;
            const auto fraction =
                static_cast<uint32_t>(std::max<__int128>((static_cast<__int128>(past) << 32) / m, past != 0 ? 1 : 0));
            const int64_t left = s > 0 ? xt + whole : xt - whole - (rest != 0 ? 1 : 0);
            AddEdge(static_cast<int>(yt + k), static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)), d,
                    fraction);
        }
    }
    current_ = {x1, y1};
    if (firstDirection_ == 0) {
        firstDirection_ = direction;
    }
    previousDirection_ = direction;
}

void eve2DScanLine::ClosePath(int x, int y)
{
    AddLine(x, y, start_.x, start_.y);
    if (previousDirection_ == firstDirection_ && firstRecorded_) {
        RemoveEdge(firstRow_, firstX_);
    }
}

template <typename Inside>
int eve2DScanLine::Fill(eveIGraphicContext* gc, Inside inside)
{
    if (highestRow_ == 0 || gc == nullptr || gc->GetFrameBuffer() == nullptr) {
        return 0;
    }
    eveIFrameBuffer* fb = gc->GetFrameBuffer();
    auto* pixels = static_cast<uint16_t*>(fb->GetBuffer());
    const int width = fb->GetWidth();
    const int height = fb->GetHeight();
    const uint32_t color = gc->GetBrush()->color;
    const uint32_t alpha = evecolor::Alpha(color);
    const uint16_t solid = evecolor::ToPixel(color);
    const uint32_t r5 = solid >> 11, g6 = (solid >> 5) & 0x3F, b5 = solid & 0x1F;
    for (int row = lowestRow_; row <= highestRow_ && row < height; ++row) {
        const auto& list = Ordered(row);
        int winding = 0;
        // Pixels up to here are filled: a crossing two spans share is blended once.
        int filledTo = -1;
        uint16_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            const bool wasInside = i > 0 && inside(winding, i - 1);
            winding = static_cast<int16_t>(winding + list[i].direction);
            if (!inside(winding, i)) {
                continue;
            }
            // A run starts at the first pixel centre at or right of its entering crossing; each
            // span ends at the last centre at or left of its next crossing (the span after a
            // crossing inside the run starts there again).
            const int64_t enter = int64_t{list[i].x} + (wasInside || list[i].fraction == 0 ? 0 : 1);
            const int64_t leave = list[i + 1].x;
            const int from = static_cast<int>(std::max<int64_t>({enter, filledTo + 1, 0}));
            const int to = static_cast<int>(std::min<int64_t>(leave, width - 1));
            for (int x = from; x <= to; ++x) {
                if (alpha == 255) {
                    line[x] = solid;
                    continue;
                }
                const uint16_t p = line[x];
                const uint32_t r = ((p >> 11) * (255 - alpha) + r5 * alpha) / 255;
                const uint32_t g = (((p >> 5) & 0x3F) * (255 - alpha) + g6 * alpha) / 255;
                const uint32_t b = ((p & 0x1F) * (255 - alpha) + b5 * alpha) / 255;
                line[x] = static_cast<uint16_t>(r << 11 | g << 5 | b);
            }
            filledTo = std::max(filledTo, to);
        }
    }
    return 1;
}

int eve2DScanLine::ScanFillNonZero(eveIGraphicContext* gc)
{
    return Fill(gc, [](int winding, size_t) { return winding != 0; });
}

int eve2DScanLine::ScanFillEvenOdd(eveIGraphicContext* gc)
{
    return Fill(gc, [](int, size_t i) { return i % 2 == 0; });
}

void eve2DScanLine::AddSpline4(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    AddSpline4Seg(int64_t{x0} * 4, int64_t{y0} * 4, int64_t{x1} * 4, int64_t{y1} * 4, int64_t{x2} * 4, int64_t{y2} * 4,
                  int64_t{x3} * 4, int64_t{y3} * 4, 0);
}

void eve2DScanLine::AddSpline4Seg(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                                  int64_t y3, int depth)
{
    const auto near = [](int64_t a, int64_t b) { return std::llabs(a - b) < 9; };
    if (depth >= 16 || (near(x0, x1) && near(y0, y1) && near(x1, x2) && near(y1, y2) && near(x2, x3) && near(y2, y3))) {
        AddLine(static_cast<int>((x0 + 2) >> 2), static_cast<int>((y0 + 2) >> 2), static_cast<int>((x3 + 2) >> 2),
                static_cast<int>((y3 + 2) >> 2));
        return;
    }
    const int64_t ax = (x0 + x1) >> 1, ay = (y0 + y1) >> 1, bx = (x1 + x2) >> 1, by = (y1 + y2) >> 1;
    const int64_t cx = (x2 + x3) >> 1, cy = (y2 + y3) >> 1;
    const int64_t abx = (ax + bx) >> 1, aby = (ay + by) >> 1, bcx = (bx + cx) >> 1, bcy = (by + cy) >> 1;
    const int64_t mx = (abx + bcx) >> 1, my = (aby + bcy) >> 1;
    AddSpline4Seg(x0, y0, ax, ay, abx, aby, mx, my, depth + 1);
    AddSpline4Seg(mx, my, bcx, bcy, cx, cy, x3, y3, depth + 1);
}

void eve2DScanLine::AddSpline3Curve(int x0, int y0, int x1, int y1, int x2, int y2)
{
    AddSpline3Seg(x0, y0, x1, y1, x2, y2, 0);
}

void eve2DScanLine::AddSpline3Seg(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int depth)
{
    const int64_t ax = (x0 + x1) >> 1, ay = (y0 + y1) >> 1, bx = (x1 + x2) >> 1, by = (y1 + y2) >> 1;
    const int64_t mx = (ax + bx) >> 1, my = (ay + by) >> 1;
    if (depth >= 16 || (std::llabs(mx - x1) <= 1 && std::llabs(my - y1) <= 1)) {
        AddLine(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(ax), static_cast<int>(ay));
        AddLine(static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(bx), static_cast<int>(by));
        AddLine(static_cast<int>(bx), static_cast<int>(by), static_cast<int>(x2), static_cast<int>(y2));
        return;
    }
    AddSpline3Seg(x0, y0, ax, ay, mx, my, depth + 1);
    AddSpline3Seg(mx, my, bx, by, x2, y2, depth + 1);
}
