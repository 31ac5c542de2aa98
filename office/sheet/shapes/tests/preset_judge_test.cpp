// The preset outlines judged by LibreOffice: each preset that DrawingML names too is drawn
// here with its default adjust values (and, on request, two given sets) and written as a
// `prstGeom` shape with the same values converted into DrawingML's into one PPTX
// (tests/preset_judge.py), which soffice makes a PDF in one conversion and pdftoppm
// rasterises; the fills, cut at half coverage, must agree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "judge_runner.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "testing/case_sample.h"

namespace {

using sheet_shapes_testing::kJudgePageH;
using sheet_shapes_testing::kJudgePageW;
constexpr int32_t kOffset = 20;
constexpr int32_t kBox = 200;
// The given adjust sets a run judges besides the defaults: one in kAdjustSetStride.
constexpr const char* kAdjustSets = "SheetPresetJudge/adjust sets";
constexpr size_t kAdjustSetStride = 4;

using Values = std::vector<int32_t>;  // adjust values in 21600 units, slot 1 first
struct Guide {
    const char* name;
    double value;
};
using Guides = std::vector<Guide>;

// A value of the 21600 square in the unit square, and a fraction of it in DrawingML's
// 100000ths.
double U(int32_t v) { return v / 21.6; }
double Pct(int32_t v) { return v * 100000.0 / 21600; }

Guides One(const Values& v) { return {{"adj", Pct(v[0])}}; }
Guides Inverse(const Values& v) { return {{"adj", (1000 - U(v[0])) * 100}}; }
Guides Can(const Values& v) { return {{"adj", U(v[0]) * 200}}; }
Guides TwoAdj(const Values& v) { return {{"adj1", Pct(v[0])}, {"adj2", Pct(v[1])}}; }
Guides ThreeAdj(const Values& v) { return {{"adj1", Pct(v[0])}, {"adj2", Pct(v[1])}, {"adj3", Pct(v[2])}}; }
Guides Tip(const Values& v) { return {{"adj1", Pct(v[0] - 10800)}, {"adj2", Pct(v[1] - 10800)}}; }
// Seals: the inner radius as a share of the half side.
Guides Seal(const Values& v) { return {{"adj", (1 - v[0] / 10800.0) * 50000}}; }
// The four-point seal: the inner points' offset c is 80 without a value.
Guides Seal4(const Values& v)
{
    const double c = v.empty() ? 80 : 141.73228346456693 + v[0] / 10800.0 * 358.26771653543307;
    return {{"adj", c * std::sqrt(2.0) * 100}};
}
// Block arrows: the shaft's thickness and the head's length.
Guides ArrowHeadEnd(const Values& v)
{
    return {{"adj1", (1000 - 2 * U(v[1])) * 100}, {"adj2", (1000 - U(v[0])) * 100}};
}
Guides ArrowHeadStart(const Values& v) { return {{"adj1", (1000 - 2 * U(v[1])) * 100}, {"adj2", U(v[0]) * 100}}; }
Guides UpDown(const Values& v) { return {{"adj1", (1000 - 2 * U(v[0])) * 100}, {"adj2", U(v[1]) * 100}}; }
Guides Quad(const Values& v)
{
    return {{"adj1", (1000 - 2 * U(v[1])) * 100}, {"adj2", (1000 - 2 * U(v[0])) * 50}, {"adj3", U(v[2]) * 100}};
}

// Arrow callouts: the shaft's and the head's widths, the head's length and the box's extent.
Guides CalloutWidths(const Values& v)
{
    return {{"adj1", (1000 - 2 * U(v[3])) * 100}, {"adj2", (1000 - 2 * U(v[1])) * 50}};
}
Guides CalloutBoxFirst(const Values& v)
{
    Guides g = CalloutWidths(v);
    g.push_back({"adj3", (1000 - U(v[2])) * 100});
    g.push_back({"adj4", U(v[0]) * 100});
    return g;
}
Guides CalloutHeadFirst(const Values& v)
{
    Guides g = CalloutWidths(v);
    g.push_back({"adj3", U(v[2]) * 100});
    g.push_back({"adj4", (1000 - U(v[0])) * 100});
    return g;
}
Guides CalloutBoxMiddle(const Values& v)
{
    Guides g = CalloutWidths(v);
    g.push_back({"adj3", U(v[2]) * 100});
    g.push_back({"adj4", (1000 - 2 * U(v[0])) * 100});
    return g;
}

// The bent arrows' head and shaft measured on the outline, in the unit square (their
// defaults are not whole in 21600ths, so an empty set stands for them).
double UnitOr(const Values& v, size_t i, double unitDefault) { return v.empty() ? unitDefault : U(v[i]); }
// Shaft B - 2 a2 thick under a head B = 562.87 wide (fixed) and 1000 - a1 long; the outer
// bend's ellipse, 575 by B - a2, given as the circle between them (49600 at the defaults).
Guides BentArrow(const Values& v)
{
    constexpr double kHead = 562.8703703703703;
    const double a1 = UnitOr(v, 0, 15126 / 21.6);
    const double a2 = UnitOr(v, 1, 134.861111);
    return {{"adj1", (kHead - 2 * a2) * 100},
            {"adj2", kHead * 50},
            {"adj3", (1000 - a1) * 100},
            {"adj4", 49600 + (134.861111 - a2) * 50}};
}
// Head 1000 - a1 wide and a3 long on an upright shaft 2 a2 - 1000 - a1 wide (the lying
// shaft is 1.16 times as thick).
Guides BentUpArrow(const Values& v)
{
    const double a1 = UnitOr(v, 0, 3000.0 / 7);
    const double a2 = UnitOr(v, 1, 6000.0 / 7);
    return {{"adj1", (2 * a2 - 1000 - a1) * 100}, {"adj2", (1000 - a1) * 50}, {"adj3", UnitOr(v, 2, 1000.0 / 3) * 100}};
}
// Both heads 1000 - a1 wide and a3 long on shafts 2 a2 - 1000 - a1 wide.
Guides LeftUpArrow(const Values& v)
{
    const double a1 = UnitOr(v, 0, 3000.0 / 7);
    const double a2 = UnitOr(v, 1, 6000.0 / 7);
    return {{"adj1", (2 * a2 - 1000 - a1) * 100}, {"adj2", (1000 - a1) * 50}, {"adj3", UnitOr(v, 2, 2000.0 / 7) * 100}};
}
// The side heads 1000 - k a1 wide and a3 / k long on a bar 1000 + k (a1 - 2 a2) wide, k = 1/0.7
// (the upward head and its shaft are 0.7 of them).
Guides LeftRightUpArrow(const Values& v)
{
    constexpr double k = 1.4285714285714286;
    const double a1 = U(v[0]);
    return {
        {"adj1", (1000 + k * (a1 - 2 * U(v[1]))) * 100}, {"adj2", (1000 - k * a1) * 50}, {"adj3", U(v[2]) / k * 100}};
}
// Shafts 280 wide, the head 550 wide and 280 long with its tip at y = 670, the bend as
// round as the height above the head allows.
Guides UturnArrow(const Values&)
{
    return {{"adj1", 28000}, {"adj2", 27500}, {"adj3", 28000}, {"adj4", 39000}, {"adj5", 67000}};
}

// The ring 500 - 1000 h thick, counter-clockwise from the head's base at g to the tail at f
// (the negated integer degrees of the 16.16 values), the point D = 375 - 500 h along the
// tangent from the base's middle, 250 + 500 h out: atan(D / (250 + 500 h)) on, 33.7 degrees
// by default; the head's base runs from h - 125 to 625, 750 - 1000 h wide, 500 at the defaults
// (DrawingML's 20000 of its frame). DrawingML's angles run clockwise and its frame holds the
// head, so it goes 1.25 times as wide.
Guides CircularArrow(const Values& v)
{
    const auto clockwise = [](double degrees) { return std::fmod(std::fmod(degrees, 360) + 360, 360) * 60000; };
    const double h = v[2] / 21600.0;
    const double tip = std::atan((375 - 500 * h) / (250 + 500 * h)) * 180 / 3.141592653589793;
    return {{"adj1", (0.5 - h) * 80000},
            {"adj2", tip * 60000},
            {"adj3", clockwise(v[1] >> 16)},
            {"adj4", clockwise(v[0] >> 16)},
            {"adj5", (0.75 - h) * 40000}};
}

// The block arc: the band from e - 180 to 360 - e degrees counter-clockwise is DrawingML's
// from e to 540 - e clockwise, 500 - a2 thick (e the integer degrees of the 16.16 value).
Guides BlockArc(const Values& v)
{
    const int e = static_cast<uint16_t>(static_cast<uint32_t>(v[0]) >> 16);
    return {{"adj1", e * 60000.0}, {"adj2", ((540 - e) % 360) * 60000.0}, {"adj3", (500 - U(v[1])) * 100}};
}
// The smile's depth: the mouth's arc from 235 to 305 degrees on an ellipse c high sags
// (1 - sin 55) c / 2 below its ends, c = |16514 - adj| / 1.004; a frown below 16514.
Guides SmileyFace(const Values& v)
{
    const double c = std::fabs(16514 - v[0]) / 1.004;
    const double sag = (1 - std::sin(55 * 3.141592653589793 / 180)) * c / 2;
    return {{"adj", (v[0] > 16514 ? sag : -sag) * 100}};
}
// The ribbons: the centre band from a1 to 1000 - a1, its ends' fold a2 deep (the lower
// ribbon's tails reach 1000 - a2, the upper one's start there).
Guides Ribbon(const Values& v) { return {{"adj1", U(v[1]) * 100}, {"adj2", (1000 - 2 * U(v[0])) * 100}}; }
Guides Ribbon2(const Values& v) { return {{"adj1", (1000 - U(v[1])) * 100}, {"adj2", (1000 - 2 * U(v[0])) * 100}}; }
// The ellipse ribbons: the centre band from a1 to 1000 - a1, its top (or bottom) edge a2 from
// the frame's; their arcs, c high on an ellipse 1500 wide, sag (1 - sqrt(5)/3) c/2 from the
// frame's sides to the middle (c = (1000 - a3) x 8, or 1000, arched down: a3 x 8, or 750).
Guides EllipseRibbonOf(double a1, double band, double c)
{
    return {{"adj1", band * 100}, {"adj2", (1000 - 2 * a1) * 100}, {"adj3", (1 - std::sqrt(5.0) / 3) * c / 2 * 100}};
}
Guides EllipseRibbon(const Values& v)
{
    return EllipseRibbonOf(U(v[0]), U(v[1]), v.size() > 2 ? (1000 - U(v[2])) * 8 : 1000);
}
Guides EllipseRibbon2(const Values& v)
{
    return EllipseRibbonOf(U(v[0]), 1000 - U(v[1]), v.size() > 2 ? U(v[2]) * 8 : 750);
}
// The line callouts' leaders run from the tip (a1, a2) to the box; DrawingML's adjust pairs
// run (y, x) from the box to the tip.
Guides Leader(const Values& v)
{
    static constexpr std::array<const char*, 8> kNames = {"adj1", "adj2", "adj3", "adj4",
                                                          "adj5", "adj6", "adj7", "adj8"};
    Guides g;
    for (size_t pair = v.size() / 2; pair-- > 0;) {
        g.push_back({kNames[g.size()], Pct(v[2 * pair + 1])});
        g.push_back({kNames[g.size()], Pct(v[2 * pair])});
    }
    return g;
}
// The 90-degree callouts' leaders run from (a3, a4) to the box end (a1, a2). (The callouts'
// defaults are not whole in 21600ths: without a set DrawingML's own stand.)
Guides Leader90(const Values& v) { return v.empty() ? Guides{} : Leader({v[2], v[3], v[0], v[1]}); }

// The curved arrows: the band e = 1000 - a1 - 2 (1000 - a2) thick between its two ellipses,
// the head 1000 - a1 wide and as long as a3 leaves of the side it points to.
Guides CurvedArrowBand(const Values& v)
{
    const double a1 = U(v[0]);
    const double b = 1000 - U(v[1]);
    return {{"adj1", (1000 - a1 - 2 * b) * 100}, {"adj2", (1000 - a1) * 100}};
}
Guides CurvedArrowHeadLast(const Values& v)
{
    Guides g = CurvedArrowBand(v);
    g.push_back({"adj3", (1000 - U(v[2])) * 100});
    return g;
}
Guides CurvedArrowHeadFirst(const Values& v)
{
    Guides g = CurvedArrowBand(v);
    g.push_back({"adj3", U(v[2]) * 100});
    return g;
}

struct Judged {
    int type;
    const char* preset;
    Values defaults;            // the class's own defaults, for the converted values
    std::vector<Values> given;  // judged on request (SetBars holds any set's own bar)
    Guides (*convert)(const Values&);
    double threshold = 0.97;
    const char* why = "";
    bool flipV = false;
    // Where DrawingML's shape goes instead of the box (x, y, width, height), or null.
    const char* frame = nullptr;
    // The line's width in pixels for line figures, judged by their strokes; 0 judges the fill.
    int stroke = 0;
};

// Where the outline differs from DrawingML's by construction.
constexpr const char* kOwnPoints = "an outline of its own fixed points";
constexpr const char* kOwnProportions = "its own proportions of head, shaft and bend";
constexpr const char* kOwnBands = "its own band and fold proportions";
constexpr const char* kOwnCurves = "its own arcs and curves in place of DrawingML's";
constexpr const char* kShaded = "shaded faces drawn lighter and darker";
constexpr const char* kStarPoints =
    "its points (500, 0) (620, 400) (1000, 400) (680, 640) (820, 1000) (500, 780) (180, 1000) (320, 640) "
    "(0, 400) (380, 400): not DrawingML's regular star";
constexpr const char* kHeartPoints =
    "28 straight pieces from (500, 1000) (10, 341.12) (0, 294.39) to (990, 341.12): DrawingML's lobes are curves "
    "reaching lower";
constexpr const char* kBoltPoints =
    "its points in 127ths, (393.70, 0) (629.92, 275.59) (551.18, 314.96) ... (0, 157.48): not DrawingML's bolt";
constexpr const char* kUturnBends =
    "its bends are ellipses, arc (0, 0, 860, 780) 0 to 180 outside and (280, 280, 300, 220) inside; "
    "DrawingML's are circles joined by a straight top";
constexpr const char* kThreeHeads =
    "k = 1.4285714: the side heads and the bar are 1/0.7 of the upward head's and shaft's widths, "
    "DrawingML's heads share one width";
constexpr const char* kTangentHead =
    "the head from radius 1000 h - 125 to 625 points along the tangent, P3 = M + (0.375 - h/2) turned by g - 90; "
    "DrawingML's point lies on the band's middle circle";
constexpr const char* kDisplayPoint =
    "arc (720, 0, 280, 1000) 270 to 90; line (280, 0); line (0, 500): its point and curve start at 280, "
    "DrawingML's at a sixth";
constexpr const char* kOffpagePoint =
    "closed (0, 0) (1000, 0) (1000, 500) (500, 1000) (0, 500): its point takes half the height, DrawingML's a fifth";
constexpr const char* kWaveLowerBand =
    "g = trunc(adj1 / 21600 x 2000), R2 = (0, 750, w, g + 750): the lower wave's box starts at 750 whatever the "
    "amplitude, where DrawingML's lower wave lies the amplitude above the bottom (the defaults agree)";
constexpr const char* kCurvedBands =
    "w = 900 - (890 - (a1 + 1000 - a2)) x 200/190: the band's ellipses are w high where DrawingML's are "
    "a1 + 1000 - a2 (both 700 at the defaults), and the head's point lies halfway between its base corners, "
    "taken on the arcs' integer points";
constexpr const char* kConnectorEnds = "line ends and joins of its own; DrawingML's are flat and mitred";
constexpr const char* kWholePixelBends =
    "unit points land on whole pixels, int(left + x sx): with adj1 8000 and adj3 14000 the third bend at "
    "370 + 277 = 647 lands on pixel 149 where DrawingML's 648.1 lies at 149.6, a pixel along the 8-pixel stroke";
constexpr const char* kCurveStroke =
    "its curves are DrawingML's (each S, P, M the cubic S, mid(S, P), mid(P, M), M) on points landing on whole "
    "pixels, int(left + x sx); the two 8-pixel strokes' slanted edges fall a pixel apart here and there";
constexpr const char* kUnseenMouth = "its values move only the mouth, an open line no fill shows";
constexpr const char* kUnseenLeaders =
    "its values move only the leaders (and accent bars), open lines no fill shows: the bordered kinds' strokes are "
    "judged below";
constexpr const char* kOwnBar = "the bar's half-angle taken with 3.14 for pi";
constexpr const char* kWholeDegrees = "points at whole degrees, truncated to whole units";

// The line callouts' given sets, alike for the plain, accented, bordered and both kinds of
// each number of leader lines.
const std::vector<Values> kOneLeaderSets = {{-1500, 28000, -1000, 3000}, {26000, 26000, 23000, 18000}};
const std::vector<Values> kTwoLeaderSets = {{-1500, 28000, -1200, 6000, -1000, 3000},
                                            {27000, 25000, 25000, 12000, 23000, 10000}};
const std::vector<Values> kThreeLeaderSets = {{-1500, 26000, -3000, 20000, -3000, 4000, -1000, 4000},
                                              {24000, 26000, 26000, 22000, 26000, 3000, 23000, 3000}};

const std::vector<Judged>& Rows()
{
    static const std::vector<Judged> rows = {
        {1, "rect", {}, {}, nullptr},
        {2, "roundRect", {3600}, {{1800}, {7200}}, One},
        {3, "ellipse", {}, {}, nullptr},
        {4, "diamond", {}, {}, nullptr},
        {5, "triangle", {10800}, {{5400}, {16200}}, One},
        {6, "rtTriangle", {}, {}, nullptr},
        {7, "parallelogram", {5400}, {{2700}, {8100}}, One},
        {8, "trapezoid", {5400}, {{2700}, {8100}}, One, 0.97, "", true},
        {9, "hexagon", {5400}, {{2700}, {8100}}, One},
        {10, "octagon", {6326}, {{3000}, {9000}}, One},
        {11, "plus", {5400}, {{2700}, {8100}}, One},
        {12, "star5", {}, {}, nullptr, 0.89, kStarPoints},
        {13, "rightArrow", {16200, 5400}, {{12000, 3000}, {18000, 8000}}, ArrowHeadEnd},
        {15, "homePlate", {16200}, {{12000}, {19000}}, Inverse},
        {16, "cube", {5400}, {{2700}, {8100}}, One, 0.93, kShaded},
        {21, "plaque", {3600}, {{1800}, {7200}}, One},
        {22, "can", {2700}, {{1800}, {5400}}, Can, 0.93, kShaded},
        {23, "donut", {5400}, {{2700}, {8100}}, One},
        {55, "chevron", {16157}, {{12000}, {18000}}, Inverse},
        {56, "pentagon", {}, {}, nullptr, 0.93, kOwnPoints},
        {57, "noSmoking", {2592}, {{1800}, {4000}}, One, 0.93, kOwnBar},
        {58, "star8", {}, {}, nullptr, 0.93, kOwnPoints},
        {59, "star16", {2588}, {{1500}, {5000}}, Seal, 0.93, kWholeDegrees},
        {60, "star32", {2588}, {{1500}, {5000}}, Seal, 0.91, kWholeDegrees},
        {92, "star24", {2588}, {{1500}, {5000}}, Seal, 0.93, kWholeDegrees},
        {187, "star4", {}, {{3000}, {7000}}, Seal4, 0.93, kOwnPoints},
        {61, "wedgeRectCallout", {1536, 25931}, {{-4000, 8000}, {25000, -3000}}, Tip},
        {62, "wedgeRoundRectCallout", {1536, 25931}, {{-4000, 8000}, {25000, -3000}}, Tip, 0.93, kOwnCurves},
        {63, "wedgeEllipseCallout", {1388, 25931}, {{-3000, 10800}, {24000, 24000}}, Tip, 0.93, kOwnCurves},
        {106, "cloudCallout", {1559, 26422}, {{-3000, -3000}, {25000, 20000}}, Tip, 0.93, kOwnCurves},
        {64, "wave", {2743}, {{1500}, {4000}}, One, 0.82, kWaveLowerBand},
        {188, "doubleWave", {1382}, {{800}, {2000}}, One, 0.93, kOwnCurves},
        {65, "foldedCorner", {18900}, {{16000}, {20000}}, Inverse},
        {66, "leftArrow", {5400, 5400}, {{3000, 3000}, {9000, 7000}}, ArrowHeadStart},
        {67, "downArrow", {16200, 5400}, {{12000, 3000}, {18000, 8000}}, ArrowHeadEnd},
        {68, "upArrow", {5400, 5400}, {{3000, 3000}, {9000, 7000}}, ArrowHeadStart},
        {69, "leftRightArrow", {4320, 5400}, {{3000, 3000}, {8000, 7000}}, ArrowHeadStart},
        {70, "upDownArrow", {5400, 4320}, {{3000, 3000}, {7000, 8000}}, UpDown},
        {71, "irregularSeal1", {}, {}, nullptr, 0.93, kOwnPoints},
        {72, "irregularSeal2", {}, {}, nullptr, 0.93, kOwnPoints},
        {73, "lightningBolt", {}, {}, nullptr, 0.87, kBoltPoints},
        {74, "heart", {}, {}, nullptr, 0.82, kHeartPoints},
        {76, "quadArrow", {6480, 8640, 4320}, {{5000, 8000, 3000}, {8000, 9500, 5000}}, Quad},
        {84, "bevel", {2700}, {{1800}, {5400}}, One, 0.93, kShaded},
        {85, "leftBracket", {1800}, {{900}, {3600}}, One},
        {86, "rightBracket", {1800}, {{900}, {3600}}, One},
        {87, "leftBrace", {1800, 10800}, {{900, 8000}, {2400, 14000}}, TwoAdj},
        {88, "rightBrace", {1800, 10800}, {{900, 8000}, {2400, 14000}}, TwoAdj},
        {89, "leftUpArrow", {}, {{8000, 18000, 5000}, {10000, 19500, 7500}}, LeftUpArrow},
        {90, "bentUpArrow", {}, {{8000, 18000, 6000}, {10000, 19500, 8500}}, BentUpArrow, 0.93, kOwnProportions},
        // Reads two values: its head's width and its bend are fixed where DrawingML's adjust
        // them (FixedProportionsIgnoreFurtherValues draws the same outline over a third).
        {91, "bentArrow", {}, {{14000, 2400}, {17000, 3400}}, BentArrow, 0.93, kOwnProportions},
        {101, "uturnArrow", {}, {}, UturnArrow, 0.92, kUturnBends},
        {182,
         "leftRightUpArrow",
         {6480, 8640, 4320},
         {{5400, 7560, 3500}, {6000, 7000, 5000}, {7560, 9720, 5400}},
         LeftRightUpArrow,
         0.87,
         kThreeHeads},
        {93, "stripedRightArrow", {16416, 5184}, {{14000, 4000}, {18000, 7000}}, ArrowHeadEnd, 0.93, kOwnProportions},
        {94, "notchedRightArrow", {16157, 5102}, {{14000, 4000}, {18000, 7000}}, ArrowHeadEnd},
        {102,
         "curvedRightArrow",
         {12960, 19440, 14472},
         {{10800, 18360, 15120}, {15120, 19872, 13392}},
         CurvedArrowHeadLast,
         0.93,
         kCurvedBands},
        {103,
         "curvedLeftArrow",
         {12960, 19440, 7344},
         {{10800, 18360, 6480}, {15120, 19872, 8208}},
         CurvedArrowHeadFirst,
         0.93,
         kCurvedBands},
        {104,
         "curvedUpArrow",
         {12960, 19440, 7344},
         {{10800, 18360, 6480}, {15120, 19872, 8208}},
         CurvedArrowHeadFirst,
         0.93,
         kCurvedBands},
        {105,
         "curvedDownArrow",
         {12960, 19440, 14256},
         {{10800, 18360, 15120}, {15120, 19872, 13392}},
         CurvedArrowHeadLast,
         0.93,
         kCurvedBands},
        {107,
         "ellipseRibbon",
         {5184, 5400},
         {{4000, 4500, 19440}, {6500, 7000, 18360}},
         EllipseRibbon,
         0.93,
         kOwnBands},
        {108,
         "ellipseRibbon2",
         {5184, 16200},
         {{4000, 16800, 2400}, {6500, 15000, 1500}},
         EllipseRibbon2,
         0.93,
         kOwnBands},
        {77,
         "leftArrowCallout",
         {6803, 5102, 3402, 7654},
         {{9000, 4000, 4000, 7000}, {5000, 6000, 2000, 9000}},
         CalloutHeadFirst},
        {78,
         "rightArrowCallout",
         {14457, 5102, 17858, 7654},
         {{12000, 4000, 18000, 7000}, {16000, 6000, 19000, 9000}},
         CalloutBoxFirst},
        {79,
         "upArrowCallout",
         {6803, 5102, 3402, 7654},
         {{9000, 4000, 4000, 7000}, {5000, 6000, 2000, 9000}},
         CalloutHeadFirst},
        {80,
         "downArrowCallout",
         {14457, 5102, 17858, 7654},
         {{12000, 4000, 18000, 7000}, {16000, 6000, 19000, 9000}},
         CalloutBoxFirst},
        {81,
         "leftRightArrowCallout",
         {7228, 5443, 2721, 8079},
         {{6000, 4000, 2000, 7000}, {8000, 6000, 3000, 9000}},
         CalloutBoxMiddle},
        {82,
         "upDownArrowCallout",
         {5443, 5443, 2721, 8079},
         {{6000, 4000, 2000, 7000}, {8000, 6000, 3000, 9000}},
         CalloutBoxMiddle},
        {83,
         "quadArrowCallout",
         {5443, 8164, 2721, 9439},
         {{4000, 7000, 2000, 9000}, {6000, 8500, 3000, 9800}},
         CalloutBoxMiddle},
        // Reads two values: the band is mirrored about the upright, so DrawingML's end angle
        // follows from its start (FixedProportionsIgnoreFurtherValues: a third moves nothing).
        {95, "blockArc", {11796480, 5400}, {{9830400, 4000}, {14417920, 7000}}, BlockArc},
        {99,
         "circularArrow",
         {11796480, 23592960, 5400},
         {{9830400, 25559040, 5000}, {11141120, 22937600, 5800}, {9830400, 21626880, 6000}, {13107200, 28835840, 4500}},
         CircularArrow,
         0.91,
         kTangentHead,
         false,
         "-5,-5,250,250"},
        {96, "smileyFace", {17280}, {{16000}, {18500}}, SmileyFace, 0.97, kUnseenMouth},
        {97, "verticalScroll", {2592}, {{1800}, {4000}}, One, 0.93, kOwnCurves},
        {98, "horizontalScroll", {2592}, {{1800}, {4000}}, One, 0.93, kOwnCurves},
        {53, "ribbon", {5184, 2592}, {{4000, 2000}, {6500, 4000}}, Ribbon},
        {54, "ribbon2", {5184, 19008}, {{4000, 19500}, {6500, 17500}}, Ribbon2},
        {183, "sun", {5400}, {{3000}, {8000}}, One, 0.93, kOwnProportions},
        {184, "moon", {10800}, {{5000}, {16000}}, One, 0.93, kOwnCurves},
        {185, "bracketPair", {3600}, {{1800}, {5400}}, One},
        {186, "bracePair", {1800}, {{900}, {3000}}, One},
        // The arc's frame is the quarter it shows: DrawingML's ellipse is twice the box.
        {19, "arc", {}, {}, nullptr, 0.97, "", false, "-180,20,400,400"},
        {41, "callout1", {}, kOneLeaderSets, Leader, 0.97, kUnseenLeaders},
        {44, "accentCallout1", {}, kOneLeaderSets, Leader, 0.97, kUnseenLeaders},
        {47, "borderCallout1", {}, kOneLeaderSets, Leader, 0.97, kUnseenLeaders},
        {50, "accentBorderCallout1", {}, kOneLeaderSets, Leader, 0.97, kUnseenLeaders},
        {42, "callout2", {}, kTwoLeaderSets, Leader, 0.97, kUnseenLeaders},
        {45, "accentCallout2", {}, kTwoLeaderSets, Leader, 0.97, kUnseenLeaders},
        {48, "borderCallout2", {}, kTwoLeaderSets, Leader, 0.97, kUnseenLeaders},
        {51, "accentBorderCallout2", {}, kTwoLeaderSets, Leader, 0.97, kUnseenLeaders},
        {43, "callout3", {}, kThreeLeaderSets, Leader, 0.97, kUnseenLeaders},
        {46, "accentCallout3", {}, kThreeLeaderSets, Leader, 0.97, kUnseenLeaders},
        {49, "borderCallout3", {}, kThreeLeaderSets, Leader, 0.97, kUnseenLeaders},
        {52, "accentBorderCallout3", {}, kThreeLeaderSets, Leader, 0.97, kUnseenLeaders},
        // DrawingML names no 90-degree callout: their boxes are judged against the one-line
        // callouts' (the lines are not filled).
        {178,
         "callout1",
         {},
         {{-1500, 4000, -1500, 28000}, {23000, 4000, 23000, 27000}},
         Leader90,
         0.97,
         kUnseenLeaders},
        {179,
         "accentCallout1",
         {},
         {{-1500, 4000, -1500, 28000}, {23000, 4000, 23000, 27000}},
         Leader90,
         0.97,
         kUnseenLeaders},
        {180,
         "borderCallout1",
         {},
         {{-1500, 4000, -1500, 28000}, {23000, 4000, 23000, 27000}},
         Leader90,
         0.97,
         kUnseenLeaders},
        {181,
         "accentBorderCallout1",
         {},
         {{-1500, 4000, -1500, 28000}, {23000, 4000, 23000, 27000}},
         Leader90,
         0.97,
         kUnseenLeaders},
        // Connectors are line figures: their 8-pixel strokes are judged.
        {32, "straightConnector1", {}, {}, nullptr, 0.93, kConnectorEnds, false, nullptr, 8},
        {33, "bentConnector2", {}, {}, nullptr, 0.93, kConnectorEnds, false, nullptr, 8},
        {34, "bentConnector3", {10800}, {{5000}, {18000}}, One, 0.93, kConnectorEnds, false, nullptr, 8},
        {35,
         "bentConnector4",
         {10800, 10800},
         {{5000, 15000}, {18000, 4000}},
         TwoAdj,
         0.93,
         kConnectorEnds,
         false,
         nullptr,
         8},
        {36,
         "bentConnector5",
         {10800, 10800, 10800},
         {{5000, 15000, 17000}, {8000, 4000, 14000}},
         ThreeAdj,
         0.88,
         kWholePixelBends,
         false,
         nullptr,
         8},
        {37, "curvedConnector2", {}, {}, nullptr, 0.93, kCurveStroke, false, nullptr, 8},
        {38, "curvedConnector3", {10800}, {{5000}, {18000}}, One, 0.93, kCurveStroke, false, nullptr, 8},
        {39,
         "curvedConnector4",
         {10800, 10800},
         {{5000, 15000}, {18000, 4000}},
         TwoAdj,
         0.93,
         kCurveStroke,
         false,
         nullptr,
         8},
        {40,
         "curvedConnector5",
         {10800, 10800, 10800},
         {{5000, 15000, 17000}, {8000, 4000, 14000}},
         ThreeAdj,
         0.92,
         kCurveStroke,
         false,
         nullptr,
         8},
        {109, "flowChartProcess", {}, {}, nullptr},
        {110, "flowChartDecision", {}, {}, nullptr},
        {111, "flowChartInputOutput", {}, {}, nullptr},
        {112, "flowChartPredefinedProcess", {}, {}, nullptr},
        {113, "flowChartInternalStorage", {}, {}, nullptr},
        {114, "flowChartDocument", {}, {}, nullptr},
        {115, "flowChartMultidocument", {}, {}, nullptr},
        {116, "flowChartTerminator", {}, {}, nullptr},
        {117, "flowChartPreparation", {}, {}, nullptr, 0.93, kOwnPoints},
        {118, "flowChartManualInput", {}, {}, nullptr},
        {119, "flowChartManualOperation", {}, {}, nullptr},
        {120, "flowChartConnector", {}, {}, nullptr},
        {121, "flowChartPunchedCard", {}, {}, nullptr},
        {122, "flowChartPunchedTape", {}, {}, nullptr},
        {123, "flowChartSummingJunction", {}, {}, nullptr},
        {124, "flowChartOr", {}, {}, nullptr},
        {125, "flowChartCollate", {}, {}, nullptr},
        {126, "flowChartSort", {}, {}, nullptr},
        {127, "flowChartExtract", {}, {}, nullptr},
        {128, "flowChartMerge", {}, {}, nullptr},
        {130, "flowChartOnlineStorage", {}, {}, nullptr},
        {131, "flowChartMagneticTape", {}, {}, nullptr},
        {132, "flowChartMagneticDisk", {}, {}, nullptr},
        {133, "flowChartMagneticDrum", {}, {}, nullptr},
        {134, "flowChartDisplay", {}, {}, nullptr, 0.92, kDisplayPoint},
        {135, "flowChartDelay", {}, {}, nullptr},
        {176, "flowChartAlternateProcess", {}, {}, nullptr},
        {177, "flowChartOffpageConnector", {}, {}, nullptr, 0.83, kOffpagePoint},
    };
    return rows;
}

// The line callouts' leaders and accent bars are open lines that no fill shows: each given
// set of the bordered ones is judged a second time as strokes of this width over the whole
// page (the borderless ones build their leaders through the same code; their boxes are
// dashed guides where DrawingML's have no line).
constexpr int kLeaderStroke = 8;
struct LeaderBar {
    int type;
    double threshold;
    const char* why;
};
constexpr const char* kAccentBar =
    "its accent bar stands at x = -78.74 or 1078.74 (10/127 beside the box) whatever the leader; DrawingML's stands "
    "at the leader's end on the box";
constexpr const char* kNoAccentBar =
    "the 90-degree kinds draw no accent bar; DrawingML's one-line accented callout draws one at the leader's end";
constexpr std::array<LeaderBar, 8> kLeaderBars = {{{47, 0.97, ""},
                                                   {48, 0.97, ""},
                                                   {49, 0.97, ""},
                                                   {180, 0.97, ""},
                                                   {50, 0.82, kAccentBar},
                                                   {51, 0.82, kAccentBar},
                                                   {52, 0.71, kAccentBar},
                                                   {181, 0.96, kNoAccentBar}}};
const LeaderBar* LeaderOf(int type)
{
    for (const LeaderBar& bar : kLeaderBars) {
        if (bar.type == type) {
            return &bar;
        }
    }
    return nullptr;
}

// A given set that reaches less than its row's bar is held at what it reaches, for the
// reason given.
struct SetBar {
    int type;
    Values values;
    double threshold;
    const char* why;
};
constexpr const char* kThreeHeadsApart =
    "a1 350, a2 450, a3 250: the upward head 300 wide and 250 long on a shaft 100 wide under side heads 500 wide "
    "and 175 long on a bar 214.29 (642.86 to 857.14), 0.6 and 0.47 of them where the defaults' are 0.7; "
    "DrawingML's three heads share the side ones' 500, 175 and 214.29";
const std::vector<SetBar>& SetBars()
{
    static const std::vector<SetBar> bars = {{182, {7560, 9720, 5400}, 0.78, kThreeHeadsApart}};
    return bars;
}
const SetBar* SetBarOf(int type, const Values& values)
{
    for (const SetBar& bar : SetBars()) {
        if (bar.type == type && bar.values == values) {
            return &bar;
        }
    }
    return nullptr;
}

struct Job {
    const Judged* row;
    Values values;            // empty: the class's defaults, absent from the object
    const LeaderBar* leader;  // judging the leader's strokes, or null
    const SetBar* bar;        // the set's own bar, or null
    int Stroke() const { return leader != nullptr ? kLeaderStroke : row->stroke; }
    double Threshold() const
    {
        return leader != nullptr ? leader->threshold : bar != nullptr ? bar->threshold : row->threshold;
    }
    const char* Why() const { return leader != nullptr ? leader->why : bar != nullptr ? bar->why : row->why; }
};

class SheetPresetJudge : public base_testing::EngineBase {
protected:
    // The fill of one job: coverage 0 to 255 a pixel of the page.
    std::vector<uint8_t> Fill(const Job& job)
    {
        view_testing::DeviceTarget device(kJudgePageW, kJudgePageH);
        xlsWindowDC wdc(nullptr, device.dc(), 96, 96);
        xlsSheetPainter painter;
        painter.init(&wdc);
        const int stroke = job.Stroke();
        xlsBrush brush(stroke > 0 ? 0 : 1, 0x02000000, 0x02000000, false);
        xlsPen pen(stroke > 0 ? 1 : xlsPen::kNoLine, 0x02000000, stroke * 15, false);
        pen.setJoin(xlsPen::kMiterJoin);  // as the slide's lines ask LibreOffice for
        std::unique_ptr<xlsPresetShape> shape(xlsPresetShape::createPresetShape(job.row->type, nullptr));
        for (size_t i = 0; i < job.values.size(); ++i) {
            shape->setAdjustValue(static_cast<int>(i), job.values[i]);
        }
        BRect rect(kOffset, kOffset, kOffset + kBox, kOffset + kBox);
        BRect clip = job.leader != nullptr ? BRect(0, 0, kJudgePageW, kJudgePageH) : rect;
        shape->draw(&painter, rect, kBox, kBox, clip, brush, pen, 255);
        return sheet_shapes_testing::Coverage(device.Pixels());
    }
    // LibreOffice's drawing of each job against ours: one IoU a job, in order.
    sheet_shapes_testing::JudgeAnswer Judge(const std::vector<Job>& jobs)
    {
        const std::string masks = testing::TempDir() + "/sheet_preset_masks_" + std::to_string(getpid()) + ".bin";
        std::ostringstream input;
        {
            std::ofstream out(masks, std::ios::binary);
            for (const Job& job : jobs) {
                const std::vector<uint8_t> mask = Fill(job);
                out.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
                input << job.row->preset << ' ' << kBox << ' ' << kBox << (job.row->flipV ? " flipV" : "");
                if (job.row->frame != nullptr) {
                    input << " frame=" << job.row->frame;
                }
                if (job.Stroke() > 0) {
                    input << " stroke=" << job.Stroke();
                }
                const Values& values = job.values.empty() ? job.row->defaults : job.values;
                if (job.row->convert != nullptr) {
                    for (const Guide& g : job.row->convert(values)) {
                        input << ' ' << g.name << '=' << static_cast<long>(std::lround(g.value));
                    }
                }
                input << '\n';
            }
        }
        return sheet_shapes_testing::JudgeMasks("preset_judge.py", masks, input.str());
    }
};

TEST_F(SheetPresetJudge, OutlinesAgreeWithLibreOffice)
{
    // Every row's defaults, and of the given sets a spread that moves on with each commit;
    // VORN_SHEET_PRESET_JUDGE_ALL=1 (or VORN_EVERY_CASE naming the sweep) judges them all.
    const char* all = std::getenv("VORN_SHEET_PRESET_JUDGE_ALL");
    const bool every = all != nullptr && std::string(all) == "1";
    size_t sets = 0;
    for (const Judged& row : Rows()) {
        sets += row.given.size();
    }
    const case_sample::Sample sample(kAdjustSets, sets, every ? 1 : kAdjustSetStride);
    std::vector<Job> jobs;
    size_t set = 0;
    for (const Judged& row : Rows()) {
        jobs.push_back({&row, {}, nullptr, nullptr});
        for (const Values& given : row.given) {
            if (sample.takes(set++)) {
                jobs.push_back({&row, given, nullptr, SetBarOf(row.type, given)});
                if (const LeaderBar* leader = LeaderOf(row.type)) {
                    jobs.push_back({&row, given, leader, nullptr});
                }
            }
        }
    }
    const sheet_shapes_testing::JudgeAnswer judged = Judge(jobs);
    const std::vector<double>& ious = judged.ious;
    ASSERT_EQ(ious.size(), jobs.size()) << judged.answer;
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string values;
        for (int32_t g : jobs[i].values) {
            values += " " + std::to_string(g);
        }
        if (jobs[i].leader != nullptr) {
            values += " leader";
        }
        std::cout << jobs[i].row->preset << values << ' ' << ious[i] << '\n';
        EXPECT_GE(ious[i], jobs[i].Threshold()) << jobs[i].row->preset << values << ' ' << jobs[i].Why();
    }
}

// Adjust values a file stores past the range a preset's outline holds for draw as the range's
// nearer end, as LibreOffice draws the same values: below 0 and past the side (or half the
// side, for an inset from both ends).
struct OutOfRange {
    int type;
    Values values;
    Values clamped;
};
const OutOfRange kOutOfRange[] = {
    {2, {16000}, {10800}},
    {2, {-3000}, {0}},
    {5, {30000}, {21600}},
    {5, {-6000}, {0}},
    {7, {25000}, {21600}},
    {7, {-5000}, {0}},
    {8, {15000}, {10800}},
    {8, {-4000}, {0}},
    {9, {14000}, {10800}},
    {9, {-2000}, {0}},
    {10, {13000}, {10800}},
    {11, {12500}, {10800}},
    {11, {-2500}, {0}},
    {13, {25000, 5400}, {21600, 5400}},
    {13, {16200, 13000}, {16200, 10800}},
    {13, {-3000, -2000}, {0, 0}},
    {15, {26000}, {21600}},
    {15, {-4000}, {0}},
    {16, {26000}, {21600}},
    {21, {15000}, {10800}},
    {23, {13000}, {10800}},
    {55, {30000}, {21600}},
    {55, {-3000}, {0}},
    {66, {-4000, 5400}, {0, 5400}},
    {66, {5400, 14000}, {5400, 10800}},
    {67, {24000, 12000}, {21600, 10800}},
    {68, {-2000, -3000}, {0, 0}},
    {69, {13000, 5400}, {10800, 5400}},
    {69, {4320, -2000}, {4320, 0}},
    {70, {12000, 4320}, {10800, 4320}},
    {70, {5400, 14000}, {5400, 10800}},
    {84, {12000}, {10800}},
    {85, {14000}, {10800}},
    {86, {14000}, {10800}},
    {86, {-900}, {0}},
};

TEST_F(SheetPresetJudge, AdjustValuesPastTheirRangeDrawAsItsEndAsLibreOfficeDrawsThem)
{
    std::vector<Job> jobs;
    for (const OutOfRange& c : kOutOfRange) {
        const Judged* row = nullptr;
        for (const Judged& r : Rows()) {
            row = r.type == c.type ? &r : row;
        }
        ASSERT_NE(row, nullptr) << c.type;
        jobs.push_back({row, c.values, nullptr, nullptr});
        EXPECT_EQ(Fill(jobs.back()), Fill({row, c.clamped, nullptr, nullptr})) << row->preset << ' ' << c.values[0];
    }
    const sheet_shapes_testing::JudgeAnswer judged = Judge(jobs);
    ASSERT_EQ(judged.ious.size(), jobs.size()) << judged.answer;
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string values;
        for (int32_t v : jobs[i].values) {
            values += " " + std::to_string(v);
        }
        std::cout << jobs[i].row->preset << values << ' ' << judged.ious[i] << '\n';
        EXPECT_GE(judged.ious[i], jobs[i].Threshold()) << jobs[i].row->preset << values;
    }
}

}  // namespace
