// A DrawingML table as slide-model shapes: a container anchored at the frame, one filled
// rectangle a cell (merged areas as one), with the cell's text, and one line a border.
#include <algorithm>
#include <memory>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/drawingml_table.h"
#include "pptx/pptx_fill.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_shape.h"
#include "pptx/pptx_shape_maker.h"
#include "pptx/pptx_textstyle.h"

namespace {

constexpr ShapeType kCellShape = 1;
constexpr ShapeType kLineShape = 20;

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The table's geometry in twips from the frame's place: column edges and row edges.
struct TableGrid {
    std::vector<int64_t> columns;  // left edge of each column, and the right edge last
    std::vector<int64_t> rows;     // top edge of each row, and the bottom edge last

    TableGrid(const BCOfficeXTable& table, int32_t x, int32_t y)
    {
        columns.push_back(x);
        for (const int32_t width : table.gridColumns) {
            columns.push_back(columns.back() + std::max(0, width));
        }
        rows.push_back(y);
        for (const auto& row : table.rows) {
            rows.push_back(rows.back() + std::max(0, row != nullptr ? row->height : 0));
        }
    }
    int32_t ColumnCount() const { return static_cast<int32_t>(columns.size()) - 1; }
    int32_t RowCount() const { return static_cast<int32_t>(rows.size()) - 1; }
    // The box of a cell spanning `spanColumns` × `spanRows` from (row, column), held inside
    // the grid; false for a cell outside it.
    bool Box(int32_t row, int32_t column, int32_t spanColumns, int32_t spanRows, BRect& box) const
    {
        if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount()) {
            return false;
        }
        // Spans come from the file: added in 64 bits, a span to the 32-bit limit ends at the grid.
        const auto lastColumn =
            static_cast<int32_t>(std::min<int64_t>(ColumnCount(), int64_t{column} + std::max(1, spanColumns)));
        const auto lastRow = static_cast<int32_t>(std::min<int64_t>(RowCount(), int64_t{row} + std::max(1, spanRows)));
        box = BRect(Clamped(columns[static_cast<size_t>(column)]), Clamped(rows[static_cast<size_t>(row)]),
                    Clamped(columns[static_cast<size_t>(lastColumn)]), Clamped(rows[static_cast<size_t>(lastRow)]));
        return true;
    }
};

void Place(QbShape& shape, const BRect& box)
{
    PptxSetBox(shape, box.left, box.top, Clamped(int64_t{box.right} - box.left),
               Clamped(int64_t{box.bottom} - box.top));
}

QbShapeX* NewCellShape(QbSlideX& slide, ShapeType type, QbShape& container)
{
    if (slide.getNewShape(slide.shapes, type) == 0) {
        return nullptr;
    }
    auto* shape = static_cast<QbShapeX*>(slide.currentShape);
    shape->parent = &container;
    return shape;
}

BCOfficeXLineStyle* OwnBorder(const BCOfficeXTableCellProperty* properties, uint8_t side)
{
    if (properties == nullptr) {
        return nullptr;
    }
    switch (side) {
        case kCellBorderLeft: return properties->lnL.get();
        case kCellBorderTop: return properties->lnT.get();
        case kCellBorderRight: return properties->lnR.get();
        case kCellBorderBottom: return properties->lnB.get();
        default: return nullptr;
    }
}

// The line of one side of a cell's box: the left and right edges downwards, the top and
// bottom edges across.
BRect SideOf(const BRect& box, uint8_t side)
{
    switch (side) {
        case kCellBorderLeft: return BRect(box.left, box.top, box.left, box.bottom);
        case kCellBorderTop: return BRect(box.left, box.top, box.right, box.top);
        case kCellBorderRight: return BRect(box.right, box.top, box.right, box.bottom);
        default: return BRect(box.left, box.bottom, box.right, box.bottom);
    }
}

// Each cell not covered by a merge, by row and grid column, with its box.
template <class Visit>
void EachCell(BCOfficeXTable& table, const TableGrid& grid, Visit visit)
{
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        const auto& row = table.rows[static_cast<size_t>(r)];
        const int32_t cells = std::min<int32_t>(static_cast<int32_t>(row->cells.size()), grid.ColumnCount());
        for (int32_t c = 0; c < cells; ++c) {
            BCOfficeXTableCell& cell = *row->cells[static_cast<size_t>(c)];
            BRect box;
            if (cell.hMerge == 0 && cell.vMerge == 0 && grid.Box(r, c, cell.gridSpan, cell.rowSpan, box)) {
                visit(r, c, cell, box);
            }
        }
    }
}

// One rectangle a cell that has a fill (its own, else its style's) or text.
void MakeTableToQShapeFillAndText(QbSlideX& slide, BCOfficeXTable& table, const TableGrid& grid, QbShape& container,
                                  const PptxColorContext& colors, const BCOfficeXTextStyle* otherStyle)
{
    const int32_t rows = grid.RowCount();
    const int32_t columns = grid.ColumnCount();
    EachCell(table, grid, [&](int32_t r, int32_t c, BCOfficeXTableCell& cell, const BRect& box) {
        BCOfficeXFillStyle* own = cell.properties != nullptr ? cell.properties->fill.get() : nullptr;
        BCOfficeXFillStyle* styled = own == nullptr ? table.GetTableCellFillStyle(r, c, rows, columns) : nullptr;
        if (own == nullptr && styled == nullptr) {
            styled = table.GetTableCellBgFillStyle();
        }
        const bool hasText = cell.textBody != nullptr && !cell.textBody->paragraphs.empty();
        if (own == nullptr && styled == nullptr && !hasText) {
            return;
        }
        QbShapeX* shape = NewCellShape(slide, kCellShape, container);
        if (shape == nullptr) {
            return;
        }
        Place(*shape, box);
        if (own != nullptr) {
            shape->SetShapeFillStyle(&slide, own, nullptr, colors.theme, colors.map);
        } else if (styled != nullptr) {
            uint8_t opacity = 255;
            const QbColor colour = PptxResolveColor(*styled, QbColor(),
                                                    colors.theme != nullptr ? colors.theme->colorScheme.get() : nullptr,
                                                    colors.map, &opacity);
            shape->setFillStyle(384, 0);
            shape->setFillStyle(385, colour.ToBgr());
            shape->fillStyle->opacity = opacity;
        }
        if (hasText) {
            shape->SetTableCellTextBox(&slide, cell, otherStyle, slide.manager->defaultTextStyle.get(),
                                       table.GetTableCellTextFillColor(r, c, rows, columns));
        }
    });
}

// One line a border of each cell, in the order left, top, right, bottom: the cell's own,
// else its table style's.
void MakeTableToQShapeLine(QbSlideX& slide, BCOfficeXTable& table, const TableGrid& grid, QbShape& container,
                           const PptxColorContext& colors)
{
    const int32_t rows = grid.RowCount();
    const int32_t columns = grid.ColumnCount();
    EachCell(table, grid, [&](int32_t r, int32_t c, BCOfficeXTableCell& cell, const BRect& box) {
        for (const uint8_t side : {kCellBorderLeft, kCellBorderTop, kCellBorderRight, kCellBorderBottom}) {
            BCOfficeXLineStyle* line = OwnBorder(cell.properties.get(), side);
            BCOfficeXShapeStyleRef* reference = nullptr;
            if (line == nullptr) {
                BCOfficeXCellBorder* border = table.GetCellBorder(r, c, rows, columns, side);
                if (border == nullptr) {
                    continue;
                }
                line = border->line.get();
                reference = border->lineRef.get();
            }
            if (line == nullptr && reference == nullptr) {
                continue;
            }
            QbShapeX* shape = NewCellShape(slide, kLineShape, container);
            if (shape == nullptr) {
                continue;
            }
            Place(*shape, SideOf(box, side));
            // The page's map for the style's borders too: their "tx1" and "bg1" mean what they
            // mean on the page.
            shape->SetShapeLineStyle(line, reference, colors.theme, colors.map);
        }
    });
}

}  // namespace

QbShape* MakeTableToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame)
{
    auto* data = static_cast<BCOfficeXGraphicTable*>(frame.graphicData.get());
    if (data == nullptr || data->table == nullptr || slide.manager == nullptr) {
        return nullptr;
    }
    BCOfficeXTable& table = *data->table;
    table.tableStyleList = &slide.manager->tableStyles;
    PptxSlidePersistEntry* master = slide.MasterEntry();
    const BCOfficeXTextStyle* otherStyle =
        master != nullptr && master->textStyles != nullptr ? master->textStyles->otherStyle.get() : nullptr;
    table.SetTableRowHeightAuto(otherStyle, slide.manager->defaultTextStyle.get(), PptxPageThemeFonts(slide));

    // The container: not drawn itself, it holds the table's size and columns.
    auto container = std::make_unique<QbShapeX>();
    container->shapeType = 0;
    container->shapeFlags |= QbShape::kFlagGroup;
    const int32_t x = frame.x;
    const int32_t y = frame.y;
    const TableGrid grid(table, x, y);
    Place(*container, BRect(x, y, Clamped(grid.columns.back()), Clamped(grid.rows.back())));
    if (frame.nonVisual != nullptr && frame.nonVisual->drawingProperties != nullptr) {
        container->shapeId = static_cast<uint32_t>(frame.nonVisual->drawingProperties->id);
    }
    container->tableProperty = new CPPTableProperty();
    container->tableProperty->count = static_cast<uint16_t>(std::min<int32_t>(grid.ColumnCount(), UINT16_MAX));
    QbShapeX* held = container.get();
    if (slide.shapes.Add(container.get()) == 0) {
        return nullptr;
    }
    container.release();
    slide.currentShape = held;

    const PptxColorContext colors = PptxPageColors(slide);
    MakeTableToQShapeFillAndText(slide, table, grid, *held, colors, otherStyle);
    MakeTableToQShapeLine(slide, table, grid, *held, colors);
    return held;
}
