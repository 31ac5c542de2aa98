// The PNG reader and writer, judged by Pillow (and ImageMagick's files), and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/png_codec.h"
#include "images_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::Json;
using dib_testing::JudgeTable;
using dib_testing::Num;
using images_testing::ImagesTest;
using images_testing::Quoted;

class PngCodec : public ImagesTest {};

struct Decoded {
    Dib dib;
    Dib alpha;
    uint32_t transparent = 0xFFFFFFFF;
};

Decoded DecodeBytes(const std::vector<uint8_t>& data, int width = 0, int height = 0, int ratio = 100,
                    uint32_t word = 0xFFFFFFFF)
{
    Decoded d;
    d.transparent = word;
    _tBITMAPINFOHEADER* alpha = nullptr;
    d.dib =
        Dib(ReadPtrPng(data.data(), static_cast<int>(data.size()), 0, width, height, &d.transparent, ratio, &alpha));
    d.alpha = Dib(alpha);
    return d;
}

TEST_F(PngCodec, FullSizeDecodesEqualPillow)
{
    struct Row {
        const char* file;
        int bits;
        int fileBits;
        std::string skip;
    } rows[] = {
        {"grey1.png", 1, 1, "[]"},        {"grey2.png", 4, 2, "[]"},       {"grey4.png", 4, 4, "[]"},
        {"grey8.png", 8, 8, "[]"},        {"grey16.png", 8, 16, "[]"},     {"palette8.png", 8, 8, "[7]"},
        {"palette4.png", 4, 4, "[]"},     {"rgb8.png", 16, 8, "[]"},       {"rgb16.png", 16, 16, "[]"},
        {"greyalpha8.png", 8, 8, "[]"},   {"rgba8.png", 16, 8, "[]"},      {"rgba16.png", 16, 16, "[]"},
        {"greyalpha16.png", 8, 16, "[]"}, {"interlaced.png", 16, 8, "[]"}, {"interlaced_rgba.png", 16, 8, "[]"},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Decoded> kept;
    for (const Row& r : rows) {
        Decoded d = DecodeBytes(Bytes(r.file));
        ASSERT_TRUE(d.dib) << r.file;
        EXPECT_EQ(DibBitCount(d.dib.get()), r.bits) << r.file;
        EXPECT_EQ(DibWidth(d.dib.get()), 37);
        EXPECT_EQ(DibHeight(d.dib.get()), 23);
        std::string c = "{\"kind\": \"png_full\", \"file\": " + Quoted(Fixture(r.file)) +
                        ", \"dib\": " + DibJson(d.dib.get()) + ", \"skip\": " + r.skip +
                        ", \"file_bits\": " + Num(r.fileBits);
        if (d.alpha) {
            c += ", \"alpha\": " + DibJson(d.alpha.get());
        }
        judge.Add(c + "}");
        kept.push_back(std::move(d));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], (std::vector<long>{0, 0, 0})) << rows[i].file << ": pixels, palette, alpha";
    }
}

TEST_F(PngCodec, PalettesAndTransparentWords)
{
    Decoded grey1 = DecodeBytes(Bytes("grey1.png"));
    const uint8_t* p = DibPalette(grey1.dib.get());
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[4], p[5], p[6]}), std::vector<int>({0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(grey1.transparent, 0xFFFFFFFFu);

    Decoded grey2 = DecodeBytes(Bytes("grey2.png"));
    p = DibPalette(grey2.dib.get());
    EXPECT_EQ(std::vector<int>({p[0], p[4], p[8], p[12]}), std::vector<int>({0, 86, 172, 255}));

    Decoded palette = DecodeBytes(Bytes("palette8.png"));
    EXPECT_EQ(palette.transparent, 0x80000007u);  // the last entry of alpha 0
    p = DibPalette(palette.dib.get()) + 4 * 7;
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({252, 252, 252}));
    EXPECT_FALSE(palette.alpha);

    Decoded greyAlpha = DecodeBytes(Bytes("greyalpha8.png"));
    EXPECT_EQ(greyAlpha.transparent, 0x80000000u);
    p = DibPalette(greyAlpha.dib.get());
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({252, 252, 252}));
    EXPECT_EQ(DibPixels(greyAlpha.dib.get())[0], 1);  // opaque black: index 1
    EXPECT_EQ(DibPixels(greyAlpha.dib.get())[3], 0);  // fully transparent: index 0

    Decoded rgba = DecodeBytes(Bytes("rgba8.png"));
    EXPECT_EQ(rgba.transparent, 0x1000F7BEu);
    ASSERT_TRUE(rgba.alpha);
    EXPECT_EQ(DibBitCount(rgba.alpha.get()), 8);
    EXPECT_EQ(DibWidth(rgba.alpha.get()), 37);

    // Reduced, the palette picture reports the key colour instead of an index.
    std::vector<uint8_t> big = Bytes("big_palette.png");
    Decoded reduced = DecodeBytes(big, 60, 40);
    EXPECT_EQ(reduced.transparent, 0x1000F7BEu);
    EXPECT_EQ(DibBitCount(reduced.dib.get()), 16);

    // Without an alpha-mask pointer the plane is freed with the loader.
    uint32_t word = 0xFFFFFFFF;
    std::vector<uint8_t> rgbaBytes = Bytes("rgba8.png");
    const long before = rt::HeapPoolBlocksInUse();
    Dib noPlane(ReadPtrPng(rgbaBytes.data(), static_cast<int>(rgbaBytes.size()), 0, 0, 0, &word, 100, nullptr));
    EXPECT_TRUE(noPlane);
    noPlane = Dib();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(PngCodec, CallersColourBecomesTheKey)
{
    std::vector<uint8_t> data = Bytes("rgb8.png");
    Decoded plain = DecodeBytes(data);
    std::vector<uint16_t> pixels = dib_testing::Pixels16(plain.dib.get());
    uint16_t first = pixels[0];
    uint8_t bgr[3];
    WordToRGB(bgr, first);
    uint32_t word = bgr[2] | (bgr[1] << 8) | (static_cast<uint32_t>(bgr[0]) << 16);
    size_t same = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), first));
    Decoded keyed = DecodeBytes(data, 0, 0, 100, word);
    EXPECT_EQ(keyed.transparent, 0x1000F7BEu);
    std::vector<uint16_t> keyedPixels = dib_testing::Pixels16(keyed.dib.get());
    EXPECT_EQ(static_cast<size_t>(std::count(keyedPixels.begin(), keyedPixels.end(), kEngineTransparent565)), same);
}

TEST_F(PngCodec, ReducedDecodesFollowBlockMeans)
{
    struct Row {
        const char* file;
        int width;
        int height;
        int ratio;
        int fx;
        int fy;
        int key;
    } rows[] = {
        {"big_rgb.png", 60, 40, 100, 5, 5, -1},    {"big_rgb.png", 100, 100, 80, 5, 3, -1},
        {"big_palette.png", 60, 40, 100, 5, 5, 7}, {"big_rgba.png", 100, 50, 100, 3, 4, -1},
        {"grey8.png", 10, 6, 100, 3, 3, -1},       {"palette4.png", 10, 10, 100, 3, 2, -1},
        {"interlaced.png", 10, 6, 100, 3, 3, -1},  {"interlaced_rgba.png", 12, 7, 100, 3, 3, -1},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Decoded> kept;
    for (const Row& r : rows) {
        Decoded d = DecodeBytes(Bytes(r.file), r.width, r.height, r.ratio);
        ASSERT_TRUE(d.dib) << r.file;
        ASSERT_EQ(DibBitCount(d.dib.get()), 16) << r.file;
        judge.Add(Json({{"kind", Quoted("png_reduced")},
                        {"file", Quoted(Fixture(r.file))},
                        {"dib", DibJson(d.dib.get())},
                        {"fx", Num(r.fx)},
                        {"fy", Num(r.fy)},
                        {"key", Num(r.key)}}));
        kept.push_back(std::move(d));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], std::vector<long>{0}) << rows[i].file << " blocks off their mean";
    }
}

// A DIB of 24 or 32 bits (which MakeDeviceDIB does not make), rows filled from `seed`.
Dib TrueColourDib(int width, int height, int bits)
{
    int rowSize = (bits * width + 7) / 8;
    auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(40 + rowSize * height));
    std::memset(dib, 0, 40);
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<uint16_t>(bits);
    auto* pixels = reinterpret_cast<uint8_t*>(dib) + 40;
    for (int i = 0; i < rowSize * height; ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
    }
    return Dib(dib);
}

TEST_F(PngCodec, WrittenFilesReadBackInPillow)
{
    struct Row {
        Dib dib;
        uint32_t word;
        int index;  // expected tRNS index, -1 none
        int ppm;
    };
    std::vector<Row> rows;
    rows.push_back({dib_testing::MakeDib(21, 9, 4, 3), 0x80000002u, 2, 0});
    {
        // An index word past a 10-entry palette names nothing: no tRNS, nothing written past it.
        Dib d = dib_testing::MakeDib(21, 9, 8, 4, 10);
        DibLayout layout;
        ReadDibLayout(d.get(), &layout);
        for (size_t i = 0; i < layout.rowSize * 9; ++i) {
            layout.pixels[i] %= 10;
        }
        rows.push_back({std::move(d), 0x80000050u, -1, 0});
    }
    rows.push_back({dib_testing::MakeDib(21, 9, 1, 5), 0xFFFFFFFFu, -1, 2835});
    rows.push_back({dib_testing::MakeDib(21, 9, 16, 6), 0x1000F7BEu, -1, 2835});
    rows.push_back({TrueColourDib(21, 9, 24), 0xFFFFFFFFu, -1, 0});
    rows.push_back({TrueColourDib(21, 9, 32), 0xFFFFFFFFu, -1, 0});
    {
        // A colour word naming palette entry 5.
        Dib d = dib_testing::MakeDib(21, 9, 8, 7, 16);
        DibLayout layout;
        ReadDibLayout(d.get(), &layout);
        for (size_t i = 0; i < layout.rowSize * 9; ++i) {
            layout.pixels[i] %= 16;
        }
        uint8_t* e = DibPalette(d.get()) + 4 * 5;
        uint32_t word = e[2] | (e[1] << 8) | (static_cast<uint32_t>(e[0]) << 16);
        for (int i = 0; i < 16; ++i) {
            if (i != 5) {
                DibPalette(d.get())[4 * i] ^= 0x80;  // no other entry has that colour
            }
        }
        rows.push_back({std::move(d), word, 5, 0});
    }
    JudgeTable judge("image_judge.py");
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        r.dib.get()->biXPelsPerMeter = r.ppm;
        r.dib.get()->biYPelsPerMeter = r.ppm;
        std::string path = Scratch("written" + std::to_string(i) + ".png");
        ASSERT_EQ(SavePNG(path.c_str(), r.dib.get(), r.word), 1) << i;
        int32_t length = 0;
        uint8_t* block = SavePNGPtr(r.dib.get(), r.word, &length);
        ASSERT_NE(block, nullptr);
        std::vector<uint8_t> file = FileBytes(path);
        EXPECT_EQ(std::vector<uint8_t>(block, block + length), file) << "memory and file forms agree";
        TqFree(block);
        judge.Add(Json({{"kind", Quoted("png_written")},
                        {"file", Quoted(path)},
                        {"dib", DibJson(r.dib.get())},
                        {"index", Num(r.index)},
                        {"ppm", Num(r.ppm)}}));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], (std::vector<long>{0, 1, 1, 1})) << "row " << i << ": pixels, tRNS, pHYs, Software";
    }
    int32_t length = 5;
    EXPECT_EQ(SavePNGPtr(nullptr, 0xFFFFFFFF, &length), nullptr);
    EXPECT_EQ(SavePNG(Scratch("no/such/folder/x.png").c_str(), rows[0].dib.get(), 0xFFFFFFFF), 0);
}

TEST_F(PngCodec, WriteFailuresAtEveryStepAreReported)
{
    Dib dib = dib_testing::MakeDib(300, 40, 16, 8);
    bool failed = true;
    for (long n = 1; failed && n < 200; ++n) {
        const long files = porting::OpenFiles();
        porting::FailFileCall(porting::FileCall::Write, n);
        int written = SavePNG(Scratch("fail.png").c_str(), dib.get(), 0xFFFFFFFF);
        failed = !porting::FileCallFailurePending(porting::FileCall::Write);
        porting::FailFileCall(porting::FileCall::Write, 0);
        EXPECT_EQ(written, failed ? 0 : 1) << "write " << n;
        EXPECT_EQ(porting::OpenFiles(), files) << "write " << n;
    }
    EXPECT_FALSE(failed);
}

TEST_F(PngCodec, HostileFilesAreRefusedWithinThePool)
{
    for (const char* name : {"forged_65535.png", "forged_2g.png", "bomb.png"}) {
        const long before = rt::HeapPoolBlocksInUse();
        Decoded d = DecodeBytes(Bytes(name));
        EXPECT_FALSE(d.dib) << name;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name;
    }
    // A text chunk that inflates past the chunk limit is dropped; the picture decodes.
    Decoded text = DecodeBytes(Bytes("ztxt_bomb.png"));
    EXPECT_TRUE(text.dib);

    std::vector<uint8_t> good = Bytes("rgb8.png");
    // Cut at 32 points: a cut inside the header or the image data gives nothing; one inside
    // the end chunk still gives the whole picture.
    const size_t idatEnd = good.size() - 12;
    for (int k = 0; k < 32; ++k) {
        size_t cut = good.size() * static_cast<size_t>(k) / 32;
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
        const long before = rt::HeapPoolBlocksInUse();
        Decoded d = part.empty() ? Decoded{} : DecodeBytes(part);
        EXPECT_EQ(static_cast<bool>(d.dib), cut >= idatEnd) << "cut at " << cut;
        d = Decoded{};
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "cut at " << cut;
    }
    // A flipped byte inside the image data fails its CRC.
    std::vector<uint8_t> bad = good;
    bad[good.size() / 2] ^= 0x40;
    EXPECT_FALSE(DecodeBytes(bad).dib);
    EXPECT_EQ(ReadPtrPng(nullptr, 10, 0, 0, 0, nullptr, 0, nullptr), nullptr);
}

TEST_F(PngCodec, EveryRefusedAllocationLeavesNothing)
{
    for (const char* name : {"palette8.png", "rgba8.png", "big_rgb.png"}) {
        std::vector<uint8_t> data = Bytes(name);
        bool refused = true;
        for (long n = 1; refused && n < 200; ++n) {
            const long before = rt::HeapPoolBlocksInUse();
            refused = dib_testing::WithRefusal(n, [&] {
                uint32_t word = 0xFFFFFFFF;
                _tBITMAPINFOHEADER* alpha = nullptr;
                Dib dib(ReadPtrPng(data.data(), static_cast<int>(data.size()), 0, 30, 20, &word, 100, &alpha));
                Dib plane(alpha);
            });
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " refusing request " << n;
        }
        EXPECT_FALSE(refused) << name;
    }
}

}  // namespace
