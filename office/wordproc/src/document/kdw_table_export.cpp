// Tables in viewer pages: every cell's fill, text and diagonals, then the border lines, each edge
// written once (a cell's left and top, the table's right and bottom edges, and an inner
// bottom only where the cell below draws no line), and the heading rows repeated above a
// later piece of a table cut across pages.
#include "model/kdw_doc.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

CBTable* TableOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

// Cells that end below the height limit (0: none) are left out, text and borders alike.
bool Exported(const CBCell* cell, int32_t heightLimit)
{
    return cell->m_pFrame != nullptr && (heightLimit == 0 || cell->m_pFrame->m_rcFrame.bottom <= heightLimit);
}

bool DrawsNoLine(const CCellLine& line) { return line.color == CCellLine::kNoColour || line.lineStyle() == 0; }

}  // namespace

void CKDWExport::SetTableFrame(KDWPage* viewerPage, CPage* page, CFrame* frame, int32_t heightLimit)
{
    CBTable* table = TableOf(frame);
    FennikDoc* doc = theDOvizDoc;
    if (viewerPage == nullptr || table == nullptr || doc == nullptr) {
        return;
    }
    if (frame->isPictureFrame()) {
        SetImageFrame(viewerPage, page, frame, 1);
    } else {
        SetBorder(viewerPage, page, frame);
    }
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (Exported(cell, heightLimit)) {
                if (const CCellFillShape* fill = cell->m_pFillShape; fill != nullptr && fill->isShown()) {
                    const BRect& r = cell->m_pFrame->m_rcFrame;
                    SetDrawRect(viewerPage, r.left, r.top, r.right, r.bottom, 0, 1, 0, -1,
                                static_cast<int32_t>(fill->foreColor));
                }
                SetAFrame(viewerPage, page, cell->m_pFrame);
                SetCrossLine(viewerPage, cell->m_pCrossLine, cell->m_pFrame->m_rcFrame);
            }
        }
    }
    const BRect& edges = frame->m_rcFrame;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (!Exported(cell, heightLimit)) {
                continue;
            }
            SetCellBorderLine(viewerPage, kLeftBorder, cell);
            SetCellBorderLine(viewerPage, kTopBorder, cell);
            if (cell->right() == edges.right) {
                SetCellBorderLine(viewerPage, kRightBorder, cell);
            }
            const CBCell* below =
                cell->bottom() == edges.bottom ? nullptr : doc->tableEngine.getDownSamePosCell(row, cell);
            if (cell->bottom() == edges.bottom ||
                (below != nullptr && DrawsNoLine(below->m_pen.lines[CCellPen::kBottom]))) {
                SetCellBorderLine(viewerPage, kBottomBorder, cell);
            }
        }
    }
    if (heightLimit == 0 && table->m_nHeadingRows >= 1 && frame->isInline() && table->getFirstCell() != nullptr &&
        edges.top < table->getFirstCell()->top()) {
        SetTableHeading(viewerPage, page, table);
    }
}

void CKDWExport::SetTableHeading(KDWPage* viewerPage, CPage* page, CBTable* table)
{
    FennikDoc* doc = theDOvizDoc;
    CFrame* frame = table != nullptr ? table->m_pFrame : nullptr;
    const CFrame* holder =
        frame != nullptr && frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getFrame() : nullptr;
    if (doc == nullptr || holder == nullptr || holder->m_nType != CFrame::kBasic) {
        return;
    }
    CBTable* first = CTableProc::getFirstTable(doc, table);
    CFrame* firstFrame = first != nullptr ? first->m_pFrame : nullptr;
    if (first == table || firstFrame == nullptr || first->m_nTableID != table->m_nTableID ||
        firstFrame->m_pPage == nullptr) {
        return;
    }
    CPage* firstPage = firstFrame->m_pPage;
    const BRect saved = firstFrame->m_rcFrame;
    const int32_t heading = CTableProc::getHeadingHgt(doc, first);
    const int32_t dx = frame->m_rcFrame.left - saved.left;
    const int32_t dy = frame->m_rcFrame.top - saved.top;
    // The heading rows of the first piece, brought over onto this piece's page and back: the
    // rows above the heading's foot keep their anchored objects with them, the row starting
    // there moves alone and ends the walk.
    auto moveHeading = [&](CPage* onto, int sign) {
        for (CCellList* row = first->getFirstCellList(); row != nullptr; row = row->getNext()) {
            CBCell* lead = row->getFirstCell();
            const int32_t rowTop = lead != nullptr ? lead->top() - (sign < 0 ? dy : 0) : 0;
            if (lead == nullptr || rowTop > saved.top + heading) {
                break;
            }
            const bool last = rowTop == saved.top + heading;
            CTableProc::readjustCellPos(doc, onto, lead, sign * dx, sign * dy, !last);
            if (last) {
                break;
            }
        }
    };
    moveHeading(page, 1);
    firstFrame->m_rcFrame.Move(dx, dy);
    firstFrame->setPage(page, 7);
    SetTableFrame(viewerPage, page, firstFrame, heading + frame->m_rcFrame.top);
    moveHeading(firstPage, -1);
    firstFrame->setPage(firstPage, 7);
    firstFrame->m_rcFrame = saved;
}

void CKDWExport::SetCellBorderLine(KDWPage* viewerPage, int side, CBCell* cell)
{
    const BRect* r = cell != nullptr ? cell->getCellRect() : nullptr;
    if (r == nullptr) {
        return;
    }
    CCellPen::Side which = CCellPen::kLeft;
    int32_t x1 = r->left;
    int32_t y1 = r->top;
    int32_t x2 = r->left;
    int32_t y2 = r->bottom;
    switch (side) {
        case kLeftBorder: break;
        case kTopBorder:
            which = CCellPen::kTop;
            x2 = r->right;
            y2 = r->top;
            break;
        case kRightBorder:
            which = CCellPen::kRight;
            x1 = x2 = r->right;
            break;
        case kBottomBorder:
            which = CCellPen::kBottom;
            y1 = r->bottom;
            x2 = r->right;
            break;
        default: return;
    }
    SetCellLine(viewerPage, x1, y1, x2, y2, cell->m_pen.lines[which]);
}

void CKDWExport::SetCrossLine(KDWPage* viewerPage, const CCrossLine* diagonals, const BRect& rect)
{
    if (diagonals == nullptr || diagonals->mask == 0) {
        return;
    }
    if ((diagonals->mask & CCrossLine::kDownDiagonal) != 0) {
        SetCellLine(viewerPage, rect.left, rect.top, rect.right, rect.bottom, diagonals->downLine);
    }
    if ((diagonals->mask & CCrossLine::kUpDiagonal) != 0) {
        SetCellLine(viewerPage, rect.right, rect.top, rect.left, rect.bottom, diagonals->upLine);
    }
}

void CKDWExport::SetCellLine(KDWPage* viewerPage, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CCellLine& line)
{
    // The viewer's pen type is the dash style (0 draws nothing), its line style the single or
    // compound kind.
    SetDrawLine(viewerPage, x1, y1, x2, y2, static_cast<int32_t>(line.color), static_cast<uint16_t>(line.width),
                static_cast<int8_t>(line.lineKind()), static_cast<int8_t>(line.lineStyle()));
}
