#include "viewer_page_paint.h"

#include <algorithm>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "images/png_codec.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace wordproc_testing {

namespace {

// The page painted whole into a new bitmap, handed to `save`; false when the bitmap cannot
// be made or bound, else what `save` returns.
template <typename Save>
bool PaintPage(KDWDoc* viewerDoc, KDWPage* page, int zoom, const Save& save)
{
    PageLayoutManager layout;
    Painter painter;
    painter.dpiX = painter.dpiY = 200;
    painter.layout = &layout;
    painter.doc = viewerDoc;
    painter.page = page;
    painter.curPage = 1;
    painter.docWidthTwips = page->property.width;
    painter.docHeightTwips = page->property.height;
    painter.zoom = static_cast<int16_t>(zoom);
    const int32_t width = page->property.width * 200 / 1440 * zoom / 100;
    const int32_t height = page->property.height * 200 / 1440 * zoom / 100;
    layout.screenRect = BRect(0, 0, width, height);
    painter.paintRect = BRect(0, 0, width, height);
    gpPaint = &painter;
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 16);
    bool saved = false;
    if (dib != nullptr) {
        FillColorDDB(dib, 0xFFFFFF, 255);
        if (bindContext(paintContext_Painter(&painter), dib) == 1) {
            makePagePixmap_Painter2(&painter, dib);
            saved = save(dib);
        }
        TqFree(dib);
    }
    painter.doc = nullptr;
    painter.page = nullptr;
    setCacheArray(&painter, 0);
    resetDoc_Painter(&painter);
    freeUnderlinesAndNotes(&painter);
    gpPaint = nullptr;
    return saved;
}

// Rows [top, top + height) of the bitmap, clipped to it, as a PNG file.
bool SaveBand(const _tBITMAPINFOHEADER* dib, const PixelBand& band, const std::string& path)
{
    DibLayout whole;
    if (!ReadDibLayout(dib, &whole)) {
        return false;
    }
    const int32_t top = std::clamp(band.top, 0, whole.height);
    const int32_t bottom = std::clamp(band.top + band.height, top, whole.height);
    if (bottom == top) {
        return false;
    }
    _tBITMAPINFOHEADER* part = MakeDeviceDIB(whole.width, bottom - top, whole.bits);
    DibLayout layout;
    const bool made = part != nullptr && ReadDibLayout(part, &layout);
    if (made) {
        CopyMem(layout.pixels, whole.pixels + static_cast<size_t>(top) * whole.rowSize,
                static_cast<size_t>(bottom - top) * whole.rowSize);
    }
    const bool saved = made && SavePNG(path.c_str(), part, kNoTransparentColor) == 1;
    TqFree(part);
    return saved;
}

}  // namespace

bool PaintViewerPage(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::string& path)
{
    return PaintPage(viewerDoc, page, zoom,
                     [&](_tBITMAPINFOHEADER* dib) { return SavePNG(path.c_str(), dib, kNoTransparentColor) == 1; });
}

bool PaintViewerPageBands(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::vector<PixelBand>& bands,
                          const std::vector<std::string>& paths)
{
    return bands.size() == paths.size() && PaintPage(viewerDoc, page, zoom, [&](_tBITMAPINFOHEADER* dib) {
               bool all = true;
               for (size_t k = 0; k < bands.size(); ++k) {
                   all = SaveBand(dib, bands[k], paths[k]) && all;
               }
               return all;
           });
}

}  // namespace wordproc_testing
