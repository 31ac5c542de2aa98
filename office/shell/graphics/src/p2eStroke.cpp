#include "shell_graphics/p2eStroke.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

p2eFixed Dot(p2eFixed ax, p2eFixed ay, p2eFixed bx, p2eFixed by) { return p2eMul(ax, bx) + p2eMul(ay, by); }

p2eFixed Length(p2eFixed dx, p2eFixed dy) { return p2emSqrt(p2eMul(dx, dx) + p2eMul(dy, dy)); }

// Within one raw unit of each other (squared distance in 16.16).
template <typename P>
bool Coincide(const P& a, const P& b)
{
    const p2eFixed dx = a.x - b.x, dy = a.y - b.y;
    return p2eMul(dx, dx) + p2eMul(dy, dy) <= 1;
}

p2eFixed AtLeastOne(p2eFixed v) { return v < kP2eOne ? kP2eOne : v; }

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

tq_tagPATH* p2eStroke::MakeStroke(const tq_tagPATH* path, const ST_EVE_PEN* pen)
{
    if (path == nullptr || pen == nullptr || pen->width == 0) {
        return nullptr;
    }
    pen_ = *pen;
    half_ = static_cast<p2eFixed>(pen->width) << 15;
    path_.clear();
    result_.clear();
    for (const tq_tagPATH* e = path;; ++e) {
        if (e->code == kPathEnd) {
            path_.push_back(*e);
            break;
        }
        if (!WithinLimit(e->x, kP2eStrokeLimit) || !WithinLimit(e->y, kP2eStrokeLimit)) {
            return nullptr;  // the offsets' products would overflow, and the dashes not end
        }
        path_.push_back(*e);
    }
    if (pen->dashStyle != 0) {
        MakeDash();
    }
    for (size_t i = 0; i < path_.size() && path_[i].code != kPathEnd;) {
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
        if (points.size() >= 2) {
            StrokeSubpath(points, closedMove && endsOnStart && points.size() > 2);
        }
        i = k;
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

p2eStroke::Point p2eStroke::Offset(const Point& from, const Point& to) const
{
    const p2eFixed dx = to.x - from.x, dy = to.y - from.y;
    const p2eFixed k = p2eDiv(half_, Length(dx, dy));
    return {p2eMul(dy, k), -p2eMul(dx, k)};
}

p2eFixed p2eStroke::ArcStep() const
{
    // The angle whose chord strays 1/16 pixel from a circle of radius h: 2 sqrt 2 sqrt(f / h),
    // (1/16) / h taken as 2^28 / h in 16.16. A quarter pixel leaves round caps visibly polygonal
    // at the half-coverage cut, where dashes put many of them.
    return std::max<p2eFixed>(p2eMul(185362, p2emSqrt(0x10000000 / std::max<p2eFixed>(half_, 1))), 1);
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
    const p2eFixed r2 = Dot(dm.x, dm.y, dm.x, dm.y);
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
    // The pattern's state after its offset.
    int entry0 = 0;
    bool drawn0 = true;
    p2eFixed rest0 = dash->entries[0];
    for (p2eFixed offset = dash->offset; offset > 0 && offset >= rest0;) {
        offset -= rest0;
        entry0 = (entry0 + 1) % dash->count;
        drawn0 = !drawn0;
        rest0 = dash->entries[entry0];
    }
    std::vector<tq_tagPATH> dashed;
    for (size_t i = 0; i < path_.size() && path_[i].code != kPathEnd;) {
        size_t k = i + 1;
        p2eFixed total = 0;
        for (; path_[k].code == kPathLineTo; ++k) {
            total += Length(path_[k].x - path_[k - 1].x, path_[k].y - path_[k - 1].y);
        }
        if (total <= rest0) {
            if (drawn0) {
                dashed.insert(dashed.end(), path_.begin() + static_cast<std::ptrdiff_t>(i),
                              path_.begin() + static_cast<std::ptrdiff_t>(k));
            }
            i = k;
            continue;
        }
        int entry = entry0;
        bool drawn = drawn0;
        p2eFixed rest = rest0;
        if (drawn) {
            dashed.push_back({kPathMoveOpen, path_[i].x, path_[i].y});
        }
        for (size_t s = i + 1; s < k; ++s) {
            p2eFixed x = path_[s - 1].x, y = path_[s - 1].y;
            const p2eFixed ex = path_[s].x, ey = path_[s].y;
            p2eFixed left = Length(ex - x, ey - y);
            while (left > rest) {
                // The boundary at `rest` along what is left of the segment.
                const p2eFixed t = p2eDiv(rest, left);
                x += p2eMul(ex - x, t);
                y += p2eMul(ey - y, t);
                left -= rest;
                dashed.push_back({drawn ? kPathLineTo : kPathMoveOpen, x, y});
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
