// The binary chart state of one chart, and one series while its records are read.
#include "sheetbiff/xls_bif_chart.h"

#include <algorithm>
#include <utility>

#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

// Copies of series formats onto data points a chart's records may make: a series format
// record reaches every point of its series, and a sound file gives each series at most one of
// each of its five kinds (and a chart group's defaults one more), over at most the chart's
// points. Records repeated past this would make the reading quadratic; they still format
// their series, not its points.
constexpr int64_t kPointFormatBudget = int64_t{xlsChartChart::kMaxDataPoints} * 12;

}  // namespace

xlsBifChart::xlsBifChart(xlsShapeChart* object, bool excel97, bool documentKind, bool chartSheet)
    : m_object(object),
      m_chart(object->getChart()),
      m_plot(m_chart->getPlot()),
      m_palette(m_chart->getPalette()),
      m_dataLabel(std::make_unique<xlsDataLabel>(m_chart)),
      m_label(std::make_unique<xlsLabel>(m_chart)),
      m_location(std::make_unique<xlsLocation>()),
      m_rect(std::make_unique<xlsRectangle>()),
      m_excel97(excel97),
      m_documentKind(documentKind),
      m_chartSheet(chartSheet),
      m_pointFormatBudget(kPointFormatBudget)
{
    m_location->setBounds(0, 0, 0, 0);
}

xlsBifChart::~xlsBifChart() = default;

xlsDataLabel* xlsBifChart::dataLabel()
{
    m_dataLabel->init();
    return m_dataLabel.get();
}

xlsLabel* xlsBifChart::label()
{
    m_label->init(true);
    return m_label.get();
}

xlsLocation* xlsBifChart::location(int /*unused*/)
{
    m_location->xlsLocationInit();
    return m_location.get();
}

xlsRectangle* xlsBifChart::emptyRect()
{
    m_rect->setBounds(0, 0, 0, 0);
    return m_rect.get();
}

bool xlsBifChart::spendPointFormats(int points)
{
    if (points > m_pointFormatBudget) {
        return false;
    }
    m_pointFormatBudget -= std::max(points, 0);
    return true;
}

xlsBifSeries::xlsBifSeries(xlsBifChart& chart, std::unique_ptr<xlsSeriesData> data)
    : m_chart(chart), m_data(data.get()), m_ownedData(std::move(data))
{}

xlsBifSeries::~xlsBifSeries() = default;

void xlsBifSeries::setSeries(std::unique_ptr<xlsSeries> series)
{
    m_series = series.get();
    m_ownedSeries = std::move(series);
}

template <class Apply>
void xlsBifSeries::EachFormat(Apply apply)
{
    if (m_series == nullptr) {
        return;
    }
    apply(m_series->getBackDrop(), m_series->getMarker(), m_series->getDataLabel());
    if (!m_chart.spendPointFormats(m_series->getDataPointCount())) {
        return;
    }
    for (int p = 0; p < m_series->getDataPointCount(); ++p) {
        if (xlsDataPoint* point = m_series->findDataPoint(p)) {
            apply(point->getBackDrop(), point->getMarker(), point->getLabel());
        }
    }
}

void xlsBifSeries::setPen(const xlsPen* pen)
{
    EachFormat([pen](xlsBackDrop* format, xlsMarker*, xlsDataLabel*) {
        if (format != nullptr) {
            format->getPen()->TqCopy(pen);
        }
    });
    m_penSet = true;
}

void xlsBifSeries::setBrush(const xlsBrush* brush)
{
    EachFormat([brush](xlsBackDrop* format, xlsMarker*, xlsDataLabel*) {
        if (format != nullptr) {
            format->getBrush()->TqCopy(brush);
        }
    });
    m_brushSet = true;
}

void xlsBifSeries::setMarkers(const xlsMarker* marker)
{
    EachFormat([marker](xlsBackDrop*, xlsMarker* own, xlsDataLabel*) {
        if (own != nullptr && own != marker) {
            own->TqCopy(marker);
        }
    });
    m_markerSet = true;
}

void xlsBifSeries::setAttachedLabels(int flags)
{
    EachFormat([flags](xlsBackDrop*, xlsMarker*, xlsDataLabel* label) {
        if (label != nullptr) {
            label->showFlags = static_cast<int16_t>(flags);
        }
    });
    m_labelsSet = true;
}

void xlsBifSeries::setExplosion(int explosion)
{
    if (m_series != nullptr) {
        m_series->setExplosion(explosion);
    }
    m_explosionSet = true;
}

void xlsBifSeries::checkPen(const xlsPen* pen, int group)
{
    if (!m_penSet && m_group == group) {
        setPen(pen);
    }
}

void xlsBifSeries::checkBrush(const xlsBrush* brush, int group)
{
    if (!m_brushSet && m_group == group) {
        setBrush(brush);
    }
}

void xlsBifSeries::checkMarkers(const xlsMarker* marker, int group)
{
    if (!m_markerSet && m_group == group) {
        setMarkers(marker);
    }
}

void xlsBifSeries::checkExplosion(int explosion, int group)
{
    if (!m_explosionSet && m_group == group) {
        setExplosion(explosion);
    }
}

void xlsBifSeries::checkAttachedLabels(int flags, int group)
{
    if (!m_labelsSet && m_group == group) {
        setAttachedLabels(flags);
    }
}

void xlsBifSeries::checkChartFormat(int16_t type, int16_t group, int16_t axisGroup)
{
    if (m_group != group || m_series == nullptr) {
        return;
    }
    m_series->setYAxisIndex(axisGroup);
    m_series->setSeriesType(xlsSeries::checkSeriesType(type) ? type : xlsChartType::kColumn);
}

void xlsBifSeries::checkSeriesText(const BString& text)
{
    if (m_data->getFormula(xlsSeriesData::kName) == nullptr) {
        m_data->setSeriesText(text);
    } else if (m_series != nullptr) {
        m_series->name = text;
    } else {
        m_data->setSeriesText(text);
        m_pendingName = text;
    }
}

bool xlsBifSeries::connect(int group, int connected)
{
    xlsPlot* plot = m_chart.plot();
    xlsShapeChart* object = m_chart.object();
    // The series' number is where the plot keeps it and where the chart object keeps its
    // data, the painter's way from one to the other: a number already taken (the sheet
    // properties renumber the series read before them) gives the next free place of both.
    int index = m_series->getSeriesNumber();
    if (plot->findSeries(index) != nullptr || object->getSeriesData(index) != nullptr) {
        index = std::max(plot->getSeriesCount(), object->getSeriesCount());
        if (index >= xlsChartChart::kMaxSeries) {
            return false;  // past the most series a chart has: never connected, never handed over
        }
        m_series->seriesNumber = index;
    }
    plot->setSeries(m_series, index);
    plot->setOrderedSeries(m_ownedSeries.release(), connected);
    plot->fileSeriesOrder.push_back(index);
    // The chart group's number names the series' value axis: one past the chart's axes would
    // make every axis up to it.
    if (group >= 0 && group < xlsBifChart::kMaxAxisGroups && m_series->getYAxisIndex() != group) {
        m_series->setYAxisIndex(group);
    }
    if (m_series->name.isEmpty() && !m_data->getSeriesText().isEmpty()) {
        m_series->name = m_data->getSeriesText();
    }
    // Data the chart object could not take stays this series' until the read ends.
    if (m_ownedData != nullptr) {
        object->setSeriesData(m_ownedData, index);
    }
    m_group = group;
    m_connected = true;
    return true;
}
