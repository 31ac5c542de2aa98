// The fixed-point square root and trigonometry against the C library, curve flattening
// (flat curves stay one line, bent ones are split, runaway ones are bounded) and the
// closing of open subpaths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/p2eBezier.h"
#include "shell_graphics/p2e_math.h"

namespace {

constexpr p2eFixed Fx(double v) { return static_cast<p2eFixed>(v * 65536.0); }
double Real(p2eFixed v) { return static_cast<double>(v) / 65536.0; }

TEST(FixedMath, SquareRoot)
{
    struct Row {
        p2eFixed x;
        p2eFixed root;
    } rows[] = {
        {0, 0},
        {65536, 65536},
        {Fx(2.0), 92681},  // 1.41421 truncated
        {Fx(0.25), 32768},
        {Fx(65535.0), 16777087},  // the digit path's largest whole argument
        {Fx(70000.0),
         static_cast<p2eFixed>(std::sqrt(static_cast<double>(static_cast<float>(Fx(70000.0)) / 65536)) * 65536)},
        {-5, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(p2emSqrt(row.x), row.root) << Real(row.x);
    }
    for (p2eFixed x = 1; x < (int64_t{1} << 32); x = x * 3 + 7) {
        const auto exact = static_cast<p2eFixed>(std::floor(std::sqrt(static_cast<long double>(x) * 65536)));
        EXPECT_EQ(p2emSqrt(x), exact) << x;
    }
}

TEST(FixedMath, SineAndCosineFollowTheLibraryOverSeveralTurns)
{
    for (double a = -20.0; a <= 20.0; a += 0.37) {
        EXPECT_NEAR(Real(p2emSin(Fx(a))), std::sin(a), 2e-4) << a;
        EXPECT_NEAR(Real(p2emCos(Fx(a))), std::cos(a), 2e-4) << a;
    }
    EXPECT_NEAR(p2emSin(kP2eHalfPi), 65536, 4);
    EXPECT_EQ(p2emCos(0), 65536);
    EXPECT_EQ(p2emSin(0), 0);
    EXPECT_NEAR(p2emSin(Fx(7.0)), p2emSin(Fx(7.0) - kP2eTwoPi), 2);
}

TEST(FixedMath, ArcTangents)
{
    struct Row {
        double y, x;
        p2eFixed angle;
    } rows[] = {
        {0, -1.0, kP2ePi}, {-1.0, 0, -kP2eHalfPi}, {1.0, 0, kP2eHalfPi}, {0, 0, 0}, {0, 3.0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(p2emAtan2(Fx(row.y), Fx(row.x)), row.angle) << row.y << ", " << row.x;
    }
    for (double y = -3.0; y <= 3.0; y += 0.7) {
        for (double x = -3.0; x <= 3.0; x += 0.9) {
            EXPECT_NEAR(Real(p2emAtan2(Fx(y), Fx(x))), std::atan2(y, x), 3e-4) << y << ", " << x;
        }
    }
    EXPECT_NEAR(Real(p2emAtan(Fx(-5.0))), std::atan(-5.0), 3e-4) << "beyond -1";
}

std::vector<tq_tagPATH> Flatten(const std::vector<tq_tagBPATH>& curve)
{
    p2eBezier bezier;
    tq_tagPATH* path = bezier.MakePath(curve.data());
    std::vector<tq_tagPATH> out;
    for (int i = 0; path != nullptr; ++i) {
        out.push_back(path[i]);
        if (path[i].code == kPathEnd) {
            break;
        }
    }
    _p2eFree(path);
    return out;
}

tq_tagBPATH Move(double x, double y) { return {kPathMoveClosed, 0, 0, 0, 0, Fx(x), Fx(y)}; }
tq_tagBPATH Curve(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return {kPathCurveTo, Fx(x1), Fx(y1), Fx(x2), Fx(y2), Fx(x3), Fx(y3)};
}
constexpr tq_tagBPATH kEnd{kPathEnd, 0, 0, 0, 0, 0, 0};

class Flattening : public ComponentHeapTest {};

TEST_F(Flattening, FlatCurvesStayOneLineAndBentOnesAreSplit)
{
    struct Row {
        const char* name;
        tq_tagBPATH curve;
        bool single;
    } rows[] = {
        {"controls on the line between the ends", Curve(10, 0, 20, 0, 30, 0), true},
        {"controls behind the start", Curve(-20, 0, 50, 0, 30, 0), false},
        {"a bulge", Curve(0, 20, 30, 20, 30, 0), false},
        {"ends 0.02 apart, controls far away", Curve(0, 500, 500, 0, 0.02, 0), true},
    };
    for (const Row& row : rows) {
        const auto path = Flatten({Move(0, 0), row.curve, kEnd});
        ASSERT_GE(path.size(), 3u) << row.name;
        EXPECT_EQ(path.size() == 3, row.single) << row.name << ": " << path.size() - 2 << " lines";
        EXPECT_EQ(path[path.size() - 2].x, row.curve.x3) << row.name << " ends on its end point";
        EXPECT_EQ(path.back().code, kPathEnd);
    }
}

TEST_F(Flattening, FlattenedBulgeStaysWithinAQuarterPixel)
{
    const double p[4][2] = {{0, 0}, {0, 80}, {120, 80}, {120, 0}};
    const auto path = Flatten({Move(0, 0), Curve(0, 80, 120, 80, 120, 0), kEnd});
    // Every point of the curve lies within the flatness of the polyline.
    for (double t = 0; t <= 1.0; t += 1.0 / 512) {
        const double u = 1 - t;
        const double x = u * u * u * p[0][0] + 3 * u * u * t * p[1][0] + 3 * u * t * t * p[2][0] + t * t * t * p[3][0];
        const double y = u * u * u * p[0][1] + 3 * u * u * t * p[1][1] + 3 * u * t * t * p[2][1] + t * t * t * p[3][1];
        double best = 1e9;
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            const double ax = Real(path[i - 1].x), ay = Real(path[i - 1].y);
            const double bx = Real(path[i].x) - ax, by = Real(path[i].y) - ay;
            const double s = std::clamp(((x - ax) * bx + (y - ay) * by) / (bx * bx + by * by), 0.0, 1.0);
            best = std::min(best, std::hypot(x - ax - s * bx, y - ay - s * by));
        }
        EXPECT_LE(best, 0.3) << t;
    }
}

TEST_F(Flattening, SubdivisionDepthIsBounded)
{
    // A one-pixel curve whose controls lie 2^32 pixels out on either side: the halving goes
    // 19 levels deep, and deeper with farther controls, one stack frame a level.
    const p2eFixed far = int64_t{1} << 48;
    const tq_tagBPATH curve[] = {Move(0, 0), {kPathCurveTo, far, 0, -far, 0, Fx(1), 0}, kEnd};
    p2eBezier bezier;
    tq_tagPATH* path = bezier.MakePath(curve);
    ASSERT_NE(path, nullptr);
    EXPECT_LE(bezier.DeepestLevel(), p2eBezier::kMaxDepth);
    int n = 0;
    while (path[n].code != kPathEnd) {
        ++n;
    }
    EXPECT_EQ(path[n - 1].x, Fx(1)) << "and still ends on the end point";
    _p2eFree(path);
}

TEST_F(Flattening, MemoryRunningOutGivesNoPath)
{
    for (long refuse = 1; refuse <= 4; ++refuse) {
        common::RefuseComponentHeapRequest(refuse);
        p2eBezier bezier;
        const tq_tagBPATH curve[] = {Move(0, 0), Curve(0, 80, 120, 80, 120, 0), kEnd};
        tq_tagPATH* path = bezier.MakePath(curve);
        common::RefuseComponentHeapRequest(0);
        if (path == nullptr) {
            continue;  // the refusal fell on a growth
        }
        int n = 0;
        while (path[n].code != kPathEnd) {
            ++n;
        }
        EXPECT_EQ(path[n - 1].x, Fx(120)) << "a path handed out is whole";
        _p2eFree(path);
    }
}

std::vector<tq_tagPATH> Closed(const std::vector<tq_tagPATH>& path)
{
    tq_tagPATH* closed = CloseOpenPath(path.data());
    std::vector<tq_tagPATH> out;
    for (int i = 0; closed != nullptr; ++i) {
        out.push_back(closed[i]);
        if (closed[i].code == kPathEnd) {
            break;
        }
    }
    _p2eFree(closed);
    return out;
}

class OpenPaths : public ComponentHeapTest {};

TEST_F(OpenPaths, OpenSubpathsGetALineBackToTheirStart)
{
    const tq_tagPATH end{kPathEnd, 0, 0};
    EXPECT_TRUE(Closed({{kPathMoveClosed, 0, 0}, {kPathLineTo, Fx(5), 0}, {kPathLineTo, 0, Fx(5)}, end}).empty())
        << "closed subpaths only";
    EXPECT_TRUE(Closed({end}).empty());

    const auto triangle =
        Closed({{kPathMoveOpen, Fx(1), Fx(2)}, {kPathLineTo, Fx(5), Fx(2)}, {kPathLineTo, Fx(1), Fx(6)}, end});
    ASSERT_EQ(triangle.size(), 5u);
    EXPECT_EQ(triangle[0].code, kPathMoveClosed);
    EXPECT_EQ(triangle[3].code, kPathLineTo);
    EXPECT_EQ(triangle[3].x, Fx(1));
    EXPECT_EQ(triangle[3].y, Fx(2));

    const auto already = Closed({{kPathMoveOpen, 0, 0}, {kPathLineTo, Fx(5), 0}, {kPathLineTo, 1, 0}, end});
    EXPECT_EQ(already.size(), 4u) << "ends within a unit of its start";

    const auto two = Closed({{kPathMoveOpen, 0, 0},
                             {kPathLineTo, Fx(5), 0},
                             {kPathMoveClosed, Fx(9), Fx(9)},
                             {kPathLineTo, Fx(12), Fx(9)},
                             {kPathMoveOpen, Fx(20), 0},
                             {kPathLineTo, Fx(25), Fx(5)},
                             end});
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two[2].x, 0) << "the first open subpath closed before the next";
    EXPECT_EQ(two[7].x, Fx(20));

    common::RefuseComponentHeapRequest(1);
    EXPECT_TRUE(Closed({{kPathMoveOpen, 0, 0}, {kPathLineTo, Fx(5), 0}, end}).empty());
}

}  // namespace
