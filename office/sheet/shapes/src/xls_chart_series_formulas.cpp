// The chart object's series and their formulas: adding and removing series, the formula
// texts of each part, the enumeration the reference fix-up walks, and recalculation.
#include "sheetchart/xls_chart_chart.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sup_book.h"
#include "sheetmodel/xls_trange.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

const xlsCalcFormula* xlsSSFormulaContainer::getFormula() const
{
    xlsSeriesData* data = chart->getSeriesData(series);
    return data != nullptr ? data->getFormula(part) : nullptr;
}

xlsSheet* xlsSSFormulaContainer::getSheet() const { return chart->getSheet(); }

xlsCalcFormula* xlsSSFormulaContainer::swapFormula(xlsCalcFormula* formula)
{
    std::unique_ptr<xlsCalcFormula> given(formula);
    xlsSeriesData* data = chart->getSeriesData(series);
    auto* engineFormula = dynamic_cast<xlsFormula*>(given.get());
    if (data == nullptr || (given != nullptr && engineFormula == nullptr))
        return given.release();
    given.release();
    std::unique_ptr<xlsFormula> held = data->swapFormula(part, std::unique_ptr<xlsFormula>(engineFormula));
    chart->invalidate();
    return held.release();
}

std::unique_ptr<xlsSeriesData> xlsShapeChart::createSeriesData(xlsSheet* sheet)
{
    return std::make_unique<xlsSeriesData>(calcEngine(), this, sheet != nullptr ? sheet : getSheet());
}

void xlsShapeChart::compactSeries()
{
    int kept = 0;
    for (int i = 0; i < seriesData.getSize(); ++i) {
        xlsObj* series = seriesData.getObject(i);
        if (series == nullptr)
            continue;
        seriesData.setObject(i, nullptr);
        seriesData.setObject(kept++, series);
    }
    seriesData.setSize(kept, true);
}

void xlsShapeChart::addSeries()
{
    seriesData.add(createSeriesData(nullptr).release());
    compactSeries();
    invalidate();
}

bool xlsShapeChart::setSeriesData(std::unique_ptr<xlsSeriesData>& data, int series)
{
    if (series < 0 || data == nullptr)
        return false;
    if (series >= seriesData.getSize())
        seriesData.setSize(series + 1, true);
    // The array takes the data only once it holds it: a slot it could not grow to leaves the
    // data with the caller, rather than with no owner.
    if (series < seriesData.getSize() && seriesData.getObject(series) == nullptr)
        seriesData.setObject(series, data.release());
    else if (seriesData.add(data.get()) >= 0)
        data.release();
    return data == nullptr;
}

void xlsShapeChart::clearSeriesData(int series) { seriesData.clear(series); }

void xlsShapeChart::removeSeries(int series)
{
    // Default names follow the places, so they are worked out again after the removal.
    for (int i = 0; i < seriesData.getSize(); ++i) {
        xlsSeriesData* data = getSeriesData(i);
        if (data != nullptr && data->getFormula(xlsSeriesData::kName) == nullptr && data->isDefaultSeriesText())
            data->getCalValue(xlsSeriesData::kName)->setEmptyValue();
    }
    seriesData.clear(series);
    compactSeries();
    invalidate();
}

void xlsShapeChart::deleteNullSeries() { compactSeries(); }

bool xlsShapeChart::formulaAt(int n, int* series, int* part) const
{
    if (n < 0)
        return false;
    for (int s = seriesData.getSize() - 1; s >= 0; --s) {
        const xlsSeriesData* data = getSeriesData(s);
        if (data == nullptr)
            continue;
        for (int p = xlsSeriesData::kPartCount - 1; p >= 0; --p) {
            if (data->getFormula(p) != nullptr && n-- == 0) {
                *series = s;
                *part = p;
                return true;
            }
        }
    }
    return false;
}

int xlsShapeChart::getFormulaCount() const
{
    int count = 0;
    for (int s = 0; s < seriesData.getSize(); ++s)
        if (const xlsSeriesData* data = getSeriesData(s))
            for (int p = 0; p < xlsSeriesData::kPartCount; ++p)
                count += data->getFormula(p) != nullptr;
    return count;
}

const xlsCalcFormula* xlsShapeChart::getFormula(int n) const
{
    int series = 0, part = 0;
    return formulaAt(n, &series, &part) ? getSeriesData(series)->getFormula(part) : nullptr;
}

std::unique_ptr<xlsCalcFormulaContainer> xlsShapeChart::getFormulaContainer(int n)
{
    int series = 0, part = 0;
    if (!formulaAt(n, &series, &part))
        return nullptr;
    return std::make_unique<xlsSSFormulaContainer>(this, series, part);
}

BString xlsShapeChart::getFormulaString(const xlsFormula* formula, int /*syntax*/) const
{
    xlsCalCalcEngine* engine = calcEngine();
    if (formula == nullptr || engine == nullptr)
        return BString();
    return engine->unparse(formula, getSheet(), 0, 0);
}

BString xlsShapeChart::formulaText(int series, int part, int syntax) const
{
    const xlsSeriesData* data = getSeriesData(series);
    return data != nullptr ? data->formula2String(part, syntax) : BString();
}

BString xlsShapeChart::getXValueFormula(int series) const
{
    return formulaText(series, xlsSeriesData::kCategories, xlsSeriesData::kFileSyntax);
}

BString xlsShapeChart::getYValueFormula(int series) const
{
    return formulaText(series, xlsSeriesData::kValues, xlsSeriesData::kFileSyntax);
}

BString xlsShapeChart::getZValueFormula(int series) const
{
    return formulaText(series, xlsSeriesData::kBubbleSizes, xlsSeriesData::kFileSyntax);
}

BString xlsShapeChart::getXValueFormulaLocal(int series) const
{
    return formulaText(series, xlsSeriesData::kCategories, xlsSeriesData::kLocaleSyntax);
}

BString xlsShapeChart::getYValueFormulaLocal(int series) const
{
    return formulaText(series, xlsSeriesData::kValues, xlsSeriesData::kLocaleSyntax);
}

BString xlsShapeChart::getZValueFormulaLocal(int series) const
{
    return formulaText(series, xlsSeriesData::kBubbleSizes, xlsSeriesData::kLocaleSyntax);
}

void xlsShapeChart::setPartFormula(int series, int part, const BString& text, int syntax)
{
    xlsSeriesData* data = getSeriesData(series);
    if (data == nullptr)
        return;
    if (part == xlsSeriesData::kName)
        data->setNameFormula(text, syntax);
    else
        data->string2Formula(text, part, syntax);
    invalidate();
}

void xlsShapeChart::setXValueFormula(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kCategories, text, xlsSeriesData::kFileSyntax);
}

void xlsShapeChart::setYValueFormula(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kValues, text, xlsSeriesData::kFileSyntax);
}

void xlsShapeChart::setZValueFormula(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kBubbleSizes, text, xlsSeriesData::kFileSyntax);
}

void xlsShapeChart::setNameFormula(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kName, text, xlsSeriesData::kFileSyntax);
}

void xlsShapeChart::setXValueFormulaLocal(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kCategories, text, xlsSeriesData::kLocaleSyntax);
}

void xlsShapeChart::setYValueFormulaLocal(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kValues, text, xlsSeriesData::kLocaleSyntax);
}

void xlsShapeChart::setZValueFormulaLocal(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kBubbleSizes, text, xlsSeriesData::kLocaleSyntax);
}

void xlsShapeChart::setNameFormulaLocal(int series, const BString& text)
{
    setPartFormula(series, xlsSeriesData::kName, text, xlsSeriesData::kLocaleSyntax);
}

void xlsShapeChart::setCategoryFormula(const BString& text)
{
    for (int s = 0; s < seriesData.getSize(); ++s)
        if (xlsSeriesData* data = getSeriesData(s))
            data->string2Formula(text, xlsSeriesData::kCategories, xlsSeriesData::kFileSyntax);
    invalidate();
}

namespace {

constexpr int kRef3dToken = 58;
constexpr int kArea3dToken = 59;

// The shape a rebuilt part takes.
enum class RebuiltRef { kNone, kCell, kArea };

RebuiltRef RebuiltShape(int part, const xlsTRange& range)
{
    const int row1 = range.getRow1(), col1 = range.getCol1(), row2 = range.getRow2(), col2 = range.getCol2();
    switch (part) {
        case xlsSeriesData::kName:
            if (row1 < 0)
                return col1 >= 0 || row2 >= 0 || col2 >= 0 ? RebuiltRef::kCell : RebuiltRef::kNone;
            return col1 < 0 || row2 < 0 || col2 < 0 || row1 == row2 || col1 == col2 ? RebuiltRef::kCell
                                                                                    : RebuiltRef::kArea;
        case xlsSeriesData::kCategories: return row2 != -1 && col2 != -1 ? RebuiltRef::kArea : RebuiltRef::kNone;
        default: return row2 == -1 && col2 == -1 ? RebuiltRef::kCell : RebuiltRef::kArea;
    }
}

std::unique_ptr<xlsFormula> AbsoluteReference(xlsCalCalcEngine* engine, int sheet, RebuiltRef shape,
                                              const xlsTRange& range)
{
    if (shape == RebuiltRef::kNone)
        return nullptr;
    static constexpr bool kAbsolute[4] = {false, false, false, false};
    engine->startTokens(false);
    if (shape == RebuiltRef::kCell)
        engine->putTokenRef3d(sheet, sheet, range.getRow1(), range.getCol1(), false, false, kRef3dToken, 0);
    else
        engine->putTokenArea3d(sheet, sheet, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(),
                               kAbsolute, kArea3dToken, 0);
    return std::unique_ptr<xlsFormula>(engine->finishTokens());
}

}  // namespace

void xlsShapeChart::configXLSFormula()
{
    xlsCalCalcEngine* engine = calcEngine();
    xlsSeriesData* first = getSeriesData(0);
    xlsSheet* named = first != nullptr ? first->getCalValue(xlsSeriesData::kName)->getSheet() : nullptr;
    xlsSheet* sheet = named != nullptr ? named : getSheet();
    if (engine == nullptr || sheet == nullptr || sheet->getBook() == nullptr)
        return;
    engine->getExternTables().makeExternSheet(sheet->getBook(), sheet->getIndex(), sheet->getIndex(), sheet->getBook());
    const bool bubbles = chart->getChartType() == xlsChartType::kBubble;
    for (int s = 0; s < seriesData.getSize(); ++s) {
        xlsSeriesData* data = getSeriesData(s);
        if (data == nullptr)
            continue;
        for (int part = 0; part < xlsSeriesData::kPartCount; ++part) {
            const xlsCalValue* value = data->getCalValue(part);
            // Only a value that holds cells has bounds to rebuild from; a literal keeps its part,
            // and another book's range is none of this sheet's.
            if ((part == xlsSeriesData::kBubbleSizes && !bubbles) ||
                !(value->isCell() || value->isRange() || value->isRange3d()) || value->isExternal())
                continue;
            const xlsTRange& range = value->getRange();
            data->setFormula(part, AbsoluteReference(engine, sheet->getIndex(), RebuiltShape(part, range), range));
        }
    }
}

xlsSheet* xlsShapeChart::getExternSheet() const
{
    for (int s = 0; s < seriesData.getSize(); ++s) {
        const xlsSeriesData* data = getSeriesData(s);
        if (data == nullptr)
            continue;
        xlsSheet* named = data->getCalValue(xlsSeriesData::kName)->getSheet();
        if (named == nullptr || named == getSheet() || getSheet() == nullptr || getSheet()->getBook() == nullptr)
            break;
        xlsSheet* same = getSheet()->getBook()->getSheet(named->getIndex());
        return same != nullptr ? same : getSheet();
    }
    return getSheet();
}

bool xlsShapeChart::isOpenSheet(const xlsSheet* sheet) const
{
    xlsBook* own = getSheet() != nullptr ? getSheet()->getBook() : nullptr;
    if (own == nullptr)
        return false;
    auto holds = [sheet](const xlsBook* book) {
        for (int i = 0; i < book->getSheetCount(); ++i)
            if (book->getSheet(i) == sheet)
                return true;
        return false;
    };
    if (holds(own))
        return true;
    xlsCache* cache = own->getCache();
    for (int i = 0; cache != nullptr && i < cache->getSize(); ++i) {
        const auto* book = dynamic_cast<const xlsBook*>(cache->getObject(i));
        if (book != nullptr && book != own && holds(book))
            return true;
    }
    return false;
}

std::unique_ptr<xlsFormula> xlsShapeChart::range2Formula(const xlsTRange& range, bool absolute) const
{
    xlsCalCalcEngine* engine = calcEngine();
    if (engine == nullptr)
        return nullptr;
    xlsCharBuffer text;
    xlsBook::formatRange(getExternSheet(), range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), absolute,
                         absolute, absolute, absolute, false, text);
    return std::unique_ptr<xlsFormula>(engine->parse(getSheet(), text.toString(), 0, 0, nullptr, false, true));
}

void xlsShapeChart::recalcSeriesData(bool keepName)
{
    xlsCalCalcEngine* engine = calcEngine();
    for (int s = 0; s < seriesData.getSize(); ++s)
        if (xlsSeriesData* data = getSeriesData(s))
            data->recalc(engine, keepName);
}

void xlsShapeChart::getPartRange(int series, int part, xlsTRange& range) const
{
    const xlsSeriesData* data = getSeriesData(series);
    if (data == nullptr)
        return;
    const xlsCalValue* value = data->getCalValue(part);
    if (value->isCell() || value->isRange())
        range.TqCopy(value->getRange());
}

void xlsShapeChart::getXValueRange(int series, xlsTRange& range) const
{
    getPartRange(series, xlsSeriesData::kCategories, range);
}

void xlsShapeChart::getYValueRange(int series, xlsTRange& range) const
{
    getPartRange(series, xlsSeriesData::kValues, range);
}

void xlsShapeChart::getZValueRange(int series, xlsTRange& range) const
{
    getPartRange(series, xlsSeriesData::kBubbleSizes, range);
}
