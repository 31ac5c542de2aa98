// Pictures read from a compound-file stream with crop and adjustments: the bytes are read
// once into a heap block and decoded by the memory load, so that every format goes through
// the one decoder path.
#include <cstdint>

#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "graphics/dib.h"
#include "images/image_crop.h"
#include "images/image_load.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// Puts the stream back where it was, however the load ends.
struct StreamPositionKeeper {
    SvStream& stream;
    uint32_t position;
    ~StreamPositionKeeper() { stream.Seek(position); }
};

// Whether a block of width × height 16-bit pixels can be had just now.
bool DecodeRoomProbe(int32_t width, int32_t height)
{
    const int64_t bytes = static_cast<int64_t>(width > 0 ? width : 1) * (height > 0 ? height : 1) * 2;
    if (bytes > INT32_MAX) {
        return false;
    }
    void* probe = TqMalloc(static_cast<int>(bytes));
    TqFree(probe);
    return probe != nullptr;
}

// The memory load at falling ratios until something decodes or nothing more can be tried.
_tBITMAPINFOHEADER* DecodeAtFallingRatios(const uint8_t* bytes, int length, int32_t width, int32_t height, int type,
                                          uint32_t* transparent, tagDrawTarget_Info* target, _tBITMAPINFOHEADER** alpha,
                                          int tiffArgument)
{
    for (int ratio = g_nScaleRatioInLoading; ratio > 1; ratio -= 5) {
        g_FennikThreadAtom.errorCode = 1;
        _tBITMAPINFOHEADER* dib = LoadImagePtrYield(bytes, length, width, height, type, transparent, nullptr, target,
                                                    ratio, 0, alpha, tiffArgument, nullptr);
        if (dib != nullptr || g_FennikThreadAtom.errorCode == 1) {
            return dib;
        }
    }
    return nullptr;
}

// Crops the picture (and its alpha plane) by the fractions; the old bitmaps are freed when
// new ones came.
_tBITMAPINFOHEADER* CropDecoded(_tBITMAPINFOHEADER* dib, double left, double top, double right, double bottom,
                                uint32_t* transparent, _tBITMAPINFOHEADER** alpha)
{
    if (*transparent == UINT32_MAX) {
        *transparent = 0xF7F7F7;
    }
    TqPoolBlock source(dib);  // freed if the crop unwinds
    _tBITMAPINFOHEADER* cropped = cropImage(dib, left, right, top, bottom, transparent);
    if (cropped == dib) {
        source.release();
    }
    if (alpha != nullptr && *alpha != nullptr) {
        _tBITMAPINFOHEADER* croppedAlpha = cropAlpha(*alpha, left, right, top, bottom);
        if (croppedAlpha != nullptr && croppedAlpha != *alpha) {
            TqFree(*alpha);
            *alpha = croppedAlpha;
        }
    }
    return cropped;
}

void AdjustDecoded(_tBITMAPINFOHEADER* dib, int brightness, int contrast, int colorMode, uint32_t transparent)
{
    tagImageEffect effect;
    effect.brightness = static_cast<int16_t>(brightness);
    effect.contrast = static_cast<int16_t>(contrast);
    effect.blackWhite = colorMode == 3 ? 1 : 0;
    effect.watermark = colorMode == 4 ? 1 : 0;
    effect.greyscale = colorMode == 2 ? 1 : 0;
    ApplyImageEffect(dib, &effect, transparent);
}

}  // namespace

namespace {

// The `length` bytes at `offset`, in a heap block that is empty when they cannot all be
// had; the stream's position is the caller's to restore.
TqPoolBlock ReadAt(SvStream& stream, uint32_t offset, int length)
{
    TqPoolBlock bytes(length > 0 ? TqMalloc(length) : nullptr);
    if (bytes.get() == nullptr || stream.Seek(offset) != offset ||
        stream.Read(bytes.get(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
        return TqPoolBlock(nullptr);
    }
    return bytes;
}

using StreamMemoryLoad = _tBITMAPINFOHEADER* (*)(const uint8_t*, int, int, int, int, uint32_t*, const tagImageEffect*,
                                                 tagDrawTarget_Info*, int, uint8_t, _tBITMAPINFOHEADER**, int, double*);

_tBITMAPINFOHEADER* LoadAt(StreamMemoryLoad load, SvStream* stream, uint32_t offset, int length, int type, int width,
                           int height, uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                           int ratio, _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    if (stream == nullptr) {
        return nullptr;
    }
    StreamPositionKeeper keeper{*stream, stream->Tell()};
    TqPoolBlock bytes = ReadAt(*stream, offset, length);
    // Bytes that cannot be had go to the memory load as none, which says so in the error word.
    return load(bytes.get<uint8_t>(), bytes.get() != nullptr ? length : 0, width, height, type, transparent, effect,
                target, ratio, 0, alpha, tiffArgument, nullptr);
}

}  // namespace

_tBITMAPINFOHEADER* LoadImageStream(SvStream* stream, uint32_t offset, int length, int type, int width, int height,
                                    uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                    int ratio, _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    return LoadAt(LoadImagePtr, stream, offset, length, type, width, height, transparent, effect, target, ratio, alpha,
                  tiffArgument);
}

_tBITMAPINFOHEADER* LoadImageStreamYield(SvStream* stream, uint32_t offset, int length, int type, int width, int height,
                                         uint32_t* transparent, const tagImageEffect* effect,
                                         tagDrawTarget_Info* target, int ratio, _tBITMAPINFOHEADER** alpha,
                                         int tiffArgument)
{
    return LoadAt(LoadImagePtrYield, stream, offset, length, type, width, height, transparent, effect, target, ratio,
                  alpha, tiffArgument);
}

int GetImageInfoStream(SvStream* stream, int type, int length, uint32_t offset, tagIMG_INFO* info)
{
    if (stream == nullptr || info == nullptr) {
        return 0;
    }
    StreamPositionKeeper keeper{*stream, stream->Tell()};
    if (type == 0) {
        constexpr int kRecognised = 108;
        uint8_t header[kRecognised] = {};
        stream->Read(header, kRecognised);
        type = GetImageHeaderType2(header, kRecognised, kRecognised);
        stream->Seek(keeper.position);
    }
    if (type == kImageGif || type == kImageWbmp || !IsImageType(type)) {
        return 0;
    }
    TqPoolBlock bytes = ReadAt(*stream, offset, length);
    if (bytes.get() == nullptr) {
        return 0;
    }
    return GetImageInfoPtr(bytes.get<uint8_t>(), length, info);
}

_tBITMAPINFOHEADER* LoadImageStreamExYield(SvStream* stream, uint16_t type, int length, int32_t& transparent,
                                           tagDrawTarget_Info* target, double cropLeft, double cropTop,
                                           double cropRight, double cropBottom, int brightness, int contrast,
                                           int colorMode, _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    if (stream == nullptr || length <= 0) {
        return nullptr;
    }
    const bool crop = cropLeft != 0 || cropTop != 0 || cropRight != 0 || cropBottom != 0;
    const int32_t remembered = g_FennikThreadAtom.errorCode;
    g_FennikThreadAtom.errorCode = 1;
    StreamPositionKeeper keeper{*stream, stream->Tell()};
    const bool plain = !crop && brightness == 0 && contrast == 0 && colorMode == 1;
    tagDrawTarget_Info* decodeTarget = plain ? target : nullptr;

    _tBITMAPINFOHEADER* dib = nullptr;
    TqPoolBlock bytes(TqMalloc(length));
    if (bytes.get() != nullptr &&
        stream->Read(bytes.get(), static_cast<uint32_t>(length)) == static_cast<uint32_t>(length)) {
        tagIMG_INFO info{};
        int32_t width = 320;
        int32_t height = 320;
        int loadType = type & ~1;
        if (GetImageInfoPtr(bytes.get<uint8_t>(), length, &info) != 0) {
            if (target != nullptr) {
                target->imageWidth = info.width;
                target->imageHeight = info.height;
            }
            const ImageSizeResult size = GetLoadImageSize(info.width, info.height, info.type, info.bitDepth, length, 0);
            width = size.width;
            height = size.height;
            loadType = info.type;
        }
        if (DecodeRoomProbe(width, height)) {
            uint32_t key = static_cast<uint32_t>(transparent);
            dib = DecodeAtFallingRatios(bytes.get<uint8_t>(), length, width, height, loadType, &key, decodeTarget,
                                        alpha, tiffArgument);
            transparent = static_cast<int32_t>(key);
        }
    } else if (bytes.get() != nullptr) {
        g_FennikThreadAtom.errorCode = -1;
    }
    if (dib != nullptr && crop) {
        uint32_t key = static_cast<uint32_t>(transparent);
        dib = CropDecoded(dib, cropLeft, cropTop, cropRight, cropBottom, &key, alpha);
        transparent = static_cast<int32_t>(key);
    }
    if (dib != nullptr && (brightness != 0 || contrast != 0 || colorMode != 1)) {
        TqPoolBlock held(dib);  // freed if an adjustment unwinds
        AdjustDecoded(dib, brightness, contrast, colorMode, static_cast<uint32_t>(transparent));
        held.release();
    }
    if (remembered != 1 && g_FennikThreadAtom.errorCode == 1) {
        g_FennikThreadAtom.errorCode = remembered;
    }
    return dib;
}

_tBITMAPINFOHEADER* LoadImageStreamEx(SvStream* stream, uint16_t type, int length, int32_t& transparent,
                                      tagDrawTarget_Info* target, double cropLeft, double cropTop, double cropRight,
                                      double cropBottom, int brightness, int contrast, int colorMode,
                                      _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    FennikAtomicOperation atomic(Tqcontext);
    return LoadImageStreamExYield(stream, type, length, transparent, target, cropLeft, cropTop, cropRight, cropBottom,
                                  brightness, contrast, colorMode, alpha, tiffArgument);
}
