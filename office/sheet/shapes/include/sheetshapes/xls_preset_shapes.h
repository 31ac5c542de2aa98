// The catalogue of preset shapes: one class per OfficeArt shape type, each a drawing-object
// group that fixes its type and builds its own outline in the unit square and its text
// rectangle. What the classes share (their catalogue row, copying, cloning, drawing) is the
// preset base's; the classes add their outlines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetshapes/xls_shape_group.h"

struct TqShapeWordartInfo;
struct _TqShapeShadowInfo;

// How a class draws its unit shapes.
enum class xlsPresetDraw : uint8_t {
    kFirst,           // unit shape 0
    kAllLit,          // every unit shape with its fill code
    kAllLitPenCodes,  // every unit shape with its fill and pen codes
    kTwoLit,          // unit shapes 0 and 1, lit
    kThreeLit,        // unit shapes 0 to 2, lit
    kThree,           // unit shapes 0 to 2
    kArc,             // every unit shape lit, clipped to the arc's rectangle
    kFormula,         // the formula geometry
    kNone,            // nothing of its own
};

// One row of the catalogue.
struct xlsPresetRow {
    int shapeType;
    int objectType;    // the older object record's type
    int familyId;      // the second class id answered by instanceof, 0 for none
    const char* name;  // the class's own name, or null for "xlsObj"
    bool ownTextRect;
    const int32_t* arrowInfo;
    xlsPresetDraw draw;
    bool copiesQuadrant;
    bool copiesFill;
};

class xlsPresetShape : public xlsShapeGroup {
public:
    static constexpr int kEverySheetObject = 111;

    xlsPresetShape(xlsSheet* sheet, int shapeType);
    // The row of a shape type; null for a type without a class.
    static const xlsPresetRow* catalogueRow(int shapeType);
    // The class of a shape type, as the drawing-object factory creates it (20 a straight
    // connector, 202 a rectangle, 136 to 175 the word art keeping the type); null for none.
    static xlsPresetShape* createPresetShape(int shapeType, xlsSheet* sheet);

    const xlsPresetRow& row() const { return *m_row; }
    const char* className() const override;
    bool instanceof (int classNumber) const override;
    const int32_t* getArrowInfo() const override { return m_row->arrowInfo; }
    using xlsGRObject::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;
    using xlsGRObject::clone;
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const override;
    void draw(xlsSheetPainter* painter, BRect& rect, int width, int height, BRect& clip, xlsBrush& brush, xlsPen& pen,
              unsigned char alpha) override;
    // Half the pen's width on every side.
    void getExtraClipRect(xlsWndDC& dc, BRect& rect) override;
    // The frame with what leader lines, tails and curved bands add, and 3 painter pixels.
    void getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out) override;
    // The frame test (its edges only when unfilled), the handles of a selected shape first.
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;

private:
    const xlsPresetRow* m_row;
};

// What the nine connectors share: a line from a start to an end corner of the frame, two
// handles on its ends, the direction it was placed in, and margins that follow the line.
class xlsConnectorShape : public xlsPresetShape {
public:
    xlsConnectorShape(xlsSheet* sheet, int shapeType);

    int getKnobCount(xlsGRObjectHost* /*host*/) override { return 2; }
    int getKnobCursor(xlsGRObjectHost* /*host*/, int /*handle*/) const override { return kEndCursor; }
    int getOffsetType(xlsGRObjectHost* host, int handle) override;
    // On the line's end as drawn: the end mirrored by the connector's flips.
    void getKnob(xlsGRObjectHost* host, int width, int height, int handle, BRect& rect) override;
    // A handle dragged across the other end turns the line over: the flips that draw it and
    // the quadrant its handles' offset types follow change with it.
    void move(xlsGRObjectHost* host, BRect rect) override;
    std::unique_ptr<xlsGRObjectPos> getPos() override;
    void setPos(double x0, double y0, double x1, double y1) override;
    // On entry `rect` holds the frame; on return the line's margins.
    void getExtraClipRect(xlsWndDC& dc, BRect& rect) override;
    BRect getExtraRect(xlsWndDC& dc, int width, int height) override;
    void getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out) override;
    // The line's ends in a frame of width x height, on its last pixels.
    void getStartEnd(tagBPoint& start, tagBPoint& end, int width, int height) const;
    // The margins of the line's pen (its own, as the object holds it): half its width each
    // side, the odd pixel right and below, at least one pixel there.
    void getExtra(xlsWndDC& dc, int x0, int y0, int x1, int y1, BRect& rect);
    void setConnectorEnds(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { connectorEnds = {x0, y0, x1, y1}; }
    const std::array<int32_t, 4>& getConnectorEnds() const { return connectorEnds; }
    // Never filled, whatever brush the file gave it, with the pen's arrow heads at its ends.
    void draw(xlsSheetPainter* painter, BRect& rect, int width, int height, BRect& clip, xlsBrush& brush, xlsPen& pen,
              unsigned char alpha) override;

    static constexpr int kEndCursor = 9;

protected:
    // On a handle (when asked) or within the tolerance of the line: its straight runs, or
    // (curved) the cubic control polygons of its curve units.
    int hitConnectorLine(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs, bool curved);

private:
    std::array<int32_t, 4> connectorEnds{};  // start x, y, end x, y: only their order counts
    // The offset type of each handle for each quadrant, [handle * 4 + quadrant].
    std::array<int16_t, 8> offsetTypeTable{{0, 2, 7, 5, 7, 5, 0, 2}};
};

class xlsShapeRectangle final : public xlsPresetShape {
public:
    explicit xlsShapeRectangle(xlsSheet* sheet) : xlsPresetShape(sheet, 1) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeRoundRectangle final : public xlsPresetShape {
public:
    explicit xlsShapeRoundRectangle(xlsSheet* sheet) : xlsPresetShape(sheet, 2) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeEllipse final : public xlsPresetShape {
public:
    explicit xlsShapeEllipse(xlsSheet* sheet) : xlsPresetShape(sheet, 3) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
    // Inside the oval (near its curve when unfilled), within 3 pixels.
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;
};

class xlsShapeDiamond final : public xlsPresetShape {
public:
    explicit xlsShapeDiamond(xlsSheet* sheet) : xlsPresetShape(sheet, 4) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeIsocelesTriangle final : public xlsPresetShape {
public:
    explicit xlsShapeIsocelesTriangle(xlsSheet* sheet) : xlsPresetShape(sheet, 5) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeRightTriangle final : public xlsPresetShape {
public:
    explicit xlsShapeRightTriangle(xlsSheet* sheet) : xlsPresetShape(sheet, 6) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeParallelogram final : public xlsPresetShape {
public:
    explicit xlsShapeParallelogram(xlsSheet* sheet) : xlsPresetShape(sheet, 7) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeTrapezoid final : public xlsPresetShape {
public:
    explicit xlsShapeTrapezoid(xlsSheet* sheet) : xlsPresetShape(sheet, 8) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeHexagon final : public xlsPresetShape {
public:
    explicit xlsShapeHexagon(xlsSheet* sheet) : xlsPresetShape(sheet, 9) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeOctagon final : public xlsPresetShape {
public:
    explicit xlsShapeOctagon(xlsSheet* sheet) : xlsPresetShape(sheet, 10) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapePlus final : public xlsPresetShape {
public:
    explicit xlsShapePlus(xlsSheet* sheet) : xlsPresetShape(sheet, 11) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeStar final : public xlsPresetShape {
public:
    explicit xlsShapeStar(xlsSheet* sheet) : xlsPresetShape(sheet, 12) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeArrow final : public xlsPresetShape {
public:
    explicit xlsShapeArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 13) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeHomePlate final : public xlsPresetShape {
public:
    explicit xlsShapeHomePlate(xlsSheet* sheet) : xlsPresetShape(sheet, 15) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeCube final : public xlsPresetShape {
public:
    explicit xlsShapeCube(xlsSheet* sheet) : xlsPresetShape(sheet, 16) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeArc final : public xlsPresetShape {
public:
    explicit xlsShapeArc(xlsSheet* sheet) : xlsPresetShape(sheet, 19) {}
    int makeUnitShape(BRect frame) override;
    // The arc's ellipse and frame for a frame of width x height (negative when dragged
    // across an edge, which mirrors the quarter drawn).
    void getRectAndStartEnd(int width, int height);
    // Inside the quarter of its ellipse (near its curve when unfilled).
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;
    void setPos(double x0, double y0, double x1, double y1) override;
    std::unique_ptr<xlsGRObjectPos> getPos() override;
    // Where the frame's top-left lies on the device: its view's, or the last drag's start.
    void setFrameOrigin(BPoint origin) { m_origin = origin; }
    const BRect& getEllipseRect() const { return ellipseRect; }
    const BRect& getFrameRect() const { return frameRect; }
    int getDrawQuadrant() const { return drawQuadrant; }
    // A finished drag across an edge keeps the mirrored quarter.
    void keepDrawQuadrant() { setQuadrant(drawQuadrant); }

private:
    BRect ellipseRect{0, 0, 0, 0};  // relative to the frame's top-left
    BRect frameRect{0, 0, 0, 0};    // on the device
    int16_t drawQuadrant = 0;
    static constexpr std::array<int16_t, 4> mirrorX{{1, 0, 3, 2}};
    static constexpr std::array<int16_t, 4> mirrorY{{3, 2, 1, 0}};
    BPoint m_origin{0, 0};
};

class xlsShapePlaque final : public xlsPresetShape {
public:
    explicit xlsShapePlaque(xlsSheet* sheet) : xlsPresetShape(sheet, 21) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCan final : public xlsPresetShape {
public:
    explicit xlsShapeCan(xlsSheet* sheet) : xlsPresetShape(sheet, 22) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeDonut final : public xlsPresetShape {
public:
    explicit xlsShapeDonut(xlsSheet* sheet) : xlsPresetShape(sheet, 23) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class CStraightConnector1 final : public xlsConnectorShape {
public:
    explicit CStraightConnector1(xlsSheet* sheet) : xlsConnectorShape(sheet, 32) {}
    int makeUnitShape(BRect frame) override;
    // Along its line only (within 3 pixels), or on a handle of the selected connector.
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;
};

class CBentConnector2 final : public xlsConnectorShape {
public:
    explicit CBentConnector2(xlsSheet* sheet) : xlsConnectorShape(sheet, 33) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, false);
    }
};

class CBentConnector3 final : public xlsConnectorShape {
public:
    explicit CBentConnector3(xlsSheet* sheet) : xlsConnectorShape(sheet, 34) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, false);
    }
};

class CBentConnector4 final : public xlsConnectorShape {
public:
    explicit CBentConnector4(xlsSheet* sheet) : xlsConnectorShape(sheet, 35) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, false);
    }
};

class CBentConnector5 final : public xlsConnectorShape {
public:
    explicit CBentConnector5(xlsSheet* sheet) : xlsConnectorShape(sheet, 36) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, false);
    }
};

class CCurvedConnector2 final : public xlsConnectorShape {
public:
    explicit CCurvedConnector2(xlsSheet* sheet) : xlsConnectorShape(sheet, 37) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, true);
    }
};

class CCurvedConnector3 final : public xlsConnectorShape {
public:
    explicit CCurvedConnector3(xlsSheet* sheet) : xlsConnectorShape(sheet, 38) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, true);
    }
};

class CCurvedConnector4 final : public xlsConnectorShape {
public:
    explicit CCurvedConnector4(xlsSheet* sheet) : xlsConnectorShape(sheet, 39) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, true);
    }
};

class CCurvedConnector5 final : public xlsConnectorShape {
public:
    explicit CCurvedConnector5(xlsSheet* sheet) : xlsConnectorShape(sheet, 40) {}
    int makeUnitShape(BRect frame) override;
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitConnectorLine(host, width, height, x, y, withKnobs, true);
    }
};

class xlsShapeCallout1 final : public xlsPresetShape {
public:
    explicit xlsShapeCallout1(xlsSheet* sheet) : xlsPresetShape(sheet, 41) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeCallout2 final : public xlsPresetShape {
public:
    explicit xlsShapeCallout2(xlsSheet* sheet) : xlsPresetShape(sheet, 42) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeCallout3 final : public xlsPresetShape {
public:
    explicit xlsShapeCallout3(xlsSheet* sheet) : xlsPresetShape(sheet, 43) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentCallout1 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentCallout1(xlsSheet* sheet) : xlsPresetShape(sheet, 44) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentCallout2 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentCallout2(xlsSheet* sheet) : xlsPresetShape(sheet, 45) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentCallout3 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentCallout3(xlsSheet* sheet) : xlsPresetShape(sheet, 46) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeBorderCallout1 final : public xlsPresetShape {
public:
    explicit xlsShapeBorderCallout1(xlsSheet* sheet) : xlsPresetShape(sheet, 47) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeBorderCallout2 final : public xlsPresetShape {
public:
    explicit xlsShapeBorderCallout2(xlsSheet* sheet) : xlsPresetShape(sheet, 48) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeBorderCallout3 final : public xlsPresetShape {
public:
    explicit xlsShapeBorderCallout3(xlsSheet* sheet) : xlsPresetShape(sheet, 49) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentBorderCallout1 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentBorderCallout1(xlsSheet* sheet) : xlsPresetShape(sheet, 50) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentBorderCallout2 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentBorderCallout2(xlsSheet* sheet) : xlsPresetShape(sheet, 51) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentBorderCallout3 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentBorderCallout3(xlsSheet* sheet) : xlsPresetShape(sheet, 52) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeRibbon final : public xlsPresetShape {
public:
    explicit xlsShapeRibbon(xlsSheet* sheet) : xlsPresetShape(sheet, 53) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeRibbon2 final : public xlsPresetShape {
public:
    explicit xlsShapeRibbon2(xlsSheet* sheet) : xlsPresetShape(sheet, 54) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeChevron final : public xlsPresetShape {
public:
    explicit xlsShapeChevron(xlsSheet* sheet) : xlsPresetShape(sheet, 55) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapePentagon final : public xlsPresetShape {
public:
    explicit xlsShapePentagon(xlsSheet* sheet) : xlsPresetShape(sheet, 56) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeNoSmoking final : public xlsPresetShape {
public:
    explicit xlsShapeNoSmoking(xlsSheet* sheet) : xlsPresetShape(sheet, 57) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSeal8 final : public xlsPresetShape {
public:
    explicit xlsShapeSeal8(xlsSheet* sheet) : xlsPresetShape(sheet, 58) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSeal16 final : public xlsPresetShape {
public:
    explicit xlsShapeSeal16(xlsSheet* sheet) : xlsPresetShape(sheet, 59) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSeal32 final : public xlsPresetShape {
public:
    explicit xlsShapeSeal32(xlsSheet* sheet) : xlsPresetShape(sheet, 60) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeWedgeRectCallout final : public xlsPresetShape {
public:
    explicit xlsShapeWedgeRectCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 61) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeWedgeRRectCallout final : public xlsPresetShape {
public:
    explicit xlsShapeWedgeRRectCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 62) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeWedgeEllipseCallout final : public xlsPresetShape {
public:
    explicit xlsShapeWedgeEllipseCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 63) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeWave final : public xlsPresetShape {
public:
    explicit xlsShapeWave(xlsSheet* sheet) : xlsPresetShape(sheet, 64) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFoldedCorner final : public xlsPresetShape {
public:
    explicit xlsShapeFoldedCorner(xlsSheet* sheet) : xlsPresetShape(sheet, 65) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftArrow final : public xlsPresetShape {
public:
    explicit xlsShapeLeftArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 66) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeDownArrow final : public xlsPresetShape {
public:
    explicit xlsShapeDownArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 67) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeUpArrow final : public xlsPresetShape {
public:
    explicit xlsShapeUpArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 68) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftRightArrow final : public xlsPresetShape {
public:
    explicit xlsShapeLeftRightArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 69) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeUpDownArrow final : public xlsPresetShape {
public:
    explicit xlsShapeUpDownArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 70) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeIrregularSeal1 final : public xlsPresetShape {
public:
    explicit xlsShapeIrregularSeal1(xlsSheet* sheet) : xlsPresetShape(sheet, 71) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeIrregularSeal2 final : public xlsPresetShape {
public:
    explicit xlsShapeIrregularSeal2(xlsSheet* sheet) : xlsPresetShape(sheet, 72) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLightningBolt final : public xlsPresetShape {
public:
    explicit xlsShapeLightningBolt(xlsSheet* sheet) : xlsPresetShape(sheet, 73) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeHeart final : public xlsPresetShape {
public:
    explicit xlsShapeHeart(xlsSheet* sheet) : xlsPresetShape(sheet, 74) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeQuadArrow final : public xlsPresetShape {
public:
    explicit xlsShapeQuadArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 76) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeLeftArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 77) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeRightArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeRightArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 78) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeUpArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeUpArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 79) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeDownArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeDownArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 80) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftRightArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeLeftRightArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 81) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeUpDownArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeUpDownArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 82) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeQuadArrowCallout final : public xlsPresetShape {
public:
    explicit xlsShapeQuadArrowCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 83) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBevel final : public xlsPresetShape {
public:
    explicit xlsShapeBevel(xlsSheet* sheet) : xlsPresetShape(sheet, 84) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftBracket final : public xlsPresetShape {
public:
    explicit xlsShapeLeftBracket(xlsSheet* sheet) : xlsPresetShape(sheet, 85) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeRightBracket final : public xlsPresetShape {
public:
    explicit xlsShapeRightBracket(xlsSheet* sheet) : xlsPresetShape(sheet, 86) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftBrace final : public xlsPresetShape {
public:
    explicit xlsShapeLeftBrace(xlsSheet* sheet) : xlsPresetShape(sheet, 87) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeRightBrace final : public xlsPresetShape {
public:
    explicit xlsShapeRightBrace(xlsSheet* sheet) : xlsPresetShape(sheet, 88) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeLeftUpArrow final : public xlsPresetShape {
public:
    explicit xlsShapeLeftUpArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 89) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBentUpArrow final : public xlsPresetShape {
public:
    explicit xlsShapeBentUpArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 90) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBentArrow final : public xlsPresetShape {
public:
    explicit xlsShapeBentArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 91) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSeal24 final : public xlsPresetShape {
public:
    explicit xlsShapeSeal24(xlsSheet* sheet) : xlsPresetShape(sheet, 92) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeStripedRightArrow final : public xlsPresetShape {
public:
    explicit xlsShapeStripedRightArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 93) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeNotchedRightArrow final : public xlsPresetShape {
public:
    explicit xlsShapeNotchedRightArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 94) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBlockArc final : public xlsPresetShape {
public:
    explicit xlsShapeBlockArc(xlsSheet* sheet) : xlsPresetShape(sheet, 95) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSmileyFace final : public xlsPresetShape {
public:
    explicit xlsShapeSmileyFace(xlsSheet* sheet) : xlsPresetShape(sheet, 96) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeVerticalScroll final : public xlsPresetShape {
public:
    explicit xlsShapeVerticalScroll(xlsSheet* sheet) : xlsPresetShape(sheet, 97) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeHorizontalScroll final : public xlsPresetShape {
public:
    explicit xlsShapeHorizontalScroll(xlsSheet* sheet) : xlsPresetShape(sheet, 98) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCircularArrow final : public xlsPresetShape {
public:
    explicit xlsShapeCircularArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 99) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeUturnArrow final : public xlsPresetShape {
public:
    explicit xlsShapeUturnArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 101) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCurvedRightArrow final : public xlsPresetShape {
public:
    explicit xlsShapeCurvedRightArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 102) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCurvedLeftArrow final : public xlsPresetShape {
public:
    explicit xlsShapeCurvedLeftArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 103) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCurvedUpArrow final : public xlsPresetShape {
public:
    explicit xlsShapeCurvedUpArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 104) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCurvedDownArrow final : public xlsPresetShape {
public:
    explicit xlsShapeCurvedDownArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 105) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCloudCallout final : public xlsPresetShape {
public:
    explicit xlsShapeCloudCallout(xlsSheet* sheet) : xlsPresetShape(sheet, 106) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeEllipseRibbon final : public xlsPresetShape {
public:
    explicit xlsShapeEllipseRibbon(xlsSheet* sheet) : xlsPresetShape(sheet, 107) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeEllipseRibbon2 final : public xlsPresetShape {
public:
    explicit xlsShapeEllipseRibbon2(xlsSheet* sheet) : xlsPresetShape(sheet, 108) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartProcess final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartProcess(xlsSheet* sheet) : xlsPresetShape(sheet, 109) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeFlowChartDecision final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartDecision(xlsSheet* sheet) : xlsPresetShape(sheet, 110) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartInputOutput final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartInputOutput(xlsSheet* sheet) : xlsPresetShape(sheet, 111) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartPredefinedProcess final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartPredefinedProcess(xlsSheet* sheet) : xlsPresetShape(sheet, 112) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartInternalStorage final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartInternalStorage(xlsSheet* sheet) : xlsPresetShape(sheet, 113) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartDocument final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartDocument(xlsSheet* sheet) : xlsPresetShape(sheet, 114) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartMultidocument final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartMultidocument(xlsSheet* sheet) : xlsPresetShape(sheet, 115) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartTerminator final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartTerminator(xlsSheet* sheet) : xlsPresetShape(sheet, 116) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartPreparation final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartPreparation(xlsSheet* sheet) : xlsPresetShape(sheet, 117) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartManualInput final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartManualInput(xlsSheet* sheet) : xlsPresetShape(sheet, 118) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartManualOperation final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartManualOperation(xlsSheet* sheet) : xlsPresetShape(sheet, 119) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartConnector final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartConnector(xlsSheet* sheet) : xlsPresetShape(sheet, 120) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartPunchedCard final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartPunchedCard(xlsSheet* sheet) : xlsPresetShape(sheet, 121) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartPunchedTape final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartPunchedTape(xlsSheet* sheet) : xlsPresetShape(sheet, 122) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartSummingJunction final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartSummingJunction(xlsSheet* sheet) : xlsPresetShape(sheet, 123) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartOr final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartOr(xlsSheet* sheet) : xlsPresetShape(sheet, 124) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartCollate final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartCollate(xlsSheet* sheet) : xlsPresetShape(sheet, 125) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartSort final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartSort(xlsSheet* sheet) : xlsPresetShape(sheet, 126) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartExtract final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartExtract(xlsSheet* sheet) : xlsPresetShape(sheet, 127) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartMerge final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartMerge(xlsSheet* sheet) : xlsPresetShape(sheet, 128) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartOnlineStorage final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartOnlineStorage(xlsSheet* sheet) : xlsPresetShape(sheet, 130) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartMagneticTape final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartMagneticTape(xlsSheet* sheet) : xlsPresetShape(sheet, 131) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartMagneticDisk final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartMagneticDisk(xlsSheet* sheet) : xlsPresetShape(sheet, 132) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartMagneticDrum final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartMagneticDrum(xlsSheet* sheet) : xlsPresetShape(sheet, 133) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartDisplay final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartDisplay(xlsSheet* sheet) : xlsPresetShape(sheet, 134) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartDelay final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartDelay(xlsSheet* sheet) : xlsPresetShape(sheet, 135) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

// The word art's text attributes as the drawing records give them.
struct xlsWordArtText {
    // Sizes outside these points draw nothing a sheet can show (and the renderer's size is
    // 16 bits).
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 1584;
    BString faceName;
    int32_t fontSize = 36;  // points
    uint8_t textAlign = 0;
    uint8_t textItalic = 0, textUnderline = 0, textBold = 0, textStrike = 0;
    uint8_t textPathFlag = 0;  // kerning, vertical and text path all on
};

class xlsShapeWordArt final : public xlsPresetShape {
public:
    explicit xlsShapeWordArt(xlsSheet* sheet);
    ~xlsShapeWordArt() override;
    // From another word art what every preset copies and the text's attributes (face, size,
    // styles, alignment and path), so that a clone draws and saves the same text.
    using xlsPresetShape::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;

    // Builds the renderer's word-art and shadow settings from the text and its attributes.
    int makeUnitShape(BRect frame) override;
    // The shadow pass (when the shadow has a kind), then the text at `alpha`, through the
    // word-art renderer into the painter's context; the context is as it was afterwards.
    void draw(xlsSheetPainter* painter, BRect& frame, int width, int height, BRect& clip, xlsBrush& brush, xlsPen& pen,
              unsigned char alpha) override;
    // The renderer's shadow settings from the object's shadow; nothing without either.
    static void setShadow(xlsGRObject* object, _TqShapeShadowInfo* info);
    static void setShadowStyle(const xlsShadow* shadow, _TqShapeShadowInfo* info);

    // The attributes, their size kept within what a sheet shows.
    void setTextAttributes(const xlsWordArtText& text);
    const xlsWordArtText& getTextAttributes() const { return m_text; }
    const TqShapeWordartInfo& getWordartInfo() const { return *wordartInfo; }
    const _TqShapeShadowInfo& getShadowInfo() const { return *shadowInfo; }
    // The style the renderer draws: the shape type past the first word art's, -1 before
    // the settings are built.
    int getStyle() const { return m_style; }

private:
    xlsWordArtText m_text;
    std::unique_ptr<TqShapeWordartInfo> wordartInfo;
    std::unique_ptr<_TqShapeShadowInfo> shadowInfo;
    int m_style = -1;
};

class xlsShapeFlowChartAlternateProcess final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartAlternateProcess(xlsSheet* sheet) : xlsPresetShape(sheet, 176) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeFlowChartOffpageConnector final : public xlsPresetShape {
public:
    explicit xlsShapeFlowChartOffpageConnector(xlsSheet* sheet) : xlsPresetShape(sheet, 177) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeCallout90 final : public xlsPresetShape {
public:
    explicit xlsShapeCallout90(xlsSheet* sheet) : xlsPresetShape(sheet, 178) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentCallout90 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentCallout90(xlsSheet* sheet) : xlsPresetShape(sheet, 179) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeBorderCallout90 final : public xlsPresetShape {
public:
    explicit xlsShapeBorderCallout90(xlsSheet* sheet) : xlsPresetShape(sheet, 180) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeAccentBorderCallout90 final : public xlsPresetShape {
public:
    explicit xlsShapeAccentBorderCallout90(xlsSheet* sheet) : xlsPresetShape(sheet, 181) {}
    int makeUnitShape(BRect frame) override;
};

class xlsShapeLeftRightUpArrow final : public xlsPresetShape {
public:
    explicit xlsShapeLeftRightUpArrow(xlsSheet* sheet) : xlsPresetShape(sheet, 182) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSun final : public xlsPresetShape {
public:
    explicit xlsShapeSun(xlsSheet* sheet) : xlsPresetShape(sheet, 183) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
    // One ray: its tip and the two points of its base on the circle of `radius`.
    void makeAddedUnit(double x, double y, double radius, double angle, double sweep);
    const std::vector<BPoint>& addedPoints() const { return m_added; }

private:
    std::vector<BPoint> m_added;
};

class xlsShapeMoon final : public xlsPresetShape {
public:
    explicit xlsShapeMoon(xlsSheet* sheet) : xlsPresetShape(sheet, 184) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBracketPair final : public xlsPresetShape {
public:
    explicit xlsShapeBracketPair(xlsSheet* sheet) : xlsPresetShape(sheet, 185) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeBracePair final : public xlsPresetShape {
public:
    explicit xlsShapeBracePair(xlsSheet* sheet) : xlsPresetShape(sheet, 186) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeSeal4 final : public xlsPresetShape {
public:
    explicit xlsShapeSeal4(xlsSheet* sheet) : xlsPresetShape(sheet, 187) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};

class xlsShapeDoubleWave final : public xlsPresetShape {
public:
    explicit xlsShapeDoubleWave(xlsSheet* sheet) : xlsPresetShape(sheet, 188) {}
    int makeUnitShape(BRect frame) override;
    void recalcTextPos(BRect frame) override;
};
