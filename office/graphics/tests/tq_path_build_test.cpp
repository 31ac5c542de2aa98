// Paths from the engine's integer geometry: the vertices each builder adds, its bounds,
// the fill checks' answers and the point lists too short to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "graphics/agg_arc.h"
#include "graphics/tq_path_build.h"
#include "new_refusal_fixture.h"

namespace {

// One vertex as a readable token: "M x y", "L x y", "C x y" (curve4 vertex) or "Z" (close).
std::vector<std::string> Vertices(agg_path_base& path)
{
    std::vector<std::string> out;
    path.rewind(0);
    double x = 0;
    double y = 0;
    unsigned cmd;
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) {
        if (agg::is_end_poly(cmd)) {
            out.push_back(agg::is_closed(cmd) ? "Z" : "E");
            continue;
        }
        const char* kind = agg::is_move_to(cmd) ? "M" : agg::is_curve4(cmd) ? "C" : "L";
        char text[64];
        snprintf(text, sizeof text, "%s %g %g", kind, x, y);
        out.emplace_back(text);
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts) {
        s += (s.empty() ? "" : ", ") + p;
    }
    return s;
}

std::string Show(const _TqRect& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

TEST(RectPath, FillCheckRows)
{
    struct Row {
        int32_t l, t, r, b;
        int result;
        const char* path;
        _TqRect after;
    } rows[] = {
        {5, 5, 5, 5, 0, "", {5, 5, 5, 5}},                               // a point
        {0, 2, 0, 9, 1, "M 1 2, L 1 9", {1, 2, 1, 9}},                   // on the y axis
        {2, 0, 9, 0, 1, "M 2 1, L 9 1", {2, 1, 9, 1}},                   // on the x axis
        {2, 3, 9, 3, 1, "M 2 3, L 9 3", {2, 3, 9, 3}},                   // off the axes
        {0, 0, 0, 9, 1, "M 1 0, L 1 9", {1, 0, 1, 9}},                   // x first
        {0, 0, 9, 9, 2, "M 0 0, L 9 0, L 9 9, L 0 9, Z", {0, 0, 9, 9}},  // area
        {-4, 7, -4, -2, 1, "M -4 7, L -4 -2", {-4, 7, -4, -2}},          // negative line
    };
    for (const Row& row : rows) {
        agg_path_base path;
        int32_t l = row.l, t = row.t, r = row.r, b = row.b;
        EXPECT_EQ(TqSetRectPathFillCheckEx(path, l, t, r, b), row.result) << Show({row.l, row.t, row.r, row.b});
        EXPECT_EQ(Join(Vertices(path)), row.path) << Show({row.l, row.t, row.r, row.b});
        EXPECT_EQ(Show({l, t, r, b}), Show(row.after)) << "written back";

        agg_path_base byValue;
        EXPECT_EQ(TqSetRectPathFillCheck(byValue, row.l, row.t, row.r, row.b), row.result);
        EXPECT_EQ(Vertices(byValue), Vertices(path));
    }
}

TEST(RectPath, BoundsRectMovesOnlyZeroes)
{
    agg_path_base path;
    TqSetBoundsRectPath(path, 0, 0, 10, -1);
    EXPECT_EQ(Join(Vertices(path)), "M 1 1, L 10 1, L 10 -1, L 1 -1, Z");

    agg_path_base exact;
    TqSetRectPath(exact, 0.5, 0, 2.25, 3);
    EXPECT_EQ(Join(Vertices(exact)), "M 0.5 0, L 2.25 0, L 2.25 3, L 0.5 3, Z");
}

TEST(PolyPath, StartPointContinuesTheFigure)
{
    const tagBPoint pts[] = {{10, 10}, {20, 5}};
    agg_path_base path;
    tagBDPoint start{3.5, 4};
    _TqRect bounds{};
    TqSetPolyPath(path, &bounds, pts, 2, false, &start);
    EXPECT_EQ(Join(Vertices(path)), "M 3.5 4, L 10 10, L 20 5");
    EXPECT_EQ(start.x, 20);
    EXPECT_EQ(start.y, 5);
    EXPECT_EQ(Show(bounds), "3 4 20 10");

    agg_path_base closed;
    _TqRect b2{};
    const tagBPoint tri[] = {{0, 0}, {-5, 7}, {4, 2}};
    TqSetPolyPath(closed, &b2, tri, 3, true, nullptr);
    EXPECT_EQ(Join(Vertices(closed)), "M 0 0, L -5 7, L 4 2, Z");
    EXPECT_EQ(Show(b2), "-5 0 4 7");
}

TEST(PolyPathEx, ZeroesEndsAndStart)
{
    const tagBPoint pts[] = {{0, 7}, {-3, 0}, {5, 5}, {0, 0}};
    const tagBDPoint first{0.25, 0};
    const tagBDPoint end{4.5, 0};
    struct Row {
        const char* why;
        bool withStart;
        const tagBDPoint* first;
        const tagBDPoint* end;
        bool closed;
        const char* path;
    } rows[] = {
        {"plain", false, nullptr, nullptr, false, "M 1 7, L -3 1, L 5 5, L 1 1"},
        {"overrides taken exactly", false, &first, &end, false, "M 0.25 0, L -3 1, L 5 5, L 4.5 0"},
        {"closed", false, nullptr, nullptr, true, "M 1 7, L -3 1, L 5 5, L 1 1, Z"},
        {"from a start point", true, nullptr, nullptr, false, "M 1 2, L 1 7, L -3 1, L 5 5, L 1 1"},
        {"start and overrides", true, &first, &end, false, "M 0.25 0, L 1 7, L -3 1, L 5 5, L 4.5 0"},
    };
    for (const Row& row : rows) {
        agg_path_base path;
        tagBDPoint start{0, 2};
        TqSetPolyPathEx(path, nullptr, pts, 4, row.closed, row.withStart ? &start : nullptr, row.end, row.first);
        EXPECT_EQ(Join(Vertices(path)), row.path) << row.why;
        if (row.withStart) {
            // The raw last point: the next call applies the rule itself.
            EXPECT_EQ(start.x, 0) << row.why;
            EXPECT_EQ(start.y, 0) << row.why;
        }
    }
}

TEST(PolyPathEx, SinglePointIsAZeroLengthLine)
{
    const tagBPoint one[] = {{6, 0}};
    agg_path_base path;
    _TqRect bounds{};
    TqSetPolyPathEx(path, &bounds, one, 1, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(Join(Vertices(path)), "M 6 1, L 6 1");
    EXPECT_EQ(Show(bounds), "6 1 6 1");
}

TEST(PolyPolygon, EachPolygonClosedAndEmptyEntriesSkipped)
{
    const tagBPoint pts[] = {{1, 1}, {9, 1}, {9, 9}, {20, 20}, {30, 20}, {25, 28}};
    struct Row {
        const char* why;
        std::vector<uint16_t> counts;
        const char* path;
        const char* bounds;
    } rows[] = {
        {"two triangles", {3, 3}, "M 1 1, L 9 1, L 9 9, Z, M 20 20, L 30 20, L 25 28, Z", "1 1 30 28"},
        {"empty first entry takes no point",
         {0, 3, 3},
         "M 1 1, L 9 1, L 9 9, Z, M 20 20, L 30 20, L 25 28, Z",
         "1 1 30 28"},
        {"empty middle entry", {3, 0, 3}, "M 1 1, L 9 1, L 9 9, Z, M 20 20, L 30 20, L 25 28, Z", "1 1 30 28"},
        {"one-point polygon", {1, 2}, "M 1 1, Z, M 9 1, L 9 9, Z", "1 1 9 9"},
        {"only empty entries", {0, 0}, "", "-7 -7 -7 -7"},
    };
    for (const Row& row : rows) {
        agg_path_base path;
        _TqRect bounds{-7, -7, -7, -7};
        TqSetPolyPolygonPath(path, &bounds, pts, row.counts.data(), static_cast<int32_t>(row.counts.size()));
        EXPECT_EQ(Join(Vertices(path)), row.path) << row.why;
        EXPECT_EQ(Show(bounds), row.bounds) << row.why;
    }
}

TEST(PolyPath, FillCheckRows)
{
    struct Row {
        const char* why;
        std::vector<tagBPoint> pts;
        int result;
        const char* path;
    } rows[] = {
        {"two points", {{0, 0}, {5, 5}}, 1, "M 0 0, L 5 5"},
        {"triangle", {{0, 0}, {10, 0}, {5, 5}}, 2, "M 0 0, L 10 0, L 5 5, Z"},
        {"horizontal run", {{0, 3}, {5, 3}, {9, 3}}, 0, "M 0 3, L 5 3, L 9 3"},
        {"vertical run", {{4, 0}, {4, 5}, {4, -2}}, 0, "M 4 0, L 4 5, L 4 -2"},
        {"diagonal run: zero-area polygon", {{0, 0}, {5, 5}, {10, 10}}, 2, "M 0 0, L 5 5, L 10 10, Z"},
        {"an L: one turn, then a turning close", {{0, 0}, {0, 5}, {5, 5}, {9, 5}}, 2, "M 0 0, L 0 5, L 5 5, L 9 5, Z"},
        {"second turn closes early",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
         2,
         "M 0 0, L 10 0, L 10 10, L 0 10, L 0 5, Z"},
        {"one turn, then a turning close",
         {{0, 0}, {0, 5}, {0, 9}, {7, 9}, {0, 9}},
         2,
         "M 0 0, L 0 5, L 0 9, L 7 9, L 0 9, Z"},
        {"one turn, straight close", {{0, 5}, {0, 0}, {0, 5}, {4, 5}, {8, 5}}, 1, "M 0 5, L 0 0, L 0 5, L 4 5, L 8 5"},
        // A corner given twice turns once, between the points on either side of its copies.
        {"every corner given twice",
         {{0, 0}, {9, 0}, {9, 0}, {9, 7}, {9, 7}, {0, 7}, {0, 7}, {0, 0}},
         2,
         "M 0 0, L 9 0, L 9 0, L 9 7, L 9 7, L 0 7, L 0 7, L 0 0, Z"},
        {"a point given twice on a straight run", {{0, 3}, {5, 3}, {5, 3}, {9, 3}}, 0, "M 0 3, L 5 3, L 5 3, L 9 3"},
    };
    for (const Row& row : rows) {
        agg_path_base path;
        _TqRect bounds{};
        EXPECT_EQ(TqSetPolyPathFillCheck(path, &bounds, row.pts.data(), static_cast<int32_t>(row.pts.size())),
                  row.result)
            << row.why;
        EXPECT_EQ(Join(Vertices(path)), row.path) << row.why;
        tagBPoint box[2] = {row.pts[0], row.pts[0]};
        for (const tagBPoint& p : row.pts) {
            box[0] = {std::min(box[0].x, p.x), std::min(box[0].y, p.y)};
            box[1] = {std::max(box[1].x, p.x), std::max(box[1].y, p.y)};
        }
        EXPECT_EQ(Show(bounds), Show({box[0].x, box[0].y, box[1].x, box[1].y})) << row.why;
    }
}

TEST(CurvePath, CurvesFromPointsOrStart)
{
    const tagBPoint pts[] = {{0, 0}, {1, 9}, {2, 9}, {3, 0}, {4, -9}, {5, -9}, {6, 0}};
    agg_path_base path;
    _TqRect bounds{};
    TqSetCurvePath(path, &bounds, pts, 7, nullptr);
    EXPECT_EQ(Join(Vertices(path)), "M 0 0, C 1 9, C 2 9, C 3 0, C 4 -9, C 5 -9, C 6 0");
    EXPECT_EQ(Show(bounds), "0 -9 6 9");

    agg_path_base fromStart;
    tagBDPoint start{-2.5, 1};
    _TqRect b2{};
    TqSetCurvePath(fromStart, &b2, pts + 1, 6, &start);
    EXPECT_EQ(Join(Vertices(fromStart)), "M -2.5 1, C 1 9, C 2 9, C 3 0, C 4 -9, C 5 -9, C 6 0");
    EXPECT_EQ(start.x, 6);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(Show(b2), "-2 -9 6 9");

    // A chain cut short draws its whole curves only.
    agg_path_base partial;
    TqSetCurvePath(partial, nullptr, pts, 6, nullptr);
    EXPECT_EQ(Join(Vertices(partial)), "M 0 0, C 1 9, C 2 9, C 3 0");
}

// Lists too short to read: nothing added and nothing read, so a null list is safe; a given
// start point and bounds keep their values.
TEST(PointLists, ShortCountsReadNothing)
{
    for (int32_t count : {0, -1}) {
        agg_path_base path;
        _TqRect bounds{-7, -7, -7, -7};
        tagBDPoint start{2, 3};
        TqSetPolyPath(path, &bounds, nullptr, count, true, &start);
        TqSetPolyPathEx(path, &bounds, nullptr, count, true, &start, nullptr, nullptr);
        TqSetCurvePath(path, &bounds, nullptr, count, &start);
        TqSetCurvePath(path, &bounds, nullptr, count, nullptr);
        EXPECT_EQ(TqSetPolyPathFillCheck(path, &bounds, nullptr, count), 0);
        TqSetPolyPolygonPath(path, &bounds, nullptr, nullptr, count);
        EXPECT_EQ(path.total_vertices(), 0u) << count;
        EXPECT_EQ(Show(bounds), "-7 -7 -7 -7");
        EXPECT_EQ(start.x, 2);
        EXPECT_EQ(start.y, 3);
    }
    const tagBPoint one[] = {{4, 4}};
    agg_path_base path;
    EXPECT_EQ(TqSetPolyPathFillCheck(path, nullptr, one, 1), 0);
    EXPECT_EQ(path.total_vertices(), 0u);
}

TEST(PathBase, AddPathJoinsOrCopies)
{
    agg_path_base source;
    source.move_to(5, 5);
    source.line_to(6, 5);
    source.move_to(7, 7);
    source.line_to(8, 7);

    agg_path_base copied;
    copied.move_to(0, 0);
    copied.add_path(source, 0, true);
    EXPECT_EQ(Join(Vertices(copied)), "M 0 0, M 5 5, L 6 5, M 7 7, L 8 7");

    agg_path_base joined;
    joined.move_to(0, 0);
    joined.add_path(source, 0, false);
    EXPECT_EQ(Join(Vertices(joined)), "M 0 0, L 5 5, L 6 5, L 7 7, L 8 7");

    agg_path_base empty;
    empty.add_path(source, 0, false);
    EXPECT_EQ(Join(Vertices(empty)), "M 5 5, L 6 5, L 7 7, L 8 7");
}

// Memory refused at each of a builder's allocations in turn: the builder throws, the path
// keeps a prefix of the figure (and stays usable), a start point is left for the caller to
// retry from, and the polyline forms' bounds cover exactly the vertices kept.
TEST(PointLists, RefusedMemoryKeepsAPrefix)
{
    // A zigzag long enough for several vertex blocks, every triple turning.
    std::vector<tagBPoint> pts;
    for (int32_t i = 0; i < 700; ++i) {
        pts.push_back({i, (i % 2) * 9 - (i % 3)});
    }
    auto n = static_cast<int32_t>(pts.size());
    const uint16_t counts[] = {300, 0, 400};
    agg_arc arc(50, 50, 900, 900, 0, 6, true);
    struct Row {
        const char* why;
        bool curves;
        std::function<void(agg_path_base&, _TqRect*, tagBDPoint*)> build;
    } rows[] = {
        {"polyline", false,
         [&](agg_path_base& p, _TqRect* b, tagBDPoint* s) { TqSetPolyPath(p, b, pts.data(), n, true, s); }},
        {"stroked polyline", false,
         [&](agg_path_base& p, _TqRect* b, tagBDPoint* s) {
             TqSetPolyPathEx(p, b, pts.data(), n, false, s, nullptr, nullptr);
         }},
        {"polygon set", false,
         [&](agg_path_base& p, _TqRect* b, tagBDPoint*) { TqSetPolyPolygonPath(p, b, pts.data(), counts, 3); }},
        {"fill check", false,
         [&](agg_path_base& p, _TqRect* b, tagBDPoint*) { TqSetPolyPathFillCheck(p, b, pts.data(), n); }},
        {"curves", true,
         [&](agg_path_base& p, _TqRect* b, tagBDPoint* s) { TqSetCurvePath(p, b, pts.data(), 601, s); }},
        {"joined arc", true, [&](agg_path_base& p, _TqRect*, tagBDPoint*) { p.add_path(arc, 0, false); }},
    };
    for (const Row& row : rows) {
        agg_path_base whole;
        _TqRect wholeBounds{};
        tagBDPoint wholeStart{-3, 4};
        row.build(whole, &wholeBounds, &wholeStart);
        std::vector<std::string> figure = Vertices(whole);
        int refusals = 0;
        for (int64_t which = 0;; ++which) {
            agg_path_base path;
            _TqRect bounds{};
            tagBDPoint start{-3, 4};
            bool threw = false;
            {
                alloc_testing::ArrayAllocationRefusal refusal(which);
                try {
                    row.build(path, &bounds, &start);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                ASSERT_EQ(threw, refusal.Refused()) << row.why << ", allocation " << which;
            }
            if (!threw) {
                EXPECT_EQ(Vertices(path), figure) << row.why;
                break;
            }
            ++refusals;
            std::vector<std::string> kept = Vertices(path);
            ASSERT_LT(kept.size(), figure.size()) << row.why << ", allocation " << which;
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), figure.begin())) << row.why << ", allocation " << which;
            EXPECT_EQ(start.x, -3) << row.why;
            EXPECT_EQ(start.y, 4) << row.why;
            if (!row.curves && path.total_vertices() > 0) {
                _TqRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                for (unsigned i = 0; i < path.total_vertices(); ++i) {
                    double x = 0;
                    double y = 0;
                    if (agg::is_vertex(path.vertex(i, &x, &y))) {
                        box = {std::min(box.left, static_cast<int32_t>(x)), std::min(box.top, static_cast<int32_t>(y)),
                               std::max(box.right, static_cast<int32_t>(x)),
                               std::max(box.bottom, static_cast<int32_t>(y))};
                    }
                }
                EXPECT_EQ(Show(bounds), Show(box)) << row.why << ", allocation " << which;
            }
            // Still a path: it takes more vertices and frees them all.
            path.line_to(1, 1);
        }
        EXPECT_GE(refusals, 2) << row.why;
    }
}

}  // namespace
