// The converter's tables: the table record built as the document's table, its cells' lines
// moved into their cell frames, and the table anchored in a line of its own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "docx/docx_conv.h"
#include "docx/docx_table.h"
#include "docx_cell_lines.h"
#include "docx_kinds.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"

namespace {

using docx_cells::DrawnWidth;
using docx_cells::DrawsLine;

// A row without a height of its own: the document's layout grows it to its text.
constexpr int32_t kRowHeight = 350;
// The table frame stands in its line as a character.
constexpr uint8_t kStandsInText = 0x01;
// Cells and rows end within this, so that the layout's sums of positions stay in 32 bits.
constexpr int32_t kLargestExtent = 0x3FFFFFFF;

// The table's line takes no room beyond the table: single spacing, in per cent.
constexpr double kSingleSpacing = 100;

// A row's height rule as read: "auto" grows with its text from nothing.
constexpr uint8_t kAutoHeight = 0;

// A cell's margin on one side: its own when it gives one, else the table's; in twips (a
// width of another type, "nil" among them, is none), within half the cell.
int32_t MarginOf(const CDocxCellMargin& own, const CDocxCellMargin& table, int32_t room)
{
    const CDocxCellMargin& m = own.type[0] != 0 || own.width != 0 ? own : table;
    return DocxTwipsType(m.type) ? std::clamp<int32_t>(m.width, 0, std::max<int32_t>(room / 2, 0)) : 0;
}

// The cell's text stands within its margins.
void SetCellMargins(CFrame* frame, const CDocxTcPr* own, const CDocxTblPr* table)
{
    static const CDocxCellMargin kNone;
    int32_t sides[4];
    for (int side = 0; side < 4; ++side) {
        const int32_t room = side < 2 ? frame->m_rcFrame.GetWidth() : CDocxConv::kLargestPage;
        sides[side] = MarginOf(own != nullptr ? own->margins[side] : kNone,
                               table != nullptr ? table->margins[side] : kNone, room);
    }
    frame->m_rcInner = BRect(sides[0], sides[2], sides[1], sides[3]);
}

// The compatibility mode from which `w:tblInd` measures to the table's left border rather
// than to its first cell's text.
constexpr int32_t kIndentToTheBorder = 15;

// How far the table's left border stands right of the text's left edge: `w:tblInd`, which
// files of the older rules measure to the text of a cell with the table's own left margin,
// so that the border stands out into the margin by that (and such a cell's text lines up
// with the text, whatever margin a cell of its own takes).
int32_t TableIndent(const CDocxTblPr* table, int32_t compatibilityMode)
{
    if (table == nullptr) {
        return 0;
    }
    const int32_t indent = std::clamp<int32_t>(table->indent, -kLargestExtent, kLargestExtent);
    if (compatibilityMode >= kIndentToTheBorder) {
        return indent;
    }
    static const CDocxCellMargin kNone;
    return indent - MarginOf(kNone, table->margins[0], kLargestExtent);
}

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

// Whether the cell's own w:tcBorders names that side (CCellPen's numbering).
bool OwnSide(const CDocxCell* record, int side)
{
    static const int kTcSide[4] = {CDocxTcPr::kLeft, CDocxTcPr::kTop, CDocxTcPr::kRight, CDocxTcPr::kBottom};
    return record->tcPr != nullptr && record->tcPr->borders[kTcSide[side]] != nullptr;
}

// Two cells' lines on one edge made one: a line drawn on one side only is drawn on both,
// and where both draw, a cell's own border wins over the table's, and of two alike the
// wider, of two as wide the later cell's (as LibreOffice draws two cells' own borders that
// differ).
void ShareEdge(const PlacedCell& a, int aSide, const PlacedCell& b, int bSide)
{
    if (a.record->placeholderBefore != 0 || a.record->placeholderAfter != 0 || b.record->placeholderBefore != 0 ||
        b.record->placeholderAfter != 0) {
        return;  // not a cell of the file: its lines stay none
    }
    CCellLine& x = a.cell->m_pen.lines[aSide];
    CCellLine& y = b.cell->m_pen.lines[bSide];
    const bool xOwn = OwnSide(a.record, aSide);
    const bool yOwn = OwnSide(b.record, bSide);
    const bool alike = xOwn == yOwn;
    if (DrawsLine(x) && (!DrawsLine(y) || (xOwn && !yOwn) || (alike && x.width > y.width))) {
        y = x;
    } else if (DrawsLine(y) && (!DrawsLine(x) || (yOwn && !xOwn) || (alike && y.width >= x.width))) {
        x = y;
    }
}

// Where neighbours share an edge, the cell after it in the row and the cell exactly above
// it, their lines are made one. `placed` holds the cells row by row, each row from the left.
void ShareEdges(std::vector<PlacedCell>& placed)
{
    size_t rowStart = 0;    // of the row `at` is in
    size_t aboveStart = 0;  // of the row above it
    for (size_t i = 0; i < placed.size(); ++i) {
        const PlacedCell& at = placed[i];
        if (i > 0 && at.row != placed[i - 1].row) {
            aboveStart = placed[i - 1].row + 1 == at.row ? rowStart : i;
            rowStart = i;
        }
        if (i + 1 < placed.size() && placed[i + 1].row == at.row && placed[i + 1].cell == at.cell->m_pNext) {
            ShareEdge(at, CCellPen::kRight, placed[i + 1], CCellPen::kLeft);
        }
        const auto first = placed.begin() + static_cast<std::ptrdiff_t>(aboveStart);
        const auto end = placed.begin() + static_cast<std::ptrdiff_t>(rowStart);
        const auto above = std::lower_bound(first, end, at.cell->left(),
                                            [](const PlacedCell& p, int32_t x) { return p.cell->left() < x; });
        if (above != end && above->cell->left() == at.cell->left() && above->cell->right() == at.cell->right() &&
            above->cell->bottom() == at.cell->top()) {
            ShareEdge(*above, CCellPen::kBottom, at, CCellPen::kTop);
        }
    }
}

// A row's borders take room in it, as its text does: each row the line above it (the
// table's top for the first, the line it shares with the row above for the others, counted
// once), the last row the table's bottom too. The text stands within them, beside its
// margins.
void LeaveRoomForBorders(const std::vector<PlacedCell>& placed, size_t rows)
{
    for (const PlacedCell& at : placed) {
        BRect& inner = at.cell->m_pFrame->m_rcInner;
        inner.top = Advance(inner.top, DrawnWidth(at.cell->m_pen.lines[CCellPen::kTop]));
        if (at.row + 1 == rows) {
            inner.bottom = Advance(inner.bottom, DrawnWidth(at.cell->m_pen.lines[CCellPen::kBottom]));
        }
    }
}

// Cells continuing a vertical merge join the cell that restarts it in their grid column:
// its frame (and its bottom line) reaches down to theirs, they leave their rows, and a row left empty goes
// (counted by the row above it).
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
            top.cell->m_pen.lines[CCellPen::kBottom] = next.cell->m_pen.lines[CCellPen::kBottom];
            CCellList* row = next.cell->m_pRow;
            row->removeCell(next.cell);
            delete next.cell;
            next.cell = nullptr;
            if (row->getFirstCell() == nullptr) {
                // The row above keeps count of it (and of those it kept count of), for the save.
                if (CCellList* above = row->getPrev()) {
                    above->m_nMergedRowsBelow += 1 + row->m_nMergedRowsBelow;
                }
                table->removeCellList(row);
                delete row;
            }
            ++below;
        }
    }
}

}  // namespace

void CDocxConv::setNullCellLineInfo(CCellLine* line) { line->setData(CCellLine::kNoColour, 0x0100, -1); }

void CDocxConv::convertCellLineInfo(const CDocxBorder* border, CCellLine* line)
{
    if (border == nullptr) {
        return;
    }
    int style = 1;
    int second = 1;
    getLineStyle(border->value, style, second);
    line->style = static_cast<uint32_t>(style & 0xFF) | static_cast<uint32_t>(second & 0xFF) << 8;
    if (!border->isVisible()) {
        line->color = CCellLine::kNoColour;
        line->width = -1;
        return;
    }
    line->color = static_cast<uint32_t>(CDocxUtil::getColor(border->color));
    line->width = borderWidth(*border);
}

void CDocxConv::setCellAttr(const CDocxCell* record, CBCell* cell, CBCell* left, int rowPos, int colPos,
                            const CDocxTblPr* tblPr, bool singleRow, bool singleColumn)
{
    using T = CDocxTblPr;
    const CDocxTcPr* own = record->tcPr.get();
    auto table = [&](int side) { return tblPr != nullptr ? tblPr->borders[side] : nullptr; };
    const bool placeholder = record->placeholderBefore != 0 || record->placeholderAfter != 0;
    // Each side: the table's border that applies where the cell stands, or none.
    const CDocxBorder* sources[4] = {};
    sources[CCellPen::kTop] = placeholder ? nullptr : table(rowPos == 0 ? T::kTop : T::kInsideH);
    sources[CCellPen::kBottom] = placeholder ? nullptr : table(rowPos == 2 || singleRow ? T::kBottom : T::kInsideH);
    sources[CCellPen::kLeft] = record->placeholderBefore != 0 ? nullptr : table(colPos == 0 ? T::kLeft : T::kInsideV);
    sources[CCellPen::kRight] =
        record->placeholderAfter != 0 ? nullptr : table(colPos == 2 || singleColumn ? T::kRight : T::kInsideV);
    if (own != nullptr) {
        static const struct {
            int pen, tc;
        } kOwn[] = {{CCellPen::kTop, CDocxTcPr::kTop},
                    {CCellPen::kBottom, CDocxTcPr::kBottom},
                    {CCellPen::kLeft, CDocxTcPr::kLeft},
                    {CCellPen::kRight, CDocxTcPr::kRight}};
        for (const auto& row : kOwn) {
            if (own->borders[row.tc] != nullptr) {
                sources[row.pen] = own->borders[row.tc];
            }
        }
    }
    for (int side = 0; side < 4; ++side) {
        setNullCellLineInfo(&cell->m_pen.lines[side]);
        convertCellLineInfo(sources[side], &cell->m_pen.lines[side]);
    }
    // The cell before takes the line as its right unless it draws one there: which of the
    // two shows is settled once every cell has its lines.
    if (left != nullptr && colPos != 0 && !DrawsLine(left->m_pen.lines[CCellPen::kRight])) {
        left->m_pen.lines[CCellPen::kRight] = cell->m_pen.lines[CCellPen::kLeft];
    }
    const CDocxBorder* up = own != nullptr ? own->borders[CDocxTcPr::kTopRightToBottomLeft] : nullptr;
    const CDocxBorder* down = own != nullptr ? own->borders[CDocxTcPr::kTopLeftToBottomRight] : nullptr;
    if (up == nullptr && down == nullptr) {
        return;
    }
    CCrossLine cross = cell->m_pCrossLine != nullptr ? *cell->m_pCrossLine : CCrossLine();
    if (up != nullptr) {
        setNullCellLineInfo(&cross.upLine);
        convertCellLineInfo(up, &cross.upLine);
        cross.mask |= CCrossLine::kUpDiagonal;
    }
    if (down != nullptr) {
        setNullCellLineInfo(&cross.downLine);
        convertCellLineInfo(down, &cross.downLine);
        cross.mask |= CCrossLine::kDownDiagonal;
    }
    if (cell->setCrossLine(cross) == 0) {
        memoryShort = true;
    }
}

int CDocxConv::resetCells(CBTable* table, CDocxTable* record)
{
    std::vector<const CDocxRow*> rows;
    for (const auto& row : record->rows) {
        if (!row->cells.empty()) {
            rows.push_back(row.get());
        }
    }
    const int32_t tableRight = table->m_pFrame->m_rcFrame.right;
    std::vector<PlacedCell> placed;
    CCellList* cells = table->getFirstCellList();
    for (size_t r = 0; r < rows.size() && cells != nullptr; ++r, cells = cells->getNext()) {
        const int rowPos = r == 0 ? 0 : r + 1 == rows.size() ? 2 : 1;
        const bool singleColumn = rows[r]->cells.size() == 1;
        int32_t column = 0;
        CBCell* left = nullptr;
        CBCell* cell = cells->getFirstCell();
        for (size_t c = 0; c < rows[r]->cells.size() && cell != nullptr; ++c, cell = cell->m_pNext) {
            const CDocxCell* source = rows[r]->cells[c].get();
            const int32_t at = column;
            column += source->span();
            if (cell->m_pFrame == nullptr) {
                continue;
            }
            MoveLines(cell->m_pFrame, source->lines);
            const CDocxTcPr* properties = source->tcPr.get();
            SetCellMargins(cell->m_pFrame, properties, record->tblPr);
            // A row of a height "at least" or "exact" is never lower (the layout grows a
            // row to its text: an exact one too).
            if (rows[r]->trPr.heightGiven != 0 && rows[r]->trPr.heightRule != kAutoHeight) {
                cell->m_nHeight = cell->m_pFrame->m_rcFrame.GetHeight();
            }
            if (properties != nullptr && properties->shading != nullptr &&
                !setCellShapeData(properties->shading, cell)) {
                memoryShort = true;
            }
            const bool last = c + 1 == rows[r]->cells.size();
            const int colPos = c == 0 ? 0 : last && cell->right() == tableRight ? 2 : 1;
            setCellAttr(source, cell, left, rowPos, colPos, record->tblPr, rows.size() == 1, singleColumn);
            placed.push_back({r, at, cell, source});
            left = cell;
        }
    }
    ShareEdges(placed);
    LeaveRoomForBorders(placed, rows.size());
    MergeVertically(table, placed);
    return 1;
}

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
    // The layout joins the pieces of one table by their id: without one of its own, a table
    // cut at a frame's foot took in the tables standing after it.
    table->m_nTableID = doc->tableEngine.createNewTableID();
    int32_t top = 0;
    int32_t right = 0;
    // The grid's end not passed.
    const std::vector<int32_t> starts = record->columnStarts();
    const auto startOf = [&starts](int32_t column) {
        return starts[std::min(static_cast<size_t>(std::max(0, column)), starts.size() - 1)];
    };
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
            int32_t width =
                record->grid.empty() ? CDocxTable::kColumnWithoutGrid * span : startOf(column + span) - startOf(column);
            width = std::max<int32_t>(width, 1);
            const BRect rect(left, top, Advance(left, width), Advance(top, height));
            if (cell->createFrame(doc, page, &rect, nullptr) == nullptr) {
                memoryShort = true;  // the cell's text would be lost
            }
            left = Advance(left, width);
            column += span;
            cell = cell->m_pNext;
        }
        right = std::max(right, left);
        top = Advance(top, height);
    }
    frame->m_rcFrame = BRect(0, 0, std::max(right, 1), std::max(top, 1));
    resetCells(table, record);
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
    // The table's line: single spaced, nothing before or after, the table's indent and
    // alignment (not those of the paragraph before it).
    CParaAtt att;
    att.lineSpaceKind = CParaAtt::kPercent;
    att.lineSpace = kSingleSpacing;
    att.leftIndent = TableIndent(record->tblPr, loader->settings != nullptr ? loader->settings->compatibilityMode : 0);
    if (record->tblPr != nullptr) {
        att.paraFlags = static_cast<uint8_t>((att.paraFlags & 0xF0) | (record->tblPr->alignment & 0x0F));
    }
    const uint32_t refusedBefore = doc->paraAttArray.refusedCount();
    anchor->m_nParaAttrID = doc->paraAttArray.getAttrID(att);
    if (doc->paraAttArray.refusedCount() != refusedBefore) {
        memoryShort = true;  // the table would stand at the default paragraph's place
    }
    anchor->setStatus(CLine::kParaPosition, 3);
    anchor->setStatus(CLine::kDirty, 1);
    return 1;
}
