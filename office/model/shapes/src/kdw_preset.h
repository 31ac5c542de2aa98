// The preset catalogue: one row per builder (grid, adjust rules per source, outlines, shading,
// locks and flags), walked by one routine, BuildPreset. Rows whose outline is computed from
// the box or the adjust values carry a small function.
#pragma once

#include <cstdint>
#include <iterator>

#include "shapes/kdw_shape.h"

namespace kdw_preset {

enum class Grid : uint8_t {
    Square,        // 21600 by 21600 for both sources
    Proportional,  // the longer side 21600 for both sources
    ProportionalForDrawingML,
    ProportionalForWideDrawingML,  // a DrawingML source in a box wider than high
};

// A guide parameter: a constant or a reference.
struct Param {
    int16_t v;
    bool ref;
};
constexpr Param C(int v) { return {static_cast<int16_t>(v), false}; }
constexpr Param Adj(int n) { return {static_cast<int16_t>(326 + n), true}; }  // adj1 is 327
constexpr Param Gd(int n) { return {static_cast<int16_t>(0x400 | n), true}; }
constexpr Param kGridW{11, true};
constexpr Param kGridH{12, true};
constexpr Param kRight{322, true};
constexpr Param kBottom{323, true};

constexpr _tagCSCalculation Eq(int op, Param a, Param b = C(0), Param c = C(0))
{
    return {static_cast<uint16_t>(op | (a.ref ? 0x2000 : 0) | (b.ref ? 0x4000 : 0) | (c.ref ? 0x8000 : 0)),
            {a.v, b.v, c.v}};
}
// The operations the rows use.
constexpr _tagCSCalculation Sum(Param a, Param b, Param c = C(0)) { return Eq(0, a, b, c); }
constexpr _tagCSCalculation Copy(Param a) { return Eq(0, a); }
constexpr _tagCSCalculation MulDiv(Param a, Param b, Param c) { return Eq(1, a, b, c); }
constexpr _tagCSCalculation If(Param a, Param b, Param c) { return Eq(6, a, b, c); }
constexpr _tagCSCalculation Abs(Param a) { return Eq(3, a); }

// Vertex words: a guide plus the origin, a length, an unscaled number (angles of angle arcs).
constexpr int32_t G(int n) { return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(n)); }
constexpr int32_t Len(int v) { return static_cast<int32_t>(0x40000000u | static_cast<uint32_t>(v)); }
constexpr int32_t Raw(int v) { return static_cast<int32_t>(0x20000000u | static_cast<uint32_t>(v)); }
constexpr int32_t GuideLength(int n) { return static_cast<int32_t>(0xC0000000u | static_cast<uint32_t>(n)); }
constexpr int32_t RawGuide(int n) { return static_cast<int32_t>(0xA0000000u | static_cast<uint32_t>(n)); }
// Grid sizes the routine writes into the words (upper half 0x6000 is no vertex kind).
constexpr int32_t kW = 0x60000001;
constexpr int32_t kH = 0x60000002;
constexpr int32_t kHalfW = 0x60000003;
constexpr int32_t kHalfH = 0x60000004;
constexpr int32_t kTwoW = 0x60000005;
constexpr int32_t kTwoH = 0x60000006;

enum SegmentKind : int16_t {
    kLine = 1,
    kCubic = 2,
    kQuadratic = 3,
    kMove = 4,
    kAngleArc = 5,
    kClockwiseAngleArc = 7,
    kBoxArc = 9,
    kClockwiseBoxArc = 11,
    kQuadrantX = 14,
    kQuadrantY = 15,
    kClose = 16,
    kEnd = 17,
    kNoFill = 18,
    kNoLine = 19,
};
constexpr _tagShapeSegment S(int16_t kind, int count = 0) { return {kind, static_cast<uint16_t>(count), 0}; }
// The segments of a closed outline of `N` corners joined by lines.
template <int N>
constexpr _tagShapeSegment kClosedPolygon[] = {S(kMove, 1), S(kLine, N - 1), S(kClose), S(kEnd)};

struct Outline {
    const int32_t* words = nullptr;  // x, y pairs
    int16_t vertexCount = 0;
    const _tagShapeSegment* segments = nullptr;
    int16_t segmentCount = 0;
    const _tagCSCalculation* guides = nullptr;
    int16_t guideCount = 0;
};
template <size_t V, size_t N>
constexpr Outline Shape(const int32_t (&words)[V], const _tagShapeSegment (&segments)[N])
{
    return {words, static_cast<int16_t>(V / 2), segments, static_cast<int16_t>(N), nullptr, 0};
}
template <size_t V, size_t N, size_t M>
constexpr Outline Shape(const int32_t (&words)[V], const _tagShapeSegment (&segments)[N],
                        const _tagCSCalculation (&guides)[M])
{
    return {words, static_cast<int16_t>(V / 2), segments, static_cast<int16_t>(N), guides, static_cast<int16_t>(M)};
}
// The same from tables a builder computes at compile time (std::array or plain arrays).
template <class Words, size_t N, class Guides>
constexpr Outline ShapeOf(const Words& words, const _tagShapeSegment (&segments)[N], const Guides& guides)
{
    return {std::data(words),  static_cast<int16_t>(std::size(words) / 2), segments, static_cast<int16_t>(N),
            std::data(guides), static_cast<int16_t>(std::size(guides))};
}
template <class Words, class Guides>
constexpr Outline PolygonOf(const Words& words, const Guides& guides)
{
    return {std::data(words),  static_cast<int16_t>(std::size(words) / 2), nullptr, 0,
            std::data(guides), static_cast<int16_t>(std::size(guides))};
}
// The outline reading only the first n guides of its table (a table shared with a row that
// reads more).
constexpr Outline FirstGuides(Outline o, int16_t n)
{
    o.guideCount = n < o.guideCount ? n : o.guideCount;
    return o;
}
// A plain polygon (no segments).
template <size_t V>
constexpr Outline Polygon(const int32_t (&words)[V])
{
    return {words, static_cast<int16_t>(V / 2), nullptr, 0, nullptr, 0};
}
template <size_t V, size_t M>
constexpr Outline Polygon(const int32_t (&words)[V], const _tagCSCalculation (&guides)[M])
{
    return {words, static_cast<int16_t>(V / 2), nullptr, 0, guides, static_cast<int16_t>(M)};
}

// Binary source: the default of a slot not given and the clamp of a given value.
struct BinaryAdjust {
    int8_t slot;  // 0-based
    int32_t value;
    bool clamp = false;
    int32_t lo = 0;
    int32_t hi = 0;
};

// What a DrawingML conversion multiplies by.
enum class Base : uint8_t {
    One,
    GridShort,  // the shorter grid side
    GridW,
    GridH,
    PerRw,  // 1 / (box width / shorter box side)
    PerRh,
};
// What the upper bound of a pin is multiplied by.
enum class Pin : uint8_t { None, Plain, TimesRw, TimesRh };

// DrawingML source: default and pin of value a[from], then
// slot[to] = offset + sign x trunc(a x base x num / den).
struct DrawingMLAdjust {
    int8_t from;  // 0-based
    int8_t to;
    int32_t value;
    Pin pin = Pin::Plain;
    int32_t lo = 0;
    int32_t hi = 100000;
    Base base = Base::GridShort;
    int32_t num = 1;
    int32_t den = 100000;
    int32_t offset = 0;
    int8_t sign = 1;
};

// One build: the box, the grid and the source, and room for computed outlines.
struct Build {
    KDWShape& shape;
    bool drawingML = false;
    bool degenerate = false;  // a box of zero width or height: square grid, defaults
    double boxW = 0, boxH = 0, boxShort = 0, rw = 1, rh = 1;
    int32_t gridW = 21600, gridH = 21600, gridShort = 21600;
    double a[10] = {};  // the DrawingML values after their pins
    bool given(int slot) const { return !degenerate && shape.adjustGiven[slot] != 0; }
    // A computed outline and guides the row's function may fill and point `outline` at.
    Outline outline{};
    int32_t words[2 * 256] = {};
    _tagShapeSegment segments[64] = {};
    _tagCSCalculation guides[64] = {};
    const int32_t* shading = nullptr;
    int32_t shadingCount = 0;
    uint32_t flags = 0;
    // Set by a row's function that handed its geometry to an equation helper itself.
    int result = -1;
};

struct Row {
    const char* name;
    bool drawingMLOnly = false;  // types 300 to 337: always the DrawingML source
    Grid grid = Grid::Square;
    const BinaryAdjust* binary = nullptr;
    int8_t binaryCount = 0;
    const DrawingMLAdjust* drawingML = nullptr;
    int8_t drawingMLCount = 0;
    Outline binaryOutline{};
    Outline drawingMLOutline{};  // none: the binary one
    const int32_t* shading = nullptr;
    int8_t shadingCount = 0;
    uint32_t flags = 0;
    bool locks = false;  // aspect locks 10800, 10800
    // After the table's adjust rules: the rules a table cannot say.
    void (*adjust)(Build&) = nullptr;
    // After the adjust values: a computed outline (set build.outline), or a choice of one.
    void (*compute)(Build&) = nullptr;
    // How far the row's outline may leave the grid on any side (grid units), for the tests.
    int32_t reach = 0;
};

template <size_t N>
constexpr int8_t Count(const BinaryAdjust (&)[N])
{
    return static_cast<int8_t>(N);
}
template <size_t N>
constexpr int8_t Count(const DrawingMLAdjust (&)[N])
{
    return static_cast<int8_t>(N);
}
template <size_t N>
constexpr int8_t Count(const int32_t (&)[N])
{
    return static_cast<int8_t>(N);
}

int BuildPreset(KDWShape& shape, const Row& row);
// trunc(d) held to the int range; NaN counts 0.
int32_t Trunc(double d);
// A computed coordinate as a plain vertex word: held below 0x20000000 in size, so that no
// value, however large its adjust values made it, reads as a guide reference or a length.
int32_t PlainWord(double d);
// Pins v to lo..hi (a negative value becomes 0 first when lo is 0).
double PinTo(double v, double lo, double hi);

// The rows, one object per builder name.
extern const Row kLeftBracket, kRightBracket, kParallelogram, kTrapezoid, kSeal4, ksnip1Rect, ksnip2SameRect,
    ksnip2DiagRect, kframe, kchord, kpie, kpieWedge, kdiagStripe, knonIsoscelesTrapezoid, kmathMinus, kcorner, kdecagon,
    kheptagon, kArrow, kLeftArrow, kDownArrow, kUpArrow, kLeftRightArrow, kUpDownArrow, kHomePlate, kChevron,
    kIsocelesTriangle, kHexagon, kOctagon, kPlus, kRoundRectangle, kNoSmoking, kEllipse, kFlowChartConnector, kCallout,
    kCallout2, kCallout3, kAccentCallout1, kAccentCallout2, kAccentCallout3, kWedgeRectCallout, kStraightConnector1,
    kBentConnector2, kBentConnector3, kBentConnector4, kCurvedConnector2, kCurvedConnector3, kBevel, kActionButtonBlank,
    kbullet, kmathDivide, ksnipRoundRect, kround2SameRect, kround2DiagRect, kmathEqual, khalfFrame, kLightningBolt,
    kIrregularSeal1, kIrregularSeal2, kSeal8, kSeal16, kSeal24, kSeal32, kPlaque, kCube, kWedgeRRectCallout, kmathPlus,
    kround1Rect, kteardrop, kStar6, kStar7, kStar10, kStar12, kFlowChartPredefinedProcess, kFlowChartInternalStorage,
    kFlowChartDocument, kFlowChartTerminator, kFlowChartOnlineStorage, kFlowChartSummingJunction, kFlowChartOr,
    kFlowChartSort, kFlowChartMagneticDisk, kFlowChartMagneticDrum, kFlowChartDisplay, kFlowChartDelay,
    kFlowChartAlternateProcess, kFlowChartPunchedCard, kBentConnector5, kDonut, kStar, kUpArrowCallout,
    kDownArrowCallout, kLeftArrowCallout, kRightArrowCallout, kUpDownArrowCallout, kLeftRightArrowCallout,
    kFlowChartMultidocument, kFlowChartPunchedTape, kFlowChartMagneticTape, kQuadArrow, kCurvedConnector4,
    kCurvedConnector5, kFoldedCorner, kMoon, kSmileyFace, kHeart, kLeftBrace, kRightBrace, kLeftUpArrow, kBentUpArrow,
    kBentArrow, kStripedRightArrow, kNotchedRightArrow, kLeftRightUpArrow, kBracketPair, kBracePair, kmathMultiply,
    kmathNotEqual, kdodecagon, kQuadArrowCallout, kUturnArrow, kSun, kBlockArc, kWave, kDoubleWave,
    kWedgeEllipseCallout, kCan, kArc, kActionButtonHome, kActionButtonHelp, kActionButtonInformation,
    kActionButtonForwardNext, kActionButtonBackPrevious, kActionButtonEnd, kActionButtonBeginning, kActionButtonReturn,
    kActionButtonDocument, kActionButtonSound, kActionButtonMovie, kCurvedRightArrow, kCurvedLeftArrow, kCurvedUpArrow,
    kCurvedDownArrow, kcloud, kCloudCallout, kswooshArrow, kFunnel, kCircularArrow, kleftCircularArrow, kGear6, kGear9,
    kHorizontalScroll, kVerticalScroll, kRibbon, kRibbon2, kEllipseRibbon, kEllipseRibbon2;

// The bevelled frame of `Bevel` and the action buttons; a DrawingML button's slot as given.
const Outline& BevelledFrame();
void ButtonAdjust(Build& b);

// The row a type is dispatched to, or null.
const Row* RowFor(int16_t type);
// Runs the builder method a type is dispatched to; false for a type without one.
bool Dispatched(KDWShape& shape);

}  // namespace kdw_preset
