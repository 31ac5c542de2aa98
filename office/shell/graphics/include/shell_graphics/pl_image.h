// The porting API's images: each function forwards to the graphics factory's image renderer;
// an image handle is a veCBitmap. Encoded data comes with its length.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "shell_graphics/pl_dc.h"

constexpr tqResult kImageFailed = 0x80361301u;
constexpr tqResult kImageNoStream = 0x80361302u;
// pl_IImage_SetDIBits' kind for an empty image of the rectangle's size.
constexpr int kEmptyImageKind = 30;

extern "C" {

tqResult pl_IImage_FileTypeFromFileHeader(int* type, const uint8_t* header, int size);
// `*image` must be empty; it receives the decoded image.
tqResult pl_IImage_Decode(int type, const uint8_t* data, int size, void** image, tq_tagSIZE* outSize, void* extra);
tqResult pl_IImage_DecodeEx(int type, efIStreamObject* stream, int size, void** image, tq_tagSIZE* outSize,
                            const tq_tagSIZE* target);
tqResult pl_IImage_FrameDecode(void* image, int frame);
tqResult pl_IImage_Release(void* image);
tqResult pl_IImage_GetAniInfo(void* image, int* delay);
tqResult pl_IImage_GetSize(void* image, tq_tagSIZE* size);
tqResult pl_IImage_GetSizeEx(int type, const uint8_t* data, int size, tq_tagSIZE* out);
tqResult pl_IImage_BitBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* tile, int sourceX,
                          int sourceY);
// `clip`: the source part (null: the whole image); `tiles`: copies across and down.
tqResult pl_IImage_StretchBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* size,
                              const tq_tagPOINT* source, const tq_tagSIZE* clip, const tq_tagSIZE* tiles);
tqResult pl_IImage_RotateBlt(void* image, PL_DC dc, const tq_tagPOINT* at, const tq_tagSIZE* size, double angle,
                             const tq_tagPOINT* source, const tq_tagSIZE* clip);
tqResult pl_IImage_CreateDIBits(int width, int height, efIImageStreamObject** pixels, void** image);
tqResult pl_IImage_CreateDIBits2(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags, void** image);
// Encoded `data` of `size` bytes decoded into `*image`, or with kind 30 and no data an empty
// image of the rectangle's size (the slot's image resized when there is one).
tqResult pl_IImage_SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect, void** image);
tqResult pl_IImage_GetImageStream(void* image, efIImageStreamObject** out, int kind);
tqResult pl_IImage_GetFillImageBuffer(void* image, efIImageStreamObject** out, int kind, uint8_t* buffer);
tqResult pl_IImage_GetBuffer(efIImageStreamObject** out, void* image);
tqResult pl_IImage_GetAlphaBuffer(efIImageStreamObject** out, void* image);
tqResult pl_IImage_SetTransparencyColor(void* image, int on, const uint32_t* color);
tqResult pl_IImage_SetOpacity(void* image, uint8_t opacity);
tqResult pl_IImage_SetDimming(void* image, uint8_t dimming);
tqResult pl_IImage_ShiftImage(void* image, const tq_tagPOINT* from, const tq_tagPOINT* by);
tqResult pl_IImage_GetBitPerPixel(void* image, int* bits);
tqResult pl_IImage_SetXORMode(void* image, uint32_t* color);
tqResult pl_IImage_SetPaintMode(void* image);
tqResult pl_IImage_FillDIBits(void* image, int width, int height, uint32_t color);
tqResult pl_IImage_Encode(void* image, int type, void* info, void* out);
tqResult pl_IImage_IsPossibleStretchBlt(void* image, int* out);
tqResult pl_IImage_SetImagePos(void* image, const tq_tagPOINT* at);
tqResult pl_IImage_Focus(void* image);
tqResult pl_IImage_DeFocus(void* image);

}  // extern "C"
