// The picture decoders, one harness a format: the bytes as a picture of that format, its
// information and its memory loads at three targets, then the same bytes recognised by
// content when recognition takes them for another type. A decode that leaves a block of
// the engine's pool behind aborts.
#include <algorithm>
#include <climits>

#include "harness.h"
#include "images/image_types.h"
#include "support/engine_pictures.h"

namespace {

// Recognition runs too when it would take the bytes for another type (or none) than the
// harness's own.
int DecodeAs(int type, const uint8_t* data, size_t size)
{
    fuzz_pictures::DecodeEveryWay(data, size, type);
    const int length = static_cast<int>(std::min<size_t>(size, INT_MAX));
    if (GetImageHeaderType(data, length, length) != type) {
        fuzz_pictures::DecodeEveryWay(data, size, kImageNone);
    }
    return 0;
}

}  // namespace

int FuzzBmp(const uint8_t* data, size_t size) { return DecodeAs(kImageBmp, data, size); }
int FuzzGif(const uint8_t* data, size_t size) { return DecodeAs(kImageGif, data, size); }
int FuzzTiff(const uint8_t* data, size_t size) { return DecodeAs(kImageTiff, data, size); }
int FuzzPcx(const uint8_t* data, size_t size) { return DecodeAs(kImagePcx, data, size); }
int FuzzWbmp(const uint8_t* data, size_t size) { return DecodeAs(kImageWbmp, data, size); }
int FuzzPng(const uint8_t* data, size_t size) { return DecodeAs(kImagePng, data, size); }
int FuzzJpeg(const uint8_t* data, size_t size) { return DecodeAs(kImageJpeg, data, size); }
