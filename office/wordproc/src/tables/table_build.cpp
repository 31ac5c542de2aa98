// New tables: a grid of equal cells, each with its text frame.
#include <algorithm>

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

namespace {

// Onto the page from the left and top, at least as wide and high as nothing.
BRect PlacedOnPage(const BRect& given)
{
    BRect rect = given;
    if (rect.left < 0) {
        rect.right -= rect.left;
        rect.left = 0;
    }
    if (rect.top < 0) {
        rect.bottom -= rect.top;
        rect.top = 0;
    }
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return rect;
}

}  // namespace

CFrame* CTableProc::createAnchoredTableFrame(FennikDoc* doc, CPage* page, const CFrame* pattern, int32_t tableId,
                                             const BRect& rect, int rows, int columns, int headingRows, bool force,
                                             int& error)
{
    error = 0;
    if (doc == nullptr) {
        error = 2;
        return nullptr;
    }
    auto* frame = new CFrame();
    if (frame == nullptr || doc->assignFrameId(frame) == 0) {
        delete frame;
        error = 2;
        return nullptr;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    BRect placed = PlacedOnPage(rect);
    if (pattern != nullptr) {
        constexpr uint8_t kStandsInText = 0x03;
        frame->m_nTextDir = pattern->m_nTextDir;
        frame->m_flags[1] =
            static_cast<uint8_t>((frame->m_flags[1] & ~kStandsInText) | (pattern->m_flags[1] & kStandsInText));
        frame->m_rcDist = pattern->m_rcDist;
    }
    CBTable* table = makeTable(doc, page, placed, rows, columns, false, force, error);
    if (table == nullptr) {
        delete frame;
        return nullptr;
    }
    frame->m_rcFrame = placed;
    table->m_nTableID = tableId;
    table->m_nHeadingRows = headingRows;
    table->m_pFrame = frame;
    frame->m_pContent = table;
    return frame;
}
