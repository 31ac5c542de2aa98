// The PCX decoder, judged by Pillow (its files and 4-plane files the tests write), the
// run-length codes of single lines, and hostile headers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/pcx_codec.h"
#include "images_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::JudgeTable;
using images_testing::ImagesTest;
using images_testing::Quoted;

class PcxCodec : public ImagesTest {};

Dib PcxDecode(const std::vector<uint8_t>& data)
{
    return Dib(ReadPtrPcx(data.data(), static_cast<int>(data.size()), 0, 10, 10, nullptr, 50));
}

TEST_F(PcxCodec, DecodesEqualPillow)
{
    // The 4-plane file is judged by ImageMagick's reading of it (Pillow 9.4 takes the planes
    // in the other order).
    struct Row {
        const char* file;
        const char* judgeFile;
        int bits;
    } rows[] = {{"pil_rgb.pcx", "pil_rgb.pcx", 16},
                {"pil_l.pcx", "pil_l.pcx", 8},
                {"pil_1.pcx", "pil_1.pcx", 1},
                {"pil_p.pcx", "pil_p.pcx", 8},
                {"planes4_v5.pcx", "planes4_v5_im.png", 4}};
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const Row& r : rows) {
        Dib dib = PcxDecode(Bytes(r.file));
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibBitCount(dib.get()), r.bits) << r.file;
        judge.Add("{\"kind\": \"picture\", \"file\": " + Quoted(Fixture(r.judgeFile)) +
                  ", \"dib\": " + DibJson(dib.get()) + "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << rows[i].file;
    }
}

TEST_F(PcxCodec, FourPlanesAndTheFixedTable)
{
    Dib dib = PcxDecode(Bytes("planes4_v3.pcx"));
    ASSERT_TRUE(dib);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    ASSERT_EQ(layout.width, 21);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 21; ++x) {
            ASSERT_EQ(DibIndexAt(layout, x, y), static_cast<uint32_t>((x + y) % 16)) << x << "," << y;
        }
    }
    const uint8_t* nine = layout.palette + 4 * 9;
    EXPECT_EQ(std::vector<int>({nine[2], nine[1], nine[0]}), std::vector<int>({168, 0, 0}));
    // 72 dots per inch: 2834 pixels per metre; 300: 11811.
    EXPECT_EQ(dib.get()->biXPelsPerMeter, 2834);
    Dib v5 = PcxDecode(Bytes("planes4_v5.pcx"));
    EXPECT_EQ(v5.get()->biYPelsPerMeter, 11811);
    tagIMG_INFO info{};
    std::vector<uint8_t> data = Bytes("planes4_v3.pcx");
    ASSERT_EQ(GetPcxMemInfo(data.data(), static_cast<int>(data.size()), &info), 1);
    EXPECT_EQ(info.type, kImagePcx);
    EXPECT_EQ(info.width, 21);
    EXPECT_EQ(info.height, 5);
    EXPECT_EQ(info.bitDepth, 4);
}

TEST_F(PcxCodec, LineCodes)
{
    struct Row {
        std::vector<uint8_t> coded;
        int count;
        std::vector<uint8_t> line;
    } rows[] = {
        {{0xC5, 0x20}, 5, {0x20, 0x20, 0x20, 0x20, 0x20}},
        {{0xC0, 0x11, 0x7F}, 1, {0x7F}},
        {{0xC1, 0xC2}, 1, {0xC2}},
        {{0xC8, 0x01, 0xC8, 0x02, 0x33}, 10, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
        {{0xC3}, 3, {0, 0, 0}},  // the data ends inside the pair
    };
    for (const Row& r : rows) {
        CMemoryLoader source;
        ASSERT_EQ(source.InitLoader(r.coded.data(), 0, static_cast<int>(r.coded.size())), 1);
        PcxLoader loader;
        loader.source = &source;
        std::vector<uint8_t> line(static_cast<size_t>(r.count), 0xEE);
        loader.ReadOneLine(line.data(), r.count);
        EXPECT_EQ(line, r.line);
        loader.source = nullptr;
    }
    // The six further bytes 2 of the second run are dropped: the next line starts afresh.
    const uint8_t two[] = {0xC8, 0x01, 0xC8, 0x02, 0x07};
    CMemoryLoader source;
    source.InitLoader(two, 0, sizeof two);
    PcxLoader loader;
    loader.source = &source;
    uint8_t line[10];
    loader.ReadOneLine(line, 10);
    EXPECT_TRUE(loader.ReadOneLine(line, 1));
    EXPECT_EQ(line[0], 7);
    loader.source = nullptr;
}

TEST_F(PcxCodec, PaletteByVersionAndDepth)
{
    // 8-bit version 5: the trailer's 256 colours; without the marker, the header's 16.
    std::vector<uint8_t> data = Bytes("pil_l.pcx");
    ASSERT_EQ(data[data.size() - 769], 12);
    Dib dib = PcxDecode(data);
    const uint8_t* p = DibPalette(dib.get()) + 4 * 200;
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({200, 200, 200}));
    data[data.size() - 769] = 11;
    dib = PcxDecode(data);
    p = DibPalette(dib.get()) + 4 * 200;
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({0, 0, 0}));
    // A 24-bit file whose first pixel has plane bytes 255, 0, 0 gives 0xF800.
    std::vector<uint8_t> rgb = Bytes("pil_rgb.pcx");
    Dib colour = PcxDecode(rgb);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(colour.get(), &layout));
    std::vector<uint8_t> red(rgb.begin(), rgb.begin() + 128);
    const uint8_t pixel[] = {0xC1, 255, 0xC1, 0, 0xC1, 0};
    red[8] = red[9] = 0;  // one pixel wide
    red[10] = red[11] = 0;
    red[66] = 1;
    red[67] = 0;
    red.insert(red.end(), pixel, pixel + sizeof pixel);
    Dib one = PcxDecode(red);
    ASSERT_TRUE(one);
    EXPECT_EQ(LoadPixel16(DibPixels(one.get())), 0xF800);
}

TEST_F(PcxCodec, RefusedAndHostileHeaders)
{
    std::vector<uint8_t> data = Bytes("pil_p.pcx");
    struct Forge {
        size_t at;
        uint8_t value;
    } refused[] = {{0, 11}, {1, 1}, {1, 6}, {66, 0}, {67, 0x80}, {65, 0}};
    for (const Forge& f : refused) {
        std::vector<uint8_t> forged = data;
        forged[f.at] = f.value;
        if (f.at == 66) {
            forged[67] = 0;
        }
        g_FennikThreadAtom.errorCode = 5;
        EXPECT_FALSE(PcxDecode(forged)) << "byte " << f.at;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 5) << "byte " << f.at;
    }
    tagIMG_INFO info{};
    std::vector<uint8_t> notPcx = data;
    notPcx[0] = 11;
    EXPECT_EQ(GetPcxMemInfo(notPcx.data(), static_cast<int>(notPcx.size()), &info), 0);
    // Bytes per line far fewer than the width needs: rows are completed with zeros, and
    // nothing is read past the line buffer.
    std::vector<uint8_t> narrow = Bytes("pil_rgb.pcx");
    narrow[66] = 3;
    narrow[67] = 0;
    EXPECT_TRUE(PcxDecode(narrow));
    // A forged 32,767 × 32,767 header does not fit the pool.
    std::vector<uint8_t> huge = data;
    huge[8] = huge[10] = 0xFE;
    huge[9] = huge[11] = 0x7F;
    EXPECT_FALSE(PcxDecode(huge));

    for (const char* name : {"pil_rgb.pcx", "planes4_v5.pcx", "pil_p.pcx"}) {
        images_testing::ExpectHostileCopiesLeaveNothing(name, Bytes(name), 13, 100,
                                                        [](const std::vector<uint8_t>& copy, int) { PcxDecode(copy); });
    }
    std::vector<uint8_t> rgb = Bytes("pil_rgb.pcx");
    images_testing::ExpectRefusalsLeaveNothing("pil_rgb.pcx", 20, [&] { Dib dib = PcxDecode(rgb); });
    EXPECT_FALSE(Dib(ReadPcx(Fixture("missing.pcx").c_str(), 0, 0, nullptr, 100)));
    EXPECT_TRUE(Dib(ReadPcx(Fixture("pil_rgb.pcx").c_str(), 0, 0, nullptr, 100)));
}

}  // namespace
