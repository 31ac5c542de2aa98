// The token family: evaluation, printing, the dependency walk, equality and copies.
#include "sheetformula/xls_token.h"

#include <algorithm>
#include <cmath>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_look_ahead.h"
#include "sheetformula/xls_parser.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sup_book.h"

xlsToken::~xlsToken()
{
    xlsToken* next = m_next;
    while (next != nullptr) {
        xlsToken* after = next->m_next;
        next->m_next = nullptr;
        delete next;
        next = after;
    }
}

int xlsToken::getFuncNum() const { return getFunc() != nullptr ? getFunc()->funcNum : -1; }

int xlsToken::getBaseToken() const
{
    if (m_type >= 0x40 && m_type <= 0x5F) {
        return m_type - 0x20;
    }
    return m_type >= 0x60 && m_type <= 0x7F ? m_type - 0x40 : m_type;
}

void xlsToken::setParens(int n)
{
    if (n >= 0 && n < 32) {
        m_attributes = static_cast<uint8_t>((m_attributes & 0xE0) | n);
    }
}

void xlsToken::setSpaces(int n)
{
    n = n < 0 ? 0 : (n > 7 ? 7 : n);
    m_attributes = static_cast<uint8_t>((m_attributes & 0x1F) | (n << 5));
}

bool xlsToken::equals(const xlsToken* other) const
{
    return other != nullptr && other->getClass() == getClass() && other->m_type == m_type &&
           other->m_attributes == m_attributes;
}

void xlsToken::replaceToken(const xlsToken*, xlsToken*) {}

void xlsToken::lookAhead(xlsLookAhead* walker) { walker->advance(); }

xlsToken* xlsToken::evaluate(xlsEvaluator* evaluator)
{
    switch (m_type) {
        case 3: evaluator->add(); break;
        case 4: evaluator->sub(); break;
        case 5: evaluator->mul(); break;
        case 6: evaluator->div(); break;
        case 7: evaluator->power(); break;
        case 8: evaluator->concat(); break;
        case 9: evaluator->lt(); break;
        case 10: evaluator->le(); break;
        case 11: evaluator->eq(); break;
        case 12: evaluator->ge(); break;
        case 13: evaluator->gt(); break;
        case 14: evaluator->ne(); break;
        case 15: evaluator->iSect(); break;
        case 16: evaluator->Union(); break;
        case 17: evaluator->range(); break;
        case 19: evaluator->uMinus(); break;
        case 20: evaluator->percent(); break;
        case 22: evaluator->missArg(); break;
        default: break;
    }
    return m_next;
}

void xlsToken::unparse(xlsUnparser* unparser)
{
    if (m_type == 22) {
        unparser->push();
    } else {
        xlsOp::unparse(m_type, unparser);
    }
}

xlsToken* NewOperatorToken(int type, int attributes)
{
    switch (type) {
        case 3: return new xlsTokenAdd(attributes);
        case 4: return new xlsTokenSub(attributes);
        case 5: return new xlsTokenMul(attributes);
        case 6: return new xlsTokenDiv(attributes);
        case 7: return new xlsTokenPower(attributes);
        case 8: return new xlsTokenConcat(attributes);
        case 9: return new xlsTokenLT(attributes);
        case 10: return new xlsTokenLE(attributes);
        case 11: return new xlsTokenEQ(attributes);
        case 12: return new xlsTokenGE(attributes);
        case 13: return new xlsTokenGT(attributes);
        case 14: return new xlsTokenNE(attributes);
        case 15: return new xlsTokenISect(attributes);
        case 16: return new xlsTokenUnion(attributes);
        case 17: return new xlsTokenRange(attributes);
        case 18: return new xlsTokenUPlus(attributes);
        case 19: return new xlsTokenUMinus(attributes);
        case 20: return new xlsTokenPercent(attributes);
        case 22: return new xlsTokenMissingArg(attributes);
        default: return new xlsToken(type, attributes);
    }
}

namespace {

int TypeOf(const xlsValue* value)
{
    switch (value->getType()) {
        case xlsValue::kNumber: return 31;
        case xlsValue::kText: return 23;
        case xlsValue::kLogical: return 29;
        case xlsValue::kError: return 28;
        default: return 22;
    }
}

}  // namespace

xlsTokenValue::xlsTokenValue(const xlsValue* value, int attributes) : xlsToken(TypeOf(value), attributes)
{
    m_value.TqCopy(value);
}

xlsToken* xlsTokenValue::evaluate(xlsEvaluator* evaluator)
{
    evaluator->getPreIncVal()->setCalValue(&m_value);
    return m_next;
}

void xlsTokenValue::unparse(xlsUnparser* unparser) { xlsUnparser::appendValue(&m_value, &unparser->push()); }

bool xlsTokenValue::equals(const xlsToken* other) const
{
    return xlsToken::equals(other) && static_cast<const xlsTokenValue*>(other)->m_value.equals(&m_value);
}

int32_t xlsTokenValue::hashCode() const
{
    // Hashes wrap: they are computed unsigned.
    uint32_t h = static_cast<uint32_t>(xlsToken::hashCode());
    if (m_value.isText()) {
        const xlsCharBuffer* text = m_value.getTextBuffer();
        for (int i = text != nullptr ? text->getLength() - 1 : -1; i >= 0; --i) {
            BChar c = text->charAt(i);
            h = h * 31 + (c.unicode < 0x80 ? c.unicode : 0);
        }
        return static_cast<int32_t>(h);
    }
    double x = m_value.getNumber();
    return static_cast<int32_t>(h * 31 + static_cast<uint32_t>(std::fabs(x) < 2e9 ? static_cast<int32_t>(x) : 0));
}

xlsTokenRef::xlsTokenRef(int row, int col, bool rowRelative, bool colRelative, int type, int attributes)
    : xlsToken(type, attributes),
      m_row(row),
      m_col(static_cast<int16_t>(col)),
      m_rowRelative(rowRelative),
      m_colRelative(colRelative)
{}

xlsToken* xlsTokenRef::evaluate(xlsEvaluator* evaluator)
{
    if (isValueOperand()) {
        evaluator->pushRefV(m_row, m_rowRelative, m_col, m_colRelative);
    } else {
        evaluator->getPreIncVal()->setCell(evaluator->getSheet(), getRow(evaluator->getRow()),
                                           getCol(evaluator->getCol()));
    }
    return m_next;
}

void xlsTokenRef::unparse(xlsUnparser* unparser)
{
    xlsCharBuffer text;
    xlsBook::formatRCNr(getRow(unparser->getRow()), getCol(unparser->getCol()), !m_rowRelative, !m_colRelative, text);
    unparser->push() += ToU16(text.toString());
}

void xlsTokenRef::lookAhead(xlsLookAhead* walker)
{
    walker->linkInRef(getRow(walker->getRow()), getCol(walker->getCol()));
}

bool xlsTokenRef::equals(const xlsToken* other) const
{
    if (!xlsToken::equals(other)) {
        return false;
    }
    auto o = static_cast<const xlsTokenRef*>(other);
    return o->m_row == m_row && o->m_col == m_col && o->m_rowRelative == m_rowRelative &&
           o->m_colRelative == m_colRelative;
}

xlsTokenArea::xlsTokenArea(int row1, int col1, int row2, int col2, const bool relative[4], int type, int attributes)
    : xlsToken(type, attributes),
      m_rows{row1, row2},
      m_cols{static_cast<int16_t>(col1), static_cast<int16_t>(col2)},
      m_relative{relative[0], relative[1], relative[2], relative[3]}
{}

void xlsTokenArea::resolve(int row, int col, int* row1, int* col1, int* row2, int* col2) const
{
    int r1 = m_relative[0] ? (m_rows[0] + row) & 0xFFFFF : m_rows[0];
    int c1 = m_relative[1] ? (m_cols[0] + col) & 0x3FFF : m_cols[0];
    int r2 = m_relative[2] ? (m_rows[1] + row) & 0xFFFFF : m_rows[1];
    int c2 = m_relative[3] ? (m_cols[1] + col) & 0x3FFF : m_cols[1];
    *row1 = r1 < r2 ? r1 : r2;
    *row2 = r1 < r2 ? r2 : r1;
    *col1 = c1 < c2 ? c1 : c2;
    *col2 = c1 < c2 ? c2 : c1;
}

xlsToken* xlsTokenArea::evaluate(xlsEvaluator* evaluator)
{
    int r1, c1, r2, c2;
    resolve(evaluator->getRow(), evaluator->getCol(), &r1, &c1, &r2, &c2);
    xlsCalValue* value = evaluator->getPreIncVal();
    if (isValueOperand()) {
        evaluator->getAreaV(evaluator->getSheet(), xlsTRange(r1, c1, r2, c2), value);
    } else {
        value->setRange(evaluator->getSheet(), xlsTRange(r1, c1, r2, c2));
    }
    return m_next;
}

void xlsTokenArea::Text(int row, int col, xlsCharBuffer* text) const
{
    xlsBook::formatRCNr(m_relative[0] ? (m_rows[0] + row) & 0xFFFFF : m_rows[0],
                        m_relative[1] ? (m_cols[0] + col) & 0x3FFF : m_cols[0], !m_relative[0], !m_relative[1], *text);
    text->append(':');
    xlsBook::formatRCNr(m_relative[2] ? (m_rows[1] + row) & 0xFFFFF : m_rows[1],
                        m_relative[3] ? (m_cols[1] + col) & 0x3FFF : m_cols[1], !m_relative[2], !m_relative[3], *text);
}

void xlsTokenArea::unparse(xlsUnparser* unparser)
{
    xlsCharBuffer text;
    Text(unparser->getRow(), unparser->getCol(), &text);
    unparser->push() += ToU16(text.toString());
}

void xlsTokenArea::lookAhead(xlsLookAhead* walker)
{
    int r1, c1, r2, c2;
    resolve(walker->getRow(), walker->getCol(), &r1, &c1, &r2, &c2);
    walker->linkInArea(r1, c1, r2, c2);
}

bool xlsTokenArea::equals(const xlsToken* other) const
{
    if (!xlsToken::equals(other)) {
        return false;
    }
    auto o = static_cast<const xlsTokenArea*>(other);
    for (int i = 0; i < 4; ++i) {
        if (o->m_relative[i] != m_relative[i]) {
            return false;
        }
    }
    return o->m_rows[0] == m_rows[0] && o->m_rows[1] == m_rows[1] && o->m_cols[0] == m_cols[0] &&
           o->m_cols[1] == m_cols[1];
}

int32_t xlsTokenArea::hashCode() const
{
    uint32_t h = static_cast<uint32_t>(xlsToken::hashCode());
    h = (h * 31 + static_cast<uint32_t>(m_rows[0])) * 31 + static_cast<uint32_t>(m_cols[0]);
    return static_cast<int32_t>(h * 31 + static_cast<uint32_t>(m_rows[1]) * 7 + static_cast<uint32_t>(m_cols[1]));
}

xlsToken* xlsTokenArea::clone() const
{
    return new xlsTokenArea(m_rows[0], m_cols[0], m_rows[1], m_cols[1], m_relative, m_type, m_attributes);
}

int xlsTokenArea::getFormulaFlags() const
{
    return m_relative[0] && m_relative[1] && m_relative[2] && m_relative[3] ? 32 : 16;
}

namespace {

// The sheet of the formula's book with that index, null when there is none.
xlsSheet* SheetOf(xlsSheet* current, int index, const xlsExternSheet* externSheet = nullptr)
{
    xlsBook* book = externSheet != nullptr ? externSheet->getBook() : current != nullptr ? current->getBook() : nullptr;
    return book != nullptr && index >= 0 ? book->getSheet(index) : nullptr;
}

bool IsPlainSheetName(const BString& name)
{
    bool plain = name.length() > 0 && !xlsStringParser::isDigit(name.at(0));
    for (uint32_t i = 0; i < name.length() && plain; ++i) {
        plain = xlsStringParser::isLetterOrDigit(name.at(i)) || name.at(i) == BChar('_') || name.at(i) == BChar('.');
    }
    return plain;
}

void AppendQuoted(const BString& name, std::u16string* out)
{
    for (char16_t c : ToU16(name)) {
        *out += c == u'\'' ? u"''" : std::u16string(1, c);
    }
}

// Another book's span, "'[book.xls]First:Last'!", by the names the file or the open book
// gave; "#REF!" once its sheets are gone.
void QualifyOtherBook(xlsUnparser* unparser, const xlsExternSheet* externSheet)
{
    const xlsSupBook* book = externSheet->getSupBook();
    int first = externSheet->getFirst();
    int last = externSheet->getLast();
    if (book == nullptr || first < 0 || last < 0) {
        unparser->top().insert(0, u"#REF!");
        return;
    }
    BString span("[");
    span += book->getName();
    span += BChar(']');
    span += book->getSheetName(first);
    if (last != first) {
        span += BChar(':');
        span += book->getSheetName(last);
    }
    std::u16string qualifier;
    AppendSheetQualifier(span, &qualifier);
    unparser->top().insert(0, qualifier);
}

// The qualifier of a sheet or a span of sheets ("Sheet1:Sheet3!"), quoted whole when one of
// the names needs it; "#REF!" once a sheet of it is gone.
void Qualify(xlsUnparser* unparser, int first, int last, const xlsExternSheet* externSheet = nullptr)
{
    if (externSheet != nullptr) {
        QualifyOtherBook(unparser, externSheet);
        return;
    }
    xlsSheet* from = SheetOf(unparser->getSheet(), first);
    xlsSheet* to = SheetOf(unparser->getSheet(), last);
    if (from == nullptr || to == nullptr) {
        unparser->top().insert(0, u"#REF!");
        return;
    }
    bool plain = IsPlainSheetName(from->getName()) && IsPlainSheetName(to->getName());
    std::u16string qualifier = plain ? u"" : u"'";
    AppendQuoted(from->getName(), &qualifier);
    if (first != last) {
        qualifier += u':';
        AppendQuoted(to->getName(), &qualifier);
    }
    qualifier += plain ? u"!" : u"'!";
    unparser->top().insert(0, qualifier);
}

void SetSaved(const xlsExternCellValue& saved, xlsValue* value)
{
    switch (saved.type) {
        case 0: break;  // an empty cell the file saved
        case 1: value->setValue(saved.number); break;
        case 2: value->setText(saved.text); break;
        case 4: value->setValue(saved.number != 0); break;
        default: value->setExcelError(static_cast<int>(saved.number)); break;
    }
}

// The most cells of a closed book one reference reads from what its file saved.
constexpr int64_t kSavedCellsLimit = 1 << 16;

// Cells of a closed book: the values its file saved. A cell it did not save gives false;
// a rectangle, an array of the saved cells (sheets of a span one below the other, so that
// aggregates see them all), empty where nothing was saved.
bool SavedValues(const xlsExternSheet* externSheet, int first, int last, const xlsTRange& area, bool cell,
                 xlsCalValue* value)
{
    const xlsSupBook* book = externSheet->getSupBook();
    if (book == nullptr || first < 0 || last < first) {
        return false;
    }
    if (cell && first == last) {
        const xlsExternCache* cache = book->findCache(first);
        const xlsExternCellValue* saved = cache != nullptr ? cache->find(area.getRow1(), area.getCol1()) : nullptr;
        if (saved == nullptr) {
            return false;
        }
        value->setEmptyValue();
        SetSaved(*saved, value);
        return true;
    }
    int64_t rows = int64_t{area.getRow2()} - area.getRow1() + 1;
    int64_t cols = int64_t{area.getCol2()} - area.getCol1() + 1;
    int64_t sheets = int64_t{last} - first + 1;
    if (rows <= 0 || cols <= 0) {
        return false;
    }
    if (rows * cols * sheets > kSavedCellsLimit) {
        // Whole columns or rows: the saved cells fill a corner of them, so the array ends
        // after the last of them (rows first, then columns when still too large).
        int64_t lastRow = area.getRow1();
        int64_t lastCol = area.getCol1();
        for (int s = first; s <= last; ++s) {
            const xlsExternCache* cache = book->findCache(s);
            for (size_t i = 0; cache != nullptr && i < cache->getValues().size(); ++i) {
                const xlsExternCellValue& saved = cache->getValues()[i];
                if (area.contains(saved.row, saved.col)) {
                    lastRow = std::max<int64_t>(lastRow, saved.row);
                    lastCol = std::max<int64_t>(lastCol, saved.col);
                }
            }
        }
        rows = lastRow - area.getRow1() + 1;
        if (rows * cols * sheets > kSavedCellsLimit) {
            cols = lastCol - area.getCol1() + 1;
        }
        if (rows * cols * sheets > kSavedCellsLimit) {
            return false;
        }
    }
    xlsValueArray* array = value->makeArray();
    array->setSize(static_cast<int>(rows * sheets), static_cast<int>(cols));
    for (int s = first; s <= last; ++s) {
        const xlsExternCache* cache = book->findCache(s);
        if (cache == nullptr) {
            continue;
        }
        for (const xlsExternCellValue& saved : cache->getValues()) {
            if (area.contains(saved.row, saved.col)) {
                SetSaved(saved, array->getValue(static_cast<int>((s - first) * rows + saved.row - area.getRow1()),
                                                saved.col - area.getCol1()));
            }
        }
    }
    return true;
}

// A cell or rectangle of one sheet, or a rectangle through a span of sheets, pushed; a
// value-class token reads it as one value (a span gives "#VALUE!").
void PushSheetSpan(xlsEvaluator* evaluator, int first, int last, const xlsTRange& area, bool cell, bool valueClass,
                   const xlsExternSheet* externSheet)
{
    xlsSheet* from = SheetOf(evaluator->getSheet(), first, externSheet);
    xlsSheet* to = SheetOf(evaluator->getSheet(), last, externSheet);
    xlsCalValue* value = evaluator->getPreIncVal();
    if (from == nullptr || to == nullptr) {
        if (externSheet == nullptr || externSheet->getBook() != nullptr ||
            !SavedValues(externSheet, first, last, area, cell, value)) {
            value->setErrorCode(xlsValue::kRef);
            if (externSheet != nullptr) {
                evaluator->noteUnreachedExtern(xlsValue::kRef);
            }
        } else if (valueClass) {
            value->checkValue(evaluator);
        }
        return;
    }
    if (first != last) {
        value->setRange3d(from, first, last, area);
    } else if (cell) {
        value->setCell(from, area.getRow1(), area.getCol1());
    } else {
        value->setRange(from, area);
    }
    if (valueClass) {
        value->checkValue(evaluator);
    }
}

}  // namespace

void AppendSheetQualifier(const BString& name, std::u16string* out)
{
    bool plain = IsPlainSheetName(name);
    *out += plain ? u"" : u"'";
    AppendQuoted(name, out);
    *out += plain ? u"!" : u"'!";
}

int xlsTokenRef3d::spanFirst() const { return m_externSheet != nullptr ? m_externSheet->getFirst() : m_sheet; }

int xlsTokenRef3d::spanLast() const { return m_externSheet != nullptr ? m_externSheet->getLast() : m_lastSheet; }

xlsToken* xlsTokenRef3d::evaluate(xlsEvaluator* evaluator)
{
    int row = getRow(evaluator->getRow());
    int col = getCol(evaluator->getCol());
    PushSheetSpan(evaluator, spanFirst(), spanLast(), xlsTRange(row, col, row, col), true, isValueOperand(),
                  m_externSheet);
    return m_next;
}

void xlsTokenRef3d::unparse(xlsUnparser* unparser)
{
    xlsTokenRef::unparse(unparser);
    Qualify(unparser, spanFirst(), spanLast(), m_externSheet);
}

void xlsTokenRef3d::lookAhead(xlsLookAhead* walker)
{
    for (int s = spanFirst(); s <= spanLast(); ++s) {
        walker->linkInRef(SheetOf(walker->getSheet(), s, m_externSheet), getRow(walker->getRow()),
                          getCol(walker->getCol()));
    }
}

bool xlsTokenRef3d::equals(const xlsToken* other) const
{
    const auto* ref = static_cast<const xlsTokenRef3d*>(other);
    return xlsTokenRef::equals(other) && ref->m_sheet == m_sheet && ref->m_lastSheet == m_lastSheet &&
           ref->m_externSheet == m_externSheet;
}

xlsToken* xlsTokenRef3d::clone() const
{
    auto* copy = new xlsTokenRef3d(m_sheet, m_lastSheet, getStoredRow(), getStoredCol(), isRowRelative(),
                                   isColRelative(), m_type, m_attributes);
    copy->m_externSheet = m_externSheet;
    return copy;
}

int xlsTokenArea3d::spanFirst() const { return m_externSheet != nullptr ? m_externSheet->getFirst() : m_sheet; }

int xlsTokenArea3d::spanLast() const { return m_externSheet != nullptr ? m_externSheet->getLast() : m_lastSheet; }

xlsToken* xlsTokenArea3d::evaluate(xlsEvaluator* evaluator)
{
    int r1, c1, r2, c2;
    resolve(evaluator->getRow(), evaluator->getCol(), &r1, &c1, &r2, &c2);
    PushSheetSpan(evaluator, spanFirst(), spanLast(), xlsTRange(r1, c1, r2, c2), false, isValueOperand(),
                  m_externSheet);
    return m_next;
}

void xlsTokenArea3d::unparse(xlsUnparser* unparser)
{
    xlsTokenArea::unparse(unparser);
    Qualify(unparser, spanFirst(), spanLast(), m_externSheet);
}

void xlsTokenArea3d::lookAhead(xlsLookAhead* walker)
{
    int r1, c1, r2, c2;
    resolve(walker->getRow(), walker->getCol(), &r1, &c1, &r2, &c2);
    for (int s = spanFirst(); s <= spanLast(); ++s) {
        walker->linkInArea3d(SheetOf(walker->getSheet(), s, m_externSheet), r1, c1, r2, c2);
    }
}

bool xlsTokenArea3d::equals(const xlsToken* other) const
{
    const auto* area = static_cast<const xlsTokenArea3d*>(other);
    return xlsTokenArea::equals(other) && area->m_sheet == m_sheet && area->m_lastSheet == m_lastSheet &&
           area->m_externSheet == m_externSheet;
}

xlsToken* xlsTokenArea3d::clone() const
{
    auto* copy = new xlsTokenArea3d(m_sheet, m_lastSheet, m_rows[0], m_cols[0], m_rows[1], m_cols[1], m_relative,
                                    m_type, m_attributes);
    copy->m_externSheet = m_externSheet;
    return copy;
}

xlsToken* xlsTokenName::evaluate(xlsEvaluator* evaluator)
{
    auto formula = dynamic_cast<const xlsFormula*>(m_name != nullptr ? m_name->getFormula() : nullptr);
    if (formula == nullptr || formula->getFirstToken() == nullptr || !evaluator->enterName()) {
        evaluator->getPreIncVal()->setErrorCode(xlsValue::kName);
    } else {
        evaluator->evaluate(formula, evaluator->getSheet(), evaluator->getRow(), evaluator->getCol());
        evaluator->leaveName();
        if (isValueOperand()) {
            evaluator->getTop()->checkValue(evaluator);
        }
    }
    return m_next;
}

void xlsTokenName::unparse(xlsUnparser* unparser) { unparser->push() += ToU16(m_name->getName()); }

void xlsTokenName::lookAhead(xlsLookAhead* walker) { walker->linkInName(m_name); }

bool xlsTokenName::equals(const xlsToken* other) const
{
    return xlsToken::equals(other) && static_cast<const xlsTokenName*>(other)->m_name == m_name;
}

xlsToken* xlsTokenName3d::evaluate(xlsEvaluator* evaluator)
{
    const xlsSupBook* book = m_externSheet != nullptr ? m_externSheet->getSupBook() : nullptr;
    bool addIn = book != nullptr && book->isAddIn();
    auto formula = dynamic_cast<const xlsFormula*>(m_name != nullptr ? m_name->getFormula() : nullptr);
    if (!addIn && formula != nullptr && formula->getFirstToken() != nullptr && evaluator->enterName()) {
        // The name's formula runs on a sheet of its own book.
        xlsBook* owner = m_externSheet->getBook();
        xlsSheet* sheet = evaluator->getSheet();
        if (owner != nullptr && (sheet == nullptr || sheet->getBook() != owner)) {
            sheet = owner->getSheet(std::max(m_externSheet->getFirst(), 0));
        }
        evaluator->evaluate(formula, sheet, evaluator->getRow(), evaluator->getCol());
        evaluator->leaveName();
    } else {
        // A closed book's name, or a function no add-in here provides.
        int code = addIn ? xlsValue::kValueError : xlsValue::kName;
        evaluator->getPreIncVal()->setErrorCode(code);
        evaluator->noteUnreachedExtern(code);
    }
    if (isValueOperand()) {
        evaluator->getTop()->checkValue(evaluator);
    }
    return m_next;
}

void xlsTokenName3d::unparse(xlsUnparser* unparser)
{
    std::u16string& text = unparser->push();
    const xlsSupBook* book = m_externSheet != nullptr ? m_externSheet->getSupBook() : nullptr;
    if (book != nullptr && !book->isAddIn()) {
        BString bracketed("[");
        bracketed += book->getName();
        bracketed += BChar(']');
        AppendSheetQualifier(bracketed, &text);
    }
    if (m_name != nullptr) {
        text += ToU16(m_name->getName());
    } else if (m_externName != nullptr) {
        // An add-in's name is the function of a call, written so that it reads back as one.
        text += ToU16(book != nullptr && book->isAddIn() ? xlsParser::callByNameText(m_externName->getName())
                                                         : m_externName->getName());
    }
}

void xlsTokenName3d::lookAhead(xlsLookAhead* walker)
{
    if (m_name != nullptr) {
        walker->linkInName(m_name);
    } else {
        xlsToken::lookAhead(walker);
    }
}

bool xlsTokenName3d::equals(const xlsToken* other) const
{
    const auto* name = static_cast<const xlsTokenName3d*>(other);
    return xlsToken::equals(other) && name->m_externSheet == m_externSheet && name->m_name == m_name &&
           name->m_externName == m_externName;
}

xlsToken* xlsTokenFunc::evaluate(xlsEvaluator* evaluator)
{
    // A call of a function giving a value where an array is wanted runs over the elements.
    bool overElements =
        isArrayOperand() && (m_func->getReturnType() == 0 || m_func->getReturnType() == xlsFunc::kValueClass);
    m_func->evaluate(evaluator, getArgCount(), overElements);
    return m_next;
}

void xlsTokenFunc::unparse(xlsUnparser* unparser) { m_func->unparse(unparser, getArgCount()); }

bool xlsTokenFunc::equals(const xlsToken* other) const
{
    return xlsToken::equals(other) && static_cast<const xlsTokenFunc*>(other)->m_func == m_func;
}

int32_t xlsTokenFunc::hashCode() const { return m_attributes * 3968 + m_type * 31 + m_func->funcNum; }

int xlsTokenFunc::getFormulaFlags() const { return m_func->getFormulaFlags(); }

int xlsTokenFunc::getArgCount() const { return m_func->minArgs; }

bool xlsTokenFuncVar::equals(const xlsToken* other) const
{
    return xlsTokenFunc::equals(other) && static_cast<const xlsTokenFuncVar*>(other)->m_count == m_count;
}

xlsToken* xlsTokenSum::evaluate(xlsEvaluator* evaluator)
{
    int index = evaluator->getTopIndex() - getArgCount() + 1;
    evaluator->sum(index, getArgCount());
    evaluator->setTopIndex(index);
    return m_next;
}

void xlsTokenGoto::replaceToken(const xlsToken* old, xlsToken* replacement)
{
    m_target = m_target == old ? replacement : m_target;
}

namespace {

// The tokens from `first` run until one leads to `end`.
void RunUntil(xlsEvaluator* evaluator, xlsToken* first, const xlsToken* end)
{
    for (xlsToken* token = first; token != nullptr && token != end;) {
        token = token->evaluate(evaluator);
    }
}

}  // namespace

xlsToken* xlsTokenIf::evaluate(xlsEvaluator* evaluator)
{
    xlsCalValue* test = evaluator->getTop();
    // Where an array is wanted, a block of tests chooses element by element: each branch
    // runs once, and the call (which only closes the branches) is passed.
    if (m_target != nullptr && m_target->isArrayOperand() && xlsEvaluator::isBlock(test)) {
        int index = evaluator->getTopIndex();
        RunUntil(evaluator, m_next, m_target);
        if (m_else != nullptr) {
            RunUntil(evaluator, m_else, m_target);
        } else {
            evaluator->getPreIncVal()->setLogical(false);
        }
        evaluator->chooseElements(index);
        return m_target->m_next;
    }
    if (!test->checkLogical(evaluator)) {
        return m_target;
    }
    bool taken = test->getLogical();
    evaluator->decVal();
    if (taken) {
        return m_next;
    }
    if (m_else == nullptr) {
        evaluator->getPreIncVal()->setLogical(false);
        return m_target;
    }
    return m_else;
}

void xlsTokenIf::replaceToken(const xlsToken* old, xlsToken* replacement)
{
    xlsTokenGoto::replaceToken(old, replacement);
    m_else = m_else == old ? replacement : m_else;
}

xlsToken* xlsTokenChoose::evaluate(xlsEvaluator* evaluator)
{
    xlsCalValue* index = evaluator->getTop();
    if (!index->checkNumber(evaluator)) {
        return m_target;
    }
    // A fraction is cut to its integer; the count held here, not the table, bounds it.
    double chosen = std::trunc(index->getNumber());
    int cases = m_count < static_cast<int>(m_cases.size()) ? m_count : static_cast<int>(m_cases.size());
    if (chosen < 1 || chosen > cases || m_cases[static_cast<size_t>(chosen) - 1] == nullptr) {
        index->setErrorCode(xlsValue::kValueError);
        return m_target;
    }
    evaluator->decVal();
    return m_cases[static_cast<size_t>(chosen) - 1];
}

void xlsTokenChoose::replaceToken(const xlsToken* old, xlsToken* replacement)
{
    xlsTokenGoto::replaceToken(old, replacement);
    for (xlsToken*& target : m_cases) {
        target = target == old ? replacement : target;
    }
}

xlsTokenArray::xlsTokenArray(const xlsValueArray* array, int type, int attributes) : xlsToken(type, attributes)
{
    m_array.copy(array);
}

xlsToken* xlsTokenArray::evaluate(xlsEvaluator* evaluator)
{
    evaluator->getPreIncVal()->makeArray()->copy(&m_array);
    return m_next;
}

void xlsTokenArray::unparse(xlsUnparser* unparser)
{
    std::u16string& text = unparser->push();
    text += u'{';
    for (int r = 0; r < m_array.getRowCount(); ++r) {
        if (r > 0) {
            text += u';';
        }
        for (int c = 0; c < m_array.getColCount(); ++c) {
            if (c > 0) {
                text += u',';
            }
            const xlsValue* value = m_array.getValue(r, c);
            if (value->isText()) {
                text += u'"';
                text += ToU16(value->getTextBuffer()->toString());
                text += u'"';
            } else {
                xlsUnparser::appendValue(value, &text);
            }
        }
    }
    text += u'}';
}

bool xlsTokenArray::equals(const xlsToken* other) const
{
    return xlsToken::equals(other) && static_cast<const xlsTokenArray*>(other)->m_array.equals(&m_array);
}

int32_t xlsTokenArray::hashCode() const
{
    return m_type * 961 + m_attributes * 123008 + m_array.getRowCount() * 31 + m_array.getColCount();
}

xlsToken* xlsTokenArrayStart::evaluate(xlsEvaluator* evaluator)
{
    evaluator->setPosition(m_rows[0], m_cols[0]);
    return m_next;
}

void xlsTokenArrayStart::unparse(xlsUnparser* unparser) { unparser->setPosition(m_rows[0], m_cols[0]); }

bool xlsTokenArrayStart::equals(const xlsToken* other) const
{
    if (!xlsToken::equals(other)) {
        return false;
    }
    const auto* start = static_cast<const xlsTokenArrayStart*>(other);
    return m_rows[0] == start->m_rows[0] && m_rows[1] == start->m_rows[1] && m_cols[0] == start->m_cols[0] &&
           m_cols[1] == start->m_cols[1];
}

int32_t xlsTokenArrayStart::hashCode() const
{
    uint32_t h = static_cast<uint32_t>(m_cols[0]) * 31 + static_cast<uint32_t>(m_rows[0]) * 961 +
                 static_cast<uint32_t>(m_attributes) * 3813248 + static_cast<uint32_t>(m_type) * 29791 +
                 static_cast<uint32_t>(m_rows[1]);
    return static_cast<int32_t>(h * 31 + static_cast<uint32_t>(m_cols[1]));
}

xlsToken* xlsTokenArrayStart::clone() const
{
    auto* start = new xlsTokenArrayStart(0);
    start->setRange(m_rows[0], m_cols[0], m_rows[1], m_cols[1]);
    return start;
}

void xlsTokenArrayStart::setRange(int row1, int col1, int row2, int col2)
{
    m_rows[0] = row1;
    m_rows[1] = row2;
    m_cols[0] = static_cast<int16_t>(col1);
    m_cols[1] = static_cast<int16_t>(col2);
}
