// What the chart tests share: a chart object's model in the chart judge's lines, the first
// chart of a sheet and the workbooks of the chart corpus.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formula_fixture.h"
#include "sheet_text.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace chart_testing {

using formula_testing::ValueText;

inline xlsShapeChart* FirstChart(xlsSheet* sheet)
{
    for (xlsGRObject* object = sheet->getObjList()->getFirstObj(); object != nullptr;
         object = object->getNextObject()) {
        if (auto* chart = dynamic_cast<xlsShapeChart*>(object)) {
            return chart;
        }
    }
    return nullptr;
}

// A data label's show flags, placement, alignment and angle.
inline std::string LabelText(const xlsDataLabel* label)
{
    return std::to_string(label->showFlags) + " at " + std::to_string(label->position) + " align " +
           std::to_string(label->hAlign) + " " + std::to_string(label->vAlign) + " angle " +
           std::to_string(label->GetAngle());
}

inline std::string PointText(xlsShapeChart* chart, int series, int point, int slot)
{
    xlsBaseArray out;
    out.setSize(slot + 1, true);
    chart->getData(series, point, &out);
    return ValueText(static_cast<xlsValue*>(out.getObject(slot)));
}

// The reader's account of a chart in the judge's lines.
inline std::string Dump(xlsShapeChart* object)
{
    std::string out;
    xlsChartChart* chart = object->getChart();
    out += "type " + std::to_string(chart->getChartType()) + "\n";
    if (chart->getLegend()->isVisible()) {
        xlsLegend* legend = chart->getLegend();
        out += "legend " + std::to_string(legend->getPlacement()) + "\n";
        if (legend->hasStoredPosition) {
            out += "legend-stored " + std::to_string(legend->getLocation()->m_x) + " " +
                   std::to_string(legend->getLocation()->m_y) + "\n";
        }
        out += "legend-auto " + std::to_string(legend->autoFlag) + "\n";
    }
    out += "title " + Utf8(chart->getTitle()->getText()) + "\n";
    out += "sheet " + std::to_string(object->getSheet()->getIndex()) + "\n";
    xlsPlot* plot = chart->getPlot();
    out += std::string("vary ") + (plot->varyColors ? "1" : "0") + "\n";
    if (plot->getXAxis() != nullptr && plot->getXAxis()->title != nullptr) {
        out += "axis-title 0 " + Utf8(plot->getXAxis()->title->getText()) + "\n";
    }
    xlsYAxis* values = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    if (values != nullptr && values->title != nullptr) {
        out += "axis-title 1 " + Utf8(values->title->getText()) + "\n";
    }
    if (values != nullptr && !values->formatLinked) {
        if (const xlsValueFormat* format = object->getValueFormat(values->valueFormatIndex)) {
            xlsCharBuffer code;
            format->unparse(nullptr, 0, &code);
            out += "value-format " + Utf8(code.toString()) + "\n";
        }
    }
    if (auto* scale = values != nullptr ? dynamic_cast<xlsValueScale*>(values->getScale()) : nullptr) {
        out += std::string("log ") + (scale->logarithmic ? "1" : "0") + "\n";
    }
    if (plot->is3D) {
        const xlsPlot3DView& view = plot->view3D;
        out += "3d rotation " + std::to_string(view.rotation) + " elevation " + std::to_string(view.elevation) +
               " perspective " + std::to_string(view.perspective) + " depth " + std::to_string(view.depthPercent) +
               " gap " + std::to_string(view.gapDepth) + " flags " + std::to_string(view.flags) + "\n";
    }
    // The drop, high-low, series and leader lines shown.
    std::string lines;
    for (const xlsLine* line :
         {static_cast<const xlsLine*>(plot->dropLine), static_cast<const xlsLine*>(plot->highLowLine),
          static_cast<const xlsLine*>(plot->seriesLine), static_cast<const xlsLine*>(plot->labelLine)}) {
        lines += line != nullptr && line->isVisible() ? "1" : "0";
    }
    if (lines != "0000") {
        out += "lines " + lines + "\n";
    }
    if (plot->upDownBarsVisible) {
        out += "up-down-bars gap " + std::to_string(plot->categoryGapRatio) + "\n";
    }
    if (chart->getChartType() == xlsChartType::kSurface && values != nullptr) {
        out += "bands " + std::to_string(values->getScale()->getMajorDivisions()) + "\n";
    }
    // A plot placed by hand: its layout's modes and fractions.
    for (const auto& [what, at] :
         {std::pair{"plot-layout", plot->location}, std::pair{"legend-layout", chart->getLegend()->getLocation()}}) {
        if (at->wXMode != 0) {
            out += std::string(what) + " " + std::to_string(at->wXMode) + " " + std::to_string(at->x) + " " +
                   std::to_string(at->y) + " " + std::to_string(at->dx) + " " + std::to_string(at->dy) + "\n";
        }
    }
    object->validateData();
    chart->validateData();  // the model's series take their names from the data
    for (int s = 0; s < object->getSeriesCount(); ++s) {
        xlsSeriesData* data = object->getSeriesData(s);
        if (data == nullptr) {
            continue;
        }
        const int syntax = xlsSeriesData::kFileSyntax;
        out += "series " + std::to_string(s) + " name=" + Utf8(data->getNameFormula(syntax)) +
               " values=" + Utf8(object->getYValueFormula(s)) + " categories=" + Utf8(object->getXValueFormula(s)) +
               " sizes=" + Utf8(object->getZValueFormula(s)) + "\n";
        std::string values = "values " + std::to_string(s) + " ";
        std::string categories = "categories " + std::to_string(s) + " ";
        for (int p = 0; p < object->getDataPointCount(s); ++p) {
            values += (p > 0 ? "\t" : "") + PointText(object, s, p, 0);
            categories += (p > 0 ? "\t" : "") + PointText(object, s, p, 1);
        }
        out += values + "\n" + categories + "\n";
        if (xlsSeries* series = plot->getSeries(s)) {
            out += "shown " + std::to_string(s) + " " + Utf8(series->getFullName()) + "\n";
            out += "line-style " + std::to_string(s) + " " + std::to_string(series->smoothing) + "\n";
            // A shaded fill, as a gradient frame gives it.
            const xlsBrush* fill = series->getBackDrop() != nullptr ? series->getBackDrop()->getBrush() : nullptr;
            if (fill != nullptr && fill->getPattern() >= 62) {
                out += "shade " + std::to_string(s) + " " + std::to_string(fill->getPattern()) + " " +
                       std::to_string(fill->getGradientVariant()) + " " +
                       std::to_string(fill->getGradientSubVariant()) + "\n";
            }
            if (series->getDataLabel() != nullptr && series->getDataLabel()->isVisible()) {
                out += "label " + std::to_string(s) + " " + LabelText(series->getDataLabel()) + "\n";
            }
            for (int p = 0; p < series->getDataPointCount(); ++p) {
                xlsDataPoint* point = series->findDataPoint(p);
                if (point != nullptr && point->explosion != 0) {
                    out += "explosion " + std::to_string(s) + " " + std::to_string(p) + " " +
                           std::to_string(point->explosion) + "\n";
                }
                if (point != nullptr && point->getLabel() != nullptr && point->getLabel()->hasOwnSettings) {
                    out += "point-label " + std::to_string(s) + " " + std::to_string(p) + " " +
                           LabelText(point->getLabel()) + "\n";
                }
            }
        }
    }
    return out;
}

inline std::vector<std::string> CorpusBooks(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace chart_testing
