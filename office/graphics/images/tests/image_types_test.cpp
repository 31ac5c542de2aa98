// Type recognition from bytes and extensions, and information read without decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/image_types.h"
#include "images_fixture.h"
#include "rt/engine_context.h"

namespace {

using images_testing::ImagesTest;

class ImageTypes : public ImagesTest {};

int TypeOf(const std::vector<uint8_t>& data, int total = -1)
{
    return GetImageHeaderType2(data.data(), static_cast<int>(data.size()),
                               total < 0 ? static_cast<int>(data.size()) : total);
}

TEST_F(ImageTypes, RecognitionOfWrittenFiles)
{
    struct Row {
        const char* file;
        int type2;
        int folded;
    } rows[] = {
        {"rgb8.png", 3, 3},       {"interlaced.png", 3, 3}, {"baseline.jpg", 1, 1},        {"progressive.jpg", 1, 1},
        {"cmyk.jpg", 1, 1},       {"zlib_bmp.bin", 14, 4},  {"zlib_wmf_zero.bin", 15, 10}, {"zlib_emf.bin", 16, 11},
        {"zlib_dib.bin", 17, 12}, {"gzip_wmf.bin", 18, 18}, {"gzip_wmf_zero.bin", 0, 0},   {"gzip_emf_wmf.bin", 19, 19},
        {"zlib_png.bin", 0, 0},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> data = Bytes(r.file);
        EXPECT_EQ(TypeOf(data), r.type2) << r.file;
        EXPECT_EQ(GetImageHeaderType(data.data(), static_cast<int>(data.size()), static_cast<int>(data.size())),
                  r.folded)
            << r.file;
    }
}

TEST_F(ImageTypes, FirstByteRows)
{
    auto bytes = [](std::initializer_list<int> values, size_t size) {
        std::vector<uint8_t> v(size, 0);
        size_t i = 0;
        for (int b : values) {
            v[i++] = static_cast<uint8_t>(b);
        }
        return v;
    };
    struct Row {
        std::vector<uint8_t> data;
        int type;
    } rows[] = {
        {bytes({0xFF, 0xD8, 0xFF}, 3 + 1), 1},
        {bytes({'G', 'I', 'F', '8', '9', 'a'}, 6), 2},
        {bytes({'G', 'I', 'F', '8', '8', 'a'}, 6), 0},
        {bytes({'B', 'M'}, 4), 4},
        {bytes({40, 0, 0, 0, 0x89, 'P', 'N', 'G'}, 8), 12},  // 40 wins over the tests after it
        {bytes({12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 24, 0}, 12), 12},
        {bytes({12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 16, 0}, 12), 0},
        {bytes({0x89, 'P', 'N', 'G'}, 4), 3},
        {bytes({0xD7, 0xCD, 0xC6, 0x9A}, 4), 10},
        {bytes({1, 0, 9, 0, 0, 3, 5, 0, 0, 0}, 10), 10},
        {bytes({1, 0, 9, 0, 0, 3, 0, 0, 0, 0}, 10), 0},  // a zero size is no WMF
        {bytes({'M', 'M', 0, 42}, 4), 9},
        {bytes({'I', 'I', 42, 0}, 4), 9},
        {bytes({0x0A, 5}, 4), 6},
        {bytes({0x0A, 0}, 4), 6},
        {bytes({0x0A, 1}, 4), 0},  // version 1 is no PCX
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TypeOf(r.data), r.type) << static_cast<int>(r.data[0]) << " " << r.data.size();
    }
    std::vector<uint8_t> emf(44, 0);
    std::memcpy(emf.data() + 40, " EMF", 4);
    EXPECT_EQ(TypeOf(emf), 11);
}

TEST_F(ImageTypes, ShortBuffersAreNeverReadPast)
{
    // Heap copies of exact length: any read past them is a sanitizer report.
    EXPECT_EQ(GetImageHeaderType2(nullptr, 10, 10), 0);
    std::vector<uint8_t> three = {0xFF, 0xD8, 0xFF};
    EXPECT_EQ(TypeOf(three), 0);  // a total under 4 bytes is nothing
    EXPECT_EQ(TypeOf(three, 100), 1);
    std::vector<uint8_t> emfCut(43, 0);
    EXPECT_EQ(TypeOf(emfCut), 0);
    std::vector<uint8_t> wmfCut = {1, 0, 9, 0, 0, 3, 5, 0, 0};
    EXPECT_EQ(TypeOf(wmfCut), 0);
    std::vector<uint8_t> dibCut = {12, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(TypeOf(dibCut), 0);
    std::vector<uint8_t> png = Bytes("rgb8.png");
    for (size_t n = 4; n < 108; n += 13) {
        std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_EQ(TypeOf(cut), 3) << n;
    }
    std::vector<uint8_t> zlibCut = Bytes("zlib_emf.bin");
    zlibCut.resize(zlibCut.size() - 6);
    EXPECT_EQ(TypeOf(zlibCut), 0);
}

TEST_F(ImageTypes, ExtensionRows)
{
    struct Row {
        const char* path;
        int type;
    } rows[] = {
        {"photo.JPG", 1}, {"a.jpeg", 1},    {"x.Bmp", 4},        {"x.gif", 2},     {"x.png", 3}, {"x.wmf", 10},
        {"x.emf", 11},    {"x.TIFF", 9},    {"x.tif", 9},        {"x.wbmp", 7},    {"x.pcx", 6}, {"x.wmz", 18},
        {"x.emz", 19},    {"x.png.bak", 0}, {"some.pngfile", 3}, {"notes.txt", 0}, {"xpngx", 0}, {"dir/file.png", 3},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetImageTypeFromExt(r.path), r.type) << r.path;
    }
    EXPECT_EQ(GetImageTypeFromExt(nullptr), 0);
}

TEST_F(ImageTypes, TypeCodeRows)
{
    for (int type : {1, 13, 20, 0x216, 0x3D4, 0x46A, 0x6E0, 0x6E4, 0x7A8, 0x542}) {
        EXPECT_TRUE(IsImageType(type)) << type;
    }
    for (int type : {0, 21, -1, 0x46B}) {
        EXPECT_FALSE(IsImageType(type)) << type;
    }
    const int ext[] = {21, 24, 25, 21, -1, 31, 30, -1, 26, 28, 29, -1, 24, 21, 28, 29, -1, 28, 29};
    for (int type = 1; type <= 19; ++type) {
        EXPECT_EQ(GetImageExtType(type), ext[type - 1]) << type;
    }
    EXPECT_EQ(GetImageExtType(0), -1);
    EXPECT_EQ(GetImageExtType(20), -1);
}

TEST_F(ImageTypes, InformationMatchesTheWriter)
{
    struct Row {
        const char* file;
        int type;
        int width;
        int height;
        uint32_t resolution;
        int bits;
        uint32_t transparent;
    } rows[] = {
        {"rgb8.png", 3, 37, 23, 96, 24, 0xFFFFFFFF},          {"rgba8.png", 3, 37, 23, 96, 32, 0x1000F7BE},
        {"greyalpha8.png", 3, 37, 23, 96, 16, 0x80000000},    {"palette8.png", 3, 37, 23, 96, 8, 0x80000007},
        {"baseline.jpg", 1, 500, 375, 96, 24, 0xFFFFFFFF},    {"grey.jpg", 1, 500, 375, 96, 8, 0xFFFFFFFF},
        {"density_cm.jpg", 1, 500, 375, 299, 24, 0xFFFFFFFF}, {"density_none.jpg", 1, 500, 375, 96, 24, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        for (bool fromFile : {false, true}) {
            tagIMG_INFO info{};
            std::vector<uint8_t> data = Bytes(r.file);
            int ok = fromFile ? GetImageInfoFile(Fixture(r.file).c_str(), &info)
                              : GetImageInfoPtr(data.data(), static_cast<int>(data.size()), &info);
            ASSERT_NE(ok, 0) << r.file;
            EXPECT_EQ(info.type, r.type) << r.file;
            EXPECT_EQ(info.width, r.width) << r.file;
            EXPECT_EQ(info.height, r.height) << r.file;
            EXPECT_EQ(info.planes, 1);
            EXPECT_EQ(info.xResolution, r.resolution) << r.file;
            EXPECT_EQ(info.yResolution, r.resolution) << r.file;
            EXPECT_EQ(info.bitDepth, r.bits) << r.file;
            EXPECT_EQ(info.transparent, r.transparent) << r.file;
        }
    }
}

TEST_F(ImageTypes, InformationFailures)
{
    tagIMG_INFO info{};
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(GetImageInfoFile(Scratch("missing.png").c_str(), &info), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_EQ(GetImageInfoPtr(text.data(), static_cast<int>(text.size()), &info), 0);
    // A name with a picture extension but other bytes: the extension decides, the reader refuses.
    std::string fake = Scratch("fake.JPG");
    WriteBytes(fake, text);
    EXPECT_EQ(GetImageInfoFile(fake.c_str(), &info), 0);
    std::vector<uint8_t> png = Bytes("rgb8.png");
    png.resize(20);  // the header chunk cut
    EXPECT_EQ(GetImageInfoPtr(png.data(), static_cast<int>(png.size()), &info), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

}  // namespace
