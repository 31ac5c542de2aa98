// The 2D renderer: pixels, lines, rectangles, polygons, ellipses, circles, a spline and
// paths. Plain cases go straight into the RGB565 frame buffer in whole pixels; the rest
// become paths that the vector engine fills or strokes with anti-aliasing.
#pragma once

#include "shell_graphics/eveI2DRenderer.h"
#include "shell_graphics/eve_types.h"

class eveIGraphicContext;

class eve2DRenderer final : public eveI2DRenderer {
public:
    // Room in the path buffer: a rectangle, a line or a polygon of up to 61 points.
    static constexpr int kPathBufferSize = 64;
    static constexpr int kCirclePoints = 129;

    eve2DRenderer() = default;

    int DrawPixel(eveIGraphicContext* gc, tq_tagPOINT* p) override;
    uint32_t GetPixel(eveIGraphicContext* gc, int x, int y) override;
    int DrawLine(eveIGraphicContext* gc, tq_tagPOINT* p0, tq_tagPOINT* p1) override;
    int DrawRect(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill, uint8_t opaque) override;
    int DrawPolygon(eveIGraphicContext* gc, tq_tagPOINT* points, int count, uint8_t fill) override;
    int DrawEllipse(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill) override;
    int DrawSpline(eveIGraphicContext* gc, tq_tagPOINT* points, int count) override;
    int DrawCircle(eveIGraphicContext* gc, tq_tagRECT* rect, uint8_t fill) override;
    int RenderPath(eveIGraphicContext* gc, tq_tagPATH* path, uint8_t fill, void** cache, int* size) override;
    int ReleasePathCache(void*) override { return 0; }
    int RenderPathCache(void*, tq_tagRECT*) override { return 0; }
    int GetLastOutputBoundary(tq_tagRECT* rect) override;
    int GetFillBoundary(tq_tagRECT*) override { return 0; }
    void SetXORMode(uint32_t* color) override { xorColor_ = color; }
    void SetPaintMode() override { xorColor_ = nullptr; }

    int DrawPolyLine(eveIGraphicContext* gc, const tq_tagPOINT* points, int count);
    // Round dots of `size` pixels along a two-point path.
    int RenderDotCircle(eveIGraphicContext* gc, const tq_tagPATH* path, int size);
    // Dots along a line (type 3) or the four sides of a rectangle path (type 6).
    int RenderPathDotStraight(eveIGraphicContext* gc, const tq_tagPATH* path, int size, int type);

private:
    struct Target;
    // The 129-point circle path (and its end element) into `out`.
    static void MakeCirclePath(p2eFixed cx, p2eFixed cy, p2eFixed r, tq_tagPATH out[kCirclePoints + 1]);
    void LineDirect(eveIGraphicContext* gc, int x0, int y0, int x1, int y1);
    void LineByPath(eveIGraphicContext* gc, int x0, int y0, int x1, int y1);
    void RectOutline(eveIGraphicContext* gc, const tq_tagRECT& given, const tq_tagRECT& clipped);
    void RectFill(eveIGraphicContext* gc, const tq_tagRECT& clipped, uint8_t opaque);
    void RectByPath(eveIGraphicContext* gc, const tq_tagRECT& clipped, uint8_t fill);
    int PolygonPlain(eveIGraphicContext* gc, tq_tagPOINT* points, int count);
    int PolygonByPath(eveIGraphicContext* gc, tq_tagPOINT* points, int count, uint8_t fill);
    // Fills rows [top, bottom] x columns [left, right] (clipped already) in the colour's mode.
    void Band(eveIGraphicContext* gc, int left, int top, int right, int bottom, uint32_t color);

    tq_tagRECT lastOutput_{0, 0, 0, 0};
    uint32_t* xorColor_ = nullptr;
    tq_tagPATH pathBuffer_[kPathBufferSize] = {};
};
