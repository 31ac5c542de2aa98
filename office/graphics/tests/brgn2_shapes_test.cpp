// Clip regions of every shape type and of whole regions combined, against cairo's A8 masks
// combined by numpy; a region combined with itself; each allocation refused in turn.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/bobj_path.h"
#include "graphics/brgn2.h"

namespace {

class BRgn2ShapesTest : public dib_testing::DibTest {};

constexpr int kShapesSize = 96;

struct Shape {
    const char* kind;
    std::vector<int32_t> args;
    uint8_t mode;
};
using Group = std::vector<Shape>;

void Add(BRgn2& region, const Shape& s)
{
    const std::string kind = s.kind;
    const std::vector<int32_t>& a = s.args;
    int added = 0;
    if (kind == "rect") {
        added = region.addRectRgn(a[0], a[1], a[2], a[3], s.mode);
    } else if (kind == "roundrect") {
        added = region.addRoundRectRgn(a[0], a[1], a[2], a[3], a[4], a[5], s.mode);
    } else if (kind == "ellipse") {
        added = region.addEllipticRgn(a[0], a[1], a[2], a[3], s.mode);
    } else {
        std::vector<tagBPoint> points;
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            points.push_back({a[i], a[i + 1]});
        }
        added = region.addPolygonRgn(points.data(), static_cast<int32_t>(points.size()), s.mode);
    }
    ASSERT_EQ(added, 1) << kind;
}

// Group 0 added shape by shape; each later group built as a region of its own and combined
// with its first shape's mode.
void Build(BRgn2& region, const std::vector<Group>& groups)
{
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g == 0) {
            for (const Shape& s : groups[g]) {
                Add(region, s);
            }
            continue;
        }
        BRgn2 other(region.width, region.height);
        for (const Shape& s : groups[g]) {
            Add(other, s);
        }
        ASSERT_EQ(region.combineRgn(&other, groups[g].front().mode), 1);
    }
}

std::string CaseJson(const std::vector<Group>& groups)
{
    std::ostringstream json;
    json << "{\"width\": " << kShapesSize << ", \"height\": " << kShapesSize << ", \"groups\": [";
    for (size_t g = 0; g < groups.size(); ++g) {
        json << (g ? ", [" : "[");
        for (size_t i = 0; i < groups[g].size(); ++i) {
            const Shape& s = groups[g][i];
            json << (i ? ", " : "") << "{\"kind\": \"" << s.kind << "\", \"mode\": " << int(s.mode) << ", \"args\": [";
            for (size_t k = 0; k < s.args.size(); ++k) {
                json << (k ? ", " : "") << s.args[k];
            }
            json << "]}";
        }
        json << "]";
    }
    json << "]}";
    return json.str();
}

std::vector<int> Mask(BRgn2& region)
{
    const uint8_t* map = region.getClipMap();
    return map == nullptr ? std::vector<int>{}
                          : std::vector<int>(map, map + static_cast<size_t>(region.width) * region.height);
}

double HalfCoverageIoU(const std::vector<int>& ours, const std::vector<long>& theirs)
{
    int both = 0;
    int either = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        both += ours[i] >= 128 && theirs[i] >= 128;
        either += ours[i] >= 128 || theirs[i] >= 128;
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

TEST_F(BRgn2ShapesTest, ShapesAndCombinedRegionsMatchCairo)
{
    const Shape ellipse{"ellipse", {84, 70, 8, 10}, 0};  // corners in any order
    const Shape round{"roundrect", {10, 12, 86, 80, -30, 20}, 0};
    const Shape star{"polygon", {48, 4, 74, 88, 6, 32, 90, 32, 22, 88}, 0};
    struct Row {
        const char* what;
        std::vector<Group> groups;
    } rows[] = {
        {"ellipse", {{ellipse}}},
        {"rounded rectangle", {{round}}},
        {"polygon", {{star}}},
        {"rounded rectangle and ellipse", {{round, {"ellipse", {30, 4, 92, 50}, 1}}}},
    };
    dib_testing::JudgeTable judge("region_judge.py");
    std::vector<std::vector<int>> ours;
    std::vector<std::string> names;
    auto addRow = [&](const std::string& name, const std::vector<Group>& groups) {
        BRgn2 region(kShapesSize, kShapesSize);
        Build(region, groups);
        ours.push_back(Mask(region));
        names.push_back(name);
        judge.Add(CaseJson(groups));
    };
    for (const Row& row : rows) {
        addRow(row.what, row.groups);
    }
    // Every mode, as a shape within group 0 and as a whole region combined.
    for (uint8_t mode = 0; mode <= 4; ++mode) {
        const Shape second{"ellipse", {30, 4, 92, 50}, mode};
        const Shape third{"polygon", {40, 40, 90, 60, 50, 92}, 0};
        addRow("shape mode " + std::to_string(mode), {{round, second}});
        addRow("region mode " + std::to_string(mode), {{round}, {second, third}});
    }
    const std::vector<std::vector<long>> cairo = judge.Judge(Scratch(""));
    ASSERT_EQ(cairo.size(), ours.size());
    for (size_t r = 0; r < ours.size(); ++r) {
        ASSERT_EQ(ours[r].size(), cairo[r].size()) << names[r];
        EXPECT_GE(HalfCoverageIoU(ours[r], cairo[r]), 0.995) << names[r];
    }
}

// Combined with itself, a region appends a copy of what it held before (a walk over its
// own growing groups would never end or read freed memory); XOR then clears it.
TEST_F(BRgn2ShapesTest, ARegionCombinedWithItself)
{
    BRgn2 region(40, 40);
    ASSERT_EQ(region.addRectRgn(10, 10, 30, 30, 0), 1);
    ASSERT_EQ(region.combineRgn(&region, kRgnAnd), 1);
    EXPECT_EQ(region.ptInRegion(20, 20), 255);
    // Both groups come again, each XORed in: rect AND rect, XOR rect, XOR rect.
    ASSERT_EQ(region.combineRgn(&region, kRgnXor), 1);
    EXPECT_EQ(region.ptInRegion(20, 20), 255);
    EXPECT_EQ(region.ptInRegion(5, 5), 0);

    BRgn2 single(40, 40);
    ASSERT_EQ(single.addRectRgn(10, 10, 30, 30, 0), 1);
    ASSERT_EQ(single.combineRgn(&single, kRgnXor), 1);
    EXPECT_EQ(single.ptInRegion(20, 20), 0);
}

TEST_F(BRgn2ShapesTest, CombiningRegionsOfOtherSizes)
{
    BRgn2 small(20, 20);
    ASSERT_EQ(small.addRectRgn(2, 2, 10, 10, 0), 1);
    BRgn2 empty(40, 40);
    EXPECT_EQ(empty.combineRgn(&small, kRgnXor), 1) << "an empty region becomes a copy";
    EXPECT_EQ(empty.width, 20);
    EXPECT_EQ(empty.ptInRegion(5, 5), 255);

    BRgn2 holding(40, 40);
    ASSERT_EQ(holding.addRectRgn(0, 0, 40, 40, 0), 1);
    EXPECT_EQ(holding.combineRgn(&small, kRgnAnd), 0);
    EXPECT_EQ(holding.ptInRegion(30, 30), 255);

    BRgn2 none(40, 40);
    EXPECT_EQ(holding.combineRgn(&none, kRgnAnd), 0);
    EXPECT_EQ(holding.ptInRegion(30, 30), 255);
    EXPECT_EQ(holding.addPolygonRgn(nullptr, 3, 0), 0);
    const tagBPoint one[1] = {{1, 1}};
    EXPECT_EQ(holding.addPolygonRgn(one, 1, 0), 0);
}

// A recorded path in a region covers what the same figures do as shapes; a copy of the
// region keeps its own copy of the path.
TEST_F(BRgn2ShapesTest, RecordedPathsAsShapes)
{
    BObjPath path;
    ASSERT_EQ(path.addLineObj(10, 10, 1), 1);
    ASSERT_EQ(path.addLineObj(70, 20, 0), 1);
    ASSERT_EQ(path.addLineObj(30, 80, 0), 1);
    ASSERT_EQ(path.addPathCommandObj(1, 0), 1);
    ASSERT_EQ(path.addEllipseObj(50, 40, 90, 90), 1);
    BRgn2 recorded(kShapesSize, kShapesSize);
    ASSERT_EQ(recorded.addObjPathRgn(path.getObjPathData(), 0), 1);
    EXPECT_EQ(recorded.addObjPathRgn(nullptr, 0), 0);

    const tagBPoint triangle[] = {{10, 10}, {70, 20}, {30, 80}};
    BRgn2 shapes(kShapesSize, kShapesSize);
    ASSERT_EQ(shapes.addPolygonRgn(triangle, 3, 0), 1);
    ASSERT_EQ(shapes.addEllipticRgn(50, 40, 90, 90, 0), 1);
    const std::vector<int> expected = Mask(shapes);
    EXPECT_EQ(Mask(recorded), expected);

    std::unique_ptr<BRgn2> copy(recorded.copy());
    ASSERT_NE(copy, nullptr);
    path.clear();
    recorded.clear();
    EXPECT_EQ(Mask(*copy), expected);
}

// Each heap request of an add, a combine, a copy and a mask build refused in turn: the
// region stays usable and answers as it did, or as it does with the change made.
TEST_F(BRgn2ShapesTest, EachRefusalLeavesTheRegionUsable)
{
    const tagBPoint triangle[] = {{5, 35}, {20, 2}, {35, 35}};
    for (long n = 1; n <= 8; ++n) {
        BRgn2 region(40, 40);
        ASSERT_EQ(region.addRectRgn(0, 0, 20, 40, 0), 1);
        BRgn2 other(40, 40);
        ASSERT_EQ(other.addEllipticRgn(10, 10, 30, 30, 0), 1);
        ASSERT_EQ(other.addPolygonRgn(triangle, 3, kRgnXor), 1);
        int results[4] = {-1, -1, -1, -1};
        dib_testing::WithRefusal(n, [&] {
            results[0] = region.addRoundRectRgn(0, 0, 10, 10, 4, 4, 0);
            results[1] = region.combineRgn(&other, kRgnDiff);
            std::unique_ptr<BRgn2> copy(region.copy());
            results[2] = copy != nullptr;
            results[3] = region.getClipMap() != nullptr;
        });
        // The region answers whatever was refused.
        EXPECT_GE(region.ptInRegion(5, 5), 0) << n;
        BRgn2 fresh(40, 40);
        ASSERT_EQ(fresh.addRectRgn(0, 0, 20, 40, 0), 1);
        if (results[0] == 1) {
            ASSERT_EQ(fresh.addRoundRectRgn(0, 0, 10, 10, 4, 4, 0), 1);
        }
        if (results[1] == 1) {
            ASSERT_EQ(fresh.combineRgn(&other, kRgnDiff), 1);
        }
        EXPECT_EQ(Mask(region), Mask(fresh)) << "refusal " << n;
    }
}

}  // namespace
