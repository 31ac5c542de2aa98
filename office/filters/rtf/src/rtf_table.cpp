// The reader's tables: each row's cell definitions, its cells' paragraphs kept in lines of
// their own, and the rows read made the document's table, anchored in a line of its own,
// once the text goes on past them.
#include <algorithm>
#include <memory>

#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"

namespace rtf {

namespace {

// A row without a height of its own: the layout grows it to its text.
constexpr int32_t kRowHeight = 350;
// A cell without a definition of its own.
constexpr int32_t kCellWidth = 1440;
// Word's most cells a row; the text of cells past them goes into the last.
constexpr size_t kMaxCells = 63;
// Cells and rows end within this, so that the layout's sums of positions stay in 32 bits.
constexpr int32_t kLargestExtent = 0x3FFFFFFF;
constexpr int32_t kLargestBorder = 120;
// The table frame stands in its line as a character.
constexpr uint8_t kStandsInText = 0x01;
// The anchor line's paragraph mark.
constexpr uint16_t kAnchorMark = 10;

int32_t Advance(int32_t at, int64_t by)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{at} + by, -kLargestExtent, kLargestExtent));
}

// A cell of the document's table with the row it stands in and its definition.
struct PlacedCell {
    size_t row;
    CBCell* cell;
    const CRtfCellDef* def;
};

// A cell that starts a vertical merge takes in the cells below it at its left edge that go
// on with the merge.
void MergeVertically(CBTable& table, std::vector<PlacedCell>& placed)
{
    for (PlacedCell& top : placed) {
        if (top.cell == nullptr || !top.def->mergeFirst) {
            continue;
        }
        const int32_t left = top.cell->m_pFrame->m_rcFrame.left;
        size_t below = top.row + 1;
        for (PlacedCell& next : placed) {
            if (next.cell == nullptr || next.row != below || !next.def->merged ||
                next.cell->m_pFrame->m_rcFrame.left != left) {
                continue;
            }
            top.cell->m_pFrame->m_rcFrame.bottom = next.cell->m_pFrame->m_rcFrame.bottom;
            top.cell->m_pen.lines[CCellPen::kBottom] = next.cell->m_pen.lines[CCellPen::kBottom];
            CCellList* row = next.cell->m_pRow;
            row->removeCell(next.cell);
            delete next.cell;
            next.cell = nullptr;
            if (row->getFirstCell() == nullptr) {
                table.removeCellList(row);
                delete row;
            }
            ++below;
        }
    }
}

void SetBorders(CBCell& cell, const CRtfCellDef& def)
{
    static constexpr struct {
        int pen;
        uint8_t side;
    } kSides[] = {{CCellPen::kLeft, CRtfCellDef::kLeft},
                  {CCellPen::kTop, CRtfCellDef::kTop},
                  {CCellPen::kRight, CRtfCellDef::kRight},
                  {CCellPen::kBottom, CRtfCellDef::kBottom}};
    for (const auto& side : kSides) {
        CCellLine& line = cell.m_pen.lines[side.pen];
        line.setData(CCellLine::kNoColour, 0x0100, -1);
        if ((def.sides & side.side) != 0) {
            line.setData(def.borderColour, 0x0101, std::clamp(def.borderWidth, 1, kLargestBorder));
        }
    }
}

bool SetFill(CBCell& cell, int32_t colour)
{
    if (colour < 0) {
        return true;
    }
    if (cell.m_pFillShape == nullptr) {
        cell.m_pFillShape = new CCellFillShape();
        if (cell.m_pFillShape == nullptr) {
            return false;
        }
    }
    cell.m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell.m_pFillShape->foreColor = cell.m_pFillShape->backColor = static_cast<uint32_t>(colour);
    return true;
}

}  // namespace

void CRtf::TableDef_Tag(const Token& token)
{
    const int32_t p = token.parameter;
    const auto colour = [&] {
        return p >= 0 && static_cast<size_t>(p) < colors.size() ? static_cast<int32_t>(colors[static_cast<size_t>(p)])
                                                                : -1;
    };
    switch (token.word) {
        case Word::kTrowd:
            cellDefs.clear();
            cellUnderWay = CRtfCellDef{};
            rowUnderWay.left = 0;
            rowUnderWay.height = 0;
            rowUnderWay.padding = 108;
            break;
        case Word::kTrleft: rowUnderWay.left = std::clamp(p, -kLargestExtent, kLargestExtent); break;
        case Word::kTrrh: rowUnderWay.height = std::min(std::abs(std::max(p, -kLargestExtent)), 31680); break;
        case Word::kTrgaph:
        case Word::kClpadr: rowUnderWay.padding = std::clamp(p, 0, 1440); break;
        case Word::kCellx:
            cellUnderWay.right = std::clamp(p, -kLargestExtent, kLargestExtent);
            if (cellDefs.size() < kMaxCells) {
                cellDefs.push_back(cellUnderWay);
            }
            cellUnderWay = CRtfCellDef{};
            break;
        case Word::kClcbpat: cellUnderWay.fill = colour(); break;
        case Word::kClvmgf: cellUnderWay.mergeFirst = true; break;
        case Word::kClvmrg: cellUnderWay.merged = true; break;
        case Word::kClbrdrt: cellUnderWay.sides |= CRtfCellDef::kTop; break;
        case Word::kClbrdrb: cellUnderWay.sides |= CRtfCellDef::kBottom; break;
        case Word::kClbrdrl: cellUnderWay.sides |= CRtfCellDef::kLeft; break;
        case Word::kClbrdrr: cellUnderWay.sides |= CRtfCellDef::kRight; break;
        case Word::kBrdrw: cellUnderWay.borderWidth = p; break;
        case Word::kBrdrcf: cellUnderWay.borderColour = static_cast<uint32_t>(std::max(colour(), 0)); break;
        default: break;
    }
}

CLineList* CRtf::cellLines()
{
    if (!cellOpen) {
        if (rowUnderWay.cells.size() < kMaxCells) {
            rowUnderWay.cells.emplace_back();
            rowUnderWay.cells.back().lines.reset(new CLineList());
        }
        cellOpen = true;
        cellHeight = rowUnderWay.cells.empty() ? 0 : rowUnderWay.cells.back().height;
    }
    return rowUnderWay.cells.empty() ? nullptr : rowUnderWay.cells.back().lines.get();
}

bool CRtf::cell_Tag()
{
    if (!top().para.inTable) {
        return par_Tag(0);  // a cell's end outside a table ends a paragraph
    }
    if (!par_Tag(0)) {
        return false;
    }
    if (!rowUnderWay.cells.empty()) {
        rowUnderWay.cells.back().height = cellHeight;
    }
    cellOpen = false;
    return true;
}

bool CRtf::row_Tag()
{
    if (cellOpen) {
        // A cell the row ends without its own end: its paragraph ends, when one is under way.
        if ((paraFirst != nullptr || !run.empty()) && !par_Tag(0)) {
            return false;
        }
        if (!rowUnderWay.cells.empty()) {
            rowUnderWay.cells.back().height = cellHeight;
        }
        cellOpen = false;
    }
    if (rowUnderWay.cells.empty()) {
        return true;
    }
    int64_t height = rowUnderWay.height;
    int32_t right = cellDefs.empty() ? rowUnderWay.left : cellDefs.back().right;
    for (size_t i = 0; i < rowUnderWay.cells.size(); ++i) {
        CRtfCell& cell = rowUnderWay.cells[i];
        if (i < cellDefs.size()) {
            cell.def = cellDefs[i];
        } else {
            right = Advance(right, kCellWidth);
            cell.def.right = right;
        }
        height = std::max(height, cell.height);
    }
    tableRows.push_back(std::move(rowUnderWay));
    rowUnderWay = CRtfRow{};
    rowUnderWay.left = tableRows.back().left;
    rowUnderWay.padding = tableRows.back().padding;
    addHeight(height, false);
    return true;
}

bool CRtf::createTable()
{
    std::vector<CRtfRow> rows = std::move(tableRows);
    tableRows.clear();
    if (rows.empty()) {
        return true;
    }
    CLine* anchor = AppendImportedLine(BodyLineList(doc), doc.getLastLine());
    CPage* page = doc.bodyPages.getPage(1);
    if (anchor == nullptr || page == nullptr) {
        return false;
    }
    // The frame owns the table; both go if memory runs out while the cells are made.
    std::unique_ptr<CFrame> frame(new CFrame());
    auto* table = frame != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        return false;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    table->m_pFrame = frame.get();
    frame->m_pContent = table;
    const int32_t origin = rows.front().left;
    std::vector<PlacedCell> placed;
    int32_t top = 0, right = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        CRtfRow& row = rows[r];
        const int32_t height = row.height > 0 ? row.height : kRowHeight;
        auto* cells = new CCellList(table, static_cast<int>(row.cells.size()));
        if (cells == nullptr) {
            return false;
        }
        table->addCellList(cells);
        int32_t left = std::max(row.left - origin, 0);
        CBCell* cell = cells->getFirstCell();
        for (const CRtfCell& source : row.cells) {
            if (cell == nullptr) {
                return false;  // the row was made with fewer cells
            }
            const int32_t width = std::max<int32_t>(source.def.right - origin - left, 1);
            const BRect rect(left, top, Advance(left, width), Advance(top, height));
            if (cell->createFrame(&doc, page, &rect, nullptr) == nullptr) {
                return false;
            }
            if (CLineList* target = cell->m_pFrame->lineList();
                target != nullptr && source.lines != nullptr && source.lines->getFirst() != nullptr) {
                target->removeAll();
                target->insertAtTail(source.lines.get());
            }
            const int32_t padding = std::min(row.padding, width / 2);
            cell->m_pFrame->m_rcInner = BRect(padding, 0, padding, 0);
            SetBorders(*cell, source.def);
            if (!SetFill(*cell, source.def.fill)) {
                return false;
            }
            placed.push_back({r, cell, &source.def});
            left = Advance(left, width);
            cell = cell->m_pNext;
        }
        right = std::max(right, left);
        top = Advance(top, height);
    }
    MergeVertically(*table, placed);
    frame->m_rcFrame = BRect(0, 0, right, std::max(top, 1));
    frame->m_flags[1] |= kStandsInText;
    if (doc.assignFrameId(frame.get()) == 0) {
        return false;
    }
    CFrame* placedFrame = frame.release();
    doc.frameList.insertAtTail(placedFrame);
    CCharSetArray* chars = anchor->charSets();
    if (placedFrame->moveAnchorNode(anchor, 0) == 0 || chars == nullptr ||
        chars->Add(CCharSet(kAnchorMark, 0, 0, 0)) == nullptr) {
        return false;
    }
    anchor->setStatus(CLine::kParaPosition, 3);
    anchor->setStatus(CLine::kDirty, 1);
    return true;
}

}  // namespace rtf
