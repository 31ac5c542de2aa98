// Token recognition and the operator-precedence descent of formula text.
#include <algorithm>

#include "sheetformula/xls_parser.h"

#include <memory>
#include <string>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_func.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr int kLiteralLimit = 255;
constexpr int kTopLevel = 9;

bool IsNameStart(BChar c) { return xlsStringParser::isLetter(c) || c == BChar('_') || c == BChar('\\'); }

bool IsNameChar(BChar c)
{
    return xlsStringParser::isLetterOrDigit(c) || c == BChar('.') || c == BChar('?') || c == BChar('\\') ||
           c == BChar('_');
}

}  // namespace

void xlsParser::set(xlsBook* book, xlsSheet* sheet, int row, int col)
{
    m_book = book;
    m_sheet = sheet;
    m_row = row;
    m_col = col;
    m_cellRow = -1;
    m_cellCol = -1;
    m_callsByName = false;
}

bool xlsParser::throwError(int code)
{
    if (m_error == 0) {
        m_error = code;
    }
    return false;
}

xlsFormula* xlsParser::parse(const BString& text, bool referenceRoot, bool arrayFormula)
{
    m_engine->startTokens(arrayFormula);
    m_error = 0;
    m_text.set(text);
    m_nesting = 0;
    m_func = nullptr;
    m_current = nullptr;
    m_arrayFormula = arrayFormula;
    m_expected = referenceRoot ? xlsToken::kRefClass : xlsToken::kValueClass;
    if (!getNextToken(false)) {
        return nullptr;
    }
    m_steps = 0;
    if (!parseOperator(kTopLevel) || m_code != kEnd) {
        return nullptr;
    }
    return m_engine->finishTokens();
}

bool xlsParser::StringLiteral()
{
    int start = m_text.getPos();
    m_text.advance();
    xlsCharBuffer collected;
    while (true) {
        if (m_text.atEnd()) {
            m_text.setPos(start);
            return throwError(5);
        }
        BChar c = m_text.getNextCharWithoutAdvance();
        m_text.advance();
        if (c == BChar('"')) {
            if (!m_text.isNextChar('"')) {
                break;
            }
            m_text.advance();
        }
        if (collected.getLength() >= kLiteralLimit) {
            m_text.setPos(start);
            return throwError(6);
        }
        collected.append(c);
    }
    m_literal.setText(collected.toString());
    m_code = 23;
    return true;
}

bool xlsParser::getNextToken(bool afterOperand)
{
    bool spaced = afterOperand && m_text.clipChar(' ');
    int afterSpace = m_text.getPos();
    m_text.clipWhiteSpace();
    int start = m_text.getPos();
    auto intersection = [this, afterSpace]() {
        m_text.setPos(afterSpace);
        m_op = xlsOp::getOp(15);
        m_code = kOperator;
        return true;
    };
    if (!afterOperand && m_text.clipDouble(false)) {
        m_literal.setValue(m_text.getNumberValue());
        m_code = 31;
        return true;
    }
    BChar c = m_text.getNextCharWithoutAdvance();
    if (m_nesting > 0 && c == BChar(',') && !m_text.atEnd()) {
        m_text.advance();
        m_code = kSeparator;
        return true;
    }
    if (m_text.atEnd()) {
        m_code = kEnd;
        return false;
    }
    if (c == BChar('"')) {
        return !afterOperand ? StringLiteral() : (spaced ? intersection() : throwError(1));
    }
    if (c == BChar('(')) {
        if (spaced) {
            return intersection();
        }
        m_text.advance();
        m_code = kOpenParen;
        return true;
    }
    if (c == BChar(')') || c == BChar('{')) {
        m_text.advance();
        m_code = c == BChar(')') ? kCloseParen : kOpenBrace;
        return true;
    }
    if (!xlsStringParser::isLetter(c) && getNextOpToken(afterOperand)) {
        m_code = kOperator;
        return true;
    }
    if (afterOperand) {
        if (spaced) {
            return intersection();
        }
        m_text.setPos(start);
        return throwError(1);
    }
    if (getNextFuncToken()) {
        return true;
    }
    if (getNext3dToken() || getRange()) {
        if (m_cellRow > 0 && m_range.contains(m_cellRow, m_cellCol)) {
            return throwError(8);
        }
        return true;
    }
    if (getNextNameToken() || getNextCallByNameToken()) {
        return true;
    }
    xlsCharBuffer rest(m_text.rest());
    int at = 0;
    if (m_literal.getErrorToken(rest, &at)) {
        m_text.skip(at);
        m_code = 28;
        return true;
    }
    m_text.setPos(start);
    return throwError(1);
}

bool xlsParser::getNextOperand()
{
    if (!getNextToken(false)) {
        return throwError(1);
    }
    if (m_code == kCloseParen || m_code == kSeparator) {
        return throwError(1);
    }
    return true;
}

bool xlsParser::getNextOpToken(bool afterOperand)
{
    for (const xlsOp* op = xlsOp::m_firstOp; op != nullptr; op = op->next) {
        if (op->prefix == afterOperand || op->type == 15) {
            continue;
        }
        int n = static_cast<int>(std::char_traits<char>::length(op->text));
        bool same = true;
        for (int i = 0; i < n && same; ++i) {
            same = m_text.getCharFromOffset(i) == BChar(static_cast<uint8_t>(op->text[i]));
        }
        if (same) {
            m_text.skip(n);
            m_op = op;
            return true;
        }
    }
    return false;
}

bool xlsParser::getNextFuncToken()
{
    int start = m_text.getPos();
    int end = start;
    while (IsNameChar(m_text.getChar(end))) {
        ++end;
    }
    if (end == start) {
        return false;
    }
    BString name = m_text.rest().left(static_cast<uint32_t>(end - start));
    const xlsFunc* func = xlsFunc::findByName(name);
    if (func == nullptr) {
        return false;
    }
    m_text.setPos(end);
    m_text.clipWhiteSpace();
    if (m_text.isNextChar('(')) {
        m_func = func;
        m_code = func->isVarArgs ? 0x42 : 0x41;
        return true;
    }
    if (func->funcNum == xlsFunc::kTrue || func->funcNum == xlsFunc::kFalse) {
        m_literal.setValue(func->funcNum == xlsFunc::kTrue);
        m_code = 29;
        return true;
    }
    m_text.setPos(start);
    return false;
}

bool xlsParser::getNextNameToken()
{
    int start = m_text.getPos();
    if (m_book == nullptr || !IsNameStart(m_text.getNextCharWithoutAdvance())) {
        return false;
    }
    int end = start + 1;
    while (end - start < kLiteralLimit && IsNameChar(m_text.getChar(end))) {
        ++end;
    }
    BString name = m_text.rest().left(static_cast<uint32_t>(end - start));
    xlsDefinedName* found = m_book->findDefinedName(name);
    if (found == nullptr) {
        return false;
    }
    m_text.setPos(end);
    m_name = found;
    m_code = 0x43;
    return true;
}

bool xlsParser::clipSheet(xlsBook* book, const BString& text, int* first, int* last) const
{
    // A whole name first (a sheet's name may hold ":"), then a span "First:Last".
    int sheets = book->getSheetCount();
    auto named = [book](int i, const BString& name) {
        xlsSheet* sheet = book->getSheet(i);
        return sheet != nullptr && name.length() > 0 && xlsCharBuffer(name).equalsIgnoreCase(sheet->getName());
    };
    for (int i = 0; i < sheets; ++i) {
        if (named(i, text)) {
            *first = *last = i;
            return true;
        }
    }
    for (uint32_t colon = 0; colon < text.length(); ++colon) {
        if (text.at(colon) != BChar(':')) {
            continue;
        }
        BString from = text.left(colon);
        BString to = text.mid(colon + 1);
        for (int i = 0; i < sheets; ++i) {
            for (int j = 0; j < sheets && named(i, from); ++j) {
                if (named(j, to)) {
                    *first = i < j ? i : j;
                    *last = i < j ? j : i;
                    return true;
                }
            }
        }
    }
    return false;
}

xlsBook* xlsParser::findBook(const BString& qualifier, int* first, int* last) const
{
    if (m_book == nullptr) {
        return nullptr;
    }
    xlsBook* book = m_book;
    BString sheets = qualifier;
    if (qualifier.length() > 0 && qualifier.at(0) == BChar('[')) {
        int close = -1;
        for (uint32_t i = 1; i < qualifier.length() && close < 0; ++i) {
            close = qualifier.at(i) == BChar(']') ? static_cast<int>(i) : -1;
        }
        xlsCache* cache = m_book->getCache();
        book = close > 0 && cache != nullptr ? cache->findBook(qualifier.mid(1).left(static_cast<uint32_t>(close - 1)))
                                             : nullptr;
        sheets = qualifier.mid(static_cast<uint32_t>(close + 1));
    }
    return book != nullptr && clipSheet(book, sheets, first, last) ? book : nullptr;
}

bool xlsParser::getNext3dToken()
{
    int start = m_text.getPos();
    xlsCharBuffer name;
    if (m_text.clipChar('\'')) {
        while (true) {
            if (m_text.atEnd()) {
                m_text.setPos(start);
                return false;
            }
            BChar c = m_text.getNextCharWithoutAdvance();
            m_text.advance();
            if (c == BChar('\'')) {
                if (!m_text.clipChar('\'')) {
                    break;
                }
            }
            name.append(c);
        }
    } else {
        for (BChar c = m_text.getNextCharWithoutAdvance(); (IsNameChar(c) && c != BChar('?') && c != BChar('\\')) ||
                                                           c == BChar(':') || c == BChar('[') || c == BChar(']');
             c = m_text.getNextCharWithoutAdvance()) {
            name.append(c);
            m_text.advance();
        }
    }
    int first = -1;
    int last = -1;
    m_externSheet = nullptr;
    bool named = m_text.isNextChar('!');
    xlsBook* book = named ? findBook(name.toString(), &first, &last) : nullptr;
    if (book == nullptr && named) {
        m_externSheet = otherBookSpan(name.toString());
        if (m_externSheet == nullptr) {
            int at = m_text.getPos();
            m_text.advance();
            if (getNextExternNameToken(name.toString())) {
                return true;
            }
            m_text.setPos(at);
        }
    }
    if ((book == nullptr && m_externSheet == nullptr) || !m_text.clipChar('!') || !getRange()) {
        m_externSheet = nullptr;
        m_text.setPos(start);
        return false;
    }
    if (book != nullptr && book != m_book) {
        // Another open book: its span in the engine's tables, so the formula follows it.
        m_externSheet = m_engine->getExternTables().makeExternSheet(book, first, last, m_book);
    }
    m_sheetIndex = m_externSheet != nullptr ? m_externSheet->getFirst() : first;
    m_lastSheetIndex = m_externSheet != nullptr ? m_externSheet->getLast() : last;
    m_code = m_code == 0x45 ? 0x5B : 0x5A;
    return true;
}

const xlsExternSheet* xlsParser::otherBookSpan(const BString& qualifier) const
{
    // "[file]First" or "[file]First:Last" of a book that is not open: the sheets are the
    // ones its file named (or new entries for a link typed in).
    int close = -1;
    for (uint32_t i = 1; i < qualifier.length() && close < 0 && qualifier.at(0) == BChar('['); ++i) {
        close = qualifier.at(i) == BChar(']') ? static_cast<int>(i) : -1;
    }
    if (close < 2 || m_book == nullptr || static_cast<uint32_t>(close + 1) >= qualifier.length()) {
        return nullptr;
    }
    BString file = qualifier.mid(1).left(static_cast<uint32_t>(close - 1));
    BString sheets = qualifier.mid(static_cast<uint32_t>(close + 1));
    if (m_book->getCache() != nullptr && m_book->getCache()->findBook(file) != nullptr) {
        return nullptr;  // an open book without that sheet
    }
    xlsExternTables& tables = m_engine->getExternTables();
    xlsSupBook* supBook = tables.makeSupBook(nullptr, false, file, m_book);
    int first = supBook->findSheetIndex(sheets);
    int last = first;
    for (uint32_t colon = 0; colon < sheets.length() && first < 0; ++colon) {
        if (sheets.at(colon) == BChar(':')) {
            int from = supBook->findSheetIndex(sheets.left(colon));
            int to = supBook->findSheetIndex(sheets.mid(colon + 1));
            if (from >= 0 && to >= 0) {
                first = std::min(from, to);
                last = std::max(from, to);
            }
        }
    }
    if (first < 0) {
        first = last = supBook->makeSheet(sheets);
    }
    return tables.makeExternSheet(supBook, first, last);
}

namespace {

// The name at the text's position, empty when none starts there.
BString ClipName(xlsStringParser* text)
{
    int start = text->getPos();
    if (!IsNameStart(text->getNextCharWithoutAdvance())) {
        return BString();
    }
    int end = start + 1;
    while (end - start < kLiteralLimit && IsNameChar(text->getChar(end))) {
        ++end;
    }
    BString name = text->rest().left(static_cast<uint32_t>(end - start));
    text->setPos(end);
    return name;
}

// A quoted name, its quotes doubled inside; empty (and the cursor where it was) for none.
BString ClipQuotedName(xlsStringParser* text)
{
    int start = text->getPos();
    if (!text->clipChar('\'')) {
        return BString();
    }
    BString name;
    while (!text->atEnd()) {
        BChar c = text->getNextCharWithoutAdvance();
        text->advance();
        if (c == BChar('\'') && !text->clipChar('\'')) {
            return name;
        }
        name += c;
    }
    text->setPos(start);
    return BString();
}

}  // namespace

bool xlsParser::getNextExternNameToken(const BString& qualifier)
{
    uint32_t length = qualifier.length();
    if (m_book == nullptr || length < 3 || qualifier.at(0) != BChar('[') || qualifier.at(length - 1) != BChar(']')) {
        return false;
    }
    BString file = qualifier.mid(1).left(length - 2);
    for (uint32_t i = 0; i < file.length(); ++i) {
        if (file.at(i) == BChar(']')) {
            return false;
        }
    }
    int start = m_text.getPos();
    // "[Book.xls]!A1" names a cell of no sheet: no name looks like a cell.
    bool cell = m_range.cvtRange(&m_text, true);
    m_text.setPos(start);
    BString name = cell ? BString() : ClipName(&m_text);
    if (name.isEmpty() || m_text.isNextChar('(')) {
        m_text.setPos(start);
        return false;
    }
    xlsCache* cache = m_book->getCache();
    xlsBook* open = cache != nullptr ? cache->findBook(file) : nullptr;
    xlsExternTables& tables = m_engine->getExternTables();
    xlsSupBook* supBook = tables.makeSupBook(open, false, open != nullptr ? BString() : file, m_book);
    m_externSheet = tables.makeExternSheet(supBook, xlsExternSheet::kNoSheet, xlsExternSheet::kNoSheet);
    m_name = open != nullptr ? open->findDefinedName(name) : nullptr;
    m_externName = m_name == nullptr ? supBook->makeExternName(name) : nullptr;
    m_code = 0x59;
    return true;
}

BString xlsParser::callByNameText(const BString& name)
{
    const xlsFunc* known = xlsFunc::findByName(name);
    if (known != nullptr && known->getFuncNum() == xlsFunc::kUserDefined) {
        return name;
    }
    // Letters then a digit may read as a cell (A1, R1C1): quoted as well.
    bool plain = known == nullptr && name.length() > 0 && name.length() <= kLiteralLimit && IsNameStart(name.at(0));
    bool letters = true;
    for (uint32_t i = 0; plain && i < name.length(); ++i) {
        BChar c = name.at(i);
        plain = IsNameChar(c) && !(letters && c.unicode >= '0' && c.unicode <= '9');
        letters = letters && xlsStringParser::isLetter(c);
    }
    if (plain) {
        return name;
    }
    BString quoted("'");
    for (uint32_t i = 0; i < name.length(); ++i) {
        if (name.at(i) == BChar('\'')) {
            quoted += BChar('\'');
        }
        quoted += name.at(i);
    }
    quoted += BChar('\'');
    return quoted;
}

bool xlsParser::getNextCallByNameToken()
{
    int start = m_text.getPos();
    bool allowed = m_book != nullptr && m_callsByName;
    BString name = !allowed                                            ? BString()
                   : m_text.getNextCharWithoutAdvance() == BChar('\'') ? ClipQuotedName(&m_text)
                                                                       : ClipName(&m_text);
    // Only straight before its parenthesis: "A1 (B1)" is an intersection.
    if (name.isEmpty() || !m_text.isNextChar('(')) {
        m_text.setPos(start);
        return false;
    }
    xlsExternTables& tables = m_engine->getExternTables();
    xlsSupBook* addIns = tables.makeSupBook(nullptr, true, BString(), m_book);
    m_externSheet = tables.makeExternSheet(addIns, xlsExternSheet::kNoSheet, xlsExternSheet::kNoSheet);
    m_externName = addIns->makeExternName(name);
    m_func = xlsFunc::getCallByName();
    m_code = 0x42;
    return true;
}

bool xlsParser::getRange()
{
    if (!m_range.cvtRange(&m_text, true)) {
        return false;
    }
    m_code = m_range.isTwoCorners() ? 0x45 : 0x44;
    return true;
}

bool xlsParser::parseOperator(int level)
{
    // The descent through the levels to the first element is a loop, so a nesting costs
    // one frame here, not one a level: the fiber's stack holds the deepest text the step
    // limit lets through. Each level still counts its step, in the same order.
    int first = level;
    for (int at = level;; --at) {
        if (++m_steps > kMaxSteps) {
            return false;
        }
        if (m_code == kOperator && m_op->precedence == at && m_op->prefix) {
            const xlsOp* op = m_op;
            if (!getNextOperand() || !parseOperator(at)) {
                return false;
            }
            putOperator(op);
            first = at + 1;
            break;
        }
        if (at == 0) {
            if (!parseElement()) {
                return false;
            }
            first = 0;
            break;
        }
    }
    for (int at = first; at <= level; ++at) {
        if (!parseOperatorsOf(at)) {
            return false;
        }
    }
    return true;
}

bool xlsParser::parseOperatorsOf(int level)
{
    while (m_code == kOperator && m_op->precedence == level && !m_op->prefix) {
        const xlsOp* op = m_op;
        if (op->postfix) {
            putOperator(op);
            if (!getNextToken(true) && m_error != 0) {
                return false;
            }
            continue;
        }
        if (!getNextOperand() || !parseOperand(level)) {
            return false;
        }
        putOperator(op);
    }
    return m_error == 0;
}

void xlsParser::putOperator(const xlsOp* op)
{
    // An operator whose result goes to an array-class argument takes its operands whole.
    m_engine->setOperandsIntoArray(m_expected == xlsToken::kArrayClass);
    m_engine->putToken(op, 0);
    m_engine->setOperandsIntoArray(false);
}

bool xlsParser::parseOperand(int level) { return level == 0 ? parseElement() : parseOperator(level - 1); }

int xlsParser::fixOperandToken(const xlsFunc* enclosing, int code) const
{
    if (code < 0x40 || code > 0x5F) {
        return code;
    }
    bool call = code == 0x41 || code == 0x42;
    int calledReturns = call && m_func != nullptr ? m_func->getReturnType() : 0;
    if (m_expected == xlsToken::kArrayClass) {
        bool enclosingNotArray = enclosing == nullptr || enclosing->getReturnType() != xlsToken::kArrayClass;
        if ((m_arrayFormula || m_wholeCall || code == 0x40 || enclosingNotArray) &&
            (!call || calledReturns == xlsToken::kArrayClass || RunsOverElements(m_func))) {
            return code + 0x20;
        }
    } else if (m_expected == xlsToken::kRefClass) {
        if (!call || calledReturns == xlsToken::kRefClass) {
            return code == 0x40 ? 0x60 : code - 0x20;
        }
    }
    return code;
}

bool xlsParser::RunsOverElements(const xlsFunc* func)
{
    // Where an array is wanted, a function giving a value takes its value arguments whole
    // and runs once per element; IF takes its test and branches whole and chooses element
    // by element; CHOOSE branches as it does elsewhere.
    return func != nullptr && func->funcNum != xlsFunc::kChoose &&
           (func->funcNum == xlsFunc::kIf || func->getReturnType() == 0 ||
            func->getReturnType() == xlsToken::kValueClass);
}

bool xlsParser::parseElement()
{
    int base = m_code >= 0x40 && m_code <= 0x7F ? (m_code >= 0x60 ? m_code - 0x40 : m_code - 0x20) : m_code;
    bool call = base == 0x21 || base == 0x22;
    m_code = fixOperandToken(call ? m_func : m_current, m_code);
    switch (base) {
        case 23:
        case 28:
        case 29:
        case 31: m_engine->putTokenValue(&m_literal, 0); break;
        case 0x21:
        case 0x22: return parseFunc();
        case 0x23: m_engine->putToken(new xlsTokenName(m_name, m_code, 0), 1); break;
        case 0x39: m_engine->putToken(new xlsTokenName3d(m_externSheet, m_name, m_externName, m_code, 0), 1); break;
        case 0x24: {
            int row = m_range.getRow1();
            int col = m_range.getCol1();
            bool rowRel = m_range.isRow1Relative();
            bool colRel = m_range.isCol1Relative();
            m_engine->putTokenRef(rowRel ? (row - m_row) & 0xFFFFF : row, colRel ? (col - m_col) & 0x3FFF : col, rowRel,
                                  colRel, m_code, 0);
            break;
        }
        case 0x25: {
            const bool relative[4] = {m_range.isRow1Relative(), m_range.isCol1Relative(), m_range.isRow2Relative(),
                                      m_range.isCol2Relative()};
            auto r = [this](int v, bool rel) { return rel ? (v - m_row) & 0xFFFFF : v; };
            auto c = [this](int v, bool rel) { return rel ? (v - m_col) & 0x3FFF : v; };
            m_engine->putTokenArea(r(m_range.getRow1(), relative[0]), c(m_range.getCol1(), relative[1]),
                                   r(m_range.getRow2(), relative[2]), c(m_range.getCol2(), relative[3]), relative,
                                   m_code, 0);
            break;
        }
        case 0x3A:
        case 0x3B: {
            const bool relative[4] = {m_range.isRow1Relative(), m_range.isCol1Relative(), m_range.isRow2Relative(),
                                      m_range.isCol2Relative()};
            int r1 = relative[0] ? (m_range.getRow1() - m_row) & 0xFFFFF : m_range.getRow1();
            int c1 = relative[1] ? (m_range.getCol1() - m_col) & 0x3FFF : m_range.getCol1();
            if (base == 0x3A) {
                m_engine->putTokenRef3d(m_sheetIndex, m_lastSheetIndex, r1, c1, relative[0], relative[1], m_code, 0,
                                        m_externSheet);
            } else {
                int r2 = relative[2] ? (m_range.getRow2() - m_row) & 0xFFFFF : m_range.getRow2();
                int c2 = relative[3] ? (m_range.getCol2() - m_col) & 0x3FFF : m_range.getCol2();
                m_engine->putTokenArea3d(m_sheetIndex, m_lastSheetIndex, r1, c1, r2, c2, relative, m_code, 0,
                                         m_externSheet);
            }
            break;
        }
        case kOpenParen: return parseParens();
        case kOpenBrace: return parseArray();
        case kCloseParen:
        case kSeparator: return true;
        default: return throwError(1);
    }
    if (!getNextToken(true) && m_error != 0) {
        return false;
    }
    return true;
}

bool xlsParser::parseParens()
{
    int nesting = m_nesting;
    m_nesting = 0;
    if (!getNextToken(false) && m_error != 0) {
        return false;
    }
    if (m_code == kCloseParen) {
        return throwError(1);
    }
    if (!parseOperator(kTopLevel)) {
        return false;
    }
    if (m_code != kCloseParen) {
        return throwError(2);
    }
    m_engine->putTokenParen();
    m_nesting = nesting;
    return getNextToken(true) || m_error == 0;
}

bool xlsParser::parseArray()
{
    auto array = std::make_unique<xlsValueArray>();
    int row = 0;
    int col = 0;
    int width = -1;
    while (true) {
        if (!getNextToken(false) || (m_code != 23 && m_code != 28 && m_code != 29 && m_code != 31)) {
            return throwError(1);
        }
        array->setSize(row + 1, col + 1 > array->getColCount() ? col + 1 : array->getColCount());
        array->getValue(row, col)->TqCopy(&m_literal);
        m_text.clipWhiteSpace();
        BChar c = m_text.getNextCharWithoutAdvance();
        m_text.advance();
        if (c == BChar(',')) {
            ++col;
            continue;
        }
        if (c != BChar(';') && c != BChar('}')) {
            return throwError(1);
        }
        if (width >= 0 && col + 1 != width) {
            return throwError(1);
        }
        width = col + 1;
        if (c == BChar('}')) {
            break;
        }
        ++row;
        col = 0;
    }
    m_engine->putTokenArray(array.get(), fixOperandToken(m_current, 0x40), 0);
    return getNextToken(true) || m_error == 0;
}

bool xlsParser::parseFunc()
{
    const xlsFunc* func = m_func;
    int code = m_code;
    int nesting = m_nesting;
    const xlsFunc* enclosing = m_current;
    int expected = m_expected;
    bool wholeCall = m_wholeCall;
    m_wholeCall = expected == xlsToken::kArrayClass;
    bool overElements = m_wholeCall && RunsOverElements(func);
    m_nesting = nesting + 1;
    m_current = func;
    bool control = func->funcNum == xlsFunc::kIf || func->funcNum == xlsFunc::kChoose;
    // A call by name takes the name as its first operand, ahead of the arguments.
    int named = func == xlsFunc::getCallByName() ? 1 : 0;
    if (named == 1) {
        m_engine->putToken(new xlsTokenName3d(m_externSheet, nullptr, m_externName, 0x39, 0), 1);
    }
    if (!getNextToken(false) || m_code != kOpenParen) {
        return throwError(3);
    }
    int count = 0;
    while (true) {
        m_expected = func->getArgType(count + 1);
        if (overElements && (func->funcNum == xlsFunc::kIf || m_expected == 0 || m_expected == xlsToken::kValueClass)) {
            m_expected = xlsToken::kArrayClass;
        }
        if (!getNextToken(false)) {
            if (m_error != 0) {
                return false;
            }
            break;
        }
        if (m_code == kCloseParen) {
            if (count > 0) {
                m_engine->putToken(22, 0, 1);
                ++count;
            }
            break;
        }
        if (count + named >= func->maxArgs) {
            return throwError(2);
        }
        if (m_code == kSeparator) {
            m_engine->putToken(22, 0, 1);
        } else if (!parseOperator(kTopLevel)) {
            return false;
        }
        ++count;
        if (control && count == 1) {
            func->funcNum == xlsFunc::kIf ? m_engine->putTokenIf(0) : m_engine->putTokenChoose(0, 0);
        } else if (control) {
            m_engine->putTokenGoto(0);
        }
        if (m_code != kSeparator) {
            break;
        }
    }
    if (count + named < func->minArgs) {
        return throwError(7);
    }
    if (count + named > func->maxArgs || m_code != kCloseParen) {
        return throwError(2);
    }
    if (!func->isVarArgs) {
        m_engine->putTokenFunc(func->funcNum, code, 0);
    } else {
        m_engine->setNamedFunc(func);
        m_engine->putTokenFuncVar(func->funcNum, count + named, code, 0);
    }
    m_func = nullptr;
    m_current = enclosing;
    m_expected = expected;
    m_wholeCall = wholeCall;
    m_nesting = nesting;
    return getNextToken(true) || m_error == 0;
}
