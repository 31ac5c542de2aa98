// Painting a shape: the rotation and clip box of the whole, and each unit list filled or
// stroked through the drawing context, scaled from the 1000-unit square into the rectangle.
#include <memory>

#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/mem_pool.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"

namespace {

// Unit coordinates mapped into a rectangle, truncated.
struct UnitScale {
    explicit UnitScale(const BRect& rect)
        : left(rect.left), top(rect.top), sx((rect.right - rect.left) / 1000.0), sy((rect.bottom - rect.top) / 1000.0)
    {}
    int32_t x(double ux) const { return static_cast<int32_t>(left + sx * ux); }
    int32_t y(double uy) const { return static_cast<int32_t>(top + sy * uy); }
    // The four points of the Bezier unit at `i`, mapped.
    void bezier(const BArray<CShapeUnit>& units, uint32_t i, tagBPoint (&p)[4]) const
    {
        for (uint32_t k = 0; k < 4; ++k) {
            p[k] = tagBPoint{x(units[i + k].x), y(units[i + k].y)};
        }
    }
    double left;
    double top;
    double sx;
    double sy;
};

// Blocks of the walks, freed however the walk ends: a drawing call may unwind.
struct ShapePointsFree {
    void operator()(tagBPoint* points) const { TqFree(points); }
    void operator()(BArray<tagBPoint>* array) const
    {
        array->~BArray<tagBPoint>();
        TqFree(array);
    }
};
using ShapePoints = std::unique_ptr<tagBPoint, ShapePointsFree>;
using ShapePointArray = std::unique_ptr<BArray<tagBPoint>, ShapePointsFree>;

// What a walk over the units does where filling and stroking differ.
struct UnitWalk {
    bool fill;        // polygons and ellipses filled with the selected brush
    bool fillPath;    // an ended path is filled
    bool strokePath;  // an ended path is stroked
};

void walkArc(TqDC* dc, const BArray<CShapeUnit>& units, uint32_t i, const UnitScale& s, const BRect& rect)
{
    const CShapeUnit& origin = units[i];
    const CShapeUnit& size = units[i + 1];
    const CShapeUnit& angles = units[i + 2];
    double bx = s.left + s.sx * origin.x;
    double by = s.top + s.sy * origin.y;
    BPoint from;
    BPoint to;
    CShape::getArcPt(bx, by, s.sx * size.x, s.sy * size.y, static_cast<float>(angles.x), &from,
                     static_cast<float>(angles.y), &to);
    if (i == 0) {
        dc->moveTo(from.x, from.y);
    }
    auto right = static_cast<int32_t>(rect.left + (origin.x + size.x) * s.sx);
    auto bottom = static_cast<int32_t>(rect.top + static_cast<int32_t>(origin.y + size.y) * s.sy);
    uint8_t savedFlag = dc->arcDirection;
    if (origin.kind == CShapeUnit::kArcNoFlag) {
        dc->arcDirection = 0;
    }
    dc->arcTo(static_cast<int32_t>(bx), static_cast<int32_t>(by), right, bottom, static_cast<float>(angles.x),
              static_cast<float>(angles.y));
    dc->arcDirection = savedFlag;
}

// Walks the list; returns the number of units.
int walkUnits(TqDC* dc, CShapeInfo* info, const BRect& rect, const UnitWalk& walk)
{
    const BArray<CShapeUnit>& units = info->units;
    uint32_t n = units.count();
    UnitScale s(rect);
    for (uint32_t i = 0; i < n;) {
        const CShapeUnit& u = units[i];
        uint32_t used = 1;
        switch (u.kind) {
            case CShapeUnit::kMoveTo: dc->moveTo(s.x(u.x), s.y(u.y)); break;
            case CShapeUnit::kLineTo: dc->lineTo(s.x(u.x), s.y(u.y)); break;
            case CShapeUnit::kPolygon: {
                ShapePoints points(info->getDrawablePoints(s.sx, s.sy, rect, 0, 0));
                if (points != nullptr) {
                    if (walk.fill) {
                        dc->polygon(points.get(), n);
                    } else {
                        dc->framePolygon(points.get(), n);
                    }
                }
                used = n - i;
                break;
            }
            case CShapeUnit::kEllipse:
                if (i + 1 < n) {
                    const CShapeUnit& size = units[i + 1];
                    int32_t l = s.x(u.x);
                    int32_t t = s.y(u.y);
                    int32_t r = s.x(u.x + size.x);
                    int32_t b = s.y(u.y + size.y);
                    if (walk.fill) {
                        dc->ellipse(l, t, r, b);
                    } else {
                        dc->frameEllipse(l, t, r, b);
                    }
                }
                used = 2;
                break;
            case CShapeUnit::kArc:
            case CShapeUnit::kArcNoFlag:
                if (i + 2 < n) {
                    walkArc(dc, units, i, s, rect);
                }
                used = 3;
                break;
            case CShapeUnit::kBezier:
                if (i + 3 < n) {
                    tagBPoint p[4];
                    s.bezier(units, i, p);
                    dc->polyBezier(p, 4);
                    dc->moveTo(p[3].x, p[3].y);
                }
                used = 4;
                break;
            case CShapeUnit::kRoundRect:
                used = 3;  // only ever turned into point arrays
                break;
            case CShapeUnit::kBeginPath: dc->beginPath(1); break;
            case CShapeUnit::kEndPath:
                dc->endPath();
                if (walk.fillPath) {
                    dc->fillPath();
                }
                if (walk.strokePath) {
                    dc->strokePath();
                }
                dc->abortPath();
                break;
            case CShapeUnit::kStartPosition:
                dc->setStartPostionType(static_cast<unsigned char>(static_cast<int>(u.x)));
                break;
            case CShapeUnit::kCloseFigure: dc->closePath(); break;
            default: break;
        }
        i += used;
    }
    return static_cast<int>(n);
}

// The context's line style of a pen kind byte: 1 solid, 2 to 9 dashed; others solid.
int32_t penStyleOf(uint8_t kind) { return kind >= 1 && kind <= 9 ? kind : 1; }

// The context's flip type and rotation as they were, put back however the drawing ends: a
// refused request may unwind through it.
class ContextTurn {
public:
    explicit ContextTurn(TqDC& dc) : dc_(dc), flip_(dc.flipMode), rotation_(dc.rotationAngle) {}
    ~ContextTurn()
    {
        dc_.flipMode = flip_;
        dc_.rotationAngle = rotation_;
    }
    ContextTurn(const ContextTurn&) = delete;
    ContextTurn& operator=(const ContextTurn&) = delete;

private:
    TqDC& dc_;
    uint8_t flip_;
    int16_t rotation_;
};

constexpr int32_t kNullPenStyle = 255;
constexpr uint32_t kWhite = 0x00FFFFFF;

}  // namespace

void CShape::draw(Painter* /*painter*/, TqDC* dc, BRect rect, CDrawUnit& drawUnit, char outlineOnly)
{
    if (dc == nullptr) {
        return;
    }
    BRect box = rect;
    if (m_nFillMarker == 0) {
        if (m_nRotation < 0) {
            m_nRotation += 360;
        }
        int32_t a = m_nRotation;
        if (m_nLineMarker == 0 && ((a >= 45 && a <= 134) || (a >= 225 && a <= 314))) {
            int32_t cx2 = rect.left + rect.right;  // twice the centre, so odd sizes stay centred
            int32_t cy2 = rect.top + rect.bottom;
            int32_t w = rect.right - rect.left;
            int32_t h = rect.bottom - rect.top;
            box.left = (cx2 - h) / 2;
            box.right = box.left + h;
            box.top = (cy2 - w) / 2;
            box.bottom = box.top + w;
        }
    }
    drawUnit.doc2Logical(box, 1);
    dc->setFigureClipBox(box);
    ContextTurn restore(*dc);
    dc->flipMode = static_cast<uint8_t>(getFigureFlipType());
    dc->rotationAngle = static_cast<int16_t>(m_nRotation & 0xFFFF);
    if (outlineOnly == 0) {
        // In the shadow's colours: mode 0 would paint the shape's own fill at the offset.
        if (hasShadow()) {
            m_pShadow->shadowTemplate(dc, box, drawUnit, this, 1);
        }
        if (shapeType == 23 || shapeType == 57) {
            m_Brush.fillTemplate3(dc, box, this, drawUnit, 0);
        } else {
            m_Brush.fillTemplate2(dc, box, this, drawUnit, 0);
        }
    }
    if (m_Pen.m_nColor != CBrushObj::kNoColor) {
        m_Pen.drawTemplate(dc, box, this);
    }
}

void CShape::drawShadow(TqDC* dc, BRect rect, CDrawUnit& drawUnit)
{
    if (dc == nullptr || !hasShadow()) {
        return;
    }
    drawUnit.doc2Logical(rect, 1);
    m_pShadow->shadowTemplate(dc, rect, drawUnit, this, 1);
}

void CShape::fillUnit(TqDC* dc, CShapeInfo* info, CDrawUnit& drawUnit, BRect rect, char shadowMode)
{
    if (dc == nullptr || info == nullptr) {
        return;
    }
    const CShadowObj* shadow = shadowMode != 0 ? m_pShadow : nullptr;
    if (shadowMode != 0 && shadow == nullptr) {
        return;
    }
    TqKdwPen pen;
    if (shadow != nullptr && m_Brush.m_nFillType == CBrushObj::kFillNone &&
        (m_Pen.m_nLineKind != 0 || m_Pen.m_nLineStyle != 0)) {
        int64_t width = static_cast<int64_t>(m_Pen.m_nWidth) * drawUnit.xResolution * drawUnit.zoom / (1440 * 100);
        pen.createPen(penStyleOf(m_Pen.m_nLineKind), static_cast<int32_t>(width < 1 ? 1 : width), shadow->m_nForeColor);
    } else {
        pen.style = kNullPenStyle;
    }

    int32_t fillKind = m_Brush.m_nFillType;
    uint32_t colour = m_Brush.m_nForeColor;
    if (shadow != nullptr) {
        colour = shadow->m_nForeColor;
        fillKind = m_Brush.m_nFillType != CBrushObj::kFillNone && shadow->m_nFillType != -1 ? CBrushObj::kFillSolid
                                                                                            : CBrushObj::kFillNone;
    }

    TqKdwBrush brush;
    static constexpr int32_t kShadeLight[4] = {113, 130, 87, 60};
    if (info->shade >= 3 && info->shade <= 6) {
        brush.createSolidBrush(CBrushObj::light(colour, kShadeLight[info->shade - 3]));
    } else if (info->shade == 7) {
        brush.createSolidBrush(kWhite);
    } else {
        switch (fillKind) {
            case CBrushObj::kFillSolid: brush.createSolidBrush(colour); break;
            case CBrushObj::kFillPattern: {
                CBrushObj pattern;
                pattern.m_nFillType = CBrushObj::kFillPattern;
                pattern.m_nPattern = m_Brush.m_nPattern;
                pattern.m_nForeColor = colour;
                pattern.m_nBackColor = m_Brush.m_nBackColor;
                TqKdwBrush* selected = pattern.GetBrush(dc, brush);  // prepares and selects it
                if (selected != nullptr) {
                    dc->setBrush(selected);
                }
                break;
            }
            case CBrushObj::kFillGradient: {
                int8_t type = 0;
                int8_t variant = 0;
                CBrushObj::gradientBrushParams(m_Brush.m_nGradient, type, variant);
                brush.createGradientBrush(type, variant, colour, m_Brush.m_nBackColor, nullptr, nullptr);
                break;
            }
            case CBrushObj::kFillByContext: break;
            default: brush.kind = kTqBrushNone; break;
        }
    }

    uint8_t savedAlpha = dc->fillAlpha;
    dc->fillAlpha = static_cast<uint8_t>(shadow != nullptr ? shadow->m_nOpacity : m_Brush.m_nOpacity);
    bool ownPath = shadow == nullptr && info->pathMode == 13;
    if (ownPath) {
        int32_t width = m_Pen.m_bUnzoomed != 0 ? m_Pen.m_nWidth : m_Pen.getRealPenWidth();
        pen.createPen(penStyleOf(m_Pen.m_nLineKind), width, m_Pen.m_nColor);
        if (m_Pen.m_nLineStyle == 0) {
            pen.style = kNullPenStyle;
        }
    }
    TqPen* oldPen = dc->setPen(static_cast<TqPen*>(&pen));
    TqKdwBrush* oldBrush = dc->setBrush(&brush);
    walkUnits(dc, info, rect, UnitWalk{true, true, shadow != nullptr || ownPath});
    if (oldBrush != nullptr) {
        dc->setBrush(oldBrush);
    }
    if (oldPen != nullptr) {
        dc->setPen(oldPen);
    }
    dc->fillAlpha = savedAlpha;
}

int CShape::drawUnit(TqDC* dc, CShapeInfo* info, BRect rect, char fillClosed)
{
    if (dc == nullptr || info == nullptr) {
        return 0;
    }
    return walkUnits(dc, info, rect, UnitWalk{false, fillClosed != 0, true});
}

void CShape::getDrawUnitData(TqDC* /*dc*/, CShapeInfo* info, BRect rect, CPointDataUnit* points)
{
    if (info == nullptr || points == nullptr) {
        return;
    }
    const BArray<CShapeUnit>& units = info->units;
    uint32_t n = units.count();
    UnitScale s(rect);
    for (uint32_t i = 0; i < n;) {
        const CShapeUnit& u = units[i];
        uint32_t used = 1;
        switch (u.kind) {
            case CShapeUnit::kMoveTo:
            case CShapeUnit::kLineTo: points->addPoint(s.x(u.x), s.y(u.y)); break;
            case CShapeUnit::kPolygon:
                for (uint32_t k = i; k < n; ++k) {
                    points->addPoint(s.x(units[k].x), s.y(units[k].y));
                }
                points->m_nKind = 6;
                used = n - i;
                break;
            case CShapeUnit::kEllipse:
                if (i + 1 < n) {
                    points->addPoint(s.x(u.x), s.y(u.y));
                    points->addPoint(s.x(u.x + units[i + 1].x), s.y(u.y + units[i + 1].y));
                }
                points->m_nKind = 8;
                used = 2;
                break;
            case CShapeUnit::kArc:
            case CShapeUnit::kArcNoFlag:
                if (i + 2 < n) {
                    const CShapeUnit& size = units[i + 1];
                    const CShapeUnit& angles = units[i + 2];
                    double sweep = angles.y - angles.x;
                    if (sweep <= 0) {
                        sweep += 360;
                    }
                    BArray<tagBPoint>* arc =
                        makeArc(s.left + s.sx * u.x, s.top + s.sy * u.y, s.sx * size.x, s.sy * size.y,
                                static_cast<int>(angles.x), static_cast<int>(sweep));
                    if (arc != nullptr) {
                        ShapePointArray owned(arc);
                        points->addPoints(arc->at(0), static_cast<int>(arc->count()));
                    }
                }
                used = 3;
                break;
            case CShapeUnit::kBezier:
                if (i + 3 < n) {
                    tagBPoint p[4];
                    s.bezier(units, i, p);
                    points->MakeBezierBy4Point(p, 1);
                }
                used = 4;
                break;
            case CShapeUnit::kRoundRect:
                if (i + 2 < n) {
                    points->addPoint(s.x(u.x), s.y(u.y));
                    points->addPoint(static_cast<int32_t>(s.sx * units[i + 1].x),
                                     static_cast<int32_t>(s.sy * units[i + 1].y));
                    points->addPoint(static_cast<int32_t>(s.sx * units[i + 2].x),
                                     static_cast<int32_t>(s.sy * units[i + 2].y));
                }
                points->m_nKind = 12;
                used = 3;
                break;
            default: break;
        }
        i += used;
    }
    if (points->m_nKind == 0 && points->count() > 0) {
        points->m_nKind = 6;
    }
}
