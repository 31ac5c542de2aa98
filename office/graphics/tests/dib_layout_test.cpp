// The engine DIB's layout, its makers, the transparent colour word and the colour helpers.
#include <cstring>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

using namespace dib_testing;

namespace {

class DibLayoutTest : public DibTest {};

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A 40-byte header written byte by byte at `at` inside `buffer`.
_tBITMAPINFOHEADER* HeaderAt(std::vector<uint8_t>& buffer, size_t at, int32_t width, int32_t height, uint16_t bits,
                             uint32_t compression, uint32_t colorsUsed, uint32_t size = 40)
{
    uint8_t* p = buffer.data() + at;
    Put32(p, size);
    Put32(p + 4, static_cast<uint32_t>(width));
    Put32(p + 8, static_cast<uint32_t>(height));
    p[12] = 1;
    p[13] = 0;
    p[14] = static_cast<uint8_t>(bits);
    p[15] = static_cast<uint8_t>(bits >> 8);
    Put32(p + 16, compression);
    Put32(p + 32, colorsUsed);
    return reinterpret_cast<_tBITMAPINFOHEADER*>(p);
}

TEST_F(DibLayoutTest, LayoutFollowsTheHeaderReadAtAnyAlignment)
{
    struct Row {
        int32_t width, height;
        uint16_t bits;
        uint32_t compression, colorsUsed;
        size_t rowSize, paletteEntries, pixelsAt;
        const char* why;
    } rows[] = {
        {3, 2, 1, 0, 0, 1, 2, 48, "1 bit: 2 entries, rows of one byte"},
        {9, 2, 1, 0, 0, 2, 2, 48, "1 bit: 9 pixels take two bytes"},
        {3, 2, 4, 0, 0, 2, 16, 104, "odd 4-bit width rounds the row up"},
        {5, 1, 8, 0, 7, 5, 7, 68, "a short palette moves the rows up"},
        {5, 3, 16, 3, 0, 10, 0, 52, "16 bits with bit fields: three mask words, no palette"},
        {5, 3, 16, 0, 0, 10, 0, 40, "16 bits without bit fields"},
        {2, 2, 24, 0, 0, 6, 0, 40, "24 bits: byte-aligned rows, not padded to 4"},
    };
    for (size_t at : {size_t{0}, size_t{1}, size_t{3}}) {
        for (const Row& r : rows) {
            std::vector<uint8_t> buffer(4096);
            _tBITMAPINFOHEADER* dib = HeaderAt(buffer, at, r.width, r.height, r.bits, r.compression, r.colorsUsed);
            DibLayout layout;
            ASSERT_TRUE(ReadDibLayout(dib, &layout)) << r.why;
            EXPECT_EQ(layout.rowSize, r.rowSize) << r.why;
            EXPECT_EQ(layout.paletteEntries, r.paletteEntries) << r.why;
            EXPECT_EQ(layout.pixels - buffer.data() - at, static_cast<ptrdiff_t>(r.pixelsAt)) << r.why;
            EXPECT_EQ(layout.blockSize, r.pixelsAt + r.rowSize * static_cast<size_t>(r.height)) << r.why;
            EXPECT_EQ(DibPixelAddress(dib, r.width - 1, r.height - 1),
                      layout.pixels + layout.rowSize * static_cast<size_t>(r.height - 1) + (r.width - 1) * r.bits / 8)
                << r.why;
            EXPECT_EQ(DibPixelAddress(dib, r.width, 0), nullptr) << r.why;
            EXPECT_EQ(DibPixelAddress(dib, 0, -1), nullptr) << r.why;
        }
    }
}

TEST_F(DibLayoutTest, HeadersThatDescribeNoUsableBlockAreRefused)
{
    struct Row {
        int32_t width, height;
        uint16_t bits;
        uint32_t colorsUsed, size;
        const char* why;
        uint32_t compression = 0;
    } rows[] = {
        {0, 5, 16, 0, 40, "zero width"},
        {5, 0, 16, 0, 40, "zero height"},
        {-5, 5, 16, 0, 40, "negative width"},
        {5, -5, 16, 0, 40, "negative height (bottom-up is not an engine DIB)"},
        {5, 5, 2, 0, 40, "2 bits is no depth here"},
        {5, 5, 16, 0, 12, "a core header"},
        {60000, 60000, 16, 0, 40, "7.2 GB of rows: refused, not wrapped"},
        {65536, 65536, 1, 0, 40, "512 MB of 1-bit rows plus headers still refused only past an int"},
        {1, 1, 8, 0x40000000, 40, "a palette of 2^30 entries"},
        {0x7FFFFFFF, 1, 32, 0, 40, "a row wider than an int"},
        {5, 5, 8, 0, 40, "run-length rows are no pixel rows", 1},
        {5, 5, 4, 0, 40, "4-bit run-length rows", 2},
        {5, 5, 16, 0, 40, "a JPEG inside the block", 4},
        {5, 5, 16, 0, 40, "a PNG inside the block", 5},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> buffer(64);
        _tBITMAPINFOHEADER* dib = HeaderAt(buffer, 0, r.width, r.height, r.bits, r.compression, r.colorsUsed, r.size);
        DibLayout layout;
        bool usable = ReadDibLayout(dib, &layout);
        if (r.width == 65536) {
            // 536,870,912 + 48 bytes: fits in an int, so it is a layout (never touched here).
            EXPECT_TRUE(usable) << r.why;
            continue;
        }
        EXPECT_FALSE(usable) << r.why;
        EXPECT_EQ(DibPixels(dib), nullptr) << r.why;
        EXPECT_EQ(DibRowSize(dib), 0u) << r.why;
    }
    DibLayout layout;
    EXPECT_FALSE(ReadDibLayout(nullptr, &layout));
    EXPECT_EQ(DibWidth(nullptr), 0);
}

TEST_F(DibLayoutTest, MakeDeviceDIBWritesTheHeaderAndChecksSizesIn64Bits)
{
    struct Row {
        int32_t width, height, bits;
        int madeBits;
        uint32_t compression;
        const char* why;
    } rows[] = {
        {3, 2, 16, 16, 3, "RGB565 with bit fields"},
        {3, 2, 0, 16, 3, "0 bits becomes 16"},
        {3, 2, 24, 16, 3, "24 bits becomes 16"},
        {3, 2, 32, 16, 3, "32 bits becomes 16"},
        {3, 2, 8, 8, 0, "8 bits keeps its palette"},
        {3, 2, 4, 4, 0, "4 bits"},
        {3, 2, 1, 1, 0, "1 bit"},
    };
    for (const Row& r : rows) {
        Dib dib(MakeDeviceDIB(r.width, r.height, r.bits));
        ASSERT_TRUE(dib) << r.why;
        EXPECT_EQ(DibSizeField(dib.get()), 40u);
        EXPECT_EQ(DibWidth(dib.get()), r.width);
        EXPECT_EQ(DibHeight(dib.get()), r.height);
        EXPECT_EQ(DibPlanes(dib.get()), 1);
        EXPECT_EQ(DibBitCount(dib.get()), r.madeBits) << r.why;
        EXPECT_EQ(DibCompression(dib.get()), r.compression) << r.why;
        EXPECT_EQ(DibImageSize(dib.get()), static_cast<uint32_t>(TqIMAGESIZE(dib.get(), 8))) << r.why;
        EXPECT_EQ(DibColorsUsed(dib.get()), 0u);
        EXPECT_EQ(DibColorsImportant(dib.get()), 0u) << "word 36 is a count, 0 here";
        EXPECT_EQ(DibBlockSize(dib.get()), static_cast<size_t>(TqDIBSIZE(dib.get(), 8))) << r.why;
        if (r.compression == 3) {
            const uint8_t* masks = reinterpret_cast<const uint8_t*>(dib.get()) + 40;
            EXPECT_EQ(std::vector<uint8_t>(masks, masks + 12), std::vector<uint8_t>(12, 0)) << r.why;
        }
    }
    struct Bad {
        int32_t width, height, bits;
        const char* why;
    } bad[] = {
        {0, 5, 16, "zero width"},
        {5, 0, 16, "zero height"},
        {-3, 5, 16, "negative width"},
        {5, -3, 16, "negative height"},
        {60000, 60000, 16, "wraps in 32 bits"},
        {46341, 46341, 8, "2^31 bytes of 8-bit rows"},
        {5, 5, -8, "negative depth"},
    };
    for (const Bad& b : bad) {
        long before = rt::HeapPoolBlocksInUse();
        EXPECT_EQ(MakeDeviceDIB(b.width, b.height, b.bits), nullptr) << b.why;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << b.why;
    }
}

TEST_F(DibLayoutTest, MakeDeviceDIBGivesNullWhenMemoryIsRefused)
{
    for (auto size : {std::pair{4, 4}, std::pair{200, 200}}) {
        const int w = size.first, h = size.second;
        long before = rt::HeapPoolBlocksInUse();
        _tBITMAPINFOHEADER* made = nullptr;
        EXPECT_TRUE(WithRefusal(1, [&] { made = MakeDeviceDIB(w, h, 16); }));
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
}

TEST_F(DibLayoutTest, SetDeviceDIBWritesAHeaderIntoTheCallersBuffer)
{
    std::vector<uint8_t> buffer(41, 0xEE);
    _tBITMAPINFOHEADER* dib = SetDeviceDIB(buffer.data() + 1, 5, 3, 24);
    ASSERT_EQ(reinterpret_cast<uint8_t*>(dib), buffer.data() + 1);
    EXPECT_EQ(DibBitCount(dib), 16);
    EXPECT_EQ(DibCompression(dib), 0u);
    EXPECT_EQ(DibImageSize(dib), 30u);
    EXPECT_EQ(buffer[0], 0xEE) << "nothing written before the buffer";
    EXPECT_EQ(SetDeviceDIB(nullptr, 5, 3, 16), nullptr);
    std::vector<uint8_t> untouched(40, 0xEE);
    EXPECT_EQ(SetDeviceDIB(untouched.data(), -5, 3, 16), nullptr);
    EXPECT_EQ(SetDeviceDIB(untouched.data(), 60000, 60000, 16), nullptr);
    EXPECT_EQ(untouched, std::vector<uint8_t>(40, 0xEE)) << "a refused header writes nothing";
}

TEST_F(DibLayoutTest, TheTransparentColourWordNamesItsKind)
{
    struct Row {
        uint32_t word;
        TransparentKind kind;
        int sourceBits;
        bool active, byIndex;
        uint32_t index;
        uint16_t color;
        const char* why;
    } rows[] = {
        {0xFFFFFFFF, TransparentKind::None, 8, false, false, 0, 0, "-1 is no key"},
        {0x80000005, TransparentKind::PaletteIndex, 8, true, true, 5, 0, "index 5 of an 8-bit source"},
        {0x80000005, TransparentKind::PaletteIndex, 1, true, true, 1, 0, "index 5 masked to 1 bit"},
        {0x80000013, TransparentKind::PaletteIndex, 4, true, true, 3, 0, "index 19 masked to 4 bits"},
        {0x80000005, TransparentKind::PaletteIndex, 16, false, false, 0, 0, "an index means nothing to RGB565"},
        {0x1000F7BE, TransparentKind::Rgb565, 16, true, false, 0, 0xF7BE, "RGB565 in the low half"},
        {0x00F7F7F7, TransparentKind::Rgb, 16, true, false, 0, 0xF7BE, "the engine's key as 0x00BBGGRR"},
        {0x000000FF, TransparentKind::Rgb, 16, true, false, 0, 0xF800, "red is the low byte"},
        {0x00FF0000, TransparentKind::Rgb, 16, true, false, 0, 0x001F, "blue is the third byte"},
        {0x000000FF, TransparentKind::Rgb, 8, false, false, 0, 0, "a colour key means nothing to a palette source"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TransparentColorKind(r.word), r.kind) << r.why;
        ColorKey key = ResolveColorKey(r.word, r.sourceBits);
        EXPECT_EQ(key.active, r.active) << r.why;
        EXPECT_EQ(key.byIndex, r.byIndex) << r.why;
        if (key.byIndex) {
            EXPECT_EQ(key.index, r.index) << r.why;
        } else if (key.active) {
            EXPECT_EQ(key.color565, r.color) << r.why;
        }
    }
    EXPECT_EQ(TransparentIndexWord(7), 0x80000007u);
    EXPECT_EQ(TransparentIndex(0x80000007u), 7u);
    EXPECT_EQ(TransparentRgb565Word(0xF7BE), 0x1000F7BEu);
    EXPECT_EQ(ColorWordTo565(kEngineTransparentColor), kEngineTransparent565);
}

TEST_F(DibLayoutTest, ColourHelpersConvertEachByteOrder)
{
    const uint8_t bytes[] = {0x10, 0x84, 0xF8, 0x00, 0xFF, 0x00, 0x08, 0x00};
    // As blue, green, red (+ reserved): red 0xF8, green 0x84, blue 0x10.
    EXPECT_EQ(RGBQuadTo16Bit(bytes), 0xFC22);
    // Read the other way round: red 0x10, blue 0xF8.
    EXPECT_EQ(BGRQuadTo16Bit(bytes), 0x143F);
    EXPECT_EQ(RGBToWord(bytes), 0x143F);
    EXPECT_EQ(BGRToWord(bytes), 0xFC22);
    uint16_t quads[2];
    RGBQuadTo16Bit(bytes, 2, quads);
    EXPECT_EQ(quads[0], 0xFC22);
    EXPECT_EQ(quads[1], 0x081F);  // red 8, green 0, blue 255
    BGRQuadTo16Bit(bytes, 2, quads);
    EXPECT_EQ(quads[1], 0xF801);
    uint16_t row[2];
    RGBTo16Bit(bytes, 2, row);
    EXPECT_EQ(row[0], 0x143F);
    EXPECT_EQ(row[1], 0x07E0);
    BGRTo16Bit(bytes, 2, row);
    EXPECT_EQ(row[0], 0xFC22);
    EXPECT_EQ(row[1], 0x07E0);
}

TEST_F(DibLayoutTest, WordToRGBMakesAllOnesFields255)
{
    struct Row {
        uint16_t pixel;
        uint8_t blue, green, red;
    } rows[] = {
        {0xFFFF, 255, 255, 255}, {0x0000, 0, 0, 0},   {0xF800, 0, 0, 255},
        {0x7BEF, 120, 124, 120}, {0x07E0, 0, 255, 0}, {0x841F, 255, 128, 128},
    };
    for (const Row& r : rows) {
        uint8_t bgr[3] = {1, 2, 3};
        WordToRGB(bgr, r.pixel);
        EXPECT_EQ(bgr[0], r.blue) << std::hex << r.pixel;
        EXPECT_EQ(bgr[1], r.green) << std::hex << r.pixel;
        EXPECT_EQ(bgr[2], r.red) << std::hex << r.pixel;
    }
    uint32_t sums[3] = {1, 2, 3};
    WordToRGBAdd(sums, 0x841F, 10);
    EXPECT_EQ(sums[0], 1u + 10 * (16 << 3 | 7));
    EXPECT_EQ(sums[1], 2u + 10 * (32 << 2 | 3));
    EXPECT_EQ(sums[2], 3u + 10 * (31 << 3 | 7));
}

TEST_F(DibLayoutTest, CopiesAreSafeInBothDirectionsAndAtAnyAlignment)
{
    for (auto copy : {&CopyMem, &MemCopyFast}) {
        for (int from : {0, 1, 4}) {
            for (int to : {0, 3, 4, 8}) {
                for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{10}}) {
                    std::vector<uint8_t> buffer(32);
                    for (size_t i = 0; i < buffer.size(); ++i) {
                        buffer[i] = static_cast<uint8_t>(i);
                    }
                    std::vector<uint8_t> expected = buffer;
                    std::vector<uint8_t> part(expected.begin() + from,
                                              expected.begin() + from + static_cast<long>(length));
                    std::copy(part.begin(), part.end(), expected.begin() + to);
                    copy(buffer.data() + to, buffer.data() + from, length);
                    EXPECT_EQ(buffer, expected) << from << " -> " << to << " x " << length;
                }
            }
        }
    }
}

TEST_F(DibLayoutTest, PaletteIndexesPastTheTableReadEntryZero)
{
    Dib dib = MakeDib(4, 1, 8, 7, 3);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib.get(), &layout));
    EXPECT_EQ(DibPaletteColor565(layout, 2), RGBQuadTo16Bit(layout.palette + 8));
    EXPECT_EQ(DibPaletteColor565(layout, 3), RGBQuadTo16Bit(layout.palette));
    EXPECT_EQ(DibPaletteColor565(layout, 255), RGBQuadTo16Bit(layout.palette));
}

}  // namespace
