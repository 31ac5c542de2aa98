// The values of the evaluator's stack: the model's typed value, or a reference (a cell, a
// range, a region of ranges) or an array.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheetmodel/xls_trange.h"
#include "sheetmodel/xls_value.h"

class xlsEvaluator;
class xlsSheet;

class xlsCalValue : public xlsValue {
public:
    enum Kind : int16_t { kPlain = 0, kCell = 5, kRange = 6, kRegion = 7, kArray = 8, kRange3d = 9 };

    xlsCalValue() = default;
    // An empty value on the sheet.
    explicit xlsCalValue(xlsSheet* sheet) : m_sheet(sheet) {}

    Kind getKind() const { return m_kind; }
    bool isCell() const override { return m_kind == kCell; }
    bool isRange() const override { return m_kind == kRange; }
    bool isRegion() const { return m_kind == kRegion; }
    bool isArray() const { return m_kind == kArray; }
    bool isReference() const { return m_kind == kCell || m_kind == kRange || m_kind == kRegion; }
    xlsSheet* getSheet() const override { return m_sheet; }
    // The sheet a reference or empty value stands on, for a holder whose sheet went.
    void setSheet(xlsSheet* sheet) { m_sheet = sheet; }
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

    // ---- a value as a chart's series reads it (xls_cal_value_points.cpp) ----

    // The points along the longer side: 1 for a plain value, the cached array's length when
    // the fetch takes cached values. A reference counts the cells its sheet holds only: its
    // points past the sheet's last row (or past the last cell of its rows, for a row) do not
    // exist, so a whole column counts the rows in use, not a million.
    int getDataPointCount() const;
    // The points a reference names along its longer side, whether or not its sheet holds the
    // cells (or is read yet): what a file's formula promises; otherwise as getDataPointCount.
    int getNamedPointCount() const;
    // Point i: the live cell of a reference (null where there is none), an element of an
    // array, or the value itself; the cached value instead while useCachedValues is set.
    // Null when missing.
    xlsValue* getDataPoint(int index);
    int getRowCount() const;
    int getColCount() const;
    int getRow1() const { return m_range.getRow1(); }
    int getCol1() const { return m_range.getCol1(); }
    void getRange(int& row1, int& col1, int& row2, int& col2) const;
    // The values a file cached for a series part, in point order, and whether they are texts.
    // A cache replaced or cleared keeps its values with this one until it goes: callers may
    // still hold values it handed out.
    void setCachedArray(std::vector<std::unique_ptr<xlsValue>> values, bool texts);
    bool hasCachedArray() const { return !m_cached.empty(); }
    bool isCachedText() const { return m_cachedText; }
    int getCachedCount() const { return static_cast<int>(m_cached.size()); }
    xlsValue* getCachedValue(int index) const;
    void clearCachedArray();
    // The next fetches take the cached values (the chart object hands its flag over).
    void setUseCachedValues(bool on) { m_useCached = on; }
    bool isUseCachedValues() const { return m_useCached; }
    // The value refers to another workbook: its points are the cached ones (the cells of
    // its range are that book's, not this one's), and a file writes its reference with the
    // book's name as its link list knows it and the sheet of that book.
    bool isExternal() const { return m_external; }
    void setExternal(bool on) { m_external = on; }
    void setExternalSource(const BString& book, const BString& sheet);
    void clearExternalSource();
    const BString& getExternalSource() const { return m_externalBook; }
    const BString& getExternalSheet() const { return m_externalSheet; }
    // A value made for a caller about point i, which this one keeps and frees with itself;
    // it replaces the one handed out for that point before, so fetches again and again keep
    // one a point.
    xlsValue* handOut(int point, std::unique_ptr<xlsValue> value);
    int getHandedOutCount() const { return static_cast<int>(m_handedOut.size()); }
    // The value with its cache and flags; the values handed out stay this one's.
    void copy(const xlsCalValue* other);
    using xlsObj::copy;

private:
    void Plain() { m_kind = kPlain; }
    // The reference's point i as a cell position; false past its existing cells.
    bool pointPosition(const xlsTRange& range, int index, int* row, int* col) const;
    int existingLength(const xlsTRange& range) const;
    bool readsCache() const;
    bool NumberWithin(xlsEvaluator* evaluator, double low, double high);

    Kind m_kind = kPlain;
    int m_firstSheet = -1;
    int m_lastSheet = -1;
    xlsSheet* m_sheet = nullptr;
    xlsTRange m_range;
    std::vector<xlsTRange> m_region;
    std::unique_ptr<xlsValueArray> m_array;
    std::vector<std::unique_ptr<xlsValue>> m_cached;
    void retireCache();
    std::vector<std::unique_ptr<xlsValue>> m_retired;
    std::map<int, std::unique_ptr<xlsValue>> m_handedOut;
    bool m_cachedText = false;
    bool m_useCached = false;
    bool m_external = false;
    BString m_externalBook;
    BString m_externalSheet;
};
