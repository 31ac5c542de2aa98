#include "shell_graphics/p2eRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pixel_rows.h"

namespace {
constexpr int64_t kFull = int64_t{255} << 16;
constexpr p2eFixed kSampleBand = 65536 / 16;

using Int128 = __int128;

// a * b / c truncated, exact: in 64 bits where the product fits them (the usual case, and
// several times faster than the 128-bit division), else in 128.
int64_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    constexpr int64_t kSmall = int64_t{1} << 31;
    if (a > -kSmall && a < kSmall && b > -kSmall && b < kSmall) {
        return a * b / c;
    }
    return static_cast<int64_t>(Int128(a) * b / c);
}

// Floor and ceiling of a 16.16 number as whole pixels.
int64_t FloorPx(p2eFixed v) { return v >> 16; }

// v rounded half away from zero, as std::llround without its call. Adding 0.5 is not the
// same: 0.5 - 2^-54 + 0.5 rounds up to 1. Below 2^52 the fraction is exact.
int64_t RoundHalfAway(double v)
{
    const auto whole = static_cast<int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

// Sorts what arrives mostly in order (crossings of edges kept in x order, edges whose order
// changes only where they cross) by insertion, until the moves pass a few times the count:
// then, input in no order, by std::sort.
template <class T, class Less>
void SortMostlySorted(T* begin, T* end, Less less)
{
    const auto size = static_cast<size_t>(end - begin);
    const size_t budget = 4 * size + 16;
    size_t moves = 0;
    for (size_t i = 1; i < size; ++i) {
        const T item = begin[i];
        size_t j = i;
        for (; j > 0 && less(item, begin[j - 1]); --j) {
            begin[j] = begin[j - 1];
        }
        begin[j] = item;
        moves += i - j;
        if (moves > budget) {
            std::sort(begin, end, less);
            return;
        }
    }
}

uint16_t Blend(uint16_t pixel, uint32_t r5, uint32_t g6, uint32_t b5, uint32_t w)
{
    const uint32_t pr = pixel >> 11, pg = (pixel >> 5) & 0x3F, pb = pixel & 0x1F;
    const uint32_t r = (r5 * w + pr * (255 - w)) / 255;
    const uint32_t g = (g6 * w + pg * (255 - w)) / 255;
    const uint32_t b = (b5 * w + pb * (255 - w)) / 255;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}
}  // namespace

void p2eRender::MakeWeights(uint8_t alpha, uint16_t weights[256])
{
    const uint32_t step = (alpha * 0x10203u + 0x80) >> 8;
    uint32_t a = 0x8000;
    for (int i = 0; i < 256; ++i) {
        weights[i] = static_cast<uint16_t>(a >> 16);
        a += step;
    }
}

void p2eRender::RenderEdge(const _ST_P2E_EDGE* edges, int count, _ST_P2E_RENDERINFO* info)
{
    if (info->right <= info->left || info->bottom <= info->top) {
        return;
    }
    info_ = info;
    edges_ = edges;
    count_ = count;
    next_ = 0;
    active_.clear();
    cursor_.assign(static_cast<size_t>(count), 0);
    lastX_.assign(static_cast<size_t>(count), 0);
    cells_.assign(static_cast<size_t>(info->right - info->left + 1), 0);
    touchedLo_ = static_cast<int>(cells_.size());
    touchedHi_ = -1;
    // Edges wholly above the box are passed over for good.
    for (int y = info->top; y < info->bottom; ++y) {
        rowY_ = static_cast<p2eFixed>(y) << 16;
        const int64_t carry = ScanStep();
        if (info->mode != 0) {
            RenderGradient(carry);
        } else if (info->alpha == 255) {
            FillFBOpacity(carry);
        } else {
            FillFB(carry);
        }
        info->row += info->stride;
    }
}

int64_t p2eRender::ScanStep()
{
    const p2eFixed y0 = rowY_;
    const p2eFixed y1 = rowY_ + 65536;
    const p2eFixed right = static_cast<p2eFixed>(info_->right) << 16;
    while (next_ < count_ && edges_[next_].topY < y1) {
        const _ST_P2E_EDGE& e = edges_[next_];
        if (e.bottomY > y0 && e.minX < right) {
            int s = 0;
            while (s + 2 < e.pointCount && e.points[s + 1].y <= y0) {
                ++s;
            }
            cursor_[static_cast<size_t>(next_)] = s;
            active_.push_back(next_);
        }
        ++next_;
    }
    carry_ = 0;
    if (info_->rule != kRuleSum && !FullRowStep(y0, y1)) {
        RuleStep(y0, y1);
    }
    size_t kept = 0;
    for (int index : active_) {
        const _ST_P2E_EDGE& e = edges_[index];
        if (info_->rule == kRuleSum) {
            AddEdgeInRow(index, e.downward != 0 ? 1 : -1, y0, y1);
        }
        int& s = cursor_[static_cast<size_t>(index)];
        while (s + 1 < e.pointCount && e.points[s + 1].y <= y1) {
            ++s;
        }
        if (e.bottomY > y1) {
            active_[kept++] = index;
        }
    }
    active_.resize(kept);
    return carry_;
}

void p2eRender::AddEdgeInRow(int index, int sign, p2eFixed y0, p2eFixed y1)
{
    const _ST_P2E_EDGE& e = edges_[index];
    for (int k = cursor_[static_cast<size_t>(index)]; k + 1 < e.pointCount && e.points[k].y < y1; ++k) {
        const _ST_P2E_POINT& a = e.points[k];
        const _ST_P2E_POINT& b = e.points[k + 1];
        const p2eFixed yA = std::max(a.y, y0);
        const p2eFixed yB = std::min(b.y, y1);
        if (yA >= yB) {
            continue;
        }
        AddPiece(a.x + MulDiv(b.x - a.x, yA - a.y, b.y - a.y), yA, a.x + MulDiv(b.x - a.x, yB - a.y, b.y - a.y), yB,
                 sign);
    }
}

p2eFixed p2eRender::XAt(int index, p2eFixed y, bool rightEnd, int& segment) const
{
    const _ST_P2E_EDGE& e = edges_[index];
    const int last = e.pointCount - 2;
    // The segment holding y: the first reaching it, or the last starting at or above it. The
    // points run down the edge, so the walk goes on from where the last call for a y above
    // this one stopped.
    int& k = segment;
    while (k < last && (rightEnd ? e.points[k + 1].y <= y : e.points[k + 1].y < y)) {
        ++k;
    }
    const _ST_P2E_POINT& a = e.points[k];
    const _ST_P2E_POINT& b = e.points[k + 1];
    if (b.y <= y) {
        return b.x;
    }
    if (a.y >= y) {
        return a.x;
    }
    return a.x + MulDiv(b.x - a.x, y - a.y, b.y - a.y);
}

bool p2eRender::KeepOrder(const RowEdge& left, const RowEdge& right, p2eFixed y0, p2eFixed y1) const
{
    if (left.bottom > right.bottom) {
        return false;
    }
    // Two straight pieces in the same order where they enter and leave do not cross; nor do
    // two whose extents across the row stand apart.
    if ((!left.bends && !right.bends) || left.hi <= right.lo) {
        return true;
    }
    // Their distance runs straight between the corners of either: those decide.
    for (const RowEdge* bent : {&left, &right}) {
        if (!bent->bends) {
            continue;
        }
        const _ST_P2E_EDGE& e = edges_[bent->index];
        int leftSegment = cursor_[static_cast<size_t>(left.index)];
        int rightSegment = cursor_[static_cast<size_t>(right.index)];
        for (int k = cursor_[static_cast<size_t>(bent->index)] + 1; k + 1 < e.pointCount && e.points[k].y < y1; ++k) {
            const p2eFixed y = e.points[k].y;
            if (y > y0 && XAt(left.index, y, true, leftSegment) > XAt(right.index, y, false, rightSegment)) {
                return false;
            }
        }
    }
    return true;
}

bool p2eRender::FullRowStep(p2eFixed y0, p2eFixed y1)
{
    const p2eFixed boxLeft = static_cast<p2eFixed>(info_->left) << 16;
    const p2eFixed boxRight = static_cast<p2eFixed>(info_->right) << 16;
    rowEdges_.clear();
    windingSteps_.clear();
    int winding = 0;
    for (int index : active_) {
        const _ST_P2E_EDGE& e = edges_[index];
        const int sign = e.downward != 0 ? 1 : -1;
        if (e.topY == e.bottomY) {
            continue;  // level: it bounds no span
        }
        // The edge's stretch of the row: where it enters and leaves it, its extent across it.
        const p2eFixed from = std::max(e.topY, y0), to = std::min(e.bottomY, y1);
        RowEdge row{index, 0, 0, e.minX, e.maxX, false};
        if (e.maxX > boxLeft) {
            int segment = cursor_[static_cast<size_t>(index)];
            row.top = XAt(index, from, true, segment);
            row.bottom = XAt(index, to, false, segment);
            row.lo = std::min(row.top, row.bottom);
            row.hi = std::max(row.top, row.bottom);
            for (int k = cursor_[static_cast<size_t>(index)] + 1; k + 1 < e.pointCount && e.points[k].y < to; ++k) {
                if (e.points[k].y > from) {
                    row.bends = true;
                    row.lo = std::min(row.lo, e.points[k].x);
                    row.hi = std::max(row.hi, e.points[k].x);
                }
            }
        }
        if (row.lo >= boxRight) {
            continue;  // right of the box in this row: nothing of it reaches the box
        }
        if (row.hi <= boxLeft) {
            // Left of the box in this row it only brings its winding, which may change inside
            // the row where such an edge starts or ends, if the changes at one height cancel
            // (the two edges of a corner of a figure left of the box).
            if (e.topY <= y0) {
                winding += sign;
            } else {
                windingSteps_.push_back({e.topY, sign});
            }
            if (e.bottomY < y1) {
                windingSteps_.push_back({e.bottomY, -sign});
            }
            continue;
        }
        if (e.topY > y0 || e.bottomY < y1) {
            return false;
        }
        rowEdges_.push_back(row);
    }
    if (!windingSteps_.empty()) {
        std::sort(windingSteps_.begin(), windingSteps_.end(),
                  [](const WindingStep& a, const WindingStep& b) { return a.y < b.y; });
        int change = 0;
        for (size_t i = 0; i < windingSteps_.size(); ++i) {
            change += windingSteps_[i].change;
            const bool heightEnds = i + 1 == windingSteps_.size() || windingSteps_[i + 1].y != windingSteps_[i].y;
            if (heightEnds && change != 0) {
                return false;
            }
        }
    }
    SortMostlySorted(rowEdges_.data(), rowEdges_.data() + rowEdges_.size(), [](const RowEdge& a, const RowEdge& b) {
        return a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
    });
    for (size_t i = 1; i < rowEdges_.size(); ++i) {
        if (!KeepOrder(rowEdges_[i - 1], rowEdges_[i], y0, y1)) {
            return false;
        }
    }
    // The same edges bound the rule's spans all the way down: each span edge adds its exact
    // area, entering as a plain edge covering what lies right of it, leaving as one taking it.
    const bool evenOdd = info_->rule == kRuleEvenOdd;
    const auto inside = [evenOdd](int w) { return evenOdd ? (w & 1) != 0 : w != 0; };
    if (inside(winding)) {
        carry_ += kFull;
    }
    for (const RowEdge& row : rowEdges_) {
        const bool wasInside = inside(winding);
        winding += edges_[row.index].downward != 0 ? 1 : -1;
        if (inside(winding) != wasInside) {
            if (row.bends) {
                AddEdgeInRow(row.index, wasInside ? -1 : 1, y0, y1);
            } else {
                AddPiece(row.top, y0, row.bottom, y1, wasInside ? -1 : 1);
            }
        }
        lastX_[static_cast<size_t>(row.index)] = row.bottom;
    }
    SortMostlySorted(active_.data(), active_.data() + active_.size(),
                     [this](int a, int b) { return lastX_[static_cast<size_t>(a)] < lastX_[static_cast<size_t>(b)]; });
    return true;
}

void p2eRender::RuleStep(p2eFixed y0, p2eFixed y1)
{
    static_assert(kSampleBand * kSampleLines == 65536, "the sample bands fill the row");
    // An edge runs monotone in y, so it crosses a sample line once at most: a line's
    // crossings fit the active edges' count.
    const size_t capacity = active_.size();
    crossings_.resize(capacity * kSampleLines);
    int crossingCount[kSampleLines] = {};
    // Only the winding a sample line brings to the box's left edge matters of the crossings
    // left of it, and none right of it: those are summed and dropped before the sort, which a
    // figure reaching far outside the box (a long dashed line) would otherwise pay for per row.
    const p2eFixed boxLeft = static_cast<p2eFixed>(info_->left) << 16;
    const p2eFixed boxRight = static_cast<p2eFixed>(info_->right) << 16;
    int leftOfBox[kSampleLines] = {};
    Crossing* const crossings = crossings_.data();
    for (int index : active_) {
        const _ST_P2E_EDGE& e = edges_[index];
        const int sign = e.downward != 0 ? 1 : -1;
        p2eFixed lastX = lastX_[static_cast<size_t>(index)];
        for (int k = cursor_[static_cast<size_t>(index)]; k + 1 < e.pointCount && e.points[k].y < y1; ++k) {
            const _ST_P2E_POINT& a = e.points[k];
            const _ST_P2E_POINT& b = e.points[k + 1];
            if (b.y <= y0 || a.y == b.y) {
                continue;
            }
            // The sample lines y0 + (s + 1/2) band with a.y <= line < b.y.
            const p2eFixed half = kSampleBand / 2;
            const auto firstLine = [&](p2eFixed y) {
                const p2eFixed from = y - y0 - half;
                return from <= 0 ? p2eFixed{0} : (from + kSampleBand - 1) / kSampleBand;
            };
            const p2eFixed s0 = firstLine(a.y);
            const p2eFixed s1 = std::min<p2eFixed>(firstLine(b.y), kSampleLines);
            // x along the segment in double: exact to far below a raw unit within the range.
            const double slope = static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
            for (p2eFixed line = s0; line < s1; ++line) {
                const p2eFixed y = y0 + line * kSampleBand + half;
                const auto x = a.x + static_cast<p2eFixed>(RoundHalfAway(static_cast<double>(y - a.y) * slope));
                lastX = x;
                if (x < boxLeft) {
                    leftOfBox[line] += sign;
                } else if (x < boxRight) {
                    const auto at = static_cast<size_t>(line) * capacity + static_cast<size_t>(crossingCount[line]++);
                    crossings[at] = {x, sign};
                }
            }
        }
        lastX_[static_cast<size_t>(index)] = lastX;
    }
    const bool evenOdd = info_->rule == kRuleEvenOdd;
    const auto inside = [evenOdd](int w) { return evenOdd ? (w & 1) != 0 : w != 0; };
    // Span edges pending for a column, one entering and one leaving: a thin figure's lines
    // meet the same columns, and sums in registers spare a chain of stores through the cells.
    PendingColumn entering, leaving;
    for (int line = 0; line < kSampleLines; ++line) {
        Crossing* const begin = crossings + static_cast<size_t>(line) * capacity;
        Crossing* const end = begin + crossingCount[line];
        SortMostlySorted(begin, end, [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = leftOfBox[line];
        // Span edges come in x order: the first and the last bound the cells the line touched.
        bool any = false;
        p2eFixed first = 0, last = 0;
        const auto edge = [&](p2eFixed x, bool enters) {
            if (enters) {
                AddSpanEdge(entering, x, 1);
            } else {
                AddSpanEdge(leaving, x, -1);
            }
            first = any ? first : x;
            any = true;
            last = x;
        };
        if (inside(winding)) {
            edge(boxLeft, true);
        }
        for (const Crossing* c = begin; c != end; ++c) {
            const bool wasInside = inside(winding);
            winding += c->sign;
            if (inside(winding) != wasInside) {
                edge(c->x, !wasInside);
            }
        }
        if (any) {
            touchedLo_ = std::min(touchedLo_, static_cast<int>(FloorPx(first)) - info_->left);
            touchedHi_ = std::max(touchedHi_, static_cast<int>(FloorPx(last)) - info_->left + 1);
        }
    }
    Flush(entering);
    Flush(leaving);
    // The next row's crossings then come in x order, or nearly.
    SortMostlySorted(active_.data(), active_.data() + active_.size(),
                     [this](int a, int b) { return lastX_[static_cast<size_t>(a)] < lastX_[static_cast<size_t>(b)]; });
}

inline void p2eRender::AddSpanEdge(PendingColumn& pending, p2eFixed x, int sign)
{
    // A vertical edge one sample band high at boxLeft <= x < boxRight: what lies right of it
    // is covered. AddInColumn's area for it, full * (right - x) / 65536 with full the band's
    // 4096 x 255, is 255 (right - x) / 16 exactly, and its sign that of the edge. Integer sums
    // do not depend on their order: the cells come out the same however they are gathered.
    constexpr int64_t kBandFull = int64_t{kSampleBand} * 255;
    const p2eFixed column = FloorPx(x);
    const int64_t area = (255 * (((column + 1) << 16) - x)) >> 4;
    if (pending.column != column) {
        Flush(pending);
        pending.column = column;
    }
    pending.here += sign * area;
    pending.next += sign * (kBandFull - area);
}

inline void p2eRender::Flush(PendingColumn& pending)
{
    if (pending.column != PendingColumn::kNone) {
        const auto c = static_cast<size_t>(pending.column - info_->left);
        cells_[c] += pending.here;
        cells_[c + 1] += pending.next;
    }
    pending = PendingColumn{};
}

void p2eRender::AddPiece(p2eFixed xA, p2eFixed yA, p2eFixed xB, p2eFixed yB, int sign)
{
    // Parts left of the box cover the whole row from the box's left edge; parts at or beyond
    // its right edge cover nothing in it. The rest is cut at every column boundary.
    const p2eFixed boxLeft = static_cast<p2eFixed>(info_->left) << 16;
    const p2eFixed boxRight = static_cast<p2eFixed>(info_->right) << 16;
    if (xA > xB) {
        std::swap(xA, xB);
    }
    const int64_t dy = std::llabs(yB - yA);
    // How far down the piece has come at x, in 2^-16 raw units, and the whole units of area
    // (raw units of y by 255) above that: cut this finely, and each column taking the
    // difference, a piece a raw unit tall and pixels wide spreads over every column it
    // crosses instead of falling into its last, while the columns' shares sum to the piece's.
    // (dy << 16 is at most 2^32: by a span below 2^31 the product fits 64 bits.)
    const auto downAt = [&](p2eFixed x) {
        if (x >= xB) {
            return dy << 16;
        }
        return x - xA < (p2eFixed{1} << 31) ? (dy << 16) * (x - xA) / (xB - xA) : MulDiv(dy << 16, x - xA, xB - xA);
    };
    const auto unitsAbove = [](int64_t down) { return down * 255 >> 16; };
    int64_t done = 0;
    p2eFixed x = xA;
    if (xA < boxLeft) {
        done = downAt(boxLeft);
        carry_ += sign * unitsAbove(done);
        if (xB <= boxLeft) {
            return;
        }
        x = boxLeft;
    }
    if (x >= boxRight) {
        return;
    }
    const p2eFixed end = std::min(xB, boxRight);
    for (int column = static_cast<int>(FloorPx(x));; ++column) {
        const p2eFixed columnEnd = (static_cast<p2eFixed>(column) + 1) << 16;
        const p2eFixed to = std::min(end, columnEnd);
        const int64_t down = downAt(to);
        AddInColumn(column, x, to, unitsAbove(down) - unitsAbove(done), sign);
        if (end <= columnEnd) {
            return;
        }
        x = columnEnd;
        done = down;
    }
}

void p2eRender::AddInColumn(int column, p2eFixed xL, p2eFixed xR, int64_t units, int sign)
{
    const int64_t full = units * sign;
    const p2eFixed right = (static_cast<p2eFixed>(column) + 1) << 16;
    // The share of the column right of the piece: its mean distance to the column's end.
    // full is below 2^24 and the distance at most a pixel: the product fits 64 bits.
    const int64_t area = full * (right - (xL + xR) / 2) / 65536;
    const int c = column - info_->left;
    cells_[static_cast<size_t>(c)] += area;
    cells_[static_cast<size_t>(c) + 1] += full - area;
    touchedLo_ = std::min(touchedLo_, c);
    touchedHi_ = std::max(touchedHi_, c + 1);
}

int64_t p2eRender::Coverage(int64_t sum) const
{
    // Under a rule the spans are resolved already; the sum of plain edges stands as it is.
    return info_->rule == kRuleSum ? sum : std::clamp<int64_t>(sum, 0, kFull);
}

template <class Paint>
void p2eRender::WalkRow(int64_t carry, Paint paint)
{
    const int width = info_->right - info_->left;
    // Left of the first touched cell and right of the last the sum stands: one run each.
    const int lo = std::min(touchedLo_ <= touchedHi_ ? touchedLo_ : width, width);
    const int hi = std::min(touchedHi_, width - 1);
    int64_t sum = carry;
    if (lo > 0) {
        paint(0, lo, Coverage(sum) + 0x8000);
    }
    for (int c = lo; c <= hi;) {
        sum += cells_[static_cast<size_t>(c)];
        // The cells after it that add nothing share its coverage.
        int end = c + 1;
        while (end <= hi && cells_[static_cast<size_t>(end)] == 0) {
            ++end;
        }
        paint(c, end - c, Coverage(sum) + 0x8000);
        c = end;
    }
    if (hi + 1 < width && hi >= lo) {
        paint(hi + 1, width - hi - 1, Coverage(sum) + 0x8000);
    }
    if (touchedLo_ <= touchedHi_) {
        std::fill(cells_.begin() + touchedLo_, cells_.begin() + touchedHi_ + 1, 0);
    }
    touchedLo_ = static_cast<int>(cells_.size());
    touchedHi_ = -1;
}

void p2eRender::FillFBOpacity(int64_t carry)
{
    const uint32_t r5 = info_->red >> 3, g6 = info_->green >> 2, b5 = info_->blue >> 3;
    const auto color = static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5);
    uint16_t* row = info_->row;
    WalkRow(carry, [&](int c, int count, int64_t coverage) {
        if (coverage < 0x10000) {
            return;
        }
        if (static_cast<uint64_t>(coverage) >= 0xFF0000) {
            pixel_rows::Fill(row + c, static_cast<size_t>(count), color);
            return;
        }
        const uint32_t w = info_->weights[coverage >> 16];
        for (int k = c; k < c + count; ++k) {
            row[k] = Blend(row[k], r5, g6, b5, w);
        }
    });
}

void p2eRender::FillFB(int64_t carry)
{
    const uint32_t r5 = info_->red >> 3, g6 = info_->green >> 2, b5 = info_->blue >> 3;
    uint16_t* row = info_->row;
    WalkRow(carry, [&](int c, int count, int64_t coverage) {
        const int64_t i = (coverage >> 16) & 0xFF;
        if (i == 0) {
            return;
        }
        const uint32_t w = std::min<uint32_t>(info_->weights[static_cast<size_t>(i)], 255u);
        for (int k = c; k < c + count; ++k) {
            row[k] = Blend(row[k], r5, g6, b5, w);
        }
    });
}

void p2eRender::RenderGradient(int64_t carry)
{
    const auto y = static_cast<int>(rowY_ >> 16);
    uint16_t* row = info_->row;
    WalkRow(carry, [&](int c, int count, int64_t f) {
        if (f <= 0xFFFF) {
            return;
        }
        const int64_t coverage = (f + f / 256 + f / 65536 - 0x8000) >> 8;
        for (int k = c; k < c + count; ++k) {
            const uint32_t color = info_->gradientColor(info_->gradient, info_->left + k, y);
            const int64_t h = coverage * static_cast<int64_t>(evecolor::Alpha(color)) + 128;
            const auto w =
                static_cast<uint32_t>(std::min<int64_t>(((((h >> 16) + (h >> 8) + h) >> 8) * 255 + 0x8000) >> 16, 255));
            row[k] =
                Blend(row[k], evecolor::Red(color) >> 3, evecolor::Green(color) >> 2, evecolor::Blue(color) >> 3, w);
        }
    });
}
