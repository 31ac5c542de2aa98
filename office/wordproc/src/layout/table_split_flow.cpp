// A table standing in the text as a character, cut where its frame ends into a piece that
// stays and a continuation anchored on the next line, and joined back when room returns.
#include <algorithm>
#include <memory>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

// Table-link bits of a line (status 7): it continues the previous line's table, its table
// continues in the next line.
constexpr int kContinuesPrevious = 2;
constexpr int kContinuesNext = 4;
// The table flags a continuation takes from the piece it continues.
constexpr uint32_t kCarriedTableFlags = 0x08 | 0x10;

CBTable* FlowTableOf(CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

CFrame* TableFrameAt(FennikDoc* doc, const CCharSet* entry)
{
    CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kTable ? frame : nullptr;
}

int32_t RowBottom(const CCellList* row)
{
    int32_t bottom = 0;
    for (const CBCell* cell = row != nullptr ? row->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        bottom = cell->bottom() > bottom ? cell->bottom() : bottom;
    }
    return bottom;
}

int IndexOfAnchor(const CLine* line, const CFrame* frame)
{
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->isAnchorLink() && entry->code == frame->anchorId()) {
            return i;
        }
    }
    return -1;
}

void AddLinkBits(CLine* line, int bits)
{
    line->setStatus(CLine::kTableAnchor, line->getStatus(CLine::kTableAnchor) | bits);
}

// The lower piece's frame to the top of the frame holding its line, the repeated heading
// rows' height left free above its rows when they fit there.
void MoveToNextFrameTop(FennikDoc* doc, CBTable* upper, CFrame* lowerFrame, CFrame* holder)
{
    CBTable* lower = FlowTableOf(lowerFrame);
    if (holder == nullptr || lower == nullptr) {
        return;
    }
    const int32_t offset = holder->m_rcFrame.top + holder->m_rcInner.top - lowerFrame->m_rcFrame.top;
    const int32_t heading = lower->m_nHeadingRows > 0 ? CTableProc::getHeadingHeight(doc, upper) : 0;
    const int32_t room =
        holder->height() - holder->m_rcInner.top - holder->m_rcInner.bottom - lower->getSplitMinHeight(doc, false);
    CPage* page = holder->m_pPage;
    if (heading > 0 && heading < room) {
        CTableProc::readjustCellListsPos(doc, page, lower->getFirstCellList(), 0, offset + heading);
        lowerFrame->m_rcFrame.top += offset;
        lowerFrame->m_rcFrame.bottom += offset + heading;
    } else if (offset != 0) {
        CTableProc::readjustCellListsPos(doc, page, lower->getFirstCellList(), 0, offset);
        lowerFrame->m_rcFrame.Move(0, offset);
    }
}

// The continuation's anchor out of the text again after a split that moved nothing: true
// when it went. `rest`, when given, is the line left holding what followed the anchor, null
// when the anchor's line went whole.
bool DropContinuation(FennikDoc* doc, CFrame* lowerFrame, CBTable* upper, CLine** rest = nullptr)
{
    CBTable* lower = FlowTableOf(lowerFrame);
    if (lower == nullptr || lower->getFirstCellList() != nullptr ||
        CTextProc::setFrameAnchorPosition(doc, lowerFrame) == 0) {
        return false;
    }
    CLine* line = lowerFrame->m_pAnchorLine;
    CLine* next = line->getCharNum() == 1 ? line->getNext() : line;
    if (line->getCharNum() == 1) {
        CTableProc::removeUnlinkAnchorLine(doc, line, upper, 0, false);
    } else {
        CTableProc::removeOneTableLink(doc, line, lowerFrame->m_nAnchorPos, lower, upper, false);
    }
    if (next != nullptr) {
        next->setStatus(CLine::kDirty, 1);
    }
    if (rest != nullptr) {
        *rest = next == line ? line : nullptr;
    }
    return true;
}

// A place standing on `rest`, which now follows the end of `line` (`at` characters long).
void FollowReturnedCharacters(CLine*& place, int32_t& column, const CLine* rest, CLine* line, int32_t at)
{
    if (place == rest) {
        place = line;
        column = std::min(line->getCharNum(), at + column);
    }
}

// What followed a table's anchor went on with its continuation's, which went again: the
// line no longer ends its paragraph and takes the rest back when it is measured. The
// measure cannot take it when the table is wider than its band, so a paragraph mark left
// alone on the line after it (`rest`) comes back at once: left there, it stood on a line of
// its own below the table in every later layout, where a layout that never cut the table
// keeps it on the table's line. True when `rest` went.
bool TakeBackWhatFollowedTheAnchor(FennikDoc* doc, CLine* line, CLine* rest)
{
    bool went = false;
    if (rest != nullptr && rest == line->getNext() && rest->getCharNum() == 1 && rest->endsWithParagraphMark()) {
        const int32_t at = line->getCharNum();
        if (CTextProc::moveToPrevLine(rest, 1, line) != nullptr) {
            CCaret& caret = doc->cmdEngine.caret;
            FollowReturnedCharacters(caret.line, caret.column, rest, line, at);
            if (caret.status == CCaret::kSelection) {
                FollowReturnedCharacters(caret.anchorLine, caret.anchorColumn, rest, line, at);
            }
            CTextProc::deleteOneLine(rest);
            went = true;
            if (CLine* after = line->getNext(); after != nullptr) {
                after->setStatus(CLine::kDirty, 1);
            }
        }
    }
    line->setStatus(CLine::kParaPosition,
                    (line->getStatus(CLine::kParaPosition) & 1) | (line->endsWithParagraphMark() ? 2 : 0));
    return went;
}

// A frame the joined piece's line left empty takes the next frame's first line: the text
// after the table moves up into it rather than leaving a page without text.
// A caret end standing after the table's anchor (at `index`) keeps its character, which
// moved on behind the continuation's anchor at the start of `next`.
void FollowMovedCharacters(CLine*& at, int32_t& column, const CLine* line, int index, CLine* next)
{
    if (at == line && column > index) {
        at = next;
        column = std::min(next->getCharNum(), 1 + column - (index + 1));
    }
}

void TakeNextFramesHead(CFrame* holder)
{
    CFrame* next =
        holder != nullptr && holder->getFirstLine() == nullptr ? CTextProc::getNextTextFrame(holder) : nullptr;
    if (next != nullptr && next->getFirstLine() != nullptr) {
        CTextProc::pullHeadLineOfNextFrame(holder, next);
    }
}

}  // namespace

CFrame* CTextEngine::getSplitTableFrame(FennikDoc* document, CCharSetArray* entries, int32_t& brk, int& index, int mode,
                                        bool fontHeight)
{
    if (document == nullptr || entries == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < entries->n(); ++i) {
        CFrame* candidate = TableFrameAt(document, entries->getCharSet(i));
        CBTable* table = FlowTableOf(candidate);
        if (table == nullptr || !candidate->isInline()) {
            continue;
        }
        if (table->neverSplits()) {
            return nullptr;
        }
        index = i;
        if (mode != 1) {
            return candidate;
        }
        int32_t least = candidate->m_rcFrame.top + table->getMinAssignHeight();
        if (fontHeight) {
            if (least >= brk) {
                return nullptr;
            }
            int32_t nestedBreak = brk;
            table->readjustSplitAvailHgt(document, nestedBreak, least, true, false);
            splitNestTable(document, table, nestedBreak);
            least = candidate->m_rcFrame.top + table->getSplitMinHeight(document, true);
        }
        if (brk < least) {
            return nullptr;
        }
        table->readjustSplitAvailHgt(document, brk, least, fontHeight, false);
        return brk >= least && brk > candidate->m_rcFrame.top ? candidate : nullptr;
    }
    return nullptr;
}

int CTextEngine::attachRowsToNext(FennikDoc* document, CFrame* lineFrame, CFrame* upperFrame, CFrame* lowerFrame,
                                  int32_t top, int32_t brk, int mode)
{
    (void)top;
    CBTable* upper = FlowTableOf(upperFrame);
    CBTable* lower = FlowTableOf(lowerFrame);
    if (document == nullptr || lineFrame == nullptr || upper == nullptr || lower == nullptr) {
        return 0;
    }
    const bool inBody = lineFrame->m_nType == CFrame::kBasic;
    CCellList* rows = nullptr;
    if (mode == 2) {
        CCellList* second = upper->getFirstCellList() != nullptr ? upper->getFirstCellList()->getNext() : nullptr;
        if (second == nullptr) {
            return 0;
        }
        rows = CTableProc::cutOffOverflowedCellList(document, upper, second);
    } else {
        if (brk >= upperFrame->m_rcFrame.bottom) {
            return 0;
        }
        std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(upper, brk, false);
        if (cells == nullptr) {
            return 0;
        }
        bool nothingMoved = false;
        rows = CTableProc::makePushSplitCellList(document, upper, lower, cells, brk, inBody, nothingMoved);
        delete cells;
        if (rows == nullptr) {
            if (!nothingMoved) {
                return 0;
            }
            document->tableEngine.adjustVerticalRedrawTable(0, 0);
            return 1;
        }
    }
    if (rows == nullptr) {
        return 0;
    }
    CTableProc::attachRowsAtTop(lower, upper, rows, inBody);
    if (inBody) {
        // The notes the moved rows reference go on with them: from the first the continuation
        // references on (its own rows' notes are there already).
        std::vector<tagTABLEARRANGEFNOTEINFO> notes;
        if (lower->getFnoteInfo(document, lineFrame, line, notes, 0) > 0 &&
            CTextProc::moveFnoteToNextFrame(document, lineFrame->m_pPage, lineFrame, notes.front().noteNumber) != 0 &&
            line != nullptr) {
            line->setStatus(CLine::kDirty, 1);
        }
    }
    if (inBody) {
        CLine* next = line != nullptr ? line->getNext() : nullptr;
        MoveToNextFrameTop(document, upper, lowerFrame, next != nullptr ? next->getFrame() : lineFrame);
    }
    document->tableEngine.adjustVerticalRedrawTable(0, 0);
    return 1;
}

int CTextEngine::splitTable(int32_t room, int mode)
{
    (void)room;
    if (doc == nullptr || frame == nullptr || line == nullptr || frame->m_nType == CFrame::kCell) {
        return 0;
    }
    int32_t limit = writesVertically != 0 ? frame->m_rcFrame.bottom : frameRect.top + maxTop;
    CFrame* tableFrame = line->getFirstTable();
    if (tableFrame == nullptr) {
        return 0;
    }
    CTextProc::setFrameAnchorPosition(doc, tableFrame);
    CBTable* table = FlowTableOf(tableFrame);
    if (table == nullptr) {
        const int at = IndexOfAnchor(line, tableFrame);
        if (at >= 0) {
            CTextProc::deleteAnchorLink(doc, line, at);
        }
        return 0;
    }
    if (table->getFirstCellList() == nullptr) {
        if (line->getCharNum() == 1) {
            CTableProc::removeUnlinkAnchorLine(doc, line, nullptr, 0, false);
        } else {
            CTableProc::removeOneTableLink(doc, line, -1, table, nullptr, false);
        }
        return 0;
    }
    if (table->neverSplits()) {
        return 0;
    }
    doc->cmdEngine.moveTableFrame(page, tableFrame, 0,
                                  frameRect.top + lineTop + tableFrame->m_rcDist.top - tableFrame->m_rcFrame.top);
    limit -= tableFrame->m_rcDist.bottom;
    // The cut measures the frame the continuation goes to: at the end of the text that is
    // the next page's, made now rather than when the continuation moves on.
    CPage* madePage = nullptr;
    if (frame->m_nType == CFrame::kBasic && CTextProc::getNextTextFrame(frame) == nullptr &&
        (madePage = CTextProc::insertPage(doc, page)) == nullptr) {
        return 0;
    }
    int index = -1;
    const int32_t foot = limit;
    const int32_t bottomBefore = tableFrame->m_rcFrame.bottom;
    CFrame* splitFrame =
        getSplitTableFrame(doc, line->charSets(), limit, index, mode, frame->m_nType == CFrame::kBasic);
    // Its cells spanning rows fitted to their text, the table may fit its room whole: it is
    // placed again, and the page made for a continuation goes.
    if (tableFrame->m_rcFrame.bottom < bottomBefore && tableFrame->m_rcFrame.bottom <= foot) {
        if (madePage != nullptr) {
            CTextProc::deleteEmptyPage(doc, madePage->m_nPageNum);
        }
        return 1;
    }
    if (splitFrame == nullptr || splitFrame != tableFrame || tableFrame->m_rcFrame.bottom <= limit ||
        frame->m_nType != CFrame::kBasic) {
        return 0;
    }
    // Whole rows move on only behind a first row that stays: where even that one does not
    // fit, the line goes on to the next frame whole (unless it heads its frame).
    const CCellList* firstRow = table->getFirstCellList();
    if (mode == 2 && line->getPrevInFrame() != nullptr && RowBottom(firstRow) > limit) {
        return 0;
    }
    CLine* next = line->getNext();
    CFrame* lowerFrame = next != nullptr ? next->getFirstTable() : nullptr;
    if (lowerFrame != nullptr && CTextProc::isSameLogicalTable(lowerFrame, tableFrame)) {
        lowerFrame->m_rcFrame.left = tableFrame->m_rcFrame.left;
        lowerFrame->m_rcFrame.right = tableFrame->m_rcFrame.right;
        lowerFrame->setPage(next->getPage(), 7);
        CBTable* lower = FlowTableOf(lowerFrame);
        const int32_t firstTop =
            lower->getFirstCell() != nullptr ? lower->getFirstCell()->top() : lowerFrame->m_rcFrame.top;
        if (firstTop != lowerFrame->m_rcFrame.top) {
            CTableProc::readjustCellFrames(doc, next->getPage(), lowerFrame, 0, lowerFrame->m_rcFrame.top - firstTop);
            lowerFrame->m_rcFrame.bottom -= firstTop - lowerFrame->m_rcFrame.top;
        }
        if (index + 1 < line->getCharNum() && CTextProc::moveToNextLine(line, index + 1, next) != nullptr) {
            next->moveTableToFirstPos(doc, table->m_nTableID);
        }
    } else {
        int error = 0;
        const BRect& r = tableFrame->m_rcFrame;
        // Deleted unless its anchor is placed, also when the engine's stop unwinds from here.
        std::unique_ptr<CFrame> made(CTableProc::createAnchoredTableFrame(doc, page, tableFrame, table->m_nTableID,
                                                                          BRect(r.left, r.bottom, r.right, r.bottom), 0,
                                                                          0, table->m_nHeadingRows, true, error));
        if (made == nullptr) {
            return 0;
        }
        lowerFrame = made.get();
        next = CTableProc::makeNewTableLinkAndMoveToNextLine(doc, line, lowerFrame, index + 1);
        if (next == nullptr) {
            return 0;
        }
        made.release();
        CBTable* lower = FlowTableOf(lowerFrame);
        lower->m_nFlags = (lower->m_nFlags & ~kCarriedTableFlags) | (table->m_nFlags & kCarriedTableFlags);
    }
    const int linkBits = line->getStatus(CLine::kTableAnchor);
    AddLinkBits(line, kContinuesNext);
    const int moved = attachRowsToNext(doc, frame, tableFrame, lowerFrame, lineTop, limit, mode);
    // A cut through nothing but the blank foot of its last cells moves no row on: a
    // continuation kept without rows would stand alone at the next page's top.
    if (moved != 0 && CTableProc::isValidTable(doc, table) && FlowTableOf(lowerFrame)->getFirstCellList() != nullptr) {
        next->setStatus(CLine::kDirty, 1);
        AddLinkBits(next, kContinuesPrevious);
        skipPullOnce = 1;
        lowerFrame->setPage(next->getPage(), 7);
        CCaret& caret = doc->cmdEngine.caret;
        FollowMovedCharacters(caret.line, caret.column, line, index, next);
        if (caret.status == CCaret::kSelection) {
            FollowMovedCharacters(caret.anchorLine, caret.anchorColumn, line, index, next);
        }
        return 1;
    }
    CLine* rest = nullptr;
    if (DropContinuation(doc, lowerFrame, table, &rest)) {
        line->setStatus(CLine::kTableAnchor, linkBits);
        if (TakeBackWhatFollowedTheAnchor(doc, line, rest) && nextLine == rest) {
            nextLine = nullptr;  // gone: whatever follows now is laid out anew
        }
        // The table was cut and stays whole on its page: the page made for what it would
        // have moved on goes again.
        if (moved != 0 && madePage != nullptr) {
            CTextProc::deleteEmptyPage(doc, madePage->m_nPageNum);
        }
    }
    line->setStatus(CLine::kDirty, 1);
    return moved;
}

int CTextEngine::mergeTable(int32_t room, int32_t extra)
{
    if (doc == nullptr || frame == nullptr || line == nullptr || frame->m_nType == CFrame::kCell) {
        return 0;
    }
    for (int tries = 0; tries < 64; ++tries) {
        CFrame* tableFrame = TableFrameAt(doc, line->getLastLink());
        CBTable* upper = FlowTableOf(tableFrame);
        if (upper == nullptr || !tableFrame->isInline()) {
            return 0;
        }
        CTextProc::setFrameAnchorPosition(doc, tableFrame);
        CFrame* lowerFrame = CTableProc::getMergeTableFrame(doc, tableFrame, line);
        CBTable* lower = FlowTableOf(lowerFrame);
        if (lower == nullptr || CTextProc::setFrameAnchorPosition(doc, lowerFrame) == 0) {
            return 0;
        }
        const int32_t height = tableFrame->height();
        int32_t free = room;
        if (extra + height < maxTop - lineTop - room) {
            free = maxTop - lineTop - height;
        }
        const int status = CTableProc::getMergingTableStatus(doc, upper, lower, free);
        if (status == 3) {
            continue;
        }
        if (status != 1) {
            return status;
        }
        CLine* lowerLine = lowerFrame->m_pAnchorLine;
        CTableProc::attachRowsAtBottom(doc, upper, lower);
        line->setStatus(CLine::kTableAnchor, (line->getStatus(CLine::kTableAnchor) & ~kContinuesNext) |
                                                 (lowerLine->getStatus(CLine::kTableAnchor) & kContinuesNext));
        lowerLine->setStatus(CLine::kDirty, 1);
        if (lower->getFirstCellList() == nullptr) {
            CFrame* holder = lowerLine->getFrame();
            if (lowerLine->getCharNum() == 1) {
                CLine* following = lowerLine->getNext();
                CTableProc::removeUnlinkAnchorLine(doc, lowerLine, upper, 0, false);
                if (following != nullptr) {
                    following->moveTableToFirstPos(doc, upper->m_nTableID);
                }
            } else {
                CTableProc::removeOneTableLink(doc, lowerLine, lowerFrame->m_nAnchorPos, lower, upper, false);
                if (TakeBackWhatFollowedTheAnchor(doc, line, lowerLine) && nextLine == lowerLine) {
                    nextLine = nullptr;  // gone: whatever follows now is laid out anew
                }
            }
            TakeNextFramesHead(holder);
        }
        return 1;
    }
    return 0;
}

int CTextEngine::splitNestTable(FennikDoc* document, CBTable* table, int32_t brk)
{
    std::vector<std::vector<CBTable*>> levels;
    if (document == nullptr || CTableProc::getSplitNestTable(document, levels, table, brk) == 0) {
        return 0;
    }
    int split = 0;
    for (const std::vector<CBTable*>& level : levels) {
        for (CBTable* nested : level) {
            CFrame* nestedFrame = nested->m_pFrame;
            if (nestedFrame == nullptr || CTextProc::setFrameAnchorPosition(document, nestedFrame) == 0) {
                break;
            }
            CLine* anchorLine = nestedFrame->m_pAnchorLine;
            int32_t nestedBreak = brk;
            CTableProc::getNestSplitPos(document, nestedFrame, anchorLine->getFrame(), nestedBreak);
            split += splitOneNestTable(document, nested, nestedBreak);
        }
    }
    return split;
}

int CTextEngine::splitOneNestTable(FennikDoc* document, CBTable* nested, int32_t brk)
{
    CFrame* nestedFrame = nested != nullptr ? nested->m_pFrame : nullptr;
    if (document == nullptr || nestedFrame == nullptr || brk >= nestedFrame->m_rcFrame.bottom ||
        CTextProc::setFrameAnchorPosition(document, nestedFrame) == 0) {
        return 0;
    }
    CLine* anchorLine = nestedFrame->m_pAnchorLine;
    CFrame* cellFrame = anchorLine->getFrame();
    int index = -1;
    if (getSplitTableFrame(document, anchorLine->charSets(), brk, index, 1, false) != nestedFrame) {
        return 0;
    }
    CLine* next = anchorLine->getNext();
    CFrame* lowerFrame = next != nullptr ? next->getFirstTable() : nullptr;
    if (lowerFrame == nullptr || !CTextProc::isSameLogicalTable(lowerFrame, nestedFrame)) {
        int error = 0;
        const BRect& r = nestedFrame->m_rcFrame;
        lowerFrame = CTableProc::createAnchoredTableFrame(
            document, nestedFrame->m_pPage, nestedFrame, nested->m_nTableID, BRect(r.left, r.bottom, r.right, r.bottom),
            0, 0, nested->m_nHeadingRows, true, error);
        if (lowerFrame == nullptr) {
            return 0;
        }
        if (CTableProc::makeNewTableLinkAndMoveToNextLine(document, anchorLine, lowerFrame, index + 1) == nullptr) {
            delete lowerFrame;
            return 0;
        }
        CBTable* lower = FlowTableOf(lowerFrame);
        lower->m_nFlags = (lower->m_nFlags & ~kCarriedTableFlags) | (nested->m_nFlags & kCarriedTableFlags);
    }
    CLine* kept = line;
    line = anchorLine;
    const int moved = attachRowsToNext(document, cellFrame, nestedFrame, lowerFrame, 0, brk, 1);
    line = kept;
    if (moved == 0) {
        DropContinuation(document, lowerFrame, nested);
        return 0;
    }
    FlowTableOf(lowerFrame)->mergeSplitCellsOfOneTable(document);
    // The continuation and what follows it in the cell go on in the cell's next part.
    CLine* continuation = anchorLine->getNext();
    CBCell* cell = cellFrame->m_nType == CFrame::kCell ? static_cast<CBCell*>(cellFrame->m_pCell) : nullptr;
    CBCell* nextPart = cell != nullptr ? CTableProc::getNextSplitCell(document, cell) : nullptr;
    if (continuation != nullptr && continuation->getFrame() == cellFrame && nextPart != nullptr &&
        nextPart->m_pFrame->lineList() != nullptr) {
        CLineList* target = nextPart->m_pFrame->getLineList();
        for (CLine* last = cellFrame->getLastLine(); last != nullptr && last != anchorLine;
             last = cellFrame->getLastLine()) {
            last->m_pLineList->unLink(last);
            target->insertAtHead(last);
            last->setStatus(CLine::kDirty, 1);
        }
        CTextProc::arrangeOnlyOneFrame(document, nextPart->m_pFrame);
        CTableProc::resizeCellFrame(document, nextPart);
    }
    CTextProc::arrangeOnlyOneFrame(document, cellFrame);
    return 1;
}
