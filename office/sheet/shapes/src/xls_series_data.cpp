#include "sheetshapes/xls_series_data.h"

#include <algorithm>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

bool validPart(int part) { return part >= 0 && part < xlsSeriesData::kPartCount; }

}  // namespace

xlsSeriesData::xlsSeriesData(xlsCalCalcEngine* engine, xlsShapeChart* chart, xlsSheet* sheet) : chart(chart)
{
    xlsSheet* on = sheet != nullptr ? sheet : chart->getSheet();
    for (auto& value : values)
        value = engine != nullptr ? engine->getValue(on) : std::make_unique<xlsCalValue>(on);
}

xlsSeriesData::~xlsSeriesData() = default;

const xlsFormula* xlsSeriesData::getFormula(int part) const { return validPart(part) ? formulas[part].get() : nullptr; }

void xlsSeriesData::setFormula(int part, std::unique_ptr<xlsFormula> formula)
{
    if (validPart(part))
        formulas[part] = std::move(formula);
}

std::unique_ptr<xlsFormula> xlsSeriesData::swapFormula(int part, std::unique_ptr<xlsFormula> formula)
{
    if (!validPart(part))
        return formula;
    std::swap(formulas[part], formula);
    return formula;
}

xlsCalValue* xlsSeriesData::getCalValue(int part) const
{
    if (!validPart(part))
        return nullptr;
    // A sheet that went (deleted, or its book closed) is never read through: the value is
    // empty until its formula is evaluated again.
    xlsCalValue* value = values[part].get();
    if (value->getSheet() != nullptr && !chart->isOpenSheet(value->getSheet())) {
        value->setEmptyValue();
        value->setSheet(chart->getSheet());
    }
    return value;
}

int xlsSeriesData::getDataPointCount(int part) const
{
    return validPart(part) ? getCalValue(part)->getDataPointCount() : 0;
}

int xlsSeriesData::getNamedPointCount(int part) const
{
    if (!validPart(part))
        return 0;
    const xlsCalValue* value = values[part].get();
    int named = std::max(value->getCachedCount(), value->getNamedPointCount());
    xlsCalCalcEngine* engine = chart != nullptr ? chart->calcEngine() : nullptr;
    if (formulas[part] != nullptr && engine != nullptr) {
        // A reference evaluates to its range alone: no cell is read.
        if (const xlsCalValue* result = engine->evaluate(formulas[part].get(), chart->getSheet(), 0, 0, false))
            named = std::max(named, result->getNamedPointCount());
    }
    return named;
}

int xlsSeriesData::getDataType(int part) const
{
    if (part != kCategories)
        return 1;
    xlsCalValue* value = getCalValue(part);
    for (int i = 0, n = value->getDataPointCount(); i < n; ++i) {
        const xlsValue* point = value->getDataPoint(i);
        if (point != nullptr && point->isText())
            return 3;
    }
    return 1;
}

BString xlsSeriesData::getSeriesText() const
{
    xlsCalValue* name = getCalValue(kName);
    const xlsValue* point = name->getDataPoint(0);
    if (point == nullptr || point->isEmpty())
        return BString();
    xlsCharBuffer text;
    point->getText(&text, nullptr);
    return text.toString();
}

void xlsSeriesData::setSeriesText(const BString& text) { values[kName]->setTextValue(text); }

BString xlsSeriesData::getDefaultSeriesText() const
{
    int place = 1;
    for (int i = 0, n = chart->getSeriesCount(); i < n; ++i) {
        if (chart->getSeriesData(i) == this) {
            place = i + 1;
            break;
        }
    }
    BString text("series");
    text += BString::number(static_cast<int32_t>(place));
    return text;
}

bool xlsSeriesData::isDefaultSeriesText() const { return getSeriesText() == getDefaultSeriesText(); }

BString xlsSeriesData::formula2String(int part, int syntax) const
{
    return chart->getFormulaString(getFormula(part), syntax);
}

BString xlsSeriesData::getNameFormula(int syntax) const
{
    if (formulas[kName] != nullptr)
        return formula2String(kName, syntax);
    return isDefaultSeriesText() ? BString() : getSeriesText();
}

int xlsSeriesData::string2Formula(const BString& text, int part, int /*syntax*/)
{
    if (!validPart(part))
        return 0;
    std::unique_ptr<xlsFormula> parsed = parseFormula(text);
    if (parsed == nullptr) {
        formulas[part].reset();
        values[part]->setEmptyValue();
        values[part]->clearCachedArray();
        forgetFileFormat(part);
        return 0;
    }
    const xlsCalValue* result = chart->calcEngine()->evaluate(parsed.get(), chart->getSheet(), 0, 0, false);
    if (result != nullptr && (result->isRange() || result->isRegion()) && result->getRowCount() >= 2 &&
        result->getColCount() >= 2)
        return 0;
    formulas[part] = std::move(parsed);
    forgetFileFormat(part);
    return 1;
}

void xlsSeriesData::forgetFileFormat(int part)
{
    // The file's format was its points' format: other points show their own.
    if (part == kCategories)
        catFormatCode = BString();
    else if (part == kValues)
        valFormatCode = BString();
}

std::unique_ptr<xlsFormula> xlsSeriesData::parseFormula(const BString& text) const
{
    xlsCalCalcEngine* engine = chart->calcEngine();
    if (engine == nullptr || text.isEmpty())
        return nullptr;
    return std::unique_ptr<xlsFormula>(engine->parse(chart->getSheet(), text, 0, 0, nullptr, false, true));
}

void xlsSeriesData::setNameFormula(const BString& text, int syntax)
{
    if (string2Formula(text, kName, syntax) == 0 && !text.isEmpty())
        setSeriesText(text);
}

void xlsSeriesData::recalc(xlsCalCalcEngine* engine, bool keepName)
{
    for (int part = 0; part < kPartCount; ++part) {
        if (part == kName && keepName && formulas[part] == nullptr)
            continue;
        xlsCalValue* value = values[part].get();
        if (formulas[part] != nullptr && engine != nullptr) {
            const xlsCalValue* result = engine->evaluate(formulas[part].get(), chart->getSheet(), 0, 0, false);
            if (result != nullptr)
                value->copyFrom(result);
            else
                value->setEmptyValue();
            // A formula's value is this book's: another book's range it replaced is gone.
            value->clearExternalSource();
        } else if (formulas[part] == nullptr && value->isExternal() && !value->isText() && !value->isReference()) {
            // Another book's range stays: nothing here recalculates it, its cache stands.
            value->setEmptyValue();
        }
    }
}

void xlsSeriesData::copy(const xlsSeriesData* source, xlsCopyInfo* /*info*/)
{
    for (int part = 0; part < kPartCount; ++part) {
        const xlsFormula* formula = source->formulas[part].get();
        formulas[part].reset(formula != nullptr ? formula->cloneFormula() : nullptr);
        values[part]->copy(source->values[part].get());
    }
    catFormatCode = source->catFormatCode;
    valFormatCode = source->valFormatCode;
}

bool xlsSeriesData::isEmpty() const
{
    xlsCalValue* value = getCalValue(kValues);
    if (chart->getExternSheet() == nullptr || !value->isRange())
        return false;
    for (int i = 0, n = value->getDataPointCount(); i < n; ++i) {
        const xlsValue* point = value->getDataPoint(i);
        if (point != nullptr && !point->isEmpty())
            return false;
    }
    return true;
}
