// PNG pictures into compact bitmaps, judged by Pillow: every colour type and depth Pillow reads
// (palette with and without tRNS, grey of 1 to 16 bits, RGB of 8 and 16 bits, alpha, interlaced,
// behind a MacBinary header) decodes to Pillow's pixels as indices, RGB565 and masks; every
// truncation, every flipped byte and every refused heap request fails without a bitmap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/veCBitmap.h"
#include "shell_graphics/veCBitmapDecoder_PNG.h"
#include "tools_common/run_command.h"

namespace {

struct PngCase {
    std::string name;
    int width = 0, height = 0, depth = 0;
    std::vector<uint8_t> palette, pixels, mask;  // mask empty: every pixel opaque
};

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PngPictures : public ComponentHeapTest {
public:
    static void SetUpTestSuite()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/png-cases-XXXXXX";
        folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        const auto outcome = vorn::tools::run_command(
            std::string(VORN_SYSTEM_PYTHON) + " " +
            vorn::tools::shell_quoted(std::string(GRADIENT_JUDGES_DIR) + "/pillow_png_cases.py") + " " +
            vorn::tools::shell_quoted(folder_));
        std::istringstream lines(outcome.out);
        std::string name, palette, pixels, mask;
        PngCase c;
        while (lines >> c.name >> c.width >> c.height >> c.depth >> palette >> pixels >> mask) {
            c.palette = FromHex(palette);
            c.pixels = FromHex(pixels);
            c.mask = FromHex(mask);
            cases_.push_back(c);
        }
    }
    static void TearDownTestSuite()
    {
        if (!folder_.empty()) {
            vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder_));
        }
    }

protected:
    static std::vector<uint8_t> File(const std::string& name) { return ReadFile(folder_ + "/" + name + ".png"); }

    // The renderer's decode of the bytes: its result word, and the bitmap or null.
    tqResult Decode(std::vector<uint8_t> bytes, veCBitmap** out, const tq_tagSIZE* target = nullptr)
    {
        palCStream stream;
        stream.ISetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
        tq_tagSIZE size{};
        *out = nullptr;
        const tq_tagSIZE none{0, 0};
        return renderer.DecodeImageEx(6, &stream, static_cast<uint32_t>(bytes.size()), nullptr, &size,
                                      target != nullptr ? target : &none, out);
    }

    static std::vector<uint8_t> Lines(palCImageStream* stream, int height)
    {
        PAL_IMAGESTREAM_INFO info{};
        stream->IGetInfo(&info);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < height; ++y) {
            const uint8_t* line = stream->GetLine(y);
            bytes.insert(bytes.end(), line, line + info.stride);
        }
        return bytes;
    }

    eveImageRenderer renderer;
    static inline std::string folder_;
    static inline std::vector<PngCase> cases_;
};

TEST_F(PngPictures, DecodeToPillowsPixels)
{
    ASSERT_EQ(cases_.size(), 21u) << "the Pillow case writer failed";
    for (const PngCase& c : cases_) {
        SCOPED_TRACE(c.name);
        veCBitmap* bitmap = nullptr;
        ASSERT_EQ(Decode(File(c.name), &bitmap), kBitmapOk);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetWidth(), c.width);
        EXPECT_EQ(bitmap->GetHeight(), c.height);
        EXPECT_EQ(bitmap->bitsPerPixel, c.depth);
        EXPECT_EQ(Lines(bitmap->pixels, c.height), c.pixels);
        const std::vector<uint8_t> palette(reinterpret_cast<const uint8_t*>(bitmap->palette),
                                           reinterpret_cast<const uint8_t*>(bitmap->palette + bitmap->paletteCount));
        EXPECT_EQ(palette, c.palette);
        if (c.mask.empty()) {
            EXPECT_EQ(bitmap->alphaMask, nullptr);
        } else {
            ASSERT_NE(bitmap->alphaMask, nullptr);
            EXPECT_EQ(Lines(bitmap->alphaMask, c.height), c.mask);
        }
        EXPECT_EQ(bitmap->alphaType, c.depth == 4 ? kVeAlphaNone : kVeAlphaMask);
        renderer.DestroyImage(bitmap);
    }
}

TEST_F(PngPictures, TargetSizeScalesByNearestPixel)
{
    const tq_tagSIZE target{26, 14};
    veCBitmap* bitmap = nullptr;
    ASSERT_EQ(Decode(File("rgba"), &bitmap, &target), kBitmapOk);
    veCBitmap* bare = nullptr;
    ASSERT_EQ(Decode(File("rgba"), &bare), kBitmapOk);
    EXPECT_EQ(bitmap->GetWidth(), 26);
    EXPECT_EQ(bitmap->GetHeight(), 14);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 26; ++x) {
            const auto* big = reinterpret_cast<const uint16_t*>(bitmap->pixels->GetLine(y));
            const auto* small = reinterpret_cast<const uint16_t*>(bare->pixels->GetLine(y / 2));
            ASSERT_EQ(big[x], small[x / 2]) << x << ", " << y;
            ASSERT_EQ(bitmap->alphaMask->GetLine(y)[x], bare->alphaMask->GetLine(y / 2)[x / 2]);
        }
    }
    renderer.DestroyImage(bitmap);
    renderer.DestroyImage(bare);
}

TEST_F(PngPictures, SizeFromTheHeaderAlone)
{
    // The chunks up to the first pixel data are read, no more.
    std::vector<uint8_t> bytes = File("macbinary");
    bytes.resize(128 + 33 + 8);
    palCStream stream;
    stream.ISetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
    tq_tagSIZE size{};
    EXPECT_EQ(renderer.GetImageSizeEx(6, &stream, 0, &size), 1u);
    EXPECT_EQ(size.cx, 13);
    EXPECT_EQ(size.cy, 7);
    EXPECT_EQ(renderer.GetImageSizeEx(2, &stream, 0, &size), 0u) << "no decoder for the type";
    EXPECT_EQ(renderer.GetImageSizeEx(6, &stream, 0, nullptr), 0u);
}

// Every prefix of a file and every byte of it turned over is a damaged picture.
TEST_F(PngPictures, EveryTruncationAndFlippedByteFails)
{
    for (const char* name : {"palette2_trns", "rgba_interlaced", "grey16"}) {
        const std::vector<uint8_t> whole = File(name);
        ASSERT_FALSE(whole.empty());
        for (size_t length = 0; length < whole.size(); ++length) {
            veCBitmap* bitmap = nullptr;
            EXPECT_EQ(Decode({whole.begin(), whole.begin() + static_cast<long>(length)}, &bitmap), kBitmapDecodeFailed)
                << name << " cut at " << length;
            EXPECT_EQ(bitmap, nullptr);
            delete bitmap;
        }
        for (size_t at = 0; at < whole.size(); ++at) {
            std::vector<uint8_t> flipped = whole;
            flipped[at] ^= 0xFF;
            veCBitmap* bitmap = nullptr;
            EXPECT_EQ(Decode(flipped, &bitmap), kBitmapDecodeFailed) << name << " flipped at " << at;
            EXPECT_EQ(bitmap, nullptr);
            delete bitmap;
        }
    }
}

TEST_F(PngPictures, RefusedMemoryAtEachStepFailsCleanly)
{
    for (const char* name : {"palette4_trns", "rgba_interlaced", "grey1"}) {
        const std::vector<uint8_t> whole = File(name);
        bool decoded = false;
        for (long n = 1; !decoded && n < 64; ++n) {
            const long before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
            veCBitmap* bitmap = nullptr;
            const tqResult result = Decode(whole, &bitmap);
            common::RefuseComponentHeapRequest(0);
            decoded = result == kBitmapOk;
            EXPECT_EQ(decoded, bitmap != nullptr) << name << " refused at " << n;
            EXPECT_NE(result, 0u);
            renderer.DestroyImage(bitmap);
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << name << " refused at " << n;
        }
        EXPECT_TRUE(decoded) << name;
    }
}

TEST_F(PngPictures, TransparentColoursOfGreyAndRgb)
{
    struct Row {
        const char* name;
        uint32_t word;
    } rows[] = {
        {"rgb_trns", 0x800011AA},    // (0x12, 0x34, 0x56) in RGB565
        {"rgb16_trns", 0x8000F070},  // the high bytes (0xF0, 0x0F, 0x80)
        {"grey16_trns", 0x80000012},
    };
    for (const Row& row : rows) {
        veCBitmap* bitmap = nullptr;
        ASSERT_EQ(Decode(File(row.name), &bitmap), kBitmapOk) << row.name;
        EXPECT_EQ(bitmap->transparency, row.word) << row.name;
        renderer.DestroyImage(bitmap);
    }
}

TEST_F(PngPictures, SidesBeyondTheLimitAreRefused)
{
    veCBitmap* bitmap = nullptr;
    ASSERT_EQ(Decode(File("wide4096"), &bitmap), kBitmapOk);
    EXPECT_EQ(bitmap->GetWidth(), 4096);
    renderer.DestroyImage(bitmap);
    for (const char* name : {"wide4097", "tall4097", "huge"}) {
        EXPECT_EQ(Decode(File(name), &bitmap), kBitmapDecodeFailed) << name;
        EXPECT_EQ(bitmap, nullptr);
    }
}

TEST_F(PngPictures, MissingArgumentsAndOtherTypes)
{
    const std::vector<uint8_t> bytes = File("rgb");
    palCStream stream;
    std::vector<uint8_t> copy = bytes;
    stream.ISetBuffer(copy.data(), static_cast<unsigned int>(copy.size()));
    veCBitmap* bitmap = nullptr;
    EXPECT_EQ(renderer.DecodeImage(6, nullptr, 0, nullptr, nullptr, &bitmap), 0u);
    EXPECT_EQ(renderer.DecodeImage(2, &stream, 0, nullptr, nullptr, &bitmap), kBitmapDecodeFailed);
    EXPECT_EQ(renderer.DecodeImageEx(6, &stream, 0, nullptr, nullptr, nullptr, &bitmap), kBitmapMissingArgument);
    veCBitmapDecoder_PNG* decoder = new veCBitmapDecoder_PNG;
    EXPECT_EQ(decoder->IDecode(&stream, 0, nullptr, nullptr), kBitmapMissingArgument);
    decoder->Release();
}

}  // namespace
