// One series of the plot: its data points, marker, line and fill, data label, the value axis
// it uses, its own type in combination charts and, for trend lines, the trend parameters.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "sheetchart/xls_formattable.h"
#include "sheetmodel/xls_obj.h"

class xlsBackDrop;
class xlsChartChart;
class xlsChartFormat;
class xlsDataLabel;
class xlsDataPoint;
class xlsDataSource;
class xlsFormatBuffer;
class xlsMarker;
class xlsPlot;
class xlsValue;

// A legend entry's own settings as the file gives them.
struct _LegendException {
    _LegendException() = default;
    _LegendException(const _LegendException&) = delete;
    _LegendException& operator=(const _LegendException&) = delete;
    ~_LegendException();
    int16_t entry = 0;
    uint16_t flags = 0;
    xlsDataLabel* label = nullptr;  // owned; null without a text of its own
};

class xlsSeries : public xlsBaseArray, public xlsFormattable {
public:
    // Trend-line kinds.
    enum TrendKind : uint8_t {
        kPolynomial = 0,
        kExponential = 1,
        kLogarithmic = 2,
        kPower = 3,
        kMovingAverage = 4,
        kLinear = 5
    };

    xlsSeries(xlsPlot* owner, int number);
    xlsSeries(const xlsSeries&) = delete;
    xlsSeries& operator=(const xlsSeries&) = delete;
    ~xlsSeries() override;
    const char* className() const override { return "xlsSeries"; }

    virtual xlsChartChart* getChart() const;
    virtual xlsDataSource* getDataSource() const;
    xlsChartFormat* getFormat() override;
    virtual void setFormat(xlsChartFormat* format);
    virtual void invalidate();
    virtual void invalidateAll();
    virtual void update4ChartType();
    virtual void updateData();
    virtual bool isDefaultFormat() const;

    void init();
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;

    // Grows the point array to index + 1 first.
    xlsDataPoint* getDataPoint(int index);
    // Null for an index outside the array.
    xlsDataPoint* findDataPoint(int index) const;
    int getDataPointCount() const { return getSize(); }
    void setDataPointCount(int count);
    void setYAxisIndex(int index);
    int getYAxisIndex() const { return yAxisIndex; }
    void setExplosion(int explosion);
    void setSeriesType(int16_t type);
    // The types a series of a combination chart may take: 0, 1, 2, 3, 8 and 10.
    static bool checkSeriesType(int16_t type);
    static bool isValidCombinationType(int16_t type) { return checkSeriesType(type); }
    void setPlotOrder(int order);
    int getPlotOrder() const;
    bool checkPlotOrder(int order) const;
    bool isSeriesTypeLine() const;
    bool usesValidValuesOnly() const;
    int getValidDataPointCount() const;
    double getAbsoluteSeriesYValueTotal() const;
    double getAbsoluteCategoryTotal(int point) const;
    bool checkUndefined(int code) const;
    void setBasicDataLabelFormat(xlsChartFormat* format);
    void setText(bool own);
    BString getName();
    void name2Buffer(xlsFormatBuffer* buffer);
    BString getFullName();
    int getFirstData() const;
    // out[0] the base and out[1] the top of point p.
    void getPlotValues(int point, bool splitSigns, double out[2]) const;
    static double computeFunction(int kind, double x, const double* coefficients, double intercept);
    // Fills the coefficients and intercept of the trend line through (xs, ys); false when
    // nothing was computed.
    bool getTrendFuncCoefficient(const std::vector<double>& ys, const std::vector<double>& xs, int kind, int order,
                                 double& intercept, std::vector<double>& coefficients) const;
    // The series this trend line follows, resolved from parentIndex on first use.
    xlsSeries* getParent();

    xlsPlot* getPlot() const { return plot; }
    int getSeriesNumber() const { return seriesNumber; }
    xlsBackDrop* getBackDrop() const { return format; }
    xlsMarker* getMarker() const { return marker; }
    xlsDataLabel* getDataLabel() const { return dataLabel; }
    xlsValue* getNameValue() const { return nameValue; }

    xlsValue* nameValue = nullptr;
    xlsBackDrop* format = nullptr;
    xlsMarker* marker = nullptr;
    xlsDataLabel* dataLabel = nullptr;
    xlsPlot* plot = nullptr;
    int32_t yAxisIndex = 0;
    int16_t smoothing = 1;  // 0 none, 1 straight, 2 smoothed, 3 3-D bubbles, 4 shadow
    int16_t seriesType = 0;
    int32_t seriesNumber = 0;
    int32_t fileSeriesNumber = 0;
    int16_t barShape = -1;
    int16_t explosion = 0;
    bool thinBars = false;
    bool ownName = false;
    BString name;
    bool isTrendLine = false;
    int32_t parentIndex = -1;
    xlsSeries* parent = nullptr;
    uint8_t trendKind = kPolynomial;
    uint8_t trendOrder = 2;
    bool trendShowEquation = false;
    bool trendShowRSquared = false;
    double trendForward = 0;
    double trendBackward = 0;
    double trendIntercept = 0;
    double trendSetIntercept = 0;
    bool allPointsHidden = false;
    std::vector<_LegendException*> legendExceptions;

private:
    xlsDataPoint* createDataPoint(int index);
    // Point p of the series stands for category p again, for `count` categories.
    void ArrangeByCategory(int count);
    void DeleteLegendExceptions();
    // The series earlier in the drawing order on the same value axis.
    std::vector<const xlsSeries*> SeriesBelow() const;
};
