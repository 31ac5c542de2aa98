// Picture effects, the Gaussian filter, crops and colour reduction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/gauss_filter.h"
#include "images/image_crop.h"
#include "images/image_effects.h"
#include "images/octree.h"
#include "images_fixture.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::Json;
using dib_testing::JudgeTable;
using dib_testing::Num;
using images_testing::ImagesTest;

class ImageEffects : public ImagesTest {};

uint16_t Grey565(int v) { return static_cast<uint16_t>(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3)); }

TEST_F(ImageEffects, ChannelRuleRows)
{
    struct Row {
        const char* name;
        void (*apply)(_tBITMAPINFOHEADER*);
        uint16_t in;
        uint16_t out;
    } rows[] = {
        {"contrast and brightness 0", [](_tBITMAPINFOHEADER* d) { ContrastBrightImage(d, 0, 0, 0xFFFFFFFF); }, 0x1234,
         0x1234},
        {"brightness 100", [](_tBITMAPINFOHEADER* d) { ContrastBrightImage(d, 0, 100, 0xFFFFFFFF); }, Grey565(40),
         Grey565(232)},
        {"brightness clamps", [](_tBITMAPINFOHEADER* d) { ContrastBrightImage(d, 0, 100, 0xFFFFFFFF); }, Grey565(200),
         0xFFFF},
        {"black and white of 128", [](_tBITMAPINFOHEADER* d) { MakeBlackWhiteImage(d, 0xFFFFFFFF); }, Grey565(128),
         0xFFFF},
        {"black and white of 127", [](_tBITMAPINFOHEADER* d) { MakeBlackWhiteImage(d, 0xFFFFFFFF); }, Grey565(124),
         0x0000},
        {"grey of red", [](_tBITMAPINFOHEADER* d) { MakeGrayImage(d, 0xFFFFFFFF); }, 0xF800, Grey565(76)},
        {"invert", [](_tBITMAPINFOHEADER* d) { InvertImage(d, 0xFFFFFFFF); }, 0x1234, 0xEDCB},
        {"watermark of black", [](_tBITMAPINFOHEADER* d) { WaterMarkImage(d, 0); }, 0x0000, Grey565(224)},
        {"sepia of white", [](_tBITMAPINFOHEADER* d) { MakeSepiaImage(d, 0xFFFFFFFF); }, 0xFFFF,
         static_cast<uint16_t>(0xFFE0 | (205 >> 3))},
        {"blue tint", [](_tBITMAPINFOHEADER* d) { MakeBlueImage(d, 0xFFFFFFFF); }, 0x0000, 0x001F},
        {"green tint", [](_tBITMAPINFOHEADER* d) { MakeGreenImage(d, 0xFFFFFFFF); }, 0x0000, 0x07E0},
        {"cyan tint", [](_tBITMAPINFOHEADER* d) { MakeCyanImage(d, 0xFFFFFFFF); }, 0x0000,
         static_cast<uint16_t>((68 >> 2) << 5 | 0x1F)},
    };
    for (const Row& r : rows) {
        Dib dib = dib_testing::SolidDib(3, 2, r.in);
        r.apply(dib.get());
        EXPECT_EQ(dib_testing::Pixels16(dib.get())[0], r.out) << r.name;
    }
}

TEST_F(ImageEffects, BlackAndWhiteThresholdOnExactGreys)
{
    // Palette entries hold the greys exactly: 128 is white, 127 black.
    Dib dib(MakeDeviceDIB(2, 1, 8));
    SetDibColorsUsed(dib.get(), 2);
    uint8_t* p = DibPalette(dib.get());
    const uint8_t entries[8] = {128, 128, 128, 0, 127, 127, 127, 0};
    std::memcpy(p, entries, 8);
    MakeBlackWhiteImage(dib.get(), 0xFFFFFFFF);
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[4], p[5], p[6]}), std::vector<int>({255, 255, 255, 0, 0, 0}));
}

TEST_F(ImageEffects, KeysAreSpared)
{
    // Every effect leaves pixels of the key colour alone (the watermark takes no key).
    const uint32_t key = 0x1000F7BE;
    void (*effects[])(_tBITMAPINFOHEADER*, uint32_t) = {
        [](_tBITMAPINFOHEADER* d, uint32_t k) { ContrastBrightImage(d, 50, 50, k); },
        InvertImage,
        MakeGrayImage,
        MakeBlackWhiteImage,
        MakeSepiaImage,
        [](_tBITMAPINFOHEADER* d, uint32_t k) { BlurImage(d, 60, k); },
        [](_tBITMAPINFOHEADER* d, uint32_t k) { SharpenImage(d, 60, k); },
    };
    for (auto effect : effects) {
        Dib dib = dib_testing::MakeDib(9, 7, 16, 3);
        uint8_t* px = DibPixels(dib.get());
        for (int i = 0; i < 63; i += 4) {
            StorePixel16(px + 2 * i, kEngineTransparent565);
        }
        effect(dib.get(), key);
        std::vector<uint16_t> after = dib_testing::Pixels16(dib.get());
        for (int i = 0; i < 63; i += 4) {
            EXPECT_EQ(after[static_cast<size_t>(i)], kEngineTransparent565) << i;
        }
    }
    // In palette DIBs only entries change, and the key's entry is spared.
    Dib pal = dib_testing::MakeDib(5, 3, 8, 4, 6);
    std::vector<uint8_t> indexes(DibPixels(pal.get()), DibPixels(pal.get()) + 15);
    std::vector<uint8_t> entry2(DibPalette(pal.get()) + 8, DibPalette(pal.get()) + 12);
    MakeGrayImage(pal.get(), 0x80000002);
    EXPECT_EQ(std::vector<uint8_t>(DibPixels(pal.get()), DibPixels(pal.get()) + 15), indexes);
    EXPECT_EQ(std::vector<uint8_t>(DibPalette(pal.get()) + 8, DibPalette(pal.get()) + 12), entry2);
}

TEST_F(ImageEffects, GaussianKernelAndBlurAgainstNumpy)
{
    QGaussFilter filter;
    ASSERT_TRUE(filter.SetRadius(1.0));
    EXPECT_EQ(filter.Size(), 7);  // round(6) made odd
    std::vector<int> kernel(filter.Kernel(), filter.Kernel() + filter.Size());
    EXPECT_EQ(kernel, (std::vector<int>{1, 12, 55, 90, 55, 12, 1}));  // centre round(e^4.5)
    EXPECT_FALSE(filter.SetRadius(10.1));                             // 52 weights
    ASSERT_TRUE(filter.SetRadius(0.0));
    EXPECT_EQ(filter.Size(), 1);

    Dib unchanged = dib_testing::MakeDib(11, 9, 16, 5);
    std::string before = dib_testing::BlockBytes(unchanged.get());
    EXPECT_EQ(BlurImage(unchanged.get(), 0, 0xFFFFFFFF), 1);
    EXPECT_EQ(dib_testing::BlockBytes(unchanged.get()), before);

    JudgeTable judge("image_judge.py");
    std::vector<int> amounts = {25, 50, 100};
    for (int amount : amounts) {
        Dib dib = dib_testing::MakeDib(23, 17, 16, static_cast<uint32_t>(amount));
        Dib original(MakeDeviceDIB(23, 17, 16));
        std::memcpy(DibPixels(original.get()), DibPixels(dib.get()), 23 * 17 * 2);
        ASSERT_EQ(BlurImage(dib.get(), amount, 0xFFFFFFFF), 1);
        QGaussFilter k;
        k.SetRadius(amount * 4.0 / 100.0);
        std::string weights = "[";
        for (int i = 0; i < k.Size(); ++i) {
            weights += (i != 0 ? ", " : "") + Num(k.Kernel()[i]);
        }
        judge.Add(Json({{"kind", "\"blur\""},
                        {"before", DibJson(original.get())},
                        {"after", DibJson(dib.get())},
                        {"kernel", weights + "]"}}));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << "amount " << amounts[i] << ": steps from numpy";
    }
    Dib pal = dib_testing::MakeDib(5, 5, 8, 1);
    EXPECT_EQ(BlurImage(pal.get(), 50, 0xFFFFFFFF), 0);
}

TEST_F(ImageEffects, SharpenPushesChannelsApart)
{
    Dib dib = dib_testing::SolidDib(9, 1, Grey565(100));
    StorePixel16(DibPixels(dib.get()) + 8, Grey565(160));
    ASSERT_EQ(SharpenImage(dib.get(), 50, 0xFFFFFFFF), 1);
    std::vector<uint16_t> px = dib_testing::Pixels16(dib.get());
    uint8_t left[3];
    uint8_t centre[3];
    WordToRGB(left, px[3]);
    WordToRGB(centre, px[4]);
    EXPECT_LT(left[1], 100);  // the dark side of the edge darker
    EXPECT_GT(centre[1], 160);
}

TEST_F(ImageEffects, FractionCropRows)
{
    Dib dib = dib_testing::MakeDib(40, 20, 16, 9);
    std::vector<uint16_t> source = dib_testing::Pixels16(dib.get());
    uint32_t word = 0xFFFFFFFF;
    // A negative left margin: 1.1 times as wide, its left tenth background (white).
    Dib wider(cropImage(dib.get(), -0.1, 0.0, 0.0, 0.0, &word));
    ASSERT_NE(wider.get(), dib.get());
    EXPECT_EQ(DibWidth(wider.get()), 44);
    EXPECT_EQ(DibHeight(wider.get()), 20);
    std::vector<uint16_t> px = dib_testing::Pixels16(wider.get());
    EXPECT_EQ(px[0], 0xFFFF);
    EXPECT_EQ(px[3], 0xFFFF);
    EXPECT_EQ(px[4], source[0]);
    EXPECT_EQ(px[44 * 19 + 43], source[40 * 19 + 39]);
    EXPECT_EQ(word, 0x00FFFFFFu);  // the background used is stored back

    word = 0x1000F7BE;
    Dib inner(cropImage(dib.get(), 0.25, 0.25, 0.1, 0.4, &word));
    EXPECT_EQ(DibWidth(inner.get()), 20);
    EXPECT_EQ(DibHeight(inner.get()), 10);
    EXPECT_EQ(dib_testing::Pixels16(inner.get())[0], source[40 * 2 + 10]);

    // Nothing left, or nothing cut: the source itself.
    EXPECT_EQ(cropImage(dib.get(), 0.5, 0.5, 0.0, 0.0, &word), dib.get());
    EXPECT_EQ(cropImage(dib.get(), 0.0, 0.0, 0.7, 0.6, &word), dib.get());
    EXPECT_EQ(cropImage(dib.get(), 0.0, 0.0, 0.0, 0.0, &word), dib.get());

    // Palette DIBs are cut by pixels, sub-byte rows shifted into place.
    Dib bits = dib_testing::MakeDib(21, 5, 1, 7);
    Dib cut(cropImage(bits.get(), 0.25, 0.0, 0.2, 0.0, nullptr));
    ASSERT_EQ(DibWidth(cut.get()), 15);  // 0.75 of 21, truncated
    DibLayout from;
    DibLayout to;
    ReadDibLayout(bits.get(), &from);
    ReadDibLayout(cut.get(), &to);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 15; ++x) {
            EXPECT_EQ(DibIndexAt(to, x, y), DibIndexAt(from, x + 5, y + 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(std::memcmp(to.palette, from.palette, 8), 0);
}

TEST_F(ImageEffects, AlphaCrop)
{
    Dib alpha = dib_testing::AlphaDib(10, 10, 3);
    Dib wider(cropAlpha(alpha.get(), -0.2, 0.0, 0.0, 0.5));
    ASSERT_TRUE(wider);
    EXPECT_EQ(DibWidth(wider.get()), 12);
    EXPECT_EQ(DibHeight(wider.get()), 5);
    EXPECT_EQ(DibPixels(wider.get())[0], 0);  // margins transparent
    EXPECT_EQ(DibPixels(wider.get())[2], DibPixels(alpha.get())[0]);
    Dib colour = dib_testing::MakeDib(10, 10, 16, 1);
    EXPECT_EQ(cropAlpha(colour.get(), 0.1, 0.1, 0.1, 0.1), nullptr);
}

TEST_F(ImageEffects, OctreeReduction)
{
    // A uniform grey: one leaf, a 1-bit DIB with one used entry.
    Dib grey = dib_testing::SolidDib(7, 3, Grey565(100));
    Dib one(MakeOctreeBitmap(nullptr, grey.get(), true));
    ASSERT_TRUE(one);
    EXPECT_EQ(DibBitCount(one.get()), 1);
    EXPECT_EQ(DibColorsUsed(one.get()), 1u);
    // A ramp of every grey: at most 64 levels, never reduced, 8 bits.
    Dib ramp(MakeDeviceDIB(300, 1, 16));
    for (int x = 0; x < 300; ++x) {
        StorePixel16(DibPixels(ramp.get()) + 2 * x, Grey565(x * 255 / 299));
    }
    Dib levels(SetDeColoredImage(nullptr, ramp.get(), 8));
    ASSERT_TRUE(levels);
    EXPECT_EQ(DibBitCount(levels.get()), 8);
    EXPECT_LE(DibColorsUsed(levels.get()), 64u);
    EXPECT_GT(DibColorsUsed(levels.get()), 16u);
    // Indexes follow the grey: darker pixels never get a lighter entry.
    DibLayout layout;
    ReadDibLayout(levels.get(), &layout);
    for (int x = 1; x < 300; ++x) {
        EXPECT_LE(layout.palette[4 * DibIndexAt(layout, x - 1, 0)], layout.palette[4 * DibIndexAt(layout, x, 0)]);
    }
    // Many colours: reduced to at most 256 leaves.
    Dib noisy = dib_testing::MakeDib(64, 64, 16, 11);
    Dib reduced(MakeOctreeBitmap(nullptr, noisy.get(), false));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(DibBitCount(reduced.get()), 8);
    EXPECT_LE(DibColorsUsed(reduced.get()), 256u);
    EXPECT_EQ(MakeOctreeBitmap(nullptr, one.get(), true), nullptr);  // not 16-bit
    // Black and white: bits set for white.
    Dib halves = dib_testing::SolidDib(10, 1, 0x0000);
    for (int x = 5; x < 10; ++x) {
        StorePixel16(DibPixels(halves.get()) + 2 * x, 0xFFFF);
    }
    Dib bw(SetDeColoredImage(nullptr, halves.get(), 1));
    ASSERT_TRUE(bw);
    EXPECT_EQ(DibPixels(bw.get())[0], 0x07);
    EXPECT_EQ(DibPixels(bw.get())[1], 0xC0);
    EXPECT_EQ(SetDeColoredImage(nullptr, halves.get(), 2), nullptr);
}

TEST_F(ImageEffects, RefusedTreeNodesLeaveNothing)
{
    Dib noisy = dib_testing::MakeDib(16, 16, 16, 2);
    const long before = rt::HeapPoolBlocksInUse();
    bool refused = true;
    for (long n = 1; refused && n < 2000; n += 7) {
        refused = dib_testing::WithRefusal(n, [&] { Dib out(MakeOctreeBitmap(nullptr, noisy.get(), false)); });
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << n;
    }
}

}  // namespace
