#include "shell_graphics/eve2DRenderer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/pl_trace.h"
#include "pixel_rows.h"
#include "shell_graphics/eve2DClipPolygon.h"
#include "shell_graphics/eve2DScanLine.h"
#include "shell_graphics/eveClipArea.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveIGraphicContext.h"
#include "shell_graphics/p2eBezier.h"
#include "shell_graphics/p2eVector.h"
#include "shell_graphics/p2e_math.h"

// The frame buffer of a context as the renderer writes it.
struct eve2DRenderer::Target {
    explicit Target(eveIGraphicContext* gc)
        : fb(gc != nullptr ? gc->GetFrameBuffer() : nullptr),
          pixels(fb != nullptr ? static_cast<uint16_t*>(fb->GetBuffer()) : nullptr),
          width(fb != nullptr ? fb->GetWidth() : 0),
          height(fb != nullptr ? fb->GetHeight() : 0),
          clip(gc != nullptr ? *gc->GetClipRect() : tq_tagRECT{0, 0, -1, -1})
    {
        // The clip never reaches beyond the buffer.
        clip.left = std::max(clip.left, 0);
        clip.top = std::max(clip.top, 0);
        clip.right = std::min(clip.right, width - 1);
        clip.bottom = std::min(clip.bottom, height - 1);
    }
    bool Valid() const { return pixels != nullptr && width > 0 && height > 0; }
    uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
    // Exclusive right and bottom, for the vector engine.
    tq_tagRECT Exclusive() const { return {clip.left, clip.top, clip.right + 1, clip.bottom + 1}; }

    eveIFrameBuffer* fb;
    uint16_t* pixels;
    int width;
    int height;
    tq_tagRECT clip;
};

namespace {

uint16_t BlendPixel(uint16_t pixel, uint16_t color, uint32_t a)
{
    const uint32_t r = ((pixel >> 11) * (255 - a) + (color >> 11) * a) / 255;
    const uint32_t g = (((pixel >> 5) & 0x3F) * (255 - a) + ((color >> 5) & 0x3F) * a) / 255;
    const uint32_t b = ((pixel & 0x1F) * (255 - a) + (color & 0x1F) * a) / 255;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// One pixel in the colour's mode: XOR, written when opaque, blended when translucent.
void Put(uint16_t& pixel, uint32_t color, const uint32_t* xorColor)
{
    const uint16_t value = evecolor::ToPixel(color);
    if (xorColor != nullptr) {
        pixel ^= value;
        return;
    }
    const uint32_t alpha = evecolor::Alpha(color);
    if (alpha == 255) {
        pixel = value;
    } else if (alpha != 0) {
        pixel = BlendPixel(pixel, value, alpha);
    }
}

// v + by, held within 32 bits: the clip lies inside the buffer, so a coordinate beyond the
// range stands for any beyond it.
int Widened(int v, int by) { return static_cast<int>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX)); }

tq_tagRECT Union(const tq_tagRECT& a, const tq_tagRECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

int eve2DRenderer::GetLastOutputBoundary(tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return 0;
    }
    *rect = lastOutput_;
    return 1;
}

int eve2DRenderer::RenderPath(eveIGraphicContext* gc, tq_tagPATH* path, uint8_t fill, void**, int*)
{
    Target target(gc);
    if (!target.Valid() || path == nullptr) {
        return 0;
    }
    const tq_tagRECT clip = target.Exclusive();
    p2eVector vector;
    if (fill != 0) {
        const ST_EVE_BRUSH& brush = *gc->GetBrush();
        tq_tagPATH* closed = CloseOpenPath(path);
        const tq_tagPATH* use = closed != nullptr ? closed : path;
        const uint32_t style = brush.style;
        if ((style & kEveBrushPlain) != 0 || style == 0) {
            vector.MakeFillVector(use, 1, kRuleNonZero);
            vector.Render(target.pixels, target.width, brush.color, &clip, &lastOutput_);
        } else if ((style & kEveBrushEvenOdd) != 0) {
            vector.MakeFillVector(use, 1, kRuleEvenOdd);
            vector.Render(target.pixels, target.width, brush.color, &clip, &lastOutput_);
        } else if ((style & kEveBrushLinear) != 0) {
            vector.MakeFillVector(use, 1, kRuleNonZero);
            vector.RenderLinearGradient(target.pixels, target.width, &brush, &clip, &lastOutput_);
        } else if ((style & kEveBrushRadial) != 0) {
            vector.MakeFillVector(use, 1, kRuleNonZero);
            vector.RenderRadialGradient(target.pixels, target.width, &brush, &clip, &lastOutput_);
        } else {
            vector.MakeFillVector(use, 0, 0);
            vector.Render(target.pixels, target.width, brush.color, &clip, &lastOutput_);
        }
        _p2eFree(closed);
        if ((style & kEveBrushStroke) == 0) {
            return 1;
        }
    }
    const ST_EVE_PEN& pen = *gc->GetPen();
    if (pen.width != 0) {
        vector.MakeStrokeVector(path, 0, &pen, &clip);
        vector.Render(target.pixels, target.width, pen.color, &clip, &lastOutput_);
    }
    return 1;
}

int eve2DRenderer::DrawPixel(eveIGraphicContext* gc, tq_tagPOINT* p)
{
    Target target(gc);
    if (!target.Valid() || p == nullptr) {
        return 0;
    }
    const eveClipArea area(&target.clip);
    if (!area.IsPointInRect(p)) {
        return 0;
    }
    Put(target.At(p->x, p->y), gc->GetPen()->color, nullptr);
    lastOutput_ = {p->x, p->y, p->x + 1, p->y + 1};
    return 1;
}

uint32_t eve2DRenderer::GetPixel(eveIGraphicContext* gc, int x, int y)
{
    Target target(gc);
    if (!target.Valid()) {
        return 0;
    }
    const int64_t last = int64_t{target.width} * target.height - 1;
    const int64_t index = std::min(int64_t{y} * target.width + x, last);
    return index < 0 ? 0 : evecolor::FromPixel(target.pixels[index]);
}

void eve2DRenderer::Band(eveIGraphicContext* gc, int left, int top, int right, int bottom, uint32_t color)
{
    Target target(gc);
    left = std::max(left, target.clip.left);
    top = std::max(top, target.clip.top);
    right = std::min(right, target.clip.right);
    bottom = std::min(bottom, target.clip.bottom);
    if (right < left || bottom < top) {
        return;
    }
    const uint16_t value = evecolor::ToPixel(color);
    const uint32_t alpha = evecolor::Alpha(color);
    const auto width = static_cast<size_t>(right - left + 1);
    if (xorColor_ == nullptr && alpha == 0) {
        return;
    }
    const auto eachRow = [&](auto paint) {
        for (int y = top; y <= bottom; ++y) {
            paint(&target.At(left, y));
        }
    };
    if (xorColor_ != nullptr) {
        eachRow([&](uint16_t* row) {
            for (size_t x = 0; x < width; ++x) {
                row[x] ^= value;
            }
        });
    } else if (alpha == 255) {
        eachRow([&](uint16_t* row) { pixel_rows::Fill(row, width, value); });
    } else {
        const pixel_rows::Blender blend(value, alpha);
        eachRow([&](uint16_t* row) { blend.Row(row, width); });
    }
}

int eve2DRenderer::DrawLine(eveIGraphicContext* gc, tq_tagPOINT* p0, tq_tagPOINT* p1)
{
    Target target(gc);
    if (!target.Valid() || p0 == nullptr || p1 == nullptr) {
        return 0;
    }
    const ST_EVE_PEN& pen = *gc->GetPen();
    if (pen.width == 0) {
        return 0;
    }
    if (pen.dashStyle == 0 && pen.cap == 0) {
        LineDirect(gc, p0->x, p0->y, p1->x, p1->y);
    } else {
        LineByPath(gc, p0->x, p0->y, p1->x, p1->y);
    }
    return 1;
}

void eve2DRenderer::LineDirect(eveIGraphicContext* gc, int x0, int y0, int x1, int y1)
{
    Target target(gc);
    const eveClipArea area(&target.clip);
    if (!area.GetIntersectLine(&x0, &y0, &x1, &y1)) {
        return;
    }
    const ST_EVE_PEN& pen = *gc->GetPen();
    const int w = pen.width;
    const int before = w / 2, after = w / 2 + (w & 1) - 1;
    if (x0 == x1 || y0 == y1) {
        const int left = std::min(x0, x1) - (x0 == x1 ? before : 0);
        const int right = std::max(x0, x1) + (x0 == x1 ? after : 0);
        const int top = std::min(y0, y1) - (y0 == y1 && x0 != x1 ? before : 0);
        const int bottom = std::max(y0, y1) + (y0 == y1 && x0 != x1 ? after : 0);
        const int l = w == 1 ? std::min(x0, x1) : left, r = w == 1 ? std::max(x0, x1) : right;
        const int t = w == 1 ? std::min(y0, y1) : top, b = w == 1 ? std::max(y0, y1) : bottom;
        Band(gc, l, t, r, b, pen.color);
        lastOutput_ = {std::max(l, target.clip.left), std::max(t, target.clip.top), std::min(r, target.clip.right) + 1,
                       std::min(b, target.clip.bottom) + 1};
        return;
    }
    // A DDA along the major axis; the minor coordinate's fraction in 16.16.
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int major0 = xMajor ? x0 : y0, major1 = xMajor ? x1 : y1;
    int minor = xMajor ? y0 : x0;
    const int minor1 = xMajor ? y1 : x1;
    const int majorStep = major1 > major0 ? 1 : -1;
    const int minorStep = minor1 > minor ? 1 : -1;
    const int64_t fraction = (int64_t{std::abs(minor1 - minor)} << 16) / std::abs(major1 - major0);
    int64_t accumulator = 0;
    const auto plot = [&](int major, int m, uint32_t weight) {
        const int x = xMajor ? major : m, y = xMajor ? m : major;
        if (!area.IsPointInRect(x, y)) {
            return;
        }
        uint16_t& pixel = target.At(x, y);
        if (weight > 255) {
            Put(pixel, pen.color, xorColor_);
        } else {
            pixel = BlendPixel(pixel, evecolor::ToPixel(pen.color), weight);
        }
    };
    for (int major = major0;; major += majorStep) {
        const auto f = static_cast<uint32_t>((accumulator >> 8) & 0xFF);
        if (w == 1) {
            if (pen.smooth != 0 && f != 0) {
                // The line lies f/256 of a pixel past `minor`: the two pixels share it.
                plot(major, minor, 255 - f);
                plot(major, minor + minorStep, f);
            } else {
                plot(major, minor, 256);
            }
        } else {
            for (int m = minor - before; m <= minor + after; ++m) {
                plot(major, m, 256);
            }
        }
        if (major == major1) {
            break;
        }
        accumulator += fraction;
        if (accumulator > 0xFFFF) {
            accumulator -= 0x10000;
            minor += minorStep;
        }
    }
    lastOutput_ = {std::max(std::min(x0, x1) - w / 2, target.clip.left),
                   std::max(std::min(y0, y1) - w / 2, target.clip.top),
                   std::min(std::max(x0, x1) + w / 2, target.clip.right + 1),
                   std::min(std::max(y0, y1) + w / 2, target.clip.bottom + 1)};
}

void eve2DRenderer::LineByPath(eveIGraphicContext* gc, int x0, int y0, int x1, int y1)
{
    Target target(gc);
    const ST_EVE_PEN& pen = *gc->GetPen();
    const eveClipArea area(&target.clip);
    const int w = pen.width;
    if (w == 1) {
        if (!area.GetIntersectLine(&x0, &y0, &x1, &y1)) {
            return;
        }
    } else if (!area.IsIntersectRect(Widened(std::min(x0, x1), -w / 2), Widened(std::min(y0, y1), -w / 2),
                                     Widened(std::max(x0, x1), w - 1 - w / 2),
                                     Widened(std::max(y0, y1), w - 1 - w / 2))) {
        return;
    }
    if (x0 == x1 && y0 == y1) {
        return;
    }
    tq_tagPATH* path = pathBuffer_;
    path[0] = {kPathMoveOpen, p2eFixed{x0} << 16, p2eFixed{y0} << 16};
    path[1] = {kPathLineTo, (p2eFixed{x1} + (x0 < x1 ? 1 : 0)) << 16, (p2eFixed{y1} + (y0 < y1 ? 1 : 0)) << 16};
    path[2] = {kPathEnd, 0, 0};
    if (pen.dashStyle == 2 && (x0 == x1 || y0 == y1)) {
        RenderPathDotStraight(gc, path, pen.dashLength, 3);
    } else {
        RenderPath(gc, path, 0, nullptr, nullptr);
    }
}

int eve2DRenderer::DrawRect(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill, uint8_t opaque)
{
    Target target(gc);
    if (!target.Valid() || rect == nullptr) {
        return 0;
    }
    tq_tagRECT clipped = *rect;
    const eveClipArea area(&target.clip);
    if (!area.GetIntersectRect(&clipped.left, &clipped.top, &clipped.right, &clipped.bottom)) {
        return 0;
    }
    if (fill == 0) {
        const ST_EVE_PEN& pen = *gc->GetPen();
        if (pen.width == 0) {
            return 0;
        }
        if (pen.dashStyle != 0 || pen.join != 0) {
            RectByPath(gc, clipped, 0);
        } else {
            tq_tagRECT given = *rect;
            if (given.right < given.left) {
                std::swap(given.left, given.right);
            }
            if (given.bottom < given.top) {
                std::swap(given.top, given.bottom);
            }
            RectOutline(gc, given, clipped);
        }
        return 1;
    }
    if ((gc->GetBrush()->style & (kEveBrushLinear | kEveBrushRadial)) != 0) {
        RectByPath(gc, clipped, 1);
    } else {
        RectFill(gc, clipped, opaque);
    }
    return 1;
}

void eve2DRenderer::RectOutline(eveIGraphicContext* gc, const tq_tagRECT& given, const tq_tagRECT& clipped)
{
    const ST_EVE_PEN& pen = *gc->GetPen();
    const int w = pen.width;
    if (w == 1) {
        if (clipped.top == given.top) {
            Band(gc, clipped.left, clipped.top, clipped.right, clipped.top, pen.color);
        }
        if (clipped.bottom == given.bottom && clipped.bottom != clipped.top) {
            Band(gc, clipped.left, clipped.bottom, clipped.right, clipped.bottom, pen.color);
        }
        // The sides between the top and bottom rows, so that no corner is drawn twice.
        const int top = clipped.top + (clipped.top == given.top ? 1 : 0);
        const int bottom = clipped.bottom - (clipped.bottom == given.bottom ? 1 : 0);
        if (clipped.left == given.left) {
            Band(gc, clipped.left, top, clipped.left, bottom, pen.color);
        }
        if (clipped.right == given.right && clipped.right != clipped.left) {
            Band(gc, clipped.right, top, clipped.right, bottom, pen.color);
        }
        lastOutput_ = {clipped.left, clipped.top, clipped.right + 1, clipped.bottom + 1};
        return;
    }
    const int before = w / 2, after = w / 2 + (w & 1) - 1;
    const int columns0 = clipped.left + before, columns1 = columns0 + (clipped.right - clipped.left + 1 - w + 1) - 1;
    const int bandTop = Widened(given.top, -before), bandBottom = Widened(given.bottom, after);
    Band(gc, columns0, bandTop, columns1, Widened(given.top, after), pen.color);
    Band(gc, columns0, Widened(given.bottom, -before), columns1, bandBottom, pen.color);
    Band(gc, Widened(given.left, -before), bandTop, Widened(given.left, after), bandBottom, pen.color);
    Band(gc, Widened(given.right, -before), bandTop, Widened(given.right, after), bandBottom, pen.color);
    Target target(gc);
    lastOutput_ = {std::max(Widened(given.left, -before), target.clip.left), std::max(bandTop, target.clip.top),
                   std::min(Widened(given.right, after), target.clip.right) + 1,
                   std::min(bandBottom, target.clip.bottom) + 1};
}

void eve2DRenderer::RectFill(eveIGraphicContext* gc, const tq_tagRECT& clipped, uint8_t opaque)
{
    uint32_t color = gc->GetBrush()->color;
    if (opaque != 0) {
        color |= 0xFF000000;
    }
    Band(gc, clipped.left, clipped.top, clipped.right, clipped.bottom, color);
    lastOutput_ = {clipped.left, clipped.top, clipped.right + 1, clipped.bottom + 1};
}

void eve2DRenderer::RectByPath(eveIGraphicContext* gc, const tq_tagRECT& r, uint8_t fill)
{
    const p2eFixed l = p2eFixed{r.left} << 16, t = p2eFixed{r.top} << 16;
    const p2eFixed rr = (p2eFixed{r.right} + 1) << 16, b = (p2eFixed{r.bottom} + 1) << 16;
    tq_tagPATH* path = pathBuffer_;
    path[0] = {kPathMoveClosed, l, t};
    path[1] = {kPathLineTo, l, b};
    path[2] = {kPathLineTo, rr, b};
    path[3] = {kPathLineTo, rr, t};
    path[4] = {kPathLineTo, l, t};
    path[5] = {kPathEnd, 0, 0};
    const ST_EVE_PEN& pen = *gc->GetPen();
    if (fill == 0 && pen.dashStyle == 2) {
        RenderPathDotStraight(gc, path, pen.dashLength, 6);
    } else {
        RenderPath(gc, path, fill, nullptr, nullptr);
    }
}

int eve2DRenderer::DrawPolygon(eveIGraphicContext* gc, tq_tagPOINT* points, int count, uint8_t fill)
{
    if (points == nullptr || count < 2 || !Target(gc).Valid()) {
        return 0;
    }
    if (fill == 0) {
        return DrawPolyLine(gc, points, count);
    }
    if (gc->GetBrush()->style == kEveBrushPlain) {
        return PolygonPlain(gc, points, count);
    }
    return PolygonByPath(gc, points, count, fill);
}

int eve2DRenderer::PolygonPlain(eveIGraphicContext* gc, tq_tagPOINT* points, int count)
{
    Target target(gc);
    eve2DClipPolygon clipper(&target.clip);
    const std::vector<tq_tagPOINT> clipped = clipper.IntersectPolygon(points, count);
    if (clipped.size() < 3) {
        return 0;
    }
    eve2DScanLine scan(this, std::abs(target.clip.bottom) + 1);
    scan.MoveTo(clipped[0].x, clipped[0].y);
    for (size_t i = 1; i < clipped.size(); ++i) {
        scan.AddLine(clipped[i - 1].x, clipped[i - 1].y, clipped[i].x, clipped[i].y);
    }
    scan.ClosePath(clipped.back().x, clipped.back().y);
    if (scan.ScanFillNonZero(gc) == 0 && count == 4 && clipped.size() == 4) {
        // A quadrilateral too flat to hold a crossing is drawn as its outline.
        const ST_EVE_PEN saved = *gc->GetPen();
        ST_EVE_PEN thin;
        thin.color = gc->GetBrush()->color;
        gc->SetPen(&thin);
        DrawPolyLine(gc, clipped.data(), 4);
        gc->SetPen(&saved);
    }
    tq_tagRECT box{clipped[0].x, clipped[0].y, clipped[0].x, clipped[0].y};
    for (const tq_tagPOINT& p : clipped) {
        box = Union(box, {p.x, p.y, p.x, p.y});
    }
    lastOutput_ = {box.left, box.top, box.right + 1, box.bottom + 1};
    return 1;
}

int eve2DRenderer::PolygonByPath(eveIGraphicContext* gc, tq_tagPOINT* points, int count, uint8_t fill)
{
    // The path buffer holds 61 points; a larger polygon gets a buffer of its own size.
    std::vector<tq_tagPATH> large;
    tq_tagPATH* path = pathBuffer_;
    if (count + 2 > kPathBufferSize) {
        try {
            large.resize(static_cast<size_t>(count) + 2);
        } catch (const std::bad_alloc&) {
            pl_ITrace_OutputString("[EVE_2DREnderer] Path Buffer Overflow\n");
            return 0;
        }
        path = large.data();
    }
    if (count <= 4) {
        int minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
        for (int i = 1; i < count; ++i) {
            minX = std::min(minX, points[i].x);
            maxX = std::max(maxX, points[i].x);
            minY = std::min(minY, points[i].y);
            maxY = std::max(maxY, points[i].y);
        }
        // Centres in 16.16: inclusive corners become exclusive edges.
        const p2eFixed cx = (p2eFixed{minX} << 16) + ((p2eFixed{maxX} - minX + 1) << 16) / 2;
        const p2eFixed cy = (p2eFixed{minY} << 16) + ((p2eFixed{maxY} - minY + 1) << 16) / 2;
        // The largest coordinate has no next pixel to move to: it stays.
        const auto bump = [](int32_t& v, p2eFixed centre) {
            v += (p2eFixed{v} << 16) >= centre && v < INT32_MAX ? 1 : 0;
        };
        for (int i = 0; i < count; ++i) {
            bump(points[i].x, cx);
            bump(points[i].y, cy);
        }
    }
    path[0] = {kPathMoveClosed, p2eFixed{points[0].x} << 16, p2eFixed{points[0].y} << 16};
    for (int i = 1; i < count; ++i) {
        path[i] = {kPathLineTo, p2eFixed{points[i].x} << 16, p2eFixed{points[i].y} << 16};
    }
    path[count] = {kPathLineTo, path[0].x, path[0].y};
    path[count + 1] = {kPathEnd, 0, 0};
    return RenderPath(gc, path, fill, nullptr, nullptr);
}

int eve2DRenderer::DrawPolyLine(eveIGraphicContext* gc, const tq_tagPOINT* points, int count)
{
    if (points == nullptr || count < 2 || gc->GetPen()->width == 0) {
        return 0;
    }
    tq_tagRECT box{};
    for (int i = 0; i < count; ++i) {
        tq_tagPOINT a = points[i];
        tq_tagPOINT b = points[(i + 1) % count];
        lastOutput_ = {0, 0, 0, 0};
        DrawLine(gc, &a, &b);
        box = i == 0 ? lastOutput_ : Union(box, lastOutput_);
    }
    lastOutput_ = box;
    return 1;
}

void eve2DRenderer::MakeCirclePath(p2eFixed cx, p2eFixed cy, p2eFixed r, tq_tagPATH out[kCirclePoints + 1])
{
    for (int i = 0; i < kCirclePoints; ++i) {
        const p2eFixed a = static_cast<p2eFixed>(i % 128) * 3216;
        out[i] = {i == 0 ? kPathMoveClosed : kPathLineTo, cx + p2eMul(r, p2emCos(a)), cy - p2eMul(r, p2emSin(a))};
    }
    out[kCirclePoints] = {kPathEnd, 0, 0};
}

int eve2DRenderer::DrawCircle(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill)
{
    if (rect == nullptr || !Target(gc).Valid() || (fill == 0 && gc->GetPen()->width == 0)) {
        return 0;
    }
    const p2eFixed w = std::llabs(p2eFixed{rect->right} - rect->left) + 1;
    const p2eFixed h = std::llabs(p2eFixed{rect->bottom} - rect->top) + 1;
    const p2eFixed r = (std::min(w, h) << 16) / 2;
    tq_tagPATH circle[kCirclePoints + 1];
    MakeCirclePath((p2eFixed{rect->left} << 16) + (w << 16) / 2, (p2eFixed{rect->top} << 16) + (h << 16) / 2, r,
                   circle);
    return RenderPath(gc, circle, fill, nullptr, nullptr);
}

int eve2DRenderer::DrawEllipse(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill)
{
    if (rect == nullptr || !Target(gc).Valid() || (fill == 0 && gc->GetPen()->width == 0)) {
        return 0;
    }
    const p2eFixed W = std::llabs(p2eFixed{rect->right} - rect->left);
    const p2eFixed H = std::llabs(p2eFixed{rect->bottom} - rect->top);
    const p2eFixed a = (W + 1) / 2, b = (H + 1) / 2;
    const p2eFixed left = std::min(rect->left, rect->right), top = std::min(rect->top, rect->bottom);
    const p2eFixed cx = left + a, cy = top + b;
    if (a == b) {
        tq_tagPATH circle[kCirclePoints + 1];
        MakeCirclePath(cx << 16, cy << 16, a << 16, circle);
        return RenderPath(gc, circle, fill, nullptr, nullptr);
    }
    const auto near = [](p2eFixed e) { return (35 * e + 192 - (35 * e) % 128) >> 7; };
    const auto far = [](p2eFixed e) { return ((35 * e) % 128 - 128 + 35 * e + 64) >> 7; };
    const p2eFixed ax = near(W), bx = far(W), ay = near(H), by = far(H);
    const p2eFixed right = left + W, bottom = top + H;
    const auto P = [](p2eFixed v) { return v << 16; };
    const tq_tagBPATH bpath[] = {
        {kPathMoveClosed, 0, 0, 0, 0, P(left), P(cy)},
        {kPathCurveTo, P(left), P(cy - ay), P(cx - ax), P(top), P(cx), P(top)},
        {kPathCurveTo, P(cx + bx), P(top), P(right), P(cy - ay), P(right), P(cy)},
        {kPathCurveTo, P(right), P(cy + by), P(cx + bx), P(bottom), P(cx), P(bottom)},
        {kPathCurveTo, P(cx - ax), P(bottom), P(left), P(cy + by), P(left), P(cy)},
        {kPathEnd, 0, 0, 0, 0, 0, 0},
    };
    p2eBezier bezier;
    tq_tagPATH* path = bezier.MakePath(bpath);
    if (path == nullptr) {
        return 0;
    }
    const int drawn = RenderPath(gc, path, fill, nullptr, nullptr);
    _p2eFree(path);
    return drawn;
}

int eve2DRenderer::DrawSpline(eveIGraphicContext* gc, tq_tagPOINT* points, int count)
{
    if (points == nullptr || count < 3 || !Target(gc).Valid()) {
        return 0;
    }
    const auto P = [](int v) { return p2eFixed{v} << 16; };
    const tq_tagPOINT& c1 = points[count - 3];
    const tq_tagPOINT& c2 = points[count - 2];
    const tq_tagPOINT& e = points[count - 1];
    const tq_tagBPATH bpath[] = {
        {kPathMoveOpen, 0, 0, 0, 0, P(points[0].x), P(points[0].y)},
        {kPathCurveTo, P(c1.x), P(c1.y), P(c2.x), P(c2.y), P(e.x), P(e.y)},
        {kPathEnd, 0, 0, 0, 0, 0, 0},
    };
    p2eBezier bezier;
    tq_tagPATH* path = bezier.MakePath(bpath);
    if (path == nullptr) {
        return 0;
    }
    const int drawn = RenderPath(gc, path, 0, nullptr, nullptr);
    _p2eFree(path);
    return drawn;
}

int eve2DRenderer::RenderPathDotStraight(eveIGraphicContext* gc, const tq_tagPATH* path, int size, int type)
{
    if (size == 0 || path == nullptr) {
        return 0;
    }
    if (type == 3) {
        return RenderDotCircle(gc, path, size);
    }
    if (type != 6) {
        return 0;
    }
    const tq_tagPATH* p = path;
    if (!(p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y)) {
        return 0;
    }
    const int sides[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    for (const auto& side : sides) {
        const tq_tagPATH two[3] = {p[side[0]], p[side[1]], {kPathEnd, 0, 0}};
        RenderDotCircle(gc, two, size);
    }
    return 1;
}

int eve2DRenderer::RenderDotCircle(eveIGraphicContext* gc, const tq_tagPATH* path, int size)
{
    Target target(gc);
    if (!target.Valid() || path == nullptr || path[0].code == kPathEnd || path[1].code == kPathEnd ||
        path[2].code != kPathEnd) {
        return 0;
    }
    const bool alongX = path[0].y == path[1].y;
    const auto along = [alongX](const tq_tagPATH& e) { return alongX ? e.x : e.y; };
    const tq_tagPATH& s = along(path[0]) <= along(path[1]) ? path[0] : path[1];
    const tq_tagPATH& e = along(path[0]) <= along(path[1]) ? path[1] : path[0];
    const p2eFixed d = along(e) - along(s);
    const p2eFixed c = p2eFixed{size} << 16;
    p2eFixed n = 1;
    if (d != 0 && along(s) >= 0 && along(e) >= 0) {
        n = std::max<p2eFixed>(d / (2 * c), 1);
    }
    const tq_tagRECT clip = target.Exclusive();
    const uint32_t color = gc->GetPen()->color;
    tq_tagRECT box{};
    // Every dot is the same circle moved: its points once, round the origin, and their extent.
    tq_tagPATH round[kCirclePoints + 1];
    MakeCirclePath(0, 0, c / 2, round);
    p2eFixed left = 0, top = 0, right = 0, bottom = 0;
    for (int k = 0; k < kCirclePoints; ++k) {
        left = std::min(left, round[k].x);
        right = std::max(right, round[k].x);
        top = std::min(top, round[k].y);
        bottom = std::max(bottom, round[k].y);
    }
    for (p2eFixed i = 0; i < (n >= 2 ? n : 1); ++i) {
        const p2eFixed offset = n >= 2 ? d * i / (n - 1) : 0;
        const p2eFixed cx = s.x + (alongX ? offset : 0), cy = s.y + (alongX ? 0 : offset);
        const tq_tagRECT extent = p2eVector::PixelBox(cx + left, cy + top, cx + right, cy + bottom);
        // The fill keeps every point of a figure within its range in its edges, so such a dot's
        // boundary is its points' box whatever its size; beyond the range the fill drops it.
        const bool whole = WithinLimit(cx + left, kP2eCoordinateLimit) &&
                           WithinLimit(cx + right, kP2eCoordinateLimit) && WithinLimit(cy + top, kP2eCoordinateLimit) &&
                           WithinLimit(cy + bottom, kP2eCoordinateLimit);
        if (whole && (extent.right <= clip.left || extent.left >= clip.right || extent.bottom <= clip.top ||
                      extent.top >= clip.bottom)) {
            lastOutput_ = extent;  // a dot wholly outside the clip paints nothing
        } else {
            tq_tagPATH dot[kCirclePoints + 1];
            for (int k = 0; k <= kCirclePoints; ++k) {
                dot[k] = {round[k].code, round[k].x + cx, round[k].y + cy};
            }
            p2eVector vector;
            vector.MakeFillVector(dot, 1, kRuleNonZero);
            vector.Render(target.pixels, target.width, color, &clip, &lastOutput_);
        }
        box = i == 0 ? lastOutput_ : Union(box, lastOutput_);
    }
    lastOutput_ = box;
    return 1;
}
