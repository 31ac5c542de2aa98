// A document table written as a table node of the page: the grid of its column and row
// edges, one row node per row of cells, each cell read back by its cell node, and a sizing
// row when the rows' cells do not line up.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "html/html_page.h"
#include "html/html_table.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"

namespace {

// The distinct right (or bottom) edges of the table's cells, in order.
std::vector<int32_t> Edges(const CBTable& table, int32_t (CBCell::*edge)() const)
{
    std::vector<int32_t> edges;
    for (CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            edges.push_back((cell->*edge)());
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Edges at or before `position`: the grid index of a cell starting there.
int EdgesUpTo(const std::vector<int32_t>& edges, int32_t position)
{
    return static_cast<int>(std::upper_bound(edges.begin(), edges.end(), position) - edges.begin());
}

// Edges after `from` up to `to`: the span of a cell from `from` to `to`, at least 1.
int EdgesWithin(const std::vector<int32_t>& edges, int32_t from, int32_t to)
{
    return std::max(1, EdgesUpTo(edges, to) - EdgesUpTo(edges, from));
}

int MostCellsInARow(const CBTable& table)
{
    int most = 0;
    for (CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        most = std::max(most, row->getTotalCellNum());
    }
    return most;
}

}  // namespace

void CHtmlParagraph::processTableFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    auto* table = frame->m_pContent != nullptr ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
    if (table == nullptr || table->getFirstCell() == nullptr) {
        return;
    }
    static const int tableTag = CHtmlTagTable::Search_Tag("table");
    static const int rowTag = CHtmlTagTable::Search_Tag("tr");
    static const int cellTag = CHtmlTagTable::Search_Tag("td");
    auto node = std::make_unique<CHtmlTable>();
    node->m_nTagId = tableTag;
    node->m_rcMargin = frame->m_rcDist;
    // A table floating at a side goes back aligned there, which floats it again.
    if (!frame->isInline() && frame->wrapType() == 1 && (frame->alignCode() == 1 || frame->alignCode() == 2)) {
        node->m_nAlign = frame->alignCode() - 1;
    }
    const CBCell* first = table->getFirstCell();
    if (const CFrame* text = first->m_pFrame) {
        node->m_nCellPadding = docToPixel((text->m_rcInner.left + text->m_rcInner.right) / 2);
    }
    node->chkTotalSameLine(table);
    node->m_nColumns = MostCellsInARow(*table);
    node->m_nRows = table->getRowNum();
    node->m_nWidth =
        frame->m_nSpecWidth >= -100 && frame->m_nSpecWidth <= -1 ? frame->m_nSpecWidth : docToPixel(frame->width());
    const int32_t border = first->m_pen.lines[CCellPen::kLeft].width;
    node->m_nBorder = border == 0 ? 0 : std::max(1, docToPixel(border));
    CHtmlTable* written = node.get();
    if (!page->addStack(node.release())) {
        return;
    }
    const std::vector<int32_t> columns = Edges(*table, &CBCell::right);
    const std::vector<int32_t> rows = Edges(*table, &CBCell::bottom);
    const int32_t left = frame->m_rcFrame.left;
    for (CCellList* row = table->getFirstCellList(); row != nullptr;) {
        const int32_t top = row->getFirstCell() != nullptr ? row->getFirstCell()->top() : 0;
        const int rowIndex = EdgesUpTo(rows, top);
        auto block = std::make_unique<CHtmlCellBlock>();
        block->m_nTagId = rowTag;
        if (rowIndex < static_cast<int>(rows.size())) {
            block->m_nHeight = docToPixel(rows[rowIndex] - top);
        }
        if (!page->addStack(block.release())) {
            break;
        }
        // Rows of cells cut at one top (a table split over pages) make one row.
        for (; row != nullptr && (row->getFirstCell() == nullptr || row->getFirstCell()->top() == top);
             row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                auto item = std::make_unique<CHtmlCell>(EdgesWithin(columns, cell->left(), cell->right()),
                                                        EdgesWithin(rows, cell->top(), cell->bottom()), nullptr);
                item->m_nTagId = cellTag;
                CHtmlCell* open = item.get();
                if (!page->addStack(item.release())) {
                    continue;
                }
                if (open->processCellFrame(doc, page, cell, EdgesUpTo(columns, cell->left()), rowIndex, false, false, 0,
                                           0) == 0) {
                    open->addBlank();
                }
                page->closeHtmlObject(doc, kHtmlCell);
            }
        }
        page->closeHtmlObject(doc, kHtmlCellBlock);
    }
    if (static_cast<int>(columns.size()) > written->m_nColumns) {
        // Rows whose cells do not line up: a row of no height fixes every column's width.
        auto sizing = std::make_unique<CHtmlCellBlock>();
        sizing->m_nTagId = rowTag;
        sizing->m_nHeight = 0;
        if (page->addStack(sizing.release())) {
            int32_t previous = left;
            for (size_t i = 0; i < columns.size(); ++i) {
                auto spacer = std::make_unique<CHtmlCell>(nullptr);
                spacer->m_nTagId = cellTag;
                spacer->processCellFrame(doc, page, nullptr, static_cast<int>(i), static_cast<int>(rows.size()), true,
                                         false, docToPixel(columns[i] - previous), 0);
                previous = columns[i];
                if (page->addStack(spacer.release())) {
                    page->closeHtmlObject(doc, kHtmlCell);
                }
            }
            page->closeHtmlObject(doc, kHtmlCellBlock);
        }
    }
    page->closeHtmlObject(doc, kHtmlTable);
}
