// The binary chart writer: the model of one chart drawing object as its chart substream,
// written after the object's OBJ record by the workbook writer. It mirrors the reader: the
// series with their ranges and formats, the chart groups on their axis groups, the axes,
// titles and legend.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "sheetbiff/xls_bif_chart.h"

class xlsAxis;
class xlsBackDrop;
class xlsLegend;
class xlsMarker;
class xlsBifWriter;
class xlsBrush;
class xlsDataLabel;
class xlsFormula;
class xlsLabel;
class xlsPen;
class xlsSeries;
class xlsShapeChart;

class xlsBifChartWriter;

// The series of one chart type on one axis group, written as one chart group.
class xlsChartGroup {
public:
    xlsChartGroup(xlsBifChartWriter& writer, xlsSeries* first);
    // Takes the series when it is of the group's type and axis group.
    bool addMember(xlsSeries* series);
    void writeChartFormat(int index);
    int axisGroup() const { return m_axisGroup; }
    int type() const { return m_type; }
    const std::vector<xlsSeries*>& members() const { return m_members; }

    static int axisGroupOf(const xlsSeries* series);

private:
    xlsBifChartWriter& m_writer;
    std::vector<xlsSeries*> m_members;  // the plot's
    int m_axisGroup;
    int m_type;
};

class xlsBifChartWriter {
public:
    xlsBifChartWriter(xlsShapeChart* object, xlsBifWriter* out);
    xlsBifChartWriter(const xlsBifChartWriter&) = delete;
    xlsBifChartWriter& operator=(const xlsBifChartWriter&) = delete;

    void writeChart();

    // One record or block each.
    void writeBOF();
    void writeEmpty(int16_t id);
    void writeShtProps();
    void writeChartGroup(int16_t recordId, int16_t type);
    void writeDataFormat(int xi, int yi, int iss);
    void writeDimensions();
    void writeLineFormat(const xlsPen* pen, bool axis);
    void writeAreaFormat(const xlsBrush* brush);
    void writeText(const xlsLabel* label, bool positioned, const BString& text, int linkObject, int var1, int var2);
    void writeTextRecord(int grbit, int placement);
    void writeObjectLink(int linkObject, int var1, int var2);
    void writeTrendLine(const xlsSeries* series);
    void writeLegend();
    void writeAxis(xlsAxis* axis);
    void writeTick(const xlsAxis* axis);
    void writeFontX(int font);
    // A series' or point's DataFormat block; `series` for a series' own (its line style).
    void writeFormatBlock(const xlsBackDrop* format, int explosion, const xlsSeries* series, const xlsMarker* marker,
                          const xlsDataLabel* label);
    void writePieFormat(int16_t explosion);
    void writeAttachedLabel(int16_t showFlags);
    void writeMarkerFormat(const xlsMarker* marker);
    void writeRGB(int index);
    void writeAxisLine(int id, const xlsPen* pen);
    void writeFrame(const xlsBackDrop* drop);
    void writeLegendText(const xlsLegend* legend);
    void writeSeries();
    void writeSeriesText(const BString& text);
    void writePos(int topLeftMode, int bottomRightMode, int x1, int y1, int x2, int y2);
    void writeChartStyle(int style);

    void createChartGroups();
    int getChartGroupIndex(const xlsSeries* series) const;
    xlsBifChart& chart() { return m_chart; }
    xlsBifWriter* out() const { return m_out; }
    bool legendWritten() const { return m_legendWritten; }
    void setLegendWritten() { m_legendWritten = true; }

private:
    void writeAI(int id, const xlsFormula* formula, bool literal);
    void write();

    xlsBifChart m_chart;
    xlsBifWriter* m_out;
    std::vector<xlsChartGroup> m_groups;
    bool m_legendWritten = false;
};
