#include "pdf/pdf_filter.h"

#include "engine/engine_properties.h"
#include "model/kdw_doc.h"
#include "graphics/tq_dc.h"
#include "painter/draw_objects.h"
#include "painter/page_layout.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_painter_queries.h"
#include "pdf/pdf_render.h"
#include "rt/engine_context.h"

namespace {

// The painter hands the filter a new document for every open: one that counts no pages yet
// is a new file, and the PDF open before it is closed (one PDF at a time).
bool NewDocument(const KDWFilterInterfaceType& record)
{
    return gpPDFDoc == nullptr || record.document->property.pageCount == 0;
}

// The viewer document's properties as the adapter made them; the adapter keeps its record.
void TakeProperties(KDWDoc& into, const KDWDoc& from)
{
    into.property.type = from.property.type;
    into.property.pageCount = from.property.pageCount;
    into.property.resolution = from.property.resolution;
    into.property.charsetName = from.property.charsetName;
}

// The page's runs name fonts by their index in the adapter's table: the Painter's document
// takes a copy of that table (the painter adds its default font after it).
bool TakeFonts(KDWDoc& into, const KDWDoc& from)
{
    into.fonts.TqDuplicate(from.fonts);
    return into.fonts.count() == from.fonts.count();
}

int ReadPdfPage(Painter*, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    if (NewDocument(*record)) {
        DezizEvavido_Close_Pdf();
    }
    FilterPageRequest request;
    request.password = record->password;
    const int page = pageNumber > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(pageNumber);
    if (DezizEvavido_GetPagePtr_Pdf(fileName, page, &request) == 0 || request.page == nullptr) {
        return 0;
    }
    record->page = request.page;
    if (KDWDoc* document = gpPDFDoc->getKDWDoc(); document != nullptr) {
        TakeProperties(*record->document, *document);
        if (!TakeFonts(*record->document, *document)) {
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
    }
    return 1;
}

// The page drawn into the Painter's drawing target at its zoom, resolution and view origin.
int DrawPdfPage(Painter* painter, uint32_t pageNumber, BRect& rect)
{
    if (painter == nullptr || painter->dc == nullptr || painter->dc->target == nullptr) {
        return 0;
    }
    PdfPainterView view;
    view.resolutionX = painter->dpiX;
    view.resolutionY = painter->dpiY;
    view.zoom = painter->zoom;
    view.originX = painter->ptView.x;
    view.originY = painter->ptView.y;
    view.currentPage = painter->page;
    view.bitmap = painter->dc->target;
    const int page = pageNumber > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(pageNumber);
    return DezizEvavido_DirectDraw_Pdf(&view, page, rect);
}

}  // namespace

bool RegisterPdfDocumentFilter()
{
    RegisterDirectDraw(DrawPdfPage);
    // Destinations in the continuous column are placed by the pages' own heights.
    gContinuousLayoutHooks.pdfPageHeight = GetPDFPageHeight;
    gContinuousLayoutHooks.pdfPageRotated = GetPDFPageRotated;
    // The document's file is open through the engine's file layer: it goes with the document.
    return RegisterPageFilter(kFilterPdf, ReadPdfPage) && RegisterFilterClose(DezizEvavido_Close_Pdf);
}
