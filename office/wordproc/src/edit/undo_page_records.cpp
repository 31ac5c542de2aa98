// Pages inserted or deleted (2072, 2073) and moved (2074). Taking pages out moves them, and
// the floating objects standing on them, into the record without copying; putting them back
// returns each object after the frame it followed. Every request is made before anything
// moves, so a refusal leaves the document as it was.
#include <algorithm>
#include <utility>

#include "undo_record_places.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_flow.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_page_records.h"

namespace {

uint8_t CurrentListFlag(const FennikDoc* doc) { return (doc->viewFlags & FennikDoc::kMasterEditing) != 0 ? 1 : 0; }

CPageArray& PagesOf(FennikDoc* doc, uint8_t listFlag)
{
    if (listFlag != 0) {
        return doc->masterPages;
    }
    return doc->isWebLayout() ? doc->webPages : doc->bodyPages;
}

CFrameList& FramesOf(FennikDoc* doc, uint8_t listFlag) { return listFlag != 0 ? doc->masterFrameList : doc->frameList; }

const CPage* PageOfLine(const CLine* line)
{
    const CFrame* holder = line != nullptr && line->m_pLineList != nullptr ? line->m_pLineList->m_pFrame : nullptr;
    return holder != nullptr ? holder->m_pPage : nullptr;
}

// A frame leaves with the pages the record holds when it stands on one of them or is
// anchored in their text, so that nothing left in the document names a line that left it.
bool LeavesWithPages(const CFrame* frame, const CPageArray* held)
{
    const CPage* anchorPage = PageOfLine(frame->m_pAnchorLine);
    return (frame->m_pPage != nullptr && frame->m_pPage->m_pPageArray == held) ||
           (anchorPage != nullptr && anchorPage->m_pPageArray == held);
}

// The pages the record took back to the array they came from, the record left empty.
void GiveBackHeldPages(CUndoMakePage* record, CPageArray& pages)
{
    const int held = static_cast<int>(record->pages->count());
    for (int i = 1; i <= held; ++i) {
        record->pages->getPage(i)->m_pPageArray = &pages;
    }
    record->pages->Delete(1, held, false);
}

void EmptyRecord(CUndoMakePage* record)
{
    if (record->pages != nullptr) {
        record->pages->deleteAll();
    }
    if (record->frames != nullptr) {
        while (CFrame* frame = record->frames->getFirst()) {
            record->frames->unLink(frame);
            delete frame;
        }
    }
    record->previousIds.RemoveAll();
    record->anchorLeft.RemoveAll();
}

// While the record holds pages that the document still holds too, they are only lent: on
// every way out before they leave the document (a refused request, or the engine's stop
// unwinding through one) they go back, so that no page is owned twice.
class LentPages {
public:
    LentPages(CUndoMakePage* record, CPageArray& pages) : record_(record), pages_(pages) {}
    ~LentPages()
    {
        if (record_ != nullptr) {
            GiveBackHeldPages(record_, pages_);
            EmptyRecord(record_);
        }
    }
    LentPages(const LentPages&) = delete;
    LentPages& operator=(const LentPages&) = delete;
    void taken() { record_ = nullptr; }

private:
    CUndoMakePage* record_;
    CPageArray& pages_;
};

// The caret, which may stand in a line that left, goes to the start of page `n`'s text.
void SettleCaret(CCmdEngine* engine, CPageArray& pages, int n)
{
    CCaret& caret = engine->caret;
    const CPage* at = PageOfLine(caret.line);
    if (at != nullptr && at->m_pPageArray == &pages) {
        return;
    }
    const CPage* page = pages.getPage(std::min(n, static_cast<int>(pages.count())));
    CLine* line = page != nullptr ? CTextProc::getFirstBasicLineOfPage(page) : nullptr;
    caret.update(line, 0, 255, 0, 0);
    caret.updateMS(line, 0, -1);
}

void AfterPageChange(CCmdEngine* engine, CPageArray& pages, int first, int pageToShow)
{
    engine->setWorkOrgCoord(pages, first);
    engine->setDocEndCoord();
    engine->invalidateView();
    if (engine->painter != nullptr) {
        engine->fitPageScreenPos(engine->painter, pageToShow);
    }
}

// Pages first to last, and the frames leaving with them, out of the document into the
// record; 0, nothing changed, when a page is missing, none would be left, or a request fails.
int TakePagesOut(CCmdEngine* engine, CUndoMakePage* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr) {
        return 0;
    }
    const uint8_t listFlag = CurrentListFlag(doc);
    CPageArray& pages = PagesOf(doc, listFlag);
    CFrameList& list = FramesOf(doc, listFlag);
    const int first = record->firstPage;
    const int last = record->lastPage;
    const int total = static_cast<int>(pages.count());
    if (first < 1 || last < first || last > total || last - first + 1 >= total) {
        return 0;
    }
    if (record->pages == nullptr && (record->pages = new CUndoPageArray(doc)) == nullptr) {
        return 0;
    }
    if (record->frames == nullptr && (record->frames = new CFrameList()) == nullptr) {
        return 0;
    }
    EmptyRecord(record);
    LentPages lent(record, pages);
    for (int n = last; n >= first; --n) {
        if (record->pages->insertNext(static_cast<int>(record->pages->count()), pages.getPage(n), false) == 0) {
            return 0;
        }
    }
    uint32_t leaving = 0;
    for (CFrame* f = list.getFirst(); f != nullptr; f = list.getNext(f)) {
        leaving += LeavesWithPages(f, record->pages) ? 1 : 0;
    }
    if (record->previousIds.resize(leaving) == 0 || record->anchorLeft.resize(leaving) == 0) {
        return 0;
    }
    lent.taken();
    // Nothing is refused from here on.
    if (doc->isSlideDoc()) {
        engine->setArrowMode();
    }
    engine->clearAllStatus();
    record->listFlag = listFlag;
    uint32_t slot = leaving;
    for (CFrame* f = list.getLast(); f != nullptr;) {
        CFrame* before = list.getPrev(f);
        if (LeavesWithPages(f, record->pages)) {
            record->previousIds[--slot] = before != nullptr ? static_cast<int32_t>(before->m_nID) : -1;
            const CPage* anchorPage = PageOfLine(f->m_pAnchorLine);
            const bool anchorStays = anchorPage != nullptr && anchorPage->m_pPageArray != record->pages;
            record->anchorLeft[slot] = anchorStays ? 1 : 0;
            if (anchorStays) {
                f->skipAnchorNode();
            }
            list.unLink(f);
            record->frames->insertAtTail(f);
        }
        f = before;
    }
    pages.Delete(first, last - first + 1, false);
    CUndoEngine::markChangeMade(engine);
    if (doc->isSlideDoc()) {
        doc->updateImportPageNumInfo(static_cast<uint32_t>(last + 1), first - last - 1);
        if (record->importPageNum != 0) {
            doc->setImportPageNumInfo(record->importPageNum, 0);
        }
    }
    SettleCaret(engine, pages, first);
    const int shown = engine->painter != nullptr ? engine->painter->curPage : first;
    AfterPageChange(engine, pages, first, std::min(shown, static_cast<int>(pages.count())));
    return 1;
}

// The record's pages and frames back where they stood; 0, nothing changed, without them or
// their place, or when the page array cannot grow.
int PutPagesBack(CCmdEngine* engine, CUndoMakePage* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record->pages == nullptr || record->frames == nullptr || record->pages->count() == 0) {
        return 0;
    }
    CPageArray& pages = PagesOf(doc, record->listFlag);
    CFrameList& list = FramesOf(doc, record->listFlag);
    const int first = record->firstPage;
    const int held = static_cast<int>(record->pages->count());
    if (first < 1 || first > static_cast<int>(pages.count()) + 1 || pages.reserve(held) == 0) {
        return 0;
    }
    if (doc->isSlideDoc()) {
        engine->setArrowMode();
    }
    engine->clearAllStatus();
    // The record holds the last page first: each goes in right after page first - 1.
    for (int i = 1; i <= held; ++i) {
        pages.insertNext(first - 1, record->pages->getPage(i), false);
    }
    record->pages->Delete(1, held, false);
    pages.updatePageArray(first);
    uint32_t slot = 0;
    for (CFrame* f = record->frames->getLast(); f != nullptr && slot < record->previousIds.count(); ++slot) {
        CFrame* earlier = record->frames->getPrev(f);
        const int32_t previousId = record->previousIds[slot];
        CFrame* previous = previousId >= 0 ? list.getFrame(static_cast<uint16_t>(previousId)) : nullptr;
        if (previousId < 0 || previous != nullptr) {
            record->frames->unLink(f);
            if (previous != nullptr) {
                list.insertAfter(previous, f);
            } else {
                list.insertAtHead(f);
            }
            if (record->anchorLeft[slot] != 0) {
                f->makeAnchorNode();
            }
        }
        f = earlier;
    }
    record->previousIds.RemoveAll();
    record->anchorLeft.RemoveAll();
    CUndoEngine::markChangeMade(engine);
    if (doc->isSlideDoc()) {
        doc->updateImportPageNumInfo(static_cast<uint32_t>(first), held);
        if (record->importPageNum != 0) {
            doc->setImportPageNumInfo(record->importPageNum, static_cast<uint32_t>(first));
        }
    }
    AfterPageChange(engine, pages, first, first);
    return 1;
}

bool TakesFlowingText(FennikDoc* doc, const CUndoMakePage* record)
{
    return doc != nullptr && record->flowLines.count() > 0 && page_flow::Flows(doc, PagesOf(doc, record->listFlag));
}

// Until `left`, the room from a page on is filled again at the next pass.
class RoomRefilled {
public:
    RoomRefilled(CPageArray& pages, int first) : pages_(&pages), first_(first) {}
    ~RoomRefilled()
    {
        if (pages_ != nullptr) {
            page_flow::MarkRoom(*pages_, first_);
        }
    }
    RoomRefilled(const RoomRefilled&) = delete;
    RoomRefilled& operator=(const RoomRefilled&) = delete;
    void left() { pages_ = nullptr; }

private:
    CPageArray* pages_;
    int first_;
};

// The record's page moved in a document that is no slide document. Where the body's text
// flows, an undo first hands every line back to the frame it stood in before the room the
// move left was filled, and a redo fills that room again.
int MovePageOfFlow(FennikDoc* doc, CUndoMovePage* record)
{
    CPageArray& pages = doc->getEditingPageArray();
    const int first = std::min(record->fromPage, record->toPage);
    const bool flows = record->flowLines.count() > 0 && page_flow::Flows(doc, pages);
    const bool undoing = record->done != 0;
    const int given = flows && undoing ? page_flow::GiveLinesBack(record->flowLines, pages, first) : 0;
    if (CTextProc::movePage(doc, record->fromPage, record->toPage, 0) == 0) {
        if (given != 0) {
            page_flow::FillRoom(doc, pages, first);
        }
        return 0;
    }
    record->done = undoing ? 0 : 1;
    if (given != 0) {
        page_flow::LayOutMarked(doc, pages, first);
    } else if (flows && !undoing) {
        page_flow::FillRoom(doc, pages, first);
    }
    return 1;
}

}  // namespace

CUndoMakePage::~CUndoMakePage()
{
    // Frames before pages: a held frame may be anchored in a held page's text.
    if (frames != nullptr) {
        EmptyRecord(this);
        delete frames;
    }
    delete pages;
}

CUndoMakePage* CUndoEngine::makeUndoCreatePage(CCmdEngine* engine, CPage* page)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || page == nullptr || page->m_pPageArray != &doc->getEditingPageArray()) {
        return nullptr;
    }
    auto* record = new CUndoMakePage();
    if (record == nullptr) {
        return nullptr;
    }
    record->firstPage = record->lastPage = page->m_nPageNum;
    record->listFlag = CurrentListFlag(doc);
    // In a body whose text flows, where each line stands before the new page takes its share
    // of the text (the command fills its room once the record is stored, as the redo does).
    CPageArray& pages = PagesOf(doc, record->listFlag);
    if (page_flow::Flows(doc, pages)) {
        if (page_flow::RoomForLines(record->flowLines, pages, record->firstPage) == 0) {
            delete record;
            return nullptr;
        }
        page_flow::KeepLines(record->flowLines, pages, record->firstPage);
    }
    return record;
}

CUndoMakePage* CUndoEngine::makeUndoDeletePages(CCmdEngine* engine, int first, int last)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoMakePage();
    if (record == nullptr) {
        return nullptr;
    }
    record->firstPage = first;
    record->lastPage = last;
    if (doc->isSlideDoc() && CurrentListFlag(doc) == 0) {
        record->importPageNum = doc->getRealImportPageNumInfo(first);
    }
    if (TakePagesOut(engine, record) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

CUndoMovePage* CUndoEngine::makeUndoMovePage(CCmdEngine* engine, int from, int to)
{
    if (DocumentOf(engine) == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoMovePage();
    if (record == nullptr) {
        return nullptr;
    }
    record->fromPage = from;
    record->toPage = to;
    return record;
}

int CUndoEngine::undoCreatePage(CCmdEngine* engine, CUndoMakePage* record)
{
    if (record == nullptr) {
        return 0;
    }
    FennikDoc* doc = DocumentOf(engine);
    if (!TakesFlowingText(doc, record)) {
        return TakePagesOut(engine, record);
    }
    // The page's text goes back to the pages it came from, and their frames with it (the
    // layout of their lines places them), before the page leaves; on every way out before it
    // has left, the page takes its share again at the next pass.
    CPageArray& pages = PagesOf(doc, record->listFlag);
    RoomRefilled refill(pages, record->firstPage);
    if (page_flow::GiveLinesBack(record->flowLines, pages, record->firstPage) != 0 &&
        page_flow::LayOutMarked(doc, pages, record->firstPage) == 0) {
        return 0;
    }
    if (TakePagesOut(engine, record) == 0) {
        return 0;
    }
    refill.left();
    return 1;
}

int CUndoEngine::redoCreatePage(CCmdEngine* engine, CUndoMakePage* record)
{
    if (record == nullptr || PutPagesBack(engine, record) == 0) {
        return 0;
    }
    FennikDoc* doc = DocumentOf(engine);
    if (TakesFlowingText(doc, record)) {
        page_flow::FillRoom(doc, PagesOf(doc, record->listFlag), record->firstPage);
    }
    return 1;
}

int CUndoEngine::undoMovePage(CCmdEngine* engine, CUndoMovePage* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    // The record takes the opposite move before the page moves (`movePage` marks the change
    // made), and gives it back when the page cannot.
    std::swap(record->fromPage, record->toPage);
    const int from = record->fromPage;
    const int to = record->toPage;
    const auto refused = [record] {
        std::swap(record->fromPage, record->toPage);
        return 0;
    };
    if (!doc->isSlideDoc()) {
        return MovePageOfFlow(doc, record) != 0 ? 1 : refused();
    }
    engine->setArrowMode();
    const int imported = doc->getRealImportPageNumInfo(from);
    doc->updateImportPageNumInfo(static_cast<uint32_t>(from + 1), -1);
    if (CTextProc::movePage(doc, from, to, 0) == 0) {
        doc->updateImportPageNumInfo(static_cast<uint32_t>(from), 1);
        if (imported != 0) {
            doc->setImportPageNumInfo(imported, static_cast<uint32_t>(from));
        }
        return refused();
    }
    doc->updateImportPageNumInfo(static_cast<uint32_t>(to), 1);
    if (imported != 0) {
        doc->setImportPageNumInfo(imported, static_cast<uint32_t>(to));
    }
    if (engine->painter != nullptr) {
        engine->fitPageScreenPos(engine->painter, to);
    }
    return 1;
}

int CUndoEngine::runPageRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    switch (entry->kind) {
        case kUndoCreatePage: {
            auto* record = static_cast<CUndoMakePage*>(entry->data);
            return undo ? undoCreatePage(engine, record) : redoCreatePage(engine, record);
        }
        case kUndoDeletePages: {
            auto* record = static_cast<CUndoMakePage*>(entry->data);
            return undo ? undoDeletePages(engine, record) : redoDeletePages(engine, record);
        }
        case kUndoMovePage: {
            auto* record = static_cast<CUndoMovePage*>(entry->data);
            return undo ? undoMovePage(engine, record) : redoMovePage(engine, record);
        }
        default: return -1;
    }
}
