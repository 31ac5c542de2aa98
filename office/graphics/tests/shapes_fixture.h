// A drawing context bound to a white RGB565 bitmap, with a black pen and brush of the
// test's own, and the ink the shape operations leave: 0 for white, 255 for black, read
// from the green channel (the finest of RGB565).
#pragma once

#include <cstdint>
#include <vector>

#include "dib_fixture.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"

namespace shapes_testing {

class ShapesTest : public dib_testing::DibTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new white target of the size (the context starts on 64 × 64).
    void Bind(int32_t width, int32_t height);
    void Clear() { dc->clear(255, 255, 255); }
    void UsePen(int32_t style, int32_t width, uint8_t cap = 0);
    void UseNullPen() { pen->createPen(255, 1, 0u); }
    void UseNullBrush() { brush->kind = kTqBrushNone; }

    int Ink(int32_t x, int32_t y) const;
    long TotalInk() const;
    // Every pixel's ink, rows top first.
    std::vector<int> Inks() const;
    // Every pixel as it is.
    std::vector<uint16_t> Pixels() const;

    TqDC* dc = nullptr;
    _TqBitmap bitmap{nullptr};
    TqKdwPen* pen = nullptr;
    TqKdwBrush* brush = nullptr;
};

// RGB565 of 0x00BBGGRR.
uint16_t Rgb565(uint32_t colour);

}  // namespace shapes_testing
