// The binary chart reader: one chart substream, after its BOF, into the model of a chart
// drawing object. The substream is read flat: each record acts on a few current objects that
// earlier records set and End records clear.
//
// Record fields that index the model (series, points, axes, axis groups, literal values'
// rows and columns) are checked against what was created: a record that points elsewhere
// is ignored, so no file grows the model past its own limits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ebase/bstring.h"
#include "sheetbiff/xls_bif_chart.h"

class xlsAxis;
class xlsBackDrop;
class xlsBifObjectReader;
class xlsBifReader;
class xlsBrush;
class xlsDataPoint;
class xlsLabel;
class xlsLegend;
class xlsLocation;
class xlsMarker;
class xlsPen;
class xlsSeries;
class xlsShapeChart;

class xlsBifChartReader {
public:
    xlsBifChartReader(xlsShapeChart* object, xlsBifReader* reader, bool chartSheet);
    xlsBifChartReader(const xlsBifChartReader&) = delete;
    xlsBifChartReader& operator=(const xlsBifChartReader&) = delete;
    ~xlsBifChartReader();

    // Reads up to the substream's EOF; false when the stream ended (or a record could not be
    // read) before it. What was read so far stays in the model.
    bool readChart();

    static int fixLineWeight(int we);
    int32_t readRGB();
    xlsBifSeries* getBifSeries(int index) const;
    xlsSeries* getSeriesFromFileIndex(int index) const;
    void checkChartFormat(int16_t type, int16_t group, int16_t axisGroup);

private:
    enum class Scope { kNone, kSeriesFormat, kGroupDefault };

    void dispatch(int type);
    // Chart, series and data records.
    void readChartRecord();
    void readSeries();
    void readBrai();
    void readSeriesText();
    void readDataFormat();
    void readLineFormat();
    void readAreaFormat();
    void readMarkerFormat();
    void readPieFormat();
    void readAttachedLabel();
    void readSerFmt();
    void readGelFrame();
    void readSerToCrt();
    void readSerParent();
    void readSerAuxTrend();
    void readLegendException();
    void readLiteral(bool label);
    // The literal values gathered, into their series' values.
    void storeLiterals();
    // Chart groups.
    void readChartFormat();
    void readGroup(int type);
    void readChart3d();
    void readCrtLine();
    void readDropBar();
    void readShtProps();
    void readAxesUsed();
    void readAxisParent();
    void readFrame();
    // Axes.
    void readAxis();
    // An axis about to be replaced: the current pen and text let go of its parts.
    void forgetAxis(const xlsAxis* axis);
    // The current axis's scale, of the type the record names (0 category, 1 value); null
    // without an axis.
    template <class Scale>
    Scale* scaleOfAxis(int16_t type);
    void readCatSerRange();
    void readValueRange();
    void readAxcExt();
    void readTick();
    void readAxisLine();
    void readIFmt();
    void readCatLab();
    void readYMult();
    // Texts, legend and positions.
    void readDefaultText();
    void readText();
    void readFontIndex(bool alRuns);
    void readObjectLink();
    void linkDataLabel(int seriesIndex, int pointIndex);
    void readDataLabExtContents();
    void readLegend();
    void readPos();
    void readLayout12(bool plotArea);
    void readCrtMlFrt();
    void readPropsStream(bool shape);
    void readEnd();

    // The format records' targets and how they fan out by scope.
    void takePen(xlsPen* pen);
    void takeBrush(xlsBrush* brush);
    void takeMarker(xlsMarker* marker);
    void ownDefaults();
    void dropOwned();
    void fanOutPen();
    void fanOutBrush();
    xlsBackDrop* sideArea(bool valueSide);
    // A palette index of a colour field: BIFF8's icv with its default, BIFF5's RGB mapped.
    int colourOf(int icv, int32_t rgb, int fallback, bool addMissing) const;
    bool validPointIndex(int index) const;
    xlsDataPoint* pointOf(xlsSeries* series, int index);

    xlsBifChart m_chart;
    xlsBifReader* m_in;
    std::vector<std::unique_ptr<xlsBifSeries>> m_created;
    std::vector<xlsBifSeries*> m_connected;
    int16_t m_firstType = -1;

    // The reading state of the substream.
    xlsBifSeries* m_series = nullptr;
    xlsAxis* m_axis = nullptr;
    xlsLabel* m_text = nullptr;
    xlsDataPoint* m_point = nullptr;
    xlsPen* m_pen = nullptr;
    xlsBrush* m_brush = nullptr;
    xlsMarker* m_marker = nullptr;
    std::unique_ptr<xlsPen> m_ownedPen;
    std::unique_ptr<xlsBrush> m_ownedBrush;
    std::unique_ptr<xlsMarker> m_ownedMarker;
    Scope m_scope = Scope::kNone;
    int m_group = 0;
    int m_axisGroup = 0;
    xlsLegend* m_legend = nullptr;
    xlsLabel* m_defaultText = nullptr;
    xlsBackDrop* m_frameTarget = nullptr;
    xlsLocation* m_positionTarget = nullptr;
    bool m_dataLabelMode = true;
    bool m_textDone = false;
    bool m_displayUnitTitle = false;
    bool m_dataTable = false;
    bool m_seriesDone = false;
    bool m_legendLayout = false;
    bool m_literalBubbleSizes = false;
    int m_literalKind = 0;
    bool m_skipToEof = false;
    int m_dropBars = 0;
    // The points records may still make, all series together.
    int m_pointBudget;
    BString m_pendingText;
    // The points whose data label a record of their own linked: a series' label leaves them.
    std::unordered_set<xlsDataPoint*> m_labelledPoints;
    std::unique_ptr<xlsBifObjectReader> m_objectReader;
    // The literal values by series and part, by point.
    struct Literals {
        std::map<int, double> number;
        std::map<int, BString> text;
        bool texts = false;
    };
    std::map<std::pair<int, int>, Literals> m_literals;
};
