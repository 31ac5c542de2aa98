// DrawingML chart parts: the bytes as a chart part read into the chart-space import model,
// then every record walked as its users walk it: the chart's title, legend, walls and 3-D
// view, each chart group's type, colours and axes looked up by id, each series' kind, data
// sources with their formulas and cached points, points, labels, markers, trend lines and error
// bars; then the model converted into a sheet's chart and its data validated. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>

#include "chartimport/xlsx_chart_import_series.h"
#include "harness.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "support/engine_pictures.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"

namespace {

volatile size_t g_seen = 0;

void See(const BString& text) { g_seen = g_seen + static_cast<size_t>(text.length()); }

template <class Data>
void WalkPoints(const Data* data)
{
    if (data == nullptr) {
        return;
    }
    g_seen = g_seen + static_cast<size_t>(data->pointCount & 0xFF);
    for (const auto& point : data->points) {
        See(point->value);
        g_seen = g_seen + static_cast<size_t>(point->index & 0xFF);
    }
}

void WalkSource(const BCOfficeXAxDataSource* source)
{
    if (source == nullptr) {
        return;
    }
    WalkPoints(source->numberLiteral.get());
    WalkPoints(source->stringLiteral.get());
    if (source->numberReference != nullptr) {
        See(source->numberReference->formula);
        WalkPoints(source->numberReference->cache.get());
    }
    if (source->stringReference != nullptr) {
        See(source->stringReference->formula);
        WalkPoints(source->stringReference->cache.get());
    }
}

void WalkSource(const BCOfficeXNumDataSource* source)
{
    if (source != nullptr) {
        WalkPoints(source->numberLiteral.get());
        if (source->numberReference != nullptr) {
            See(source->numberReference->formula);
            WalkPoints(source->numberReference->cache.get());
        }
    }
}

void WalkLabels(const BCOfficeXDataLabels* labels)
{
    if (labels == nullptr) {
        return;
    }
    See(labels->separator);
    for (const auto& label : labels->labels) {
        See(label->separator);
        g_seen = g_seen + label->index + label->position;
    }
}

void WalkSeries(const BCOfficeXSeriesTypeBase& series)
{
    g_seen = g_seen + static_cast<size_t>(series.GetType());
    WalkSource(series.GetCatAxDataSource());
    WalkSource(series.GetxValAxDataSource());
    WalkSource(series.GetyValAxDataSource());
    WalkSource(series.GetNumValAxDataSource());
    if (series.text != nullptr) {
        See(series.text->value);
        if (series.text->stringReference != nullptr) {
            WalkPoints(series.text->stringReference->cache.get());
        }
    }
    WalkLabels(series.dataLabels.get());
    for (const auto& point : series.dataPoints) {
        g_seen = g_seen + point->index + (point->marker != nullptr ? point->marker->symbol : 0u);
    }
    if (const auto* bubble = dynamic_cast<const BCOfficeXBubbleSeries*>(&series)) {
        WalkSource(bubble->bubbleSize.get());
    }
    if (const auto* line = dynamic_cast<const BCOfficeXLineSeries*>(&series)) {
        if (line->trendline != nullptr) {
            See(line->trendline->name);
        }
        if (line->errorBars != nullptr) {
            WalkSource(line->errorBars->plus.get());
            WalkSource(line->errorBars->minus.get());
        }
    }
}

void WalkPlotArea(const BCOfficeXPlotArea& plot)
{
    for (const auto& group : plot.chartTypes) {
        g_seen = g_seen + static_cast<size_t>(group->GetChartType()) + (group->GetVaryColors() ? 1 : 0);
        if (const std::vector<uint32_t>* ids = group->GetAxIDs()) {
            for (const uint32_t id : *ids) {
                if (const BCOfficeXAxShared* axis = plot.FindAxis(id)) {
                    g_seen = g_seen + static_cast<size_t>(axis->GetType());
                    if (axis->numberFormat != nullptr) {
                        See(axis->numberFormat->formatCode);
                    }
                }
            }
        }
        WalkLabels(group->dataLabels.get());
        for (const auto& series : group->series) {
            WalkSeries(*series);
        }
    }
}

// The part as a sheet's chart reads it: converted into the chart model on the first sheet of a
// new book, then its data validated as a drawing of it does.
void ConvertOntoASheet(const BCOfficeXChartSpace& space)
{
    xlsxBook book(nullptr);
    xlsCalCalcEngine::startFor(&book);
    book.init(true);
    if (book.getSheetCount() == 0) {
        return;
    }
    xlsxShapeChart chart(book.getSheet(0), &book.package());
    chart.setBook(&book);
    chart.ReadXlsxChart(&space, _TqRect{0, 0, 4000, 4000});
    chart.validateData();
    g_seen = g_seen + static_cast<size_t>(chart.getSeriesCount());
}

}  // namespace

int FuzzChartPart(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        BCOfficeXChartSpace space(nullptr);
        ParseChartSpaceText(&space, reinterpret_cast<const char*>(data), size, "/xl/charts/chart1.xml");
        const BCOfficeXChart& chart = *space.chart;
        if (chart.legend != nullptr) {
            g_seen = g_seen + chart.legend->entries.size() + chart.legend->legendPos;
        }
        if (chart.title != nullptr && chart.title->text != nullptr && chart.title->text->stringReference != nullptr) {
            WalkPoints(chart.title->text->stringReference->cache.get());
        }
        if (chart.plotArea != nullptr) {
            WalkPlotArea(*chart.plotArea);
        }
        if (space.externalData != nullptr) {
            See(space.externalData->relationshipId);
        }
        ConvertOntoASheet(space);
    });
    return 0;
}
