// The document's pictures by id, as far as the page background needs them: a decoded
// picture (an engine DIB the array owns) with its type, and the tile of a background
// picture built for a zoom.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/fennik_image.h"

struct _tBITMAPINFOHEADER;
class TqDC;

struct CImageEntry {
    uint16_t id = 0;
    int16_t type = 0;
    _tBITMAPINFOHEADER* picture = nullptr;  // owned
};

class CImageArray {
public:
    CImageArray() = default;
    CImageArray(const CImageArray&) = delete;
    CImageArray& operator=(const CImageArray&) = delete;
    ~CImageArray() { clear(); }

    // Takes the picture; its id (from 1), or 0 when memory is short (the picture is freed).
    uint16_t add(_tBITMAPINFOHEADER* picture, int16_t type);
    const CImageEntry* getImage(int id) const;
    // The entry leaves the array; its picture is freed with `freePicture`.
    void Remove(int id, int freePicture);
    void clear();

private:
    BArray<CImageEntry> entries;
    uint16_t lastId = 0;
};

class CImageReader {
public:
    // The picture scaled to the zoom, as a new DIB (the caller frees it); null on failure.
    static _tBITMAPINFOHEADER* makeTileBitmap(const _tBITMAPINFOHEADER* picture, int16_t type, int32_t zoom,
                                              int option);
    // The tile repeated over the device rectangle from its top-left.
    static void DrawTileImage(TqDC* dc, BRect& rect, CFennikImage& image, int32_t zoom);
};
