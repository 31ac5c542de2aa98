// PCX pictures into engine DIBs at their own size: run-length coded planar lines, the
// plane and depth combinations mapped onto DIB depths, palettes by version and depth.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

class PcxLoader : public RasterLoader {
public:
    PcxLoader();
    ~PcxLoader() override;

    // From the source's position; 0 (error word untouched) when it is not a PCX.
    int GetPcxInfo(CImageLoader* input, tagIMG_INFO* info);
    // Only the source is used: PCX pictures are never reduced nor keyed.
    _tBITMAPINFOHEADER* Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent, int ratio);
    // One (count, value) pair: a byte with both top bits set counts its low six bits of the
    // next byte; any other byte is itself once. Count 0 with `*value` -1 at the end of data.
    int GetCode(int* value);
    // `count` decoded bytes into `buffer`; a run past the line's end is cut there. False
    // when the data ended first (the rest of the line is 0).
    bool ReadOneLine(uint8_t* buffer, int count);
    void FillPalette(_tBITMAPINFOHEADER* dib);

private:
    bool ReadHeader();
    int Depth() const;

    uint8_t header_[128];
};

int GetPcxMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetPcxFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadPtrPcx(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio);
_tBITMAPINFOHEADER* ReadEmbeddingPcx(TqFILE* file, int length, int width, int height, uint32_t* transparent, int ratio);
_tBITMAPINFOHEADER* ReadPcx(const char* path, int width, int height, uint32_t* transparent, int ratio);
