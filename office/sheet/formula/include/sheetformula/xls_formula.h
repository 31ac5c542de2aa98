// A compiled formula, the owner of its token chain, and the unparser that prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_u16_text.h"

class xlsBook;
class xlsCalCalcEngine;
class xlsSheet;

class xlsFormula : public xlsCalcFormula {
public:
    xlsFormula() = default;
    ~xlsFormula() override { delete m_first; }
    const char* className() const override { return "xlsFormula"; }

    // Takes the chain.
    void set(xlsToken* first, bool alwaysCalc);
    const xlsToken* getFirstToken() const { return m_first; }
    bool isAlwaysCalc() const { return (m_flags & 1) != 0; }
    void setAlwaysCalc(bool on) { m_flags = static_cast<uint16_t>(on ? m_flags | 1 : m_flags & ~1); }
    uint16_t getFlags() const { return m_flags; }
    void setFlags(uint16_t flags) { m_flags = flags; }
    int32_t hashCode() const;
    bool equals(const xlsFormula* other) const;
    using xlsObj::equals;
    // Every token cloned and the jumps moved to the clones.
    xlsFormula* cloneFormula() const;
    xlsCalcFormula* duplicate() const override { return cloneFormula(); }
    // `replacement`, a token or a short chain, takes the place of `old` in the chain and as
    // the target of every jump; `old` is deleted.
    void replaceToken(xlsToken* old, xlsToken* replacement);
    // An array formula starts with its range; its cells share the one formula.
    bool isArrayFormula() const { return m_first != nullptr && m_first->getClass() == xlsTokenArrayStart::kClass; }
    // The range's bounds, -1 for a formula that is no array formula.
    int getArrayRow1() const { return isArrayFormula() ? ArrayStart()->getRow1() : -1; }
    int getArrayCol1() const { return isArrayFormula() ? ArrayStart()->getCol1() : -1; }
    int getArrayRow2() const { return isArrayFormula() ? ArrayStart()->getRow2() : -1; }
    int getArrayCol2() const { return isArrayFormula() ? ArrayStart()->getCol2() : -1; }
    // The range takes part in the formula's identity: a formula the engine shares is taken
    // out of its table and put back under its new hash.
    void setArrayRange(xlsCalCalcEngine* engine, int row1, int col1, int row2, int col2);

private:
    xlsTokenArrayStart* ArrayStart() const { return static_cast<xlsTokenArrayStart*>(m_first); }

    xlsToken* m_first = nullptr;
    uint16_t m_flags = 0;
};

// Prints a token chain back into formula text for a cell.
class xlsUnparser {
public:
    xlsUnparser(xlsBook* book, xlsSheet* sheet, int row, int col);
    BString unparse(const xlsFormula* formula);

    // The stack of texts the tokens work on.
    std::u16string& push();
    std::u16string& top() { return m_stack.back(); }
    std::u16string pop();
    size_t depth() const { return m_stack.size(); }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }
    void setPosition(int row, int col)
    {
        m_row = row;
        m_col = col;
    }
    xlsSheet* getSheet() const { return m_sheet; }
    char16_t getListSeparator() const { return u','; }
    static void appendNumber(double x, std::u16string* out);
    static void appendValue(const xlsValue* value, std::u16string* out);

private:
    xlsBook* m_book;
    xlsSheet* m_sheet;
    int m_row;
    int m_col;
    std::vector<std::u16string> m_stack;
};
