// The JPEG reader: libjpeg decodes at the eighth-step scale just above the target; the
// rows land in a grey palette DIB or are converted into RGB565.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/image_transparent.h"
#include "images/jpeg_codec.h"
#include "jpeg_glue.h"
#include "rt/engine_context.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::JpegErrorManager;
using images_detail::JpegGuarded;

namespace {

const uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

// A decompressor over a source, destroyed however the frame is left.
struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    CImageLoader* source;
    bool created = false;

    explicit JpegDecoder(CImageLoader* from) : source(from) { cinfo.err = images_detail::JpegErrors(errors); }
    ~JpegDecoder()
    {
        if (created) {
            jpeg_destroy_decompress(&cinfo);
        }
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool Run(images_detail::JpegStep step, void* argument = nullptr)
    {
        return JpegGuarded(reinterpret_cast<j_common_ptr>(&cinfo), errors, step, argument);
    }

    // Creates the decompressor, bounds its memory by the heap pool, reads the header.
    bool Open()
    {
        if (!Run([](j_common_ptr c, void*) { jpeg_create_decompress(reinterpret_cast<j_decompress_ptr>(c)); })) {
            return false;
        }
        created = true;
        cinfo.mem->max_memory_to_use = static_cast<long>(images_detail::HeapPoolLimit());
        return Run(
            [](j_common_ptr c, void* s) {
                auto d = reinterpret_cast<j_decompress_ptr>(c);
                images_detail::JpegSourceOver(d, static_cast<CImageLoader*>(s));
                jpeg_read_header(d, TRUE);
            },
            source);
    }
};

// The decoded picture's DIB: grey pictures an 8-bit DIB of the 256 greys, others RGB565.
_tBITMAPINFOHEADER* MakeDIBHandle(const jpeg_decompress_struct& cinfo)
{
    bool grey = cinfo.output_components == 1;
    int bits = grey ? 8 : 16;
    auto width = static_cast<int32_t>(cinfo.output_width);
    auto height = static_cast<int32_t>(cinfo.output_height);
    if (!images_detail::DibFitsPool(width, height, bits)) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, bits);
    if (dib != nullptr && grey) {
        uint8_t* palette = DibPalette(dib);
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
            palette[4 * i + 3] = 0;
        }
    }
    return dib;
}

struct ScanlineArgs {
    JSAMPROW row;
};

}  // namespace

int JpegScaleNumerator(float r)
{
    if (r == 0.0f || r == 1.0f) {
        return 8;
    }
    // Held to 0 … 2 first: past 2 the numerator is 16 anyway, and 8 × r of a huge target
    // over a tiny picture would not fit the int it is cast to.
    return std::clamp(static_cast<int>(8.0f * std::clamp(r, 0.0f, 2.0f)) + 1, 1, 16);
}

int GetJpgInfo(CImageLoader* source, tagIMG_INFO* info)
{
    if (source == nullptr || info == nullptr) {
        return 0;
    }
    JpegDecoder decoder(source);
    if (!decoder.Open()) {
        return 0;
    }
    const jpeg_decompress_struct& c = decoder.cinfo;
    info->type = kImageJpeg;
    info->width = static_cast<int32_t>(c.image_width);
    info->height = static_cast<int32_t>(c.image_height);
    switch (c.density_unit) {
        case 1:
            info->xResolution = c.X_density;
            info->yResolution = c.Y_density;
            break;
        case 0: info->xResolution = info->yResolution = 96; break;
        case 2:
            info->xResolution = c.X_density * 254u / 100u;
            info->yResolution = c.Y_density * 254u / 100u;
            break;
        default: break;
    }
    info->bitDepth = c.num_components == 1 ? 8 : 24;
    info->transparent = kNoTransparentColor;
    return 1;
}

_tBITMAPINFOHEADER* read_jpeg(CImageLoader* source, int32_t width, int32_t height, uint32_t* transparent, int ratio)
{
    if (source == nullptr || source->CheckByte(kJpegSignature, 3) == 0) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    JpegDecoder decoder(source);
    bool keyed = transparent != nullptr && *transparent != kNoTransparentColor;
    if (keyed) {
        source->dithering = 0;  // exact colours for the key match afterwards
    }
    if (!decoder.Open()) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    jpeg_decompress_struct& c = decoder.cinfo;
    c.dct_method = JDCT_IFAST;
    c.do_fancy_upsampling = FALSE;
    c.do_block_smoothing = FALSE;
    c.two_pass_quantize = FALSE;
    bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    c.out_color_space = c.num_components == 1 ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    if (ratio >= 1 && ratio <= 99) {
        width = static_cast<int32_t>(static_cast<int64_t>(width) * ratio / 100);
        height = static_cast<int32_t>(static_cast<int64_t>(height) * ratio / 100);
    }
    float r = std::max(static_cast<float>(width) / static_cast<float>(std::max<JDIMENSION>(c.image_width, 1)),
                       static_cast<float>(height) / static_cast<float>(std::max<JDIMENSION>(c.image_height, 1)));
    c.scale_num = static_cast<unsigned>(JpegScaleNumerator(std::max(r, 0.0f)));
    c.scale_denom = 8;
    if (!decoder.Run(
            [](j_common_ptr p, void*) { jpeg_calc_output_dimensions(reinterpret_cast<j_decompress_ptr>(p)); })) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    HeapBlock<_tBITMAPINFOHEADER> dib(MakeDIBHandle(c));
    if (!dib) {
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    if (!decoder.Run([](j_common_ptr p, void*) { jpeg_start_decompress(reinterpret_cast<j_decompress_ptr>(p)); })) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    DibLayout layout;
    ReadDibLayout(dib.get(), &layout);
    bool direct = c.output_components == 1;
    HeapBlock<> rowBuffer;
    if (!direct) {
        rowBuffer = AllocateBlock(static_cast<int64_t>(c.output_components) * c.output_width);
        if (!rowBuffer) {
            g_FennikThreadAtom.errorCode = -1;
            return nullptr;
        }
    }
    const int interval = images_detail::YieldInterval(static_cast<int32_t>(c.output_height));
    ScanlineArgs args{};
    while (c.output_scanline < c.output_height) {
        JDIMENSION y = c.output_scanline;
        if (y % static_cast<JDIMENSION>(interval) == 0) {
            images_detail::ProgressAndYield();
        }
        uint8_t* out = layout.pixels + layout.rowSize * y;
        args.row = direct ? out : rowBuffer.get();
        if (!decoder.Run(
                [](j_common_ptr p, void* a) {
                    jpeg_read_scanlines(reinterpret_cast<j_decompress_ptr>(p), &static_cast<ScanlineArgs*>(a)->row, 1);
                },
                &args)) {
            g_FennikThreadAtom.errorCode = -4;
            return nullptr;
        }
        if (!direct) {
            if (c.out_color_space == JCS_CMYK) {
                source->ScaleDownCMYKColor(out, rowBuffer.get(), 0, layout.width, 1, 1);
            } else {
                source->ScaleDownBGRColor(out, rowBuffer.get(), 0, layout.width, 1, 1);
            }
        }
    }
    decoder.Run([](j_common_ptr p, void*) { jpeg_finish_decompress(reinterpret_cast<j_decompress_ptr>(p)); });
    if (keyed) {
        MakeTransparent(dib.get(), transparent, -1);
    }
    return dib.release();
}

int GetJpgMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    return GetJpgInfo(&source, info);
}

int GetJpgFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    CFileLoader source;
    if (file == nullptr || length <= 0 || source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    return GetJpgInfo(&source, info);
}

_tBITMAPINFOHEADER* ReadPtrJPG(const uint8_t* data, int length, int width, int height, uint32_t* transparent, int ratio)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return nullptr;
    }
    return read_jpeg(&source, width, height, transparent, ratio);
}

_tBITMAPINFOHEADER* ReadEmbeddingJPG(TqFILE* file, int length, int width, int height, uint32_t* transparent, int offset,
                                     int ratio)
{
    CFileLoader source;
    if (source.InitLoader(file, offset, length) == 0) {
        return nullptr;
    }
    return read_jpeg(&source, width, height, transparent, ratio);
}

_tBITMAPINFOHEADER* ReadJPG(const char* path, int width, int height, uint32_t* transparent, int offset, int ratio)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return ReadEmbeddingJPG(opened.file(), opened.size() - offset, width, height, transparent, offset, ratio);
}
