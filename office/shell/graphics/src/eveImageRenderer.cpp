#include "shell_graphics/eveImageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "shell_graphics/eveIGraphicContext.h"
#include "shell_graphics/eve_types.h"
#include "shell_graphics/palCImageStream.h"
#include "shell_graphics/veCBitmap.h"
#include "shell_graphics/veCBitmapDecoder_PNG.h"
#include "shell_graphics/veCBlit.h"

namespace {

constexpr int kTypePng = 6;

// The one format with a decoder.
veCBitmapDecoder* DecoderFor(int type) { return type == kTypePng ? new (std::nothrow) veCBitmapDecoder_PNG : nullptr; }

void Hand(efIImageStreamObject** out, palCImageStream* stream)
{
    if (out != nullptr) {
        *out = stream;
    }
}

struct FileSignature {
    const char* bytes;
    size_t length;
    int type;
};

bool Starts(const uint8_t* header, uint32_t length, const FileSignature& s)
{
    return length >= s.length && std::memcmp(header, s.bytes, s.length) == 0;
}

// Rows tried in order; the PNG row and those after it only when none of these matched.
constexpr FileSignature kLeadingSignatures[] = {
    {"\x00\x00\x01\x00", 4, 39}, {"\x00\x00", 2, 5}, {"ABM", 3, 11}, {"BM", 2, 4}, {"GIF8", 4, 3},
    {"\xAA\xFF", 2, 1},          {"\xFF\xD8", 2, 2},
};
constexpr FileSignature kLaterSignatures[] = {
    {"\x0C\x0C\xF7", 3, 28}, {"CPNG", 4, 32}, {"CBM", 3, 31}, {"DMF", 3, 12},  {"DCF", 3, 13},
    {"SIS", 3, 7},           {"SAF", 3, 7},   {"VIS", 3, 8},  {"\x80", 1, 10},
};

// The alpha of a 4-, 8- or 16-bit pixel in a 32-bit copy.
uint32_t MaskedAlpha(const veCBitmap& image, const uint8_t* mask, int x, bool transparent)
{
    if (transparent) {
        return 0;
    }
    if (mask == nullptr) {
        return image.opacity;
    }
    return image.opacity != 0 ? image.opacity * mask[x] / 256u : mask[x];
}

uint16_t PaletteEntry(const veCBitmap& image, uint32_t index)
{
    return image.palette != nullptr && static_cast<int64_t>(index) < image.paletteCount ? image.palette[index] : 0;
}

bool IsTransparent(const veCBitmap& image, uint32_t raw, uint32_t valueMask)
{
    return (image.transparency >> 31) != 0 && (raw & valueMask) == (image.transparency & valueMask);
}

// One source pixel as R, G, B and its 32-bit alpha; false for a depth without a conversion.
bool SourcePixel(const veCBitmap& image, const uint8_t* line, const uint8_t* mask, int x, veRgb& rgb, uint32_t& alpha)
{
    switch (image.bitsPerPixel) {
        case 4:
        case 8:
        case 16: {
            uint32_t raw = 0;
            uint16_t value = 0;
            if (image.bitsPerPixel == 16) {
                raw = static_cast<uint32_t>(line[2 * x] | line[2 * x + 1] << 8);
                value = static_cast<uint16_t>(raw);
            } else {
                raw = image.bitsPerPixel == 8 ? line[x] : (x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 0x0F);
                value = PaletteEntry(image, raw);
            }
            rgb = veExpand565(value);
            alpha = MaskedAlpha(image, mask, x, IsTransparent(image, raw, 0x7FFFFFFF));
            return true;
        }
        case 24: {
            const uint32_t raw = static_cast<uint32_t>(line[3 * x] | line[3 * x + 1] << 8 | line[3 * x + 2] << 16);
            rgb = {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
            alpha = IsTransparent(image, raw, 0x00FFFFFF) ? 0 : image.opacity;
            return true;
        }
        case 32: {
            uint32_t word = 0;
            std::memcpy(&word, line + 4 * x, 4);
            rgb = {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
            alpha = IsTransparent(image, word, 0x00FFFFFF) ? 0 : image.opacity;
            return true;
        }
        default: return false;
    }
}

void Put24(uint8_t* out, const veRgb& rgb)
{
    out[0] = rgb.r;
    out[1] = rgb.g;
    out[2] = rgb.b;
}

void Put32(uint8_t* out, const veRgb& rgb, uint32_t alpha)
{
    const uint32_t word = alpha << 24 | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
    std::memcpy(out, &word, 4);
}

// Pixel by pixel fills of a CreateDIBits bitmap: each line takes the colour's byte pattern.
void FillLine(uint8_t* line, int width, int bits, uint32_t color)
{
    switch (bits) {
        case 1: {
            const uint8_t pattern = (color & 1) != 0 ? 0xFF : 0x00;
            const int whole = width / 8, rest = width % 8;
            std::memset(line, pattern, static_cast<size_t>(whole));
            if (rest != 0) {
                line[whole] |= static_cast<uint8_t>(pattern & (0xFF << (8 - rest)));
            }
            break;
        }
        case 4: {
            const uint8_t nibble = color & 0x0F;
            std::memset(line, nibble << 4 | nibble, static_cast<size_t>(width / 2));
            if (width % 2 != 0) {
                uint8_t& last = line[width / 2];
                last = static_cast<uint8_t>((last & 0x0F) | nibble << 4);
            }
            break;
        }
        case 8: std::memset(line, static_cast<int>(color & 0xFF), static_cast<size_t>(width)); break;
        case 16:
            for (int x = 0; x < width; ++x) {
                line[2 * x] = static_cast<uint8_t>(color);
                line[2 * x + 1] = static_cast<uint8_t>(color >> 8);
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x) {
                line[3 * x] = static_cast<uint8_t>(color >> 16);
                line[3 * x + 1] = static_cast<uint8_t>(color >> 8);
                line[3 * x + 2] = static_cast<uint8_t>(color);
            }
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                std::memcpy(line + 4 * x, &color, 4);
            }
            break;
        default: break;
    }
}

}  // namespace

veCBitmap* eveImageRenderer::CreateImage(int width, int height, efIImageStreamObject** pixels,
                                         efIImageStreamObject** alpha)
{
    auto* image = new (std::nothrow) veCBitmap;
    if (image == nullptr) {
        return nullptr;
    }
    const bool made = pixels != nullptr ? image->ICreateBitmap(width, height, 16, 0, 1) == kBitmapOk
                                        : image->CreateOffSFrameBufffer(width, height) != 0;
    if (!made || (pixels != nullptr && alpha != nullptr && image->CreateMaskAlpha() == nullptr)) {
        delete image;
        return nullptr;
    }
    if (pixels != nullptr) {
        Hand(pixels, image->pixels);
        Hand(alpha, image->alphaMask);
    }
    return image;
}

int eveImageRenderer::ResizeImage(veCBitmap* image, int width, int height, efIImageStreamObject** pixels,
                                  efIImageStreamObject** alpha)
{
    if (image == nullptr || image->ResizeImage(width, height) == 0) {
        return 0;
    }
    Hand(pixels, image->pixels);
    Hand(alpha, image->alphaMask);
    return 1;
}

veCBitmap* eveImageRenderer::CreateFBImage(int width, int height)
{
    auto* image = new (std::nothrow) veCBitmap;
    if (image != nullptr && image->ICreateBitmap(width, height, 16, 0, 1) != kBitmapOk) {
        delete image;
        return nullptr;
    }
    return image;
}

int eveImageRenderer::GetImageBufferPointer(veCBitmap* image, efIImageStreamObject** out)
{
    if (image == nullptr || out == nullptr) {
        return 0;
    }
    *out = image->pixels;
    return 1;
}

int eveImageRenderer::GetImageMaskBufferPointer(veCBitmap* image, efIImageStreamObject** out)
{
    if (image == nullptr || out == nullptr) {
        return 0;
    }
    *out = image->CreateMaskAlpha();
    return *out != nullptr ? 1 : 0;
}

void eveImageRenderer::DestroyImage(veCBitmap* image) { delete image; }

tqResult eveImageRenderer::DecodeImage(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed,
                                       tq_tagSIZE* size, veCBitmap** out)
{
    static constexpr tq_tagSIZE kNoTarget{0, 0};
    return DecodeImageEx(type, data, length, consumed, size, &kNoTarget, out);
}

tqResult eveImageRenderer::DecodeImageEx(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed,
                                         tq_tagSIZE* size, const tq_tagSIZE* info, veCBitmap** out)
{
    if (data == nullptr) {
        return 0;
    }
    if (info == nullptr) {
        return kBitmapMissingArgument;
    }
    veCBitmapDecoder* decoder = DecoderFor(type);
    if (decoder == nullptr) {
        return kBitmapDecodeFailed;
    }
    decoder->SetStreamCreation(static_cast<uint8_t>(length >> 31));
    if (info->cx > 0 && info->cy > 0) {
        decoder->ISetTargetSize(*info);
    }
    veCBitmap* image = nullptr;
    const tqResult result = decoder->IDecode(data, length, consumed, &image);
    decoder->Release();
    if (image != nullptr && size != nullptr) {
        *size = {image->GetWidth(), image->GetHeight()};
    }
    if (out != nullptr) {
        *out = image;
    } else {
        delete image;
    }
    return result;
}

tqResult eveImageRenderer::GetImageSizeEx(int type, efIStreamObject* data, uint32_t length, tq_tagSIZE* size)
{
    if (size == nullptr || data == nullptr) {
        return 0;
    }
    veCBitmapDecoder* decoder = DecoderFor(type);
    if (decoder == nullptr) {
        return 0;
    }
    const int found = decoder->IGetSize(data, length, size);
    decoder->Release();
    return static_cast<tqResult>(found);
}

int eveImageRenderer::FrameDecode(veCBitmap* image, int) { return image != nullptr ? image->INextFrame() : 0; }

int eveImageRenderer::GetAniImageInfo(veCBitmap* image, int* delay)
{
    if (image == nullptr || delay == nullptr) {
        return 0;
    }
    *delay = image->IGetFrameDelay();
    return *delay;
}

int eveImageRenderer::GetImageSize(veCBitmap* image, tq_tagSIZE* size)
{
    if (image == nullptr || size == nullptr) {
        return 0;
    }
    *size = {image->GetWidth(), image->GetHeight()};
    return 1;
}

void eveImageRenderer::BitBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* tile,
                              int sourceX, int sourceY)
{
    if (gc == nullptr || image == nullptr || at == nullptr || image->width == 0 || image->height == 0) {
        return;
    }
    const int w = image->width, h = image->height;
    const int across = tile != nullptr && tile->cx > w ? (tile->cx + w - 1) / w : 1;
    const int down = tile != nullptr && tile->cy > h ? (tile->cy + h - 1) / h : 1;
    if (image->GetStartY() != 0) {
        const int bytesPerPixel = std::max(1, image->bitsPerPixel / 8);
        image->SetStartPos(image->GetStartX() / bytesPerPixel, 0);
    }
    if (image->IsOneColor() != 0) {
        gc->GetBrush()->color = image->GetOneColor();
        tq_tagRECT rect{at->x, at->y, at->x + across * w - 1, at->y + down * h - 1};
        gc->FillRect(&rect, 1);
        return;
    }
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            veCDrawBitmap draw(gc, image);
            if (draw.Inititalize(at->x + column * w, at->y + row * h, sourceX, sourceY) == 1) {
                draw.Draw();
            }
        }
    }
}

void eveImageRenderer::StretchBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at,
                                  const tq_tagSIZE* size, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                  const tq_tagSIZE* tiles)
{
    if (gc == nullptr || image == nullptr || at == nullptr || size == nullptr || size->cx == 0 || size->cy == 0 ||
        image->width == 0 || image->height == 0) {
        return;
    }
    const int across = tiles != nullptr ? tiles->cx : 1, down = tiles != nullptr ? tiles->cy : 1;
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            veCStretchBitmap draw(gc, image);
            if (draw.Inititalize(at->x + column * size->cx, at->y + row * size->cy, size->cx, size->cy, sourceX,
                                 sourceY, sourceWidth, sourceHeight) == 1) {
                draw.Draw();
            }
        }
    }
}

void eveImageRenderer::RotateBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE*,
                                 double angle, int sourceX, int sourceY, int)
{
    if (gc == nullptr || image == nullptr || at == nullptr || image->width == 0 || image->height == 0) {
        return;
    }
    const float factor[2] = {static_cast<float>(std::cos(-angle)), static_cast<float>(std::sin(-angle))};
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    const float corners[4][2] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0] * factor[0] + corners[i][1] * factor[1];
        const float y = corners[i][1] * factor[0] - corners[i][0] * factor[1];
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    // The corners are pixel edges half a pixel off the centres the draw samples at: rounded,
    // the bounds hold every turned pixel (a turn by 0 keeps the last column and row); the
    // hair added keeps a float's last bit from moving a right angle's edge by a pixel.
    const auto edge = [](float v) { return static_cast<int32_t>(std::floor(v + 0.5f + 1e-3f)); };
    const tq_tagRECT bounds{edge(left), edge(top), edge(right), edge(bottom)};
    veCDrawBitmap draw(gc, image);
    if (draw.InitializeRotate(at->x, at->y, sourceX, sourceY, factor, bounds) == 1) {
        draw.RotateDraw(at->x, at->y, sourceX, sourceY, factor, bounds);
    }
}

void eveImageRenderer::SetTransparencyColor(veCBitmap* image, int on, const uint32_t* color)
{
    if (image == nullptr || on == 0 || color == nullptr) {
        return;
    }
    if (image->bitsPerPixel == 16) {
        image->SetTransparencyColor(0x80000000u | veRgb565(*color));
    } else if (image->bitsPerPixel == 32) {
        image->SetTransparencyColor(0x80000000u | *color);
    }
}

void eveImageRenderer::SetOpacity(veCBitmap* image, uint8_t opacity)
{
    if (image != nullptr) {
        image->SetOpacity(opacity);
    }
}

void eveImageRenderer::SetDimming(veCBitmap* image, uint8_t dimming)
{
    if (image != nullptr) {
        image->SetDimming(dimming);
    }
}

void eveImageRenderer::ShiftImage(veCBitmap* image, const tq_tagPOINT* from, const tq_tagPOINT* by)
{
    if (image != nullptr && from != nullptr && by != nullptr) {
        image->ShiftImage(from->x, from->y, by->x, by->y);
    }
}

int eveImageRenderer::GetSizeWithRotate(veCBitmap*, double, tq_tagSIZE*) { return 1; }

veCBitmap* eveImageRenderer::CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags)
{
    if (info == nullptr) {
        return nullptr;
    }
    auto* image = new (std::nothrow) veCBitmap;
    if (image == nullptr) {
        return nullptr;
    }
    bool made = true;
    if (info->pixels != nullptr) {
        if ((flags & kDibLinkPixels) != 0) {
            made = image->ILinkBitmap(info->width, info->height, info->bitsPerPixel, info->pixels) != 0;
        } else if ((flags & kDibCopyPixels) != 0) {
            made = image->ICreateCopiedBitmap(info->width, info->height, info->bitsPerPixel, info->pixels) != 0;
        }
    } else {
        made = image->ICreateBitmap(info->width, info->height, info->bitsPerPixel, info->paletteCount, 1) == kBitmapOk;
    }
    if (!made) {
        delete image;
        return nullptr;
    }
    if (info->paletteCount > 0) {
        image->SetPalette(info->palette, info->paletteCount);
    }
    if ((flags & kDibFill) != 0 && image->pixels != nullptr) {
        for (int y = 0; y < image->height; ++y) {
            if (uint8_t* line = image->pixels->GetLine(y)) {
                FillLine(line, image->width, image->bitsPerPixel, color);
            }
        }
    }
    if (info->alpha != nullptr) {
        image->SetAlphaMask(info->alpha, info->alphaLength);
    }
    return image;
}

palCImageStream* eveImageRenderer::ConvertedCopy(veCBitmap* image, int bits)
{
    if (image->pixels == nullptr || image->width <= 0 || image->height <= 0) {
        return nullptr;
    }
    const int depth = image->bitsPerPixel;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        return nullptr;
    }
    auto* copy = new palCImageStream;
    if (copy == nullptr) {
        return nullptr;
    }
    if (copy->ICreate(image->width, image->height, bits, nullptr, 1) != kBitmapOk || copy->Stream().IsEmpty()) {
        copy->Release();
        return nullptr;
    }
    if (depth == 1) {
        return copy;  // left blank
    }
    for (int y = 0; y < image->height; ++y) {
        const uint8_t* line = image->pixels->GetLine(y);
        const uint8_t* mask = image->alphaMask != nullptr ? image->alphaMask->GetLine(y) : nullptr;
        uint8_t* out = copy->GetLine(y);
        if (line == nullptr || out == nullptr) {
            break;
        }
        for (int x = 0; x < image->width; ++x) {
            veRgb rgb{};
            uint32_t alpha = 0;
            SourcePixel(*image, line, mask, x, rgb, alpha);
            if (bits == 24) {
                Put24(out + 3 * x, rgb);
            } else {
                Put32(out + 4 * x, rgb, alpha);
            }
        }
    }
    return copy;
}

efIImageStreamObject* eveImageRenderer::GetImageStream(veCBitmap* image, int kind)
{
    if (image == nullptr) {
        return nullptr;
    }
    switch (kind) {
        case kImagePixels: return image->pixels;
        case kImageMask: return image->alphaMask;
        case kImageCopy24: return ConvertedCopy(image, 24);
        case kImageCopy32: return ConvertedCopy(image, 32);
        case kImagePalette: return image->GetPaletteStream();
        default: return nullptr;
    }
}

efIImageStreamObject* eveImageRenderer::GetFillImageBuffer(int kind, veCBitmap* image, uint8_t* buffer)
{
    efIImageStreamObject* stream = GetImageStream(image, kind);
    if (buffer == nullptr || stream == nullptr || (kind != kImageCopy24 && kind != kImageCopy32)) {
        return stream;
    }
    auto* copy = static_cast<palCImageStream*>(stream);
    for (int y = 0; y < image->height; ++y) {
        const uint8_t* line = copy->GetLine(y);
        for (int x = 0; x < image->width; ++x, buffer += kind == kImageCopy24 ? 12 : 4) {
            if (kind == kImageCopy24) {
                std::memset(buffer, 0, 12);
                continue;
            }
            uint32_t word = 0;
            std::memcpy(&word, line + 4 * x, 4);
            const uint32_t a = word >> 24;
            buffer[0] = static_cast<uint8_t>((word & 0xFF) * a / 255);
            buffer[1] = static_cast<uint8_t>(((word >> 8) & 0xFF) * a / 255);
            buffer[2] = static_cast<uint8_t>(((word >> 16) & 0xFF) * a / 255);
            buffer[3] = static_cast<uint8_t>(a);
        }
    }
    return stream;
}

int eveImageRenderer::GetImageBitPerPixel(veCBitmap* image, int* bits)
{
    if (image == nullptr || bits == nullptr) {
        return 0;
    }
    *bits = image->bitsPerPixel;
    return 1;
}

tqResult eveImageRenderer::EncodeImage(veCBitmap* image, int, void*, void* out)
{
    return image == nullptr || out == nullptr ? 0 : 0x80000000u;
}

int eveImageRenderer::IGetFileType(int* type, const uint8_t* header, uint32_t length)
{
    if (type == nullptr || header == nullptr) {
        return 0;
    }
    for (const FileSignature& s : kLeadingSignatures) {
        if (Starts(header, length, s)) {
            *type = s.type;
            return 1;
        }
    }
    if (length >= 4 && std::memcmp(header + 1, "PNG", 3) == 0) {
        *type = kTypePng;
        return 1;
    }
    for (const FileSignature& s : kLaterSignatures) {
        if (Starts(header, length, s)) {
            *type = s.type;
            return 1;
        }
    }
    *type = 0;
    return 0;
}

int eveImageRenderer::FillDIBits(veCBitmap* image, int width, int height, uint32_t color)
{
    if (image == nullptr || image->pixels == nullptr) {
        return 0;
    }
    image->SetStartPos(0, 0);
    // Never beyond the image, whatever the caller asks.
    const int w = std::min(width, image->width), h = std::min(height, image->height);
    if (image->bitsPerPixel == 16 || image->bitsPerPixel == 32) {
        const uint32_t value = image->bitsPerPixel == 16 ? veRgb565(color) : color;
        for (int y = 0; y < h; ++y) {
            if (uint8_t* line = image->pixels->GetLine(y)) {
                FillLine(line, w, image->bitsPerPixel, value);
            }
        }
    }
    return 1;
}

void eveImageRenderer::SetXORMode(veCBitmap* image, uint32_t* color)
{
    if (image != nullptr) {
        image->SetXORMode(color);
    }
}

void eveImageRenderer::SetPaintMode(veCBitmap* image)
{
    if (image != nullptr) {
        image->SetPaintMode();
    }
}

tqResult eveImageRenderer::IGetOffScreenBufferHandle(veCBitmap* image, uint32_t* out)
{
    if (image == nullptr) {
        return 0x80000000u;
    }
    return image->GetOffScreenBufferHandle(out) != 0 ? kBitmapOk : 0x80000000u;
}
