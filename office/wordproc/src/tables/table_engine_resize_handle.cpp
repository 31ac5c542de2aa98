// The grip on a marked block's right edge: offered only where the block's right side is
// one straight line, pressed to drag that boundary, and published for the painter.
#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/mouse.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

// Around the top of the block's right edge, screen pixels.
constexpr int32_t kGripHalfWidth = 25;
constexpr int32_t kGripTop = 3;
constexpr int32_t kGripBottom = 53;
constexpr int32_t kGripPointDown = 29;
constexpr uint8_t kBlockResizeMouseMode = 17;
constexpr int32_t kBlockResizePenOp = 14;
constexpr int32_t kTableBlockKind = 2;
constexpr int32_t kKeptKindBit = 0x1000;
enum { kMarkingRectangleState = 3 };

// The cell's rectangle with the table's pieces stacked: x from its piece's left, y from
// the first piece's top.
BRect InWholeTable(FennikDoc* doc, const CBCell* cell)
{
    CBTable* piece = cell->getTable();
    const BRect& frame = piece->m_pFrame->m_rcFrame;
    int32_t above = 0;
    CBTable* earlier = CTableProc::getPrevTable(doc, piece);
    for (int n = 0; earlier != nullptr && n < 4096; ++n, earlier = CTableProc::getPrevTable(doc, earlier)) {
        above += earlier->m_pFrame->edgeHeight();
    }
    BRect r = *cell->getCellRect();
    r.Move(-frame.left, above - frame.top);
    return r;
}

// The last marked cell of a marked row.
CBCell* LastOf(const CFrameSet* set)
{
    const CElement* last = set != nullptr ? set->getLast() : nullptr;
    return last != nullptr && last->frame != nullptr ? static_cast<CBCell*>(last->frame->m_pCell) : nullptr;
}

}  // namespace

int CTableEngine::canRightResizeCellWidth()
{
    if (!hasCellMarking()) {
        return 0;
    }
    if (markFrameSets.size() == 0) {
        setCellMark(0);
        return 0;
    }
    FennikDoc* doc = getDocument();
    const CBCell* first = LastOf(markFrameSets.at(0));
    if (first == nullptr || first->getTable() == nullptr || first->getTableFrame() == nullptr) {
        return 0;
    }
    const BRect head = InWholeTable(doc, first);
    const int32_t edge = head.right;
    int32_t runEnd = head.top;
    int32_t shortRowsEnd = head.top;
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        const CBCell* last = LastOf(markFrameSets.at(i));
        if (last == nullptr || last->getTableFrame() == nullptr) {
            return 0;
        }
        const BRect r = InWholeTable(doc, last);
        if (r.right > edge) {
            return 0;
        }
        if (r.right < edge) {
            shortRowsEnd = std::max(shortRowsEnd, r.bottom);
        } else if (r.top <= runEnd) {
            runEnd = std::max(runEnd, r.bottom);
        } else {
            return 0;
        }
    }
    return runEnd >= shortRowsEnd ? 1 : 0;
}

int CTableEngine::isCellResizeArea(CMouse& mouse)
{
    if (cmdEngine == nullptr || canRightResizeCellWidth() == 0) {
        return 0;
    }
    CBCell* cell = LastOf(markFrameSets.at(0));
    BPoint top(cell->right(), cell->top());
    cmdEngine->page2Logical(cell->m_pFrame->m_pPage, top);
    const BRect grip(top.x - kGripHalfWidth, top.y + kGripTop, top.x + kGripHalfWidth, top.y + kGripBottom);
    if (!grip.ptInRect(mouse.point)) {
        return 0;
    }
    mouse.hitCode = kBlockResizeMouseMode;
    mouse.frame = cell->m_pFrame;
    dragMode = kDragColumnWidth;
    resizeKeyMode = 0;
    resizeScope = cell->right() < cell->getTableFrame()->m_rcFrame.right ? 2 : 0;
    cmdEngine->prevPenOp = cmdEngine->penOp;
    cmdEngine->penOp = kBlockResizePenOp;
    return 1;
}

void CTableEngine::SetGuiObjectPt()
{
    CGuiObjectHandle& handle = AppStatic().objectHandle;
    const bool rectangleDrag = dragMode == kDragMarking && dragState == kMarkingRectangleState;
    const CBTable* table = markStartCell != nullptr ? markStartCell->getTable() : nullptr;
    if (cmdEngine == nullptr || table == nullptr || table->m_pFrame == nullptr || rectangleDrag ||
        canRightResizeCellWidth() == 0) {
        handle = CGuiObjectHandle();
        return;
    }
    BRect rect = markRect;
    rect.Move(table->m_pFrame->m_rcFrame.left, table->m_pFrame->m_rcFrame.top);
    cmdEngine->page2Logical(table->m_pFrame->m_pPage, rect);
    const int32_t previous = handle.kindCode;
    handle.rect = rect;
    handle.grip = BPoint(rect.right, rect.top + kGripPointDown);
    handle.shown = 1;
    handle.secondKind = kTableBlockKind;
    handle.kindCode = (previous & kKeptKindBit) != 0 ? kKeptKindBit | kTableBlockKind : kTableBlockKind;
}
