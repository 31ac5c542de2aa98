// Pieces of one table joined into one again: all of them before the engine edits the
// table as a whole, those of a run of lines while they fit their frame, those nested in
// cells, and the parts of cells left apart within one piece.
#include <algorithm>
#include <vector>

#include "piece_rows.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

using namespace table_pieces;

namespace {

CBTable* JoinedTableOf(CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

bool IsLaterPart(const CBCell* cell)
{
    return cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart;
}

// The part of `cell` above it in `rows` (up to, not including, the cell's own row).
CBCell* EarlierPart(CCellList* rows, const CBCell* cell)
{
    const int32_t origin = cell->originId();
    for (CCellList* row = rows; row != nullptr && row != cell->m_pRow; row = row->getNext()) {
        for (CBCell* c = row->getFirstCell(); c != nullptr; c = c->m_pNext) {
            if (c != cell && c->m_nSplitIndex >= CBCell::kFirstPart && c->originId() == origin) {
                return c;
            }
        }
    }
    return nullptr;
}

void RecordFolded(std::vector<CBCell*>& cells, CBCell* cell)
{
    if (cell != nullptr && std::find(cells.begin(), cells.end(), cell) == cells.end()) {
        cells.push_back(cell);
    }
}

// The piece's rows continue below `earlier`, their later parts folded into their parts
// there (recorded in `folded`), and the piece's anchor and frame go. 0 when the piece's
// anchor is not found.
int AppendPiece(FennikDoc* doc, CBTable* earlier, CBTable* piece, std::vector<CBCell*>& folded)
{
    CFrame* frame = piece->m_pFrame;
    if (frame == nullptr || CTextProc::setFrameAnchorPosition(doc, frame) == 0 || frame->m_pAnchorLine == nullptr) {
        return 0;
    }
    CCellList* rows = piece->getFirstCellList();
    BRect& target = earlier->m_pFrame->m_rcFrame;
    if (rows != nullptr) {
        const int32_t gap = std::max(0, RowsTop(rows) - frame->m_rcFrame.top);
        MoveRows(doc, earlier, rows, target.left - frame->m_rcFrame.left, target.bottom - RowsTop(rows));
        target.bottom += frame->m_rcFrame.bottom - frame->m_rcFrame.top - gap;
        piece->m_pFirstRow = nullptr;
        GiveRowsTo(rows, earlier);
        CCellList* last = earlier->getLastCellList();
        if (last != nullptr) {
            last->m_pNext = rows;
            rows->m_pPrev = last;
        } else {
            earlier->setCellList(rows);
        }
        for (CCellList* row = rows; row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
                CBCell* next = cell->m_pNext;
                CBCell* start = IsLaterPart(cell) ? EarlierPart(earlier->getFirstCellList(), cell) : nullptr;
                if (start != nullptr) {
                    RecordFolded(folded, FoldIntoEarlierPart(doc, start, cell));
                }
                cell = next;
            }
        }
        FreeEmptyRows(earlier);
    }
    frame->m_rcFrame.bottom = frame->m_rcFrame.top;
    return RemovePieceAnchor(doc, piece, earlier);
}

// The joined cell and the cells of its row and the rows below within its height wait for
// the engine's re-fit.
void QueueSpan(FennikDoc* doc, CBCell* joined)
{
    BVector<CBCell>& queue = doc->tableEngine.arrangeCells;
    for (CCellList* row = joined->m_pRow; row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->top() < joined->bottom() && cell->bottom() <= joined->bottom() && queue.containsRef(cell) == 0) {
                queue.Add(cell);
            }
        }
    }
}

struct SeenPiece {
    int32_t id;
    CBTable* piece;
};

CBTable* FindSeen(const std::vector<SeenPiece>& seen, int32_t id)
{
    for (const SeenPiece& s : seen) {
        if (s.id == id) {
            return s.piece;
        }
    }
    return nullptr;
}

// The table pieces anchored in the line's entries, in order.
std::vector<CBTable*> PiecesInLine(FennikDoc* doc, CLine* line)
{
    std::vector<CBTable*> pieces;
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        CBTable* table = entry->isAnchorLink() ? JoinedTableOf(entry->getFrame(doc)) : nullptr;
        if (table != nullptr) {
            pieces.push_back(table);
        }
    }
    return pieces;
}

int MergeNestedIn(FennikDoc* doc, CCellList* rows, std::vector<SeenPiece>& seen);

// The later pieces of tables nested in the cell's lines appended to the first seen.
int MergeNestedInCell(FennikDoc* doc, CBCell* cell, std::vector<SeenPiece>& seen)
{
    int joined = 0;
    CFrame* text = cell->m_pFrame;
    for (CLine* line = text != nullptr && text->lineList() != nullptr ? text->getFirstLine() : nullptr;
         line != nullptr;) {
        CLine* next = line->getNextInFrame();
        for (CBTable* nested : PiecesInLine(doc, line)) {
            std::vector<SeenPiece> inner;
            joined += MergeNestedIn(doc, nested->getFirstCellList(), inner);
            CBTable* earlier = FindSeen(seen, nested->m_nTableID);
            if (earlier == nullptr) {
                seen.push_back({nested->m_nTableID, nested});
                continue;
            }
            std::vector<CBCell*> folded;
            joined += AppendPiece(doc, earlier, nested, folded);
            CTableProc::updateTableOfMergedCells(doc, folded, false);
        }
        line = next;
    }
    return joined;
}

int MergeNestedIn(FennikDoc* doc, CCellList* rows, std::vector<SeenPiece>& seen)
{
    int joined = 0;
    for (CCellList* row = rows; row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            joined += MergeNestedInCell(doc, cell, seen);
        }
    }
    return joined;
}

}  // namespace

namespace table_pieces {

CBCell* FoldIntoEarlierPart(FennikDoc* doc, CBCell* earlier, CBCell* later)
{
    if (doc == nullptr || earlier == nullptr || later == nullptr || earlier == later ||
        earlier->mergeSplitCell(later) == 0) {
        return nullptr;
    }
    if (later->m_pRow != nullptr) {
        later->m_pRow->removeCell(later);
    }
    doc->tableEngine.movePointersToPart(later, earlier);
    delete later;
    return earlier;
}

int RemovePieceAnchor(FennikDoc* doc, CBTable* piece, CBTable* replacement)
{
    CFrame* frame = piece->m_pFrame;
    if (frame == nullptr || CTextProc::setFrameAnchorPosition(doc, frame) == 0 || frame->m_pAnchorLine == nullptr) {
        return 0;
    }
    CLine* line = frame->m_pAnchorLine;
    if (line->getCharNum() == 1) {
        CTableProc::removeUnlinkAnchorLine(doc, line, replacement, 0, false);
    } else {
        CTableProc::removeOneTableLink(doc, line, frame->m_nAnchorPos, piece, replacement, false);
    }
    return 1;
}

int JoinNestedPiecesIn(FennikDoc* doc, CBCell* cell)
{
    std::vector<SeenPiece> seen;
    return doc != nullptr && cell != nullptr ? MergeNestedInCell(doc, cell, seen) : 0;
}

int JoinPieces(FennikDoc* doc, CBTable* first, CBTable* last, std::vector<CBCell*>* folded)
{
    if (doc == nullptr || first == nullptr || first->m_pFrame == nullptr) {
        return 0;
    }
    if (last != nullptr && last->m_nTableID != first->m_nTableID) {
        return 0;
    }
    if (first == last) {
        return 1;
    }
    std::vector<CBTable*> pieces;
    for (CBTable* p = CBTable::getLinked(doc, first, false); p != nullptr && p != first;
         p = CBTable::getLinked(doc, p, false)) {
        if (std::find(pieces.begin(), pieces.end(), p) != pieces.end()) {
            break;
        }
        pieces.push_back(p);
        if (p == last) {
            break;
        }
    }
    CCaret& caret = doc->cmdEngine.caret;
    const uint8_t status = caret.status;
    std::vector<CBCell*> joined;
    int result = 1;
    for (CBTable* piece : pieces) {
        if (AppendPiece(doc, first, piece, joined) == 0) {
            result = 0;
            break;
        }
    }
    // A folded part's text may hold the later pieces of a table nested in it, which come
    // back into their first piece with it.
    for (CBCell* cell : joined) {
        JoinNestedPiecesIn(doc, cell);
    }
    CTableProc::updateTableOfMergedCells(doc, joined, false);
    // Taking the pieces' anchors out of the text can turn the caret off; where it still has
    // a line it shows as it did.
    if (caret.line != nullptr && caret.status != status) {
        caret.setCaretStatus(status);
    }
    if (folded != nullptr) {
        *folded = joined;
    }
    return result;
}

}  // namespace table_pieces

int CTableProc::mergeTable(FennikDoc* doc, CBTable* first, CBTable* last)
{
    return JoinPieces(doc, first, last, nullptr);
}

int CTableProc::mergeTableOfLines(FennikDoc* doc, CLine* first, CLine* last)
{
    if (doc == nullptr || first == nullptr) {
        return 0;
    }
    CFrame* holder = first->getFrame();
    const int32_t foot = holder != nullptr ? holder->m_rcFrame.bottom - holder->m_rcInner.bottom : INT32_MAX;
    std::vector<SeenPiece> seen;
    int joined = 0;
    for (CLine* line = first; line != nullptr;) {
        CLine* next = line == last ? nullptr : line->getNextInFrame();
        for (CBTable* piece : PiecesInLine(doc, line)) {
            mergeNestSplitTables(doc, piece->getFirstCellList());
            CBTable* earlier = FindSeen(seen, piece->m_nTableID);
            if (earlier == nullptr) {
                seen.push_back({piece->m_nTableID, piece});
                continue;
            }
            const int32_t gap = std::max(0, RowsTop(piece->getFirstCellList()) - piece->getTableRect().top);
            if (earlier->getTableRect().bottom + piece->getTableRect().GetHeight() - gap > foot) {
                return joined != 0 ? 1 : 0;
            }
            std::vector<CBCell*> folded;
            joined += AppendPiece(doc, earlier, piece, folded);
            CTableProc::updateTableOfMergedCells(doc, folded, false);
        }
        line = next;
    }
    return joined != 0 ? 1 : 0;
}

int CTableProc::mergeNestSplitTables(FennikDoc* doc, CCellList* rows)
{
    if (doc == nullptr || rows == nullptr) {
        return 0;
    }
    std::vector<SeenPiece> seen;
    return MergeNestedIn(doc, rows, seen);
}

int CTableProc::mergeNestSplitTables(FennikDoc* doc, CCellList* rows, std::vector<CBCell*>&)
{
    int merged = 0;
    for (CCellList* row = rows; row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            merged += mergeNestSplitTablesInCell(doc, cell);
        }
    }
    return merged;
}

int CTableProc::mergeNestSplitTablesInCell(FennikDoc*, CBCell*) { return 0; }

int CTableProc::mergeSplitCellOfMergeTable(FennikDoc* doc, std::vector<CCellList*>& rows, bool redraw)
{
    if (doc == nullptr) {
        return 0;
    }
    int joined = 0;
    std::vector<CBTable*> touched;
    for (CCellList* row : rows) {
        CBTable* table = row->m_pTable;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
            CBCell* next = cell->m_pNext;
            if (IsLaterPart(cell)) {
                CBCell* earlier = table != nullptr ? EarlierPart(table->getFirstCellList(), cell) : nullptr;
                if (FoldIntoEarlierPart(doc, earlier, cell) != nullptr) {
                    CTextProc::arrangeOnlyOneFrame(doc, earlier->m_pFrame);
                    QueueSpan(doc, earlier);
                    ++joined;
                } else {
                    cell->m_nSplitIndex =
                        cell->m_nSplitIndex == CBCell::kLastPart ? CBCell::kWhole : CBCell::kFirstPart;
                }
            }
            cell = next;
        }
        if (table != nullptr && std::find(touched.begin(), touched.end(), table) == touched.end()) {
            touched.push_back(table);
        }
    }
    doc->tableEngine.adjustVerticalRedrawTable(0, 0);
    for (CBTable* table : touched) {
        FreeEmptyRows(table);
        CFrame* frame = table->m_pFrame;
        if (redraw && frame != nullptr && CTextProc::setFrameAnchorPosition(doc, frame) != 0) {
            CTextProc::updateDrawLines(doc, frame->m_pAnchorLine, frame->m_pAnchorLine, 0, 0);
        }
    }
    return joined;
}

void CTableProc::updateTableOfMergedCells(FennikDoc* doc, std::vector<CBCell*>& cells, bool fit)
{
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        CBCell* cell = *it;
        const bool laidOut = CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame) != 0 &&
                             CTextProc::getOverFrameFirstLine(cell->m_pFrame) == nullptr;
        if (fit && (cell->m_nSplitIndex == CBCell::kWhole || cell->m_nSplitIndex == CBCell::kLastPart)) {
            resizeCellFrame(doc, cell, laidOut);
        }
    }
}
