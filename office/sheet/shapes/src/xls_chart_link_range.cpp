// The link range: a block of cells turned into series (a header of names, a header of
// categories, the data between), and the series read back as one block.
#include <algorithm>

#include "sheetchart/xls_chart_chart.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_trange.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

// Number formats whose numbers are dates and times: such cells label rather than plot.
constexpr int kDateFormat = 3;
constexpr int kTimeFormat = 4;

xlsTRange mergedAt(xlsSheet* sheet, int row, int col)
{
    if (const xlsMergedCells* merged = sheet->getMergedCells(row, col))
        return *merged;
    return xlsTRange(row, col);
}

// A cell, or the merged area it lies in, that is neither data nor empty: a label.
bool isLabel(xlsSheet* sheet, int row, int col)
{
    xlsTRange area = mergedAt(sheet, row, col);
    return !xlsShapeChart::isData(sheet, area) && !xlsShapeChart::isEmpty(sheet, area);
}

// The cells from the start along the line that are not data and as empty as the first: the
// header of a single row or column, never the whole line.
int headerLength(xlsSheet* sheet, int row, int col, int dRow, int dCol, int length)
{
    const xlsCell* first = sheet->getCell(row, col);
    int n = 0;
    while (n < length - 1) {
        const xlsCell* cell = sheet->getCell(row + n * dRow, col + n * dCol);
        if (xlsShapeChart::isData(cell) || xlsShapeChart::isEmpty(cell) != xlsShapeChart::isEmpty(first))
            break;
        ++n;
    }
    return n;
}

}  // namespace

bool xlsShapeChart::isData(const xlsCell* cell)
{
    if (cell == nullptr || !cell->isNumber())
        return false;
    const xlsSheet* sheet = cell->getSheet();
    const xlsValueFormat* format =
        sheet != nullptr && sheet->getBook() != nullptr ? sheet->getBook()->getValueFormat(cell) : nullptr;
    int kind = format != nullptr ? format->getType() : 0;
    return kind != kDateFormat && kind != kTimeFormat;
}

bool xlsShapeChart::isEmpty(const xlsCell* cell) { return cell == nullptr || cell->isEmpty(); }

bool xlsShapeChart::isData(xlsSheet* sheet, const xlsTRange& merged)
{
    for (int row = merged.getRow1(); row <= merged.getRow2(); ++row)
        for (int col = merged.getCol1(); col <= merged.getCol2(); ++col)
            if (isData(sheet->getCell(row, col)))
                return true;
    return false;
}

bool xlsShapeChart::isEmpty(xlsSheet* sheet, const xlsTRange& merged)
{
    for (int row = merged.getRow1(); row <= merged.getRow2(); ++row)
        for (int col = merged.getCol1(); col <= merged.getCol2(); ++col)
            if (!isEmpty(sheet->getCell(row, col)))
                return false;
    return true;
}

bool xlsShapeChart::isAllCellsSameType(const xlsTRange& range, xlsSheet* sheet)
{
    // A missing cell counts as a type of its own.
    auto typeOf = [sheet](int row, int col) {
        const xlsCell* cell = sheet->getCell(row, col);
        return cell != nullptr ? static_cast<int>(cell->getType()) : -1;
    };
    int first = typeOf(range.getRow1(), range.getCol1());
    for (int row = range.getRow1(); row <= range.getRow2(); ++row)
        for (int col = range.getCol1(); col <= range.getCol2(); ++col)
            if (typeOf(row, col) != first)
                return false;
    return true;
}

bool xlsShapeChart::compareRange(const xlsTRange& a, const xlsTRange& b, int kind)
{
    switch (kind) {
        case 0: return std::max(a.getNrRows(), a.getNrCols()) == std::max(b.getNrRows(), b.getNrCols());
        case 1: return b.getRow1() == a.getRow2() + 1 && b.getCol1() == a.getCol1();
        case 2: return b.getCol1() == a.getCol2() + 1 && b.getRow1() == a.getRow1();
        default: return false;
    }
}

void xlsShapeChart::parseRange(const xlsTRange& range, bool first, xlsSheet* sheet)
{
    int r1 = range.getRow1(), c1 = range.getCol1(), r2 = range.getRow2(), c2 = range.getCol2();
    int rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    int topRows = 0, leftCols = 0;
    if (cols == 1 && rows > 1) {
        topRows = headerLength(sheet, r1, c1, 1, 0, rows);
    } else if (rows == 1) {
        leftCols = headerLength(sheet, r1, c1, 0, 1, cols);
    } else if (isEmpty(sheet->getCell(r1, c1))) {
        leftCols = 1;
        if (!isAllCellsSameType(xlsTRange(r1, c1, r1, c2), sheet))
            while (leftCols < cols - 1 && isEmpty(sheet->getCell(r1, c1 + leftCols)))
                ++leftCols;
        topRows = 1;
        int headerCol = c1 + leftCols - 1;
        if (!isAllCellsSameType(xlsTRange(r1, headerCol, r2, headerCol), sheet))
            while (topRows < rows - 1 && isEmpty(sheet->getCell(r1 + topRows, headerCol)))
                ++topRows;
    } else if (!isLabel(sheet, r2, c2)) {
        for (int col = c2 - 1; col >= c1 && leftCols == 0; --col)
            if (isLabel(sheet, r2, col))
                leftCols = col - c1 + 1;
        for (int row = r2 - 1; row >= r1 && topRows == 0; --row)
            if (isLabel(sheet, row, c2) && sheet->getMergedCells(row, c2) == nullptr)
                topRows = row - r1 + 1;
    } else {
        leftCols = cols >= 2 ? cols - 1 : 0;
        topRows = rows >= 2 ? rows - 1 : 0;
    }
    int dataRow = std::min(r1 + topRows, r2);
    int dataCol = std::min(c1 + leftCols, c2);
    // The left header lies below the top header, the top header right of the left one.
    xlsTRange leftHeader(dataRow, c1, r2, c1 + leftCols - 1);
    xlsTRange topHeader(r1, dataCol, r1 + topRows - 1, c2);
    bool inRows = seriesInRows;
    bool hasNames = inRows ? leftCols > 0 : topRows > 0;
    bool hasCategories = inRows ? topRows > 0 : leftCols > 0;
    int count = inRows ? r2 - dataRow + 1 : c2 - dataCol + 1;
    xlsSeriesData* firstSeries = getSeriesData(0);
    for (int i = 0; i < count; ++i) {
        // The slot first, then the series it owns: a refusal after that, answered with null or
        // unwinding, leaves no series without an owner.
        const int slot = seriesData.add(nullptr);
        if (slot < 0)
            return;
        xlsSeriesData* series = createSeriesData(sheet).release();
        seriesData.setObject(slot, series);
        xlsTRange values = inRows ? xlsTRange(dataRow + i, dataCol, dataRow + i, c2)
                                  : xlsTRange(dataRow, dataCol + i, r2, dataCol + i);
        series->setFormula(xlsSeriesData::kValues, range2Formula(values, true));
        if (hasNames) {
            xlsTRange name = inRows ? xlsTRange(dataRow + i, c1, dataRow + i, c1 + leftCols - 1)
                                    : xlsTRange(r1, dataCol + i, r1 + topRows - 1, dataCol + i);
            // Absolute like the values: a series formula has no cell of its own that a relative
            // reference could follow when rows or columns are inserted.
            series->setFormula(xlsSeriesData::kName, range2Formula(name, true));
        }
        // A later range's series take the first series' categories.
        if (first && hasCategories) {
            series->setFormula(xlsSeriesData::kCategories, range2Formula(inRows ? topHeader : leftHeader, true));
        } else if (!first) {
            if (firstSeries != nullptr && firstSeries->getFormula(xlsSeriesData::kCategories) != nullptr) {
                series->setFormula(
                    xlsSeriesData::kCategories,
                    std::unique_ptr<xlsFormula>(firstSeries->getFormula(xlsSeriesData::kCategories)->cloneFormula()));
            }
        }
        if (firstSeries == nullptr)
            firstSeries = getSeriesData(0);
    }
}

int xlsShapeChart::parseRegion(const xlsBRegion& region, bool chooseOrientation, xlsSheet* sheet)
{
    if (region.getNrRanges() == 0)
        return 0;
    seriesData.clear(0, seriesData.getSize());
    seriesData.setSize(0, true);
    if (chooseOrientation) {
        const xlsTRange* first = region.getRange(0);
        seriesInRows = first->getNrCols() >= first->getNrRows();
    }
    for (int i = 0; i < region.getNrRanges(); ++i)
        parseRange(*region.getRange(i), i == 0, sheet);
    recalcSeriesData(false);
    xlsSeriesData* first = getSeriesData(0);
    if (usesXValues() || first == nullptr || first->getFormula(xlsSeriesData::kCategories) != nullptr ||
        getSeriesCount() < 2) {
        compactSeries();
        return 1;
    }
    for (int i = 1; i < getSeriesCount(); ++i) {
        if (getDataPointCount(i - 1) != getDataPointCount(i)) {
            compactSeries();
            return 1;
        }
    }
    // A label row or column the shape rules took for values names the categories instead.
    for (int s = 0; s < getSeriesCount(); ++s) {
        xlsSeriesData* series = getSeriesData(s);
        xlsCalValue* values = series != nullptr ? series->getCalValue(xlsSeriesData::kValues) : nullptr;
        if (values == nullptr || !values->isRange() || values->getSheet() == nullptr)
            continue;
        bool anyData = false;
        for (int p = 0, n = values->getDataPointCount(); p < n && !anyData; ++p)
            anyData = isData(static_cast<const xlsCell*>(values->getDataPoint(p)));
        if (anyData)
            continue;
        std::unique_ptr<xlsFormula> categories = series->swapFormula(xlsSeriesData::kValues, nullptr);
        seriesData.clear(s);
        for (int other = 0; other < getSeriesCount(); ++other) {
            if (xlsSeriesData* kept = getSeriesData(other); kept != nullptr && categories != nullptr) {
                kept->setFormula(xlsSeriesData::kCategories, std::unique_ptr<xlsFormula>(categories->cloneFormula()));
                kept->recalc(calcEngine(), true);
            }
        }
    }
    compactSeries();
    return 1;
}

int xlsShapeChart::setLinkRange(const BString& text, bool inRows, int /*syntax*/)
{
    xlsCalCalcEngine* engine = calcEngine();
    xlsSheet* sheet = getExternSheet();
    if (engine == nullptr || sheet == nullptr)
        return 0;
    std::unique_ptr<xlsFormula> formula(engine->parse(sheet, text, 0, 0, nullptr, false, true));
    if (formula == nullptr)
        return 0;
    xlsBRegion region;
    engine->evaluateRegion(formula.get(), sheet, 0, 0, region);
    bool previous = seriesInRows;
    seriesInRows = inRows;
    int result = parseRegion(region, false, region.getSheet() != nullptr ? region.getSheet() : sheet);
    if (result == 0)
        seriesInRows = previous;
    return result;
}

int xlsShapeChart::setLinkRange(const BString& text, bool inRows)
{
    int result = setLinkRange(text, inRows, xlsSeriesData::kFileSyntax);
    if (result != 0)
        invalidate();
    return result;
}

int xlsShapeChart::setLinkRangeLocal(const BString& text, bool inRows)
{
    int result = setLinkRange(text, inRows, xlsSeriesData::kLocaleSyntax);
    if (result != 0)
        invalidate();
    return result;
}

namespace {

// The rectangle of a part's value, false when it is neither a cell nor a range.
bool rectangleOf(const xlsCalValue* value, xlsTRange& out)
{
    // Another book's cells are no block of this book's sheet.
    if ((!value->isCell() && !value->isRange()) || value->isExternal())
        return false;
    out = value->getRange();
    return true;
}

int pointCount(const xlsTRange& range) { return std::max(range.getNrRows(), range.getNrCols()); }

// The block grown by the first series' categories: as many of them directly above or left of
// the values, or a block beside one column (above one row) of values from its first cell.
bool widenByCategories(const xlsTRange& categories, const xlsTRange& values, xlsTRange& block, bool& inRows)
{
    bool sameCount = pointCount(categories) == pointCount(values);
    if (sameCount && xlsShapeChart::compareRange(categories, values, 1)) {
        block.setRows(block.getRow1() - 1, block.getRow2());
        inRows = true;
    } else if (sameCount && xlsShapeChart::compareRange(categories, values, 2)) {
        block.setCols(block.getCol1() - 1, block.getCol2());
        inRows = false;
    } else if (values.getNrCols() == 1 && categories.getRow1() == values.getRow1()) {
        block.setCols(categories.getCol1(), block.getCol2());
        inRows = false;
    } else if (values.getNrRows() == 1 && categories.getCol1() == values.getCol1()) {
        block.setRows(categories.getRow1(), block.getRow2());
        inRows = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

BString xlsShapeChart::getLinkRange(int syntax, xlsTRange& range)
{
    xlsTRange block;
    xlsTRange previous;
    bool inRows = false;
    bool started = false;
    for (int s = 0; s < getSeriesCount(); ++s) {
        xlsSeriesData* series = getSeriesData(s);
        if (series == nullptr)
            continue;
        xlsTRange values;
        if (!rectangleOf(series->getCalValue(xlsSeriesData::kValues), values))
            return BString();
        if (!started) {
            block = values;
            inRows = values.isSingleCell() || values.getNrCols() >= values.getNrRows();
            xlsTRange categories;
            if (series->getFormula(xlsSeriesData::kCategories) != nullptr) {
                if (!rectangleOf(series->getCalValue(xlsSeriesData::kCategories), categories))
                    return BString();
                if (!widenByCategories(categories, values, block, inRows))
                    return BString();
            }
        } else if (compareRange(previous, values, 1)) {
            block.setRows(block.getRow1(), block.getRow2() + 1);
            inRows = true;
        } else if (compareRange(previous, values, 2)) {
            block.setCols(block.getCol1(), std::max(block.getCol2(), values.getCol2()));
            block.setRows(block.getRow1(), std::max(block.getRow2(), values.getRow2()));
            inRows = false;
        } else {
            return BString();
        }
        if (series->getFormula(xlsSeriesData::kName) != nullptr) {
            xlsTRange name;
            if (!rectangleOf(series->getCalValue(xlsSeriesData::kName), name))
                return BString();
            if (name.isSingleCell()) {
                if (compareRange(name, values, 1)) {
                    inRows = false;
                    if (!started)
                        block.setRows(block.getRow1() - 1, block.getRow2());
                } else if (compareRange(name, values, 2)) {
                    inRows = true;
                    if (!started)
                        block.setCols(block.getCol1() - 1, block.getCol2());
                } else {
                    return BString();
                }
            } else if (name.getNrCols() == 1 && name.getCol1() == values.getCol1()) {
                inRows = false;
                if (!started)
                    block.setRows(name.getRow1(), block.getRow2());
            } else if (name.getNrRows() == 1 &&
                       (name.getRow1() == values.getRow1() || name.getRow1() > values.getRow2())) {
                inRows = true;
                if (!started) {
                    block.setCols(name.getCol1(), block.getCol2());
                    if (name.getRow1() != values.getRow1())
                        block.setRows(block.getRow1(), name.getRow1());
                }
            } else {
                return BString();
            }
        }
        previous = values;
        started = true;
    }
    if (!started)
        return BString();
    seriesInRows = inRows;
    range = block;
    std::unique_ptr<xlsFormula> formula = range2Formula(block, true);
    return getFormulaString(formula.get(), syntax);
}

BString xlsShapeChart::getLinkRange(xlsTRange& range) { return getLinkRange(xlsSeriesData::kFileSyntax, range); }

BString xlsShapeChart::getLinkRangeLocal(xlsTRange& range) { return getLinkRange(xlsSeriesData::kLocaleSyntax, range); }
