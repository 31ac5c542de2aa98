// GIF87a and GIF89a pictures into engine DIBs: the first image of an ordinary picture, or
// every image of an animation with its place, delay and disposal; reduced to RGB565 while
// decoding when the target is much smaller.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

constexpr int32_t kAnimateDibSignature = 0x12345;

// One image of an animation. The transparent word is 0x80000000 | index, -1 for none, or
// 0x1000F7BE for a frame reduced to RGB565.
struct tagANIMATEFRAME {
    _tBITMAPINFOHEADER* dib;
    int32_t left;
    int32_t top;
    int32_t delay;  // hundredths of a second
    uint32_t transparent;
    int32_t disposal;  // 0 … 7
};

// One TqMalloc block: this header, then `capacity` frames (AnimateFrames). The caller owns
// it and frees each frame's DIB and the block (FreeAnimateDIB does both).
struct tagANIMATEDIB {
    int32_t signature;  // kAnimateDibSignature
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t capacity;
    int32_t count;
    int32_t background;  // colour index
};

tagANIMATEFRAME* AnimateFrames(tagANIMATEDIB* record);
void FreeAnimateDIB(tagANIMATEDIB* record);

struct GifLzwState;

class GifLoader : public RasterLoader {
public:
    GifLoader();
    ~GifLoader() override;
    // Frees every frame DIB of the animation record, the record and the LZW state's table,
    // then the base's buffers.
    void Clear() override;
    // Forgets the animation record and the base's pointers without freeing.
    void Reset() override;

    // The record of the first image (wholeAnimation false) or of all of them; null on
    // damaged or short data (error word -4, or -1).
    tagANIMATEDIB* Load(CImageLoader* input, int32_t width, int32_t height, int ratio, bool wholeAnimation);
    // The logical screen's information: 0 when the data is not GIF or nothing follows the
    // header.
    int GetGifInfo(CImageLoader* input, tagIMG_INFO* info);
    // 13 when the data holds two images whose LZW data starts, 2 for one, 0 when it is not
    // GIF87a or GIF89a.
    int IsAnimation(CImageLoader* input);

private:
    struct Screen {
        int32_t width = 0;
        int32_t height = 0;
        uint8_t packed = 0;
        int32_t background = 0;
        int bits = 0;
    };
    struct Image {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint8_t packed = 0;
    };
    // The graphic control block's values for the next image.
    struct Control {
        int32_t delay = 0;
        uint32_t transparent = 0xFFFFFFFFu;
        int32_t disposal = 0;
    };

    bool ReadGifHeader(Screen* screen);
    bool LoadLocalHeader(Image* image);
    int GetDataBlock(uint8_t* buffer);
    void DoExtension(int label, Control* control);
    bool ReadColorTable(int entries, uint8_t** table);
    // One image into `frame`'s DIB, at full size or reduced; false gives up the frame.
    bool DecodeImage(const Image& image, const uint8_t* table, int entries, int tableBits, int32_t targetWidth,
                     int32_t targetHeight, int ratio, const Screen& screen, tagANIMATEFRAME* frame);
    _tBITMAPINFOHEADER* ReadImage(const Image& image, const uint8_t* table, int entries, int tableBits,
                                  const Screen& screen);
    _tBITMAPINFOHEADER* ReadScaledImage(const Image& image, const uint8_t* table, int entries, int32_t outWidth,
                                        int32_t outHeight, uint32_t transparent, const Screen& screen);
    template <class RowLoop>
    _tBITMAPINFOHEADER* DecodeInto(const Image& image, int32_t clipWidth, int32_t clipHeight, int entries,
                                   RowLoop loop);
    int SkipImage(int32_t width, int32_t height);
    bool AppendFrame(const tagANIMATEFRAME& frame);
    void FreeRecord();

    GifLzwState* lzw_ = nullptr;
    tagANIMATEDIB* record_ = nullptr;
    uint8_t* globalTable_ = nullptr;
};

// The entries: a source and a loader on the entry's frame around one call. The decoding
// ones give the animation record (wholeAnimation set, a tagANIMATEDIB*) or the first
// image's DIB (a _tBITMAPINFOHEADER*); with `transparent` given and the flag clear, the
// first image's transparent word is stored through it and a pure white or black
// transparent palette entry becomes (240, 240, 240).
int GetGifMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
int GetGifFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
void* ReadPtrGif(const uint8_t* data, int length, int offset, int width, int height, uint32_t* transparent, int ratio,
                 bool wholeAnimation);
void* ReadEmbeddingGif(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent, int ratio,
                       bool wholeAnimation);
// Opens the path "rb" (error word -4 and null when it cannot); a caller's transparent
// colour other than -1 is first made transparent in the result.
void* ReadGif(const char* path, int offset, int width, int height, uint32_t* transparent, int ratio,
              bool wholeAnimation);
// Source kind 1: the file at `path`; 2: `data` of `length` bytes. 13 animated, 2 one
// image, 0 not a GIF or no source.
int IsAnimationGIF(int sourceKind, const char* path, const uint8_t* data, int length, int offset);
