// Custom geometry: guide formulas as the engine's operations, points, segments, the text
// rectangle, and the records drawn by the shape engine against outlines computed by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_fixture.h"
#include "scratch_folder.h"
#include "shapes/kdw_shape.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
namespace cg = custom_geometry;

using CustomGeometry = OoxmlTest;

// The shape properties of `<a:spPr>` holding `inner`.
std::unique_ptr<BCOfficeXShapeProperty> Properties(const std::string& inner)
{
    auto p = std::make_unique<BCOfficeXShapeProperty>(nullptr);
    EXPECT_EQ(ParseInto("<a:xfrm><a:off x='100' y='200'/><a:ext cx='1000' cy='2000'/></a:xfrm>" + inner, p.get()), 1);
    return p;
}

// A geometry of the guides `gd` (a:gd elements) and the paths `paths`.
std::unique_ptr<BCOfficeXShapeProperty> Geometry(const std::string& gd, const std::string& paths = "",
                                                 const std::string& rect = "")
{
    auto p = Properties("<a:custGeom><a:avLst/><a:gdLst>" + gd + "</a:gdLst>" + rect + "<a:pathLst>" + paths +
                        "</a:pathLst></a:custGeom>");
    EXPECT_NE(p->customGeometry, nullptr);
    return p;
}

std::string Guide(const std::string& name, const std::string& formula)
{
    return "<a:gd name='" + name + "' fmla='" + formula + "'/>";
}

struct Calc {
    uint16_t flags;
    int16_t p1;
    int16_t p2;
    int16_t p3;
    bool operator==(const Calc&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Calc& c)
{
    return out << "{" << c.flags << ", " << c.p1 << ", " << c.p2 << ", " << c.p3 << "}";
}
Calc Of(const _tagCSCalculation& c) { return {c.flags, c.params[0], c.params[1], c.params[2]}; }

constexpr uint16_t kR1 = 1 << 13;
constexpr uint16_t kR2 = 1 << 14;
constexpr uint16_t kR3 = 1 << 15;

TEST_F(CustomGeometry, FormulasBecomeOperationsOfThreeParameters)
{
    const struct {
        const char* formula;
        Calc calc;
    } rows[] = {
        {"*/ w 1 2", {1 | kR1, 11, 1, 2}},
        {"+- adj2 0 0", {0 | kR1, 328, 0, 0}},
        {"+- adj 0 0", {0 | kR1, 327, 0, 0}},
        {"+- adj1 adj10 adj9", {0 | kR1 | kR2 | kR3, 327, 336, 335}},
        {"+- adjx 0 0", {0 | kR1, 0, 0, 0}},
        {"+/ h -5 3", {17 | kR1, 12, -5, 3}},
        {"?: g0 1 2", {6 | kR1, 1024, 1, 2}},
        {"abs -7", {3, -7, 0, 0}},
        {"at2 1 2", {18, 1, 2, 0}},
        {"cos 1 2", {21, 1, 2, 0}},
        {"cat2 1 2 3", {11, 1, 2, 3}},
        {"max 1 2", {5, 1, 2, 0}},
        {"min 1 2", {4, 1, 2, 0}},
        {"mod 1 2 3", {7, 1, 2, 3}},
        {"pin 0 w 1", {20 | kR2, 0, 11, 1}},
        {"sat2 1 2 3", {12, 1, 2, 3}},
        {"sin 1 2", {19, 1, 2, 0}},
        {"sqrt 9", {13, 9, 0, 0}},
        {"tan 1 2", {16, 1, 2, 0}},
        {"val 5", {0, 5, 0, 0}},
        {"val 5 6 7 8 9", {0, 5, 6, 7}},
        {"val later", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"  ,, ", {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        auto p = Geometry(Guide("g0", "val 1") + Guide("g1", row.formula) + Guide("later", "val 2"));
        const auto& calcs = p->customGeometry->calculations;
        ASSERT_EQ(calcs.size(), 3u) << row.formula;
        EXPECT_EQ(Of(calcs[1]), row.calc) << row.formula;
    }
}

TEST_F(CustomGeometry, AGuideMayNameItself)
{
    auto p = Geometry(Guide("g0", "+- g0 1 0"));
    EXPECT_EQ(Of(p->customGeometry->calculations[0]), (Calc{kR1, 1024, 1, 0}));
}

// Tokens longer than the token field are cut, never written past it.
TEST_F(CustomGeometry, LongTokensAreCutAndEmptyFormulasAreZero)
{
    const std::string name31(31, 'n');
    const std::string longer = name31 + std::string(200, 'z');
    auto p = Geometry(Guide(name31, "val 3") + Guide("g1", "+- " + longer + " " + std::string(100, '9') + " 0") +
                      "<a:gd name='g2'/><a:gd/>");
    const auto& calcs = p->customGeometry->calculations;
    ASSERT_GE(calcs.size(), 4u) << "and a constant guide for the cut literal";
    EXPECT_EQ(Of(calcs[1]).flags & kR1, kR1) << "the cut name is the guide of the first 31";
    EXPECT_EQ(Of(calcs[1]).p1, 1024);
    EXPECT_EQ(Of(calcs[2]), (Calc{0, 0, 0, 0})) << "no formula";
    EXPECT_EQ(Of(calcs[3]), (Calc{0, 0, 0, 0}));
}

TEST_F(CustomGeometry, LiteralsPastSixteenBitsKeepTheirValue)
{
    auto p = Geometry(Guide("g0", "*/ w 100000 100000") + Guide("g1", "+- 2147483647 -2147483648 -40000") +
                      Guide("g2", "val 100000"));
    const auto& calcs = p->customGeometry->calculations;
    ASSERT_EQ(calcs.size(), 3u + 4u) << "one constant guide a value";
    EXPECT_EQ(Of(calcs[0]), (Calc{1 | kR1 | kR2 | kR3, 11, 1027, 1027}));
    EXPECT_EQ(Of(calcs[2]), (Calc{0 | kR1, 1027, 0, 0})) << "the same value shares its guide";
    auto value = [&](uint16_t param) {
        const Calc c = Of(calcs.at(param - cg::kFirstGuide));
        EXPECT_EQ(c.flags, cg::kWideConstant);
        return int64_t{c.p1} + int64_t{c.p2} * 65536 - int64_t{c.p3} * 65536;
    };
    EXPECT_EQ(value(1027), 100000);
    EXPECT_EQ(value(static_cast<uint16_t>(Of(calcs[1]).p1)), 2147483647);
    EXPECT_EQ(value(static_cast<uint16_t>(Of(calcs[1]).p2)), -2147483648LL);
    EXPECT_EQ(value(static_cast<uint16_t>(Of(calcs[1]).p3)), -40000);
}

struct Seg {
    int16_t kind;
    uint16_t count;
    bool operator==(const Seg&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seg& s) { return out << "{" << s.kind << ", " << s.count << "}"; }
std::vector<Seg> Segments(const BCCustomGeometry& g)
{
    std::vector<Seg> out;
    for (const auto& s : g.segments) {
        out.push_back({s.kind, s.count});
    }
    return out;
}

TEST_F(CustomGeometry, PathsBecomeSegmentsAndPoints)
{
    const std::string pt = "<a:pt x='1' y='2'/>";
    const struct {
        std::string paths;
        std::vector<Seg> segments;
    } rows[] = {
        {"<a:path><a:lnTo>" + pt + "</a:lnTo><a:lnTo>" + pt + "</a:lnTo></a:path>", {{1, 2}, {17, 0}}},
        {"<a:path><a:moveTo>" + pt + "</a:moveTo><a:lnTo>" + pt + "</a:lnTo><a:close/></a:path>",
         {{4, 1}, {1, 1}, {16, 0}, {17, 0}}},
        {"<a:path fill='none' stroke='0'><a:moveTo>" + pt + "</a:moveTo></a:path>",
         {{18, 0}, {19, 0}, {4, 1}, {17, 0}}},
        {"<a:path stroke='false'/><a:path/>", {{19, 0}, {17, 0}}},
        {"<a:path/><a:path><a:arcTo wR='1'/><a:quadBezTo>" + pt + pt + "</a:quadBezTo></a:path>",
         {{13, 0}, {3, 1}, {17, 0}}},
        {"<a:path/>", {}},
    };
    for (const auto& row : rows) {
        auto p = Geometry("", row.paths);
        EXPECT_EQ(Segments(*p->customGeometry), row.segments) << row.paths;
    }
    auto p = Geometry(Guide("g0", "val 1") + Guide("g1", "val 2"),
                      "<a:path w='21600' h='43200' fill='lightenLess'><a:cubicBezTo><a:pt x='w' y='h'/>"
                      "<a:pt x='g1' y='-5'/><a:pt x='nowhere' y='g0'/></a:cubicBezTo></a:path>");
    const BCCustomGeometry& g = *p->customGeometry;
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[0].xKind, 1);
    EXPECT_EQ(g.points[0].x, 11);
    EXPECT_EQ(g.points[0].y, 12);
    EXPECT_EQ(g.points[1].xKind, 1);
    EXPECT_EQ(g.points[1].x, 1);
    EXPECT_EQ(g.points[1].yKind, 0);
    EXPECT_EQ(g.points[1].y, -5);
    EXPECT_EQ(g.points[2].xKind, 0) << "not a guide: a literal 0";
    EXPECT_EQ(g.points[2].x, 0);
    EXPECT_EQ(g.hasReference, 1);
    EXPECT_EQ(g.pathFillModes, std::vector<int32_t>{4});
    ASSERT_NE(g.pathSize, nullptr);
    EXPECT_EQ(g.pathSize->right, 21600);
    EXPECT_EQ(g.pathSize->bottom, 43200);
    // A negative side is none: its width, INT32_MIN wide, overflowed every measure of it.
    auto negative = Geometry("", "<a:path w='-2147483648' h='-1'/>");
    ASSERT_NE(negative->customGeometry->pathSize, nullptr);
    EXPECT_EQ(negative->customGeometry->pathSize->right, 0);
    EXPECT_EQ(negative->customGeometry->pathSize->bottom, 0);
}

// A run of one command longer than the count field holds goes on in a second segment; a
// path holds at most the points every shape path holds (as VML's do), and a command whose
// points would pass that is dropped whole, with all after it (a path of 200,000 points
// once spent the page's memory as it was drawn).
TEST_F(CustomGeometry, ManyPointsOfOneCommandKeepTheirCountUpToThePathsRoom)
{
    const auto commands = [](const char* name, int points, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += std::string("<a:") + name + ">";
            for (int k = 0; k < points; ++k) {
                out += "<a:pt x='1' y='1'/>";
            }
            out += std::string("</a:") + name + ">";
        }
        return out;
    };
    const uint16_t full = static_cast<uint16_t>(kMaxShapePathPoints - 65535);
    const struct {
        const char* name;
        std::string paths;
        std::vector<Seg> segments;
        size_t points;
    } rows[] = {
        {"70,000 lines",
         "<a:path>" + commands("lnTo", 1, 70000) + "</a:path>",
         {{1, 65535}, {1, full}, {17, 0}},
         kMaxShapePathPoints},
        {"30,000 curves of 3 points: whole curves only",
         "<a:path>" + commands("cubicBezTo", 3, 30000) + "</a:path>",
         {{2, static_cast<uint16_t>(kMaxShapePathPoints / 3)}, {17, 0}},
         kMaxShapePathPoints / 3 * 3},
        {"a second path after the room is spent",
         "<a:path>" + commands("lnTo", 1, 70000) + "</a:path><a:path>" + commands("moveTo", 1, 1) + "</a:path>",
         {{1, 65535}, {1, full}, {17, 0}},
         kMaxShapePathPoints},
        {"one command's extra points",
         "<a:path>" + commands("lnTo", 70000, 1) + "</a:path>",
         {{1, 1}, {17, 0}},
         kMaxShapePathPoints},
    };
    for (const auto& row : rows) {
        auto p = Geometry("", row.paths);
        EXPECT_EQ(Segments(*p->customGeometry), row.segments) << row.name;
        EXPECT_EQ(p->customGeometry->points.size(), row.points) << row.name;
    }
}

TEST_F(CustomGeometry, TheTextRectangleTakesTheOwnerEdges)
{
    auto p = Geometry("", "", "<a:rect l='l' t='914400' r='r' b='hc'/>");
    const BCCustomGeometry& g = *p->customGeometry;
    EXPECT_EQ(g.textLeft, 100);
    EXPECT_EQ(g.textTop, 1440) << "a number is EMU made twips";
    EXPECT_EQ(g.textRight, 1100);
    EXPECT_EQ(g.textBottom, 0) << "a guide name";
}

TEST_F(CustomGeometry, AdjustValuesGoToTheOwner)
{
    auto p = Properties("<a:custGeom><a:avLst><a:gd name='adj' fmla='val 40000'/></a:avLst><a:gdLst>" +
                        Guide("g0", "*/ w adj 100000") + "</a:gdLst></a:custGeom>");
    EXPECT_EQ(p->adjustValues, std::vector<int32_t>{40000});
    EXPECT_EQ(Of(p->customGeometry->calculations[0]).p2, 327);
}

// The records drawn by the shape engine: a path of 100 by 100 units in a box of one inch, its
// points computed by hand in units and compared in the engine's own scale (the literal
// corner (100, 100) lands on the box's far corner).
class CustomGeometryDrawn : public CustomGeometry {
protected:
    void SetUp() override
    {
        CustomGeometry::SetUp();
        InstallKDWShapeHooks();
    }
    std::vector<BPoint> Drawn(const BCCustomGeometry& g)
    {
        std::unique_ptr<KDWGeometryAtts> atts = g.MakeGeometryAtts();
        KDWShape* shape = gKDWShapeHooks.create(0, 0, 0, 1440, 1440);
        shape->SetTmplProperty(atts.get(), 0, 0);
        shape->makeUnitShape();
        std::vector<BPoint> out;
        for (uint32_t i = 0; i < shape->points.count(); ++i) {
            out.push_back(shape->points.point(i));
        }
        gKDWShapeHooks.destroy(shape);
        return out;
    }
};

TEST_F(CustomGeometryDrawn, GuidesAndWideLiteralsGiveTheHandComputedOutline)
{
    // g0 = w * 25000 / 100000 = 25; g1 = g0 + h - 75 = 50; g2 = max(g0, 20) = 25.
    auto p = Geometry(Guide("g0", "*/ w 25000 100000") + Guide("g1", "+- g0 h 75") + Guide("g2", "max g0 20"),
                      "<a:path w='100' h='100'><a:moveTo><a:pt x='0' y='0'/></a:moveTo><a:lnTo><a:pt x='g0' "
                      "y='g1'/><a:pt x='100' y='100'/><a:pt x='g2' y='25'/></a:lnTo><a:close/></a:path>");
    const std::vector<BPoint> points = Drawn(*p->customGeometry);
    ASSERT_EQ(points.size(), 4u);
    const double unit = points[2].x / 100.0;
    EXPECT_NEAR(unit, 14.4, 0.2) << "one inch over 100 units";
    const int expected[][2] = {{0, 0}, {25, 50}, {100, 100}, {25, 25}};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i][0] * unit, 1) << i;
        EXPECT_NEAR(points[i].y, expected[i][1] * unit, 1) << i;
    }
}

// Geometries drawn by the engine and by LibreOffice from the same DrawingML: a box of 300 by
// 200 pixels at (20, 20), the path in the shape's own EMU, so that `w`, `h` and the literals
// mean the same to both (LibreOffice is given the path without its size, which is then the
// shape's, as a path of millions of units is not drawn there); wide literals (100000 and past)
// and every operator a straight outline can show.
TEST_F(CustomGeometryDrawn, OutlinesAgreeWithLibreOffice)
{
    constexpr int kBoxW = 300;
    constexpr int kBoxH = 200;
    constexpr int kOffset = 20;
    constexpr int kEmuPerPixel = 9525;
    const std::string size =
        "w='" + std::to_string(kBoxW * kEmuPerPixel) + "' h='" + std::to_string(kBoxH * kEmuPerPixel) + "'";
    auto polygon = [&](const std::vector<std::pair<std::string, std::string>>& points, const std::string& sized) {
        std::string path = "<a:path " + sized + ">";
        for (size_t i = 0; i < points.size(); ++i) {
            const char* command = i == 0 ? "moveTo" : "lnTo";
            path += std::string("<a:") + command + "><a:pt x='" + points[i].first + "' y='" + points[i].second +
                    "'/></a:" + command + ">";
        }
        return path + "<a:close/></a:path>";
    };
    const struct {
        std::string guides;
        std::vector<std::pair<std::string, std::string>> points;
    } jobs[] = {
        // An arrow: shaft half the height, head a third of the width.
        {Guide("hd", "*/ w 33333 100000") + Guide("x1", "+- w 0 hd") + Guide("y1", "*/ h 25000 100000") +
             Guide("y2", "+- h 0 y1") + Guide("right", "val w") + Guide("bottom", "val h") +
             Guide("middle", "*/ h 1 2"),
         {{"0", "y1"}, {"x1", "y1"}, {"x1", "0"}, {"right", "middle"}, {"x1", "bottom"}, {"x1", "y2"}, {"0", "y2"}}},
        // A diamond by add-divide and the pins, min and max, if-else.
        {Guide("cx", "+/ 0 w 2") + Guide("cy", "+/ h 0 2") + Guide("right", "max w 0") +
             Guide("bottom", "min h 2147483647") + Guide("left", "pin 0 -100000 w") + Guide("top", "?: -1 h 0"),
         {{"cx", "top"}, {"right", "cy"}, {"cx", "bottom"}, {"left", "cy"}}},
    };
    const std::string jobsPath = testing::TempDir() + "/geometry_jobs_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(jobsPath);
        for (const auto& job : jobs) {
            auto geometry = [&](const std::string& sized) {
                return "<a:custGeom><a:avLst/><a:gdLst>" + job.guides +
                       "</a:gdLst><a:ahLst/><a:cxnLst/><a:rect l='l' t='t' r='r' b='b'/><a:pathLst>" +
                       polygon(job.points, sized) + "</a:pathLst></a:custGeom>";
            };
            auto p = Properties(geometry(size));
            ASSERT_NE(p->customGeometry, nullptr);
            std::unique_ptr<KDWGeometryAtts> atts = p->customGeometry->MakeGeometryAtts();
            KDWShape* shape = gKDWShapeHooks.create(0, 0, 0, kBoxW * 15, kBoxH * 15);
            shape->SetTmplProperty(atts.get(), 0, 0);
            shape->makeUnitShape();
            out << geometry("") << "\t";
            for (uint32_t i = 0; i < shape->points.count(); ++i) {
                out << kOffset + shape->points.point(i).x / 15.0 << "," << kOffset + shape->points.point(i).y / 15.0
                    << " ";
            }
            out << "\n";
            gKDWShapeHooks.destroy(shape);
        }
    }
    std::istringstream judged(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                                         " " OOXML_TESTS_DIR "/geometry_judge.py " + jobsPath));
    std::remove(jobsPath.c_str());
    size_t n = 0;
    for (std::string line; std::getline(judged, line); ++n) {
        EXPECT_GE(std::stod(line), 0.97) << "job " << n << ": " << line;
    }
    EXPECT_EQ(n, std::size(jobs));
}

}  // namespace
