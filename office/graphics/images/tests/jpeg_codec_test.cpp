// The JPEG reader and writer: scales, pixels against Pillow, refused and cut data, and
// files Pillow reads back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "graphics/dib.h"
#include "images/jpeg_codec.h"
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

class JpegCodec : public ImagesTest {};

Dib JpegDecode(const std::vector<uint8_t>& data, int width, int height, uint32_t* word = nullptr, int ratio = 100)
{
    return Dib(ReadPtrJPG(data.data(), static_cast<int>(data.size()), width, height, word, ratio));
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

TEST_F(JpegCodec, ScaleNumeratorRows)
{
    struct Row {
        float r;
        int n;
    } rows[] = {{0.0f, 8},    {0.01f, 1},   {0.124f, 1}, {0.125f, 2},  {0.25f, 3}, {0.374f, 3},  {0.5f, 5},
                {0.87f, 7},   {0.875f, 8},  {0.99f, 8},  {1.0f, 8},    {1.01f, 9}, {1.125f, 10}, {1.5f, 13},
                {1.874f, 15}, {1.875f, 16}, {7.0f, 16},  {3.0e9f, 16}, {-0.3f, 1}};  // 8 × 3e9 is past any int
    for (const Row& r : rows) {
        EXPECT_EQ(JpegScaleNumerator(r.r), r.n) << r.r;
    }
}

TEST_F(JpegCodec, DecodedSizesFollowTheEighthSteps)
{
    struct Row {
        const char* file;
        int width;
        int height;
        int ratio;
        int outWidth;
        int outHeight;
    } rows[] = {
        {"large.jpg", 500, 375, 100, 1000, 750},   {"square100.jpg", 150, 150, 100, 163, 163},
        {"baseline.jpg", 0, 0, 100, 500, 375},     {"baseline.jpg", 500, 375, 100, 500, 375},
        {"baseline.jpg", 250, 100, 100, 313, 235}, {"baseline.jpg", 500, 375, 50, 313, 235},
    };
    for (const Row& r : rows) {
        Dib dib = JpegDecode(Bytes(r.file), r.width, r.height, nullptr, r.ratio);
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibWidth(dib.get()), r.outWidth) << r.file << " " << r.width;
        EXPECT_EQ(DibHeight(dib.get()), r.outHeight) << r.file << " " << r.width;
    }
}

TEST_F(JpegCodec, PixelsAgreeWithPillow)
{
    struct Row {
        const char* file;
        int width;
        int height;
        int bits;
    } rows[] = {
        {"baseline.jpg", 0, 0, 16},    {"progressive.jpg", 0, 0, 16},   {"grey.jpg", 0, 0, 8},
        {"cmyk.jpg", 0, 0, 16},        {"large.jpg", 500, 375, 16},     {"square100.jpg", 150, 150, 16},
        {"baseline.jpg", 125, 90, 16}, {"progressive.jpg", 60, 40, 16}, {"cmyk.jpg", 240, 180, 16},
    };
    JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const Row& r : rows) {
        Dib dib = JpegDecode(Bytes(r.file), r.width, r.height);
        ASSERT_TRUE(dib) << r.file;
        EXPECT_EQ(DibBitCount(dib.get()), r.bits) << r.file;
        judge.Add(
            Json({{"kind", Quoted("jpeg_psnr")}, {"file", Quoted(Fixture(r.file))}, {"dib", DibJson(dib.get())}}));
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        ASSERT_EQ(answers[i].size(), 1u);
        EXPECT_GE(answers[i][0], 3500) << rows[i].file << " at " << rows[i].width << ": PSNR x 100";
    }
}

TEST_F(JpegCodec, GreyPicturesLandInTheGreyPalette)
{
    Dib dib = JpegDecode(Bytes("grey.jpg"), 0, 0);
    ASSERT_TRUE(dib);
    const uint8_t* p = DibPalette(dib.get());
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(std::vector<int>({p[4 * i], p[4 * i + 1], p[4 * i + 2]}), std::vector<int>({i, i, i}));
    }
}

TEST_F(JpegCodec, RefusedAndDamagedData)
{
    std::vector<uint8_t> notJpeg = Bytes("rgb8.png");
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_FALSE(JpegDecode(notJpeg, 0, 0));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78};
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_FALSE(JpegDecode(garbage, 0, 0));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    // Sizes forged to 65,535 squared: the picture cannot fit the pool and is refused.
    const long before = rt::HeapPoolBlocksInUse();
    EXPECT_FALSE(JpegDecode(Bytes("forged_65535.jpg"), 0, 0));
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

    // Cut data is decoded as far as it goes, at the full size.
    std::vector<uint8_t> good = Bytes("baseline.jpg");
    std::vector<uint8_t> half(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
    Dib partial = JpegDecode(half, 0, 0);
    ASSERT_TRUE(partial);
    EXPECT_EQ(DibWidth(partial.get()), 500);
    EXPECT_EQ(DibHeight(partial.get()), 375);

    // Cut at 32 points and damaged entropy data: no report from the sanitizer, nothing left.
    for (int k = 1; k < 32; ++k) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() * k / 32));
        const long blocks = rt::HeapPoolBlocksInUse();
        Dib dib = JpegDecode(part, 100, 75);
        dib = Dib();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << k;
    }
    std::vector<uint8_t> damaged = good;
    for (size_t i = good.size() / 3; i < good.size() - 4; i += 997) {
        damaged[i] = static_cast<uint8_t>(damaged[i] * 31 + 7);
    }
    Dib survived = JpegDecode(damaged, 0, 0);
    EXPECT_EQ(ReadPtrJPG(nullptr, 10, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(ReadPtrJPG(good.data(), 0, 0, 0, nullptr, 0), nullptr);
}

TEST_F(JpegCodec, KeyColourTurnsExactPixelsTransparent)
{
    std::vector<uint8_t> data = Bytes("baseline.jpg");
    // Undithered first pixel: its colour is the key asked for.
    uint32_t probe = 0x00010203;
    Dib plain = JpegDecode(data, 0, 0, &probe);
    std::vector<uint16_t> pixels = dib_testing::Pixels16(plain.get());
    uint8_t bgr[3];
    WordToRGB(bgr, pixels[0]);
    uint32_t word = bgr[2] | (bgr[1] << 8) | (static_cast<uint32_t>(bgr[0]) << 16);
    size_t same = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), pixels[0]));
    Dib keyed = JpegDecode(data, 0, 0, &word);
    EXPECT_EQ(word, 0x1000F7BEu);
    std::vector<uint16_t> keyedPixels = dib_testing::Pixels16(keyed.get());
    EXPECT_EQ(static_cast<size_t>(std::count(keyedPixels.begin(), keyedPixels.end(), kEngineTransparent565)), same);
}

// A 24-bit copy (rows blue, green, red, as every engine DIB stores them) of a 16-bit DIB.
Dib TrueColourCopy(const _tBITMAPINFOHEADER* source)
{
    const int width = DibWidth(source);
    const int height = DibHeight(source);
    const int rowSize = 3 * width;
    auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(40 + rowSize * height));
    std::memset(dib, 0, 40);
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = 24;
    std::vector<uint16_t> pixels = dib_testing::Pixels16(source);
    auto* rows = reinterpret_cast<uint8_t*>(dib) + 40;
    for (size_t i = 0; i < pixels.size(); ++i) {
        WordToRGB(rows + 3 * i, pixels[i]);
    }
    return Dib(dib);
}

// A palette DIB of grey steps across its width (1 bit: two halves).
Dib RampDib(int width, int height, int bits)
{
    Dib dib(MakeDeviceDIB(width, height, bits));
    DibLayout layout;
    ReadDibLayout(dib.get(), &layout);
    uint32_t levels = 1u << bits;
    for (uint32_t i = 0; i < levels; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 255 / (levels - 1));
        layout.palette[4 * i] = layout.palette[4 * i + 1] = layout.palette[4 * i + 2] = v;
        layout.palette[4 * i + 3] = 0;
    }
    std::memset(layout.pixels, 0, layout.rowSize * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t index = static_cast<uint32_t>(x) * levels / static_cast<uint32_t>(width);
            uint8_t* byte = layout.pixels + layout.rowSize * static_cast<size_t>(y) + (x * bits) / 8;
            *byte = static_cast<uint8_t>(*byte | (index << (8 - bits - (x * bits) % 8)));
        }
    }
    return dib;
}

TEST_F(JpegCodec, WrittenFilesReadBackInPillow)
{
    std::vector<Dib> dibs;
    // Decoded without the dither (a key word turns it off; magenta does not occur), so the
    // picture is smooth as the writer's peers expect.
    uint32_t magenta = 0x00FF00FF;
    dibs.push_back(JpegDecode(Bytes("baseline.jpg"), 0, 0, &magenta));
    dibs.push_back(JpegDecode(Bytes("grey.jpg"), 0, 0));
    dibs.push_back(RampDib(64, 24, 4));
    dibs.push_back(RampDib(64, 24, 1));
    for (Dib& d : dibs) {
        ASSERT_TRUE(d);
    }
    // The smooth picture again as 24-bit rows of blue, green, red.
    dibs.push_back(TrueColourCopy(dibs[0].get()));
    dibs[0].get()->biXPelsPerMeter = dibs[0].get()->biYPelsPerMeter = 2835;
    JudgeTable judge("image_judge.py");
    for (size_t i = 0; i < dibs.size(); ++i) {
        int32_t length = 0;
        uint8_t* block = SaveJPGPtr(dibs[i].get(), &length);
        ASSERT_NE(block, nullptr);
        std::string path = Scratch("written" + std::to_string(i) + ".jpg");
        WriteBytes(path, std::vector<uint8_t>(block, block + length));
        TqFree(block);
        std::string file = Scratch("file" + std::to_string(i) + ".jpg");
        ASSERT_EQ(SaveJPG(file.c_str(), dibs[i].get()), 1);
        EXPECT_EQ(FileBytes(file), FileBytes(path)) << "file and memory forms agree";
        judge.Add(Json({{"kind", Quoted("jpeg_written")}, {"file", Quoted(path)}, {"dib", DibJson(dibs[i].get())}}));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        ASSERT_EQ(answers[i].size(), 2u);
        EXPECT_GE(answers[i][0], i == 2 || i == 3 ? 3000 : 3800) << "row " << i << ": PSNR x 100";
    }
    EXPECT_EQ(answers[0][1], 72);  // 2,835 pixels per metre

    // RGB565 pixel blocks: 16 bits only.
    std::vector<uint16_t> pixels(40 * 30, 0x07E0);
    int32_t length = 0;
    uint8_t* block = SaveJPGData(40, 30, 16, reinterpret_cast<const uint8_t*>(pixels.data()), &length);
    ASSERT_NE(block, nullptr);
    Dib green = JpegDecode(std::vector<uint8_t>(block, block + length), 0, 0);
    TqFree(block);
    ASSERT_TRUE(green);
    EXPECT_EQ(DibWidth(green.get()), 40);
    EXPECT_EQ(SaveJPGData(40, 30, 8, reinterpret_cast<const uint8_t*>(pixels.data()), &length), nullptr);
    EXPECT_EQ(SaveJPGData(40, 30, 16, nullptr, &length), nullptr);
    EXPECT_EQ(SaveJPGPtr(nullptr, &length), nullptr);
}

TEST_F(JpegCodec, FailedSavesLeaveNoFile)
{
    Dib dib = dib_testing::MakeDib(300, 200, 16, 11);
    std::string uncreatable = Scratch("no/such/folder/x.jpg");
    EXPECT_EQ(SaveJPG(uncreatable.c_str(), dib.get()), 0);
    EXPECT_FALSE(FileExists(uncreatable));
    // A write that fails midway: the file is removed.
    for (long n : {1L, 2L, 5L}) {
        std::string path = Scratch("cut" + std::to_string(n) + ".jpg");
        porting::FailFileCall(porting::FileCall::Write, n);
        EXPECT_EQ(SaveJPG(path.c_str(), dib.get()), 0) << n;
        porting::FailFileCall(porting::FileCall::Write, 0);
        EXPECT_FALSE(FileExists(path)) << n;
    }
    // A row buffer the heap refuses (a wide picture's is a large request, which gives null)
    // fails the save: nothing in memory, no file.
    Dib wide = dib_testing::MakeDib(4000, 2, 16, 12);
    rt::RefuseHeapPoolRequest(2);  // the sink's buffer, then the row buffer
    int32_t wideLength = 0;
    EXPECT_EQ(SaveJPGPtr(wide.get(), &wideLength), nullptr);
    rt::RefuseHeapPoolRequest(1);
    std::string widePath = Scratch("wide.jpg");
    EXPECT_EQ(SaveJPG(widePath.c_str(), wide.get()), 0);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_FALSE(FileExists(widePath));

    // A memory sink that cannot grow fails the save and hands out nothing.
    const long before = rt::HeapPoolBlocksInUse();
    bool refused = true;
    for (long n = 1; refused && n < 50; ++n) {
        refused = dib_testing::WithRefusal(n, [&] {
            int32_t length = 0;
            uint8_t* block = SaveJPGPtr(dib.get(), &length);
            TqFree(block);
        });
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << n;
    }
}

TEST_F(JpegCodec, EveryRefusedAllocationLeavesNothing)
{
    std::vector<uint8_t> data = Bytes("baseline.jpg");
    bool refused = true;
    for (long n = 1; refused && n < 50; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        refused = dib_testing::WithRefusal(n, [&] { Dib dib = JpegDecode(data, 100, 80); });
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << n;
    }
    EXPECT_FALSE(refused);
}

}  // namespace
