// The start and reset of a document in the Painter.
#include <cstring>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr int32_t kMemoryError = -1;

}  // namespace

int docInitialize_Painter(Painter* painter, const char*, int)
{
    if (painter->filterMode == 0) {
        painter->doc = KDWNew<KDWDoc>(BString());
        if (painter->doc == nullptr || readDocProperty_Painter(painter) == 0) {
            KDWDelete(painter->doc);
            painter->doc = nullptr;
            // Not a page stream, said as such rather than as a failure without a reason;
            // a memory failure on the way keeps its own code.
            if (g_FennikThreadAtom.errorCode != kMemoryError) {
                g_FennikThreadAtom.errorCode = -4;
            }
            g_FennikThreadAtom.loadResult = g_FennikThreadAtom.errorCode;
            return 0;
        }
    }
    if (getDocExt() == kStoredMessageExtension) {
        painter->viewFlags = kViewDefaultBits;
        painter->zoom = 100;
    } else if (painter->filterMode == kTextMode) {
        painter->viewFlags = kViewReflow | kViewTextOnly;
    } else {
        painter->viewFlags = kViewDefaultBits;
    }
    return 1;
}

void resetDoc_Painter(Painter* painter)
{
    // The column's page painters own their pages; the Painter's page may be one of them.
    if (painter->layout != nullptr) {
        painter->layout->pages.Clear();
    }
    if (getDocType() == 17) {
        // The sheet bridge owns them.
        painter->doc = nullptr;
        painter->page = nullptr;
        painter->masterPageCount = 0;
    } else {
        for (int32_t i = 0; i < painter->masterPageCount; ++i) {
            KDWDelete(painter->masterPages[i]);
        }
        TqFree(painter->masterPages);
        painter->masterPages = nullptr;
        painter->masterPageCount = 0;
        if (painter->doc != nullptr) {
            painter->doc->PageReSize(0);
            painter->doc->MasterPageReSize(0);
        }
        KDWDelete(painter->doc);
        painter->doc = nullptr;
        KDWDelete(painter->page);
        painter->page = nullptr;
    }
    initScroll_Painter(painter);
    painter->sheetEndRow = painter->sheetEndCol = 0;
    painter->curPage = 0;
    painter->docWidth100 = painter->docHeight100 = 0;
    painter->filterMode = 0;
    painter->ptView = BPoint(0, 0);
    painter->zoom = 100;
    painter->editorMode = kViewerMode;
}
