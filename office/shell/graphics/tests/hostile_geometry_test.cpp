// Every drawing entry fed coordinates at the ends of their range, empty and reversed
// rectangles, clips outside the buffer, degenerate polygons, extreme pens and broken gradients,
// into an odd-sized buffer the sanitizers guard exactly: nothing may be written outside it and
// no block may be left behind, also when the heap refuses a request at any step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "common/component_heap.h"
#include "path_builder.h"
#include "testing/case_sample.h"

namespace {

// The buffer's own sides (HostileGeometry's 37 x 23) among the ends of the range.
const std::vector<int32_t> kCoordinates = {0,      -1,      37,         23,        32767,     -32768,       65535,
                                           100000, 1 << 30, -(1 << 30), INT32_MAX, INT32_MIN, INT32_MAX - 1};

const PenCase kPens[] = {
    {"hairline", 1, 0, 0, 0x40000, 0, 1, 1, 1},       {"width0", 0, 0, 0, 0x40000, 0, 1, 1, 1},
    {"wide round", 10000, 2, 2, 0x40000, 0, 1, 1, 1}, {"wide miter", 10000, 1, 0, 0x10000, 0, 1, 1, 1},
    {"zero dashes", 3, 1, 1, 0, 1, 0, 0, 1},          {"dash style 3", 5, 2, 0, INT32_MAX, 3, 0, 65535, 1},
    {"sharp", 4, 0, 0, INT32_MIN, 2, 65535, 0, 0},
};

struct BrushCase {
    const char* name;
    uint32_t style;
    std::vector<ST_EVE_GRADIENT_STOP> stops;
    std::vector<int32_t> geometry;
};

const BrushCase kBrushes[] = {
    {"plain", kEveBrushPlain, {}, {0, 0, 0, 0, 0, 0}},
    {"even-odd", kEveBrushEvenOdd, {}, {0, 0, 0, 0, 0, 0}},
    {"linear one stop", kEveBrushLinear, {{0x8000, 255, 0, 0, 255}}, {0, 0, 10, 10, 0, 0}},
    {"linear no stops", kEveBrushLinear, {}, {0, 0, 10, 10, 0, 0}},
    {"linear unsorted",
     kEveBrushLinear | kEveBrushEvenOdd,
     {{0x10000, 0, 0, 255, 255}, {0, 255, 0, 0, 255}, {0x8000, 0, 255, 0, 128}},
     {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0, 0}},
    {"linear degenerate", kEveBrushLinear, {{0, 1, 2, 3, 255}, {0x10000, 4, 5, 6, 255}}, {5, 5, 5, 5, 0, 0}},
    {"radial stops out of range",
     kEveBrushRadial,
     {{-0x10000, 255, 0, 0, 255}, {INT32_MAX, 0, 255, 0, 255}},
     {18, 11, 0, 18, 11, 0}},
    {"radial huge",
     kEveBrushRadial,
     {{0, 9, 9, 9, 9}, {0x10000, 255, 0, 0, 255}},
     {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}},
};

class HostileGeometry : public DrawingTest<37, 23> {
protected:
    void Pen(const PenCase& p)
    {
        const ST_EVE_PEN pen = PenOf(p, 0xFF00FF00);
        gc->SetPen(&pen);
    }
    void Brush(const BrushCase& b)
    {
        ST_EVE_BRUSH brush;
        brush.color = 0x800000FF;
        brush.style = b.style;
        std::copy(b.geometry.begin(), b.geometry.end(), brush.geometry);
        brush.stops = const_cast<ST_EVE_GRADIENT_STOP*>(b.stops.data());
        brush.stopCount = static_cast<uint16_t>(b.stops.size());
        gc->SetBrush(&brush);
        brush.stops = nullptr;
        brush.stopCount = 0;
    }
    // Each entry once with the points and the rectangle they span.
    void DrawEverything(std::vector<tq_tagPOINT> points)
    {
        const tq_tagPOINT a = points.empty() ? tq_tagPOINT{0, 0} : points.front();
        const tq_tagPOINT b = points.empty() ? tq_tagPOINT{0, 0} : points.back();
        tq_tagPOINT p0 = a, p1 = b;
        gc->DrawPixel(&p0);
        gc->DrawLine(&p0, &p1);
        const tq_tagRECT span{a.x, a.y, b.x, b.y};
        const std::vector<std::function<void(tq_tagRECT*)>> rectangles = {
            [&](tq_tagRECT* r) { gc->DrawRect(r); },    [&](tq_tagRECT* r) { gc->FillRect(r, 0); },
            [&](tq_tagRECT* r) { gc->FillRect(r, 1); }, [&](tq_tagRECT* r) { gc->DrawEllipse(r); },
            [&](tq_tagRECT* r) { gc->FillEllipse(r); }, [&](tq_tagRECT* r) { gc->DrawCircle(r); },
            [&](tq_tagRECT* r) { gc->FillCircle(r); },
        };
        for (const auto& draw : rectangles) {
            tq_tagRECT r = span;
            draw(&r);
        }
        const int count = static_cast<int>(points.size());
        gc->DrawPolygon(points.data(), count);
        gc->FillPolygon(points.data(), count);
        gc->DrawSpline(points.data(), count);
        raster_testing::PathBuilder path;
        for (size_t i = 0; i < points.size(); ++i) {
            i == 0 ? path.Move(points[i].x, points[i].y, count % 2 == 0) : path.Line(points[i].x, points[i].y);
        }
        std::vector<tq_tagPATH> elements = path.Path();
        gc->RenderPath(elements.data(), 0, nullptr, nullptr);
        gc->RenderPath(elements.data(), 1, nullptr, nullptr);
        void* cache = nullptr;
        int size = 0;
        gc->RenderPath(elements.data(), 1, &cache, &size);
        if (cache != nullptr) {
            tq_tagRECT area{0, 0, kWidth - 1, kHeight - 1};
            gc->RenderPathCache(cache, &area);
            gc->ReleasePathCache(cache);
        }
    }
    // Point lists from the coordinate table: pairs, triangles, and corners of a box.
    std::vector<std::vector<tq_tagPOINT>> PointLists() const
    {
        std::vector<std::vector<tq_tagPOINT>> lists = {{}, {{5, 5}}, {{5, 5}, {5, 5}}, {{3, 4}, {30, 19}}};
        for (int32_t u : kCoordinates) {
            for (int32_t v : kCoordinates) {
                lists.push_back({{u, v}, {v, u}});
                lists.push_back({{u, 5}, {10, v}, {-v, -u == INT32_MIN ? 0 : -u}});
                lists.push_back({{u, u}, {v, u}, {v, v}, {u, v}});
            }
        }
        return lists;
    }
};

// Every pen and brush against every point list is a sweep; CI takes a spread of it and the
// lists that once overflowed, VORN_EVERY_CASE=UiRasterHostile the whole.
TEST_F(HostileGeometry, EveryEntryStaysInsideTheBuffer)
{
    const std::vector<std::vector<tq_tagPOINT>> lists = PointLists();
    const size_t pens = std::size(kPens), brushes = std::size(kBrushes);
    std::vector<size_t> kept;
    const auto index = [&](const std::vector<tq_tagPOINT>& points) {
        for (size_t k = 0; k < lists.size(); ++k) {
            if (lists[k].size() == points.size() &&
                std::equal(points.begin(), points.end(), lists[k].begin(),
                           [](const tq_tagPOINT& a, const tq_tagPOINT& b) { return a.x == b.x && a.y == b.y; })) {
                return k;
            }
        }
        ADD_FAILURE() << "no such list";
        return size_t{0};
    };
    // A stroke 2^30 pixels long, a corner at the largest coordinate, a wide pen at the least.
    const size_t overflowed[] = {
        index({{-(1 << 30), -(1 << 30)}, {1 << 30, -(1 << 30)}, {1 << 30, 1 << 30}, {-(1 << 30), 1 << 30}}),
        index({{INT32_MAX, INT32_MAX}, {0, INT32_MAX}, {0, 0}, {INT32_MAX, 0}}),
        index({{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}),
    };
    const size_t gradientBrush = 4;
    for (size_t pen = 0; pen < pens; ++pen) {
        for (size_t list : overflowed) {
            kept.push_back((pen * brushes + gradientBrush) * lists.size() + list);
        }
    }
    const case_sample::Sample sample("UiRasterHostile", pens * brushes * lists.size(), 1499, kept);
    for (size_t c : sample.cases()) {
        const PenCase& pen = kPens[c / lists.size() / brushes];
        const BrushCase& brush = kBrushes[c / lists.size() % brushes];
        SCOPED_TRACE(::testing::Message() << pen.name << " / " << brush.name << " / list " << c % lists.size());
        Pen(pen);
        Brush(brush);
        DrawEverything(lists[c % lists.size()]);
    }
}

// Paths in 16.16 whose raw words sit at the ends of 64 bits: beyond the range a fill keeps
// exact, the figure is dropped and not a pixel changes; a stroke beyond its range is cut to
// the clip first (stroke_reach_test.cpp), here only kept inside the buffer.
TEST_F(HostileGeometry, PathsAtTheEndsOfTheirWords)
{
    const p2eFixed fillLimit = p2eFixed{1} << 46, strokeLimit = p2eFixed{1} << 32;
    const p2eFixed words[] = {INT64_MIN,     INT64_MAX,      INT64_MIN + 1, -(p2eFixed{1} << 62), fillLimit,
                              fillLimit + 1, -fillLimit - 1, strokeLimit,   strokeLimit + 1,      -strokeLimit - 1};
    for (p2eFixed w : words) {
        for (const PenCase& pen : {kPens[0], kPens[2], kPens[4]}) {
            for (uint8_t fill : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << w << " " << pen.name << " fill " << int{fill});
                std::fill(pixels.begin(), pixels.end(), 0);
                Pen(pen);
                Brush(kBrushes[4]);
                std::vector<tq_tagPATH> path = {{kPathMoveOpen, 0, 0},
                                                {kPathLineTo, w, 5 << 16},
                                                {kPathLineTo, 20 << 16, w},
                                                {kPathLineTo, 0, 20 << 16},
                                                {kPathEnd, 0, 0}};
                gc->RenderPath(path.data(), fill, nullptr, nullptr);
                if (fill != 0 && (w < -fillLimit || w > fillLimit)) {
                    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), kWidth * kHeight);
                }
            }
        }
    }
}

TEST_F(HostileGeometry, ClipsOutsideTheBufferDrawNothingOutsideIt)
{
    const tq_tagRECT clips[] = {
        {-10, -10, 10000, 10000},
        {100, 100, 200, 200},
        {-200, -200, -100, -100},
        {30, 20, 5, 3},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {70000, 70000, 70010, 70010},
        {65535, 0, 65540, 10},
        {-65536, -65536, -65530, 5},
        {40000, 0, 40000, 22},
    };
    for (const tq_tagRECT& clip : clips) {
        SCOPED_TRACE(::testing::Message() << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom);
        // Pushed twice and popped once, so the stored form of the clip is what draws.
        gc->SetClipRect(&clip);
        gc->SetClipRect(&clip);
        gc->ReleaseClipRect(nullptr);
        const tq_tagRECT* now = gc->GetClipRect();
        EXPECT_GE(now->left, 0);
        EXPECT_GE(now->top, 0);
        EXPECT_LE(now->right, kWidth - 1);
        EXPECT_LE(now->bottom, kHeight - 1);
        Pen(kPens[2]);
        Brush(kBrushes[0]);
        DrawEverything({{-100000, -100000}, {100000, -5}, {100000, 100000}, {-5, 100000}});
        DrawEverything({{0, 0}, {kWidth - 1, kHeight - 1}});
        gc->ReleaseClipRect(nullptr);
    }
}

TEST_F(HostileGeometry, PolygonsOfManyPoints)
{
    for (int count : {62, 65535}) {
        SCOPED_TRACE(count);
        std::vector<tq_tagPOINT> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            points[static_cast<size_t>(i)] = {(i * 7919) % 200 - 80, (i * 104729) % 150 - 60};
        }
        Pen(kPens[0]);
        Brush(kBrushes[count % 2 == 0 ? 4 : 0]);
        gc->FillPolygon(points.data(), count);
        gc->DrawPolygon(points.data(), count);
    }
}

// The heap refuses one request, the first, then the second and so on until a drawing makes
// fewer requests than the refusal's place: a request after the drawing takes the refusal.
TEST_F(HostileGeometry, RefusalsAtEveryStepLeaveNothingBehind)
{
    const std::vector<tq_tagPOINT> star = {{18, -4}, {26, 30}, {-3, 8}, {40, 8}, {9, 30}};
    for (const PenCase& pen : {kPens[4], kPens[5]}) {
        bool drawingDone = false;
        for (long refuse = 1; !drawingDone && refuse < 2000; ++refuse) {
            SCOPED_TRACE(::testing::Message() << pen.name << " refusing request " << refuse);
            Pen(pen);
            Brush(kBrushes[4]);
            common::RefuseComponentHeapRequest(refuse);
            DrawEverything(star);
            void* after = common_IHeapInl_Alloc(1);
            drawingDone = after == nullptr;
            common_IHeapInl_Free(after);
            common::RefuseComponentHeapRequest(0);
        }
        EXPECT_TRUE(drawingDone);
    }
}

}  // namespace
