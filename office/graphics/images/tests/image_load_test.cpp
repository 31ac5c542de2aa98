// Loads: dispatch, the error word, retries, sizing, saving, effects, and yielding.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ebase/sv_stream.h"
#include "ebase/tq_units.h"
#include "fiber_fixture.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "images/png_codec.h"
#include "images_fixture.h"
#include "model/kdw_template.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;

class ImageLoad : public images_testing::ScreenImagesTest {
protected:
    void TearDown() override
    {
        Tqcontext.previewActive = 0;
        ScreenImagesTest::TearDown();
    }

    Dib LoadBytes(const std::vector<uint8_t>& data, int width, int height, int type = 0, uint32_t* word = nullptr,
                  const tagImageEffect* effect = nullptr, tagDrawTarget_Info* target = nullptr)
    {
        return Dib(LoadImagePtr(data.data(), static_cast<int>(data.size()), width, height, type, word, effect, target,
                                100, 0, nullptr, 1, nullptr));
    }
};

TEST_F(ImageLoad, MemoryLoadErrorWordRows)
{
    std::vector<uint8_t> png = Bytes("rgb8.png");
    std::vector<uint8_t> three = {1, 2, 3};
    struct Row {
        const char* name;
        std::vector<uint8_t> data;
        int type;
        bool image;
        int32_t word;  // the error word after, from 7 before
    } rows[] = {
        {"PNG recognised", png, 0, true, 7},
        {"PNG by its drawing-format code", png, 0x6E0, true, 7},
        {"three bytes", three, 0, false, kImageNotDecoded},
        {"PICT: handled, no image", png, 0x542, false, 7},
        {"a type with no decoder here", png, 2, false, kImageNotDecoded},
        {"metafile without its player", png, 10, false, kImageNotDecoded},
    };
    for (const Row& r : rows) {
        g_FennikThreadAtom.errorCode = 7;
        Dib dib = LoadBytes(r.data, 0, 0, r.type);
        EXPECT_EQ(static_cast<bool>(dib), r.image) << r.name;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, r.word) << r.name;
    }
    g_FennikThreadAtom.errorCode = 7;
    EXPECT_EQ(LoadImagePtr(nullptr, 5, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, kImageNotDecoded);
}

TEST_F(ImageLoad, TargetRectangleGivesTheSizeAndEffectsApply)
{
    std::vector<uint8_t> jpeg = Bytes("baseline.jpg");
    tagDrawTarget_Info target;
    target.rect = {100, 10, 0, 100};  // |right - left| = 100, |bottom - top| = 90
    Dib dib = LoadBytes(jpeg, 0, 0, 0, nullptr, nullptr, &target);
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibWidth(dib.get()), 125);  // r = 0.24: 2/8
    tagImageEffect grey;
    grey.greyscale = 1;
    Dib greyed = LoadBytes(jpeg, 100, 75, 0, nullptr, &grey);
    for (uint16_t v : dib_testing::Pixels16(greyed.get())) {
        uint8_t bgr[3];
        WordToRGB(bgr, v);
        ASSERT_EQ(bgr[0] >> 3, bgr[2] >> 3) << std::hex << v;
    }
}

// Stream loads and information take the bytes at their offset, whatever the stream's
// position, and leave the position where it was: a PNG and a JPEG after other bytes, a
// GIF (no information reader here), a type that is none, bytes past the stream's end.
TEST_F(ImageLoad, StreamLoadsAndInformationTakeTheBytesAtTheirOffset)
{
    const std::vector<uint8_t> png = Bytes("rgb8.png");
    const std::vector<uint8_t> jpeg = Bytes("baseline.jpg");
    std::vector<uint8_t> gif = Bytes("rgb8.png");
    const uint8_t gifHeader[] = {'G', 'I', 'F', '8', '9', 'a'};
    std::copy(std::begin(gifHeader), std::end(gifHeader), gif.begin());
    std::vector<uint8_t> joined(37, 0xAB);
    const auto pngAt = static_cast<uint32_t>(joined.size());
    joined.insert(joined.end(), png.begin(), png.end());
    const auto gifAt = static_cast<uint32_t>(joined.size());
    joined.insert(joined.end(), gif.begin(), gif.end());
    const auto jpegAt = static_cast<uint32_t>(joined.size());
    joined.insert(joined.end(), jpeg.begin(), jpeg.end());
    SvMemoryStream stream(joined.data(), static_cast<uint32_t>(joined.size()));
    tagIMG_INFO expected{};
    ASSERT_NE(GetImageInfoPtr(png.data(), static_cast<int>(png.size()), &expected), 0);
    const struct {
        const char* name;
        uint32_t offset;
        int length;
        int type;
        uint32_t position;  // the stream's, before and after
        bool known;
    } rows[] = {
        {"PNG, its type given", pngAt, static_cast<int>(png.size()), kImagePng, 3, true},
        {"PNG, recognised at the position", pngAt, static_cast<int>(png.size()), 0, pngAt, true},
        {"JPEG, recognised at the position", jpegAt, static_cast<int>(jpeg.size()), 0, jpegAt, true},
        {"GIF: no reader here", gifAt, static_cast<int>(gif.size()), kImageGif, 5, false},
        {"no picture type", pngAt, static_cast<int>(png.size()), 999, 0, false},
        {"past the end", jpegAt, static_cast<int>(jpeg.size()) + 1, kImageJpeg, 9, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        stream.Seek(r.position);
        tagIMG_INFO info{};
        EXPECT_EQ(GetImageInfoStream(&stream, r.type, r.length, r.offset, &info) != 0, r.known);
        EXPECT_EQ(stream.Tell(), r.position);
        if (r.known && r.offset == pngAt) {
            EXPECT_EQ(info.width, expected.width);
            EXPECT_EQ(info.height, expected.height);
        }
        stream.Seek(r.position);
        Dib dib(LoadImageStream(&stream, r.offset, r.length, 0, 0, 0, nullptr, nullptr, nullptr, 100, nullptr, 1));
        EXPECT_EQ(stream.Tell(), r.position);
        if (r.offset != gifAt && r.type != 999) {
            EXPECT_EQ(static_cast<bool>(dib), r.known);
        }
        if (r.known && r.offset == pngAt) {
            Dib direct = LoadBytes(png, 0, 0);
            ASSERT_TRUE(dib && direct);
            EXPECT_EQ(DibWidth(dib.get()), DibWidth(direct.get()));
            EXPECT_EQ(dib_testing::Pixels16(dib.get()), dib_testing::Pixels16(direct.get()));
        }
    }
    EXPECT_EQ(LoadImageStream(nullptr, 0, 5, 0, 0, 0, nullptr, nullptr, nullptr, 100, nullptr, 1), nullptr);
    EXPECT_EQ(GetImageInfoStream(nullptr, 0, 5, 0, nullptr), 0);
}

TEST_F(ImageLoad, FileLoads)
{
    uint32_t word = 0xFFFFFFFF;
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(LoadImageFile(Scratch("missing.png").c_str(), 0, 0, 0, &word, nullptr, nullptr, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    // A PNG behind 10 bytes of something else, found by its bytes at the offset.
    std::vector<uint8_t> inner = Bytes("palette8.png");
    std::vector<uint8_t> file(10, 0x5A);
    file.insert(file.end(), inner.begin(), inner.end());
    std::string path = Scratch("embedded.bin");
    WriteBytes(path, file);
    _tBITMAPINFOHEADER* alpha = nullptr;
    Dib found(LoadImageFile(path.c_str(), 0, 0, 10, &word, nullptr, nullptr, 0, &alpha, 1));
    ASSERT_TRUE(found);
    EXPECT_EQ(word, 0x80000007u);
    Dib typed(LoadImageFileEmbedded(path.c_str(), 0, 0, 10, nullptr, 3, 0, nullptr, nullptr, 0, nullptr, 1));
    EXPECT_TRUE(typed);
    EXPECT_EQ(LoadImageFileEmbedded(path.c_str(), 0, 0, 10, nullptr, 0x6E0, 0, nullptr, nullptr, 0, nullptr, 1),
              nullptr);  // drawing-format codes are not taken here

    // Unrecognised bytes: the upper-case extension picks the decoder, which refuses them.
    std::string fake = Scratch("photo.JPG");
    WriteBytes(fake, std::vector<uint8_t>(300, 0x11));
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(LoadImageFile(fake.c_str(), 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(ImageLoad, FileReadFailuresAtEveryStep)
{
    // A read that fails at each call in turn: nothing or a picture, the file closed and no
    // block left either way.
    for (const char* name : {"palette8.png", "interlaced_rgba.png", "progressive.jpg"}) {
        bool failed = true;
        for (long n = 1; failed && n < 400; ++n) {
            const long blocks = rt::HeapPoolBlocksInUse();
            const long files = porting::OpenFiles();
            porting::FailFileCall(porting::FileCall::Read, n);
            _tBITMAPINFOHEADER* alpha = nullptr;
            Dib dib(LoadImageFile(Fixture(name).c_str(), 60, 40, 0, nullptr, nullptr, nullptr, 100, &alpha, 1));
            Dib plane(alpha);
            failed = !porting::FileCallFailurePending(porting::FileCall::Read);
            porting::FailFileCall(porting::FileCall::Read, 0);
            dib = Dib();
            plane = Dib();
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << name << " read " << n;
            EXPECT_EQ(porting::OpenFiles(), files) << name << " read " << n;
        }
        EXPECT_FALSE(failed) << name << ": more reads than swept";
    }
}

// Every load hands its TIFF argument to the TIFF decoder as the page to decode: pages 1 to 3
// of the fixture are 20, 25 and 30 pixels wide.
TEST_F(ImageLoad, EveryLoadDecodesTheTiffPageItIsGiven)
{
    const std::vector<uint8_t> bytes = Bytes("pages3.tif");
    const std::string path = Fixture("pages3.tif");
    const int length = static_cast<int>(bytes.size());
    const struct Entry {
        const char* name;
        std::function<_tBITMAPINFOHEADER*(int page)> load;
    } entries[] = {
        {"LoadImagePtr",
         [&](int page) {
             return LoadImagePtr(bytes.data(), length, 0, 0, 0, nullptr, nullptr, nullptr, 100, 0, nullptr, page,
                                 nullptr);
         }},
        {"LoadImagePtrYield",
         [&](int page) {
             return LoadImagePtrYield(bytes.data(), length, 0, 0, 0, nullptr, nullptr, nullptr, 100, 0, nullptr, page,
                                      nullptr);
         }},
        {"LoadImageFile",
         [&](int page) { return LoadImageFile(path.c_str(), 0, 0, 0, nullptr, nullptr, nullptr, 100, nullptr, page); }},
        {"LoadImageFileEmbedded",
         [&](int page) {
             return LoadImageFileEmbedded(path.c_str(), 0, 0, 0, nullptr, kImageTiff, 0, nullptr, nullptr, 100, nullptr,
                                          page);
         }},
        {"LoadImage from memory", [&](int page) { return LoadImage(bytes.data(), length, nullptr, 1, nullptr, page); }},
        {"LoadImage from the file", [&](int page) { return LoadImage(path.c_str(), 0, nullptr, 1, nullptr, page); }},
        {"LoadImageYield",
         [&](int page) { return LoadImageYield(bytes.data(), length, nullptr, 1, nullptr, page, 0, 0, nullptr); }},
    };
    for (const Entry& e : entries) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(std::string(e.name) + " page " + std::to_string(page));
            Dib dib(e.load(page));
            ASSERT_TRUE(dib);
            EXPECT_EQ(dib.get()->biWidth, 20 + 5 * (page - 1));
        }
    }
}

TEST_F(ImageLoad, SizedLoadsRetryAndRestoreTheErrorWord)
{
    std::vector<uint8_t> png = Bytes("big_rgb.png");
    g_FennikThreadAtom.errorCode = 7;
    uint32_t word = 0xFFFFFFFF;
    Dib loaded(LoadImage(png.data(), static_cast<int>(png.size()), &word, 0, nullptr, 1));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 7);

    // Data that never decodes: every smaller size is tried, then nothing.
    std::vector<uint8_t> forged = Bytes("forged_65535.png");
    g_FennikThreadAtom.errorCode = 7;
    EXPECT_EQ(LoadImage(forged.data(), static_cast<int>(forged.size()), &word, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, kImageNotDecoded);

    // A missing file ends at once with -4.
    g_FennikThreadAtom.errorCode = 7;
    EXPECT_EQ(LoadImage(Scratch("none.jpg").c_str(), 0, &word, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    // A JPEG whose quantisation tables were taken out reads its header but never decodes:
    // the decoder's -4 ends the retries.
    std::vector<uint8_t> jpeg = Bytes("baseline.jpg");
    std::vector<uint8_t> noTables(jpeg.begin(), jpeg.begin() + 2);
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        size_t length = static_cast<size_t>(jpeg[i + 2] << 8 | jpeg[i + 3]) + 2;
        if (jpeg[i + 1] == 0xDA) {
            noTables.insert(noTables.end(), jpeg.begin() + static_cast<ptrdiff_t>(i), jpeg.end());
            break;
        }
        if (jpeg[i + 1] != 0xDB) {
            noTables.insert(noTables.end(), jpeg.begin() + static_cast<ptrdiff_t>(i),
                            jpeg.begin() + static_cast<ptrdiff_t>(i + length));
        }
        i += length;
    }
    std::string path = Scratch("notables.jpg");
    WriteBytes(path, noTables);
    g_FennikThreadAtom.errorCode = 7;
    EXPECT_EQ(LoadImage(path.c_str(), 0, &word, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(ImageLoad, HostilePicturesThroughTheLoads)
{
    // Forged sizes reach the decoders through the sized loads too, at the full size, fitted
    // to a small target and over every retry: nothing decodes, nothing is left.
    for (const char* name : {"forged_65535.png", "forged_2g.png", "forged_65535.jpg"}) {
        std::vector<uint8_t> data = Bytes(name);
        const int length = static_cast<int>(data.size());
        const long blocks = rt::HeapPoolBlocksInUse();
        for (int side : {0, 64}) {
            _tBITMAPINFOHEADER* alpha = nullptr;
            Dib dib(LoadImagePtr(data.data(), length, side, side, 0, nullptr, nullptr, nullptr, 100, 0, &alpha, 1,
                                 nullptr));
            Dib plane(alpha);
            EXPECT_FALSE(dib) << name << " at " << side;
        }
        uint32_t word = 0xFFFFFFFF;
        EXPECT_EQ(LoadImage(data.data(), length, &word, 0, nullptr, 1), nullptr) << name;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << name;
    }
}

TEST_F(ImageLoad, DefaultScaleRows)
{
    const int32_t budget = gpMemPool->budget;
    struct Row {
        int32_t megabytes;
        int32_t width;
        int32_t height;
        uint16_t kind;
        uint16_t mode;
        double scale;
    } rows[] = {
        {12, 1000, 500, 16, 0, 1.0}, {5, 1000, 500, 16, 0, 0.64},     {5, 1000, 500, 16, 13, 1.0},
        {20, 2800, 100, 8, 0, 0.5},  {12, 1600, 100, 0x1001, 0, 0.5}, {3, 100, 960, 7, 0, 0.25},
        {12, 0, 500, 1, 0, 1.0},     {1, 352, 352, 2, 0, 0.5},
    };
    for (const Row& r : rows) {
        gpMemPool->budget = r.megabytes * 1048576;
        EXPECT_DOUBLE_EQ(GetDefaultImageScale(r.width, r.height, r.kind, r.mode), r.scale)
            << r.megabytes << " MiB, kind " << r.kind;
    }
    gpMemPool->budget = budget;
}

TEST_F(ImageLoad, SizesAreWorkedIn64Bits)
{
    ImageSizeResult fit = GetPaperFullSize(INT32_MAX, INT32_MAX, 100, 100);
    EXPECT_EQ(fit.width, 100);
    EXPECT_EQ(fit.height, 100);
    fit = GetPaperFullSize(50000, 50000, 40000, 70000);  // 2.5e9 against 2.8e9: fits
    EXPECT_EQ(fit.width, 50000);
    fit = GetPaperFullSize(60000, 30000, 600, 300);
    EXPECT_EQ(fit.width, 600);
    EXPECT_EQ(fit.height, 300);

    tagIMG_INFO info{};
    info.width = 65535;
    info.height = 65535;
    info.bitDepth = 24;
    EXPECT_EQ(CalcScaledImageSize(&info, 65535, 65535), INT32_MAX);
    info.width = 400;
    info.height = 300;
    EXPECT_EQ(CalcScaledImageSize(&info, 400, 300), (40 + 12 + 400 * 300 * 2) * 3 / 2);

    ImageSizeResult huge = GetLoadImageSize(INT32_MAX, INT32_MAX, 10, 32, INT32_MAX, 1);
    EXPECT_GE(huge.width, 0);
    EXPECT_GE(huge.height, 0);
    EXPECT_LE(huge.width, 960);

    // A metafile is enlarged by 16/10 after fitting, except in preview.
    ImageSizeResult wmf = GetLoadImageSize(100, 50, 10, 16, 0, 0);
    EXPECT_EQ(wmf.width, 160);
    EXPECT_EQ(wmf.height, 80);
    Tqcontext.previewActive = 1;
    wmf = GetLoadImageSize(100, 50, 10, 16, 0, 0);
    EXPECT_EQ(wmf.width, 100);
    ImageSizeResult big = GetLoadImageSize(2000, 1000, 3, 24, 0, 0);
    EXPECT_EQ(big.width, 480);
    EXPECT_EQ(big.height, 240);
}

TEST_F(ImageLoad, ScaledPicturesForATwipsSize)
{
    std::vector<uint8_t> jpeg = Bytes("baseline.jpg");
    uint32_t word = 0xFFFFFFFF;
    Tqcontext.config.filterMode = 1;
    // 3,000 × 2,250 twips at 96 dpi: 200 × 150 pixels, under the limit: scaled to exactly that.
    Dib dib(GetScaledBMPTypeImage(jpeg.data(), static_cast<int>(jpeg.size()), 3000, 2250, word));
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibWidth(dib.get()), 200);
    EXPECT_EQ(DibHeight(dib.get()), 150);
    uint32_t same = 0xFFFFFFFF;
    Dib scaled(GetScaledImage(jpeg.data(), static_cast<int>(jpeg.size()), 250, 188, same));
    EXPECT_EQ(DibWidth(scaled.get()), 313);  // 5/8: the decoder's step, not rescaled
    std::vector<uint8_t> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0};
    EXPECT_EQ(GetScaledBMPTypeImage(wmf.data(), static_cast<int>(wmf.size()), 3000, 2250, word), nullptr);
    EXPECT_EQ(GetScaledImage(wmf.data(), static_cast<int>(wmf.size()), 30, 20, word), nullptr);
    Tqcontext.config.filterMode = 0;
}

TEST_F(ImageLoad, SaveAndEffectRecords)
{
    Dib dib = dib_testing::MakeDib(20, 10, 16, 3);
    int32_t length = 0;
    for (int type : {1, 3}) {
        uint8_t* block = SaveImagePtr(dib.get(), 0xFFFFFFFF, type, &length);
        ASSERT_NE(block, nullptr) << type;
        Dib back(LoadImagePtr(block, length, 0, 0, 0, nullptr, nullptr, nullptr, 100, 0, nullptr, 1, nullptr));
        EXPECT_EQ(DibWidth(back.get()), 20) << type;
        TqFree(block);
    }
    EXPECT_EQ(SaveImagePtr(dib.get(), 0xFFFFFFFF, 2, &length), nullptr);
    EXPECT_EQ(SaveImagePtr(nullptr, 0xFFFFFFFF, 1, &length), nullptr);

    KDWTmplPropImageInfo properties;
    tagImageEffect effect;
    EXPECT_EQ(GetImageEffect(&effect, &properties), 0);
    properties.brightness = 30;
    properties.effectFlags[0] = 1;
    properties.effectFlags[2] = 1;  // black and white is never copied
    ASSERT_EQ(GetImageEffect(&effect, &properties), 1);
    EXPECT_EQ(effect.brightness, 30);
    EXPECT_EQ(effect.invert, 1);
    EXPECT_EQ(effect.blackWhite, 0);
    ApplyImageEffect(nullptr, &effect, 0xFFFFFFFF);
    ApplyImageEffect(dib.get(), nullptr, 0xFFFFFFFF);
}

// Loads on an engine fiber beside a fiber that counts its turns.
class LoadOnAFiber : public ImageLoad {
protected:
    static int Run(const std::function<void()>& load, int stopAt = 0)
    {
        return fiber_testing::RunBesideCounter(load, stopAt);
    }
};

TEST_F(LoadOnAFiber, PlainEntriesNeverYieldAndYieldFormsDo)
{
    std::vector<uint8_t> png = Bytes("big_rgb.png");
    std::vector<uint8_t> jpeg = Bytes("baseline.jpg");
    for (const std::vector<uint8_t>* data : {&png, &jpeg}) {
        bool plainLoaded = false;
        int plainTurns = Run([&] {
            Dib dib(LoadImagePtr(data->data(), static_cast<int>(data->size()), 0, 0, 0, nullptr, nullptr, nullptr, 100,
                                 0, nullptr, 1, nullptr));
            plainLoaded = static_cast<bool>(dib);
        });
        EXPECT_TRUE(plainLoaded);
        EXPECT_LE(plainTurns, 1) << "the counter's first turn comes after the load ends";
        bool yieldLoaded = false;
        int yieldTurns = Run([&] {
            Dib dib(LoadImagePtrYield(data->data(), static_cast<int>(data->size()), 0, 0, 0, nullptr, nullptr, nullptr,
                                      100, 0, nullptr, 1, nullptr));
            yieldLoaded = static_cast<bool>(dib);
        });
        EXPECT_TRUE(yieldLoaded);
        EXPECT_GE(yieldTurns, 10) << "about ten yields a picture";
    }
}

TEST_F(LoadOnAFiber, StoppedDecodesLeaveNothing)
{
    std::vector<uint8_t> png = Bytes("big_rgba.png");
    std::vector<uint8_t> jpeg = Bytes("progressive.jpg");
    for (const std::vector<uint8_t>* data : {&png, &jpeg}) {
        for (int stopAt : {1, 3, 7}) {
            const int32_t used = gpMemPool->used;
            bool returned = false;
            Run(
                [&] {
                    _tBITMAPINFOHEADER* alpha = nullptr;
                    Dib dib(LoadImagePtrYield(data->data(), static_cast<int>(data->size()), 0, 0, 0, nullptr, nullptr,
                                              nullptr, 100, 0, &alpha, 1, nullptr));
                    Dib plane(alpha);
                    returned = true;
                },
                stopAt);
            EXPECT_FALSE(returned) << stopAt;
            EXPECT_EQ(gpMemPool->used, used) << "stopped at turn " << stopAt;
        }
    }
}

}  // namespace
