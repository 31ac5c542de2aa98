// Resizing rows and columns with the pen and with control and the arrow keys: the bounds
// are settled at pen down, an XOR line follows the pen, and the table changes at pen up.
#include <algorithm>

#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/expand_cell.h"
#include "table_engine_ops.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

constexpr int32_t kXorRop = 7;
constexpr int32_t kDottedPen = 2;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint8_t kResizeLineRedraw = 18;
// The pen scrolls the view by this step when it leaves the work area.
constexpr int32_t kScrollStep = 20;
// One millimetre in twips: the keyboard's resize step.
constexpr int32_t kMillimetre = 1440 * 10 / 254;
enum DragState { kStarted = 0, kMoved = 1, kOver = 2 };
enum Keys { kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

bool OnTableRight(const CBCell* cell)
{
    const CFrame* tableFrame = cell->getTableFrame();
    return tableFrame != nullptr && cell->right() == tableFrame->m_rcFrame.right;
}

}  // namespace

void CTableEngine::startResize(CEditorPainter* painter, CPage* page, CBCell* cell, int drawLine)
{
    if (cell == nullptr || cell->m_pFrame == nullptr || cell->getTableFrame() == nullptr) {
        dragState = kOver;
        return;
    }
    resizePage = page != nullptr ? page : cell->m_pFrame->m_pPage;
    resizeCell = cell;
    bool refused = false;
    if (dragMode == kDragRowHeight) {
        resizeAnchorCell = cell;
        resizeOrgPos = resizeCurPos = cell->bottom();
        resizeMinPos = cell->top() + kLeastDraggedRow;
        resizeMaxPos = INT32_MAX;
    } else if (dragMode == kDragColumnWidth && resizeScope == 0) {
        resizeAnchorCell = cell;
        resizeOrgPos = resizeCurPos = cell->right();
        resizeMinPos = getResizeMostStartPos(cell);
        if (OnTableRight(cell)) {
            refused = resizeKeyMode == 2;
            resizeMaxPos = resizePage != nullptr ? resizePage->m_paper.m_nWidth : cell->right();
        } else {
            resizeMaxPos = getResizeMostEndPos(cell);
        }
    } else if (dragMode == kDragColumnWidth) {
        resizeOrgPos = resizeCurPos = cell->right();
        resizeMinPos = cell->left() + kLeastBlockNeighbour;
        refused = resizeKeyMode == 1 || OnTableRight(cell);
        resizeMaxPos = refused ? cell->right() : getResizeMostEndPos(cell);
    }
    dragState = refused ? kOver : kStarted;
    if (!refused && drawLine != 0 && painter != nullptr) {
        drawResize(painter->dc, resizePage);
    }
}

void CTableEngine::drawResize(TqDC* dc, CPage* page)
{
    if (cmdEngine == nullptr) {
        return;
    }
    cmdEngine->redraw = kResizeLineRedraw;
    if (dc == nullptr || page == nullptr) {
        return;
    }
    const BRect screen = cmdEngine->getClientArea();
    TqKdwPen pen(kDottedPen, 1, kWhite);
    const int32_t rop = dc->setROP2(kXorRop);
    TqPen* previous = dc->setPen(&pen);
    if (dragMode == kDragRowHeight) {
        const int32_t y = cmdEngine->page2LogicalY(page, resizeCurPos);
        dc->drawLine(screen.left, y, screen.right, y);
    } else {
        int32_t x = resizeCurPos;
        if (resizeKeyMode != 0 && resizeCell != nullptr && resizeCell->m_pRow != nullptr) {
            // The row's last cell's right edge moves with the shift or the spread.
            const CBCell* last = resizeCell->m_pRow->getLastCell();
            x = last != nullptr ? last->right() + (resizeCurPos - resizeOrgPos) : x;
        }
        const int32_t sx = cmdEngine->page2LogicalX(page, x);
        dc->drawLine(sx, screen.top, sx, screen.bottom);
    }
    dc->setPen(previous);
    dc->setROP2(rop);
}

int CTableEngine::runResize(CEditorPainter* painter, TqDC* dc, int32_t x, int32_t y)
{
    if (dragState >= kOver || cmdEngine == nullptr) {
        return 0;
    }
    if (dragMode == kDragRowHeight || dragMode == kDragColumnWidth) {
        drawResize(dc, resizePage);
        const BPoint point(x, y);
        int32_t px = x;
        int32_t py = y;
        cmdEngine->logical2Page(resizePage, px, py);
        const bool outside = cmdEngine->isInWorkArea(point, BSize(0, 0)) == 0;
        BRect basic;
        if (resizePage != nullptr) {
            resizePage->getBasicBoundary(basic);
        }
        if (outside && (dragMode == kDragRowHeight || px < basic.right)) {
            cmdEngine->defaultScrolling(painter, point, kScrollStep, kScrollStep);
            dragState = kMoved;
            return 1;
        }
        resizeCurPos = dragMode == kDragRowHeight ? std::max(py, resizeMinPos)
                                                  : std::clamp(px, resizeMinPos, std::max(resizeMinPos, resizeMaxPos));
        drawResize(dc, resizePage);
    }
    dragState = kMoved;
    return 1;
}

int CTableEngine::moveRowLine(CBCell* cell, int32_t distance, bool setHeights)
{
    CExpandCell expander(cell);
    if (expander.m_pDoc == nullptr) {
        return 0;
    }
    int32_t applied = distance;
    int32_t extra = 0;
    if (distance < 0) {
        int32_t same = 0;
        const int32_t available = expander.getAvailableDeflateYSize(false, same);
        if (-distance > available) {
            applied = -available;
            extra = std::min(-distance - available, std::max(same - available, 0));
        }
    }
    return expander.resetYPosition(cell->bottom(), applied, setHeights, distance, extra);
}

int CTableEngine::endResize(CEditorPainter* painter, int32_t, int32_t, int lineDrawn)
{
    FennikDoc* doc = getDocument();
    TqDC* dc = painter != nullptr ? painter->dc : nullptr;
    if (doc == nullptr || curTable == nullptr || dragState >= kOver || resizeCell == nullptr) {
        if (lineDrawn != 0) {
            drawResize(dc, resizePage);
        }
        dragState = kOver;
        return 0;
    }
    if (lineDrawn != 0) {
        drawResize(dc, resizePage);
    }
    const int32_t distance = resizeCurPos - resizeOrgPos;
    if (dragMode == kDragRowHeight && distance != 0) {
        if (getLimitedHeightDisp(doc, resizePage, resizeCell, distance) == 0) {
            return 0;
        }
        if (AppStatic().noUndo == 0) {
            table_ops::StoreResizeCellsUndo(doc);
        }
        if (moveRowLine(resizeCell, distance, true) == 0) {
            dragState = kOver;  // short of memory: the row stands as it stood
            return 0;
        }
        CBTable* table = resizeCell->getTable();
        if (CTableProc::getTableType(table) == 0) {
            CTableProc::redrawTable(doc, table);
        } else {
            CTableProc::redrawCellCaret(doc, table, resizeCell);
        }
        const CPage* page = resizeCell->m_pFrame->m_pPage;
        if (painter != nullptr && page != nullptr && page != resizePage) {
            painter->curPage = page->m_nPageNum;
        }
    } else if (dragMode == kDragColumnWidth && distance != 0) {
        if (AppStatic().noUndo == 0) {
            table_ops::StoreResizeCellsUndo(doc);
        }
        if (resizeScope == 0) {
            if (resizeKeyMode == 0) {
                changeCellXPosition(distance);
            } else if (resizeKeyMode == 1) {
                changeShiftCellXPosition(distance);
            } else {
                changeCtrlCellXPosition(distance);
            }
        } else if (resizeKeyMode == 1) {
            dragState = kOver;
            return 0;
        } else if (resizeScope == 2) {
            changeMarkingCellXPosition(distance);
        }
        adjustVerticalRedrawTable(1, 0);
    }
    dragState = kOver;
    if (distance == 0) {
        return 1;
    }
    doc->setModifiedFlag(1);
    if (CFrame* frame = curTable->m_pFrame) {
        frame->setTableResized();
    }
    return 1;
}

int CTableEngine::resizeCellWithCtrlKey(CEditorPainter* painter, int key)
{
    CBCell* cell = markEndCell;
    if (!hasCellMarking() || cell == nullptr || cell->m_pFrame == nullptr || cmdEngine == nullptr) {
        return 0;
    }
    int32_t step = 0;
    switch (key) {
        case kUp: dragMode = kDragRowHeight, step = -kMillimetre; break;
        case kDown: dragMode = kDragRowHeight, step = kMillimetre; break;
        case kLeft: dragMode = kDragColumnWidth, step = -kMillimetre; break;
        case kRight: dragMode = kDragColumnWidth, step = kMillimetre; break;
        default: return 0;
    }
    resizeScope = 0;
    resizeKeyMode = 2;
    startResize(painter, cell->m_pFrame->m_pPage, cell, 0);
    int done = 0;
    if (dragState != kOver) {
        resizeCurPos += step;
        resizeCurPos = dragMode == kDragRowHeight
                           ? std::max(resizeCurPos, resizeMinPos)
                           : std::clamp(resizeCurPos, resizeMinPos, std::max(resizeMinPos, resizeMaxPos));
        dragState = kMoved;
        BPoint corner(cell->right(), cell->top());
        cmdEngine->page2Logical(cell->m_pFrame->m_pPage, corner);
        done = endResize(painter, corner.x, corner.y, 0);
    }
    dragMode = kDragNone;
    resizeKeyMode = 0;
    return done;
}
