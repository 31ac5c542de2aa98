// The chart reader's chart-group and axis records.
#include <algorithm>

#include "sheetbiff/xls_bif_chart_reader.h"
#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_bif_reader.h"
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
#include "sheetmodel/xls_book.h"
#include "sheetshapes/xls_shape_chart.h"

namespace records = xls_chart_records;

namespace {

// What an axis carries of its records for the writer.
constexpr int kCategoryRangeFlags = 0;
constexpr int kValueRangeFlags = 1;
constexpr int kLabelAlignment = 2;

}  // namespace

void xlsBifChartReader::checkChartFormat(int16_t type, int16_t group, int16_t axisGroup)
{
    if (type == m_firstType) {
        return;
    }
    xlsChartChart* chart = m_chart.chart();
    if (m_firstType < 0) {
        m_firstType = type;
        chart->setChartType(type);
    } else if (type == xlsChartType::kLine && m_firstType == xlsChartType::kColumn) {
        chart->setChartType(xlsChartType::kCombination);
    } else {
        return;
    }
    for (xlsBifSeries* series : m_connected) {
        series->checkChartFormat(type, group, axisGroup);
    }
}

void xlsBifChartReader::readChartFormat()
{
    const auto format = records::ChartFormat::read(*m_in);
    m_chart.plot()->setVaryColors(format.varyColors());
    m_group = format.icrt;
    m_dropBars = 0;
}

void xlsBifChartReader::readGroup(int record)
{
    xlsPlot* plot = m_chart.plot();
    int16_t type = xlsChartType::kColumn;
    switch (record) {
        case records::kBar: {
            const auto bar = records::Bar::read(*m_in);
            plot->setBarGapRatio(static_cast<int16_t>(bar.overlap));
            plot->fenniksetXGapRatio(static_cast<int16_t>(bar.gap));
            type = bar.transposed() ? xlsChartType::kBar : xlsChartType::kColumn;
            plot->setStacked(bar.stacked());
            plot->view3D.clustered = !bar.stacked();
            plot->setPercent(bar.percent());
            break;
        }
        case records::kLine:
        case records::kArea: {
            const auto stacking = records::Stacking::read(*m_in);
            type = record == records::kLine ? xlsChartType::kLine : xlsChartType::kArea;
            plot->setStacked(stacking.stacked());
            plot->setPercent(stacking.percent());
            break;
        }
        case records::kPie: {
            const auto pie = records::Pie::read(*m_in);
            plot->setStartAngle(static_cast<int16_t>(pie.startAngle));
            type = pie.donut != 0 ? xlsChartType::kDoughnut : xlsChartType::kPie;
            if (pie.donut != 0) {
                plot->setDoughnutPercent(static_cast<int16_t>(pie.donut));
            }
            if (pie.leaderLines() && plot->labelLine != nullptr) {
                plot->labelLine->getPen()->setStyle(xlsPen::kSolid);
            }
            break;
        }
        case records::kScatter: {
            const auto scatter = records::Scatter::read(*m_in);
            type = scatter.bubbles() ? xlsChartType::kBubble : xlsChartType::kScatter;
            if (m_chart.isExcel97()) {
                plot->setBubbleSizeRatio(static_cast<int16_t>(scatter.bubbleSizeRatio));
                plot->setBubbleSize(static_cast<int16_t>(scatter.bubbleSize));
                if (scatter.bubbles()) {
                    plot->setNegBubbles(scatter.negativeBubbles());
                }
            }
            break;
        }
        case records::kRadar:
            records::Word::read(*m_in);
            type = xlsChartType::kRadar;
            break;
        case records::kRadarArea: {
            const int grbit = records::Word::read(*m_in).value;
            type = xlsChartType::kRadar;
            plot->radarKind = 4;
            plot->radarAxisLabels = (grbit & 1) != 0;
            plot->radarShadow = (grbit & 2) != 0;
            break;
        }
        case records::kSurf: {
            const int grbit = records::Word::read(*m_in).value;
            type = xlsChartType::kSurface;
            plot->surfaceWireframe = (grbit & 1) == 0;
            plot->surfaceShading = (grbit & 2) != 0;
            break;
        }
        case records::kBopPop: {
            const auto pop = records::BopPop::read(*m_in);
            type = xlsChartType::kPie;
            xlsPieOfPie& split = plot->pieOfPie;
            split.kind = static_cast<int16_t>(pop.kind());
            split.fromFile = true;
            split.autoSplit = pop.autoSplit == 1;
            split.splitType = static_cast<int16_t>(pop.split);
            split.splitPosition = static_cast<int16_t>(pop.autoSplit == 1 ? 2 : pop.splitPos);
            split.splitPercent = static_cast<int16_t>(pop.splitPercent);
            split.secondSize = static_cast<int16_t>(pop.pie2Size);
            split.gap = static_cast<int16_t>(pop.gap);
            split.splitValue = pop.splitValue;
            if (plot->labelLine != nullptr && (pop.grbit & 1) == 0) {
                plot->labelLine->getPen()->setStyle(xlsPen::kSolid);
            }
            break;
        }
        default: return;
    }
    checkChartFormat(type, static_cast<int16_t>(m_group), static_cast<int16_t>(m_axisGroup));
}

void xlsBifChartReader::readChart3d()
{
    const auto view = records::Chart3d::read(*m_in);
    xlsPlot* plot = m_chart.plot();
    xlsPlot3DView& stored = plot->view3D;
    stored.rotation = static_cast<int16_t>(view.rotation);
    stored.elevation = static_cast<int16_t>(view.elevation);
    stored.distance = static_cast<int16_t>(view.distance);
    stored.heightPercent = static_cast<int16_t>(view.height);
    stored.depthPercent = static_cast<int16_t>(view.depth);
    stored.gapDepth = static_cast<int16_t>(view.gap);
    stored.flags = static_cast<uint16_t>(view.grbit);
    stored.perspective = view.perspective();
    stored.clustered = view.clustered();
    stored.autoScaling = view.scaling();
    stored.notPie = view.notPie();
    stored.walls2D = view.walls2D();
    stored.changedBits = static_cast<uint16_t>(4 | (view.rotation != 20 ? 1 : 0) | (view.elevation != 15 ? 2 : 0));
    plot->surfaceTopView =
        m_chart.chart()->getChartType() == xlsChartType::kSurface && view.rotation == 0 && view.elevation == 90;
    const bool fourteenGroups = m_in->getFunctionGroupCount() == 14;
    if (!fourteenGroups && m_firstType == xlsChartType::kBar && stored.autoScaling && !stored.perspective) {
        stored.perspective = true;
    }
    if (!stored.clustered && !plot->stacked && !plot->percent) {
        plot->setBarGapRatio(-100);
    }
    plot->is3D = true;
}

void xlsBifChartReader::readCrtLine()
{
    const int id = records::Word::read(*m_in).value;
    xlsPlot* plot = m_chart.plot();
    xlsLine* line = nullptr;
    switch (id) {
        case 0: line = plot->dropLine; break;
        case 1: line = plot->highLowLine; break;
        case 2: line = plot->seriesLine; break;
        case 3: line = plot->labelLine; break;
        default: return;
    }
    if (line == nullptr) {
        return;
    }
    line->getPen()->setStyle(xlsPen::kSolid);
    takePen(line->getPen());
}

void xlsBifChartReader::readDropBar()
{
    const int gap = records::Word::read(*m_in).value;
    xlsPlot* plot = m_chart.plot();
    xlsOpenCloseBar* bars = m_dropBars % 2 == 0 ? plot->upBars : plot->downBars;
    ++m_dropBars;
    plot->upDownBarsVisible = true;
    plot->fenniksetXGapRatio(static_cast<int16_t>(gap));
    if (bars != nullptr) {
        takePen(bars->getPen());
        takeBrush(bars->getBrush());
        m_frameTarget = bars;
    }
}

void xlsBifChartReader::readShtProps()
{
    const auto props = records::ShtProps::read(*m_in);
    xlsPlot* plot = m_chart.plot();
    plot->setPlotVisOnly(props.visibleOnly());
    plot->setAlwaysAutoPlotArea(props.alwaysAutoPlotArea(m_chart.isExcel97()));
    plot->blanksAs = static_cast<int16_t>(props.blanksAs);
    plot->deleteNullSeries();
    m_chart.object()->deleteNullSeries();
}

void xlsBifChartReader::readAxesUsed()
{
    // More value axes than a chart has are not made.
    const int count = records::Word::read(*m_in).value;
    m_chart.plot()->setYAxisCount(std::clamp(count, 1, xlsBifChart::kMaxAxisGroups));
}

void xlsBifChartReader::readAxisParent()
{
    const int group = records::Word::read(*m_in).value;
    m_axisGroup = std::min(group, xlsBifChart::kMaxAxisGroups - 1);
    if (group == 0) {
        m_positionTarget = m_chart.plot()->location;
    }
}

void xlsBifChartReader::readFrame()
{
    const auto frame = records::Frame::read(*m_in);
    if (m_frameTarget == nullptr) {
        return;
    }
    dropOwned();
    m_pen = m_frameTarget->getPen();
    m_brush = m_frameTarget->getBrush();
    if (frame.frt == records::Frame::kShadowed && m_frameTarget->getShadow() == nullptr) {
        xlsChartShadow* shadow = m_frameTarget->makeShadow();
        shadow->offsetX = 60;
        shadow->offsetY = 60;
    }
    m_frameTarget->frameFlags = static_cast<uint16_t>(frame.grbit);
    m_frameTarget = nullptr;
}

// ---- axes ----

void xlsBifChartReader::readAxis()
{
    const auto axis = records::Axis::read(*m_in);
    xlsPlot* plot = m_chart.plot();
    m_axis = nullptr;
    switch (axis.type) {
        case records::Axis::kCategory:
            if (m_axisGroup == 0) {
                m_axis = plot->getXAxis();
            }
            break;
        case records::Axis::kValue:
            // The axis group names one of the value axes the plot made.
            if (m_axisGroup < plot->getYAxisCount()) {
                m_axis = plot->getYAxis(m_axisGroup);
            }
            break;
        case records::Axis::kSeries:
            if (m_axisGroup == 0) {
                if (plot->zAxis != nullptr) {
                    forgetAxis(plot->zAxis);
                }
                delete plot->zAxis;
                plot->zAxis = new xlsZAxis(plot);
                plot->zAxis->init();
                m_axis = plot->zAxis;
            }
            break;
        default: break;
    }
    if (m_axis != nullptr && m_axis->labelFormat != nullptr) {
        m_text = m_axis->labelFormat;
        m_textDone = true;
    }
}

void xlsBifChartReader::forgetAxis(const xlsAxis* axis)
{
    for (const xlsLine* line :
         {static_cast<const xlsLine*>(axis->majorGrid), static_cast<const xlsLine*>(axis->minorGrid)}) {
        if (line != nullptr && m_pen == line->getPen()) {
            m_pen = nullptr;
        }
    }
    if (m_pen == axis->getPen()) {
        m_pen = nullptr;
    }
    if (m_text == axis->labelFormat || m_text == axis->title) {
        m_text = nullptr;
    }
}

template <class Scale>
Scale* xlsBifChartReader::scaleOfAxis(int16_t type)
{
    if (m_axis == nullptr) {
        return nullptr;
    }
    m_axis->setScaleType(type);
    return dynamic_cast<Scale*>(m_axis->getScale());
}

void xlsBifChartReader::readCatSerRange()
{
    const auto range = records::CatSerRange::read(*m_in);
    auto* scale = scaleOfAxis<xlsCategoryScale>(0);
    if (scale == nullptr) {
        return;
    }
    scale->crossCategory = range.cross;
    scale->labelInterval = range.labelInterval;
    scale->tickInterval = range.tickInterval;
    m_axis->fileFlags[kCategoryRangeFlags] = static_cast<uint16_t>(range.grbit);
    scale->crossBetween = range.crossBetween();
    scale->setCrossMax(range.crossMax());
    scale->setReverseOrder(range.reverse());
}

void xlsBifChartReader::readValueRange()
{
    const auto range = records::ValueRange::read(*m_in);
    auto* scale = scaleOfAxis<xlsValueScale>(1);
    if (scale == nullptr) {
        return;
    }
    scale->setIntersection(range.cross);
    scale->setAutoIntersect(range.autoCross());
    scale->setLogarithmic(range.logarithmic());
    scale->setReverseOrder(range.reverse());
    scale->setCrossMax(range.crossMax());
    if (!range.autoMin()) {
        scale->setMinimum(range.min);
    }
    if (!range.autoMax()) {
        scale->setMaximum(range.max);
    }
    // Fixed ends with an automatic unit are still fitted: the fitting chooses the unit and
    // leaves the ends whose automatic bits are clear where they are. Only a scale fixed
    // whole divides as the file says.
    scale->autoScale = !range.allFixed();
    // An automatic unit is none: a record before this one may have fixed it.
    scale->majorUnit = range.autoMajor() ? 0 : range.major;
    scale->minorUnit = range.autoMinor() ? 0 : range.minor;
    // The scale keeps the record's flags as its own: without the automatic bits, the data
    // no longer move the fixed ends set above.
    scale->flags = static_cast<uint16_t>(range.grbit);
    m_axis->fileFlags[kValueRangeFlags] = static_cast<uint16_t>(range.grbit);
    int majors = 0, minors = 0;
    if (range.divisions(&majors, &minors)) {
        scale->setMajorDivisions(majors);
        scale->setMinorDivisions(minors);
    }
}

void xlsBifChartReader::readAxcExt()
{
    const auto dates = records::AxcExt::read(*m_in);
    auto* scale = scaleOfAxis<xlsCategoryScale>(0);
    if (scale == nullptr) {
        return;
    }
    scale->minDate = dates.catMin;
    scale->maxDate = dates.catMax;
    scale->majorUnit = static_cast<int16_t>(dates.catMajor);
    scale->majorBase = static_cast<int16_t>(dates.duMajor);
    scale->minorUnit = static_cast<int16_t>(dates.catMinor);
    scale->minorBase = static_cast<int16_t>(dates.duMinor);
    scale->baseUnit = static_cast<int16_t>(dates.duBase);
    scale->crossDate = dates.catCrossDate;
    scale->dateFlags = static_cast<uint16_t>(dates.grbit);
    scale->isDateAxis = dates.dateAxis();
}

void xlsBifChartReader::readTick()
{
    const auto tick = records::Tick::read(*m_in);
    if (m_axis == nullptr) {
        return;
    }
    m_axis->majorTick->setStyle(static_cast<int16_t>(tick.major));
    m_axis->minorTick->setStyle(static_cast<int16_t>(tick.minor));
    m_axis->setLabelPosition(static_cast<int16_t>(tick.labelPosition));
    m_axis->tickFlags = static_cast<uint16_t>(tick.grbit);
    const int colour = tick.autoColour() ? 0 : colourOf(tick.icv, tick.rgb, 0, false);
    m_axis->setFontColorIndex(colour);
    if (m_axis->labelFormat != nullptr) {
        m_axis->labelFormat->setFontColorIndex(colour);
        if (m_chart.isExcel97()) {
            m_axis->labelFormat->SetAngle(static_cast<int16_t>(tick.rotation), tick.autoRotation());
        }
    }
    if (m_chart.isExcel97()) {
        m_axis->labelRotation = tick.rotation;
        m_axis->autoRotation = tick.autoRotation();
    } else if (m_axis != m_chart.plot()->zAxis) {
        takePen(m_axis->getPen());
    }
}

void xlsBifChartReader::readAxisLine()
{
    const int id = records::Word::read(*m_in).value;
    if (m_axis == nullptr) {
        return;
    }
    switch (id) {
        case 0: takePen(m_axis->getPen()); break;
        case 1:
            if (m_axis->majorGrid != nullptr) {
                takePen(m_axis->majorGrid->getPen());
            }
            break;
        case 2:
            if (m_axis->minorGrid != nullptr) {
                takePen(m_axis->minorGrid->getPen());
            }
            break;
        case 3: {
            xlsPlot* plot = m_chart.plot();
            if (m_axis == plot->zAxis) {
                break;
            }
            xlsBackDrop* side = sideArea(m_axis == plot->getXAxis());
            takePen(side->getPen());
            takeBrush(side->getBrush());
            break;
        }
        default: break;
    }
}

void xlsBifChartReader::readIFmt()
{
    const int format = records::fixNumberFormat(records::Word::read(*m_in).value);
    if (m_axis == nullptr) {
        return;
    }
    m_axis->valueFormatIndex = format;
    m_axis->formatLinked = false;
    if (format == 14) {
        if (auto* scale = dynamic_cast<xlsCategoryScale*>(m_axis->getScale())) {
            scale->isDateAxis = true;
        }
    }
}

void xlsBifChartReader::readCatLab()
{
    const auto labels = records::CatLab::read(*m_in);
    if (m_axis == nullptr) {
        return;
    }
    m_axis->labelOffset = labels.offset;
    m_axis->fileFlags[kLabelAlignment] = static_cast<uint16_t>(labels.alignment);
}

void xlsBifChartReader::readYMult()
{
    const auto unit = records::YMult::read(*m_in);
    auto* scale = m_axis != nullptr ? dynamic_cast<xlsValueScale*>(m_axis->getScale()) : nullptr;
    if (scale == nullptr) {
        return;
    }
    scale->displayUnitKind = unit.kind;
    scale->displayUnitDivisor = unit.divisor;
    delete scale->displayUnitTitle;
    scale->displayUnitTitle = new xlsTitle(m_chart.chart());
    scale->displayUnitTitle->init();
    m_text = m_chart.dataLabel();
    m_displayUnitTitle = true;
    m_textDone = true;
}
