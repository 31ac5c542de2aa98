// The UI's PNG decoding: the input as a picture, decoded at its own size and again scaled to
// 7 x 5, each bitmap turned into its 24- and 32-bit copies; a component block left behind
// aborts.
#include <cstdlib>

#include "common/component_heap.h"
#include "harness.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/veCBitmap.h"

namespace {

void DecodeAndConvert(eveImageRenderer& renderer, const uint8_t* data, size_t size, const tq_tagSIZE& target)
{
    palCStream stream;
    stream.ISetBuffer(const_cast<uint8_t*>(data), static_cast<unsigned int>(size));
    veCBitmap* bitmap = nullptr;
    renderer.DecodeImageEx(6, &stream, static_cast<uint32_t>(size), nullptr, nullptr, &target, &bitmap);
    if (bitmap == nullptr) {
        return;
    }
    for (int kind : {kImageCopy24, kImageCopy32}) {
        if (efIImageStreamObject* copy = renderer.GetImageStream(bitmap, kind)) {
            copy->Release();
        }
    }
    renderer.DestroyImage(bitmap);
}

}  // namespace

int FuzzUiPng(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    const long blocks = common::ComponentHeapBlocksInUse();
    {
        eveImageRenderer renderer;
        DecodeAndConvert(renderer, data, size, {0, 0});
        DecodeAndConvert(renderer, data, size, {7, 5});
    }
    if (common::ComponentHeapBlocksInUse() != blocks) {
        std::abort();
    }
    return 0;
}
