// A chart given the wizard's type and settings: the chart group's stacking, clustering and
// 3-D flags, the axes, series formats, titles and legend each type asks for; and, before an
// existing chart changes type, what the old type leaves behind that the new one must not keep.
#include <cstdint>
#include <initializer_list>

#include "chart_wizard_terms.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_pen.h"

namespace {

using namespace chart_wizard;  // NOLINT(google-build-using-namespace)

constexpr int kCategoryScale = 0;
constexpr int kValueScale = 1;
// The drawing-store colour index of the wizard's frame and axis lines, and of series lines.
constexpr int32_t kFrameColour = 23;
constexpr int32_t kSeriesLineWeight = 15;

bool Among(int16_t value, std::initializer_list<int16_t> values)
{
    for (int16_t v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// The category axis's "value axis crosses between categories" flag, where it has categories.
void SetBetweenCategories(xlsPlot* plot, bool on)
{
    if (auto* categories = dynamic_cast<xlsCategoryScale*>(plot->getXAxis()->getScale())) {
        categories->crossBetween = on;
    }
}

template <typename Each>
void ForEverySeries(xlsPlot* plot, Each each)
{
    for (int i = 0; i < plot->getSeriesCount(); ++i) {
        if (xlsSeries* series = plot->findSeries(i)) {
            each(series);
        }
    }
}

template <typename Each>
void ForEveryPoint(xlsPlot* plot, Each each)
{
    ForEverySeries(plot, [&](xlsSeries* series) {
        for (int p = 0; p < series->getDataPointCount(); ++p) {
            if (xlsDataPoint* point = series->findDataPoint(p)) {
                each(point);
            }
        }
    });
}

void AutomaticMarker(xlsMarker* marker, int series)
{
    marker->set(0, 0, xlsMarker::kAutoSize, xlsMarker::getAutoStyle(series), true, false, false);
}

// Every data point's fill, line and marker automatic again.
void AutomaticPoints(xlsPlot* plot, bool markers)
{
    ForEveryPoint(plot, [&](xlsDataPoint* point) {
        point->getBackDrop()->getPen()->setAuto(true);
        point->getBackDrop()->getBrush()->setAuto(true);
        if (markers) {
            AutomaticMarker(point->getMarker(), point->getSeries()->getSeriesNumber());
        }
    });
}

// A pie's or doughnut's exploded slices put back, and the group's first-slice angle reset.
void NoExplosions(xlsPlot* plot)
{
    ForEverySeries(plot, [](xlsSeries* series) { series->setExplosion(0); });
    ForEveryPoint(plot, [](xlsDataPoint* point) { point->setExplosion(0); });
    plot->setStartAngle(0);
}

// Lines between the points again, with automatic fills and markers: what a scatter chart
// (no connecting line) or a radar chart takes away.
void LinesBetweenPoints(xlsPlot* plot, bool automaticLine)
{
    ForEverySeries(plot, [&](xlsSeries* series) {
        xlsPen* pen = series->getBackDrop()->getPen();
        if (automaticLine) {
            pen->set(xlsPen::kSolid, 0, 0, true);
        } else {
            pen->set(xlsPen::kSolid, 1, kSeriesLineWeight, true);
        }
        series->getBackDrop()->getBrush()->setAuto(true);
        AutomaticMarker(series->getMarker(), series->getSeriesNumber());
    });
    AutomaticPoints(plot, true);
}

void Set3DFlags(xlsPlot3DView& view, bool perspective, bool clustered, bool autoScaling, bool notPie, bool walls2D)
{
    view.perspective = perspective;
    view.clustered = clustered;
    view.autoScaling = autoScaling;
    view.notPie = notPie;
    view.walls2D = walls2D;
    view.flags = static_cast<uint16_t>((perspective ? 1 : 0) | (clustered ? 2 : 0) | (autoScaling ? 4 : 0) |
                                       (notPie ? 16 : 0) | (walls2D ? 32 : 0));
}

}  // namespace

void xlsFrame::ClearChartStackingRequests()
{
    m_chartStacked = 0;
    m_chartPercent = 0;
    m_chartClustered = 0;
}

void xlsFrame::ChangeChartType(short oldModelType, xlsChartChart* chart)
{
    xlsPlot* plot = chart->getPlot();
    const int16_t to = m_chartType;
    // What the types that keep their series' look take on once the old look is gone.
    const auto clusterOrStack = [&](bool threeD) {
        if (Among(to, {kColumn, kBar}) || (to == kLine && !threeD)) {
            m_chartClustered = 1;
        } else if (to == kLine) {
            ClearChartStackingRequests();
        } else if (to == kArea) {
            m_chartStacked = 1;
        }
    };
    switch (oldModelType) {
        case xlsChartType::kColumn:
        case xlsChartType::kArea:
        case xlsChartType::kBar:
        case xlsChartType::kLine:
            if (Among(to, {kPie, kSurface})) {
                ClearChartStackingRequests();
            } else if (Among(to, {kScatter, kDoughnut, kRadar})) {
                ClearChartStackingRequests();
                plot->is3D = false;
            } else if (to == kLine && plot->is3D && oldModelType != xlsChartType::kLine) {
                ClearChartStackingRequests();
            }
            break;
        case xlsChartType::kPie:
        case xlsChartType::kDoughnut: {
            const bool pie = oldModelType == xlsChartType::kPie;
            if (to == (pie ? kPie : kDoughnut)) {
                break;
            }
            NoExplosions(plot);
            if (pie) {
                clusterOrStack(plot->is3D);
                if (Among(to, {kScatter, kDoughnut, kRadar})) {
                    plot->is3D = false;
                }
            } else {
                clusterOrStack(false);
            }
            break;
        }
        case xlsChartType::kScatter:
            if (to != kScatter) {
                LinesBetweenPoints(plot, false);
                clusterOrStack(false);
            }
            break;
        case xlsChartType::kRadar:
            if (to != kRadar) {
                plot->radarKind = 0;
                LinesBetweenPoints(plot, true);
                clusterOrStack(false);
                plot->getXAxis()->getPen()->setStyle(xlsPen::kNoLine);
            }
            break;
        case xlsChartType::kSurface:
            if (to != kSurface) {
                clusterOrStack(plot->is3D);
                if (Among(to, {kScatter, kDoughnut, kRadar})) {
                    plot->is3D = false;
                }
                delete plot->zAxis;
                plot->zAxis = nullptr;
            }
            break;
        default: break;  // step, combination and bubble charts leave nothing behind
    }
    if (Among(to, {kPie, kDoughnut, kSurface})) {
        AutomaticPoints(plot, false);
    }
}

void xlsFrame::ApplyChartType(xlsChartChart* chart, bool changing, short oldModelType)
{
    xlsPlot* plot = chart->getPlot();
    const int16_t to = m_chartType;
    const int16_t model = ModelType(to);
    const bool same = changing && oldModelType == model;
    const bool stackRequested = m_chartStacked != 0 || m_chartPercent != 0;
    const auto stacking = [&](bool stacked, bool percent) {
        plot->setStacked(stacked);
        plot->setPercent(percent);
    };
    chart->setChartType(model);
    switch (to) {
        case kColumn:
        case kBar:
            stacking(m_chartStacked != 0, m_chartPercent != 0);
            if (stackRequested) {
                plot->view3D.clustered = m_chartClustered != 0;
                plot->setBarGapRatio(-100);
            } else {
                plot->view3D.clustered = true;
                if (plot->barGapRatio != 0) {
                    plot->setBarGapRatio(0);
                }
            }
            SetBetweenCategories(plot, true);
            break;
        case kPie:
            stacking(false, false);
            plot->view3D.clustered = false;
            break;
        case kLine:
            stacking(m_chartStacked != 0, m_chartPercent != 0);
            plot->view3D.clustered = m_chartClustered != 0;
            SetBetweenCategories(plot, true);
            break;
        case kScatter:
            if (!same) {
                stacking(false, false);
                ForEverySeries(plot, [](xlsSeries* series) {
                    series->getBackDrop()->getPen()->set(xlsPen::kNoLine, 0, 0, false);
                    series->getBackDrop()->getBrush()->setAuto(true);
                });
                plot->getXAxis()->setScaleType(kValueScale);
            }
            break;
        case kArea:
            stacking(m_chartStacked != 0, m_chartPercent != 0);
            plot->view3D.clustered = stackRequested ? (!plot->is3D && m_chartClustered != 0) : !plot->is3D;
            SetBetweenCategories(plot, false);
            break;
        case kDoughnut: stacking(false, false); break;
        case kRadar:
            if (!same) {
                stacking(false, false);
                plot->radarKind = 0;
                ForEverySeries(plot, [](xlsSeries* series) {
                    series->getBackDrop()->getPen()->setAuto(true);
                    series->getBackDrop()->getBrush()->setAuto(true);
                });
                SetBetweenCategories(plot, true);
            }
            break;
        case kSurface:
            if (!same) {
                stacking(false, false);
                xlsPlot3DView& view = plot->view3D;
                view.rotation = 15;
                view.elevation = 20;
                view.distance = 0;
                view.heightPercent = 100;
                view.depthPercent = 100;
                view.gapDepth = 150;
                Set3DFlags(view, true, false, true, true, false);
                plot->is3D = true;
                view.changedBits = 7;  // rotation and elevation both set
                plot->setBarGapRatio(-100);
                SetBetweenCategories(plot, false);
                if (plot->zAxis == nullptr) {
                    plot->zAxis = new xlsZAxis(plot);
                    plot->zAxis->init();
                    plot->zAxis->setScaleType(kCategoryScale);
                    if (auto* depth = dynamic_cast<xlsCategoryScale*>(plot->zAxis->getScale())) {
                        depth->crossBetween = false;
                    }
                }
            }
            break;
        case kBubble: plot->getXAxis()->setScaleType(kValueScale); break;
        default: break;  // a combination chart keeps its series' own types
    }

    plot->location->setAuto(true);
    chart->getTitle()->setText(m_chartTitle);
    xlsXAxis* x = plot->getXAxis();
    xlsYAxis* y = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    x->setTitle(m_chartXTitle);
    if (y != nullptr) {
        y->setTitle(m_chartYTitle);
    }
    chart->getChartArea()->getPen()->set(xlsPen::kSolid, kFrameColour, 0, false);
    for (xlsAxis* axis : {static_cast<xlsAxis*>(x), static_cast<xlsAxis*>(y)}) {
        if (axis != nullptr && axis->title != nullptr) {
            axis->title->SetAngle(0, false);
        }
    }
    xlsAxis* valueAxis = to == kBar ? static_cast<xlsAxis*>(x) : static_cast<xlsAxis*>(y);
    if (valueAxis != nullptr && valueAxis->title != nullptr) {
        valueAxis->title->SetAngle(90, false);
    }
    if (y != nullptr) {
        y->getPen()->set(xlsPen::kSolid, kFrameColour, 0, false);
    }
    chart->style = m_chartStyle;

    if (chart->usesVaryColors()) {
        plot->setVaryColors(!chart->usesAxes());
    }
    if (changing) {
        chart->updateChart(oldModelType, model, plot->varyColors);
    }
    xlsLegend* legend = chart->getLegend();
    if (m_chartLegend >= 1 && m_chartLegend <= 5) {
        legend->setVisible(true);
        legend->location.setAuto(true);
        legend->setPlacement(ModelLegend(m_chartLegend));
    } else {
        legend->setVisible(false);
    }
}
