// The records of a chart substream, each read field by field in file order (the fields a
// version lacks stay at their defaults), and the conversions between their fields and the
// chart model's values, both ways.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsBif;

namespace xls_chart_records {

enum Id : int {
    kNumber = 0x0203,
    kLabel = 0x0204,
    kScl = 0x00A0,
    kEof = 0x000A,
    kChart = 0x1002,
    kSeries = 0x1003,
    kOldBrai = 0x1004,
    kDataFormat = 0x1006,
    kLineFormat = 0x1007,
    kMarkerFormat = 0x1009,
    kAreaFormat = 0x100A,
    kPieFormat = 0x100B,
    kAttachedLabel = 0x100C,
    kSeriesText = 0x100D,
    kChartFormat = 0x1014,
    kLegend = 0x1015,
    kBar = 0x1017,
    kLine = 0x1018,
    kPie = 0x1019,
    kArea = 0x101A,
    kScatter = 0x101B,
    kCrtLine = 0x101C,
    kAxis = 0x101D,
    kTick = 0x101E,
    kValueRange = 0x101F,
    kCatSerRange = 0x1020,
    kAxisLine = 0x1021,
    kDefaultText = 0x1024,
    kText = 0x1025,
    kFontX = 0x1026,
    kObjectLink = 0x1027,
    kFrame = 0x1032,
    kBegin = 0x1033,
    kEnd = 0x1034,
    kPlotArea = 0x1035,
    kChart3d = 0x103A,
    kDropBar = 0x103D,
    kRadar = 0x103E,
    kSurf = 0x103F,
    kRadarArea = 0x1040,
    kAxisParent = 0x1041,
    kLegendException = 0x1043,
    kShtProps = 0x1044,
    kSerToCrt = 0x1045,
    kAxesUsed = 0x1046,
    kSerParent = 0x104A,
    kSerAuxTrend = 0x104B,
    kIFmt = 0x104E,
    kPos = 0x104F,
    kAlRuns = 0x1050,
    kBrai = 0x1051,
    kSerFmt = 0x105D,
    kChart3DBarShape = 0x105F,
    kBopPop = 0x1061,
    kAxcExt = 0x1062,
    kDat = 0x1063,
    kPlotGrowth = 0x1064,
    kSIIndex = 0x1065,
    kGelFrame = 0x1066,
    kCatLab = 0x0856,
    kYMult = 0x0857,
    kDataLabExtContents = 0x086B,
    kCrtLayout12 = 0x089D,
    kCrtMlFrt = 0x089E,
    kShapePropsStream = 0x08A4,
    kTextPropsStream = 0x08A5,
    kCrtLayout12A = 0x08A7,
};

// The palette index a file's icv field names, the record's default outside 8..63.
int fixIcv(int icv, int fallback);

// LineFormat's lns against the pen styles. Dot and dash-dot are told apart: a dot line reads
// as the round-dot pen, which is written back as a dot.
int fixLineStyle(int lns);
int unfixLineStyle(int penStyle);
// LineFormat's we (-1 hairline to 2 wide) against the pen weight in twips.
int fixLineWeight(int we);
int unfixLineWeight(int twips);
// A model palette index below 8 is written as the record's automatic index.
constexpr int kAutoLineColour = 77;
constexpr int kAutoAreaFore = 65;
constexpr int kAutoAreaBack = 64;
int unfixClr(int index, int automatic);
int unfixPatternInAreaFormat(int pattern);
// The drawing patterns past the chart's own (19 to 60) as its nearest, 13.
int unfixPattern(int pattern);
// Whether the file's two area colours are the brush's two swapped.
bool swapsAreaColours(int pattern);

// AttachedLabel's grbit against the data label's show flags.
int fixAttachedLabel(int grbit);
int unfixAttachedLabel(int showFlags, bool biff8);
// A data label's Text record flags for a label's show flags (the inverse of Text::showFlags), its
// colour automatic.
int unfixTextShowFlags(int showFlags, bool biff8);
// Chart3DBarShape's riser and taper against the plot's bar shape code.
int fixBarShape(int riser, int taper);
void unfixBarShape(int shape, int* riser, int* taper);
// The legend's placement within CrtLayout12's flags word, -1 for a word that names none.
int legendPlacementOfLayout(int flags);
int layoutOfLegendPlacement(int placement);
// A number format index as an axis or label takes it.
int fixNumberFormat(int ifmt);

// An RGB field: red, green, blue and a reserved byte.
int32_t readRGB(xlsBif& in);
// A 16.16 fixed value in points.
double readFixed(xlsBif& in);
// A string of `count` characters: in BIFF8 after its option byte.
BString readCharacters(xlsBif& in, int count);

struct Chart {
    double x = 0, y = 0, dx = 0, dy = 0;
    static Chart read(xlsBif& in);
};

struct Brai {
    int id = 0, rt = 0, grbit = 0, ifmt = 0, cce = 0;
    // The header; the cce bytes of the formula follow.
    static Brai read(xlsBif& in);
};

struct SeriesText {
    BString text;
    static SeriesText read(xlsBif& in);
};

struct DataFormat {
    static constexpr int kWholeSeries = 0xFFFF;
    static constexpr int kGroupDefault = 0xFFFD;
    int xi = 0, yi = 0, iss = 0;
    static DataFormat read(xlsBif& in);
};

struct LineFormat {
    int32_t rgb = 0;
    int lns = 0, we = 0, grbit = 0, icv = 0;
    bool isAuto() const { return (grbit & 1) != 0; }
    static LineFormat read(xlsBif& in);
};

struct MarkerFormat {
    int32_t rgbFore = 0, rgbBack = 0;
    int imk = 0, grbit = 0, icvFore = 0, icvBack = 1;
    int32_t miSize = 100;
    bool isAuto() const { return (grbit & 1) != 0; }
    bool noFill() const { return (grbit & 0x10) != 0; }
    bool noBorder() const { return (grbit & 0x20) != 0; }
    static MarkerFormat read(xlsBif& in);
};

struct AreaFormat {
    int32_t rgbFore = 0, rgbBack = 0;
    int fls = 0, grbit = 0, icvFore = 1, icvBack = 0;
    bool isAuto() const { return (grbit & 1) != 0; }
    static AreaFormat read(xlsBif& in);
};

// The records of one 16-bit field.
struct Word {
    int value = 0;
    static Word read(xlsBif& in);
};

struct SerFmt {
    int grbit = 0;
    // The series' line style: 2 smoothed, 3 3-D bubbles, 4 shadow (the last bit set wins).
    int lineStyle() const;
    static SerFmt read(xlsBif& in);
};

struct Chart3DBarShape {
    int riser = 0, taper = 0;
    static Chart3DBarShape read(xlsBif& in);
};

struct SerAuxTrend {
    int regt = 0, ordUser = 0;
    bool equation = false, rSquared = false;
    double forecast = 0, backcast = 0;
    static SerAuxTrend read(xlsBif& in);
};

struct LegendException {
    int iss = 0, grbit = 0;
    bool ownLabel() const { return (grbit & 2) != 0; }
    static LegendException read(xlsBif& in);
};

struct ChartFormat {
    int grbit = 0, icrt = 0;
    bool varyColors() const { return (grbit & 1) != 0; }
    static ChartFormat read(xlsBif& in);
};

struct Bar {
    int overlap = 0, gap = 0, grbit = 0;
    bool transposed() const { return (grbit & 1) != 0; }
    bool stacked() const { return (grbit & 2) != 0; }
    bool percent() const { return (grbit & 4) != 0; }
    static Bar read(xlsBif& in);
};

// Line and Area: stacked and 100 %.
struct Stacking {
    int grbit = 0;
    bool stacked() const { return (grbit & 1) != 0; }
    bool percent() const { return (grbit & 2) != 0; }
    static Stacking read(xlsBif& in);
};

struct Pie {
    int startAngle = 0, donut = 0, grbit = 0;
    bool leaderLines() const { return (grbit & 2) != 0; }
    static Pie read(xlsBif& in);
};

struct Scatter {
    int bubbleSizeRatio = 100, bubbleSize = 1, grbit = 0;
    bool bubbles() const { return (grbit & 1) != 0; }
    bool negativeBubbles() const { return (grbit & 0x10) != 0; }
    static Scatter read(xlsBif& in);
};

struct BopPop {
    int pst = 0, autoSplit = 0, split = 0, splitPos = 0, splitPercent = 0, pie2Size = 0, gap = 0, grbit = 0;
    double splitValue = 0;
    // The pie-of-pie kind: 1 pie, 2 bar, else 0.
    int kind() const { return pst == 1 || pst == 2 ? pst : 0; }
    static BopPop read(xlsBif& in);
};

struct Chart3d {
    int rotation = 0, elevation = 0, distance = 0, height = 0, depth = 0, gap = 0, grbit = 0;
    bool perspective() const { return (grbit & 1) != 0; }
    bool clustered() const { return (grbit & 2) != 0; }
    bool scaling() const { return (grbit & 4) != 0; }
    bool notPie() const { return (grbit & 0x10) != 0; }
    bool walls2D() const { return (grbit & 0x20) != 0; }
    static Chart3d read(xlsBif& in);
};

struct ShtProps {
    int grbit = 0, blanksAs = 0;
    bool visibleOnly() const { return (grbit & 2) != 0; }
    bool alwaysAutoPlotArea(bool biff8) const { return (grbit & (biff8 ? 0x10 : 0x08)) != 0; }
    static ShtProps read(xlsBif& in);
};

struct Frame {
    static constexpr int kShadowed = 4;
    int frt = 0, grbit = 0;
    static Frame read(xlsBif& in);
};

struct Axis {
    static constexpr int kCategory = 0, kValue = 1, kSeries = 2;
    int type = 0;
    static Axis read(xlsBif& in);
};

struct CatSerRange {
    int cross = 1, labelInterval = 1, tickInterval = 1, grbit = 0;
    bool crossBetween() const { return (grbit & 1) != 0; }
    bool crossMax() const { return (grbit & 2) != 0; }
    bool reverse() const { return (grbit & 4) != 0; }
    static CatSerRange read(xlsBif& in);
};

struct ValueRange {
    double min = 0, max = 0, major = 0, minor = 0, cross = 0;
    int grbit = 0;
    bool autoMin() const { return (grbit & 1) != 0; }
    bool autoMax() const { return (grbit & 2) != 0; }
    bool autoMajor() const { return (grbit & 4) != 0; }
    bool autoMinor() const { return (grbit & 8) != 0; }
    bool autoCross() const { return (grbit & 0x10) != 0; }
    bool logarithmic() const { return (grbit & 0x20) != 0; }
    bool reverse() const { return (grbit & 0x40) != 0; }
    bool crossMax() const { return (grbit & 0x80) != 0; }
    // Both ends and both units fixed: the scale is the file's, not fitted.
    bool allFixed() const { return (grbit & 0x0F) == 0; }
    // The divisions the units make when none is automatic and both units divide: false
    // otherwise, the divisions then staying as they were.
    bool divisions(int* major, int* minor) const;
    static ValueRange read(xlsBif& in);
};

struct AxcExt {
    int catMin = 0, catMax = 0, catMajor = 0, duMajor = 0, catMinor = 0, duMinor = 0, duBase = 0, catCrossDate = 0;
    int grbit = 0;
    bool dateAxis() const { return (grbit & 0x10) != 0; }
    static AxcExt read(xlsBif& in);
};

struct Tick {
    int major = 0, minor = 0, labelPosition = 0, grbit = 0, icv = 0, rotation = 0;
    int32_t rgb = 0;
    bool autoColour() const { return (grbit & 1) != 0; }
    bool autoRotation() const { return (grbit & 0x20) != 0; }
    static Tick read(xlsBif& in);
};

struct CatLab {
    int offset = 0, alignment = 0;
    static CatLab read(xlsBif& in);
};

struct YMult {
    int kind = 0;
    double divisor = 1.0;
    static YMult read(xlsBif& in);
};

struct Text {
    int hAlign = 0, vAlign = 0, grbit = 0, icv = 0, dlp = 0, rotation = 0;
    int32_t rgb = 0;
    bool autoColour() const { return (grbit & 1) != 0; }
    bool automaticText() const { return (grbit & 0x10) != 0; }
    bool generated() const { return (grbit & 0x20) != 0; }
    bool deleted() const { return (grbit & 0x40) != 0; }
    // The data label's show bits the flags give (none when the label is generated).
    int showFlags(bool biff8) const;
    // The label placement of the dlp word, 0 for codes past 9.
    int placement() const;
    static Text read(xlsBif& in);
};

struct ObjectLink {
    static constexpr int kChartTitle = 1, kValueAxisTitle = 2, kCategoryAxisTitle = 3, kDataLabel = 4;
    static constexpr int kWholeSeries = 0xFFFF;
    int object = 0, var1 = 0, var2 = 0;
    static ObjectLink read(xlsBif& in);
};

struct DataLabExtContents {
    int grbit = 0;
    BString separator;
    static DataLabExtContents read(xlsBif& in);
};

struct Legend {
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    // The docked position (the model's placements 0 to 4; 7 undocked).
    int type = 7;
    int spacing = 0, grbit = 0;
    bool vertical() const { return (grbit & 0x10) != 0; }
    static Legend read(xlsBif& in);
};

struct Pos {
    int topLeftMode = 0, bottomRightMode = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static Pos read(xlsBif& in);
};

// CrtLayout12 (without the four corners) and CrtLayout12A (with them).
struct Layout12 {
    int rt = 0, grbitFrt = 0, flags = 0;
    int32_t checksum = 0;
    int xTL = 0, yTL = 0, xBR = 0, yBR = 0;
    int xMode = 0, yMode = 0, widthMode = 0, heightMode = 0;
    double x = 0, y = 0, dx = 0, dy = 0;
    static Layout12 read(xlsBif& in, bool corners);
};

struct CrtMlFrt {
    static constexpr int kStyleToken = 3, kMarkerToken = 34;
    int a = 0, token = -1;
    int32_t value = 0;
    static CrtMlFrt read(xlsBif& in);
};

// ShapePropsStream and TextPropsStream: the length of the property bytes that follow.
struct PropsStream {
    int objectContext = 0;
    int32_t length = 0;
    static PropsStream read(xlsBif& in, bool shape);
};

// NUMBER and LABEL inside the substream: one literal value of a series.
struct Literal {
    int row = 0, column = 0;
    double number = 0;
    BString text;
    static Literal read(xlsBif& in, bool label);
};

struct Scl {
    int num = 0, den = 0;
    static Scl read(xlsBif& in);
};

}  // namespace xls_chart_records
