// Tables as graphic frames holding a DrawingML table: the table's square grid of column and
// row edges, one "a:tc" per grid position with its spans and merges, the cells' text bodies,
// borders, diagonals and fills.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ebase/euckrcodec.h"
#include "fcommon/tqutil.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_text_records.h"
#include "pptx/pptx_writer.h"
#include "pptx_shape_codes.h"
#include "rt/engine_context.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/frame.h"
#include "wordproc/pen_obj.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"

namespace {

// The shape id of a table frame that has none of its own.
constexpr int32_t kTableShapeId = 4;
constexpr char kTableUri[] = "http://schemas.openxmlformats.org/drawingml/2006/table";
// Borders of this width are the table style's own and are not written.
constexpr int32_t kStyleBorderWidth = 20;

// The grid columns (or rows) between two edges of the grid.
int32_t EdgesBetween(const std::vector<int32_t>& edges, int32_t from, int32_t to)
{
    const auto first = std::lower_bound(edges.begin(), edges.end(), from);
    const auto last = std::lower_bound(edges.begin(), edges.end(), to);
    return static_cast<int32_t>(last - first);
}

// An empty body of one default paragraph, for a cell the one beside or above covers.
std::unique_ptr<CTqDMLTextBody> EmptyBody()
{
    auto body = std::make_unique<CTqDMLTextBody>();
    body->bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
    body->listStyles = std::make_unique<CTqDMLTextListStyles>();
    return body;
}

// A border line as a pen: its dash in the low byte, its compound kind in the byte above.
void SetPenOf(const CCellLine& line, CPenObj& pen)
{
    pen.m_nWidth = line.width;
    pen.m_nLineKind = line.lineStyle();
    pen.m_nLineStyle = line.lineKind();
    pen.m_nColor = line.color;
}

}  // namespace

std::unique_ptr<CTqDMLGraphicFrame> CPptxWriter::convertZad2DMLGraphicFrame(CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kTable) {
        return nullptr;
    }
    try {
        auto graphicFrame = std::make_unique<CTqDMLGraphicFrame>();
        pptx_shape::EmuBox(frame->m_rcFrame, graphicFrame->offset, graphicFrame->extents);
        if (createZad2DMLNvGraphicFramePr(graphicFrame.get(), frame) == 0 ||
            createZad2DMLGraphic(graphicFrame.get(), frame) == 0) {
            return nullptr;
        }
        return graphicFrame;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CPptxWriter::createZad2DMLNvGraphicFramePr(CTqDMLGraphicFrame* graphicFrame, CFrame* frame)
{
    auto pro = std::make_unique<CTqDMLNonVisualGraphicFramePro>();
    pro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    pro->drawPro->id = shapeIdOf(frame, kTableShapeId);
    // The word "table" in the code page the names are kept in, as every such frame is named.
    pro->drawPro->name = toUnicode("\xC7\xA5 3", 4);
    pro->graphicFrameDrawPro = std::make_unique<CTqDMLNonVisualGraphicFrameDrawPro>();
    pro->graphicFrameDrawPro->graphicLock = std::make_unique<CTqDMLGraphicLock>();
    pro->graphicFrameDrawPro->graphicLock->shapeLock.noGrp = 1;
    pro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    graphicFrame->nonVisualGraphicFramePro = std::move(pro);
    return 1;
}

int CPptxWriter::createZad2DMLGraphic(CTqDMLGraphicFrame* graphicFrame, CFrame* frame)
{
    std::unique_ptr<CTqDMLTable> table(createDMLTable(frame));
    if (table == nullptr) {
        return 0;
    }
    table->uri = kTableUri;
    graphicFrame->graphic = std::make_unique<CTqDMLGraphic>();
    graphicFrame->graphic->graphicData = std::move(table);
    return 1;
}

CTqDMLTable* CPptxWriter::createDMLTable(CFrame* frame)
{
    const auto* source = static_cast<const CBTable*>(frame->m_pContent);
    auto table = std::make_unique<CTqDMLTable>();
    createDMLTablePro(table.get(), frame);
    const std::vector<int32_t> columns = TqUtil::getColumPos(source);
    const std::vector<int32_t> rows = TqUtil::getRowPos(source);
    createDMLTableGrid(table.get(), columns);
    std::vector<TqUtil::CellRow> grid;
    if (TqUtil::createSquareTable(source, grid, rows) == 0) {
        return nullptr;
    }
    for (const TqUtil::CellRow& positions : grid) {
        auto row = std::make_unique<CTqDMLTableRow>();
        for (const TqUtil::tagCellInfo& position : positions) {
            if (position.cell != nullptr) {
                const int32_t height = pptx_shape::EmuBetween(position.rect.top, position.rect.bottom);
                row->height = row->height < 0 ? height : std::min(row->height, height);
            }
            if (addDMLTableCells(row.get(), position, columns, rows) == 0) {
                return nullptr;
            }
        }
        table->rows.push_back(std::move(row));
    }
    return table.release();
}

int CPptxWriter::addDMLTableCells(CTqDMLTableRow* row, const TqUtil::tagCellInfo& position,
                                  const std::vector<int32_t>& columns, const std::vector<int32_t>& rows)
{
    const int32_t gridSpan = EdgesBetween(columns, position.rect.left, position.rect.right);
    auto first = std::make_unique<CTqDMLTableCell>();
    if (position.cell != nullptr) {
        const int32_t rowSpan = EdgesBetween(rows, position.rect.top, position.cell->bottom());
        first->rowSpan = rowSpan > 1 ? rowSpan : -1;
        if (createDMLCellProperty(first.get(), position.cell) == 0) {
            return 0;
        }
    } else {
        first->vMerge = 1;
        first->textBody = EmptyBody();
        createDefaultParagraph(first->textBody.get(), false);
    }
    first->gridSpan = gridSpan > 1 ? gridSpan : -1;
    const uint8_t vMerge = first->vMerge;
    const int32_t rowSpan = first->rowSpan;
    row->cells.push_back(std::move(first));
    for (int32_t n = 1; n < gridSpan; ++n) {
        auto covered = std::make_unique<CTqDMLTableCell>();
        covered->hMerge = 1;
        covered->vMerge = vMerge;
        covered->rowSpan = rowSpan;
        covered->textBody = EmptyBody();
        createDefaultParagraph(covered->textBody.get(), false);
        row->cells.push_back(std::move(covered));
    }
    return 1;
}

void CPptxWriter::createDMLTablePro(CTqDMLTable* table, CFrame* frame)
{
    // The editable document keeps no table style of its own: the table carries its own
    // borders and fills, and the style's banding is not asked for.
    table->properties = std::make_unique<CTqDMLTableProperty>();
    if (lent.tableBanding) {
        table->properties->firstRow = 1;
        table->properties->bandRow = 1;
        if (!lent.tableStyleId.empty()) {
            table->properties->styleId = lent.tableStyleId;
        } else if (lent.newTableStyle != nullptr && frame->isNewFrame()) {
            table->properties->styleId = lent.newTableStyle;
        }
    }
}

void CPptxWriter::createDMLTableGrid(CTqDMLTable* table, const std::vector<int32_t>& columns)
{
    table->grid = std::make_unique<CTqDMLTableGrid>();
    for (size_t k = 0; k + 1 < columns.size(); ++k) {
        table->grid->columnWidths.push_back(pptx_shape::EmuBetween(columns[k], columns[k + 1]));
    }
}

int CPptxWriter::createDMLCellProperty(CTqDMLTableCell* cell, CBCell* source)
{
    cell->textBody = EmptyBody();
    if (source->m_pFrame != nullptr && convertFrameLines(source->m_pFrame->getLineList(), cell->textBody.get()) == 0) {
        return 0;
    }
    cell->properties = std::make_unique<CTqDMLTableCellProperty>();
    cell->properties->anchor = kDMLCellTop;
    setDMLCellLineAttribute(cell->properties.get(), source);
    return 1;
}

void CPptxWriter::setDMLCellLineAttribute(CTqDMLTableCellProperty* pro, CBCell* cell)
{
    const auto addBorder = [&](const CCellLine& line, const char* name) {
        CPenObj pen;
        SetPenOf(line, pen);
        if (std::unique_ptr<CTqDMLStroke> stroke = convertZad2DMLDrawLine(&pen, name, 0); stroke != nullptr) {
            pro->borders.push_back(std::move(stroke));
        }
    };
    const struct {
        CCellPen::Side side;
        const char* name;
    } sides[] = {{CCellPen::kLeft, "a:lnL"},
                 {CCellPen::kRight, "a:lnR"},
                 {CCellPen::kTop, "a:lnT"},
                 {CCellPen::kBottom, "a:lnB"}};
    for (const auto& side : sides) {
        const CCellLine& line = cell->m_pen.lines[side.side];
        if (line.width != kStyleBorderWidth) {
            addBorder(line, side.name);
        }
    }
    if (const CCrossLine* cross = cell->m_pCrossLine; cross != nullptr) {
        const bool down = cross->downLine.width != kStyleBorderWidth;
        const bool up = cross->upLine.width != kStyleBorderWidth;
        const uint32_t both = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
        if ((cross->mask == CCrossLine::kDownDiagonal && down) || (cross->mask == both && down && up)) {
            addBorder(cross->downLine, "a:lnTlToBr");
        }
        if ((cross->mask == CCrossLine::kUpDiagonal && up) || (cross->mask == both && down && up)) {
            addBorder(cross->upLine, "a:lnBlToTr");
        }
    }
    if (const CCellFillShape* fill = cell->m_pFillShape; fill != nullptr && fill->isShown()) {
        CBrushObj brush;
        brush.m_nFillType = CBrushObj::kFillSolid;
        brush.m_nForeColor = fill->foreColor;
        pro->fill = convertZad2DMLDrawFill(cell->m_pFrame, &brush, 0, 0);
    }
}
