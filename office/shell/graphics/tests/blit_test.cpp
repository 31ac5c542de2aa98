// Bitmap copies into RGB565 frame buffers: the extension path's rows (opacity, dimming, the
// transparent key under XOR), clipping from the left, the stretch tables, and stretches and
// quarter turns against Pillow's nearest-neighbour resize and transpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "judge_table.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/veCBlit.h"

namespace {

// A bitmap of 16-bit pixels over the caller's words.
struct Source {
    Source(int w, int h, std::vector<uint16_t> words) : pixels(std::move(words))
    {
        stream.ICreate(w, h, 16, pixels.data(), 0);
        bitmap.pixels = &stream;
        bitmap.width = w;
        bitmap.height = h;
    }
    std::vector<uint16_t> pixels;
    palCImageStream stream;
    veCBitmap bitmap;
};

class Blits : public ComponentHeapTest {
protected:
    void SetUp() override
    {
        ComponentHeapTest::SetUp();
        fb = new eveFrameBuffer(target.data(), kW, kH);
        gc = new eveGraphicContext(fb);
        std::fill(target.begin(), target.end(), 0);
    }
    void TearDown() override
    {
        delete gc;
        ComponentHeapTest::TearDown();
    }
    uint16_t At(int x, int y) const { return target[static_cast<size_t>(y) * kW + x]; }

    static constexpr int kW = 64, kH = 48;
    std::vector<uint16_t> target = std::vector<uint16_t>(kW * kH);
    eveFrameBuffer* fb = nullptr;
    eveGraphicContext* gc = nullptr;
};

TEST_F(Blits, ExtensionPathRows)
{
    struct Row {
        const char* name;
        uint16_t source, destination;
        uint8_t opacity, dimming;
        uint16_t expected;
    } rows[] = {
        {"opacity 128, white over black", 0xFFFF, 0x0000, 128, 0, 0x7BEF},
        {"dimmed white", 0xFFFF, 0x0000, 255, 1, 0xB5D6},
        {"dimmed black", 0x0000, 0xFFFF, 255, 1, 0x39E7},
        {"opaque red", 0xF800, 0x001F, 255, 0, 0xF800},
        {"opacity 0", 0x07E0, 0x1234, 0, 0, 0x1234},
        // A colour blended over itself stays itself at every opacity.
        {"white over white, opacity 64", 0xFFFF, 0xFFFF, 64, 0, 0xFFFF},
        {"grey over grey, opacity 200", 0x8C51, 0x8C51, 200, 0, 0x8C51},
    };
    for (const Row& row : rows) {
        Source s(2, 2, std::vector<uint16_t>(4, row.source));
        s.bitmap.opacity = row.opacity;
        s.bitmap.dimming = row.dimming;
        std::fill(target.begin(), target.end(), row.destination);
        veCDrawBitmap blit(gc, &s.bitmap);
        ASSERT_EQ(blit.Inititalize(5, 6, 0, 0), 1);
        blit.Draw();
        EXPECT_EQ(At(5, 6), row.expected) << row.name;
        EXPECT_EQ(At(6, 7), row.expected) << row.name;
        EXPECT_EQ(At(7, 6), row.destination) << row.name;
    }
}

TEST_F(Blits, TransparentKeyIsSkippedUnderXor)
{
    Source s(2, 1, {0x1234, 0x0F0F});
    s.bitmap.transparency = 0x80000000u | 0x1234;
    uint32_t xorWord = 0xFFFF;
    s.bitmap.xorColor = &xorWord;
    std::fill(target.begin(), target.end(), 0x5555);
    veCDrawBitmap blit(gc, &s.bitmap);
    ASSERT_EQ(blit.Inititalize(0, 0, 0, 0), 1);
    blit.Draw();
    EXPECT_EQ(At(0, 0), 0x5555) << "the key is skipped";
    EXPECT_EQ(At(1, 0), 0x5555 ^ 0x0F0F ^ 0xFFFF);
}

TEST_F(Blits, CopyLeftOfTheClipStartsAtTheMatchingColumn)
{
    Source s(8, 1, {0, 1, 2, 3, 4, 5, 6, 7});
    const tq_tagRECT clip{10, 0, 63, 47};
    gc->SetClipRect(&clip);
    veCDrawBitmap blit(gc, &s.bitmap);
    ASSERT_EQ(blit.Inititalize(7, 0, 0, 0), 1);
    blit.Draw();
    EXPECT_EQ(At(9, 0), 0);
    EXPECT_EQ(At(10, 0), 3);
    EXPECT_EQ(At(14, 0), 7);
    EXPECT_EQ(At(15, 0), 0);
    veCDrawBitmap beyond(gc, &s.bitmap);
    EXPECT_EQ(beyond.Inititalize(64, 0, 0, 0), 0);
}

TEST_F(Blits, StretchTablesAndTwentyFourBitTurns)
{
    Source s(4, 1, {10, 11, 12, 13});
    veCStretchBitmap stretch(gc, &s.bitmap);
    ASSERT_EQ(stretch.Inititalize(0, 0, 8, 1, 0, 0, -1, -1), 1);
    EXPECT_EQ(s.bitmap.tables.x, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    stretch.Draw();
    EXPECT_EQ(At(7, 0), 13);

    std::vector<uint8_t> rgb(3 * 4, 0xFF);
    palCImageStream stream;
    stream.ICreate(2, 2, 24, rgb.data(), 0);
    veCBitmap deep;
    deep.pixels = &stream;
    deep.bitsPerPixel = 24;
    deep.width = deep.height = 2;
    veCDrawBitmap turn(gc, &deep);
    const float quarter[2] = {0, 1};
    turn.RotateDraw(0, 0, 0, 0, quarter, {0, -1, 2, 1});
    EXPECT_EQ(std::count(target.begin(), target.end(), 0), kW * kH - 8) << "only the stretch's pixels";
}

std::string Hex(const std::vector<uint16_t>& words)
{
    std::string hex;
    char b[5];
    for (uint16_t w : words) {
        std::snprintf(b, sizeof b, "%02x%02x", w & 0xFF, w >> 8);
        hex += b;
    }
    return hex;
}

TEST_F(Blits, StretchesAndQuarterTurnsMatchPillow)
{
    std::mt19937 random(7136);
    std::vector<uint16_t> words(7 * 5);
    for (uint16_t& w : words) {
        w = static_cast<uint16_t>(random());
    }
    Source s(7, 5, words);
    dib_testing::JudgeTable table("pillow_blit_judge.py", GRADIENT_JUDGES_DIR);
    const auto window = [this](int w, int h) {
        std::vector<uint16_t> out;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                out.push_back(At(x, y));
            }
        }
        return out;
    };
    struct Size {
        int dw, dh;
    } sizes[] = {{14, 10}, {21, 15}, {7, 5}, {28, 5}, {7, 20}};
    for (const Size& size : sizes) {
        std::fill(target.begin(), target.end(), 0);
        veCStretchBitmap stretch(gc, &s.bitmap);
        ASSERT_EQ(stretch.Inititalize(0, 0, size.dw, size.dh, 0, 0, -1, -1), 1);
        stretch.Draw();
        table.Add("{\"width\": 7, \"height\": 5, \"source\": \"" + Hex(words) +
                  "\", \"op\": \"resize\", \"dw\": " + std::to_string(size.dw) +
                  ", \"dh\": " + std::to_string(size.dh) + ", \"ours\": \"" + Hex(window(size.dw, size.dh)) + "\"}");
    }
    struct Turn {
        const char* method;
        float factor[2];
        tq_tagRECT bounds;  // of u and w
        int w, h;
    } turns[] = {
        {"ROTATE_90", {0, 1}, {0, -6, 5, 1}, 5, 7},
        {"ROTATE_180", {-1, 0}, {-6, -4, 1, 1}, 7, 5},
        {"ROTATE_270", {0, -1}, {-4, 0, 1, 7}, 5, 7},
    };
    for (const Turn& turn : turns) {
        std::fill(target.begin(), target.end(), 0);
        veCDrawBitmap blit(gc, &s.bitmap);
        blit.RotateDraw(0, 0, 0, 0, turn.factor, turn.bounds);
        table.Add("{\"width\": 7, \"height\": 5, \"source\": \"" + Hex(words) +
                  "\", \"op\": \"transpose\", \"method\": \"" + turn.method + "\", \"ours\": \"" +
                  Hex(window(turn.w, turn.h)) + "\"}");
    }
    const auto verdicts = table.Judge(::testing::TempDir());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        ASSERT_EQ(verdicts[i].size(), 1u);
        EXPECT_EQ(verdicts[i][0], 0) << "case " << i << ": pixels differing from Pillow's";
    }
}

}  // namespace

// Copies placed and sourced anywhere, stretched to any size, turned at odd sizes: the pixels
// read lie in the bitmap (whose words the sanitizers guard exactly) and those written in the
// buffer.
TEST_F(Blits, HostilePlacementsStayInsideBothBuffers)
{
    const int far[] = {0, -1, 1, 6, 7, kW - 1, kW, -kW, 32767, 100000, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (bool extended : {false, true}) {
        Source s(7, 5, std::vector<uint16_t>(7 * 5, 0x1234));
        s.bitmap.opacity = extended ? 128 : 255;
        for (int x : far) {
            for (int sx : far) {
                SCOPED_TRACE(::testing::Message() << "x " << x << " sx " << sx << " extended " << extended);
                veCDrawBitmap copy(gc, &s.bitmap);
                if (copy.Inititalize(x, x / 2, sx, sx / 3) != 0) {
                    copy.Draw();
                }
                veCStretchBitmap stretch(gc, &s.bitmap);
                if (stretch.Inititalize(x, -x, sx, sx / 3, 0, 0, -1, -1) != 0) {
                    stretch.Draw();
                    EXPECT_LE(s.bitmap.tables.x.size(), 65535u);
                }
                const float quarter[2] = {0, 1};
                veCDrawBitmap turn(gc, &s.bitmap);
                turn.RotateDraw(x, x / 2, sx, -sx / 2, quarter, {sx / 2, -6, sx / 2 + 5, 1});
                const float broken[2] = {NAN, INFINITY};
                turn.RotateDraw(x, 0, 0, 0, broken, {0, -6, 5, 1});
            }
        }
    }
}
