// The row decoders of the TIFF decoder over one buffered input: uncompressed, PackBits,
// LZW and the CCITT fax codings; reset at each strip or tile.
#pragma once

#include <cstdint>

#include "images/image_loader.h"

constexpr int kTiffInputSize = 16534;
constexpr int kTiffLzwCodes = 4096;

struct TiffDecoders {
    CImageLoader* source = nullptr;
    bool reverseBits = false;
    // The input buffer.
    uint8_t input[kTiffInputSize];
    int position = 0;
    int size = 0;
    bool atEnd = false;
    // The bit reader of LZW and the fax codings, most significant bit first.
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    // LZW: the string table and the rest of a string that ran past a row.
    uint16_t prefix[kTiffLzwCodes];
    uint8_t suffix[kTiffLzwCodes];
    uint8_t firstByte[kTiffLzwCodes];
    uint16_t length[kTiffLzwCodes];
    uint8_t string[kTiffLzwCodes];
    int pending = 0;    // bytes of `string` still to deliver
    int pendingAt = 0;  // where they start
    int nextFree = 258;
    int codeWidth = 9;
    int oldCode = -1;
    bool lzwEnded = false;
    // The fax decoder's changing elements: the reference line and the one being coded,
    // each ending with two entries at the width.
    int32_t* reference = nullptr;
    int32_t* coding = nullptr;
    int32_t width = 0;

    // Empties the input and the bit reader and restarts LZW and the reference line.
    void Reset();
    int NextByte();
    int ReadBit();
    void AlignToByte();
};

namespace tiff_detail {

// One row of `n` bytes each; false when the data cannot give it.
bool DecodeNone(TiffDecoders& d, uint8_t* out, int64_t n);
bool DecodePackBits(TiffDecoders& d, uint8_t* out, int64_t n);
bool DecodeLzw(TiffDecoders& d, uint8_t* out, int64_t n);
// One fax row of `width` pixels into `out` ((width + 7) / 8 bytes, white runs 1 bits):
// compression 2 (modified Huffman), 3 (T.4 one-dimensional) or 4 (T.6).
bool DecodeFax(TiffDecoders& d, uint8_t* out, int32_t width, int compression);

}  // namespace tiff_detail
