// Decode-time reduction: factors, block averages, the dither, and transparency helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/image_loader.h"
#include "images/image_transparent.h"
#include "images_fixture.h"

namespace {

using dib_testing::Dib;
using images_testing::ImagesTest;

class ImageReduce : public ImagesTest {};

TEST_F(ImageReduce, ScaleFactorRows)
{
    struct Row {
        int w, h, tw, th, bits, ratio;
        int fx, fy, outW, outH;
    } rows[] = {
        {2000, 1000, 400, 300, 24, 80, 6, 4, 333, 250},
        {2000, 1000, 400, 300, 8, 80, 1, 1, 2000, 1000},    // palette depths are never reduced here
        {2000, 1000, 0, 300, 24, 80, 1, 1, 2000, 1000},     // no target
        {500, 400, 400, 300, 24, 100, 1, 1, 500, 400},      // 1 × 1
        {1000, 400, 400, 300, 24, 100, 2, 1, 500, 400},     // 2 × 1 reduces
        {0x7FFFFFFF, 3, 1, 1, 24, 1, 0x7FFFFFFF, 3, 1, 1},  // factors held to the picture: no overflow
    };
    for (const Row& r : rows) {
        CMemoryLoader source;
        ImageSize size = source.CalcScaleSize(r.w, r.h, r.tw, r.th, r.bits, r.ratio);
        EXPECT_EQ(source.reduceX, r.fx) << r.w << " x " << r.h;
        EXPECT_EQ(source.reduceY, r.fy) << r.w << " x " << r.h;
        EXPECT_EQ(size.width, r.outW);
        EXPECT_EQ(size.height, r.outH);
        EXPECT_EQ(source.sourceWidth, r.w);
    }
    g_nScaleRatioInLoading = 50;
    CMemoryLoader source;
    source.CalcScaleSize(1000, 1000, 100, 100, 16, 0);  // 0 takes the global
    EXPECT_EQ(source.reduceX, 20);
    g_nScaleRatioInLoading = 80;
}

TEST_F(ImageReduce, PaletteBlocksSkipTheTransparentIndex)
{
    // Palette: 0 red, 1 green, 2 blue, 3 white; index 3 transparent.
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    struct Row {
        uint8_t block[4];
        uint16_t word;
    } rows[] = {
        {{3, 3, 3, 0}, kEngineTransparent565},  // three transparent of four
        {{3, 3, 0, 0}, kEngineTransparent565},  // half transparent
        {{3, 0, 0, 0}, 0xF800},                 // the average of the three red ones
        {{0, 1, 2, 2}, 0x4210},                 // (64, 64, 128) rounded
    };
    for (const Row& r : rows) {
        CMemoryLoader source;
        source.SetPalette(rgb, 4, kPaletteFromRgb, 3);
        // The transparent entry itself is greyed in the working palette.
        EXPECT_EQ(source.palette[9], 240);
        EXPECT_EQ(source.Sum8BitColor(r.block, 2, 2, 2), r.word) << int(r.block[0]) << int(r.block[1]);
        uint8_t nibbles[2] = {static_cast<uint8_t>(r.block[0] << 4 | r.block[1]),
                              static_cast<uint8_t>(r.block[2] << 4 | r.block[3])};
        EXPECT_EQ(source.Sum4BitColor(nibbles, 0, 1, 2, 2), r.word);
    }
}

TEST_F(ImageReduce, HugeBlocksDoNotOverflowTheirSums)
{
    // 4,096 × 4,096 white pixels: their channel sum passes 2^32.
    const uint8_t white[3] = {255, 255, 255};
    CMemoryLoader source;
    source.SetPalette(white, 1, kPaletteFromRgb, -1);
    std::vector<uint8_t> block(4096u * 4096u, 0);
    EXPECT_EQ(source.Sum8BitColor(block.data(), 4096, 4096, 4096), 0xFFFF);
    CMemoryLoader empty;
    EXPECT_EQ(empty.Sum8BitColor(block.data(), 4096, 2, 2), 0);  // no palette: nothing read
}

TEST_F(ImageReduce, DitherAndPixelFormatRows)
{
    CMemoryLoader source;
    const uint8_t white[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    source.calc_bias(1, 1);
    EXPECT_EQ(source.SumTrueColor(white, 6, 2, 2, 3), 0xFFFF);  // clamped, nothing carried
    EXPECT_EQ(source.carriedRed, 0);
    const uint8_t rgb555[2] = {0xFF, 0x7F};
    EXPECT_EQ(source.Sum16BitColor(rgb555, 2, 1, 1, true, false), 0xFFFF);
    const uint8_t swapped[2] = {0x1F, 0x00};  // blue only, read with red and blue exchanged
    EXPECT_EQ(source.Sum16BitColor(swapped, 2, 1, 1, false, true), 0xF800);
    // CMYK as Adobe stores it (inverted): full values give white.
    const uint8_t cmyk[4] = {255, 255, 255, 255};
    source.dithering = 0;
    EXPECT_EQ(source.SumCMYKColor(cmyk, 4, 1, 1), 0xFFFF);
    // The carried remainder moves the next pixel up a level.
    CMemoryLoader dither;
    const uint8_t grey[6] = {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C};
    uint8_t row[4];
    dither.ScaleDownBGRColor(row, grey, 6, 2, 1, 1);
    EXPECT_EQ(LoadPixel16(row), 0x0861);      // 12 → 8 + carry 4
    EXPECT_EQ(LoadPixel16(row + 2), 0x1062);  // 12 + 4 + bias 1 = 17: the next red level
    EXPECT_EQ(dither.rowCounter, 1);
    uint8_t out[2] = {};
    EXPECT_EQ(BitPack2t4(out, std::vector<uint8_t>{0xE4, 0}.data(), 4), 4);
    EXPECT_EQ(out[0], 0x32);
    EXPECT_EQ(out[1], 0x10);
}

TEST_F(ImageReduce, AlphaBlocks)
{
    CMemoryLoader source;
    source.dithering = 0;
    // Blue, green, red, alpha pixels: three transparent, one opaque.
    const uint8_t block[16] = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255};
    EXPECT_EQ(source.SumAlphaColor(block, 8, 2, 2, 4, nullptr), kEngineTransparent565);
    uint8_t alpha = 0;
    EXPECT_EQ(source.SumAlphaColor(block, 8, 2, 2, 4, &alpha), 0xF800);
    EXPECT_EQ(alpha, 63);
}

TEST_F(ImageReduce, MakeTransparentRows)
{
    // 16 bits: the colour's pixels become the key.
    Dib solid = dib_testing::SolidDib(3, 2, 0x001F);  // blue
    uint32_t word = 0x00FF0000;
    MakeTransparent(solid.get(), &word, -1);
    EXPECT_EQ(word, 0x1000F7BEu);
    EXPECT_EQ(dib_testing::Pixels16(solid.get()), std::vector<uint16_t>(6, kEngineTransparent565));

    // Palette: every entry of the colour greys; the first is the index; the others' pixels move.
    Dib pal(MakeDeviceDIB(4, 1, 8));
    SetDibColorsUsed(pal.get(), 4);
    uint8_t* p = DibPalette(pal.get());
    const uint8_t entries[16] = {0, 0, 255, 0, 9, 9, 9, 0, 0, 0, 255, 0, 1, 2, 3, 0};
    std::memcpy(p, entries, 16);
    uint8_t* px = DibPixels(pal.get());
    const uint8_t indexes[4] = {0, 1, 2, 3};
    std::memcpy(px, indexes, 4);
    word = 0x000000FF;  // red
    MakeTransparent(pal.get(), &word, -1);
    EXPECT_EQ(word, 0x80000000u);
    EXPECT_EQ(std::vector<int>({p[0], p[8]}), std::vector<int>({240, 240}));
    EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0, 1, 0, 3}));

    // An index given: the colour's pixels move onto it and the word becomes it.
    word = 0x00010203;  // entry 3: red 3, green 2, blue 1
    MakeTransparent(pal.get(), &word, static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(word, 0x80000001u);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0, 1, 0, 1}));

    uint32_t none = 0xFFFFFFFF;
    MakeTransparent(solid.get(), &none, -1);
    EXPECT_EQ(none, 0xFFFFFFFFu);
    MakeTransparent(nullptr, &word, -1);
}

TEST_F(ImageReduce, TranslateColorOnNibbles)
{
    Dib dib(MakeDeviceDIB(3, 1, 4));
    DibPixels(dib.get())[0] = 0x52;
    DibPixels(dib.get())[1] = 0x50;
    TranslateColor(dib.get(), 5, 7);
    EXPECT_EQ(DibPixels(dib.get())[0], 0x72);
    EXPECT_EQ(DibPixels(dib.get())[1], 0x70);
}

}  // namespace
