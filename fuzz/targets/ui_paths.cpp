// The UI rasteriser's path filling and stroking. The first 8 bytes are the pen and brush
// (width, cap, join, dash style, dash and gap lengths, the brush's style bits, the miter
// limit's shift); then 9-byte elements: a code byte (its low two bits: a closed move, an
// open move or a line; its top bits a shift of up to 31 places) and x, y as little-endian
// 32-bit words in 16.16, each shifted left by the shift, so that coordinates reach the ends
// of 64 bits. The path is filled, stroked and drawn as a polygon into a small buffer whose
// words the sanitizers guard exactly; a component block left behind aborts.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/component_heap.h"
#include "harness.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"

namespace {

constexpr size_t kPenBrushBytes = 8;
constexpr size_t kElement = 9;
constexpr size_t kMaxElements = 2048;

int32_t Word(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

ST_EVE_PEN PenOf(const uint8_t* h)
{
    ST_EVE_PEN pen;
    pen.color = 0xC000FF00;
    pen.width = static_cast<uint16_t>(h[0] < 0xF0 ? h[0] / 8 : (h[0] - 0xF0) * 4096);
    pen.cap = h[1] % 3;
    pen.join = h[2] % 3;
    pen.dashStyle = h[3] % 5;
    pen.dashLength = h[4];
    pen.gapLength = h[5];
    pen.miterLimit = static_cast<int32_t>(uint32_t{1} << (h[7] % 32));
    pen.smooth = h[7] >> 7;
    return pen;
}

void Draw(eveGraphicContext& gc, std::vector<tq_tagPATH>& path, std::vector<tq_tagPOINT>& points)
{
    gc.RenderPath(path.data(), 1, nullptr, nullptr);
    gc.RenderPath(path.data(), 0, nullptr, nullptr);
    gc.FillPolygon(points.data(), static_cast<int>(points.size()));
    gc.DrawPolygon(points.data(), static_cast<int>(points.size()));
    gc.DrawSpline(points.data(), static_cast<int>(points.size()));
}

}  // namespace

int FuzzUiPaths(const uint8_t* data, size_t size)
{
    if (size < kPenBrushBytes) {
        return 0;
    }
    const long blocks = common::ComponentHeapBlocksInUse();
    std::vector<tq_tagPATH> path;
    std::vector<tq_tagPOINT> points;
    for (size_t at = kPenBrushBytes; at + kElement <= size && path.size() < kMaxElements; at += kElement) {
        const uint8_t code = data[at];
        const int shift = code >> 3;
        const uint32_t kind = code & 3;
        const int32_t x = Word(data + at + 1), y = Word(data + at + 5);
        const auto wide = [shift](int32_t v) {
            return static_cast<p2eFixed>(static_cast<uint64_t>(int64_t{v}) << shift);
        };
        path.push_back({kind == 0 ? kPathMoveClosed : kind == 1 ? kPathMoveOpen : kPathLineTo, wide(x), wide(y)});
        points.push_back({x >> 16, y >> 16});
    }
    if (!path.empty()) {
        path.front().code = kPathMoveClosed;
    }
    path.push_back({kPathEnd, 0, 0});
    {
        std::vector<uint16_t> pixels(61 * 47);
        eveFrameBuffer* fb = new eveFrameBuffer(pixels.data(), 61, 47);
        eveGraphicContext gc(fb);
        eve2DRenderer renderer;
        gc.Set2DRenderer(&renderer);
        const ST_EVE_PEN pen = PenOf(data);
        gc.SetPen(&pen);
        ST_EVE_BRUSH brush;
        brush.color = 0x80FF0000;
        brush.style = data[6] & (kEveBrushPlain | kEveBrushEvenOdd | kEveBrushLinear | kEveBrushRadial);
        const ST_EVE_GRADIENT_STOP stops[] = {{0x10000, 0, 0, 255, 255}, {0, 255, 0, 0, 128}};
        const int32_t geometry[6] = {3, 4, 50, 40, 30, 20};
        std::copy(geometry, geometry + 6, brush.geometry);
        brush.stops = const_cast<ST_EVE_GRADIENT_STOP*>(stops);
        brush.stopCount = 2;
        gc.SetBrush(&brush);
        brush.stops = nullptr;
        brush.stopCount = 0;
        Draw(gc, path, points);
    }
    if (common::ComponentHeapBlocksInUse() != blocks) {
        std::abort();
    }
    return 0;
}
