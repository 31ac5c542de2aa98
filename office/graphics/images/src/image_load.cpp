// Loads: type dispatch onto the decoders, the error-word protocol, the retry at smaller
// sizes, and the screen- and memory-bound sizing policy.
#include "images/image_load.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/porting.h"
#include "decode_steps.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_bitmap.h"
#include "model/kdw_template.h"
#include "images/bmp_codec.h"
#include "images/gauss_filter.h"
#include "images/gif_codec.h"
#include "images/image_effects.h"
#include "images/image_loader.h"
#include "images/jpeg_codec.h"
#include "images/pcx_codec.h"
#include "images/tiff_codec.h"
#include "images/png_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void SizeFromTarget(const tagDrawTarget_Info* target, int& width, int& height)
{
    if (target != nullptr && (width == 0 || height == 0)) {
        width = Saturate(std::llabs(static_cast<int64_t>(target->rect.right) - target->rect.left));
        height = Saturate(std::llabs(static_cast<int64_t>(target->rect.bottom) - target->rect.top));
    }
}

struct MemoryLoad {
    const uint8_t* data;
    int length;
    int width;
    int height;
    int type;
    uint32_t* transparent;
    const tagImageEffect* effect;
    tagDrawTarget_Info* target;
    int ratio;
    _tBITMAPINFOHEADER** alpha;
    const double* crop = nullptr;  // the metafile argument
    bool wholeAnimation = false;   // GIF: the animation record in place of a DIB
    int tiffArgument = 1;          // TIFF: the page, 1 the first
};

// A GIF load's result, which is the animation record when the whole animation was asked.
bool IsGifResult(int type) { return type == kImageGif || type == kImageAnimatedGif; }

// Plays a metafile into the draw target (not when its mode refuses metafiles), handing the
// player's bitmap back in mode 2: whether it drew.
bool PlayIntoTarget(const MemoryLoad& load)
{
    tagDrawTarget_Info& target = *load.target;
    if (target.mode == 1 || gImageMetafileHooks.drawPtr == nullptr) {
        return false;
    }
    _TqBitmap drawn{nullptr};
    int result = gImageMetafileHooks.drawPtr(target.dc, target.rect, load.data, load.length, 0, load.type, load.effect,
                                             target.mode == 2 ? &drawn : nullptr, load.crop);
    if (target.mode == 2) {
        target.bitmap = drawn.dib;
    }
    return result == 1;
}

// The inner memory step shared by the plain and Yield forms.
_tBITMAPINFOHEADER* LoadMemoryStep(MemoryLoad load)
{
    const int32_t remembered = g_FennikThreadAtom.errorCode;
    _tBITMAPINFOHEADER* result = nullptr;
    bool handled = false;
    if (load.data != nullptr && load.length > 0) {
        if (load.type == kImageNone) {
            load.type = GetImageHeaderType2(load.data, load.length, load.length);
        }
        SizeFromTarget(load.target, load.width, load.height);
        switch (load.type) {
            case kImageJpeg:
            case kOfficeArtJpeg:
                result = ReadPtrJPG(load.data, load.length, load.width, load.height, load.transparent, load.ratio);
                break;
            case kImagePng:
            case kOfficeArtPng:
                result = ReadPtrPng(load.data, load.length, 0, load.width, load.height, load.transparent, load.ratio,
                                    load.alpha);
                break;
            case kImageGif:
            case kImageAnimatedGif:
                result =
                    static_cast<_tBITMAPINFOHEADER*>(ReadPtrGif(load.data, load.length, 0, load.width, load.height,
                                                                load.transparent, load.ratio, load.wholeAnimation));
                break;
            case kImageBmp:
            case kImageDib:
            case kImageZipBmp:
            case kImageZipDib:
            case kOfficeArtDib:
                result = ReadPtrBmp(load.data, load.length, 0, load.width, load.height, load.transparent, load.ratio,
                                    load.type == kImageZipDib);
                break;
            case kImageWbmp: result = ReadPtrWBmp(load.data, load.length, 0); break;
            case kImageTiff:
            case kOfficeArtTiff:
                result = ReadPtrTiff(load.data, load.length, 0, load.width, load.height, load.transparent, load.ratio,
                                     load.tiffArgument);
                break;
            case kImagePcx:
                result = ReadPtrPcx(load.data, load.length, 0, load.width, load.height, load.transparent, load.ratio);
                break;
            case kOfficeArtPict: handled = true; break;
            default:
                if (IsMetafileType(load.type) && load.target != nullptr) {
                    handled = PlayIntoTarget(load);
                } else if (IsMetafileType(load.type) && gImageMetafileHooks.readPtr != nullptr) {
                    result = gImageMetafileHooks.readPtr(load.data, load.length, 0, load.width, load.height,
                                                         load.transparent);
                }
                break;
        }
        if (result != nullptr && load.effect != nullptr && !(load.wholeAnimation && IsGifResult(load.type))) {
            ApplyImageEffect(result, load.effect,
                             load.transparent != nullptr ? *load.transparent : kNoTransparentColor);
        }
    }
    if (result == nullptr && !handled) {
        g_FennikThreadAtom.errorCode = kImageNotDecoded;
    } else if (g_FennikThreadAtom.errorCode != remembered) {
        g_FennikThreadAtom.errorCode = remembered;
    }
    return result;
}

struct FileLoad {
    const char* path;
    int width;
    int height;
    int offset;
    uint32_t* transparent;
    int type;
    const tagImageEffect* effect;
    tagDrawTarget_Info* target;
    int ratio;
    _tBITMAPINFOHEADER** alpha;
    int tiffArgument = 1;  // TIFF: the page, 1 the first
};

_tBITMAPINFOHEADER* LoadTypedFileStep(FileLoad load)
{
    SizeFromTarget(load.target, load.width, load.height);
    _tBITMAPINFOHEADER* result = nullptr;
    switch (load.type) {
        case kImageJpeg:
            result = ReadJPG(load.path, load.width, load.height, load.transparent, load.offset, load.ratio);
            break;
        case kImagePng:
            result = ReadPng(load.path, load.offset, load.width, load.height, load.transparent, load.ratio, load.alpha);
            break;
        case kImageGif:
        case kImageAnimatedGif:
            result = static_cast<_tBITMAPINFOHEADER*>(
                ReadGif(load.path, load.offset, load.width, load.height, load.transparent, load.ratio, false));
            break;
        case kImageBmp:
        case kImageDib:
        case kImageZipBmp:
        case kImageZipDib:
            result = ReadBmp(load.path, load.offset, load.width, load.height, load.transparent, load.ratio,
                             load.type == kImageZipDib);
            break;
        case kImageWbmp: result = ReadWBmp(load.path); break;
        case kImageTiff:
            result = ReadTiff(load.path, load.width, load.height, load.transparent, load.ratio, load.tiffArgument);
            break;
        case kImagePcx: result = ReadPcx(load.path, load.width, load.height, load.transparent, load.ratio); break;
        default:
            if (IsMetafileType(load.type) && load.type <= kImageEmz && gImageMetafileHooks.readFile != nullptr) {
                result =
                    gImageMetafileHooks.readFile(load.path, load.width, load.height, load.transparent, load.offset);
            }
            break;
    }
    if (result != nullptr && load.effect != nullptr) {
        ApplyImageEffect(result, load.effect, load.transparent != nullptr ? *load.transparent : kNoTransparentColor);
    }
    return result;
}

_tBITMAPINFOHEADER* LoadFileStep(FileLoad load)
{
    images_detail::OpenedImageFile opened(load.path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    uint8_t header[256];
    int got = 0;
    if (TqFileSeek(opened.file(), load.offset, 0) == 0) {
        got = std::max(TqFileRead(opened.file(), header, sizeof header), 0);
    }
    load.type = GetImageHeaderType2(header, got, opened.size());
    if (load.type == kImageNone) {
        load.type = GetImageTypeFromExt(load.path);
    }
    load.target = nullptr;
    return LoadTypedFileStep(load);
}

// The information of page `page` of a TIFF in memory (length > 0) or in the file at `source`.
int TiffPageInfo(const void* source, int length, int page, tagIMG_INFO* info)
{
    if (length > 0) {
        return GetTiffMemInfo(static_cast<const uint8_t*>(source), length, info, page);
    }
    images_detail::OpenedImageFile opened(static_cast<const char*>(source));
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    return GetTiffFileInfo(opened.file(), opened.size(), info, page);
}

_tBITMAPINFOHEADER* LoadSizedStep(const void* source, int length, uint32_t* transparent, uint8_t largerScreen,
                                  _tBITMAPINFOHEADER** alpha, int tiffArgument, int width, int height,
                                  tagDrawTarget_Info* target)
{
    tagIMG_INFO info{};
    int known = length > 0 ? GetImageInfoPtr(static_cast<const uint8_t*>(source), length, &info)
                           : GetImageInfoFile(static_cast<const char*>(source), &info);
    if (known != 0 && info.type == kImageTiff && tiffArgument > 1) {
        // A TIFF's pages have sizes of their own: the page asked for sets the size aimed at,
        // or a later page would be squeezed into the first one's shape.
        known = TiffPageInfo(source, length, tiffArgument, &info);
    }
    if (known == 0) {
        return nullptr;
    }
    const int32_t remembered = g_FennikThreadAtom.errorCode;
    if (width <= 0 || height <= 0) {
        ImageSizeResult size = GetLoadImageSize(info.width, info.height, info.type, info.bitDepth, 0, largerScreen);
        width = size.width;
        height = size.height;
    }
    _tBITMAPINFOHEADER* result = nullptr;
    for (;;) {
        g_FennikThreadAtom.errorCode = 1;
        if (length > 0) {
            result = LoadMemoryStep({static_cast<const uint8_t*>(source), length, width, height, kImageNone,
                                     transparent, nullptr, target, 0, alpha, nullptr, false, tiffArgument});
        } else {
            result = LoadFileStep({static_cast<const char*>(source), width, height, 0, transparent, kImageNone, nullptr,
                                   nullptr, 0, alpha, tiffArgument});
        }
        int32_t word = g_FennikThreadAtom.errorCode;
        if (result != nullptr || word == 1 || word == -4) {
            break;
        }
        width = static_cast<int>(width * 0.6);
        height = static_cast<int>(height * 0.6);
        if (width == 0 || height == 0) {
            break;
        }
    }
    if (remembered != 1 && g_FennikThreadAtom.errorCode == 1) {
        g_FennikThreadAtom.errorCode = remembered;
    }
    return result;
}

// Runs a plain entry's body with every yield point inert.
template <class Body>
_tBITMAPINFOHEADER* Atomically(Body&& body)
{
    FennikAtomicOperation atomic(Tqcontext);
    return body();
}

}  // namespace

_tBITMAPINFOHEADER* LoadImagePtrYield(const uint8_t* data, int length, int width, int height, int type,
                                      uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                      int ratio, uint8_t wholeAnimation, _tBITMAPINFOHEADER** alpha, int tiffArgument,
                                      double* metafileArgument)
{
    return LoadMemoryStep({data, length, width, height, type, transparent, effect, target, ratio, alpha,
                           metafileArgument, wholeAnimation != 0, tiffArgument});
}

_tBITMAPINFOHEADER* LoadImagePtr(const uint8_t* data, int length, int width, int height, int type,
                                 uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                 int ratio, uint8_t wholeAnimation, _tBITMAPINFOHEADER** alpha, int tiffArgument,
                                 double* metafileArgument)
{
    return Atomically([&] {
        return LoadImagePtrYield(data, length, width, height, type, transparent, effect, target, ratio, wholeAnimation,
                                 alpha, tiffArgument, metafileArgument);
    });
}

_tBITMAPINFOHEADER* LoadImageFileYield(const char* path, int width, int height, int offset, uint32_t* transparent,
                                       const tagImageEffect* effect, tagDrawTarget_Info* target, int ratio,
                                       _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    return LoadFileStep(
        {path, width, height, offset, transparent, kImageNone, effect, target, ratio, alpha, tiffArgument});
}

_tBITMAPINFOHEADER* LoadImageFile(const char* path, int width, int height, int offset, uint32_t* transparent,
                                  const tagImageEffect* effect, tagDrawTarget_Info* target, int ratio,
                                  _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    return Atomically([&] {
        return LoadImageFileYield(path, width, height, offset, transparent, effect, target, ratio, alpha, tiffArgument);
    });
}

_tBITMAPINFOHEADER* LoadImageFileEmbeddedYield(const char* path, int width, int height, int offset,
                                               uint32_t* transparent, int type, int, const tagImageEffect* effect,
                                               tagDrawTarget_Info* target, int ratio, _tBITMAPINFOHEADER** alpha,
                                               int tiffArgument)
{
    if (type < 1 || type > kImageEmz) {
        return nullptr;
    }
    return LoadTypedFileStep(
        {path, width, height, offset, transparent, type, effect, target, ratio, alpha, tiffArgument});
}

_tBITMAPINFOHEADER* LoadImageFileEmbedded(const char* path, int width, int height, int offset, uint32_t* transparent,
                                          int type, int ignored, const tagImageEffect* effect,
                                          tagDrawTarget_Info* target, int ratio, _tBITMAPINFOHEADER** alpha,
                                          int tiffArgument)
{
    return Atomically([&] {
        return LoadImageFileEmbeddedYield(path, width, height, offset, transparent, type, ignored, effect, target,
                                          ratio, alpha, tiffArgument);
    });
}

_tBITMAPINFOHEADER* LoadImageYield(const void* source, int length, uint32_t* transparent, uint8_t largerScreen,
                                   _tBITMAPINFOHEADER** alpha, int tiffArgument, int width, int height,
                                   tagDrawTarget_Info* target)
{
    return LoadSizedStep(source, length, transparent, largerScreen, alpha, tiffArgument, width, height, target);
}

_tBITMAPINFOHEADER* LoadImage(const void* source, int length, uint32_t* transparent, uint8_t largerScreen,
                              _tBITMAPINFOHEADER** alpha, int tiffArgument)
{
    return Atomically(
        [&] { return LoadSizedStep(source, length, transparent, largerScreen, alpha, tiffArgument, 0, 0, nullptr); });
}

double GetDefaultImageScale(int32_t width, int32_t height, uint16_t documentKind, uint16_t mode)
{
    if (width <= 0 || height <= 0 || mode == 13) {
        return 1.0;
    }
    int m = GetAvailableMemorySize() / 1048576;
    int limit = 0;
    switch (documentKind & 0xFFF) {
        case 8:
            if (m > 19) {
                limit = 1400;
                break;
            }
            [[fallthrough]];
        case 1:
        case 2:
        case 4:
        case 64: limit = m > 11 ? 800 : m > 7 ? 480 : m > 4 ? 320 : m > 1 ? 240 : 176; break;
        case 16: limit = m > 10 ? 1280 : m > 6 ? 800 : m > 3 ? 640 : m > 1 ? 360 : 176; break;
        default: limit = m > 9 ? 640 : m > 4 ? 320 : m > 1 ? 240 : 176; break;
    }
    double l = limit;
    double s = l > width ? 1.0 : l / width;
    if (l <= height && l / height <= s) {
        s = l / height;
    }
    if (s == 0.0) {
        s = std::min(l / width, l / height);
    }
    return std::min(s, 1.0);
}

ImageSizeResult GetPaperFullSize(int32_t width, int32_t height, int32_t paperWidth, int32_t paperHeight)
{
    if (static_cast<int64_t>(width) * height <= static_cast<int64_t>(paperWidth) * paperHeight || width == 0) {
        return {width, height};
    }
    return {paperWidth, Saturate(static_cast<int64_t>(height) * paperWidth / width)};
}

ImageSizeResult GetLoadImageSize(int32_t width, int32_t height, int type, int bitDepth, int32_t extra,
                                 uint8_t largerScreen)
{
    int64_t screenWidth = getDeviceScreenWidth(1);
    int64_t screenHeight = getDeviceScreenHeight(1);
    auto fitInto = [&](int64_t paperWidth, int64_t paperHeight) {
        ImageSizeResult fitted = GetPaperFullSize(width, height, Saturate(paperWidth), Saturate(paperHeight));
        if (fitted.width < width && fitted.height < height) {
            width = fitted.width;
            height = fitted.height;
        }
    };
    if (Tqcontext.previewActive != 0) {
        fitInto(screenWidth, screenHeight);
    } else {
        double factor = largerScreen != 0 ? 2.0 : 1.5;
        fitInto(static_cast<int64_t>(screenWidth * factor), static_cast<int64_t>(screenHeight * factor));
        if (type == kImageWmf || type == kImageEmf) {
            width = Saturate(static_cast<int64_t>(width) * 16 / 10);
            height = Saturate(static_cast<int64_t>(height) * 16 / 10);
        }
    }
    int64_t bytesPerPixel = std::max(bitDepth, 16) / 8;
    int64_t reserve = static_cast<int64_t>(BGetAvailableMemSize() * 0.1);
    for (int k = 1; k <= 10; ++k) {
        int64_t w = width / k;
        int64_t h = height / k;
        auto wanted =
            static_cast<int64_t>(static_cast<double>(extra) + static_cast<double>(w * h * bytesPerPixel) * 1.25 +
                                 static_cast<double>(reserve));
        if (wanted <= 0 || wanted > INT32_MAX) {
            continue;
        }
        if (void* probe = TqMalloc(static_cast<int>(wanted))) {
            TqFree(probe);
            return {static_cast<int32_t>(w), static_cast<int32_t>(h)};
        }
    }
    return {width / 10, height / 10};
}

int32_t CalcScaledImageSize(const tagIMG_INFO* info, int32_t width, int32_t height)
{
    if (info == nullptr) {
        return 0;
    }
    CMemoryLoader sizes;
    ImageSize reduced = sizes.CalcScaleSize(info->width, info->height, width, height, info->bitDepth, 0);
    bool noReduction = static_cast<int64_t>(sizes.reduceX) * sizes.reduceY <= 1;
    int bits = noReduction && info->bitDepth > 0 && info->bitDepth < 16 ? info->bitDepth : 16;
    int64_t palette = bits <= 8 ? 4 * (int64_t{1} << bits) : 12;
    int64_t rows = (static_cast<int64_t>(bits) * std::max(reduced.width, 0) + 7) / 8 * std::max(reduced.height, 0);
    return Saturate((40 + palette + rows) * 3 / 2);
}

_tBITMAPINFOHEADER* GetScaledImage(const uint8_t* data, int length, int width, int height, uint32_t& transparent)
{
    if (data == nullptr || length <= 0) {
        return nullptr;
    }
    int type = GetImageHeaderType(data, length, length);
    if (type == kImageWmf || type == kImageEmf) {
        return nullptr;
    }
    return LoadMemoryStep({data, length, width, height, type, &transparent, nullptr, nullptr, 100, nullptr});
}

_tBITMAPINFOHEADER* GetScaledBMPTypeImage(const uint8_t* data, int length, int32_t widthTwips, int32_t heightTwips,
                                          uint32_t& transparent)
{
    if (data == nullptr || length <= 0) {
        return nullptr;
    }
    int type = GetImageHeaderType(data, length, length);
    if (type == kImageWmf || type == kImageEmf) {
        return nullptr;
    }
    int32_t width = twips2DeviceX(widthTwips, 100, 96);
    int32_t height = twips2DeviceX(heightTwips, 100, 96);
    double scale = GetDefaultImageScale(width, height, Tqcontext.config.filterMode, 0);
    width = static_cast<int32_t>(width * scale);
    height = static_cast<int32_t>(height * scale);
    _tBITMAPINFOHEADER* result =
        LoadMemoryStep({data, length, width, height, type, &transparent, nullptr, nullptr, 0, nullptr});
    if (result == nullptr || DibWidth(result) / 10 * 10 == width / 10 * 10 ||
        DibHeight(result) / 10 * 10 == height / 10 * 10) {
        return result;
    }
    for (int divisor : {1, 2}) {
        int key = static_cast<int>(transparent);
        if (_tBITMAPINFOHEADER* scaled = ScaleImagePtr(result, width / divisor, height / divisor, &key)) {
            TqFree(result);
            transparent = static_cast<uint32_t>(key);
            return scaled;
        }
    }
    return result;
}

uint8_t* SaveImagePtr(const _tBITMAPINFOHEADER* dib, uint32_t transparent, int type, int32_t* length)
{
    if (dib == nullptr) {
        return nullptr;
    }
    switch (type) {
        case kImageJpeg: return SaveJPGPtr(dib, length);
        case kImagePng: return SavePNGPtr(dib, transparent, length);
        default: return nullptr;
    }
}

void ApplyImageEffect(_tBITMAPINFOHEADER* dib, const tagImageEffect* effect, uint32_t transparent)
{
    if (dib == nullptr || effect == nullptr) {
        return;
    }
    if (effect->brightness != 0 || effect->contrast != 0) {
        ContrastBrightImage(dib, effect->contrast, effect->brightness, transparent);
    }
    if (effect->sharpness != 0) {
        SharpenImage(dib, effect->sharpness, transparent);
    }
    if (effect->invert != 0) {
        InvertImage(dib, transparent);
    } else if (effect->blackWhite != 0) {
        MakeBlackWhiteImage(dib, transparent);
    } else if (effect->greyscale != 0) {
        MakeGrayImage(dib, transparent);
    } else if (effect->watermark != 0) {
        WaterMarkImage(dib, kNoTransparentColor);
    }
}

int GetImageEffect(tagImageEffect* effect, const KDWTmplPropImageInfo* properties)
{
    if (effect == nullptr || properties == nullptr) {
        return 0;
    }
    const uint8_t invert = properties->effectFlags[0];
    const uint8_t watermark = properties->effectFlags[1];
    if (properties->brightness == 0 && properties->contrast == 0 && properties->sharpen == 0 &&
        properties->effectValue == 0 && invert == 0 && watermark == 0) {
        return 0;
    }
    effect->brightness = properties->brightness;
    effect->contrast = properties->contrast;
    effect->sharpness = properties->sharpen;
    effect->reserved = static_cast<int16_t>(properties->effectValue);
    effect->invert = invert;
    effect->watermark = watermark;
    return 1;
}
