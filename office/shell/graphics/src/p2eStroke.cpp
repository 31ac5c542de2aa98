#include "shell_graphics/p2eStroke.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// In 128 bits: the vectors of a far inner miter (a near reversal under a wide pen) take the
// products and their sum beyond 64 bits. The same value as two 16.16 products wherever those fit.
__int128 Dot(p2eFixed ax, p2eFixed ay, p2eFixed bx, p2eFixed by)
{
    return (static_cast<__int128>(ax) * bx >> 16) + (static_cast<__int128>(ay) * by >> 16);
}

p2eFixed Length(p2eFixed dx, p2eFixed dy) { return p2emSqrt(p2eMul(dx, dx) + p2eMul(dy, dy)); }

// Within one raw unit of each other (squared distance in 16.16).
template <typename P>
bool Coincide(const P& a, const P& b)
{
    const p2eFixed dx = a.x - b.x, dy = a.y - b.y;
    return p2eMul(dx, dx) + p2eMul(dy, dy) <= 1;
}

p2eFixed AtLeastOne(p2eFixed v) { return v < kP2eOne ? kP2eOne : v; }

// A cut path stays within this many raw units either way, where the offsets' products are
// far from 64 bits' end.
constexpr long double kCutBound = static_cast<long double>(p2eFixed{1} << 38);

// The part t0 <= t <= t1 of the segment from (ax, ay) by (dx, dy) inside the box
// {left, top, right, bottom}; false when none is (Liang and Barsky).
bool SegmentInBox(long double ax, long double ay, long double dx, long double dy, const long double box[4],
                  long double& t0, long double& t1)
{
    t0 = 0;
    t1 = 1;
    const long double p[4] = {-dx, dx, -dy, dy};
    const long double q[4] = {ax - box[0], box[2] - ax, ay - box[1], box[3] - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const long double r = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

// A box in raw units (left, top, right, bottom) misses `clip`'s pixels grown by `margin`.
bool BoxMisses(p2eFixed left, p2eFixed top, p2eFixed right, p2eFixed bottom, const tq_tagRECT& clip, p2eFixed margin)
{
    return right < (p2eFixed{clip.left} << 16) - margin || left > (p2eFixed{clip.right} << 16) + margin ||
           bottom < (p2eFixed{clip.top} << 16) - margin || top > (p2eFixed{clip.bottom} << 16) + margin;
}

// Two pixels: a figure this far outside the clip brings no crossing, nor any winding, into it.
constexpr p2eFixed kClearOfClip = 2 * kP2eOne;

}  // namespace

_ST_P2E_PATH_DASH p2eStroke::DashPattern(const ST_EVE_PEN& pen)
{
    _ST_P2E_PATH_DASH dash{};
    const p2eFixed d = static_cast<p2eFixed>(pen.dashLength) << 16;
    const p2eFixed e = static_cast<p2eFixed>(pen.gapLength) << 16;
    switch (pen.dashStyle) {
        case 1:
        case 2:
            dash.count = 2;
            dash.entries[0] = d;
            dash.entries[1] = e;
            break;
        case 3:
            dash.count = 4;
            dash.entries[0] = d;
            dash.entries[1] = e;
            dash.entries[2] = AtLeastOne(2 * (d - e));
            dash.entries[3] = e;
            break;
        case 4: {
            const p2eFixed m = AtLeastOne((d - e) / 2);
            dash.count = 6;
            const p2eFixed entries[6] = {d, e, m, e, m, e};
            std::memcpy(dash.entries, entries, sizeof(entries));
            break;
        }
        default: break;
    }
    // A pattern of nothing but zero lengths has no period: such a pen strokes solid.
    bool any = false;
    for (int i = 0; i < dash.count; ++i) {
        any = any || dash.entries[i] > 0;
    }
    if (!any) {
        dash.count = 0;
    }
    return dash;
}

tq_tagPATH* p2eStroke::MakeStroke(const tq_tagPATH* path, const ST_EVE_PEN* pen, const tq_tagRECT* clip)
{
    if (path == nullptr || pen == nullptr || pen->width == 0) {
        return nullptr;
    }
    pen_ = *pen;
    half_ = static_cast<p2eFixed>(pen->width) << 15;
    clip_ = clip;
    path_.clear();
    result_.clear();
    bool beyond = false;
    for (const tq_tagPATH* e = path;; ++e) {
        path_.push_back(*e);
        if (e->code == kPathEnd) {
            break;
        }
        beyond = beyond || !WithinLimit(e->x, kP2eStrokeLimit) || !WithinLimit(e->y, kP2eStrokeLimit);
    }
    along_.assign(path_.size(), 0.0);
    if (beyond) {
        if (clip == nullptr) {
            return nullptr;  // the offsets' products would overflow, and the dashes not end
        }
        // The pen's width and two pixels more round the clip: a cut end's cap stays outside it,
        // and so does the join of a corner cut away, unless a miter reaches further (its limit
        // times the half width; taken to the stroker's range at most).
        const long double miter =
            pen->join == 0 ? std::min(std::max(pen->miterLimit, 0) / 65536.0L * pen->width / 2, 65536.0L) : 0;
        const long double margin = (std::max<long double>(pen->width, miter) + 2) * kP2eOne;
        const long double reach[4] = {std::max(clip->left * 65536.0L - margin, -kCutBound),
                                      std::max(clip->top * 65536.0L - margin, -kCutBound),
                                      std::min(clip->right * 65536.0L + margin, kCutBound),
                                      std::min(clip->bottom * 65536.0L + margin, kCutBound)};
        CutToReach(reach);
    }
    if (pen->dashStyle != 0) {
        MakeDash();
    }
    // Dashes of a pen far wider than the clip each cover it whole, and each brings two caps of
    // hundreds of points: one such piece is the stroke's whole effect on the clip.
    bool heldWhole = false;
    for (size_t i = 0, k = 0; clip_ != nullptr && i < path_.size() && path_[i].code != kPathEnd; i = k) {
        bool closed = false;
        const std::vector<Point> points = Subpath(i, k, closed);
        if (points.size() == 2 && PieceHoldsClip(points[0], points[1])) {
            const p2eFixed left = (p2eFixed{clip_->left} << 16) - kClearOfClip;
            const p2eFixed top = (p2eFixed{clip_->top} << 16) - kClearOfClip;
            const p2eFixed right = (p2eFixed{clip_->right} << 16) + kClearOfClip;
            const p2eFixed bottom = (p2eFixed{clip_->bottom} << 16) + kClearOfClip;
            result_ = {{kPathMoveClosed, left, top},
                       {kPathLineTo, right, top},
                       {kPathLineTo, right, bottom},
                       {kPathLineTo, left, bottom},
                       {kPathLineTo, left, top}};
            heldWhole = true;
            break;
        }
    }
    for (size_t i = 0, k = 0; !heldWhole && i < path_.size() && path_[i].code != kPathEnd; i = k) {
        bool closed = false;
        const std::vector<Point> points = Subpath(i, k, closed);
        if (points.size() >= 2 && !PieceClearOfClip(points)) {
            const size_t from = result_.size();
            StrokeSubpath(points, closed);
            if (OutlineClearOfClip(from)) {
                result_.resize(from);
            }
        }
    }
    if (result_.empty()) {
        return nullptr;
    }
    result_.push_back({kPathEnd, 0, 0});
    void* block = nullptr;
    _p2eAlloc(block, static_cast<uint32_t>(result_.size() * sizeof(tq_tagPATH)));
    if (block != nullptr) {
        std::memcpy(block, result_.data(), result_.size() * sizeof(tq_tagPATH));
    }
    return static_cast<tq_tagPATH*>(block);
}

std::vector<p2eStroke::Point> p2eStroke::Subpath(size_t i, size_t& end, bool& closed) const
{
    const bool closedMove = path_[i].code == kPathMoveClosed;
    std::vector<Point> points{{path_[i].x, path_[i].y}};
    size_t k = i + 1;
    for (; path_[k].code == kPathLineTo; ++k) {
        const Point p{path_[k].x, path_[k].y};
        if (!Coincide(p, points.back())) {
            points.push_back(p);
        }
    }
    const bool endsOnStart = path_[k - 1].x == path_[i].x && path_[k - 1].y == path_[i].y && k - 1 > i;
    if (closedMove && endsOnStart && points.size() > 2 && Coincide(points.back(), points.front())) {
        points.pop_back();
    }
    end = k;
    closed = closedMove && endsOnStart && points.size() > 2;
    return points;
}

p2eStroke::Point p2eStroke::Offset(const Point& from, const Point& to) const
{
    // The half width times the unit normal, in one division: half / length as a 16.16 factor
    // keeps 16 bits of it, and along a segment of n pixels its truncation costs up to n raw
    // units of offset (a one-pixel pen 60,000 pixels long drew nothing).
    const p2eFixed dx = to.x - from.x, dy = to.y - from.y;
    const p2eFixed length = Length(dx, dy);
    if (length == 0) {
        return {0, 0};
    }
    const auto scaled = [&](p2eFixed v) { return static_cast<p2eFixed>(static_cast<__int128>(v) * half_ / length); };
    return {scaled(dy), -scaled(dx)};
}

p2eFixed p2eStroke::ArcStep() const
{
    // The angle whose chord strays 1/16 pixel from a circle of radius h: 2 sqrt 2 sqrt(f / h),
    // (1/16) / h taken as 2^28 / h in 16.16. A quarter pixel leaves round caps visibly polygonal
    // at the half-coverage cut, where dashes put many of them. Past a half width of 4096 pixels
    // the quotient falls below one raw unit: 2^44 / h keeps 16 bits more, and its root is
    // 256 times the one wanted (else the step would be one raw unit, 205,887 points a cap).
    const p2eFixed h = std::max<p2eFixed>(half_, 1);
    const p2eFixed root = h <= 0x10000000 ? p2emSqrt(0x10000000 / h) : p2emSqrt((p2eFixed{1} << 44) / h) >> 8;
    return std::max<p2eFixed>(p2eMul(185362, root), 1);
}

void p2eStroke::StrokeSubpath(const std::vector<Point>& points, bool closed)
{
    forward_.clear();
    reverse_.clear();
    const size_t n = points.size();
    const auto emit = [this](uint32_t code, const Point& p) { result_.push_back({code, p.x, p.y}); };
    if (!closed) {
        const Point dl = Offset(points[0], points[1]);
        forward_.push_back({points[0].x - dl.x, points[0].y - dl.y});
        reverse_.push_back({points[0].x + dl.x, points[0].y + dl.y});
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        MakeEdge(points[i - 1], points[i], points[i + 1]);
    }
    if (closed) {
        MakeEdge(points[n - 2], points[n - 1], points[0]);
        MakeEdge(points[n - 1], points[0], points[1]);
        emit(kPathMoveClosed, forward_.back());
        for (const Point& p : forward_) {
            emit(kPathLineTo, p);
        }
        emit(kPathMoveClosed, reverse_.front());
        for (auto it = reverse_.rbegin(); it != reverse_.rend(); ++it) {
            emit(kPathLineTo, *it);
        }
        return;
    }
    MakeCap(true, points[n - 2], points[n - 1]);
    emit(kPathMoveClosed, forward_.front());
    for (size_t i = 1; i < forward_.size(); ++i) {
        emit(kPathLineTo, forward_[i]);
    }
    for (auto it = reverse_.rbegin(); it != reverse_.rend(); ++it) {
        emit(kPathLineTo, *it);
    }
    MakeCap(false, points[1], points[0]);
    emit(kPathLineTo, forward_.front());
}

void p2eStroke::MakeEdge(const Point& last, const Point& at, const Point& next)
{
    const Point d0{at.x - last.x, at.y - last.y};
    const Point d1{next.x - at.x, next.y - at.y};
    const Point dl0 = Offset(last, at);
    const Point dl1 = Offset(at, next);
    const p2eFixed cross = p2eMul(d0.y, d1.x) - p2eMul(d1.y, d0.x);
    Point dm{(dl0.x + dl1.x) / 2, (dl0.y + dl1.y) / 2};
    const auto r2 = static_cast<p2eFixed>(Dot(dm.x, dm.y, dm.x, dm.y));  // dm is at most the half width
    const p2eFixed h2 = p2eMul(half_, half_);
    uint32_t join = pen_.join;
    const __int128 limit = pen_.miterLimit;
    if (join == 0 && (r2 * limit * limit >> 32) < h2) {
        join = 2;
    }
    if (r2 > 1) {
        const p2eFixed scale = p2eDiv(h2, r2);
        dm = {p2eMul(dm.x, scale), p2eMul(dm.y, scale)};
    }
    // Parallel: the cross product's square is below one raw unit.
    if (std::llabs(cross) < 256 && Dot(d0.x, d0.y, d1.x, d1.y) >= 0) {
        forward_.push_back({at.x - dl0.x, at.y - dl0.y});
        reverse_.push_back({at.x + dl0.x, at.y + dl0.y});
        return;
    }
    // sign +1: the forward side (at - offset) is outside the turn.
    const int sign = cross > 0 ? 1 : -1;
    std::vector<Point>& outside = sign > 0 ? forward_ : reverse_;
    std::vector<Point>& inside = sign > 0 ? reverse_ : forward_;
    const p2eFixed s = -sign;  // outside points are at + s * offset
    const Point inDm{-s * dm.x, -s * dm.y};
    if (r2 > 1 && Dot(d0.x + inDm.x, d0.y + inDm.y, d0.x, d0.y) > 0 &&
        Dot(d1.x - inDm.x, d1.y - inDm.y, d1.x, d1.y) > 0) {
        inside.push_back({at.x + inDm.x, at.y + inDm.y});
    } else {
        inside.push_back({at.x - s * dl0.x, at.y - s * dl0.y});
        inside.push_back(at);
        inside.push_back({at.x - s * dl1.x, at.y - s * dl1.y});
    }
    switch (join) {
        case 0: outside.push_back({at.x + s * dm.x, at.y + s * dm.y}); break;
        case 1: MakeArc(outside, at, {s * dl0.x, s * dl0.y}, {s * dl1.x, s * dl1.y}); break;
        default:
            outside.push_back({at.x + s * dl0.x, at.y + s * dl0.y});
            outside.push_back({at.x + s * dl1.x, at.y + s * dl1.y});
            break;
    }
}

void p2eStroke::MakeCap(bool forward, const Point& last, const Point& at)
{
    const Point dl = Offset(last, at);
    std::vector<Point> cap;
    switch (pen_.cap) {
        case 0: cap = {{at.x - dl.x, at.y - dl.y}, {at.x + dl.x, at.y + dl.y}}; break;
        case 2: {
            const Point t{dl.y, -dl.x};
            cap = {{at.x - dl.x - t.x, at.y - dl.y - t.y}, {at.x + dl.x - t.x, at.y + dl.y - t.y}};
            break;
        }
        case 1: {
            const p2eFixed step = ArcStep();
            const p2eFixed n = (kP2ePi + step - 1) / step;
            cap.push_back({at.x - dl.x, at.y - dl.y});
            for (p2eFixed i = 1; i < n; ++i) {
                const p2eFixed a = kP2ePi * i / n;
                const p2eFixed c = p2emCos(a), sn = p2emSin(a);
                cap.push_back({at.x - p2eMul(dl.x, c) - p2eMul(dl.y, sn), at.y - p2eMul(dl.y, c) + p2eMul(dl.x, sn)});
            }
            cap.push_back({at.x + dl.x, at.y + dl.y});
            break;
        }
        default: break;
    }
    if (forward) {
        forward_.insert(forward_.end(), cap.begin(), cap.end());
        return;
    }
    for (const Point& p : cap) {
        result_.push_back({kPathLineTo, p.x, p.y});
    }
}

void p2eStroke::MakeArc(std::vector<Point>& out, const Point& center, Point from, Point to)
{
    const p2eFixed start = p2emAtan2(from.y, from.x);
    p2eFixed end = p2emAtan2(to.y, to.x);
    // The outside of a turn is always the short way round.
    if (end - start > kP2ePi) {
        end -= kP2eTwoPi;
    } else if (start - end > kP2ePi) {
        end += kP2eTwoPi;
    }
    const p2eFixed step = ArcStep();
    const p2eFixed span = end > start ? end - start : start - end;
    const p2eFixed n = std::max<p2eFixed>((span + step - 1) / step, 1);
    out.push_back({center.x + from.x, center.y + from.y});
    for (p2eFixed i = 1; i < n; ++i) {
        const p2eFixed a = start + (end - start) * i / n;
        out.push_back({center.x + p2eMul(half_, p2emCos(a)), center.y + p2eMul(half_, p2emSin(a))});
    }
    out.push_back({center.x + to.x, center.y + to.y});
}

void p2eStroke::MakeDash()
{
    const _ST_P2E_PATH_DASH dash = DashPattern(pen_);
    if (dash.count > 0) {
        MakeDashPath(&dash);
    }
}

void p2eStroke::MakeDashPath(const _ST_P2E_PATH_DASH* dash)
{
    p2eFixed period = 0;
    for (int i = 0; i < dash->count; ++i) {
        period += dash->entries[i];
    }
    std::vector<tq_tagPATH> dashed;
    for (size_t i = 0; i < path_.size() && path_[i].code != kPathEnd;) {
        // The pattern's state after its offset and the part of the subpath cut away before it.
        int entry = 0;
        bool drawn = true;
        p2eFixed rest = dash->entries[0];
        const auto cut = static_cast<p2eFixed>(std::fmod(along_[i], static_cast<double>(period)));
        p2eFixed offset = dash->offset + cut;
        for (; offset > 0 && offset >= rest;) {
            offset -= rest;
            entry = (entry + 1) % dash->count;
            drawn = !drawn;
            rest = dash->entries[entry];
        }
        rest -= std::max<p2eFixed>(offset, 0);
        size_t k = i + 1;
        p2eFixed total = 0;
        for (; path_[k].code == kPathLineTo; ++k) {
            total += Length(path_[k].x - path_[k - 1].x, path_[k].y - path_[k - 1].y);
        }
        if (total <= rest) {
            if (drawn) {
                dashed.insert(dashed.end(), path_.begin() + static_cast<std::ptrdiff_t>(i),
                              path_.begin() + static_cast<std::ptrdiff_t>(k));
            }
            i = k;
            continue;
        }
        if (drawn) {
            dashed.push_back({kPathMoveOpen, path_[i].x, path_[i].y});
        }
        for (size_t s = i + 1; s < k; ++s) {
            const p2eFixed sx = path_[s - 1].x, sy = path_[s - 1].y;
            const p2eFixed ex = path_[s].x, ey = path_[s].y;
            const p2eFixed length = Length(ex - sx, ey - sy);
            const auto [nearFrom, nearTo] = StretchNearClip(path_[s - 1], path_[s], length);
            p2eFixed left = length;
            while (left > rest) {
                // In a gap, whole periods wholly before or after the stretch whose pieces can
                // reach the clip are passed over: a period brings the pattern back to where
                // it was, and those pieces would be left out.
                const p2eFixed passed = length - left;
                if (!drawn && passed < nearFrom) {
                    left -= (nearFrom - passed) / period * period;
                } else if (!drawn && passed > nearTo) {
                    left -= (left - rest) / period * period;
                }
                if (left <= rest) {
                    break;
                }
                // Each boundary placed from the segment's start by how far along it lies: stepped
                // from the last one by a 16.16 fraction, the truncations add up along the segment.
                left -= rest;
                // A dash followed by a gap of nothing inside the segment runs on into the next:
                // the strokes of two abutting pieces on one line are the stroke of their union,
                // whatever the cap (one-pixel dashes with no gap of a very wide pen are one).
                const int gap = (entry + 1) % dash->count;
                if (drawn && dash->entries[gap] == 0 && left > 0) {
                    entry = (gap + 1) % dash->count;
                    rest = dash->entries[entry];
                    continue;
                }
                const __int128 done = length - left;
                const auto at = [&](p2eFixed from, p2eFixed to) {
                    return from + static_cast<p2eFixed>((to - from) * done / length);
                };
                dashed.push_back({drawn ? kPathLineTo : kPathMoveOpen, at(sx, ex), at(sy, ey)});
                drawn = !drawn;
                entry = (entry + 1) % dash->count;
                rest = dash->entries[entry];
            }
            rest -= left;
            if (drawn) {
                dashed.push_back({kPathLineTo, ex, ey});
            }
        }
        i = k;
    }
    // A move-to left without a line-to draws nothing.
    std::vector<tq_tagPATH> kept;
    for (size_t i = 0; i < dashed.size(); ++i) {
        const bool move = dashed[i].code != kPathLineTo;
        if (move && (i + 1 == dashed.size() || dashed[i + 1].code != kPathLineTo)) {
            continue;
        }
        kept.push_back(dashed[i]);
    }
    kept.push_back({kPathEnd, 0, 0});
    path_ = std::move(kept);
}

std::pair<p2eFixed, p2eFixed> p2eStroke::StretchNearClip(const tq_tagPATH& from, const tq_tagPATH& to,
                                                         p2eFixed length) const
{
    if (clip_ == nullptr) {
        return {0, length};
    }
    // Where the segment runs within the clip grown by a piece's reach (as PieceClearOfClip),
    // widened by a raw unit either way for the rounding.
    const long double reach = 2.0L * half_ + kClearOfClip;
    const long double box[4] = {clip_->left * 65536.0L - reach, clip_->top * 65536.0L - reach,
                                clip_->right * 65536.0L + reach, clip_->bottom * 65536.0L + reach};
    long double t0 = 0, t1 = 1;
    if (!SegmentInBox(from.x, from.y, static_cast<long double>(to.x) - from.x, static_cast<long double>(to.y) - from.y,
                      box, t0, t1)) {
        return {length, length};  // none of it: every period may be passed over
    }
    // And where its pieces' strokes, reaching along it no further than their caps, meet the
    // clip's extent along it.
    const auto [first, last] = ClipAlong(from, to);
    const long double capReach = (pen_.cap == 0 ? 0.0L : half_) + kClearOfClip;
    const long double total = static_cast<long double>(length);
    const long double lo = std::max(t0 * total, first - capReach), hi = std::min(t1 * total, last + capReach);
    if (lo > hi) {
        return {length, length};
    }
    const auto at = [](long double v) { return static_cast<p2eFixed>(v); };
    return {std::max<p2eFixed>(at(lo) - 1, 0), std::min<p2eFixed>(at(hi) + 1, length)};
}

std::pair<long double, long double> p2eStroke::ClipAlong(const tq_tagPATH& from, const tq_tagPATH& to) const
{
    const long double dx = static_cast<long double>(to.x) - from.x, dy = static_cast<long double>(to.y) - from.y;
    const long double length = std::hypot(dx, dy);
    if (length == 0) {
        return {-kCutBound * 4, kCutBound * 4};
    }
    long double first = 0, last = 0;
    bool any = false;
    for (const int32_t x : {clip_->left, clip_->right}) {
        for (const int32_t y : {clip_->top, clip_->bottom}) {
            const long double along = ((x * 65536.0L - from.x) * dx + (y * 65536.0L - from.y) * dy) / length;
            first = any ? std::min(first, along) : along;
            last = any ? std::max(last, along) : along;
            any = true;
        }
    }
    return {first, last};
}

void p2eStroke::CutToReach(const long double reach[4])
{
    struct Piece {
        long double along;
        std::vector<tq_tagPATH> points;  // an open move, then line-tos
    };
    // The point at t along a segment: its own ends exactly, others rounded into the box.
    const auto at = [&](const tq_tagPATH& a, const tq_tagPATH& b, long double t, uint32_t code) -> tq_tagPATH {
        if (t <= 0) {
            return {code, a.x, a.y};
        }
        if (t >= 1) {
            return {code, b.x, b.y};
        }
        const auto coordinate = [t](p2eFixed from, p2eFixed to, long double low, long double high) {
            const long double v = from + t * (static_cast<long double>(to) - from);
            return static_cast<p2eFixed>(std::llroundl(std::clamp(v, low, high)));
        };
        return {code, coordinate(a.x, b.x, reach[0], reach[2]), coordinate(a.y, b.y, reach[1], reach[3])};
    };
    const bool solid = DashPattern(pen_).count == 0;
    std::vector<tq_tagPATH> cut;
    std::vector<double> along;
    for (size_t i = 0; i < path_.size() && path_[i].code != kPathEnd;) {
        std::vector<Piece> pieces;
        long double distance = 0;
        bool continued = false;  // the last piece ends where this segment starts
        bool whole = true;       // nothing of the subpath cut away
        size_t k = i + 1;
        for (; path_[k].code == kPathLineTo; ++k) {
            const tq_tagPATH& a = path_[k - 1];
            const tq_tagPATH& b = path_[k];
            const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
            const long double length = std::hypot(dx, dy);
            long double t0 = 0, t1 = 1;
            const bool in = SegmentInBox(a.x, a.y, dx, dy, reach, t0, t1);
            whole = whole && in && t0 <= 0 && t1 >= 1;
            if (in) {
                if (!continued || t0 > 0) {
                    pieces.push_back({distance + t0 * length, {at(a, b, t0, kPathMoveOpen)}});
                }
                pieces.back().points.push_back(at(a, b, t1, kPathLineTo));
            }
            continued = in && t1 >= 1;
            distance += length;
        }
        const bool closed = path_[i].code == kPathMoveClosed && k - 1 > i && path_[k - 1].x == path_[i].x &&
                            path_[k - 1].y == path_[i].y;
        if (whole && !pieces.empty()) {
            pieces.front().points.front().code = path_[i].code;
        } else if (closed && continued && solid && pieces.size() > 1 && pieces.front().along == 0) {
            // The last piece runs on through the start into the first: one piece, joined there.
            // Dashes start afresh at the start of a closed path, so dashed pieces stay apart.
            Piece& last = pieces.back();
            last.points.insert(last.points.end(), pieces.front().points.begin() + 1, pieces.front().points.end());
            pieces.front() = std::move(last);
            pieces.pop_back();
        }
        for (const Piece& piece : pieces) {
            cut.insert(cut.end(), piece.points.begin(), piece.points.end());
            along.push_back(static_cast<double>(piece.along));
            along.resize(cut.size(), 0);
        }
        i = k;
    }
    cut.push_back({kPathEnd, 0, 0});
    along.push_back(0);
    path_ = std::move(cut);
    along_ = std::move(along);
}

bool p2eStroke::PieceClearOfClip(const std::vector<Point>& points) const
{
    // Only a piece without joins has a known reach: its stroke lies within half the width of
    // its segment, or half the diagonal with square caps.
    if (clip_ == nullptr || points.size() != 2) {
        return false;
    }
    const auto [left, right] = std::minmax(points[0].x, points[1].x);
    const auto [top, bottom] = std::minmax(points[0].y, points[1].y);
    if (BoxMisses(left, top, right, bottom, *clip_, 2 * half_ + kClearOfClip)) {
        return true;
    }
    const long double reach = half_ * (pen_.cap == 2 ? std::sqrt(2.0L) : 1.0L) + kClearOfClip;
    if (SegmentToBox(points[0], points[1], *clip_) > reach) {
        return true;
    }
    // Along the piece its stroke reaches no further than its caps: a clip wholly before or
    // beyond that is clear of it (the thin strips of a wide butt-capped pen's short dashes).
    const tq_tagPATH a{kPathLineTo, points[0].x, points[0].y}, b{kPathLineTo, points[1].x, points[1].y};
    const auto [first, last] = ClipAlong(a, b);
    const long double capReach = (pen_.cap == 0 ? 0.0L : half_) + kClearOfClip;
    const long double length = std::hypot(static_cast<long double>(b.x) - a.x, static_cast<long double>(b.y) - a.y);
    return last < -capReach || first > length + capReach;
}

long double p2eStroke::SegmentToBox(const Point& a, const Point& b, const tq_tagRECT& box)
{
    const long double edges[4] = {box.left * 65536.0L, box.top * 65536.0L, box.right * 65536.0L, box.bottom * 65536.0L};
    const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
    long double t0 = 0, t1 = 1;
    if (SegmentInBox(a.x, a.y, dx, dy, edges, t0, t1)) {
        return 0;
    }
    // Apart, the nearest points are an end of the segment and the box, or a corner and the
    // segment.
    const auto toBox = [&](long double x, long double y) {
        return std::hypot(std::max({edges[0] - x, x - edges[2], 0.0L}), std::max({edges[1] - y, y - edges[3], 0.0L}));
    };
    const long double squared = dx * dx + dy * dy;
    const auto toSegment = [&](long double x, long double y) {
        const long double t = squared == 0 ? 0 : std::clamp(((x - a.x) * dx + (y - a.y) * dy) / squared, 0.0L, 1.0L);
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
    };
    return std::min({toBox(a.x, a.y), toBox(b.x, b.y), toSegment(edges[0], edges[1]), toSegment(edges[2], edges[1]),
                     toSegment(edges[0], edges[3]), toSegment(edges[2], edges[3])});
}

bool p2eStroke::OutlineClearOfClip(size_t from) const
{
    if (clip_ == nullptr || from >= result_.size()) {
        return false;
    }
    p2eFixed left = result_[from].x, right = left, top = result_[from].y, bottom = top;
    for (size_t i = from + 1; i < result_.size(); ++i) {
        left = std::min(left, result_[i].x);
        right = std::max(right, result_[i].x);
        top = std::min(top, result_[i].y);
        bottom = std::max(bottom, result_[i].y);
    }
    return BoxMisses(left, top, right, bottom, *clip_, kClearOfClip);
}

bool p2eStroke::PieceHoldsClip(const Point& a, const Point& b) const
{
    // The piece's stroke is convex (a rectangle, or one with half discs at its ends): it holds
    // the clip where it holds its corners. Two pixels inside its edge allow for the outline's
    // rounding and its flattened caps.
    const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
    const long double length = std::hypot(dx, dy);
    const long double reach = static_cast<long double>(half_) - kClearOfClip;
    if (length == 0 || reach <= 0) {
        return false;
    }
    const long double ux = dx / length, uy = dy / length;
    for (const int32_t x : {clip_->left, clip_->right}) {
        for (const int32_t y : {clip_->top, clip_->bottom}) {
            const long double cx = x * 65536.0L - a.x, cy = y * 65536.0L - a.y;
            const long double along = cx * ux + cy * uy;
            const long double across = std::fabs(cy * ux - cx * uy);
            bool held = across <= reach;
            switch (pen_.cap) {
                case 1: held = std::hypot(along - std::clamp<long double>(along, 0, length), across) <= reach; break;
                case 2: held = held && along >= -reach && along <= length + reach; break;
                default: held = held && along >= kClearOfClip && along <= length - kClearOfClip; break;
            }
            if (!held) {
                return false;
            }
        }
    }
    return true;
}
