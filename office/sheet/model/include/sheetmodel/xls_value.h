// The typed value of the spreadsheet: what a cell holds and the evaluator pushes; its text
// conversions, the error codes of the binary format and RK numbers; the two-dimensional
// value array and the criteria test of the counting and database functions.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_obj.h"

class xlsCalcGroup;  // the calculation group's pooled parsers and scratch values
class xlsFormatBuffer;
class xlsSheet;
class xlsValueFormat;

// The view of a value that add-in functions receive.
class xlsAddInValue {
public:
    virtual ~xlsAddInValue() = default;
    virtual double getNumber() const { return -1; }
    virtual bool isEmpty() const { return false; }
    virtual bool isLogical() const { return false; }
    virtual bool isNumber() const { return false; }
    virtual bool isText() const { return false; }
    virtual bool isCell() const { return false; }
    virtual bool isRange() const { return false; }
    virtual xlsSheet* getSheet() const { return nullptr; }
};

class xlsValue : public xlsBaseObj, public xlsParseConstants, public xlsAddInValue {
public:
    enum Type : int16_t { kEmpty = 0, kNumber = 1, kText = 2, kLogical = 3, kError = 4 };
    enum Error : int16_t {
        kNull = 1,
        kDivZero = 2,
        kValueError = 3,
        kRef = 4,
        kName = 5,
        kNum = 6,
        kNA = 7,
        kFormula = 8,
    };

    xlsValue() = default;
    xlsValue(const xlsValue&) = delete;
    xlsValue& operator=(const xlsValue&) = delete;
    ~xlsValue() override;

    // Type 0, number 0, the text discarded.
    void clear() override;
    int compare(const xlsObj* other) const override;
    bool isEmpty() const override { return m_type == kEmpty; }
    const char* className() const override { return "xlsValue"; }

    static int cvtToExcelError(int code);
    static int cvtFromExcelError(int biffCode);
    // The process-wide empty value.
    static const xlsValue* m_zero;
    static void staticInit();

    int16_t getType() const { return m_type; }
    double getNumber() const override { return m_number; }
    bool isNumber() const override { return m_type == kNumber; }
    bool isText() const override { return m_type == kText; }
    bool isLogical() const override { return m_type == kLogical; }
    bool isError() const { return m_type == kError; }
    bool isNA() const { return isError() && m_number == static_cast<double>(kNA); }
    bool isNeg() const { return isNumber() && m_number < 0; }
    bool isZero() const { return isNumber() && m_number == 0; }
    bool getLogical() const { return m_number != 0; }
    int16_t getError() const { return static_cast<int16_t>(m_number); }
    int getExcelError() const { return cvtToExcelError(getError()); }
    // Numbers and logicals: not 0; text: exactly "TRUE".
    bool isTrue() const;
    // The cell answers these from its sheet and format; a plain value has neither.
    virtual bool isLogicalShownAsNumeric() const { return false; }
    virtual const xlsValueFormat* getValueFormat() const { return nullptr; }
    const xlsCharBuffer* getTextBuffer() const { return m_text; }
    bool getFlag(int which) const { return m_flags[which & 1] != 0; }
    void setFlag(int which, bool on) { m_flags[which & 1] = on ? 1 : 0; }

    void setValue(int v) { setValue(static_cast<double>(v)); }
    void setValue(double v);
    void setValue(bool v);
    void setZero() { setValue(0.0); }
    void setError(int code);
    void setExcelError(int biffCode) { setError(cvtFromExcelError(biffCode)); }
    // Type 0, number 0; the text buffer stays for the next text.
    void setEmpty();
    void clear(int16_t type) { m_type = type; }
    void setType(int16_t type) { m_type = type; }
    void setText(const BString& text);
    void setValue(const xlsCharBuffer* text);
    void setValue(const char* bytes, int start, int n);
    void setValue(const char* bytes, int n) { setValue(bytes, 0, n); }
    void setValue(BChar c);
    void setValueWithoutException(const BString& text) { setText(text); }
    // An empty text buffer (made when absent) with room for `capacity`, type 2.
    xlsCharBuffer* makeEmptyText(int capacity);
    // Takes the buffer in place of the old one.
    void setCharBuffer(xlsCharBuffer* buffer);
    void setDoubleFromBytes(const uint8_t* bytes, int offset);
    void getBytesFromDouble(uint8_t* bytes, int offset) const;
    void TqCopy(const xlsValue* other);

    // The unparsed text of a formula that failed to parse.
    void setFormulaErr(const BString& text);
    bool isFormulaErr() const { return m_formulaError != nullptr; }
    const BString* getFormulaErr() const { return m_formulaError; }
    void deleteFormulaErr();

    // Numbers in General (mode 1: the locale's decimal separator), texts as they are,
    // logicals as TRUE/FALSE, errors as the locale's error texts.
    void appendValue(xlsCharBuffer* buffer, xlsCalcGroup* group, int mode) const;
    void getText(xlsCharBuffer* buffer, xlsCalcGroup* group) const;
    // Through the value's number format when it has one, else as getText.
    void getFormattedText(xlsFormatBuffer* buffer, xlsCalcGroup* group) const;
    // The value's own buffer for texts, else its buffer filled by getText.
    xlsCharBuffer* getCharBuffer(xlsCalcGroup* group);

    // Makes a number of the value in place where it can; false (an error) otherwise.
    bool checkNumber(xlsCalcGroup* group);
    double cvtValueToNumber(xlsCalcGroup* group) const;
    double getNumber(xlsCalcGroup* group) const;
    bool getLogical(xlsCalcGroup* group) const;
    // Reads a typed number, logical, error, fraction or date into the value; the number
    // format the text implies into `formatCode` when given.
    bool stringToNumber(xlsCalcGroup* group, const xlsCharBuffer* text, int16_t* formatCode);
    // An error literal at `*at` of the text (the locale's texts of codes 1 to 8); advances.
    bool getErrorToken(const xlsCharBuffer& text, int* at);

    // The RK form of a number: its IEEE high word, or an integer of 30 bits; false when none.
    bool getRK(int32_t* rk) const;

    // Three-way: numbers within the tolerance, texts in the locale's order, then by type.
    int compare(const xlsValue* other) const { return compare(other, false, true); }
    int compare(const xlsValue* other, bool emptiesLast, bool ignoreCase) const;
    using xlsObj::compare;
    // Same type and equal numbers or equal text code units.
    bool equals(const xlsValue* other) const;
    using xlsObj::equals;

private:
    double m_number = 0;
    int16_t m_type = kEmpty;
    xlsCharBuffer* m_text = nullptr;
    uint8_t m_flags[2] = {};
    BString* m_formulaError = nullptr;
};

class xlsValueArray : public xlsBaseObj {
public:
    xlsValueArray() = default;
    xlsValueArray(const xlsValueArray&) = delete;
    xlsValueArray& operator=(const xlsValueArray&) = delete;
    ~xlsValueArray() override;
    const char* className() const override { return "xlsValueArray"; }

    // Grows rows and columns with empty values; an existing row never shrinks.
    void setSize(int rows, int cols);
    xlsValue* getValue(int row, int col) const;
    // The values of a row; null outside the array.
    const BArray<xlsValue*>* getRow(int row) const;
    int getRowCount() const { return m_rows; }
    int getColCount() const { return m_cols; }
    bool equals(const xlsValueArray* other) const;
    using xlsObj::equals;
    void copy(const xlsValueArray* other);
    using xlsObj::copy;

private:
    int m_rows = 0;
    int m_cols = 0;
    // Owned rows of owned values; a row holds at least m_cols values.
    BArray<BArray<xlsValue*>*> m_values;
};

class xlsValueCriteria {
public:
    enum Operator : int16_t { kLessEqual, kGreaterEqual, kNotEqual, kLess, kEqual, kGreater };

    void init(xlsCalcGroup* group, const xlsValue* value);
    bool meetsCriteria(const xlsValue* value, bool strict) const;
    void clear();
    int16_t getOperator() const { return m_operator; }
    const xlsValue& getCriterion() const { return m_criterion; }

private:
    int16_t m_operator = kEqual;
    xlsValue m_criterion;
};
