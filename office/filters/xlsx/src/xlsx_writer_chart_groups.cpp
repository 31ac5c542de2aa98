// The chart part's chart groups: the element of each chart type with its options, its series
// and the ids of the axes it is drawn against.
#include <algorithm>
#include <string>

#include "opc/xml_writer.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "xlsx_writer_chart.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Child;

namespace {

constexpr int kFilledRadar = 4;
constexpr int kSizesByWidth = 2;
constexpr int kSmoothedScatter = 2;
constexpr int16_t kBarOfPie = 2;

}  // namespace

CTqXmlElement* CXlsxChartWriter::groupElement(CTqXmlElement* parent, const char* flat, const char* solid)
{
    return Child(*xmlWriter, parent, plot()->is3D ? solid : flat);
}

int CXlsxChartWriter::createaxId(CTqXmlElement* parent, int id) { return value(parent, "c:axId", id) != nullptr; }

int CXlsxChartWriter::createPrimaryAxisIds(CTqXmlElement* group)
{
    createaxId(group, kCategoryAxis);
    return createaxId(group, kValueAxis);
}

int CXlsxChartWriter::createGroupAxisIds(CTqXmlElement* group)
{
    const xlsPlot* p = plot();
    if (p == nullptr || group == nullptr) {
        return 0;
    }
    if (p->xAxis != nullptr) {
        createaxId(group, kCategoryAxis);
    }
    if (p->getYAxisCount() > 0) {
        createaxId(group, kValueAxis);
    }
    if (p->zAxis != nullptr) {
        createaxId(group, kSeriesAxis);
    }
    return 1;
}

int CXlsxChartWriter::creategrouping(CTqXmlElement* parent, bool bars)
{
    const xlsPlot* p = plot();
    const char* grouping = "standard";
    if (p->stacked) {
        grouping = p->percent ? "percentStacked" : "stacked";
    } else if (p->percent) {
        grouping = "";  // marked 100 percent but not stacked: the format has no word for it
    } else if (bars && (!p->is3D || p->view3D.clustered)) {
        grouping = "clustered";
    }
    return value(parent, "c:grouping", grouping) != nullptr;
}

int CXlsxChartWriter::createbarDir(CTqXmlElement* parent)
{
    const bool columns = chartType() == xlsChartType::kColumn || chartType() == xlsChartType::kCombination;
    return value(parent, "c:barDir", columns ? "col" : "bar") != nullptr;
}

int CXlsxChartWriter::createoverlap(CTqXmlElement* parent)
{
    // The model keeps the bars' overlap negated, as the binary format stores it; 3-D bars
    // stand apart in depth and have none.
    const int overlap = -plot()->barGapRatio;
    return overlap != 0 && !plot()->is3D && value(parent, "c:overlap", overlap) != nullptr;
}

int CXlsxChartWriter::createshape(CTqXmlElement* parent)
{
    static const char* const kShapes[] = {"box", "cone", "coneToMax", "cylinder", "pyramid", "pyramidToMax"};
    const int shape = plot()->barShape;
    return plot()->is3D && value(parent, "c:shape", shape >= 0 && shape <= 5 ? kShapes[shape] : "box") != nullptr;
}

int CXlsxChartWriter::creategapWidth(CTqXmlElement* parent, int gap)
{
    return value(parent, "c:gapWidth", gap) != nullptr;
}

int CXlsxChartWriter::createvaryColors(CTqXmlElement* parent)
{
    return plot()->varyColors && value(parent, "c:varyColors", 1) != nullptr;
}

int CXlsxChartWriter::createfirstSliceAng(CTqXmlElement* parent)
{
    return value(parent, "c:firstSliceAng", plot()->startAngle) != nullptr;
}

int CXlsxChartWriter::createholeSize(CTqXmlElement* parent)
{
    return value(parent, "c:holeSize", plot()->doughnutPercent) != nullptr;
}

int CXlsxChartWriter::createofPieType(CTqXmlElement* parent)
{
    return value(parent, "c:ofPieType", plot()->pieOfPie.kind == kBarOfPie ? "bar" : "pie") != nullptr;
}

int CXlsxChartWriter::createsplitPos(CTqXmlElement* parent)
{
    return value(parent, "c:splitPos", plot()->pieOfPie.splitPosition) != nullptr;
}

int CXlsxChartWriter::createsecondPieSize(CTqXmlElement* parent)
{
    return value(parent, "c:secondPieSize", plot()->pieOfPie.secondSize) != nullptr;
}

int CXlsxChartWriter::createserLines(CTqXmlElement* parent)
{
    return Child(*xmlWriter, parent, "c:serLines") != nullptr;
}

int CXlsxChartWriter::createhiLowLines(CTqXmlElement* parent)
{
    return Child(*xmlWriter, parent, "c:hiLowLines") != nullptr;
}

int CXlsxChartWriter::createupDownBars(CTqXmlElement* parent)
{
    if (!plot()->upDownBarsVisible) {
        return 0;
    }
    CTqXmlElement* bars = Child(*xmlWriter, parent, "c:upDownBars");
    creategapWidth(bars, plot()->categoryGapRatio);
    Child(*xmlWriter, bars, "c:upBars");
    return Child(*xmlWriter, bars, "c:downBars") != nullptr;
}

int CXlsxChartWriter::createmarkerVal(CTqXmlElement* parent) { return value(parent, "c:marker", 1) != nullptr; }

int CXlsxChartWriter::createscatterStyle(CTqXmlElement* parent)
{
    xlsPlot* p = plot();
    const xlsSeries* first = p->getSeriesCount() > 0 ? p->findSeries(0) : nullptr;
    if (first == nullptr) {
        return 0;
    }
    return value(parent, "c:scatterStyle", first->smoothing == kSmoothedScatter ? "smoothMarker" : "lineMarker") !=
           nullptr;
}

int CXlsxChartWriter::createradarStyle(CTqXmlElement* parent)
{
    return value(parent, "c:radarStyle", plot()->radarKind == kFilledRadar ? "filled" : "marker") != nullptr;
}

int CXlsxChartWriter::createbubbleScale(CTqXmlElement* parent)
{
    return value(parent, "c:bubbleScale", plot()->bubbleSizeRatio) != nullptr;
}

int CXlsxChartWriter::createsizeRepresents(CTqXmlElement* parent)
{
    return plot()->bubbleSizeKind == kSizesByWidth && value(parent, "c:sizeRepresents", "w") != nullptr;
}

int CXlsxChartWriter::createshowNegBubbles(CTqXmlElement* parent)
{
    return plot()->showNegativeBubbles && value(parent, "c:showNegBubbles", 1) != nullptr;
}

int CXlsxChartWriter::createwireFrame(CTqXmlElement* parent)
{
    return value(parent, "c:wireframe", plot()->surfaceWireframe ? 1 : 0) != nullptr;
}

int CXlsxChartWriter::createbarChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = groupElement(parent, "c:barChart", "c:bar3DChart");
    if (group == nullptr) {
        return 0;
    }
    createbarDir(group);
    creategrouping(group, true);
    createser(group);
    if (plot()->categoryGapRatio > 0) {
        creategapWidth(group, plot()->categoryGapRatio);
    }
    createoverlap(group);
    createshape(group);
    return createGroupAxisIds(group);
}

int CXlsxChartWriter::createlineChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = groupElement(parent, "c:lineChart", "c:line3DChart");
    if (group == nullptr) {
        return 0;
    }
    creategrouping(group, false);
    createser(group);
    if (!plot()->is3D) {
        createmarkerVal(group);
    }
    return createGroupAxisIds(group);
}

int CXlsxChartWriter::createareaChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = groupElement(parent, "c:areaChart", "c:area3DChart");
    if (group == nullptr) {
        return 0;
    }
    creategrouping(group, false);
    createser(group);
    const xlsPlot* p = plot();
    if (p->xAxis != nullptr) {
        createaxId(group, kCategoryAxis);
    }
    if (p->getYAxisCount() > 0) {
        createaxId(group, kValueAxis);
    }
    if (p->zAxis != nullptr) {
        createaxId(group, kSeriesAxis);
    } else if (p->is3D) {
        createaxId(group, 0);
    }
    return 1;
}

int CXlsxChartWriter::createpieChart(CTqXmlElement* parent)
{
    const xlsPlot* p = plot();
    if (p->isPieOfPie()) {
        CTqXmlElement* group = Child(*xmlWriter, parent, "c:ofPieChart");
        createofPieType(group);
        createvaryColors(group);
        createser(group);
        creategapWidth(group, p->pieOfPie.gap);
        createsplitPos(group);
        createsecondPieSize(group);
        return createserLines(group);
    }
    CTqXmlElement* group = Child(*xmlWriter, parent, p->is3D ? "c:pie3DChart" : "c:pieChart");
    createvaryColors(group);
    createser(group);
    return p->is3D || createfirstSliceAng(group);
}

int CXlsxChartWriter::createdoughnutChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = Child(*xmlWriter, parent, "c:doughnutChart");
    createvaryColors(group);
    createser(group);
    createfirstSliceAng(group);
    return createholeSize(group);
}

int CXlsxChartWriter::createscatterChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = Child(*xmlWriter, parent, "c:scatterChart");
    createscatterStyle(group);
    createser(group);
    return createPrimaryAxisIds(group);
}

int CXlsxChartWriter::createradarChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = Child(*xmlWriter, parent, "c:radarChart");
    createradarStyle(group);
    createser(group);
    return createPrimaryAxisIds(group);
}

int CXlsxChartWriter::createbubbleChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = Child(*xmlWriter, parent, "c:bubbleChart");
    createser(group);
    createbubbleScale(group);
    createshowNegBubbles(group);
    createsizeRepresents(group);
    return createPrimaryAxisIds(group);
}

int CXlsxChartWriter::createsurfaceChart(CTqXmlElement* parent)
{
    CTqXmlElement* group = Child(*xmlWriter, parent, plot()->surfaceTopView ? "c:surfaceChart" : "c:surface3DChart");
    createwireFrame(group);
    createser(group);
    createbandFmts(group);
    return createGroupAxisIds(group);
}

int CXlsxChartWriter::createbandFmts(CTqXmlElement* parent)
{
    const xlsPlot* p = plot();
    const xlsSeries* first = p->getOrderedSeriesCount() > 0 ? p->getOrderedSeries(0) : nullptr;
    CTqXmlElement* bands = Child(*xmlWriter, parent, "c:bandFmts");
    if (first == nullptr || bands == nullptr) {
        return 0;
    }
    for (const _LegendException* exception : first->legendExceptions) {
        if (exception == nullptr) {
            continue;
        }
        CTqXmlElement* band = Child(*xmlWriter, bands, "c:bandFmt");
        createidx(band, exception->entry);
        createBackDropProps(band, exception->label);
    }
    return 1;
}

int CXlsxChartWriter::createstockChart(CTqXmlElement* parent)
{
    xlsPlot* p = plot();
    const bool highLow = p->highLowLine != nullptr && p->highLowLine->isVisible();
    if (chartType() == xlsChartType::kLine) {
        CTqXmlElement* group = Child(*xmlWriter, parent, "c:stockChart");
        createser(group);
        createhiLowLines(group);
        createupDownBars(group);
        return createGroupAxisIds(group);
    }
    // A combination chart: the series drawn as bars on the primary axes form one group, those
    // drawn otherwise another, on the secondary axes when the plot has them.
    CTqXmlElement* bars = groupElement(parent, "c:barChart", "c:bar3DChart");
    createbarDir(bars);
    creategrouping(bars, true);
    int split = 0;
    while (split < p->getOrderedSeriesCount() && p->getOrderedSeries(split) != nullptr &&
           p->getOrderedSeries(split)->seriesType != xlsChartType::kLine &&
           p->getOrderedSeries(split)->getYAxisIndex() == 0) {
        ++split;
    }
    split = std::max(split, 1);
    if (model()->getChartStyle() == 47) {
        // This style's volume bars keep their own fill only when it is not the style's.
        constexpr int32_t kStyleVolumeFill = 21;
        xlsSeries* volume = p->getOrderedSeries(0);
        xlsBrush* brush =
            volume != nullptr && volume->getBackDrop() != nullptr ? volume->getBackDrop()->getBrush() : nullptr;
        if (brush != nullptr && !brush->isAuto() && brush->getFillColor() == kStyleVolumeFill) {
            brush->setAuto(true);
        }
    }
    createser(bars, 0, split, 0);
    createoverlap(bars);
    createshape(bars);
    createGroupAxisIds(bars);
    if (split >= p->getOrderedSeriesCount()) {
        return 1;
    }
    CTqXmlElement* lines = Child(*xmlWriter, parent, highLow ? "c:stockChart" : "c:lineChart");
    if (!highLow) {
        creategrouping(lines, false);
    }
    createser(lines, split, -1, split);
    if (highLow) {
        createhiLowLines(lines);
    }
    createupDownBars(lines);
    if (!highLow) {
        createmarkerVal(lines);
    }
    const bool secondary = hasSecondValueAxis();
    createaxId(lines, secondary ? kSecondCategoryAxis : kCategoryAxis);
    createaxId(lines, secondary ? kSecondValueAxis : kValueAxis);
    if (p->zAxis != nullptr) {
        createaxId(lines, kSeriesAxis);
    }
    return 1;
}
