// Deleting and reordering the editing pages. A deletion always goes through the page record,
// which takes the pages and their floating objects out whole or not at all; without undo the
// record is simply dropped, and with it what it holds.
#include <algorithm>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/page_flow.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_page_records.h"

int CTextProc::deletePages(FennikDoc* doc, int a, int b, char record)
{
    if (doc == nullptr) {
        return 0;
    }
    const int total = doc->getEditingTotalPage();
    const int first = std::min(a, b);
    const int last = std::min(std::max(a, b), total);
    if (first < 1 || first > total) {
        return 0;
    }
    CCmdEngine* engine = &doc->cmdEngine;
    engine->clearAllStatus();
    CUndoMakePage* taken = CUndoEngine::makeUndoDeletePages(engine, first, last);
    if (taken == nullptr) {
        return 0;
    }
    if (record != 0 && doc->undoEngine.storeUndoData(kUndoDeletePages, taken) == 0) {
        // What cannot be undone is not done.
        CUndoEngine::undoDeletePages(engine, taken);
        delete taken;
        return 0;
    }
    if (record == 0) {
        delete taken;
    }
    return 1;
}

int CTextProc::movePage(FennikDoc* doc, int from, int to, char record)
{
    if (doc == nullptr) {
        return 0;
    }
    CPageArray& pages = doc->getEditingPageArray();
    const int total = static_cast<int>(pages.count());
    if (from == 0 || to == 0 || from > total || to > total || from == to || from < 0 || to < 0) {
        return 0;
    }
    const int renumberFrom = std::min(from, to);
    CUndoMovePage* move = nullptr;
    if (record != 0 && (move = CUndoEngine::makeUndoMovePage(&doc->cmdEngine, from, to)) == nullptr) {
        return 0;
    }
    const bool flows = move != nullptr && page_flow::Flows(doc, pages);
    if (flows && page_flow::RoomForLines(move->flowLines, pages, renumberFrom) == 0) {
        delete move;
        return 0;
    }
    CPage* page = pages.getPage(from);
    // The array keeps its block when it shrinks, so the page goes back in without a request.
    pages.Delete(from, 1, false);
    pages.insertPrev(to, page, false);
    pages.updatePageArray(renumberFrom);
    if (flows) {
        page_flow::KeepLines(move->flowLines, pages, renumberFrom);
    }
    // The order is changed: a history step moving the page back is made, and a stop in what
    // is left (the view) still moves its entry across.
    CUndoEngine::markChangeMade(&doc->cmdEngine);
    doc->cmdEngine.setWorkOrgCoord(pages, renumberFrom);
    doc->cmdEngine.setDocEndCoord();
    doc->cmdEngine.invalidateView();
    if (move != nullptr && doc->undoEngine.storeUndoData(kUndoMovePage, move) == 0) {
        delete move;
        movePage(doc, to, from, 0);
        return 0;
    }
    if (flows) {
        page_flow::FillRoom(doc, pages, renumberFrom);
    }
    return 1;
}
