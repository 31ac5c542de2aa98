#include "shapes_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>

#include <unistd.h>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/tq_kdw_pen.h"
#include "tools_common/run_command.h"

namespace shapes_testing {

int NotingDC::fillPath()
{
    paths.push_back({true,
                     curBrush != nullptr ? curBrush->kind : int16_t{-1},
                     curBrush != nullptr ? curBrush->getColor() : 0,
                     {0, 0},
                     {0, 0},
                     0});
    return TqDC::fillPath();
}

int NotingDC::strokePath()
{
    PathDraw d{false, 0, 0, {0, 0}, {0, 0}, curPen != nullptr ? curPen->style : -1};
    if (curPen != nullptr) {
        d.head = curPen->headArrow;
        d.tail = curPen->tailArrow;
    }
    paths.push_back(d);
    return TqDC::strokePath();
}

void NotingDC::ellipse(int32_t l, int32_t t, int32_t r, int32_t b)
{
    figures.emplace_back("ellipse");
    TqDC::ellipse(l, t, r, b);
}

void NotingDC::rectangle(int32_t l, int32_t t, int32_t r, int32_t b)
{
    figures.emplace_back("rectangle");
    TqDC::rectangle(l, t, r, b);
}

void NotingDC::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    figures.emplace_back("line");
    TqDC::drawLine(x1, y1, x2, y2);
}

void NotingDC::polygon(tagBPoint* points, unsigned count)
{
    figures.push_back("polygon " + std::to_string(count));
    if (curBrush != nullptr) {
        polygonBrushKind = curBrush->kind;
        polygonBrushRop = curBrush->ternaryRop;
        polygonBrushColour = curBrush->getColor();
    }
    TqDC::polygon(points, count);
}

void NotingDC::arcTo(int32_t l, int32_t t, int32_t r, int32_t b, float start, float end)
{
    figures.emplace_back("arc");
    arcDirections.push_back(arcDirection);
    TqDC::arcTo(l, t, r, b, start, end);
}

void NotingDC::polylineTo(tagBPoint* points, unsigned count)
{
    figures.push_back("lines " + std::to_string(count));
    TqDC::polylineTo(points, count);
}

void NotingDC::polyBezierTo(tagBPoint* points, int count)
{
    figures.push_back("curves " + std::to_string(count));
    curvePoints.emplace_back(points, points + std::max(count, 0));
    TqDC::polyBezierTo(points, count);
}

void ShapeTest::SetUp()
{
    EngineBase::SetUp();
    ::new (static_cast<void*>(dcStorage)) NotingDC();
    InstallKDWShapeHooks();
    init_TqBitmap(&target);
}

void ShapeTest::TearDown()
{
    dc.clearBitmapDC();
    dc.~NotingDC();
    free_TqBitmap(&target);
    gKDWShapeHooks = {};
    EngineBase::TearDown();
}

ShapePtr ShapeTest::Make(int16_t type, int32_t left, int32_t top, int32_t width, int32_t height)
{
    return ShapePtr(gKDWShapeHooks.create(type, left, top, width, height));
}

void ShapeTest::Bind(int32_t width, int32_t height)
{
    dc.clearBitmapDC();
    free_TqBitmap(&target);
    init_TqBitmap(&target);
    ASSERT_EQ(createBitmap_TqBitmap(&target, width, height), 1);
    ASSERT_EQ(dc.setBitmapDC(&target), 1);
    dc.clear(0xFFFFFFu);
    view.dc = &dc;
    view.dpiX = 96;
    view.dpiY = 96;
    view.zoom = 100;
    view.editorMode = 0;
}

std::vector<uint16_t> ShapeTest::Pixels() const
{
    std::vector<uint16_t> pixels;
    DibLayout layout;
    if (!ReadDibLayout(target.dib, &layout) || layout.bits != 16) {
        return pixels;
    }
    // Through raw pointers: the unoptimised vector calls cost more than the reads.
    pixels.resize(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
    uint16_t* out = pixels.data();
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* row = DibPixelAddress(layout, 0, y);
        for (int32_t x = 0; x < layout.width; ++x) {
            *out++ = LoadPixel16(row + 2 * static_cast<size_t>(x));
        }
    }
    return pixels;
}

int ShapeTest::Count(int32_t colour) const
{
    int n = 0;
    for (const uint16_t p : Pixels()) {
        n += colour < 0 ? (p != 0xFFFF ? 1 : 0) : (p == To565(static_cast<uint32_t>(colour)) ? 1 : 0);
    }
    return n;
}

std::vector<uint8_t> ShapeTest::Ink() const
{
    std::vector<uint8_t> ink;
    for (const uint16_t p : Pixels()) {
        ink.push_back(p != 0xFFFF ? 1 : 0);
    }
    return ink;
}

void ShapeTest::Draw(KDWShape& shape, char shadow, BPoint offset, KDWImage* fill, KDWImage* own)
{
    BRect box = shape.GetImageRect();
    shape.drawShape(&view, fill, own, box, offset, shadow);
}

void ShapeTest::SweepDrawRestores(const std::function<ShapePtr()>& make, const std::function<void(KDWShape&)>& draw)
{
    TqKdwBrush callerBrush(0xFF0000u);
    TqKdwPen callerPen(1, 1, 0u);
    ShapePtr shape = make();
    // The context keeps its recorded path's arrays once it has had them.
    draw(*shape);
    shape.reset();
    dc.abortPath();
    base_testing::FailureSweep sweep;
    sweep.escape = true;
    sweep.prepare = [&] {
        shape = make();
        dc.setBrush(&callerBrush);
        dc.setPen(&callerPen);
        dc.fillAlpha = 200;
        dc.rotationAngle = 7;
        dc.flipMode = 0;
        dc.arcDirection = 1;
    };
    sweep.operation = [&] { draw(*shape); };
    auto check = [&] {
        EXPECT_EQ(dc.curBrush, &callerBrush);
        EXPECT_EQ(dc.curPen, &callerPen);
        EXPECT_EQ(dc.fillAlpha, 200);
        EXPECT_EQ(dc.rotationAngle, 7);
        EXPECT_EQ(dc.flipMode, 0);
        EXPECT_EQ(dc.arcDirection, 1);
        EXPECT_EQ(dc.figureClipBox, nullptr);
        EXPECT_EQ(dc.recording, 0);
    };
    sweep.check = check;
    sweep.release = [&] {
        check();
        shape.reset();
        // The last recorded path stays with the context until the next one.
        dc.abortPath();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    dc.curBrush = nullptr;
    dc.curPen = nullptr;
}

uint16_t To565(uint32_t colour)
{
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

std::string RunPython(const std::string& program, const std::string& input)
{
    // One input file per process and call: the test groups run as parallel processes.
    static int calls = 0;
    const std::string in =
        testing::TempDir() + "/shapes_judge_in_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".txt";
    {
        std::ofstream(in) << input;
    }
    const std::string command = std::string(VORN_SYSTEM_PYTHON) + " " + SHAPES_TESTS_DIR + "/" + program + " < " + in;
    std::string out = vorn::tools::run_command(command).out;
    std::remove(in.c_str());
    return out;
}

}  // namespace shapes_testing
