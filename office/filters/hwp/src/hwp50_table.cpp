// The reader's tables: the table record and each cell's list header and paragraphs, the
// cell grid rebuilt from the cells' addresses and spans (each span held to the grid), and
// the document's table made of it with the borders and fills its border/fills give.
#include <algorithm>
#include <memory>
#include <new>

#include "hwp/hwp50_import.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace hwp {

namespace {

// A cell without a height of its own.
constexpr int64_t kEmptyCellHeight = 1380;
constexpr uint32_t kOwnMargins = 1u << 16, kHeadingCell = 1u << 18;

CCellLine SideLine(const tagHwp50BorderFill::Side& side)
{
    CCellLine line;
    line.setData(static_cast<uint32_t>(side.colour),
                 0x0100u * static_cast<uint8_t>(CHwp50Import::getLineType(side.type)) | 1,
                 CHwp50Import::getLineWidth(side.width));
    return line;
}

CCellLine NoLine()
{
    CCellLine line;
    line.setData(CCellLine::kNoColour, 0, 0);
    return line;
}

}  // namespace

const tagHwp50BorderFill* CHwp50Import::borderFill(uint16_t id) const
{
    return id != 0 && id <= borderFills.size() ? &borderFills[id - 1u] : nullptr;
}

std::unique_ptr<CFrame> CHwp50Import::readTableInfo(const BRect& rect, uint16_t level)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    if (takeChild(level, header, body, kListHeader)) {
        readCaption(body, header.level);  // a table's caption is dropped
    }
    if (!takeChild(level, header, body, kTableRecord)) {
        return nullptr;
    }
    Hwp50Fields f(body);
    tagHwp50Table table;
    table.property = f.readDWORD();
    table.rows = f.readWORD();
    table.columns = f.readWORD();
    table.spacing = f.readWORD();
    for (uint16_t& margin : table.margins) {
        margin = f.readWORD();
    }
    for (uint16_t r = 0; r < table.rows && f.remaining() >= 2; ++r) {
        table.cellsPerRow.push_back(f.readWORD());
    }
    table.borderFillId = f.readWORD();
    if (f.remaining() >= 2 && f.readWORD() != 0) {
        table.hasZone = true;
        for (uint16_t& value : table.zone) {
            value = f.readWORD();
        }
    }
    std::unique_ptr<CFrame> frame = createTable(table, rect, static_cast<uint16_t>(level + 1));
    if (frame == nullptr) {
        return nullptr;
    }
    if ((table.property & 2) != 0 && floatingFlag) {
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~0x03) | 0x01);
    }
    const tagHwp50BorderFill* outline = borderFill(table.borderFillId);
    auto* model = static_cast<CBTable*>(frame->m_pContent);
    if (table.spacing != 0 && outline != nullptr) {
        // The outline's sides on the cells along the table's edges.
        const BRect edges = frame->m_rcFrame;
        for (CCellList* row = model->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                const BRect& r = cell->m_pFrame->m_rcFrame;
                const bool touches[4] = {r.left == edges.left, r.right == edges.right, r.top == edges.top,
                                         r.bottom == edges.bottom};
                for (int side = 0; side < 4; ++side) {
                    if (touches[side] && outline->sides[side].type != 0) {
                        cell->m_pen.lines[kPens[side]] = SideLine(outline->sides[side]);
                    }
                }
            }
        }
    }
    return frame;
}

bool CHwp50Import::readCellInfo(tagHwp50Cell& cell, uint16_t level, std::vector<NestedPara>& paragraphs)
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    if (!takeChild(static_cast<uint16_t>(level - 1), header, body, kListHeader) || body.empty()) {
        return false;
    }
    Hwp50Fields f(body);
    cell.paraCount = f.readDWORD();
    cell.property = f.readDWORD();
    cell.column = f.readWORD();
    cell.row = f.readWORD();
    cell.columnSpan = f.readWORD();
    cell.rowSpan = f.readWORD();
    cell.width = f.readINT();
    cell.height = f.readINT();
    for (uint16_t& margin : cell.margins) {
        margin = f.readWORD();
    }
    f.skip(4);
    cell.borderFillId = f.readWORD();
    readParaList(cell.paraCount, level, paragraphs);
    return !memoryShort;
}

std::unique_ptr<CFrame> CHwp50Import::createTable(const tagHwp50Table& record, const BRect& rect, uint16_t level)
{
    // The cells as the file gives them, row by row, with their rectangles.
    std::vector<tagHwp50Cell> cells;
    std::vector<std::vector<NestedPara>> texts;
    std::vector<size_t> rowStarts;
    std::vector<bool> headingRows;
    const int64_t columns = std::max<int64_t>(record.columns, 1), rows = std::max<int64_t>(record.rows, 1);
    for (size_t r = 0; r < record.cellsPerRow.size(); ++r) {
        rowStarts.push_back(cells.size());
        headingRows.push_back(false);
        for (uint16_t n = 0; n < record.cellsPerRow[r]; ++n) {
            tagHwp50Cell c;
            std::vector<NestedPara> paragraphs;
            if (!readCellInfo(c, level, paragraphs)) {
                return nullptr;
            }
            if (cells.size() >= kMostCells) {
                continue;  // read past: the grid's passes stay bounded
            }
            // A span past the grid ends at its last row or column.
            c.columnSpan =
                static_cast<uint16_t>(std::clamp<int64_t>(c.columnSpan, 1, std::max<int64_t>(1, columns - c.column)));
            c.rowSpan = static_cast<uint16_t>(std::clamp<int64_t>(c.rowSpan, 1, std::max<int64_t>(1, rows - c.row)));
            c.rowIndex = r;
            headingRows[r] = headingRows[r] || (c.property & kHeadingCell) != 0;
            const int64_t h = (c.height == 0 ? kEmptyCellHeight : c.height) + c.margins[2] + c.margins[3];
            // Every earlier row is scanned in order, a scan ending at its first match or past
            // this cell's row; a later match overrides an earlier one.
            const size_t self = cells.size();
            const auto eachRow = [&](const auto& visit) {
                for (size_t row = 0; row < rowStarts.size(); ++row) {
                    const size_t end = row + 1 < rowStarts.size() ? std::min(rowStarts[row + 1], self) : self;
                    for (size_t o = rowStarts[row]; o < end && visit(cells[o]); ++o) {
                    }
                }
            };
            // The width of an earlier cell of the same column and span.
            if (r >= 1) {
                eachRow([&](const tagHwp50Cell& other) {
                    if (other.column == c.column && other.columnSpan == c.columnSpan && other.width != c.width) {
                        c.width = other.width;
                        return false;
                    }
                    return other.row <= c.row;
                });
            }
            // Left: the edge of the cell that ends where this one starts.
            c.left = 0;
            if (c.column != 0) {
                const size_t inRow = self - rowStarts[r];
                if (inRow >= 2 && cells[self - 1].column + cells[self - 1].columnSpan == c.column) {
                    c.left = cells[self - 1].right;
                } else {
                    for (size_t o = 0; o < self; ++o) {
                        if (cells[o].column + cells[o].columnSpan == c.column) {
                            c.left = cells[o].right;
                            break;
                        }
                    }
                }
            }
            c.right = c.left + c.width;
            // Top: the bottom of the first cell that ends on the row above this one.
            if (r == 0) {
                c.top = 0;
                c.bottom = h;
            } else {
                c.top = c.bottom = 0;
                for (size_t o = 0; o < self; ++o) {
                    if (cells[o].row + cells[o].rowSpan == c.row) {
                        c.top = cells[o].bottom;
                        c.bottom = c.top + h;
                        break;
                    }
                }
            }
            // Cells that end on the same row end at the same bottom.
            eachRow([&](tagHwp50Cell& other) {
                if (other.row + other.rowSpan != c.row + c.rowSpan || other.bottom == c.bottom) {
                    return true;
                }
                if (c.rowSpan == 1) {
                    other.bottom = c.bottom;
                } else if (c.rowSpan < other.rowSpan) {
                    other.bottom = c.bottom = std::max(other.bottom, c.bottom);
                } else if (c.bottom < other.bottom || other.moved) {
                    c.bottom = other.bottom;
                    return false;
                } else {
                    other.bottom = c.bottom;
                    other.moved = true;
                }
                return true;
            });
            cells.push_back(c);
            texts.push_back(std::move(paragraphs));
        }
    }
    CPage* firstPage = doc->bodyPages.getPage(1);
    std::unique_ptr<CFrame> frame = createFrame(CFrame::kTable, rect, false, false, false);
    auto* table = frame != nullptr && firstPage != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_pContent = table;
    table->m_pFrame = frame.get();
    table->m_nTableID = doc->tableEngine.createNewTableID();
    // The document's rows and cells.
    const tagHwp50BorderFill* zone = record.hasZone ? borderFill(record.zone[4]) : nullptr;
    int32_t largestRight = 0, largestBottom = 0;
    for (size_t r = 0; r < rowStarts.size(); ++r) {
        const size_t from = rowStarts[r];
        const size_t to = r + 1 < rowStarts.size() ? rowStarts[r + 1] : cells.size();
        if (from >= to) {
            continue;
        }
        auto* row = new CCellList(table, static_cast<int>(to - from));
        if (row == nullptr) {
            memoryShort = true;
            return nullptr;
        }
        table->addCellList(row);
        CBCell* cell = row->getFirstCell();
        for (size_t i = from; i < to; ++i, cell = cell->m_pNext) {
            const tagHwp50Cell& c = cells[i];
            const BRect box(Twips(c.left), Twips(c.top), Twips(c.right), Twips(c.bottom));
            if (cell == nullptr || cell->createFrame(doc, firstPage, &box, nullptr) == nullptr) {
                memoryShort = true;
                return nullptr;
            }
            CFrame& cellFrame = *cell->m_pFrame;
            cellFrame.m_rcFrame = box;  // as computed, however the sides run
            cell->m_flags |= 0x02;
            setCellAttr(c, *cell);
            const uint16_t* m = (c.property & kOwnMargins) != 0 ? c.margins : record.margins;
            cellFrame.m_rcInner = BRect(Twips(m[0]), Twips(m[2]), Twips(m[1]), Twips(m[3]));
            if ((c.property & (1u << 5)) != 0) {
                cellFrame.setVerticalAlign(1);
            } else if ((c.property & (1u << 6)) != 0) {
                cellFrame.setVerticalAlign(2);
            } else if (c.property == 0) {
                cellFrame.setVerticalAlign(0);
            }
            if (c.height != 0) {
                cell->m_nHeight = cellFrame.height();
            }
            if (!texts[i].empty()) {
                cellFrame.lineList()->removeAll();
                buildParagraphs(texts[i], cellFrame.lineList());
                if (memoryShort) {
                    return nullptr;
                }
            }
            largestRight = std::max(largestRight, box.right);
            largestBottom = std::max(largestBottom, box.bottom);
            // The zone's border/fill on the cells within it and its neighbours' shared sides.
            const size_t column = i - from;
            const uint16_t* z = record.zone;
            const bool inRows = r >= z[0] && r <= z[2], inColumns = column >= z[1] && column <= z[3];
            if (zone != nullptr && inRows && inColumns) {
                const bool edge[4] = {column == z[1], column == z[3], r == z[0], r == z[2]};
                for (int side = 0; side < 4; ++side) {
                    if (edge[side] && zone->sides[side].type != 0) {
                        cell->m_pen.lines[kPens[side]] = SideLine(zone->sides[side]);
                    }
                }
            } else if (zone != nullptr && inRows && column + 1 == z[1]) {
                cell->m_pen.lines[CCellPen::kRight] = SideLine(zone->sides[1]);
            } else if (zone != nullptr && inColumns && r + 1 == z[0]) {
                cell->m_pen.lines[CCellPen::kBottom] = SideLine(zone->sides[3]);
            }
        }
    }
    // A right side of width 0 takes the next cell's left side.
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr && cell->m_pNext != nullptr; cell = cell->m_pNext) {
            const CCellLine& left = cell->m_pNext->m_pen.lines[CCellPen::kLeft];
            if (cell->m_pen.lines[CCellPen::kRight].width == 0 && left.width != 0) {
                cell->m_pen.lines[CCellPen::kRight] = left;
            }
        }
    }
    frame->m_rcFrame = BRect(0, 0, largestRight, largestBottom);
    table->m_rcMax = frame->m_rcFrame;
    table->m_nHeadingRows =
        static_cast<int32_t>(std::find(headingRows.begin(), headingRows.end(), false) - headingRows.begin());
    return frame;
}

void CHwp50Import::setCellAttr(const tagHwp50Cell& record, CBCell& cell) const
{
    const tagHwp50BorderFill* fill = borderFill(record.borderFillId);
    for (int side = 0; side < 4; ++side) {
        cell.m_pen.lines[kPens[side]] =
            fill != nullptr && fill->sides[side].type != 0 ? SideLine(fill->sides[side]) : NoLine();
    }
    if (fill == nullptr) {
        return;
    }
    if (fill->diagonal.type != 0) {
        CCrossLine cross;
        cross.mask = ((fill->property & 8) != 0 ? CCrossLine::kUpDiagonal : 0) |
                     ((fill->property & 0x40) != 0 ? CCrossLine::kDownDiagonal : 0);
        cross.upLine = cross.downLine = SideLine(fill->diagonal);
        cell.setCrossLine(cross);
    }
    // The cell's fill: a solid or patterned fill shows its background, a gradient its first
    // colour (a cell's fill is one colour).
    int32_t colour = -1;
    if ((fill->fillKind & 4) != 0) {
        colour = fill->gradientColours[0];
    } else if ((fill->fillKind & 1) != 0) {
        colour = fill->background;
    }
    if (colour < 0) {
        return;
    }
    if (cell.m_pFillShape == nullptr) {
        cell.m_pFillShape = new CCellFillShape();
        if (cell.m_pFillShape == nullptr) {
            return;
        }
    }
    cell.m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell.m_pFillShape->foreColor = cell.m_pFillShape->backColor = static_cast<uint32_t>(colour);
}

}  // namespace hwp
