// Who hears of chart changes: the chart object on its sheet (it marks the workbook modified)
// and chart views. Every operation does nothing here.
#pragma once

#include "sheetmodel/xls_obj.h"

class xlsChartEvent;
class xlsSelectionEvent;
class xlsSeries;
class xlsDataPoint;

class xlsChartListener {
public:
    virtual ~xlsChartListener() = default;
    virtual void axisChanged(xlsChartEvent* /*event*/) {}
    virtual void chartChanged(xlsChartEvent* /*event*/) {}
    virtual void dataChanged(xlsChartEvent* /*event*/) {}
    virtual void legendChanged(xlsChartEvent* /*event*/) {}
    virtual void modified() {}
    virtual void plotChanged(xlsChartEvent* /*event*/) {}
    virtual void pointChanged(xlsChartEvent* /*event*/, xlsSeries* /*series*/, xlsDataPoint* /*point*/) {}
    virtual void seriesChanged(xlsChartEvent* /*event*/, xlsSeries* /*series*/) {}
    virtual void titleChanged(xlsChartEvent* /*event*/) {}
};

class xlsSelectionListener {
public:
    virtual ~xlsSelectionListener() = default;
    virtual void selectionChanged(xlsSelectionEvent* /*event*/) {}
};

// Both listeners with empty operations: the base of the chart object's sheet listener and of
// chart views.
class xlsChartListenerAdapter : public xlsBaseObj, public xlsChartListener, public xlsSelectionListener {
public:
    const char* className() const override { return "xlsChartListenerAdapter"; }
};
