// Rows and cells into the document table's cells: their lines and fills from the cells'
// attributes and styles, their content converted into the cells' text frames.
#include <algorithm>

#include "html_convert_support.h"
#include "html/html_element_style.h"
#include "html/html_page.h"
#include "html/html_table.h"
#include "html_table_sides.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"

namespace {

void FillCell(CBCell& cell, int32_t colour)
{
    if (cell.m_pFillShape == nullptr) {
        cell.m_pFillShape = new CCellFillShape();
    }
    cell.m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell.m_pFillShape->foreColor = cell.m_pFillShape->backColor = static_cast<uint32_t>(colour);
}

}  // namespace

void CHtmlCellBlock::changeTableAttr_Step2(FennikDoc* doc, CHtmlTable* table)
{
    for (int i = 0; i < getSize(); ++i) {
        cell(i)->changeTableAttr(doc, table);
    }
}

void CHtmlCellBlock::groupingCell(FennikDoc* doc, CHtmlTable* table, CHtmlPage* page)
{
    for (int i = 0; i < getSize(); ++i) {
        CHtmlCell* c = cell(i);
        if (c->m_nDirection == 0) {
            c->m_nDirection = m_nDirection;
        }
        c->groupingCell(doc, table, page);
    }
}

void CHtmlCell::changeTableAttr(FennikDoc*, CHtmlTable* table)
{
    CBCell* cell = m_pTdExt != nullptr ? m_pTdExt->m_pCell : nullptr;
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return;
    }
    const bool tableBorder = table->m_nBorder != 0;
    for (int side = 0; side < 4; ++side) {
        const html_table_sides::CssSide css = html_table_sides::Css(m_cssBorder, side);
        int style = css.style >= 0 ? css.style : m_nLineStyle[side];
        if (style == 0 && tableBorder) {
            style = 1;
        }
        int32_t width = css.width >= 0 ? css.width : m_nLineWidth[side];
        if (width < 0 && tableBorder) {
            width = 15;
        }
        const int32_t colour = css.color != -1 ? css.color : m_nLineColor[side];
        m_nLineStyle[side] = style;
        m_nLineWidth[side] = width;
        m_nLineColor[side] = colour;
        CCellLine& line = cell->m_pen.lines[html_table_sides::Pen(side)];
        line.style = style == 0 ? 0 : static_cast<uint32_t>(getNewLineType(style));
        line.width = std::max(width, 0);
        line.color = style == 0 ? CCellLine::kNoColour : static_cast<uint32_t>(colour);
    }
    if (m_nBgColor != -1) {
        FillCell(*cell, m_nBgColor);
    }
}

void CHtmlCell::groupingCell(FennikDoc* doc, CHtmlTable* table, CHtmlPage* page)
{
    CBCell* cell = m_pTdExt != nullptr ? m_pTdExt->m_pCell : nullptr;
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (frame == nullptr || frame->getFirstLine() == nullptr) {
        return;
    }
    m_nFirstCol = m_pTdExt->m_nFirstCol;
    m_nFirstRow = m_pTdExt->m_nFirstRow;
    CCmdEngine& engine = doc->cmdEngine;
    CHtmlText::setCaretToFrame(doc, frame);
    const CTextAtt kept = engine.caret.typingAttr;
    setStyleAtt();
    applyCellBorderStyle();
    if (m_nHorizAlign >= 0) {
        engine.setAlignmentOfCurLine(m_nHorizAlign);
    }
    frame->setVerticalAlign(m_nVAlign);
    if (getSize() == 0 && m_nHeight > 0 && m_nHeight * 15 < 200) {
        engine.caret.typingAttr.hanSize = engine.caret.typingAttr.engSize = static_cast<uint16_t>(m_nHeight * 15);
        const uint16_t blank[] = {' '};
        engine.doInsertCWSTR(blank, 1, 0, 0, 0);
    }
    CHtmlTable* outerTable = page->m_pOuterTable;
    CHtmlObject* outerCell = page->m_pOuterCell;
    page->m_pOuterTable = table;
    page->m_pOuterCell = this;
    processContents(doc, frame, page);
    page->m_pOuterTable = outerTable;
    page->m_pOuterCell = outerCell;
    html_convert::DropTrailingEmptyLine(*doc, *frame);
    engine.caret.typingAttr = kept;
}
