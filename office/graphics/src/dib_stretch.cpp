#include <algorithm>

#include "dib_owned.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"

namespace {

constexpr int32_t kEmptyEdge = -32767;

// An inclusive rectangle with width and height; empty ones have none.
struct Area {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = -1;  // exclusive
    int64_t bottom = -1;
    bool Empty() const { return right <= left || bottom <= top; }
};

Area FromRect(const _TqRect& r)
{
    if (r.right == kEmptyEdge || r.bottom == kEmptyEdge) {
        return {};
    }
    return {r.left, r.top, int64_t{r.right} + 1, int64_t{r.bottom} + 1};
}

Area Intersect(const Area& a, const Area& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The parts of `second` that `first` does not already cover: its rows above and below
// `first`, and beside `first` within its rows; all of `second` where the two do not meet.
int SecondParts(const Area& first, const Area& second, Area parts[4])
{
    Area shared = Intersect(first, second);
    if (shared.Empty()) {
        parts[0] = second;
        return 1;
    }
    parts[0] = {second.left, second.top, second.right, shared.top};
    parts[1] = {second.left, shared.bottom, second.right, second.bottom};
    parts[2] = {second.left, shared.top, shared.left, shared.bottom};
    parts[3] = {shared.right, shared.top, second.right, shared.bottom};
    return 4;
}

// Draws through the first clip, then through what the second adds; each draw limited to one
// area by `draw`.
template <class Draw>
int ThroughClips(const _TqRect* firstClip, const _TqRect* secondClip, Draw&& draw)
{
    Area first = firstClip != nullptr ? FromRect(*firstClip) : Area{};
    int drawn = first.Empty() ? 0 : draw(first);
    if (secondClip == nullptr) {
        return drawn;
    }
    Area parts[4];
    int n = SecondParts(first, FromRect(*secondClip), parts);
    for (int i = 0; i < n; ++i) {
        if (!parts[i].Empty()) {
            drawn |= draw(parts[i]);
        }
    }
    return drawn;
}

Area StretchWholeOf(const DibLayout& dib) { return {0, 0, dib.width, dib.height}; }

int32_t Narrow(int64_t v) { return static_cast<int32_t>(v); }

// Source offsets [first, end) behind target offsets [from, to) at `factor` source pixels
// per target pixel, each edge rounded to the nearest pixel edge. A window narrower than one
// enlarged pixel rounds to nothing: it shows the pixel under its middle.
struct CropSpan {
    int64_t first;
    int64_t end;
};

CropSpan MapToSource(int64_t from, int64_t to, double factor)
{
    auto edge = [factor](int64_t offset) { return static_cast<int64_t>(static_cast<double>(offset) * factor + 0.5); };
    CropSpan span{edge(from), edge(to)};
    if (span.end <= span.first) {
        span.first = static_cast<int64_t>(static_cast<double>(from + to) * factor / 2);
        span.end = span.first + 1;
    }
    return span;
}

// The part of the target rectangle `full` whose source lies inside the source bitmap: a
// source rectangle running off the bitmap leaves the rest of the target as it was.
Area Covered(const Area& full, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const DibLayout& source)
{
    Area inside = Intersect({sx, sy, int64_t{sx} + sw, int64_t{sy} + sh}, StretchWholeOf(source));
    if (inside.Empty()) {
        return {};
    }
    int64_t width = full.right - full.left;
    int64_t height = full.bottom - full.top;
    // Edges toward the outside, so no target pixel that shows some of the source is lost.
    auto down = [](int64_t offset, int64_t size, int64_t sourceSize) { return offset * size / sourceSize; };
    auto up = [](int64_t offset, int64_t size, int64_t sourceSize) {
        return (offset * size + sourceSize - 1) / sourceSize;
    };
    return {full.left + down(inside.left - sx, width, sw), full.top + down(inside.top - sy, height, sh),
            full.left + up(inside.right - sx, width, sw), full.top + up(inside.bottom - sy, height, sh)};
}

// The stretch of the source rectangle onto the target rectangle, drawn only within `limit`.
int StretchWithin(const Area& limit, int32_t x, int32_t y, int32_t width, int32_t height, _tBITMAPINFOHEADER* target,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, const _tBITMAPINFOHEADER* source,
                  const _tBITMAPINFOHEADER* alpha)
{
    DibLayout t;
    DibLayout s;
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || !ReadDibLayout(target, &t) || !ReadDibLayout(source, &s)) {
        return 0;
    }
    Area full{x, y, int64_t{x} + width, int64_t{y} + height};
    Area visible = Intersect(Intersect(Intersect(full, StretchWholeOf(t)), limit), Covered(full, sx, sy, sw, sh, s));
    if (visible.Empty()) {
        return 0;
    }
    bool wholeSource = sx == 0 && sy == 0 && sw == s.width && sh == s.height;
    if (wholeSource && width == sw && height == sh) {
        int32_t vx = Narrow(visible.left - x);
        int32_t vy = Narrow(visible.top - y);
        int32_t vw = Narrow(visible.right - visible.left);
        int32_t vh = Narrow(visible.bottom - visible.top);
        return alpha != nullptr
                   ? MaskBltAlpha(target, Narrow(visible.left), Narrow(visible.top), source, vx, vy, vw, vh, alpha)
                   : BitBltDDB(target, Narrow(visible.left), Narrow(visible.top), source, vx, vy, vw, vh,
                               kNoTransparentColor);
    }
    double fx = static_cast<double>(sw) / width;
    double fy = static_cast<double>(sh) / height;
    CropSpan across = MapToSource(visible.left - x, visible.right - x, fx);
    CropSpan down = MapToSource(visible.top - y, visible.bottom - y, fy);
    Area crop{sx + across.first, sy + down.first, sx + across.end, sy + down.end};
    crop = Intersect(crop, StretchWholeOf(s));
    if (crop.Empty()) {
        return 0;
    }
    int32_t vw = Narrow(visible.right - visible.left);
    int32_t vh = Narrow(visible.bottom - visible.top);
    int32_t cx = Narrow(crop.left);
    int32_t cy = Narrow(crop.top);
    int32_t cw = Narrow(crop.right - crop.left);
    int32_t ch = Narrow(crop.bottom - crop.top);
    TqOwned<_tBITMAPINFOHEADER> scaled(ScaleCropImagePtr(source, cx, cy, cw, ch, vw, vh));
    if (scaled == nullptr) {
        return 0;
    }
    if (alpha == nullptr) {
        return BitBltDDB(target, Narrow(visible.left), Narrow(visible.top), scaled.get(), 0, 0, vw, vh,
                         kNoTransparentColor);
    }
    TqOwned<_tBITMAPINFOHEADER> scaledAlpha(ScaleCropAlphaImagePtr(alpha, cx, cy, cw, ch, vw, vh));
    if (scaledAlpha == nullptr) {
        return 0;
    }
    return MaskBltAlpha(target, Narrow(visible.left), Narrow(visible.top), scaled.get(), 0, 0, vw, vh,
                        scaledAlpha.get());
}

constexpr Area kUnlimited{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

}  // namespace

int StretchBltAlpha(int32_t x, int32_t y, int32_t width, int32_t height, _tBITMAPINFOHEADER* target, int32_t sx,
                    int32_t sy, int32_t sw, int32_t sh, const _tBITMAPINFOHEADER* source,
                    const _tBITMAPINFOHEADER* alpha)
{
    return StretchWithin(kUnlimited, x, y, width, height, target, sx, sy, sw, sh, source, alpha);
}

int StretchAlpha_ClipFaster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, int32_t width, int32_t height,
                            const _TqRect* firstClip, const _TqRect* secondClip, const _tBITMAPINFOHEADER* source,
                            const _tBITMAPINFOHEADER* alpha)
{
    DibLayout s;
    if (!ReadDibLayout(source, &s)) {
        return 0;
    }
    return ThroughClips(firstClip, secondClip, [&](const Area& clip) {
        return StretchWithin(clip, x, y, width, height, target, 0, 0, s.width, s.height, source, alpha);
    });
}

int BitBltDDB_ClipFaster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _TqRect* firstClip,
                         const _TqRect* secondClip, const _tBITMAPINFOHEADER* source)
{
    DibLayout s;
    if (!ReadDibLayout(source, &s)) {
        return 0;
    }
    Area placed{x, y, int64_t{x} + s.width, int64_t{y} + s.height};
    return ThroughClips(firstClip, secondClip, [&](const Area& clip) {
        Area part = Intersect(placed, clip);
        if (part.Empty()) {
            return 0;
        }
        return BitBltDDB_Faster(target, Narrow(part.left), Narrow(part.top), source, Narrow(part.left - x),
                                Narrow(part.top - y), Narrow(part.right - part.left), Narrow(part.bottom - part.top));
    });
}
