#include "tq_dc_context_fixture.h"

#include "tq_dc_fixture.h"

namespace dc_testing {

uint16_t To565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

void DCContext::SetUp()
{
    EngineBase::SetUp();
    dc = new TqDC();
    init_TqBitmap(&bitmap);
}

void DCContext::TearDown()
{
    delete dc;
    dc = nullptr;
    brush.clearPattern();
    free_TqBitmap(&bitmap);
    RemoveScratchFolder();
    EngineBase::TearDown();
}

void DCContext::Bind(int32_t width, int32_t height, uint16_t fill)
{
    dc->clearBitmapDC();
    free_TqBitmap(&bitmap);
    MakeTarget(bitmap, width, height, fill);
    ASSERT_EQ(dc->setBitmapDC(&bitmap), 1);
    dc->setBrush(&brush);
}

void DCContext::AddPolygon(std::initializer_list<std::pair<double, double>> points)
{
    agg_path_base path;
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) {
            path.move_to(x, y);
        } else {
            path.line_to(x, y);
        }
        first = false;
    }
    path.close_polygon();
    dc->addRasterizerPath(path);
}

void DCContext::AddRect(double left, double top, double right, double bottom)
{
    AddPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

void DCContext::Fill(double left, double top, double right, double bottom, char ellipseFlag)
{
    agg::scanline_u8 sl;
    dc->fillFigure(sl, left, top, right, bottom, ellipseFlag);
}

uint16_t DCContext::Pixel(int32_t x, int32_t y) const
{
    const std::vector<uint16_t> all = AllPixels();
    return all.at(static_cast<size_t>(y) * static_cast<size_t>(dc->width) + static_cast<size_t>(x));
}

std::vector<uint16_t> DCContext::AllPixels() const { return Pixels(bitmap.dib); }

int DCContext::Painted(uint16_t background) const
{
    int n = 0;
    for (uint16_t p : AllPixels()) {
        n += p != background;
    }
    return n;
}

}  // namespace dc_testing
