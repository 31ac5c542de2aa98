// Image streams: strides by depth, stores refused when their size would wrap, lines walked
// from a start position, scaled source lines, shifts and the single-colour test.
#include <gtest/gtest.h>

#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/palCImageStream.h"

namespace {

class ImageStreams : public ComponentHeapTest {};

TEST_F(ImageStreams, StridesAndStores)
{
    struct Row {
        int width, bits;
        uint32_t stride;
    } rows[] = {{9, 1, 2}, {9, 4, 5}, {9, 8, 9}, {9, 16, 18}, {9, 24, 27}, {9, 32, 36}, {8, 1, 1}};
    for (const Row& row : rows) {
        auto* image = new palCImageStream;
        ASSERT_EQ(image->ICreate(row.width, 2, row.bits, nullptr, 0), 0x40000000u) << row.bits;
        PAL_IMAGESTREAM_INFO info{};
        image->IGetInfo(&info);
        EXPECT_EQ(info.stride, row.stride) << row.bits;
        EXPECT_EQ(image->Stream().Size(), 2 * row.stride) << row.bits;
        image->Release();
    }
    palCImageStream refused;
    EXPECT_EQ(refused.ICreate(9, 2, 7, nullptr, 0), kStreamNoMemory) << "a depth without a layout";
}

TEST_F(ImageStreams, SizesThatWouldWrapAreRefused)
{
    struct Row {
        int width, height, bits;
    } rows[] = {
        {40000, 1, 16},     // a stride beyond 16 bits
        {30000, 80000, 8},  // 2.4 GB
        {0x7FFF, 0x10000, 16}, {0, 5, 16}, {5, -1, 16},
    };
    for (const Row& row : rows) {
        palCImageStream image;
        EXPECT_EQ(image.ICreate(row.width, row.height, row.bits, nullptr, 0), kStreamNoMemory)
            << row.width << " x " << row.height;
        EXPECT_TRUE(image.Stream().IsEmpty());
    }
    common::RefuseComponentHeapRequest(1, true);
    palCImageStream starved;
    EXPECT_EQ(starved.ICreate(4, 4, 16, nullptr, 0), kStreamNoMemory);
}

TEST_F(ImageStreams, LinesFromTheStartPosition)
{
    std::vector<uint16_t> pixels(4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint16_t>(i);
    }
    palCImageStream image;
    ASSERT_EQ(image.ICreate(4, 3, 16, pixels.data(), 0), 0x40000000u);
    unsigned char* line = nullptr;
    image.ISetStartPos(1, 1, 2, &line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(line)[0], 5) << "line 1, pixel 1";
    image.IGetLineNext(&line);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(line)[0], 9);
    image.IGetLineNext(&line);
    EXPECT_EQ(line, nullptr) << "past the last line";

    unsigned int color = 0;
    unsigned char one = 9;
    image.ISetStartPos(0, 0, 2, nullptr);
    image.IsOneColor(color, &one);
    EXPECT_EQ(one, 0);
    std::fill(pixels.begin(), pixels.end(), 0x1234);
    image.IsOneColor(color, &one);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(color, 0x1234u);
}

TEST_F(ImageStreams, ShiftsMoveLinesAndPixels)
{
    std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9};
    palCImageStream image;
    ASSERT_EQ(image.ICreate(3, 3, 8, pixels.data(), 0), 0x40000000u);
    image.IShiftImage(0, 1, 0, 0);  // up by 1
    EXPECT_EQ(pixels, (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 7, 8, 9}));
    image.IShiftImage(0, 0, 0, 1);  // down by 1
    EXPECT_EQ(pixels, (std::vector<uint8_t>{4, 5, 6, 4, 5, 6, 7, 8, 9}));
    image.IShiftImage(1, 0, 0, 0);  // left by 1
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 6, 6, 5, 6, 6, 8, 9, 9}));
    image.IShiftImage(0, 0, 2, 0);  // right by 2
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 6, 5, 5, 6, 5, 8, 9, 8}));
    image.IShiftImage(0, 0, 3, 0);  // not smaller than the width: nothing
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 6, 5, 5, 6, 5, 8, 9, 8}));
}

TEST_F(ImageStreams, SourceLinesAreScaledByNearestNeighbour)
{
    palCImageStream image;
    ASSERT_EQ(image.ICreate({4, 2}, {8, 4}, 8, nullptr, 0, 0, 0), 0x40000000u);
    const uint8_t rows[2][4] = {{10, 11, 12, 13}, {20, 21, 22, 23}};
    for (int line = 0; line < 2; ++line) {
        image.IWriteLine(line, 4, const_cast<unsigned char*>(rows[line]), 0);
    }
    image.IWriteEnd();
    const uint8_t expected[8] = {10, 10, 11, 11, 12, 12, 13, 13};
    for (int line = 0; line < 4; ++line) {
        uint8_t* p = image.GetLine(line);
        ASSERT_NE(p, nullptr);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(p[x], expected[x] + (line >= 2 ? 10 : 0)) << line << ", " << x;
        }
    }
    // Four bits a pixel: nibbles placed high for even columns, low for odd.
    palCImageStream nibbles;
    ASSERT_EQ(nibbles.ICreate({2, 1}, {4, 1}, 4, nullptr, 0, 0, 0), 0x40000000u);
    unsigned char source[1] = {0xAB};
    nibbles.IWriteLine(0, 1, source, 0);
    EXPECT_EQ(nibbles.GetLine(0)[0], 0xAA);
    EXPECT_EQ(nibbles.GetLine(0)[1], 0xBB);
}

}  // namespace
