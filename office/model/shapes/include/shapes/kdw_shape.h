// The drawable shape of a shape template: its property records taken into fields, its
// outline built from the preset's plain polygon or a custom geometry (guides, vertex words,
// segments) into page twips, and painted into the drawing context: sub-paths filled and
// stroked, shaded faces, shadows, picture frames and WordArt.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_units.h"
#include "graphics/tq_shape_wordart_info.h"
#include "model/kdw_template.h"

// Where a cubic's inner control points stand along the radii of the quarter ellipse it
// follows, as shares of the radius from the quarter's ends: the share that keeps the cubic
// on the ellipse within 0.03 %.
inline constexpr double kQuarterCubic = 0.5522847498;

class KDWImage;
class TqDC;
struct tagImageEffect;
class TqKdwBrush;
class TqKdwPen;

// What a draw reads of the painter: its drawing context, resolution, zoom and editor mode
// (0 viewer, 1 word editor, 2 sheet editor, 3 slide editor). The page painter fills it.
struct ShapePainterView {
    TqDC* dc = nullptr;
    int16_t dpiX = 96;
    int16_t dpiY = 96;
    int16_t zoom = 100;
    uint8_t editorMode = 0;
};
int IsEditorMode(const ShapePainterView* view);

// The shape box in twips.
struct _TqShapeSizeInfo {
    BPoint origin;
    BPoint centre;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t unitsX = 1440;
    uint32_t unitsY = 1440;
    BRect rect{0, 0, 0, 0};
};

// One coordinate of a vertex: its kind (the vertex word's decoding) and value.
struct _tagShapeVertex {
    int16_t kind;
    int32_t value;
};

// The geometry being built.
struct _tagFreeFormShapeAtts {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 21600;
    int32_t height = 21600;
    BArray<_tagCSCalculation> guides;
    BArray<_tagShapeVertices> vertices;
    BArray<_tagShapeSegment> segments;
    BArray<int32_t> shading;
};

// What a builder hands setCustomAtts; the arrays may lie on the builder's stack.
struct _tagCustomShapeAtts {
    const int32_t* vertexWords = nullptr;  // x, y pairs
    int32_t vertexCount = 0;
    const _tagShapeSegment* segments = nullptr;
    int32_t segmentCount = 0;
    const _tagCSCalculation* guides = nullptr;
    int32_t guideCount = 0;
    const int32_t* shading = nullptr;
    int32_t shadingCount = 0;
    uint32_t flags = 0;
};

// customFlags bits.
constexpr uint32_t kShapeSwapVertexWords = 0x1;
constexpr uint32_t kShapeShadingFromFirst = 0x2;
constexpr uint32_t kShapeFitBoxToGeometry = 0x4;
// xLock and yLock when the geometry gave none.
constexpr int32_t kShapeLockUnset = static_cast<int32_t>(0x80000000u);

class KDWShape {
public:
    explicit KDWShape(int16_t type);
    virtual ~KDWShape();
    KDWShape(const KDWShape&) = delete;
    KDWShape& operator=(const KDWShape&) = delete;

    // ---- the virtual operations, in slot order ----
    virtual int makeUnitShape();
    // drawShapeYield in an atomic section.
    virtual void drawShape(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                           char shadow);
    virtual void drawShapeYield(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box,
                                BPoint offset, char shadow);

    // ---- the model ----
    void setBox(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetTmplProperty(KDWTmplProp* prop, int dx, int dy);
    int setCustomAtts(const _tagCustomShapeAtts* atts);
    void setGeometryAtts(const KDWGeometryAtts* atts);
    void setShapeNormalVertices(int count, int x0, int y0, ...);
    static void setShapeVertiex(_tagShapeVertex& vertex, int32_t word);
    double getEqutionValue(int n);
    double getEqutionValue(const _tagCSCalculation* guide);
    double getEqutionConstValue(int16_t v, bool isRef);
    int32_t getCoordinate(const _tagShapeVertex& v, bool isX, bool lock);
    int makeCoordinates(bool lockX, bool lockY);
    static void rotatePoint(const BPoint& centre, BPoint& p, int degrees);
    static void rotatePoints(const BPoint& centre, BPointArray& points, int degrees);
    BRect GetImageRect() const;
    bool CanApplyShadow() const { return shadow.kind != 0; }
    uint8_t getFigureFlipType() const { return static_cast<uint8_t>((flipH != 0 ? 1 : 0) | (flipV != 0 ? 2 : 0)); }
    void setCalloutAdjustment_Default12(char accent);
    void setCalloutAdjustment_Default3();
    void setCalloutAdjustment_Default4();
    // The line callouts' guides (plain copies of adjust slots 1 to 8), then setCustomAtts.
    int setUnitAttributesCallout_Equation(_tagCustomShapeAtts* atts);
    // The wedge callouts' 37 guides for a box of W by H about (CX, CY), then setCustomAtts.
    int setUnitAttributesWedgeRectCallout_Equation(_tagCustomShapeAtts* atts, int W, int H, int CX, int CY);

    // ---- the preset builders (the catalogue's rows) ----
    int makeUnitAttributes_LeftBracket();
    int makeUnitAttributes_RightBracket();
    int makeUnitAttributes_Parallelogram();
    int makeUnitAttributes_Trapezoid();
    int makeUnitAttributes_Seal4();
    int makeUnitAttributes_snip1Rect();
    int makeUnitAttributes_snip2SameRect();
    int makeUnitAttributes_snip2DiagRect();
    int makeUnitAttributes_frame();
    int makeUnitAttributes_chord();
    int makeUnitAttributes_pie();
    int makeUnitAttributes_pieWedge();
    int makeUnitAttributes_diagStripe();
    int makeUnitAttributes_nonIsoscelesTrapezoid();
    int makeUnitAttributes_mathMinus();
    int makeUnitAttributes_corner();
    int makeUnitAttributes_decagon();
    int makeUnitAttributes_heptagon();
    int makeUnitAttributes_Arrow();
    int makeUnitAttributes_LeftArrow();
    int makeUnitAttributes_DownArrow();
    int makeUnitAttributes_UpArrow();
    int makeUnitAttributes_LeftRightArrow();
    int makeUnitAttributes_UpDownArrow();
    int makeUnitAttributes_HomePlate();
    int makeUnitAttributes_Chevron();
    int makeUnitAttributes_IsocelesTriangle();
    int makeUnitAttributes_Hexagon();
    int makeUnitAttributes_Octagon();
    int makeUnitAttributes_Plus();
    int makeUnitAttributes_RoundRectangle();
    int makeUnitAttributes_NoSmoking();
    int makeUnitAttributes_Ellipse();
    int makeUnitAttributes_FlowChartConnector();
    int makeUnitAttributes_Callout();
    int makeUnitAttributes_Callout2();
    int makeUnitAttributes_Callout3();
    int makeUnitAttributes_AccentCallout1();
    int makeUnitAttributes_AccentCallout2();
    int makeUnitAttributes_AccentCallout3();
    int makeUnitAttributes_WedgeRectCallout();
    int makeUnitAttributes_StraightConnector1();
    int makeUnitAttributes_BentConnector2();
    int makeUnitAttributes_BentConnector3();
    int makeUnitAttributes_BentConnector4();
    int makeUnitAttributes_CurvedConnector2();
    int makeUnitAttributes_CurvedConnector3();
    int makeUnitAttributes_Bevel();
    int makeUnitAttributes_ActionButtonBlank();
    int makeUnitAttributes_bullet();
    int makeUnitAttributes_mathDivide();
    int makeUnitAttributes_snipRoundRect();
    int makeUnitAttributes_round2SameRect();
    int makeUnitAttributes_round2DiagRect();
    int makeUnitAttributes_mathEqual();
    int makeUnitAttributes_halfFrame();
    int makeUnitAttributes_LightningBolt();
    int makeUnitAttributes_IrregularSeal1();
    int makeUnitAttributes_IrregularSeal2();
    int makeUnitAttributes_Seal8();
    int makeUnitAttributes_Seal16();
    int makeUnitAttributes_Seal24();
    int makeUnitAttributes_Seal32();
    int makeUnitAttributes_Plaque();
    int makeUnitAttributes_Cube();
    int makeUnitAttributes_WedgeRRectCallout();
    int makeUnitAttributes_mathPlus();
    int makeUnitAttributes_round1Rect();
    int makeUnitAttributes_teardrop();
    int makeUnitAttributes_Star6();
    int makeUnitAttributes_Star7();
    int makeUnitAttributes_Star10();
    int makeUnitAttributes_Star12();
    int makeUnitAttributes_FlowChartPredefinedProcess();
    int makeUnitAttributes_FlowChartInternalStorage();
    int makeUnitAttributes_FlowChartDocument();
    int makeUnitAttributes_FlowChartTerminator();
    int makeUnitAttributes_FlowChartOnlineStorage();
    int makeUnitAttributes_FlowChartSummingJunction();
    int makeUnitAttributes_FlowChartOr();
    int makeUnitAttributes_FlowChartSort();
    int makeUnitAttributes_FlowChartMagneticDisk();
    int makeUnitAttributes_FlowChartMagneticDrum();
    int makeUnitAttributes_FlowChartDisplay();
    int makeUnitAttributes_FlowChartDelay();
    int makeUnitAttributes_FlowChartAlternateProcess();
    int makeUnitAttributes_FlowChartPunchedCard();
    int makeUnitAttributes_BentConnector5();
    int makeUnitAttributes_Donut();
    int makeUnitAttributes_Star();
    int makeUnitAttributes_UpArrowCallout();
    int makeUnitAttributes_DownArrowCallout();
    int makeUnitAttributes_LeftArrowCallout();
    int makeUnitAttributes_RightArrowCallout();
    int makeUnitAttributes_UpDownArrowCallout();
    int makeUnitAttributes_LeftRightArrowCallout();
    int makeUnitAttributes_FlowChartMultidocument();
    int makeUnitAttributes_FlowChartPunchedTape();
    int makeUnitAttributes_FlowChartMagneticTape();
    int makeUnitAttributes_QuadArrow();
    int makeUnitAttributes_CurvedConnector4();
    int makeUnitAttributes_CurvedConnector5();
    int makeUnitAttributes_FoldedCorner();
    int makeUnitAttributes_Moon();
    int makeUnitAttributes_SmileyFace();
    int makeUnitAttributes_Heart();
    int makeUnitAttributes_LeftBrace();
    int makeUnitAttributes_RightBrace();
    int makeUnitAttributes_LeftUpArrow();
    int makeUnitAttributes_BentUpArrow();
    int makeUnitAttributes_BentArrow();
    int makeUnitAttributes_StripedRightArrow();
    int makeUnitAttributes_NotchedRightArrow();
    int makeUnitAttributes_LeftRightUpArrow();
    int makeUnitAttributes_BracketPair();
    int makeUnitAttributes_BracePair();
    int makeUnitAttributes_mathMultiply();
    int makeUnitAttributes_mathNotEqual();
    int makeUnitAttributes_dodecagon();
    int makeUnitAttributes_QuadArrowCallout();
    int makeUnitAttributes_UturnArrow();
    int makeUnitAttributes_Sun();
    int makeUnitAttributes_BlockArc();
    int makeUnitAttributes_Wave();
    int makeUnitAttributes_DoubleWave();
    int makeUnitAttributes_WedgeEllipseCallout();
    int makeUnitAttributes_Can();
    int makeUnitAttributes_Arc();
    int makeUnitAttributes_ActionButtonHome();
    int makeUnitAttributes_ActionButtonHelp();
    int makeUnitAttributes_ActionButtonInformation();
    int makeUnitAttributes_ActionButtonForwardNext();
    int makeUnitAttributes_ActionButtonBackPrevious();
    int makeUnitAttributes_ActionButtonEnd();
    int makeUnitAttributes_ActionButtonBeginning();
    int makeUnitAttributes_ActionButtonReturn();
    int makeUnitAttributes_ActionButtonDocument();
    int makeUnitAttributes_ActionButtonSound();
    int makeUnitAttributes_ActionButtonMovie();
    int makeUnitAttributes_EllipseRibbon();
    int makeUnitAttributes_EllipseRibbon2();
    int makeUnitAttributes_Ribbon();
    int makeUnitAttributes_Ribbon2();
    int makeUnitAttributes_HorizontalScroll();
    int makeUnitAttributes_VerticalScroll();
    int makeUnitAttributes_Gear6();
    int makeUnitAttributes_Gear9();
    int makeUnitAttributes_swooshArrow();
    int makeUnitAttributes_Funnel();
    int makeUnitAttributes_CircularArrow();
    int makeUnitAttributes_leftCircularArrow();
    int makeUnitAttributes_cloud();
    int makeUnitAttributes_CloudCallout();
    int makeUnitAttributes_CurvedRightArrow();
    int makeUnitAttributes_CurvedLeftArrow();
    int makeUnitAttributes_CurvedUpArrow();
    int makeUnitAttributes_CurvedDownArrow();

    // ---- painting ----
    void drawGraphics(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                      char shadow);
    void drawGraphicsYield(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                           char shadow);
    void setBrushInfo(ShapePainterView* view, KDWImage* image, TqKdwBrush* brush, BRect& box, BPoint offset,
                      _tBITMAPINFOHEADER*& picture, char& owned, char shadow);
    void setPenInfo(ShapePainterView* view, TqKdwPen* pen, char shadow, char noLine);
    void setAddedPolygonBrushInfo(TqKdwBrush& brush, int mode, char shadow) const;
    _tBITMAPINFOHEADER* GetImagePtr(ShapePainterView* view, KDWImage* image, BRect& deviceBox, char& owned,
                                    unsigned long& option, char fillPicture, char noDirect, char sourceFlag,
                                    char wantPicture);
    void DrawImage(ShapePainterView* view, KDWImage* image, TqDC* dc, BRect& deviceBox, char tile, char fillPicture);

    // ---- fields ----
    int16_t shapeType;
    uint8_t fromDrawingML = 0;
    uint8_t keepBox = 0;
    int32_t adjust[10] = {};
    uint8_t adjustGiven[10] = {};
    // The adjust values as the template gave them: a builder stores its converted values
    // into adjust, and a build after a box change starts again from these.
    int32_t sourceAdjust[10] = {};
    uint8_t sourceKept = 0;
    _TqShapeSizeInfo sizeInfo;
    uint8_t penStyle = 0;
    uint8_t lineStyle = 0;
    int16_t linePattern = -1;
    uint32_t lineColour = 0xFFFFFFFFu;
    uint32_t lineBackColour = 0xFFFFFFFFu;
    uint16_t lineWidth = 0;
    uint8_t tailArrow[2] = {};
    uint8_t headArrow[2] = {};
    int32_t headArrowPath = -1;
    int32_t tailArrowPath = -1;
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    uint8_t flipsAfterTurn = 0;  // VML's: about the turned outline's middle
    int16_t rotation = 0;
    BPointArray points;
    _TqShapeShadowInfo shadow;
    int16_t fillType = 0;
    uint32_t fillColour = 0xFFFFFFFFu;
    uint32_t fillBackColour = 0xFFFFFFFFu;
    int32_t fillPattern = -1;
    uint8_t gradientType = 0;
    uint8_t gradientVariant = 0;
    uint8_t transparency = 255;
    KDWTmplPropImageInfo fillPicture;
    KDWTmplPropImageInfo ownPicture;
    uint8_t bulletKind = 0;
    int16_t bulletValue = 0;
    _tagFreeFormShapeAtts geometry;
    int32_t xLock = kShapeLockUnset;
    int32_t yLock = kShapeLockUnset;
    double xLockFactor = 1.0;
    double yLockFactor = 1.0;
    double scaleX = 0.0;
    double scaleY = 0.0;
    uint32_t customFlags = 0;
    double* guideCache = nullptr;
    TqShapeWordartInfo wordart;

protected:
    // Step 1 of makeUnitShape: the box turned a quarter for rotations near 90 and 270.
    void TurnBox();
    // Steps 3 to 6: scale, aspect locks, coordinates, box fitting.
    void MapGeometry();

private:
    friend class ShapeGuideScope;
    // Per guide while a conversion runs: 0 not computed, 1 being computed, 2 cached.
    uint8_t* guideState = nullptr;
    // The preset's outline (plain polygon or builder); false for types without one.
    bool makeUnitAttributes();
};

class KDWShapeWordArt : public KDWShape {
public:
    explicit KDWShapeWordArt(int16_t type) : KDWShape(type) {}
    int makeUnitShape() override;
    // drawWordartModule; error 16 in the status record when it fails.
    void drawShape(ShapePainterView* view, KDWImage* fillImage, KDWImage* ownImage, BRect& box, BPoint offset,
                   char shadow) override;
    int drawWordartModule(ShapePainterView* view, KDWImage* image, BRect& box, BPoint offset, char shadow);
};

// A preset builder: fills the shape's geometry (ending with setCustomAtts) and answers its
// result. The builders' tables register here; a type without one keeps what its property
// records gave.
using KDWShapeBuilder = int (*)(KDWShape& shape);
void RegisterKDWShapeBuilder(int16_t type, KDWShapeBuilder builder);
KDWShapeBuilder KDWShapeBuilderFor(int16_t type);

// The shape engine's entries in the page model's hooks.
void InstallKDWShapeHooks();

bool isCustomAutoShape(int16_t type);
void getArcAngleToPoint(double cx, double cy, double rx, double ry, double degrees, double& x, double& y);
double getArcPointToDegree(const tagBDPoint& centre, const tagBDPoint& p);
void getAngleToArcAngle(double l, double t, double r, double b, double w, double h, float& start, float& end);
// Points from index first, count cut to what exists, into device pixels plus the offset;
// the first device point, or null when none is left.
tagBPoint* twipsToDevicePoints(const ShapePainterView* view, const BPointArray& points, int first, int& count,
                               BArray<tagBPoint>& out, BPoint offset);

// The colour arithmetic of shaded faces; colours 0x00BBGGRR.
void hsv_TqBrush(uint32_t colour, int& hue, int& saturation, int& value);
uint32_t setHsv_TqBrush(int hue, int saturation, int value);
uint32_t dark_TqBrush(uint32_t colour, int percent);
uint32_t light_TqBrush(uint32_t colour, int percent);

// The picture decoder the shapes call (LoadImagePtrYield); a test puts its own in place.
using ShapePictureLoader = _tBITMAPINFOHEADER* (*)(const uint8_t* data, int length, int width, int height, int type,
                                                   uint32_t* transparent, const tagImageEffect* effect, int ratio);
extern ShapePictureLoader gShapePictureLoader;
