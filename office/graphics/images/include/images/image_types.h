// Image type codes, how a type is recognised from the first bytes or a file extension,
// and the image information read without decoding.
#pragma once

#include <cstdint>

#include "ebase/tq_file.h"

enum ImageType : int {
    kImageNone = 0,
    kImageJpeg = 1,
    kImageGif = 2,
    kImagePng = 3,
    kImageBmp = 4,
    kImagePcx = 6,
    kImageWbmp = 7,
    kImageTiff = 9,
    kImageWmf = 10,
    kImageEmf = 11,
    kImageDib = 12,
    kImageAnimatedGif = 13,
    kImageZipBmp = 14,
    kImageZipWmf = 15,
    kImageZipEmf = 16,
    kImageZipDib = 17,
    kImageWmz = 18,
    kImageEmz = 19,
    kImageChart = 50,  // no bytes: an embedded chart its loader draws
};

// Picture-record instance values of the drawing format, taken as the matching type.
enum OfficeArtPictureType : int {
    kOfficeArtWmf = 0x216,
    kOfficeArtEmf = 0x3D4,
    kOfficeArtJpeg = 0x46A,
    kOfficeArtPng = 0x6E0,
    kOfficeArtTiff = 0x6E4,
    kOfficeArtDib = 0x7A8,
    kOfficeArtPict = 0x542,
};

// Image information (32 bytes on the phone).
struct tagIMG_INFO {
    int32_t type;
    int32_t width;
    int32_t height;
    uint32_t transparent;  // colour word or palette index, -1 none
    int32_t planes;
    uint32_t xResolution;  // dots per inch
    uint32_t yResolution;
    uint8_t bitDepth;
};

// The type code of data by its first bytes, 0 when nothing matches. Bytes past
// `headerLength` are never read.
int GetImageHeaderType2(const uint8_t* header, int headerLength, int totalLength);
// The same with the zlib-packed codes folded onto the plain ones (14 → 4, 15 → 10,
// 16 → 11, 17 → 12).
int GetImageHeaderType(const uint8_t* header, int headerLength, int totalLength);
// The type from the file name's extension, case-insensitive; 0 when none matches.
int GetImageTypeFromExt(const char* path);
// WMF and EMF in every wrapping, and their picture-record codes.
bool IsMetafileType(int type);
// 1 … 20 and the picture-record codes.
bool IsImageType(int type);
// The viewer's document type id of a type code; -1 outside 1 … 19 and for codes that have
// none.
int GetImageExtType(int type);

// Information without decoding: non-zero on success. The file form opens the file, falls
// back to the extension, and sets the error word to -4 when the file cannot be opened.
int GetImageInfoFile(const char* path, tagIMG_INFO* info);
int GetImageInfoPtr(const uint8_t* data, int length, tagIMG_INFO* info);

// What the metafile library above fills in: its information readers, its bitmap renderer
// and its player onto a drawing context. Until it does, metafile data has no information
// and gives no image.
struct _tBITMAPINFOHEADER;
struct _TqBitmap;
struct _TqRect;
struct tagImageEffect;
class TqDC;
struct ImageMetafileHooks {
    int (*memInfo)(const uint8_t* data, int length, tagIMG_INFO* info) = nullptr;
    int (*fileInfo)(TqFILE* file, int length, tagIMG_INFO* info) = nullptr;
    _tBITMAPINFOHEADER* (*readPtr)(const uint8_t* data, int length, int offset, int width, int height,
                                   uint32_t* transparent) = nullptr;
    _tBITMAPINFOHEADER* (*readFile)(const char* path, int width, int height, uint32_t* transparent,
                                    int offset) = nullptr;
    // 1 drawn, 0 not, -1 nothing of the target visible.
    int (*drawPtr)(TqDC* context, const _TqRect& target, const uint8_t* data, int length, int offset, int type,
                   const tagImageEffect* effect, _TqBitmap* bitmapOut, const double* crop) = nullptr;
};
extern ImageMetafileHooks gImageMetafileHooks;
