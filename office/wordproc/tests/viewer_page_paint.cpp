#include "viewer_page_paint.h"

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

bool PaintViewerPage(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::string& path)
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
            saved = SavePNG(path.c_str(), dib, 0xFFFFFFFFu) == 1;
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

}  // namespace wordproc_testing
