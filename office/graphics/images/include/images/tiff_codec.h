// One page of a TIFF file (strips or tiles; none, PackBits, LZW with the horizontal
// predictor, CCITT modified Huffman, T.4 one-dimensional and T.6 fax coding; bilevel, grey,
// palette, RGB and CMYK pixels) into an engine DIB, reduced towards a target while decoding.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

// The description of one page, with the defaults that stand when the IFD lacks a tag.
struct tagTiffHeader {
    int32_t width = 100;
    int32_t length = 100;
    int bitsPerSample = 1;
    int compression = 1;
    int photometric = 0;
    int threshholding = 1;
    int fillOrder = 1;
    std::vector<uint32_t> stripOffsets;
    int samplesPerPixel = 1;
    int32_t rowsPerStrip = -1;
    bool rowsPerStripSeen = false;
    int minSample = 0;
    int maxSample = 1;
    uint32_t xResolution[2] = {300, 1};
    uint32_t yResolution[2] = {300, 1};
    int planarConfig = 1;
    uint32_t t4Options = 0;
    uint32_t t6Options = 0;
    int resolutionUnit = 2;
    int predictor = 0;
    std::vector<uint16_t> colorMap;
    int32_t tileWidth = 0;
    int32_t tileLength = 0;
    std::vector<uint32_t> tileOffsets;
    uint32_t subfileType = 1;
    // Derived after the IFD.
    int64_t bytesPerRow = 0;
    int32_t stripsPerImage = 1;
    int32_t tilesAcross = 0;
    int32_t tilesDown = 0;
    int64_t bytesPerTileRow = 0;
};

struct TiffDecoders;

class TiffLoader : public RasterLoader {
public:
    TiffLoader();
    ~TiffLoader() override;
    // Frees the description and the decoders' state, then the base's buffers.
    void Clear() override;

    // Page `page` (1 the first; below 1 counts as 1): size, resolution in dots per inch,
    // depth, and the page count (in `planes`); 0 and error word -4 when refused.
    int GetTiffInfo(CImageLoader* input, tagIMG_INFO* info, int page = 1);
    // Page `page` (1 the first; below 1 counts as 1) into a new DIB, or null.
    _tBITMAPINFOHEADER* Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent, int ratio,
                             int page);

    // The page count of the file, following the IFD chain; -1 for a chain that is refused.
    int CountPages();
    const tagTiffHeader* description() const { return header_; }

private:
    bool ReadTiffHeader(int page);
    bool ReadIfd();
    bool ReadEntry();
    bool Derive();
    _tBITMAPINFOHEADER* getDIBHeader(int32_t width, int32_t height, int ratio);
    bool DecodeRows();

    tagTiffHeader* header_ = nullptr;
    TiffDecoders* decoders_ = nullptr;
    int outputBits_ = 0;
    uint32_t firstIfd_ = 0;
};

int GetTiffMemInfo(const uint8_t* data, int length, tagIMG_INFO* info, int page = 1);
int GetTiffFileInfo(TqFILE* file, int length, tagIMG_INFO* info, int page = 1);
_tBITMAPINFOHEADER* ReadPtrTiff(const uint8_t* data, int length, int offset, int width, int height,
                                uint32_t* transparent, int ratio, int page);
_tBITMAPINFOHEADER* ReadEmbeddingTiff(TqFILE* file, int length, int width, int height, uint32_t* transparent, int ratio,
                                      int page);
_tBITMAPINFOHEADER* ReadTiff(const char* path, int width, int height, uint32_t* transparent, int ratio, int page);
