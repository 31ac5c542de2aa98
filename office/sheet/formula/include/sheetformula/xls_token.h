// The tokens of a compiled formula: a chain in postfix order, each able to evaluate itself
// on the evaluator's stack, print itself for the unparser and lead the dependency walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_value.h"

class xlsCalCalcEngine;
class xlsDefinedName;
class xlsEvaluator;
class xlsExternName;
class xlsExternSheet;
class xlsFunc;
class xlsLookAhead;
class xlsUnparser;

class xlsToken {
public:
    static constexpr uint8_t kRefClass = 0x20;
    static constexpr uint8_t kValueClass = 0x40;
    static constexpr uint8_t kArrayClass = 0x60;

    xlsToken(int type, int attributes)
        : m_type(static_cast<uint8_t>(type)), m_attributes(static_cast<uint8_t>(attributes))
    {}
    xlsToken(const xlsToken&) = delete;
    xlsToken& operator=(const xlsToken&) = delete;
    // Destroys the chain behind it too, in a loop: chains may be long.
    virtual ~xlsToken();

    virtual int getClass() const { return 10; }
    bool instanceof (int n) const { return n == getClass() || n == 10 || n == 111; }
    // The next token to run.
    virtual xlsToken* evaluate(xlsEvaluator* evaluator);
    virtual void unparse(xlsUnparser* unparser);
    virtual void lookAhead(xlsLookAhead* walker);
    virtual bool equals(const xlsToken* other) const;
    virtual int32_t hashCode() const { return m_type + m_attributes * 128; }
    // A copy without successor; jump targets are mended by replaceToken.
    virtual xlsToken* clone() const { return new xlsToken(m_type, m_attributes); }
    // Where a jump named `old` it now names `replacement`.
    virtual void replaceToken(const xlsToken* old, xlsToken* replacement);
    // The reference fix-up's hook: references (and an array formula's range) ask the engine
    // to fix them; other tokens hold nothing that moves.
    virtual void fixup(xlsCalCalcEngine* /*engine*/) {}
    virtual const xlsFunc* getFunc() const { return nullptr; }
    int getFuncNum() const;
    virtual int getFormulaFlags() const { return 0; }

    int getToken() const { return m_type; }
    int getBaseToken() const;
    int getOperandType() const { return m_type & 0x60; }
    bool isRefOperand() const { return getOperandType() == kRefClass; }
    bool isValueOperand() const { return getOperandType() == kValueClass; }
    bool isArrayOperand() const { return getOperandType() == kArrayClass; }
    void setOperandType(int operandClass) { m_type = static_cast<uint8_t>(operandClass | (m_type & 0x9F)); }
    int getAttributes() const { return m_attributes; }
    int getParens() const { return m_attributes & 0x1F; }
    int getSpaces() const { return m_attributes >> 5; }
    void setParens(int n);
    void setSpaces(int n);

    xlsToken* m_next = nullptr;

protected:
    uint8_t m_type;
    uint8_t m_attributes;
};

// The operators: one class each, the evaluator's step by type.
template <int Type, int Class>
class xlsTokenOp : public xlsToken {
public:
    explicit xlsTokenOp(int attributes) : xlsToken(Type, attributes) {}
    int getClass() const override { return Class; }
    xlsToken* clone() const override { return new xlsTokenOp(m_attributes); }
};
using xlsTokenAdd = xlsTokenOp<3, 135>;
using xlsTokenSub = xlsTokenOp<4, 138>;
using xlsTokenMul = xlsTokenOp<5, 137>;
using xlsTokenDiv = xlsTokenOp<6, 136>;
using xlsTokenPower = xlsTokenOp<7, 139>;
using xlsTokenConcat = xlsTokenOp<8, 142>;
using xlsTokenLT = xlsTokenOp<9, 133>;
using xlsTokenLE = xlsTokenOp<10, 132>;
using xlsTokenEQ = xlsTokenOp<11, 130>;
using xlsTokenGE = xlsTokenOp<12, 129>;
using xlsTokenGT = xlsTokenOp<13, 131>;
using xlsTokenNE = xlsTokenOp<14, 134>;
using xlsTokenISect = xlsTokenOp<15, 146>;
using xlsTokenUnion = xlsTokenOp<16, 141>;
using xlsTokenRange = xlsTokenOp<17, 140>;
using xlsTokenUPlus = xlsTokenOp<18, 144>;
using xlsTokenUMinus = xlsTokenOp<19, 143>;
using xlsTokenPercent = xlsTokenOp<20, 145>;
using xlsTokenMissingArg = xlsTokenOp<22, 147>;
// An operator token of the given type, of its own class.
xlsToken* NewOperatorToken(int type, int attributes);

// A constant of any kind: number 31, text 23, logical 29, error 28, empty 22.
class xlsTokenValue : public xlsToken {
public:
    xlsTokenValue(const xlsValue* value, int attributes);
    int getClass() const override { return 187; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override;
    xlsToken* clone() const override { return new xlsTokenValue(&m_value, m_attributes); }
    const xlsValue& getValue() const { return m_value; }

private:
    xlsValue m_value;
};

// A cell of the formula's sheet; relative parts are offsets from the formula's cell.
class xlsTokenRef : public xlsToken {
public:
    xlsTokenRef(int row, int col, bool rowRelative, bool colRelative, int type, int attributes);
    int getClass() const override { return 14; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override
    {
        return static_cast<int32_t>(static_cast<uint32_t>(xlsToken::hashCode()) * 31 +
                                    static_cast<uint32_t>(m_row) * 17 + static_cast<uint32_t>(m_col));
    }
    xlsToken* clone() const override
    {
        return new xlsTokenRef(m_row, m_col, m_rowRelative, m_colRelative, m_type, m_attributes);
    }
    bool isRowRelative() const { return m_rowRelative; }
    bool isColRelative() const { return m_colRelative; }
    int getStoredRow() const { return m_row; }
    int getStoredCol() const { return m_col; }
    int getFormulaFlags() const override { return m_rowRelative && m_colRelative ? 32 : 16; }
    void fixup(xlsCalCalcEngine* engine) override;
    int getRow(int currentRow) const { return m_rowRelative ? (m_row + currentRow) & 0xFFFFF : m_row; }
    // Relative parts as offsets, as stored.
    void setStored(int row, int col)
    {
        m_row = row;
        m_col = static_cast<int16_t>(col);
    }
    int getCol(int currentCol) const { return m_colRelative ? (m_col + currentCol) & 0x3FFF : m_col; }

private:
    int32_t m_row;
    int16_t m_col;
    bool m_rowRelative;
    bool m_colRelative;
};

// A cell of another sheet of the formula's book or of another book, or of a span of sheets,
// by index.
class xlsTokenRef3d : public xlsTokenRef {
public:
    xlsTokenRef3d(int sheet, int lastSheet, int row, int col, bool rowRelative, bool colRelative, int type,
                  int attributes)
        : xlsTokenRef(row, col, rowRelative, colRelative, type, attributes), m_sheet(sheet), m_lastSheet(lastSheet)
    {}
    int getClass() const override { return 169; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override
    {
        return static_cast<int32_t>(static_cast<uint32_t>(xlsTokenRef::hashCode()) * 31 +
                                    static_cast<uint32_t>(m_sheet) * 17 + static_cast<uint32_t>(m_lastSheet));
    }
    xlsToken* clone() const override;
    int getSheet() const { return m_sheet; }
    int getLastSheet() const { return m_lastSheet; }
    void setSheets(int sheet, int lastSheet)
    {
        m_sheet = sheet;
        m_lastSheet = lastSheet;
    }
    // Set for a span of another book: the sheet numbers are then positions in its list.
    const xlsExternSheet* getExternSheet() const { return m_externSheet; }
    void setExternSheet(const xlsExternSheet* externSheet) { m_externSheet = externSheet; }
    // The sheets as they are now: another book's span follows its table entry.
    int spanFirst() const;
    int spanLast() const;

private:
    int32_t m_sheet;
    int32_t m_lastSheet;
    const xlsExternSheet* m_externSheet = nullptr;
};

// A rectangle of the formula's sheet.
class xlsTokenArea : public xlsToken {
public:
    xlsTokenArea(int row1, int col1, int row2, int col2, const bool relative[4], int type, int attributes);
    int getClass() const override { return 124; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override;
    xlsToken* clone() const override;
    int getFormulaFlags() const override;
    void fixup(xlsCalCalcEngine* engine) override;
    // The rectangle at the given cell, corners sorted.
    void resolve(int row, int col, int* row1, int* col1, int* row2, int* col2) const;
    // Corner 0 or 1 as stored (relative parts as offsets); part 0 to 3 is row 1, column 1,
    // row 2, column 2.
    int getStoredRow(int corner) const { return m_rows[corner & 1]; }
    int getStoredCol(int corner) const { return m_cols[corner & 1]; }
    bool isRelative(int part) const { return m_relative[part & 3]; }
    void setStored(int corner, int row, int col)
    {
        m_rows[corner & 1] = row;
        m_cols[corner & 1] = static_cast<int16_t>(col);
    }

protected:
    // The area's text at a cell.
    void Text(int row, int col, xlsCharBuffer* text) const;

    int32_t m_rows[2];
    int16_t m_cols[2];
    // Row 1, column 1, row 2, column 2.
    bool m_relative[4];
};

// A rectangle of another sheet of the formula's book, or through a span of its sheets.
class xlsTokenArea3d : public xlsTokenArea {
public:
    xlsTokenArea3d(int sheet, int lastSheet, int row1, int col1, int row2, int col2, const bool relative[4], int type,
                   int attributes)
        : xlsTokenArea(row1, col1, row2, col2, relative, type, attributes), m_sheet(sheet), m_lastSheet(lastSheet)
    {}
    int getClass() const override { return 125; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override
    {
        return static_cast<int32_t>(static_cast<uint32_t>(xlsTokenArea::hashCode()) * 31 +
                                    static_cast<uint32_t>(m_sheet) * 17 + static_cast<uint32_t>(m_lastSheet));
    }
    xlsToken* clone() const override;
    int getSheet() const { return m_sheet; }
    int getLastSheet() const { return m_lastSheet; }
    void setSheets(int sheet, int lastSheet)
    {
        m_sheet = sheet;
        m_lastSheet = lastSheet;
    }
    // Set for a span of another book: the sheet numbers are then positions in its list.
    const xlsExternSheet* getExternSheet() const { return m_externSheet; }
    void setExternSheet(const xlsExternSheet* externSheet) { m_externSheet = externSheet; }
    // The sheets as they are now: another book's span follows its table entry.
    int spanFirst() const;
    int spanLast() const;

private:
    int32_t m_sheet;
    int32_t m_lastSheet;
    const xlsExternSheet* m_externSheet = nullptr;
};

// A defined name of the formula's book.
class xlsTokenName : public xlsToken {
public:
    xlsTokenName(xlsDefinedName* name, int type, int attributes) : xlsToken(type, attributes), m_name(name) {}
    int getClass() const override { return 162; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    xlsToken* clone() const override { return new xlsTokenName(m_name, m_type, m_attributes); }
    int getFormulaFlags() const override { return 256; }
    xlsDefinedName* getName() const { return m_name; }

private:
    xlsDefinedName* m_name;
};

// A name of another book, or an add-in function called by its name: the book with no sheet
// as external sheet, and the open book's defined name or else the name as the file gave it.
class xlsTokenName3d : public xlsToken {
public:
    static constexpr int kClass = 163;

    xlsTokenName3d(const xlsExternSheet* externSheet, xlsDefinedName* name, xlsExternName* externName, int type,
                   int attributes)
        : xlsToken(type, attributes), m_externSheet(externSheet), m_name(name), m_externName(externName)
    {}
    int getClass() const override { return kClass; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    void lookAhead(xlsLookAhead* walker) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override { return -1; }
    xlsToken* clone() const override
    {
        return new xlsTokenName3d(m_externSheet, m_name, m_externName, m_type, m_attributes);
    }
    int getFormulaFlags() const override { return 256; }
    const xlsExternSheet* getExternSheet() const { return m_externSheet; }
    xlsDefinedName* getDefinedName() const { return m_name; }
    xlsExternName* getExternName() const { return m_externName; }

private:
    const xlsExternSheet* m_externSheet;
    xlsDefinedName* m_name;
    xlsExternName* m_externName;
};

// A call with the function's fixed argument count.
class xlsTokenFunc : public xlsToken {
public:
    xlsTokenFunc(const xlsFunc* func, int type, int attributes) : xlsToken(type, attributes), m_func(func) {}
    int getClass() const override { return 151; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override;
    xlsToken* clone() const override { return new xlsTokenFunc(m_func, m_type, m_attributes); }
    const xlsFunc* getFunc() const override { return m_func; }
    int getFormulaFlags() const override;
    virtual int getArgCount() const;

protected:
    const xlsFunc* m_func;
};

// A call with its own argument count.
class xlsTokenFuncVar : public xlsTokenFunc {
public:
    xlsTokenFuncVar(const xlsFunc* func, int count, int type, int attributes)
        : xlsTokenFunc(func, type, attributes), m_count(static_cast<uint8_t>(count))
    {}
    int getClass() const override { return 10; }
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override
    {
        return static_cast<int32_t>(static_cast<uint32_t>(xlsTokenFunc::hashCode()) * 31 + m_count);
    }
    xlsToken* clone() const override { return new xlsTokenFuncVar(m_func, m_count, m_type, m_attributes); }
    int getArgCount() const override { return m_count; }

private:
    uint8_t m_count;
};

// SUM straight over its arguments' numbers, without the general function entry.
class xlsTokenSum : public xlsTokenFuncVar {
public:
    xlsTokenSum(const xlsFunc* func, int count, int attributes) : xlsTokenFuncVar(func, count, 0x22, attributes) {}
    int getClass() const override { return 186; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override { return new xlsTokenSum(m_func, getArgCount(), m_attributes); }
};

// A jump to the end of an IF or CHOOSE: the call token that takes the branch's value.
class xlsTokenGoto : public xlsToken {
public:
    explicit xlsTokenGoto(int attributes) : xlsToken(0x19, attributes) {}
    int getClass() const override { return 11; }
    xlsToken* evaluate(xlsEvaluator*) override { return m_target; }
    void unparse(xlsUnparser*) override {}
    // Clones keep aiming at the original's targets until replaceToken mends them.
    xlsToken* clone() const override
    {
        auto* copy = new xlsTokenGoto(m_attributes);
        copy->m_target = m_target;
        return copy;
    }
    void replaceToken(const xlsToken* old, xlsToken* replacement) override;

    xlsToken* m_target = nullptr;
};

// IF's test: true runs on, false jumps to the third argument (or gives FALSE), an error
// jumps to the end with the error.
class xlsTokenIf : public xlsTokenGoto {
public:
    explicit xlsTokenIf(int attributes) : xlsTokenGoto(attributes) {}
    int getClass() const override { return 161; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override
    {
        auto* copy = new xlsTokenIf(m_attributes);
        copy->m_target = m_target;
        copy->m_else = m_else;
        return copy;
    }
    void replaceToken(const xlsToken* old, xlsToken* replacement) override;

    xlsToken* m_else = nullptr;
};

// CHOOSE's index: jumps to the start of the chosen case; the count held here bounds it.
class xlsTokenChoose : public xlsTokenGoto {
public:
    xlsTokenChoose(int count, int attributes) : xlsTokenGoto(attributes), m_count(count) {}
    int getClass() const override { return 128; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override
    {
        auto* copy = new xlsTokenChoose(m_count, m_attributes);
        copy->m_target = m_target;
        copy->m_cases = m_cases;
        return copy;
    }
    void replaceToken(const xlsToken* old, xlsToken* replacement) override;
    int getCount() const { return m_count; }
    void setCount(int count) { m_count = count; }

    std::vector<xlsToken*> m_cases;

private:
    int m_count;
};

// An array constant.
class xlsTokenArray : public xlsToken {
public:
    xlsTokenArray(const xlsValueArray* array, int type, int attributes);
    int getClass() const override { return 126; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override;
    xlsToken* clone() const override { return new xlsTokenArray(&m_array, m_type, m_attributes); }
    const xlsValueArray& getArray() const { return m_array; }

private:
    xlsValueArray m_array;
};

// The first token of an array formula: the cells it covers, first corner first.
class xlsTokenArrayStart : public xlsToken {
public:
    static constexpr int kClass = 127;

    explicit xlsTokenArrayStart(int attributes) : xlsToken(1, attributes) {}
    int getClass() const override { return kClass; }
    // Every cell of the array evaluates and prints from the array's first cell.
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    bool equals(const xlsToken* other) const override;
    int32_t hashCode() const override;
    xlsToken* clone() const override;
    int getRow1() const { return m_rows[0]; }
    int getRow2() const { return m_rows[1]; }
    int getCol1() const { return m_cols[0]; }
    int getCol2() const { return m_cols[1]; }
    void setRange(int row1, int col1, int row2, int col2);
    void fixup(xlsCalCalcEngine* engine) override;

private:
    int32_t m_rows[2] = {0, 0};
    int16_t m_cols[2] = {0, 0};
};

// The text of a sheet before "!": quoted when it holds more than letters, digits, "_" and ".".
void AppendSheetQualifier(const BString& name, std::u16string* out);
