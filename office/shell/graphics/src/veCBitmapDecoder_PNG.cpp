#include "shell_graphics/veCBitmapDecoder_PNG.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "shell_graphics/veCBitmap.h"

// libpng reports its errors by longjmp to the setjmp of the function that called it. Every
// function that calls libpng after a setjmp holds only plain values, and so do the read and
// transform callbacks it jumps out of: no frame with a destructor is ever jumped over.

int veCBitmapDecoder::Release()
{
    if (--references_ > 0) {
        return references_;
    }
    delete this;
    return 0;
}

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kMacBinaryHeader = 128;

void ReadFromStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<efIStreamObject*>(png_get_io_ptr(png));
    unsigned int read = 0;
    if (length > 0xFFFFFFFFu || stream->IRead(data, static_cast<unsigned int>(length), &read) != kStreamOk ||
        read != length) {
        png_error(png, "truncated");
    }
}

// Warnings are not the user's concern; errors end the decode through the jump.
void IgnoreWarning(png_structp, png_const_charp) {}

void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Two-bit pixels become four-bit ones of the same value, in place from the row's end.
void WidenTwoBitPixels(png_structp, png_row_infop row, png_bytep data)
{
    if (row->bit_depth != 2) {
        return;
    }
    const png_uint_32 width = row->width;
    for (png_uint_32 i = width; i-- > 0;) {
        const uint8_t value = (data[i / 4] >> (6 - 2 * (i % 4))) & 0x03;
        uint8_t& out = data[i / 2];
        out =
            (i % 2) == 0 ? static_cast<uint8_t>((out & 0x0F) | value << 4) : static_cast<uint8_t>((out & 0xF0) | value);
    }
    row->bit_depth = 4;
    row->pixel_depth = 4;
    row->rowbytes = (width + 1) / 2;
}

uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// True when the 8 bytes at `bytes` are the PNG signature.
bool IsSignature(const uint8_t* bytes) { return std::memcmp(bytes, kSignature, sizeof kSignature) == 0; }

}  // namespace

veCBitmapDecoder_PNG::~veCBitmapDecoder_PNG()
{
    DestroyStructures();
    delete bitmap_;
}

void veCBitmapDecoder_PNG::DestroyStructures()
{
    if (png_ != nullptr) {
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
}

int veCBitmapDecoder_PNG::Initialize(efIStreamObject* stream)
{
    DestroyStructures();
    if (stream == nullptr) {
        return 0;
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (png_ == nullptr) {
        return 0;
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        return 0;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        return 0;
    }
    // A damaged ancillary chunk is as much a damaged file as a damaged critical one.
    png_set_crc_action(png_, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_user_limits(png_, kPngLargestSide, kPngLargestSide);
    stream->ISetPos(1, 0);
    png_set_read_fn(png_, stream, ReadFromStream);

    uint8_t lead[8 + kMacBinaryHeader];
    ReadFromStream(png_, lead, 8);
    int signatureBytes = 0;
    if (IsSignature(lead)) {
        signatureBytes = 8;
    } else {
        ReadFromStream(png_, lead + 8, kMacBinaryHeader);
        signatureBytes = IsSignature(lead + kMacBinaryHeader) ? 8 : 0;
    }
    png_set_sig_bytes(png_, signatureBytes);
    png_read_info(png_, info_);
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    bitDepth_ = png_get_bit_depth(png_, info_);
    colorType_ = png_get_color_type(png_, info_);
    interlace_ = png_get_interlace_type(png_, info_);
    if (width_ == 0 || height_ == 0 || width_ > kPngLargestSide || height_ > kPngLargestSide) {
        return 0;
    }

    if (bitDepth_ == 16) {
        png_set_strip_16(png_);
    }
    if (colorType_ == PNG_COLOR_TYPE_RGB_ALPHA) {
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    }
    const int pixelDepth = bitDepth_ * png_get_channels(png_, info_);
    if (colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA && (pixelDepth == 16 || pixelDepth == 32)) {
        png_set_gray_to_rgb(png_);
        png_set_expand(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    }
    if ((colorType_ & PNG_COLOR_MASK_COLOR) != 0) {
        png_set_bgr(png_);
    }
    if (bitDepth_ == 2) {
        png_set_read_user_transform_fn(png_, WidenTwoBitPixels);
        png_set_user_transform_info(png_, nullptr, 4, 1);
    }
    passes_ = png_set_interlace_handling(png_);
    double gamma = 0;
    png_get_gAMA(png_, info_, &gamma);
    png_read_update_info(png_, info_);
    return 1;
}

int veCBitmapDecoder_PNG::IGetSize(efIStreamObject* stream, uint32_t, tq_tagSIZE* size)
{
    if (size == nullptr || Initialize(stream) == 0) {
        return 0;
    }
    size->cx = static_cast<int32_t>(width_);
    size->cy = static_cast<int32_t>(height_);
    return 1;
}

tqResult veCBitmapDecoder_PNG::Create()
{
    if (colorType_ == PNG_COLOR_TYPE_PALETTE || colorType_ == PNG_COLOR_TYPE_GRAY) {
        targetDepth_ = bitDepth_ == 2 ? 4 : bitDepth_ == 16 ? 8 : bitDepth_;
        paletteCount_ = 1 << targetDepth_;
    } else {
        targetDepth_ = 16;
        paletteCount_ = 0;
    }
    auto* bitmap = new (std::nothrow) veCBitmap;
    if (bitmap == nullptr) {
        return kBitmapNoMemory;
    }
    bitmap->SetTargetSize(targetSize_.cx, targetSize_.cy);
    const tqResult made =
        bitmap->ICreateBitmap(static_cast<int>(width_), static_cast<int>(height_), targetDepth_ == 1 ? 8 : targetDepth_,
                              targetDepth_ == 1 ? 2 : 0, streamCreation_);
    if (made != kBitmapOk) {
        delete bitmap;
        return made;
    }
    bitmap_ = bitmap;
    if (paletteCount_ == 0) {
        return kBitmapOk;
    }

    png_color grey[256];
    png_colorp entries = grey;
    int count = 0;
    if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
        if (png_get_PLTE(png_, info_, &entries, &count) == 0 || entries == nullptr) {
            return kBitmapDecodeFailed;
        }
    } else {
        const int depth = bitDepth_ == 16 ? 8 : bitDepth_;
        png_build_grayscale_palette(depth, grey);
        count = 1 << depth;
    }
    // The bitmap's palette keeps the depth's count; entries the picture lacks stay black.
    uint16_t converted[256] = {};
    const int used = std::min({count, paletteCount_, 256});
    for (int i = 0; i < used; ++i) {
        converted[i] = Rgb565(entries[i].red, entries[i].green, entries[i].blue);
    }
    bitmap_->SetPalette(converted, std::min(bitmap_->paletteCount, 256));
    return kBitmapOk;
}

void veCBitmapDecoder_PNG::ConvertRow(const uint8_t* row, uint8_t* converted, uint8_t* alpha) const
{
    if (targetDepth_ == 1) {
        for (uint32_t i = 0; i < width_; ++i) {
            converted[i] = (row[i / 8] >> (7 - i % 8)) & 1;
        }
        return;
    }
    const bool withAlpha = colorType_ != PNG_COLOR_TYPE_RGB;
    const uint32_t step = withAlpha ? 4 : 3;
    for (uint32_t i = 0; i < width_; ++i) {
        const uint8_t* p = row + i * step;
        const uint16_t value = Rgb565(p[2], p[1], p[0]);
        converted[2 * i] = static_cast<uint8_t>(value & 0xFF);
        converted[2 * i + 1] = static_cast<uint8_t>(value >> 8);
        if (withAlpha) {
            alpha[i] = p[3];
        }
    }
}

bool veCBitmapDecoder_PNG::ReadRows(uint8_t* row, uint8_t* converted, uint8_t* alpha, uint32_t rowBytes)
{
    if (setjmp(png_jmpbuf(png_)) != 0) {
        return false;
    }
    palCImageStream* pixels = bitmap_->pixels;
    palCImageStream* mask = bitmap_->alphaMask;
    const bool direct = targetDepth_ == 4 || targetDepth_ == 8;
    const uint32_t outBytes = targetDepth_ == 4 ? (width_ + 1) / 2 : targetDepth_ == 16 ? width_ * 2 : width_;
    for (int pass = 0; pass < passes_; ++pass) {
        const unsigned char later = pass > 0 ? 1 : 0;
        for (uint32_t y = 0; y < height_; ++y) {
            std::memset(row, 0, rowBytes);
            png_read_row(png_, row, nullptr);
            const uint8_t* out = row;
            if (!direct) {
                ConvertRow(row, converted, alpha);
                out = converted;
            }
            pixels->IWriteLine(static_cast<int>(y), static_cast<int>(outBytes), const_cast<uint8_t*>(out), later);
            if (mask != nullptr) {
                mask->IWriteLine(static_cast<int>(y), static_cast<int>(width_), alpha, later);
            }
        }
    }
    pixels->IWriteEnd();
    if (mask != nullptr) {
        mask->IWriteEnd();
    }
    // What follows the pixels is checked too: a damaged or missing end is a damaged file.
    png_read_end(png_, nullptr);
    return true;
}

bool veCBitmapDecoder_PNG::Decode()
{
    const bool alphaChannel = colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA || colorType_ == PNG_COLOR_TYPE_RGB_ALPHA;
    if (alphaChannel && bitmap_->CreateMaskAlpha() == nullptr) {
        return false;
    }
    const size_t rowBytes = std::max<size_t>(png_get_rowbytes(png_, info_), static_cast<size_t>(width_) * 4);
    auto* row = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(rowBytes)));
    auto* converted = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(width_ * 2 + 8)));
    auto* alpha = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(width_ + 8)));
    bool read = row != nullptr && converted != nullptr && alpha != nullptr;
    if (read) {
        std::memset(alpha, 0xFF, width_);
        read = ReadRows(row, converted, alpha, static_cast<uint32_t>(rowBytes));
    }
    common_IHeapInl_Free(row);
    common_IHeapInl_Free(converted);
    common_IHeapInl_Free(alpha);
    if (!read) {
        return false;
    }
    TakeTransparency();
    if (png_get_valid(png_, info_, PNG_INFO_tRNS) != 0 && colorType_ == PNG_COLOR_TYPE_PALETTE &&
        (targetDepth_ == 4 || bitmap_->bitsPerPixel == 8) && !MaskFromTransparency()) {
        return false;
    }
    bitmap_->SetAlphaType(targetDepth_ == 4 ? kVeAlphaNone : kVeAlphaMask);
    return true;
}

void veCBitmapDecoder_PNG::TakeTransparency()
{
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (png_get_valid(png_, info_, PNG_INFO_tRNS) == 0 || png_get_tRNS(png_, info_, &alphas, &count, &colour) == 0 ||
        colour == nullptr) {
        return;
    }
    // A 16-bit picture's samples are cut to their high bytes: so is its transparent colour,
    // or it would never match a pixel.
    const int shift = bitDepth_ == 16 ? 8 : 0;
    if (colorType_ == PNG_COLOR_TYPE_GRAY) {
        bitmap_->SetTransparencyColor(0x80000000u | static_cast<uint32_t>(colour->gray >> shift));
    } else if (colorType_ == PNG_COLOR_TYPE_RGB) {
        const uint32_t r = (colour->red >> shift) & 0xFF, g = (colour->green >> shift) & 0xFF,
                       b = (colour->blue >> shift) & 0xFF;
        bitmap_->SetTransparencyColor(0x80000000u | (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    }
}

bool veCBitmapDecoder_PNG::MaskFromTransparency()
{
    png_bytep alphas = nullptr;
    int count = 0;
    png_get_tRNS(png_, info_, &alphas, &count, nullptr);
    uint8_t table[256];
    std::memset(table, 0xFF, sizeof table);
    if (alphas != nullptr) {
        std::memcpy(table, alphas, static_cast<size_t>(std::clamp(count, 0, 256)));
    }
    palCImageStream* mask = bitmap_->CreateMaskAlpha();
    if (mask == nullptr) {
        return false;
    }
    const int lines = bitmap_->height, columns = bitmap_->width;
    for (int y = 0; y < lines; ++y) {
        const uint8_t* indices = bitmap_->pixels->GetLine(y);
        uint8_t* out = mask->GetLine(y);
        if (indices == nullptr || out == nullptr) {
            return false;
        }
        for (int x = 0; x < columns; ++x) {
            const uint8_t index =
                targetDepth_ == 4 ? (x % 2 == 0 ? indices[x / 2] >> 4 : indices[x / 2] & 0x0F) : indices[x];
            out[x] = table[index];
        }
    }
    mask->IWriteEnd();
    return true;
}

tqResult veCBitmapDecoder_PNG::IDecode(efIStreamObject* stream, uint32_t, uint32_t*, veCBitmap** out)
{
    if (out == nullptr) {
        return kBitmapMissingArgument;
    }
    *out = nullptr;
    if (Initialize(stream) == 0) {
        return kBitmapDecodeFailed;
    }
    const tqResult made = Create();
    if (made != kBitmapOk) {
        return made;
    }
    if (!Decode()) {
        return kBitmapDecodeFailed;
    }
    *out = bitmap_;
    bitmap_ = nullptr;
    return kBitmapOk;
}
