#include "shapes_fixture.h"

#include "tq_dc_context_fixture.h"

namespace shapes_testing {

void ShapesTest::SetUp()
{
    DibTest::SetUp();
    dc = new TqDC;
    pen = new TqKdwPen(1, 1, 0u);
    brush = new TqKdwBrush(0u);
    dc->setPen(pen);
    dc->setBrush(brush);
    dc->strokeGammaMode = 0;
    Bind(64, 64);
}

void ShapesTest::TearDown()
{
    delete dc;
    delete pen;
    delete brush;
    free_TqBitmap(&bitmap);
    DibTest::TearDown();
}

void ShapesTest::Bind(int32_t width, int32_t height)
{
    dc->clearBitmapDC();
    free_TqBitmap(&bitmap);
    ASSERT_EQ(createBitmap_TqBitmap(&bitmap, width, height), 1);
    ASSERT_EQ(dc->setBitmapDC(&bitmap), 1);
    Clear();
}

void ShapesTest::UsePen(int32_t style, int32_t width, uint8_t cap)
{
    pen->createPen(style, width, 0u);
    pen->lineCap = cap;
}

int ShapesTest::Ink(int32_t x, int32_t y) const
{
    const int green = (dc->getPixel16(x, y) >> 5) & 63;
    return (63 - green) * 255 / 63;
}

long ShapesTest::TotalInk() const
{
    long total = 0;
    for (int v : Inks()) {
        total += v;
    }
    return total;
}

std::vector<int> ShapesTest::Inks() const
{
    std::vector<int> out;
    for (int32_t y = 0; y < dc->height; ++y) {
        for (int32_t x = 0; x < dc->width; ++x) {
            out.push_back(Ink(x, y));
        }
    }
    return out;
}

std::vector<uint16_t> ShapesTest::Pixels() const
{
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < dc->height; ++y) {
        for (int32_t x = 0; x < dc->width; ++x) {
            out.push_back(dc->getPixel16(x, y));
        }
    }
    return out;
}

uint16_t Rgb565(uint32_t colour)
{
    return dc_testing::To565(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour >> 16));
}

}  // namespace shapes_testing
