// The outline painted: plain polygons drawn at once, segment lists walked into recorded
// sub-paths that are filled (with the shading list's face brushes) and stroked one by one,
// and the picture of a picture frame. Every context setting a draw changes is put back
// however the draw ends, an engine error unwinding through it included.
// The engine units first: the page model redeclares one of their C functions.
#include "ebase/tq_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ebase/tq_alloc.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_dc_saved_state.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "kdw_shape_paint.h"

namespace {

// A decoded picture freed when the draw ends, unless the image record took it over.
struct OwnedPicture {
    _tBITMAPINFOHEADER* picture = nullptr;
    char owned = 0;
    ~OwnedPicture()
    {
        if (owned != 0) {
            TqFree(picture);
        }
    }
};

constexpr uint32_t kScaledOption = 0x10000000;

// The walk of a segment list into the context's recorded path.
class SegmentWalk {
public:
    SegmentWalk(KDWShape& shape, ShapePainterView* view, BPoint offset, TqKdwBrush& mainBrush, TqKdwBrush& shadingBrush,
                TqKdwPen& pen, BArray<tagBPoint>& scratch, char shadowPass)
        : shape_(shape),
          view_(view),
          dc_(view->dc),
          offset_(offset),
          mainBrush_(mainBrush),
          shadingBrush_(shadingBrush),
          pen_(pen),
          scratch_(scratch),
          shadowPass_(shadowPass),
          shading_((shape.customFlags & kShapeShadingFromFirst) != 0 ? 0 : -1)
    {}

    void Run()
    {
        const uint32_t segments = shape_.geometry.segments.count();
        dc_->beginPath(1);
        bool endedLast = false;
        for (uint32_t i = 0; i < segments; ++i) {
            const _tagShapeSegment segment = shape_.geometry.segments[i];
            const bool last = i + 1 == segments;
            Segment(static_cast<uint16_t>(segment.kind), segment.count, last);
            endedLast = last && segment.kind == 17;
        }
        if (!endedLast) {
            EndSubPath(true);
        }
    }

private:
    // Device points of the run [s, s + n), cut to those that exist; null when none.
    tagBPoint* Run(uint32_t n, int& got)
    {
        got = static_cast<int>(std::min<uint32_t>(n, 0x7FFFFFFF));
        return twipsToDevicePoints(view_, shape_.points, static_cast<int>(std::min<uint32_t>(s_, 0x7FFFFFFF)), got,
                                   scratch_, offset_);
    }
    void Advance(uint64_t by) { s_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{s_} + by, 0xFFFFFFFF)); }
    void Note(const tagBPoint& p)
    {
        current_ = p;
        hasPoint_ = true;
    }

    void Segment(uint16_t kind, uint16_t n, bool last)
    {
        switch (kind) {
            case 1: Lines(n); break;
            case 2: Cubics(n); break;
            case 3: Quadratics(n); break;
            case 4: Moves(n); break;
            case 5:
            case 6:
            case 7:
            case 8: AngleArcs(n, kind >= 7); break;
            case 9:
            case 10:
            case 11:
            case 12: BoxArcs(n, kind >= 11); break;
            case 13: Advance(uint64_t{2} * n); break;
            case 14:
            case 15: Quadrants(n, kind == 14); break;
            case 16:
                if (hasPoint_) {
                    dc_->closePath();
                }
                hasPoint_ = false;
                break;
            case 17: EndSubPath(last); break;
            case 18: noFill_ = true; break;
            case 19: noLine_ = true; break;
            default: break;
        }
    }

    void Lines(uint16_t n)
    {
        int got = 0;
        if (tagBPoint* p = Run(n, got)) {
            dc_->polylineTo(p, static_cast<unsigned>(got));
            Note(p[got - 1]);
        }
        Advance(n);
    }

    void Cubics(uint16_t n)
    {
        int got = 0;
        tagBPoint* p = Run(uint32_t{3} * n, got);
        got -= got % 3;
        if (p != nullptr && got > 0) {
            dc_->polyBezierTo(p, got);
            Note(p[got - 1]);
        }
        Advance(uint64_t{3} * n);
    }

    // The cubic that is the quadratic from `from` over `control` to `to`: its control points
    // two thirds of the way from each end towards the quadratic's.
    template <class Point>
    static void ExactCubic(const Point& from, const Point& control, const Point& to, Point* out)
    {
        const auto towards = [](int32_t end, int32_t c) {
            return static_cast<int32_t>(std::lround(end + 2.0 * (static_cast<double>(c) - end) / 3));
        };
        out[0].x = towards(from.x, control.x);
        out[0].y = towards(from.y, control.y);
        out[1].x = towards(to.x, control.x);
        out[1].y = towards(to.y, control.y);
        out[2] = to;
    }

    // Each quadratic continues from the point before s, or from the current point when the
    // list starts here; without either it is skipped. The cubics are made in twips where the
    // points are, so that only their device points are rounded to whole pixels.
    void Quadratics(uint16_t n)
    {
        if (s_ > 0) {
            QuadraticsInTwips(n);
        } else if (hasPoint_) {
            QuadraticsFromTheCurrentPoint(n);
        }
        Advance(uint64_t{2} * n);
    }

    void QuadraticsInTwips(uint16_t n)
    {
        const BPointArray& twips = shape_.points;
        const uint32_t from = s_ - 1;
        const uint32_t after = from < twips.count() ? twips.count() - from - 1 : 0;
        const uint32_t pieces = std::min<uint32_t>(n, after / 2);
        BPointArray cubics;
        if (pieces == 0 || cubics.resize(3 * pieces) == 0) {
            return;
        }
        BPoint start = twips.point(from);
        for (uint32_t i = 0; i < pieces; ++i) {
            const BPoint end = twips.point(from + 2 + 2 * i);
            ExactCubic(start, twips.point(from + 1 + 2 * i), end, cubics.at(3 * i));
            start = end;
        }
        int got = static_cast<int>(3 * pieces);
        if (tagBPoint* p = twipsToDevicePoints(view_, cubics, 0, got, scratch_, offset_)) {
            dc_->polyBezierTo(p, got);
            Note(p[got - 1]);
        }
    }

    void QuadraticsFromTheCurrentPoint(uint16_t n)
    {
        int got = 0;
        tagBPoint* p = Run(uint32_t{2} * n, got);
        if (p == nullptr || scratch_.InsertAt(0, current_) == 0) {
            return;
        }
        p = scratch_.at(0);
        const int pieces = got / 2;
        BArray<tagBPoint> points;
        if (pieces > 0 && points.resize(static_cast<uint32_t>(3 * pieces)) != 0) {
            for (int i = 0; i < pieces; ++i) {
                ExactCubic(p[2 * i], p[2 * i + 1], p[2 * i + 2], points.at(static_cast<uint32_t>(3 * i)));
            }
            dc_->polyBezierTo(points.at(0), 3 * pieces);
            Note(points[3 * pieces - 1]);
        }
    }

    void Moves(uint16_t n)
    {
        int got = 0;
        if (tagBPoint* p = Run(n, got)) {
            for (int i = 0; i < got; ++i) {
                dc_->moveTo(p[i].x, p[i].y);
            }
            Note(p[got - 1]);
        }
        Advance(n);
    }

    void AngleArcs(uint16_t n, bool clockwise)
    {
        const BPointArray& twips = shape_.points;
        for (uint32_t a = 0; a < n; ++a) {
            const uint64_t at = uint64_t{s_} + uint64_t{3} * a;
            if (at + 3 > twips.count()) {
                break;
            }
            const BPoint centre = twips.point(static_cast<uint32_t>(at));
            const BPoint radii = twips.point(static_cast<uint32_t>(at + 1));
            const BPoint angles = twips.point(static_cast<uint32_t>(at + 2));
            BRect box(DeviceBox(view_,
                                BRect(SatSub(centre.x, radii.x), SatSub(centre.y, radii.y), SatAdd(centre.x, radii.x),
                                      SatAdd(centre.y, radii.y)),
                                offset_));
            TqNormalizePos(box.left, box.top, box.right, box.bottom);
            if (box.right == box.left || box.bottom == box.top) {
                continue;
            }
            const auto start = static_cast<float>(angles.x);
            const auto end = static_cast<float>(angles.y);
            if ((int64_t{angles.x} - angles.y) % 360 == 0) {
                // A whole ellipse is a closed figure of its own: a close after it must not
                // close a figure the context still holds from an earlier sub-path.
                dc_->ellipse(box.left, box.top, box.right, box.bottom);
                hasPoint_ = false;
                continue;
            }
            const double cx = (static_cast<double>(box.left) + box.right) / 2;
            const double cy = (static_cast<double>(box.top) + box.bottom) / 2;
            const double rx = (static_cast<double>(box.right) - box.left) / 2;
            const double ry = (static_cast<double>(box.bottom) - box.top) / 2;
            if (!hasPoint_) {
                double x = 0;
                double y = 0;
                getArcAngleToPoint(cx, cy, rx, ry, start, x, y);
                dc_->moveTo(x, y);
            }
            dc_->arcDirection = clockwise ? 2 : 1;
            dc_->arcTo(box.left, box.top, box.right, box.bottom, -start, -end);
            double ex = 0;
            double ey = 0;
            getArcAngleToPoint(cx, cy, rx, ry, end, ex, ey);
            Note(tagBPoint{static_cast<int32_t>(ex), static_cast<int32_t>(ey)});
        }
        Advance(uint64_t{3} * n);
    }

    void BoxArcs(uint16_t n, bool clockwise)
    {
        for (uint32_t a = 0; a < n; ++a) {
            int got = 4;
            const uint32_t saved = s_;
            Advance(uint64_t{4} * a);
            tagBPoint* p = Run(4, got);
            s_ = saved;
            if (p == nullptr || got < 4) {
                break;
            }
            const tagBPoint p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
            int32_t l = p0.x, t = p0.y, r = p1.x, b = p1.y;
            TqNormalizePos(l, t, r, b);
            if (r == l || b == t) {
                if (hasPoint_) {
                    tagBPoint pair[2] = {p2, p3};
                    dc_->polylineTo(pair, 2);
                } else {
                    dc_->moveTo(p2.x, p2.y);
                    dc_->lineTo(p3.x, p3.y);
                }
                Note(p3);
                continue;
            }
            const tagBDPoint c{(static_cast<double>(l) + r) / 2, (static_cast<double>(t) + b) / 2};
            const double rx = (static_cast<double>(r) - l) / 2;
            const double ry = (static_cast<double>(b) - t) / 2;
            const double k = ry / rx;
            const tagBDPoint m2{c.x + (p2.x - c.x) * k, static_cast<double>(p2.y)};
            const tagBDPoint m3{c.x + (p3.x - c.x) * k, static_cast<double>(p3.y)};
            const double a2 = getArcPointToDegree(c, m2);
            const double a3 = getArcPointToDegree(c, m3);
            if (!hasPoint_) {
                double x = 0;
                double y = 0;
                getArcAngleToPoint(c.x, c.y, rx, ry, -a2, x, y);
                dc_->moveTo(x, y);
            }
            dc_->arcDirection = clockwise ? 2 : 1;
            dc_->arcTo(l, t, r, b, static_cast<float>(a2), static_cast<float>(a3));
            double ex = 0;
            double ey = 0;
            getArcAngleToPoint(c.x, c.y, rx, ry, -a3, ex, ey);
            Note(tagBPoint{static_cast<int32_t>(ex), static_cast<int32_t>(ey)});
        }
        Advance(uint64_t{4} * n);
    }

    // A quarter ellipse's cubic leaves each end towards the corner its tangents meet at, by
    // the share of the radius that keeps the cubic on the ellipse (within 0.03 %); halfway,
    // it would sag up to 2.8 % of the radius inside it.
    static tagBPoint Towards(const tagBPoint& end, const tagBPoint& corner)
    {
        const auto along = [](int32_t from, int32_t to) {
            const double d = from + (static_cast<double>(to) - from) * kQuarterCubic;
            return static_cast<int32_t>(std::clamp(std::lround(d), long{INT32_MIN}, long{INT32_MAX}));
        };
        return tagBPoint{along(end.x, corner.x), along(end.y, corner.y)};
    }

    void Quadrants(uint16_t n, bool xFirst)
    {
        int got = 0;
        tagBPoint* p = nullptr;
        tagBPoint q{0, 0};
        int from = 0;
        if (s_ > 0) {
            s_ -= 1;
            p = Run(uint32_t{n} + 1, got);
            s_ += 1;
            from = 1;
        } else {
            p = Run(n, got);
            from = 1;
            if (p != nullptr) {
                dc_->moveTo(p[0].x, p[0].y);
                Note(p[0]);
            }
        }
        if (p != nullptr && got > 0) {
            q = p[0];
            if (!hasPoint_) {
                dc_->moveTo(q.x, q.y);
            }
            bool firstSame = false;
            for (int i = from; i < got; ++i) {
                const tagBPoint target = p[i];
                const int64_t dx = int64_t{target.x} - q.x;
                const int64_t dy = int64_t{target.y} - q.y;
                const bool same = (dx < 0) == (dy < 0);
                bool horizontal = xFirst;
                if (i == from) {
                    firstSame = same;
                } else {
                    horizontal = same == firstSame ? xFirst : !xFirst;
                }
                const tagBPoint corner = horizontal ? tagBPoint{target.x, q.y} : tagBPoint{q.x, target.y};
                tagBPoint curve[3] = {Towards(q, corner), Towards(target, corner), target};
                dc_->polyBezierTo(curve, 3);
                Note(target);
                q = target;
            }
        }
        Advance(n);
    }

    void EndSubPath(bool last)
    {
        dc_->endPath();
        if (!noFill_ && shape_.fillType != 0) {
            Fill();
        }
        if (!noLine_ && shape_.penStyle != 0 && shape_.lineStyle != 0) {
            if (shape_.headArrowPath != -1) {
                pen_.headArrow = k_ == shape_.headArrowPath ? _tagLOGARROW{shape_.headArrow[0], shape_.headArrow[1]}
                                                            : _tagLOGARROW{0, 0};
            }
            if (shape_.tailArrowPath != -1) {
                pen_.tailArrow = k_ == shape_.tailArrowPath ? _tagLOGARROW{shape_.tailArrow[0], shape_.tailArrow[1]}
                                                            : _tagLOGARROW{0, 0};
            }
            dc_->strokePath();
        }
        if (!last) {
            dc_->beginPath(1);
        }
        k_ += 1;
        noFill_ = false;
        noLine_ = false;
        hasPoint_ = false;
    }

    void Fill()
    {
        const BArray<int32_t>& list = shape_.geometry.shading;
        bool shaded = false;
        if (list.count() != 0) {
            if (shading_ >= 0 && static_cast<uint32_t>(shading_) < list.count()) {
                const int32_t mode = list[static_cast<uint32_t>(shading_)];
                if (mode != 0 && mode != 6) {
                    dc_->setBrush(&shadingBrush_);
                    shape_.setAddedPolygonBrushInfo(shadingBrush_, mode, shadowPass_);
                    dc_->fillPath();
                    dc_->setBrush(&mainBrush_);
                    shaded = true;
                }
            }
            shading_ += 1;
        }
        if (!shaded) {
            dc_->fillPath();
        }
    }

    static int32_t SatAdd(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
    }
    static int32_t SatSub(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} - b, INT32_MIN, INT32_MAX));
    }

    KDWShape& shape_;
    ShapePainterView* view_;
    TqDC* dc_;
    BPoint offset_;
    TqKdwBrush& mainBrush_;
    TqKdwBrush& shadingBrush_;
    TqKdwPen& pen_;
    BArray<tagBPoint>& scratch_;
    char shadowPass_;
    int64_t shading_;
    uint32_t s_ = 0;
    bool hasPoint_ = false;
    bool noFill_ = false;
    bool noLine_ = false;
    int32_t k_ = 0;
    tagBPoint current_{0, 0};
};

// Step 5: the editor keeps the decoded fill picture in the image record, scaled down to
// the box when the box is smaller.
void CacheEditorPicture(KDWImage* image, OwnedPicture& decoded, const BRect& device)
{
    ImageCache cache(image);
    DibLayout layout;
    if (decoded.picture == nullptr || !ReadDibLayout(decoded.picture, &layout)) {
        return;
    }
    const int32_t w = device.right - device.left;
    const int32_t h = device.bottom - device.top;
    if (w > 0 && h > 0 && w < layout.width && h < layout.height) {
        int option = static_cast<int>(cache.ScaleOption());
        _tBITMAPINFOHEADER* scaled = ScaleImagePtr(decoded.picture, w, h, &option);
        if (scaled != nullptr) {
            auto kept = static_cast<uint32_t>(option);
            if (kept != 0xFFFFFFFFu) {
                kept |= kScaledOption;
            }
            cache.SetScaleOption(kept);
            cache.Store(scaled);
            return;
        }
    }
    if (decoded.owned != 0) {
        cache.Store(decoded.picture);
        decoded.owned = 0;
        return;
    }
    // The whole block as its layout reads it: header, palette and every row. A copy the
    // pool cannot give ends the draw, a large one too: without it no brush is made.
    const size_t size = DibBlockSize(decoded.picture);
    void* copy = size > 0 ? TqAllocOrTerminate(size) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, decoded.picture, size);
        cache.Store(static_cast<_tBITMAPINFOHEADER*>(copy));
    }
}

// A VML shape that is turned and flipped is mirrored after its turn, about the middle of its
// turned outline's bounds, where the context mirrors about the box's centre: for an outline
// that does not fill its box evenly the two differ (a triangle turned by 45 degrees, by a
// third of its width). The shift, in device pixels, moves the context's mirror image onto
// that middle. A DrawingML shape is flipped first, about its box's centre, as the context does.
BPoint TurnedFlipShift(const ShapePainterView* view, const BPointArray& points, const BRect& box, uint8_t flip,
                       int16_t rotation)
{
    if (view == nullptr || flip == 0 || rotation % 360 == 0 || points.count() == 0) {
        return BPoint(0, 0);
    }
    const BRect device = DeviceBox(view, box, BPoint(0, 0));
    const double cx = device.left + (static_cast<double>(device.right) - device.left) / 2;
    const double cy = device.top + (static_cast<double>(device.bottom) - device.top) / 2;
    const double angle = TqDEGtoRAD(rotation);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double left = HUGE_VAL;
    double right = -HUGE_VAL;
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    for (uint32_t i = 0; i < points.count(); ++i) {
        const BPoint p = points.point(i);
        const double dx = twips2DeviceX(p.x, view->zoom, view->dpiX) - cx;
        const double dy = twips2DeviceY(p.y, view->zoom, 0, view->dpiY) - cy;
        const double x = dx * c - dy * s;
        const double y = dx * s + dy * c;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Twice the bounds' middle from the centre: the context's image stands as far on the
    // centre's other side.
    auto whole = [](double v) { return static_cast<int32_t>(std::clamp(std::round(v), -1e9, 1e9)); };
    return BPoint((flip & 1) != 0 ? whole(left + right) : 0, (flip & 2) != 0 ? whole(top + bottom) : 0);
}

}  // namespace

void KDWShape::drawShape(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                         char shadowPass)
{
    FennikAtomicOperation atomic(Tqcontext);
    drawShapeYield(view, fillImage, ownImage, box, offset, shadowPass);
}

void KDWShape::drawShapeYield(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box,
                              BPoint offset, char shadowPass)
{
    drawGraphicsYield(view, fillImage, ownImage, box, offset, shadowPass);
}

void KDWShape::drawGraphics(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                            char shadowPass)
{
    FennikAtomicOperation atomic(Tqcontext);
    drawGraphicsYield(view, fillImage, ownImage, box, offset, shadowPass);
}

void KDWShape::drawGraphicsYield(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box,
                                 BPoint offset, char shadowPass)
{
    if (view == nullptr || view->dc == nullptr) {
        return;
    }
    TqDC* dc = view->dc;
    TqKdwBrush mainBrush;
    TqKdwBrush shadingBrush;
    MakeEmptyBrush(shadingBrush);
    TqKdwPen pen;
    BArray<tagBPoint> scratch;
    OwnedPicture decoded;
    TqDCSavedState saved(dc);

    dc->flipMode = getFigureFlipType();
    const BPoint shift =
        flipsAfterTurn != 0 ? TurnedFlipShift(view, points, box, dc->flipMode, rotation) : BPoint(0, 0);
    auto moved = [](int32_t v, int32_t by) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
    };
    offset = BPoint(moved(offset.x, shift.x), moved(offset.y, shift.y));
    dc->fillAlpha = shadowPass != 0 ? shadow.opacity : transparency;
    // The shadow of a picture frame without fill is its picture's silhouette.
    KDWImage* brushImage = shadowPass != 0 && shapeType == kPictureFrame && fillType == 0 ? ownImage : fillImage;
    setBrushInfo(view, brushImage, &mainBrush, box, offset, decoded.picture, decoded.owned, shadowPass);
    dc->setBrush(&mainBrush);
    setPenInfo(view, &pen, shadowPass, 0);
    dc->setPen(&pen);

    const BRect device = DeviceBox(view, box, offset);
    dc->setFigureClipBox(device.left, device.top, device.right, device.bottom);
    dc->rotationAngle = rotation;

    ImageCache cache(brushImage);
    if (IsPictureCachingMode(view) && brushImage != nullptr && !cache.Holds() && decoded.picture != nullptr) {
        CacheEditorPicture(brushImage, decoded, device);
        _tBITMAPINFOHEADER* unused = nullptr;
        char notOwned = 0;
        BRect again = box;
        setBrushInfo(view, brushImage, &mainBrush, again, offset, unused, notOwned, shadowPass);
    }

    bool haveRun = false;
    int runCount = 0;
    if (geometry.segments.count() == 0) {
        runCount = static_cast<int>(std::min<uint32_t>(points.count(), 0x7FFFFFFF));
        tagBPoint* p = twipsToDevicePoints(view, points, 0, runCount, scratch, offset);
        if (p != nullptr) {
            haveRun = true;
            if (shapeType == 3 && runCount >= 3) {
                dc->ellipse(p[0].x, p[0].y, p[2].x, p[2].y);
            } else if (shapeType == 20 && runCount >= 2) {
                dc->drawLine(p[0].x, p[0].y, p[1].x, p[1].y);
            } else if (shapeType == 1 && runCount >= 3) {
                dc->rectangle(p[0].x, p[0].y, p[2].x, p[2].y);
            } else {
                dc->polygon(p, static_cast<unsigned>(runCount));
            }
        }
    } else {
        SegmentWalk walk(*this, view, offset, mainBrush, shadingBrush, pen, scratch, shadowPass);
        walk.Run();
        runCount = static_cast<int>(scratch.count());
        haveRun = runCount > 0;
    }
    if (decoded.owned != 0) {
        TqFree(decoded.picture);
        decoded.picture = nullptr;
        decoded.owned = 0;
    }

    if (shapeType == kPictureFrame && shadowPass == 0) {
        BRect frame = device;
        DrawImage(view, ownImage, dc, frame, static_cast<char>(ownPicture.effectFlags[kTileFlagByte]), 0);
        if (haveRun && scratch.count() > 0) {
            dc->framePolygon(scratch.at(0), scratch.count());
        }
    }
}
