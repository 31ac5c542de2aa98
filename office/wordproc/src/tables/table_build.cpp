// New tables: a grid of equal cells, each with its text frame.
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

CFrame* CTableProc::getCellTextFrame(FennikDoc* doc, CPage* page, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom)
{
    CBCell maker;
    const BRect rect(left, top, right, bottom);
    CFrame* frame = maker.createFrame(doc, page, &rect, nullptr);
    if (frame == nullptr) {
        return nullptr;
    }
    maker.m_pFrame = nullptr;
    frame->m_pCell = nullptr;
    if (g_pAppConfig != nullptr) {
        frame->m_rcInner = g_pAppConfig->tableSetting.cellMargins;
    }
    return frame;
}

CCellList* CTableProc::createCellListTextFrames(FennikDoc* doc, CPage* page, CCellList* row, int32_t top, int32_t left,
                                                int32_t rowHeight, int32_t columnWidth, int columns, bool,
                                                bool setHeight)
{
    if (row == nullptr) {
        return nullptr;
    }
    int32_t x = left;
    int column = 0;
    for (CBCell* cell = row->getFirstCell(); cell != nullptr && column < columns; cell = cell->m_pNext, ++column) {
        CFrame* frame = getCellTextFrame(doc, page, x, top, x + columnWidth, top + rowHeight);
        if (frame == nullptr) {
            return nullptr;
        }
        delete cell->m_pFrame;
        cell->setFrame(frame);
        if (setHeight) {
            cell->m_nHeight = rowHeight;
        }
        x += columnWidth;
    }
    return row;
}

CBTable* CTableProc::makeTable(FennikDoc* doc, CPage* page, BRect& rect, int rows, int columns, bool skipFirstLine,
                               bool force, int& error)
{
    error = 0;
    const int32_t rowHeight = rows >= 1 ? (rect.bottom - rect.top) / rows : 0;
    const int32_t columnWidth = columns >= 1 ? (rect.right - rect.left) / columns : 0;
    if ((rowHeight <= 0 || columnWidth <= 0) && !force) {
        error = 1;
        return nullptr;
    }
    auto* table = new CBTable();
    if (table == nullptr) {
        error = 2;
        return nullptr;
    }
    if (rowHeight <= 0 || columnWidth <= 0) {
        return table;
    }
    for (int r = 0; r < rows; ++r) {
        auto* row = new CCellList(table, columns);
        if (row != nullptr) {
            table->addCellList(row);
        }
        if (row == nullptr || row->getTotalCellNum() != columns ||
            createCellListTextFrames(doc, page, row, rect.top + r * rowHeight, rect.left, rowHeight, columnWidth,
                                     columns, !skipFirstLine, false) == nullptr) {
            delete table;
            error = 2;
            return nullptr;
        }
    }
    rect.right = rect.left + columns * columnWidth;
    rect.bottom = rect.top + rows * rowHeight;
    return table;
}
