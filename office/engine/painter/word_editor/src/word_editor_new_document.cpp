// A new word document for the editor: the word processor makes the empty document and its
// first page, the Painter shows that page, and the editor takes it at once.
#include <memory>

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
#include "slide_layouts.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"

namespace {

constexpr uint16_t kWordFilterMode = 1;
constexpr uint16_t kSlideFilterMode = 4;
constexpr signed char kWordDocumentType = 3;
constexpr uint16_t kParagraphMark = 10;

// The word processor makes a new document without a line: the editor's caret and typing need
// the one empty paragraph a new document shows. False when it cannot be had.
bool WithOneParagraph(FennikDoc* doc)
{
    if (doc->getFirstLine() != nullptr) {
        return true;
    }
    CPage* page = doc->bodyPages.count() > 0 ? doc->bodyPages.getPage(1) : nullptr;
    CFrame* frame = page != nullptr ? page->getLastBasic() : nullptr;
    if (frame == nullptr) {
        return false;
    }
    // A refused request answers null here: nothing is linked until the line is whole.
    std::unique_ptr<CLine> line(new CLine());
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    CLineList* lines = frame->lineList();
    if (chars == nullptr || chars->resize(1) == 0 || lines == nullptr) {
        return false;
    }
    (*chars)[0] = CCharSet(kParagraphMark, 0, 0, 0);
    line->setStatus(CLine::kParaPosition, 3);
    CLine* linked = line.release();
    lines->insertAtTail(linked);
    CTextProc::arrangeMarkingLines(doc, linked, nullptr);
    return true;
}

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
    // The type the new document's name asked for stays (a word document's otherwise).
    const signed char type = getDocType() != 0 ? getDocType() : kWordDocumentType;
    if (painter->doc != nullptr) {
        painter->doc->property.pageCount = 1;
        painter->doc->property.type = type;
    }
    setCacheArray(painter, 1);
    setTotalPages(1);
    setDocType(type);
    addDefaultFont_Painter(painter);
    painter->ptView = BPoint(0, 0);
    // Published as an opened document's is: the UI bounds a pinch's zoom by it, and a range
    // of 0 to 0 made every pinch the least zoom.
    int32_t lowest = 0, highest = 0;
    getMinMaxZoom_Painter(painter, &lowest, &highest);
    if (slide) {
        painter->zoom = static_cast<int16_t>(getPageZoomScale_Painter(painter, kFitWidth));
        painter->savedZoom = 0;
    }
    // A slide's text lives in its layout's frames: only a word document needs the paragraph.
    if (theDOvizDoc == nullptr || (!slide && !WithOneParagraph(theDOvizDoc)) ||
        setScreenBuffer(painter, 0, gnLCDWidth, gnLCDHeight) == 0) {
        return 0;
    }
    // A new presentation's first slide has the layout the user chose.
    CPage* first = slide ? theDOvizDoc->getEditingPage(1) : nullptr;
    if (slide && (first == nullptr || !ApplySlideLayout(theDOvizDoc, first, templateId))) {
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
