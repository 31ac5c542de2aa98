// The byte sources every picture decoder reads through, and the decode-time state they
// share: byte order, working palette, transparent index, reduction factors and the dither.
// Sources are small objects a decoder makes on its own frame around one call; none copies
// or frees the bytes it reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_file.h"

// Kinds answered by GetLoaderType.
enum ImageLoaderKind : int {
    kFileLoader = 1,
    kMemoryLoader = 2,
    kStreamLoader = 3,
    kZipStreamLoader = 4,
    kZipMemoryLoader = 5,
    kZipFileLoader = 6,
    kGZipLoader = 7,
};

// The percentage of the target size below which a decoder must not reduce while decoding;
// a ratio argument of 0 means this one.
extern int g_nScaleRatioInLoading;

// The reduced size CalcScaleSize answers.
struct ImageSize {
    int32_t width;
    int32_t height;
};

// Ownership of the working palette: borrowed, or owned in the form SetPalette was given.
enum PaletteOwnership : uint8_t {
    kPaletteBorrowed = 0,
    kPaletteFromRgb = 1,
    kPaletteGreyTable = 2,
    kPaletteFromQuads = 3
};

class CImageLoader {
public:
    CImageLoader() = default;
    virtual ~CImageLoader();
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;

    // 1 when the next `count` bytes equal `bytes`; the position is unchanged.
    virtual int CheckByte(const uint8_t* bytes, int count) = 0;
    // Origin 0 start, 1 current, 2 end; the new position.
    virtual int seek(int offset, int origin) = 0;
    // Bytes delivered, at most `count`.
    virtual int Read(void* buffer, int count) = 0;
    // 2 or 4 bytes, swapped when the data is big-endian; missing bytes read as 0 and set
    // the end flag.
    virtual int readShort();
    virtual int readInt();
    // The next byte 0 … 255, or -1 (and the end flag) past the end.
    virtual int getChar();
    virtual int getPos() = 0;
    virtual int GetLoaderType() = 0;
    virtual const uint8_t* GetBufferPos() { return nullptr; }
    virtual int GetImageLength() { return end - startOffset; }
    virtual void SetStartOffset(int offset) = 0;
    virtual void Reset() {}
    // Frees an owned working palette.
    virtual void Clear();

    // Decode-time reduction (the factors, the working palette and the dithered averages).
    ImageSize CalcScaleSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight,
                            int bitDepth, int ratio);
    void SetPalette(const uint8_t* entries, int count, int mode, int32_t transparent);
    void calc_bias(int x, int row);
    void ErrorDiffusion(int& red, int& green, int& blue);

    // Block averages: one RGB565 word from fx × fy source pixels starting at `block`
    // (rows `stride` bytes apart).
    uint16_t Sum1BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const;
    uint16_t Sum2BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const;
    uint16_t Sum4BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const;
    uint16_t Sum8BitColor(const uint8_t* block, int stride, int fx, int fy) const;
    uint16_t Sum16BitColor(const uint8_t* block, int stride, int fx, int fy, bool rgb555, bool swapRedBlue) const;
    uint16_t SumTrueColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel);
    uint16_t SumBGRColor(const uint8_t* block, int stride, int fx, int fy);
    uint16_t SumCMYKColor(const uint8_t* block, int stride, int fx, int fy);
    uint16_t SumAlphaColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel, uint8_t* alpha);
    uint16_t SumGrayAlphaColor(const uint8_t* block, int stride, int fx, int fy);
    void SumTrueColor2TrueColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel,
                                uint8_t* out) const;

    // One output row of `outWidth` RGB565 words (bytes, in pixel order) from the band of fy
    // source rows at `band`.
    void ScaleDown1BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDown2BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDown4BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDown8BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDownGrayAlphaColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDown16BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy, bool rgb555,
                             bool swapRedBlue);
    void ScaleDownTrueColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                            int bytesPerPixel);
    void ScaleDownBGRColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    void ScaleDownCMYKColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy);
    // `alphaOut` (one byte a pixel) may be null.
    void ScaleDownAlphaColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                             int bytesPerPixel, uint8_t* alphaOut);
    // Writes 4-byte average pixels in the source's byte order.
    void ScaleDownTrueColor2TrueColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                                      int bytesPerPixel);

    int32_t startOffset = 0;
    int32_t end = 0;
    uint8_t littleEndian = 1;
    uint8_t endFlag = 0;
    int32_t transparentIndex = -1;
    uint8_t* palette = nullptr;  // 3-byte entries blue, green, red
    int32_t paletteEntries = 0;
    uint8_t paletteOwnership = kPaletteBorrowed;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t reduceX = 1;
    int32_t reduceY = 1;
    // Whether the factors of CalcScaleSize reduce at all (their product in 64 bits: each
    // may reach the picture's side).
    bool Reduces() const { return static_cast<int64_t>(reduceX) * reduceY >= 2; }
    uint8_t dithering = 1;
    uint8_t carriedRed = 0;
    uint8_t carriedGreen = 0;
    uint8_t carriedBlue = 0;
    uint8_t bias = 0;
    int32_t rowCounter = 0;

protected:
    // Packs the averaged channels into RGB565 after the dither when it is on.
    uint16_t Dithered565(int red, int green, int blue);
    void ClearCarriedErrors();
};

// Expands `count` 2-bit pixels (most significant pair first) into 4-bit ones, two a byte,
// high nibble first; returns count.
int BitPack2t4(uint8_t* out, const uint8_t* in, int count);

// An open engine file from a start offset; the file stays the caller's.
class CFileLoader : public CImageLoader {
public:
    // A null file sets the error word to -4 and fails (0).
    int InitLoader(TqFILE* file, int32_t start, int32_t length);
    int CheckByte(const uint8_t* bytes, int count) override;
    int seek(int offset, int origin) override;
    int Read(void* buffer, int count) override;
    int getPos() override;
    int GetLoaderType() override { return kFileLoader; }
    void SetStartOffset(int offset) override;

protected:
    TqFILE* file_ = nullptr;
};

// A caller's buffer, read in place; positions are indexes into it, `end` its length.
class CMemoryLoader : public CImageLoader {
public:
    // Null data sets the error word to -1 and fails (0).
    int InitLoader(const uint8_t* data, int32_t start, int32_t endIndex);
    int CheckByte(const uint8_t* bytes, int count) override;
    int seek(int offset, int origin) override;
    int Read(void* buffer, int count) override;
    int getChar() override;
    int getPos() override { return position_; }
    int GetLoaderType() override { return kMemoryLoader; }
    const uint8_t* GetBufferPos() override { return data_ == nullptr ? nullptr : data_ + startOffset; }
    void SetStartOffset(int offset) override;

protected:
    const uint8_t* data_ = nullptr;
    int32_t position_ = 0;
};
