// The TIFF decoder: the output bitmap, strips and tiles row by row through the decoders,
// the conversion of each row to the bitmap's depth, and the entries.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/image_transparent.h"
#include "images/tiff_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "row_sink.h"
#include "tiff_decoders.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::RowSink;

namespace {

int OutputBitsFor(int sourceBits) { return sourceBits > 8 ? 24 : sourceBits >= 5 ? 8 : sourceBits >= 2 ? 4 : 1; }

// The high byte of a 16-bit sample at `p` in the file's byte order.
uint8_t HighByte(const uint8_t* p, bool littleEndian) { return littleEndian ? p[1] : p[0]; }

uint8_t CmykChannel(int value, int k, int range)
{
    int d = range - k;
    int t = TqMulDiv(value, d, range);
    int channel = t + k <= range ? std::max(d - t, 0) : 0;
    return static_cast<uint8_t>(range == 255 ? channel : channel >> 8);
}

}  // namespace

TiffLoader::TiffLoader() = default;

TiffLoader::~TiffLoader() { TiffLoader::Clear(); }

void TiffLoader::Clear()
{
    delete header_;
    header_ = nullptr;
    if (decoders_ != nullptr) {
        TqFree(decoders_->reference);
        TqFree(decoders_->coding);
        TqFree(decoders_);
        decoders_ = nullptr;
    }
    RasterLoader::Clear();
}

int TiffLoader::GetTiffInfo(CImageLoader* input, tagIMG_INFO* info, int page)
{
    if (input == nullptr || info == nullptr) {
        return 0;
    }
    source = input;
    int pages = CountPages();
    bool ok = pages >= 1 && ReadTiffHeader(page);
    source = nullptr;
    if (!ok) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    const tagTiffHeader& h = *header_;
    auto dpi = [&h](const uint32_t* r) {
        uint32_t v = r[0] / std::max<uint32_t>(r[1], 1);
        return h.resolutionUnit == 3 ? static_cast<uint32_t>(static_cast<uint64_t>(v) * 254 / 100) : v;
    };
    info->type = kImageTiff;
    info->width = h.width;
    info->height = h.length;
    info->xResolution = dpi(h.xResolution);
    info->yResolution = dpi(h.yResolution);
    info->bitDepth = static_cast<uint8_t>(h.samplesPerPixel * h.bitsPerSample);
    info->transparent = kNoTransparentColor;
    info->planes = pages;
    return 1;
}

_tBITMAPINFOHEADER* TiffLoader::getDIBHeader(int32_t width, int32_t height, int ratio)
{
    const tagTiffHeader& h = *header_;
    if (ratio >= 1 && ratio <= 99) {
        width = TqMulDiv(width, ratio, 100);
        height = TqMulDiv(height, ratio, 100);
    }
    ImageSize out = source->CalcScaleSize(h.width, h.length, width, height, outputBits_, ratio);
    int dibBits = outputBits_ > 8 ? 16 : outputBits_;
    int64_t bytes = static_cast<int64_t>(out.height) * ((static_cast<int64_t>(dibBits) * out.width + 7) / 8);
    if (images_detail::HeapPoolLimit() / 2 < bytes) {
        return nullptr;  // not with less than twice the picture free in the pool
    }
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(out.width, out.height, outputBits_);
    if (dib == nullptr) {
        return nullptr;
    }
    images_detail::ClearDib(dib);
    DibLayout layout;
    ReadDibLayout(dib, &layout);
    auto entry = [&layout](uint32_t i, uint8_t r, uint8_t g, uint8_t b) {
        layout.palette[4 * i] = b;
        layout.palette[4 * i + 1] = g;
        layout.palette[4 * i + 2] = r;
    };
    const size_t mapEntries = h.colorMap.size() / 3;
    auto fromMap = [&](uint32_t entries) {
        for (uint32_t i = 0; i < entries && i < mapEntries; ++i) {
            entry(i, static_cast<uint8_t>(h.colorMap[i] >> 8), static_cast<uint8_t>(h.colorMap[mapEntries + i] >> 8),
                  static_cast<uint8_t>(h.colorMap[2 * mapEntries + i] >> 8));
        }
    };
    if (layout.paletteEntries == 2) {
        entry(1, 255, 255, 255);
    } else if (layout.paletteEntries == 16) {
        if (!h.colorMap.empty() && h.photometric == 3) {
            fromMap(1u << std::min(h.bitsPerSample * h.samplesPerPixel, 4));
        } else {
            for (uint32_t i = 0; i < 16; ++i) {
                auto v = static_cast<uint8_t>(16 * i);
                entry(i, v, v, v);
            }
        }
    } else if (layout.paletteEntries == 256) {
        if (!h.colorMap.empty()) {
            fromMap(256);
        } else {
            for (uint32_t i = 0; i < 256; ++i) {
                entry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
            }
        }
    }
    return dib;
}

namespace {

// One decoded source row of `pixels` pixels to the bitmap's depth at `out`: packed indexes
// for palette output, blue, green, red bytes for colour output.
void read_row(const tagTiffHeader& h, int outBits, bool littleEndian, const uint8_t* in, uint8_t* out, int32_t pixels)
{
    const int samples = h.samplesPerPixel;
    const int bits = h.bitsPerSample;
    const int sourceBits = samples * bits;
    if (sourceBits == outBits && outBits <= 8) {
        std::memcpy(out, in, static_cast<size_t>((static_cast<int64_t>(pixels) * outBits + 7) / 8));
        return;
    }
    if (outBits == 4 && sourceBits == 2) {
        BitPack2t4(out, in, pixels);
        return;
    }
    if (outBits != 24) {
        return;  // no conversion: the row stays cleared
    }
    const int stride = sourceBits / 8;
    for (int32_t x = 0; x < pixels; ++x) {
        const uint8_t* p = in + static_cast<size_t>(x) * stride;
        uint8_t* o = out + 3 * static_cast<size_t>(x);
        if (h.photometric == 5 && samples >= 4 && (bits == 8 || bits == 16)) {
            int range = bits == 8 ? 255 : 65535;
            auto sample = [&](int i) {
                return bits == 8 ? p[i]
                                 : (littleEndian ? p[2 * i] | (p[2 * i + 1] << 8) : (p[2 * i] << 8) | p[2 * i + 1]);
            };
            int k = sample(3);
            o[0] = CmykChannel(sample(2), k, range);
            o[1] = CmykChannel(sample(1), k, range);
            o[2] = CmykChannel(sample(0), k, range);
        } else if (sourceBits == 24) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
        } else if (sourceBits == 16) {
            uint8_t grey = bits == 16 ? HighByte(p, littleEndian) : p[0];
            o[0] = o[1] = o[2] = grey;
        } else if (sourceBits == 32) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
        } else if (sourceBits == 48) {
            o[0] = HighByte(p + 4, littleEndian);
            o[1] = HighByte(p + 2, littleEndian);
            o[2] = HighByte(p, littleEndian);
        }
    }
}

}  // namespace

// One source row of `n` bytes (or `pixels` fax pixels) by the page's compression.
static bool getDecodedRow(TiffDecoders& d, const tagTiffHeader& h, uint8_t* out, int64_t n, int32_t pixels)
{
    bool ok;
    switch (h.compression) {
        case 1: ok = tiff_detail::DecodeNone(d, out, n); break;
        case 32773: ok = tiff_detail::DecodePackBits(d, out, n); break;
        case 5: ok = tiff_detail::DecodeLzw(d, out, n); break;
        default: return tiff_detail::DecodeFax(d, out, pixels, h.compression);
    }
    if (!ok) {
        return false;
    }
    if (h.photometric == 0) {
        for (int64_t i = 0; i < n; ++i) {
            out[i] = static_cast<uint8_t>(~out[i]);
        }
    }
    if (h.compression == 5 && h.predictor == 2) {
        int sourceBits = h.samplesPerPixel * h.bitsPerSample;
        int back = sourceBits >= 24 ? h.samplesPerPixel : 1;
        for (int64_t i = back; i < n; ++i) {
            out[i] = static_cast<uint8_t>(out[i] + out[i - back]);
        }
    }
    return true;
}

bool TiffLoader::DecodeRows()
{
    const tagTiffHeader& h = *header_;
    TiffDecoders& d = *decoders_;
    const bool tiled = h.tileWidth != 0;
    const int32_t unitWidth = tiled ? h.tileWidth : h.width;
    const int64_t unitRowBytes = tiled ? h.bytesPerTileRow : h.bytesPerRow;
    const int outBits = outputBits_;
    const int64_t convertedBytes =
        outBits > 8 ? 3 * static_cast<int64_t>(h.width) : (h.width * int64_t{outBits} + 7) / 8;
    const bool littleEndian = source->littleEndian != 0;

    RowSink sink;
    bool ready;
    if (outBits > 8) {
        int outWidth = DibWidth(bitmap);
        int fx = source->reduceX;
        int fy = source->reduceY;
        ready = sink.InitBanded(bitmap, convertedBytes, fy,
                                [this, outWidth, fx, fy](uint8_t* o, const uint8_t* band, int stride) {
                                    source->ScaleDownTrueColor(o, band, stride, outWidth, fx, fy, 3);
                                });
    } else {
        ready = sink.InitDirect(bitmap);
    }
    // One unit row as decoded, one converted unit row, and the band of converted image rows
    // a tile row fills (a strip fills one row at a time).
    HeapBlock<> decoded = AllocateBlock<>(std::max<int64_t>(unitRowBytes, (unitWidth + 7) / 8) + 8);
    HeapBlock<> converted =
        AllocateBlock<>(outBits > 8 ? 3 * static_cast<int64_t>(unitWidth) : (unitWidth * int64_t{outBits} + 7) / 8 + 1);
    int32_t bandRows = tiled ? std::min(h.tileLength, h.length) : 1;
    HeapBlock<> band = AllocateBlock<>(convertedBytes * bandRows);
    if (!ready || !decoded || !converted || !band) {
        return false;
    }
    const int step = images_detail::YieldInterval(DibHeight(bitmap));
    auto startUnit = [&](uint32_t offset) {
        source->seek(source->startOffset + static_cast<int>(std::min<uint32_t>(offset, INT32_MAX / 2)), 0);
        d.Reset();
    };
    if (!tiled) {
        const int64_t planeRow = (static_cast<int64_t>(h.width) * h.bitsPerSample + 7) / 8;
        for (int32_t y = 0; y < h.length; ++y) {
            int32_t strip = y / h.rowsPerStrip;
            int32_t inStrip = y % h.rowsPerStrip;
            if (h.planarConfig == 2) {
                // Three planes, each in its own strips: the row's third from each.
                uint8_t* row = decoded.get();
                for (int plane = 0; plane < 3; ++plane) {
                    uint32_t at = h.stripOffsets[static_cast<size_t>(plane) * h.stripsPerImage + strip];
                    startUnit(at + static_cast<uint32_t>(planeRow * inStrip));
                    HeapBlock<> part = AllocateBlock<>(planeRow);
                    if (!part || !tiff_detail::DecodeNone(d, part.get(), planeRow)) {
                        return false;
                    }
                    int bytesPerSample = std::max(h.bitsPerSample / 8, 1);
                    for (int32_t x = 0; x < h.width && h.bitsPerSample >= 8; ++x) {
                        std::memcpy(row + (3 * x + plane) * bytesPerSample, part.get() + x * bytesPerSample,
                                    static_cast<size_t>(bytesPerSample));
                    }
                }
            } else {
                if (inStrip == 0) {
                    startUnit(h.stripOffsets[static_cast<size_t>(strip)]);
                }
                if (!getDecodedRow(d, h, decoded.get(), h.bytesPerRow, h.width)) {
                    return false;
                }
            }
            read_row(h, outBits, littleEndian, decoded.get(), band.get(), h.width);
            sink.Put(y, band.get(), static_cast<size_t>(convertedBytes));
            std::memset(band.get(), 0, static_cast<size_t>(convertedBytes));
            if (y % step == 0) {
                images_detail::ProgressAndYield();
            }
        }
        return true;
    }
    for (int32_t ty = 0; ty < h.tilesDown; ++ty) {
        std::memset(band.get(), 0, static_cast<size_t>(convertedBytes * bandRows));
        int32_t top = ty * h.tileLength;
        int32_t rows = std::min(h.tileLength, h.length - top);
        for (int32_t tx = 0; tx < h.tilesAcross; ++tx) {
            startUnit(h.tileOffsets[static_cast<size_t>(ty) * h.tilesAcross + tx]);
            int32_t left = tx * h.tileWidth;
            int32_t columns = std::min(h.tileWidth, h.width - left);  // tiles are clipped at the edges
            for (int32_t r = 0; r < rows; ++r) {
                if (!getDecodedRow(d, h, decoded.get(), h.bytesPerTileRow, h.tileWidth)) {
                    return false;
                }
                std::memset(converted.get(), 0,
                            outBits > 8 ? 3 * static_cast<size_t>(unitWidth)
                                        : (unitWidth * static_cast<size_t>(outBits) + 7) / 8 + 1);
                read_row(h, outBits, littleEndian, decoded.get(), converted.get(), h.tileWidth);
                uint8_t* target = band.get() + static_cast<size_t>(r) * convertedBytes;
                if (outBits > 8) {
                    std::memcpy(target + 3 * static_cast<size_t>(left), converted.get(),
                                3 * static_cast<size_t>(columns));
                } else {
                    // Tile widths are multiples of 16, so tiles start on whole bytes.
                    size_t at = static_cast<size_t>(left) * outBits / 8;
                    size_t bytes = (static_cast<size_t>(columns) * outBits + 7) / 8;
                    std::memcpy(target + at, converted.get(),
                                std::min(bytes, static_cast<size_t>(convertedBytes) - at));
                }
            }
        }
        for (int32_t r = 0; r < rows; ++r) {
            sink.Put(top + r, band.get() + static_cast<size_t>(r) * convertedBytes,
                     static_cast<size_t>(convertedBytes));
            if ((top + r) % step == 0) {
                images_detail::ProgressAndYield();
            }
        }
    }
    return true;
}

_tBITMAPINFOHEADER* TiffLoader::Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent,
                                     int ratio, int page)
{
    if (input == nullptr) {
        return nullptr;
    }
    Clear();
    source = input;
    if (!ReadTiffHeader(page)) {
        g_FennikThreadAtom.errorCode = -4;
        Clear();
        return nullptr;
    }
    const tagTiffHeader& h = *header_;
    outputBits_ = OutputBitsFor(h.samplesPerPixel * h.bitsPerSample);
    if (h.tileWidth != 0 && outputBits_ <= 8 && (h.tileWidth * outputBits_) % 8 != 0) {
        g_FennikThreadAtom.errorCode = -4;
        Clear();
        return nullptr;
    }
    decoders_ = static_cast<TiffDecoders*>(TqMalloc(static_cast<int>(sizeof(TiffDecoders))));
    bool ok = decoders_ != nullptr;
    if (ok) {
        new (decoders_) TiffDecoders();
        decoders_->source = source;
        decoders_->reverseBits = h.fillOrder == 2 && h.compression >= 2 && h.compression <= 4;
        int32_t unitWidth = h.tileWidth != 0 ? h.tileWidth : h.width;
        decoders_->width = unitWidth;
        if (h.compression == 4) {
            decoders_->reference = static_cast<int32_t*>(TqMalloc(4 * (unitWidth + 4)));
            decoders_->coding = static_cast<int32_t*>(TqMalloc(4 * (unitWidth + 4)));
            ok = decoders_->reference != nullptr && decoders_->coding != nullptr;
        }
    }
    ok = ok && (bitmap = getDIBHeader(width, height, ratio)) != nullptr && DecodeRows();
    if (!ok) {
        g_FennikThreadAtom.errorCode = -1;
        Clear();
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = TakeBitmap();
    Clear();
    if (transparent != nullptr && *transparent != kNoTransparentColor) {
        MakeTransparent(dib, transparent, -1);
    }
    return dib;
}

int GetTiffMemInfo(const uint8_t* data, int length, tagIMG_INFO* info, int page)
{
    CMemoryLoader source;
    if (data == nullptr || length <= 0 || source.InitLoader(data, 0, length) == 0) {
        return 0;
    }
    TiffLoader loader;
    return loader.GetTiffInfo(&source, info, page);
}

int GetTiffFileInfo(TqFILE* file, int length, tagIMG_INFO* info, int page)
{
    CFileLoader source;
    if (length <= 0 || source.InitLoader(file, 0, length) == 0) {
        return 0;
    }
    TiffLoader loader;
    return loader.GetTiffInfo(&source, info, page);
}

_tBITMAPINFOHEADER* ReadPtrTiff(const uint8_t* data, int length, int offset, int width, int height,
                                uint32_t* transparent, int ratio, int page)
{
    CMemoryLoader source;
    if (data == nullptr || length < 1 || source.InitLoader(data, offset, length) == 0) {
        return nullptr;
    }
    TiffLoader loader;
    return loader.Load(&source, width, height, transparent, ratio, page);
}

_tBITMAPINFOHEADER* ReadEmbeddingTiff(TqFILE* file, int length, int width, int height, uint32_t* transparent, int ratio,
                                      int page)
{
    CFileLoader source;
    if (length < 1 || source.InitLoader(file, 0, length) == 0) {
        return nullptr;
    }
    TiffLoader loader;
    return loader.Load(&source, width, height, transparent, ratio, page);
}

_tBITMAPINFOHEADER* ReadTiff(const char* path, int width, int height, uint32_t* transparent, int ratio, int page)
{
    images_detail::OpenedImageFile opened(path);
    if (opened.file() == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    return ReadEmbeddingTiff(opened.file(), opened.size(), width, height, transparent, ratio, page);
}
