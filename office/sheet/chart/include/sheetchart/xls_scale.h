// The two scale kinds of an axis: the category scale with its label and tick intervals and
// date-axis part, and the value scale with its automatic linear and logarithmic scaling and
// the walk over its tick values. The array holds one label value per label position.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_scale_fit.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_value.h"

class xlsAxis;
class xlsAxisInfo;
class xlsChartChart;
class xlsDataSource;
class xlsFormatBuffer;
class xlsPlot;
class xlsTextLayout;
class xlsTitle;
class xlsValue;
class xlsValueFormat;

class xlsScale : public xlsBaseArray {
public:
    explicit xlsScale(xlsAxis* owner) : axis(owner) {}
    const char* className() const override { return "xlsScale"; }

    virtual int getType() const { return -1; }
    virtual int checkScale(xlsAxisInfo* info, xlsTextLayout* layout);
    virtual int getMajorDivisions() { return 1; }
    virtual bool isCrossMax() const { return crossMax; }
    virtual bool isReverseOrder() const { return reverseOrder; }
    virtual xlsChartChart* getChart() const;
    virtual xlsDataSource* getDataSource() const;
    virtual xlsValue* getValue(int index) const;
    virtual void init() {}
    virtual void invalidate() {}
    // The settings the user or the file gave another scale of the same kind; what the data
    // decide is worked out again.
    virtual void copySettings(const xlsScale& from);

    void setCrossMax(bool on);
    void setReverseOrder(bool on);
    void value2Buffer(int index, xlsFormatBuffer* buffer);
    void value2Buffer(xlsValue* value, xlsFormatBuffer* buffer);
    virtual void value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer);
    void dateValue2Buffer(double serial, xlsFormatBuffer* buffer) const;
    xlsAxis* getAxis() const { return axis; }

    xlsAxis* axis = nullptr;
    bool crossMax = false;
    bool reverseOrder = false;
    uint16_t flags = 0;
    const xlsValueFormat* linkedFormat = nullptr;
};

class xlsCategoryScale : public xlsScale {
public:
    using xlsScale::xlsScale;
    const char* className() const override { return "xlsCategoryScale"; }
    int getType() const override { return 0; }
    int checkScale(xlsAxisInfo* info, xlsTextLayout* layout) override;
    int getMajorDivisions() override;
    void copySettings(const xlsScale& from) override;

    // The first and last dates of a date axis (when automatic), held to the calendar's days.
    void setMinimum(double value);
    void setMaximum(double value);
    void updateData(double minimum, double maximum);
    void updateData();
    void updateData2(xlsPlot* plot);
    void setCategoryCount(int count);
    int getMinDate() const;
    int getDateAxisMajorDivisions();
    bool doCrossBetween() const;

    int32_t labelInterval = 1;
    int32_t tickInterval = 1;
    int32_t crossCategory = 1;
    bool crossBetween = false;
    int32_t categoryCount = 0;
    // Dates as serial days: the 16 bits a binary file gives are unsigned (to 2079), more than
    // a signed 16-bit field holds past 1989.
    int32_t minDate = 0;
    int32_t maxDate = 0;
    int16_t majorUnit = 1;
    int16_t majorBase = 0;  // 0 days, 1 months, 2 years
    int16_t minorUnit = 1;
    int16_t minorBase = 0;
    int16_t baseUnit = 0;
    int32_t crossDate = 0;
    // Which of a date axis's settings are automatic, as a binary file's flags hold them.
    enum DateFlag : uint16_t { kAutoMinDate = 1, kAutoMaxDate = 2, kAutoMajorUnit = 4, kAutoMinorUnit = 8 };
    uint16_t dateFlags = 255;  // DateFlag bits; bit 6 the crossing date automatic
    bool isDateAxis = false;

private:
    // The labels of a date axis's divisions, which the scale makes and owns.
    std::vector<std::unique_ptr<xlsValue>> dateLabels;
};

// The cursor with which a value scale walks its tick values.
class xlsWalk : public xlsBaseObj {
public:
    const char* className() const override { return "xlsWalk"; }
    virtual void init() { *this = xlsWalk(); }

    double current = 0;
    double nextMajor = 0;
    double minorStep = 0;
    double decadeEnd = 0;
    double minorUnit = 0;
    double firstMinor = 0;
    int32_t majorIndex = 0;
    int32_t minorIndex = 0;
};

class xlsValueScale : public xlsScale {
public:
    static constexpr const int* ALLOWEDFACTORS = xlsScaleFit::ALLOWEDFACTORS;
    static constexpr double ROUNDINGDELTA = xlsScaleFit::ROUNDINGDELTA;

    explicit xlsValueScale(xlsAxis* owner);
    ~xlsValueScale() override;
    const char* className() const override { return "xlsValueScale"; }
    int getType() const override { return 1; }
    int checkScale(xlsAxisInfo* info, xlsTextLayout* layout) override;
    int getMajorDivisions() override { return majorCount; }
    void init() override;
    void invalidate() override { valid = false; }
    void value2BufferLinked(xlsValue* value, xlsFormatBuffer* buffer) override;
    void copySettings(const xlsScale& from) override;

    void setMinimum(double value);
    void setMaximum(double value);
    void updateData(double minimum, double maximum);
    void setMajorDivisions(int count);
    void setMinorDivisions(int count);
    void setLogBase(int base);
    void setLogarithmic(bool on);
    void setAutoIntersect(bool on);
    void setIntersection(double value);
    double getMinimum() const;
    double getMaximum() const;
    double getIntersection() const;
    double getPercentOfValue(double value) const;
    double plot2ScaleValue(double value) const;
    double scale2PlotValue(double value) const;
    void autoScaleLinear(int maxCount, bool exact);
    bool calcScaleByStep(int isWide, int isYBubble);
    void autoScaleLogarithmic();
    void manualScaleLinear();
    void manualScaleLogarithmic();
    void validate();
    void setValues();
    // The first tick value, or null; the walk's own storage.
    const double* getFirstWalkData();
    const double* getNextWalkData(bool includeMinor);
    bool usesMinorValues() const;

    int32_t majorCount = 1;
    int32_t minorCount = 5;
    double majorUnit = 0;
    double minorUnit = 0;
    double displayUnitDivisor = 1.0;
    int32_t displayUnitKind = 0;
    xlsTitle* displayUnitTitle = nullptr;
    int32_t logStep = 1;
    int32_t logBase = 10;
    double crossValue = 0;
    double logBaseLog10 = 1.0;
    double step = 1;
    double scaleMin = 0;
    double scaleMax = 1;
    double dataMin = 0;
    double dataMax = 1;
    bool autoScale = true;
    bool autoCross = true;
    bool logarithmic = false;
    bool valid = false;
    xlsWalk* walk = nullptr;
    std::vector<double> minorValues;

private:
    // The fitting's inputs and results, to and from the fields.
    xlsScaleFit toFit() const;
    void fromFit(const xlsScaleFit& fit);
    xlsScaleFitChart fitChart() const;
    void trimLabels(int count);
    // The walk under way; the fit it walks is kept beside it.
    xlsScaleFit walkFit;
    std::unique_ptr<xlsScaleWalk> cursor;
};
