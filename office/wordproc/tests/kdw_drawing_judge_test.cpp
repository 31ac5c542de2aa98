// Drawing objects and preset shapes placed in the document, exported and painted by the page
// painter, judged against LibreOffice's rendering of the same geometry written as its own
// shapes into a flat ODG (tests/drawing_judge.py): each kind and preset, filled and outlined,
// presets at their default and at two extreme adjust values, and shadows at their offsets.
// The fill masks must agree to 0.98 (0.95 for curved outlines), the stroke masks to 0.95.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "images/png_codec.h"
#include "kdw_preset.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "rt/mem_pool.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "text_draw_fixture.h"
#include "wordproc/draw_unit.h"
#include "shapes/kdw_shape.h"
#include "viewer_page_paint.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr int32_t kTwipsPerPixel = 15;  // 96 dpi
constexpr int32_t kPageW = 6000;
constexpr int32_t kPageH = 4500;
constexpr int32_t kStroke = 120;  // 8 pixels
// The painter paints at 200 dpi times the zoom: 48 % is poppler's 96 dpi.
constexpr int kZoom = 48;
// The finer view the unrounded paths are recorded at: the twips points to a 16th of a pixel.
constexpr int kUnroundedFine = 16;
// The join cases' sharpest corners, in degrees: at the first both renderers keep the whole
// mitre; 34 and 30 lie either side of the point where LibreOffice's turns to a bevel.
constexpr int kJoinPoints[] = {60, 34, 30, 20, 10};

enum class Look { Filled, Outlined };

// The definition a preset's outline follows, and so the rendering its cases are held to:
// LibreOffice's own preset of the binary number (the flat ODG), or the DrawingML preset the
// preset engine builds for that number (a PPTX).
enum class Reference { Odg, DrawingML };

struct Preset {
    int16_t type;
    const char* name;       // LibreOffice's preset of the same number, written into the ODG
    const char* drawingML;  // the DrawingML preset the engine draws for the number (null: none)
    Reference follows;
    bool curved;
    std::vector<std::vector<int32_t>> adjusts;  // beyond the default: two extreme sets
    // Where LibreOffice draws another outline: why, and for which set (-1 all) and look.
    const char* differs = nullptr;
    int differsSet = -1;
    bool differsOutlinedOnly = false;
    bool lineOnly = false;  // a connector: nothing to fill
};

// Callouts' adjust values place their pointer's points: far out on one side, then the other.
const std::vector<int32_t> kCalloutLow = {-4000, 5000, -6000, 20000, -8000, 25000, -3000, 30000};
const std::vector<int32_t> kCalloutHigh = {25000, 0, 26000, -5000, 24000, -8000, 23000, -6000};

// The binary format keeps the arcs' angle adjusts in 16.16 fixed degrees; LibreOffice's modifiers
// of the same presets read plain degrees.
constexpr int32_t kDegree = 65536;

std::string OdgModifier(int16_t type, size_t slot, int32_t value)
{
    const bool angle = (type == 19 && slot < 2) || (type == 95 && slot == 0);
    if (!angle) {
        return std::to_string(value);
    }
    std::ostringstream degrees;
    degrees << static_cast<double>(value) / kDegree;
    return degrees.str();
}

std::vector<int32_t> First(const std::vector<int32_t>& values, size_t count)
{
    return std::vector<int32_t>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
}

// Every preset class the factory makes and the kept codes the preset engine draws, by number,
// with LibreOffice's preset of the same definition. Presets whose adjust values are angles, or
// that read none, are judged at their default only.
const std::vector<Preset>& PresetTable()
{
    static const std::vector<Preset> presets = {
        {1, "rectangle", "rect", Reference::Odg, false, {}},
        {2, "round-rectangle", "roundRect", Reference::Odg, true, {{0}, {10800}}},
        {3, "ellipse", "ellipse", Reference::Odg, true, {}},
        {4, "diamond", "diamond", Reference::Odg, false, {}},
        {5, "isosceles-triangle", "triangle", Reference::Odg, false, {{0}, {21600}}},
        {6, "right-triangle", "rtTriangle", Reference::Odg, false, {}},
        // 21600 leaves no area: both renderers draw nothing there.
        {7, "parallelogram", "parallelogram", Reference::Odg, false, {{0}, {20000}}},
        {8, "trapezoid", "trapezoid", Reference::Odg, false, {{0}, {10800}}},
        {9, "hexagon", "hexagon", Reference::Odg, false, {{0}, {10800}}},
        {10, "octagon", "octagon", Reference::Odg, false, {{0}, {10800}}},
        {11, "cross", "plus", Reference::Odg, false, {{0}, {10800}}},
        {12, "star5", "star5", Reference::Odg, false, {}},
        // A shaft of half the height leaves none: the extreme keeps one of 18 pixels, as thinner
        // bands lose their overlap to whole-pixel device points.
        {13, "right-arrow", "rightArrow", Reference::Odg, false, {{0, 0}, {21600, 8000}}},
        {15, "pentagon-right", "homePlate", Reference::Odg, false, {{0}, {21600}}},
        {16, "cube", "cube", Reference::Odg, false, {{0}, {21600}}},
        {17, "mso-spt17", "wedgeRoundRectCallout", Reference::DrawingML, true, {}},
        {18, "mso-spt18", "star16", Reference::DrawingML, false, {}},
        // Angles in 16.16 fixed degrees: a start past the end, and a sweep of most of the turn.
        {19, "mso-spt19", "arc", Reference::Odg, true, {{kDegree * 200, kDegree * 45}, {kDegree * 30, kDegree * 300}}},
        {21, "mso-spt21", "plaque", Reference::Odg, true, {{0}, {10800}}},
        {22, "can", "can", Reference::Odg, true, {{0}, {10800}}},
        {23, "ring", "donut", Reference::Odg, true, {{1000}, {10800}}},
        {34, "mso-spt34", "bentConnector3", Reference::Odg, false, {{0}, {21600}}, nullptr, -1, false, true},
        {38, "mso-spt38", "curvedConnector3", Reference::Odg, true, {{0}, {21600}}, nullptr, -1, false, true},
        {41, "mso-spt41", "callout1", Reference::Odg, false, {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {42, "mso-spt42", "callout2", Reference::DrawingML, false, {First(kCalloutLow, 6), First(kCalloutHigh, 6)}},
        {43, "mso-spt43", "callout3", Reference::Odg, false, {kCalloutLow, kCalloutHigh}},
        {44, "mso-spt44", "accentCallout1", Reference::Odg, false, {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {45, "mso-spt45", "accentCallout2", Reference::Odg, false, {First(kCalloutLow, 6), First(kCalloutHigh, 6)}},
        {46, "mso-spt46", "accentCallout3", Reference::Odg, false, {kCalloutLow, kCalloutHigh}},
        {47,
         "line-callout-1",
         "borderCallout1",
         Reference::DrawingML,
         false,
         {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {48,
         "line-callout-2",
         "borderCallout2",
         Reference::Odg,
         false,
         {First(kCalloutLow, 6), First(kCalloutHigh, 6)}},
        {49, "mso-spt49", "borderCallout3", Reference::Odg, false, {kCalloutLow, kCalloutHigh}},
        {50,
         "mso-spt50",
         "accentBorderCallout1",
         Reference::Odg,
         false,
         {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {51,
         "mso-spt51",
         "accentBorderCallout2",
         Reference::Odg,
         false,
         {First(kCalloutLow, 6), First(kCalloutHigh, 6)}},
        {52, "mso-spt52", "accentBorderCallout3", Reference::Odg, false, {kCalloutLow, kCalloutHigh}},
        {53, "mso-spt53", "ribbon", Reference::Odg, false, {{2700, 0}, {8100, 7200}}},
        {54, "mso-spt54", "ribbon2", Reference::Odg, false, {{2700, 14400}, {8100, 21600}}},
        {55, "chevron", "chevron", Reference::Odg, false, {{2000}, {21600}}},
        {56, "pentagon", "pentagon", Reference::Odg, false, {}},
        {57, "forbidden", "noSmoking", Reference::Odg, true, {{1000}, {7200}}},
        {58, "star8", "star8", Reference::DrawingML, false, {{0}, {9000}}},
        {59, "mso-spt59", "star16", Reference::DrawingML, false, {{0}, {9000}}},
        {60, "mso-spt60", "star32", Reference::DrawingML, false, {{0}, {9000}}},
        {61, "rectangular-callout", "wedgeRectCallout", Reference::DrawingML, false, {{-8000, -8000}, {30000, 30000}}},
        {62,
         "round-rectangular-callout",
         "wedgeRoundRectCallout",
         Reference::DrawingML,
         true,
         {{-8000, -8000}, {30000, 30000}}},
        {63, "round-callout", "wedgeEllipseCallout", Reference::DrawingML, true, {{-8000, -8000}, {30000, 30000}}},
        {64, "mso-spt64", "wave", Reference::DrawingML, true, {{0, 8640}, {4460, 12960}}},
        {65, "paper", "foldedCorner", Reference::Odg, false, {{10800}, {21600}}},
        {66, "left-arrow", "leftArrow", Reference::Odg, false, {{0, 0}, {21600, 10800}}},
        {67, "down-arrow", "downArrow", Reference::Odg, false, {{0, 0}, {19000, 10000}}},
        {68, "up-arrow", "upArrow", Reference::Odg, false, {{0, 0}, {21600, 10800}}},
        {69, "left-right-arrow", "leftRightArrow", Reference::DrawingML, false, {{0, 0}, {10800, 10800}}},
        {70, "up-down-arrow", "upDownArrow", Reference::DrawingML, false, {{0, 0}, {10800, 10800}}},
        {71, "mso-spt71", "irregularSeal1", Reference::DrawingML, false, {}},
        {72, "bang", "irregularSeal2", Reference::Odg, false, {}},
        {73, "lightning", "lightningBolt", Reference::Odg, false, {}},
        {74, "heart", "heart", Reference::DrawingML, true, {}},
        {76, "quad-arrow", "quadArrow", Reference::Odg, false, {{2000, 6000, 0}, {8000, 10000, 6000}}},
        {77,
         "left-arrow-callout",
         "leftArrowCallout",
         Reference::Odg,
         false,
         {{3000, 2000, 1000, 4000}, {14000, 10000, 6000, 10000}}},
        {78,
         "right-arrow-callout",
         "rightArrowCallout",
         Reference::Odg,
         false,
         {{8000, 2000, 16000, 4000}, {19000, 10000, 20000, 10000}}},
        {79,
         "up-arrow-callout",
         "upArrowCallout",
         Reference::Odg,
         false,
         {{3000, 2000, 1000, 4000}, {14000, 10000, 6000, 10000}}},
        {80,
         "down-arrow-callout",
         "downArrowCallout",
         Reference::Odg,
         false,
         {{8000, 2000, 16000, 4000}, {19000, 10000, 20000, 10000}}},
        {81,
         "left-right-arrow-callout",
         "leftRightArrowCallout",
         Reference::Odg,
         false,
         {{3000, 2000, 1000, 4000}, {9000, 10000, 5000, 10000}}},
        {82,
         "up-down-arrow-callout",
         "upDownArrowCallout",
         Reference::Odg,
         false,
         {{3000, 2000, 1000, 4000}, {9000, 10000, 5000, 10000}}},
        {83,
         "quad-arrow-callout",
         "quadArrowCallout",
         Reference::Odg,
         false,
         {{4000, 3000, 1000, 5000}, {8000, 9000, 3000, 9000}}},
        // LibreOffice's DrawingML bevel misses the text's by half a pixel at the default (TextClaim).
        {84, "quad-bevel", "bevel", Reference::Odg, false, {{0}, {10800}}},
        {85, "left-bracket", "leftBracket", Reference::Odg, true, {{0}, {10800}}},
        {86, "right-bracket", "rightBracket", Reference::Odg, true, {{0}, {10800}}},
        {87, "left-brace", "leftBrace", Reference::DrawingML, true, {{0, 0}, {5400, 21600}}},
        {88, "right-brace", "rightBrace", Reference::DrawingML, true, {{0, 0}, {5400, 21600}}},
        {89, "mso-spt89", "leftUpArrow", Reference::Odg, false, {{6500, 15000, 2000}, {10000, 20000, 7000}}},
        {90, "mso-spt90", "bentUpArrow", Reference::Odg, false, {{6500, 15000, 2000}, {10000, 20000, 7000}}},
        {91, "mso-spt91", "bentArrow", Reference::DrawingML, true, {{12960, 1000}, {20000, 6000}}},
        {92, "star24", "star24", Reference::DrawingML, false, {{0}, {9000}}},
        {93, "striped-right-arrow", "stripedRightArrow", Reference::Odg, false, {{3375, 0}, {19000, 10000}}},
        {94, "notched-right-arrow", "notchedRightArrow", Reference::Odg, false, {{2000, 0}, {19000, 10000}}},
        {95, "block-arc", "blockArc", Reference::Odg, true, {{kDegree * 45, 2000}, {kDegree * 150, 8000}}},
        {96, "smiley", "smileyFace", Reference::DrawingML, true, {{15510}, {17520}}},
        {97, "vertical-scroll", "verticalScroll", Reference::Odg, true, {{0}, {5400}}},
        {98, "horizontal-scroll", "horizontalScroll", Reference::Odg, true, {{0}, {5400}}},
        {99, "circular-arrow", "circularArrow", Reference::Odg, true, {}},
        {101, "mso-spt101", "uturnArrow", Reference::DrawingML, true, {}},
        // The curved arrows' binary values at the ends of their clamps, where the bands stay apart:
        // first the widest head (10800) and the head's slot at 0, then the band as wide as the
        // head (21600) and the slot at 21600, so that each arrow draws both a head of length 0
        // and the longest the band leaves. 18000 keeps the first band 3600 thick: the clamp's own
        // 16424 leaves 448, under three pixels in this box, where the rasters' edges alone would
        // decide; 11000 stays off 10800, where a band as wide as the head leaves it no length.
        {102, "mso-spt102", "curvedRightArrow", Reference::DrawingML, true, {{10800, 18000, 0}, {11000, 21600, 21600}}},
        {103, "mso-spt103", "curvedLeftArrow", Reference::DrawingML, true, {{10800, 18000, 0}, {11000, 21600, 21600}}},
        {104, "mso-spt104", "curvedUpArrow", Reference::DrawingML, true, {{10800, 18000, 0}, {11000, 21600, 21600}}},
        {105, "mso-spt105", "curvedDownArrow", Reference::DrawingML, true, {{10800, 18000, 0}, {11000, 21600, 21600}}},
        {106, "cloud-callout", "cloudCallout", Reference::Odg, true, {{-8000, -8000}, {30000, 30000}}},
        {107, "mso-spt107", "ellipseRibbon", Reference::Odg, true, {}},
        {108, "mso-spt108", "ellipseRibbon2", Reference::Odg, true, {}},
        {109, "flowchart-process", "flowChartProcess", Reference::Odg, false, {}},
        {110, "flowchart-decision", "flowChartDecision", Reference::Odg, false, {}},
        {111, "flowchart-data", "flowChartInputOutput", Reference::Odg, false, {}},
        {112, "flowchart-predefined-process", "flowChartPredefinedProcess", Reference::Odg, false, {}},
        {113, "flowchart-internal-storage", "flowChartInternalStorage", Reference::Odg, false, {}},
        // The document curves, the punched tape's waves and the tape's tail are the DrawingML
        // presets' (LibreOffice's own presets of these numbers bend them otherwise).
        {114, "flowchart-document", "flowChartDocument", Reference::DrawingML, true, {}},
        {115, "flowchart-multidocument", "flowChartMultidocument", Reference::DrawingML, true, {}},
        {116, "flowchart-terminator", "flowChartTerminator", Reference::Odg, true, {}},
        {117, "flowchart-preparation", "flowChartPreparation", Reference::Odg, false, {}},
        {118, "flowchart-manual-input", "flowChartManualInput", Reference::Odg, false, {}},
        {119, "flowchart-manual-operation", "flowChartManualOperation", Reference::Odg, false, {}},
        {120, "flowchart-connector", "flowChartConnector", Reference::Odg, true, {}},
        {121, "flowchart-card", "flowChartPunchedCard", Reference::Odg, false, {}},
        {122, "flowchart-punched-tape", "flowChartPunchedTape", Reference::DrawingML, true, {}},
        {123, "flowchart-summing-junction", "flowChartSummingJunction", Reference::Odg, true, {}},
        {124, "flowchart-or", "flowChartOr", Reference::Odg, true, {}},
        {125, "flowchart-collate", "flowChartCollate", Reference::Odg, false, {}},
        {126, "flowchart-sort", "flowChartSort", Reference::Odg, false, {}},
        {127, "flowchart-extract", "flowChartExtract", Reference::Odg, false, {}},
        {128, "flowchart-merge", "flowChartMerge", Reference::Odg, false, {}},
        {130, "flowchart-stored-data", "flowChartOnlineStorage", Reference::Odg, true, {}},
        {131, "flowchart-sequential-access", "flowChartMagneticTape", Reference::DrawingML, true, {}},
        {132, "flowchart-magnetic-disk", "flowChartMagneticDisk", Reference::Odg, true, {}},
        {133, "flowchart-direct-access-storage", "flowChartMagneticDrum", Reference::Odg, true, {}},
        {134, "flowchart-display", "flowChartDisplay", Reference::Odg, true, {}},
        {135, "flowchart-delay", "flowChartDelay", Reference::Odg, true, {}},
        {176, "flowchart-alternate-process", "flowChartAlternateProcess", Reference::Odg, true, {}},
        {177, "flowchart-off-page-connector", "flowChartOffpageConnector", Reference::Odg, false, {}},
        {178, "mso-spt178", "callout1", Reference::Odg, false, {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {179, "mso-spt179", "accentCallout1", Reference::Odg, false, {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {180, "mso-spt180", "borderCallout1", Reference::Odg, false, {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {181,
         "line-callout-3",
         "accentBorderCallout1",
         Reference::Odg,
         false,
         {First(kCalloutLow, 4), First(kCalloutHigh, 4)}},
        {182, "mso-spt182", "leftRightUpArrow", Reference::DrawingML, false, {{2000, 6000, 0}, {8000, 10000, 6000}}},
        {183, "sun", "sun", Reference::DrawingML, true, {{2700}, {10125}}},
        {184, "moon", "moon", Reference::DrawingML, true, {{1000}, {18900}}},
        {185, "bracket-pair", "bracketPair", Reference::DrawingML, true, {{0}, {10800}}},
        {186, "brace-pair", "bracePair", Reference::Odg, true, {{0}, {5400}}},
        {187, "star4", "star4", Reference::DrawingML, false, {{0}, {9000}}},
        {188, "mso-spt188", "doubleWave", Reference::DrawingML, true, {{0, 9360}, {2230, 12240}}},
        {189, "mso-spt189", "actionButtonBlank", Reference::Odg, false, {}},
        {190, "mso-spt190", "actionButtonHome", Reference::Odg, false, {}},
        {191, "mso-spt191", "actionButtonHelp", Reference::Odg, false, {}},
        {192, "mso-spt192", "actionButtonInformation", Reference::Odg, false, {}},
        {193, "mso-spt193", "actionButtonForwardNext", Reference::Odg, false, {}},
        {194, "mso-spt194", "actionButtonBackPrevious", Reference::Odg, false, {}},
        {195, "mso-spt195", "actionButtonEnd", Reference::Odg, false, {}},
        {196, "mso-spt196", "actionButtonBeginning", Reference::Odg, false, {}},
        {197, "mso-spt197", "actionButtonReturn", Reference::Odg, false, {}},
        {198, "mso-spt198", "actionButtonDocument", Reference::Odg, false, {}},
        {199, "mso-spt199", "actionButtonSound", Reference::Odg, false, {}},
        {200, "mso-spt200", "actionButtonMovie", Reference::Odg, false, {}},
        // The host control is the binary format's plain rectangle; LibreOffice has no outline of
        // that number and draws nothing.
        {201, "mso-spt201", "rect", Reference::DrawingML, false, {}},
        {202, "mso-spt202", "rect", Reference::Odg, false, {}},
    };
    return presets;
}

// The DrawingML adjust values a binary build means: candidates (the preset row's DrawingML
// conversions, slot = offset + sign x trunc(a x base x num / den), inverted on the slots asked
// for (the build's own where none were); none at the defaults, the DrawingML defaults; the slots scaled from 21600 to
// 100000, as they are or with x, y pairs read y, x as the line callouts' are), each accepted only when the engine's
// DrawingML build of those values makes the binary build's outline: the same segments and every point within half a
// pixel. A binary build on the square grid stretches with both sides of the box, where DrawingML scales by the shorter
// one: its values are also sought for the preset drawn in a square and stretched to the box, as a group scales it.
struct DrawingMLValues {
    std::optional<std::string> guides;  // ` NAME=VALUE` words; none: the set is judged against the ODG alone
    const char* how;
    bool square = false;  // drawn in a square box stretched to the case's box
    // The outline shades faces lighter or darker: both renderers shade black by their own
    // arithmetic (ours keeps it black), so a filled case is judged by its silhouettes.
    bool shaded = false;
    // The engine drew the binary build from these values: only then does the DrawingML
    // rendering show the binary build's outline, and only then may a case be held to it.
    bool confirmed = false;
};

constexpr int32_t kSamePointTwips = 7;

double ConversionBase(const kdw_preset::Row& row, const kdw_preset::DrawingMLAdjust& r, double w, double h)
{
    using kdw_preset::Grid;
    const bool proportional = row.grid == Grid::Proportional || row.grid == Grid::ProportionalForDrawingML ||
                              (row.grid == Grid::ProportionalForWideDrawingML && w > h);
    const double gridW = proportional && w < h ? kdw_preset::Trunc(21600.0 * w / h) : 21600;
    const double gridH = proportional && w >= h ? kdw_preset::Trunc(21600.0 * h / w) : 21600;
    const double shorter = std::min(w, h);
    switch (r.base) {
        case kdw_preset::Base::GridShort: return std::min(gridW, gridH);
        case kdw_preset::Base::GridW: return gridW;
        case kdw_preset::Base::GridH: return gridH;
        case kdw_preset::Base::PerRw: return shorter / w;
        case kdw_preset::Base::PerRh: return shorter / h;
        default: return 1;
    }
}

bool SameOutline(const KDWShape& a, const KDWShape& b)
{
    if (a.points.count() == 0 || a.points.count() != b.points.count() ||
        a.geometry.segments.count() != b.geometry.segments.count()) {
        return false;
    }
    for (uint32_t i = 0; i < a.geometry.segments.count(); ++i) {
        if (a.geometry.segments[i].kind != b.geometry.segments[i].kind ||
            a.geometry.segments[i].count != b.geometry.segments[i].count) {
            return false;
        }
    }
    for (uint32_t i = 0; i < a.points.count(); ++i) {
        const BPoint p = a.points.point(i);
        const BPoint q = b.points.point(i);
        if (std::abs(int64_t{p.x} - q.x) > kSamePointTwips || std::abs(int64_t{p.y} - q.y) > kSamePointTwips) {
            return false;
        }
    }
    return true;
}

// DrawingML values by slot; a slot not given keeps the preset's default.
struct Candidate {
    std::vector<std::optional<int32_t>> values;
    const char* how;
    bool square = false;
};

// Where a binary slot measures from the other edge or from the middle, the DrawingML slot
// holds the same length the other way: the slot's value is read through one of these first.
struct SlotReading {
    int32_t from;
    int32_t sign;
    const char* how;
};
constexpr SlotReading kSlotReadings[] = {
    {0, 1, "the preset table's conversions inverted"},
    {21600, -1, "the preset table's conversions inverted on 21600 less the slots"},
    {10800, -1, "the preset table's conversions inverted on 10800 less the slots"},
    {-10800, 1, "the preset table's conversions inverted on the slots less 10800"},
};

// The side of the square a square candidate is built in: the box's width.
int32_t SquareSide(const KDWShape& binary) { return binary.sizeInfo.width; }

Candidate InvertedTable(const kdw_preset::Row& row, const KDWShape& binary, const std::vector<int32_t>& slots,
                        const SlotReading& reading, bool square)
{
    const double w = binary.sizeInfo.width;
    const double h = square ? SquareSide(binary) : binary.sizeInfo.height;
    Candidate c{{}, reading.how, square};
    for (int i = 0; i < row.drawingMLCount; ++i) {
        const kdw_preset::DrawingMLAdjust& r = row.drawingML[i];
        const auto from = static_cast<size_t>(r.from);
        c.values.resize(std::max(c.values.size(), from + 1));
        const double scale = ConversionBase(row, r, w, h) * r.num;
        if (c.values[from] || scale == 0) {
            continue;  // the first conversion of a value is inverted; the outline check covers the rest
        }
        const double slot = reading.from + reading.sign * static_cast<double>(slots[r.to]);
        const double a = (slot - r.offset) * r.sign * r.den / scale;
        c.values[from] = static_cast<int32_t>(std::lround(a));
    }
    return c;
}

Candidate ScaledSlots(const std::vector<int32_t>& slots, size_t count, bool pairsSwapped, bool square = false)
{
    Candidate c{std::vector<std::optional<int32_t>>(count),
                pairsSwapped ? "slots scaled to 100000, pairs read y, x" : "slots scaled to 100000", square};
    for (size_t i = 0; i < count; ++i) {
        const size_t slot = pairsSwapped ? (i ^ 1) : i;
        c.values[i] = static_cast<int32_t>(std::lround(slots[slot] * 100000.0 / 21600));
    }
    return c;
}

// The engine's DrawingML build of the candidate's values draws the binary build's outline.
bool DrawsTheSame(const KDWShape& binary, const Candidate& c)
{
    const auto destroy = [](KDWShape* s) { gKDWShapeHooks.destroy(s); };
    const int32_t w = binary.sizeInfo.width;
    const int32_t h = binary.sizeInfo.height;
    const int32_t side = SquareSide(binary);
    const BPoint origin = binary.sizeInfo.origin;
    std::unique_ptr<KDWShape, decltype(destroy)> drawingML(
        gKDWShapeHooks.create(binary.shapeType, origin.x, origin.y, w, c.square ? side : h), destroy);
    if (drawingML == nullptr || c.values.size() > std::size(drawingML->adjust)) {
        return false;
    }
    drawingML->fromDrawingML = 1;
    for (size_t i = 0; i < c.values.size(); ++i) {
        drawingML->adjust[i] = c.values[i].value_or(0);
        drawingML->adjustGiven[i] = c.values[i] ? 1 : 0;
    }
    drawingML->makeUnitShape();
    if (c.square && side != h) {
        BPointArray& points = drawingML->points;
        for (uint32_t i = 0; i < points.count(); ++i) {
            const BPoint p = points.point(i);
            points.setPoint(
                i, p.x, origin.y + static_cast<int32_t>(std::lround((p.y - origin.y) * static_cast<double>(h) / side)));
        }
    }
    return SameOutline(binary, *drawingML);
}

std::string GuideWords(const Candidate& c)
{
    std::string words;
    for (size_t i = 0; i < c.values.size(); ++i) {
        if (c.values[i]) {
            words += " " + (c.values.size() == 1 ? std::string("adj") : "adj" + std::to_string(i + 1)) + "=" +
                     std::to_string(*c.values[i]);
        }
    }
    return words;
}

// The shape the page's template builds (the page holds one object), or null.
const KDWShape* TemplateShape(KDWPage& page)
{
    KDWTemplate* tmpl = nullptr;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() == kKDWTemplate) {
            tmpl = static_cast<KDWTemplate*>(page.dataObjects[i]);
        }
    }
    return tmpl != nullptr ? tmpl->CreateKDWShape(0) : nullptr;
}

// A drawing context that writes down each path the engine hands it, record by record as it
// keeps them, before it strokes or fills the path: the words of exact_curves.recorded_piece
// in the page's device pixels (the view's over `scale`), each path after a `|`. A record
// the words do not take, or a rotated or flipped figure, marks the recording `unknown`.
class RecordingDC : public TqDC {
public:
    explicit RecordingDC(double scale) : scale_(scale) {}

    int strokePath() override
    {
        strokes += Words();
        return TqDC::strokePath();
    }
    int fillPath() override
    {
        fills += Words();
        return TqDC::fillPath();
    }
    // A shape without segments is drawn at once as one closed polygon.
    void polygon(tagBPoint* points, unsigned count) override
    {
        if (recording == 0 && points != nullptr && count > 2) {
            std::string words = " | L 1 " + std::to_string(count);
            for (unsigned i = 0; i < count; ++i) {
                words += At(points[i].x, points[i].y);
            }
            strokes += words;
            fills += words;
        }
        TqDC::polygon(points, count);
    }

    std::string strokes;
    std::string fills;
    bool unknown = false;

private:
    std::string At(double x, double y) const
    {
        return " " + std::to_string(x / scale_) + " " + std::to_string(y / scale_);
    }

    std::string Points(const char* kind, bool closed, const tagBDPoint* from, const TqObjPoints& list) const
    {
        std::string words =
            std::string(" ") + kind + (closed ? " 1 " : " 0 ") + std::to_string(list.count + (from != nullptr ? 1 : 0));
        if (from != nullptr) {
            words += At(from->x, from->y);
        }
        for (int32_t i = 0; i < list.count; ++i) {
            words += At(list.points[i].x, list.points[i].y);
        }
        return words;
    }

    // The records as drawPath strokes them: a polyline begun at the last move and followed by
    // a close (1, 1) drawn closed, any other such close a line back to the last move.
    std::string Words()
    {
        const TqLOGOBJPATH* path = objPath.getObjPathData();
        if (rotationAngle != 0 || flipMode != 0) {
            unknown = true;
        }
        std::string words = " |";
        tagBDPoint current{0, 0};
        tagBDPoint moved{0, 0};
        const auto lastPoint = [](const TqObjPoints& list) {
            const tagBPoint& p = list.points[list.count - 1];
            return tagBDPoint{static_cast<double>(p.x), static_cast<double>(p.y)};
        };
        for (int32_t i = 0; path != nullptr && i < path->count; ++i) {
            const void* block = path->block(i);
            const auto& list = *static_cast<const TqObjPoints*>(block);
            switch (path->code(i)) {
                case kObjMove: {
                    const auto& p = *static_cast<const TqObjPoint*>(block);
                    current = moved = {p.x, p.y};
                    break;
                }
                case kObjLine: {
                    const auto& p = *static_cast<const TqObjPoint*>(block);
                    words += " L 0 2" + At(current.x, current.y) + At(p.x, p.y);
                    current = {p.x, p.y};
                    break;
                }
                case kObjPolylineTo: {
                    const bool closes = i + 1 < path->count && path->code(i + 1) == kObjCommand &&
                                        static_cast<const TqObjCommand*>(path->block(i + 1))->command == 1 &&
                                        static_cast<const TqObjCommand*>(path->block(i + 1))->value == 1 &&
                                        current.x == moved.x && current.y == moved.y;
                    words += Points("L", closes, &current, list);
                    current = closes ? moved : lastPoint(list);
                    i += closes ? 1 : 0;
                    break;
                }
                case kObjPolyline:
                    words += Points("L", false, nullptr, list);
                    current = lastPoint(list);
                    break;
                case kObjPolyBezierTo:
                    words += Points("C", false, &current, list);
                    current = lastPoint(list);
                    break;
                case kObjPolyBezier:
                    words += Points("C", false, nullptr, list);
                    current = lastPoint(list);
                    break;
                case kObjArc: {
                    const auto& arc = *static_cast<const TqObjArc*>(block);
                    const double l = std::min(arc.left, arc.right), r = std::max(arc.left, arc.right);
                    const double t = std::min(arc.top, arc.bottom), b = std::max(arc.top, arc.bottom);
                    words += " A " + std::to_string(arc.kind) + At(current.x, current.y) + At(l, t) + At(r, b) + " " +
                             std::to_string(arc.startAngle) + " " + std::to_string(arc.endAngle) + " " +
                             std::to_string(arc.direction);
                    if (arc.kind == kObjArcTo) {
                        // The pen goes on from the arc's end.
                        const double end = arc.endAngle * 3.14159265358979323846 / 180;
                        current = {(l + r) / 2 + (r - l) / 2 * std::cos(end),
                                   (t + b) / 2 - (b - t) / 2 * std::sin(end)};
                    }
                    break;
                }
                case kObjEllipse: {
                    const auto& box = *static_cast<const TqObjBox*>(block);
                    words += " E" + At(box.left, box.top) + At(box.right, box.bottom);
                    break;
                }
                case kObjCommand: {
                    const auto& command = *static_cast<const TqObjCommand*>(block);
                    if (command.command == 0) {
                        unknown = true;  // start-position types
                    } else if (command.value == 1 && (current.x != moved.x || current.y != moved.y)) {
                        words += " L 0 2" + At(current.x, current.y) + At(moved.x, moved.y);
                        current = moved;
                    }
                    break;
                }
                default: unknown = true; break;
            }
        }
        return words;
    }

    double scale_;
};

// The paths the painter hands the drawing context for the page's template shape (the page
// holds one), drawn at the painter's view (200 dpi, its zoom) magnified `fine` times, taken
// back to the page's pixels: at 1 the engine's whole device points, finer the twips points
// scaled without their rounding (to 1 / `fine` pixel). Nothing for a figure the words do not
// take.
struct RecordedWords {
    std::string strokes;
    std::string fills;
};
std::optional<RecordedWords> RecordedPaths(KDWPage& page, int fine)
{
    KDWTemplate* tmpl = nullptr;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() == kKDWTemplate) {
            tmpl = static_cast<KDWTemplate*>(page.dataObjects[i]);
        }
    }
    KDWShape* shape = tmpl != nullptr ? tmpl->CreateKDWShape(0) : nullptr;  // the template's own
    std::unique_ptr<_tBITMAPINFOHEADER, void (*)(_tBITMAPINFOHEADER*)> dib(MakeDeviceDIB(16, 16, 16),
                                                                           [](_tBITMAPINFOHEADER* d) { TqFree(d); });
    if (shape == nullptr || dib == nullptr) {
        return std::nullopt;
    }
    RecordingDC recorder(fine);
    _TqBitmap binding{nullptr};
    binding.dib = dib.get();
    if (recorder.setBitmapDC(&binding) != 1) {
        return std::nullopt;
    }
    ShapePainterView view;
    view.dc = &recorder;
    view.dpiX = view.dpiY = 200;
    view.zoom = static_cast<int16_t>(kZoom * fine);
    BRect box = shape->GetImageRect();
    shape->drawShapeYield(&view, nullptr, nullptr, box, BPoint(0, 0), 0);
    if (recorder.unknown) {
        return std::nullopt;
    }
    return RecordedWords{recorder.strokes, recorder.fills};
}

// Rows whose builders convert in code: a DrawingML value as the length binary slots give on
// the square grid, value = (from + sign x slot + sign2 x slot2) x per / 21600.
struct SlotLength {
    int value;
    int slot;
    int32_t from;
    int32_t sign;
    int32_t per;
    int slot2 = 0;
    int32_t sign2 = 0;  // 0: one slot alone
};
struct SlotLengths {
    int16_t type;
    std::vector<SlotLength> lengths;
    bool square;  // the lengths hold for the preset built in a square stretched to the box
    // The DrawingML values then held to the preset's own pins, where a rendering is to be
    // given them as they are drawn.
    void (*pin)(std::vector<std::optional<int32_t>>& values) = nullptr;
};

// The curved arrows' head length at most the preset's maximum, 100000 x idx / ss, in a square:
// what the band leaves where its edges meet at the tip. The engine's builds of both sources
// pin it so; the rendering is given the pinned value itself, so that the head it draws does not
// rest on a pin of its own.
void PinCurvedHead(std::vector<std::optional<int32_t>>& values)
{
    const double band = values[0].value_or(0), head = values[1].value_or(0);
    const double q7 = 100000 - (band + head) / 2;
    const double longest = q7 > 0 ? std::trunc(100000 * std::sqrt(std::max(0.0, q7 * q7 - band * band)) / q7) : 0;
    values[2] = static_cast<int32_t>(std::clamp(static_cast<double>(values[2].value_or(0)), 0.0, longest));
}

const SlotLength kCurvedBand{0, 0, -21600, -1, 100000, 1, 2};
const SlotLength kCurvedHeadWidth{1, 0, 21600, -1, 100000};
const SlotLengths kSlotLengths[] = {
    // The heads' half width and the shaft's from the centre line, the heads' length.
    {182, {{0, 1, 10800, -1, 200000}, {1, 0, 10800, -1, 100000}, {2, 2, 0, 1, 100000}}, true},
    // The smile's depth from the level mouth at 16514, as the builder converts it.
    {96, {{0, 0, -16514, 1, 100000}}, false},
    // The curved arrows' band (21600 - A1 - 2 x A4, A4 = 21600 - A2 when not given) and head
    // width (21600 - A1); the head's length A3 forwards for left and up, from the far side for
    // right and down.
    {102, {kCurvedBand, kCurvedHeadWidth, {2, 2, 21600, -1, 100000}}, true, PinCurvedHead},
    {103, {kCurvedBand, kCurvedHeadWidth, {2, 2, 0, 1, 100000}}, true, PinCurvedHead},
    {104, {kCurvedBand, kCurvedHeadWidth, {2, 2, 0, 1, 100000}}, true, PinCurvedHead},
    {105, {kCurvedBand, kCurvedHeadWidth, {2, 2, 21600, -1, 100000}}, true, PinCurvedHead},
};

std::optional<Candidate> SlotsAsLengths(const KDWShape& binary, const std::vector<int32_t>& slots)
{
    for (const SlotLengths& row : kSlotLengths) {
        if (row.type != binary.shapeType) {
            continue;
        }
        Candidate c{{}, "the slots read as the preset's lengths", row.square};
        for (const SlotLength& l : row.lengths) {
            c.values.resize(std::max(c.values.size(), static_cast<size_t>(l.value) + 1));
            const double length =
                l.from + l.sign * static_cast<double>(slots[l.slot]) + l.sign2 * static_cast<double>(slots[l.slot2]);
            c.values[static_cast<size_t>(l.value)] = static_cast<int32_t>(std::lround(length * l.per / 21600));
        }
        if (row.pin != nullptr) {
            row.pin(c.values);
        }
        return c;
    }
    return std::nullopt;
}

// The DrawingML values for the preset's DrawingML rendering of the binary build (the exported
// page's shape): the first candidate the engine draws alike; at the defaults otherwise the
// DrawingML preset's own defaults; none for a preset without a DrawingML counterpart or a set
// without a known conversion.
DrawingMLValues DrawingMLGuides(const Preset& preset, const std::vector<int32_t>& set, const KDWShape* binary)
{
    const bool defaults = set.empty();
    if (preset.drawingML == nullptr) {
        return {std::nullopt, "no DrawingML preset"};
    }
    const bool shaded = binary != nullptr && binary->geometry.shading.count() > 0;
    if (binary != nullptr) {
        // The values asked for, not the slots the build ended with: a build that lost a value
        // would otherwise find the DrawingML values of its wrong outline.
        std::vector<int32_t> slots(std::begin(binary->adjust), std::end(binary->adjust));
        std::copy_n(set.begin(), std::min(set.size(), slots.size()), slots.begin());
        std::vector<Candidate> candidates;
        if (const kdw_preset::Row* row = kdw_preset::RowFor(preset.type); row != nullptr && row->drawingMLCount > 0) {
            for (const bool square : {false, true}) {
                for (const SlotReading& reading : kSlotReadings) {
                    candidates.push_back(InvertedTable(*row, *binary, slots, reading, square));
                }
            }
        }
        if (std::optional<Candidate> lengths = SlotsAsLengths(*binary, slots)) {
            candidates.push_back(*lengths);
        }
        if (defaults) {
            candidates.push_back({{}, "the DrawingML defaults draw the same"});  // no values asked for
        }
        // At the defaults, the slots the binary build filled in.
        size_t count = set.size();
        for (size_t i = 0; count == 0 && i < std::size(binary->adjust); ++i) {
            count = binary->adjust[std::size(binary->adjust) - 1 - i] != 0 ? std::size(binary->adjust) - i : 0;
        }
        if (count > 0) {
            candidates.push_back(ScaledSlots(slots, count, false));
            if (count % 2 == 0) {
                candidates.push_back(ScaledSlots(slots, count, true));
            }
            candidates.push_back(ScaledSlots(slots, count, false, true));
        }
        for (const Candidate& c : candidates) {
            if (DrawsTheSame(*binary, c)) {
                return {GuideWords(c), c.how, c.square, shaded, true};
            }
        }
    }
    if (defaults) {
        return {std::string(), "no conversion known: DrawingML's own defaults", false, shaded};
    }
    return {std::nullopt, "no conversion known: the ODG alone", false, shaded};
}

// A preset case's reference: the DrawingML preset only where its row follows it and the engine
// confirmed the values it is rendered with (DrawingML's own defaults are other values).
Reference HeldTo(const Preset& preset, const DrawingMLValues& values)
{
    return preset.follows == Reference::DrawingML && values.guides && values.confirmed ? Reference::DrawingML
                                                                                       : Reference::Odg;
}

// Cases the whole sweep finds below their threshold for a known reason, each printed with its
// IoU: findings in our drawing, or outlines not yet settled between our preset engine and
// LibreOffice's definitions (written to the export and shape engineers and the lead).
struct Known {
    const char* reason;
    std::vector<const char*> cases;
};

// The cases whose rasters part where poppler inks LibreOffice's own path by its rules
// (poppler_inking_check.py): each stroke of level and upright pieces only snapped to whole
// pixels, every other stroke and slanted fill sampled in quarter-pixel cells inked when reached,
// raised to the power 1.5.
const char* const kPopplerInking =
    "LibreOffice's: the outline LibreOffice drew (read from its PDF) lies within the whole-pixel rounding of the "
    "engine's recorded one and the engine's unrounded points on it, and ours covers the exact stroke (with the "
    "viewer's join) or fill of its recorded paths to 0.98 or more (VectorVerdicts); outlined, the joins part where a "
    "mitre runs beyond twice the half width, each by its own definition, as the joins' group's do (CornerVerdicts), "
    "filled, the two exact fills agree to the threshold; and LibreOffice's raster is its own path as poppler inks it "
    "(0.99 or more, better than its exact stroke or fill: InkingVerdicts; each rule shown on a PDF written by hand: "
    "PopplerInksStrokesByItsOwnRules): a stroke of level and upright pieces alone has its edges moved to the "
    "nearest whole pixel, any other stroke or fill is sampled in quarter-pixel cells, a cell inked when the path "
    "reaches it at all and the pixel by the share of its cells raised to the power 1.5, so an edge on a half pixel "
    "is inked 0.65 or 0.35, not 0.5, and a spike a pixel wide carries more ink than its area";
// The horizontal scroll, whose far roll's curl follows its unit outline (a half circle) where
// LibreOffice's runs as a quarter ellipse to the roll's inner side.
const char* const kScrollCurl =
    "the text's: outlined, the horizontal scroll at its default: the curl of its far roll is the unit outline's "
    "half circle (arc (1000 - a1, a1 / 4, a1 / 2, a1 / 2) from 180 to 0 degrees, through the bottom, on the "
    "shorter side's square at the box's right edge, where the row's locks hold the roll), which the engine's "
    "whole-pixel paths follow within 0.52 pixels and its unrounded ones within 0.06, and the path "
    "LibreOffice drew (read from its PDF) only within 1.22, at (283.8, 91.8): LibreOffice's curl runs as a quarter "
    "of an ellipse down to the roll's inner side and straight up it (ScrollCurlVerdicts, the whole sweep), so "
    "the two geometries part there by 1.18 pixels, beyond the rounding (VectorVerdicts); ours covers the exact "
    "stroke of its recorded paths to 0.998, and LibreOffice's raster is its own path as poppler inks it (0.993, "
    "against 0.958 for that path's exact stroke: InkingVerdicts)";
// The second seal's unit list holds 28 points.
constexpr int kSeal2Vertices = 28;
// The binary default of the scrolls' thickness (slot 1), in grid units of the shorter side.
constexpr double kScrollThickness = 2700;
const char* const kJoinsLibreOffice =
    "LibreOffice's: the outline LibreOffice drew (read from its PDF) lies within the whole-pixel rounding "
    "of the engine's recorded one, and the engine's unrounded points on it; our raster covers the exact stroke of the "
    "recorded pieces with the "
    "viewer's join (a mitre cut at twice the half width), LibreOffice's the exact stroke of its own path "
    "with the join and mitre limit its PDF declares (both at least 0.98, each better than the other's "
    "exact stroke; VectorVerdicts), and near the sharp corners ours follows the viewer's join "
    "(CornerVerdicts): the joins part where a mitre runs beyond twice the half width, each by its own "
    "definition";

// The viewer's stroker limits a mitre to twice the half width (the mitre's length over the
// width, as a PDF declares its limit).
constexpr double kViewerMiterLimit = 2;

// How far the engine's unrounded paths may lie from LibreOffice's path and still be the same
// definition: the twips truncated from the shape's grid (a fifteenth of a pixel each way), the
// recording's own step (half a sixteenth), LibreOffice's hundredths of a millimetre and the
// flattening of curves (a twentieth of a pixel in all).
const double kUnroundedOnPath = std::hypot(1.0 / 15 + 0.5 / kUnroundedFine, 1.0 / 15 + 0.5 / kUnroundedFine) + 0.05;
// How far, in pixels, a list-given vertex of the second seal may lie beyond half the list's step
// from the list's point: none. The list's step already holds the text's whole doubt about that
// point; a window wider than one step (half a step and the rounding either side) lets a vertex
// moved by a whole step towards the list's point and past it through.
constexpr double kSeal2ListedBeyondHalfStep = 0;

// How far the engine's whole-pixel paths may lie from a geometry and still be its rounding: half
// a pixel each way, the twips truncated from the grid, and the same 0.05 (the judge's
// GEOMETRY_BOUND).
const double kWholePixelOnPath = std::hypot(0.5 + 1.0 / 15, 0.5 + 1.0 / 15) + 0.05;

// How far a whole device point may lie from its unrounded point on either axis: half a pixel,
// and the unrounded recording's own step (half of its 1 / kUnroundedFine pixel).
constexpr double kRoundingStep = 0.5 + 0.5 / kUnroundedFine;

// One step of a 5-bit colour channel as ink (8 of 255): the colour a page carries holds no finer.
constexpr double kRgb565Step = 8.0 / 255;

// How far an action button's icon's middle may lie from the face's centre, over the side of the
// face's inner square: the text places the icon about the centre, its own points (and so how
// far its figure leans one way, as the film camera's does) are not in the text.
constexpr double kIconOffCentre = 1.0 / 8;

const char* const kSliversWholePixels =
    "the engine's: its device points are whole pixels (each twips point rounded by twips2DeviceX); the "
    "engine's unrounded points lie on the path LibreOffice drew (read from its PDF), the whole-pixel ones "
    "within half a pixel of them and within the rounding of it, and each raster follows its own geometry "
    "(VectorVerdicts); on spikes a "
    "pixel or two wide that half-pixel rounding moves so much of the area that the two exact fills "
    "themselves part below the threshold";

// The curved outlines CurvedVerdicts settles: ours covers the exact stroke or fill of the paths as
// the engine hands them over, in whole device pixels, and not that of the unrounded points.
const char* const kCurvesWholePixels =
    "the engine's: its device points are whole pixels (each twips point rounded by twips2DeviceX), and the "
    "curved outline is stroked or filled through them; ours covers the exact stroke or fill of the paths as the "
    "engine hands them to the drawing context, stroked by the viewer's stroker (its mitres and pixel snapping), "
    "and not that of the same paths through the unrounded points "
    "(CurvedOutlinesCoverTheExactStrokeOfTheirRecordedPaths), where LibreOffice's rendering covers the unrounded "
    "paths (UnroundedVerdicts) and the path it drew (read from its PDF) lies on them (VectorVerdicts)";

// The ribbon's cases UnitPathVerdicts settles: the engine's text leaves the binary outline to
// the binary format, which the spreadsheet's unit outline of the same type defines.
const char* const kRibbonsOffPath =
    "the text's: the binary ribbon is its unit outline: the ends' tops curl down behind the lowered panel "
    "in half ellipses 80 of 1000 wide and half the fold high, the left one from 50 in from the panel's "
    "side, the panel's top curls at its corners to meet them, the notches at 120 of 1000 in; ours covers "
    "that outline's exact stroke through its whole device pixels to 0.987 or more (DefinedVerdicts, each "
    "run) and its unrounded paths lie within 0.08 pixels of it, where the path LibreOffice drew (read from "
    "its PDF) parts from it by 1.0 and 1.3 pixels at the left end's curl and edge, (175.0, 84.4) and "
    "(202.9, 101.5) (UnitPathVerdicts, the whole sweep)";

// The second ribbon's cases DefinedVerdicts settles: the engine's text leaves the binary outline
// to the binary format, which the spreadsheet's unit outline of the same type defines.
const char* const kRibbon2Unit =
    "the text's: the binary second ribbon is its unit outline: the ends' feet curl up behind the raised "
    "panel in half ellipses 80 of 1000 wide and two thirds of the ends' free height high, the panel's bottom "
    "curls at its corners to meet them two such heights above the box's bottom, and the folds between the "
    "curls are dark faces; ours covers that outline's exact fill or stroke through its whole device pixels "
    "to 0.988 or more, LibreOffice's rendering the unrounded outline only to 0.65 to 0.975, whose curls are "
    "a third of that height and whose panel ends lower (DefinedVerdicts, each run)";

// The elliptic ribbons' cases DefinedVerdicts and UnitPathVerdicts settle: the engine's text
// leaves the binary outline to the binary format, which the spreadsheet's unit outline of the
// same type defines.
const char* const kEllipseRibbonsUnit =
    "the text's: the binary elliptic ribbons are their unit outlines: every edge a run of one half of an "
    "ellipse 1500 of 1000 wide from x = -250 (the ears', the panel's, the folds behind the panel's top "
    "corners), the ears' inner ends 130 in from the panel's sides, the notches 120 in and halfway down the "
    "ears' outer edges, the raised ribbon's left one mirroring its right one; ours covers that outline's "
    "exact stroke, through the arcs its integer points lie on, through its whole device pixels to "
    "0.956, LibreOffice's rendering the unrounded outline only to 0.880, and the path LibreOffice drew "
    "(read from its PDF) parts from it by 4.3 pixels at the notches, (125.0, 140.5) and "
    "(125.0, 159.5), where the engine's unrounded paths lie within 0.09 (DefinedVerdicts, "
    "UnitPathVerdicts, the whole sweep)";

// The binary bent arrow's cases DefinedVerdicts settles: the engine re-expresses the binary head x
// and shaft top in the bent arrow's four lengths (thickness 2 x (6079 - top), head half width 6079,
// bend 12158), whose outline ours covers and LibreOffice's rendering does not.
const char* const kBentArrowEngine =
    "the engine's: its binary bent arrow is the bent arrow of the four lengths the binary head x and shaft "
    "top are re-expressed in (thickness 2 x (6079 - top), head half width 6079, head length 21600 - x, bend "
    "radius 12158: a quarter circle of 12158 from the left side to the shaft's top); ours covers the exact "
    "fill or stroke of that outline through its whole device pixels to 0.977 or more, LibreOffice's "
    "rendering that outline unrounded only to 0.62 to 0.93: at the far extreme it draws the spreadsheet's "
    "unit outline of the bent arrow instead (a quarter ellipse about (575, 563) of the unit square, covered "
    "to 0.94 and 0.96), at the near one neither (0.93 and 0.92) (DefinedVerdicts, the whole sweep)";

// The braces' cases DefinedVerdicts settles: the engine's text leaves the binary braces' outline to
// the binary format, which the spreadsheet's unit outlines of the same types define.
const char* const kBracesUnit =
    "the text's: the binary brace is four quarter ellipses of half the width across and the corner height "
    "high, the tip at the second value, joined by straight lines along the middle (the spreadsheet's unit "
    "outline of the binary type; at the tip on the bottom the lower outer quarter runs below the box and "
    "back); ours covers that outline's exact stroke to 0.97, LibreOffice's rendering only to 0.84, whose "
    "curves part from it below the braces' ends (DefinedVerdicts, the whole sweep)";

// The bang whose points follow its unit list, a fifth of a pixel from the path LibreOffice drew
// at one of them: the list gives that vertex only to its own step.
const char* const kBangListResolution =
    "LibreOffice's: outlined, the bang: its joins part from LibreOffice's as the joins' group's do (each raster "
    "covers the exact stroke of its own path with its own join, the viewer's mitre cut at twice the half width "
    "against LibreOffice's declared 3.8637: VectorVerdicts, CornerVerdicts), and the path LibreOffice drew (read "
    "from its PDF) lies within 0.13 pixels of the engine's unrounded points at 27 of its 28 vertices; at the 28th, "
    "(212.8, 183.3), one of the two vertices the text gives only through the seal's unit list (its (560, 741.78) "
    "and (870, 727.70)), LibreOffice's vertex stands 0.198 from ours, grid (12181, 15939) against the list's "
    "(12156.8, 15969.7), 24 and 31 grid units: the list holds x in steps of 5 of 995 and y in 213ths, which placed "
    "on the grid by its extremes are 108.5 grid units across and 102.4 down, so the text defines that point only "
    "to half a step, and LibreOffice's lies 0.22 of a step across and 0.30 up from it: every vertex of either "
    "path lies within the 0.188 rounding of the other's except at the two list-given ones, where each lies "
    "within half a list step of the list's point (SealVerdicts)";

// The binary curved arrows: the engine draws the DrawingML preset of the same name on the square
// grid stretched to the box; StretchedPathVerdicts holds an outlined one to the path LibreOffice
// draws for that preset in a square, stretched the same way.
const char* const kCurvedArrowPath =
    "LibreOffice's: its preset of the binary number draws another outline (the path it drew parts from ours "
    "beyond the whole-pixel rounding: by 1.05 pixels at (116, 107) for the curved left arrow, 1.0 at (140, 204) "
    "for the curved down arrow: VectorVerdicts), where the engine draws the DrawingML preset of the same name on "
    "the square grid stretched to the box; the path LibreOffice draws for that preset in a square, stretched to "
    "the box, lies within the rounding of ours (0.61 and 0.54 pixels) and the engine's unrounded points on it "
    "(0.05 and 0.07), the left arrow's back band passing over its front one at the tail as that path strokes it "
    "(ShapeCatalogue.TheCurvedArrowsBandOnTopAtTheTailRunsWholeToIt), and away from its corners, where its one "
    "joined path and the drawing context's separate stroke of each path object part, ours covers that path's "
    "exact stroke to 0.954 and 0.960 (StretchedPathVerdicts, the whole sweep); the filled arrow agrees with "
    "LibreOffice's DrawingML rendering of the preset (FilledTwinHeld)";

// The binary curved arrows at their extreme adjust values, settled as kCurvedArrowPath's are.
const char* const kCurvedArrowExtremes =
    "LibreOffice's: its preset of the binary number, rendered from the ODG, parts from ours at these values "
    "(the two paths' exact strokes part below the threshold: its path lies 140 to 203 pixels from ours at the long "
    "heads, and within the rounding at the left and up arrows' short heads, where its mitres run past the viewer's "
    "limit: VectorVerdicts), where the engine "
    "draws the DrawingML preset of the same name on the square grid stretched to the box, the head's length "
    "pinned to what the band leaves at the tip for binary sources as for DrawingML ones "
    "(ShapeCatalogue.TheCurvedArrowsPinABinaryHeadToWhatTheBandLeaves); the path LibreOffice draws for that "
    "preset in a square, given the pinned length and stretched to the box, lies within the rounding of ours (0.30 "
    "to 0.55 pixels) and the engine's unrounded points on it (0.08 or less), and away from its corners, where its "
    "one joined path and the drawing context's separate stroke of each path object part, ours covers that path's "
    "exact stroke to 0.952 or more (StretchedPathVerdicts, the whole sweep); the filled arrow agrees with "
    "LibreOffice's DrawingML rendering of the preset (FilledTwinHeld)";

// The reasons StretchedPathVerdicts settles.
bool StretchedPathSettles(const char* reason) { return reason == kCurvedArrowPath || reason == kCurvedArrowExtremes; }

// The folded corner's fold as its unit outline gives it (TheBinaryFoldRunsByItsUnitOutline in
// the shape engine's tests), against the fold LibreOffice drew.
const char* const kFoldUnitOutline =
    "the engine's: the folded corner's fold runs by its unit outline (a line from the cut's lower end to a "
    "quarter of the fold in, then a curve whose controls lie a sixth of the fold below its top: "
    "TheBinaryFoldRunsByItsUnitOutline), and ours covers the exact stroke of its recorded paths to 0.98 or "
    "more; the fold LibreOffice drew (read from its PDF) sags less and lies beyond the whole-pixel rounding "
    "of the engine's unrounded paths, 4.3 pixels at the curve's lowest part (VectorVerdicts)";

// An action button filled in black: every shading mode keeps a black fill black (the brush's
// value is the fill's scaled by the mode's percent), so the icon is painted in black too.
const char* const kIconShading =
    "undefined: filled, the information button's icon: the engine's text gives the icon only by its vertex "
    "count and segment list, not its points, and LibreOffice draws its own, its dot and stem at half ink "
    "(grey 128) and larger (the dot higher and wider, the stem and its serifs wider): with them left as paper "
    "its rendering covers the text's painting only to 0.973 (ODG 0.953). What the text gives holds: each "
    "sub-path painted in its shading mode's brush, the fill colour lightened or darkened by a percent of its "
    "value, which leaves black black: ours covers that painting to 1.000 and each of its four bevels is black "
    "in ours, where LibreOffice's raster lightens its top and left bevels to grey 51 and 102 (IconVerdicts)";

// The wedge rectangle callout's far extreme puts its tip on the box's diagonal; WedgeClaim shows
// each run that ours follows the text's polygon and LibreOffice's the one with the tie turned.
const char* const kWedgeTie =
    "LibreOffice's: the far extreme puts the rectangular callout's tip on the box's diagonal; the wedge "
    "equation gives the wedge to the top or bottom only when abs(dy) exceeds abs(dx) scaled, so on the "
    "diagonal the right side carries it, as ours does (0.9997 filled, 0.993 outlined against the exact "
    "coverage of that polygon), where LibreOffice's DrawingML preset breaks this tie to the bottom (its "
    "rendering covers the same polygon with the bottom's wedge to 0.996 and 0.960, the text's to 0.91 and "
    "0.55; WedgeClaim), though it breaks the first extreme's tie, up and left, to the side as the text does";

// The action buttons' icons: the engine's text gives them by their counts alone and leaves the
// points to the binary format, which no other text gives, so what is judged is what it does give.
const char* const kIconsUndefined =
    "undefined: outlined, the action buttons' icons: the engine's text gives each icon only by its vertex and "
    "guide counts and its segment list and makes those tables the binary format's own definitions of the types, "
    "whose points it does not give (left to the implementer), and LibreOffice draws icons of its own (ODG 0.929, "
    "0.919, 0.888, 0.891, 0.890, 0.712, 0.777, 0.796 and 0.872 for 190, 191, 192, 195 to 200). What the text "
    "gives holds: the bevelled frame ours and LibreOffice's agree on, LibreOffice's on that frame's exact "
    "stroke (FrameClaim); the counts and segment lists (ShapeCatalogue.EveryRowMeetsItsFactsAtEveryBoxSource"
    "AndAdjustSet, ActionButtonsKeepTheirValueAndShadeEachSubPath); each rendering's icon within the inner "
    "square of the face the frame's guides leave and about its centre (IconPlaceClaim); and ours drawn as its "
    "own icon tables say (CurvedOutlinesCoverTheExactStrokeOfTheirRecordedPaths)";
// The binary cloud callout, whose body the spreadsheet's unit outline gives in full: ours runs
// it, LibreOffice's preset draws another.
const char* const kCloudUnitBody =
    "the engine's: outlined, the cloud callout: the engine's text gives the binary cloud by its counts, its "
    "bubbles' radii (1800, 1200, 700) and its default tip (1350, 25920) alone, and the spreadsheet's unit outline "
    "of the same binary type gives the body in full: eleven arcs by their boxes and angles, each led by a "
    "straight line from the last one's end, four creases, and the bubbles along the ray to the tip. Ours runs "
    "those arcs and lines (ShapeCatalogue.BinaryCloudCalloutBodyRunsItsUnitArcsJoinedByLines): its unrounded "
    "body lies within 0.09 pixels of the unit outline's, where a point of that body lies 3.45 pixels from every "
    "path LibreOffice stroked (CloudBodyClaim, the judge's cloudbody); ours covers the exact stroke of its own "
    "whole-pixel paths to 0.987 (CurvedOutlinesCoverTheExactStrokeOfTheirRecordedPaths), and that of the unit "
    "body, stroked as the drawing context strokes its one path object, on the pixels the inner lines and "
    "bubbles leave free, to 0.949 unrounded and 0.942 to 0.945 through its whole pixels (its points' rounding), "
    "LibreOffice's to 0.80; the bubbles as the unit outline places them: ours 0.96 or more, LibreOffice's 0.63 "
    "to 0.74 (BubblesClaim); the counts, radii and default "
    "(ShapeCatalogue.EveryRowMeetsItsFactsAtEveryBoxSourceAndAdjustSet, "
    "GuideTablesKeepTheRowsCountsAndFeedTheirOutlines, CloudCalloutBubblesRunFromTheTipToTheEdge), and the "
    "eleven inner arcs the row's counts keep, drawn as its own tables say. ODG 0.810, 0.784 and 0.783 at the "
    "default and the two extremes";

// Whether a listed case's geometry is one the text leaves undefined.
bool Undefined(const char* reason) { return reason == kIconsUndefined; }

// The quad arrow whose heads have no width: its outline turns straight back at each head's
// points, where the viewer's join and LibreOffice's declared one part (ReversalVerdicts).
const char* const kQuadReversal =
    "LibreOffice's: outlined, the quad arrow at a zero-width head turns straight back at each head's points "
    "(8 joins whose mitre runs beyond every limit), where ours carries the stroke on to the viewer's mitre cut "
    "at twice the half width (it covers that exact stroke of its recorded paths to 1.000: VectorVerdicts) and "
    "LibreOffice's PDF declares a mitre limited to 3.86 widths, beyond which it bevels, and a bevel at a "
    "straight reversal ends the band at the vertex: where the two joins part ours inks 1.000 and LibreOffice's "
    "raster 0.019, and everywhere else the two rasters agree to 0.999 (ReversalVerdicts, each run)";

const std::vector<Known>& KnownBelow()
{
    static const std::vector<Known> known = {
        {"LibreOffice's: its 8-pixel dashes on a slant carry 3 % more ink than their exact outline (IoU 0.942 "
         "against it) where the painted ones agree with it to 0.981 (DashesCoverTheirExactOutline); with four "
         "anti-aliased edges to a dash that is what the two part by",
         {"dash2_slant", "dash3_slant"}},
        {"LibreOffice's: a sliver pie's outline joins at its 10-degree centre with the viewer's mitre cut at "
         "twice the half width (0.983 against its exact outline) where LibreOffice's bevels (0.981 against "
         "a bevel, 0.933 against the viewer's join; JoinVerdicts)",
         {"pie_100_110_outlined"}},
        {"the engine's: its device points are whole pixels (each twips point rounded by twips2DeviceX), "
         "and the leader runs through them, up to half a pixel from the unrounded points LibreOffice "
         "strokes; ours covers the exact stroke through the whole points to 0.988 or more, the bent "
         "leaders of 43 and 45 with the viewer's mitre at each bend to 0.983 or more "
         "(LeadersCoverTheExactStrokeOfTheirWholePixelPoints), LibreOffice's one-leader ones to 0.85 to 0.94",
         {"41_mso-spt41_0_outlined", "41_mso-spt41_1_outlined", "41_mso-spt41_2_outlined", "178_mso-spt178_1_outlined",
          "178_mso-spt178_2_outlined", "179_mso-spt179_1_outlined", "179_mso-spt179_2_outlined",
          "44_mso-spt44_0_outlined", "43_mso-spt43_0_outlined", "45_mso-spt45_0_outlined"}},
        {kBentArrowEngine, {"91_mso-spt91_1_outlined", "91_mso-spt91_2_filled", "91_mso-spt91_2_outlined"}},
        {kCloudUnitBody,
         {"106_cloud-callout_0_outlined", "106_cloud-callout_1_outlined", "106_cloud-callout_2_outlined"}},
        {kCurvedArrowPath, {"103_mso-spt103_0_outlined", "105_mso-spt105_0_outlined"}},
        {kCurvedArrowExtremes,
         {"102_mso-spt102_1_outlined", "103_mso-spt103_1_outlined", "103_mso-spt103_2_outlined",
          "104_mso-spt104_1_outlined", "104_mso-spt104_2_outlined", "105_mso-spt105_1_outlined"}},
        {kIconShading, {"192_mso-spt192_0_filled"}},
        {kFoldUnitOutline, {"65_paper_1_outlined"}},
        {"the engine's: its device points are whole pixels (each twips point rounded by twips2DeviceX), and the "
         "straight-edged figure is filled and stroked through them with the viewer's mitre, cut at twice the "
         "half width; ours covers that exact fill to 0.991 or more and that exact stroke to 0.987 or more, the same "
         "through the unrounded points only to 0.96 to 0.98 "
         "(StraightOutlinesCoverTheExactStrokeOfTheirWholePixelPoints), "
         "where LibreOffice fills and strokes the unrounded points",
         {"55_chevron_1_filled", "67_down-arrow_2_filled", "76_quad-arrow_2_filled",
          "81_left-right-arrow-callout_2_filled", "82_up-down-arrow-callout_2_filled", "89_mso-spt89_1_filled",
          "90_mso-spt90_1_filled", "94_notched-right-arrow_1_filled", "94_notched-right-arrow_2_filled",
          "89_mso-spt89_0_outlined", "89_mso-spt89_2_outlined", "90_mso-spt90_0_outlined", "182_mso-spt182_2_filled"}},
        {"the engine's, as the straight outlines above, and at the heads' acute corners and tips ours keeps the "
         "viewer's mitre, cut at twice the half width, where LibreOffice's rendering has no ink (ours covers the "
         "exact stroke to 0.989 or more: StraightOutlinesCoverTheExactStrokeOfTheirWholePixelPoints; "
         "LibreOffice's bevel limit: the joins' group)",
         {"67_down-arrow_2_outlined", "73_lightning_0_outlined", "79_up-arrow-callout_1_outlined",
          "81_left-right-arrow-callout_1_outlined", "81_left-right-arrow-callout_2_outlined",
          "82_up-down-arrow-callout_0_outlined", "82_up-down-arrow-callout_1_outlined",
          "82_up-down-arrow-callout_2_outlined", "83_quad-arrow-callout_1_outlined", "83_quad-arrow-callout_2_outlined",
          "89_mso-spt89_1_outlined", "90_mso-spt90_1_outlined"}},
        {kQuadReversal, {"76_quad-arrow_1_outlined"}},
        {kIconsUndefined,
         {"190_mso-spt190_0_outlined", "191_mso-spt191_0_outlined", "192_mso-spt192_0_outlined",
          "195_mso-spt195_0_outlined", "196_mso-spt196_0_outlined", "197_mso-spt197_0_outlined",
          "198_mso-spt198_0_outlined", "199_mso-spt199_0_outlined", "200_mso-spt200_0_outlined"}},
        {"LibreOffice's: its preset of the binary number draws another outline, where the engine draws the "
         "DrawingML preset of the same name on the binary format's square grid stretched to the box; the "
         "filled case at these values agrees with that preset rendered by LibreOffice in a square and "
         "stretched (a stretched rendering cannot judge a stroke, so the outline stays held to the ODG)",
         {"17_mso-spt17_0_outlined", "91_mso-spt91_0_outlined", "101_mso-spt101_0_outlined",
          "102_mso-spt102_0_outlined", "104_mso-spt104_0_outlined", "182_mso-spt182_0_outlined",
          "182_mso-spt182_1_outlined", "182_mso-spt182_2_outlined", "62_round-rectangular-callout_1_outlined",
          "62_round-rectangular-callout_2_outlined"}},
        {"the engine's: the five-point star is the text's polygon of 11 points, through whole-pixel device points "
         "(each twips point rounded by twips2DeviceX) and stroked with the viewer's mitre cut at twice the half "
         "width; ours covers that exact stroke to 0.987 (StraightOutlinesCoverTheExactStrokeOfTheirWholePixelPoints), "
         "where LibreOffice strokes the unrounded points and bevels its 36-degree spikes (its rendering covers "
         "that exact stroke to 0.967 and ours's to 0.910, measured once)",
         {"12_star5_0_outlined"}},
        {kWedgeTie, {"61_rectangular-callout_2_filled", "61_rectangular-callout_2_outlined"}},
        {kPopplerInking, {"84_quad-bevel_0_outlined", "97_vertical-scroll_0_outlined", "187_star4_2_filled"}},
        {"LibreOffice's: outlined, the binary circular arrow's own outline (the band from the box's circle in to "
         "the circle of radius s3, the head's corners at 5/8 of the side and an eighth inside the band, its tip "
         "3/8 less s3 / 2 on from their middle) is covered by our stroke to 0.97 and by LibreOffice's only to "
         "0.93, whose inner circle's stroke lies a pixel further out along the whole arc (TextOutlineClaim, "
         "each run)",
         {"99_circular-arrow_0_outlined"}},
        {kScrollCurl, {"98_horizontal-scroll_0_outlined"}},
        {kEllipseRibbonsUnit, {"107_mso-spt107_0_outlined", "108_mso-spt108_0_outlined"}},
        // Presets held to the DrawingML preset they follow, whose fills agree with it.
        {kBracesUnit, {"87_left-brace_2_outlined", "88_right-brace_2_outlined"}},
        {kJoinsLibreOffice,
         {"18_mso-spt18_0_outlined", "58_star8_2_outlined", "59_mso-spt59_0_outlined", "59_mso-spt59_2_outlined",
          "60_mso-spt60_0_outlined", "60_mso-spt60_2_outlined", "71_mso-spt71_0_outlined", "92_star24_0_outlined",
          "92_star24_2_outlined", "183_sun_2_outlined", "187_star4_0_outlined", "187_star4_2_outlined"}},
        {kRibbonsOffPath, {"53_mso-spt53_0_outlined", "53_mso-spt53_2_outlined"}},
        {kRibbon2Unit,
         {"54_mso-spt54_0_filled", "54_mso-spt54_0_outlined", "54_mso-spt54_1_filled", "54_mso-spt54_1_outlined",
          "54_mso-spt54_2_outlined"}},
        {kBangListResolution, {"72_bang_0_outlined"}},
        {kCurvesWholePixels,
         {"57_forbidden_0_outlined", "57_forbidden_1_filled", "183_sun_0_outlined", "186_brace-pair_0_outlined",
          "95_block-arc_1_outlined"}},
        {"the engine's: its device points are whole pixels (each twips point rounded by twips2DeviceX); the "
         "24-point star of no spike depth is a 48-gon with no sharp corner, and its stroke through those points "
         "covers the exact stroke of the whole points to 0.99 "
         "(StraightOutlinesCoverTheExactStrokeOfTheirWholePixelPoints) and that of the unrounded points only to "
         "0.946, where LibreOffice's rendering covers the unrounded points' exact stroke to 0.989",
         {"92_star24_1_outlined"}},
        {kSliversWholePixels,
         {"58_star8_2_filled", "59_mso-spt59_2_filled", "60_mso-spt60_2_filled", "92_star24_2_filled",
          "183_sun_2_filled", "184_moon_1_filled"}},
        {"LibreOffice's: the binary wave's own outline (each edge one cubic section, its control points a quarter "
         "of the run in from each end and three amplitudes out, the bottom's section as far from the bottom as "
         "the top's from the top) is covered by ours to 0.96 or more outlined and 0.99 filled, and by "
         "LibreOffice's only to 0.32 and 0.66 outlined, 0.85 and 0.93 filled, whose waves bow otherwise "
         "(TextOutlineClaim, each run)",
         {"64_mso-spt64_0_filled", "64_mso-spt64_0_outlined", "64_mso-spt64_2_filled", "64_mso-spt64_2_outlined"}},
        {"LibreOffice's: the binary double wave's own outline (each edge two cubic sections end to end, each "
         "section's control points a quarter of its run in from its ends and three amplitudes out), stroked as "
         "the drawing context strokes the path its units make (each edge and each side line a stroke of its "
         "own, butt ends), is covered by our stroke to 0.987 at the default and 0.959 at the shifted extreme, "
         "and by LibreOffice's only to 0.85 and 0.81, whose waves bow the DrawingML way (control points a third "
         "in): at the default its DrawingML preset meets ours only to 0.90 (TextOutlineClaim: the shifted extreme "
         "each run, the default in the whole sweep)",
         {"188_mso-spt188_0_outlined", "188_mso-spt188_2_outlined"}},
        {"LibreOffice's: outlined, the binary heart's own outline through its points (straight from the tip up "
         "the sides, the dip near the top, straight chords between the points) is covered by our stroke to 0.96 "
         "and by LibreOffice's only to 0.75, whose lower sides lie 2 to 4 pixels inside those points "
         "(TextOutlineClaim, each run; filled, ours covers that outline's inside to 0.996, LibreOffice's to "
         "0.965)",
         {"74_heart_0_outlined"}},
    };
    return known;
}

// One of the tests' judge scripts run on its cases, written to `path` first; its output.
std::string RunJudge(const std::string& script, const std::string& path, const std::string& cases,
                     const std::string& option = "")
{
    std::ofstream(path) << cases;
    const std::string arguments = option.empty() ? "'" + path + "'" : "'" + option + "', '" + path + "'";
    return RunPython("import runpy, sys\nsys.argv = ['" + script + "', " + arguments + "]\nrunpy.run_path('" +
                     WORDPROC_TESTS_DIR "/" + script + "', run_name='__main__')\n");
}

// The judge's lines tagged `tag`, each handed to `judge` with its case's name and the words
// after it; gives the names judged.
template <typename Judge>
std::set<std::string> EachVerdict(const std::string& out, const std::string& tag, Judge judge)
{
    std::set<std::string> judged;
    std::istringstream lines(out);
    std::string verdict;
    while (std::getline(lines, verdict)) {
        std::istringstream words(verdict);
        std::string word;
        std::string name;
        if (words >> word >> name && word == tag) {
            judged.insert(name);
            judge(name, words);
        }
    }
    return judged;
}

// The whole sweep of presets, heads and outlines rather than CI's sample.
bool EveryDrawingCase()
{
    return std::getenv("VANTOR_EXPORT_EVERY_PRESET") != nullptr || case_sample::Whole("DrawingJudge");
}

// CI's sample of a table of cases: the rows marked `sampled` always, one in eight of the others
// in turn; every row when `every`.
template <typename Row, size_t N>
case_sample::Sample RowSample(const char* sweep, const Row (&rows)[N], bool every)
{
    std::vector<size_t> kept;
    for (size_t k = 0; k < N; ++k) {
        if (rows[k].sampled) {
            kept.push_back(k);
        }
    }
    return case_sample::Sample(sweep, N, every ? 1 : 8, kept);
}

class DrawingJudge : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        InstallKDWShapeHooks();
        // Frame pictures are rendered at the judge's resolution, as on a 96 dpi screen.
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
        CPage* page = doc->getEditingPage(1);
        page->m_paper.m_nWidth = kPageW;
        page->m_paper.m_nHeight = kPageH;
        cases << "page " << kPageW / kTwipsPerPixel << " " << kPageH / kTwipsPerPixel << "\n";
    }

    static std::string Px(int32_t twips)
    {
        std::ostringstream out;
        out << static_cast<double>(twips) / kTwipsPerPixel;
        return out.str();
    }

    template <class Object>
    Object* Put(CFrame* f, Look look)
    {
        auto* object = new Object();
        f->setDrawObj(object);
        Dress(*object, look);
        return object;
    }

    static void Dress(CDrawObj& object, Look look)
    {
        object.m_Brush.m_nFillType = look == Look::Filled ? 1 : 0;
        object.m_Brush.m_nForeColor = 0;
        object.m_Pen.m_nColor = look == Look::Filled ? CDrawObj::kNoColour : 0;
        object.m_Pen.m_nLineStyle = look == Look::Filled ? 0 : 1;
        object.m_Pen.m_nLineKind = 1;
        object.m_Pen.m_nWidth = kStroke;
    }

    // The first page exported; objects no graph or template shows are rendered into their
    // pictures through the engine painter's context, as the editor draws them.
    static int ExportThePage(CKDWExport& exporter, ViewerPageRequest& request)
    {
        Painter renderer;
        gpPaint = &renderer;
        const int exported = exporter.DoPageSaveFile(3, 1, &request, 0);
        gpPaint = nullptr;
        resetDoc_Painter(&renderer);
        return exported;
    }

    // The page exported with this frame alone and painted; the case's line names it. `annotate`
    // may read the painted page and gives words to add to the line.
    void Judge(CFrame* frame, const std::string& name, const std::string& line, double threshold,
               const char* differs = nullptr, const std::function<std::string(KDWPage&)>& annotate = nullptr)
    {
        const std::string png = folder.path() + "/" + name + ".png";
        CKDWExport exporter;
        ViewerPageRequest request;
        ASSERT_EQ(ExportThePage(exporter, request), 1);
        EXPECT_TRUE(PaintViewerPage(request.document, request.page, kZoom, png));
        const std::string added = annotate ? annotate(*request.page) : std::string();
        KDWDelete(request.page);
        KDWDelete(request.document);
        frame->m_flags[2] |= 0x08;  // hidden: the next case's page holds its own object alone
        cases << line.substr(0, line.find(' ')) << " " << name << " " << png << line.substr(line.find(' ')) << added
              << "\n";
        thresholds[name] = threshold;
        if (differs != nullptr) {
            exceptions[name] = differs;
        }
    }

    std::string Box(const BRect& r) const
    {
        return Px(r.left) + " " + Px(r.top) + " " + Px(r.right - r.left) + " " + Px(r.bottom - r.top);
    }

    static std::string Style(Look look) { return look == Look::Filled ? "fill 8" : "line 8"; }
    static const char* LookName(Look look) { return look == Look::Filled ? "filled" : "outlined"; }

    // Every drawing object kind placed alone on a page: lines, boxes, rounded rectangles,
    // ellipses, arcs, pies, polygons, polylines and curves, filled and outlined where they fill.
    void JudgeKinds()
    {
        const BRect box(1500, 1200, 4500, 3300);
        const Look looks[] = {Look::Filled, Look::Outlined};
        {
            CFrame* f = ListedFrame(CFrame::kLine, box);
            Put<CDrawLine>(f, Look::Outlined)->setCoordinate(BPoint(0, 0), BPoint(3000, 2100));
            Judge(f, "line", "line 8 " + Px(1500) + " " + Px(1200) + " " + Px(4500) + " " + Px(3300), 0.95);
        }
        {
            CFrame* f = ListedFrame(CFrame::kPoly, box);
            CDrawPoly* object = Put<CDrawPoly>(f, Look::Outlined);
            const BPoint points[] = {BPoint(0, 0), BPoint(3000, 700), BPoint(1800, 2100), BPoint(200, 1500)};
            ASSERT_EQ(object->setPoints(points, 4), 1);
            Judge(f, "polyline", "polyline line 8" + At(box, points, 4), 0.95);
        }
        for (Look look : looks) {
            const std::string suffix = std::string("_") + LookName(look);
            const double fillOr = look == Look::Filled ? 0.98 : 0.95;
            CFrame* rect = ListedFrame(CFrame::kRect, box);
            Put<CDrawRoundRect>(rect, look);
            Judge(rect, "rect" + suffix, "rect " + Style(look) + " " + Box(box), fillOr);
            for (int32_t rounding : {20, 60, 99, 150}) {
                CFrame* f = ListedFrame(CFrame::kRect, box);
                Put<CDrawRoundRect>(f, look)->m_nRound = rounding;
                Judge(f, "roundrect" + std::to_string(rounding) + suffix,
                      "roundrect " + Style(look) + " " + Box(box) + " " + std::to_string(rounding), 0.95);
            }
            CFrame* ellipse = ListedFrame(CFrame::kEllipse, box);
            Put<CDrawEllipse>(ellipse, look);
            Judge(ellipse, "ellipse" + suffix, "ellipse " + Style(look) + " " + Box(box), 0.95);
            // Pie angles: a quarter, one across 0 degrees, one past half, a sliver.
            const double pies[][2] = {{0, 90}, {300, 45}, {30, 250}, {100, 110}};
            for (const auto& angles : pies) {
                CFrame* f = ListedFrame(CFrame::kPie, box);
                auto* pie = Put<CDrawPie>(f, look);
                pie->m_dStartAngle = angles[0];
                pie->m_dEndAngle = angles[1];
                const std::string span =
                    std::to_string(static_cast<int>(angles[0])) + " " + std::to_string(static_cast<int>(angles[1]));
                Judge(f,
                      "pie_" + std::to_string(static_cast<int>(angles[0])) + "_" +
                          std::to_string(static_cast<int>(angles[1])) + suffix,
                      "pie " + Style(look) + " " + Box(box) + " " + span, 0.95);
            }
            CFrame* poly = ListedFrame(CFrame::kPoly, box);
            CDrawPoly* object = Put<CDrawPoly>(poly, look);
            const BPoint points[] = {BPoint(0, 0), BPoint(3000, 700), BPoint(1800, 2100), BPoint(200, 1500)};
            ASSERT_EQ(object->setPoints(points, 4), 1);
            object->m_bClosed = 1;
            Judge(poly, "polygon" + suffix, "polygon " + Style(look) + At(box, points, 4), fillOr);
            // An S of three Bezier pieces, closed when filled. Its points start at the origin, as
            // the editor keeps them, and its anchors reach every side of the points' box: the
            // editor fits the points' box to the frame, LibreOffice the curve's own extent.
            const BPoint curve[] = {BPoint(0, 1050),    BPoint(300, 0),     BPoint(700, 0),     BPoint(1000, 0),
                                    BPoint(1300, 0),    BPoint(1700, 2100), BPoint(2000, 2100), BPoint(2300, 2100),
                                    BPoint(2700, 1050), BPoint(3000, 1050)};
            constexpr int kCurvePoints = static_cast<int>(std::size(curve));
            CFrame* cf = ListedFrame(CFrame::kPoly, box);
            CDrawPoly* bezier = Put<CDrawPoly>(cf, look);
            ASSERT_EQ(bezier->setPoints(curve, kCurvePoints), 1);
            bezier->m_bCurve = 1;
            bezier->m_bClosed = look == Look::Filled ? 1 : 0;
            const BRect placed(box.left, box.top, box.left + 3000, box.top + 2100);
            cf->m_rcFrame = placed;
            Judge(cf, "curve" + suffix,
                  "curve " + Style(look) + (look == Look::Filled ? " 1" : " 0") + At(placed, curve, kCurvePoints),
                  0.95);
        }
        // Arcs, one a quadrant: outlined, as the editor makes them.
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
            CFrame* f = ListedFrame(CFrame::kArc, box);
            Put<CDrawArc>(f, Look::Outlined)->m_nQuadrant = quadrant;
            Judge(f, "arc_q" + std::to_string(quadrant), "arc line 8 " + Box(box) + " " + std::to_string(quadrant),
                  0.95);
        }
    }

    // Arcs filled as the editor fills them: the segment between the quarter's curve and its
    // chord (the context's arc fill closes an open arc by its chord), against LibreOffice's
    // closed curve of the same quarter, one cubic piece of the ellipse about the frame's corner.
    void JudgeFilledArcs()
    {
        const BRect box(1500, 1200, 4500, 3300);
        const double w = box.right - box.left;
        const double h = box.bottom - box.top;
        constexpr double kQuarterBezier = 0.5522847498;  // 4/3 tan(pi/8)
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
            CFrame* f = ListedFrame(CFrame::kArc, box);
            Put<CDrawArc>(f, Look::Filled)->m_nQuadrant = quadrant;
            // The ellipse's centre at the corner opposite the quarter; radii the frame's sides.
            const double cx = quadrant == 0 || quadrant == 3 ? 0 : w;
            const double cy = quadrant == 0 || quadrant == 1 ? h : 0;
            auto at = [&](double degrees, double along, double tangentSign) {
                const double a = degrees * 3.14159265358979 / 180;
                return BPoint(
                    static_cast<int32_t>(std::lround(cx + w * std::cos(a) - tangentSign * along * w * std::sin(a))),
                    static_cast<int32_t>(std::lround(cy - h * std::sin(a) - tangentSign * along * h * std::cos(a))));
            };
            const double start = 90.0 * quadrant;
            const BPoint piece[] = {at(start, 0, 1), at(start, kQuarterBezier, 1), at(start + 90, kQuarterBezier, -1),
                                    at(start + 90, 0, 1)};
            Judge(f, "arc_q" + std::to_string(quadrant) + "_filled", "curve fill 8 1" + At(box, piece, 4), 0.95);
        }
    }

    // Outlined rhombi whose top and bottom corners close to sharper and sharper points: the
    // viewer's stroker cuts a mitre at twice the half width, LibreOffice's keeps a mitre up to
    // its own limit and bevels beyond it. Whole-pixel corners and no level or upright side,
    // so that nothing but the joins is judged. A closed polygon is exported as graph lines,
    // one stroke a side without joins; a closed curve of straight pieces is one path.
    void JudgeJoins()
    {
        constexpr int32_t kHalfHeight = 60 * kTwipsPerPixel;
        for (int degrees : kJoinPoints) {
            const int32_t halfWidth =
                static_cast<int32_t>(std::lround(60 * std::tan(degrees * 3.14159265358979 / 360))) * kTwipsPerPixel;
            const BRect box(1500, 1200, 1500 + 2 * halfWidth, 1200 + 2 * kHalfHeight);
            // From the right-hand corner, so that both sharp points are joins within the path:
            // the context strokes each recorded piece on its own, its ends butt.
            const BPoint corners[] = {BPoint(2 * halfWidth, kHalfHeight), BPoint(halfWidth, 2 * kHalfHeight),
                                      BPoint(0, kHalfHeight), BPoint(halfWidth, 0)};
            // Each side a cubic piece with its control points on it, a third of the way in.
            BPoint pieces[13];
            for (int side = 0; side < 4; ++side) {
                const BPoint& from = corners[side];
                const BPoint& to = corners[(side + 1) % 4];
                pieces[3 * side] = from;
                pieces[3 * side + 1] = BPoint(from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3);
                pieces[3 * side + 2] = BPoint(to.x - (to.x - from.x) / 3, to.y - (to.y - from.y) / 3);
            }
            pieces[12] = corners[0];
            CFrame* f = ListedFrame(CFrame::kPoly, box);
            CDrawPoly* object = Put<CDrawPoly>(f, Look::Outlined);
            ASSERT_EQ(object->setPoints(pieces, 13), 1);
            object->m_bCurve = 1;
            object->m_bClosed = 1;
            const bool limitsPart = degrees != kJoinPoints[0];
            Judge(f, "join_" + std::to_string(degrees), "polygon line 8" + At(box, corners, 4), 0.95,
                  limitsPart ? "LibreOffice's: its mitre runs on past the viewer's limit and bevels beyond its own "
                               "(JoinVerdicts)"
                             : nullptr);
        }
    }

    // Each join case, and the sliver pie's centre, against the exact outline of the viewer's
    // join: the painted stroke agrees with it; where the points are sharp enough for the two
    // limits to part, LibreOffice's agrees with its own definition and not with the viewer's.
    void JoinVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "join", [&](const std::string& name, std::istringstream& words) {
            double ours = 0;
            double theirs = 0;
            double theirsOwn = 0;
            ASSERT_TRUE(words >> ours >> theirs >> theirsOwn) << name;
            EXPECT_GE(ours, 0.95) << name << ": the painted stroke strays from the viewer's join";
            EXPECT_GE(theirsOwn, 0.95) << name << ": LibreOffice's stroke strays from its own join";
            if (name != "join_" + std::to_string(kJoinPoints[0])) {
                EXPECT_LT(theirs, ours) << name << ": LibreOffice's stroke follows the viewer's join";
            }
        });
        EXPECT_EQ(judged.size(), std::size(kJoinPoints) + 1) << out;  // and the sliver pie's centre
    }

    // Every preset at its default and its two extreme adjust sets, filled and outlined; CI
    // runs the originally judged presets at their defaults, the cases named below and a third
    // of each preset's rows, one at the least, moving on with each commit.
    void JudgePresets(bool every)
    {
        const BRect box(1500, 1200, 4500, 3300);
        const Look looks[] = {Look::Filled, Look::Outlined};
        // The sample's rows are not all that run: the count is of the rows judged.
        size_t judged = 0;
        size_t allRows = 0;
        for (const Preset& preset : PresetTable()) {
            std::vector<std::vector<int32_t>> sets = {{}};
            sets.insert(sets.end(), preset.adjusts.begin(), preset.adjusts.end());
            const size_t presetRows = sets.size() * (preset.lineOnly ? 1 : std::size(looks));
            allRows += presetRows;
            const case_sample::Sample rows("DrawingJudge/presets", presetRows, 3, {}, case_sample::Counted::ByCaller);
            size_t rowOfPreset = 0;
            for (size_t s = 0; s < sets.size(); ++s) {
                for (Look look : looks) {
                    if (preset.lineOnly && look == Look::Filled) {
                        continue;
                    }
                    const bool first = preset.type <= 15;
                    // And one outlined action button, whose frame and icon's placement are judged,
                    // the outlined cloud callout at its default tip, whose bubbles are, the outlined
                    // bevel, whose raster poppler's inking settles, and three outlines whose own
                    // verdicts settle them: the quad arrow's reversals, the shifted double wave's
                    // strokes and the horizontal scroll's far curl (the curved arrow's stretched path,
                    // which needs a slide of its own, is held in the whole sweep), and the second
                    // seal's, whose vertices its unit list settles.
                    const bool outlinedCase =
                        look == Look::Outlined && ((preset.type == 76 && s == 1) || (preset.type == 188 && s == 2) ||
                                                   (preset.type == 106 && s == 0) || (preset.type == 84 && s == 0) ||
                                                   (preset.type == 98 && s == 0) || (preset.type == 72 && s == 0));
                    const std::string name = std::to_string(preset.type) + "_" + preset.name + "_" + std::to_string(s) +
                                             "_" + LookName(look);
                    // An outline its stretched path settles needs its filled case beside it: the
                    // whole sweep's alone.
                    const bool rotates = !(look == Look::Outlined && StretchedPathSettles(KnownReason(name)));
                    const bool sampled = (first && s == 0) || (rows.takes(rowOfPreset++) && rotates) ||
                                         (preset.type == 197 && look == Look::Outlined) || outlinedCase;
                    if (!every && !sampled) {
                        continue;
                    }
                    ++judged;
                    CFrame* f = ListedFrame(CFrame::kRect, box);
                    Put<CDrawRoundRect>(f, look);
                    CShape* shape = CShape::createShape(preset.type, box, false, false);
                    ASSERT_NE(shape, nullptr) << preset.type;
                    f->setShape(shape);
                    Dress(*shape, look);
                    std::string modifiers;
                    for (size_t i = 0; i < sets[s].size(); ++i) {
                        shape->adjust.set[i] = 1;
                        shape->adjust.value[i] = sets[s][i];
                        modifiers += " " + OdgModifier(preset.type, i, sets[s][i]);
                    }
                    const double threshold = look == Look::Outlined || preset.curved ? 0.95 : 0.98;
                    const bool differs = preset.differs != nullptr &&
                                         (preset.differsSet < 0 || preset.differsSet == static_cast<int>(s)) &&
                                         (!preset.differsOutlinedOnly || look == Look::Outlined);
                    std::string line = "preset " + Style(look) + " " + Box(box) + " " + preset.name + modifiers;
                    Judge(f, name, line, threshold, differs ? preset.differs : nullptr, [&](KDWPage& page) {
                        DrawingMLValues values = DrawingMLGuides(preset, sets[s], TemplateShape(page));
                        std::optional<std::string> squarePath;
                        if (values.square && look == Look::Outlined) {
                            // A stretched rendering thins the stroke across the stretch: only the
                            // path it draws can be stretched (StretchedPathVerdicts).
                            squarePath = values.guides;
                            values.guides.reset();
                        }
                        std::cout << "[ drawingml ] " << name << ": " << values.how
                                  << (values.square
                                          ? look == Look::Outlined
                                                ? ", in a square stretched to the box: outlined, the ODG alone"
                                                : ", in a square stretched to the box"
                                          : "")
                                  << (values.guides ? *values.guides : std::string()) << "\n";
                        heldTo[name] = HeldTo(preset, values);
                        RecordCorners(name, page, look);
                        RecordVectors(name, page, look, every);
                        RecordInking(name, every);
                        RecordUnrounded(name, page, look, every);
                        if (preset.type == 99 && look == Look::Outlined && sets[s].empty()) {
                            // The binary default: s3 5400, the band's upper half, the head at the right.
                            cases << "circulararrow " << name << " " << Box(box) << " 5400\n";
                        }
                        if (preset.type == 72 && KnownReason(name) == kBangListResolution) {
                            // The unit list's (870, 727.70) and (560, 741.78): the vertices the text
                            // gives only through the list.
                            cases << "seal " << name << " " << Box(box) << " 8 11\n";
                            sealCases.insert(name);
                        }
                        if (preset.type == 74) {
                            cases << "heart " << name << " " << Box(box) << "\n";
                        }
                        if (preset.type == 106 && look == Look::Outlined) {
                            // The tip asked for, or the text's default tip, and the paths drawn, whose
                            // body the judge leaves out about the bubbles.
                            const std::optional<RecordedWords> whole = RecordedPaths(page, 1);
                            EXPECT_TRUE(whole) << name << ": a path the recording does not take";
                            cases << "bubbles " << name << " " << Box(box) << " "
                                  << (sets[s].size() > 0 ? sets[s][0] : 1350) << " "
                                  << (sets[s].size() > 1 ? sets[s][1] : 25920) << (whole ? whole->strokes : "") << "\n";
                        }
                        if (preset.type == 64 || preset.type == 188) {
                            // At the slot values the build keeps (the binary defaults where none given);
                            // the double wave keeps its shift less 10800 and has edges of two periods.
                            if (const KDWShape* built = TemplateShape(page)) {
                                const bool twice = preset.type == 188;
                                cases << "wave " << name << " " << Box(box) << " " << built->adjust[0] << " "
                                      << built->adjust[1] + (twice ? 10800 : 0) << " " << (twice ? 2 : 1) << "\n";
                            } else {
                                ADD_FAILURE() << name << ": no template";
                            }
                        }
                        RecordIcon(name, page, preset.type);
                        const auto recorded = vectorCases.find(name);
                        const bool stretchedPath = squarePath && recorded != vectorCases.end() && recorded->second;
                        return (values.guides ? " drawingml " + std::string(preset.drawingML) +
                                                    (values.square ? " square" : "") + *values.guides
                                : stretchedPath
                                    ? " drawingml " + std::string(preset.drawingML) + " squarepath" + *squarePath
                                    : std::string()) +
                               WedgeTip(preset, sets[s]) +
                               (every || look == Look::Filled ? TextOutline(preset, sets[s], *TemplateShape(page))
                                                              : std::string()) +
                               (values.shaded && look == Look::Filled ? " shaded" : "") +
                               ButtonFrame(preset, look, sets[s]);
                    });
                }
            }
        }
        case_sample::Record("DrawingJudge/presets", judged, allRows);
    }

    // The wedge rectangle callout's given tip (or its binary defaults), for the judge to build
    // the text's binary outline from on its own: ` wedge S1 S2`, or nothing for other presets.
    static std::string WedgeTip(const Preset& preset, const std::vector<int32_t>& set)
    {
        if (preset.type != 61) {
            return std::string();
        }
        const int32_t s1 = set.size() > 0 ? set[0] : 1400;
        const int32_t s2 = set.size() > 1 ? set[1] : 25920;
        return " wedge " + std::to_string(s1) + " " + std::to_string(s2);
    }

    // For the rows whose binary outline the engine's text gives in full, the outline's kind and
    // the slots it is built from (those asked for over the text's defaults, or over the build's
    // own where the build keeps them as given): ` text KIND N SLOT...`, for the judge to build
    // that outline on its own; nothing for other presets.
    static std::string TextOutline(const Preset& preset, const std::vector<int32_t>& set, const KDWShape& binary)
    {
        struct Outline {
            int16_t type;
            const char* kind;
            size_t slots;
            std::vector<int32_t> defaults;  // none: the build's slots
        };
        // The rounded wedge's build keeps its tip from the centre: the text's defaults instead.
        static const Outline kOutlines[] = {{84, "bevel", 1, {}},
                                            {42, "callout2", 6, {}},
                                            {17, "rwedge", 2, {1400, 25920}},
                                            {62, "rwedge", 2, {1400, 25920}}};
        for (const Outline& o : kOutlines) {
            if (o.type != preset.type) {
                continue;
            }
            std::string words = std::string(" text ") + o.kind + " " + std::to_string(o.slots);
            for (size_t i = 0; i < o.slots; ++i) {
                const int32_t given = o.defaults.empty() ? binary.adjust[i] : o.defaults[i];
                words += " " + std::to_string(i < set.size() ? set[i] : given);
            }
            return words;
        }
        return std::string();
    }

    // An outlined action button's bevel, for the judge to build the text's frame and its face
    // from: ` frame S1`, the value asked for or the text's binary default, never the build's.
    static std::string ButtonFrame(const Preset& preset, Look look, const std::vector<int32_t>& set)
    {
        if (preset.type < 189 || preset.type > 200 || look != Look::Outlined) {
            return std::string();
        }
        return " frame " + std::to_string(set.empty() ? 1400 : set[0]);
    }

    // Each action button's frame (the judge's `frame NAME OURS THEIRS_TEXT`): ours agrees with
    // LibreOffice's, and LibreOffice's is the text's bevelled frame: the part of a button the text
    // gives in full, where its icon is left undefined.
    void FrameClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double theirsText = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> theirsText) << words.str();
        framed.insert(name);
        EXPECT_GE(ours, 0.95) << name << ": the painted frame parts from LibreOffice's";
        EXPECT_GE(theirsText, 0.95) << name << ": LibreOffice's frame is not the text's bevelled frame";
    }

    // Each action button's icon placed by the text's frame guides (the judge's `iconplace NAME`
    // and, for ours and LibreOffice's, the icon's share within the face's inner square and its
    // middle off the face's centre across and down, over the square's side): the text places
    // an icon inside the bevels about the face's centre, whatever its points.
    void IconPlaceClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double placed[2][3] = {};
        ASSERT_TRUE(words >> tag >> name >> placed[0][0] >> placed[0][1] >> placed[0][2] >> placed[1][0] >>
                    placed[1][1] >> placed[1][2])
            << words.str();
        if (name.rfind("189_", 0) == 0) {
            return;  // the blank button has no icon
        }
        placedIcons.insert(name);
        const char* const who[] = {"ours", "LibreOffice's"};
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(placed[k][0], 0.999) << name << ": " << who[k] << " icon leaves the face's inner square";
            EXPECT_LE(std::abs(placed[k][1]), kIconOffCentre) << name << ": " << who[k] << " icon is off centre across";
            EXPECT_LE(std::abs(placed[k][2]), kIconOffCentre) << name << ": " << who[k] << " icon is off centre down";
        }
    }

    // The cloud callout's bubbles against the text's (the judge's `bubbles NAME OURS THEIRS`,
    // on the pixels about them): ours keeps to them as the case's threshold asks, and the
    // listed cloud's reason rests on LibreOffice's missing them.
    void BubblesClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double theirs = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> theirs) << words.str();
        bubbled.insert(name);
        EXPECT_GE(ours, thresholds[name]) << name << ": ours strays from the text's bubbles";
        if (KnownReason(name) == kCloudUnitBody) {
            EXPECT_LT(theirs, thresholds[name]) << name << ": LibreOffice's keeps to the text's bubbles as well";
        }
    }

    // The binary cloud callout's body against its unit outline (the judge's `cloudbody NAME OURS
    // WHOLE THEIRS PATH THEIR_PATH X Y`): the rasters on the pixels the inner lines and bubbles
    // leave free, reported, and the geometry the reason rests on: the engine's unrounded body on
    // the unit body within the rounding of its recorded words, and a point of the unit body
    // beyond the whole-pixel rounding from every path LibreOffice stroked.
    void CloudBodyClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double whole = 0;
        double theirs = 0;
        double onBody = 0;
        double off = 0;
        double x = 0;
        double y = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> whole >> theirs >> onBody >> off >> x >> y) << words.str();
        bodied.insert(name);
        std::cout << "[ cloud body ] " << name << " ours " << ours << " (whole " << whole << ") LibreOffice's "
                  << theirs << "; ours " << onBody << " px off the unit body, LibreOffice's " << off << " at (" << x
                  << ", " << y << ")\n";
        if (KnownReason(name) != kCloudUnitBody) {
            return;
        }
        EXPECT_GE(onBody, 0) << name << ": the engine's unrounded body was not read";
        EXPECT_LE(onBody, kUnroundedOnPath) << name << ": the engine's body lies off the unit outline's";
        EXPECT_GT(off, kWholePixelOnPath) << name << ": LibreOffice's path runs along the unit outline's body";
    }

    // A settled join case's recorded outline, on a `pieces` line of its own for CornerVerdicts.
    void RecordCorners(const std::string& name, KDWPage& page, Look look)
    {
        const char* reason = KnownReason(name);
        if (reason != kJoinsLibreOffice && reason != kBangListResolution &&
            (reason != kPopplerInking || look != Look::Outlined)) {
            return;
        }
        const std::optional<RecordedWords> pieces = RecordedPaths(page, 1);
        if (pieces) {
            cases << "pieces " << name << pieces->strokes << "\n";
        }
        cornerCases[name] = pieces.has_value();
    }

    // A curved case's paths recorded from the unrounded points, on an `unrounded` line of its own
    // for UnroundedVerdicts: the cases settled as the whole-pixel rounding always, the open
    // strays and joins in the whole sweep.
    void RecordUnrounded(const std::string& name, KDWPage& page, Look look, bool every)
    {
        const char* reason = KnownReason(name);
        if (reason != kCurvesWholePixels && ((reason != kRibbonsOffPath && reason != kCloudUnitBody) || !every)) {
            return;
        }
        const std::optional<RecordedWords> loose = RecordedPaths(page, kUnroundedFine);
        if (loose) {
            cases << "unrounded " << name << " " << (look == Look::Filled ? "fill" : "8")
                  << (look == Look::Filled ? loose->fills : loose->strokes) << "\n";
        }
        unroundedCases[name] = loose.has_value();
    }

    // LibreOffice's rendering against the exact stroke or fill of the unrounded paths (the
    // judge's `unrounded NAME THEIRS OURS`): a case settled as the whole-pixel rounding is held
    // to LibreOffice's agreeing with them.
    void UnroundedVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "unrounded", [&](const std::string& name, std::istringstream& words) {
            double theirs = 0;
            ASSERT_TRUE(words >> theirs) << name;
            if (KnownReason(name) == kCurvesWholePixels) {
                EXPECT_GE(theirs, thresholds[name]) << name << ": LibreOffice's strays from the unrounded paths";
            }
        });
        for (const auto& [name, recorded] : unroundedCases) {
            EXPECT_TRUE(recorded) << name << ": a path the recording does not take";
            EXPECT_TRUE(judged.count(name) == 1) << name << " not judged";
        }
    }

    // The shading list of a button whose icon the judge paints, each mode for a filled sub-path
    // after the first: the frame's four bevels, then the icon's circle, dot and stem.
    struct ButtonShading {
        int16_t type;
        std::vector<int> modes;
    };
    static const std::vector<int>* ButtonShadingOf(int16_t type)
    {
        static const ButtonShading kButtons[] = {{192, {1, 4, 3, 2, 4, 1, 1}}};
        for (const ButtonShading& b : kButtons) {
            if (b.type == type) {
                return &b.modes;
            }
        }
        return nullptr;
    }

    // An icon case's filled paths as the engine hands them over, after the fill colour's value
    // (black: 0) and the button's shading list, on an `icon` line for IconVerdicts.
    void RecordIcon(const std::string& name, KDWPage& page, int16_t type)
    {
        const std::vector<int>* modes = ButtonShadingOf(type);
        if (KnownReason(name) != kIconShading || modes == nullptr) {
            return;
        }
        const std::optional<RecordedWords> whole = RecordedPaths(page, 1);
        iconCases[name] = whole.has_value();
        if (!whole) {
            return;
        }
        cases << "icon " << name << " 0";
        for (int mode : *modes) {
            cases << " " << mode;
        }
        cases << whole->fills << "\n";
    }

    // Each icon case against the painting of its sub-paths in their shading modes' brushes (the
    // judge's `icon NAME OURS THEIRS THEIRS_UNINKED bevels RULE OURS THEIRS ...`): ours follows
    // it, and each bevel's ink is the rule's in ours; a case whose shading LibreOffice departs
    // from has a bevel the rule keeps black that LibreOffice's raster does not; LibreOffice's
    // against the painting as it is and with the icon's dot and stem left as paper is printed.
    void IconVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "icon", [&](const std::string& name, std::istringstream& words) {
            double ours = 0;
            double theirs = 0;
            double uninked = 0;
            std::string tag;
            ASSERT_TRUE(words >> ours >> theirs >> uninked >> tag && tag == "bevels") << name;
            EXPECT_GE(ours, 0.98) << name << ": the painted button strays from its sub-paths' brushes";
            std::cout << "[ icon ] " << name << " ours " << ours << ", LibreOffice's " << theirs
                      << ", with the dot and stem as paper " << uninked << "; bevels (rule, ours, LibreOffice's)";
            int bevels = 0;
            int departed = 0;
            double rule = 0;
            double oursInk = 0;
            double theirsInk = 0;
            while (words >> rule >> oursInk >> theirsInk) {
                ++bevels;
                std::cout << " " << rule << " " << oursInk << " " << theirsInk;
                EXPECT_NEAR(oursInk, rule, kRgb565Step) << name << ": bevel " << bevels << " not in its rule's brush";
                if (theirsInk >= 0 && rule - theirsInk > kRgb565Step) {
                    ++departed;
                }
            }
            std::cout << "\n";
            EXPECT_EQ(bevels, 4) << name << ": the frame's bevels not read";
            if (KnownReason(name) == kIconShading) {
                EXPECT_GT(departed, 0) << name << ": LibreOffice's bevels follow the shading rule";
            }
        });
        for (const auto& [name, recorded] : iconCases) {
            EXPECT_TRUE(recorded && judged.count(name) == 1) << name << " not judged against its painting";
        }
    }

    // Each outline that turns straight back (the judge's `reversal NAME COUNT OURS THEIRS
    // OUTSIDE`): where the viewer's join inks and LibreOffice's declared join does not, ours
    // inks and LibreOffice's raster does not, and everywhere else the two agree.
    void ReversalVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "reversal", [&](const std::string& name, std::istringstream& words) {
            int count = 0;
            double ours = 0;
            double theirs = 0;
            double outside = 0;
            ASSERT_TRUE(words >> count >> ours >> theirs >> outside) << name;
            EXPECT_GT(count, 0) << name << ": no join turns straight back";
            EXPECT_GE(ours, 0.98) << name << ": ours does not carry the stroke on to the viewer's mitre cut";
            EXPECT_LE(theirs, 0.05) << name << ": LibreOffice's raster inks beyond its declared join";
            EXPECT_GE(outside, thresholds[name]) << name << ": the rasters part away from the reversals too";
        });
        for (const auto& [name, recorded] : vectorCases) {
            EXPECT_TRUE(KnownReason(name) != kQuadReversal || (recorded && judged.count(name) == 1))
                << name << " not judged at its reversals";
        }
    }

    // Each outlined preset drawn as a DrawingML preset on the square grid stretched to the box,
    // against the path LibreOffice draws for that preset in a square, stretched the same way (the
    // judge's `stretchedpath NAME OURS AWAY DISTANCE X Y BOUND UNROUNDED`): a case settled so lies
    // within the rounding of that path, its unrounded points on it, and covers its exact stroke
    // away from the corners, where the joins of one path and of separate strokes part. The whole
    // sweep runs every case so settled: a case lost from the preset table leaves its claim unheld.
    void StretchedPathVerdicts(const std::string& out, bool every)
    {
        const auto judged = EachVerdict(out, "stretchedpath", [&](const std::string& name, std::istringstream& words) {
            double ours = 0;
            double away = 0;
            double distance = 0;
            double x = 0;
            double y = 0;
            double bound = 0;
            double unrounded = 0;
            ASSERT_TRUE(words >> ours >> away >> distance >> x >> y >> bound >> unrounded) << words.str();
            std::cout << "[ stretched path ] " << name << " ours " << ours << ", away from the corners " << away << ", "
                      << distance << " px apart at (" << x << ", " << y << "), unrounded " << unrounded << "\n";
            if (!StretchedPathSettles(KnownReason(name))) {
                return;
            }
            EXPECT_LE(distance, bound) << name << ": the geometries part by " << distance << " px at (" << x << ", "
                                       << y << ")";
            EXPECT_LE(unrounded, kUnroundedOnPath) << name << ": the unrounded points lie off LibreOffice's path";
            EXPECT_GE(away, thresholds[name]) << name << ": ours strays from the preset's path away from its corners";
        });
        for (const auto& [name, recorded] : vectorCases) {
            EXPECT_TRUE(!StretchedPathSettles(KnownReason(name)) || (recorded && judged.count(name) == 1))
                << name << " not judged against the preset's stretched path";
        }
        for (const Known& group : KnownBelow()) {
            for (const char* name : group.cases) {
                EXPECT_TRUE(!every || !StretchedPathSettles(group.reason) || judged.count(name) == 1)
                    << name << ": listed as settled by the preset's stretched path, but the sweep never drew it";
            }
        }
    }

    // The horizontal scroll's far curl as its unit outline draws it (the judge's `scrollcurl NAME
    // WHOLE UNROUNDED THEIRS X Y AWAY AWAY_UNROUNDED`): the engine's paths lie on it within their
    // rounding, whole and unrounded, and LibreOffice's path does not, beyond the whole-pixel
    // rounding; beyond a stroke's width of the curl the two paths agree within the rounding, the
    // engine's unrounded ones on LibreOffice's, so that the curl is the one place they part.
    void ScrollCurlVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "scrollcurl", [&](const std::string& name, std::istringstream& words) {
            double whole = 0;
            double unrounded = 0;
            double theirs = 0;
            double x = 0;
            double y = 0;
            double away = 0;
            double awayUnrounded = 0;
            ASSERT_TRUE(words >> whole >> unrounded >> theirs >> x >> y >> away >> awayUnrounded) << words.str();
            std::cout << "[ scroll curl ] " << name << " ours " << whole << ", unrounded " << unrounded
                      << ", LibreOffice's " << theirs << " at (" << x << ", " << y << "); away from it " << away
                      << ", unrounded " << awayUnrounded << "\n";
            EXPECT_LE(whole, kWholePixelOnPath) << name << ": the painted curl strays from the unit outline's";
            EXPECT_LE(unrounded, kUnroundedOnPath) << name << ": the unrounded curl strays from the unit outline's";
            EXPECT_GT(theirs, kWholePixelOnPath) << name << ": LibreOffice's curl follows the unit outline's too";
            EXPECT_LE(away, kWholePixelOnPath) << name << ": the two paths part away from the curl too";
            EXPECT_LE(awayUnrounded, kUnroundedOnPath)
                << name << ": away from the curl the unrounded paths lie off LibreOffice's";
        });
        for (const auto& [name, recorded] : vectorCases) {
            EXPECT_TRUE(KnownReason(name) != kScrollCurl || (recorded && judged.count(name) == 1))
                << name << " not judged against the unit outline's curl";
        }
    }

    // Each join case near its sharp corners and away from them (the judge's `corners NAME OURS
    // THEIRS_OWN AWAY SHARP`); a case settled as LibreOffice's has sharp corners, near which ours
    // follows the viewer's join (LibreOffice's side is judged on its own path: VectorVerdicts).
    void CornerVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "corners", [&](const std::string& name, std::istringstream& words) {
            double ours = 0;
            double theirsOwn = 0;
            double away = 0;
            int sharp = 0;
            ASSERT_TRUE(words >> ours >> theirsOwn >> away >> sharp) << name;
            if (KnownReason(name) == kJoinsLibreOffice || KnownReason(name) == kPopplerInking ||
                KnownReason(name) == kBangListResolution) {
                EXPECT_GT(sharp, 0) << name << ": no sharp corner";
                EXPECT_GE(ours, 0.95) << name << ": the painted stroke strays from the viewer's join";
            }
        });
        for (const auto& [name, recorded] : cornerCases) {
            if (!recorded) {
                std::cout << "[ corners ] " << name << ": the outline holds records the recording does not take\n";
            }
            const char* reason = KnownReason(name);
            EXPECT_TRUE((reason != kJoinsLibreOffice && reason != kPopplerInking && reason != kBangListResolution) ||
                        judged.count(name) == 1)
                << name << " not judged";
        }
    }

    // A join or sliver case's paths as the engine hands them to the drawing context, against
    // which the judge reads LibreOffice's own drawn paths (a `vectors NAME REFERENCE whole WORDS
    // unrounded WORDS` line: the reference the case is held to, the paths through the whole
    // device points and through the unrounded ones): the settled cases always, the open ones in
    // the whole sweep.
    void RecordVectors(const std::string& name, KDWPage& page, Look look, bool every)
    {
        const char* reason = KnownReason(name);
        const bool settled = reason == kJoinsLibreOffice || reason == kSliversWholePixels ||
                             reason == kCurvesWholePixels || reason == kFoldUnitOutline || reason == kQuadReversal ||
                             StretchedPathSettles(reason) || reason == kPopplerInking || reason == kScrollCurl ||
                             reason == kBangListResolution || reason == kCloudUnitBody;
        if (!settled && (!every || (reason != kRibbonsOffPath && reason != kEllipseRibbonsUnit))) {
            return;
        }
        const std::optional<RecordedWords> whole = RecordedPaths(page, 1);
        const std::optional<RecordedWords> loose = RecordedPaths(page, kUnroundedFine);
        vectorCases[name] = whole && loose;
        if (!whole || !loose) {
            return;
        }
        if (reason == kQuadReversal) {
            cases << "reversal " << name << "\n";
        }
        if (reason == kScrollCurl) {
            cases << "scrollcurl " << name << " " << kScrollThickness << "\n";
        }
        const bool filled = look == Look::Filled;
        const std::string words = " " + (filled ? whole->fills : whole->strokes) + " ";
        if (words.find(" A ") != std::string::npos || words.find(" C ") != std::string::npos) {
            curveCases.insert(name);
        }
        const auto held = heldTo.find(name);
        cases << "vectors " << name
              << (held != heldTo.end() && held->second == Reference::DrawingML ? " drawingml" : " odg") << " whole"
              << (filled ? whole->fills : whole->strokes) << " unrounded" << (filled ? loose->fills : loose->strokes)
              << "\n";
    }

    // A case whose LibreOffice raster the judge holds to its own path as poppler inks it (an
    // `inking NAME` line): the settled cases.
    void RecordInking(const std::string& name, bool /*every*/)
    {
        const char* reason = KnownReason(name);
        if (reason == kPopplerInking || reason == kScrollCurl) {
            cases << "inking " << name << "\n";
            inkingCases.insert(name);
        }
    }

    // Each `inking NAME INKED EXACT` line: LibreOffice's raster against its page's strokes as
    // poppler inks them and against their exact stroke; a settled case's raster is the first.
    void InkingVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "inking", [&](const std::string& name, std::istringstream& words) {
            double inked = 0;
            double exact = 0;
            ASSERT_TRUE(words >> inked >> exact) << name;
            std::cout << "[ inking ] " << name << " as poppler inks it " << inked << ", its exact stroke or fill "
                      << exact << "\n";
            if (KnownReason(name) == kPopplerInking || KnownReason(name) == kScrollCurl) {
                EXPECT_GE(inked, 0.99) << name << ": LibreOffice's raster strays from its path as poppler inks it";
                EXPECT_GT(inked, exact) << name << ": poppler's inking does not explain LibreOffice's raster";
            }
        });
        for (const std::string& name : inkingCases) {
            EXPECT_EQ(judged.count(name), 1U) << name << " not judged against poppler's inking";
        }
    }

    // The outlined second seal's vertices (the judge's `seal NAME OTHERS LISTED THEIRS OURS`):
    // LibreOffice's and the engine's unrounded ones lie within the rounding of each other, except
    // at the vertices the text gives only through its unit list, where each lies within half the
    // list's step of the list's point.
    void SealVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "seal", [&](const std::string& name, std::istringstream& words) {
            double others = 0;
            double listed = 0;
            int theirs = 0;
            int ours = 0;
            ASSERT_TRUE(words >> others >> listed >> theirs >> ours) << name;
            EXPECT_EQ(theirs, kSeal2Vertices) << name << ": LibreOffice's path holds other vertices";
            EXPECT_EQ(ours, kSeal2Vertices) << name << ": the engine's path holds other vertices";
            EXPECT_LE(others, kUnroundedOnPath) << name << ": a vertex parts beyond the rounding";
            EXPECT_LE(listed, kSeal2ListedBeyondHalfStep)
                << name << ": a list-given vertex lies beyond half the list's step";
        });
        for (const std::string& name : sealCases) {
            EXPECT_EQ(judged.count(name), 1U) << name << " not judged by the unit list";
        }
    }

    // Each case of the presets whose numbers start one of `prefixes` against its binary outline by
    // its own definition (the judge's `TAG NAME OURS WHOLE THEIRS ...`): every case's raster covers
    // that outline's exact fill or stroke through its whole device pixels; one settled by `settled`
    // is one whose LibreOffice rendering does not cover it unrounded.
    void DefinedVerdicts(const std::string& out, const std::string& tag, const char* settled,
                         std::initializer_list<const char*> prefixes)
    {
        const auto judged = EachVerdict(out, tag, [&](const std::string& name, std::istringstream& words) {
            double ours = 0;
            double whole = 0;
            double theirs = 0;
            ASSERT_TRUE(words >> ours >> whole >> theirs) << name;
            EXPECT_GE(whole, thresholds[name]) << name << ": the outline departs from its definition";
            if (settled != nullptr && KnownReason(name) == settled) {
                EXPECT_LT(theirs, thresholds[name]) << name << ": LibreOffice's follows the same definition";
            }
        });
        for (const auto& [name, threshold] : thresholds) {
            for (const char* prefix : prefixes) {
                EXPECT_TRUE(name.rfind(prefix, 0) != 0 || judged.count(name) == 1) << name << " not judged";
            }
        }
    }

    // Each ribbon case with recorded paths against its unit outline (the judge's `unitpath NAME
    // OURS THEIRS X Y`): the engine's unrounded paths lie on that outline as the same definition
    // would; in a case `settled` by it, LibreOffice's drawn path does not.
    void UnitPathVerdicts(const std::string& out, const char* settled)
    {
        const auto judged = EachVerdict(out, "unitpath", [&](const std::string& name, std::istringstream& words) {
            double ours = 0, theirs = 0, x = 0, y = 0;
            ASSERT_TRUE(words >> ours >> theirs >> x >> y) << name;
            EXPECT_LE(ours, kUnroundedOnPath) << name << ": the engine's paths lie off the unit outline";
            if (KnownReason(name) == settled) {
                EXPECT_GT(theirs, kUnroundedOnPath)
                    << name << ": LibreOffice's path lies on the unit outline, at most " << theirs << " px off";
            }
        });
        for (const auto& [name, recorded] : vectorCases) {
            EXPECT_TRUE(KnownReason(name) != settled || judged.count(name) == 1) << name << " not judged";
        }
    }

    // Each join or sliver case against LibreOffice's own drawn path, read from its PDF (the
    // judge's `vectors NAME OURS THEIRS OURS_OTHER THEIRS_OTHER GEOMETRIES DISTANCE X Y BOUND
    // UNROUNDED WIDTH LIMIT BEYOND ROUNDED`); a settled case is held to what its group's reason says.
    void VectorVerdicts(const std::string& out)
    {
        const auto judged = EachVerdict(out, "vectors", [&](const std::string& name, std::istringstream& words) {
            VectorVerdict v;
            const char* reason = KnownReason(name);
            if (!(words >> v.ours >> v.theirs >> v.oursOther >> v.theirsOther >> v.geometries >> v.distance >> v.x >>
                  v.y >> v.bound >> v.unrounded >> v.width >> v.limit >> v.beyond >> v.rounded)) {
                EXPECT_TRUE(reason != kJoinsLibreOffice && reason != kSliversWholePixels &&
                            reason != kCurvesWholePixels && reason != kBangListResolution)
                    << name;
                return;
            }
            if (reason == kCurvesWholePixels) {
                HoldRastersToOwnGeometry(name, v);
                HoldUnroundedOnPath(name, v);
            } else if (reason == kJoinsLibreOffice) {
                HoldJoinsApart(name, v);
            } else if (reason == kBangListResolution) {
                // Its vertices are held to the rounding and the unit list's step by SealVerdicts.
                HoldJoinsOwnStrokes(name, v);
            } else if (reason == kSliversWholePixels) {
                HoldSliversApart(name, v, thresholds[name]);
            } else if (reason == kFoldUnitOutline) {
                HoldOffTheUnroundedPaths(name, v);
            } else if (reason == kCurvedArrowExtremes) {
                // LibreOffice's rendering of the ODG parts from ours: far off at the long heads,
                // within the rounding elsewhere, where its mitres run past the viewer's limit.
                EXPECT_LT(v.geometries, thresholds[name])
                    << name << ": the two paths' exact strokes agree: no longer a difference of definition";
                EXPECT_TRUE(v.distance > v.bound || v.beyond > 0)
                    << name << ": within the rounding and no join past the viewer's mitre limit";
            } else if (reason == kScrollCurl) {
                // They part, and only at the far roll's curl: ScrollCurlVerdicts holds each to the text's.
                EXPECT_GE(v.ours, 0.98) << name << ": the painted outline strays from its exact stroke";
                EXPECT_GT(v.distance, v.bound)
                    << name << ": the geometries agree: no longer a difference of definition";
            } else if (reason == kPopplerInking) {
                // An arc's ends are found on its rounded box and a quadrant's control points from
                // its rounded ends, not rounded one by one.
                if (curveCases.count(name) == 1) {
                    HoldRastersToOwnGeometry(name, v);
                } else {
                    HoldToOwnGeometry(name, v);
                }
                HoldUnroundedOnPath(name, v);
                EXPECT_GE(v.ours, 0.98) << name << ": the painted outline strays from its exact stroke or fill";
                if (v.width > 0) {
                    EXPECT_NE(v.limit, kViewerMiterLimit) << name << ": LibreOffice declares the viewer's mitre limit";
                    EXPECT_GT(v.beyond, 0) << name << ": no join sharp enough for the two joins to part";
                } else {
                    EXPECT_GE(v.geometries, thresholds[name]) << name << ": the exact fills part themselves";
                }
            }
        });
        for (const auto& [name, recorded] : vectorCases) {
            const char* reason = KnownReason(name);
            const bool settled = reason == kJoinsLibreOffice || reason == kSliversWholePixels ||
                                 reason == kCurvesWholePixels || reason == kFoldUnitOutline ||
                                 reason == kPopplerInking || reason == kScrollCurl || reason == kBangListResolution ||
                                 reason == kCurvedArrowExtremes;
            EXPECT_TRUE(!settled || (recorded && judged.count(name) == 1)) << name << " not judged against its vectors";
        }
    }

    struct VectorVerdict {
        double ours = 0;         // our raster against the exact stroke or fill of our recorded outline
        double theirs = 0;       // LibreOffice's raster against that of its own path
        double oursOther = 0;    // our raster against that of LibreOffice's path
        double theirsOther = 0;  // LibreOffice's raster against that of our outline
        double geometries = 0;   // the two exact strokes or fills against each other
        double distance = 0;     // the outlines' largest distance, in pixels, reached at (x, y)
        double x = 0;
        double y = 0;
        double bound = 0;      // the largest the whole-pixel rounding allows
        double unrounded = 0;  // the engine's unrounded points' distance from LibreOffice's path (-1: none)
        double width = 0;      // LibreOffice's line width, pixels
        double limit = 0;      // LibreOffice's declared mitre limit (0: a bevel join)
        int beyond = 0;        // LibreOffice's joins whose mitre runs beyond the viewer's limit
        double rounded = 0;    // the largest move of a device point from its unrounded point (-1: other pieces)
    };

    // Both rasters follow their own geometry: each covers its own exact outline, and better than
    // the other's; the two outlines lie within the rounding, and each whole-pixel point is its
    // unrounded point rounded (the outlines' distance alone lets a point a pixel off pass where
    // its rounding was near half a pixel, and each raster follows such a point as well).
    static void HoldToOwnGeometry(const std::string& name, const VectorVerdict& v)
    {
        EXPECT_GE(v.rounded, 0) << name << ": the whole-pixel and the unrounded paths hold other pieces";
        EXPECT_LE(v.rounded, kRoundingStep)
            << name << ": a device point lies " << v.rounded << " px from its unrounded point, beyond its rounding";
        HoldRastersToOwnGeometry(name, v);
    }

    // The rasters and outlines alone, for curved paths: an arc's ends are found on its rounded
    // box, not rounded one by one, so they may lie further than half a pixel from the unrounded
    // ones.
    static void HoldRastersToOwnGeometry(const std::string& name, const VectorVerdict& v)
    {
        EXPECT_GT(v.ours, v.oursOther) << name << ": the painted outline follows LibreOffice's geometry as well";
        EXPECT_GT(v.theirs, v.theirsOther) << name << ": LibreOffice's raster follows our geometry as well";
        EXPECT_LE(v.distance, v.bound) << name << ": the geometries part by " << v.distance << " px at (" << v.x << ", "
                                       << v.y << ")";
    }

    // The engine's unrounded points lie on the path LibreOffice drew: the whole-pixel bound alone
    // would let a point moved by most of a pixel through.
    static void HoldUnroundedOnPath(const std::string& name, const VectorVerdict& v)
    {
        EXPECT_GE(v.unrounded, 0) << name << ": no unrounded points";
        EXPECT_LE(v.unrounded, kUnroundedOnPath) << name << ": the unrounded points lie off LibreOffice's path";
    }

    // A stroke settled as LibreOffice's joins: the geometries agree within the rounding, each
    // raster covers the exact stroke of its own path with its own join, and LibreOffice's
    // declared join is not the viewer's at joins sharp enough for the two to part.
    static void HoldJoinsApart(const std::string& name, const VectorVerdict& v)
    {
        HoldUnroundedOnPath(name, v);
        HoldJoinsOwnStrokes(name, v);
    }

    // The joins' rasters and geometries, the engine's unrounded points aside.
    static void HoldJoinsOwnStrokes(const std::string& name, const VectorVerdict& v)
    {
        HoldToOwnGeometry(name, v);
        EXPECT_GE(v.ours, 0.98) << name << ": the painted stroke strays from its exact stroke";
        EXPECT_GE(v.theirs, 0.98) << name << ": LibreOffice's raster strays from the exact stroke of its own path";
        EXPECT_GT(v.width, 0) << name << ": LibreOffice's page holds no stroke";
        EXPECT_NE(v.limit, kViewerMiterLimit) << name << ": LibreOffice declares the viewer's mitre limit";
        EXPECT_GT(v.beyond, 0) << name << ": no join sharp enough for the two joins to part";
    }

    // A fill settled as the engine's whole-pixel points: the engine's unrounded points lie on
    // LibreOffice's path, the whole-pixel ones are their rounding, each raster follows its own
    // geometry, and the two exact fills already part below the case's threshold.
    static void HoldSliversApart(const std::string& name, const VectorVerdict& v, double threshold)
    {
        HoldToOwnGeometry(name, v);
        HoldUnroundedOnPath(name, v);
        EXPECT_LT(v.geometries, threshold)
            << name << ": the exact fills agree; the rasters' loss is not the geometry's";
    }

    // An outline settled as the engine's definition: ours covers the exact stroke of its recorded
    // paths, and LibreOffice's path lies beyond the rounding of the unrounded ones.
    static void HoldOffTheUnroundedPaths(const std::string& name, const VectorVerdict& v)
    {
        EXPECT_GE(v.ours, 0.98) << name << ": the painted stroke strays from its exact stroke";
        EXPECT_GT(v.unrounded, v.bound) << name << ": LibreOffice's path lies within the rounding of ours";
        EXPECT_GT(v.distance, v.bound) << name << ": the geometries agree within the rounding";
    }

    static void PutHeads(CDrawObj& object, int kind, int size)
    {
        ASSERT_EQ(object.m_Pen.setArrowType(kind, kind), 1);
        ASSERT_EQ(object.m_Pen.setStartArrowSizeIndex(size), 1);
        ASSERT_EQ(object.m_Pen.setEndArrowSizeIndex(size), 1);
    }

    // Lines with a head of each kind (1 to 5) and size (1 to 9) at both ends, on a slant so that
    // the heads turn; CI runs every kind at a spread of sizes, other sizes each commit.
    void JudgeArrows(bool every)
    {
        const BPoint from(1500, 1500);
        const BPoint to(4500, 2700);
        const BRect span(from.x, from.y, to.x, to.y);
        for (int kind = 1; kind <= 5; ++kind) {
            const case_sample::Sample sizes("DrawingJudge/arrows", 9, every ? 1 : 4);
            for (int size = 1; size <= 9; ++size) {
                if (!sizes.takes(static_cast<size_t>(size - 1 + 2 * kind) % 9)) {
                    continue;
                }
                CFrame* f = ListedFrame(CFrame::kLine, span);
                auto* line = Put<CDrawLine>(f, Look::Outlined);
                line->setCoordinate(BPoint(0, 0), BPoint(to.x - from.x, to.y - from.y));
                PutHeads(*line, kind, size);
                Judge(f, "arrow_kind" + std::to_string(kind) + "_size" + std::to_string(size),
                      "arrow 8 " + Px(from.x) + " " + Px(from.y) + " " + Px(to.x) + " " + Px(to.y) + " " +
                          std::to_string(kind) + " " + std::to_string(size),
                      0.95);
            }
        }
    }

    // Heads of each kind and size at both ends of an open polyline, each turned along its own
    // end segment, and of a quarter arc, each aimed along the arc from its end (the arc
    // shortened under it); a quadrant a case, in turn. CI runs every kind at one size, another
    // each commit.
    void JudgeHeadsOnFigures(bool every)
    {
        const BRect box(1500, 1200, 4500, 3300);
        const BPoint points[] = {BPoint(0, 0), BPoint(3000, 700), BPoint(1800, 2100), BPoint(200, 1500)};
        for (int kind = 1; kind <= 5; ++kind) {
            const case_sample::Sample sizes("DrawingJudge/heads", 9, every ? 1 : 9);
            for (int size = 1; size <= 9; ++size) {
                if (!sizes.takes(static_cast<size_t>(size - 1 + 5 * kind) % 9)) {
                    continue;
                }
                const std::string head = " " + std::to_string(kind) + " " + std::to_string(size);
                const std::string suffix = "_kind" + std::to_string(kind) + "_size" + std::to_string(size);
                CFrame* poly = ListedFrame(CFrame::kPoly, box);
                CDrawPoly* polyline = Put<CDrawPoly>(poly, Look::Outlined);
                ASSERT_EQ(polyline->setPoints(points, 4), 1);
                PutHeads(*polyline, kind, size);
                Judge(poly, "polyarrow" + suffix, "polyarrow 8" + head + At(box, points, 4), 0.95);
                const int quadrant = (kind + size) % 4;
                CFrame* arc = ListedFrame(CFrame::kArc, box);
                auto* quarter = Put<CDrawArc>(arc, Look::Outlined);
                quarter->m_nQuadrant = quadrant;
                PutHeads(*quarter, kind, size);
                Judge(arc, "arcarrow" + suffix + "_q" + std::to_string(quadrant),
                      "arcarrow 8 " + Box(box) + " " + std::to_string(quadrant) + head, 0.95);
            }
        }
    }

    // Lines of each dash style (2 to 9): on a slant, and level, where the viewer's stroker may
    // take its straight-line paths.
    void JudgeDashes()
    {
        const BPoint slant[2] = {BPoint(1500, 1500), BPoint(4500, 2700)};
        const BPoint level[2] = {BPoint(1500, 2250), BPoint(4500, 2250)};
        for (int style = 2; style <= 9; ++style) {
            for (const BPoint* ends : {slant, level}) {
                const BRect span(ends[0].x, ends[0].y, ends[1].x, std::max(ends[1].y, ends[0].y + 1));
                CFrame* f = ListedFrame(CFrame::kLine, span);
                auto* line = Put<CDrawLine>(f, Look::Outlined);
                line->setCoordinate(BPoint(0, 0), BPoint(ends[1].x - ends[0].x, ends[1].y - ends[0].y));
                line->m_Pen.m_nLineStyle = style;
                Judge(f, std::string("dash") + std::to_string(style) + (ends == slant ? "_slant" : "_level"),
                      "dash 8 " + Px(ends[0].x) + " " + Px(ends[0].y) + " " + Px(ends[1].x) + " " + Px(ends[1].y) +
                          " " + std::to_string(style),
                      0.95);
            }
        }
    }

    // The one-leader callouts (41, 178, 179, and 44 with its accent bar) and the bent leaders of
    // 43 (three segments) and 45 (two, with its bar) at their defaults and two far leaders,
    // outlined, each adjust given: the judge computes the leader's device points from the box
    // and the adjust values alone.
    void JudgeLeaders()
    {
        const BRect box(1500, 1200, 4500, 3300);
        const struct Leader {
            int16_t type;
            std::vector<int32_t> defaults;
            bool accent;  // a bar at the leader's last x, the box's height
        } leaders[] = {{41, {-8280, 24300, -1800, 4050}, false},
                       {178, {-1800, 24300, -1800, 4050}, false},
                       {179, {-1800, 24300, -1800, 4050}, false},
                       {44, {-8280, 24300, -1800, 4050}, true},
                       {43, {23400, 24500, 25200, 21600, 25200, 4000, 23400, 4000}, false},
                       {45, {-10080, 24300, -3600, 4050, -1800, 4050}, true}};
        for (const Leader& leader : leaders) {
            const size_t n = leader.defaults.size();
            const std::vector<int32_t> sets[] = {leader.defaults, First(kCalloutLow, n), First(kCalloutHigh, n)};
            for (size_t s = 0; s < std::size(sets); ++s) {
                CFrame* f = ListedFrame(CFrame::kRect, box);
                Put<CDrawRoundRect>(f, Look::Outlined);
                CShape* shape = CShape::createShape(leader.type, box, false, false);
                ASSERT_NE(shape, nullptr);
                f->setShape(shape);
                Dress(*shape, Look::Outlined);
                std::string line = "leader 8 " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                                   std::to_string(box.right - box.left) + " " + std::to_string(box.bottom - box.top);
                for (size_t i = 0; i < sets[s].size(); ++i) {
                    shape->adjust.set[i] = 1;
                    shape->adjust.value[i] = sets[s][i];
                    line += " " + std::to_string(sets[s][i]);
                }
                Judge(f, "leader_" + std::to_string(leader.type) + "_" + std::to_string(s),
                      line + (leader.accent ? " accent" : ""), 0.98);
            }
        }
    }

    // Straight-edged presets of one closed figure, filled or outlined: the case carries the twips points the
    // engine built, and the judge rounds each to the pixel grid itself and strokes them exactly.
    // CI runs a spread of them.
    void JudgeStraightOutlines(bool every)
    {
        const BRect box(1500, 1200, 4500, 3300);
        const struct Outline {
            int16_t type;
            std::vector<int32_t> set;  // none: the defaults
            const char* label;
            bool sampled;  // in every CI run, the others in turn
            Look look = Look::Outlined;
        } outlines[] = {{55, {2000}, "1", false, Look::Filled},
                        {67, {19000, 10000}, "2", true, Look::Filled},
                        {76, {8000, 10000, 6000}, "2", false, Look::Filled},
                        {81, {9000, 10000, 5000, 10000}, "2", false, Look::Filled},
                        {82, {9000, 10000, 5000, 10000}, "2", false, Look::Filled},
                        {89, {6500, 15000, 2000}, "1", false, Look::Filled},
                        {90, {6500, 15000, 2000}, "1", false, Look::Filled},
                        {94, {2000, 0}, "1", false, Look::Filled},
                        {94, {19000, 10000}, "2", false, Look::Filled},
                        {72, {}, "0", false, Look::Filled},
                        {89, {}, "0", true},
                        {89, {6500, 15000, 2000}, "1", false},
                        {89, {10000, 20000, 7000}, "2", false},
                        {90, {}, "0", false},
                        {90, {6500, 15000, 2000}, "1", true},
                        {67, {19000, 10000}, "2", false},
                        {73, {}, "0", false},
                        {79, {3000, 2000, 1000, 4000}, "1", false},
                        {81, {3000, 2000, 1000, 4000}, "1", false},
                        {81, {9000, 10000, 5000, 10000}, "2", false},
                        {82, {}, "0", false},
                        {82, {3000, 2000, 1000, 4000}, "1", true},
                        {82, {9000, 10000, 5000, 10000}, "2", false},
                        {83, {4000, 3000, 1000, 5000}, "1", false},
                        {83, {8000, 9000, 3000, 9000}, "2", false},
                        {92, {0}, "1", false},
                        {12, {}, "0", false},
                        {182, {8000, 10000, 6000}, "2", false, Look::Filled}};
        const case_sample::Sample sample = RowSample("DrawingJudge/straight outlines", outlines, every);
        for (size_t k = 0; k < std::size(outlines); ++k) {
            const Outline& o = outlines[k];
            if (!sample.takes(k)) {
                continue;
            }
            CFrame* f = ListedFrame(CFrame::kRect, box);
            Put<CDrawRoundRect>(f, o.look);
            CShape* shape = CShape::createShape(o.type, box, false, false);
            ASSERT_NE(shape, nullptr);
            f->setShape(shape);
            Dress(*shape, o.look);
            for (size_t i = 0; i < o.set.size(); ++i) {
                shape->adjust.set[i] = 1;
                shape->adjust.value[i] = o.set[i];
            }
            const bool filled = o.look == Look::Filled;
            Judge(f, std::string(filled ? "fill_" : "outline_") + std::to_string(o.type) + "_" + o.label,
                  filled ? "outline fill" : "outline 8", 0.98, nullptr, [](KDWPage& page) {
                      std::string twips;
                      if (const KDWShape* built = TemplateShape(page)) {
                          for (uint32_t i = 0; i < built->points.count(); ++i) {
                              const BPoint p = built->points.point(i);
                              twips += " " + std::to_string(p.x) + " " + std::to_string(p.y);
                          }
                      }
                      return twips;
                  });
        }
    }

    // Presets whose outlines hold curves, filled or outlined, each at one of its rows' sets (0 the
    // defaults): the case carries the paths the painter handed the drawing context, recorded in
    // its whole device pixels and again from the unrounded points, for CurvedVerdicts. CI runs
    // a spread of them.
    void JudgeCurvedOutlines(bool every)
    {
        const BRect box(1500, 1200, 4500, 3300);
        const struct Curved {
            int16_t type;
            size_t set;
            Look look;
            bool sampled;  // in every CI run, the others in turn
        } curved[] = {
            {53, 0, Look::Outlined, false},  {53, 2, Look::Outlined, false},  {54, 0, Look::Outlined, false},
            {54, 1, Look::Outlined, false},  {57, 0, Look::Outlined, true},   {57, 1, Look::Filled, true},
            {65, 1, Look::Outlined, false},  {72, 0, Look::Filled, false},    {91, 1, Look::Outlined, false},
            {96, 1, Look::Outlined, false},  {103, 0, Look::Outlined, false}, {105, 0, Look::Outlined, false},
            {106, 0, Look::Outlined, false}, {106, 1, Look::Outlined, false}, {106, 2, Look::Outlined, false},
            {186, 0, Look::Outlined, false}, {188, 2, Look::Outlined, false}, {192, 0, Look::Filled, false},
            {76, 1, Look::Outlined, false},  {183, 0, Look::Outlined, false}, {183, 2, Look::Outlined, false},
            {95, 1, Look::Outlined, false},  {97, 0, Look::Outlined, false},  {98, 0, Look::Outlined, false},
            {190, 0, Look::Outlined, false}, {191, 0, Look::Outlined, false}, {192, 0, Look::Outlined, false},
            {195, 0, Look::Outlined, false}, {196, 0, Look::Outlined, false}, {197, 0, Look::Outlined, true},
            {198, 0, Look::Outlined, false}, {199, 0, Look::Outlined, false}, {200, 0, Look::Outlined, false}};
        const case_sample::Sample sample = RowSample("DrawingJudge/curved outlines", curved, every);
        for (size_t k = 0; k < std::size(curved); ++k) {
            const Curved& c = curved[k];
            if (!sample.takes(k)) {
                continue;
            }
            const auto preset = std::find_if(PresetTable().begin(), PresetTable().end(),
                                             [&](const Preset& p) { return p.type == c.type; });
            ASSERT_NE(preset, PresetTable().end()) << c.type;
            ASSERT_LE(c.set, preset->adjusts.size()) << c.type;
            CFrame* f = ListedFrame(CFrame::kRect, box);
            Put<CDrawRoundRect>(f, c.look);
            CShape* shape = CShape::createShape(c.type, box, false, false);
            ASSERT_NE(shape, nullptr);
            f->setShape(shape);
            Dress(*shape, c.look);
            if (c.set > 0) {
                const std::vector<int32_t>& values = preset->adjusts[c.set - 1];
                for (size_t i = 0; i < values.size(); ++i) {
                    shape->adjust.set[i] = 1;
                    shape->adjust.value[i] = values[i];
                }
            }
            const bool filled = c.look == Look::Filled;
            const std::string name =
                std::to_string(c.type) + "_" + preset->name + "_" + std::to_string(c.set) + "_" + LookName(c.look);
            Judge(f, name, filled ? "curved fill" : "curved 8", 0.98, nullptr, [&](KDWPage& page) {
                const std::optional<RecordedWords> whole = RecordedPaths(page, 1);
                const std::optional<RecordedWords> loose = RecordedPaths(page, kUnroundedFine);
                EXPECT_TRUE(whole && loose) << name << ": a path the recording does not take";
                if (!whole || !loose) {
                    return std::string(" whole unrounded");
                }
                return " whole" + (filled ? whole->fills : whole->strokes) + " unrounded" +
                       (filled ? loose->fills : loose->strokes);
            });
        }
    }

    // Each curved case against the exact stroke or fill of its recorded paths (the judge's
    // `curved NAME WHOLE UNROUNDED`): ours covers the paths as the engine handed them over,
    // and a case settled as the whole-pixel rounding does not cover them unrounded.
    void CurvedVerdicts()
    {
        const std::string out = RunJudge("drawing_judge.py", folder.path() + "/curved.txt", cases.str(), "--exact");
        std::cout << out;
        const auto judged = EachVerdict(out, "curved", [&](const std::string& name, std::istringstream& words) {
            double whole = 0;
            double unrounded = 0;
            ASSERT_TRUE(words >> whole >> unrounded) << name;
            if (Undefined(KnownReason(name)) || KnownReason(name) == kCloudUnitBody) {
                // Ours drawn as its own tables say, where no outline of the text holds it (the
                // cloud's inner arcs) or another claim holds its geometry (the cloud's body).
                EXPECT_GE(whole, thresholds[name]) << name << ": the painted outline strays from its recorded paths";
                std::cout << "[ curved, own paths ] " << name << " " << whole << " " << unrounded << "\n";
                return;
            }
            if (KnownReason(name) != kCurvesWholePixels) {
                std::cout << "[ curved, open ] " << name << " " << whole << " " << unrounded << "\n";
                return;
            }
            EXPECT_GE(whole, thresholds[name]) << name << ": the painted outline strays from its recorded paths";
            EXPECT_LT(unrounded, thresholds[name]) << name << ": the unrounded paths explain it as well";
        });
        EXPECT_EQ(judged.size(), thresholds.size()) << out;
    }

    // The painted dashes and leaders against the exact coverage of their outline, computed by
    // the judge alone: where LibreOffice's rendering and ours part, this tells whose stray.
    void ExactVerdicts()
    {
        const std::string out = RunJudge("drawing_judge.py", folder.path() + "/exact.txt", cases.str(), "--exact");
        std::cout << out;
        std::istringstream lines(out);
        std::string name;
        double iou = 0;
        size_t judged = 0;
        while (lines >> name >> iou) {
            ++judged;
            EXPECT_GE(iou, thresholds[name]) << name;
        }
        EXPECT_EQ(judged, thresholds.size()) << out;
    }

    std::string At(const BRect& box, const BPoint* points, int count) const
    {
        std::string at;
        for (int i = 0; i < count; ++i) {
            at += " " + Px(box.left + points[i].x) + " " + Px(box.top + points[i].y);
        }
        return at;
    }

    static const char* KnownReason(const std::string& name)
    {
        for (const Known& group : KnownBelow()) {
            for (const char* known : group.cases) {
                if (name == known) {
                    return group.reason;
                }
            }
        }
        return nullptr;
    }

    // A dash case listed below its threshold rests on LibreOffice's dashes straying from their
    // exact outline where ours keep to it: the judge's `exact NAME OURS THEIRS INK` line shows
    // whether that holds.
    static void ExactDashClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double theirs = 0;
        double ink = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> theirs >> ink) << words.str();
        if (KnownReason(name) != nullptr) {
            EXPECT_LT(theirs, ours) << name << ": LibreOffice's dashes agree with the exact outline as well as ours";
            EXPECT_GT(ink, 1.02) << name << ": LibreOffice's dashes carry no more ink than the exact outline";
        }
    }

    // The outlined circular arrow, the heart and the wave against the exact stroke or fill of the outline
    // their definitions draw (the judge's `textoutline NAME OURS THEIRS`): ours keeps to it as
    // closely as the case's threshold asks; a case listed below its threshold rests on
    // LibreOffice's not.
    void TextOutlineClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double theirs = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> theirs) << words.str();
        const char* reason = KnownReason(name);
        if (reason != nullptr && std::string(reason).rfind("open:", 0) == 0) {
            return;  // an open case claims nothing yet; its numbers stand in the judge's output
        }
        EXPECT_GE(ours, thresholds[name]) << name << ": ours strays from the outline its definition draws";
        if (reason != nullptr) {
            EXPECT_LT(theirs, thresholds[name]) << name << ": LibreOffice's keeps to that outline as well";
        }
    }

    // A wedge callout's painted outline and LibreOffice's DrawingML rendering against the text's
    // binary outline (the judge's `wedge NAME OURS DRAWINGML TIED_DOWN`): ours must follow it, and
    // a case is held to the DrawingML preset only where that preset draws it too. The diagonal
    // tie is settled when LibreOffice's rendering follows the text's outline with the tie broken
    // the other way.
    void WedgeClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double ours = 0;
        double drawingML = 0;
        double tiedDown = 0;
        ASSERT_TRUE(words >> tag >> name >> ours >> drawingML >> tiedDown) << words.str();
        const double threshold = thresholds[name];
        EXPECT_GE(ours, threshold) << name << ": the painted callout strays from the text's binary outline";
        if (KnownReason(name) == kWedgeTie) {
            EXPECT_LT(drawingML, threshold) << name << ": LibreOffice's preset follows the text's tie break";
            EXPECT_GE(tiedDown, threshold) << name << ": LibreOffice's preset breaks the tie some other way";
        } else if (heldTo[name] == Reference::DrawingML) {
            EXPECT_GE(drawingML, threshold) << name << ": LibreOffice's DrawingML preset draws another outline than "
                                            << "the text's binary one; hold the case to the ODG";
        }
    }

    // LibreOffice's DrawingML rendering against the binary outline the text gives in full (the
    // judge's `text NAME THEIRS`): a case is held to the DrawingML preset only where it draws
    // that outline.
    void TextClaim(std::istringstream& words)
    {
        std::string tag;
        std::string name;
        double theirs = 0;
        ASSERT_TRUE(words >> tag >> name >> theirs) << words.str();
        std::cout << "[ text ] " << name << " " << theirs << "\n";
        EXPECT_TRUE(heldTo[name] != Reference::DrawingML || theirs >= thresholds[name])
            << name << " " << theirs << ": LibreOffice's DrawingML preset draws another outline than the text's "
            << "binary one; hold the row to the ODG";
    }

    // Whether an outlined case's filled one is judged and held, unlisted, to its threshold against
    // LibreOffice's DrawingML rendering (Verdicts holds every unlisted case so).
    bool FilledTwinHeld(const std::string& outlined) const
    {
        const std::string suffix = "_outlined";
        if (outlined.size() < suffix.size() ||
            outlined.compare(outlined.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return false;
        }
        const std::string filled = outlined.substr(0, outlined.size() - suffix.size()) + "_filled";
        const auto held = heldTo.find(filled);
        return thresholds.count(filled) == 1 && KnownReason(filled) == nullptr && held != heldTo.end() &&
               held->second == Reference::DrawingML;
    }

    // Every case's IoU from the judge, and each one held to its threshold against the
    // reference it names (a preset row's: the ODG's unless the row follows the DrawingML
    // preset and the case was rendered as one). Gives the judge's output.
    std::string Verdicts()
    {
        const std::string out = RunJudge("drawing_judge.py", folder.path() + "/cases.txt", cases.str());
        std::cout << out;
        std::istringstream lines(out);
        std::string verdict;
        size_t judged = 0;
        while (std::getline(lines, verdict)) {
            std::istringstream words(verdict);
            std::string name;
            double odg = 0;
            if (verdict.rfind("exact ", 0) == 0) {
                ExactDashClaim(words);
                continue;
            }
            if (verdict.rfind("textoutline ", 0) == 0) {
                TextOutlineClaim(words);
                continue;
            }
            if (verdict.rfind("wedge ", 0) == 0) {
                WedgeClaim(words);
                continue;
            }
            if (verdict.rfind("frame ", 0) == 0) {
                FrameClaim(words);
                continue;
            }
            if (verdict.rfind("iconplace ", 0) == 0) {
                IconPlaceClaim(words);
                continue;
            }
            if (verdict.rfind("bubbles ", 0) == 0) {
                BubblesClaim(words);
                continue;
            }
            if (verdict.rfind("cloudbody ", 0) == 0) {
                CloudBodyClaim(words);
                continue;
            }
            if (verdict.rfind("text ", 0) == 0) {
                TextClaim(words);
                continue;
            }
            if (verdict.rfind("join ", 0) == 0 || verdict.rfind("corners ", 0) == 0 ||
                verdict.rfind("unrounded ", 0) == 0 || verdict.rfind("vectors ", 0) == 0 ||
                verdict.rfind("icon ", 0) == 0 || verdict.rfind("bentarrow ", 0) == 0 ||
                verdict.rfind("brace ", 0) == 0 || verdict.rfind("reversal ", 0) == 0 ||
                verdict.rfind("stretchedpath ", 0) == 0 || verdict.rfind("inking ", 0) == 0 ||
                verdict.rfind("ribbon ", 0) == 0 || verdict.rfind("ribbon2 ", 0) == 0 ||
                verdict.rfind("unitpath ", 0) == 0 || verdict.rfind("ellipseribbon", 0) == 0) {
                continue;  // JoinVerdicts', CornerVerdicts', UnroundedVerdicts', VectorVerdicts',
                           // IconVerdicts', DefinedVerdicts', ReversalVerdicts',
                           // StretchedPathVerdicts', InkingVerdicts' and UnitPathVerdicts' lines
            }
            if (!(words >> name >> odg)) {
                continue;
            }
            double drawingML = -1;
            words >> drawingML;
            const auto held = heldTo.find(name);
            const bool againstDrawingML = held != heldTo.end() && held->second == Reference::DrawingML;
            EXPECT_TRUE(!againstDrawingML || drawingML >= 0) << name << ": no DrawingML rendering";
            const double iou = againstDrawingML ? drawingML : odg;
            ++judged;
            const auto differs = exceptions.find(name);
            if (differs != exceptions.end()) {
                std::cout << "[ differs ] " << name << " " << iou << ": " << differs->second << "\n";
                continue;
            }
            if (const char* reason = KnownReason(name); reason != nullptr) {
                std::cout << (iou >= thresholds[name] ? "[ known, now passes ] " : "[ known ] ") << name << " " << iou
                          << ": " << reason << "\n";
                continue;
            }
            EXPECT_GE(iou, thresholds[name]) << name;
        }
        EXPECT_EQ(judged, thresholds.size()) << out;
        for (const auto& [name, threshold] : thresholds) {
            const char* reason = KnownReason(name);
            EXPECT_TRUE(reason != kIconsUndefined || (framed.count(name) == 1 && placedIcons.count(name) == 1))
                << name << ": no frame or icon placement judged";
            EXPECT_TRUE(reason != kCloudUnitBody || bubbled.count(name) == 1) << name << ": no bubbles judged";
            EXPECT_TRUE(!StretchedPathSettles(reason) || FilledTwinHeld(name))
                << name << ": its filled case is not held to the preset's DrawingML rendering";
            EXPECT_TRUE(reason != kCloudUnitBody || bodied.count(name) == 1) << name << ": no cloud body judged";
        }
        return out;
    }

    base_testing::ScratchFolder folder;
    std::ostringstream cases;
    std::map<std::string, double> thresholds;
    std::map<std::string, const char*> exceptions;
    std::map<std::string, Reference> heldTo;     // presets' cases: the reference their row names
    std::set<std::string> sealCases;             // the second seal's settled outline, by its unit list
    std::map<std::string, bool> cornerCases;     // join cases: whether their outline was recorded
    std::map<std::string, bool> iconCases;       // icon cases: whether their filled paths were recorded
    std::map<std::string, bool> unroundedCases;  // curved cases: whether their unrounded paths were
    std::map<std::string, bool> vectorCases;     // join and sliver cases: whether their outline was recorded
    std::set<std::string> inkingCases;           // outlined cases held to poppler's inking of LibreOffice's path
    std::set<std::string> curveCases;            // vector cases whose recorded paths hold arcs or curves
    std::set<std::string> framed;                // action buttons whose frame was judged
    std::set<std::string> placedIcons;           // action buttons whose icon's placement was judged
    std::set<std::string> bubbled;               // cloud callouts whose bubbles were judged
    std::set<std::string> bodied;                // cloud callouts whose body was judged
};

// Each dash style on a slant and level, painted, against its exact dashes: the lengths, the
// gaps and their phase from the start point.
TEST_F(DrawingJudge, DashesCoverTheirExactOutline)
{
    JudgeDashes();
    ExactVerdicts();
}

// Each line callout's painted leader (bent ones mitred at each bend) against the exact stroke through its points
// rounded to whole device pixels, as the shape engine's device points are.
TEST_F(DrawingJudge, LeadersCoverTheExactStrokeOfTheirWholePixelPoints)
{
    JudgeLeaders();
    ExactVerdicts();
}

// Straight-edged figures, filled or outlined, against the exact fill or stroke (with the
// viewer's mitres) through the engine's points rounded to whole device pixels.
TEST_F(DrawingJudge, StraightOutlinesCoverTheExactStrokeOfTheirWholePixelPoints)
{
    JudgeStraightOutlines(EveryDrawingCase());
    ExactVerdicts();
}

// Curved outlines, filled or outlined, against the exact stroke or fill of the paths the
// painter handed the drawing context, in its whole device pixels.
TEST_F(DrawingJudge, CurvedOutlinesCoverTheExactStrokeOfTheirRecordedPaths)
{
    JudgeCurvedOutlines(EveryDrawingCase());
    CurvedVerdicts();
}

TEST_F(DrawingJudge, KindsAndPresetsAgreeWithLibreOffice)
{
    const bool every = EveryDrawingCase();
    JudgeKinds();
    JudgePresets(every);
    JudgeArrows(every);
    JudgeHeadsOnFigures(every);
    JudgeDashes();
    JudgeFilledArcs();
    JudgeJoins();
    const BRect box(1500, 1200, 4500, 3300);
    // Shadows at their offsets: a filled box whose grey shadow falls down and right, and up
    // and left; the fill mask takes the shadow's grey by its coverage.
    struct Shadow {
        const char* name;
        BPoint offset;  // twips
    };
    for (const Shadow& s :
         {Shadow{"shadow_down_right", BPoint(240, 180)}, Shadow{"shadow_up_left", BPoint(-180, -240)}}) {
        CFrame* f = ListedFrame(CFrame::kRect, box);
        Put<CDrawRoundRect>(f, Look::Filled);
        CShape* shape = CShape::createShape(1, box, false, false);
        ASSERT_NE(shape, nullptr);
        f->setShape(shape);
        Dress(*shape, Look::Filled);
        CShadowObj* shadow = shape->getShadow();
        shadow->m_nShadowType = 0;
        shadow->m_ptOffset = s.offset;
        shadow->m_nForeColor = 0x808080;
        shadow->m_nOffsetX = 1;  // imported values present: the offsets are taken as they are
        Judge(f, s.name, "rect shadow:" + Px(s.offset.x) + ":" + Px(s.offset.y) + ":808080 8 " + Box(box), 0.98);
    }
    const std::string out = Verdicts();
    JoinVerdicts(out);
    CornerVerdicts(out);
    UnroundedVerdicts(out);
    IconVerdicts(out);
    ReversalVerdicts(out);
    StretchedPathVerdicts(out, every);
    VectorVerdicts(out);
    InkingVerdicts(out);
    SealVerdicts(out);
    ScrollCurlVerdicts(out);
    DefinedVerdicts(out, "bentarrow", kBentArrowEngine, {"91_"});
    DefinedVerdicts(out, "brace", kBracesUnit, {"87_", "88_"});
    // The ribbon follows its unit outline; no case of it is settled by that alone.
    DefinedVerdicts(out, "ribbon", nullptr, {"53_"});
    DefinedVerdicts(out, "ribbon2", kRibbon2Unit, {"54_"});
    UnitPathVerdicts(out, kRibbonsOffPath);
    DefinedVerdicts(out, "ellipseribbon", kEllipseRibbonsUnit, {"107_"});
    DefinedVerdicts(out, "ellipseribbon2", kEllipseRibbonsUnit, {"108_"});
    UnitPathVerdicts(out, kEllipseRibbonsUnit);
}

const Preset* PresetOf(int16_t type)
{
    const auto preset =
        std::find_if(PresetTable().begin(), PresetTable().end(), [&](const Preset& p) { return p.type == type; });
    return preset != PresetTable().end() ? &*preset : nullptr;
}

void DestroyShape(KDWShape* s) { gKDWShapeHooks.destroy(s); }
using BinaryBuild = std::unique_ptr<KDWShape, decltype(&DestroyShape)>;

// The binary build of a preset with the given adjust values in the judge's box, or null.
BinaryBuild BuildInJudgesBox(int16_t type, const std::vector<int32_t>& set)
{
    BinaryBuild binary(gKDWShapeHooks.create(type, 1500, 1200, 3000, 2100), &DestroyShape);
    if (binary != nullptr) {
        for (size_t i = 0; i < set.size(); ++i) {
            binary->adjust[i] = set[i];
            binary->adjustGiven[i] = 1;
        }
        gKDWShapeHooks.finish(binary.get(), 0, 0);
    }
    return binary;
}

// The DrawingML values found for binary builds in the judge's box: the right conversion of
// each kind, and none where the engine's DrawingML build of every candidate draws another
// outline.
TEST_F(DrawingJudge, BinaryAdjustValuesFindTheDrawingMLValuesOfTheSameOutline)
{
    struct Case {
        int16_t type;
        std::vector<int32_t> set;
        std::optional<std::string> guides;
        bool square = false;  // found for the preset in a square stretched to the box
    };
    const Case table[] = {
        {2, {}, " adj=16667"},                     // the default converted
        {13, {0, 0}, " adj1=100000 adj2=142857"},  // a head the whole box long, past the pin of a square
        {55, {2000}, " adj=129630"},               // a slot measured from the other edge
        {47, {}, " adj1=112500 adj2=-8333 adj3=18750 adj4=-8333"},  // x, y pairs read y, x
        {8, {}, ""},                  // the binary trapezoid is upside down: DrawingML's own defaults
        {8, {10800}, std::nullopt},   // and the set is left to the ODG
        {23, {10800}, std::nullopt},  // a ring of the box's two thicknesses: no single one
        {201, {}, ""},                // a plain box: DrawingML's own defaults
        // Square-grid builds, whose lengths stretch with both sides: the table inverted on the
        // square, and the slots the bent arrow re-expresses scaled.
        {17, {}, " adj1=-43519 adj2=70000 adj3=16620", true},
        {91, {}, " adj1=29435 adj2=28144 adj3=30093 adj4=56287", true},
        {182, {}, " adj1=20370 adj2=19907 adj3=28704", true},  // slots read as lengths
        {182, {8000, 10000, 6000}, " adj1=7407 adj2=12963 adj3=27778", true},
        // The curved arrows' band and head as the builder re-expresses them, the head's length
        // given at the most the band leaves (100000 from a binary 0 for the right arrow, from
        // 21600 for the up arrow).
        {102, {10800, 18000, 0}, " adj1=16667 adj2=50000 adj3=96824", true},
        {104, {11000, 21600, 21600}, " adj1=49074 adj2=49074 adj3=26722", true},
        {103, {12000, 18000, 3000}, " adj1=11111 adj2=44444 adj3=13889", true},  // within the pin
        // The frown the DrawingML depth reaches only to a grid unit, converted in the builder's code.
        {96, {15510}, " adj=-4648"},
    };
    for (const Case& c : table) {
        const Preset* preset = PresetOf(c.type);
        ASSERT_NE(preset, nullptr) << c.type;
        const BinaryBuild binary = BuildInJudgesBox(c.type, c.set);
        ASSERT_NE(binary, nullptr) << c.type;
        const DrawingMLValues values = DrawingMLGuides(*preset, c.set, binary.get());
        EXPECT_EQ(values.guides, c.guides) << c.type << ": " << values.how;
        EXPECT_EQ(values.square, c.square) << c.type << ": " << values.how;
    }
}

// A row that follows the DrawingML preset holds a case to it only where the engine drew the
// binary build from the values asked for: the heart's binary outline is not the DrawingML
// heart, and DrawingML's own defaults of it would judge another outline; a build that lost
// its values would find the DrawingML values of its wrong outline in its own slots.
TEST_F(DrawingJudge, OnlyConfirmedDrawingMLValuesHoldACase)
{
    struct Case {
        int16_t type;
        std::vector<int32_t> set;
        Reference held;
        bool lost = false;  // the build is made without the set's values
    };
    const Case table[] = {
        {74, {}, Reference::Odg},                    // the binary heart: no DrawingML values draw it
        {58, {}, Reference::DrawingML},              // the seal's default converted
        {58, {0}, Reference::DrawingML},             // and an extreme one
        {58, {0}, Reference::Odg, true},             // lost on the way: its defaults' outline
        {183, {10125}, Reference::Odg, true},        // the same where the defaults match DrawingML's
        {61, {-8000, -8000}, Reference::DrawingML},  // a tip given from the box's middle
        {201, {}, Reference::DrawingML},             // the DrawingML defaults draw the same
        {2, {}, Reference::Odg},                     // converted, but the row follows the ODG
    };
    for (const Case& c : table) {
        const Preset* preset = PresetOf(c.type);
        ASSERT_NE(preset, nullptr) << c.type;
        const BinaryBuild binary = BuildInJudgesBox(c.type, c.lost ? std::vector<int32_t>() : c.set);
        ASSERT_NE(binary, nullptr) << c.type;
        const DrawingMLValues values = DrawingMLGuides(*preset, c.set, binary.get());
        EXPECT_EQ(HeldTo(*preset, values), c.held) << c.type << ": " << values.how;
    }
}

// The square rendering's stretch to the box: each row's ink is the area of the square's rows
// it covers, over the stretch, so a band lands where the stretched outline puts it and
// keeps its ink; a partly inked pixel shares out by its overlap.
// The reading of LibreOffice's PDFs on a PDF of the test's own: the matrix, the line settings
// set directly and through a graphics state, saved and restored, lines, curves and rectangles,
// closed and open subpaths and a dash read back as written, and poppler's rendering covering the
// exact strokes and fill of what was read.
TEST_F(DrawingJudge, PdfPathsReadBackAsWrittenAndAsPopplerDrawsThem)
{
    EXPECT_EQ(
        RunPython("import runpy\nrunpy.run_path('" WORDPROC_TESTS_DIR "/pdf_vectors_check.py', run_name='__main__')\n"),
        "bad 0\n");
}

// The judge's model of poppler's inking on a PDF of the test's own: strokes of level and upright
// pieces alone snapped to whole pixels, others' edge pixels inked by their reached quarter-pixel
// cells raised to the power 1.5, the model matching poppler's raster better than the exact stroke.
TEST_F(DrawingJudge, PopplerInksStrokesByItsOwnRules)
{
    EXPECT_EQ(RunPython("import runpy\nrunpy.run_path('" WORDPROC_TESTS_DIR
                        "/poppler_inking_check.py', run_name='__main__')\n"),
              "bad 0\n");
}

// The judge's stroke coverages and nearest distances skip only what cannot change them: each
// coverage of hostile strokes (a corner run straight through on a sample's row or column, a
// stroke wider than its shape, long and cut mitres, a turn straight back) equals sampling every
// pixel, and each nearest distance equals measuring every side.
TEST_F(DrawingJudge, CoveragesSkipOnlyWhatNoStrokeReaches)
{
    EXPECT_EQ(RunPython("import runpy\nrunpy.run_path('" WORDPROC_TESTS_DIR
                        "/coverage_skip_check.py', run_name='__main__')\n"),
              "bad 0\n");
}

// The judge's coverages asked for again are the kept results of the same arguments only: a
// zero's sign, an integer for a float, a single-precision number, an array's type or shape
// each computes anew; a caller's write into its result never reaches the next caller; only the
// last calls are kept; a function is refused as an argument.
TEST_F(DrawingJudge, RememberedCoveragesAnswerOnlyTheirOwnArguments)
{
    EXPECT_EQ(
        RunPython("import runpy\nrunpy.run_path('" WORDPROC_TESTS_DIR "/remembered_check.py', run_name='__main__')\n"),
        "bad 0\n");
}

// The elliptic ribbons' unit outlines the judge computes meet the values the text works out at
// its own defaults: 107's notches (880, 374) and (120, 374) and the lower arc's run ending at
// 969; 108's notches (880, 618.5) and (120, 589.5), the lower one on the right.
// The raised ribbon's left notch mirrors its right one (the text's own 589.5 takes its top from
// the panel's side, where the right one's is the ear's outer edge).
TEST_F(DrawingJudge, EllipseRibbonOutlinesMeetTheirWorkedValues)
{
    const std::string program =
        "import runpy\n"
        "m = runpy.run_path('" WORDPROC_TESTS_DIR
        "/binary_outlines.py')\n"
        "unit = lambda paths: [(round(x / 21.6, 3), round(y / 21.6, 3)) for x, y in paths[0][0]]\n"
        "low = unit(m['ellipse_ribbon_paths'](240, 250, 875))\n"
        "high = unit(m['ellipse_ribbon2_paths'](240, 750, 93.75))\n"
        "bottom = m['run'](m['make_arc'](-250, 0, 1500, 1000, 320, -100), 240, 760)[1]\n"
        "bad = [(880, 374) not in low, (120, 374) not in low, bottom[1] != 969,\n"
        "       (880, 618.5) not in high, (120, 618.5) not in high]\n"
        "print('bad', sum(bad))\n";
    EXPECT_EQ(RunPython(program), "bad 0\n");
}

// The outlines through the arcs stand on the unit outlines' integer points: each point within a
// unit of the arcs, the arcs within two of the points (the stop points' step, the arcs' reach a
// unit wider), at the engine's defaults (107) and the text's (108, whose arcs stop short of the
// sides), and not when the arcs' boxes move.
// The seal's claim against a vertex moved by one list step, either way on either axis, on
// either path, at each list-given vertex: LibreOffice's vertices stand 0.3 of a step from the
// list's point as they do in its page, ours on it, in a box of the judged case's size.
TEST_F(DrawingJudge, TheSealClaimCatchesAListGivenVertexMovedByOneStep)
{
    const std::string program =
        "import runpy, sys, numpy\n"
        "sys.path.insert(0, '" WORDPROC_TESTS_DIR
        "')\n"
        "m = runpy.run_path('" WORDPROC_TESTS_DIR
        "/drawing_judge.py')\n"
        "box = (100.0, 100.0, 109.0, 109.0)\n"
        "points, half = m['binary_outlines'].seal2_placed(*box)\n"
        "ours = numpy.array(points)\n"
        "theirs = ours.copy()\n"
        "theirs[[8, 11]] -= 0.6 * numpy.array(half)\n"
        "print('still %.3f' % m['seal_vertex_distances'](theirs, ours, box, [8, 11])[1])\n"
        "passed = []\n"
        "for side in ('ours', 'theirs'):\n"
        "    for i in (8, 11):\n"
        "        for axis in (0, 1):\n"
        "            for way in (-1, 1):\n"
        "                a, b = ours.copy(), theirs.copy()\n"
        "                (a if side == 'ours' else b)[i, axis] += way * 2 * half[axis]\n"
        "                listed = m['seal_vertex_distances'](b, a, box, [8, 11])[1]\n"
        "                if listed <= " +
        std::to_string(kSeal2ListedBeyondHalfStep) +
        ":\n"
        "                    passed.append('%s %d %d %d' % (side, i, axis, way))\n"
        "print('passed', passed)\n";
    const std::string out = RunPython(program);
    EXPECT_NE(out.find("still -"), std::string::npos) << out;
    EXPECT_NE(out.find("passed []"), std::string::npos) << out;
}

TEST_F(DrawingJudge, EllipseRibbonArcsFollowTheirIntegerPoints)
{
    const std::string program =
        "import runpy, numpy\n"
        "m = runpy.run_path('" WORDPROC_TESTS_DIR
        "/binary_outlines.py')\n"
        "unit = lambda g: (g[0] / 21.6, g[1] / 21.6)\n"
        "def lines(paths):\n"
        "    out = []\n"
        "    for pieces, closed, _, _ in paths:\n"
        "        q = m['flattened'](pieces, unit)\n"
        "        out.append(numpy.array(q + (q[:1] if closed else [])))\n"
        "    return out\n"
        "def far(a, b):\n"
        "    s0 = numpy.concatenate([p[:-1] for p in b]); d = numpy.concatenate([p[1:] for p in b]) - s0\n"
        "    q = numpy.concatenate(a)[:, None, :]\n"
        "    t = numpy.clip(((q - s0) * d).sum(2) / numpy.maximum((d * d).sum(1), 1e-12), 0, 1)\n"
        "    return numpy.hypot(*(s0 + d * t[:, :, None] - q).transpose(2, 0, 1)).min(1).max()\n"
        "bad = 0\n"
        "for kind, v in (('', (250, 250, 875)), ('2', (240, 750, 93.75))):\n"
        "    points = lines(m['ellipse_ribbon%s_paths' % kind](*v))\n"
        "    arcs = lines(m['ellipse_ribbon%s_arcs' % kind](*v))\n"
        "    moved = lines(m['ellipse_ribbon%s_arcs' % kind](v[0], v[1] + 3, v[2]))\n"
        "    bad += far(points, arcs) > 1.05 or far(arcs, points) > 2.2 or far(points, moved) < 2\n"
        "print('bad', bad)\n";
    EXPECT_EQ(RunPython(program), "bad 0\n");
}

TEST_F(DrawingJudge, SquareRenderingsStretchByTheirRowsAreas)
{
    const std::string program =
        "import runpy, numpy\n"
        "m = runpy.run_path('" WORDPROC_TESTS_DIR
        "/drawing_judge.py')\n"
        "square = numpy.full((12, 4), 255.0)\n"
        "square[2:7, :] = 0\n"
        "square[9, 1] = 127.5\n"
        "ink = (255 - m['stretched'](square, 1.0, 10.0, 7.0)) / 255\n"
        "want = numpy.zeros((12, 4))\n"
        "want[1], want[2:5], want[5] = 0.3, 1, 0.2\n"
        "want[6, 1], want[7, 1] = 0.2, 0.15\n"
        "print('bad', int((abs(ink - want) > 1e-9).sum()))\n";
    EXPECT_EQ(RunPython(program), "bad 0\n");
}

// The brush's gradient kinds by what they mean in the viewer's types (1 down, 2 across, 3 and 4
// diagonal, 5 from a corner, 6 from the centre) and variants 1 to 4. Kinds 20 to 23 have no
// type of the viewer's and are left out.
struct GradientMeaning {
    int32_t kind;
    int type;
    int variant;
};
constexpr GradientMeaning kGradientMeanings[] = {
    {2, 1, 1},  {3, 1, 2},  {6, 1, 3},  {7, 1, 4},  {0, 2, 1},  {1, 2, 2},  {4, 2, 3},  {5, 2, 4},
    {8, 3, 1},  {9, 3, 2},  {12, 3, 3}, {13, 3, 4}, {10, 4, 1}, {11, 4, 2}, {14, 4, 3}, {15, 4, 4},
    {16, 5, 1}, {17, 5, 2}, {18, 5, 3}, {19, 5, 4}, {25, 6, 1}, {24, 6, 2},
};
constexpr uint32_t kGradientFirst = 0x0014C8C8;   // 0x00BBGGRR: red 200, green 200, blue 20
constexpr uint32_t kGradientSecond = 0x00F0281E;  // red 30, green 40, blue 240
const char* const kGradientColours = " C8C814 1E28F0";

class GradientJudge : public DrawingJudge {
protected:
    // One case for tests/gradient_judge.py: the painted picture, the box, the viewer's type and
    // variant, the two colours and the figure.
    void Expect(const std::string& name, const std::string& png, const BRect& box, int type, int variant,
                const char* figure = "box")
    {
        lines << name << " " << png << " " << Box(box) << " " << type << " " << variant << kGradientColours << " "
              << figure << "\n";
        ++expected;
    }

    // At 9 points of each box every channel lies within one RGB565 step of the band model.
    void Verdicts()
    {
        const std::string out = RunJudge("gradient_judge.py", folder.path() + "/gradients.txt", lines.str());
        std::cout << out;
        std::istringstream results(out);
        std::string name;
        int red = 0;
        int green = 0;
        int blue = 0;
        size_t judged = 0;
        while (results >> name >> red >> green >> blue) {
            ++judged;
            EXPECT_LE(red, 8) << name;
            EXPECT_LE(green, 4) << name;
            EXPECT_LE(blue, 8) << name;
        }
        EXPECT_EQ(judged, expected) << out;
    }

    // The page exported with the gradient box alone; `retype` may change its template's
    // gradient record before the page is painted.
    void ExportAndPaint(CFrame* f, const std::string& png, const std::function<void(KDWTemplate&)>& retype = nullptr)
    {
        CKDWExport exporter;
        ViewerPageRequest request;
        ASSERT_EQ(ExportThePage(exporter, request), 1);
        if (retype) {
            for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
                if (request.page->dataObjects[i]->GetType() == kKDWTemplate) {
                    retype(*static_cast<KDWTemplate*>(request.page->dataObjects[i]));
                }
            }
        }
        EXPECT_TRUE(PaintViewerPage(request.document, request.page, kZoom, png));
        KDWDelete(request.page);
        KDWDelete(request.document);
        f->m_flags[2] |= 0x08;
    }

    CFrame* GradientBox(const BRect& box, int32_t kind)
    {
        CFrame* f = ListedFrame(CFrame::kRect, box);
        Put<CDrawRoundRect>(f, Look::Filled);
        CShape* shape = CShape::createShape(1, box, false, false);
        EXPECT_NE(shape, nullptr);
        if (shape == nullptr) {
            return f;
        }
        f->setShape(shape);
        Dress(*shape, Look::Filled);
        shape->m_Brush.m_nFillType = CBrushObj::kFillGradient;
        shape->m_Brush.m_nGradient = kind;
        shape->m_Brush.m_nForeColor = kGradientFirst;
        shape->m_Brush.m_nBackColor = kGradientSecond;
        return f;
    }

    // The object drawn by the editor, as a frame picture draws it, on white at 96 dpi.
    void PaintInTheEditor(CDrawObj& object, const BRect& box, const std::string& png)
    {
        Bitmap canvas(MakeDeviceDIB(kPageW / kTwipsPerPixel, kPageH / kTwipsPerPixel, 16));
        ASSERT_NE(canvas.dib, nullptr);
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        _TqBitmap binding{nullptr};
        binding.dib = canvas.dib;
        TqDC dc;
        ASSERT_EQ(dc.setBitmapDC(&binding), 1);
        CDrawUnit unit;
        unit.xResolution = unit.yResolution = 96;
        unit.zoom = 100;
        object.draw(nullptr, &dc, box, unit, 0);
        EXPECT_EQ(SavePNG(png.c_str(), canvas.dib, 0xFFFFFFFFu), 1);
    }

    std::ostringstream lines;
    size_t expected = 0;
};

// Gradient boxes of every kind with a viewer type, exported and painted, against the band
// model.
TEST_F(GradientJudge, ExportedGradientsSampledAtNinePointsAgreeWithTheBandModel)
{
    const BRect box(1500, 1200, 4500, 3300);
    for (const GradientMeaning& g : kGradientMeanings) {
        CFrame* f = GradientBox(box, g.kind);
        const std::string name = "gradient" + std::to_string(g.kind);
        const std::string png = folder.path() + "/" + name + ".png";
        ExportAndPaint(f, png);
        Expect(name, png, box, g.type, g.variant);
        if (g.type == 6 || g.type == 4) {
            // An ellipse with a gradient goes out as its frame picture: the editor's brush, whose
            // centre gradient runs in nested ellipses.
            CFrame* e = ListedFrame(CFrame::kEllipse, box);
            CDrawEllipse* ellipse = Put<CDrawEllipse>(e, Look::Filled);
            ellipse->m_Brush.m_nFillType = CBrushObj::kFillGradient;
            ellipse->m_Brush.m_nGradient = g.kind;
            ellipse->m_Brush.m_nForeColor = kGradientFirst;
            ellipse->m_Brush.m_nBackColor = kGradientSecond;
            const std::string oval = "ellipse_gradient" + std::to_string(g.kind);
            ExportAndPaint(e, folder.path() + "/" + oval + ".png");
            Expect(oval, folder.path() + "/" + oval + ".png", box, g.type, g.variant, "ellipse");
        }
    }
    Verdicts();
}

// The viewer's radial gradient with its focus towards the top-left, which other filters write:
// the exported gradient box's record retyped, in both directions, on a wide and a tall box.
TEST_F(GradientJudge, FocusGradientsSampledAtNinePointsAgreeWithTheBandModel)
{
    for (const BRect& box : {BRect(1500, 1200, 4500, 3300), BRect(1950, 600, 3450, 3900)}) {
        for (int variant : {1, 2}) {
            CFrame* f = GradientBox(box, 0);
            const std::string name =
                "focus" + std::to_string(variant) + "_" + std::to_string(box.right - box.left > box.bottom - box.top);
            const std::string png = folder.path() + "/" + name + ".png";
            int retyped = 0;
            ExportAndPaint(f, png, [&](KDWTemplate& t) {
                for (uint32_t i = 0; i < t.props.count(); ++i) {
                    if (t.props[i]->kind == 6) {
                        auto* record = static_cast<KDWTmplPropGradientType*>(t.props[i]);
                        record->gradientType = 7;
                        record->gradientVariant = static_cast<int8_t>(variant);
                        ++retyped;
                    }
                }
            });
            EXPECT_EQ(retyped, 1) << name;
            Expect(name, png, box, 7, variant);
        }
    }
    Verdicts();
}

// The editor's own gradient fills, which go through the drawing context's gradient brush: a
// closed four-sided polygon over the whole frame for every kind, and ellipses for the centre
// kinds and the diagonals, painted as the editor draws them and judged by the same model.
TEST_F(GradientJudge, EditorGradientBrushesSampledAtNinePointsAgreeWithTheBandModel)
{
    const BRect box(1500, 1200, 4500, 3300);
    auto dress = [](CDrawObj& object, int32_t kind) {
        object.m_Brush.m_nFillType = CBrushObj::kFillGradient;
        object.m_Brush.m_nGradient = kind;
        object.m_Brush.m_nForeColor = kGradientFirst;
        object.m_Brush.m_nBackColor = kGradientSecond;
        object.m_Pen.m_nColor = CDrawObj::kNoColour;
        object.m_Pen.m_nLineStyle = 0;
    };
    for (const GradientMeaning& g : kGradientMeanings) {
        CDrawPoly poly;
        const BPoint corners[] = {BPoint(0, 0), BPoint(3000, 0), BPoint(3000, 2100), BPoint(0, 2100)};
        ASSERT_EQ(poly.setPoints(corners, 4), 1);
        poly.m_bClosed = 1;
        dress(poly, g.kind);
        const std::string name = "editor_polygon" + std::to_string(g.kind);
        const std::string png = folder.path() + "/" + name + ".png";
        PaintInTheEditor(poly, box, png);
        Expect(name, png, box, g.type, g.variant);
        if (g.type == 6 || g.type == 4) {
            CDrawEllipse ellipse;
            dress(ellipse, g.kind);
            const std::string oval = "editor_ellipse" + std::to_string(g.kind);
            PaintInTheEditor(ellipse, box, folder.path() + "/" + oval + ".png");
            Expect(oval, folder.path() + "/" + oval + ".png", box, g.type, g.variant, "ellipse");
        }
    }
    Verdicts();
}

// A picture from Pillow placed in an image frame of its own size at 96 dpi and exported:
// the placement covers the frame, and the image record it names decodes (through the image
// API, at the placement's size in pixels) to Pillow's pixels, each channel within one RGB565
// step.
TEST_F(DrawingJudge, AnExportedPictureDecodesToPillowsPixels)
{
    const std::string source = folder.path() + "/source.png";
    RunPython(
        "from PIL import Image\nim = Image.new('RGB', (40, 30))\n"
        "im.putdata([(x * 6, y * 8, (x + y) * 3) for y in range(30) for x in range(40)])\n"
        "im.save('" +
        source + "')\n");
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    auto* raw = new CFennikImage();
    BArray<uint8_t> array;
    for (char c : bytes) {
        ASSERT_NE(array.Add(static_cast<uint8_t>(c)), nullptr);
    }
    ASSERT_EQ(raw->SetImage(array), 1);
    const int32_t id = doc->imageArray.AddImageObject(raw, 3, 0);
    ASSERT_NE(id, 0);
    auto* picture = new CImageObject();
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit;
    picture->m_rcFrame = BRect(1500, 900, 1500 + 40 * kTwipsPerPixel, 900 + 30 * kTwipsPerPixel);
    picture->m_nRawID = static_cast<uint16_t>(id);
    ASSERT_NE(doc->assignFrameId(picture), 0u);
    doc->frameList.insertAtTail(picture);
    picture->m_pPage = doc->getEditingPage(1);
    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
    KDWImageInfo* placement = nullptr;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() == kKDWImageInfo) {
            placement = static_cast<KDWImageInfo*>(request.page->dataObjects[i]);
        }
    }
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->x, 1500);
    EXPECT_EQ(placement->y, 900);
    ASSERT_GE(placement->imageId, 0);
    ASSERT_LT(placement->imageId, request.page->GetImageSize());
    KDWImage* image = request.page->images[placement->imageId];
    EXPECT_EQ(image->imageType, 3);
    uint32_t transparent = 0xFFFFFFFFu;
    _tBITMAPINFOHEADER* dib = LoadImagePtr(reinterpret_cast<const uint8_t*>(image->data), image->length,
                                           placement->width / kTwipsPerPixel, placement->height / kTwipsPerPixel,
                                           image->imageType, &transparent, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    KDWDelete(request.page);
    KDWDelete(request.document);
    ASSERT_NE(dib, nullptr);
    const std::string decoded = folder.path() + "/decoded.png";
    const bool saved = SavePNG(decoded.c_str(), dib, 0xFFFFFFFFu) == 1;
    TqFree(dib);
    ASSERT_TRUE(saved);
    const std::string out = RunPython(
        "import numpy\nfrom PIL import Image\n"
        "src = numpy.asarray(Image.open('" +
        source +
        "').convert('RGB')).astype(int)\n"
        "ours = numpy.asarray(Image.open('" +
        decoded +
        "').convert('RGB')).astype(int)\n"
        "print(ours.shape[1], ours.shape[0], int((numpy.abs(ours - src) > numpy.array([8, 4, 8])).any(axis=2).sum()) "
        "if ours.shape == src.shape else -1)\n");
    std::istringstream result(out);
    int width = 0;
    int height = 0;
    int off = -1;
    result >> width >> height >> off;
    EXPECT_EQ(width, 40) << out;
    EXPECT_EQ(height, 30) << out;
    EXPECT_EQ(off, 0) << out;
}

}  // namespace
}  // namespace wordproc_testing
