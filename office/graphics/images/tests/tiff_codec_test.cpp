// The TIFF decoder, judged by Pillow (files by Pillow over libtiff, tiffcp and the tests'
// own writer), and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/tiff_codec.h"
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

class TiffCodec : public ImagesTest {};

Dib TiffDecode(const std::vector<uint8_t>& data, int page = 1, int width = 0, int height = 0)
{
    return Dib(ReadPtrTiff(data.data(), static_cast<int>(data.size()), 0, width, height, nullptr, 100, page));
}

TEST_F(TiffCodec, DecodesEqualPillow)
{
    // Colour pictures pass the 2 x 2 dither into RGB565: within two steps. Fax data shows
    // its white runs white whatever the photometric interpretation says, so these
    // min-is-black files are Pillow's picture inverted.
    struct Row {
        const char* file;
        int bits;
        int steps;
        bool cmyk;
        bool invert = false;
    } rows[] = {
        {"rgb.tif", 16, 2, false},
        {"grey.tif", 8, 1, false},
        {"palette.tif", 8, 1, false},
        {"bilevel.tif", 1, 1, false},
        {"cmyk.tif", 16, 2, true},
        {"rgba.tif", 16, 2, false},
        {"rgb_packbits.tif", 16, 2, false},
        {"grey_lzw.tif", 8, 1, false},
        {"rgb_lzw.tif", 16, 2, false},
        {"rgb_lzw_pred.tif", 16, 2, false},
        {"grey_lzw_pred.tif", 8, 1, false},
        {"fax_tiff_ccitt.tif", 1, 1, false, true},
        {"fax_group3.tif", 1, 1, false, true},
        {"fax_group4.tif", 1, 1, false, true},
        {"fill2_fax_group3.tif", 1, 1, false, true},
        {"fill2_fax_group4.tif", 1, 1, false, true},
        {"rgb_tiles.tif", 16, 2, false},
        {"grey_tiles_lzw.tif", 8, 1, false},
        {"rgb_strips4.tif", 16, 2, false},
        {"rgb_lzw_strips4.tif", 16, 2, false},
        {"rgb_planar.tif", 16, 2, false},
        {"rgb_big_endian.tif", 16, 2, false},
        {"palette_big_endian_lzw.tif", 8, 1, false},
        {"palette4.tif", 4, 1, false},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const Row& r : rows) {
        Dib dib = TiffDecode(Bytes(r.file));
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibBitCount(dib.get()), r.bits) << r.file;
        judge.Add("{\"kind\": \"picture\", \"file\": " + Quoted(Fixture(r.file)) + ", \"dib\": " + DibJson(dib.get()) +
                  ", \"steps\": " + Num(r.steps) + (r.cmyk ? ", \"cmyk\": true" : "") +
                  (r.invert ? ", \"invert\": true" : "") + "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << rows[i].file << ": pixels unlike Pillow's";
    }
}

TEST_F(TiffCodec, PagesCountsAndResolution)
{
    std::vector<uint8_t> pages = Bytes("pages3.tif");
    tagIMG_INFO info{};
    ASSERT_EQ(GetTiffMemInfo(pages.data(), static_cast<int>(pages.size()), &info), 1);
    EXPECT_EQ(info.type, kImageTiff);
    EXPECT_EQ(info.planes, 3);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 10);
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (int page = 1; page <= 3; ++page) {
        Dib dib = TiffDecode(pages, page);
        ASSERT_TRUE(dib) << page;
        EXPECT_EQ(DibWidth(dib.get()), 20 + 5 * (page - 1));
        judge.Add("{\"kind\": \"picture\", \"file\": " + Quoted(Fixture("pages3.tif")) +
                  ", \"page\": " + Num(page - 1) + ", \"dib\": " + DibJson(dib.get()) + ", \"steps\": 2}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (const auto& a : answers) {
        EXPECT_EQ(a, std::vector<long>{0});
    }
    // Page 0 decodes page 1; a page past the last is refused.
    Dib zero = TiffDecode(pages, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(DibWidth(zero.get()), 20);
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(TiffDecode(pages, 4));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    std::vector<uint8_t> own = Bytes("grey2.tif");
    ASSERT_EQ(GetTiffMemInfo(own.data(), static_cast<int>(own.size()), &info), 1);
    EXPECT_EQ(info.xResolution, 200u);
    EXPECT_EQ(info.yResolution, 150u);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitDepth, 2);
    std::vector<uint8_t> cm = Bytes("cm_resolution.tif");
    ASSERT_EQ(GetTiffMemInfo(cm.data(), static_cast<int>(cm.size()), &info), 1);
    EXPECT_EQ(info.xResolution, 299u);  // 118 a centimetre
}

TEST_F(TiffCodec, PartRowsOfTheDescription)
{
    // A single strip with RowsPerStrip 4 of 6 rows: the picture is 4 rows.
    Dib cut = TiffDecode(Bytes("short_strip.tif"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(DibHeight(cut.get()), 4);
    // A 2-bit grey picture keeps its values 0 … 3 as indexes into the 16-level ramp.
    Dib ramp = TiffDecode(Bytes("grey2.tif"));
    ASSERT_TRUE(ramp);
    EXPECT_EQ(DibBitCount(ramp.get()), 4);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(ramp.get(), &layout));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x + 2 * y) % 4));
        }
    }
    EXPECT_EQ(layout.palette[4 * 3], 48);
    // 4-bit grey without a map: its values index the same ramp (entry n is 16 × n).
    Dib grey4 = TiffDecode(Bytes("grey4.tif"));
    ASSERT_TRUE(ReadDibLayout(grey4.get(), &layout));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x + y) % 16));
        }
    }
    EXPECT_EQ(layout.palette[4 * 15], 240);
    // A 1-bit WhiteIsZero picture is inverted: its 0 bits show white.
    Dib white = TiffDecode(Bytes("whiteiszero1.tif"));
    ASSERT_TRUE(ReadDibLayout(white.get(), &layout));
    EXPECT_EQ(DibIndexAt(layout, 0, 0), 1u);
    EXPECT_EQ(DibIndexAt(layout, 1, 0), 0u);
}

TEST_F(TiffCodec, RefusedFiles)
{
    for (const char* name :
         {"refused_jpeg.tif", "refused_deflate.tif", "refused_g3_2d.tif", "forged_rows0.tif", "forged_bits2.tif",
          "forged_bits_unequal.tif", "forged_photometric4.tif", "forged_width0.tif", "forged_planar_grey.tif",
          "forged_predictor3.tif", "forged_offsets.tif", "rgb8.png"}) {
        std::vector<uint8_t> data = Bytes(name);
        const long before = rt::HeapPoolBlocksInUse();
        g_FennikThreadAtom.errorCode = 0;
        Dib dib = TiffDecode(data);
        EXPECT_FALSE(dib) << name;
        EXPECT_LT(g_FennikThreadAtom.errorCode, 0) << name;
        dib = Dib();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name;
    }
    // Not enough of the pool for a forged 65,535 × 65,535 picture: error word -1.
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(TiffDecode(Bytes("forged_huge.tif")));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
    // A loop in the IFD chain ends at the repeated offset: one page; the chain running past
    // the data counts the pages before it.
    tagIMG_INFO info{};
    for (const char* name : {"ifd_loop.tif", "ifd_past_end.tif"}) {
        std::vector<uint8_t> data = Bytes(name);
        ASSERT_EQ(GetTiffMemInfo(data.data(), static_cast<int>(data.size()), &info), 1) << name;
        EXPECT_EQ(info.planes, 1) << name;
        EXPECT_TRUE(TiffDecode(data)) << name;
        EXPECT_FALSE(TiffDecode(data, 2)) << name;
    }
}

TEST_F(TiffCodec, ReducedDecodesFollowBlockMeans)
{
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const char* name : {"rgb.tif", "rgb_lzw_pred.tif", "rgb_tiles.tif"}) {
        Dib dib = TiffDecode(Bytes(name), 1, 12, 7);
        ASSERT_TRUE(dib) << name;
        EXPECT_EQ(DibWidth(dib.get()), 12) << name;
        EXPECT_EQ(DibHeight(dib.get()), 7) << name;
        judge.Add("{\"kind\": \"png_reduced\", \"file\": " + Quoted(Fixture(name)) +
                  ", \"dib\": " + DibJson(dib.get()) + ", \"fx\": 3, \"fy\": 3, \"key\": -1, \"steps\": 2}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (const auto& a : answers) {
        EXPECT_EQ(a, std::vector<long>{0});
    }
    // Palette pictures are never reduced.
    Dib grey = TiffDecode(Bytes("grey.tif"), 1, 12, 7);
    EXPECT_EQ(DibWidth(grey.get()), 37);
}

TEST_F(TiffCodec, CutAndMutatedFilesLeaveNothingBehind)
{
    for (const char* name : {"rgb_lzw_pred.tif", "fax_group4.tif", "fax_group3.tif", "rgb_packbits.tif",
                             "grey_tiles_lzw.tif", "pages3.tif"}) {
        std::vector<uint8_t> data = Bytes(name);
        images_testing::ExpectHostileCopiesLeaveNothing(
            name, data, data.size() > 3000 ? 53 : 7, 120, [](const std::vector<uint8_t>& copy, int round) {
                if (round < 0) {
                    TiffDecode(copy);
                    tagIMG_INFO info{};
                    GetTiffMemInfo(copy.data(), static_cast<int>(copy.size()), &info);
                } else {
                    TiffDecode(copy, 1 + round % 3);
                    TiffDecode(copy, 1, 10, 6);
                }
            });
    }
}

TEST_F(TiffCodec, EveryRefusedAllocationLeavesNothing)
{
    for (const char* name : {"fax_group4.tif", "rgb_tiles.tif"}) {
        std::vector<uint8_t> data = Bytes(name);
        images_testing::ExpectRefusalsLeaveNothing(name, 100, [&] {
            Dib full = TiffDecode(data);
            Dib reduced = TiffDecode(data, 1, 12, 7);
        });
    }
    EXPECT_FALSE(Dib(ReadTiff(Fixture("missing.tif").c_str(), 0, 0, nullptr, 100, 1)));
    EXPECT_TRUE(Dib(ReadTiff(Fixture("rgb.tif").c_str(), 0, 0, nullptr, 100, 1)));
}

}  // namespace
