// An HTML table made a document table at the caret: the grid, a table of its rows and
// columns anchored in the text, spanning cells merged, borders, padding and fills, the
// cells' contents, then column widths and heights.
#include <algorithm>
#include <vector>

#include "html/html_page.h"
#include "html/html_picture_frame.h"
#include "html/html_table.h"
#include "html_table_sides.h"
#include "html/html_table_size_matrix.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/char_pos.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_att.h"

namespace {

// Raised for the build, lowered on every way out.
class TableUnderConstruction {
public:
    TableUnderConstruction() { ++CHtmlTable::m_nTableCreate; }
    ~TableUnderConstruction() { --CHtmlTable::m_nTableCreate; }
    TableUnderConstruction(const TableUnderConstruction&) = delete;
    TableUnderConstruction& operator=(const TableUnderConstruction&) = delete;
};

bool VisibleCellLine(const CCellLine& line)
{
    return line.style != 0 && line.color != CCellLine::kNoColour && line.width > 0;
}

int CaretParagraphAlignment(FennikDoc& doc)
{
    const CLine* line = doc.cmdEngine.caret.line;
    if (line == nullptr) {
        return 0;
    }
    CParaAtt para;
    doc.paraAttArray.getAttr(para, line->m_nParaAttrID);
    return para.alignment();
}

// A single empty line of the cell in a font the short row can hold: 10 twips below it.
void LowerEmptyLine(FennikDoc& doc, CFrame& frame, int32_t height)
{
    CLine* line = frame.getFirstLine();
    if (line == nullptr || line->getNextInFrame() != nullptr || line->getCharNum() != 1) {
        return;
    }
    CCharSet* end = line->getCharSet(0);
    CTextAtt att;
    doc.textAttArray.getAttr(att, end->attrId);
    att.hanSize = att.engSize = static_cast<uint16_t>(std::max(height - 10, 10));
    end->attrId = doc.textAttArray.getAttrID(att);
    line->setStatus(CLine::kDirty, 1);
}

}  // namespace

// The document cells of the table before merging, by grid row and column.
std::vector<std::vector<CBCell*>> CHtmlTable::documentCells() const
{
    std::vector<std::vector<CBCell*>> cells;
    for (CCellList* row = m_pBTable != nullptr ? m_pBTable->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        cells.emplace_back();
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cells.back().push_back(cell);
        }
    }
    return cells;
}

void CHtmlTable::MergeCell()
{
    const std::vector<std::vector<CBCell*>> cells = documentCells();
    const auto at = [&](int col, int row) -> CBCell* {
        if (row < 0 || row >= static_cast<int>(cells.size()) || col < 0 ||
            col >= static_cast<int>(cells[static_cast<size_t>(row)].size())) {
            return nullptr;
        }
        return cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
    };
    const CHtmlTableOrg& org = m_grid.m_org;
    // Only the positions the grid gives the cell: a filler cut short shares none.
    const auto own = [&](const CHtmlTdExt& td, int col, int row) {
        return org.GetTd(col, row) == &td ? at(col, row) : nullptr;
    };
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        CBCell* first = own(td, td.m_nFirstCol, td.m_nFirstRow);
        td.m_pCell = first;
        if (first == nullptr || first->m_pFrame == nullptr) {
            return;
        }
        for (int r = td.m_nFirstRow; r <= td.m_nLastRow; ++r) {
            for (int c = td.m_nFirstCol; c <= td.m_nLastCol; ++c) {
                CBCell* other = own(td, c, r);
                if (other == nullptr || other == first) {
                    continue;
                }
                first->setRight(std::max(first->right(), other->right()));
                first->setBottom(std::max(first->bottom(), other->bottom()));
                CCellList* row = other->m_pRow;
                row->removeCell(other);
                delete other;
                if (row->getFirstCell() == nullptr) {
                    m_pBTable->removeCellList(row);
                    delete row;
                }
            }
        }
    });
}

void CHtmlTable::SetCellHeight(FennikDoc* doc)
{
    for (CHtmlTrExt* tr : m_grid.m_rows) {
        CHtmlTdExt* td = tr->m_cells.empty() ? nullptr : tr->m_cells.front();
        CBCell* cell = td != nullptr ? td->m_pCell : nullptr;
        if (cell == nullptr || cell->m_pFrame == nullptr) {
            continue;
        }
        if (td->m_nHeightKind == kHtmlSizeNone) {
            cell->m_nHeight = 20;
        } else if (td->m_nHeightKind == kHtmlSizePixels) {
            cell->m_nHeight = pixelToDoc(std::min(td->m_nHeight, 1 << 20));
            if (cell->m_nHeight < 240) {
                LowerEmptyLine(*doc, *cell->m_pFrame, cell->m_nHeight);
            }
        }
    }
}

void CHtmlTable::applyTableBorderStyle2CellBorderStyle()
{
    const int lastCol = m_grid.m_org.GetColSize() - 1;
    const int lastRow = m_grid.getRowCnt() - 1;
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        CHtmlCell* cell = td.m_pHtmlCell;
        if (cell == nullptr) {
            return;
        }
        const bool edge[4] = {td.m_nFirstCol == 0, td.m_nLastCol == lastCol, td.m_nFirstRow == 0,
                              td.m_nLastRow == lastRow};
        for (int side = 0; side < 4; ++side) {
            if (!edge[side]) {
                continue;
            }
            const int i = html_table_sides::CssIndex(side);
            CHtmlStyleBorder& own = cell->m_cssBorder;
            if (own.m_style[i] == kBorderUnset) {
                own.m_style[i] = m_cssBorder.m_style[i];
            }
            if (own.m_widthKind[i] == kBorderUnset) {
                own.m_widthKind[i] = m_cssBorder.m_widthKind[i];
                own.m_width[i] = m_cssBorder.m_width[i];
            }
            if (own.m_colorKind[i] == kBorderUnset) {
                own.m_colorKind[i] = m_cssBorder.m_colorKind[i];
                own.m_color[i] = m_cssBorder.m_color[i];
            }
        }
    });
}

void CHtmlTable::applyTableAttrBorder2CellBorder()
{
    const int32_t colour = m_nBorderColor != -1       ? m_nBorderColor
                           : m_nBorderColorDark != -1 ? m_nBorderColorDark
                                                      : m_nBorderColorLight;
    if (m_nBorder < 1 || colour == -1) {
        return;
    }
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        if (td.m_pCell == nullptr || td.m_pHtmlCell == nullptr) {
            return;
        }
        for (int side = 0; side < 4; ++side) {
            const html_table_sides::CssSide css = html_table_sides::Css(td.m_pHtmlCell->m_cssBorder, side);
            if (css.style >= 0 || css.width >= 0 || css.color != -1) {
                continue;
            }
            CCellLine& line = td.m_pCell->m_pen.lines[html_table_sides::Pen(side)];
            line.style = static_cast<uint32_t>(getNewLineType(1));
            line.width = m_nBorder * 15;
            line.color = static_cast<uint32_t>(colour);
        }
    });
}

void CHtmlTable::changeTableAttr_ReviseLine()
{
    const CHtmlTableOrg& org = m_grid.m_org;
    m_grid.forEachTd([](CHtmlTdExt& td) {
        if (td.m_pHtmlCell == nullptr && td.m_pCell != nullptr) {
            for (CCellLine& line : td.m_pCell->m_pen.lines) {
                line.color = CCellLine::kNoColour;
                line.width = 0;
            }
        }
    });
    const auto share = [](CCellLine& mine, CCellLine& theirs, uint8_t& theirsRevised) {
        if (mine.isEqual(theirs)) {
            return;
        }
        if (VisibleCellLine(mine) && theirsRevised == 0) {
            theirs = mine;
            theirsRevised = 1;
        } else if (VisibleCellLine(theirs)) {
            mine = theirs;
        }
    };
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        if (td.m_pCell == nullptr) {
            return;
        }
        CHtmlTdExt* previous = nullptr;
        for (int r = td.m_nFirstRow; r <= td.m_nLastRow; ++r) {
            CHtmlTdExt* right = org.GetTd(td.m_nLastCol + 1, r);
            if (right != nullptr && right != previous && right->m_pCell != nullptr &&
                right->m_nFirstRow >= td.m_nFirstRow) {
                share(td.m_pCell->m_pen.lines[CCellPen::kRight], right->m_pCell->m_pen.lines[CCellPen::kLeft],
                      right->m_bLeftRevised);
            }
            previous = right;
        }
        previous = nullptr;
        for (int c = td.m_nFirstCol; c <= td.m_nLastCol; ++c) {
            CHtmlTdExt* below = org.GetTd(c, td.m_nLastRow + 1);
            if (below != nullptr && below != previous && below->m_pCell != nullptr &&
                below->m_nFirstCol >= td.m_nFirstCol) {
                share(td.m_pCell->m_pen.lines[CCellPen::kBottom], below->m_pCell->m_pen.lines[CCellPen::kTop],
                      below->m_bTopRevised);
            }
            previous = below;
        }
    });
}

void CHtmlTable::changeTablePadding()
{
    m_grid.forEachTd([](CHtmlTdExt& td) {
        CFrame* frame = td.m_pCell != nullptr ? td.m_pCell->m_pFrame : nullptr;
        if (frame == nullptr) {
            return;
        }
        const CCellPen& pen = td.m_pCell->m_pen;
        const CHtmlCell* cell = td.m_pHtmlCell;
        const auto margin = [&](int penSide, int side, int32_t current) {
            const int32_t half = pen.lines[penSide].width / 2;
            const int32_t own = cell != nullptr && cell->m_bPadding[side] != 0 ? cell->m_nPadding[side] : current;
            return std::max(0, half + own);
        };
        BRect& inner = frame->m_rcInner;
        inner.left = margin(CCellPen::kLeft, kHtmlCellLeft, inner.left);
        inner.top = margin(CCellPen::kTop, kHtmlCellTop, inner.top);
        inner.right = margin(CCellPen::kRight, kHtmlCellRight, inner.right);
        inner.bottom = margin(CCellPen::kBottom, kHtmlCellBottom, inner.bottom);
    });
}

void CHtmlTable::SetCelllLineWidthMinMax(FennikDoc* doc)
{
    for (CHtmlTrExt* tr : m_grid.m_rows) {
        tr->SetTrLineWidthMaxMin(doc);
    }
}

void CHtmlTable::ResizeCellSize()
{
    const int columns = m_grid.m_org.GetColSize();
    CHtmlTableSizeMatrix matrix(&m_grid, columns);
    if (!matrix.usable() || m_pBTable == nullptr || m_pBTable->m_pFrame == nullptr) {
        return;
    }
    matrix.MakeMatrix();
    std::vector<int> edges(static_cast<size_t>(columns), 0);
    matrix.getFinalPos(edges.data());
    for (int c = 0; c < columns; ++c) {
        const int before = c == 0 ? 0 : edges[static_cast<size_t>(c - 1)];
        if (edges[static_cast<size_t>(c)] <= before) {
            edges[static_cast<size_t>(c)] = before + 100;
        }
    }
    CFrame* tableFrame = m_pBTable->m_pFrame;
    const int32_t left = tableFrame->m_rcFrame.left;
    tableFrame->m_rcFrame.right = left + edges.back();
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        if (td.m_pCell == nullptr || td.m_pCell->m_pFrame == nullptr) {
            return;
        }
        td.m_pCell->setLeft(left + (td.m_nFirstCol == 0 ? 0 : edges[static_cast<size_t>(td.m_nFirstCol - 1)]));
        td.m_pCell->setRight(left + edges[static_cast<size_t>(td.m_nLastCol)]);
        if (m_grid.m_org.m_rowKind[static_cast<size_t>(td.m_nLastRow)] != kHtmlSizeNone) {
            int64_t height = 0;
            for (int r = td.m_nFirstRow; r <= td.m_nLastRow; ++r) {
                height += m_grid.m_org.m_rowHeight[static_cast<size_t>(r)];
            }
            td.m_pCell->m_nHeight = static_cast<int32_t>(std::min<int64_t>(height, 1 << 24));
        }
        for (CLine* line = td.m_pCell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            line->setStatus(CLine::kDirty, 1);
        }
    });
}

// The table stands in a block of its own (blocks are ended before and after it), so the
// line-break request is met without a break of its own; the frame joins the frame list's
// tail, where the z-order value -99999 puts it.
int CHtmlTable::CreateTable(FennikDoc* doc, CFrame* container, CHtmlPage* page, int, bool)
{
    if (doc == nullptr || container == nullptr || page == nullptr) {
        return 0;
    }
    setStyleAtt();
    m_grid.setHtmlTable(this);
    const int rows = m_grid.getRowCnt();
    const int columns = m_grid.m_org.GetColSize();
    if (rows == 0 || m_grid.m_rows.empty()) {
        return 1;
    }
    m_nRows = rows;
    m_nColumns = columns;
    const TableUnderConstruction counted;
    if (container->getLastLine() == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    CHtmlText::setCaretToFrame(doc, container);
    engine.doInsertEnter_for_HtmlBlock();
    m_grid.preAdjustWidth();
    m_grid.preAdjustHeight();
    const int keptAlignment = CaretParagraphAlignment(*doc);
    // A floating table stands at its side whatever the line's alignment.
    const bool floats = floatSide() != -1 && html_picture::FloatsBesideText(container);
    const bool aligns = !floats && m_nHorizAlign >= 0 && m_nHorizAlign != keptAlignment;
    if (aligns) {
        engine.setAlignmentOfCurLine(m_nHorizAlign);
    }
    CCaret& caret = engine.caret;
    CLocation at;
    at.setLocation(caret.line, caret.column, -1);
    const int32_t id = doc->tableEngine.createNewTableID();
    int lineBreak = 0;
    const int32_t width = std::max(m_grid.m_nWidth, columns * 15);
    if (doc->tableEngine.createAnchoredTable(doc, id, rows, columns, 2, 0, width, 0, at, lineBreak) != 0) {
        return 0;
    }
    CFrame* frame = doc->frameList.getLast();
    if (frame == nullptr || frame->m_nType != CFrame::kTable || frame->m_pContent == nullptr) {
        return 0;
    }
    m_pBTable = static_cast<CBTable*>(frame->m_pContent);
    const int32_t margin = (m_nCellSpacing + m_nCellPadding) * 15;
    CTableProc::setCellTextMargin(m_pBTable, BRect(margin, margin, margin, margin));
    if (m_nBgColor != -1 && m_nBorderColor == -1) {
        m_nBorderColor = m_nBgColor;
    }
    makeHtmlTableStyle(m_nBorderColor, m_nBorderColorDark, m_nBorderColorLight, m_nBorder);
    CTableProc::setAttToCellLines(m_pBTable, borderInfo());
    buildCells(doc, page);
    if (floats) {
        html_picture::FloatBeside(*doc, *frame, floatSide() == 1);
    }
    CHtmlText::setCaretToFrame(doc, container);
    engine.doInsertEnter_for_HtmlBlock();
    if (aligns) {
        engine.setAlignmentOfCurLine(keptAlignment);
    }
    return 1;
}

// Step by step, in the order each builds on: the rows' attributes, the merged cells, the
// contents, heights, borders, padding, the measured contents and the widths from them.
void CHtmlTable::buildCells(FennikDoc* doc, CHtmlPage* page)
{
    for (CHtmlTrExt* tr : m_grid.m_rows) {
        if (tr->m_pRow != nullptr) {
            tr->m_pRow->changeTableAttr_Step1();
        }
    }
    MergeCell();
    if (m_nBgColor != -1) {
        m_grid.forEachTd([&](CHtmlTdExt& td) {
            if (td.m_pCell != nullptr && td.m_pCell->m_pFillShape == nullptr) {
                CCellFillShape* fill = new CCellFillShape();
                fill->brushType = CCellFillShape::kSolidBrush;
                fill->foreColor = fill->backColor = static_cast<uint32_t>(m_nBgColor);
                td.m_pCell->m_pFillShape = fill;
            }
        });
    }
    for (CHtmlTrExt* tr : m_grid.m_rows) {
        if (tr->m_pRow != nullptr) {
            if (tr->m_pRow->m_nDirection == 0) {
                tr->m_pRow->m_nDirection = m_nDirection;
            }
            tr->m_pRow->groupingCell(doc, this, page);
        }
    }
    SetCellHeight(doc);
    m_grid.postAdjustTableSize(doc, this);
    applyTableBorderStyle2CellBorderStyle();
    for (CHtmlTrExt* tr : m_grid.m_rows) {
        if (tr->m_pRow != nullptr) {
            tr->m_pRow->changeTableAttr_Step2(doc, this);
        }
    }
    changeTableAttr_ReviseLine();
    applyTableAttrBorder2CellBorder();
    changeTablePadding();
    SetCelllLineWidthMinMax(doc);
    ResizeCellSize();
    CTableEngine& engine = doc->tableEngine;
    engine.arrangeCells.truncate(0);
    m_grid.forEachTd([&](CHtmlTdExt& td) {
        if (td.m_pCell != nullptr) {
            engine.arrangeCells.Add(td.m_pCell);
        }
    });
    engine.adjustVerticalRedrawTable(0, 1);
    CTableProc::updateMaxTableRect(m_pBTable);
}
