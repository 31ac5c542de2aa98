// The image renderer's bitmaps: file kinds from the first bytes, fills by depth, 24- and 32-bit
// copies, transparency words, the one-colour shortcut, masks of the wrong length, tiled blits
// and creations under refused memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawing_fixture.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/veCBitmap.h"

namespace {

class ImageRenderer : public ComponentHeapTest {
protected:
    // A bitmap over a copy of `pixels`.
    veCBitmap* Make(int width, int height, int bits, std::vector<uint8_t> pixels, const uint16_t* palette = nullptr,
                    int paletteCount = 0)
    {
        PAL_DIB_INFO info{width, height, bits, pixels.data(), paletteCount, palette, 0, nullptr};
        return renderer.CreateDIBits(&info, 0, kDibCopyPixels);
    }
    static uint32_t Word(efIImageStreamObject* stream, int x, int y)
    {
        uint32_t word = 0;
        std::memcpy(&word, static_cast<palCImageStream*>(stream)->GetLine(y) + 4 * x, 4);
        return word;
    }

    eveImageRenderer renderer;
};

TEST_F(ImageRenderer, FileKindsFromTheFirstBytes)
{
    struct Row {
        std::vector<uint8_t> header;
        int answer, type;
    } rows[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, 1, 2},
        {{0x89, 0x50, 0x4E, 0x47}, 1, 6},
        {{0x47, 0x49, 0x46, 0x38, 0x39, 0x61}, 1, 3},
        {{0x00, 0x00, 0x01, 0x00}, 1, 39},
        {{0x00, 0x00, 0x00, 0x00}, 1, 5},
        {{'A', 'B', 'M'}, 1, 11},
        {{'B', 'M', 0x36}, 1, 4},
        {{0xAA, 0xFF}, 1, 1},
        {{0x0C, 0x0C, 0xF7}, 1, 28},
        {{'C', 'B', 'M'}, 1, 31},
        {{'D', 'M', 'F'}, 1, 12},
        {{'D', 'C', 'F'}, 1, 13},
        {{'S', 'I', 'S'}, 1, 7},
        {{'S', 'A', 'F'}, 1, 7},
        {{'V', 'I', 'S'}, 1, 8},
        {{0x80, 0x01}, 1, 10},
        {{0x58, 0x59, 0x5A}, 0, 0},
        {{0x00}, 0, 0},  // one byte is too short for the two-byte kinds
        {{'x', 'P', 'N'}, 0, 0},
    };
    for (const Row& row : rows) {
        int type = -1;
        EXPECT_EQ(renderer.IGetFileType(&type, row.header.data(), static_cast<uint32_t>(row.header.size())), row.answer)
            << std::hex << int(row.header[0]);
        EXPECT_EQ(type, row.type) << std::hex << int(row.header[0]);
    }
    int type = 0;
    EXPECT_EQ(renderer.IGetFileType(&type, nullptr, 4), 0);
}

TEST_F(ImageRenderer, FillsByDepth)
{
    struct Row {
        int bits, width;
        uint32_t color;
        std::vector<uint8_t> line;
    } rows[] = {
        {1, 11, 1, {0xFF, 0xE0}},
        {1, 11, 2, {0x00, 0x00}},
        {4, 3, 0x1A, {0xAA, 0xA0}},
        {8, 3, 0x1234, {0x34, 0x34, 0x34}},
        {16, 2, 0xABCDEF, {0xEF, 0xCD, 0xEF, 0xCD}},
        {24, 2, 0x112233, {0x11, 0x22, 0x33, 0x11, 0x22, 0x33}},
        {32, 1, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
    };
    for (const Row& row : rows) {
        PAL_DIB_INFO info{row.width, 2, row.bits, nullptr, 0, nullptr, 0, nullptr};
        veCBitmap* image = renderer.CreateDIBits(&info, row.color, kDibFill);
        ASSERT_NE(image, nullptr) << row.bits;
        for (int y = 0; y < 2; ++y) {
            const uint8_t* line = image->pixels->GetLine(y);
            EXPECT_EQ(std::vector<uint8_t>(line, line + row.line.size()), row.line) << row.bits << " bits";
        }
        renderer.DestroyImage(image);
    }
}

TEST_F(ImageRenderer, CopiesExpandRgb565AndTakeAlpha)
{
    const uint16_t palette[2] = {0xFFFF, 0x001F};
    struct Row {
        const char* name;
        int bits;
        std::vector<uint8_t> pixels;
        uint8_t opacity;
        bool transparentFirst;
        std::vector<uint8_t> mask;
        uint32_t first, second;  // the 32-bit copy's two pixels
    } rows[] = {
        {"16 bits, white stays short of 255", 16, {0xFF, 0xFF, 0x00, 0xF8}, 255, false, {}, 0xFFF8FCF8, 0xFFF80000},
        {"16 bits at opacity 128", 16, {0xFF, 0xFF, 0x00, 0xF8}, 128, false, {}, 0x80F8FCF8, 0x80F80000},
        {"16 bits, the transparent value", 16, {0xFF, 0xFF, 0x00, 0xF8}, 255, true, {}, 0x00F8FCF8, 0xFFF80000},
        {"8 bits through the palette and mask", 8, {0, 1}, 255, false, {0x80, 0x40}, 0x7FF8FCF8, 0x3F0000F8},
        {"4 bits, high nibble first", 4, {0x10}, 255, false, {}, 0xFF0000F8, 0xFFF8FCF8},
        {"32 bits at opacity 255",
         32,
         {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x10},
         255,
         false,
         {},
         0xFF112233,
         0xFF445566},
        {"32 bits at opacity 9",
         32,
         {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x10},
         9,
         false,
         {},
         0x09112233,
         0x09445566},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        veCBitmap* image = Make(2, 1, row.bits, row.pixels, row.bits <= 8 ? palette : nullptr, row.bits <= 8 ? 2 : 0);
        ASSERT_NE(image, nullptr);
        renderer.SetOpacity(image, row.opacity);
        if (row.transparentFirst) {
            const uint32_t white = 0x00FFFFFF;
            renderer.SetTransparencyColor(image, 1, &white);
        }
        if (!row.mask.empty()) {
            ASSERT_TRUE(image->SetAlphaMask(row.mask.data(), static_cast<uint32_t>(row.mask.size())));
        }
        efIImageStreamObject* copy = renderer.GetImageStream(image, kImageCopy32);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Word(copy, 0, 0), row.first);
        EXPECT_EQ(Word(copy, 1, 0), row.second);
        copy->Release();
        efIImageStreamObject* rgb = renderer.GetImageStream(image, kImageCopy24);
        const uint8_t* bytes = static_cast<palCImageStream*>(rgb)->GetLine(0);
        EXPECT_EQ((uint32_t{bytes[0]} << 16 | bytes[1] << 8 | bytes[2]), row.first & 0xFFFFFF);
        rgb->Release();
        renderer.DestroyImage(image);
    }
}

TEST_F(ImageRenderer, PremultipliedFillBuffer)
{
    veCBitmap* image = Make(1, 1, 16, {0xFF, 0xFF});
    renderer.SetOpacity(image, 128);
    uint8_t out[4] = {};
    efIImageStreamObject* copy = renderer.GetFillImageBuffer(kImageCopy32, image, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x7C, 0x7E, 0x7C, 0x80}));
    copy->Release();
    renderer.DestroyImage(image);
}

TEST_F(ImageRenderer, TransparencyWordsByDepth)
{
    const uint32_t red = 0x00FF0000;
    struct Row {
        int bits;
        uint32_t stored;
    } rows[] = {{16, 0x8000F800}, {32, 0x80FF0000}, {8, 0}, {24, 0}};
    for (const Row& row : rows) {
        PAL_DIB_INFO info{2, 2, row.bits, nullptr, 0, nullptr, 0, nullptr};
        veCBitmap* image = renderer.CreateDIBits(&info, 0, 0);
        renderer.SetTransparencyColor(image, 1, &red);
        EXPECT_EQ(image->transparency, row.stored) << row.bits;
        renderer.SetTransparencyColor(image, 0, &red);
        renderer.SetTransparencyColor(image, 1, nullptr);
        EXPECT_EQ(image->transparency, row.stored) << "ignored without a switch or colour";
        renderer.DestroyImage(image);
    }
}

TEST_F(ImageRenderer, OneColourShortcut)
{
    veCBitmap* white = Make(2, 2, 16, std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ(white->IsOneColor(), 1);
    EXPECT_EQ(white->GetOneColor(), 0xFFFFFFFFu);
    // A pixel written afterwards counts once the stream says it was refreshed.
    white->pixels->GetLine(1)[2] = 0x00;
    white->pixels->ISetRefreshState(1);
    EXPECT_EQ(white->IsOneColor(), 0);
    EXPECT_EQ(white->GetOneColor(), 0x00FFFFFFu);
    renderer.DestroyImage(white);

    const uint16_t palette[2] = {0x07E0, 0x001F};
    veCBitmap* indexed = Make(2, 1, 8, {1, 1}, palette, 2);
    const uint8_t uneven[2] = {10, 20};
    ASSERT_TRUE(indexed->SetAlphaMask(uneven, 2));
    EXPECT_EQ(indexed->IsOneColor(), 0) << "a mask of two values";
    renderer.DestroyImage(indexed);
    indexed = Make(2, 1, 8, {1, 1}, palette, 2);
    const uint8_t even[2] = {10, 10};
    ASSERT_TRUE(indexed->SetAlphaMask(even, 2));
    EXPECT_EQ(indexed->IsOneColor(), 1);
    EXPECT_EQ(indexed->GetOneColor(), 0x0AFF0000u) << "blue through the palette, alpha from the mask";
    renderer.DestroyImage(indexed);
}

TEST_F(ImageRenderer, MaskOfTheWrongLengthIsDropped)
{
    veCBitmap* image = Make(2, 2, 16, std::vector<uint8_t>(8, 0));
    const uint8_t three[3] = {1, 2, 3};
    EXPECT_FALSE(image->SetAlphaMask(three, 3));
    EXPECT_EQ(image->alphaMask, nullptr);
    EXPECT_EQ(image->alphaType, kVeAlphaNone);
    PAL_DIB_INFO info{2, 2, 16, nullptr, 0, nullptr, 3, three};
    veCBitmap* described = renderer.CreateDIBits(&info, 0, 0);
    EXPECT_EQ(described->alphaMask, nullptr);
    renderer.DestroyImage(described);
    renderer.DestroyImage(image);
}

TEST_F(ImageRenderer, EncodingIsRefused)
{
    veCBitmap* image = Make(1, 1, 16, {0, 0});
    int out = 0;
    EXPECT_EQ(renderer.EncodeImage(image, 6, nullptr, &out), 0x80000000u);
    EXPECT_EQ(renderer.EncodeImage(nullptr, 6, nullptr, &out), 0u);
    EXPECT_EQ(renderer.IGetOffScreenBufferHandle(nullptr, nullptr), 0x80000000u);
    renderer.DestroyImage(image);
}

TEST_F(ImageRenderer, FillStaysInsideTheImage)
{
    veCBitmap* image = Make(2, 2, 16, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(renderer.FillDIBits(image, 1000, 1000, 0x00FF0000), 1);
    for (int y = 0; y < 2; ++y) {
        const auto* line = reinterpret_cast<const uint16_t*>(image->pixels->GetLine(y));
        EXPECT_EQ(line[0], 0xF800);
        EXPECT_EQ(line[1], 0xF800);
    }
    renderer.DestroyImage(image);
}

TEST_F(ImageRenderer, CreationUnderRefusedMemoryLeavesNothing)
{
    for (long n = 1; n < 12; ++n) {
        const long before = common::ComponentHeapBlocksInUse();
        common::RefuseComponentHeapRequest(n);
        efIImageStreamObject* pixels = nullptr;
        efIImageStreamObject* alpha = nullptr;
        veCBitmap* image = renderer.CreateImage(8, 8, &pixels, &alpha);
        veCBitmap* offscreen = renderer.CreateImage(8, 8, nullptr, nullptr);
        common::RefuseComponentHeapRequest(0);
        if (image != nullptr) {
            EXPECT_NE(pixels, nullptr);
            EXPECT_NE(alpha, nullptr);
        }
        if (offscreen != nullptr) {
            EXPECT_NE(offscreen->GetFrameBuffer(), nullptr);
        }
        renderer.DestroyImage(image);
        renderer.DestroyImage(offscreen);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "refused at " << n;
    }
}

class TiledBlits : public DrawingTest<320, 130> {
protected:
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }

    eveImageRenderer images;
};

TEST_F(TiledBlits, TileSizeRepeatsTheImage)
{
    for (bool uniform : {true, false}) {
        std::fill(pixels.begin(), pixels.end(), 0);
        PAL_DIB_INFO info{100, 40, 16, nullptr, 0, nullptr, 0, nullptr};
        veCBitmap* image = images.CreateDIBits(&info, 0xF800, kDibFill);
        if (!uniform) {
            reinterpret_cast<uint16_t*>(image->pixels->GetLine(39))[99] = 0x001F;
        }
        const tq_tagPOINT at{0, 0};
        const tq_tagSIZE tile{250, 90};
        images.BitBlt(gc, image, &at, &tile, 0, 0);
        EXPECT_EQ(At(0, 0), 0xF800) << uniform;
        EXPECT_EQ(At(299, 0), 0xF800);
        EXPECT_EQ(At(299, 119), uniform ? 0xF800 : 0x001F) << "the last of 3 x 3 tiles";
        EXPECT_EQ(At(300, 0), 0) << "no fourth column";
        EXPECT_EQ(At(0, 120), 0) << "no fourth row";
        images.DestroyImage(image);
    }
}

}  // namespace
