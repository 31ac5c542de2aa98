// Linear and radial gradients through the porting API against cairo's rendering of the same
// stops on an RGB565 surface: within one RGB565 step everywhere, for each spread, pure red,
// green and blue stops among them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/component.h"
#include "framework/common_ISingleton.h"
#include "judge_table.h"
#include "shell_graphics/p2e_gradient.h"
#include "shell_graphics/pl_dc.h"

namespace {

constexpr int kGradientWidth = 200, kGradientHeight = 120;

std::string Hex(const uint16_t* pixels, int count)
{
    std::string hex;
    char bytes[5];
    for (int i = 0; i < count; ++i) {
        std::snprintf(bytes, sizeof bytes, "%02x%02x", pixels[i] & 0xFF, pixels[i] >> 8);
        hex += bytes;
    }
    return hex;
}

std::string StopsJson(const std::vector<ST_EVE_GRADIENT_STOP>& stops)
{
    std::string json = "[";
    for (const ST_EVE_GRADIENT_STOP& s : stops) {
        json += (json.size() > 1 ? ", [" : "[") + std::to_string(s.position / 65536.0) + ", " + std::to_string(s.red) +
                ", " + std::to_string(s.green) + ", " + std::to_string(s.blue) + ", " + std::to_string(s.alpha) + "]";
    }
    return json + "]";
}

struct GradientCase {
    const char* name;
    uint32_t style;
    int spread;
    int32_t geometry[5];  // spread follows; x1, y1, x2, y2 or cx, cy, fx, fy, r in pixels
    std::vector<ST_EVE_GRADIENT_STOP> stops;
};

TEST(GradientFills, MatchCairoWithinOneStep)
{
    tqCQuorlinShareObj::CreateShareObj();
    PL_FB buffer = pl_IFB_CreateBufferHandle(kGradientWidth, kGradientHeight, 0);
    const tq_tagSIZE size{kGradientWidth, kGradientHeight};
    PL_DC dc = nullptr;
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &dc), 0x40300000u);
    const std::vector<ST_EVE_GRADIENT_STOP> rgb{
        {0, 255, 0, 0, 255}, {0x8000, 0, 255, 0, 255}, {0x10000, 0, 0, 255, 255}};
    // Ends of one colour: a repeat has no seam to sample on either side.
    const std::vector<ST_EVE_GRADIENT_STOP> loop{
        {0, 255, 0, 0, 255}, {0x8000, 0, 0, 255, 255}, {0x10000, 255, 0, 0, 255}};
    const std::vector<ST_EVE_GRADIENT_STOP> inner{{0x4000, 255, 255, 255, 255}, {0xC000, 20, 40, 200, 255}};
    const GradientCase cases[] = {
        {"linear across, red green blue", kEveBrushLinear, 0, {0, 0, 199, 0, 0}, rgb},
        {"linear slanted, pad beyond the inner stops", kEveBrushLinear, 0, {0, 0, 120, 90, 0}, inner},
        {"linear, repeat", kEveBrushLinear, 2, {0, 0, 60, 20, 0}, loop},
        {"radial", kEveBrushRadial, 0, {100, 60, 100, 60, 70}, rgb},
        {"radial with a focal point", kEveBrushRadial, 0, {100, 60, 80, 50, 70}, inner},
    };
    dib_testing::JudgeTable table("gradient_judge.py", GRADIENT_JUDGES_DIR);
    for (const GradientCase& c : cases) {
        std::vector<ST_EVE_GRADIENT_STOP> stops = c.stops;
        PAL_DC_BRUSH_EXINFO extra{c.style, stops.data(), static_cast<uint16_t>(stops.size()), {}, nullptr};
        extra.geometry[0] = c.spread;
        for (int i = 0; i < 5; ++i) {
            extra.geometry[i + 1] = c.geometry[i] << 16;
        }
        for (ST_EVE_GRADIENT_STOP& s : stops) {
            s.alpha = static_cast<uint8_t>(~s.alpha);  // the pal side's sense
        }
        const PAL_DC_BRUSH brush{0};
        pl_IDC_SetBrushEx(dc, &brush, &extra);
        tq_tagRECT whole{0, 0, kGradientWidth - 1, kGradientHeight - 1};
        pl_IDC_DrawFillRect(dc, &whole);
        const auto* pixels = static_cast<const uint16_t*>(pl_IFB_GetBufferPointer(buffer));
        // Ours samples at each pixel's top-left corner, cairo at its centre: cairo's geometry
        // moves by half a pixel.
        std::string geometry;
        if (c.style == kEveBrushLinear) {
            geometry = "\"kind\": \"linear\", \"x0\": " + std::to_string(c.geometry[0] + 0.5) +
                       ", \"y0\": " + std::to_string(c.geometry[1] + 0.5) +
                       ", \"x1\": " + std::to_string(c.geometry[2] + 0.5) +
                       ", \"y1\": " + std::to_string(c.geometry[3] + 0.5);
        } else {
            geometry = "\"kind\": \"radial\", \"cx\": " + std::to_string(c.geometry[0] + 0.5) +
                       ", \"cy\": " + std::to_string(c.geometry[1] + 0.5) +
                       ", \"fx\": " + std::to_string(c.geometry[2] + 0.5) +
                       ", \"fy\": " + std::to_string(c.geometry[3] + 0.5) + ", \"r\": " + std::to_string(c.geometry[4]);
        }
        table.Add("{\"width\": " + std::to_string(kGradientWidth) + ", \"height\": " + std::to_string(kGradientHeight) +
                  ", \"ours\": \"" + Hex(pixels, kGradientWidth * kGradientHeight) + "\", " + geometry +
                  ", \"extend\": \"" + (c.spread == 0 ? "pad" : "repeat") + "\", \"stops\": " + StopsJson(c.stops) +
                  "}");
    }
    const auto verdicts = table.Judge(::testing::TempDir());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        ASSERT_EQ(verdicts[i].size(), 1u) << cases[i].name;
        EXPECT_LE(verdicts[i][0], 1) << cases[i].name << ": RGB565 steps from cairo's";
    }
    pl_IDC_ReleaseDC(dc);
    pl_IFB_DestroyBufferHandle(buffer);
    framework::FreeAllSingletons();
    tqCQuorlinShareObj::DeleteShareObj();
}

}  // namespace

namespace {

uint32_t ColorAt(int spread, int64_t t)
{
    ST_EVE_BRUSH brush;
    const ST_EVE_GRADIENT_STOP stops[2] = {{0x4000, 0, 0, 0, 255}, {0xC000, 200, 100, 40, 255}};
    brush.SetStops(stops, 2);
    brush.geometry[0] = spread;
    brush.geometry[3] = 100 << 16;
    p2eGradient gradient;
    EXPECT_TRUE(gradient.SetLinear(brush, 0, 0, 100));
    return gradient.ColorOf(t);
}

TEST(GradientStops, SpreadsAndAddedEnds)
{
    struct Row {
        const char* name;
        int spread;
        int64_t t;
        uint32_t color;
    } rows[] = {
        {"pad below 0", 0, -0x8000, 0xFF000000},
        {"pad: the first colour up to the first stop", 0, 0x2000, 0xFF000000},
        {"pad: half way between the stops", 0, 0x8000, 0xFF143264},
        {"pad above 1", 0, 0x18000, 0xFF2864C8},
        {"repeat: the fraction of t", 2, 0x18000, 0xFF143264},
        {"reflect: the stops mirrored within one period", 1, 0x4000, 0xFF143264},
        {"reflect: and back", 1, 0xC000, 0xFF143264},
        {"reflect: the far end at the middle", 1, 0x8000, 0xFF2864C8},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ColorAt(row.spread, row.t), row.color) << row.name;
    }
    ST_EVE_BRUSH none;
    p2eGradient gradient;
    EXPECT_FALSE(gradient.SetLinear(none, 0, 0, 10)) << "a brush without stops";
}

}  // namespace
