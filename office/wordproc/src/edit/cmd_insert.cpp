// Text put in at the caret and taken out there: typed strings, the Delete command, and the
// undo and redo requests of the user.
#include <algorithm>
#include <memory>
#include <new>

#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"
#include "continue_bracket.h"
#include "erased_frames.h"

namespace {

// The input cut into lines of at most 100 entries, each paragraph mark closing its line;
// code 13 is dropped. Null when memory fails.
CLineList* MakeInsertionLines(CCaret& caret, const uint16_t* text, int count, bool directional)
{
    // Owned until whole: the engine's stop unwinds past the returns.
    std::unique_ptr<CLineList> list(new CLineList());
    if (list == nullptr) {
        return nullptr;
    }
    const uint16_t plainId = static_cast<uint16_t>(caret.getTextAttID());
    CLine* line = nullptr;
    for (int i = 0; i < count; ++i) {
        if (text[i] == text_codes::kCarriageReturn) {
            continue;
        }
        if (line == nullptr) {
            std::unique_ptr<CLine> made(new CLine());
            if (made == nullptr || made->charSets() == nullptr) {
                return nullptr;
            }
            made->setStatus(CLine::kDirty, 1);
            line = made.release();
            list->insertAtTail(line);
        }
        const uint16_t id = directional ? caret.typingAttIdFor(text[i]) : plainId;
        if (line->m_pCharSets->Add(CCharSet(text[i], id, 0, 0)) == nullptr) {
            return nullptr;
        }
        if (text[i] == text_codes::kParagraphMark || line->getCharNum() >= CCmdEngine::kInsertionLineLength) {
            line = nullptr;
        }
    }
    return list.release();
}

int EntriesOf(const CLineList* list)
{
    int n = 0;
    for (CLine* l = list->getFirst(); l != nullptr; l = list->getNextInFrame(l)) {
        n += l->getCharNum();
    }
    return n;
}

// The place `count` entries of `list` after `start`.
CCharPos AdvancedBy(CCharPos start, const CLineList* list)
{
    for (CLine* l = list->getFirst(); l != nullptr; l = list->getNextInFrame(l)) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            if (l->getCharSet(i)->code == text_codes::kParagraphMark) {
                ++start.paraIndex;
                start.paraColumn = 0;
            } else {
                ++start.paraColumn;
            }
        }
    }
    return start;
}

}  // namespace

CUndoEngine* CCmdEngine::getUndoEngine() const { return document != nullptr ? &document->undoEngine : nullptr; }

CTableEngine* CCmdEngine::getTableEngine() const { return document != nullptr ? &document->tableEngine : nullptr; }

int CCmdEngine::ensureCaret()
{
    if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
        return 1;
    }
    setTextMode(0);
    CLine* last = document != nullptr ? CTextProc::getLastBasicLineOfDoc(document) : nullptr;
    if (last != nullptr && last->getCharNum() > 0) {
        caret.update(last, last->getCharNum() - 1, CCaret::kCaret, 1, 0);
    }
    return caret.status == CCaret::kCaret ? 1 : 0;
}

// The caret behind inserted text, laid out again on request.
int CCmdEngine::finishInsertion(const CLocation& end, int arrange)
{
    if (arrange != 0) {
        caret.settleAt(document, end.line, end.index);
    } else {
        caret.update(end.line, end.index, CCaret::kCaret, 0, 0);
    }
    document->setModifiedFlag(1);
    return 1;
}

int CCmdEngine::insertMultiLine(CLineList* list, int arrange, int, int, int)
{
    if (list == nullptr || list->getFirst() == nullptr || caret.status != CCaret::kCaret || caret.line == nullptr) {
        return 0;
    }
    CCharSetArray entries;
    const int total = EntriesOf(list);
    if (total == 0 || entries.resize(static_cast<uint32_t>(total)) == 0) {
        return 0;
    }
    int k = 0;
    for (CLine* l = list->getFirst(); l != nullptr; l = list->getNextInFrame(l)) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            entries[static_cast<uint32_t>(k++)] = *l->getCharSet(i);
        }
    }
    const int at = caret.realColumn >= 0 ? caret.realColumn : caret.column;
    CLocation end;
    if (CTextProc::insertCharSetArray(document, caret.line, at, &entries[0], total, &end) == 0) {
        return 0;
    }
    return finishInsertion(end, arrange);
}

// The lines go in at the caret, or over the selection: put in after its end first, so that
// a refused splice leaves the selection standing, then the selection taken out before them.
int CCmdEngine::insertLines(CLineList* lines, int recordUndo, int arrange, int arrangeMode)
{
    FennikDoc* doc = document;
    CUndoEngine& undo = doc->undoEngine;
    const bool records = recordUndo != 0 && AppStatic().noUndo == 0;
    const int count = EntriesOf(lines);
    if (caret.status == CCaret::kSelection && caret.hasMarkingData() == 0) {
        caret.update(caret.anchorLine, caret.anchorColumn, CCaret::kCaret, 0, 0);
    }
    if (caret.status != CCaret::kSelection) {
        CCharPos start;
        caret.hide();
        if (start.setCharPos(doc, caret.line->getFrame(), caret.line, caret.column) == 0 ||
            insertMultiLine(lines, arrange, 0, arrangeMode, 0) == 0) {
            return 0;
        }
        CLocation at;
        if (!records || start.getLocation(doc, at) == 0 ||
            undo.makeUndoInsertString(doc, at.line->getFrame(), at.line, at.index, count) == 0) {
            undo.resetUndoData();
        }
        return 1;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int startColumn = 0;
    int endColumn = 0;
    caret.orderedSelection(startLine, startColumn, endLine, endColumn);
    CCharPos start;
    CCharPos end;
    if (start.setCharPos(doc, startLine->getFrame(), startLine, startColumn) == 0 ||
        end.setCharPos(doc, endLine->getFrame(), endLine, endColumn) == 0) {
        return 0;
    }
    const CCaret selection = caret;
    caret.update(endLine, endColumn, CCaret::kCaret, 0, 0);
    if (insertMultiLine(lines, 0, 0, arrangeMode, 0) == 0) {
        caret = selection;
        return 0;
    }
    // Owned until the history takes it, also when the engine's stop unwinds from here.
    std::unique_ptr<CUndoEraseMark> record(records ? new CUndoEraseMark() : nullptr);
    bool recorded = false;
    bool selectionOut = false;
    try {
        if (record != nullptr &&
            undo.makeUndoDeleteMarkData(doc, startLine, endLine, startColumn, endColumn, record.get())) {
            selectionOut = true;
            recorded = undo.storeUndoData(kUndoDeleteMark, record.get()) != 0;
            if (recorded) {
                record.release();
            }
        } else {
            record.reset();
            const int selected = CTextProc::countCharSetsBetween(startLine, startColumn, endLine, endColumn);
            ErasedFrames::deleteUnrecorded(doc, startLine, startColumn, selected);
        }
    } catch (...) {
        // Stopped with the new text in and the selection not yet out for good: the selection
        // goes back and the new text out again, so that no half-made change is left behind.
        if (selectionOut && record != nullptr) {
            CUndoEngine::undoDeleteMarkData(this, record.get(), 0);
        }
        CLocation inserted;
        if (end.getLocation(doc, inserted) != 0) {
            CTextProc::deleteCharSet(doc, inserted.line, inserted.index, count, nullptr);
        }
        caret = selection;
        throw;
    }
    CLocation at;
    if (!recorded || start.getLocation(doc, at) == 0 ||
        undo.makeUndoInsertString(doc, at.line->getFrame(), at.line, at.index, count) == 0) {
        undo.resetUndoData();
    }
    const CCharPos after = AdvancedBy(start, lines);
    if (arrange != 0) {
        caret.settleAt(after);
    } else if (after.getLocation(doc, at) != 0) {
        caret.update(at, CCaret::kCaret, 0, 0);
    }
    return 1;
}

void CCmdEngine::doInsertString(const uint16_t* text, int count, int recordUndo, int arrange, int, int)
{
    if (text == nullptr || count <= 0 || text[0] == 0 || document == nullptr || ensureCaret() == 0) {
        return;
    }
    // One change: the selection it replaces and the text.
    const ContinueBracket group(&document->undoEngine);
    const CTextAtt typing = caret.typingAttr;
    // Owned here: the engine's stop unwinds past the end of this function.
    const std::unique_ptr<CLineList> lines(MakeInsertionLines(caret, text, count, true));
    if (lines == nullptr || lines->getFirst() == nullptr || insertLines(lines.get(), recordUndo, arrange, 6) == 0) {
        caret.typingAttr = typing;
    }
}

void CCmdEngine::doInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange, int)
{
    if (text == nullptr || count <= 0 || text[0] == 0 || document == nullptr) {
        return;
    }
    if (caret.status == CCaret::kCaret && caret.line != nullptr && caret.line->getCharNum() < 500 && count < 1000 &&
        doSimpleInsertCWSTR(text, count, recordUndo, arrange) != 0) {
        return;
    }
    insertWideText(text, count, recordUndo, arrange);
}

void CCmdEngine::insertWideText(const uint16_t* text, int count, int recordUndo, int arrange)
{
    if (ensureCaret() == 0) {
        return;
    }
    const ContinueBracket group(&document->undoEngine);
    const std::unique_ptr<CLineList> lines(MakeInsertionLines(caret, text, count, false));
    if (lines != nullptr && lines->getFirst() != nullptr) {
        insertLines(lines.get(), recordUndo, arrange, 4);
    }
}

int CCmdEngine::doSimpleInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange)
{
    if (caret.status != CCaret::kCaret || caret.line == nullptr || caret.line->getCharNum() > 100 || text == nullptr ||
        count <= 0) {
        return 0;
    }
    CCharSetArray entries;
    if (entries.resize(static_cast<uint32_t>(count)) == 0) {
        return 0;
    }
    const uint16_t id = static_cast<uint16_t>(caret.getTextAttID());
    for (int i = 0; i < count; ++i) {
        entries[static_cast<uint32_t>(i)] = CCharSet(text[i], id, 0, 0);
    }
    CLine* const line = caret.line;
    const int at = caret.column;
    CLocation end;
    if (CTextProc::insertCharSetArray(document, line, at, &entries[0], count, &end) == 0) {
        return 0;
    }
    CUndoEngine& undo = document->undoEngine;
    if (recordUndo == 0 || AppStatic().noUndo != 0) {
        undo.resetUndoData();
    } else {
        const int previous = undo.setContinueFlag(0);
        if (undo.makeUndoInsertChar(document, line->getFrame(), line, at, count, 0) == 0) {
            undo.resetUndoData();
        }
        undo.setContinueFlag(previous);
    }
    return finishInsertion(end, arrange);
}

int CCmdEngine::processOnEditClear(void* view, int count)
{
    CTableEngine* tables = getTableEngine();
    // Cells marked by the pen leave the caret in the marking mode rather than without a
    // status; either way the marked cells lose their texts, all of them or none.
    const bool markedCells = caret.status == CCaret::kNone || caret.caretMode == CTableEngine::kCaretMarkCells;
    if (markedCells && tables != nullptr && tables->curTable != nullptr && tables->cellMarkState == 1) {
        if (tables->isCellLockOfMarking() != 0 || tables->clearMarkedCellText() == 0) {
            return 0;
        }
        tables->clearMarkedCellEquation();
        tables->adjustVerticalRedrawTable(1, 1);
        caret.setCaretStatus(CCaret::kNone);
        document->setModifiedFlag(1);
        return 1;
    }
    if (caret.status == CCaret::kSelection) {
        AppStatic().repeatedDelete = 0;
        return caret.deleteChar(0, 1);
    }
    if (caret.status == CCaret::kNone || caret.status == CCaret::kNoInput) {
        return clearSelFrame(static_cast<CEditorPainter*>(view), 1);
    }
    if (caret.status != CCaret::kCaret) {
        return 0;
    }
    AppStatic().repeatedDelete = 0;
    int result = 0;
    for (int i = 0; i < count && caret.line != nullptr; ++i) {
        if (caret.deleteChar(1, 1) == 0) {
            AppStatic().repeatedDelete = 0;
            caret.show();
            break;
        }
        result = 1;
        AppStatic().repeatedDelete = i + 1 < count ? 1 : 0;
    }
    return result;
}

// A failed step clears the history: what is left of it may no longer fit the text.
int CCmdEngine::runHistoryStep(void* view, bool undo, bool attributesOnly)
{
    CUndoEngine* history = getUndoEngine();
    const int available = history == nullptr ? 0
                          : attributesOnly   ? history->isUndoAvailableEx()
                          : undo             ? history->isUndoAvailable()
                                             : history->isRedoAvailable();
    if (available == 0) {
        // A reset asked for while a handler ran is carried out now; otherwise nothing to
        // run is no failure, and the history stays.
        if (history != nullptr && history->resetPending != 0 && history->busy == 0) {
            history->resetPending = 0;
            history->resetUndoData();
        }
        return 0;
    }
    const int lastVisible = endPage;
    history->setDiscardMode(attributesOnly ? 1 : 0);
    const int result = undo ? history->doUndo(view, this) : history->doRedo(view, this);
    history->setDiscardMode(0);
    if (result == 0) {
        history->resetUndoData();
        return 0;
    }
    // A step that took pages away keeps the view on pages that still exist.
    const int pages = document != nullptr ? document->getEditingTotalPage() : 0;
    if (pages > 0 && pages < lastVisible) {
        endPage = pages;
        if (view != nullptr) {
            auto* shown = static_cast<CEditorPainter*>(view);
            shown->curPage = std::min(shown->curPage, pages);
        }
        invalidateView();
    }
    return result;
}

int CCmdEngine::OnUndo(void* view) { return runHistoryStep(view, true, false); }

int CCmdEngine::OnRedo(void* view) { return runHistoryStep(view, false, false); }

int CCmdEngine::OnUndoEx(void* view) { return runHistoryStep(view, true, true); }
