// The catalogue's DrawingML outlines judged by LibreOffice: each preset at three boxes, with
// default adjust values and given ones near both ends of its pins, is drawn here and written
// as a `prstGeom` shape into a PPTX (tests/pptx_judge.py) that soffice makes a PDF and
// pdftoppm rasterises; the fills must agree.
#include "shapes_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kdw_preset.h"

namespace {

using namespace shapes_testing;

constexpr int32_t kJudgePageW = 440;
constexpr int32_t kJudgePageH = 340;
constexpr int32_t kJudgeOffset = 20;

struct Judged {
    int16_t type;
    const char* preset;
    std::vector<const char*> names;           // the avLst names of adjust slots 1, 2, ...
    std::vector<std::vector<int32_t>> given;  // sets near the pins' ends
    double threshold = 0.98;
    const char* why = "";  // a threshold of its own, or 0 for an exclusion
    // The binary-source build at its default values against the same rendering.
    double binary = 0.95;
    const char* binaryWhy = "";
    // Faces shaded lighter or darker (by both renderers): any ink counts whole.
    bool shaded = false;
};

// Device points are whole pixels: thin bands and edges half a pixel
// off the grid lose more of their overlap than large figures.
// The angles, corrected for the box's aspect, are stored as whole degrees: at 1:3 a degree
// moves a chord's ends several pixels.
constexpr const char* kWholeDegrees = "aspect-corrected angles kept as whole degrees";
constexpr const char* kThin = "thin bands at whole-pixel device points";
// A box arc's ellipse box is drawn through the context's whole-pixel box: a flat band's radii
// are off by up to half a pixel along its whole length (0.99-0.997 in the square box).
constexpr const char* kBoxArcPixels = "box arcs' ellipse boxes on whole device pixels";
// A quadrant's control points lie halfway to its corner: at the arc's middle it runs 2.8 % of
// its radius inside the circle, 2.5 px at a 90 px corner (0.977 there, 0.99+ elsewhere).
constexpr const char* kHalfwayQuadrants = "quadrants' control points halfway to the corner";
// The elliptic ribbons' bows are box arcs of one wide ellipse where DrawingML draws
// parabolas (within half a pixel of them). At 1:3 with the deepest fold (60000, 70000, 20000
// pinned to 40000) a bow's ellipse is 25 times the box's height: the painter draws its arcs
// through a whole-pixel box from angles, so an arc's drawn end lands a pixel off the point the
// next line starts from, which leaves a one-pixel seam where a fold meets the front and the
// notch's edge a pixel high on the ears, slivers 8 to 12 px wide (0.9665 against LibreOffice,
// whose rendering agrees with the exact outline to 0.989; 0.984 to 0.996 at every other box
// and set).
constexpr const char* kEllipticBows =
    "bows as box arcs of an ellipse 25 times the box at 1:3, drawn through whole-pixel boxes";
constexpr const char* kOwnHead =
    "the head's base through the band's end along the tip's direction, its corners out to where the "
    "band's edges meet it: a few pixels off in long boxes";
constexpr const char* kOwnHeadInBoxArcs =
    "the circular arrow's head as ours, its edges box arcs on whole device pixels (0.938-0.994)";

// Where a binary slot means another quantity than the DrawingML build stores (an edge for a
// half width, 1/65536 degree, a value about 10800), the binary build is given the inverse of
// the row's binary conversion of the DrawingML build's stored values `d`, into `b`.
enum class BinaryScope : uint8_t {
    Everywhere,
    SquareBox,  // the binary outline stays in the square grid: long boxes stretch it
    Defaults,   // the binary slots say fewer quantities: only the defaults agree (square box)
};
struct Inverse {
    int16_t type;
    void (*convert)(const KDWShape& d, int32_t* b);
    BinaryScope scope;
};
// Curved arrows: slot 1 the band, 2 the head's width, 3 its length; binary 1 the band's
// outer end, 4 the head's overhang, 3 the head's length from the far side (right, down).
void CurvedFromLengths(const KDWShape& d, int32_t* b, bool fromFarSide)
{
    b[0] = 21600 - d.adjust[1];
    b[3] = (d.adjust[1] - d.adjust[0]) / 2;
    b[1] = 21600 - b[3];
    b[2] = fromFarSide ? 21600 - d.adjust[2] : d.adjust[2];
}
// The pairs' binary value is in the square grid, scaled to the shorter grid side.
void PairFromRadius(const KDWShape& d, int32_t* b)
{
    const int64_t ss = std::min(d.geometry.width, d.geometry.height);
    b[0] = static_cast<int32_t>((int64_t{d.adjust[0]} * 21600 + ss - 1) / ss);
}
constexpr int32_t kDegree = 65536;
const Inverse kInverses[] = {
    {102, [](const KDWShape& d, int32_t* b) { CurvedFromLengths(d, b, true); }, BinaryScope::SquareBox},
    {103, [](const KDWShape& d, int32_t* b) { CurvedFromLengths(d, b, false); }, BinaryScope::SquareBox},
    {104, [](const KDWShape& d, int32_t* b) { CurvedFromLengths(d, b, false); }, BinaryScope::SquareBox},
    {105, [](const KDWShape& d, int32_t* b) { CurvedFromLengths(d, b, true); }, BinaryScope::SquareBox},
    // Left-up and bent-up: the head's outer edge, the shaft's outer edge, the head's length.
    {89,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 21600 - d.adjust[1];
         b[1] = 21600 - d.adjust[1] / 2 + d.adjust[0];
     },
     BinaryScope::SquareBox},
    {90,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 21600 - d.adjust[1];
         b[1] = 21600 - d.adjust[5] + d.adjust[0];
     },
     BinaryScope::SquareBox},
    // Edges from the middle: the heads', the shaft's.
    {182,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 10800 - d.adjust[1];
         b[1] = 10800 - d.adjust[0];
     },
     BinaryScope::SquareBox},
    {76,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 10800 - d.adjust[1];
         b[1] = 10800 - d.adjust[0];
     },
     BinaryScope::SquareBox},
    {83,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 10800 - d.adjust[3];
         b[1] = 10800 - d.adjust[1];
         b[3] = 10800 - d.adjust[0];
     },
     BinaryScope::SquareBox},
    // The head's base, the shaft's edge from the middle.
    {93,
     [](const KDWShape& d, int32_t* b) {
         b[0] = 21600 - d.adjust[1];
         b[1] = 10800 - d.adjust[0];
     },
     BinaryScope::SquareBox},
    {185, [](const KDWShape& d, int32_t* b) { PairFromRadius(d, b); }, BinaryScope::Everywhere},
    {186, [](const KDWShape& d, int32_t* b) { PairFromRadius(d, b); }, BinaryScope::Everywhere},
    {188, [](const KDWShape& d, int32_t* b) { b[1] = d.adjust[1] + 10800; }, BinaryScope::SquareBox},
    // Angles in 1/65536 degree (aspect-corrected already in the DrawingML build).
    {19,
     [](const KDWShape& d, int32_t* b) {
         b[0] = d.adjust[0] * kDegree;
         b[1] = d.adjust[1] * kDegree;
         b[3] = 21600;
     },
     BinaryScope::SquareBox},
    // The fold's start, not its size.
    {65, [](const KDWShape& d, int32_t* b) { b[0] = 21600 - d.adjust[0]; }, BinaryScope::SquareBox},
    // Binary angles counter-clockwise (the binary outline itself is not DrawingML's).
    {99,
     [](const KDWShape& d, int32_t* b) {
         b[0] = -d.adjust[0] * kDegree;
         b[1] = -d.adjust[1] * kDegree;
     },
     BinaryScope::Defaults},
    // The binary ring is symmetric about the vertical: its one angle is the end's less 180.
    {95,
     [](const KDWShape& d, int32_t* b) {
         b[0] = ((d.adjust[1] + 180) % 360) * kDegree;
         b[1] = d.adjust[2];
     },
     BinaryScope::Defaults},
    // A DrawingML build exchanges the two slots.
    {54,
     [](const KDWShape& d, int32_t* b) {
         b[0] = d.adjust[1];
         b[1] = d.adjust[0];
     },
     BinaryScope::Everywhere},
    // Binary tips are coordinates, DrawingML ones from the centre.
    {61,
     [](const KDWShape& d, int32_t* b) {
         b[0] = d.adjust[0] + 10800;
         b[1] = d.adjust[1] + 10800;
     },
     BinaryScope::Everywhere},
    {62,
     [](const KDWShape& d, int32_t* b) {
         b[0] = d.adjust[0] + 10800;
         b[1] = d.adjust[1] + 10800;
     },
     BinaryScope::Defaults},  // the binary corner is 3590 whatever the slot holds
    {101, nullptr, BinaryScope::SquareBox},
    // The binary slot is the head's base from the left, DrawingML's the other end's.
    {55, [](const KDWShape& d, int32_t* b) { b[0] = 21600 - d.adjust[0]; }, BinaryScope::SquareBox},
    {23, nullptr, BinaryScope::SquareBox},
    {97, nullptr, BinaryScope::SquareBox},
    {98, nullptr, BinaryScope::SquareBox},
};

const Inverse* InverseFor(int16_t type)
{
    for (const Inverse& i : kInverses) {
        if (i.type == type) {
            return &i;
        }
    }
    return nullptr;
}

const Judged kJudged[] = {
    {107,
     "ellipseRibbon",
     {"adj1", "adj2", "adj3"},
     {{20000, 30000, 10000}, {60000, 70000, 20000}},
     0.965,
     kEllipticBows},
    {108,
     "ellipseRibbon2",
     {"adj1", "adj2", "adj3"},
     {{20000, 30000, 10000}, {60000, 70000, 20000}},
     0.965,
     kEllipticBows},
    {53, "ribbon", {"adj1", "adj2"}, {{8000, 30000}, {30000, 70000}}},
    {54, "ribbon2", {"adj1", "adj2"}, {{8000, 30000}, {30000, 70000}}, 0.98, "", 0.95, ""},
    {98, "horizontalScroll", {"adj"}, {{5000}, {20000}}, 0.98, "", 0.95, ""},
    {97, "verticalScroll", {"adj"}, {{5000}, {20000}}, 0.98, "", 0.95, ""},
    {333, "gear6", {"adj1", "adj2"}, {{8000, 2000}, {18000, 5000}}},
    {332, "gear9", {"adj1", "adj2"}, {{8000, 1000}, {18000, 2500}}},
    {334,
     "swooshArrow",
     {"adj1", "adj2"},
     {{10000, 10000}, {60000, 40000}},
     0.93,
     "a shaft 4 to 5 px thick in a long box, its edges at whole-pixel device points: single pixels off "
     "along both edges"},
    {331,
     "funnel",
     {},
     {},
     0.945,
     "LibreOffice's rim sweeps 180 degrees, not 180 + 2 da: its right wall leaves the rim 8 degrees of the "
     "ellipse's parameter above the right end, ours 8 below (left walls both 8 below), a wedge up to 7 px"},
    {99,
     "circularArrow",
     {"adj1", "adj2", "adj3", "adj4", "adj5"},
     {{8000, 1500000, 18000000, 9000000, 10000}, {20000, 900000, 3000000, 12000000, 20000}},
     0.94,
     kOwnHead,
     0,
     "the binary outline: the band from the box in to the circle of s3, the head past the box"},
    {335,
     "leftCircularArrow",
     {"adj1", "adj2", "adj3", "adj4", "adj5"},
     {{8000, -1500000, 3000000, 9000000, 10000}, {20000, -900000, 1200000, 12000000, 20000}},
     0.935,
     kOwnHeadInBoxArcs},
    {323, "cloud", {}, {}},
    {106, "cloudCallout", {"adj1", "adj2"}, {{-40000, 70000}, {45000, -80000}}},
    {102,
     "curvedRightArrow",
     {"adj1", "adj2", "adj3"},
     {{15000, 30000, 15000}, {40000, 45000, 40000}},
     0.955,
     kBoxArcPixels,
     0.95,
     ""},
    {103,
     "curvedLeftArrow",
     {"adj1", "adj2", "adj3"},
     {{15000, 30000, 15000}, {40000, 45000, 40000}},
     0.965,
     kBoxArcPixels,
     0.95,
     ""},
    {104,
     "curvedUpArrow",
     {"adj1", "adj2", "adj3"},
     {{15000, 30000, 15000}, {40000, 45000, 40000}},
     0.96,
     kBoxArcPixels,
     0.95,
     ""},
    {105,
     "curvedDownArrow",
     {"adj1", "adj2", "adj3"},
     {{15000, 30000, 15000}, {40000, 45000, 40000}},
     0.955,
     kBoxArcPixels,
     0.95,
     ""},
    {87, "leftBrace", {"adj1", "adj2"}, {{5000, 30000}, {20000, 70000}}},
    {88, "rightBrace", {"adj1", "adj2"}, {{5000, 30000}, {20000, 70000}}},
    {89,
     "leftUpArrow",
     {"adj1", "adj2", "adj3"},
     {{10000, 20000, 10000}, {40000, 25000, 40000}},
     0.97,
     kThin,
     0.95,
     ""},
    {90,
     "bentUpArrow",
     {"adj1", "adj2", "adj3"},
     {{10000, 20000, 10000}, {40000, 45000, 40000}},
     0.97,
     kThin,
     0.95,
     ""},
    {91,
     "bentArrow",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 20000, 10000, 20000}, {40000, 30000, 40000, 60000}},
     0.97,
     kThin,
     0,
     "two binary slots cannot say the four lengths: the head's half width and bend stay 6079, 12158"},
    {93, "stripedRightArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 70000}}, 0.98, "", 0.95, ""},
    {94, "notchedRightArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 70000}}},
    {182,
     "leftRightUpArrow",
     {"adj1", "adj2", "adj3"},
     {{10000, 20000, 10000}, {40000, 25000, 20000}},
     0.97,
     kThin,
     0.95,
     ""},
    {185, "bracketPair", {"adj"}, {{5000}, {45000}}, 0.97, kHalfwayQuadrants},
    {186, "bracePair", {"adj"}, {{3000}, {20000}}, 0.98, "", 0.95, ""},
    {309, "mathMultiply", {"adj1"}, {{10000}, {45000}}, 0.97, kThin},
    {312, "mathNotEqual", {"adj1", "adj2", "adj3"}, {{10000, 4800000, 10000}, {30000, 6000000, 20000}}},
    {315, "dodecagon", {}, {}},
    {83,
     "quadArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {30000, 20000, 20000, 50000}},
     0.98,
     "",
     0.95,
     ""},
    {101,
     "uturnArrow",
     {"adj1", "adj2", "adj3", "adj4", "adj5"},
     {{10000, 20000, 20000, 30000, 60000}, {30000, 20000, 30000, 40000, 90000}},
     0.98,
     "",
     0.95,
     ""},
    {183, "sun", {"adj"}, {{15000}, {40000}}, 0.94, kThin, 0.94, kThin},
    {95,
     "blockArc",
     {"adj1", "adj2", "adj3"},
     {{9000000, 1800000, 10000}, {16200000, 5400000, 40000}},
     0.98,
     "",
     0.95,
     ""},
    {64, "wave", {"adj1", "adj2"}, {{5000, -5000}, {18000, 8000}}},
    {188, "doubleWave", {"adj1", "adj2"}, {{3000, -5000}, {11000, 8000}}, 0.98, "", 0.95, ""},
    {63, "wedgeEllipseCallout", {"adj1", "adj2"}, {{-40000, 70000}, {45000, -80000}}},
    {22, "can", {"adj"}, {{10000}, {45000}}, 0.98, "", 0.95, "", true},
    {19, "arc", {"adj1", "adj2"}, {{600000, 20000000}, {19000000, 3000000}}, 0.96, kWholeDegrees, 0.95, ""},
    {7, "parallelogram", {"adj"}, {{10000}, {90000}}},
    {8,
     "trapezoid",
     {"adj"},
     {{8000}, {45000}},
     0.98,
     "",
     0,
     "the binary trapezoid is wide at the top, the other way up"},
    {13, "rightArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 90000}}},
    {66, "leftArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 90000}}},
    {67, "downArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 90000}}},
    {68, "upArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 90000}}},
    {69, "leftRightArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 45000}}},
    {74, "heart", {}, {}, 0.98, "", 0, "the binary outline: straight sides from the tip, the dip near the top"},
    {96, "smileyFace", {"adj"}, {{-4000}, {4000}}},
    {184, "moon", {"adj"}, {{10000}, {80000}}, 0.96, kThin},
    {65, "foldedCorner", {"adj"}, {{5000}, {45000}}, 0.98, "", 0.95, ""},
    {76, "quadArrow", {"adj1", "adj2", "adj3"}, {{8000, 8000, 8000}, {60000, 45000, 5000}}, 0.97, kThin, 0.95, ""},
    {70, "upDownArrow", {"adj1", "adj2"}, {{20000, 20000}, {90000, 45000}}},
    {15, "homePlate", {"adj"}, {{10000}, {90000}}},
    {55, "chevron", {"adj"}, {{10000}, {90000}}, 0.98, "", 0.95, ""},
    {5, "triangle", {"adj"}, {{10000}, {90000}}},
    {9, "hexagon", {"adj"}, {{8000}, {45000}}},
    {10, "octagon", {"adj"}, {{8000}, {45000}}},
    {11, "plus", {"adj"}, {{8000}, {45000}}},
    {2, "roundRect", {"adj"}, {{8000}, {45000}}, 0.95, "the binary outline: quadrants, not arcs"},
    {16, "cube", {"adj"}, {{8000}, {90000}}, 0.98, "", 0.95, "", true},
    {21, "plaque", {"adj"}, {{8000}, {45000}}, 0.95, "the binary outline: quadrants, not arcs"},
    {61, "wedgeRectCallout", {"adj1", "adj2"}, {{-40000, 70000}, {45000, -80000}}, 0.98, "", 0.95, ""},
    {62,
     "wedgeRoundRectCallout",
     {"adj1", "adj2", "adj3"},
     {{-40000, 70000, 8000}, {45000, -80000, 30000}},
     0.95,
     "the binary outline: quadrants, not arcs",
     0.95,
     ""},
    {58, "star8", {"adj"}, {{20000}, {45000}}, 0.965, kThin},
    {59, "star16", {"adj"}, {{20000}, {45000}}, 0.96, kThin},
    {92, "star24", {"adj"}, {{20000}, {45000}}, 0.93, kThin, 0.9, kThin},
    {60, "star32", {"adj"}, {{20000}, {45000}}, 0.91, kThin, 0.9, kThin},
    {71, "irregularSeal1", {}, {}, 0.975, kThin},
    {72, "irregularSeal2", {}, {}},
    {73, "lightningBolt", {}, {}, 0.975, kThin},
    {84, "bevel", {"adj"}, {{8000}, {45000}}, 0.98, "", 0.95, "", true},
    {85, "leftBracket", {"adj"}, {{8000}, {45000}}, 0.95, "the binary outline: arcs as cubics at half radius"},
    {86, "rightBracket", {"adj"}, {{8000}, {45000}}, 0.95, "the binary outline: arcs as cubics at half radius"},
    {120, "flowChartConnector", {}, {}},
    {12,
     "star5",
     {"adj"},
     {{10000}, {45000}},
     0.97,
     kThin,
     0,
     "the binary star is a fixed polygon without an adjust value"},
    {23, "donut", {"adj"}, {{8000}, {45000}}, 0.98, "", 0.95, ""},
    {112, "flowChartPredefinedProcess", {}, {}},
    {113, "flowChartInternalStorage", {}, {}},
    {114, "flowChartDocument", {}, {}},
    {116, "flowChartTerminator", {}, {}},
    {123, "flowChartSummingJunction", {}, {}},
    {124, "flowChartOr", {}, {}},
    {126, "flowChartSort", {}, {}},
    {130, "flowChartOnlineStorage", {}, {}},
    {132, "flowChartMagneticDisk", {}, {}},
    {133, "flowChartMagneticDrum", {}, {}},
    {134, "flowChartDisplay", {}, {}},
    {135, "flowChartDelay", {}, {}},
    {176, "flowChartAlternateProcess", {}, {}},
    {115, "flowChartMultidocument", {}, {}},
    {122, "flowChartPunchedTape", {}, {}},
    {131, "flowChartMagneticTape", {}, {}},
    {187, "star4", {"adj"}, {{8000}, {45000}}, 0.96, kThin},
    {300, "snip1Rect", {"adj"}, {{8000}, {45000}}},
    {301, "snip2SameRect", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {302, "snip2DiagRect", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {303, "snipRoundRect", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {305, "round2SameRect", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {306, "round2DiagRect", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {304, "round1Rect", {"adj"}, {{8000}, {45000}}},
    {307, "mathPlus", {"adj1"}, {{10000}, {65000}}, 0.975, kThin},
    {318, "teardrop", {"adj"}, {{20000}, {180000}}},
    {324, "star6", {"adj"}, {{10000}, {45000}}, 0.95, kThin},
    {325, "star7", {"adj"}, {{10000}, {45000}}, 0.95, kThin},
    {326, "star10", {"adj", "hf"}, {{10000, 105146}, {45000, 80000}}, 0.92, kThin},
    {327, "star12", {"adj"}, {{10000}, {45000}}, 0.93, kThin},
    {308, "mathMinus", {"adj1"}, {{10000}, {90000}}, 0.975, kThin},
    {310,
     "mathDivide",
     {"adj1", "adj2", "adj3"},
     {{15000, 4000, 8000}, {30000, 8000, 10000}},
     0.95,
     "dots 8 to 16 px across drawn in whole-pixel ellipse boxes: half a pixel low where their edges fall "
     "on half pixels (the bar agrees to the pixel); 0.973 at the default"},
    {311, "mathEqual", {"adj1", "adj2"}, {{10000, 10000}, {33000, 30000}}, 0.975, kThin},
    {320, "halfFrame", {"adj1", "adj2"}, {{10000, 10000}, {45000, 45000}}},
    {313, "heptagon", {}, {}},
    {314, "decagon", {}, {}},
    {316, "pie", {"adj1", "adj2"}, {{600000, 20000000}, {19000000, 3000000}}, 0.96, kWholeDegrees},
    {317, "chord", {"adj1", "adj2"}, {{600000, 20000000}, {19000000, 3000000}}, 0.9, kWholeDegrees},
    {319, "frame", {"adj1"}, {{8000}, {45000}}, 0.965, kThin},
    {321, "corner", {"adj1", "adj2"}, {{15000, 15000}, {90000, 90000}}},
    {322, "diagStripe", {"adj"}, {{10000}, {90000}}},
    {336, "pieWedge", {}, {}},
    {337, "nonIsoscelesTrapezoid", {"adj1", "adj2"}, {{8000, 45000}, {45000, 8000}}},
    {77,
     "leftArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 70000, 25000}}},
    {78,
     "rightArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 70000, 25000}}},
    {79,
     "upArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 70000, 25000}}},
    {80,
     "downArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 70000, 25000}}},
    {81,
     "leftRightArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 40000, 15000}},
     0.97,
     kThin},
    {82,
     "upDownArrowCallout",
     {"adj1", "adj2", "adj3", "adj4"},
     {{10000, 10000, 10000, 30000}, {80000, 45000, 40000, 15000}},
     0.97,
     kThin},
};

struct PixelBox {
    int32_t w, h;
};
constexpr PixelBox kPixelBoxes[] = {{200, 200}, {400, 100}, {100, 300}};

struct JudgeJob {
    const Judged* row;
    PixelBox box;
    std::vector<int32_t> given;
    bool binary = false;
};

class ShapePresetJudge : public ShapeTest {
protected:
    std::vector<uint8_t> Fill(const JudgeJob& job)
    {
        Bind(kJudgePageW, kJudgePageH);
        auto make = [&] {
            return Make(job.row->type, kJudgeOffset * 15, kJudgeOffset * 15, job.box.w * 15, job.box.h * 15);
        };
        ShapePtr s = make();
        s->fromDrawingML = 1;
        for (size_t i = 0; i < job.given.size(); ++i) {
            s->adjust[i] = job.given[i];
            s->adjustGiven[i] = 1;
        }
        s->makeUnitShape();
        if (job.binary) {
            // The same shape from a binary source: the DrawingML build's converted values,
            // every slot given.
            ShapePtr binary = make();
            for (int i = 0; i < 10; ++i) {
                binary->adjust[i] = s->adjust[i];
                binary->adjustGiven[i] = 1;
            }
            const Inverse* inverse = InverseFor(job.row->type);
            if (inverse != nullptr && inverse->convert != nullptr) {
                inverse->convert(*s, binary->adjust);
            }
            binary->makeUnitShape();
            s = std::move(binary);
        }
        s->fillType = 1;
        s->fillColour = 0;
        Draw(*s);
        const std::vector<uint16_t> pixels = Pixels();
        EXPECT_EQ(pixels.size(), static_cast<size_t>(kJudgePageW) * kJudgePageH) << "the page's pixels";
        std::vector<uint8_t> mask(pixels.size());
        const uint16_t* p = pixels.data();
        for (uint8_t* m = mask.data(); m != mask.data() + mask.size(); ++m, ++p) {
            const int green = (*p >> 5) & 0x3F;
            *m = static_cast<uint8_t>(255 - green * 255 / 63);
        }
        return mask;
    }
};

TEST_F(ShapePresetJudge, DrawingMLOutlinesAgreeWithLibreOffice)
{
    // CI judges the given sets and the binary sources' defaults at the square box only;
    // VORN_PRESET_JUDGE_ALL=1 judges everything at all three boxes.
    const char* all = std::getenv("VORN_PRESET_JUDGE_ALL");
    const bool every = all != nullptr && std::string(all) == "1";
    // VORN_PRESET_JUDGE_ONLY=name,name judges those presets alone (when mending one).
    const char* only = std::getenv("VORN_PRESET_JUDGE_ONLY");
    std::vector<JudgeJob> jobs;
    for (const Judged& row : kJudged) {
        if (only != nullptr &&
            ("," + std::string(only) + ",").find("," + std::string(row.preset) + ",") == std::string::npos) {
            continue;
        }
        for (const PixelBox& box : kPixelBoxes) {
            jobs.push_back({&row, box, {}});
            const kdw_preset::Row* preset = kdw_preset::RowFor(row.type);
            const bool binary = preset != nullptr && !preset->drawingMLOnly;
            if (!every && box.w != box.h) {
                continue;
            }
            const Inverse* inverse = InverseFor(row.type);
            const BinaryScope scope = inverse != nullptr ? inverse->scope : BinaryScope::Everywhere;
            const bool binaryHere = binary && (box.w == box.h || scope == BinaryScope::Everywhere);
            if (binaryHere) {
                jobs.push_back({&row, box, {}, true});
            }
            for (const std::vector<int32_t>& given : row.given) {
                jobs.push_back({&row, box, given});
                if (every && binaryHere && scope != BinaryScope::Defaults) {
                    jobs.push_back({&row, box, given, true});
                }
            }
        }
    }
    const std::string masks = testing::TempDir() + "/preset_masks_" + std::to_string(getpid()) + ".bin";
    std::ostringstream input;
    {
        std::ofstream out(masks, std::ios::binary);
        for (const JudgeJob& job : jobs) {
            const std::vector<uint8_t> mask = Fill(job);
            out.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
            input << job.row->preset << ' ' << job.box.w << ' ' << job.box.h;
            for (size_t i = 0; i < job.given.size() && i < job.row->names.size(); ++i) {
                input << ' ' << job.row->names[i] << '=' << job.given[i];
            }
            if (job.row->shaded) {
                input << " shaded";
            }
            input << '\n';
        }
    }
    const std::string judged = RunPython("pptx_judge.py " + masks, input.str());
    std::remove(masks.c_str());
    std::istringstream in(judged);
    std::vector<double> ious;
    double v = 0;
    while (in >> v) {
        ious.push_back(v);
    }
    ASSERT_EQ(ious.size(), jobs.size()) << judged;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const JudgeJob& job = jobs[i];
        std::string values;
        for (int32_t g : job.given) {
            values += " " + std::to_string(g);
        }
        const char* source = job.binary ? " binary" : "";
        std::cout << job.row->preset << source << ' ' << job.box.w << 'x' << job.box.h << values << ' ' << ious[i]
                  << '\n';
        const double threshold = job.binary ? job.row->binary : job.row->threshold;
        if (threshold == 0) {
            continue;  // excluded: the row's why or binaryWhy
        }
        EXPECT_GE(ious[i], threshold) << job.row->preset << source << ' ' << job.box.w << 'x' << job.box.h << values;
    }
}

}  // namespace
