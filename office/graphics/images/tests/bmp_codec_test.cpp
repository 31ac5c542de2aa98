// The BMP and WBMP decoders, judged by Pillow (files by Pillow, ImageMagick and the tests'
// own writer), and hostile headers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/bmp_codec.h"
#include "images/image_types.h"
#include "images_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::JudgeTable;
using dib_testing::Num;
using images_testing::ImagesTest;
using images_testing::Quoted;

class BmpCodec : public ImagesTest {};

Dib Decode(const std::vector<uint8_t>& data, int width = 0, int height = 0, int ratio = 100, bool topFirst = false,
           uint32_t* word = nullptr)
{
    return Dib(ReadPtrBmp(data.data(), static_cast<int>(data.size()), 0, width, height, word, ratio, topFirst));
}

TEST_F(BmpCodec, DecodesEqualPillow)
{
    struct Row {
        const char* file;
        const char* judgeFile;  // Pillow's reading of the same picture
        int bits;
        int steps = 1;  // truecolour pixels pass the 2 x 2 dither: up to two steps
    } rows[] = {
        {"pil_1.bmp", "pil_1.bmp", 1},
        {"pil_l.bmp", "pil_l.bmp", 8},
        {"pil_p16.bmp", "pil_p16.bmp", 8},
        {"pil_p.bmp", "pil_p.bmp", 8},
        {"pil_rgb.bmp", "pil_rgb.bmp", 16, 2},
        {"pil_rgba.bmp", "pil_rgba.bmp", 16, 2},
        {"im_core.bmp", "im_core.bmp", 16, 2},
        {"im_rle8.bmp", "im_rle8.bmp", 8},
        {"im_24.bmp", "im_24.bmp", 16, 2},
        {"own_rle4.bmp", "own_rle4.bmp", 4},
        {"own_565.bmp", "own_565.bmp", 16},
        {"own_565_swapped.bmp", "own_565.bmp", 16},
        {"own_555.bmp", "own_555.bmp", 16},
        {"own_555_swapped.bmp", "own_555.bmp", 16},
        {"own_16_rgb.bmp", "own_16_rgb.bmp", 16},
        {"own_topdown.bmp", "own_topdown.bmp", 16, 2},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const Row& r : rows) {
        Dib dib = Decode(Bytes(r.file));
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibBitCount(dib.get()), r.bits) << r.file;
        judge.Add("{\"kind\": \"picture\", \"file\": " + Quoted(Fixture(r.judgeFile)) +
                  ", \"dib\": " + DibJson(dib.get()) + ", \"steps\": " + Num(r.steps) + "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << rows[i].file << ": pixels unlike Pillow's";
    }
}

TEST_F(BmpCodec, BitFieldMasksAndPlain16BitPixels)
{
    // 565 masks copy the words unchanged; swapped 565 exchanges red and blue.
    Dib plain = Decode(Bytes("own_565.bmp"));
    Dib swapped = Decode(Bytes("own_565_swapped.bmp"));
    ASSERT_TRUE(plain && swapped);
    EXPECT_EQ(dib_testing::Pixels16(plain.get()), dib_testing::Pixels16(swapped.get()));
    uint8_t in[4] = {0xFF, 0x7F, 0x1F, 0x00};  // 555 white, 555 pure blue (or red when swapped)
    uint8_t out[4];
    CopySwapHiColor(out, in, 2, true, false);
    EXPECT_EQ(LoadPixel16(out), 0xFFFF);
    EXPECT_EQ(LoadPixel16(out + 2), 0x0020 | 0x1F);
    CopySwapHiColor(out, in, 2, true, true);
    EXPECT_EQ(LoadPixel16(out + 2), 0xF800 | 0x0020);
    CopySwapHiColor(out, in, 2, false, true);
    EXPECT_EQ(LoadPixel16(out), 0xFFEF);  // 565 0x7FFF: red 0x0F and blue 0x1F exchanged
}

TEST_F(BmpCodec, EngineDibsAndTopFirstRows)
{
    // Byte-aligned rows (the image size says so) and no file header.
    std::vector<uint8_t> data = Bytes("own_engine.dib");
    Dib dib = Decode(data);
    ASSERT_TRUE(dib);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x / 3 + y) % 16)) << x << "," << y;
        }
    }
    tagIMG_INFO info{};
    ASSERT_EQ(GetBmpMemInfo(data.data(), static_cast<int>(data.size()), &info), 1);
    EXPECT_EQ(info.type, kImageDib);
    EXPECT_EQ(info.bitDepth, 4);
    // The top-first flag reads a bottom-up file upside down.
    Dib normal = Decode(Bytes("pil_l.bmp"));
    Dib flipped = Decode(Bytes("pil_l.bmp"), 0, 0, 100, true);
    ASSERT_TRUE(normal && flipped);
    ASSERT_TRUE(ReadDibLayout(normal.get(), &layout));
    DibLayout other;
    ASSERT_TRUE(ReadDibLayout(flipped.get(), &other));
    EXPECT_EQ(std::memcmp(layout.pixels, other.pixels + 22 * other.rowSize, layout.rowSize), 0);
}

TEST_F(BmpCodec, HeadersOtherThan40And12AreRefused)
{
    for (const char* name : {"im_v5.bmp", "own_header108.bmp"}) {
        std::vector<uint8_t> data = Bytes(name);
        g_FennikThreadAtom.errorCode = 0;
        tagIMG_INFO info{};
        EXPECT_EQ(GetBmpMemInfo(data.data(), static_cast<int>(data.size()), &info), 0) << name;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, -4) << name;
        EXPECT_FALSE(Decode(data)) << name;
    }
    std::vector<uint8_t> core = Bytes("im_core.bmp");
    tagIMG_INFO info{};
    ASSERT_EQ(GetBmpMemInfo(core.data(), static_cast<int>(core.size()), &info), 1);
    EXPECT_EQ(info.type, kImageBmp);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 23);
    EXPECT_EQ(info.bitDepth, 24);
}

TEST_F(BmpCodec, ReducedDecodesFollowBlockMeans)
{
    // Two steps for truecolour (its averages are dithered) and for 565 pixels (Pillow widens
    // their fields to bytes, whose block means sit up to 1.5 steps from the fields' means).
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const char* name : {"pil_rgb.bmp", "pil_p.bmp", "own_565.bmp", "im_rle8.bmp", "own_rle4.bmp"}) {
        Dib dib = Decode(Bytes(name), 12, 7);  // factors 3 and 3
        ASSERT_TRUE(dib) << name;
        EXPECT_EQ(DibBitCount(dib.get()), 16) << name;
        EXPECT_EQ(DibWidth(dib.get()), 12) << name;
        EXPECT_EQ(DibHeight(dib.get()), 7) << name;
        judge.Add("{\"kind\": \"png_reduced\", \"file\": " + Quoted(Fixture(name)) +
                  ", \"dib\": " + DibJson(dib.get()) + ", \"fx\": 3, \"fy\": 3, \"key\": -1, \"steps\": " +
                  (std::strcmp(name, "pil_rgb.bmp") == 0 || std::strcmp(name, "own_565.bmp") == 0 ? "2" : "1") + "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << i;
    }
}

TEST_F(BmpCodec, ShortDataLeavesClearedRowsAndForgedHeadersAreRefused)
{
    std::vector<uint8_t> data = Bytes("pil_l.bmp");
    // Cut inside the pixels: the rows never reached (the top ones) are index 0.
    std::vector<uint8_t> cut(data.begin(), data.end() - 10 * 40);
    Dib dib = Decode(cut);
    ASSERT_TRUE(dib);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (size_t i = 0; i < layout.rowSize * 9; ++i) {
        ASSERT_EQ(layout.pixels[i], 0) << i;
    }
    // Colours used past the depth's table, a width of 0, a bit count of 3: refused.
    struct Forge {
        size_t at;
        uint32_t value;
        int bytes;
    } forges[] = {{46, 257, 4}, {18, 0, 4}, {28, 3, 2}, {22, 0, 4}, {18, 0x80000000u, 4}, {22, 0x80000000u, 4}};
    for (const Forge& f : forges) {
        std::vector<uint8_t> forged = data;
        for (int k = 0; k < f.bytes; ++k) {
            forged[f.at + k] = static_cast<uint8_t>(f.value >> (8 * k));
        }
        const long before = rt::HeapPoolBlocksInUse();
        EXPECT_FALSE(Decode(forged)) << "forged at " << f.at;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
    // A forged 65,535-wide picture cannot come from the pool: error word -1.
    std::vector<uint8_t> wide = data;
    wide[18] = 0xFF;
    wide[19] = 0xFF;
    wide[22] = 0xFF;
    wide[23] = 0xFF;
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(Decode(wide));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

TEST_F(BmpCodec, CutAndMutatedFilesLeaveNothingBehind)
{
    for (const char* name : {"im_rle8.bmp", "own_rle4.bmp", "pil_p16.bmp", "own_555.bmp"}) {
        images_testing::ExpectHostileCopiesLeaveNothing(name, Bytes(name), 11, 150,
                                                        [](const std::vector<uint8_t>& copy, int round) {
                                                            Decode(copy);
                                                            Decode(copy, round < 0 ? 12 : 10, round < 0 ? 7 : 6);
                                                        });
    }
}

TEST_F(BmpCodec, EveryRefusedAllocationLeavesNothing)
{
    for (const char* name : {"im_rle8.bmp", "pil_rgb.bmp"}) {
        std::vector<uint8_t> data = Bytes(name);
        images_testing::ExpectRefusalsLeaveNothing(name, 100, [&] {
            Dib full = Decode(data);
            Dib reduced = Decode(data, 12, 7);
        });
    }
}

TEST_F(BmpCodec, WbmpSidesUpTo320AndExactLengths)
{
    std::vector<uint8_t> side320 = Bytes("side320.wbmp");
    Dib dib(ReadPtrWBmp(side320.data(), static_cast<int>(side320.size()), 0));
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibWidth(dib.get()), 320);
    EXPECT_EQ(DibHeight(dib.get()), 10);
    EXPECT_EQ(DibBitCount(dib.get()), 1);
    EXPECT_EQ(DibPixels(dib.get())[41], 41 * 7 & 255);
    EXPECT_TRUE(IsWBMPFormat(side320.data(), static_cast<int>(side320.size()), static_cast<int>(side320.size())));
    EXPECT_TRUE(Dib(ReadWBmp(Fixture("side320.wbmp").c_str())));
    // Recognition by content of a file as long as an int counts: its length against the
    // one its header gives, without overflow.
    EXPECT_FALSE(IsWBMPFormat(side320.data(), static_cast<int>(side320.size()), INT32_MAX));
    EXPECT_NE(GetImageHeaderType(side320.data(), static_cast<int>(side320.size()), INT32_MAX), kImageWbmp);

    std::vector<uint8_t> side321 = Bytes("side321.wbmp");
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(Dib(ReadPtrWBmp(side321.data(), static_cast<int>(side321.size()), 0)));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    tagIMG_INFO info{};
    EXPECT_EQ(GetWBmpMemInfo(side321.data(), static_cast<int>(side321.size()), &info), 0);

    // ImageMagick's picture against its own reading of the file, as a PBM Pillow reads.
    std::vector<uint8_t> im = Bytes("im.wbmp");
    ASSERT_EQ(GetWBmpMemInfo(im.data(), static_cast<int>(im.size()), &info), 1);
    EXPECT_EQ(info.type, kImageWbmp);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 23);
    Dib picture(ReadWBmp(Fixture("im.wbmp").c_str()));
    ASSERT_TRUE(picture);
    JudgeTable judge("image_judge.py");
    judge.Add("{\"kind\": \"picture\", \"file\": " + Quoted(Fixture("im_wbmp.pbm")) +
              ", \"dib\": " + DibJson(picture.get()) + "}");
    EXPECT_EQ(judge.Judge(Scratch(""))[0], std::vector<long>{0});

    // Trailing bytes: not one WBMP, so the path form refuses it.
    std::vector<uint8_t> longer = side320;
    longer.push_back(0);
    std::string path = Scratch("longer.wbmp");
    WriteBytes(path, longer);
    EXPECT_FALSE(Dib(ReadWBmp(path.c_str())));
    EXPECT_FALSE(Dib(ReadWBmp(Fixture("missing.wbmp").c_str())));
    // Cut data keeps the rows read; nothing is left behind.
    std::vector<uint8_t> cut(side320.begin(), side320.begin() + 100);
    const long before = rt::HeapPoolBlocksInUse();
    Dib part(ReadPtrWBmp(cut.data(), static_cast<int>(cut.size()), 0));
    ASSERT_TRUE(part);
    EXPECT_EQ(DibPixels(part.get())[40], 40 * 7 & 255);
    EXPECT_EQ(DibPixels(part.get())[40 * 5], 0);
    part = Dib();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

}  // namespace
