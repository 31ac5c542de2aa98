#include "shell_graphics/p2eVector.h"

#include <algorithm>
#include <cstdlib>

#include "common/tq_qsort.h"
#include "shell_graphics/p2eRender.h"
#include "shell_graphics/p2eStroke.h"
#include "shell_graphics/p2e_gradient.h"
#include "shell_graphics/p2e_math.h"

// Gathers one monotone chain of points at a time and hands finished chains to the vector.
class p2eEdgeBuilder {
public:
    explicit p2eEdgeBuilder(p2eVector& vector) : vector_(vector) {}
    ~p2eEdgeBuilder() { _p2eFree(points_); }

    bool Start(p2eFixed x, p2eFixed y)
    {
        if (!End()) {
            return false;
        }
        direction_ = 0;
        return Push({x, y});
    }
    bool LineTo(p2eFixed x, p2eFixed y)
    {
        if (count_ == 0) {
            return Start(x, y);
        }
        const _ST_P2E_POINT& last = points_[count_ - 1];
        if (last.x == x && last.y == y) {
            return true;
        }
        const int direction = y > last.y || (y == last.y && x > last.x) ? 1 : -1;
        if (direction_ != 0 && direction != direction_) {
            const _ST_P2E_POINT turn = last;
            if (!End() || !Push(turn)) {
                return false;
            }
        }
        direction_ = direction;
        return Push({x, y});
    }
    // Ends the current chain: two points or more become an edge.
    bool End()
    {
        const int count = count_;
        count_ = 0;
        if (count < 2) {
            return true;
        }
        void* block = nullptr;
        _p2eAlloc(block, static_cast<uint32_t>(count * sizeof(_ST_P2E_POINT)));
        auto* points = static_cast<_ST_P2E_POINT*>(block);
        if (points == nullptr) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            points[i] = direction_ > 0 ? points_[i] : points_[count - 1 - i];
        }
        return vector_.AddEdge(points, count, direction_ > 0);
    }

private:
    bool Push(_ST_P2E_POINT p)
    {
        if (count_ == capacity_) {
            const int grown = capacity_ == 0 ? 16 : capacity_ * 2;
            void* block = points_;
            if (!_p2eReAlloc(block, static_cast<uint32_t>(grown * sizeof(_ST_P2E_POINT)))) {
                return false;
            }
            points_ = static_cast<_ST_P2E_POINT*>(block);
            capacity_ = grown;
        }
        points_[count_++] = p;
        return true;
    }

    p2eVector& vector_;
    _ST_P2E_POINT* points_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int direction_ = 0;
};

p2eVector::~p2eVector() { InitEdge(); }

void p2eVector::InitEdge()
{
    for (int i = 0; i < count_; ++i) {
        _p2eFree(edges_[i].points);
    }
    _p2eFree(edges_);
    edges_ = nullptr;
    count_ = 0;
    capacity_ = 16;
    rule_ = kRuleSum;
}

bool p2eVector::AddEdge(_ST_P2E_POINT* points, int count, bool downward)
{
    if (edges_ == nullptr || count_ == capacity_) {
        const int grown = edges_ == nullptr ? capacity_ : capacity_ * 2;
        void* block = edges_;
        if (!_p2eReAlloc(block, static_cast<uint32_t>(grown * sizeof(_ST_P2E_EDGE)))) {
            _p2eFree(points);
            return false;
        }
        edges_ = static_cast<_ST_P2E_EDGE*>(block);
        capacity_ = grown;
    }
    _ST_P2E_EDGE& e = edges_[count_++];
    e.pointCount = count;
    e.downward = downward ? 1 : 0;
    e.points = points;
    e.topY = points[0].y;
    e.bottomY = points[count - 1].y;
    e.minX = e.maxX = points[0].x;
    for (int i = 1; i < count; ++i) {
        e.minX = std::min(e.minX, points[i].x);
        e.maxX = std::max(e.maxX, points[i].x);
    }
    return true;
}

int EdgeComapre(const void* a, const void* b)
{
    const auto& e1 = *static_cast<const _ST_P2E_EDGE*>(a);
    const auto& e2 = *static_cast<const _ST_P2E_EDGE*>(b);
    if (e1.topY != e2.topY) {
        return e1.topY < e2.topY ? -1 : 1;
    }
    if (e1.points[0].x != e2.points[0].x) {
        return e1.points[0].x < e2.points[0].x ? -1 : 1;
    }
    const __int128 d1x = e1.points[1].x - e1.points[0].x, d1y = e1.points[1].y - e1.points[0].y;
    const __int128 d2x = e2.points[1].x - e2.points[0].x, d2y = e2.points[1].y - e2.points[0].y;
    return d1x * d2y - d1y * d2x > 0 ? 1 : -1;
}

int p2eVector::MakeFillVector(const tq_tagPATH* path, uint8_t resolve, uint8_t rule)
{
    InitEdge();
    if (path == nullptr) {
        return 0;
    }
    {
        p2eEdgeBuilder builder(*this);
        bool ok = true;
        for (const tq_tagPATH* e = path; ok && e->code != kPathEnd; ++e) {
            if (!WithinLimit(e->x, kP2eCoordinateLimit) || !WithinLimit(e->y, kP2eCoordinateLimit)) {
                ok = false;  // beyond exact arithmetic: the figure is dropped
            } else if (e->code == kPathMoveClosed || e->code == kPathMoveOpen) {
                ok = builder.Start(e->x, e->y);
            } else {
                ok = builder.LineTo(e->x, e->y);
            }
        }
        if (!ok || !builder.End()) {
            InitEdge();
            return 0;
        }
    }
    if (count_ < 2) {
        return 0;
    }
    tq_qsort(edges_, static_cast<size_t>(count_), sizeof(_ST_P2E_EDGE), EdgeComapre);
    rule_ = resolve != 0 ? rule : static_cast<uint8_t>(kRuleSum);
    return 1;
}

void p2eVector::Bounds(tq_tagRECT* bounds) const
{
    p2eFixed minX = edges_[0].minX, maxX = edges_[0].maxX;
    p2eFixed minY = edges_[0].topY, maxY = edges_[0].bottomY;
    for (int i = 1; i < count_; ++i) {
        minX = std::min(minX, edges_[i].minX);
        maxX = std::max(maxX, edges_[i].maxX);
        minY = std::min(minY, edges_[i].topY);
        maxY = std::max(maxY, edges_[i].bottomY);
    }
    *bounds = PixelBox(minX, minY, maxX, maxY);
}

tq_tagRECT p2eVector::PixelBox(p2eFixed minX, p2eFixed minY, p2eFixed maxX, p2eFixed maxY)
{
    const auto floorPx = [](p2eFixed v) { return static_cast<int32_t>(v < 0 ? (v - 0xFFFF) >> 16 : v >> 16); };
    const auto ceilPx = [](p2eFixed v) { return static_cast<int32_t>(v <= 0 ? v >> 16 : (v + 0xFFFF) >> 16); };
    return {floorPx(minX), floorPx(minY), ceilPx(maxX), ceilPx(maxY)};
}

namespace {

// The painted box: the shape's box clamped into the clip.
_ST_P2E_RENDERINFO PaintedBox(const tq_tagRECT& b, const tq_tagRECT& clip, uint16_t* pixels, int stride)
{
    _ST_P2E_RENDERINFO info;
    info.left = std::clamp(b.left, clip.left, std::max(clip.left, clip.right));
    info.right = std::max(std::min(b.right, clip.right), clip.left);
    info.top = std::clamp(b.top, clip.top, std::max(clip.top, clip.bottom));
    info.bottom = std::max(std::min(b.bottom, clip.bottom), clip.top);
    info.stride = stride;
    info.row = pixels + static_cast<ptrdiff_t>(info.top) * stride + info.left;
    return info;
}

}  // namespace

template <typename Prepare>
void p2eVector::RenderWith(uint16_t* pixels, int stride, const tq_tagRECT* clip, tq_tagRECT* bounds, Prepare prepare)
{
    tq_tagRECT box{0, 0, 0, 0};
    if (count_ > 0 && clip != nullptr) {
        Bounds(&box);
        _ST_P2E_RENDERINFO info = PaintedBox(box, *clip, pixels, stride);
        info.rule = rule_;
        // The gradient lives for the render; a brush without stops paints nothing.
        p2eGradient gradient;
        if (prepare(info, gradient)) {
            p2eRender().RenderEdge(edges_, count_, &info);
        }
    }
    if (bounds != nullptr) {
        *bounds = box;
    }
    InitEdge();
}

void p2eVector::Render(uint16_t* pixels, int stride, uint32_t color, const tq_tagRECT* clip, tq_tagRECT* bounds)
{
    RenderWith(pixels, stride, clip, bounds, [color](_ST_P2E_RENDERINFO& info, p2eGradient&) {
        info.red = static_cast<uint8_t>(evecolor::Red(color));
        info.green = static_cast<uint8_t>(evecolor::Green(color));
        info.blue = static_cast<uint8_t>(evecolor::Blue(color));
        info.alpha = static_cast<uint8_t>(evecolor::Alpha(color));
        p2eRender::MakeWeights(info.alpha, info.weights);
        return info.alpha != 0;
    });
}

void p2eVector::RenderLinearGradient(uint16_t* pixels, int stride, const ST_EVE_BRUSH* brush, const tq_tagRECT* clip,
                                     tq_tagRECT* bounds)
{
    RenderWith(pixels, stride, clip, bounds, [brush](_ST_P2E_RENDERINFO& info, p2eGradient& gradient) {
        info.mode = 1;
        info.gradient = &gradient;
        info.gradientColor = p2eGradient::ColorAt;
        return brush != nullptr && gradient.SetLinear(*brush, info.left, info.top, info.right);
    });
}

void p2eVector::RenderRadialGradient(uint16_t* pixels, int stride, const ST_EVE_BRUSH* brush, const tq_tagRECT* clip,
                                     tq_tagRECT* bounds)
{
    RenderWith(pixels, stride, clip, bounds, [brush](_ST_P2E_RENDERINFO& info, p2eGradient& gradient) {
        info.mode = 2;
        info.gradient = &gradient;
        info.gradientColor = p2eGradient::ColorAt;
        return brush != nullptr && gradient.SetRadial(*brush);
    });
}

int p2eVector::MakeStrokeVector(const tq_tagPATH* path, uint8_t, const ST_EVE_PEN* pen, const tq_tagRECT* clip)
{
    // The outline's own overlaps (inner joins, caps over the line's end) are filled once:
    // the outline is always taken under the non-zero rule.
    InitEdge();
    p2eStroke stroke;
    tq_tagPATH* outline = stroke.MakeStroke(path, pen, clip);
    if (outline == nullptr) {
        return 0;
    }
    const int built = MakeFillVector(outline, 1, kRuleNonZero);
    _p2eFree(outline);
    return built;
}
