// The 2D renderer's primitives by rows whose pixels are known: rectangles whole and
// translucent, lines straight, sloped and capped, polygons on either route, circles, dotted
// lines and the colour modes, each through a graphic context as the porting API drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "drawing_fixture.h"
#include "rect_compare.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"

namespace {

class Renderer : public DrawingTest<64, 48> {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        Clear(kBlack);
    }
    void Clear(uint16_t value) { std::fill(pixels.begin(), pixels.end(), value); }
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    int Count(uint16_t value) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), value)); }
    void Pen(uint16_t width, uint32_t color = 0xFFFFFFFF, uint32_t cap = 0, int32_t dash = 0, uint16_t dashLength = 1)
    {
        ST_EVE_PEN pen;
        pen.width = width;
        pen.color = color;
        pen.cap = cap;
        pen.dashStyle = dash;
        pen.dashLength = dashLength;
        gc->SetPen(&pen);
    }
    void Brush(uint32_t color)
    {
        record = {color};
        gc->SetBrush(&record, nullptr);
    }
    // Columns and rows of the pixels that are not black.
    tq_tagRECT Painted() const
    {
        tq_tagRECT box{kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(x, y) != kBlack) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
                }
            }
        }
        return box;
    }

    static constexpr uint16_t kBlack = 0;
    static constexpr uint16_t kWhite = 0xFFFF;
    PAL_DC_BRUSH record{};
};

TEST_F(Renderer, FillRectWholeTranslucentAndOpaque)
{
    const uint16_t half = 15 << 11 | 31 << 5 | 15;  // white at 128 over black
    struct Row {
        uint32_t color;
        uint8_t opaque;
        uint16_t pixel;
    } rows[] = {
        {0xFF0000FF, 0, 0xF800}, {0xFF00FF00, 0, 0x07E0}, {0xFFFF0000, 0, 0x001F},
        {0x80FFFFFF, 0, half},   {0x80FFFFFF, 1, kWhite}, {0x00FFFFFF, 0, kBlack},
    };
    for (const Row& row : rows) {
        Clear(kBlack);
        Brush(row.color);
        tq_tagRECT rect{10, 10, 19, 19};
        gc->FillRect(&rect, row.opaque);
        EXPECT_EQ(Count(row.pixel), row.pixel == kBlack ? kWidth * kHeight : 100) << std::hex << row.color;
        tq_tagRECT bounds{};
        gc->GetLastOutputBoundary(&bounds);
        EXPECT_EQ(bounds, (tq_tagRECT{10, 10, 20, 20}));
    }
}

// Rows are filled and blended a word at a time: every start column and width of a one-row
// rectangle over a background of distinct pixels, each channel blended by its own formula,
// and nothing beside the row touched.
TEST_F(Renderer, RowFillsAtEveryStartAndWidthMatchThePixelFormula)
{
    const auto background = [](int x, int y) { return static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 7); };
    const auto blend = [](uint16_t p, uint32_t c, uint32_t a) {
        const uint32_t r = ((p >> 11) * (255 - a) + (c & 0xFF) / 8 * a) / 255;
        const uint32_t g = (((p >> 5) & 0x3F) * (255 - a) + ((c >> 8) & 0xFF) / 4 * a) / 255;
        const uint32_t b = ((p & 0x1F) * (255 - a) + ((c >> 16) & 0xFF) / 8 * a) / 255;
        return static_cast<uint16_t>(r << 11 | g << 5 | b);
    };
    for (const uint32_t alpha : {255u, 128u, 1u, 254u}) {
        const uint32_t colour = alpha << 24 | 0x3080F0;  // red 0xF0, green 0x80, blue 0x30
        for (int left = 0; left < 9; ++left) {
            for (int width = 1; width <= 21; ++width) {
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        pixels[static_cast<size_t>(y) * kWidth + x] = background(x, y);
                    }
                }
                Brush(colour);
                tq_tagRECT rect{left, 5, left + width - 1, 5};
                gc->FillRect(&rect, 0);
                int wrong = 0;
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const bool inside = y == 5 && x >= left && x < left + width;
                        const uint16_t was = background(x, y);
                        wrong += At(x, y) != (inside ? blend(was, colour, alpha) : was) ? 1 : 0;
                    }
                }
                EXPECT_EQ(wrong, 0) << "alpha " << alpha << ", columns " << left << " to " << left + width - 1;
            }
        }
    }
}

TEST_F(Renderer, XorFillTwiceRestoresThePixels)
{
    Clear(0x1234);
    uint32_t xorColor = 0xFFFFFFFF;
    gc->SetXORMode(&xorColor);
    Brush(0xFF00FF00);
    tq_tagRECT rect{0, 0, 9, 9};
    gc->FillRect(&rect, 0);
    EXPECT_EQ(At(5, 5), 0x1234 ^ 0x07E0);
    gc->FillRect(&rect, 1);
    EXPECT_EQ(Count(0x1234), kWidth * kHeight);
    gc->SetPaintMode();
}

TEST_F(Renderer, OutlinePartlyOutsideTheClipDrawsOnlyItsInsideEdges)
{
    Pen(1);
    const tq_tagRECT clip{0, 0, 30, 30};
    gc->SetClipRect(&clip);
    tq_tagRECT rect{20, 10, 40, 20};
    gc->DrawRect(&rect);
    EXPECT_EQ(At(20, 15), kWhite) << "left edge";
    EXPECT_EQ(At(25, 10), kWhite) << "top edge";
    EXPECT_EQ(At(25, 20), kWhite) << "bottom edge";
    EXPECT_EQ(At(30, 15), kBlack) << "the clip's edge is not the rectangle's";
    EXPECT_EQ(Count(kWhite), 11 + 10 + 10);
}

TEST_F(Renderer, StraightAndSlopedLines)
{
    Pen(3);
    tq_tagPOINT a{10, 10}, b{10, 20};
    gc->DrawLine(&a, &b);
    EXPECT_EQ(Painted(), (tq_tagRECT{9, 10, 11, 20}));
    EXPECT_EQ(Count(kWhite), 3 * 11);

    Clear(kBlack);
    Pen(1);
    tq_tagPOINT c{0, 0}, d{30, 30};
    gc->DrawLine(&c, &d);
    EXPECT_EQ(Count(kWhite), 31) << "one whole pixel a row at 45 degrees";
    EXPECT_EQ(Count(kWhite) + Count(kBlack), kWidth * kHeight);

    Clear(kBlack);
    tq_tagPOINT e{0, 0}, f{40, 10};
    gc->DrawLine(&e, &f);
    for (int x = 0; x <= 40; ++x) {
        // The two pixels of a column share the line: their green sums to about full.
        int sum = 0;
        for (int y = 0; y < 12; ++y) {
            sum += (At(x, y) >> 5) & 0x3F;
        }
        EXPECT_NEAR(sum, 63, 2) << "column " << x;
        const double exact = x * 10.0 / 40;
        int heaviest = 0;
        for (int y = 1; y < 12; ++y) {
            heaviest = ((At(x, y) >> 5) & 0x3F) > ((At(x, heaviest) >> 5) & 0x3F) ? y : heaviest;
        }
        EXPECT_LE(std::abs(heaviest - exact), 0.51) << "column " << x << " weighs nearest the line";
    }
}

TEST_F(Renderer, CapsOfAShortLine)
{
    struct Row {
        uint32_t cap;
        tq_tagRECT painted;
    } rows[] = {
        {0, {1, 9, 10, 10}},  // butt: drawn directly, columns 1 to 10, rows 9 and 10
        {2, {0, 9, 11, 10}},  // square: half a width beyond the start and the moved end (11)
        {1, {0, 9, 11, 10}},  // round
    };
    for (const Row& row : rows) {
        Clear(kBlack);
        Pen(2, 0xFFFFFFFF, row.cap);
        tq_tagPOINT a{1, 10}, b{10, 10};
        gc->DrawLine(&a, &b);
        const tq_tagRECT painted = Painted();
        EXPECT_EQ(painted, row.painted) << row.cap;
    }
}

TEST_F(Renderer, DottedLinesPlaceTheirDotsEvenly)
{
    Pen(2, 0xFFFFFFFF, 0, 2, 2);
    for (bool reversed : {false, true}) {
        Clear(kBlack);
        tq_tagPOINT a{0, 5}, b{20, 5};
        if (reversed) {
            std::swap(a, b);
        }
        gc->DrawLine(&a, &b);
        // Dots of radius 1 at 0, 5.25, 10.5, 15.75 and 21 (forward; 0 to 20 reversed).
        std::vector<int> centres;
        for (int x = 0; x < kWidth; ++x) {
            const bool lit = At(x, 5) != kBlack || At(x, 4) != kBlack;
            const bool before = x > 0 && (At(x - 1, 5) != kBlack || At(x - 1, 4) != kBlack);
            if (lit && !before) {
                centres.push_back(x);
            }
        }
        EXPECT_EQ(centres.size(), 5u) << (reversed ? "reversed" : "forward");
        const std::vector<double> expected =
            reversed ? std::vector<double>{0, 5, 10, 15, 20} : std::vector<double>{0, 5.25, 10.5, 15.75, 21};
        for (size_t i = 0; i < std::min(centres.size(), expected.size()); ++i) {
            EXPECT_NEAR(centres[i], expected[i] - 1, 1.01) << "dot " << i;
        }
    }
}

// Dots wholly outside the clip paint nothing and are not drawn, yet count in the output
// boundary as drawn ones do: against the same dotted lines with the whole buffer as the clip,
// the boundary is the same and the pixels inside the narrow clip too. One-pixel dots sit
// between pixels and reach into the clip's border pixels from either side.
TEST_F(Renderer, DotsOutsideTheClipCountInTheBoundaryAndPaintNothing)
{
    const std::pair<uint16_t, uint16_t> pens[] = {{2, 2}, {6, 2}, {2, 1}, {3, 1}};
    for (const auto& [width, dot] : pens) {
        SCOPED_TRACE(::testing::Message() << "width " << width << ", dots of " << dot);
        Pen(width, 0xFFFFFFFF, 0, 2, dot);
        const auto draw = [&](const tq_tagRECT& clip, tq_tagPOINT a, tq_tagPOINT b) {
            Clear(kBlack);
            gc->SetClipRect(&clip);
            gc->DrawLine(&a, &b);
            tq_tagRECT bounds{};
            gc->GetLastOutputBoundary(&bounds);
            tq_tagRECT whole{0, 0, kWidth - 1, kHeight - 1};
            gc->SetClipRect(&whole);
            return std::make_pair(bounds, pixels);
        };
        const tq_tagRECT narrow{30, 20, 45, 30};
        for (const auto& [a, b] : {std::pair<tq_tagPOINT, tq_tagPOINT>{{1, 25}, {62, 25}}, {{38, 2}, {38, 46}}}) {
            const auto [clippedBounds, clipped] = draw(narrow, a, b);
            const auto [wholeBounds, whole] = draw({0, 0, kWidth - 1, kHeight - 1}, a, b);
            EXPECT_EQ(clippedBounds, wholeBounds);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const bool inside = x >= narrow.left && x <= narrow.right && y >= narrow.top && y <= narrow.bottom;
                    const uint16_t expected = inside ? whole[static_cast<size_t>(y) * kWidth + x] : kBlack;
                    ASSERT_EQ(clipped[static_cast<size_t>(y) * kWidth + x], expected) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(Renderer, CircleOfARectangleTakesTheSmallerSide)
{
    Brush(0xFFFFFFFF);
    tq_tagRECT rect{0, 0, 9, 19};
    gc->FillCircle(&rect);
    double sx = 0, sy = 0, area = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double cover = ((At(x, y) >> 5) & 0x3F) / 63.0;
            sx += cover * (x + 0.5);
            sy += cover * (y + 0.5);
            area += cover;
        }
    }
    EXPECT_NEAR(area, M_PI * 25, 1.0);
    EXPECT_NEAR(sx / area, 5, 0.05);
    EXPECT_NEAR(sy / area, 10, 0.05);
}

TEST_F(Renderer, SmallGradientPolygonsGrowToTheirExclusiveEdges)
{
    ST_EVE_GRADIENT_STOP stops[2] = {{0, 255, 255, 255, 255}, {0x10000, 255, 255, 255, 255}};
    PAL_DC_BRUSH_EXINFO gradient{kEveBrushLinear, stops, 2, {}, nullptr};
    const PAL_DC_BRUSH brush{0xFFFFFFFF};
    gc->SetBrush(&brush, &gradient);
    tq_tagPOINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    gc->FillPolygon(triangle, 3);
    EXPECT_EQ(triangle[1], (tq_tagPOINT{11, 0}));
    EXPECT_EQ(triangle[2], (tq_tagPOINT{0, 11}));
    EXPECT_EQ(triangle[0], (tq_tagPOINT{0, 0}));
    EXPECT_NE(At(10, 0), kBlack) << "the right column is covered (half, under the slope)";
    EXPECT_NE(At(0, 10), kBlack) << "and the bottom row";
    EXPECT_EQ(At(9, 0), kWhite);
    EXPECT_EQ(At(11, 0), kBlack);
}

TEST_F(Renderer, LargePolygonsWithANonPlainBrushAreDrawn)
{
    for (int count : {61, 62, 200, 500}) {
        Clear(kBlack);
        ST_EVE_GRADIENT_STOP stops[2] = {{0, 255, 255, 255, 255}, {0x10000, 255, 255, 255, 255}};
        PAL_DC_BRUSH_EXINFO gradient{kEveBrushLinear, stops, 2, {}, nullptr};
        const PAL_DC_BRUSH brush{0xFFFFFFFF};
        gc->SetBrush(&brush, &gradient);
        std::vector<tq_tagPOINT> polygon;
        for (int i = 0; i < count; ++i) {
            const double a = 2 * M_PI * i / count;
            polygon.push_back({static_cast<int>(std::lround(30 + 20 * std::cos(a))),
                               static_cast<int>(std::lround(24 + 20 * std::sin(a)))});
        }
        gc->FillPolygon(polygon.data(), count);
        EXPECT_EQ(At(30, 24), kWhite) << count << " points";
        EXPECT_GT(Count(kWhite), 1100) << count << " points";
    }
}

TEST_F(Renderer, PlainPolygonFillsWholePixelsInsideTheClip)
{
    Brush(0xFF0000FF);
    const tq_tagRECT clip{5, 5, 40, 40};
    gc->SetClipRect(&clip);
    tq_tagPOINT quad[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    gc->FillPolygon(quad, 4);
    EXPECT_EQ(Painted(), (tq_tagRECT{5, 5, 20, 20}));
    EXPECT_EQ(Count(0xF800), 16 * 16);
    tq_tagRECT bounds{};
    gc->GetLastOutputBoundary(&bounds);
    EXPECT_EQ(bounds, (tq_tagRECT{5, 5, 21, 21}));
}

TEST_F(Renderer, PixelsAreReadBackAsColourWords)
{
    Pen(1, 0xFF0000FF);
    tq_tagPOINT p{3, 4};
    gc->DrawPixel(&p);
    EXPECT_EQ(gc->GetPixel(3, 4), 0xF8u) << "red read back, alpha 0";
    Pen(1, 0xFF00FF00);
    gc->DrawPixel(&p);
    EXPECT_EQ(gc->GetPixel(3, 4), 0xFCu << 8);
    Pen(1, 0xFFFF0000);
    gc->DrawPixel(&p);
    EXPECT_EQ(gc->GetPixel(3, 4), 0xF8u << 16);
    EXPECT_EQ(gc->GetPixel(-5, 0), 0u) << "a negative index";
    EXPECT_EQ(gc->GetPixel(1000, 1000), evecolor::FromPixel(At(kWidth - 1, kHeight - 1))) << "limited to the last";
    tq_tagPOINT outside{100, 4};
    EXPECT_EQ(gc->DrawPixel(&outside), 0);
}

}  // namespace
