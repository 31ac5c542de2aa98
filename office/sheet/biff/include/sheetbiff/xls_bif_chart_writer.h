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
class xlsLocation;
class xlsMarker;
class xlsOpenCloseBar;
class xlsBifWriter;
class xlsBrush;
class xlsCategoryScale;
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
    void writeTextRecord(int grbit, int placement, const xlsLabel* aligned = nullptr);
    // The data labels the series and their points show, each a text linked to its series
    // (and point) after the chart's title.
    void writeDataLabels();
    void writeLabel(xlsDataLabel* label, int series, int point);
    void writeDataLabExtContents(const xlsDataLabel* label);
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
    // A CrtLine or AxisLine record of the line's id, then its LineFormat.
    void writeLine(int16_t recordId, int lineId, const xlsPen* pen, bool axis);
    void writeFrame(const xlsBackDrop* drop);
    void writeLegendText(const xlsLegend* legend);
    void writeSeries();
    void writeSeriesText(const BString& text);
    void writePos(int topLeftMode, int bottomRightMode, int x1, int y1, int x2, int y2);
    void writeChartStyle(int style);
    // The plot's 3-D view (Chart3d), after its chart group's record.
    void writeREC3D();
    // A series' bar shape (Chart3DBarShape) as riser and taper.
    void write3DShapeFormat(int16_t riser, int16_t taper);
    // A surface's colour bands as the point formats of the series at `position`: one a major
    // division of the value axis.
    void writeBandsFormat(int position);
    // The plot area's own layout; `checksumOne` the sheet properties' two placement bits agree.
    void writeCrtLayout12A(bool checksumOne, bool innerTarget);
    // A text's or the legend's layout, when it has one placed by hand.
    void writeCrtLayout12(const xlsLocation* location, bool legend);
    // An up or down bars' block: the gap, then its line and fill.
    void writeDropBar(const xlsOpenCloseBar* bars);
    // A category axis's dates and units (AxcExt), and its labels' offset and alignment (CatLab).
    void writeCategoryExtension(const xlsCategoryScale* scale);
    void writeCatLab(const xlsAxis* axis);
    // The series' line style (SerFmt): 2 smoothed, 3 3-D bubbles, 4 shadow.
    void writeSeriesFormat(const xlsSeries* series);
    // Which data the records after it are literals of: 1 values, 2 categories, 3 bubble sizes.
    void writeSeriesIndex(int kind);
    // Every series' points of one part as NUMBER records (row the point, column the series),
    // texts as LABEL records unless numbers alone are asked.
    void writeLiterals(int part, bool numbersOnly);
    // A shaded fill's drawing properties (GelFrame).
    void writeGelFrame(const xlsBrush* brush);
    // Whether the brush's two colours are both tagged RGB values (top byte not 0): a fill only
    // a gradient frame carries.
    static bool checkGelFrame(const xlsBrush* brush);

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
