// The preset shape a drawing frame carries: which preset it shows, its adjust values, the
// text rectangle inside it, its flips, WordArt settings and the custom geometry taken over
// from a file, and for a few presets the drawing units of the outline in a 1000 x 1000 unit
// square mapped onto the frame when drawn. Most presets have no units: the viewer's preset
// engine draws their outline from the exported type and adjust values.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "wordproc/drawing/template.h"

class CPointDataUnit;
class CDrawUnit;
class CFrame;
struct Painter;
class TqDC;

// One drawing unit; what x and y mean depends on the kind and on the unit before it.
struct CShapeUnit {
    enum Kind : uint8_t {
        kData = 0,
        kMoveTo = 1,
        kLineTo = 2,
        kPolygon = 6,
        kEllipse = 8,
        kArc = 9,
        kArcNoFlag = 10,
        kBezier = 11,
        kRoundRect = 12,
        kBeginPath = 13,
        kEndPath = 14,
        kStartPosition = 15,
        kCloseFigure = 16,
    };
    double x;
    double y;
    uint8_t kind;
};

// One drawing list of a shape.
class CShapeInfo : public BObject {
public:
    CShapeInfo(int count, unsigned char mode, unsigned char shadeKind);

    // count points (every unit from `first` when count is 0), each scaled into the
    // rectangle and truncated; a TqMalloc'd array for the caller, null when there is none.
    tagBPoint* getDrawablePoints(double scaleX, double scaleY, BRect rect, int first, int count);

    BArray<CShapeUnit> units;
    uint8_t pathMode;  // 13: filled and stroked as one path with the shape's own pen
    uint8_t shade;     // 2 not filled; 3 to 6 lightened fill; 7 solid white
};

// Records of the custom geometry attributes. In their own namespace: the viewer model's
// records of the same names (model/kdw_template.h) have other layouts.
namespace shape_geometry {

struct _tagCSCalculation {
    uint16_t flags;
    uint16_t operand[3];
};

struct _tagShapeVertex {
    int16_t kind;  // 0 a number; 1 and 3 to 6 references
    int32_t value;
};

struct _tagShapeVertices {
    _tagShapeVertex x;
    _tagShapeVertex y;
};

struct _tagShapeSegment {
    uint16_t type;
    uint32_t count;
    // The file's own code of the segment, written back as it came; 0 for a segment made here.
    uint16_t code = 0;
};

// All kinds are the shape's own. Kind 1: four int32_t (the geometry rectangle); 5, 6: one
// int32_t (the x and y limits); 2, 3, 4: BArray of the records above; 7: BArray<int32_t>;
// 8 to 11: BArray<uint8_t>, the bytes of the adjust handles, connection sites, their
// directions and the inscribed rectangles as the file gave them, for the file's writer.
struct _tagShapeProperty {
    int16_t kind;
    void* data;
};

}  // namespace shape_geometry

class CShapeWordartInfo : public BObject {
public:
    CShapeWordartInfo() = default;

    BString text;
    int32_t alignment = 0;
    BString secondText;
    int32_t size = 36;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint32_t colour = 0xFFFFFFFF;
    uint8_t vertical = 0;
    int32_t further[2] = {0, 0};
};

class CShape : public CTemplate {
public:
    static constexpr int kUnitSize = 1000;
    static constexpr int kAdjustCount = 10;

    CShape();
    ~CShape() override;

    // The shape for a type code (an Office shape number or a palette code); null for a
    // code above 10339 or when memory ran short (an unwinding construction frees the shape
    // and the unwinding goes on).
    static CShape* createShape(int type, BRect rect, bool flipped, bool mirrored);

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& drawUnit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& drawUnit) override;
    virtual CShape* Clone(BRect rect);
    using CTemplate::Clone;
    virtual void flip();
    virtual void mirror();
    using CTemplate::flip;
    using CTemplate::mirror;
    virtual void makeUnitShape(BRect rect);
    virtual int32_t* getArrowInfo();

    void reCreateShape(BRect rect);
    void reset();
    // Null when memory ran short: the shape then counts as not built.
    CShapeInfo* makePolygon(int count, unsigned char mode, unsigned char shadeKind);
    void setRcText(double left, double top, double right, double bottom);
    static double getRule(double value) { return value / 21600.0 * kUnitSize; }
    void setRuleInfo(unsigned short propertyId, uint32_t value);
    void recalcBoundary();
    BRect getBoundaryRect();
    BRect getTextRect(BRect rect);

    void fillUnit(TqDC* dc, CShapeInfo* info, CDrawUnit& drawUnit, BRect rect, char shadowMode);
    int drawUnit(TqDC* dc, CShapeInfo* info, BRect rect, char fillClosed);
    using CTemplate::hitTest;
    int hitTest(BPoint point, char unused, CFrame* frame);
    void flipShape(bool mirrored, bool flipped);
    int getFigureFlipType();

    void setAttr();
    int hasArrow();
    // The shadow's offset in twips; (0, 0) without a shadow (shape_shadow_offset.cpp).
    BPoint getShadowOffset() const;
    int isWordArt();
    int isTransparentShape();
    void makeDisplayablePen(uint32_t colour, int lineStyle, int width);
    void makeDisplayableBrush(uint32_t colour);
    void freeGeometryAtts();

    static int getArcPt(double x, double y, double w, double h, float start, BPoint* startPoint, float end,
                        BPoint* endPoint);
    void rotatePoint(const BPoint& centre, BPoint& point, int degrees);
    static double getAngleInArcX(double start, double diameter, double x);
    static double flipPoint(double value, double centre) { return centre - (value - centre); }
    static BArray<tagBPoint>* makeEllipse(int x, int y, int w, int h);
    static BArray<tagBPoint>* makeArc(double x, double y, double w, double h, int start, int sweep);
    static void setShapeVertiex(shape_geometry::_tagShapeVertex& vertex, int value);
    int isTextSero();
    // The list as one outline of the context's space, its kind marked (6 polygon, 8 ellipse,
    // 12 rounded rectangle).
    void getDrawUnitData(TqDC* dc, CShapeInfo* info, BRect rect, CPointDataUnit* points);

    // The adjust value i (0-based) in the unit square when set, else the default.
    double ruleOr(int i, double fallback) const { return adjust.set[i] != 0 ? getRule(adjust.value[i]) : fallback; }

    int16_t shapeType = -1;
    _AdjustValue adjust{};
    uint8_t flipVertical = 0;
    uint8_t flipHorizontal = 0;
    // VML's flips come after the turn, about the turned outline's middle.
    uint8_t flipsAfterTurn = 0;
    BVector<CShapeInfo> unitLists;
    _TqRect textRect{0, 0, kUnitSize, kUnitSize};
    BRect boundary{0, 0, kUnitSize, kUnitSize};
    int32_t arrowInfo[4] = {0, 0, 0, 0};  // start list, end list, start unit, end unit
    CShapeWordartInfo* wordartInfo = nullptr;
    BArray<shape_geometry::_tagShapeProperty> geometryAtts;
    uint8_t keepsNotchedArrow = 0;
    uint32_t fixedPointAdjustMask = 0;
    uint16_t presentationFlags = 0;
    // Group geometry's values, kept and copied with the shape.
    int32_t textRotation = 0;
    uint8_t groupMode1 = 0;
    uint8_t groupMode2 = 0;

private:
    int copyGeometryAtts(const CShape& source);

    // Set when a unit list of the last build could not be made.
    uint8_t buildFailed = 0;
};

// A code with a meaning but no preset class; it keeps the code.
class CShapeTemp : public CShape {
public:
    CShapeTemp() = default;
    ~CShapeTemp() override;
};

// No preset (type -1).
class CShapeNone : public CShape {
public:
    CShapeNone() = default;
    ~CShapeNone() override;
};

// WordArt codes 136 to 175; the text and its style are in the WordArt record.
class CShapeWordArt : public CShape {
public:
    CShapeWordArt(short type, BRect rect);
    ~CShapeWordArt() override;
};

// Draws the cubic curve through the four points as straight segments.
void DrawBezier(TqDC* dc, tagBPoint* points, int segments);
void BezierComputePoint(float t, tagBPoint* points, tagBPoint* result);
