// The base of every picture decoder object: the bitmap being built, two work buffers and
// the source being read, so that one Clear releases whatever a decode still holds.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "images/image_loader.h"

class RasterLoader {
public:
    RasterLoader() = default;
    virtual ~RasterLoader() = default;
    RasterLoader(const RasterLoader&) = delete;
    RasterLoader& operator=(const RasterLoader&) = delete;

    // Frees the bitmap and both work buffers (each set to null), then clears the attached
    // source's decode state.
    virtual void Clear();
    // Forgets all four without freeing anything.
    virtual void Reset();

    // Hands the bitmap to the caller: Clear no longer frees it.
    _tBITMAPINFOHEADER* TakeBitmap();

    _tBITMAPINFOHEADER* bitmap = nullptr;
    uint8_t* workBuffer = nullptr;
    uint8_t* workBuffer2 = nullptr;
    CImageLoader* source = nullptr;  // not owned
};
