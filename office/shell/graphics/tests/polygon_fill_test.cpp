// The whole-pixel polygon path: the clipper's four stages, the edge table's crossings and the
// fills under both rules, with translucent pixels blended once however many spans meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/eve2DClipPolygon.h"
#include "shell_graphics/eve2DScanLine.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "rect_compare.h"

namespace {

std::vector<tq_tagPOINT> Clip(const tq_tagRECT& rect, const std::vector<tq_tagPOINT>& polygon)
{
    eve2DClipPolygon clipper(&rect);
    return clipper.IntersectPolygon(polygon.data(), static_cast<int>(polygon.size()));
}

TEST(PolygonClipper, InsideOutsideAndAcross)
{
    const tq_tagRECT clip{0, 0, 99, 99};
    const std::vector<tq_tagPOINT> triangle{{10, 10}, {50, 10}, {30, 40}};
    EXPECT_EQ(Clip(clip, triangle), (std::vector<tq_tagPOINT>{{50, 10}, {30, 40}, {10, 10}}))
        << "four stages turn a triangle's vertices by one each";
    const std::vector<tq_tagPOINT> quad{{10, 10}, {50, 10}, {50, 40}, {10, 40}};
    EXPECT_EQ(Clip(clip, quad), quad);

    const auto across = Clip(clip, {{-10, 10}, {20, 10}, {20, 30}, {-10, 30}});
    ASSERT_EQ(across.size(), 4u);
    int onLeft = 0;
    for (const tq_tagPOINT& p : across) {
        onLeft += p.x == 0 ? 1 : 0;
        EXPECT_GE(p.x, 0);
    }
    EXPECT_EQ(onLeft, 2) << "two new vertices on x = left";
    EXPECT_TRUE(Clip(clip, {{200, 10}, {220, 10}, {220, 30}}).empty());
    // Crossings of vertices far apart: 32-bit products would wrap.
    const auto far = Clip(clip, {{-2000000000, 50}, {2000000000, 50}, {0, 60}});
    for (const tq_tagPOINT& p : far) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 99 && p.y >= 50 && p.y <= 60) << p.x << ", " << p.y;
    }
}

class PolygonFill : public ComponentHeapTest {
protected:
    void Fill(const std::vector<tq_tagPOINT>& polygon, uint32_t color, bool evenOdd = false)
    {
        auto* fb = new eveFrameBuffer(pixels.data(), 60, 60);
        std::fill(pixels.begin(), pixels.end(), 0);
        eveGraphicContext gc(fb);
        const PAL_DC_BRUSH brush{color};
        gc.SetBrush(&brush, nullptr);
        eve2DScanLine scan(nullptr, 60);
        scan.MoveTo(polygon[0].x, polygon[0].y);
        for (size_t i = 1; i < polygon.size(); ++i) {
            scan.AddLine(polygon[i - 1].x, polygon[i - 1].y, polygon[i].x, polygon[i].y);
        }
        scan.ClosePath(polygon.back().x, polygon.back().y);
        filled = evenOdd ? scan.ScanFillEvenOdd(&gc) : scan.ScanFillNonZero(&gc);
    }
    int Count(uint16_t value) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), value)); }
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 60 + x]; }

    std::vector<uint16_t> pixels = std::vector<uint16_t>(60 * 60);
    int filled = 0;
};

TEST_F(PolygonFill, RectangleCoversItsCornersInclusive)
{
    for (uint32_t color : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}) {
        Fill({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, color);
        EXPECT_EQ(filled, 1);
        EXPECT_EQ(Count(evecolor::ToPixel(color)), 121) << std::hex << color;
        EXPECT_EQ(At(10, 10), evecolor::ToPixel(color));
        EXPECT_EQ(At(20, 20), evecolor::ToPixel(color));
        EXPECT_EQ(At(21, 20), 0);
    }
}

std::vector<tq_tagPOINT> Star(double cx, double cy, double r)
{
    std::vector<tq_tagPOINT> star;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back(
            {static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a)))});
    }
    return star;
}

TEST_F(PolygonFill, SelfCrossingStarIsFilledWithItsCentreUnderNonZero)
{
    Fill(Star(30, 30, 25), 0xFFFFFFFF);
    EXPECT_EQ(At(30, 30), 0xFFFF) << "the centre";
    EXPECT_EQ(At(30, 10), 0xFFFF) << "a point";
    Fill(Star(30, 30, 25), 0xFFFFFFFF, true);
    EXPECT_EQ(At(30, 31), 0) << "even-odd leaves the centre";
    EXPECT_EQ(At(30, 10), 0xFFFF);
}

// Whether pixel (x, y)'s centre lies inside or on `polygon` (whole-pixel vertices on pixel
// centres), by exact integer winding: the model the fill must equal.
bool CentreInside(const std::vector<tq_tagPOINT>& polygon, int x, int y, bool evenOdd)
{
    int winding = 0, crossings = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const tq_tagPOINT& a = polygon[i];
        const tq_tagPOINT& b = polygon[(i + 1) % polygon.size()];
        const int64_t side = int64_t{b.x - a.x} * (y - a.y) - int64_t{x - a.x} * (b.y - a.y);
        const bool within =
            std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y) && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x);
        if (side == 0 && within) {
            return true;  // on an edge
        }
        // Half-open in y, so a vertex on the row counts once.
        if ((a.y <= y) != (b.y <= y)) {
            const bool right = (side > 0) == (b.y > a.y);
            if (right) {
                winding += b.y > a.y ? 1 : -1;
                ++crossings;
            }
        }
    }
    return evenOdd ? crossings % 2 == 1 : winding != 0;
}

// Edges at every slope, 45 degrees among them, shallow and steep, both ways round: each row
// covers the pixels whose centres lie inside or on the polygon, no more and no fewer.
TEST_F(PolygonFill, RowsCoverThePixelsWhoseCentresLieInside)
{
    const struct {
        const char* name;
        std::vector<tq_tagPOINT> polygon;
    } cases[] = {
        {"diamond at 45 degrees", {{30, 5}, {55, 30}, {30, 55}, {5, 30}}},
        {"shallow wedge", {{2, 20}, {57, 26}, {3, 31}}},
        {"steep wedge", {{20, 2}, {26, 57}, {31, 3}}},
        {"mixed slopes", {{5, 5}, {50, 12}, {44, 50}, {30, 41}, {9, 55}, {14, 30}}},
        // Turned a little: a horizontal edge over an even-odd hole has no crossing of its
        // own, so the pixels on it go with the hole.
        {"star", {{32, 5}, {43, 52}, {7, 20}, {54, 25}, {13, 49}}},
        {"45 degrees meeting a vertical", {{10, 10}, {40, 40}, {40, 50}, {10, 50}}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            std::vector<tq_tagPOINT> polygon = c.polygon;
            if (reversed) {
                std::reverse(polygon.begin(), polygon.end());
            }
            for (bool evenOdd : {false, true}) {
                Fill(polygon, 0xFFFFFFFF, evenOdd);
                int wrong = 0;
                for (int y = 0; y < 60; ++y) {
                    for (int x = 0; x < 60; ++x) {
                        wrong += (At(x, y) != 0) != CentreInside(polygon, x, y, evenOdd) ? 1 : 0;
                        if ((At(x, y) != 0) != CentreInside(polygon, x, y, evenOdd))
                            printf("DBG %s %d %d ours %d\n", c.name, x, y, At(x, y) != 0);
                    }
                }
                EXPECT_EQ(wrong, 0) << c.name << (reversed ? ", reversed" : "") << (evenOdd ? ", even-odd" : "");
            }
        }
    }
}

TEST_F(PolygonFill, TranslucentPixelsAreBlendedOnce)
{
    // White at alpha 128 over black once: 15, 31, 15; a second blend would give 23, 47, 23.
    const uint16_t once = 15 << 11 | 31 << 5 | 15;
    for (const auto& polygon : {Star(30, 30, 25), std::vector<tq_tagPOINT>{{5, 5}, {50, 5}, {50, 50}, {5, 50}}}) {
        Fill(polygon, 0x80FFFFFF);
        EXPECT_EQ(Count(once) + Count(0), 3600) << "a pixel blended twice";
        EXPECT_GT(Count(once), 300);
    }
}

// A comb of twelve teeth: 24 crossings on each row through the teeth, added left to right
// one way round and right to left the other, so that a row is put in order when filled.
TEST_F(PolygonFill, ACombFillsItsTeethNotItsGapsWhicheverWayRound)
{
    std::vector<tq_tagPOINT> comb{{2, 35}};
    for (int k = 0; k < 12; ++k) {
        comb.insert(comb.end(), {{2 + 4 * k, 10}, {4 + 4 * k, 10}, {4 + 4 * k, 30}, {6 + 4 * k, 30}});
    }
    comb.back() = {46, 35};
    for (bool reversed : {false, true}) {
        std::vector<tq_tagPOINT> polygon = comb;
        if (reversed) {
            std::reverse(polygon.begin(), polygon.end());
        }
        for (bool evenOdd : {false, true}) {
            Fill(polygon, 0xFFFFFFFF, evenOdd);
            ASSERT_EQ(filled, 1);
            for (int k = 0; k < 11; ++k) {
                EXPECT_EQ(At(3 + 4 * k, 20), 0xFFFF) << "tooth " << k << (reversed ? ", reversed" : "");
                EXPECT_EQ(At(5 + 4 * k, 20), 0) << "gap " << k << (reversed ? ", reversed" : "");
            }
            EXPECT_EQ(At(20, 33), 0xFFFF) << "the back";
        }
    }
}

TEST_F(PolygonFill, CrossingsOnlyOnRowZeroFillNothing)
{
    Fill({{5, 0}, {40, 0}, {20, 0}}, 0xFFFFFFFF);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(Count(0), 3600);
}

}  // namespace
