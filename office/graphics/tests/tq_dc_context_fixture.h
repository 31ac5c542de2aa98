// A drawing context bound to a white RGB565 target, with the helpers the pipeline tests
// share: outlines added to its rasterizer, fills over a box and pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"

namespace dc_testing {

constexpr uint16_t kWhite565 = 0xFFFF;

uint16_t To565(uint8_t r, uint8_t g, uint8_t b);

class DCContext : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds a fresh target of the size, filled with `fill`.
    void Bind(int32_t width, int32_t height, uint16_t fill = kWhite565);
    // A closed polygon into the rasterizer.
    void AddPolygon(std::initializer_list<std::pair<double, double>> points);
    void AddRect(double left, double top, double right, double bottom);
    // fillFigure over the box.
    void Fill(double left, double top, double right, double bottom, char ellipseFlag = 0);
    uint16_t Pixel(int32_t x, int32_t y) const;
    std::vector<uint16_t> AllPixels() const;
    // Pixels that differ from `background`.
    int Painted(uint16_t background = kWhite565) const;

    TqDC* dc = nullptr;
    _TqBitmap bitmap{};
    TqKdwBrush brush;
};

}  // namespace dc_testing
