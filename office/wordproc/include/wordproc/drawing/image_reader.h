// The picture helpers of the document: loading files and bytes through the image API,
// drawing, tiling and washing out pictures for a page background.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/fennik_image.h"

struct _tBITMAPINFOHEADER;
struct tagImageOpenStruct;
class TqDC;

class CImageReader {
public:
    CImageReader() = default;
    virtual ~CImageReader() = default;

    // Files whose width x height x colour depth passes this are re-encoded smaller on loading.
    static constexpr int64_t kLargeRawPicture = 2000000;
    static constexpr int kLargeRawSide = 800;

    // The type by the name's extension; 0 for none.
    static int GetImageType(const BString* name);
    // The type by the first 16 bytes of the file or of the bytes; 0 when too short.
    static int GetImageFileHeaderType(const BString& path);
    static int GetImageMemHeaderType(const BArray<uint8_t>* bytes);
    // The file's bytes for a picture (the caller deletes them), or, for a picture above
    // kLargeRawPicture, its re-encoding at no more than 800 x 800 (`converted` set). Null
    // for an unknown type, a failed read or short memory.
    static BArray<uint8_t>* LoadRawHandle(const BString& path, int unused, int* converted);

    // Decodes the bytes at the size (type from the bytes, else `type`); the image API's
    // effect word into `effectFlags` (-1 to start). A new DIB, or null.
    static _tBITMAPINFOHEADER* LoadBmpImage(int type, const BArray<uint8_t>* bytes, uint32_t* effectFlags,
                                            int32_t width, int32_t height, int flag);
    // A new picture of the type holding the decoded image, or the bytes when they do not
    // decode; null when memory is short.
    static CFennikImage* LoadFennikImage(int type, const BArray<uint8_t>* bytes, uint32_t* effectFlags, int32_t width,
                                         int32_t height, int flag);
    static CFennikImage* LoadFennikImage(const BString& name, const BArray<uint8_t>* bytes, uint32_t* effectFlags,
                                         int32_t width, int32_t height, int flag);
    // The named file's bytes become the record's stored picture; the decoded picture is
    // returned (the record gets the effect flags). Null, the record without a picture, on
    // failure.
    static CFennikImage* LoadLocalImage(tagImageOpenStruct& record, int32_t width, int32_t height, int flag);
    // The record's type from its name, then LoadLocalImage when the type is known.
    static CFennikImage* LoadFennikImage(tagImageOpenStruct& record, int32_t width, int32_t height, int flag);

    // Width and height of a decoded picture, 100 x 100 for any other.
    static void GetImageSize(const CFennikImage* picture, int32_t& width, int32_t& height);
    static CFennikImage* CopyImage(const CFennikImage* picture);
    // Cuts the source in proportion to what the clip cuts off the target.
    static void CalcClipArea(const BRect& target, BRect& source, const BRect& clip);

    static constexpr unsigned long kRopCopy = 0xCC0020;
    // The picture stretched into the target; 1 when drawn.
    static int DrawImage(TqDC* dc, CFennikImage* picture, const BRect& target, uint32_t effectFlags, const BRect* clip,
                         int useLoader);
    // The picture at zoom repeated over the rectangle from its top-left corner.
    static void DrawTileImage(TqDC* dc, BRect& rect, CFennikImage& picture, int32_t zoom);
    // A page-background tile of about 200 pixels a side (a new device DIB the caller frees),
    // washed out with the flag; null without picture or zoom, or on failure.
    static _tBITMAPINFOHEADER* makeTileBitmap(CFennikImage* picture, int type, int32_t zoom, int washout);
    // Lightens a DIB with a 40-byte header in place: its palette, or every pixel.
    static int MakeWaterMarkImage(_tBITMAPINFOHEADER* dib);
    // Each colour byte b of `count` entries `step` bytes apart becomes (b >> 4) | 0xF0.
    static void ApplyWaterMark(uint8_t* bytes, int32_t count, int step);
};
