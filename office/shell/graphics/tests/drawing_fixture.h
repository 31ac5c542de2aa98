// A graphic context with the renderer over an RGB565 buffer of the test's own size, whose
// words the sanitizers guard exactly; no component block may be left behind.
#pragma once

#include <cstdint>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"

// A pen as a table row.
struct PenCase {
    const char* name;
    uint16_t width;
    uint32_t cap, join;
    int32_t miterLimit, dashStyle;
    uint16_t dashLength, gapLength;
    uint8_t smooth;
};

inline ST_EVE_PEN PenOf(const PenCase& p, uint32_t color)
{
    ST_EVE_PEN pen;
    pen.color = color;
    pen.width = p.width;
    pen.cap = p.cap;
    pen.join = p.join;
    pen.miterLimit = p.miterLimit;
    pen.dashStyle = p.dashStyle;
    pen.dashLength = p.dashLength;
    pen.gapLength = p.gapLength;
    pen.smooth = p.smooth;
    return pen;
}

template <int Width, int Height>
class DrawingTest : public ComponentHeapTest {
protected:
    void SetUp() override
    {
        ComponentHeapTest::SetUp();
        fb = new eveFrameBuffer(pixels.data(), kWidth, kHeight);
        gc = new eveGraphicContext(fb);
        gc->Set2DRenderer(&renderer);
    }
    void TearDown() override
    {
        delete gc;
        ComponentHeapTest::TearDown();
    }

    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight);
    eveFrameBuffer* fb = nullptr;
    eveGraphicContext* gc = nullptr;
    eve2DRenderer renderer;
};
