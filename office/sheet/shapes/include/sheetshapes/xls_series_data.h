// One series of a chart on a sheet: four formulas (name, values, categories or X values,
// bubble sizes) and the values they last gave, which the chart's data source reads points
// from. The values of a range are the live cells, so a series follows its cells.
#pragma once

#include <memory>

#include "ebase/bstring.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetmodel/xls_obj.h"

class xlsCalCalcEngine;
class xlsCalValue;
class xlsFormula;
class xlsShapeChart;
class xlsSheet;

class xlsSeriesData : public xlsBaseObj {
public:
    // The parts of a series, by index.
    enum Part : int {
        kName = xlsSeriesPart::kName,
        kValues = xlsSeriesPart::kValues,
        kCategories = xlsSeriesPart::kCategories,
        kBubbleSizes = xlsSeriesPart::kBubbleSizes,
        kPartCount = 4
    };
    // Formula texts: the user's form and the file's form (the engine writes both alike).
    static constexpr int kLocaleSyntax = 1;
    static constexpr int kFileSyntax = 256;

    xlsSeriesData(xlsCalCalcEngine* engine, xlsShapeChart* chart, xlsSheet* sheet);
    ~xlsSeriesData() override;
    xlsSeriesData(const xlsSeriesData&) = delete;
    xlsSeriesData& operator=(const xlsSeriesData&) = delete;
    const char* className() const override { return "xlsSeriesData"; }

    const xlsFormula* getFormula(int part) const;
    // The series takes the formula (null for none); what it held is deleted.
    void setFormula(int part, std::unique_ptr<xlsFormula> formula);
    // The formula exchanged for another, the one held before handed back.
    std::unique_ptr<xlsFormula> swapFormula(int part, std::unique_ptr<xlsFormula> formula);
    xlsCalValue* getCalValue(int part) const;
    int getFormulaCount() const { return kPartCount; }
    int getDataPointCount(int part) const;
    // The most points the part can give before its sheets are read: its cache's, or the cells
    // its formula names (a whole column a million), whichever is more.
    int getNamedPointCount(int part) const;
    // 3 when the categories hold a text point, else 1.
    int getDataType(int part) const;

    BString getSeriesText() const;
    void setSeriesText(const BString& text);
    // "series" and the series' place from 1.
    BString getDefaultSeriesText() const;
    bool isDefaultSeriesText() const;
    BString formula2String(int part, int syntax) const;
    // The name formula's text, or the literal name when it is not the default one.
    BString getNameFormula(int syntax) const;
    // 1 when the text gave part the formula; 0 when it does not parse (the part then has none
    // and an empty value) or names a block of two rows and two columns or more (the part
    // keeps what it had).
    int string2Formula(const BString& text, int part, int syntax);
    // The text as a formula on the chart's sheet, without judging what it names; null when it
    // does not parse.
    std::unique_ptr<xlsFormula> parseFormula(const BString& text) const;
    void setNameFormula(const BString& text, int syntax);
    void recalc(xlsCalCalcEngine* engine, bool keepName);
    void copy(const xlsSeriesData* source, xlsCopyInfo* info);
    using xlsObj::copy;
    // The values are a range of the sheet whose existing cells are all empty.
    bool isEmpty() const override;
    xlsShapeChart* getChart() const { return chart; }
    // The number formats a file showed the categories and the values in (a chart part's cache
    // keeps them): what cached points, which have no cell, are shown and saved in.
    void setCatFormatCodeStr(const BString& code) { catFormatCode = code; }
    const BString& getCatFormatCodeStr() const { return catFormatCode; }
    void setValFormatCodeStr(const BString& code) { valFormatCode = code; }
    const BString& getValFormatCodeStr() const { return valFormatCode; }

private:
    // A part given other points no longer shows them in the file's format.
    void forgetFileFormat(int part);

    std::unique_ptr<xlsFormula> formulas[kPartCount];
    std::unique_ptr<xlsCalValue> values[kPartCount];
    xlsShapeChart* chart;
    BString catFormatCode;
    BString valFormatCode;
};
