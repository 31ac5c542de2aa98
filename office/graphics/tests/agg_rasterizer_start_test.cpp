// The context's rasterizer: where pieced polygons close, figures far outside the 24.8 range
// or with non-finite points, the stroke gamma modes, aliasing, continuation and full reset.
#include <gtest/gtest.h>

#include <agg_path_storage.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/agg_rasterizer_start.h"

namespace {

constexpr int kStartSize = 32;

// The coverage the rasterizer gives each pixel of a kStartSize × kStartSize grid.
std::vector<int> Coverage(agg_rasterizer_scanline_aa& ras)
{
    std::vector<int> grid(kStartSize * kStartSize, 0);
    agg::scanline_u8 sl;
    if (!ras.rewind_scanlines())
        return grid;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        const int y = sl.y();
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n; --n, ++span)
            for (int i = 0; i < span->len; ++i)
                grid[y * kStartSize + span->x + i] = span->covers[i];
    }
    return grid;
}

// Clipped to the grid, as the drawing context clips to its target.
struct GridRas : agg_rasterizer_scanline_aa {
    GridRas() { clip_box(0, 0, kStartSize, kStartSize); }
};

int Total(const std::vector<int>& grid) { return std::accumulate(grid.begin(), grid.end(), 0); }

struct Point {
    double x, y;
};

void AddPolygon(agg_rasterizer_scanline_aa& ras, std::initializer_list<Point> points)
{
    bool first = true;
    for (const Point& p : points) {
        if (first)
            ras.move_to_d(p.x, p.y);
        else
            ras.line_to_d(p.x, p.y);
        first = false;
    }
    ras.close_polygon();
}

// Move (2, 2), line (20, 2); move (20, 2), line (20, 20); move (20, 20), line (2, 20); close.
void ThreePieces(agg_rasterizer_scanline_aa& ras)
{
    ras.move_to_d(2, 2);
    ras.line_to_d(20, 2);
    ras.move_to_d(20, 2);
    ras.line_to_d(20, 20);
    ras.move_to_d(20, 20);
    ras.line_to_d(2, 20);
    ras.close_polygon();
}

TEST(RasterizerStart, PiecesCloseByType)
{
    GridRas square;
    AddPolygon(square, {{2, 2}, {20, 2}, {20, 20}, {2, 20}});
    const std::vector<int> whole = Coverage(square);

    GridRas one;
    one.set_start_positon_type(1);
    ThreePieces(one);
    EXPECT_EQ(Coverage(one), whole) << "type 1: the last piece closes to the path's first point";

    GridRas two;
    two.move_to_d(2, 2);  // before the type: the path start
    two.line_to_d(20, 2);
    two.set_start_positon_type(2);
    two.move_to_d(20, 2);  // the first move after choosing type 2 is where it closes
    two.line_to_d(20, 20);
    two.move_to_d(20, 20);
    two.line_to_d(2, 20);
    two.close_polygon();
    EXPECT_EQ(two.start_x(), 20);
    EXPECT_EQ(two.start_y(), 2);

    GridRas zero;
    ThreePieces(zero);
    EXPECT_EQ(zero.start_x(), 20) << "type 0: a polygon closes to its own last move";
    EXPECT_EQ(zero.start_y(), 20);
    EXPECT_EQ(Total(Coverage(zero)), 0) << "each piece closes on itself and encloses nothing";
}

TEST(RasterizerStart, TypeRules)
{
    GridRas ras;
    ras.move_to_d(1, 1);
    EXPECT_EQ(ras.startTaken, 1);
    ras.set_start_positon_type(2);
    EXPECT_EQ(ras.startTaken, 0);
    EXPECT_FALSE(ras.auto_close()) << "types 1 and 2 switch auto-close off";
    ras.move_to_d(5, 6);
    EXPECT_EQ(ras.startTaken, 1);
    EXPECT_EQ(ras.start_x(), 5);

    ras.set_start_positon_type(1);  // from type 2: clears startTaken, keeps the start point
    EXPECT_EQ(ras.startTaken, 0);
    EXPECT_EQ(ras.start_x(), 5);
    EXPECT_EQ(ras.start_y(), 6);

    ras.set_start_positon_type(1);  // from type 1: back to the path start
    EXPECT_EQ(ras.start_x(), 1);
    EXPECT_EQ(ras.start_y(), 1);
    ras.move_to_d(9, 9);
    EXPECT_EQ(ras.start_x(), 1) << "with type 1 a second move does not change where it closes";
    EXPECT_EQ(ras.pathStartX, 1);

    ras.reset();
    ras.move_to_d(7, 8);
    EXPECT_EQ(ras.pathStartX, 7) << "the first move after a reset is the path start";
    EXPECT_EQ(ras.start_x(), 7);
}

TEST(RasterizerStart, AddPathFollowsTheRule)
{
    agg::path_storage path;
    path.move_to(2, 2);
    path.line_to(20, 2);
    path.move_to(20, 2);
    path.line_to(20, 20);
    path.line_to(2, 20);
    path.close_polygon();

    GridRas one;
    one.set_start_positon_type(1);
    one.add_path(path);
    GridRas square;
    AddPolygon(square, {{2, 2}, {20, 2}, {20, 20}, {2, 20}});
    EXPECT_EQ(Coverage(one), Coverage(square));
}

TEST(RasterizerStart, SweepingThenMovingStartsAFreshFigure)
{
    GridRas ras;
    AddPolygon(ras, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    EXPECT_EQ(Total(Coverage(ras)), 64 * 255);
    AddPolygon(ras, {{10, 10}, {12, 10}, {12, 12}, {10, 12}});
    EXPECT_EQ(Total(Coverage(ras)), 4 * 255);
}

// A figure whose points lie far beyond the 24.8 range covers the target exactly as the
// same figure with its edges cut at a moderate distance: clipping happens in double. (Far
// beyond 1e12 pixels a double no longer holds the edge to 1/256 pixel.)
TEST(RasterizerRange, FarPointsDrawLikeTheirVisibleEdges)
{
    struct Row {
        const char* why;
        double far;
    };
    for (const Row row :
         {Row{"beyond 8,388,607 pixels", 1e7}, Row{"far beyond", 1e9}, Row{"where doubles still hold 1/256", 1e12}}) {
        // Edges from (4, 4) along slopes 1/4 and 4; the far points keep those slopes.
        GridRas far;
        AddPolygon(far, {{4, 4}, {4 + row.far, 4 + row.far / 4}, {4 + row.far / 4, 4 + row.far}});
        GridRas near;
        AddPolygon(near, {{4, 4}, {4 + 400, 4 + 100}, {4 + 100, 4 + 400}});
        const std::vector<int> want = Coverage(near);
        const std::vector<int> got = Coverage(far);
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            worst = std::max(worst, std::abs(want[i] - got[i]));
        EXPECT_LE(worst, 1) << row.why;
        EXPECT_GT(Total(got), 100 * 255) << row.why;
    }
}

TEST(RasterizerRange, PointsNearTheDoubleLimitSaturate)
{
    for (double far : {1e300, std::numeric_limits<double>::max()}) {
        GridRas ras;
        AddPolygon(ras, {{4, 4}, {far, far / 4}, {-far, far}});
        EXPECT_GT(Total(Coverage(ras)), 0) << far;
    }
}

TEST(RasterizerRange, NonFiniteFiguresAreDroppedWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* why;
        Point bad;
        bool asMove;
    };
    for (const Row& row : {Row{"NaN line", {nan, 3}, false}, Row{"infinite line", {5, inf}, false},
                           Row{"NaN move", {nan, nan}, true}, Row{"negative infinity move", {-inf, 0}, true}}) {
        GridRas ras;
        AddPolygon(ras, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});  // a good polygon of the same figure
        if (row.asMove)
            ras.move_to_d(row.bad.x, row.bad.y);
        else
            ras.line_to_d(row.bad.x, row.bad.y);
        ras.line_to_d(20, 20);
        EXPECT_TRUE(ras.dropped()) << row.why;
        EXPECT_EQ(Total(Coverage(ras)), 0) << row.why;

        ras.reset();
        AddPolygon(ras, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
        EXPECT_EQ(Total(Coverage(ras)), 64 * 255) << row.why << ": the next figure draws";
    }
}

TEST(RasterizerRange, ClipBoxItselfSaturates)
{
    GridRas ras;
    ras.clip_box(-1e300, -1e300, 1e300, std::numeric_limits<double>::infinity());
    AddPolygon(ras, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    EXPECT_EQ(Total(Coverage(ras)), 64 * 255);
}

TEST(RasterizerGamma, TablesFollowTheirRules)
{
    struct Row {
        int cover, pow, half;
    };
    for (const Row& row : {Row{0, 0, 0}, Row{1, 0, 0}, Row{111, 48, 0}, Row{112, 49, 255}, Row{128, 64, 255},
                           Row{200, 157, 255}, Row{255, 255, 255}}) {
        EXPECT_EQ(default_pow_gamma[row.cover], row.pow) << row.cover;
        EXPECT_EQ(default_half_gamma[row.cover], row.half) << row.cover;
    }
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(default_pow_gamma[c], static_cast<int>(std::lround(255.0 * (c / 255.0) * (c / 255.0)))) << c;
}

// A column covered to a given fraction of a pixel, swept under each gamma mode.
int SweptCover(uint8_t mode, double fraction)
{
    GridRas ras;
    ras.gamma_mode(mode);
    AddPolygon(ras, {{4, 4}, {4 + fraction, 4}, {4 + fraction, 6}, {4, 6}});
    return Coverage(ras)[5 * kStartSize + 4];
}

TEST(RasterizerGamma, SweepAppliesTheMode)
{
    EXPECT_EQ(SweptCover(0, 0.5), 128) << "fills keep their coverage";
    EXPECT_EQ(SweptCover(1, 0.5), 64) << "strokes: 255·(128/255)² = 64.25";
    EXPECT_EQ(SweptCover(2, 111.0 / 256), 0) << "coverage 111 stays unpainted";
    EXPECT_EQ(SweptCover(2, 112.0 / 256), 255) << "coverage 112 is painted fully";

    GridRas ras;
    ras.gamma_mode(1);
    ras.gamma_mode(0);
    EXPECT_EQ(ras.calculate_alpha_gamma(128), 128) << "back to linear";
    ras.gamma_mode(2);
    EXPECT_EQ(ras.calculate_alpha_gamma(112), 255);
    EXPECT_EQ(ras.calculate_alpha_gamma(999), 255) << "coverage above 255 counts as full";
}

// A slanted triangle: every pixel along its edges is partly covered.
void Wedge(agg_rasterizer_scanline_aa& ras) { AddPolygon(ras, {{1.3, 2.6}, {28.7, 9.1}, {6.2, 29.4}}); }

TEST(RasterizerAliased, EveryCoveredPixelIsFull)
{
    GridRas smooth;
    Wedge(smooth);
    const std::vector<int> soft = Coverage(smooth);
    ASSERT_TRUE(std::any_of(soft.begin(), soft.end(), [](int c) { return c > 0 && c < 255; }));

    for (uint8_t mode : {0, 1, 2}) {
        GridRas ras;
        ras.gamma_mode(mode);
        ras.aliased(true);
        Wedge(ras);
        const std::vector<int> hard = Coverage(ras);
        for (size_t i = 0; i < hard.size(); ++i)
            ASSERT_EQ(hard[i], soft[i] ? 255 : 0) << "gamma mode " << int(mode) << ", pixel " << i;
        EXPECT_EQ(ras.calculate_alpha_gamma(1), 255);
        EXPECT_EQ(ras.calculate_alpha_gamma(0), 0);
    }

    GridRas off;
    off.gamma_mode(1);
    off.aliased(true);
    off.aliased(false);
    EXPECT_EQ(off.calculate_alpha_gamma(128), 64) << "switching aliasing off restores the gamma mode";
}

// Pieces added as their own paths, as the recorded path adds a line that follows a line.
void Piece(agg_rasterizer_scanline_aa& ras, Point from, Point to)
{
    agg::path_storage piece;
    piece.move_to(from.x, from.y);
    piece.line_to(to.x, to.y);
    ras.add_path(piece);
}

TEST(RasterizerContinuation, PiecesExtendTheOpenPolygon)
{
    GridRas whole;
    AddPolygon(whole, {{2, 2}, {20, 2}, {20, 20}, {2, 20}});

    GridRas ras;
    ras.continuation(true);
    ras.move_to_d(2, 2);  // nothing open yet: a real move
    ras.line_to_d(20, 2);
    Piece(ras, {20, 2}, {20, 20});
    Piece(ras, {20, 20}, {2, 20});
    EXPECT_EQ(ras.start_x(), 2) << "a continued piece keeps the polygon's start";
    EXPECT_EQ(ras.start_y(), 2);
    EXPECT_EQ(Coverage(ras), Coverage(whole));

    GridRas apart;
    apart.move_to_d(2, 2);
    apart.line_to_d(20, 2);
    Piece(apart, {20, 2}, {20, 20});
    Piece(apart, {20, 20}, {2, 20});
    EXPECT_EQ(Total(Coverage(apart)), 0) << "without it each piece is a polygon of its own";

    GridRas closed;
    closed.continuation(true);
    AddPolygon(closed, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    AddPolygon(closed, {{12, 12}, {16, 12}, {16, 16}, {12, 16}});
    EXPECT_EQ(Total(Coverage(closed)), (36 + 16) * 255) << "after a close a move starts a new polygon";
}

TEST(RasterizerReset, FullResetRestoresEverySetting)
{
    GridRas fresh;
    fresh.clip_box(0, 0, 16, kStartSize);
    Wedge(fresh);
    AddPolygon(fresh, {{4, 4}, {24, 4}, {24, 24}, {4, 24}});  // overlaps: the rule matters
    const std::vector<int> plain = Coverage(fresh);

    GridRas ras;
    ras.clip_box(0, 0, 16, kStartSize);
    ras.filling_rule(agg::fill_even_odd);
    ras.gamma_mode(2);
    ras.aliased(true);
    ras.continuation(true);
    ras.set_start_positon_type(2);
    ras.move_to_d(3, 3);
    ras.line_to_d(9, 3);
    ras.line_to_d(9, 9);

    ras.full_reset();
    EXPECT_FALSE(ras.rewind_scanlines()) << "no cells left";
    EXPECT_EQ(ras.filling_rule(), agg::fill_non_zero);
    EXPECT_EQ(ras.gamma_mode(), 0);
    EXPECT_FALSE(ras.aliased());
    EXPECT_FALSE(ras.continuation());
    EXPECT_EQ(ras.start_position_type(), 0);
    EXPECT_EQ(ras.startTaken, 0);
    EXPECT_TRUE(ras.auto_close());

    Wedge(ras);
    AddPolygon(ras, {{4, 4}, {24, 4}, {24, 24}, {4, 24}});
    EXPECT_EQ(Coverage(ras), plain) << "drawn as by a fresh rasterizer with the same clip box";
}

// cairo draws the same polygons as A8 masks; cut at half coverage, the two masks agree.
class RasterizerJudge : public dib_testing::DibTest {};

TEST_F(RasterizerJudge, FilledPolygonsMatchCairo)
{
    using Contour = std::vector<double>;
    struct Row {
        const char* why;
        bool evenOdd;
        std::vector<Contour> contours;
    };
    Contour star;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back(16 + 13.7 * std::cos(a));
        star.push_back(16.3 + 13.7 * std::sin(a));
    }
    const Row rows[] = {
        {"even-odd star has a hole", true, {star}},
        {"non-zero star is solid", false, {star}},
        {"square with a hole wound the other way",
         false,
         {{2.5, 2.5, 29.5, 2.5, 29.5, 29.5, 2.5, 29.5}, {10.2, 10.2, 10.2, 21.7, 21.7, 21.7, 21.7, 10.2}}},
        {"overlapping squares, even-odd",
         true,
         {{3, 3, 20.4, 3, 20.4, 20.4, 3, 20.4}, {11.6, 11.6, 28, 11.6, 28, 28, 11.6, 28}}},
        {"thin slanted sliver", false, {{1, 30, 30.5, 1, 31, 2.2, 2, 31}}},
    };
    dib_testing::JudgeTable judge("raster_judge.py");
    std::vector<std::vector<int>> ours;
    for (const Row& row : rows) {
        GridRas ras;
        ras.filling_rule(row.evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
        std::ostringstream json;
        json << "{\"width\": " << kStartSize << ", \"height\": " << kStartSize << ", \"rule\": \""
             << (row.evenOdd ? "even-odd" : "winding") << "\", \"contours\": [";
        for (size_t c = 0; c < row.contours.size(); ++c) {
            const Contour& contour = row.contours[c];
            ras.move_to_d(contour[0], contour[1]);
            for (size_t i = 2; i < contour.size(); i += 2)
                ras.line_to_d(contour[i], contour[i + 1]);
            json << (c ? ", [" : "[");
            for (size_t i = 0; i < contour.size(); ++i)
                json << (i ? ", " : "") << contour[i];
            json << "]";
        }
        json << "]}";
        judge.Add(json.str());
        ours.push_back(Coverage(ras));
    }
    const std::vector<std::vector<long>> cairo = judge.Judge(Scratch(""));
    ASSERT_EQ(cairo.size(), ours.size());
    for (size_t r = 0; r < ours.size(); ++r) {
        ASSERT_EQ(cairo[r].size(), ours[r].size()) << rows[r].why;
        int both = 0;
        int either = 0;
        for (size_t i = 0; i < ours[r].size(); ++i) {
            const bool a = ours[r][i] >= 128;
            const bool b = cairo[r][i] >= 128;
            both += a && b;
            either += a || b;
        }
        EXPECT_GE(static_cast<double>(both) / either, 0.995) << rows[r].why;
    }
}

}  // namespace
