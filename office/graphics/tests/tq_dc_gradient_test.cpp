// Gradient brushes on ellipses judged against cairo's linear and radial gradients through
// the box's matrix (tests/judges/gradient_judge.py).
#include <gtest/gtest.h>

#include <agg_ellipse.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "rt/mem_pool.h"
#include "tq_dc_context_fixture.h"
#include "tq_dc_fixture.h"

namespace {

using Gradients = dc_testing::DCContext;

// A channel of a gradient's end colour, moved one unit towards the other end.
int Adjusted(uint32_t from, uint32_t to, int shift)
{
    const int a = static_cast<int>(from >> shift & 0xFF);
    const int b = static_cast<int>(to >> shift & 0xFF);
    return a < b ? a + 1 : a > b ? a - 1 : a;
}

std::string Triple(int r, int g, int b)
{
    return "[" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + "]";
}

TEST_F(Gradients, MatchCairoWithinABandAndAnRgb565Step)
{
    struct Row {
        int type;
        int left, top, right, bottom;
        uint32_t from, to;
    };
    const Row rows[] = {
        {1, 20, 15, 180, 115, 0x0000FF, 0xFF8000}, {2, 20, 15, 180, 115, 0x00FF00, 0xFF00FF},
        {3, 20, 15, 180, 115, 0x0000FF, 0xFF8000}, {4, 20, 15, 180, 115, 0xFFFFFF, 0x400000},
        {6, 30, 10, 150, 130, 0x0000FF, 0xFFFF00}, {6, 20, 15, 180, 115, 0x0000FF, 0xFF8000},
        {6, 50, 5, 130, 125, 0x00FF00, 0x000000},  {7, 20, 15, 180, 115, 0x0000FF, 0xFF8000},
        {7, 30, 10, 150, 130, 0x000000, 0xFFFFFF},
    };
    const int width = 200;
    const int height = 140;
    dib_testing::JudgeTable judge("gradient_judge.py");
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        Bind(width, height, 0);
        brush.createGradientBrush(static_cast<int8_t>(row.type), 1, row.from, row.to, nullptr, nullptr);
        const double h = (row.right - row.left) / 2.0;
        const double v = (row.bottom - row.top) / 2.0;
        agg::ellipse outline(row.left + h, row.top + v, h, v, 400);
        dc->addRasterizerPath(outline);
        Fill(row.left, row.top, row.right, row.bottom, 1);

        int32_t count = 0;
        agg::rgba8* table = brush.getGradientColor(&count, 255, row.left, row.top, row.right, row.bottom);
        TqFree(table);
        ASSERT_GT(count, 0);
        int a[3];
        int b[3];
        int band[3];
        for (int c = 0; c < 3; ++c) {
            a[c] = Adjusted(row.from, row.to, 8 * c);
            b[c] = Adjusted(row.to, row.from, 8 * c);
            band[c] = (std::abs(b[c] - a[c]) + count - 1) / count;
        }
        const std::string path = dc_testing::ScratchPath("gradient-" + std::to_string(i) + ".rgb565");
        const std::vector<uint16_t> pixels = AllPixels();
        dc_testing::WriteFile(path, pixels.data(), pixels.size() * sizeof(uint16_t));
        judge.Add(dib_testing::Json({{"width", dib_testing::Num(width)},
                                     {"height", dib_testing::Num(height)},
                                     {"left", dib_testing::Num(row.left)},
                                     {"top", dib_testing::Num(row.top)},
                                     {"right", dib_testing::Num(row.right)},
                                     {"bottom", dib_testing::Num(row.bottom)},
                                     {"type", dib_testing::Num(row.type)},
                                     {"a", Triple(a[0], a[1], a[2])},
                                     {"b", Triple(b[0], b[1], b[2])},
                                     {"band", Triple(band[0], band[1], band[2])},
                                     {"pixels", "\"" + path + "\""}}));
    }
    const std::vector<std::vector<long>> verdicts = judge.Judge(dc_testing::ScratchFolder());
    ASSERT_EQ(verdicts.size(), std::size(rows));
    for (size_t i = 0; i < verdicts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "type " << rows[i].type << " row " << i);
        ASSERT_EQ(verdicts[i].size(), 3u);
        EXPECT_GT(verdicts[i][0], 5000) << "compared pixels";
        EXPECT_EQ(verdicts[i][1], 0) << "pixels beyond the tolerance; largest difference " << verdicts[i][2];
    }
}

}  // namespace
