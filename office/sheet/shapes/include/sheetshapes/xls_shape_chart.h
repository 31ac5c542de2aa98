// The chart on a sheet: a drawing object that owns its chart model and answers the model's
// every question about data from its series, whose formulas name cell ranges of the book.
// The link range turns a block of cells into series (names, values, categories) and back.
#pragma once

#include <memory>

#include "ebase/bstring.h"
#include "sheetchart/xls_chart_listener.h"
#include "sheetchart/xls_data_source.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_obj.h"
#include "sheetshapes/xls_shape_group.h"

class xlsBRegion;
class xlsCalCalcEngine;
class xlsCalValue;
class xlsCalcFormula;
class xlsCell;
class xlsChartChart;
class xlsChartPainter;
class xlsFormula;
class xlsSeriesData;
class xlsShapeChart;
class xlsTRange;

// Hears the chart model's changes for the sheet: a change marks the book modified.
class xlsSSChartListener : public xlsChartListenerAdapter {
public:
    explicit xlsSSChartListener(xlsShapeChart* owner) : chart(owner) {}
    const char* className() const override { return "xlsSSChartListener"; }
    void modified() override;

private:
    xlsShapeChart* chart;
};

// One part of one series of a chart object.
class xlsSSFormulaContainer : public xlsCalcFormulaContainer {
public:
    xlsSSFormulaContainer(xlsShapeChart* chart, int series, int part) : chart(chart), series(series), part(part) {}
    const xlsCalcFormula* getFormula() const override;
    xlsSheet* getSheet() const override;
    xlsCalcFormula* swapFormula(xlsCalcFormula* formula) override;

private:
    xlsShapeChart* chart;
    int series;
    int part;
};

class xlsShapeChart : public xlsShapeGroup, public xlsDataSource, public xlsParseConstants {
public:
    // The drawing-object shape type of charts (the Office drawing host control).
    static constexpr int kChartShapeType = 201;
    // Class ids answered by instanceof: the chart object and every spreadsheet object.
    static constexpr int kClassChart = 21;
    static constexpr int kClassSpreadsheetObject = 111;

    explicit xlsShapeChart(xlsSheet* sheet);
    ~xlsShapeChart() override;
    const char* className() const override { return "xlsShapeChart"; }

    // ---- the drawing object ----
    bool instanceof (int classNumber) const override;
    void init() override;
    using xlsShapeGroup::clone;
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const override;
    using xlsShapeGroup::copy;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int getType() const override { return kChart; }
    // A chart is one box: a closed square outline and the whole square for text.
    int makeUnitShape(BRect box) override;
    void setFontsAsUsed();
    void setDefaults();
    void fixupFonts();
    void recalc() { invalidate(); }

    xlsChartChart* getChart() const { return chart; }
    int16_t getChartType() const;
    // Types 0 to 11 only.
    void setChartType(int16_t type);
    BString getTitle() const;
    void setTitle(const BString& text);
    xlsCalCalcEngine* calcEngine() const;
    // The series data changed: validated again before the next drawing.
    void invalidate();
    bool isDataInvalid() const { return dataInvalid; }
    bool isSeriesInRows() const { return seriesInRows; }
    bool usesXValues() const;
    bool usesZValues() const;
    void fixupValueFormats();
    void setValueFormatsAsUsed();
    xlsChartPainter* getPainter() const { return painter; }
    // Drawn by its chart painter into the box (device pixels) on the sheet's page or screen.
    bool paintOnSheet(xlsSheetPainter* sheetPainter, BRect& rect, BRect& clip) override;
    // The chart laid out afresh at the context's zoom for the width and height, its top-left
    // at the rectangle's, and drawn; the painter stays for later calls.
    void print(xlsSheetPainter* sheetPainter, int width, int height, BRect& rect);
    // The zoom a chart sheet's chart is drawn at in a box `width` pixels wide on a context of
    // `dpi` (its own size made the box's); any other chart keeps the context's `zoom`.
    int chartSheetZoom(int width, int dpi, int zoom) const;

    // What the readers set.
    bool isUseCachedValues() const { return useCachedValues; }
    void setUseCachedValues(bool on) { useCachedValues = on; }
    bool hasCachedCategories() const { return cachedCategories; }
    bool isCachedCategoriesNumeric() const { return cachedCategoriesNumeric; }
    void setCachedCategories(bool cached, bool numeric)
    {
        cachedCategories = cached;
        cachedCategoriesNumeric = numeric;
    }
    const BString& getExternSheetName() const { return externSheetName; }
    void setExternSheetName(const BString& name) { externSheetName = name; }

    // ---- the data source ----
    xlsValue* getCategoryName(int point) override;
    void getData(int series, int point, xlsArray* out) override;
    int getDataPointCount(int series) override;
    int getDefaultFontIndex() override { return 0; }
    xlsFont* getFont(int index) override;
    int getFontCopyIndex(int index) override;
    xlsGroup* getGroup() override;
    xlsPalette* getPalette() override;
    int getSeriesCount() override;
    xlsValue* getSeriesName(int series) override;
    xlsValue* getSeriesName(int series, BString& text) override;
    xlsValueFormat* getValueFormat(int index) override;
    int getValueFormatCopyIndex(int index) override;
    int getValueFormatCount() override;
    bool isLocked() override;
    int makeFontIndex(xlsFont* font) override;
    int makeValueFormatIndex(xlsValueFormat* format) override;
    void validateData() override;

    // ---- series ----
    std::unique_ptr<xlsSeriesData> createSeriesData(xlsSheet* sheet);
    xlsSeriesData* getSeriesData(int series) const;
    void addSeries();
    // Stores the series at entry s when that is free (growing the array), else appends it,
    // and takes it from `data`; false, leaving it there, when the array cannot grow.
    bool setSeriesData(std::unique_ptr<xlsSeriesData>& data, int series);
    void clearSeriesData(int series);
    void removeSeries(int series);
    void deleteNullSeries();
    // Series formulas: counted and enumerated from the last series to the first, each from
    // part 3 down to part 0. The container is the caller's; null past the count.
    int getFormulaCount() const override;
    const xlsCalcFormula* getFormula(int n) const override;
    std::unique_ptr<xlsCalcFormulaContainer> getFormulaContainer(int n) override;
    BString getXValueFormula(int series) const;
    BString getYValueFormula(int series) const;
    BString getZValueFormula(int series) const;
    BString getXValueFormulaLocal(int series) const;
    BString getYValueFormulaLocal(int series) const;
    BString getZValueFormulaLocal(int series) const;
    void setXValueFormula(int series, const BString& text);
    void setYValueFormula(int series, const BString& text);
    void setZValueFormula(int series, const BString& text);
    void setNameFormula(int series, const BString& text);
    void setCategoryFormula(const BString& text);
    void setXValueFormulaLocal(int series, const BString& text);
    void setYValueFormulaLocal(int series, const BString& text);
    void setZValueFormulaLocal(int series, const BString& text);
    void setNameFormulaLocal(int series, const BString& text);
    BString getFormulaString(const xlsFormula* formula, int syntax) const;
    // The range as an (absolute) reference text on the sheet the series refer to, parsed.
    std::unique_ptr<xlsFormula> range2Formula(const xlsTRange& range, bool absolute) const;
    xlsSheet* getExternSheet() const;
    // The sheet is one of an open book's (the chart's book among them).
    bool isOpenSheet(const xlsSheet* sheet) const;
    void recalcSeriesData(bool keepName);
    // The series formulas of a chart read from an OOXML workbook rebuilt from the ranges their
    // values hold, as the absolute references a binary workbook stores.
    void configXLSFormula();
    void getXValueRange(int series, xlsTRange& range) const;
    void getYValueRange(int series, xlsTRange& range) const;
    void getZValueRange(int series, xlsTRange& range) const;

    // ---- the link range ----
    int setLinkRange(const BString& text, bool inRows, int syntax);
    int setLinkRange(const BString& text, bool inRows);
    int setLinkRangeLocal(const BString& text, bool inRows);
    BString getLinkRange(int syntax, xlsTRange& range);
    BString getLinkRange(xlsTRange& range);
    BString getLinkRangeLocal(xlsTRange& range);
    int parseRegion(const xlsBRegion& region, bool chooseOrientation, xlsSheet* sheet);
    void parseRange(const xlsTRange& range, bool first, xlsSheet* sheet);

    // Cells as the link range sees them.
    static bool isData(const xlsCell* cell);
    static bool isEmpty(const xlsCell* cell);
    static bool isData(xlsSheet* sheet, const xlsTRange& merged);
    static bool isEmpty(xlsSheet* sheet, const xlsTRange& merged);
    static bool isAllCellsSameType(const xlsTRange& range, xlsSheet* sheet);
    // 0: as many points; 1: b starts one row below a in its column; 2: one column right.
    static bool compareRange(const xlsTRange& a, const xlsTRange& b, int kind);

private:
    friend class xlsSeriesData;
    friend class xlsSSFormulaContainer;
    BString formulaText(int series, int part, int syntax) const;
    void setPartFormula(int series, int part, const BString& text, int syntax);
    void getPartRange(int series, int part, xlsTRange& range) const;
    // The formula of series s, part p, for the enumeration index n.
    bool formulaAt(int n, int* series, int* part) const;
    void compactSeries();

    bool dataInvalid = true;
    bool seriesInRows = false;
    xlsArray seriesData;  // xlsSeriesData*, owned; entries may be null
    xlsChartChart* chart = nullptr;
    xlsSSChartListener* sheetListener = nullptr;
    xlsCopyInfo* copyInfo = nullptr;
    xlsChartPainter* painter = nullptr;
    bool useCachedValues = false;
    bool cachedCategories = false;
    bool cachedCategoriesNumeric = false;
    BString externSheetName;
};
