// The surface chart's layouts: the values of all series drawn as one surface over a grid of
// categories (columns) and series (rows), coloured by bands, one per major interval of the
// value axis, which the legend lists.
#pragma once

#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetmodel/xls_pen.h"

class xlsFormatBuffer;

// One colour band of a surface: the fill and line of the values between two major ticks.
class xlsBand : public xlsObj {
public:
    explicit xlsBand(int index);
    const char* className() const override { return "xlsBand"; }

    // Copies the brush's pattern, colours and automatic flag, the pen's style, colour, width
    // and automatic flag; either may be null.
    void setBandColor(const xlsBrush* fill, const xlsPen* line);
    void setBandLabel(const BString* text);
    // The label into the buffer, unless it is empty.
    void name2Buffer(xlsFormatBuffer* buffer) const;

    xlsBrush brush;
    xlsPen pen;
    BString label;
    bool filled = true;
    int16_t index = 0;
};

class xlsSurfaceSeriesInfo : public xlsAxisSeriesInfo {
public:
    using xlsAxisSeriesInfo::xlsAxisSeriesInfo;
    int getType() const override { return xlsChartType::kSurface; }
    void init(xlsSeries* bound) override;
    // The row's vertices in the 3-D box: one per category.
    void layout(xlsWindowDC* dc) override;
    // The plot draws the whole surface.
    void draw(xlsWindowDC* /*dc*/, xlsChartSelection* /*selection*/) override {}
    bool isPaintable() const override;

    std::vector<_Vertex3d> vertices;
};

class xlsSurfacePlotInfo : public xlsAxisPlotInfo {
public:
    using xlsAxisPlotInfo::xlsAxisPlotInfo;
    ~xlsSurfacePlotInfo() override;
    const char* className() const override { return "xlsSurfacePlotInfo"; }
    int getType() const override { return xlsChartType::kSurface; }
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;
    // The rows laid out, then the bands grown to the value axis's major intervals.
    void layoutSeries(xlsWindowDC* dc) override;
    // The grid's triangles, farthest first, each cut into its bands.
    void drawSeries(xlsWindowDC* dc, xlsChartSelection* selection) override;

    // The major intervals of the first axes' value scale.
    int getBandSize() const;
    xlsBand* getBand(int index) const;
    // The automatic colour of band i of the count.
    int getBandColor(int index, int count, int* colour) const;
    // The triangles (three vertex indexes each) in drawing order: farthest first.
    void ZBuffering(xlsChart3D* projection, const std::vector<_Vertex3d>* vertices, std::vector<int>& triangles) const;
    // Whether the triangle, once scaled and turned, faces away from the viewer.
    bool isBackface(xlsChart3D* projection, const _Vertex3d* triangle) const;

private:
    void colourBand(xlsBand* band, int count);

    std::vector<xlsBand*> bands;
};
