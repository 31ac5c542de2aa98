// PNG pictures into engine DIBs over libpng, reduced while decoding when the target is
// small, and engine DIBs written back as PNG files or memory blocks.
#pragma once

#include <png.h>

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_saver.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

// libpng's I/O callbacks over an image source and sink: a short read or write is a libpng
// error ("Read Error!", "Write Error").
void owner_png_read_data(png_structp png, png_bytep data, png_size_t length);
void owner_png_write_data(png_structp png, png_bytep data, png_size_t length);

class CPngLoader : public RasterLoader {
public:
    CPngLoader();
    ~CPngLoader() override;
    // Destroys the libpng structures, runs the base's Clear and frees an alpha plane still
    // held.
    void Clear() override;

    int GetPngInfo(CImageLoader* input, tagIMG_INFO* info);
    // The picture reduced towards the target (ratio 1 … 99 scales the target first); null on
    // bad data. `transparent` (may be null) is matched and updated.
    _tBITMAPINFOHEADER* Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent, int ratio);
    // The 8-bit alpha plane of a truecolour-with-alpha picture; `take` hands it over.
    _tBITMAPINFOHEADER* GetAlphaMask(bool take);
    // The transparent word the header chunks give.
    uint32_t GetTransparentIndex();
    // The transparent word for the finished DIB (a palette index entry becomes 252 grey).
    uint32_t GetTransparent(_tBITMAPINFOHEADER* dib);
    _tBITMAPINFOHEADER* GetDIBHeader(int colorType, int32_t width, int32_t height, int pixelDepth);
    void fill_palette(CImageLoader* input, _tBITMAPINFOHEADER* dib, png_colorp entries, int count);
    // Grey-with-alpha pixels to palette indexes: transparent 0, others their grey, at least 1.
    static void GrayAlpha(uint8_t* out, const uint8_t* in, int32_t width);

private:
    bool ReadHeader(CImageLoader* input);
    bool ConvertRows(CImageLoader* input, const uint8_t* band, size_t slotSize, int32_t outRow);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop endInfo_ = nullptr;
    _tBITMAPINFOHEADER* alpha_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int bitDepth_ = 0;  // per sample, after 16-bit grey is cut to 8
    int colorType_ = 0;
    int interlace_ = 0;
    bool reduced_ = false;
    uint8_t* greyTable_ = nullptr;
};

int GetPngMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetPngFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadPtrPng(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio, _tBITMAPINFOHEADER** alphaMask);
_tBITMAPINFOHEADER* ReadEmbeddingPng(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent,
                                     int ratio, _tBITMAPINFOHEADER** alphaMask);
_tBITMAPINFOHEADER* ReadPng(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
                            _tBITMAPINFOHEADER** alphaMask);

// Bytes written (the sink's position after the end chunk), 0 on failure (error word -1).
int save_png(CImageSaver* sink, const _tBITMAPINFOHEADER* dib, uint32_t transparent);
// The whole file in a new TqMalloc block, its length in `length`; null on failure.
uint8_t* SavePNGPtr(const _tBITMAPINFOHEADER* dib, uint32_t transparent, int32_t* length);
// 1 written, 0 failed.
int SavePNG(const char* path, const _tBITMAPINFOHEADER* dib, uint32_t transparent);
