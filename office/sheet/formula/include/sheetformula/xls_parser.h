// Formula text to tokens: token recognition over the string parser, and the recursive
// descent over the operator precedences that hands the tokens to the engine in postfix order.
#pragma once

#include <cstdint>

#include "sheetformula/xls_range_parser.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_value.h"

class xlsBook;
class xlsCalCalcEngine;
class xlsDefinedName;
class xlsFormula;
class xlsFunc;
class xlsOp;
class xlsSheet;

class xlsParser {
public:
    // Calls of the operator level one parse may make: bounds the recursive descent.
    static constexpr int kMaxSteps = 1001;
    // Lexical codes above the token identifiers.
    static constexpr int kOpenParen = 257;
    static constexpr int kCloseParen = 258;
    static constexpr int kSeparator = 259;
    static constexpr int kOperator = 260;
    static constexpr int kOpenBrace = 264;
    static constexpr int kEnd = 265;

    explicit xlsParser(xlsCalCalcEngine* engine) : m_engine(engine) {}
    void set(xlsBook* book, xlsSheet* sheet, int row, int col);
    // The formula's own cell, which a reference must not contain.
    void setFormulaCell(int row, int col)
    {
        m_cellRow = row;
        m_cellCol = col;
    }
    // Text turned back from a file's byte code may call an add-in's function by its name
    // (MYFUN(...)), which that code alone can name; typed text calling a function nothing
    // here knows is an error. Off again at each set.
    void setCallsByName(bool allowed) { m_callsByName = allowed; }
    // An add-in's name as such a call writes it: plain where the text reads back as the call
    // of that name, else between quotes ('MY FUN'(...), 'SUM'(...)). A name the engine
    // provides stays plain, to be read as the engine's function.
    static BString callByNameText(const BString& name);
    // The formula, or null with the first error in getError.
    xlsFormula* parse(const BString& text, bool referenceRoot, bool arrayFormula);
    int getError() const { return m_error; }

    xlsParser* m_link = nullptr;

private:
    bool getNextToken(bool afterOperand);
    bool getNextOperand();
    bool getNextOpToken(bool afterOperand);
    bool getNextFuncToken();
    bool getNextNameToken();
    bool getRange();
    // A reference behind a sheet qualifier: a sheet or a span of sheets of this book
    // (Sheet2!A1, 'My Sheet'!A1:B2, Sheet1:Sheet3!A1), or of another open book
    // ([Book2]Sheet1!A1, read as "#REF!").
    bool getNext3dToken();
    // The book a qualifier names (this one unless it starts with "[Book]") and its sheets'
    // span, smaller index first; null when it names none.
    xlsBook* findBook(const BString& qualifier, int* first, int* last) const;
    bool clipSheet(xlsBook* book, const BString& text, int* first, int* last) const;
    // The engine's span for a qualifier naming a book that is not open; null for no book part.
    const xlsExternSheet* otherBookSpan(const BString& qualifier) const;
    // A name of another book behind its bracketed file name ('[Book.xls]'!Rate), at the name.
    bool getNextExternNameToken(const BString& qualifier);
    // A call of a function nothing here knows (MYFUN(...)): an add-in's, called by its name.
    bool getNextCallByNameToken();
    bool parseOperator(int level);
    // The binary and postfix operators of one level after its left operand.
    bool parseOperatorsOf(int level);
    bool parseOperand(int level);
    void putOperator(const xlsOp* op);
    bool parseElement();
    bool parseParens();
    bool parseArray();
    bool parseFunc();
    bool throwError(int code);
    // The code of a value-class operand as the expected class wants it: the enclosing
    // function's (or, for a call, the called one's) classes decide.
    int fixOperandToken(const xlsFunc* enclosing, int code) const;
    static bool RunsOverElements(const xlsFunc* func);
    bool StringLiteral();

    xlsCalCalcEngine* m_engine;
    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;
    int m_row = 0;
    int m_col = 0;
    int m_cellRow = -1;
    int m_cellCol = -1;
    bool m_callsByName = false;
    xlsStringParser m_text;
    xlsRangeParser m_range;
    xlsValue m_literal;
    int m_code = 0;
    const xlsOp* m_op = nullptr;
    const xlsFunc* m_func = nullptr;
    // The function whose arguments are being read, null at the top.
    const xlsFunc* m_current = nullptr;
    int m_expected = 0x40;
    bool m_arrayFormula = false;
    // Inside a call whose result goes to an array-class argument: its own array-class
    // arguments take ranges and array results whole, as in an array formula.
    bool m_wholeCall = false;
    xlsDefinedName* m_name = nullptr;
    int m_sheetIndex = -1;
    int m_lastSheetIndex = -1;
    const xlsExternSheet* m_externSheet = nullptr;
    // The name of another book or of an add-in function, on m_externSheet.
    xlsExternName* m_externName = nullptr;
    int m_nesting = 0;
    int m_error = 0;
    int m_steps = 0;
};
