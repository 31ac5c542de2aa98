// Memory refused at every request of a rotation or scaling gives null or 0 with nothing
// leaked and the source (and the stretch target) unchanged; sizes past 32 bits are refused.
#include <cstring>
#include <functional>

#include "graphics/dib.h"
#include "graphics/dib_rotate.h"
#include "graphics/dib_scale.h"
#include "rt/mem_pool_seams.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using ScaleFailures = ScaleTest;

// Runs `operation` with the heap pool refusing its 1st, 2nd, ... request until a run needs
// no refusal; a refused small request ends the operation as the engine's escape point
// does. `check(result)` sees every run's result, refused or not.
void SweepRefusals(const std::function<bool()>& operation, const std::function<void(bool refused, bool result)>& check)
{
    for (long n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "request " << n << " refused");
        const long before = rt::HeapPoolBlocksInUse();
        bool result = false;
        const bool refused = dib_testing::WithRefusal(n, [&] { result = operation(); });
        check(refused, result);
        if (!refused) {
            EXPECT_GT(n, 1) << "the operation asked for no memory";
            return;
        }
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "a refused run leaked";
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// Each scaling and rotation returning a new DIB: every refusal gives null and leaves the
// source as it was.
TEST_F(ScaleFailures, NewBitmapsSurviveEveryRefusedAllocation)
{
    Dib source = MakeDib(60, 40, 16, [](int32_t x, int32_t y) { return SmoothRgb565(x, y, 60, 40); });
    const std::string before = BlockOf(source.get());
    struct Case {
        const char* what;
        std::function<_tBITMAPINFOHEADER*()> make;
    } cases[] = {
        {"shrink", [&] { return ScaleImagePtr(source.get(), 31, 17, nullptr); }},
        {"enlarge", [&] { return ScaleImagePtr(source.get(), 90, 70, nullptr); }},
        {"mixed", [&] { return ScaleImagePtr(source.get(), 100, 20, nullptr); }},
        {"same size", [&] { return ScaleImagePtr(source.get(), 60, 40, nullptr); }},
        {"crop", [&] { return ScaleCropImagePtr(source.get(), 5, 5, 30, 20, 45, 10); }},
        {"bilinear", [&] { return ScaleAlphaImagePtr(source.get(), 45, 50); }},
        {"quarter turn", [&] { return RotateImage(source.get(), 90); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepRefusals(
            [&] {
                Dib made(c.make());
                return made.get() != nullptr;
            },
            [&](bool refused, bool made) {
                EXPECT_EQ(made, !refused);
                EXPECT_EQ(BlockOf(source.get()), before);
            });
    }
}

TEST_F(ScaleFailures, AStretchRefusedMemoryLeavesTheTargetAsItWas)
{
    Dib source = MakeDib(40, 40, 16, [](int32_t x, int32_t y) { return SmoothRgb565(x, y, 40, 40); });
    for (auto size : {std::make_pair(70, 20), std::make_pair(20, 15), std::make_pair(70, 60)}) {
        SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
        Dib target = MakeDib(80, 80, 16, [](int32_t, int32_t) -> uint32_t { return 0x0841; });
        const std::string before = BlockOf(target.get());
        SweepRefusals(
            [&] {
                return StretchDIBImage(target.get(), 3, 4, size.first, size.second, source.get(), 0, 0, 40, 40, nullptr,
                                       0) == 1;
            },
            [&](bool refused, bool drawn) {
                EXPECT_EQ(drawn, !refused);
                if (refused) {
                    EXPECT_EQ(BlockOf(target.get()), before);
                }
            });
    }
}

// Sizes that wrap in 32 bits, negative sizes and headers describing no usable block are
// refused before anything is allocated or read.
TEST_F(ScaleFailures, SizesPast32BitsAndNegativeSizesAreRefused)
{
    Dib small = MakeDib(4, 4, 16, [](int32_t, int32_t) -> uint32_t { return 0x1234; });
    uint8_t huge[40] = {};
    SetDeviceDIB(huge, 100, 100, 16);
    const int32_t side = 60000;
    std::memcpy(huge + 4, &side, 4);
    std::memcpy(huge + 8, &side, 4);
    auto* hugeDib = reinterpret_cast<_tBITMAPINFOHEADER*>(huge);
    const long before = rt::HeapPoolBlocksInUse();
    EXPECT_EQ(ScaleImagePtr(hugeDib, 10, 10, nullptr), nullptr) << "60,000 x 60,000 source";
    EXPECT_EQ(ScaleAlphaImagePtr(hugeDib, 10, 10), nullptr);
    EXPECT_EQ(ScaleImagePtr(small.get(), 60000, 60000, nullptr), nullptr) << "60,000 x 60,000 target";
    EXPECT_EQ(ScaleAlphaImagePtr(small.get(), 60000, 60000), nullptr);
    EXPECT_EQ(ScaleImagePtr(small.get(), -4, 4, nullptr), nullptr);
    EXPECT_EQ(ScaleImagePtr(small.get(), 4, 0, nullptr), nullptr);
    EXPECT_EQ(ScaleCropImagePtr(small.get(), 0, 0, -2, 4, 2, 2), nullptr);
    EXPECT_EQ(ScaleImagePtr(nullptr, 4, 4, nullptr), nullptr);
    EXPECT_EQ(StretchDIBImage(small.get(), 0, 0, 2, 2, hugeDib, 0, 0, 60000, 60000, nullptr, 0), 0);
    EXPECT_EQ(CalcContributions(0x7fffffff, 1), nullptr) << "a table larger than an int";
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

}  // namespace
}  // namespace scale_testing
