// Loading pictures into engine DIBs sized for the phone's screen and memory, with effects;
// and saving DIBs as JPEG or PNG. The plain entries run as one uninterrupted step of the
// engine's scheduler; the entries whose names end in Yield may yield while decoding.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"
#include "images/image_types.h"

class TqDC;
class KDWTmplPropImageInfo;
class SvStream;

// Where a load may draw (metafiles) and what it records there.
struct tagDrawTarget_Info {
    TqDC* dc = nullptr;
    _TqRect rect{};
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    _tBITMAPINFOHEADER* bitmap = nullptr;
    uint8_t mode = 0;  // 2: the player hands back a bitmap too; 1: metafiles refused
    uint8_t* keptData = nullptr;
    int32_t keptLength = 0;
};

// A picture effect.
struct tagImageEffect {
    int16_t brightness = 0;  // -100 … 100
    int16_t contrast = 0;    // -100 … 100
    uint16_t sharpness = 0;
    int16_t reserved = 0;
    uint8_t invert = 0;
    uint8_t watermark = 0;
    uint8_t blackWhite = 0;
    uint8_t greyscale = 0;
};

// The error word of a load that gave no picture: the data did not decode (corrupt, of a
// size no decoder takes, or of a type without a decoder here). 16, which the engine reads as
// a document cut short, is not this.
constexpr int32_t kImageNotDecoded = 17;

// Memory loads: width and height are the target size (0 lets the draw target decide);
// type 0 recognises. A load that gives nothing sets the error word to kImageNotDecoded;
// otherwise the caller's error word is kept.
_tBITMAPINFOHEADER* LoadImagePtr(const uint8_t* data, int length, int width, int height, int type,
                                 uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                 int ratio, uint8_t wholeAnimation, _tBITMAPINFOHEADER** alpha, int tiffArgument,
                                 double* metafileArgument);
_tBITMAPINFOHEADER* LoadImagePtrYield(const uint8_t* data, int length, int width, int height, int type,
                                      uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                      int ratio, uint8_t wholeAnimation, _tBITMAPINFOHEADER** alpha, int tiffArgument,
                                      double* metafileArgument);

// File loads: the type from the first bytes or the extension (error word -4 when the file
// cannot be opened); the typed form takes codes 1 … 19.
_tBITMAPINFOHEADER* LoadImageFile(const char* path, int width, int height, int offset, uint32_t* transparent,
                                  const tagImageEffect* effect, tagDrawTarget_Info* target, int ratio,
                                  _tBITMAPINFOHEADER** alpha, int tiffArgument);
_tBITMAPINFOHEADER* LoadImageFileYield(const char* path, int width, int height, int offset, uint32_t* transparent,
                                       const tagImageEffect* effect, tagDrawTarget_Info* target, int ratio,
                                       _tBITMAPINFOHEADER** alpha, int tiffArgument);
_tBITMAPINFOHEADER* LoadImageFileEmbedded(const char* path, int width, int height, int offset, uint32_t* transparent,
                                          int type, int ignored, const tagImageEffect* effect,
                                          tagDrawTarget_Info* target, int ratio, _tBITMAPINFOHEADER** alpha,
                                          int tiffArgument);
_tBITMAPINFOHEADER* LoadImageFileEmbeddedYield(const char* path, int width, int height, int offset,
                                               uint32_t* transparent, int type, int ignored,
                                               const tagImageEffect* effect, tagDrawTarget_Info* target, int ratio,
                                               _tBITMAPINFOHEADER** alpha, int tiffArgument);

// Sized loads: memory when length > 0, else the file at `source`; the size fitted to the
// screen and memory, retried at 0.6 of the size until something decodes or the file is
// missing (-4).
_tBITMAPINFOHEADER* LoadImage(const void* source, int length, uint32_t* transparent, uint8_t largerScreen,
                              _tBITMAPINFOHEADER** alpha, int tiffArgument);
_tBITMAPINFOHEADER* LoadImageYield(const void* source, int length, uint32_t* transparent, uint8_t largerScreen,
                                   _tBITMAPINFOHEADER** alpha, int tiffArgument, int width, int height,
                                   tagDrawTarget_Info* target);

// Stream loads: `length` bytes at `offset` of the stream, as the memory loads take them (a
// GIF without its whole animation); the stream's position is restored however the call ends.
_tBITMAPINFOHEADER* LoadImageStream(SvStream* stream, uint32_t offset, int length, int type, int width, int height,
                                    uint32_t* transparent, const tagImageEffect* effect, tagDrawTarget_Info* target,
                                    int ratio, _tBITMAPINFOHEADER** alpha, int tiffArgument);
_tBITMAPINFOHEADER* LoadImageStreamYield(SvStream* stream, uint32_t offset, int length, int type, int width, int height,
                                         uint32_t* transparent, const tagImageEffect* effect,
                                         tagDrawTarget_Info* target, int ratio, _tBITMAPINFOHEADER** alpha,
                                         int tiffArgument);
// Information on `length` bytes at `offset` of the stream, read by the reader of the type the
// bytes show; non-zero on success. The type given, or (0) the one the 108 bytes at the
// stream's position show, must be one with a reader here: GIF and WBMP have none, nor has a
// code that is no picture type. The position is restored.
int GetImageInfoStream(SvStream* stream, int type, int length, uint32_t offset, tagIMG_INFO* info);

// Stream loads with crop and effects: `length` bytes of a picture of `type` (recognised
// when 0; bit 0 ignored) from the stream's position, which is restored however the call
// ends. Crops are fractions of the sides (negative ones extend the picture); colour mode 1
// normal, 2 greyscale, 3 black and white, 4 watermark. The draw target is used only for a
// plain decode (no crop or adjustment) and gets the source's size.
_tBITMAPINFOHEADER* LoadImageStreamEx(SvStream* stream, uint16_t type, int length, int32_t& transparent,
                                      tagDrawTarget_Info* target, double cropLeft, double cropTop, double cropRight,
                                      double cropBottom, int brightness, int contrast, int colorMode,
                                      _tBITMAPINFOHEADER** alpha, int tiffArgument);
_tBITMAPINFOHEADER* LoadImageStreamExYield(SvStream* stream, uint16_t type, int length, int32_t& transparent,
                                           tagDrawTarget_Info* target, double cropLeft, double cropTop,
                                           double cropRight, double cropBottom, int brightness, int contrast,
                                           int colorMode, _tBITMAPINFOHEADER** alpha, int tiffArgument);

// Sizing.
struct ImageSizeResult {
    int32_t width;
    int32_t height;
};
double GetDefaultImageScale(int32_t width, int32_t height, uint16_t documentKind, uint16_t mode);
ImageSizeResult GetLoadImageSize(int32_t width, int32_t height, int type, int bitDepth, int32_t extra,
                                 uint8_t largerScreen);
ImageSizeResult GetPaperFullSize(int32_t width, int32_t height, int32_t paperWidth, int32_t paperHeight);
// The memory a decode to that target needs: the reduced DIB's size × 3 / 2, saturated.
int32_t CalcScaledImageSize(const tagIMG_INFO* info, int32_t width, int32_t height);
_tBITMAPINFOHEADER* GetScaledImage(const uint8_t* data, int length, int width, int height, uint32_t& transparent);
// A picture for a size in twips (at 96 dpi), scaled for the open document's kind
// (`Tqcontext.config.filterMode`) and then to that size exactly (half of it when the full
// size cannot be had); metafiles give null.
_tBITMAPINFOHEADER* GetScaledBMPTypeImage(const uint8_t* data, int length, int32_t widthTwips, int32_t heightTwips,
                                          uint32_t& transparent);

// Type 1 JPEG, 3 PNG: a new TqMalloc block and its length; null otherwise.
uint8_t* SaveImagePtr(const _tBITMAPINFOHEADER* dib, uint32_t transparent, int type, int32_t* length);

// Copies brightness, contrast, sharpness, the reserved value and the invert and watermark
// switches of a shape's picture properties; 0 (nothing copied) when all six are 0.
int GetImageEffect(tagImageEffect* effect, const KDWTmplPropImageInfo* properties);
// Applies an effect in place: contrast and brightness, sharpening, then the first of
// invert, black and white, greyscale, watermark.
void ApplyImageEffect(_tBITMAPINFOHEADER* dib, const tagImageEffect* effect, uint32_t transparent);
