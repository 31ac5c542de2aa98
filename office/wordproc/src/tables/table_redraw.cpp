// Tables on screen: the area a table paints is invalidated whole (the whole view when it
// reaches past its paper), an anchored table through its anchoring line, and the band
// below a cell whose caret moved.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The drag handle at the table's right is drawn this many pixels past its area.
constexpr int32_t kHandlePixels = 25;

bool Inside(const BRect& inner, const BRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

int CTableProc::redrawOneTable(FennikDoc* doc, CBTable* table)
{
    CFrame* frame = table != nullptr ? table->m_pFrame : nullptr;
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    if (doc == nullptr || page == nullptr) {
        return 0;
    }
    updateMaxTableRect(table);
    BRect area = table->m_rcMax;
    doc->cmdEngine.page2Logical(page, area);
    area.right += kHandlePixels;
    BRect paper(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    doc->cmdEngine.page2Logical(page, paper);
    doc->InvalidateRect(Inside(area, paper) ? &area : nullptr);
    setMaxTableRect(table);
    return 1;
}

int CTableProc::redrawTable(FennikDoc* doc, CBTable* table)
{
    if (doc == nullptr || table == nullptr || table->m_pFrame == nullptr) {
        return 0;
    }
    if (getTableType(table) == 1) {
        return redrawOneTable(doc, table);
    }
    CLocation at;
    if (CTextProc::getTableStartPosition(doc, table->m_pFrame->m_pPage, table->m_pFrame, table->m_nTableID, at) == 0) {
        return 0;
    }
    CTextProc::updateParentOfAnchor(doc, table->m_pFrame, 0);
    return 1;
}

int CTableProc::redrawCellCaret(FennikDoc* doc, CBTable* table, CBCell* cell)
{
    CFrame* frame = table != nullptr ? table->m_pFrame : nullptr;
    if (doc == nullptr || frame == nullptr || frame->m_pPage == nullptr || cell == nullptr ||
        cell->m_pFrame == nullptr) {
        return 0;
    }
    if (table->m_rcMax.IsEmpty()) {
        setMaxTableRect(table);
    }
    BRect band(table->m_rcMax.left, cell->top(), table->m_rcMax.right, table->m_rcMax.bottom);
    doc->cmdEngine.page2Logical(frame->m_pPage, band);
    doc->InvalidateRect(&band);
    return 1;
}
