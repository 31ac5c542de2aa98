// A group carrying a table as a table of the editable document: its cell shapes in rows by
// their tops, each a cell frame, and its line shapes as the cells' borders.
#include <algorithm>
#include <memory>
#include <vector>

#include "ole/ms_shape_property.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt_progress.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

// The shape type of a table's border lines; the cells come before the first.
constexpr int16_t kBorderLineType = 20;
constexpr uint8_t kTableKind = 15;
constexpr uint8_t kCellKind = 16;
constexpr uint16_t kParagraphMark = 10;
// Line properties of the Office drawing format a border reads.
constexpr uint16_t kLineColor = 448;
constexpr uint16_t kLineFillType = 452;
constexpr uint16_t kLineWidth = 459;
constexpr uint16_t kLineCompound = 461;
constexpr uint16_t kLineDashing = 462;
constexpr uint16_t kLineBooleans = 511;
constexpr uint32_t kLineOnBit = 0x8;
constexpr uint32_t kSchemeIndex = 0x08000000;
constexpr uint32_t kLastSchemeIndex = 0x08000007;
constexpr int32_t kEmuPerPoint = 12700;
// The engine's dash codes of the file's dashing values 0 to 10.
constexpr uint8_t kDashKinds[] = {1, 4, 2, 5, 9, 3, 4, 6, 5, 7, 8};
// The flip bit of a line's drawing flags that makes a diagonal rise.
constexpr uint32_t kFlipVertical = 0x80;

uint32_t Value(const _FOPTE& entry) { return static_cast<uint32_t>(entry.value); }

struct Cell {
    CPPShape* shape;
    BRect box;
};

}  // namespace

// The border attributes of a line shape.
void CPPLoader::setCellLineAttribute(CCellLine& border, const CPPShape& line) const
{
    const CMSShapeProperty* properties = line.m_pOPT;
    if (properties == nullptr) {
        return;
    }
    // Colours are kept as the file has them, 0x00BBGGRR.
    if (const _FOPTE* entry = properties->find(kLineColor); entry != nullptr) {
        const uint32_t value = Value(*entry);
        border.color = value >= kSchemeIndex && value <= kLastSchemeIndex ? getMasterColor(value) : value;
    }
    if (const _FOPTE* entry = properties->find(kLineWidth); entry != nullptr) {
        border.width = static_cast<int32_t>(static_cast<int64_t>(Value(*entry)) * 20 / kEmuPerPoint);
    }
    if (const _FOPTE* entry = properties->find(kLineCompound); entry != nullptr && Value(*entry) <= 4) {
        border.setLineKind(static_cast<uint8_t>(Value(*entry) + 1));
    }
    if (properties->find(kLineFillType) != nullptr) {
        border.setLineKind(1);
    }
    if (const _FOPTE* entry = properties->find(kLineDashing); entry != nullptr && Value(*entry) < sizeof(kDashKinds)) {
        border.setLineStyle(kDashKinds[Value(*entry)]);
    }
    if (const _FOPTE* entry = properties->find(kLineBooleans); entry != nullptr && (Value(*entry) & kLineOnBit) == 0) {
        border.color = CCellLine::kNoColour;
        border.setLineKind(1);
        border.width = 1;
    }
}

CFrame* CPPLoader::createTable(CPPShape* group)
{
    BVector<CPPShape>* children = group->children();
    if (children == nullptr || children->count() == 0) {
        return createTextBoxFrame(group);
    }
    std::vector<Cell> cells;
    std::vector<const CPPShape*> lines;
    for (uint32_t i = 0; i < children->count(); ++i) {
        CPPShape* child = children->at(i);
        if (child == nullptr) {
            continue;
        }
        if (!lines.empty() || child->m_nType == kBorderLineType) {
            lines.push_back(child);
        } else {
            cells.push_back(Cell{child, child->m_rect});
        }
    }
    // Rows from the table's top down, each taking (in reverse child order) the cells whose
    // top is the row's; a top no cell has ends the rows.
    const BRect& tableBox = group->m_rect;
    std::vector<std::vector<Cell*>> rows;
    std::vector<bool> taken(cells.size(), false);
    for (int32_t top = tableBox.top; rows.size() < cells.size();) {
        std::vector<Cell*> row;
        int32_t bottom = INT32_MAX;
        for (size_t k = cells.size(); k-- > 0;) {
            if (!taken[k] && (cells[k].box.top == top || cells[k].box.top == top + 1)) {
                taken[k] = true;
                row.push_back(&cells[k]);
                bottom = std::min(bottom, cells[k].box.bottom);
            }
        }
        if (row.empty()) {
            break;
        }
        rows.push_back(std::move(row));
        top = bottom;
    }
    if (rows.empty()) {
        return createTextBoxFrame(group);
    }
    for (Cell* cell : rows.back()) {
        cell->box.bottom = tableBox.bottom;
    }

    std::unique_ptr<CFrame> frame(createFrame(kTableKind, group));
    if (frame == nullptr) {
        return nullptr;
    }
    auto* table = new CBTable();
    frame->m_pContent = table;
    table->m_pFrame = frame.get();
    table->m_nTableID = m_pDoc->tableEngine.createNewTableID();
    table->m_rcMax = tableBox;
    for (const std::vector<Cell*>& cellsOfRow : rows) {
        ppt::AdvanceOneStep();
        auto* row = new CCellList(table, static_cast<int>(cellsOfRow.size()));
        table->addCellList(row);
        CBCell* cell = row->getFirstCell();
        for (size_t k = 0; k < cellsOfRow.size() && cell != nullptr; ++k, cell = cell->m_pNext) {
            ppt::AdvanceOneStep();
            createCell(*cell, *cellsOfRow[k]->shape, cellsOfRow[k]->box);
            for (const CPPShape* line : lines) {
                setCellBorder(*cell, cellsOfRow[k]->box, *line);
            }
        }
    }
    return frame.release();
}

void CPPLoader::createCell(CBCell& cell, CPPShape& shape, const BRect& box)
{
    for (CCellLine& border : cell.m_pen.lines) {
        border.color = CCellLine::kNoColour;
    }
    cell.m_nHeight = box.GetHeight();
    shape.m_rect = box;
    CFrame* frame = createFrame(kCellKind, &shape);
    if (frame == nullptr) {
        return;
    }
    cell.setFrame(frame);
    if (shape.m_nTextLength > 0) {
        createShapeText(frame, &shape);
    } else if (CLineList* lines = frame->lineList(); lines != nullptr) {
        auto* line = new CLine();
        lines->insertAtTail(line);
        if (CCharSetArray* chars = line->charSets(); chars != nullptr) {
            chars->Add(CCharSet(kParagraphMark, 0, CCharSet::kText, 0));
        }
    }
    if (CShape* preset = CShape::createShape(shape.m_nType, box, false, false); preset != nullptr) {
        frame->setShape(preset);
    }
    if (shape.m_pOPT != nullptr) {
        setDrawingAttribute(frame, &shape);
    }
}

// A horizontal line on the cell's top or bottom edge, a vertical one on its left or right
// edge, a slanted one over the cell's box as its diagonal.
void CPPLoader::setCellBorder(CBCell& cell, const BRect& box, const CPPShape& line) const
{
    const BRect& b = line.m_rect;
    CCellPen& pen = cell.m_pen;
    if (b.top == b.bottom && b.left <= box.left) {
        if (b.top == box.top) {
            setCellLineAttribute(pen.lines[CCellPen::kTop], line);
        } else if (b.top == box.bottom) {
            setCellLineAttribute(pen.lines[CCellPen::kBottom], line);
        }
    } else if (b.left == b.right && b.top <= box.top) {
        if (b.left == box.left) {
            setCellLineAttribute(pen.lines[CCellPen::kLeft], line);
        } else if (b.left == box.right) {
            setCellLineAttribute(pen.lines[CCellPen::kRight], line);
        }
    } else if (b == box) {
        CCrossLine diagonals = cell.m_pCrossLine != nullptr ? *cell.m_pCrossLine : CCrossLine();
        const bool rising = (line.m_nFlags & kFlipVertical) != 0;
        setCellLineAttribute(rising ? diagonals.upLine : diagonals.downLine, line);
        diagonals.mask |= rising ? CCrossLine::kUpDiagonal : CCrossLine::kDownDiagonal;
        cell.setCrossLine(diagonals);
    }
}
