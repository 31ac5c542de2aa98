// The values of the evaluator's stack: the model's typed value, or a reference (a cell, a
// range, a region of ranges) or an array.
#pragma once

#include <memory>
#include <vector>

#include "sheetmodel/xls_trange.h"
#include "sheetmodel/xls_value.h"

class xlsEvaluator;
class xlsSheet;

class xlsCalValue : public xlsValue {
public:
    enum Kind : int16_t { kPlain = 0, kCell = 5, kRange = 6, kRegion = 7, kArray = 8, kRange3d = 9 };

    Kind getKind() const { return m_kind; }
    bool isCell() const override { return m_kind == kCell; }
    bool isRange() const override { return m_kind == kRange; }
    bool isRegion() const { return m_kind == kRegion; }
    bool isArray() const { return m_kind == kArray; }
    bool isReference() const { return m_kind == kCell || m_kind == kRange || m_kind == kRegion; }
    xlsSheet* getSheet() const override { return m_sheet; }
    const xlsTRange& getRange() const { return m_range; }
    const std::vector<xlsTRange>& getRegion() const { return m_region; }
    xlsValueArray* getArray() const { return m_array.get(); }

    void setNumber(double x);
    // The number's sign flipped (zero becomes minus zero).
    void negate() { setNumber(-getNumber()); }
    void setLogical(bool on);
    void setErrorCode(int code);
    void setTextValue(const BString& text);
    void setEmptyValue();
    void setCalValue(const xlsValue* value);
    void setCell(xlsSheet* sheet, int row, int col);
    void setRange(xlsSheet* sheet, const xlsTRange& range);
    void setRegion(xlsSheet* sheet, const std::vector<xlsTRange>& ranges);
    // A rectangle through the sheets `first` to `last` of the book of `firstSheet`.
    void setRange3d(xlsSheet* firstSheet, int first, int last, const xlsTRange& range);
    bool isRange3d() const { return m_kind == kRange3d; }
    int getFirstSheet() const { return m_firstSheet; }
    int getLastSheet() const { return m_lastSheet; }
    xlsValueArray* makeArray();
    void copyFrom(const xlsCalValue* other);
    // A reference to one rectangle (a cell or a range), its sheet and bounds.
    bool getRectangle(xlsSheet** sheet, xlsTRange* range) const;

    // Dereferences in place: a cell its value, a range its implicit intersection, an
    // array its element (the first outside an array formula); a number that is not finite
    // becomes "#NUM!".
    void checkValue(xlsEvaluator* evaluator);
    // A range's implicit intersection (its element in an array formula), an array's element.
    void cvtRangeToValue(xlsEvaluator* evaluator);
    void cvtArrayToValue(xlsEvaluator* evaluator);
    // Dereferenced and made a number or a text; false leaves the error in the value.
    bool checkNumber(xlsEvaluator* evaluator);
    bool checkText(xlsEvaluator* evaluator);
    // Dereferenced and made a logical; a text other than TRUE and FALSE is "#VALUE!".
    bool checkLogical(xlsEvaluator* evaluator);
    // Made a number within 0..65535, -32768..32767, or any finite number; else "#VALUE!"
    // (an error stays).
    bool checkWord(xlsEvaluator* evaluator);
    bool checkShort(xlsEvaluator* evaluator);
    bool checkInt(xlsEvaluator* evaluator);
    // A cell or range with a sheet, a cell made a one-cell range; "#REF!" without a sheet,
    // "#N/A" for a plain value, "#VALUE!" for a region or a span of sheets.
    bool checkRange(xlsEvaluator* evaluator);
    // An empty value (a blank argument) takes the default; anything else the plain check.
    bool checkTextWithDefaultValue(xlsEvaluator* evaluator, const BString& text);
    bool checkWordWithDefaultValue(xlsEvaluator* evaluator, int n);
    bool checkShortWithDefaultValue(xlsEvaluator* evaluator, int n);
    bool checkIntWithDefaultValue(xlsEvaluator* evaluator, double n);

private:
    void Plain() { m_kind = kPlain; }
    bool NumberWithin(xlsEvaluator* evaluator, double low, double high);

    Kind m_kind = kPlain;
    int m_firstSheet = -1;
    int m_lastSheet = -1;
    xlsSheet* m_sheet = nullptr;
    xlsTRange m_range;
    std::vector<xlsTRange> m_region;
    std::unique_ptr<xlsValueArray> m_array;
};
