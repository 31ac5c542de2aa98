// The converter's tables: the table record built as the document's table, its cells' lines
// moved into their cell frames, and the table anchored in a line of its own.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "docx/docx_conv.h"
#include "docx/docx_table.h"
#include "docx_kinds.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"

namespace {

// A row without a height of its own: the document's layout grows it to its text.
constexpr int32_t kRowHeight = 350;
// A column the grid does not give a width to.
constexpr int32_t kColumnWithoutGrid = 1440;
// The table frame stands in its line as a character.
constexpr uint8_t kStandsInText = 0x01;
// Cells and rows end within this, so that the layout's sums of positions stay in 32 bits.
constexpr int32_t kLargestExtent = 0x3FFFFFFF;

// `at` moved on by `by`, held to the largest extent.
int32_t Advance(int32_t at, int32_t by)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{at} + by, kLargestExtent));
}

// The cell frame's lines become the cell record's, which it takes whole.
void MoveLines(CFrame* frame, CLineList* lines)
{
    CLineList* target = frame->lineList();
    if (target == nullptr || lines == nullptr || lines->getFirst() == nullptr) {
        return;
    }
    target->removeAll();
    target->insertAtTail(lines);
}

// A cell of the document's table with the grid column it starts at and its record.
struct PlacedCell {
    size_t row;
    int32_t column;
    CBCell* cell;
    const CDocxCell* record;
};

// Cells continuing a vertical merge join the cell that restarts it in their grid column:
// its frame reaches down to theirs, they leave their rows, and a row left empty goes.
void MergeVertically(CBTable* table, std::vector<PlacedCell>& placed)
{
    for (PlacedCell& top : placed) {
        const CDocxTcPr* properties = top.record->tcPr.get();
        if (top.cell == nullptr || properties == nullptr || properties->mergeRestart == 0) {
            continue;
        }
        size_t below = top.row + 1;
        for (PlacedCell& next : placed) {
            const CDocxTcPr* p = next.record->tcPr.get();
            if (next.cell == nullptr || next.row != below || next.column != top.column || p == nullptr ||
                p->merged == 0 || p->mergeRestart != 0) {
                continue;
            }
            top.cell->m_pFrame->m_rcFrame.bottom = next.cell->m_pFrame->m_rcFrame.bottom;
            CCellList* row = next.cell->m_pRow;
            row->removeCell(next.cell);
            delete next.cell;
            next.cell = nullptr;
            if (row->getFirstCell() == nullptr) {
                table->removeCellList(row);
                delete row;
            }
            ++below;
        }
    }
}

}  // namespace

int CDocxConv::createTable(CDocxTable* record)
{
    if (record->rows.empty()) {
        return 0;
    }
    CLine* anchor = createLine();
    if (anchor == nullptr) {
        return 0;
    }
    CPage* page = doc->bodyPages.getPage(1);
    // The frame owns the table; both go if the engine stops while the cells are made.
    std::unique_ptr<CFrame> frame(new CFrame());
    auto* table = frame != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        memoryShort = true;
        return 0;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    table->m_pFrame = frame.get();
    frame->m_pContent = table;
    int32_t top = 0;
    int32_t right = 0;
    std::vector<PlacedCell> placed;
    for (const auto& row : record->rows) {
        if (row->cells.empty()) {
            continue;
        }
        const int32_t height =
            row->trPr.heightGiven != 0 ? std::clamp<int32_t>(row->trPr.height, 1, kLargestPage) : kRowHeight;
        auto* cells = new CCellList(table, static_cast<int>(row->cells.size()));
        if (cells == nullptr) {
            memoryShort = true;
            return 0;
        }
        table->addCellList(cells);
        int32_t left = 0;
        int32_t column = 0;
        CBCell* cell = cells->getFirstCell();
        for (const auto& source : row->cells) {
            if (cell == nullptr) {
                memoryShort = true;  // the row was made with fewer cells
                break;
            }
            const int32_t span = source->span();
            int32_t width = record->grid.empty() ? kColumnWithoutGrid * span : record->spannedWidth(column, span);
            width = std::max<int32_t>(width, 1);
            const BRect rect(left, top, Advance(left, width), Advance(top, height));
            if (CFrame* cellFrame = cell->createFrame(doc, page, &rect, nullptr); cellFrame != nullptr) {
                MoveLines(cellFrame, source->lines);
                placed.push_back({static_cast<size_t>(&row - record->rows.data()), column, cell, source.get()});
            } else {
                memoryShort = true;  // the cell's text would be lost
            }
            left = Advance(left, width);
            column += span;
            cell = cell->m_pNext;
        }
        right = std::max(right, left);
        top = Advance(top, height);
    }
    MergeVertically(table, placed);
    frame->m_rcFrame = BRect(0, 0, std::max(right, 1), std::max(top, 1));
    frame->m_flags[1] |= kStandsInText;
    if (doc->assignFrameId(frame.get()) == 0) {
        memoryShort = true;
        return 0;
    }
    CFrame* placedFrame = frame.release();
    doc->frameList.insertAtTail(placedFrame);
    if (placedFrame->moveAnchorNode(anchor, 0) == 0) {
        memoryShort = true;  // a table standing nowhere in the text
    }
    CCharSetArray* chars = anchor->charSets();
    if (chars == nullptr || chars->Add(CCharSet(docx_char::kParagraphEnd, 0, 0, 0)) == nullptr) {
        memoryShort = true;
    }
    anchor->setStatus(CLine::kParaPosition, 3);
    anchor->setStatus(CLine::kDirty, 1);
    return 1;
}
