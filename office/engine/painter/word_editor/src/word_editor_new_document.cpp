// A new word document for the editor: the word processor makes the empty document and its
// first page, the Painter shows that page, and the editor takes it at once.
#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/painter_life.h"
#include "painter/screen_buffers.h"
#include "painter/word_editor.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_view.h"
#include "painter/zoom.h"
#include "wordproc/filter_face.h"
#include "wordproc/viewer_request.h"

namespace {

constexpr uint16_t kWordFilterMode = 1;
constexpr uint16_t kSlideFilterMode = 4;
constexpr signed char kWordDocumentType = 3;

}  // namespace

int NewWordDocument_Painter(Painter* painter, int templateId)
{
    if (painter == nullptr || painter->filterMode == 0) {
        return 0;
    }
    const bool slide = painter->editorMode == kSlideEditorMode;
    ViewerPageRequest request;
    request.document = painter->doc;
    if (DezizEvavido_NewPagePtr_Zad(painter, &request, slide ? 1 : 0, slide ? templateId : 1) == 0 ||
        request.page == nullptr) {
        return 0;
    }
    painter->filterMode = slide ? kSlideFilterMode : kWordFilterMode;
    if (request.document != nullptr && request.document != painter->doc) {
        KDWDelete(painter->doc);
        painter->doc = request.document;
    }
    if (request.masterPage != nullptr && addMasterPage_Painter(painter, request.masterPage) == 0) {
        KDWDelete(request.masterPage);
    }
    painter->curPage = 1;
    KDWDelete(painter->page);
    painter->page = request.page;
    if (painter->doc != nullptr) {
        painter->doc->property.pageCount = 1;
        painter->doc->property.type = kWordDocumentType;
    }
    setCacheArray(painter, 1);
    setTotalPages(1);
    setDocType(kWordDocumentType);
    addDefaultFont_Painter(painter);
    painter->ptView = BPoint(0, 0);
    if (slide) {
        painter->zoom = static_cast<int16_t>(getPageZoomScale_Painter(painter, kFitWidth));
        painter->savedZoom = 0;
    }
    if (setScreenBuffer(painter, 0, gnLCDWidth, gnLCDHeight) == 0) {
        return 0;
    }
    WordEditorPainter* editor = OpenWordEditor(painter);
    if (editor == nullptr) {
        return 0;
    }
    editor->editorInvalid = 0;
    editor->editorInvalidRect = BRect();
    return DezizEvavido_ViewMode_ZAD(painter, kEnterEditor, 1);
}
