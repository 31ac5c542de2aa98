// The lines and bars of a chart group: data-label leader lines, high-low lines, drop lines,
// series lines joining stacked bars, and the up and down bars of line and stock charts. Each
// knows its plot; a change invalidates the plot.
#pragma once

#include "ebase/bstring.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_formattable.h"

class xlsPlot;

class xlsPlotLine : public xlsLine {
public:
    explicit xlsPlotLine(xlsPlot* owner) : plot(owner) {}
    const char* className() const override { return "xlsPlotLine"; }
    xlsChartChart* getChart() const override;
    void invalidate() override;
    // Not shown: no line.
    void init();
    xlsPlot* getPlot() const { return plot; }

    xlsPlot* plot = nullptr;
};

class xlsLabelLine : public xlsPlotLine {
public:
    using xlsPlotLine::xlsPlotLine;
    const char* className() const override { return "xlsLabelLine"; }
};

class xlsHighLowLine : public xlsPlotLine {
public:
    using xlsPlotLine::xlsPlotLine;
    const char* className() const override { return "xlsHighLowLine"; }
};

class xlsDropLine : public xlsPlotLine {
public:
    using xlsPlotLine::xlsPlotLine;
    const char* className() const override { return "xlsDropLine"; }
};

class xlsSeriesLine : public xlsPlotLine {
public:
    using xlsPlotLine::xlsPlotLine;
    const char* className() const override { return "xlsSeriesLine"; }
};

class xlsOpenCloseBar : public xlsBackDrop, public xlsFormattable {
public:
    explicit xlsOpenCloseBar(xlsPlot* owner) : plot(owner) {}
    const char* className() const override { return "xlsOpenCloseBar"; }
    bool instanceof (const BString& name) const;
    using xlsObj:: instanceof ;
    xlsPlot* getPlot() const { return plot; }
    xlsChartFormat* getFormat() override;
    void setFormat(xlsChartFormat* format);
    // A solid fill in `fill`, a solid black line: not automatic.
    void setDefaultFormat(int32_t fill);

    xlsPlot* plot = nullptr;
};
