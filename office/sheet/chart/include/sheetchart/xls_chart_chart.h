// The model of one chart: its type, the plot, the chart area, title and legend, the frame of
// the chart record, the listeners that hear of changes and the scratch objects the painter
// and the readers share. Every value, name, font and format comes from its data source.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_formattable.h"
#include "sheetmodel/xls_group.h"

class xlsCell;
class xlsChartChart;
class xlsChartFormat;
class xlsChartListener;
class xlsDataPoint;
class xlsSeries;
class xlsDataSource;
class xlsFormatBuffer;
class xlsLabel;
class xlsLegend;
class xlsPalette;
class xlsPlot;
class xlsSheet;
class xlsTitle;
class xlsValue;

// The one event object a chart reuses for every notification: the flags of an event code.
class xlsChartEvent : public xlsBaseObj {
public:
    explicit xlsChartEvent(xlsChartChart* owner) : chart(owner) {}
    const char* className() const override { return "xlsChartEvent"; }
    void init(int code);
    int getCode() const { return code; }
    xlsChartChart* getChart() const { return chart; }
    bool isDrawPlot() const { return drawPlot; }
    bool isLayoutPlot() const { return layoutPlot; }
    bool isDrawLegend() const { return drawLegend; }
    bool isLayoutLegend() const { return layoutLegend; }
    bool isDrawSeries() const { return drawSeries; }
    bool isLayoutSeries() const { return layoutSeries; }
    bool isDrawPoint() const { return drawPoint; }
    bool isLayoutPoint() const { return layoutPoint; }
    bool isDrawTitle() const { return drawTitle; }
    bool isDrawChart() const { return drawChart; }
    bool isLayoutChart() const { return layoutChart; }
    bool isNoDraw() const { return noDraw; }

private:
    xlsChartChart* chart = nullptr;
    int code = 0;
    bool drawPlot = false;
    bool layoutPlot = false;
    bool drawLegend = false;
    bool layoutLegend = false;
    bool drawSeries = false;
    bool layoutSeries = false;
    bool drawPoint = false;
    bool layoutPoint = false;
    bool drawTitle = false;
    bool drawChart = false;
    bool layoutChart = false;
    bool noDraw = true;
};

// Copy information that names the chart being copied into.
class xlsChartCopyInfo : public xlsCopyInfo {
public:
    explicit xlsChartCopyInfo(xlsChartChart* owner) : chart(owner) {}
    const char* className() const override { return "xlsChartCopyInfo"; }
    xlsChartChart* getChart() const { return chart; }

private:
    xlsChartChart* chart = nullptr;
};

class xlsChartChart : public xlsModel, public xlsFormattable {
public:
    // The 16.16 frame size of a new chart: 4000 points.
    static constexpr int32_t kDefaultFrameSize = 0x0FA00000;
    // The longest series and the most series a chart shows.
    static constexpr int kMaxSeries = 255;
    static constexpr int kMaxDataPoints = 32000;

    xlsChartChart();
    xlsChartChart(const xlsChartChart&) = delete;
    xlsChartChart& operator=(const xlsChartChart&) = delete;
    ~xlsChartChart() override;
    const char* className() const override { return "xlsChartChart"; }

    xlsGroup* getGroup() const override;
    void setGroup(xlsGroup* group) override { xlsModel::setGroup(group); }
    virtual void CreateInit(xlsSheet* sheet);
    xlsChartFormat* getFormat() override;
    virtual void setFormat(xlsChartFormat* format);

    void init();
    void setDefaults();
    int16_t getChartType() const { return chartType; }
    void setChartType(int16_t type);
    xlsDataSource* getDataSource() const { return dataSource; }
    void setDataSource(xlsDataSource* source);
    xlsPalette* getPalette() const;
    bool isAutoLayout() const;
    void setAutoLayout(bool on);
    int getMaxDataPointCount() const;
    bool isDataSourceValid() const;
    bool validateData();
    void invalidateData() { dataInvalid = true; }
    bool isDataInvalid() const { return dataInvalid; }
    xlsValue* getDefaultValue(int index);
    void setDefaultValueCount(int count);
    xlsFormatBuffer* getGlobalBuffer();
    xlsCell* getGlobalValue() const { return globalValue; }
    // A new array of new character buffers, the caller's.
    xlsArray* getValueFormats(int type) const;
    int copyValueFormatIndex(int index) const;
    int copyFontIndex(int index) const;
    void fixupFonts();
    void fixupValueFormats();
    void setValueFormatsAsUsed();
    void setFontsAsUsed();
    // The workbook's font or number format of that index marked as used (a copy or a save
    // keeps it); nothing for -1 or an index the workbook does not hold.
    void markFontAsUsed(int index) const;
    void markValueFormatAsUsed(int index) const;
    void copy(const xlsChartChart* source);
    using xlsObj::copy;
    void updateChart(int16_t oldType, int16_t newType, bool varyColors);

    // What the chart type implies.
    bool usesAxes() const;
    bool usesXValues() const;
    bool usesZValues() const;
    bool usesStacking() const;
    bool usesBarOptions() const;
    bool usesStockOptions() const;
    bool usesCrossBetween() const;
    bool usesVaryColors() const;
    static bool usesAxes(int16_t type) { return type != xlsChartType::kPie && type != xlsChartType::kDoughnut; }

    // Default series colours.
    int getDefaultSeriesPaletteIndex(int series);
    int getDefaultSeriesPaletteIndex(int series, int count, int style);
    static int32_t getDefaultIndexColor(int32_t rgb, int index, int count);
    static double sRGB2scRGB(double value);
    static double scRGB2sRGB(double value);
    // Entry n mod 54 of the binary workbooks' palette-index cycle 24..63, 8..21.
    static int defaultPaletteCycleIndex(int series);

    // Listeners.
    void addChartListener(xlsChartListener* listener);
    void removeChartListener(xlsChartListener* listener);
    bool hasListeners() const;
    void fireModified();
    int fireChartChanged(int code);
    int fireAxisChanged(int code);
    int fireDataChanged(int code);
    int fireLegendChanged(int code);
    int firePlotChanged(int code);
    int fireSeriesChanged(int code, xlsSeries* series);
    int firePointChanged(int code, xlsSeries* series, xlsDataPoint* point);
    int fireTitleChanged(int code);
    void invalidate();

    xlsLabel* getChartArea() const { return chartArea; }
    xlsTitle* getTitle() const { return title; }
    xlsLegend* getLegend() const { return legend; }
    xlsPlot* getPlot() const { return plot; }
    xlsChartEvent* getEvent() const { return event; }
    xlsChartCopyInfo* getCopyInfo() const { return copyInfo; }
    xlsSheet* getSheet() const { return sheet; }
    int getChartStyle() const { return style; }
    // The workbook was made by the OOXML reader: its default colours are the theme's.
    bool isOOXMLBook() const { return ooxmlBook; }
    void setOOXMLBook(bool on) { ooxmlBook = on; }

    xlsLabel* chartArea = nullptr;
    xlsTitle* title = nullptr;
    xlsLegend* legend = nullptr;
    xlsPlot* plot = nullptr;
    bool autoTitleDeleted = false;
    int32_t style = 2;
    // The chart record's frame, 16.16 fixed point in points.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = kDefaultFrameSize;
    int32_t height = kDefaultFrameSize;
    int32_t refWidth = -1;
    int32_t refHeight = -1;
    bool dataInvalid = true;
    bool dataValid = false;
    xlsDataSource* dataSource = nullptr;
    xlsArray* defaultValues = nullptr;
    xlsCell* globalValue = nullptr;
    xlsFormatBuffer* globalBuffer = nullptr;
    int16_t chartType = xlsChartType::kColumn;
    int16_t insertKind = 0;
    int32_t chartKind = 8;
    int16_t zoomDenominator = 1;
    int16_t zoomNumerator = 1;
    std::vector<xlsChartListener*>* listeners = nullptr;
    xlsChartEvent* event = nullptr;
    xlsChartCopyInfo* copyInfo = nullptr;

private:
    // The palette index of the colour, added when missing; -1 without a palette.
    int AddToPalette(int32_t colour) const;
    // Values k + 1 for the places from the array's end up to `count`.
    void AppendDefaultValues(int count);

    bool ooxmlBook = false;
    // The listeners from the last registered to the first.
    template <class Call>
    int Notify(int code, Call call);

    xlsSheet* sheet = nullptr;
};
