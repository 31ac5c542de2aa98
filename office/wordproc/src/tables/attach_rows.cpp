// Rows joining a piece: cut rows put at the top of the next piece, the next piece's rows
// appended back below the previous one, and the decision whether they may come back.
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

bool IsContinuation(const CBCell* cell)
{
    return cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart;
}

void Record(std::vector<CBCell*>& cells, CBCell* cell)
{
    if (cell != nullptr && std::find(cells.begin(), cells.end(), cell) == cells.end()) {
        cells.push_back(cell);
    }
}

// The lower part joined into the part standing in `uppers` (or in a table nested there):
// freed, its row kept.
CBCell* JoinIntoUpperPart(FennikDoc* doc, CCellList* uppers, CBCell* lower)
{
    CBCell* upper = uppers != nullptr ? uppers->getSplitCell(lower->originId(), doc, nullptr) : nullptr;
    return upper != lower ? FoldIntoEarlierPart(doc, upper, lower) : nullptr;
}

struct NestedExtent {
    CBTable* piece;
    int32_t height;
};

// The rows' extent of each table piece the parts stand in, taken before any part goes.
std::vector<NestedExtent> ExtentsOf(const std::vector<CBCell*>& parts, const CCellList* outerRow)
{
    std::vector<NestedExtent> extents;
    for (const CBCell* part : parts) {
        CBTable* piece = part->m_pRow != outerRow ? part->getTable() : nullptr;
        if (piece == nullptr ||
            std::any_of(extents.begin(), extents.end(), [piece](const NestedExtent& e) { return e.piece == piece; })) {
            continue;
        }
        extents.push_back({piece, RowsBottom(piece->getFirstCellList()) - RowsTop(piece->getFirstCellList())});
    }
    return extents;
}

// The later parts of `lowerRow`, and of the tables nested in them, joined into their parts
// among `uppers`, each cell joined into recorded. A nested piece's row left empty is freed;
// a nested piece left without rows gives its height to the piece its parts joined and goes
// with its anchor.
void JoinPartsOfRow(FennikDoc* doc, CCellList* uppers, CCellList* lowerRow, std::vector<CBCell*>& recorded)
{
    std::vector<CBCell*> parts;
    lowerRow->getSplitCellArray(parts);
    const std::vector<NestedExtent> extents = ExtentsOf(parts, lowerRow);
    for (CBCell* part : parts) {
        CCellList* row = part->m_pRow;
        CBTable* piece = row != lowerRow ? part->getTable() : nullptr;
        CBCell* upper = JoinIntoUpperPart(doc, uppers, part);
        if (upper == nullptr) {
            continue;
        }
        Record(recorded, upper);
        if (piece == nullptr) {
            continue;
        }
        if (row->getFirstCell() == nullptr) {
            piece->unLinkCellList(row);
            delete row;
        }
        CBTable* upperPiece = upper->getTable();
        if (piece->getFirstCellList() != nullptr || upperPiece == nullptr || upperPiece->m_pFrame == nullptr) {
            continue;
        }
        for (const NestedExtent& e : extents) {
            if (e.piece == piece) {
                upperPiece->m_pFrame->m_rcFrame.bottom += e.height;
            }
        }
        RemovePieceAnchor(doc, piece, upperPiece);
    }
    // What is left of a nested table's later piece now follows its earlier piece in one
    // cell: it is that table again, as a fresh layout would make it.
    for (size_t i = 0; i < recorded.size(); ++i) {
        JoinNestedPiecesIn(doc, recorded[i]);
    }
}

// The cells of the rows from `rows` on that start within `room` of its top, or that a
// cell of the rows before them still reaches into; how many rows.
uint64_t RecordRowsWithin(CCellList* rows, int32_t room, std::vector<CBCell*>& recorded)
{
    int64_t reach = static_cast<int64_t>(RowsTop(rows)) + room;
    uint64_t count = 0;
    for (CCellList* row = rows; row != nullptr; row = row->getNext()) {
        const CBCell* first = row->getFirstCell();
        if (first == nullptr) {
            continue;
        }
        if (row != rows && first->top() >= reach) {
            break;
        }
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            Record(recorded, cell);
            reach = std::max<int64_t>(reach, cell->bottom());
        }
        ++count;
    }
    return count;
}

// A continuation whose text goes on from its previous part's unfinished paragraph does not
// start one.
void ContinueParagraphs(FennikDoc* doc, CCellList* row)
{
    for (CBCell* cell = row != nullptr ? row->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        CLine* first = IsContinuation(cell) && cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr;
        CBCell* previous = first != nullptr ? CTableProc::getPrevSplitCell(doc, cell) : nullptr;
        CLine* last =
            previous != nullptr && previous->m_pFrame != nullptr ? previous->m_pFrame->getLastLine() : nullptr;
        if (last != nullptr && !last->isParaEnd()) {
            first->setStatus(CLine::kParaPosition, first->getStatus(CLine::kParaPosition) & ~1);
        }
    }
}

}  // namespace

int32_t CTableProc::attachRowsAtTop(CBTable* lower, CBTable* upper, CCellList* rows, bool inBody)
{
    if (lower == nullptr || lower->m_pFrame == nullptr || rows == nullptr) {
        return 0;
    }
    FennikDoc* doc = lower->m_pFrame->getDocument();
    const int32_t movedHeight = RowsBottom(rows) - RowsTop(rows);
    BRect& frame = lower->m_pFrame->m_rcFrame;
    const int32_t dx = upper != nullptr ? frame.left - upper->getTableRect().left : 0;
    GiveRowsTo(rows, lower);
    MoveRows(doc, lower, rows, dx, -RowsTop(rows));
    std::vector<CBCell*> recorded;
    CCellList* oldFirst = lower->getFirstCellList();
    if (oldFirst != nullptr) {
        MoveRows(doc, lower, oldFirst, 0, movedHeight - RowsTop(oldFirst));
        if (inBody) {
            JoinPartsOfRow(doc, rows, oldFirst, recorded);
        }
    }
    CCellList* last = LastOf(rows);
    last->m_pNext = oldFirst;
    if (oldFirst != nullptr) {
        oldFirst->m_pPrev = last;
    }
    // The cut grew the new first row to its font's height, and cells spanning the rows below
    // it in the piece they left stretched those: the rows the frame the piece goes on in can
    // hold are fitted to their lines here, those moved and those the piece held already (a
    // piece not laid out yet keeps the heights the reader gave its rows), or a page laid out
    // again would not be cut as it was (what a spanning cell leaves over would fall
    // otherwise). Rows further down are fitted when a later cut moves them to the top of a
    // piece: fitted at every cut, a long table's layout grew with the square of its rows.
    if (inBody) {
        int32_t room = 0;
        int32_t nextRoom = 0;
        const bool known = upper != nullptr && doc->tableEngine.getBaseAssignHgt(doc, upper, room, nextRoom) != 0;
        doc->tableEngine.pieceRowsRelaid += RecordRowsWithin(rows, known ? nextRoom : INT32_MAX, recorded);
    }
    rows->m_pPrev = nullptr;
    lower->setCellList(rows);
    frame.top = 0;
    frame.bottom = RowsBottom(lower->getFirstCellList());
    ContinueParagraphs(doc, rows);
    // The engine's own queue waits while the joined cells are laid out.
    std::vector<CBCell*> setAside;
    BVector<CBCell>& queue = doc->tableEngine.arrangeCells;
    for (uint32_t i = 0; i < queue.count(); ++i) {
        setAside.push_back(queue.at(i));
    }
    queue.RemoveAll();
    if (inBody) {
        for (CBCell* cell = rows->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CFrame* text = cell->m_pFrame;
            const bool restarts = cell->m_nSplitIndex == CBCell::kWhole || cell->m_nSplitIndex == CBCell::kLastPart;
            CLine* lastLine = text != nullptr ? text->getLastLine() : nullptr;
            CLine* firstLine = text != nullptr ? text->getFirstLine() : nullptr;
            if (restarts &&
                ((lastLine != nullptr && !IsPlaced(lastLine)) || (firstLine != nullptr && !firstLine->isParaStart()))) {
                Record(recorded, cell);
            }
        }
    }
    if (oldFirst != nullptr && oldFirst->getFirstCell() == nullptr) {
        lower->unLinkCellList(oldFirst);
        delete oldFirst;
    }
    updateTableOfMergedCells(doc, recorded, inBody);
    // A queue that cannot take a cell back re-fits it now: a cell left off it would keep a
    // height its lines no longer need.
    for (CBCell* cell : setAside) {
        if (queue.Add(cell) == 0) {
            CTableEngine::refitQueuedCell(doc, cell);
        }
    }
    return movedHeight;
}

int32_t CTableProc::attachRowsAtBottom(FennikDoc* doc, CBTable* upper, CBTable* lower)
{
    if (doc == nullptr || upper == nullptr || lower == nullptr || upper->m_pFrame == nullptr ||
        lower->getFirstCellList() == nullptr) {
        return 0;
    }
    CCellList* rows = lower->getFirstCellList();
    doc->tableEngine.pieceRowsRelaid += static_cast<uint64_t>(lower->getRowNum());
    const BRect top = upper->getTableRect();
    MoveRows(doc, upper, rows, top.left - lower->getTableRect().left, top.bottom - RowsTop(rows));
    const int32_t added = RowsBottom(rows) - RowsTop(rows);
    lower->m_pFirstRow = nullptr;
    std::vector<CBCell*> recorded;
    CCellList* uppers = upper->getFirstCellList();
    GiveRowsTo(rows, upper);
    if (uppers != nullptr) {
        JoinPartsOfRow(doc, uppers, rows, recorded);
        CCellList* last = upper->getLastCellList();
        last->m_pNext = rows;
        rows->m_pPrev = last;
        if (rows->getFirstCell() == nullptr) {
            upper->unLinkCellList(rows);
            delete rows;
        }
    } else {
        upper->setCellList(rows);
    }
    upper->m_pFrame->m_rcFrame.bottom += added;
    updateTableOfMergedCells(doc, recorded, true);
    return added;
}

int CTableProc::getMergingTableStatus(FennikDoc* doc, CBTable* upper, CBTable* lower, int32_t freeHeight)
{
    if (doc == nullptr || upper == nullptr || lower == nullptr || lower->getFirstCellList() == nullptr) {
        return 2;
    }
    CBCell* lowerFirst = lower->getFirstCell();
    CBCell* upperFirst = upper->getFirstCell();
    if (upper->m_nHeadingRows > 0 && lowerFirst != nullptr) {
        const int32_t offset = lowerFirst->top() - lower->getTableRect().top;
        const int32_t upperOffset = upperFirst != nullptr ? upperFirst->top() - upper->getTableRect().top : 0;
        const int32_t expected = upperOffset != 0 ? upperOffset : getHeadingHeight(doc, upper);
        if (offset != expected) {
            return 1;
        }
    }
    CCellList* firstRow = lower->getFirstCellList();
    bool content = false;
    for (CBCell* cell = firstRow->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        CLine* line = cell->m_pFrame != nullptr && cell->m_pFrame->lineList() != nullptr
                          ? cell->m_pFrame->getFirstLine()
                          : nullptr;
        if (line == nullptr) {
            continue;
        }
        const int32_t height = line->m_nAscent + line->m_nDescent + CTextProc::getLineSpace(doc, line, false, false);
        // A row whose first line fits comes back even when the row does not: cut again here,
        // inside its text, as a first layout of the page cuts it. Held until it fitted whole,
        // a row moved on behind a piece at a page's foot never came back once the piece had
        // gone on to the next page's top, which then held that piece alone. A row of a set
        // height is never cut short, and comes back only whole.
        const bool setHeight = cell->m_nHeight != 0 && (cell->m_flags & CBCell::kSplitHeight) == 0;
        if ((height <= freeHeight && (!setHeight || cell->height() <= freeHeight)) || IsContinuation(cell)) {
            return 1;
        }
        content = true;
    }
    if (content) {
        return 2;
    }
    if (firstRow->getNext() != nullptr) {
        for (CBCell* cell = firstRow->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->height() <= freeHeight) {
                return 1;
            }
        }
        return 0;
    }
    if (lowerFirst != nullptr && lowerFirst->m_nHeight > 0 && (lowerFirst->m_flags & CBCell::kSplitHeight) != 0) {
        return 1;
    }
    // An empty remainder: the parts above end where they stand, and the piece goes.
    CCellList* lastRow = upper->getLastCellList();
    for (CBCell* cell = lastRow != nullptr ? lastRow->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        CBCell* part = cell->isSplitCell() ? firstRow->getSplitCell(cell->originId(), nullptr, nullptr) : nullptr;
        if (part != nullptr && part != cell && part->m_nSplitIndex == CBCell::kLastPart) {
            cell->m_nSplitIndex = cell->m_nSplitIndex == CBCell::kFirstPart ? CBCell::kWhole : CBCell::kLastPart;
        }
    }
    CFrame* frame = lower->m_pFrame;
    if (frame == nullptr || CTextProc::setFrameAnchorPosition(doc, frame) == 0) {
        return 3;
    }
    CLine* line = frame->m_pAnchorLine;
    if (line->getCharNum() == 1) {
        CLine* next = line->getNext();
        removeUnlinkAnchorLine(doc, line, upper, 0, false);
        if (next != nullptr) {
            next->moveTableToFirstPos(doc, upper->m_nTableID);
        }
    } else {
        removeOneTableLink(doc, line, frame->m_nAnchorPos, lower, upper, false);
    }
    return 3;
}
