// The engine's drawing context: the anti-aliased geometry pipeline over a bound RGB565
// bitmap. One rasterizer serves every operation and is left reset after each; the pixel
// format and renderer exist only while a target is bound, so an unbound context draws
// nothing. Rotation and flip are applied by the shape operations through an affine matrix
// about the figure clip box or the shape's own box.
#pragma once

#include <agg_conv_dash.h>
#include <agg_conv_transform.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"
#include "graphics/agg_rasterizer_start.h"
#include "graphics/agg_stroke_snap.h"
#include "graphics/bobj_path.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_path_build.h"
#include "graphics/tq_pen.h"

class BRgn2;
class agg_gradient_coner;
struct _tagLOGDASH;

using agg_renderer_rgb565 = agg_renderer_base<agg_pixfmt_rgb565>;

class TqDC : public TqDCBase {
public:
    TqDC();
    ~TqDC() override;

    // ---- the virtual operations, in slot order ----
    // 1 when bound; 0 and the previous binding kept for a null handle or DIB, or a DIB
    // that is not a 16-bit device bitmap.
    int setBitmapDC(_TqBitmap* bitmap) override;
    int32_t setROP2(int32_t rop) override;
    // A null argument is ignored and answers null; otherwise the previous one.
    TqPen* setPen(TqPen* pen) override;
    TqKdwBrush* setBrush(TqKdwBrush* brush) override;
    TqPen* setPen(TqKdwPen* pen) override;
    BFont* setFont(BFont* font) override;
    int PtVisible(int32_t x, int32_t y) override;
    using TqDCBase::PtVisible;
    void intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void setClipRect(const _TqRect* rect) override;
    // Between beginPath and endPath every drawing operation is recorded, not drawn.
    void beginPath(char clear) override;
    void endPath() override;
    void abortPath() override;
    int fillPath() override;
    int strokePath() override;
    int selectClipPath(unsigned char mode) override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void frameRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour) override;
    void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                       uint8_t b) override;
    void roundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) override;
    void fillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) override;
    void frameRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) override;
    void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void frameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void polyline(tagBPoint* points, unsigned count) override;
    void polyline(BPoint* points, unsigned count) override;
    void polylineTo(tagBPoint* points, unsigned count) override;
    void polygon(tagBPoint* points, unsigned count) override;
    void fillPolygon(tagBPoint* points, unsigned count) override;
    void framePolygon(tagBPoint* points, unsigned count) override;
    void polyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) override;
    void fillPolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) override;
    void framePolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) override;
    void polyBezier(tagBPoint* points, int count) override;
    void fillPolyBezier(tagBPoint* points, int count) override;
    void framePolyBezier(tagBPoint* points, int count) override;
    void polyBezierTo(tagBPoint* points, int count) override;
    void arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void frameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void fillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    void framePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override;
    // Pictures of 1, 4, 8 or 16 bits: 1 when drawn. A negative width mirrors (both negative
    // cancel out); a mask is an 8-bit DIB of the source's size, or nothing is drawn.
    int bitBlt(int32_t dx, int32_t dy, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
               unsigned long transparent, unsigned long rop, _tBITMAPINFOHEADER* mask) override;
    int stretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh, unsigned long transparent, unsigned long rop,
                   _tBITMAPINFOHEADER* mask) override;
    int stretchBltYield(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                        int32_t sy, int32_t sw, int32_t sh, unsigned long transparent, unsigned long rop,
                        _tBITMAPINFOHEADER* mask) override;
    void tileImage(_tBITMAPINFOHEADER* source, BRect* area, int32_t scalePercent) override;
    int drawMaskImage(_tBITMAPINFOHEADER* source, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      _tBITMAPINFOHEADER* mask) override;

    // ---- image drawing ----
    // The worker of the blits: the source run (sx, sy, sw, sh) onto (dx, dy, dw, dh),
    // scaled only with `stretch`. 1 when it drew.
    int bitBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy,
               int32_t sw, int32_t sh, char stretch, unsigned long transparent, unsigned long rop,
               _tBITMAPINFOHEADER* mask);

    // ---- recorded paths ----
    // While recording: close with a closing line (1, 1), close for filling (1, 0), or choose
    // the start-position type (0, type); otherwise nothing.
    void closePath();
    void closeFillPath();
    void setStartPostionType(unsigned char type);
    // The recorded path drawn once, or once per clip band.
    int clipDrawPath(char fill);
    // Fills (1) or strokes (0) the recorded path, which stays; 0 without one.
    int drawPath(char fill);
    // The objects that carry the pen's head and tail arrows (either pointer may be null);
    // -1 for none.
    static void getArrowIndexFromObjPath(const TqLOGOBJPATH* path, int* head, int* tail);
    BObjPath objPath;

    // ---- target ----
    void clearBitmapDC();
    bool isBound() const { return renderer != nullptr; }
    // The whole target at full opacity, whatever the clip, region or raster operation.
    void clear(uint8_t r, uint8_t g, uint8_t b);
    void clear(uint32_t colour);

    // ---- clipping ----
    // The previous region; null allowed. The region is sized to the target.
    BRgn2* setClipRgn(BRgn2* region);
    void clearClipRgn();
    // Replaces the figure's bounds as the box of fills and of the rotation; allocation
    // failure leaves it as it was.
    void setFigureClipBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void setFigureClipBox(_TqRect box);
    void clearFigureClipBox();

    // ---- lines ----
    // lineTo at the threshold gamma.
    void primitiveLineTo(double x, double y);
    // The current pen's cap and join; 0 without a pen or for the null pen.
    uint8_t getLineCap() const;
    uint8_t getLineJoin() const;

    // ---- transforms (each post-multiplies the matrix) ----
    // Rotation by the context's angle and flip about the centre (x + cx, y + cy).
    void setTranslation(agg::trans_affine& matrix, double x, double y, double cx, double cy) const;
    // The same about a box; integer halves (at quarter-turn angles) keep whole-pixel lines on
    // pixel boundaries.
    void setTranslationByRect(agg::trans_affine& matrix, double left, double top, double right, double bottom,
                              char integerHalves) const;
    static void setRotation(agg::trans_affine& matrix, double x, double y, double cx, double cy, double angle);
    // Device space to the space of a w × h image scaled and rotated about its centre with
    // the scaled image's top-left at (x, y).
    static void setFillTranslation(agg::trans_affine& matrix, double x, double y, double w, double h, double angle,
                                   double scale);

    // ---- fill pipeline ----
    // Fills the outline held by the rasterizer with the current brush over the box; always
    // leaves the rasterizer reset. Never yields. The sweep uses a scanline of its own (the
    // argument is not touched), so a caller's scanline never sees a failed growth.
    void fillFigure(agg::scanline_u8& sl, double left, double top, double right, double bottom, char ellipseFlag);
    // A figure without area as a one-pixel line in the brush.
    void fillLineFigure(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void fillLineFigure(agg_path_base& path, const _TqRect* box);
    template <class VertexSource>
    void addRasterizerPath(VertexSource& source)
    {
        rasterizer.add_path(source);
    }
    template <class VertexSource>
    void addRasterizerTransFillPath(VertexSource& source, agg::trans_affine& matrix);
    void addRasterizerTransFillLinePath(agg_path_base& path, agg::trans_affine& matrix, int32_t width);
    // No cells, gamma 0, aliasing, continuation and start-position type off, non-zero rule,
    // the target as the clip box (the clip rectangle is the renderer's).
    void resetRasterizer();

    // ---- shape workers (each 1 when it reached the drawing) ----
    int rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, char fill);
    int roundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh, char fill);
    int ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom, char fill);
    int arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end, char fill,
            unsigned char kind);
    int fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end, char pie);
    int polyline(tagBPoint* points, unsigned count, char closed);
    int polyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons, char fill);
    int polyBezier(tagBPoint* points, int count, char fill, char fromCurrent);
    int lineTo(tagBDPoint* from, tagBDPoint* to, _tagLOGARROW* head, _tagLOGARROW* tail);

    // ---- stroke pipeline ----
    // Renders the strokes in the rasterizer with the current pen; leaves it reset. The
    // sweep uses a scanline of its own, as fillFigure's does.
    void frameFigure(agg::scanline_u8& sl);
    // Compound sub-lines, TqMalloc'd arrays the caller frees; null for a single line.
    double* getLineStylePos(double x1, double y1, double x2, double y2);
    double* getLineStyleRectPos(double left, double top, double right, double bottom);
    double* getLineStyleEllipsePos(double rx, double ry);
    double* getLineStyleRoundRectPos(double left, double top, double right, double bottom, double rx, double ry);
    // One arrow head at (x, y) pointing back along (dx, dy); a null arrow adds nothing.
    void addArrowPath(const _tagLOGARROW* arrow, const agg::trans_affine& matrix, double dx, double dy, double x,
                      double y);

    // ---- stroke and dash templates (graphics/tq_dc_stroke_templates.h) ----
    // Width 0: the pen's width and cap; a compound sub-line's own width: butt ends. Dashes
    // are scaled by dashScale (a sub-ellipse's); a null, empty or unusable list strokes solid.
    template <class VertexSource>
    void addRasterizerPath2(VertexSource& a, VertexSource& b);
    template <class VertexSource>
    void addRasterizerPath3(VertexSource& a, VertexSource& b, VertexSource& c);
    template <class VertexSource>
    void addRasterizerStrokePath(VertexSource& source, double strokeWidth = 0);
    template <class VertexSource>
    void addRasterizerTransStrokePath(VertexSource& source, agg::trans_affine& matrix, double strokeWidth = 0);
    template <class VertexSource>
    void addRasterizerDashStrokePath(VertexSource& source, _tagLOGDASH* dashes, int count, double strokeWidth = 0,
                                     double dashScale = 1);
    template <class VertexSource>
    void addRasterizerTransDashStrokePath(VertexSource& source, agg::trans_affine& matrix, _tagLOGDASH* dashes,
                                          int count, double strokeWidth = 0, double dashScale = 1);
    void addRasterizerFillLinePath(agg_path_base& path, int32_t lineWidth);
    template <class VertexSource>
    void configureStroke(agg_conv_stroke<VertexSource>& stroke, double strokeWidth) const;
    // Dash lists that AGG's dash generator could loop on forever (no positive finite length,
    // a negative or non-finite entry) are refused.
    static bool usableDashes(const _tagLOGDASH* dashes, int count, double scale);
    // Beyond this many dash periods a figure is dashed only inside dashWindow: the target
    // grown by the stroke's reach, in the figure's space before the matrix.
    static constexpr double kMaxDashesWalked = 65536;
    static double dashPeriod(const _tagLOGDASH* dashes, int count, double scale);
    agg::rect_d dashWindow(const agg::trans_affine& matrix, double strokeWidth) const;
    template <class VertexSource, class Stroke>
    void addDashedStroke(VertexSource& source, const agg::trans_affine& matrix, const _tagLOGDASH* dashes, int count,
                         double strokeWidth, double dashScale, Stroke stroke);
    template <class VertexSource>
    static void addDashes(agg::conv_dash<VertexSource>& dash, const _tagLOGDASH* dashes, int count, double scale);

    // ---- state ----
    BRgn2* clipRegion = nullptr;
    BRgn2* ownClipRegion = nullptr;
    agg_row_accessor<unsigned char> renderBuffer{};
    agg_pixfmt_rgb565* pixelFormat = nullptr;
    agg_renderer_rgb565* renderer = nullptr;
    agg_rasterizer_scanline_aa rasterizer;
    uint8_t recording = 0;
    _TqRect* figureClipBox = nullptr;
    uint8_t strokeGammaMode = 1;

    // Before every render: the region's current mask, since a shape added to the region in
    // force frees the mask the renderer was given. A mask set on the renderer directly stays.
    void RefreshClipMask();

private:
    struct PictureSpans;
    template <class Accessor>
    void RenderPicture(PictureSpans& picture);
    template <class Accessor>
    bool RenderPictureGuarded(PictureSpans& picture, uint32_t trop);
    // The brush's picture over the box: tiled from its corner, or stretched over it.
    void FillTiledPicture(TqKdwBrush& brush, double left, double top, double right, double bottom);
    void FillStretchedPicture(TqKdwBrush& brush, double left, double top, double right, double bottom);

    // The mask the region gave the renderer, to tell it from a mask set directly.
    const uint8_t* regionMask = nullptr;

    // A stroke's width: the one given, else the current pen's (1 without a pen).
    double StrokeWidthOrPen(double strokeWidth) const
    {
        return strokeWidth > 0 ? strokeWidth : (curPen != nullptr ? curPen->width : 1);
    }

    void ApplyClipBox();
    // The clip rectangle as the renderer's pixel box (the whole target without one).
    void ApplyPixelClip();
    void ApplyClipMask();
    void FitRegionToTarget(BRgn2& region);
    static BRgn2* NewOwnRegion();
    void DeleteOwnRegion();
    void FillWithBrush(agg::scanline_u8& sl, double left, double top, double right, double bottom, char ellipseFlag);
    void UprightContentBox(double& left, double& top, double& right, double& bottom) const;
    void FillSolid(agg::scanline_u8& sl, const agg::rgba8& colour);
    void FillPattern(agg::scanline_u8& sl, agg_row_accessor_u8& pattern, double left, double top);
    void FillGradient(agg::scanline_u8& sl, double left, double top, double right, double bottom, char ellipseFlag);
    static void InitCorner(agg_gradient_coner& corner, int8_t variant, double left, double top, double right,
                           double bottom);
    void CentreMatrix(agg::trans_affine& matrix, double left, double top, double h, double v, bool rotateWithShape,
                      char ellipseFlag) const;
};

// The bounding box of the rectangle rotated by angle degrees about its centre.
void rotateBoundaryPos(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, double angle);

template <class VertexSource>
void TqDC::addRasterizerTransFillPath(VertexSource& source, agg::trans_affine& matrix)
{
    agg::conv_transform<VertexSource> transformed(source, matrix);
    rasterizer.add_path(transformed);
}

#include "graphics/tq_dc_stroke_templates.h"
