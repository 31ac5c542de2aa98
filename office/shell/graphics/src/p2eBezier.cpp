#include "shell_graphics/p2eBezier.h"

#include <cstdlib>

#include "shell_graphics/p2e_math.h"

namespace {
using Wide = long double;

// The flatness tests' 16.16 products in extended precision: the squares of cross products
// overflow 64 bits (and 128) long before the coordinates do, and only their order matters.
Wide WideMul(Wide a, Wide b) { return a * b / 65536; }
}  // namespace

p2eBezier::~p2eBezier() { _p2eFree(elements_); }

void p2eBezier::Append(uint32_t code, p2eFixed x, p2eFixed y)
{
    if (failed_) {
        return;
    }
    if (count_ == capacity_) {
        const int grown = capacity_ == 0 ? 16 : capacity_ * 2;
        void* block = elements_;
        if (!_p2eReAlloc(block, static_cast<uint32_t>(grown * sizeof(tq_tagPATH)))) {
            failed_ = true;
            return;
        }
        elements_ = static_cast<tq_tagPATH*>(block);
        capacity_ = grown;
    }
    elements_[count_++] = {code, x, y};
}

tq_tagPATH* p2eBezier::MakePath(const tq_tagBPATH* bpath)
{
    if (bpath == nullptr) {
        return nullptr;
    }
    _p2eFree(elements_);
    elements_ = nullptr;
    capacity_ = count_ = 0;
    failed_ = false;
    p2eFixed x = 0, y = 0;
    for (const tq_tagBPATH* e = bpath;; ++e) {
        if (e->code == kPathEnd) {
            Append(kPathEnd, 0, 0);
            break;
        }
        if (e->code == kPathCurveTo) {
            RenderBezier(x, y, e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
        } else {
            Append(e->code, e->x3, e->y3);
        }
        x = e->x3;
        y = e->y3;
    }
    if (failed_) {
        return nullptr;
    }
    tq_tagPATH* out = elements_;
    elements_ = nullptr;
    capacity_ = count_ = 0;
    return out;
}

void p2eBezier::RenderBezier(p2eFixed x0, p2eFixed y0, p2eFixed x1, p2eFixed y1, p2eFixed x2, p2eFixed y2, p2eFixed x3,
                             p2eFixed y3)
{
    Subdivide(x0, y0, x1, y1, x2, y2, x3, y3, 0);
}

void p2eBezier::Subdivide(p2eFixed x0, p2eFixed y0, p2eFixed x1, p2eFixed y1, p2eFixed x2, p2eFixed y2, p2eFixed x3,
                          p2eFixed y3, int depth)
{
    deepest_ = depth > deepest_ ? depth : deepest_;
    const Wide dx = Wide(x3 - x0);
    const Wide dy = Wide(y3 - y0);
    const Wide z = WideMul(dx, dx) + WideMul(dy, dy);
    bool split = false;
    if (z >= 65 && depth < kMaxDepth) {
        const Wide m = WideMul(WideMul(flatness_, flatness_), z);
        const Wide cross1 = WideMul(Wide(y1 - y0), dx) - WideMul(Wide(x1 - x0), dy);
        const Wide cross2 = WideMul(Wide(y3 - y2), dx) - WideMul(Wide(x3 - x2), dy);
        const Wide s1 = WideMul(Wide(x1 - x0), dx) + WideMul(Wide(y1 - y0), dy);
        const Wide s2 = WideMul(Wide(x3 - x2), dx) + WideMul(Wide(y3 - y2), dy);
        split = WideMul(cross1, cross1) > m || WideMul(cross2, cross2) > m || (s1 < 0 && WideMul(s1, s1) > m) ||
                (s2 < 0 && WideMul(s2, s2) > m) || 2 * s1 > z || 2 * s2 > z;
    }
    if (!split) {
        Append(kPathLineTo, x3, y3);
        return;
    }
    const p2eFixed ax1 = (x0 + x1) >> 1, ay1 = (y0 + y1) >> 1;
    const p2eFixed ax2 = (x0 + 2 * x1 + x2) >> 2, ay2 = (y0 + 2 * y1 + y2) >> 2;
    const p2eFixed bx1 = (x1 + 2 * x2 + x3) >> 2, by1 = (y1 + 2 * y2 + y3) >> 2;
    const p2eFixed bx2 = (x2 + x3) >> 1, by2 = (y2 + y3) >> 1;
    const p2eFixed mx = (ax2 + bx1) >> 1, my = (ay2 + by1) >> 1;
    Subdivide(x0, y0, ax1, ay1, ax2, ay2, mx, my, depth + 1);
    Subdivide(mx, my, bx1, by1, bx2, by2, x3, y3, depth + 1);
}

tq_tagPATH* CloseOpenPath(const tq_tagPATH* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    int n = 0, open = 0;
    for (; path[n].code != kPathEnd; ++n) {
        open += path[n].code == kPathMoveOpen ? 1 : 0;
    }
    if (n == 0 || open == 0) {
        return nullptr;
    }
    void* block = nullptr;
    _p2eAlloc(block, static_cast<uint32_t>((n + open + 1) * sizeof(tq_tagPATH)));
    auto* out = static_cast<tq_tagPATH*>(block);
    if (out == nullptr) {
        return nullptr;
    }
    int k = 0;
    bool inOpen = false;
    p2eFixed sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        const tq_tagPATH& e = path[i];
        if (e.code == kPathMoveOpen) {
            inOpen = true;
            sx = e.x;
            sy = e.y;
        } else if (e.code == kPathMoveClosed) {
            inOpen = false;
        }
        out[k++] = {e.code == kPathMoveOpen ? kPathMoveClosed : e.code, e.x, e.y};
        if (inOpen && path[i + 1].code != kPathLineTo) {
            if (std::llabs(e.x - sx) > 1 || std::llabs(e.y - sy) > 1) {
                out[k++] = {kPathLineTo, sx, sy};
            }
            inOpen = false;
        }
    }
    out[k] = {kPathEnd, 0, 0};
    return out;
}
