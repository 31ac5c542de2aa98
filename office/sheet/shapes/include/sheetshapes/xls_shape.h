// The base of every spreadsheet drawing shape with a geometry of its own: outlines made of
// unit shapes in a 1000 x 1000 square (what the preset shapes build), or formula geometry
// (guides, vertices and path segments in their own box) evaluated for the shape's size, and
// both drawn through the sheet's drawing context.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/tq_units.h"
#include "model/kdw_template.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetshapes/xls_shadow.h"
#include "sheetshapes/xls_shape_unit.h"
#include "shapes/kdw_shape.h"

class TqDC;
class xlsDecodedPicture;
class xlsShapeDevice;
class xlsSheetPainter;
class xlsWindowDC;

class xlsShape : public xlsGRObject {
public:
    // The most points one outline holds: arc sweeps, adjust values and vertex counts all
    // come from files, and nothing a sheet shows needs more.
    static constexpr int kMaxOutlinePoints = 16384;
    // The OfficeArt type of a frame that shows a stored picture.
    static constexpr int kPictureFrame = 75;
    // The side of the unit square.
    static constexpr double kUnit = 1000.0;
    static constexpr int32_t kLimitUnset = static_cast<int32_t>(0x80000000u);

    explicit xlsShape(xlsSheet* sheet, int objectType = 0);
    ~xlsShape() override;
    xlsShape(const xlsShape&) = delete;
    xlsShape& operator=(const xlsShape&) = delete;

    // ---- outline ----
    // Sets the unit box and, when the shape has template properties, evaluates them for it.
    // Presets append their unit shapes instead. 1 when an outline was built.
    virtual int makeUnitShape(BRect box);
    // Draws into the device rectangle `rect` (width and height its size) with the brush and
    // pen at the opacity; the context's flip, alpha, rotation and figure clip box are as
    // they were afterwards.
    virtual void draw(xlsSheetPainter* painter, BRect& rect, int width, int height, BRect& clip, xlsBrush& brush,
                      xlsPen& pen, unsigned char alpha);
    // Its outline with its own fill and line; a group draws nothing itself, its children
    // being objects of the sheet.
    bool paintOnSheet(xlsSheetPainter* painter, BRect& rect, BRect& clip) override;
    // An object drawn as a plain box (the chart object among them): its fill through the
    // brush's template fill, then its line one pixel in at the right and bottom, so that the
    // frame lies on the box's last pixels. 1.
    virtual int OnDraw(xlsWindowDC* dc, int left, int top, int right, int bottom);
    // A picture frame's picture from the workbook's store, over what the outline drew; the
    // frame keeps it decoded at the size it was last drawn.
    void paintFramePicture(xlsSheetPainter* painter, const BRect& rect);
    // The text rectangle for the frame (presets that place their text override it).
    virtual void recalcTextPos(BRect /*frame*/) {}
    // Four values the drawing-object base reads; null for shapes without.
    virtual const int32_t* getArrowInfo() const { return nullptr; }
    // The shape's clone in its own sheet (its class's `clone`: the same class with this one's
    // anchor, fill, line, picture, text, workbook and adjust values; null for a class that
    // clones nothing); this shape's unit box goes back to the unit square.
    virtual xlsShape* Clone(BRect box);
    // A plain shape (a freeform: the file's own geometry) clones as itself, its geometry
    // arrays copied whole from the heap pool; a refused request answers null, never a shape
    // without its outline (so for every class's clone). Other classes clone themselves.
    using xlsGRObject::clone;
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const override;
    // From another shape what every shape carries and its geometry; from a plain object
    // (an undo step's stand-in) its base data only.
    using xlsGRObject::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;
    // The OfficeArt shape type of the class (the type the constructor stores).
    int getTypeId() const { return getShapeType(); }

    // ---- formula geometry ----
    int SetTmplProperty(BArray<_tagShapeProperty>* props);
    void setGeometryAtts(const KDWGeometryAtts* atts);
    double getEqutionValue(int index);
    double getEqutionValue(const _tagCSCalculation* guide);
    double getEqutionConstValue(int16_t value, bool isReference);
    int32_t getCoordinate(const _tagShapeVertex& vertex, bool isX, bool useAspect);
    BRect makeCoordinates(bool useXAspect, bool useYAspect);
    // `count` points from `first` in device pixels, into `out`; null (and nothing in out)
    // for an empty run.
    BPoint* twipsToDeviceScaledPoints(const BRect& unitTarget, const BPointArray& points, int first, int& count,
                                      BPointArray& out, const BPoint& origin) const;
    const BPointArray& getPointList() const { return m_points; }
    // A geometry of the shape's own (a drawn scribble's): the shape keeps copies.
    void setOwnGeometry(const BRect& rect, const BArray<_tagShapeVertices>& vertices,
                        const BArray<_tagShapeSegment>& segments);
    // A reader's geometry of the file's own (guides, vertices, segments and their box): the
    // shape keeps copies, the arrays stay the caller's.
    void setFileGeometry(const KDWGeometryAtts& atts);
    // The formula geometry the shape was given (a file's own outline), null for none.
    const _tagFreeFormShapeAtts* getTemplateGeometry() const { return m_template != nullptr ? &m_geometry : nullptr; }
    // An OfficeArt array of the file's own geometry that drawing has no use for (adjust
    // handles, text rectangles, connection sites and their directions), kept whole (its
    // header and elements) so that a save gives readers the shape they wrote.
    struct KeptGeometryArray {
        int propertyId = 0;
        std::vector<uint8_t> bytes;
    };
    void setKeptGeometryArrays(std::vector<KeptGeometryArray> arrays) { m_keptArrays = std::move(arrays); }
    const std::vector<KeptGeometryArray>& getKeptGeometryArrays() const { return m_keptArrays; }
    double getScaleX() const { return m_scaleX; }
    double getScaleY() const { return m_scaleY; }

    // ---- unit shapes ----
    xlsShapeInfo* makePolygon(int count, unsigned char penCode, unsigned char fillCode);
    // Draws one unit shape into the device rectangle as one path.
    void drawUnit(TqDC* dc, xlsShapeInfo* info, BRect target);
    // Unit shapes drawn as one path: the later ones cut into the first (the transparent parts
    // of a shape); the first's fill code decides the fill.
    void drawUnitGroup(TqDC* dc, xlsShapeInfo* const* infos, int count, BRect target);
    const std::vector<std::unique_ptr<xlsShapeInfo>>& getUnitPolygons() const { return unitPolygons; }
    void clearUnitPolygons() { unitPolygons.clear(); }
    // Draws the unit shapes `first` to `last` (inclusive; -1 for all) into the context, each
    // lit with its fill code when `lit` and with its pen code when `penCodes`.
    // The pen's arrow heads at the ends of the unit shape mapped into `target` (device
    // pixels): along its first two and its last two points.
    void drawArrow(TqDC* dc, int zoom, xlsShapeInfo* info, BRect target);
    // drawArrow for unit shape 0 with the context set up as drawUnitsOn sets it, the heads
    // filled in the pen's colour.
    void drawArrowsOn(xlsWindowDC* wdc, BRect& rect, xlsPen& pen, unsigned char alpha, int zoom);
    void drawUnitsOn(xlsWindowDC* wdc, BRect& rect, xlsBrush& brush, xlsPen& pen, unsigned char alpha, int first,
                     int last, bool lit, bool penCodes);
    // Ellipse and arc outlines as integer points (empty for a box without area, or one
    // whose outline would pass kMaxOutlinePoints).
    static std::vector<BPoint> makeEllipse(int left, int top, int width, int height);
    static std::vector<BPoint> makeArc(double left, double top, double width, double height, int startDeg,
                                       int sweepDeg);
    // The arc of the box drawn as line segments (counter-clockwise unless `clockwise`).
    static void FennikArcToW2K(xlsShapeDevice& dc, int left, int top, float startDeg, float endDeg, int right,
                               int bottom, int, int, int, int, bool clockwise);
    // The point of angle `degrees` on the ellipse of the box, truncated to integers.
    static BPoint getArcPt(double x, double y, double w, double h, double degrees);

    // ---- attributes ----
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    uint8_t getFigureFlipType() const;
    bool hasStartArrow() const;
    bool hasEndArrow() const;
    bool hasArrow() const;
    void setAddedPolygonBrushInfo(xlsWindowDC* wdc, unsigned char fillCode);
    void setAddedPolygonPenInfo(xlsWindowDC* wdc, int penCode);
    // An adjust value in 21600 units mapped into the unit square.
    static double getRule(double v) { return v / 21600.0 * kUnit; }
    void setRcText(double left, double top, double right, double bottom);
    const double* getRcText() const { return m_textRect; }
    bool isTransparentShape() const;
    _AdjustValue& getAdjustValues() { return adjustValues; }
    const _AdjustValue& getAdjustValues() const { return adjustValues; }
    // Sets adjust value `index` (0 to 9) present.
    void setAdjustValue(int index, int32_t value);
    bool hasAdjustValue(int index) const { return adjustValues.set[index] != 0; }
    // The value of `index` mapped into the unit square, or the default when absent; a value
    // past the range the shape's outline holds for is taken at the range's nearer end.
    double getAdjust(int index, double unitDefault) const;
    // Stores `value` when the value is absent; its presence flag stays clear.
    void storeAdjustDefault(int index, int32_t value);
    int getQuadrant() const { return m_quadrant; }
    void setQuadrant(int quadrant) { m_quadrant = quadrant; }
    // The object's shadow, null for none.
    const xlsShadow* getShadow() const { return m_shadow.get(); }
    void setShadowRecord(std::unique_ptr<xlsShadow> shadow) { m_shadow = std::move(shadow); }
    const BRect& getUnitBox() const { return m_unitBox; }
    void setUnitBox(const BRect& box) { m_unitBox = box; }
    // -1, 0 or 1.
    static int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
    static bool inBoundingRect(int width, int height, int x, int y, int tolerance)
    {
        return -tolerance <= x && x < width + tolerance && -tolerance <= y && y < height + tolerance;
    }

    // ---- repaint margins and hit tests (device pixels) ----
    // The object's handles, drag modes, cursors and frame tests are its drawing object's; a
    // shape adds the tests of its outline.
    // The widths (left, top, right, bottom) the drawing reaches past the frame; none here.
    void getExtraClipRect(xlsWndDC& dc, BRect& rect) override;
    // getExtraClipRect into `extraRect`, and a copy of it.
    BRect getExtraRect(xlsWndDC& dc, int width, int height) override;
    // The part of the sheet the drawing can touch for the frame: the frame and the painter's
    // 3 pixels around it here.
    void getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out) override;
    // Whether the point (relative to the frame's top-left) hits the shape in a frame of
    // width x height: its handles first when asked (a selected shape's), then its frame
    // within the tolerance. Leaves the drag mode the hit asks for.
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;
    // The quadrant a placement from (x0, y0) to (x1, y1) gives, from the quadrants of the four
    // directions: [right and down, right and up, left and down, left and up].
    static int quadrantOf(double x0, double y0, double x1, double y1, const int (&byDirection)[4]);
    // getPos with the x (y) coordinates exchanged: the corner placed first comes first.
    std::unique_ptr<xlsGRObjectPos> getPosSwapped(bool swapX, bool swapY);
    // Places the object at fractional column and row coordinates, corners put in order.
    virtual void setPos(double x0, double y0, double x1, double y1);
    // The object's corners as fractional column and row coordinates, top-left first.
    virtual std::unique_ptr<xlsGRObjectPos> getPos();
    // The pixel one in from `size` towards 0: frames count their size inclusively.
    static int lastPixel(int size) { return size > 0 ? size - 1 : (size < 0 ? size + 1 : 0); }
    // Pen widths halved, rounded up, on every side: the stroke margins of the presets.
    void strokeMargins(xlsWndDC& dc, BRect& rect);

protected:
    // Copies what every shape carries (adjust values, quadrant, fill, line and the file's
    // geometry).
    void copyShape(const xlsShape& other, bool withFill, bool withQuadrant);
    // `made`, a clone of this shape, when its geometry came whole; freed and null when a
    // refused request left it short.
    xlsGRObject* wholeClone(xlsShape* made) const;
    BRect extraRect{0, 0, 0, 0};  // the margins getExtraRect computed last
    // drawUnitsOn into the painter's context.
    void drawUnits(xlsSheetPainter* painter, BRect& rect, xlsBrush& brush, xlsPen& pen, unsigned char alpha, int first,
                   int last, bool lit, bool penCodes);
    BPointArray& pointList() { return m_points; }

private:
    // Copies the other's geometry, deep; an array the pool refused stays short.
    void copyGeometry(const xlsShape& other);
    bool holdsGeometryOf(const xlsShape& other) const;
    // Takes the geometry's arrays as copies; the template keeps the rest.
    void KeepGeometry(std::unique_ptr<KDWGeometryAtts> atts);
    void walkSegments(xlsShapeDevice& dc, xlsWindowDC* wdc, const BRect& rect, const BRect& target, xlsBrush& brush,
                      xlsPen& pen);
    double evaluateGuide(int index);

    // The template geometry and what its evaluation keeps.
    std::unique_ptr<KDWGeometryAtts> m_template;
    _tagFreeFormShapeAtts m_geometry;
    std::vector<KeptGeometryArray> m_keptArrays;
    int32_t m_xLimit = kLimitUnset;
    int32_t m_yLimit = kLimitUnset;
    double m_xAspect = 1.0;
    double m_yAspect = 1.0;
    double m_scaleX = 0;
    double m_scaleY = 0;
    std::vector<double> m_guideCache;  // only while vertices are evaluated
    std::vector<uint8_t> m_guideBusy;  // guides being evaluated: a cycle counts 0
    bool m_hasCache = false;
    BPointArray m_points;

    _AdjustValue adjustValues{};
    double m_textRect[4] = {0, 0, kUnit, kUnit};
    BRect m_unitBox{0, 0, 1000, 1000};
    int m_quadrant = 0;
    std::vector<std::unique_ptr<xlsShapeInfo>> unitPolygons;
    std::unique_ptr<xlsShadow> m_shadow;
    std::unique_ptr<xlsDecodedPicture> m_picture;  // a picture frame's, made at its first paint
};
