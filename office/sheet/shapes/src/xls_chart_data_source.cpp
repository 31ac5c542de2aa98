// The chart object as its model's data source: points, names and categories from the series,
// fonts, formats and the palette from the workbook.
#include <algorithm>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_plot.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

xlsBook* bookOf(const xlsShapeChart* chart)
{
    return chart->getSheet() != nullptr ? chart->getSheet()->getBook() : nullptr;
}

bool isReferenceError(const xlsValue* value)
{
    if (value == nullptr)
        return false;
    if (value->isError())
        return value->getError() == xlsValue::kRef;
    if (!value->isText())
        return false;
    xlsCharBuffer text;
    value->getText(&text, nullptr);
    return text.toString() == "#REF!";
}

BString textOf(const xlsValue* value)
{
    xlsCharBuffer text;
    if (value != nullptr)
        value->getText(&text, nullptr);
    return text.toString();
}

// A number made of a text point, kept by the value for the point: the cell itself stays text.
xlsValue* numberOfText(xlsCalValue* value, int point, const xlsValue* text)
{
    auto converted = std::make_unique<xlsValue>();
    converted->TqCopy(text);
    if (!converted->checkNumber(nullptr) || !converted->isNumber())
        return nullptr;
    return value->handOut(point, std::move(converted));
}

// The fetch of one point with the chart's choice of cached or live values.
xlsValue* fetchPoint(xlsCalValue* value, int point, bool useCached)
{
    value->setUseCachedValues(useCached);
    xlsValue* fetched = value->getDataPoint(point);
    value->setUseCachedValues(false);
    return fetched;
}

}  // namespace

int xlsShapeChart::getSeriesCount() { return seriesData.getSize(); }

xlsSeriesData* xlsShapeChart::getSeriesData(int series) const
{
    return static_cast<xlsSeriesData*>(seriesData.getObject(series));
}

int xlsShapeChart::getDataPointCount(int series)
{
    xlsSeriesData* data = getSeriesData(series);
    return data != nullptr ? data->getDataPointCount(xlsSeriesData::kValues) : 0;
}

void xlsShapeChart::getData(int series, int point, xlsArray* out)
{
    xlsSeriesData* data = getSeriesData(series);
    for (int slot = 0; slot < out->getSize(); ++slot) {
        int part = slot + 1;
        xlsCalValue* value = data != nullptr ? data->getCalValue(part) : nullptr;
        xlsValue* fetched = nullptr;
        if (value != nullptr) {
            bool heldCache = value->hasCachedArray();
            if (heldCache && !value->isCachedText() &&
                value->getCachedCount() < std::max(value->getRowCount(), value->getColCount()) &&
                (value->isRange() || value->isCell()))
                value->clearCachedArray();
            fetched = fetchPoint(value, point, useCachedValues);
            if (fetched == nullptr || !fetched->isNumber()) {
                if ((fetched == nullptr || fetched->isEmpty()) && heldCache && value->hasCachedArray()) {
                    value->clearCachedArray();
                    fetched = fetchPoint(value, point, useCachedValues);
                }
                if (fetched != nullptr && fetched->isText()) {
                    xlsValue* number = numberOfText(value, point, fetched);
                    bool xPart = part == xlsSeriesData::kCategories && usesXValues();
                    if (number != nullptr || xPart)
                        fetched = number;
                }
            }
        }
        if (part == xlsSeriesData::kCategories && usesXValues() && fetched == nullptr)
            fetched = chart->getDefaultValue(point);
        out->setObject(slot, fetched);
    }
}

xlsValue* xlsShapeChart::getSeriesName(int series)
{
    xlsSeriesData* data = getSeriesData(series);
    if (data == nullptr)
        return nullptr;
    xlsCalValue* name = data->getCalValue(xlsSeriesData::kName);
    xlsValue* point = name->getDataPoint(0);
    if (data->getFormula(xlsSeriesData::kName) == nullptr && (point == nullptr || point->isEmpty())) {
        // Named neither by cells nor by a text: the default name of its place, kept until a
        // removal renumbers the series.
        name->setTextValue(data->getDefaultSeriesText());
        return name->getDataPoint(0);
    }
    xlsCalValue* values = data->getCalValue(xlsSeriesData::kValues);
    if (!isReferenceError(point) || !values->isRange() || values->getRow1() < 0 || values->getCol1() < 0)
        return point;
    // The name's cell went: the cell before the values names them.
    bool alongRow = values->getRowCount() < values->getColCount();
    int row = values->getRow1() - (alongRow ? 0 : 1);
    int col = values->getCol1() - (alongRow ? 1 : 0);
    xlsCell* cell = values->getSheet() != nullptr ? values->getSheet()->getCell(row, col) : nullptr;
    if (cell == nullptr)
        return point;
    name->setTextValue(textOf(cell));
    return name->getDataPoint(0);
}

xlsValue* xlsShapeChart::getSeriesName(int series, BString& text)
{
    text = BString();
    xlsSeriesData* data = getSeriesData(series);
    if (data == nullptr)
        return nullptr;
    xlsCalValue* name = data->getCalValue(xlsSeriesData::kName);
    if (!name->isRange() || name->getDataPointCount() <= 1)
        return getSeriesName(series);
    for (int i = 0, n = name->getDataPointCount(); i < n; ++i) {
        if (i > 0)
            text += BString(" ");
        text += textOf(name->getDataPoint(i));
    }
    return name->getDataPoint(0);
}

xlsValue* xlsShapeChart::getCategoryName(int point)
{
    xlsSeriesData* data = nullptr;
    for (int i = 0; i < getSeriesCount() && data == nullptr; ++i)
        data = getSeriesData(i);
    if (data == nullptr)
        return nullptr;
    xlsCalValue* categories = data->getCalValue(xlsSeriesData::kCategories);
    bool none = data->getFormula(xlsSeriesData::kCategories) == nullptr && !categories->isReference() &&
                !categories->hasCachedArray() && categories->isEmpty();
    if (none)
        return chart->getDefaultValue(point);
    if (!categories->isCachedText()) {
        xlsValue* fetched = categories->getDataPoint(point);
        return fetched != nullptr ? fetched : chart->getDefaultValue(point);
    }
    auto made = std::make_unique<xlsValue>();
    if (point >= 0 && point < categories->getCachedCount()) {
        const xlsValue* cached = categories->getCachedValue(point);
        made->setText(cached != nullptr ? textOf(cached) : BString());
    }
    return categories->handOut(point, std::move(made));
}

xlsFont* xlsShapeChart::getFont(int index)
{
    xlsBook* book = bookOf(this);
    return book != nullptr ? book->getFont(index) : nullptr;
}

int xlsShapeChart::makeFontIndex(xlsFont* font)
{
    xlsBook* book = bookOf(this);
    if (book == nullptr || font == nullptr)
        return -1;
    return book->makeNewFont(static_cast<xlsFont*>(font->clone(nullptr)), true);
}

xlsValueFormat* xlsShapeChart::getValueFormat(int index)
{
    xlsBook* book = bookOf(this);
    return book != nullptr ? book->getValueFormat(index) : nullptr;
}

int xlsShapeChart::getValueFormatCount()
{
    xlsBook* book = bookOf(this);
    return book != nullptr ? book->getValueFormatCount() : -1;
}

int xlsShapeChart::makeValueFormatIndex(xlsValueFormat* format)
{
    xlsBook* book = bookOf(this);
    if (book == nullptr || format == nullptr)
        return -1;
    return book->newValueFormat(static_cast<xlsValueFormat*>(format->clone(nullptr)));
}

// While a copy between books runs, an index of the source book's table becomes the index of
// an equal entry of this one's, added when missing.
int xlsShapeChart::getFontCopyIndex(int index)
{
    auto* info = dynamic_cast<xlsSSCopyInfo*>(copyInfo);
    if (info == nullptr || !info->isCopyBetweenBooks() || info->getSourceBook() == nullptr)
        return index;
    xlsFont* font = info->getSourceBook()->getFont(index);
    return font != nullptr ? makeFontIndex(font) : index;
}

int xlsShapeChart::getValueFormatCopyIndex(int index)
{
    auto* info = dynamic_cast<xlsSSCopyInfo*>(copyInfo);
    if (info == nullptr || !info->isCopyBetweenBooks() || info->getSourceBook() == nullptr)
        return index;
    xlsValueFormat* format = info->getSourceBook()->getValueFormat(index);
    return format != nullptr ? makeValueFormatIndex(format) : index;
}

xlsGroup* xlsShapeChart::getGroup()
{
    xlsBook* book = bookOf(this);
    return book != nullptr ? book->getGroup() : nullptr;
}

xlsPalette* xlsShapeChart::getPalette()
{
    xlsBook* book = bookOf(this);
    return book != nullptr ? book->getPalette() : nullptr;
}

bool xlsShapeChart::isLocked() { return getSheet() != nullptr && getSheet()->isProtected(); }

void xlsShapeChart::validateData()
{
    if (!dataInvalid)
        return;
    recalcSeriesData(true);
    if (chart->isOOXMLBook())
        configXLSFormula();
    xlsSeriesData* first = getSeriesData(0);
    xlsAxis* axis = chart->getPlot() != nullptr ? chart->getPlot()->getYAxis(0) : nullptr;
    if (first != nullptr && axis != nullptr && axis->valueFormatIndex == 0) {
        xlsCalValue* values = first->getCalValue(xlsSeriesData::kValues);
        xlsCell* cell =
            values->getSheet() != nullptr ? values->getSheet()->getCell(values->getRow1(), values->getCol1()) : nullptr;
        xlsBook* book = bookOf(this);
        if (cell != nullptr && book != nullptr) {
            if (const xlsValueFormat* format = book->getValueFormat(cell)) {
                xlsCharBuffer code;
                format->unparse(nullptr, 0, &code);
                axis->valueFormatIndex = book->getValueFormatIndex(code.toString());
            }
        }
    }
    dataInvalid = false;
}
