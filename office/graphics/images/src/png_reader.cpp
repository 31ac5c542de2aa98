// The PNG reader: libpng parses and inflates; this glue picks the DIB, converts the rows
// (reducing them while decoding when the target is small) and reports transparency.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/image_transparent.h"
#include "images/png_codec.h"
#include "png_guard.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::PngGuarded;

namespace {

constexpr uint8_t kTransparentEntryGrey = 240;
constexpr uint8_t kFinishedTransparentGrey = 252;
// Ancillary chunks (text, profiles) may not inflate past this: a chunk bomb stops here.
constexpr png_alloc_size_t kChunkLimit = 1 << 20;
// Sides libpng takes at all; whatever passes is still checked against the heap pool.
constexpr png_uint_32 kSideLimit = 1 << 20;

// Grey levels of a palette at each bit depth.
uint8_t GreyLevel(int bitDepth, int i)
{
    switch (bitDepth) {
        case 1: return i == 0 ? 0 : 255;
        case 2: return static_cast<uint8_t>(i * 86 > 255 ? 255 : i * 86);
        case 4: return static_cast<uint8_t>(i * 17);
        default: return static_cast<uint8_t>(i);
    }
}

struct ReadRowArgs {
    png_bytep row;
};

}  // namespace

void owner_png_read_data(png_structp png, png_bytep data, png_size_t length)
{
    auto* input = static_cast<CImageLoader*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        int piece = static_cast<int>(std::min<size_t>(length - done, 1 << 20));
        int got = input->Read(data + done, piece);
        if (got <= 0) {
            png_error(png, "Read Error!");
        }
        done += static_cast<size_t>(got);
    }
}

CPngLoader::CPngLoader()
{
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, images_detail::PngSilentError,
                                  images_detail::PngSilentWarning);
    if (png_ != nullptr) {
        info_ = png_create_info_struct(png_);
        endInfo_ = png_create_info_struct(png_);
    }
}

CPngLoader::~CPngLoader() { CPngLoader::Clear(); }

void CPngLoader::Clear()
{
    if (png_ != nullptr) {
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, endInfo_ != nullptr ? &endInfo_ : nullptr);
    }
    png_ = nullptr;
    info_ = endInfo_ = nullptr;
    RasterLoader::Clear();
    TqFree(alpha_);
    alpha_ = nullptr;
    // The grey table belongs to the input's palette once handed over; the input frees it.
    greyTable_ = nullptr;
}

bool CPngLoader::ReadHeader(CImageLoader* input)
{
    png_set_read_fn(png_, input, owner_png_read_data);
    png_set_read_status_fn(png_, nullptr);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_set_chunk_malloc_max(png_, kChunkLimit);
    png_set_user_limits(png_, kSideLimit, kSideLimit);
    if (!PngGuarded(
            png_, [](png_structp p, void* info) { png_read_info(p, static_cast<png_infop>(info)); }, info_)) {
        return false;
    }
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int compression = 0;
    int filter = 0;
    if (png_get_IHDR(png_, info_, &width, &height, &bitDepth_, &colorType_, &interlace_, &compression, &filter) == 0) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

int CPngLoader::GetPngInfo(CImageLoader* input, tagIMG_INFO* info)
{
    if (png_ == nullptr || info_ == nullptr || endInfo_ == nullptr || input == nullptr || info == nullptr) {
        return 0;
    }
    if (!ReadHeader(input)) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    info->type = kImagePng;
    info->width = static_cast<int32_t>(width_);
    info->height = static_cast<int32_t>(height_);
    info->bitDepth = static_cast<uint8_t>(png_get_channels(png_, info_) * bitDepth_);
    info->transparent = GetTransparentIndex();
    return 1;
}

uint32_t CPngLoader::GetTransparentIndex()
{
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p color = nullptr;
    if (png_get_tRNS(png_, info_, &alphas, &count, &color) == 0) {
        if (colorType_ == PNG_COLOR_TYPE_RGB_ALPHA) {
            return TransparentRgb565Word(kEngineTransparent565);
        }
        return colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA ? TransparentIndexWord(0) : kNoTransparentColor;
    }
    if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
        for (int i = count - 1; alphas != nullptr && i >= 0; --i) {
            if (alphas[i] == 0) {
                return TransparentIndexWord(static_cast<uint32_t>(i));
            }
        }
        return kNoTransparentColor;
    }
    if (color == nullptr) {
        return kNoTransparentColor;
    }
    int shift = bitDepth_ == 16 ? 8 : 0;
    if (colorType_ == PNG_COLOR_TYPE_GRAY) {
        return TransparentIndexWord(static_cast<uint32_t>(color->gray >> shift) & 0xFF);
    }
    // A truecolour key: the colour itself, which the finished picture is keyed with.
    return static_cast<uint32_t>((color->red >> shift) & 0xFF) |
           static_cast<uint32_t>((color->green >> shift) & 0xFF) << 8 |
           static_cast<uint32_t>((color->blue >> shift) & 0xFF) << 16;
}

uint32_t CPngLoader::GetTransparent(_tBITMAPINFOHEADER* dib)
{
    uint32_t t = GetTransparentIndex();
    if (TransparentColorKind(t) == TransparentKind::Rgb && colorType_ == PNG_COLOR_TYPE_RGB) {
        MakeTransparent(dib, &t, -1);
        return t;
    }
    if (TransparentColorKind(t) != TransparentKind::PaletteIndex) {
        return t;
    }
    if (reduced_) {
        return TransparentRgb565Word(kEngineTransparent565);
    }
    DibLayout layout;
    uint32_t index = t & 0xFF;
    if (ReadDibLayout(dib, &layout) && layout.bits <= 8 && index < layout.paletteEntries) {
        uint8_t* entry = layout.palette + 4 * index;
        entry[0] = entry[1] = entry[2] = kFinishedTransparentGrey;
    }
    return t;
}

_tBITMAPINFOHEADER* CPngLoader::GetDIBHeader(int colorType, int32_t width, int32_t height, int pixelDepth)
{
    int bits = 0;
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
        case PNG_COLOR_TYPE_GRAY_ALPHA: bits = pixelDepth > 4 ? 8 : pixelDepth < 2 ? 1 : 4; break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA: bits = 16; break;
        default: return nullptr;
    }
    if (!images_detail::DibFitsPool(width, height, bits)) {
        return nullptr;
    }
    return MakeDeviceDIB(width, height, bits);
}

void CPngLoader::fill_palette(CImageLoader* input, _tBITMAPINFOHEADER* dib, png_colorp entries, int count)
{
    DibLayout layout;
    bool paletteDib = ReadDibLayout(dib, &layout) && layout.bits <= 8;
    bool grey = colorType_ == PNG_COLOR_TYPE_GRAY || colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (paletteDib) {
        std::memset(layout.palette, 0, 4 * layout.paletteEntries);
    }
    if (entries != nullptr && count > 0) {
        if (!paletteDib) {
            uint32_t t = GetTransparentIndex();
            int32_t index = TransparentColorKind(t) == TransparentKind::PaletteIndex ? static_cast<int32_t>(t & 0xFF)
                                                                                     : static_cast<int32_t>(t);
            input->SetPalette(reinterpret_cast<const uint8_t*>(entries), count, kPaletteFromRgb, index);
        } else {
            for (int i = 0; i < count && static_cast<uint32_t>(i) < layout.paletteEntries; ++i) {
                layout.palette[4 * i] = entries[i].blue;
                layout.palette[4 * i + 1] = entries[i].green;
                layout.palette[4 * i + 2] = entries[i].red;
            }
        }
    } else if (!grey || !reduced_) {
        if (paletteDib) {
            uint32_t levels = std::min<uint32_t>(layout.paletteEntries, bitDepth_ >= 8 ? 256u : 1u << bitDepth_);
            for (uint32_t i = 0; i < levels; ++i) {
                uint8_t v = GreyLevel(bitDepth_, static_cast<int>(i));
                layout.palette[4 * i] = layout.palette[4 * i + 1] = layout.palette[4 * i + 2] = v;
            }
        }
    } else {
        int levels = bitDepth_ >= 8 ? 256 : 1 << bitDepth_;
        greyTable_ = static_cast<uint8_t*>(TqMalloc(3 * levels));
        if (greyTable_ != nullptr) {
            for (int i = 0; i < levels; ++i) {
                greyTable_[3 * i] = greyTable_[3 * i + 1] = greyTable_[3 * i + 2] = GreyLevel(bitDepth_, i);
            }
            input->SetPalette(greyTable_, levels, kPaletteGreyTable, -1);
        }
    }
    if (colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA && paletteDib) {
        layout.palette[0] = layout.palette[1] = layout.palette[2] = kTransparentEntryGrey;
    }
}

void CPngLoader::GrayAlpha(uint8_t* out, const uint8_t* in, int32_t width)
{
    for (int32_t x = 0; x < width; ++x, in += 2) {
        int grey = std::max<int>(in[0], 1);
        int alpha = in[1];
        out[x] = static_cast<uint8_t>(alpha == 0 ? 0 : alpha == 255 ? grey : std::max(grey * alpha / 255, 1));
    }
}

_tBITMAPINFOHEADER* CPngLoader::GetAlphaMask(bool take)
{
    _tBITMAPINFOHEADER* plane = alpha_;
    if (take) {
        alpha_ = nullptr;
    }
    return plane;
}

// One output row from a band of input rows (fy of them when reduced, else one).
bool CPngLoader::ConvertRows(CImageLoader* input, const uint8_t* band, size_t slotSize, int32_t outRow)
{
    DibLayout layout;
    if (!ReadDibLayout(bitmap, &layout)) {
        return false;
    }
    uint8_t* out = layout.pixels + static_cast<size_t>(outRow) * layout.rowSize;
    uint8_t* alphaRow = alpha_ == nullptr ? nullptr : DibPixelAddress(alpha_, 0, outRow);
    int stride = static_cast<int>(slotSize);
    int fx = input->reduceX;
    int fy = input->reduceY;
    int width = layout.width;
    int sampleBytes = bitDepth_ / 8;
    if (reduced_ || layout.bits == 16) {
        switch (colorType_) {
            case PNG_COLOR_TYPE_RGB:
                input->ScaleDownTrueColor(out, band, stride, width, fx, fy, 3 * sampleBytes);
                return true;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                input->ScaleDownAlphaColor(out, band, stride, width, fx, fy, 4 * sampleBytes, alphaRow);
                return true;
            default: break;
        }
        switch (bitDepth_) {
            case 1: input->ScaleDown1BitColor(out, band, stride, width, fx, fy); break;
            case 2: input->ScaleDown2BitColor(out, band, stride, width, fx, fy); break;
            case 4: input->ScaleDown4BitColor(out, band, stride, width, fx, fy); break;
            case 8:
                if (colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA) {
                    input->ScaleDownGrayAlphaColor(out, band, stride, width, fx, fy);
                } else {
                    input->ScaleDown8BitColor(out, band, stride, width, fx, fy);
                }
                break;
            default: break;
        }
        return true;
    }
    if (colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA) {
        GrayAlpha(out, band, width);
    } else if (bitDepth_ == 2) {
        BitPack2t4(out, band, width);
    } else {
        std::memcpy(out, band, std::min(layout.rowSize, slotSize));
    }
    return true;
}

_tBITMAPINFOHEADER* CPngLoader::Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent,
                                     int ratio)
{
    if (png_ == nullptr || info_ == nullptr || endInfo_ == nullptr || input == nullptr) {
        return nullptr;
    }
    this->source = input;
    if (!ReadHeader(input)) {
        Clear();
        return nullptr;
    }
    if (ratio >= 1 && ratio <= 99) {
        width = static_cast<int32_t>(static_cast<int64_t>(width) * ratio / 100);
        height = static_cast<int32_t>(static_cast<int64_t>(height) * ratio / 100);
    }
    // 16-bit grey samples are cut to their high byte; 16-bit colour keeps both bytes.
    if (bitDepth_ == 16 && (colorType_ == PNG_COLOR_TYPE_GRAY || colorType_ == PNG_COLOR_TYPE_GRAY_ALPHA)) {
        png_set_strip_16(png_);
        bitDepth_ = 8;
    }
    int channels = png_get_channels(png_, info_);
    ImageSize size =
        input->CalcScaleSize(static_cast<int32_t>(std::min<uint32_t>(width_, INT32_MAX)),
                             static_cast<int32_t>(std::min<uint32_t>(height_, INT32_MAX)), width, height, 16, ratio);
    reduced_ = static_cast<int64_t>(input->reduceX) * input->reduceY > 1;
    bitmap = GetDIBHeader(reduced_ ? PNG_COLOR_TYPE_RGB : colorType_, size.width, size.height, channels * bitDepth_);
    if (bitmap != nullptr && colorType_ == PNG_COLOR_TYPE_RGB_ALPHA) {
        alpha_ = MakeDeviceDIB(size.width, size.height, 8);
        if (alpha_ == nullptr) {
            Clear();
            g_FennikThreadAtom.errorCode = 0;
            return nullptr;
        }
    }
    if (bitmap == nullptr) {
        Clear();
        g_FennikThreadAtom.errorCode = 0;
        return nullptr;
    }
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png_, info_, &entries, &count);  // none: null and 0 (libpng refuses palette data without)
    fill_palette(input, bitmap, entries, count);
    png_set_bgr(png_);
    int passes = png_set_interlace_handling(png_);
    if (!PngGuarded(
            png_, [](png_structp p, void* info) { png_read_update_info(p, static_cast<png_infop>(info)); }, info_)) {
        Clear();
        return nullptr;
    }
    size_t slotSize = png_get_rowbytes(png_, info_);
    // Interlaced pictures gather all passes into whole rows first; others hold one band.
    int64_t slots = passes > 1 ? static_cast<int64_t>(height_) : input->reduceY;
    if (slotSize == 0 ||
        static_cast<int64_t>(slotSize) > images_detail::HeapPoolLimit() / std::max<int64_t>(slots, 1)) {
        Clear();
        g_FennikThreadAtom.errorCode = 0;
        return nullptr;
    }
    workBuffer = AllocateBlock(static_cast<int64_t>(slotSize) * slots).release();
    if (workBuffer == nullptr) {
        Clear();
        g_FennikThreadAtom.errorCode = 0;
        return nullptr;
    }
    std::memset(workBuffer, 0, slotSize * static_cast<size_t>(slots));
    input->dithering = 0;
    const int interval = images_detail::YieldInterval(static_cast<int32_t>(height_));
    const int32_t outHeight = DibHeight(bitmap);
    const int fy = input->reduceY;
    for (int pass = 0; pass < passes; ++pass) {
        int32_t outRow = 0;
        int slot = 0;
        for (uint32_t y = 0; y < height_; ++y) {
            if (y % static_cast<uint32_t>(interval) == 0) {
                images_detail::ProgressAndYield();
            }
            uint8_t* row = workBuffer + slotSize * (passes > 1 ? y : static_cast<uint32_t>(slot));
            if (!PngGuarded(
                    png_, [](png_structp p, void* r) { png_read_row(p, static_cast<png_bytep>(r), nullptr); }, row)) {
                Clear();
                return nullptr;
            }
            if (passes > 1 && pass + 1 < passes) {
                continue;  // the rows are whole only after the last pass
            }
            if (++slot < fy) {
                continue;
            }
            const uint8_t* band = passes > 1 ? workBuffer + slotSize * (y + 1 - static_cast<uint32_t>(fy)) : workBuffer;
            if (outRow < outHeight) {
                ConvertRows(input, band, slotSize, outRow++);
            }
            slot = 0;
        }
    }
    png_free_data(png_, info_, PNG_FREE_UNKN, -1);
    PngGuarded(
        png_, [](png_structp p, void* info) { png_read_end(p, static_cast<png_infop>(info)); }, endInfo_);
    TqFree(workBuffer);
    workBuffer = nullptr;
    _tBITMAPINFOHEADER* dib = TakeBitmap();
    if (transparent != nullptr) {
        uint32_t t = GetTransparent(dib);
        if (*transparent != kNoTransparentColor) {
            if (*transparent == t) {
                return dib;
            }
            MakeTransparent(dib, transparent, static_cast<int32_t>(t));
        }
        if (t != kNoTransparentColor) {
            *transparent = t;
        }
    }
    return dib;
}
