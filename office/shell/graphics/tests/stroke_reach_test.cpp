// Strokes against the clip: pieces whose outline stays clear of it are left out without
// changing a pixel in it, and a path beyond the stroker's range is cut to the clip's reach
// in floating point and drawn as the same line within the range draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drawing_fixture.h"
#include "path_builder.h"
#include "shell_graphics/p2eStroke.h"
#include "shell_graphics/p2eVector.h"

namespace {

using raster_testing::PathBuilder;

class StrokeReach : public DrawingTest<64, 48> {
protected:
    // The stroke rendered into a clean buffer through the vector engine, its pieces left out
    // against the clip or not.
    std::vector<uint16_t> Rendered(const std::vector<tq_tagPATH>& path, const ST_EVE_PEN& pen, const tq_tagRECT& clip,
                                   bool leaveOut)
    {
        std::vector<uint16_t> out(pixels.size(), 0);
        p2eVector vector;
        vector.MakeStrokeVector(path.data(), 0, &pen, leaveOut ? &clip : nullptr);
        vector.Render(out.data(), kWidth, pen.color, &clip, nullptr);
        return out;
    }
    std::vector<uint16_t> Drawn(const std::vector<tq_tagPATH>& path, const ST_EVE_PEN& pen)
    {
        std::fill(pixels.begin(), pixels.end(), 0);
        gc->SetPen(&pen);
        gc->RenderPath(const_cast<tq_tagPATH*>(path.data()), 0, nullptr, nullptr);
        return pixels;
    }
};

// Dashed and joined strokes running along each side of a clip inside the buffer, at distances
// from touching it to well clear of it, in pens whose caps and joins reach furthest (square
// caps on the diagonal, unlimited miters): leaving out what stays clear changes nothing.
TEST_F(StrokeReach, PiecesLeftOutAgainstTheClipChangeNoPixel)
{
    const PenCase pens[] = {
        {"square caps, dashed", 5, 2, 2, 0x40000, 1, 2, 3, 0},
        {"round caps, dashed", 4, 1, 1, 0x40000, 3, 3, 2, 0},
        {"unlimited miters", 3, 0, 0, INT32_MAX, 0, 0, 0, 0},
        {"wide, dashed", 17, 2, 0, 0x40000, 2, 5, 4, 0},
    };
    const tq_tagRECT clip{20, 14, 44, 34};
    size_t leftOut = 0;
    for (const PenCase& shape : pens) {
        const ST_EVE_PEN pen = PenOf(shape, 0xFFFFFFFF);
        for (double away : {0.0, 0.5, 1.0, 1.75, 2.5, 3.0, 4.25, 6.0, 9.5, 12.0}) {
            SCOPED_TRACE(::testing::Message() << shape.name << ", " << away << " pixels off the clip");
            const double l = clip.left - away, r = clip.right + away, t = clip.top - away, b = clip.bottom + away;
            PathBuilder path;
            // Diagonal dashes past each corner, a diagonal line ending short of the left side
            // (its square cap's corner reaches furthest), a line along each side, a zigzag of
            // sharp turns beside the left side.
            path.Move(l - 30, t - 10, true).Line(l + 10, t + 30);
            path.Move(l - 10, (t + b) / 2 - 10, true).Line(l, (t + b) / 2);
            path.Move(r + 30, b - 10, true).Line(r - 10, b + 30);
            path.Move(l - 40, b, true).Line(r + 40, b);
            path.Move(r, t - 40, true).Line(r, b + 40);
            path.Move(l, b + 40, true).Line(l, t - 40);
            path.Move(l - 50, t, true).Line(r + 50, t);
            path.Move(l - 6, t - 20, true);
            for (int k = 0; k < 12; ++k) {
                path.Line(k % 2 == 0 ? l - 1 : l - 6, t - 18 + 6 * k);
            }
            const std::vector<tq_tagPATH> elements = path.Path();
            EXPECT_EQ(Rendered(elements, pen, clip, true), Rendered(elements, pen, clip, false));
            p2eStroke whole, against;
            tq_tagPATH* all = whole.MakeStroke(elements.data(), &pen);
            tq_tagPATH* some = against.MakeStroke(elements.data(), &pen, &clip);
            const auto length = [](const tq_tagPATH* p) {
                size_t n = 0;
                while (p != nullptr && p[n].code != kPathEnd) {
                    ++n;
                }
                return n;
            };
            leftOut += length(all) - length(some);
            _p2eFree(all);
            _p2eFree(some);
        }
    }
    EXPECT_GT(leftOut, 0u);  // the comparison is not between two whole outlines
}

// A pen far wider than the clip, dashed: a piece whose stroke holds the whole clip ends the
// stroke as a fill of it, which must paint what the whole outline paints, and only where it
// holds (the clip's far side 90 to 103 pixels across from the line of a 100-pixel half width;
// along it, a butt-capped piece over the clip or a gap at its side).
TEST_F(StrokeReach, APieceHoldingTheClipPaintsWhatTheWholeStrokePaints)
{
    const tq_tagRECT clip{20, 14, 44, 34};
    struct Case {
        const char* name;
        uint32_t cap;
        double across, start;  // the far side's distance from the line; where the line starts
        bool held;
    };
    const Case cases[] = {
        {"round, well inside", 1, 90, -230, true},
        {"round, two pixels in", 1, 97.5, -230, true},
        {"round, one pixel in", 1, 99, -230, false},
        {"round, half a pixel out", 1, 100.5, -230, false},
        {"square, inside", 2, 90, -230, true},
        {"square, half a pixel out", 2, 100.5, -230, false},
        {"butt, over the clip", 0, 90, -230, true},
        {"butt, a gap at its side", 0, 90, -217, false},
        {"butt, a piece ending in it", 0, 90, -200, false},
        {"butt, starting a pixel before its side", 0, 90, -219, false},
        {"butt, ending a pixel beyond its side", 0, 90, -235, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ST_EVE_PEN pen = PenOf({"", 200, c.cap, 0, 0x40000, 1, 40, 20, 0}, 0xFFFFFFFF);
        const double y = clip.top + c.across;
        const std::vector<tq_tagPATH> path = PathBuilder().Move(c.start, y, true).Line(c.start + 600, y).Path();
        EXPECT_EQ(Rendered(path, pen, clip, true), Rendered(path, pen, clip, false));
        p2eStroke stroke;
        tq_tagPATH* outline = stroke.MakeStroke(path.data(), &pen, &clip);
        size_t length = 0;
        while (outline != nullptr && outline[length].code != kPathEnd) {
            ++length;
        }
        EXPECT_EQ(length == 5, c.held) << length << " outline points";
        _p2eFree(outline);
    }
}

// Dashes with gaps of nothing run on into each other within a segment: each cap draws as the
// solid pen does (within a step of coverage), a bent line keeps its join, and real gaps stay.
TEST_F(StrokeReach, DashesWithoutGapsDrawAsTheSolidPen)
{
    const std::vector<tq_tagPATH> path = PathBuilder().Move(3.5, 10.25, true).Line(50.5, 30.75).Line(12, 40).Path();
    for (const uint32_t cap : {0u, 1u, 2u}) {
        SCOPED_TRACE(::testing::Message() << "cap " << cap);
        const std::vector<uint16_t> solid = Drawn(path, PenOf({"", 5, cap, 0, 0x40000, 0, 0, 0, 0}, 0xFFFFFFFF));
        for (const int32_t style : {1, 3}) {
            const std::vector<uint16_t> dashed =
                Drawn(path, PenOf({"", 5, cap, 0, 0x40000, style, 1, 0, 0}, 0xFFFFFFFF));
            int worst = 0;
            for (size_t i = 0; i < solid.size(); ++i) {
                worst = std::max(worst, std::abs((solid[i] >> 5 & 0x3F) - (dashed[i] >> 5 & 0x3F)));
            }
            EXPECT_LE(worst, 1) << "style " << style;
        }
        EXPECT_NE(Drawn(path, PenOf({"", 5, cap, 0, 0x40000, 1, 3, 2, 0}, 0xFFFFFFFF)), solid) << "gaps of 2";
    }
}

// A path beyond the range against the same line within it: horizontal, sloped, dashed (the
// far start a whole number of periods back, so the pattern meets the buffer in the same
// phase), and a closed triangle whose only corner in the buffer is its start, which stays a
// mitered join and does not become two caps.
TEST_F(StrokeReach, PathsBeyondTheRangeAreCutToTheClipAndDrawn)
{
    constexpr double kFar = 1 << 22;  // pixels: 64 times the stroker's range
    constexpr double kTan20 = 0.36397023426620234;
    struct Case {
        const char* name;
        PenCase pen;
        std::vector<tq_tagPATH> far, near;
    };
    const Case cases[] = {
        {"horizontal",
         {"", 3, 0, 0, 0x40000, 0, 0, 0, 0},
         PathBuilder().Move(-kFar, 20.5, true).Line(kFar, 20.5).Path(),
         PathBuilder().Move(-100, 20.5, true).Line(200, 20.5).Path()},
        {"sloped, round caps",
         {"", 5, 1, 1, 0x40000, 0, 0, 0, 0},
         PathBuilder().Move(-kFar, 5 - kFar / 2, true).Line(kFar, 5 + kFar / 2).Path(),
         PathBuilder().Move(-100, -45, true).Line(200, 105).Path()},
        {"vertical, dashed",
         {"", 2, 0, 0, 0x40000, 1, 3, 2, 0},
         PathBuilder().Move(30.5, -5 * kFar, true).Line(30.5, kFar).Path(),
         PathBuilder().Move(30.5, -50, true).Line(30.5, 100).Path()},
        {"closed triangle",
         {"", 6, 0, 0, 0x40000, 0, 0, 0, 0},
         PathBuilder().Polygon({{30, 10}, {30 + kFar, 10 + kFar}, {30 - kFar, 10 + kFar}}).Path(),
         PathBuilder().Move(130, 110, true).Line(30, 10).Line(-70, 110).Path()},
        // A pen far wider than the clip, whose edge crosses it: the cut keeps its width's reach.
        {"wider than the clip",
         {"", 10000, 0, 0, 0x40000, 0, 0, 0, 0},
         PathBuilder().Move(-kFar, -5014.5 - kFar / 8, true).Line(kFar, -5014.5 + kFar / 8).Path(),
         PathBuilder().Move(-20000, -7514.5, true).Line(20000, -2514.5).Path()},
        // A mitered corner left of the buffer past the pen's width, pointing into it (40
        // degrees, limit 4): its spike reaches 15 pixels in, and the cut keeps the corner.
        {"a miter's spike from beyond the width",
         {"", 40, 0, 0, 0x40000, 0, 0, 0, 0},
         PathBuilder().Move(-kFar, 24 - kFar * kTan20, true).Line(-43, 24).Line(-kFar, 24 + kFar * kTan20).Path(),
         PathBuilder().Move(-200, 24 - 157 * kTan20, true).Line(-43, 24).Line(-200, 24 + 157 * kTan20).Path()},
        // Dashes of a closed path start afresh at its start: the piece running into it ends
        // there (the perimeter is one pixel past a whole number of periods), the next begins.
        {"closed square, dashed",
         {"", 2, 0, 0, 0x40000, 1, 3, 2, 0},
         PathBuilder().Polygon({{30, 10}, {30 + kFar, 10}, {30 + kFar, 10 + kFar}, {30, 10 + kFar}}).Path(),
         PathBuilder().Move(30, 111, true).Line(30, 10).Move(30, 10, true).Line(130, 10).Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(std::any_of(c.far.begin(), c.far.end(), [](const tq_tagPATH& e) {
            return !WithinLimit(e.x, kP2eStrokeLimit) || !WithinLimit(e.y, kP2eStrokeLimit);
        }));
        const ST_EVE_PEN pen = PenOf(c.pen, 0xFFFFFFFF);
        const std::vector<uint16_t> far = Drawn(c.far, pen);
        const std::vector<uint16_t> near = Drawn(c.near, pen);
        EXPECT_GT(std::count_if(near.begin(), near.end(), [](uint16_t p) { return p != 0; }), 40);
        // White on black: the green channel is the coverage. The offsets' rounding differs
        // with the segment's length, by far less than a step of it.
        int worst = 0;
        for (size_t i = 0; i < far.size(); ++i) {
            worst = std::max(worst, std::abs((far[i] >> 5 & 0x3F) - (near[i] >> 5 & 0x3F)));
        }
        EXPECT_LE(worst, 1);
    }
}

}  // namespace
