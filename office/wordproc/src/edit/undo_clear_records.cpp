// Records of deleted frames: floating ones (2005, and pasted ones, 2061, run backwards) and a
// frame that stood in a line (2050). While the deletion stands the record owns the frames,
// the frames anchored in their text and their bookmarks; undo gives them back.
#include "frame_anchor_moves.h"
#include "frame_take_out.h"
#include "undo_record_places.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_info2.h"
#include "wordproc/undo_frame_records.h"

namespace {

using Entries = BArray<CUndoFrameInfo2*>;

void DeleteEntries(Entries* entries)
{
    if (entries == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < entries->count(); ++i) {
        delete (*entries)[i];
    }
    delete entries;
}

// What a deletion takes along from the frames' text: the frames anchored there and the
// bookmarks whose two marks lie there.
struct TakenLinks {
    CFrameList* frames = nullptr;
    CBookMarkArray* bookmarks = nullptr;
};

void DeleteLinks(TakenLinks& links)
{
    delete links.frames;
    delete links.bookmarks;
    links = TakenLinks{};
}

// The containers made first, so that nothing is taken when memory is short.
bool MakeLinks(TakenLinks& links)
{
    links.frames = new CFrameList();
    links.bookmarks = new CBookMarkArray();
    if (links.frames == nullptr || links.bookmarks == nullptr) {
        DeleteLinks(links);
        return false;
    }
    return true;
}

// Anchored frames out of the document's list and bookmarks out of its table, found in the
// entries of a special-link search.
void TakeLinks(FennikDoc* doc, CCharSetArray& marks, CCharSetArray& anchors, TakenLinks& links)
{
    CTextProc::pullAnchorFrame(doc, &anchors, links.frames);
    CTextProc::deleteBookmarkItems(doc, &marks, links.bookmarks);
}

// Taken links given back: anchored frames at the head of the document's list, bookmarks
// at the end of its table; the containers deleted.
void GiveBackLinks(FennikDoc* doc, CFrameList*& frames, CBookMarkArray*& bookmarks)
{
    if (frames != nullptr) {
        while (CFrame* f = frames->getLast()) {
            frames->unLink(f);
            doc->frameList.insertAtHead(f);
        }
        delete frames;
        frames = nullptr;
    }
    if (bookmarks != nullptr) {
        while (bookmarks->count() > 0) {
            CBookMark* item = bookmarks->takeItem(bookmarks->itemAt(0)->id);
            if (doc->bookmarkArray.appendItem(item) == 0) {
                delete item;
            }
        }
        delete bookmarks;
        bookmarks = nullptr;
    }
}

// The selected frames taken out with what their text carries; the record takes the new
// entries and links. 0, nothing changed, when memory is short.
int TakeOutSelection(CCmdEngine* engine, CUndoResetFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CCharSetArray marks;
    CCharSetArray notes;
    CCharSetArray anchors;
    TakenLinks links;
    if (doc == nullptr || !MakeLinks(links)) {
        return 0;
    }
    CTextProc::searchSpecialLinksInFrameSet(doc, engine->selFrames, &marks, &notes, &anchors);
    Entries* entries = CUndoEngine::collectFrameInfoAndUnlink(engine);
    if (entries == nullptr) {
        DeleteLinks(links);
        return 0;
    }
    TakeLinks(doc, marks, anchors, links);
    DeleteEntries(record->entries);
    record->entries = entries;
    delete record->removedFrames;
    delete record->removedBookmarks;
    record->removedFrames = links.frames;
    record->removedBookmarks = links.bookmarks;
    return 1;
}

// Each held frame's page there, or one past the last (a page is then added).
bool PagesRemain(FennikDoc* doc, const Entries& entries)
{
    const int count = doc->getEditingTotalPage();
    for (uint32_t i = 0; i < entries.count(); ++i) {
        if (entries[i]->savedFrame != nullptr && (entries[i]->pageNum < 1 || entries[i]->pageNum > count + 1)) {
            return false;
        }
    }
    return true;
}

// A held frame back on its page after the frame before it, its anchor where it stood.
int PutBack(FennikDoc* doc, CUndoFrameInfo2* entry)
{
    const int count = doc->getEditingTotalPage();
    if (entry->pageNum == count + 1 && CTextProc::insertPage(doc, doc->getEditingPage(count)) == nullptr) {
        return 0;
    }
    CFrame* frame = entry->savedFrame;
    if (CTextProc::revertSpecialFrame(doc, entry->pageNum, entry->previousFrameId, frame) == 0) {
        return 0;
    }
    entry->release();
    CLocation at;
    if (entry->anchorPosition.getLocation(doc, at) != 0 && at.line != nullptr &&
        (frame->m_pAnchorLine != at.line || frame->m_nAnchorPos != at.index)) {
        frame->moveAnchorNode(at.line, static_cast<uint16_t>(at.index));
    }
    frame->recalcOrgDistOfFrame();
    return 1;
}

bool HasRunAround(CFrameSet* selection)
{
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        if (CTextProc::isRunAroundFrame(e->frame)) {
            return true;
        }
    }
    return false;
}

void RefreshRunAround(FennikDoc* doc, CFrameSet* selection)
{
    CFrame* first = selection->getFirstFrame();
    if (first != nullptr && first->m_pPage != nullptr && HasRunAround(selection)) {
        CTextProc::setRunStatusOfPage(first->m_pPage);
        CTextProc::updateRunAroundArea(doc, first->m_pPage, 0);
    }
}

// The character at the position, or the first of the next line when the position ends
// its line.
const CCharSet* AnchorAt(CLocation& at)
{
    if (at.line != nullptr && at.index >= at.line->getCharNum() && at.line->getNext() != nullptr) {
        at.line = at.line->getNext();
        at.index = 0;
    }
    return at.line != nullptr ? at.line->getCharSet(at.index) : nullptr;
}

CLine* PreviousOrSame(CLine* line) { return line->getPrev() != nullptr ? line->getPrev() : line; }

}  // namespace

CUndoResetFrame::~CUndoResetFrame()
{
    DeleteEntries(entries);
    delete removedFrames;
    delete removedBookmarks;
}

CUndoAnchorFrame::~CUndoAnchorFrame()
{
    delete frame;
    delete removedFrames;
    delete removedBookmarks;
}

BArray<CUndoFrameInfo2*>* CUndoEngine::collectFrameInfoAndUnlink(CCmdEngine* engine)
{
    FennikDoc* doc = DocumentOf(engine);
    CFrameSet* selection = engine != nullptr ? engine->selFrames : nullptr;
    if (doc == nullptr || selection == nullptr || selection->getFirst() == nullptr) {
        return nullptr;
    }
    auto* entries = new Entries();
    if (entries == nullptr) {
        return nullptr;
    }
    // Every entry is made before any frame moves, so that a refusal changes nothing.
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        auto* entry = new CUndoFrameInfo2();
        if (entry == nullptr || entries->Add(entry) == nullptr) {
            delete entry;
            // The frames are still the document's: the entries let go of them first.
            for (uint32_t i = 0; i < entries->count(); ++i) {
                (*entries)[i]->release();
            }
            DeleteEntries(entries);
            return nullptr;
        }
        entry->savedFrame = e->frame;
    }
    // One at a time, each after the ones before it left: put back last first, each finds
    // the neighbour and the anchor it had.
    for (uint32_t i = 0; i < entries->count(); ++i) {
        CUndoFrameInfo2* entry = (*entries)[i];
        CFrame* frame = entry->savedFrame;
        RefreshAnchorOfFrame(doc, frame);
        FillFrameInfo2(*entry, doc, frame);
        entry->savedFrame = frame;
        entry->anchored = frame->isInline() ? 1 : 0;
        if (frame->m_pAnchorLine != nullptr) {
            PositionOf(doc, frame->m_pAnchorLine, frame->m_nAnchorPos, entry->anchorPosition);
        }
        TakeFrameOut(engine, frame);
    }
    return entries;
}

CUndoResetFrame* CUndoEngine::makeUndoClearFrame(CCmdEngine* engine)
{
    auto* record = new CUndoResetFrame();
    if (record != nullptr && TakeOutSelection(engine, record) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoClearFrame(CCmdEngine* engine, CUndoResetFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || record->entries == nullptr || record->entries->count() == 0 ||
        engine->selFrames == nullptr || !PagesRemain(doc, *record->entries)) {
        return 0;
    }
    engine->setArrowMode();
    GiveBackLinks(doc, record->removedFrames, record->removedBookmarks);
    CFrameSet* selection = engine->selFrames;
    selection->removeAll(0);
    for (uint32_t i = record->entries->count(); i-- > 0;) {
        CUndoFrameInfo2* entry = (*record->entries)[i];
        CFrame* frame = entry->savedFrame;
        if (frame == nullptr) {
            continue;
        }
        if (PutBack(doc, entry) == 0) {
            return 0;
        }
        selection->insertAtHead(frame);
    }
    CTextProc::invalidateFrameSet(doc, selection);
    RefreshRunAround(doc, selection);
    return 1;
}

int CUndoEngine::redoClearFrame(CCmdEngine* engine, CUndoResetFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || record->entries == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    CFrameSet* selection = EmptiedSelection(engine);
    for (uint32_t i = 0; i < record->entries->count(); ++i) {
        const CUndoFrameInfo2* entry = (*record->entries)[i];
        CFrame* frame = CTextProc::getPage(entry->pageNum, doc) != nullptr
                            ? doc->frameList.getFrame(static_cast<uint16_t>(entry->frameId))
                            : nullptr;
        if (frame != nullptr && !frame->isInline() && selection->insertAtTail(frame) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    if (selection->getFirst() == nullptr) {
        return 0;
    }
    CTextProc::invalidateFrameSet(doc, selection);
    RefreshRunAround(doc, selection);
    CPage* page = selection->getFirstFrame()->m_pPage;
    const bool runAround = HasRunAround(selection);
    if (TakeOutSelection(engine, record) == 0) {
        selection->removeAll(0);
        return 0;
    }
    if (runAround && page != nullptr) {
        CTextProc::setRunStatusOfPage(page);
        CTextProc::updateRunAroundArea(doc, page, 0);
    }
    selection->removeAll(0);
    return 1;
}

CUndoAnchorFrame* CUndoEngine::makeUndoDeleteAnchorFrame(FennikDoc* doc, CLine* line, int index)
{
    const CCharSet* c = line != nullptr ? line->getCharSet(index) : nullptr;
    CFrame* frame = c != nullptr && c->isAnchorLink() && doc != nullptr ? doc->frameList.getFrame(c->code) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoAnchorFrame();
    if (record == nullptr) {
        return nullptr;
    }
    if (PositionOf(doc, line, index, record->position) == 0) {
        delete record;
        return nullptr;
    }
    record->made = 1;
    record->frame = frame;
    record->frameId = frame->m_nID;
    return record;
}

int CUndoEngine::undoDeleteAnchorFrame(CCmdEngine* engine, CUndoAnchorFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || record->frame == nullptr || record->position.getLocation(doc, at) == 0 ||
        at.line == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    engine->setArrowMode();
    CFrame* frame = record->frame;
    if (engine->anchorOneFrame(at.line, at.index, frame, 1, -99999) == 0) {
        return 0;
    }
    record->frame = nullptr;
    GiveBackLinks(doc, record->removedFrames, record->removedBookmarks);
    engine->selFrames->insertAtTail(frame);
    CLine* first = PreviousOrSame(at.line);
    engine->caret.update(at.line, at.index, CCaret::kNoInput, 0, 1);
    CTextProc::arrangeAndExpandFrame(doc, first, at.line, 1, 0);
    if (frame->m_nType == CFrame::kTable) {
        engine->deselectAnchoredTableFromSEL();
    }
    return 1;
}

int CUndoEngine::redoDeleteAnchorFrame(CCmdEngine* engine, CUndoAnchorFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || record->frame != nullptr || record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    const CCharSet* c = AnchorAt(at);
    CFrame* frame = c != nullptr && c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
    if (frame == nullptr) {
        return 0;
    }
    TakenLinks links;
    if (!MakeLinks(links)) {
        return 0;
    }
    engine->setArrowMode();
    if (frame->isTextFrame() || frame->m_nType == CFrame::kTable) {
        CCharSetArray marks;
        CCharSetArray notes;
        CCharSetArray anchors;
        CTextProc::searchSpecialLinksInOneFrame(doc, frame, &marks, &notes, &anchors);
        TakeLinks(doc, marks, anchors, links);
    }
    delete record->removedFrames;
    delete record->removedBookmarks;
    record->removedFrames = links.frames;
    record->removedBookmarks = links.bookmarks;
    engine->selFrames->removeAll(0);
    CLine* first = PreviousOrSame(at.line);
    CTextProc::deleteAnchorLink(doc, at.line, at.index, 1);
    record->frame = frame;
    CTextProc::arrangeAndExpandFrame(doc, first, at.line, 2, 2);
    return 1;
}
