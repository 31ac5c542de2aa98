// The document's pictures by id and the background tile built from one.
#include "wordproc/doc_images.h"

#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "rt/mem_pool.h"

uint16_t CImageArray::add(_tBITMAPINFOHEADER* picture, int16_t type)
{
    if (picture == nullptr) {
        return 0;
    }
    CImageEntry entry;
    entry.id = static_cast<uint16_t>(lastId + 1);
    entry.type = type;
    entry.picture = picture;
    if (entry.id == 0 || entries.Add(entry) == nullptr) {
        TqFree(picture);
        return 0;
    }
    lastId = entry.id;
    return entry.id;
}

const CImageEntry* CImageArray::getImage(int id) const
{
    for (uint32_t i = 0; i < entries.count(); ++i) {
        if (entries[i].id == id && id != 0) {
            return entries.at(i);
        }
    }
    return nullptr;
}

void CImageArray::Remove(int id, int freePicture)
{
    for (uint32_t i = 0; i < entries.count(); ++i) {
        if (entries[i].id == id) {
            if (freePicture != 0) {
                TqFree(entries[i].picture);
            }
            entries.RemoveAt(i);
            return;
        }
    }
}

void CImageArray::clear()
{
    for (uint32_t i = 0; i < entries.count(); ++i) {
        TqFree(entries[i].picture);
    }
    entries.RemoveAll();
}

_tBITMAPINFOHEADER* CImageReader::makeTileBitmap(const _tBITMAPINFOHEADER* picture, int16_t, int32_t zoom, int)
{
    if (picture == nullptr || zoom <= 0) {
        return nullptr;
    }
    const int w = static_cast<int>((static_cast<int64_t>(DibWidth(picture)) * zoom + 50) / 100);
    const int h = static_cast<int>((static_cast<int64_t>(DibHeight(picture)) * zoom + 50) / 100);
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    return ScaleImagePtr(picture, w, h, nullptr);
}

void CImageReader::DrawTileImage(TqDC* dc, BRect& rect, CFennikImage& image, int32_t)
{
    if (dc != nullptr && image.m_pRaster != nullptr) {
        dc->tileImage(image.m_pRaster, &rect, 100);
    }
}
