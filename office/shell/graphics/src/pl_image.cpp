#include "shell_graphics/pl_image.h"

#include <cstring>

#include "common/pl_results.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/veCBitmap.h"

namespace {

eveIImageRenderer* Renderer()
{
    eveClassFactory* factory = eveClassFactory::Instance();
    return factory != nullptr ? factory->GetImageRenderer() : nullptr;
}

veCBitmap* Bitmap(void* image) { return static_cast<veCBitmap*>(image); }

tqResult ImageAnswer(bool ok) { return ok ? pl::kOk : pl::kFailed; }

// Runs `work` on the renderer and the image: `missing` without a renderer, a failure for a
// null image, else success.
template <typename Work>
tqResult OnImage(void* image, tqResult missing, Work work)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return missing;
    }
    if (image == nullptr) {
        return pl::kFailed;
    }
    work(*renderer, Bitmap(image));
    return pl::kOk;
}

// The image `make` answers, put in the caller's slot.
template <typename Make>
tqResult IntoSlot(void** image, Make make)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    if (image == nullptr) {
        return pl::kFailed;
    }
    *image = make(*renderer);
    return *image != nullptr ? pl::kOk : kImageFailed;
}

bool Has(const uint8_t* header, int size, int at, const char* bytes)
{
    const int length = static_cast<int>(std::strlen(bytes));
    return size >= at + length && std::memcmp(header + at, bytes, static_cast<size_t>(length)) == 0;
}

// The kinds the renderer does not tell by their first bytes; 0 for none.
int TypeByHeader(const uint8_t* h, int size)
{
    if (Has(h, size, 0, "\xFF\xD8"))
        return 2;
    if (Has(h, size, 0, "\xAA\xFF"))
        return 1;
    if (Has(h, size, 0, "GIF8"))
        return 3;
    if (Has(h, size, 0, "BM"))
        return 4;
    if (Has(h, size, 1, "PNG"))
        return 6;
    if (Has(h, size, 1, "MNG"))
        return 33;
    if (Has(h, size, 0, "SIS") || Has(h, size, 0, "SAF"))
        return 7;
    if (Has(h, size, 0, "VIS"))
        return 8;
    if (Has(h, size, 0, "\x0C\x0C\xF7"))
        return 28;
    if (size >= 1 && h[0] == 0x80 && (Has(h, size, 13, "SIS") || Has(h, size, 13, "SAF")))
        return 10;
    if (size >= 4 && h[0] == 0 && h[1] == 0 && h[2] == 1)
        return h[3] == 0 ? 39 : 5;
    if (size >= 3 && h[0] == 0 && h[1] == 0 && h[2] != 1)
        return 5;
    return 0;
}

}  // namespace

extern "C" {

tqResult pl_IImage_FileTypeFromFileHeader(int* type, const uint8_t* header, int size)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    if (type == nullptr || header == nullptr || size < 0) {
        return pl::kFailed;
    }
    if (renderer->IGetFileType(type, header, static_cast<uint32_t>(size)) != 1) {
        *type = TypeByHeader(header, size);
    }
    return pl::kOk;
}

tqResult pl_IImage_DecodeEx(int type, efIStreamObject* stream, int size, void** image, tq_tagSIZE* outSize,
                            const tq_tagSIZE* target)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr || image == nullptr || *image != nullptr) {
        return kImageFailed;
    }
    static constexpr tq_tagSIZE kNoTarget{0, 0};
    veCBitmap* decoded = nullptr;
    const tqResult result = renderer->DecodeImageEx(type, stream, static_cast<uint32_t>(size), nullptr, outSize,
                                                    target != nullptr ? target : &kNoTarget, &decoded);
    *image = decoded;
    return result;
}

tqResult pl_IImage_Decode(int type, const uint8_t* data, int size, void** image, tq_tagSIZE* outSize, void*)
{
    if (data == nullptr || size <= 0) {
        return Renderer() != nullptr ? pl_IImage_DecodeEx(type, nullptr, 0, image, outSize, nullptr) : kImageFailed;
    }
    // A locked stream over the caller's bytes: read, never written.
    palCStream stream;
    stream.ISetBuffer(const_cast<uint8_t*>(data), static_cast<unsigned int>(size));
    return pl_IImage_DecodeEx(type, &stream, size, image, outSize, nullptr);
}

tqResult pl_IImage_FrameDecode(void* image, int frame)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    return ImageAnswer(image != nullptr && renderer->FrameDecode(Bitmap(image), frame) == 1);
}

tqResult pl_IImage_Release(void* image)
{
    return OnImage(image, kImageFailed, [](eveIImageRenderer& r, veCBitmap* b) { r.DestroyImage(b); });
}

tqResult pl_IImage_GetAniInfo(void* image, int* delay)
{
    return OnImage(image, kImageFailed, [delay](eveIImageRenderer& r, veCBitmap* b) { r.GetAniImageInfo(b, delay); });
}

tqResult pl_IImage_GetSize(void* image, tq_tagSIZE* size)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    return ImageAnswer(image != nullptr && renderer->GetImageSize(Bitmap(image), size) == 1);
}

tqResult pl_IImage_GetSizeEx(int type, const uint8_t* data, int size, tq_tagSIZE* out)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    if (data == nullptr || size <= 0 || out == nullptr) {
        return pl::kFailed;
    }
    palCStream stream;
    stream.ISetBuffer(const_cast<uint8_t*>(data), static_cast<unsigned int>(size));
    return renderer->GetImageSizeEx(type, &stream, static_cast<uint32_t>(size), out) == 1 ? pl::kOk : kImageFailed;
}

tqResult pl_IImage_BitBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* tile, int sourceX,
                          int sourceY)
{
    return OnImage(image, kImageFailed,
                   [&](eveIImageRenderer& r, veCBitmap* b) { r.BitBlt(dc, b, at, tile, sourceX, sourceY); });
}

tqResult pl_IImage_StretchBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* size,
                              const tq_tagPOINT* source, const tq_tagSIZE* clip, const tq_tagSIZE* tiles)
{
    return OnImage(image, kImageFailed, [&](eveIImageRenderer& r, veCBitmap* b) {
        r.StretchBlt(dc, b, at, size, source != nullptr ? source->x : 0, source != nullptr ? source->y : 0,
                     clip != nullptr ? clip->cx : -1, clip != nullptr ? clip->cy : -1, tiles);
    });
}

tqResult pl_IImage_RotateBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* size, double angle,
                             const tq_tagPOINT* source, const tq_tagSIZE*)
{
    return OnImage(image, kImageFailed, [&](eveIImageRenderer& r, veCBitmap* b) {
        r.RotateBlt(dc, b, at, size, angle, source != nullptr ? source->x : 0, source != nullptr ? source->y : 0, 1);
    });
}

tqResult pl_IImage_CreateDIBits(int width, int height, efIImageStreamObject** pixels, void** image)
{
    return IntoSlot(image, [&](eveIImageRenderer& r) { return r.CreateImage(width, height, pixels, nullptr); });
}

tqResult pl_IImage_CreateDIBits2(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags, void** image)
{
    return IntoSlot(image, [&](eveIImageRenderer& r) { return r.CreateDIBits(info, color, flags); });
}

tqResult pl_IImage_SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect, void** image)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr || image == nullptr) {
        return kImageFailed;
    }
    if (kind != kEmptyImageKind || data != nullptr) {
        int type = 0;
        if (data != nullptr && size > 0) {
            pl_IImage_FileTypeFromFileHeader(&type, data, size);
        }
        pl_IImage_Decode(type, data, size, image, nullptr, nullptr);
    } else if (rect != nullptr) {
        const int width = rect->right - rect->left + 1, height = rect->bottom - rect->top + 1;
        if (*image == nullptr) {
            *image = renderer->CreateImage(width, height, nullptr, nullptr);
        } else {
            renderer->ResizeImage(Bitmap(*image), width, height, nullptr, nullptr);
        }
    }
    return *image != nullptr ? pl::kOk : kImageFailed;
}

tqResult pl_IImage_GetImageStream(void* image, efIImageStreamObject** out, int kind)
{
    return pl_IImage_GetFillImageBuffer(image, out, kind, nullptr);
}

tqResult pl_IImage_GetFillImageBuffer(void* image, efIImageStreamObject** out, int kind, uint8_t* buffer)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    if (image == nullptr || out == nullptr) {
        return pl::kFailed;
    }
    *out = buffer != nullptr ? renderer->GetFillImageBuffer(kind, Bitmap(image), buffer)
                             : renderer->GetImageStream(Bitmap(image), kind);
    return *out != nullptr ? pl::kOk : kImageNoStream;
}

tqResult pl_IImage_GetBuffer(efIImageStreamObject** out, void* image)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    return ImageAnswer(image != nullptr && renderer->GetImageBufferPointer(Bitmap(image), out) == 1);
}

tqResult pl_IImage_GetAlphaBuffer(efIImageStreamObject** out, void* image)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    return ImageAnswer(image != nullptr && renderer->GetImageMaskBufferPointer(Bitmap(image), out) == 1);
}

tqResult pl_IImage_SetTransparencyColor(void* image, int on, const uint32_t* color)
{
    return OnImage(image, pl::kFailed,
                   [&](eveIImageRenderer& r, veCBitmap* b) { r.SetTransparencyColor(b, on, color); });
}

tqResult pl_IImage_SetOpacity(void* image, uint8_t opacity)
{
    return OnImage(image, pl::kFailed, [&](eveIImageRenderer& r, veCBitmap* b) { r.SetOpacity(b, opacity); });
}

tqResult pl_IImage_SetDimming(void* image, uint8_t dimming)
{
    return OnImage(image, kImageFailed, [&](eveIImageRenderer& r, veCBitmap* b) { r.SetDimming(b, dimming); });
}

tqResult pl_IImage_ShiftImage(void* image, const tq_tagPOINT* from, const tq_tagPOINT* by)
{
    return OnImage(image, pl::kFailed, [&](eveIImageRenderer& r, veCBitmap* b) { r.ShiftImage(b, from, by); });
}

tqResult pl_IImage_GetBitPerPixel(void* image, int* bits)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return pl::kFailed;
    }
    return ImageAnswer(image != nullptr && renderer->GetImageBitPerPixel(Bitmap(image), bits) == 1);
}

tqResult pl_IImage_SetXORMode(void* image, uint32_t* color)
{
    return OnImage(image, kImageFailed, [&](eveIImageRenderer& r, veCBitmap* b) { r.SetXORMode(b, color); });
}

tqResult pl_IImage_SetPaintMode(void* image)
{
    return OnImage(image, kImageFailed, [](eveIImageRenderer& r, veCBitmap* b) { r.SetPaintMode(b); });
}

tqResult pl_IImage_FillDIBits(void* image, int width, int height, uint32_t color)
{
    return OnImage(image, kImageFailed,
                   [&](eveIImageRenderer& r, veCBitmap* b) { r.FillDIBits(b, width, height, color); });
}

tqResult pl_IImage_Encode(void* image, int type, void* info, void* out)
{
    eveIImageRenderer* renderer = Renderer();
    if (renderer == nullptr) {
        return kImageFailed;
    }
    return image != nullptr ? renderer->EncodeImage(Bitmap(image), type, info, out) : pl::kFailed;
}

tqResult pl_IImage_IsPossibleStretchBlt(void*, int* out)
{
    if (out != nullptr) {
        *out = 1;
    }
    return pl::kOk;
}

tqResult pl_IImage_SetImagePos(void*, const tq_tagPOINT*) { return pl::kOk; }

tqResult pl_IImage_Focus(void*) { return pl::kFailed; }

tqResult pl_IImage_DeFocus(void*) { return pl::kFailed; }

}  // extern "C"
