// The WMF and EMF player: the bytes as a metafile, measured, rendered into bitmaps at
// 1 x 1, 64 x 64 and its nominal size (held to 512 a side, the page's largest), and played
// onto a page through the crop of the entry point. A playback that leaves a block of the
// engine's pool behind aborts.
#include <algorithm>
#include <climits>

#include "graphics/dib.h"
#include "graphics/tq_bitmap.h"
#include "harness.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"
#include "rt/mem_pool.h"
#include "support/engine_pictures.h"

namespace {

constexpr int kLargestSide = 512;
constexpr int kPageSide = 64;

void PlayOntoAPage(const uint8_t* data, int length, int type)
{
    _tBITMAPINFOHEADER* page = MakeDeviceDIB(kPageSide, kPageSide, 16);
    if (page == nullptr) {
        return;
    }
    static const double kCrop[4] = {0.125, 0.25, 0.125, 0};
    {
        TqDC context;
        _TqBitmap target{page};
        if (context.setBitmapDC(&target) == 1) {
            for (const double* crop : {static_cast<const double*>(nullptr), kCrop}) {
                DrawPtrMeta(&context, _TqRect{-8, 4, 56, 60}, data, length, 0, type, nullptr, nullptr, crop);
            }
            context.clearBitmapDC();
        }
    }
    TqFree(page);
}

}  // namespace

int FuzzMetafile(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    const int length = static_cast<int>(size);
    tagIMG_INFO info{};
    fuzz_pictures::ExpectNothingLeft([&] { GetWmfMemInfo(data, length, &info); });
    const int type = info.type == kImageEmf ? kImageEmf : kImageWmf;
    const struct {
        int width, height;
    } targets[] = {{1, 1},
                   {kPageSide, kPageSide},
                   {std::clamp(info.width, 1, kLargestSide), std::clamp(info.height, 1, kLargestSide)}};
    for (const auto& t : targets) {
        fuzz_pictures::ExpectNothingLeft([&] {
            uint32_t transparent = 0;
            TqFree(ReadPtrWmf(data, length, 0, t.width, t.height, &transparent));
        });
    }
    fuzz_pictures::ExpectNothingLeft([&] { PlayOntoAPage(data, length, type); });
    return 0;
}
