// Clip regions: masks of rectangles exact to the pixel, the combine modes as a table,
// polygon sets against cairo's A8 masks, lazy rebuilding, copies, and every allocation
// refused in turn.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "dib_fixture.h"
#include "new_failure_fixture.h"
#include "graphics/brgn2.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

class BRgn2Test : public dib_testing::DibTest {};

struct Box {
    int32_t left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

std::vector<int> RegionMask(BRgn2& region)
{
    const uint8_t* map = region.getClipMap();
    if (map == nullptr) {
        return {};
    }
    return std::vector<int>(map, map + static_cast<size_t>(region.width) * region.height);
}

std::vector<int> Expected(int width, int height, const std::function<int(int, int)>& value)
{
    std::vector<int> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(value(x, y));
        }
    }
    return out;
}

// Rectangle corners are exact positions: (10, 10, 19, 19) covers pixels 10 to 18.
TEST_F(BRgn2Test, RectanglesCoverWholePixels)
{
    BRgn2 region(100, 100);
    ASSERT_EQ(region.addRectRgn(10, 10, 19, 19, 0), 1);
    EXPECT_EQ(region.ptInRegion(15, 15), 255);
    EXPECT_EQ(region.ptInRegion(5, 5), 0);
    EXPECT_EQ(region.ptInRegion(15, 5), 0);
    EXPECT_EQ(region.ptInRegion(19, 15), 0);
    const Box box{10, 10, 19, 19};
    EXPECT_EQ(RegionMask(region), Expected(100, 100, [&](int x, int y) { return box.Holds(x, y) ? 255 : 0; }));

    // Beyond the surface nothing is visible; the mask is never read there.
    for (auto p : {tagBPoint{-1, 15}, tagBPoint{15, -1}, tagBPoint{100, 15}, tagBPoint{15, 100}}) {
        EXPECT_EQ(region.ptInRegion(p.x, p.y), 0) << p.x << ", " << p.y;
    }

    // A rectangle running off the surface is clipped to it; reversed corners fill the same.
    BRgn2 edges(20, 10);
    ASSERT_EQ(edges.addRectRgn(-5, 8, 3, 40, 0), 1);
    ASSERT_EQ(edges.addRectRgn(25, 2, 17, 0, 0), 1);
    const Box off{0, 8, 3, 10};
    const Box reversed{17, 0, 20, 2};
    EXPECT_EQ(RegionMask(edges),
              Expected(20, 10, [&](int x, int y) { return off.Holds(x, y) || reversed.Holds(x, y) ? 255 : 0; }));
}

// A = (10, 10, 30, 30) first, B = (20, 20, 40, 40) with the mode.
TEST_F(BRgn2Test, CombineModesPerByte)
{
    const Box a{10, 10, 30, 30};
    const Box b{20, 20, 40, 40};
    struct Case {
        const char* what;
        uint8_t mode;
        std::function<bool(bool, bool)> inside;
    } cases[] = {
        {"union", 0, [](bool inA, bool inB) { return inA || inB; }},
        {"and", 1, [](bool inA, bool inB) { return inA && inB; }},
        {"xor", 2, [](bool inA, bool inB) { return inA != inB; }},
        {"A minus B", 3, [](bool inA, bool inB) { return inA && !inB; }},
        {"B minus A", 4, [](bool inA, bool inB) { return inB && !inA; }},
        {"an unknown mode ands", 9, [](bool inA, bool inB) { return inA && inB; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRgn2 region(50, 50);
        ASSERT_EQ(region.addRectRgn(a.left, a.top, a.right, a.bottom, c.mode), 1) << "the first is a union";
        ASSERT_EQ(region.addRectRgn(b.left, b.top, b.right, b.bottom, c.mode), 1);
        EXPECT_EQ(RegionMask(region),
                  Expected(50, 50, [&](int x, int y) { return c.inside(a.Holds(x, y), b.Holds(x, y)) ? 255 : 0; }));
    }

    // Union shapes queued before and after a combining one: the earlier ones are in the mask
    // when it combines, the later ones join afterwards.
    BRgn2 region(50, 50);
    ASSERT_EQ(region.addRectRgn(0, 0, 10, 10, 3), 1);
    ASSERT_EQ(region.addRectRgn(5, 5, 15, 15, 0), 1);
    ASSERT_EQ(region.addRectRgn(8, 8, 12, 12, 3), 1);
    ASSERT_EQ(region.addRectRgn(40, 40, 45, 45, 0), 1);
    EXPECT_EQ(RegionMask(region), Expected(50, 50, [](int x, int y) {
                  const bool first = Box{0, 0, 10, 10}.Holds(x, y) || Box{5, 5, 15, 15}.Holds(x, y);
                  const bool cut = Box{8, 8, 12, 12}.Holds(x, y);
                  return (first && !cut) || Box{40, 40, 45, 45}.Holds(x, y) ? 255 : 0;
              }));
}

TEST_F(BRgn2Test, WithoutAMaskEveryPointIsVisible)
{
    struct Case {
        const char* what;
        int32_t width, height;
        bool shape;
    } cases[] = {
        {"0 x 0 with a shape", 0, 0, true},
        {"negative size", -4, 10, true},
        {"no shapes", 30, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRgn2 region;
        region.setRgnSize(c.width, c.height);
        if (c.shape) {
            ASSERT_EQ(region.addRectRgn(1, 1, 5, 5, 0), 1);
        }
        EXPECT_EQ(region.getClipMap(), nullptr);
        EXPECT_EQ(region.makeRgnPath(), 0);
        EXPECT_EQ(region.ptInRegion(2, 2), 1);
        EXPECT_EQ(region.ptInRegion(20, 20), 1);
    }
}

TEST_F(BRgn2Test, TheMaskFollowsEveryChange)
{
    const long before = rt::HeapPoolBlocksInUse();
    BRgn2 region(40, 30);
    ASSERT_EQ(region.addRectRgn(0, 0, 10, 10, 0), 1);
    EXPECT_EQ(region.ptInRegion(20, 20), 0);
    ASSERT_EQ(region.addRectRgn(15, 15, 25, 25, 0), 1);
    EXPECT_EQ(region.ptInRegion(20, 20), 255) << "rebuilt after the add";
    EXPECT_EQ(region.ptInRegion(5, 5), 255);

    region.clearClipMap();
    EXPECT_EQ(region.ptInRegion(5, 5), 255) << "rebuilt from the shapes kept";

    region.setRgnSize(40, 30);
    EXPECT_EQ(region.getClipMap(), nullptr) << "a new size drops the shapes";
    ASSERT_EQ(region.addRectRgn(0, 0, 40, 1, 2), 1);
    EXPECT_EQ(region.ptInRegion(5, 0), 255) << "the first shape of a cleared region is a union";
    region.clear();
    EXPECT_EQ(region.ptInRegion(5, 0), 1);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "clear freed the shapes and the mask";
}

// Polygon sets rasterised together with the non-zero rule, as cairo fills the same
// contours: masks cut at half coverage agree (IoU), and away from edges the coverage does.
TEST_F(BRgn2Test, PolygonSetsMatchCairo)
{
    constexpr int kSize = 96;
    struct Row {
        const char* what;
        std::vector<std::vector<tagBPoint>> polygons;
    } rows[] = {
        {"a star crossing itself", {{{48, 4}, {74, 88}, {6, 32}, {90, 32}, {22, 88}}}},
        {"opposite windings cancel", {{{8, 8}, {80, 8}, {80, 80}, {8, 80}}, {{24, 24}, {24, 60}, {60, 60}, {60, 24}}}},
        {"an empty entry takes no point", {{{10, 60}, {40, 12}, {66, 86}}, {}, {{60, 6}, {92, 18}, {82, 50}}}},
        {"off the surface", {{{-40, -20}, {60, 14}, {120, 100}, {20, 140}}}},
        {"slanted band", {{{4, 80}, {80, 7}, {92, 18}, {15, 92}}}},
    };
    dib_testing::JudgeTable judge("raster_judge.py");
    std::vector<std::vector<int>> ours;
    for (const Row& row : rows) {
        std::vector<tagBPoint> points;
        std::vector<uint16_t> counts;
        std::ostringstream json;
        json << "{\"width\": " << kSize << ", \"height\": " << kSize << ", \"rule\": \"winding\", \"contours\": [";
        bool firstContour = true;
        for (const auto& polygon : row.polygons) {
            counts.push_back(static_cast<uint16_t>(polygon.size()));
            points.insert(points.end(), polygon.begin(), polygon.end());
            if (polygon.empty()) {
                continue;
            }
            json << (firstContour ? "[" : ", [");
            firstContour = false;
            for (size_t i = 0; i < polygon.size(); ++i) {
                json << (i ? ", " : "") << polygon[i].x << ", " << polygon[i].y;
            }
            json << "]";
        }
        json << "]}";
        judge.Add(json.str());
        BRgn2 region(kSize, kSize);
        ASSERT_EQ(region.addPolyPolygonRgn(points.data(), counts.data(), static_cast<int32_t>(counts.size()), 0), 1);
        ours.push_back(RegionMask(region));
    }
    const std::vector<std::vector<long>> cairo = judge.Judge(Scratch(""));
    ASSERT_EQ(cairo.size(), ours.size());
    for (size_t r = 0; r < ours.size(); ++r) {
        SCOPED_TRACE(rows[r].what);
        ASSERT_EQ(cairo[r].size(), ours[r].size());
        int both = 0;
        int either = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const size_t i = static_cast<size_t>(y * kSize + x);
                both += ours[r][i] >= 128 && cairo[r][i] >= 128;
                either += ours[r][i] >= 128 || cairo[r][i] >= 128;
                bool nearEdge = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize) {
                            const long v = cairo[r][static_cast<size_t>(ny * kSize + nx)];
                            nearEdge = nearEdge || (v != 0 && v != 255) || v != cairo[r][i];
                        }
                    }
                }
                if (!nearEdge) {
                    EXPECT_NEAR(ours[r][i], cairo[r][i], 64) << x << ", " << y;
                }
            }
        }
        EXPECT_GE(static_cast<double>(both) / either, 0.995);
    }
}

// Shapes reaching the int limits are clipped in double to the surface: the mask is what the
// visible part covers, exactly.
TEST_F(BRgn2Test, ShapesAtTheIntLimitsAreClippedExactly)
{
    constexpr int32_t kMin = INT_MIN;
    constexpr int32_t kMax = INT_MAX;
    const tagBPoint band[4] = {{kMin, 5}, {kMax, 5}, {kMax, 8}, {kMin, 8}};
    const tagBPoint column[4] = {{30, kMin}, {34, kMin}, {34, kMax}, {30, kMax}};
    const uint16_t counts[2] = {4, 4};
    BRgn2 region(40, 30);
    ASSERT_EQ(region.addRectRgn(kMin, kMin, kMax, kMax, 0), 1);
    ASSERT_EQ(region.addRectRgn(kMin, 10, kMax, 20, kRgnDiff), 1);
    ASSERT_EQ(region.addPolyPolygonRgn(band, counts, 1, kRgnXor), 1);
    ASSERT_EQ(region.addPolyPolygonRgn(column, counts + 1, 1, 0), 1);
    EXPECT_EQ(RegionMask(region), Expected(40, 30, [](int x, int y) {
                  const bool kept = !Box{0, 10, 40, 20}.Holds(x, y) && !Box{0, 5, 40, 8}.Holds(x, y);
                  return kept || Box{30, 0, 34, 30}.Holds(x, y) ? 255 : 0;
              }));
}

// AGG's cell storage refused at each allocation of a build, sort included: the build fails
// cleanly and the next one makes the same mask (a rasterizer left with freed cells would
// trip the address sanitizer here).
TEST_F(BRgn2Test, RefusedCellStorageLeavesTheRegionUsable)
{
    std::vector<tagBPoint> points;
    for (int i = 0; i < 160; ++i) {
        points.push_back({(i * 37) % 120, (i * 91) % 100});
    }
    const uint16_t counts[2] = {80, 80};
    std::unique_ptr<BRgn2> region;
    std::vector<int> whole;
    const auto prepare = [&] {
        region = std::make_unique<BRgn2>(120, 100);
        ASSERT_EQ(region->addRectRgn(0, 0, 60, 50, 0), 1);
        ASSERT_EQ(region->addPolyPolygonRgn(points.data(), counts, 2, 0), 1);
        ASSERT_EQ(region->addPolyPolygonRgn(points.data() + 17, counts, 2, kRgnXor), 1);
    };
    prepare();
    whole = RegionMask(*region);
    ASSERT_FALSE(whole.empty());
    const int refusals = new_failure::SweepNewFailures(
        prepare, [&] { region->getClipMap(); },
        [&] {
            EXPECT_EQ(RegionMask(*region), whole);
            region->clearClipMap();
            EXPECT_EQ(RegionMask(*region), whole) << "built twice after the refusal";
        });
    EXPECT_GE(refusals, 3) << "the cell blocks, the sort and the scanline were all refused";
}

TEST_F(BRgn2Test, PolyPolygonRefusals)
{
    const tagBPoint points[3] = {{1, 1}, {8, 1}, {4, 8}};
    const uint16_t counts[1] = {3};
    BRgn2 region(10, 10);
    EXPECT_EQ(region.addPolyPolygonRgn(nullptr, counts, 1, 0), 0);
    EXPECT_EQ(region.addPolyPolygonRgn(points, nullptr, 1, 0), 0);
    EXPECT_EQ(region.addPolyPolygonRgn(points, counts, 0, 0), 0);
    EXPECT_EQ(region.addPolyPolygonRgn(points, counts, -3, 0), 0);
    EXPECT_EQ(region.getClipMap(), nullptr) << "nothing was added";
}

// Copies hold their own shapes: changing or destroying one leaves the other as it was.
TEST_F(BRgn2Test, CopiesAreIndependent)
{
    const long before = rt::HeapPoolBlocksInUse();
    const tagBPoint points[4] = {{2, 2}, {20, 3}, {18, 17}, {3, 19}};
    const uint16_t counts[2] = {0, 4};
    BRgn2 region(24, 20);
    ASSERT_EQ(region.addRectRgn(0, 0, 12, 20, 0), 1);
    ASSERT_EQ(region.addPolyPolygonRgn(points, counts, 2, 2), 1);
    const std::vector<int> original = RegionMask(region);

    std::unique_ptr<BRgn2> copied(region.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, 24);
    EXPECT_EQ(copied->height, 20);
    EXPECT_EQ(RegionMask(*copied), original);
    copied->clear();
    ASSERT_EQ(copied->addRectRgn(0, 0, 1, 1, 0), 1);
    EXPECT_EQ(RegionMask(region), original);

    // Into a region of another size holding other shapes.
    BRgn2 target(5, 5);
    ASSERT_EQ(target.addRectRgn(0, 0, 5, 5, 0), 1);
    ASSERT_EQ(region.copy(&target), 1);
    EXPECT_EQ(target.width, 24);
    EXPECT_EQ(RegionMask(target), original);
    EXPECT_EQ(region.copy(&region), 1);
    EXPECT_EQ(RegionMask(region), original);

    copied.reset(BRgn2().copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getClipMap(), nullptr);
    copied.reset();
    region.clear();
    target.clear();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

// Small requests that fail end the operation, large ones give null: either way the region
// stays usable, leaks nothing, and a mask it could not finish is not kept.
TEST_F(BRgn2Test, RefusedMemoryLeavesTheRegionUsable)
{
    const tagBPoint points[3] = {{1, 1}, {60, 5}, {30, 70}};
    const uint16_t counts[1] = {3};
    for (int side : {40, 160}) {  // masks under and over the small-request limit
        SCOPED_TRACE(side);
        BRgn2 region(side, side);
        ASSERT_EQ(region.addRectRgn(0, 0, 20, 20, 0), 1);
        ASSERT_EQ(region.addPolyPolygonRgn(points, counts, 1, 1), 1);
        const std::vector<int> whole = RegionMask(region);
        ASSERT_FALSE(whole.empty());
        region.clearClipMap();
        const long before = rt::HeapPoolBlocksInUse();

        // The mask, then the combining shape's scratch.
        for (long n = 1; n <= 2; ++n) {
            SCOPED_TRACE(::testing::Message() << "mask request " << n << " refused");
            const uint8_t* map = reinterpret_cast<const uint8_t*>(1);
            EXPECT_TRUE(dib_testing::WithRefusal(n, [&] { map = region.getClipMap(); }));
            EXPECT_TRUE(map == nullptr || map == reinterpret_cast<const uint8_t*>(1));
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
            EXPECT_EQ(RegionMask(region), whole) << "built again once memory is back";
            region.clearClipMap();
        }

        // Adding and copying.
        int added = -1;
        EXPECT_TRUE(dib_testing::WithRefusal(1, [&] { added = region.addRectRgn(30, 30, 35, 35, 0); }));
        EXPECT_NE(added, 1);
        EXPECT_EQ(RegionMask(region), whole) << "the refused shape is not there";
        region.clearClipMap();
        for (long n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "copy request " << n << " refused");
            BRgn2* copied = reinterpret_cast<BRgn2*>(1);
            const bool refused = dib_testing::WithRefusal(n, [&] { copied = region.copy(); });
            if (!refused) {
                ASSERT_NE(copied, nullptr);
                delete copied;
                break;
            }
            EXPECT_TRUE(copied == nullptr || copied == reinterpret_cast<BRgn2*>(1));
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
            ASSERT_LT(n, 10);
        }
        EXPECT_EQ(RegionMask(region), whole);
    }
}

}  // namespace
