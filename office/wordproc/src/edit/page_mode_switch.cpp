// Switching the editing view between its pages and the one continuous web page: the text
// moves between page 1 of the two page arrays and is laid out again for the pages it returns
// to.
#include <utility>

#include "wordproc/app_static.h"
#include "wordproc/caret_text_place.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

CLineList* FirstBasicLines(CPage* page)
{
    CFrame* frame = page != nullptr ? page->getFirstBasic() : nullptr;
    return frame != nullptr ? frame->lineList() : nullptr;
}

// The web page's text back on page 1 of the pages, every line to be laid out again.
void MoveAllLinesToBodyPage(FennikDoc& doc, CLineList* list)
{
    CLineList* web = FirstBasicLines(doc.webPages.getPage(1));
    for (CLine* line = web != nullptr ? web->getFirst() : nullptr; line != nullptr;) {
        CLine* next = line->getNext();
        web->unLink(line);
        list->insertAtTail(line);
        line = next;
    }
    for (CLine* line = list->getFirst(); line != nullptr; line = line->getNext()) {
        line->setStatus(CLine::kDirty, 1);
    }
}

}  // namespace

int CCmdEngine::changeEditPageMode(int web, int reset, int switchView)
{
    if (document == nullptr) {
        return 0;
    }
    FennikDoc& doc = *document;
    CLineList* bodyLines = FirstBasicLines(doc.bodyPages.getPage(1));
    // Without both first pages the text would have nowhere to go.
    if (bodyLines == nullptr || FirstBasicLines(doc.webPages.getPage(1)) == nullptr) {
        return 0;
    }
    CAppStatic& statics = AppStatic();
    CaretTextPlace kept(doc, caret);
    caret.hide();
    statics.bulkInsertion = 1;
    curPage = 1;
    statics.pressPoint = BPoint(0, 0);
    if (web != 0 && !doc.isWebLayout()) {
        doc.moveAllLinesToWebPage();
        doc.stateFlags |= FennikDoc::kWebLayout;
    } else if (web == 0 && doc.isWebLayout()) {
        doc.stateFlags &= static_cast<uint8_t>(~FennikDoc::kWebLayout);
        MoveAllLinesToBodyPage(doc, bodyLines);
        statics.rearrange = 1;
        CTextProc::arrangeMarkingLines(&doc, bodyLines->getFirst(), nullptr);
        statics.rearrange = 0;
    }
    if (switchView != 0) {
        if (reset != 0) {
            startPage = endPage = 1;
            scrOrgDx = scrOrgDy = 0;
            scrOffsetX = scrOffsetY = 0;
        } else {
            std::swap(zoom, savedZoom);
            std::swap(startPage, savedStartPage);
            std::swap(endPage, savedEndPage);
            std::swap(scrOrgDx, savedScrOrgDx);
            std::swap(scrOrgDy, savedScrOrgDy);
            std::swap(docEndX, savedDocEndX);
            std::swap(docEndY, savedDocEndY);
            curPage = startPage;
        }
    }
    setWorkOrgCoord(doc.getEditingPageArray(), 1);
    setDocEndCoord();
    if (doc.isWebLayout()) {
        wrapToWindow(1);
        invalidateView();
    }
    statics.bulkInsertion = 0;
    kept.restore();
    caret.show();
    if ((caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) && caret.line != nullptr) {
        checkCaretPosition(caret.line, caret.column, 0, 1);
    }
    return 1;
}
