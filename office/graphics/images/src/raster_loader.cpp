#include "images/raster_loader.h"

#include "rt/mem_pool.h"

void RasterLoader::Clear()
{
    TqFree(bitmap);
    TqFree(workBuffer);
    TqFree(workBuffer2);
    bitmap = nullptr;
    workBuffer = nullptr;
    workBuffer2 = nullptr;
    if (source != nullptr) {
        source->Clear();
    }
}

void RasterLoader::Reset()
{
    bitmap = nullptr;
    workBuffer = nullptr;
    workBuffer2 = nullptr;
    source = nullptr;
}

_tBITMAPINFOHEADER* RasterLoader::TakeBitmap()
{
    _tBITMAPINFOHEADER* taken = bitmap;
    bitmap = nullptr;
    return taken;
}
