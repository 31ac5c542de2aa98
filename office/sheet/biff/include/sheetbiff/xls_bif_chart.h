// What the binary chart reader and writer share of one chart (`xlsBifChart`: the chart
// object, its model, plot and palette, and scratch objects for texts and positions that have
// no model object yet), and one series while it is read (`xlsBifSeries`).
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bstring.h"

class xlsBrush;
class xlsChartChart;
class xlsDataLabel;
class xlsLabel;
class xlsLocation;
class xlsMarker;
class xlsPalette;
class xlsPen;
class xlsPlot;
class xlsRectangle;
class xlsSeries;
class xlsSeriesData;
class xlsShapeChart;

class xlsBifChart {
public:
    // A file asks for one or two value axes; the second is the last a chart has.
    static constexpr int kMaxAxisGroups = 2;

    // `documentKind` is the workbook reader's flag for document kinds 4 and 11.
    xlsBifChart(xlsShapeChart* object, bool excel97, bool documentKind, bool chartSheet);
    xlsBifChart(const xlsBifChart&) = delete;
    xlsBifChart& operator=(const xlsBifChart&) = delete;
    ~xlsBifChart();

    // The scratch objects, each re-initialised.
    xlsDataLabel* dataLabel();
    xlsLabel* label();
    xlsLocation* location(int unused);
    xlsRectangle* emptyRect();
    bool isExcel97() const { return m_excel97; }
    bool isDocumentKind() const { return m_documentKind; }
    bool isChartSheet() const { return m_chartSheet; }

    xlsShapeChart* object() const { return m_object; }
    xlsChartChart* chart() const { return m_chart; }
    xlsPlot* plot() const { return m_plot; }
    xlsPalette* palette() const { return m_palette; }
    // Takes `points` copies of a series format onto data points out of the chart's budget:
    // false, taking none, once the budget cannot give them.
    bool spendPointFormats(int points);

private:
    xlsShapeChart* m_object;
    xlsChartChart* m_chart;
    xlsPlot* m_plot;
    xlsPalette* m_palette;
    std::unique_ptr<xlsDataLabel> m_dataLabel;
    std::unique_ptr<xlsLabel> m_label;
    std::unique_ptr<xlsLocation> m_location;
    std::unique_ptr<xlsRectangle> m_rect;
    bool m_excel97;
    bool m_documentKind;
    bool m_chartSheet;
    int64_t m_pointFormatBudget;
};

// One series while its records are read: its series data (the chart object's once the series
// is connected to a chart group), the model series its own DataFormat created, and which of
// its format's parts the series set itself, so that a chart group's defaults leave them.
class xlsBifSeries {
public:
    xlsBifSeries(xlsBifChart& chart, std::unique_ptr<xlsSeriesData> data);
    xlsBifSeries(const xlsBifSeries&) = delete;
    xlsBifSeries& operator=(const xlsBifSeries&) = delete;
    ~xlsBifSeries();

    void setPen(const xlsPen* pen);
    void setBrush(const xlsBrush* brush);
    void setMarkers(const xlsMarker* marker);
    void setAttachedLabels(int flags);
    void setExplosion(int explosion);
    // The same, only where the series did not set its own and belongs to the chart group.
    void checkPen(const xlsPen* pen, int group);
    void checkBrush(const xlsBrush* brush, int group);
    void checkMarkers(const xlsMarker* marker, int group);
    void checkExplosion(int explosion, int group);
    void checkAttachedLabels(int flags, int group);
    void checkChartFormat(int16_t type, int16_t group, int16_t axisGroup);
    void checkSeriesText(const BString& text);
    // Hands the series to the plot and its data to the chart object; `connected` is the
    // number of series connected before it. False, with nothing handed over, when the chart
    // has no place left for it.
    bool connect(int group, int connected);

    int fileIndex() const { return m_fileIndex; }
    void setFileIndex(int index) { m_fileIndex = index; }
    xlsSeriesData* data() const { return m_data; }
    xlsSeries* series() const { return m_series; }
    // Takes the model series, which the plot owns once the series is connected.
    void setSeries(std::unique_ptr<xlsSeries> series);
    int group() const { return m_group; }
    bool isConnected() const { return m_connected; }
    const BString& pendingName() const { return m_pendingName; }

private:
    // Applies `apply` to the series format and, while the chart's budget of point formats
    // lasts, to every data point's.
    template <class Apply>
    void EachFormat(Apply apply);

    xlsBifChart& m_chart;
    xlsSeriesData* m_data;
    std::unique_ptr<xlsSeriesData> m_ownedData;  // until the chart object takes it
    xlsSeries* m_series = nullptr;
    std::unique_ptr<xlsSeries> m_ownedSeries;  // until the plot takes it
    int m_fileIndex = -1;
    int m_group = -1;
    bool m_connected = false;
    bool m_labelsSet = false;
    bool m_brushSet = false;
    bool m_penSet = false;
    bool m_markerSet = false;
    bool m_explosionSet = false;
    BString m_pendingName;
};
