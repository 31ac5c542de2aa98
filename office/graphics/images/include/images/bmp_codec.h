// Windows bitmaps (with or without the file header, the 12-byte core header, engine DIBs
// with byte-aligned rows; 1 to 32 bits, bit fields, RLE8 and RLE4) and one-bit WBMP
// pictures into engine DIBs.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

// The bitmap headers as read, field by field.
struct BmpFileHeader {
    bool present = false;
    uint32_t fileSize = 0;
    uint32_t pixelOffset = 0;
};
struct BmpInfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

class BmpLoader : public RasterLoader {
public:
    BmpLoader() = default;
    ~BmpLoader() override;

    // From the source's position: type 4 with a file header, 12 without; 0 (error word -4)
    // for a header size other than 40 or 12 or a header that describes no picture.
    int GetBmpInfo(CImageLoader* input, tagIMG_INFO* info);
    // Decodes into a new DIB reduced towards the target (ratio 1 … 99 scales the target
    // first); `topFirst` takes the rows as stored top row first whatever the height says.
    _tBITMAPINFOHEADER* Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent, int ratio,
                             bool topFirst);

    bool paddedRows = true;
    bool rgb555 = false;
    bool swapRedBlue = false;

private:
    bool ReadHeaders(BmpFileHeader* file, BmpInfoHeader* info);
    bool ReadPalette(const BmpInfoHeader& info, int colours, bool coreHeader);
    bool DecodeUncompressed(const BmpInfoHeader& info, bool topFirst);
    bool DecodeRle(const BmpInfoHeader& info, bool fourBits);
};

// 16-bit pixels to RGB565: 555 pixels widened (green's new low bit set), red and blue
// exchanged when swapped.
void CopySwapHiColor(uint8_t* target, const uint8_t* source, int count, bool rgb555, bool swapRedBlue);

int GetBmpMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetBmpFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
// Plain data first, then zlib-packed data of the same kind.
_tBITMAPINFOHEADER* ReadPtrBmp(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent, int ratio, bool topFirst);
_tBITMAPINFOHEADER* ReadEmbeddingBmp(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent,
                                     int ratio, bool topFirst);
_tBITMAPINFOHEADER* ReadBmp(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
                            bool topFirst);

// WBMP type 0: the header read, and whether `totalLength` bytes are exactly one WBMP.
struct tagWAPBMPHEADER {
    uint8_t type = 0;
    uint8_t fixedHeader = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};
bool IsWBMPFormat(const uint8_t* header, int headerLength, int totalLength);
int GetWBmpInfo(CImageLoader* input, tagIMG_INFO* info);
_tBITMAPINFOHEADER* load_wbmp(CImageLoader* input);
int GetWBmpMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetWBmpFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadPtrWBmp(const uint8_t* data, int length, int offset);
_tBITMAPINFOHEADER* ReadEmbeddingWBmp(TqFILE* file, int length, int offset);
_tBITMAPINFOHEADER* ReadWBmp(const char* path);
