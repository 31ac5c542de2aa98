// The pen in tables: where it lands tells rows, columns, one cell, a resize edge or text
// inside a cell apart; a drag from a cell marks cells once it leaves that cell and gives
// text marking back when it returns.
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_engine_ops.h"

namespace {

enum PenEvent { kPenDown = 1, kPenUp = 3, kPenTap = 4, kPenMove = 5 };
enum PenHit {
    kNotInPiece = -2,
    kHitNone = -1,
    kHitRowEdge = 0,
    kHitColumnEdge = 1,
    kHitBottom = 2,
    kHitRight = 3,
    kHitInside = 4,
    kHitSelectStrip = 5
};
// Twips around an edge the pen may miss it by.
constexpr int32_t kTableEdgeBefore = 30;
constexpr int32_t kTableEdgeAfter = 29;
constexpr int32_t kCellEdgeBefore = 59;
constexpr int32_t kSelectStripStart = 30;
constexpr int32_t kSelectStripEnd = 120;
constexpr int32_t kMarkingScrollStep = 20;

// One drag at a time: the pen state outlives the call and is shared by every document.
struct TablePen {
    int32_t nMouseX = 0;
    int32_t nMouseY = 0;
    uint8_t bSameTextCellMarking = 0;
    uint8_t bOutsideCell = 0;
    // The cell the pen last passed over; cleared when the cell is freed (ForgetPenCell).
    CBCell* pMousePrevCell = nullptr;
};
TablePen g_tablePen;

bool Inside(const BRect& r, int32_t x, int32_t y) { return x > r.left && x < r.right && y > r.top && y < r.bottom; }

// The cell of the first row (of the chain's first piece) the x lies strictly across.
CBCell* ColumnCellAt(const CBTable* first, int32_t x)
{
    const CCellList* row = first->getFirstCellList();
    for (CBCell* cell = row != nullptr ? row->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        if (cell->left() < x && x < cell->right()) {
            return cell;
        }
    }
    return nullptr;
}

// The first row of the piece whose first cell spans y strictly and starts within 30 of x.
CBCell* RowCellAt(const CBTable* piece, int32_t x, int32_t y)
{
    for (const CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
        CBCell* cell = row->getFirstCell();
        if (cell != nullptr && cell->top() < y && y < cell->bottom() && cell->left() - kTableEdgeBefore <= x &&
            x <= cell->left() + kTableEdgeBefore) {
            return cell;
        }
    }
    return nullptr;
}

}  // namespace

void table_ops::ForgetPenCell(const CBCell* cell)
{
    if (g_tablePen.pMousePrevCell == cell) {
        g_tablePen.pMousePrevCell = nullptr;
    }
}

int CTableEngine::classifyInPiece(CBTable* piece, bool chainFirst, CBCell*& cell, int32_t x, int32_t y) const
{
    const BRect& table = piece->m_pFrame->m_rcFrame;
    for (const CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* c = row->getFirstCell(); c != nullptr; c = c->m_pNext) {
            if (c->m_pFrame == nullptr) {
                continue;
            }
            const BRect& r = c->m_pFrame->m_rcFrame;
            const bool acrossY = y > r.top && y < r.bottom;
            const bool acrossX = x > r.left && x < r.right;
            if (acrossY && x > r.left + kSelectStripStart && x <= r.left + kSelectStripEnd) {
                cell = c;
                return kHitSelectStrip;
            }
            if (acrossY && r.right - kCellEdgeBefore <= x && x <= r.right + kTableEdgeAfter) {
                cell = c;
                return kHitRight;
            }
            if (acrossX && r.bottom - kCellEdgeBefore <= y && y <= r.bottom + kTableEdgeAfter) {
                cell = c;
                return kHitBottom;
            }
            if (chainFirst && row == piece->getFirstCellList() && r.top == table.top && r.top - kTableEdgeBefore <= y &&
                y <= r.top + kTableEdgeAfter) {
                cell = ColumnCellAt(piece, x);
                return cell != nullptr ? kHitColumnEdge : kHitNone;
            }
            if (c == row->getFirstCell() && r.left == table.left && r.left - kTableEdgeBefore <= x &&
                x <= r.left + kTableEdgeAfter) {
                cell = RowCellAt(piece, x, y);
                return cell != nullptr ? kHitRowEdge : kHitNone;
            }
            if (Inside(r, x, y)) {
                cell = c;
                return kHitInside;
            }
        }
    }
    return kNotInPiece;
}

int CTableEngine::getMousePos(CPage* page, CBCell*& cell, int32_t x, int32_t y) const
{
    cell = nullptr;
    if (page == nullptr || curTable == nullptr) {
        return kHitNone;
    }
    CBTable* first = getFirstTable(curTable);
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        if (piece->m_pFrame == nullptr || piece->m_pFrame->m_pPage != page) {
            continue;
        }
        const int hit = classifyInPiece(piece, piece == first, cell, x, y);
        if (hit != kNotInPiece) {
            return hit;
        }
    }
    cell = nullptr;
    return kHitNone;
}

CFrame* CTableEngine::checkCellFrame(CPage* page, CFrame* tableFrame, const BPoint& point)
{
    const CBTable* table = tableFrame != nullptr ? static_cast<const CBTable*>(tableFrame->m_pContent) : nullptr;
    if (cmdEngine == nullptr || table == nullptr || tableFrame->m_nType != CFrame::kTable) {
        return nullptr;
    }
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cmdEngine->hitTestOneFrame(page, cell->m_pFrame, point, 0, 0, 0) != 0) {
                return cmdEngine->detectAnchoredTextFrameInOneFrame(page, cell->m_pFrame, point);
            }
        }
    }
    return nullptr;
}

int CTableEngine::penDownInTable(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& at)
{
    CCaret* caret = getCaret();
    keyMarkActive = 0;
    if (caret->status == CCaret::kCaret || caret->status == CCaret::kNoInput) {
        caret->hide();
    } else if (caret->status == CCaret::kSelection) {
        cmdEngine->reverseAllStatusOfView(dc);
    }
    CFrame* hit = cmdEngine->detectOneObject(page, at, 0);
    if (hit == nullptr || hit->m_nType != CFrame::kTable) {
        hit = cmdEngine->detectOneObject(page, at, 1);
    }
    const auto* table =
        hit != nullptr && hit->m_nType == CFrame::kTable ? static_cast<CBTable*>(hit->m_pContent) : nullptr;
    if (table == nullptr) {
        resetData();
        caret->status = CCaret::kNone;
        return 1;
    }
    if (table->m_nTableID != curTableId) {
        resetData();
    }
    caret->status = CCaret::kNone;
    if (setData(table->m_nTableID, hit) == 0) {
        resetData();
        return 1;
    }
    dragMode = kDragNone;
    g_tablePen.nMouseX = at.x;
    g_tablePen.nMouseY = at.y;
    g_tablePen.bSameTextCellMarking = 0;
    CBCell* cell = nullptr;
    const int where = getMousePos(page, cell, at.x, at.y);
    // Only a move into another cell changes a marking: a press on a strip or an edge and a
    // move within that cell keeps it.
    g_tablePen.pMousePrevCell = cell;
    g_tablePen.bOutsideCell = 0;
    switch (where) {
        case kHitRowEdge:
            markHorizontalCells(cell);
            dragMode = kDragMarking;
            dragState = kMarkRow;
            return 0;
        case kHitColumnEdge:
            markVerticalCells(cell);
            dragMode = kDragMarking;
            dragState = kMarkColumn;
            return 0;
        case kHitBottom:
            dragMode = kDragRowHeight;
            startResize(painter, page, cell, 1);
            return 0;
        case kHitRight:
            dragMode = kDragColumnWidth;
            resizeKeyMode = resizeScope = 0;
            startResize(painter, page, cell, 1);
            return 0;
        case kHitInside:
            if (cellMarkState != 0) {
                clearOldCellMarking(dc);
            }
            dragMode = kDragMarking;
            dragState = kMarkIdle;
            g_tablePen.bSameTextCellMarking = 1;
            g_tablePen.bOutsideCell = 0;
            g_tablePen.pMousePrevCell = cell;
            startMarking(dc, cell);
            return 1;
        case kHitSelectStrip:
            markOneCell(cell);
            dragMode = kDragMarking;
            dragState = kMarkOneCell;
            return 0;
        default: return 1;
    }
}

bool CTableEngine::penInTextOfStartCell() const
{
    return g_tablePen.bOutsideCell == 0 && g_tablePen.bSameTextCellMarking != 0;
}

void CTableEngine::followPen(TqDC* dc, CBCell* cell)
{
    CCaret* caret = getCaret();
    if (cell == nullptr || cell == g_tablePen.pMousePrevCell) {
        return;
    }
    if (cell != markStartCell && g_tablePen.bOutsideCell == 0) {
        g_tablePen.bOutsideCell = 1;
        if (caret->status == CCaret::kSelection) {
            cmdEngine->reverseAllStatusOfView(dc);
        } else {
            g_tablePen.bSameTextCellMarking = 0;
        }
        caret->status = CCaret::kNone;
    } else if (cell == markStartCell) {
        g_tablePen.bOutsideCell = 0;
        if (g_tablePen.bSameTextCellMarking != 0) {
            caret->status = CCaret::kSelection;
            cmdEngine->reverseAllStatusOfView(dc);
            cmdEngine->redraw = 1;
        }
    }
    runMarking(dc, cell, 0);
    g_tablePen.pMousePrevCell = cell;
}

CBCell* CTableEngine::cellUnderMarkingPen(CEditorPainter* painter, CPage* page, const BPoint& screen, const BPoint& at)
{
    if (cmdEngine->isInWorkArea(screen, BSize(0, 0)) == 0) {
        cmdEngine->defaultScrolling(painter, screen, kMarkingScrollStep, kMarkingScrollStep);
    }
    CBCell* cell = nullptr;
    getMousePos(page, cell, at.x, at.y);
    return cell;
}

int CTableEngine::penMove(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& screen, const BPoint& at)
{
    if (dragMode == kDragRowHeight || dragMode == kDragColumnWidth) {
        int32_t& last = dragMode == kDragRowHeight ? g_tablePen.nMouseY : g_tablePen.nMouseX;
        const int32_t now = dragMode == kDragRowHeight ? at.y : at.x;
        if (now != last) {
            last = now;
            runResize(painter, dc, screen.x, screen.y);
        }
        return 0;
    }
    if (dragMode != kDragMarking) {
        return 1;
    }
    CBCell* cell = cellUnderMarkingPen(painter, page, screen, at);
    followPen(dc, cell);
    return cell == markStartCell && penInTextOfStartCell() ? 1 : 0;
}

int CTableEngine::penUp(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& screen, const BPoint& at,
                        bool tap)
{
    if (dragMode == kDragRowHeight || dragMode == kDragColumnWidth) {
        endResize(painter, screen.x, screen.y, 1);
        dragMode = kDragNone;
        return 0;
    }
    if (dragMode != kDragMarking) {
        return 1;
    }
    CBCell* cell = cellUnderMarkingPen(painter, page, screen, at);
    if (cell == nullptr) {
        cell = g_tablePen.pMousePrevCell;
    }
    const bool inStartText = cell == markStartCell && penInTextOfStartCell();
    endMarking(dc, cell, 0);
    dragMode = kDragNone;
    if (tap && cell != nullptr && cell->m_pFrame != nullptr && cellMarkState == 0) {
        placeCaretAt(cell, screen);
    }
    return inStartText ? 1 : 0;
}

int CTableEngine::mouseProcOfTable(CEditorPainter* painter, TqDC* dc, FennikDoc* doc, int event, int32_t x, int32_t y,
                                   int)
{
    if (cmdEngine == nullptr || doc == nullptr || getCaret() == nullptr) {
        return 1;
    }
    const BPoint screen(x, y);
    CPage* page = cmdEngine->getPageOfCurScrPos(screen, 1);
    BPoint at = screen;
    if (page != nullptr) {
        cmdEngine->logical2Page(page, at);
    }
    switch (event) {
        case kPenDown:
            if (page == nullptr) {
                resetData();
                getCaret()->status = CCaret::kNone;
                return 1;
            }
            return penDownInTable(painter, dc, page, at);
        case kPenMove: return penMove(painter, dc, page, screen, at);
        case kPenUp:
        case kPenTap: return penUp(painter, dc, page, screen, at, event == kPenTap);
        default: return 1;
    }
}

void CTableEngine::placeCaretAt(CBCell* cell, const BPoint& screen)
{
    CLocation where;
    CCaret* caret = getCaret();
    if (cmdEngine->getLocation(cell->m_pFrame, screen, where, 1) != 0) {
        caret->update(where.line, where.index, CCaret::kCaret, 1, 0);
        caret->realColumn = where.realColumn;
    } else {
        putCaretInCell(cell, false);
    }
    caret->show();
}
