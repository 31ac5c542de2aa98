#include "support/engine_pictures.h"

#include <climits>
#include <cstdlib>

#include "ebase/tq_units.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/testing/engine_floor.h"
#include "rt/try_frame.h"

namespace fuzz_pictures {

namespace {

// The phone's screen, which the sized loads fit pictures to.
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;

}  // namespace

void EnsureEngine()
{
    static const bool started = [] {
        rt_testing::StartEngineFloor();
        InstallMetafileHooks();
        gnLCDWidth = kScreenWidth;
        gnLCDHeight = kScreenHeight;
        return true;
    }();
    (void)started;
}

void ExpectNothingLeft(const std::function<void()>& decode)
{
    const long before = rt::HeapPoolBlocksInUse();
    FennikEscapePoint(0, [&] {
        decode();
        return 1;
    });
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
    if (rt::HeapPoolBlocksInUse() != before) {
        std::abort();  // a block of the engine's pool left behind
    }
}

void DecodeEveryWay(const uint8_t* data, size_t size, int type)
{
    if (size > INT_MAX) {
        return;
    }
    EnsureEngine();
    const int length = static_cast<int>(size);
    tagIMG_INFO info{};
    ExpectNothingLeft([&] { GetImageInfoPtr(data, length, &info); });
    const struct {
        int width, height;
    } targets[] = {{1, 1}, {64, 64}, {info.width, info.height}};
    for (const auto& t : targets) {
        ExpectNothingLeft([&] {
            _tBITMAPINFOHEADER* alpha = nullptr;
            _tBITMAPINFOHEADER* dib = LoadImagePtr(data, length, t.width, t.height, type, nullptr, nullptr, nullptr,
                                                   100, 0, &alpha, 1, nullptr);
            TqFree(dib);
            TqFree(alpha);
        });
    }
}

}  // namespace fuzz_pictures
