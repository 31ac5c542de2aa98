// Charts of OOXML packages into the chart model: a chart part is parsed into the chart-space
// import model (chartimport/) and converted level by level, chart space and chart
// (`xlsxChartChart`), plot area, chart groups and axes (`xlsxPlot`), series, points, labels
// and markers (`xlsxSeries`). Charts of an XLSX sheet and charts embedded in documents take
// the same conversion; the chart object (`xlsxShapeChart`) is the sheet's drawing object.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "sheetshapes/xls_shape_chart.h"

class BCOfficeXAxShared;
class BCOfficeXChart;
class BCOfficeXChartSpace;
class BCOfficeXChartTypeBase;
class BCOfficeXDataLabel;
class BCOfficeXDataLabels;
class BCOfficeXLegend;
class BCOfficeXMarker;
class BCOfficeXPlotArea;
class BCOfficeXSeriesTypeBase;
class BCOfficeXShapeProperty;
class BCOfficeXTitle;
class FennikPackage;
class xlsAxis;
class xlsBrush;
class xlsDataLabel;
class xlsMarker;
class xlsPen;
class xlsPlot;
class xlsSeries;
class xlsTitle;
class xlsxBook;

// The chart frame of a drawing: its chart read from the chart part its relationship names.
class xlsxShapeChart : public xlsShapeChart {
public:
    xlsxShapeChart(xlsSheet* sheet, FennikPackage* package);
    const char* className() const override { return "xlsxShapeChart"; }
    // The relationship id of the chart part in the drawing part.
    void setChartID(const BString& id) { m_chartId = id; }
    const BString& getChartID() const { return m_chartId; }
    // Parses the chart part that the drawing part `partName` names by the chart id and
    // converts it; false when the part cannot be read (the chart stays empty).
    bool ReadXlsxChart(const char* partName);
    // Converts a parsed chart space; `rect` is the drawing size, in the chart's units.
    void ReadXlsxChart(const BCOfficeXChartSpace* space, const _TqRect& rect);

private:
    FennikPackage* m_package;
    BString m_chartId;
};

// The chart-level conversion: chart area, style, title, legend, 3-D view, floor and walls.
class xlsxChartChart {
public:
    xlsxChartChart(xlsxShapeChart* object, xlsxBook* book);
    void ReadXlsxChartChart(const BCOfficeXChart* chart, const _TqRect& rect);
    void ReadXlsxTitle(const BCOfficeXTitle* title);
    void ReadXlsxLegend(const BCOfficeXLegend* legend);
    // The style's defaults of chart area, title and legend fonts, and of plot area and walls.
    void VerifyLabelFormat();
    void VerifyLegendFormat();
    void VerifyPlotFormat();
    // 1 for styles 1 to 8 … 6 for styles 41 to 48.
    static int StyleGroup(int style);

private:
    // The first series' name, from its literal text or its first cached point.
    static BString FirstSeriesName(const BCOfficeXPlotArea* plotArea);

    xlsxShapeChart* m_object;
    xlsChartChart* m_chart;
    xlsxBook* m_book;
};

// The plot area: chart groups into the model's chart type and group settings, the layout and
// format, the axes by the ids the groups list.
class xlsxPlot {
public:
    xlsxPlot(xlsxShapeChart* object, xlsxBook* book);
    void ReadXlsxPlot(const BCOfficeXPlotArea* plotArea);
    // The axes of a group (`ids` its axis ids, in order over the plot's groups).
    void ReadXlsxAxis(const BCOfficeXPlotArea* plotArea, const BCOfficeXChartTypeBase* group);
    void ReadXlsxAxisTitle(const BCOfficeXTitle* title, xlsAxis* axis);
    // The first group sets the chart type, every further one makes the chart a combination.
    void checkChartFormat(int16_t type);
    // The model's chart type of a group.
    static int16_t ModelChartType(const BCOfficeXChartTypeBase* group);

private:
    void ReadGroup(const BCOfficeXChartTypeBase* group);
    void ReadGrouping(uint8_t grouping);
    void ReadOneAxis(const BCOfficeXAxShared* axis, xlsAxis* model);
    // Categories cached in a date's format labelled as dates.
    void ReadCategoryDates();
    xlsAxis* ModelAxis(uint32_t id);
    int AxisPosition(uint32_t id) const;

    xlsxShapeChart* m_object;
    xlsChartChart* m_chart;
    xlsPlot* m_plot;
    xlsxBook* m_book;
    int16_t m_groupType = -1;
    bool m_percent = false;
    // The axis ids of the plot's groups in order of appearance (at most five kept).
    std::vector<uint32_t> m_axisIds;
    std::vector<uint32_t> m_readAxes;
};

// One series with its data, points, labels and marker.
class xlsxSeries {
public:
    xlsxSeries(xlsxShapeChart* object, xlsxBook* book, int16_t seriesType, int valueAxis);
    // The series made for the record, or null when the chart has no room for it.
    xlsSeries* ReadXlsxSeries(const BCOfficeXSeriesTypeBase* record);
    void ReadXlsxMarker(const BCOfficeXMarker* record, xlsMarker* marker, int series);
    // The labels of a whole chart group onto a series that has none of its own.
    static void ReadGroupLabels(xlsxBook* book, const BCOfficeXDataLabels* labels, xlsSeries* series);
    void VerifyDataLabel(xlsSeries* series);

private:
    void ReadData(const BCOfficeXSeriesTypeBase* record, xlsSeriesData* data, xlsSeries* series);
    // The points the caches of `part` of the chart's series already read leave for another.
    int CacheRoom(int part) const;
    void ReadFormat(const BCOfficeXSeriesTypeBase* record, xlsSeries* series);
    // The points of `series` its formats and labels may name: no more than its values
    // (`data`) show, nor than the chart's other series leave.
    int PointRoom(const xlsSeries* series, const xlsSeriesData* data) const;
    void ReadPoints(const BCOfficeXSeriesTypeBase* record, xlsSeries* series, int room);
    // The chart's data sheet when a category or value reference names another than its own.
    void NoteExternalSheet(const BString& formula);

    xlsxShapeChart* m_object;
    xlsxBook* m_book;
    int16_t m_seriesType;
    int m_valueAxis;
};

// A series' or point's data labels into a model label (flags, position, separator, format).
void ReadXlsxLabelSettings(xlsxBook* book, const BCOfficeXDataLabels& labels, xlsDataLabel* label);
void ReadXlsxLabelSettings(xlsxBook* book, const BCOfficeXDataLabel& labels, xlsDataLabel* label);
