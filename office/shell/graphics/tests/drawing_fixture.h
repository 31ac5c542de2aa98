// A graphic context with the renderer over an RGB565 buffer of the test's own size, whose
// words the sanitizers guard exactly; no component block may be left behind.
#pragma once

#include <cstdint>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"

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
