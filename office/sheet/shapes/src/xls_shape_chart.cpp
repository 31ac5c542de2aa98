// The chart object as a drawing object: made, copied, cloned and destroyed with its model,
// its series and its listener.
#include "sheetshapes/xls_shape_chart.h"

#include <memory>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_label.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_unit.h"

void xlsSSChartListener::modified()
{
    if (xlsSheet* sheet = chart->getSheet(); sheet != nullptr && sheet->getBook() != nullptr)
        sheet->getBook()->modified(true);
}

xlsShapeChart::xlsShapeChart(xlsSheet* sheet) : xlsShapeGroup(sheet, kChartShapeType, kChart)
{
    // Held here until the object is whole: a refused request unwinds with nothing unowned
    // (the destructor does not run for an object whose constructor did not finish).
    auto model = std::make_unique<xlsChartChart>();
    model->CreateInit(sheet);
    model->setDataSource(this);
    model->init();
    auto listener = std::make_unique<xlsSSChartListener>(this);
    model->addChartListener(listener.get());
    chart = model.release();
    sheetListener = listener.release();
    setShapeType(kChartShapeType);
}

xlsShapeChart::~xlsShapeChart()
{
    delete painter;
    delete chart;
    delete sheetListener;
    seriesData.clear(0, seriesData.getSize());
}

bool xlsShapeChart:: instanceof (int classNumber) const
{
    return classNumber == kClassChart || classNumber == kClassSpreadsheetObject;
}

void xlsShapeChart::init()
{
    xlsShapeGroup::init();
    setShapeType(kChartShapeType);
}

xlsGRObject* xlsShapeChart::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    return xlsCopied(new xlsShapeChart(sheet), this, info);
}

void xlsShapeChart::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* from = dynamic_cast<const xlsShapeChart*>(source);
    if (from == nullptr || from == this)
        return;
    xlsGRObject::copy(static_cast<const xlsGRObject*>(from));
    copyInfo = info;
    const_cast<xlsShapeChart*>(from)->copyInfo = info;
    seriesData.clear(0, seriesData.getSize());
    seriesData.setSize(from->seriesData.getSize(), true);
    for (int i = 0; i < from->seriesData.getSize(); ++i) {
        if (const xlsSeriesData* series = from->getSeriesData(i)) {
            // Put in its slot before it copies, so that a refusal unwinding the copy leaves it
            // owned; a slot the heap refused takes none.
            xlsSeriesData* made = createSeriesData(nullptr).release();
            seriesData.setObject(i, made);
            if (getSeriesData(i) != made) {
                delete made;
                continue;
            }
            made->copy(series, info);
        }
    }
    chart->copy(from->chart);
    useCachedValues = from->useCachedValues;
    cachedCategories = from->cachedCategories;
    cachedCategoriesNumeric = from->cachedCategoriesNumeric;
    externSheetName = from->externSheetName;
    seriesInRows = from->seriesInRows;
    dataInvalid = true;
    copyInfo = nullptr;
    const_cast<xlsShapeChart*>(from)->copyInfo = nullptr;
}

int xlsShapeChart::makeUnitShape(BRect /*box*/)
{
    xlsShapeInfo* polygon = makePolygon(5, 1, 0);
    static constexpr int kCorners[5][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    for (int i = 0; i < 5; ++i)
        polygon->set(i, kCorners[i][0], kCorners[i][1], i == 0 ? xlsShapeUnit::unitPolygon : xlsShapeUnit::unitPoint);
    setRcText(0, 0, 1000, 1000);
    return 1;
}

void xlsShapeChart::setFontsAsUsed() { chart->setFontsAsUsed(); }

void xlsShapeChart::setDefaults() { chart->setDefaults(); }

void xlsShapeChart::fixupFonts() { chart->fixupFonts(); }

void xlsShapeChart::fixupValueFormats() { chart->fixupValueFormats(); }

void xlsShapeChart::setValueFormatsAsUsed() { chart->setValueFormatsAsUsed(); }

int16_t xlsShapeChart::getChartType() const { return chart->getChartType(); }

void xlsShapeChart::setChartType(int16_t type)
{
    if (static_cast<uint16_t>(type) <= 11)
        chart->setChartType(type);
}

BString xlsShapeChart::getTitle() const
{
    return chart->getTitle() != nullptr ? chart->getTitle()->getText() : BString();
}

void xlsShapeChart::setTitle(const BString& text)
{
    if (chart->getTitle() != nullptr)
        chart->getTitle()->setText(text);
}

xlsCalCalcEngine* xlsShapeChart::calcEngine() const
{
    xlsSheet* sheet = getSheet();
    return sheet != nullptr && sheet->getBook() != nullptr ? xlsCalCalcEngine::startFor(sheet->getBook()) : nullptr;
}

void xlsShapeChart::invalidate()
{
    dataInvalid = true;
    chart->invalidateData();
}

bool xlsShapeChart::usesXValues() const { return chart->usesXValues(); }

bool xlsShapeChart::usesZValues() const { return chart->usesZValues(); }
