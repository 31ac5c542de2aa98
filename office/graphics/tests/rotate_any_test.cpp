// Drawing a 16-bit picture turned by any angle: PIL's nearest rotation as the judge, the
// half-and-half blend, and the box clipped to the target.
#include "graphics/dib.h"
#include "graphics/dib_rotate.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using RotateAny = ScaleTest;

constexpr uint16_t kBackground = 0x0020;  // never produced by the pattern below

Dib Pattern(int32_t width, int32_t height)
{
    return MakeDib(width, height, 16, [](int32_t x, int32_t y) -> uint32_t {
        return ((static_cast<uint32_t>(x * 31 + y * 17) * 2654435761u) >> 16) | 0x8000;
    });
}

// Pixels whose 3 x 3 neighbourhood holds the background in either picture sit within one
// pixel of the turned picture's edge, where the two rules may round apart.
bool NearEdge(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t width, int32_t height, int32_t x,
              int32_t y)
{
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                return true;
            }
            size_t i = static_cast<size_t>(ny) * width + nx;
            if (a[i] == kBackground || b[i] == kBackground) {
                return true;
            }
        }
    }
    return false;
}

// Whether two pattern values sit in adjacent source pixels.
bool SourceNeighbours(const _tBITMAPINFOHEADER* source, uint32_t a, uint32_t b)
{
    const int32_t width = DibWidth(source), height = DibHeight(source);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (PixelOf(source, x, y) != a) {
                continue;
            }
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    int32_t nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && PixelOf(source, nx, ny) == b) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

TEST_F(RotateAny, TurnedPicturesMatchPilNearestRotation)
{
    const double angles[] = {0, 30, 45, 90, 137.5, -20, 200};
    const int32_t width = 48, height = 36;
    Dib source = Pattern(width, height);
    JudgeBatch judge(Scratch("rotations"));
    std::vector<std::string> references;
    for (double angle : angles) {
        references.push_back(
            judge.Words("rotate", source.get(), std::to_string(angle) + " " + std::to_string(kBackground)));
    }
    judge.Run();
    for (size_t i = 0; i < std::size(angles); ++i) {
        SCOPED_TRACE(::testing::Message() << angles[i] << " degrees");
        Dib target = MakeDib(width, height, 16, [](int32_t, int32_t) -> uint32_t { return kBackground; });
        ASSERT_EQ(RotateBltInImage(target.get(), width / 2, height / 2, source.get(), angles[i], 0), 1);
        std::vector<uint32_t> ours = PixelsOf(target.get());
        std::vector<uint32_t> judged = ReadWords(references[i]);
        ASSERT_EQ(judged.size(), ours.size());
        int interior = 0;
        int ties = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                size_t k = static_cast<size_t>(y) * width + x;
                if (NearEdge(ours, judged, width, height, x, y)) {
                    continue;
                }
                ++interior;
                if (ours[k] != judged[k]) {
                    // PIL maps in 16.16 fixed point: where the exact position lies a hair from a
                    // source pixel's edge it may take the neighbour; never a farther pixel.
                    ASSERT_TRUE(SourceNeighbours(source.get(), ours[k], judged[k])) << "at " << x << ", " << y;
                    ++ties;
                }
            }
        }
        EXPECT_GT(interior, width * height / 4);
        EXPECT_LE(ties * 100, interior) << "more than rounding ties differ";
    }
}

TEST_F(RotateAny, TheBlendAveragesHalfAndHalf)
{
    Dib source = MakeDib(4, 4, 16, [](int32_t, int32_t) -> uint32_t { return 0xFFFF; });
    Dib target = MakeDib(8, 8, 16, [](int32_t, int32_t) -> uint32_t { return 0x0842; });
    ASSERT_EQ(RotateBltInImage(target.get(), 4, 4, source.get(), 0, 1), 1);
    // ((0xFFFF >> 1) & 0x7BEF) + ((0x0842 >> 1) & 0x7BEF): the low bit of each field is lost
    EXPECT_EQ(PixelOf(target.get(), 3, 3), 0x7BEFu + 0x0021u);
    EXPECT_EQ(PixelOf(target.get(), 1, 1), 0x0842u) << "outside the picture";
}

// The turned box is clipped to the target: a centre near a corner draws what falls inside.
TEST_F(RotateAny, TheBoxIsClippedToTheTarget)
{
    Dib source = Pattern(20, 20);
    Dib target = MakeDib(10, 10, 16, [](int32_t, int32_t) -> uint32_t { return kBackground; });
    ASSERT_EQ(RotateBltInImage(target.get(), 0, 0, source.get(), 90, 0), 1);
    // A quarter turn clockwise about the source's centre at the target's origin: target
    // (x, y) shows source (10 + y, 9 - x).
    EXPECT_EQ(PixelOf(target.get(), 0, 0), PixelOf(source.get(), 10, 9));
    EXPECT_EQ(PixelOf(target.get(), 9, 9), PixelOf(source.get(), 19, 0));
    EXPECT_EQ(RotateBltInImage(target.get(), -100, -100, source.get(), 30, 0), 0) << "nothing inside";
    Dib palette = MakeDib(4, 4, 8, [](int32_t, int32_t) -> uint32_t { return 0; });
    EXPECT_EQ(RotateBltInImage(target.get(), 5, 5, palette.get(), 30, 0), 0) << "8-bit source";
    EXPECT_EQ(RotateBltInImage(palette.get(), 2, 2, source.get(), 30, 0), 0) << "8-bit target";
}

}  // namespace
}  // namespace scale_testing
