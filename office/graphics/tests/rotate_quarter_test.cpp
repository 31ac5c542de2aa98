// Quarter turns against numpy.rot90 at every depth, the in-place turn through scratch
// memory, and what is refused.
#include <cstring>
#include <map>

#include "graphics/dib.h"
#include "graphics/dib_rotate.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using RotateQuarter = ScaleTest;

// Distinct values for every pixel the depth can tell apart; odd sizes leave sub-byte
// padding at the end of every row.
Dib Numbered(int32_t width, int32_t height, int bits)
{
    return MakeDib(width, height, bits, [&](int32_t x, int32_t y) -> uint32_t {
        uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + x * y);
        return bits == 16 ? v * 2654435761u >> 16 : v % (1u << bits);
    });
}

TEST_F(RotateQuarter, TurnsAtEveryDepthEqualNumpyRot90)
{
    const int depths[] = {1, 4, 8, 16};
    // numpy turns anticlockwise: our clockwise 90 is rot90(k = -1).
    const std::pair<int, int> angles[] = {{90, -1}, {180, 2}, {270, 1}};
    const int32_t width = 13, height = 7;
    JudgeBatch judge(Scratch("turns"));
    std::map<std::pair<int, int>, std::string> references;
    for (int bits : depths) {
        Dib source = Numbered(width, height, bits);
        for (auto angle : angles) {
            references[{bits, angle.first}] = judge.Words("rot90", source.get(), std::to_string(angle.second));
        }
    }
    judge.Run();
    for (int bits : depths) {
        Dib source = Numbered(width, height, bits);
        const std::string before = BlockOf(source.get());
        for (auto angle : angles) {
            SCOPED_TRACE(::testing::Message() << bits << "-bit, " << angle.first << " degrees");
            Dib turned(RotateImage(source.get(), angle.first));
            ASSERT_NE(turned.get(), nullptr);
            const bool exchanged = angle.first != 180;
            EXPECT_EQ(DibWidth(turned.get()), exchanged ? height : width);
            EXPECT_EQ(DibHeight(turned.get()), exchanged ? width : height);
            EXPECT_EQ(DibBitCount(turned.get()), bits);
            EXPECT_EQ(DibImageSize(turned.get()),
                      DibRowSize(turned.get()) * static_cast<uint32_t>(DibHeight(turned.get())));
            if (bits <= 8) {
                EXPECT_EQ(0, std::memcmp(DibPalette(turned.get()), DibPalette(source.get()),
                                         4 * DibPaletteEntries(source.get())))
                    << "palette carried over";
            }
            std::vector<uint32_t> expected = ReadWords(references[{bits, angle.first}]);
            EXPECT_EQ(PixelsOf(turned.get()), expected);
            // Padding bits at the row ends are clear, so equal pictures are equal blocks.
            Dib back(RotateImage(turned.get(), 360 - angle.first));
            ASSERT_NE(back.get(), nullptr);
            EXPECT_EQ(BlockOf(back.get()), before);
        }
        EXPECT_EQ(BlockOf(source.get()), before) << "the source is never changed";
    }
}

TEST_F(RotateQuarter, AQuarterTurnReadsTheFirstColumnFromTheBottomUp)
{
    Dib source = MakeDib(3, 2, 8, [](int32_t x, int32_t y) -> uint32_t { return 10 * y + x; });
    Dib turned(RotateBitmap90(source.get()));
    ASSERT_NE(turned.get(), nullptr);
    EXPECT_EQ(PixelsOf(turned.get()), (std::vector<uint32_t>{10, 0, 11, 1, 12, 2}));
    Dib back(RotateBitmap270(turned.get()));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(PixelsOf(back.get()), PixelsOf(source.get()));
    Dib half(RotateBitmap180(source.get()));
    ASSERT_NE(half.get(), nullptr);
    EXPECT_EQ(PixelsOf(half.get()), (std::vector<uint32_t>{12, 11, 10, 2, 1, 0}));
}

TEST_F(RotateQuarter, OtherAnglesAndDepthsGiveNothing)
{
    Dib source = Numbered(4, 3, 16);
    for (int angle : {0, 45, 360, -90, 91}) {
        EXPECT_EQ(RotateImage(source.get(), angle), nullptr) << angle;
    }
    // A 24-bit DIB as a decoder would leave it (the makers only make engine depths).
    std::vector<uint8_t> deep(40 + 4 * 3 * 3);
    const uint32_t fields[] = {40, 4, 3};
    std::memcpy(deep.data(), fields, sizeof fields);
    deep[12] = 1;   // planes
    deep[14] = 24;  // bit count
    EXPECT_EQ(DibBitCount(reinterpret_cast<_tBITMAPINFOHEADER*>(deep.data())), 24);
    EXPECT_EQ(RotateImage(reinterpret_cast<_tBITMAPINFOHEADER*>(deep.data()), 90), nullptr) << "24-bit";
    EXPECT_EQ(RotateBitmap180(nullptr), nullptr);
    // A header whose image would need 60,000 x 60,000 x 2 bytes describes no usable block.
    uint8_t huge[40] = {};
    SetDeviceDIB(huge, 100, 100, 16);
    const int32_t side = 60000;
    std::memcpy(huge + 4, &side, 4);
    std::memcpy(huge + 8, &side, 4);
    EXPECT_EQ(RotateImage(reinterpret_cast<_tBITMAPINFOHEADER*>(huge), 90), nullptr);
}

// The in-place turn gives what the copying turn gives, and a refused one changes nothing.
TEST_F(RotateQuarter, InPlaceTurnsUseScratchAndLeaveARefusedDibUntouched)
{
    for (int angle : {90, 180, 270}) {
        Dib dib = Numbered(5, 3, 16);
        Dib expected(RotateImage(dib.get(), angle));
        Dib scratch(MakeDeviceDIB(3, 5, 16));
        ASSERT_EQ(RotateImageDirect(dib.get(), angle, scratch.get()), 1) << angle;
        EXPECT_EQ(BlockOf(dib.get()), BlockOf(expected.get())) << angle;
    }
    Dib dib = Numbered(5, 3, 16);
    const std::string before = BlockOf(dib.get());
    Dib small(MakeDeviceDIB(2, 7, 16));  // 28 bytes for a 30-byte image
    Dib palette = Numbered(5, 3, 8);
    Dib roomy(MakeDeviceDIB(15, 3, 16));
    struct Case {
        const char* why;
        _tBITMAPINFOHEADER* dib;
        int angle;
        _tBITMAPINFOHEADER* scratch;
    } cases[] = {
        {"scratch too small", dib.get(), 90, small.get()},
        {"scratch is the DIB", dib.get(), 90, dib.get()},
        {"no scratch", dib.get(), 90, nullptr},
        {"45 degrees", dib.get(), 45, roomy.get()},
        {"8-bit DIB", palette.get(), 90, roomy.get()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RotateImageDirect(c.dib, c.angle, c.scratch), 0) << c.why;
    }
    EXPECT_EQ(BlockOf(dib.get()), before);
}

TEST_F(RotateQuarter, TheSquareAroundARectangleHoldsItAtAnyAngle)
{
    struct Case {
        int x, y, width, height, side;
        _TqRect rect;
    } cases[] = {
        {10, 20, 30, 40, 50, {0, 15, 49, 64}},
        {0, 0, 3, 3, 4, {-1, -1, 2, 2}},
        {5, 5, 0, 0, 0, {5, 5, 4, 4}},
    };
    for (const Case& c : cases) {
        _TqRect rect{};
        EXPECT_EQ(CalcRotateMaxRect(&rect, c.x, c.y, c.width, c.height), c.side);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
}

}  // namespace
}  // namespace scale_testing
