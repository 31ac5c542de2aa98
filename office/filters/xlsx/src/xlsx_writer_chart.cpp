// The chart part's frame: the chart space, the chart with its title and 3-D view and walls,
// the plot area's layout and the order of its chart groups and axes, the legend and the
// print settings.
#include "xlsx_writer_chart.h"

#include <utility>

#include "opc/xml_writer.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Child;
using xlsx_write::PlainNumber;

namespace {

constexpr int kDefaultStyle = 2;
// Location modes of a manual layout.
constexpr int kFactorMode = 1;
constexpr int kEdgeMode = 2;

const char* ModeName(int mode) { return mode == kEdgeMode ? "edge" : "factor"; }

bool BothAutomatic(const xlsPen* pen, const xlsBrush* brush)
{
    return (pen == nullptr || pen->isAuto()) && (brush == nullptr || brush->isAuto());
}

}  // namespace

CXlsxChartWriter::CXlsxChartWriter(xlsShapeChart* chart, CTqXmlWriter* xmlWriter, BString sheetName, xlsBook* book)
    : chart(chart), sheetName(std::move(sheetName)), xmlWriter(xmlWriter), book(book)
{}

void CXlsxChartWriter::init()
{
    currentElement = nullptr;
    chartElement = nullptr;
}

xlsChartChart* CXlsxChartWriter::model() const { return chart != nullptr ? chart->getChart() : nullptr; }

xlsPlot* CXlsxChartWriter::plot() const { return model() != nullptr ? model()->getPlot() : nullptr; }

int CXlsxChartWriter::chartType() const { return model() != nullptr ? model()->getChartType() : -1; }

bool CXlsxChartWriter::isDateAxis() const
{
    const xlsPlot* p = plot();
    const auto* scale =
        p != nullptr && p->xAxis != nullptr ? dynamic_cast<xlsCategoryScale*>(p->xAxis->getScale()) : nullptr;
    return scale != nullptr && scale->isDateAxis;
}

bool CXlsxChartWriter::hasSecondValueAxis() const { return plot() != nullptr && plot()->getYAxisCount() > 1; }

bool CXlsxChartWriter::isStockLike() const
{
    const xlsPlot* p = plot();
    return chartType() == xlsChartType::kCombination || (chartType() == xlsChartType::kLine && p != nullptr &&
                                                         p->highLowLine != nullptr && p->highLowLine->isVisible());
}

CTqXmlElement* CXlsxChartWriter::value(CTqXmlElement* parent, const char* name, const std::string& text)
{
    return Child(*xmlWriter, parent, name, {{"val", text}});
}

CTqXmlElement* CXlsxChartWriter::value(CTqXmlElement* parent, const char* name, int number)
{
    return value(parent, name, std::to_string(number));
}

int CXlsxChartWriter::createChartSpace(CTqXmlElement* root)
{
    init();
    createLang(root);
    createStyle(root);
    createChart(root);
    if (model() != nullptr) {
        createBackDropProps(root, model()->getChartArea());
    }
    createPrintSettings(root);
    return 1;
}

int CXlsxChartWriter::createLang(CTqXmlElement* parent)
{
    constexpr int kEngineCountry = 1;
    return Child(*xmlWriter, parent, "c:lang", {{"val", xlsLocalInfo::getLocaleName(kEngineCountry)}}) != nullptr;
}

int CXlsxChartWriter::createStyle(CTqXmlElement* parent)
{
    if (model() == nullptr || model()->getChartStyle() == kDefaultStyle) {
        return 0;
    }
    return value(parent, "c:style", model()->getChartStyle()) != nullptr;
}

int CXlsxChartWriter::createChart(CTqXmlElement* parent)
{
    chartElement = Child(*xmlWriter, parent, "c:chart");
    xlsChartChart* chartModel = model();
    if (chartElement == nullptr || chartModel == nullptr) {
        return 0;
    }
    chart->validateData();
    xlsTitle* title = chartModel->getTitle();
    createTitle(nullptr, title);
    if (title == nullptr || chartModel->autoTitleDeleted) {
        value(chartElement, "c:autoTitleDeleted", chartModel->autoTitleDeleted ? 1 : 0);
    }
    if (plot() != nullptr && plot()->is3D) {
        createView3D(chartElement);
    }
    createPlotArea(chartElement);
    createLegend(chartElement);
    createplotVisOnly(chartElement);
    createdispBlanksAs(chartElement);
    return 1;
}

int CXlsxChartWriter::createTitle(CTqXmlElement* parent, xlsTitle* title)
{
    if (title == nullptr || (parent == nullptr && !title->isVisible())) {
        return 0;
    }
    CTqXmlElement* element = Child(*xmlWriter, parent != nullptr ? parent : chartElement, "c:title");
    if (element == nullptr) {
        return 0;
    }
    if (title->getFontColorIndex() > 0 || !title->isDefaultTitleText()) {
        createRichText(Child(*xmlWriter, element, "c:tx"), title, parent != nullptr);
    }
    createlegendManualLayout(Child(*xmlWriter, element, "c:layout"), title->getLocation(), false);
    createBackDropProps(element, title);
    return 1;
}

int CXlsxChartWriter::createView3D(CTqXmlElement* parent)
{
    const xlsPlot* p = plot();
    CTqXmlElement* view = Child(*xmlWriter, parent, "c:view3D");
    if (p == nullptr || view == nullptr) {
        return 0;
    }
    // The model holds every setting, given or not; a reader's defaults would differ from
    // what the chart draws, so each is written.
    const xlsPlot3DView& v = p->view3D;
    value(view, "c:rotX", v.elevation);
    if (v.heightPercent != 100 || !v.autoScaling || !model()->isOOXMLBook()) {
        value(view, "c:hPercent", v.heightPercent);
    }
    value(view, "c:rotY", v.rotation);
    value(view, "c:depthPercent", v.depthPercent);
    value(view, "c:rAngAx", v.perspective ? 0 : 1);
    if (v.perspective) {
        value(view, "c:perspective", v.distance);
    }
    if (chartType() == xlsChartType::kPie) {
        return 1;
    }
    const std::pair<const char*, xlsBackDrop*> walls[] = {
        {"c:floor", p->categorySideArea},
        {"c:sideWall", p->valueSideArea != nullptr ? p->valueSideArea : p->plotArea},
        {"c:backWall", p->plotArea}};
    for (const auto& [name, backDrop] : walls) {
        CTqXmlElement* wall = Child(*xmlWriter, chartElement, name);
        value(wall, "c:thickness", 0);
        createBackDropProps(wall, backDrop);
    }
    return 1;
}

int CXlsxChartWriter::createPlotArea(CTqXmlElement* parent)
{
    xlsPlot* p = plot();
    currentElement = Child(*xmlWriter, parent, "c:plotArea");
    if (p == nullptr || currentElement == nullptr) {
        return 0;
    }
    CTqXmlElement* area = currentElement;
    createLayout(area);
    const int type = chartType();
    switch (type) {
        case xlsChartType::kColumn:
        case xlsChartType::kBar: createbarChart(area); break;
        case xlsChartType::kLine:
            if (isStockLike()) {
                createstockChart(area);
            } else {
                createlineChart(area);
            }
            break;
        case xlsChartType::kCombination: createstockChart(area); break;
        case xlsChartType::kArea: createareaChart(area); break;
        case xlsChartType::kPie: createpieChart(area); break;
        case xlsChartType::kDoughnut: createdoughnutChart(area); break;
        case xlsChartType::kScatter: createscatterChart(area); break;
        case xlsChartType::kBubble: createbubbleChart(area); break;
        case xlsChartType::kRadar: createradarChart(area); break;
        case xlsChartType::kSurface: createsurfaceChart(area); break;
        default: break;  // a step line has no chart group of the format's
    }
    if (type == xlsChartType::kCombination) {
        const auto category = isDateAxis() ? &CXlsxChartWriter::createdateAx : &CXlsxChartWriter::createcatAx;
        (this->*category)(area, kCategoryAxis);
        createvalAx(area, kValueAxis);
        if (hasSecondValueAxis()) {
            createvalAx(area, kSecondValueAxis);
            (this->*category)(area, kSecondCategoryAxis);
        }
    } else if (xlsChartChart::usesAxes(static_cast<int16_t>(type))) {
        if (isDateAxis()) {
            createdateAx(area, kCategoryAxis);
        } else if (type == xlsChartType::kScatter || type == xlsChartType::kBubble) {
            createvalAx(area, kCategoryAxis);
        } else {
            createcatAx(area, kCategoryAxis);
        }
        createvalAx(area, kValueAxis);
        if (p->is3D && p->zAxis != nullptr) {
            createserAx(area);
        }
    }
    createBackDropProps(area, p->plotArea);
    return 1;
}

int CXlsxChartWriter::createLayout(CTqXmlElement* parent)
{
    CTqXmlElement* layout = Child(*xmlWriter, parent, "c:layout");
    if (layout == nullptr) {
        return 0;
    }
    createPlotManualLayout(layout);
    return 1;
}

int CXlsxChartWriter::createPlotManualLayout(CTqXmlElement* layout)
{
    const xlsLocation* at = plot() != nullptr ? plot()->location : nullptr;
    if (at == nullptr || (at->isAuto() && (at->wXMode == 0 || at->wYMode == 0)) ||
        (at->wXMode == 0 && at->wYMode == 0) || (at->x == 0 && at->y == 0 && at->dx == 0 && at->dy == 0)) {
        return 0;
    }
    CTqXmlElement* manual = Child(*xmlWriter, layout, "c:manualLayout");
    createLayoutTaget(manual);
    const int modes[] = {at->wXMode, at->wYMode};
    for (const int mode : modes) {
        if (mode != kFactorMode && mode != kEdgeMode) {
            return 1;
        }
    }
    createManXMode(manual, at->wXMode);
    createManYMode(manual, at->wYMode);
    createManXPos(manual, at->x);
    createManYPos(manual, at->y);
    createManWPos(manual, at->dx);
    createManHPos(manual, at->dy);
    return 1;
}

int CXlsxChartWriter::createLayoutTaget(CTqXmlElement* manual)
{
    const xlsLocation* at = plot() != nullptr ? plot()->location : nullptr;
    return at != nullptr && value(manual, "c:layoutTarget", at->innerTarget ? "inner" : "outer") != nullptr;
}

int CXlsxChartWriter::createManXMode(CTqXmlElement* manual, int mode)
{
    return value(manual, "c:xMode", ModeName(mode)) != nullptr;
}

int CXlsxChartWriter::createManYMode(CTqXmlElement* manual, int mode)
{
    return value(manual, "c:yMode", ModeName(mode)) != nullptr;
}

int CXlsxChartWriter::createManXPos(CTqXmlElement* manual, double x)
{
    return value(manual, "c:x", PlainNumber(x)) != nullptr;
}

int CXlsxChartWriter::createManYPos(CTqXmlElement* manual, double y)
{
    return value(manual, "c:y", PlainNumber(y)) != nullptr;
}

int CXlsxChartWriter::createManWPos(CTqXmlElement* manual, double w)
{
    return value(manual, "c:w", PlainNumber(w)) != nullptr;
}

int CXlsxChartWriter::createManHPos(CTqXmlElement* manual, double h)
{
    return value(manual, "c:h", PlainNumber(h)) != nullptr;
}

int CXlsxChartWriter::createlegendManualLayout(CTqXmlElement* layout, xlsLocation* at, bool legend)
{
    if (layout == nullptr || at == nullptr) {
        return 0;
    }
    const bool automatic = at->isAuto() || (legend && model()->getLegend()->autoFlag != 0);
    const bool noModes = at->wXMode == 0 && at->wYMode == 0;
    const bool nowhere = at->x == 0 && at->y == 0 && at->dx == 0 && at->dy == 0;
    const bool wanted =
        legend ? !(automatic && (at->wXMode == 0 || at->wYMode == 0)) && !noModes && !nowhere
               : (at->wXMode != 0 && at->wYMode != 0) || (at->x != 0 && at->y != 0 && at->dx != 0 && at->dy != 0);
    if (!wanted) {
        return 0;
    }
    double w = at->dx;
    double h = at->dy;
    if (at->wXMode == kEdgeMode && at->wYMode == kEdgeMode && at->wWidthMode == kEdgeMode &&
        at->wHeightMode == kEdgeMode) {
        w -= at->x;
        h -= at->y;
    }
    CTqXmlElement* manual = Child(*xmlWriter, layout, "c:manualLayout");
    createManXMode(manual, at->wXMode);
    createManYMode(manual, at->wYMode);
    createManXPos(manual, at->x);
    createManYPos(manual, at->y);
    if (legend || (at->wWidthMode != 0 && at->wHeightMode != 0)) {
        createManWPos(manual, w);
        createManHPos(manual, h);
    }
    return 1;
}

int CXlsxChartWriter::createLegend(CTqXmlElement* parent)
{
    xlsLegend* legend = model() != nullptr ? model()->getLegend() : nullptr;
    if (legend == nullptr || !legend->isVisible()) {
        return 0;
    }
    currentElement = Child(*xmlWriter, parent, "c:legend");
    if (currentElement == nullptr) {
        return 0;
    }
    static const char* const kPositions[] = {"b", "tr", "t", "r", "l"};
    const int16_t at = legend->getPlacement();
    value(currentElement, "c:legendPos", at >= 0 && at <= 4 ? kPositions[at] : "");
    createLegendEntries(currentElement);
    createlegendManualLayout(Child(*xmlWriter, currentElement, "c:layout"), legend->getLocation(), true);
    createBackDropProps(currentElement, legend);
    createTextProps(currentElement, legend);
    return 1;
}

int CXlsxChartWriter::createLegendEntries(CTqXmlElement* legend)
{
    xlsPlot* p = plot();
    if (p == nullptr) {
        return 0;
    }
    constexpr uint16_t kHiddenEntry = 1;
    const auto entry = [&](int index, const _LegendException* exception) {
        CTqXmlElement* element = Child(*xmlWriter, legend, "c:legendEntry");
        createidx(element, index);
        if ((exception->flags & kHiddenEntry) != 0) {
            value(element, "c:delete", 1);
        } else if (exception->label != nullptr) {
            createTextProps(element, exception->label);
        }
    };
    const int type = chartType();
    if (type == xlsChartType::kPie || type == xlsChartType::kSurface) {
        const xlsSeries* first = p->getOrderedSeriesCount() > 0 ? p->getOrderedSeries(0) : nullptr;
        for (const _LegendException* exception :
             first != nullptr ? first->legendExceptions : std::vector<_LegendException*>()) {
            if (exception != nullptr) {
                entry(exception->entry, exception);
            }
        }
        return 1;
    }
    for (int i = 0; i < p->getOrderedSeriesCount(); ++i) {
        const xlsSeries* series = p->getOrderedSeries(i);
        if (series != nullptr && !series->legendExceptions.empty() && series->legendExceptions.front() != nullptr) {
            entry(i, series->legendExceptions.front());
        }
    }
    return 1;
}

int CXlsxChartWriter::createplotVisOnly(CTqXmlElement* parent) { return value(parent, "c:plotVisOnly", 1) != nullptr; }

int CXlsxChartWriter::createdispBlanksAs(CTqXmlElement* parent)
{
    const xlsPlot* p = plot();
    if (p == nullptr || (p->blanksAs != 0 && p->blanksAs != 1)) {
        return 0;
    }
    return value(parent, "c:dispBlanksAs", p->blanksAs == 0 ? "gap" : "zero") != nullptr;
}

int CXlsxChartWriter::createPrintSettings(CTqXmlElement* parent)
{
    CTqXmlElement* settings = Child(*xmlWriter, parent, "c:printSettings");
    Child(*xmlWriter, settings, "c:headerFooter");
    Child(*xmlWriter, settings, "c:pageMargins",
          {{"b", "0.75"}, {"l", "0.7"}, {"r", "0.7"}, {"t", "0.75"}, {"header", "0.3"}, {"footer", "0.3"}});
    return Child(*xmlWriter, settings, "c:pageSetup") != nullptr;
}

int CXlsxChartWriter::createBackDropProps(CTqXmlElement* parent, xlsBackDrop* backDrop, bool withShadow)
{
    if (backDrop == nullptr || BothAutomatic(backDrop->getPen(), backDrop->getBrush())) {
        return 0;
    }
    return createShapeProps(parent, backDrop->getPen(), backDrop->getBrush(),
                            withShadow ? backDrop->getShadow() : nullptr);
}
