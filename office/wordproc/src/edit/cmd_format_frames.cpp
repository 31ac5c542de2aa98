// The formatting commands on whole frames: fonts, paragraphs and the vertical alignment of
// selected frames, of marked cells and of the paragraph that anchors a picture, with undo.
#include "format_edits.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

namespace {

// A selected table stands for its cells: formatting it formats the text they hold.
constexpr bool kTableCells = true;

bool HasOwnText(const CFrame* frame) { return frame->isTextFrame() && frame->getFirstLine() != nullptr; }

// One attribute record per text-holding target, all in one undo group. A record that cannot
// be made empties the history, and the targets after it go unrecorded: a group missing its
// start would undo half the command.
void RecordTargets(FennikDoc* doc, const CCmdEngine& engine, int32_t kind)
{
    CUndoEngine& undo = doc->undoEngine;
    const int previous = undo.setContinueFlag(1);
    format_edits::ForEachTarget(engine, kTableCells, [&](CFrame* frame) {
        if (!HasOwnText(frame)) {
            return true;
        }
        CLine* first = frame->getFirstLine();
        CLine* last = CTextProc::getLastLineOfFrame(frame);
        BObject* record = kind == kUndoTextAttr
                              ? static_cast<BObject*>(undo.makeUndoTextAtt(doc, first, last, 0, last->getCharNum()))
                              : undo.makeUndoParaAtt(doc, first, last, 0, last->getCharNum() - 1);
        if (record != nullptr && undo.storeUndoData(kind, record) != 0) {
            return true;
        }
        delete record;
        undo.resetUndoData();
        return false;
    });
    undo.setContinueFlag(previous);
}

void MarkFrameForLayout(CFrame* frame)
{
    format_edits::ForEachLineOf(frame, [](CLine* l) {
        l->setStatus(CLine::kDirty, 1);
        l->setStatus(CLine::kPositionsValid, 0);
    });
}

// A frame's text laid out again from its first line.
void LayOutFrame(FennikDoc* doc, CFrame* frame)
{
    MarkFrameForLayout(frame);
    CTextProc::arrangeOneFrame(doc, frame);
    CTextProc::invalidateFrame(doc, frame);
}

// The queued cells fitted to their changed text and their tables redrawn; whether any was.
bool RefitQueuedCells(CTableEngine* tables)
{
    if (tables == nullptr || tables->arrangeCells.count() == 0) {
        return false;
    }
    tables->adjustVerticalRedrawTable(1, 1);
    return true;
}

}  // namespace

int CCmdEngine::doTypeSpecFrameSet(const CTextAtt& att, uint32_t mask, int step, int recordUndo)
{
    if (document == nullptr) {
        return 0;
    }
    CFrame* last = nullptr;
    format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
        CTextProc::invalidateFrame(document, frame);
        last = frame;
        return true;
    });
    if (last == nullptr) {
        return 0;
    }
    if (format_edits::RecordsUndo(recordUndo)) {
        RecordTargets(document, *this, kUndoTextAttr);
    }
    CTableEngine* tables = getTableEngine();
    if (tables != nullptr) {
        tables->arrangeCells.RemoveAll();
    }
    const bool relayout = CTextAtt::needRearrangeChar(mask) != 0;
    format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
        if (CTextProc::changeTextAttrInFrame(document, frame, att, mask, step) == 0) {
            return true;
        }
        frame->setModifiedTextAttribute();
        if (!relayout) {
            CTextProc::invalidateFrame(document, frame);
        } else if (CBCell* cell = format_edits::CellOf(frame); cell != nullptr && tables != nullptr) {
            MarkFrameForLayout(frame);
            tables->queueArrangeCell(cell);
        } else {
            LayOutFrame(document, frame);
        }
        return true;
    });
    if (!RefitQueuedCells(tables) && tables != nullptr) {
        tables->arrangeCells.RemoveAll();
    }
    if (last->isInline() && last->m_pAnchorLine != nullptr) {
        CTextProc::updateParentOfAnchor(document, last, 0);
    } else if (checkRunAround() != 0 && last->m_pPage != nullptr) {
        CTextProc::updateRunAroundArea(document, last->m_pPage, 1);
    }
    return 1;
}

int CCmdEngine::doParagraphFrameSet(const CDlgSetupPara& dialog, int step)
{
    if (document == nullptr) {
        return 0;
    }
    if (format_edits::RecordsUndo(1)) {
        RecordTargets(document, *this, kUndoParaAttr);
    }
    CTableEngine* tables = getTableEngine();
    if (tables != nullptr) {
        tables->arrangeCells.RemoveAll();
    }
    bool changed = false;
    format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
        if (!HasOwnText(frame)) {
            return true;
        }
        int lastId = -1;
        int lastResult = 0;
        format_edits::ForEachLineOf(frame, [&](CLine* l) {
            if (l->m_nParaAttrID != lastId) {
                lastId = l->m_nParaAttrID;
                lastResult = getParaAttIDNew(dialog, lastId, step);
            }
            l->m_nParaAttrID = static_cast<uint16_t>(lastResult);
        });
        MarkFrameForLayout(frame);
        if (CBCell* cell = format_edits::CellOf(frame); cell != nullptr && tables != nullptr) {
            tables->queueArrangeCell(cell);
        }
        frame->setModifiedParaAttribute();
        changed = true;
        return true;
    });
    if (tables == nullptr || !tables->hasCellMarking()) {
        format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
            if (frame->m_nType == CFrame::kTextBox && HasOwnText(frame)) {
                LayOutFrame(document, frame);
            }
            return true;
        });
    }
    return changed ? 1 : 0;
}

int CCmdEngine::doParagraphImageFrame(CFrame* frame, const CDlgSetupPara& dialog, int step)
{
    if (document == nullptr || frame == nullptr || !frame->isPictureFrame() || !frame->isInline() ||
        frame->m_pAnchorLine == nullptr) {
        return 0;
    }
    CLine* anchor = frame->m_pAnchorLine;
    CLine* first = anchor->getStartLineOfPara();
    CLine* last = anchor->getLastLineOfPara();
    first = first != nullptr ? first : anchor;
    last = last != nullptr ? last : anchor;
    if (format_edits::RecordsUndo(1)) {
        format_edits::StoreOrReset(
            document, kUndoParaAttr,
            document->undoEngine.makeUndoParaAtt(document, first, last, 0, last->getCharNum() - 1));
    }
    const auto id = static_cast<uint16_t>(getParaAttIDNew(dialog, first->m_nParaAttrID, step));
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        l->m_nParaAttrID = id;
        if (l == last) {
            break;
        }
    }
    format_edits::MarkForLayout(first, last);
    CTextProc::arrangeAndExpandFrame(document, first, last, 0, 2);
    return 1;
}

int CCmdEngine::doParaCheckFrameSet(CDlgSetupPara& dialog)
{
    if (document == nullptr) {
        return -1;
    }
    bool referenced = false;
    const bool uniform = format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
        if (!HasOwnText(frame)) {
            return true;
        }
        if (!referenced) {
            document->paraAttArray.getAttr(dialog.att, frame->getFirstLine()->m_nParaAttrID);
            referenced = true;
        }
        bool remains = true;
        format_edits::ForEachLineOf(frame, [&](CLine* l) {
            remains = remains && compareParaField(dialog, *document->paraAttArray.getAttr(l->m_nParaAttrID)) > 0;
        });
        return remains;
    });
    // No text among the targets leaves nothing the dialog could show as shared.
    return referenced && uniform && (dialog.mask & CDlgSetupPara::kUsedBits) != 0 ? 1 : -1;
}

int CCmdEngine::checkRunAround() const
{
    const CFrameSet* set = selFrames;
    for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
        if (e->frame != nullptr && CTextProc::isRunAroundFrame(e->frame)) {
            return 1;
        }
    }
    return 0;
}

int CCmdEngine::OnSetParaAlign(int alignment)
{
    if (document == nullptr) {
        return 0;
    }
    const CTableEngine* tables = getTableEngine();
    if (tables != nullptr && tables->hasCellMarking()) {
        if (tables->isCellLockOfMarking() != 0) {
            return 0;
        }
    } else if (caret.line != nullptr && caret.line->getFrame() != nullptr && caret.line->getFrame()->isProtected()) {
        return 0;
    }
    if (openTextAlignment(alignment) == 0) {
        return 0;
    }
    const bool atCaret =
        (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) && caret.line != nullptr;
    return atCaret ? caret.line->getCharNum() : 1;
}

int CCmdEngine::doContentAlign(int alignment)
{
    if (document == nullptr || alignment < 0 || alignment > 2) {
        return 0;
    }
    CUndoVerticalAlign* record = format_edits::RecordsUndo(1) ? document->undoEngine.makeUndoVerticalAlign() : nullptr;
    bool recordLost = format_edits::RecordsUndo(1) && record == nullptr;
    bool changed = false;
    auto change = [&](CFrame* frame) {
        if (!frame->isTextFrame() || frame->verticalAlign() == alignment) {
            return;
        }
        if (record != nullptr && !recordLost) {
            CUndoFrameInfo info;
            info.frameId = frame->m_nID;
            info.verticalAlign = static_cast<uint8_t>(frame->verticalAlign());
            recordLost = record->frames.Add(info) == nullptr;
        }
        frame->setVerticalAlign(alignment);
        frame->setModifiedAttribute(1);
        LayOutFrame(document, frame);
        changed = true;
    };
    const CTableEngine* tables = getTableEngine();
    const bool framesTargeted = format_edits::FramesOrCellsTargeted(*this);
    bool atCaret = false;
    if (framesTargeted) {
        const bool cells = tables != nullptr && tables->hasCellMarking();
        if (!cells) {
            CTextProc::invalidateFrameSet(document, selFrames);
        }
        format_edits::ForEachTarget(*this, kTableCells, [&](CFrame* frame) {
            const CBCell* cell = format_edits::CellOf(frame);
            if (cell == nullptr || cell->m_nSplitIndex <= CBCell::kFirstPart) {
                change(frame);
            }
            return true;
        });
        if (!cells) {
            CTextProc::invalidateFrameSet(document, selFrames);
        }
    } else if ((caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) && caret.line != nullptr &&
               caret.line->getFrame() != nullptr) {
        atCaret = true;
        format_edits::CaretPlaces places;
        const bool kept = places.keep(document, caret);
        caret.hide();
        change(caret.line->getFrame());
        if (kept) {
            places.settle(caret, nullptr);
        }
        caret.show();
    }
    if (recordLost) {
        delete record;
        document->undoEngine.resetUndoData();
    } else if (record != nullptr && (!changed || document->undoEngine.storeUndoData(kUndoVerticalAlign, record) == 0)) {
        delete record;
        if (changed) {
            document->undoEngine.resetUndoData();
        }
    }
    if (changed) {
        document->setModifiedFlag(1);
    }
    return framesTargeted || atCaret ? 1 : 0;
}
