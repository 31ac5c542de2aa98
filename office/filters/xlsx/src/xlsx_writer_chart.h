// The XLSX writer's charts: one chart object of a sheet written as the content of its
// DrawingML chart part ("c:chartSpace"): title, 3-D view and walls, the plot area with its
// chart groups and axes, the legend, the series with their references and cached values,
// points, labels and markers, and the shape and text properties every element carries.
// Each step answers 1 when it wrote its element and 0 when a parent or a model part is
// missing; a step that fails is skipped and the next one runs.
#pragma once

#include <string>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlWriter;
class xlsAxis;
class xlsBackDrop;
class xlsBook;
class xlsBrush;
class xlsCalValue;
class xlsChartChart;
class xlsDataLabel;
class xlsLabel;
class xlsLocation;
class xlsPen;
class xlsPlot;
class xlsSeries;
class xlsShapeChart;
class xlsTitle;
struct xlsChartShadow;

class CXlsxChartWriter {
public:
    // The axis ids the chart groups and axes share; kNoAxis for a partner the plot lacks.
    static constexpr int kCategoryAxis = 1111;
    static constexpr int kValueAxis = 2222;
    static constexpr int kSeriesAxis = 3333;
    static constexpr int kSecondCategoryAxis = 4444;
    static constexpr int kSecondValueAxis = 5555;
    static constexpr int kNoAxis = -1;

    CXlsxChartWriter(xlsShapeChart* chart, CTqXmlWriter* xmlWriter, BString sheetName, xlsBook* book);
    void init();

    // The whole content of the part under its root; 1.
    int createChartSpace(CTqXmlElement* root);

    // ---- the chart and its plot area (xlsx_writer_chart.cpp) ----
    int createLang(CTqXmlElement* parent);
    int createStyle(CTqXmlElement* parent);
    int createChart(CTqXmlElement* parent);
    // An axis title under its axis (`parent`), or the chart's title (`parent` null).
    int createTitle(CTqXmlElement* parent, xlsTitle* title);
    int createView3D(CTqXmlElement* parent);
    int createPlotArea(CTqXmlElement* parent);
    int createLayout(CTqXmlElement* parent);
    int createPlotManualLayout(CTqXmlElement* layout);
    int createLayoutTaget(CTqXmlElement* manual);
    int createManXMode(CTqXmlElement* manual, int mode);
    int createManYMode(CTqXmlElement* manual, int mode);
    int createManXPos(CTqXmlElement* manual, double x);
    int createManYPos(CTqXmlElement* manual, double y);
    int createManWPos(CTqXmlElement* manual, double w);
    int createManHPos(CTqXmlElement* manual, double h);
    // The manual layout of a title or the legend; `legend` asks the legend's own conditions.
    int createlegendManualLayout(CTqXmlElement* layout, xlsLocation* location, bool legend);
    int createLegend(CTqXmlElement* parent);
    int createLegendEntries(CTqXmlElement* legend);
    int createplotVisOnly(CTqXmlElement* parent);
    int createdispBlanksAs(CTqXmlElement* parent);
    int createPrintSettings(CTqXmlElement* parent);

    // ---- chart groups (xlsx_writer_chart_groups.cpp) ----
    int createbarChart(CTqXmlElement* parent);
    int createlineChart(CTqXmlElement* parent);
    int createareaChart(CTqXmlElement* parent);
    int createpieChart(CTqXmlElement* parent);
    int createdoughnutChart(CTqXmlElement* parent);
    int createscatterChart(CTqXmlElement* parent);
    int createbubbleChart(CTqXmlElement* parent);
    int createradarChart(CTqXmlElement* parent);
    int createsurfaceChart(CTqXmlElement* parent);
    int createstockChart(CTqXmlElement* parent);
    int createbandFmts(CTqXmlElement* parent);
    // `bars`: the group of a bar chart, whose plain grouping is "clustered".
    int creategrouping(CTqXmlElement* parent, bool bars);
    int createbarDir(CTqXmlElement* parent);
    int createoverlap(CTqXmlElement* parent);
    int createshape(CTqXmlElement* parent);
    int creategapWidth(CTqXmlElement* parent, int gap);
    int createvaryColors(CTqXmlElement* parent);
    int createfirstSliceAng(CTqXmlElement* parent);
    int createholeSize(CTqXmlElement* parent);
    int createofPieType(CTqXmlElement* parent);
    int createsplitPos(CTqXmlElement* parent);
    int createsecondPieSize(CTqXmlElement* parent);
    int createserLines(CTqXmlElement* parent);
    int createhiLowLines(CTqXmlElement* parent);
    int createupDownBars(CTqXmlElement* parent);
    int createmarkerVal(CTqXmlElement* parent);
    int createscatterStyle(CTqXmlElement* parent);
    int createradarStyle(CTqXmlElement* parent);
    int createbubbleScale(CTqXmlElement* parent);
    int createsizeRepresents(CTqXmlElement* parent);
    int createshowNegBubbles(CTqXmlElement* parent);
    int createwireFrame(CTqXmlElement* parent);
    // The group's axis ids 1111, 2222 and 3333 as the plot has them.
    int createaxId(CTqXmlElement* parent, int id);
    int createGroupAxisIds(CTqXmlElement* group);
    // 1111 and 2222 whatever the plot has: the groups that always have both.
    int createPrimaryAxisIds(CTqXmlElement* group);

    // ---- axes (xlsx_writer_chart_axes.cpp) ----
    int createcatAx(CTqXmlElement* parent, int id);
    int createdateAx(CTqXmlElement* parent, int id);
    int createvalAx(CTqXmlElement* parent, int id);
    int createserAx(CTqXmlElement* parent);
    int createscaling(CTqXmlElement* parent, int id);
    int createaxPos(CTqXmlElement* parent, int id, bool valueAxis);
    int createdelete(CTqXmlElement* parent);
    int createmajorTickMark(CTqXmlElement* parent, xlsAxis* axis);
    int createminorTickMark(CTqXmlElement* parent, xlsAxis* axis);
    int createtickLblPos(CTqXmlElement* parent, xlsAxis* axis);
    int createcrossAx(CTqXmlElement* parent, int id);
    int createcrosses(CTqXmlElement* parent, int id, bool valueAxis);
    int createcrossBetween(CTqXmlElement* parent, int id);
    int createauto(CTqXmlElement* parent);
    int createlblAlgn(CTqXmlElement* parent);
    int createlblOffset(CTqXmlElement* parent);
    int createTickLblSkip(CTqXmlElement* parent, xlsAxis* axis);
    int createTickMarkSkip(CTqXmlElement* parent, xlsAxis* axis);
    int createBaseTimeUnit(CTqXmlElement* parent);
    int createMajorTimeUnit(CTqXmlElement* parent);
    int createMinorTimeUnit(CTqXmlElement* parent);
    int createnumFmt(CTqXmlElement* parent, xlsAxis* axis, bool valueAxis);
    int createmajorGridlines(CTqXmlElement* parent, xlsAxis* axis);
    int createminorGridlines(CTqXmlElement* parent, xlsAxis* axis);
    int createAxSpPr(CTqXmlElement* parent, xlsAxis* axis);
    int createAxLine(CTqXmlElement* shapeProperties, xlsAxis* axis);

    // ---- series and their data (xlsx_writer_chart_series.cpp) ----
    // The series of the group, in drawing order; `first` to `last` (exclusive, -1 all) of
    // them, numbered from `order`.
    int createser(CTqXmlElement* parent, int first = 0, int last = -1, int order = 0);
    int createtx(CTqXmlElement* parent, int series, xlsSeries* plotSeries);
    int createval(CTqXmlElement* parent, int series);
    int createyval(CTqXmlElement* parent, int series);
    int createxval(CTqXmlElement* parent, int series);
    int createcat(CTqXmlElement* parent, int series, bool numeric);
    int createbubbleSize(CTqXmlElement* parent, int series);
    int createnumRef(CTqXmlElement* parent, int series, int part);
    int createstrRef(CTqXmlElement* parent, int series, int part);
    int createnumCache(CTqXmlElement* parent, int series, int part);
    int createstrCache(CTqXmlElement* parent, int series, int part);
    int createnumLit(CTqXmlElement* parent, int series, int part);
    int createDataPoint(CTqXmlElement* parent, xlsSeries* series);
    int createexplosion(CTqXmlElement* parent, int explosion);
    int createidx(CTqXmlElement* parent, int index);
    int createorder(CTqXmlElement* parent, int order);
    int createDataLabels(CTqXmlElement* parent, xlsSeries* series);
    int createDataLabel(CTqXmlElement* parent, xlsDataLabel* label);
    // "dLblPos" of a label's placement in this chart's group; null where the group has none.
    const char* labelPosition(int position) const;
    int createmarker(CTqXmlElement* parent, xlsSeries* series);
    int createscatterSmooth(CTqXmlElement* parent, xlsSeries* series);
    int createbubble3D(CTqXmlElement* parent, xlsSeries* series);
    // The sheet prefix of a part's formula: an external book's, the cached sheet's, or ours.
    int getSheetName(xlsCalValue* value, BString& name);
    // The format codes of the series' categories and values.
    BString getCatFormatCodeStr(int series);
    BString getValFormatCodeStr(int series);

    // ---- shape and text properties (xlsx_writer_chart_format.cpp) ----
    int createShapeProps(CTqXmlElement* parent, xlsPen* pen, xlsBrush* brush, xlsChartShadow* shadow);
    // "c:spPr" of a back-drop unless its pen and brush are both automatic.
    int createBackDropProps(CTqXmlElement* parent, xlsBackDrop* backDrop, bool withShadow = false);
    int createFillProps(CTqXmlElement* shapeProperties, xlsBrush* brush);
    int createGradFill(CTqXmlElement* shapeProperties, xlsBrush* brush);
    int createLineProps(CTqXmlElement* shapeProperties, xlsPen* pen);
    int createPattFill(CTqXmlElement* line, const char* preset, int32_t colour);
    int createPrstDash(CTqXmlElement* line, xlsPen* pen);
    int createEffectProps(CTqXmlElement* shapeProperties, xlsChartShadow* shadow);
    int createTextProps(CTqXmlElement* parent, xlsLabel* label);
    int createRichText(CTqXmlElement* parent, xlsTitle* title, bool withRotation);
    // "a:srgbClr" of a model colour: a direct colour (bit 25) or a palette index.
    int createColour(CTqXmlElement* parent, int32_t colour);

    // The text forms of the part, shared with the tests.
    static std::string colourText(int32_t rgb);
    static std::string rotationOf(int angle);
    // Days from 30 December 1899 to a cached "yyyy?mm?dd"; empty when the text is no such date.
    static std::string serialDayOf(const BString& text);

private:
    xlsPlot* plot() const;
    xlsChartChart* model() const;
    int chartType() const;
    bool isDateAxis() const;
    bool hasSecondValueAxis() const;
    bool isStockLike() const;
    // A child with its "val".
    CTqXmlElement* value(CTqXmlElement* parent, const char* name, const std::string& text);
    CTqXmlElement* value(CTqXmlElement* parent, const char* name, int number);
    // The reference text of a part: sheet prefix, "!" and the address, "(…,…)" for several.
    BString referenceText(int series, int part);
    // The group element of a bar, line or area chart: its 3-D name for a 3-D plot.
    CTqXmlElement* groupElement(CTqXmlElement* parent, const char* flat, const char* solid);
    // A cache's points: the cached texts, else the cells of the part's range.
    int createCachePoints(CTqXmlElement* cache, int series, int part, bool numeric, bool dates);
    void createRun(CTqXmlElement* properties, xlsLabel* label, bool typefaces);

    xlsShapeChart* chart;
    BString sheetName;
    CTqXmlWriter* xmlWriter;
    CTqXmlElement* currentElement = nullptr;
    CTqXmlElement* chartElement = nullptr;
    xlsBook* book;
    bool numericCategories = false;
};
