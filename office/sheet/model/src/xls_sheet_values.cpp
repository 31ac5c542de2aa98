// A sheet's cell values: typed getters and setters, formulas through the calculation engine,
// the edit text of a cell and typed entry from the edit bar.
#include <algorithm>
#include <memory>

#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

constexpr int kFunctionNow = 74;
constexpr int kFunctionToday = 221;
constexpr int kReadingOrderRightToLeft = 2;

bool IsDateOrTimeType(int type) { return type == xlsSingleFormat::kDate || type == xlsSingleFormat::kTime; }

// Right-to-left text: its first strongly directed character is Hebrew or Arabic.
bool IsRightToLeft(const BString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        uint16_t u = text.at(i).unicode;
        if ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFC)) {
            return true;
        }
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u < 0x590) || u >= 0x1100) {
            return false;
        }
    }
    return false;
}

bool HasLineBreak(const BString& text) { return text.find(BChar('\n')) >= 0 || text.find(BChar('\r')) >= 0; }

// The cell an entry replaces, set aside while the entry works on a copy: a refused heap
// request (or the escape that unwinds through it) puts it back as it was, and so does a
// refused entry (the cell's rule or the text itself); else it goes once the entry is done.
class EntryGuard {
public:
    EntryGuard(xlsSheet* sheet, int row, int col) : m_sheet(sheet), m_row(row), m_col(col) {}
    EntryGuard(const EntryGuard&) = delete;
    EntryGuard& operator=(const EntryGuard&) = delete;
    ~EntryGuard()
    {
        if (m_armed && !m_done) {
            Restore();
        }
    }

    // False, the sheet untouched, when the copy could not be made.
    bool begin()
    {
        xlsRow* cells = m_sheet->getRow(m_row);
        xlsCell* old = cells != nullptr && m_col >= 0 ? cells->getCell(m_col) : nullptr;
        if (old == nullptr) {
            // Nothing to set aside: putting back is clearing what the entry made.
            m_armed = true;
            return true;
        }
        // A formula cell's copy is a plain one of its value and format: the entry replaces
        // the cell whatever it held.
        auto* copy = static_cast<xlsCell*>(old->xlsCell::clone(nullptr));
        if (copy == nullptr || m_refusals.refused()) {
            delete copy;
            m_done = true;
            return false;
        }
        cells->xlsArray::setObject(m_col, copy);
        m_old.reset(old);
        m_armed = true;
        return true;
    }

    void finish(bool putBack)
    {
        if (m_armed && (putBack || m_refusals.refused())) {
            Restore();
            return;
        }
        if (m_old != nullptr && m_old->isFormula()) {
            m_sheet->invalidateOrder();
        }
        m_old.reset();
        m_done = true;
    }

private:
    void Restore()
    {
        m_done = true;
        xlsRow* cells = m_sheet->getRow(m_row);
        if (cells == nullptr || m_col < 0 || m_col >= cells->getSize()) {
            return;
        }
        cells->clear(m_col);
        if (m_old != nullptr) {
            cells->xlsArray::setObject(m_col, m_old.release());
        }
        m_sheet->invalidateOrder();
    }

    const NullRefusalWatch m_refusals;
    xlsSheet* m_sheet;
    int m_row;
    int m_col;
    std::unique_ptr<xlsCell> m_old;
    // Set once begin has set the cell aside (or found none): only then is there anything to
    // put back. An escape out of the copy itself leaves the cell in place, not to be cleared.
    bool m_armed = false;
    bool m_done = false;
};
}  // namespace

void xlsSheet::MergedOrigin(int* row, int* col) const
{
    if (const xlsMergedCells* merged = getMergedCells(*row, *col)) {
        *row = merged->getRow1();
        *col = merged->getCol1();
    }
}

xlsCell* xlsSheet::newCell(int row, int col, bool keepValidated, bool withDefaultFormat, bool updateRow, bool formula)
{
    if (!InSheet(row, col)) {
        return nullptr;
    }
    xlsRow* cells = initRow(row);
    if (cells == nullptr) {
        return nullptr;
    }
    xlsCell* old = cells->getCell(col);
    m_pendingValidation.reset();
    bool setAside = old != nullptr && keepValidated && old->hasValidationRule(this);
    auto finish = [&](xlsCell* cell) {
        if (updateRow) {
            updateRows(row, row, false, true);
        }
        invalidateRecalc();
        return cell;
    };
    // Formula cells are the engine's to make; a request for one reuses a formula cell only.
    if (old != nullptr && !setAside && old->isFormula() == formula) {
        return finish(old);
    }
    if (formula) {
        return nullptr;
    }
    auto made = std::make_unique<xlsCell>(this);
    if (old != nullptr) {
        made->setFormat(old->getFormat());
        if (setAside) {
            cells->xlsArray::setObject(col, nullptr);
            m_pendingValidation.reset(old);
        } else {
            cells->clear(col);
        }
        invalidateOrder();
    } else {
        cells->checkCell(col);
        if (col >= cells->getSize()) {
            return nullptr;
        }
        if (withDefaultFormat) {
            made->setFormat(newFormat(row, col));
        }
    }
    xlsCell* cell = made.release();
    cells->setCell(col, cell);
    return finish(cell);
}

bool xlsSheet::isValue(int row, int col) const
{
    const xlsCell* cell = getCell(row, col);
    return cell != nullptr && cell->isValue();
}

bool xlsSheet::isArrayFormula(int row, int col) const
{
    const xlsCell* cell = getCell(row, col);
    return cell != nullptr && cell->isArrayFormula();
}

int xlsSheet::getType(int row, int col)
{
    MergedOrigin(&row, &col);
    const xlsCell* cell = getCell(row, col);
    if (cell == nullptr) {
        return 0;
    }
    if (cell->isFormula()) {
        m_book->checkRecalc();
    }
    int type = cell->getType();
    type = type >= xlsValue::kNumber && type <= xlsValue::kError ? type : 0;
    return cell->isFormula() ? -type : type;
}

void xlsSheet::getValue(int row, int col, xlsValue* value) const
{
    if (const xlsCell* cell = getCell(row, col)) {
        value->TqCopy(cell);
    } else {
        value->setEmpty();
    }
}

int xlsSheet::quickGetNumber(int row, int col, xlsValue* value) const
{
    const xlsCell* cell = getCell(row, col);
    if (cell == nullptr || cell->getType() == xlsValue::kEmpty) {
        value->setValue(0.0);
        return 1;
    }
    if (!cell->isNumber()) {
        return 0;
    }
    value->setValue(cell->getNumber());
    return 1;
}

const xlsCell* xlsSheet::ReadCell(int row, int col, bool recalcFirst)
{
    const xlsCell* cell = getCell(row, col);
    if (cell != nullptr && recalcFirst && cell->isFormula()) {
        m_book->checkRecalc();
    }
    return cell;
}

double xlsSheet::getNumber(int row, int col, bool recalcFirst)
{
    const xlsCell* cell = ReadCell(row, col, recalcFirst);
    return cell != nullptr ? cell->getNumber() : 0;
}

bool xlsSheet::getLogical(int row, int col, bool recalcFirst)
{
    const xlsCell* cell = ReadCell(row, col, recalcFirst);
    return cell != nullptr && cell->getLogical();
}

void xlsSheet::getText(int row, int col, bool recalcFirst, xlsCharBuffer* buffer)
{
    buffer->clear();
    if (const xlsCell* cell = ReadCell(row, col, recalcFirst)) {
        cell->getText(buffer, nullptr);
    }
}

BString xlsSheet::getText(int row, int col) { return getString(row, col, true); }

BString xlsSheet::getString(int row, int col, bool recalcFirst)
{
    xlsCharBuffer text;
    getText(row, col, recalcFirst, &text);
    return text.toString();
}

void xlsSheet::getFormattedText(int row, int col, bool recalcFirst, xlsFormatBuffer* buffer)
{
    buffer->clear();
    if (const xlsCell* cell = ReadCell(row, col, recalcFirst)) {
        cell->getFormattedText(buffer, nullptr);
    }
}

BString xlsSheet::getFormattedText(int row, int col)
{
    xlsFormatBuffer text;
    getFormattedText(row, col, true, &text);
    return text.toString();
}

BString xlsSheet::getFormula(int row, int col, int)
{
    const xlsCell* cell = getCell(row, col);
    xlsCalcEngine* engine = m_book->getCalcEngine();
    if (cell == nullptr || !cell->isFormula() || engine == nullptr) {
        return BString();
    }
    return engine->getCellFormulaText(cell, row, col);
}

void xlsSheet::getCellText(int row, int col, bool arrayBraces, xlsCharBuffer* buffer)
{
    buffer->clear();
    const xlsCell* cell = getCell(row, col);
    if (cell == nullptr) {
        return;
    }
    const xlsSSFormat* xf = m_book->getFormat(cell);
    if (xf != nullptr && xf->isHidden() && m_protected) {
        return;
    }
    if (cell->isFormulaErr()) {
        buffer->append(BString("="));
        buffer->append(*cell->getFormulaErr());
        return;
    }
    if (cell->isFormula()) {
        bool braces = arrayBraces && cell->isArrayFormula();
        buffer->append(BString(braces ? "{=" : "="));
        buffer->append(getFormula(row, col, 0));
        if (braces) {
            buffer->append(BChar('}'));
        }
        return;
    }
    if (cell->isText()) {
        if (xf != nullptr && xf->isPrefix()) {
            buffer->append(BChar('\''));
        }
        buffer->append(cell->getTextBuffer());
        return;
    }
    const xlsValueFormat* format = m_book->getValueFormat(cell);
    if (cell->isNumber() && format != nullptr && format->isDateOrTime()) {
        double number = cell->getNumber();
        bool datePart = format->isDate() || (format->isTime() && number >= 1);
        bool timePart =
            format->isTime() && (number == 0 || number != static_cast<double>(static_cast<int64_t>(number)));
        // The locale's editing formats write years with four digits.
        const int parts[2] = {datePart ? xlsBook::valueFmt2SSFmt(8) : -1, timePart ? xlsBook::valueFmt2SSFmt(13) : -1};
        for (int index : parts) {
            const xlsValueFormat* shown = index >= 0 ? m_book->getValueFormat(index) : nullptr;
            if (index < 0) {
                continue;
            }
            xlsFormatBuffer part;
            if (shown == nullptr) {
                buffer->clear();
                break;
            }
            shown->format(nullptr, cell, &part);
            if (buffer->getLength() > 0) {
                buffer->append(BChar(' '));
            }
            buffer->append(part.toString());
        }
    }
    if (buffer->getLength() == 0) {
        cell->getText(buffer, nullptr);
    }
}

BString xlsSheet::getEntry(int row, int col)
{
    xlsCharBuffer text;
    getCellText(row, col, true, &text);
    return text.toString();
}

bool xlsSheet::LocateCell(const BString& reference, xlsSheet** sheet, int* row, int* col) const
{
    int bang = reference.findRev(BChar('!'));
    BString cell = bang >= 0 ? reference.mid(static_cast<uint32_t>(bang + 1)) : reference;
    *sheet = const_cast<xlsSheet*>(this);
    if (bang >= 0) {
        BString name = reference.left(static_cast<uint32_t>(bang));
        // A quoted name doubles the quotes it holds.
        if (name.length() >= 2 && name.at(0) == BChar('\'') && name.at(name.length() - 1) == BChar('\'')) {
            BString unquoted;
            for (uint32_t i = 1; i + 1 < name.length(); ++i) {
                unquoted += name.at(i);
                if (name.at(i) == BChar('\'') && name.at(i + 1) == BChar('\'')) {
                    ++i;
                }
            }
            name = unquoted;
        }
        *sheet = m_book->findSheet(name);
        if (*sheet == nullptr) {
            return false;
        }
    }
    uint32_t i = cell.startsWith(BString("$")) ? 1 : 0;
    int64_t column = 0;
    uint32_t letters = 0;
    for (; i < cell.length() && letters < 4; ++i, ++letters) {
        uint16_t u = cell.at(i).unicode;
        u = u >= 'a' && u <= 'z' ? static_cast<uint16_t>(u - 32) : u;
        if (u < 'A' || u > 'Z') {
            break;
        }
        column = column * 26 + (u - 'A' + 1);
    }
    i += i < cell.length() && cell.at(i) == BChar('$') ? 1 : 0;
    int64_t number = 0;
    uint32_t digits = 0;
    for (; i < cell.length() && digits < 8; ++i, ++digits) {
        uint16_t u = cell.at(i).unicode;
        if (u < '0' || u > '9') {
            break;
        }
        number = number * 10 + (u - '0');
    }
    if (letters == 0 || digits == 0 || i != cell.length() || column > kLastCol + 1 || number < 1 ||
        number > kLastRow + 1) {
        return false;
    }
    *row = static_cast<int>(number - 1);
    *col = static_cast<int>(column - 1);
    return true;
}

BString xlsSheet::getEntry(const BString& reference)
{
    xlsSheet* sheet = nullptr;
    int row = 0;
    int col = 0;
    return LocateCell(reference, &sheet, &row, &col) ? sheet->getEntry(row, col) : BString();
}

int xlsSheet::setEntry(const BString& reference, const BString& text)
{
    xlsSheet* sheet = nullptr;
    int row = 0;
    int col = 0;
    return LocateCell(reference, &sheet, &row, &col) ? sheet->setEntry(row, col, text) : 0;
}

int xlsSheet::getValueFormatType(int row, int col)
{
    const xlsValueFormat* format = nullptr;
    if (const xlsCell* cell = getCell(row, col)) {
        format = m_book->getValueFormat(cell);
    } else {
        const xlsSSFormat* column = m_book->getFormat(getColInfo(col)->m_xf);
        bool ownNumber = getColInfo(col)->m_xf != kDefaultXf && column != nullptr && column->isNumberUsed();
        format = m_book->getValueFormat(ownNumber ? column : m_book->getFormat(getRowInfo(row)->m_xf));
    }
    return format != nullptr ? format->getType() : 0;
}

int xlsSheet::isRangeEmpty(int firstRow, int firstCol, int lastRow, int lastCol)
{
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
        for (int col = std::max(firstCol, 0); col <= lastCol && col <= kLastCol; ++col) {
            if (getType(row, col) != 0) {
                return 0;
            }
        }
    }
    return 1;
}

int xlsSheet::IsEmpty(int firstRow, int firstCol, int lastRow, int lastCol) const
{
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
        const xlsRow* cells = getRow(row);
        for (int col = std::max(firstCol, 0); cells != nullptr && col <= std::min(lastCol, cells->getSize() - 1);
             ++col) {
            if (cells->getCell(col) != nullptr) {
                return 0;
            }
        }
    }
    return 1;
}

void xlsSheet::copyToArray(int firstRow, int firstCol, int lastRow, int lastCol, xlsValueArray* values) const
{
    values->setSize(lastRow - firstRow + 1, lastCol - firstCol + 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            getValue(row, col, values->getValue(row - firstRow, col - firstCol));
        }
    }
}

void xlsSheet::copyDataToArray(int firstRow, int firstCol, int lastRow, int lastCol, double* numbers)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            *numbers++ = getNumber(row, col, true);
        }
    }
}

bool xlsSheet::setText(int row, int col, const BString& text)
{
    xlsCell* cell = newCell(row, col, false, true, true, false);
    if (cell != nullptr) {
        cell->setText(text);
    }
    return cell != nullptr;
}

bool xlsSheet::setText(int row, int col, const xlsCharBuffer* text)
{
    if (text->getLength() > kLongestText) {
        return false;
    }
    xlsCell* cell = newCell(row, col, false, true, true, false);
    if (cell != nullptr) {
        cell->setValue(text);
    }
    return cell != nullptr;
}

bool xlsSheet::setNumber(int row, int col, double number)
{
    xlsCell* cell = newCell(row, col, false, true, true, false);
    if (cell == nullptr) {
        return false;
    }
    cell->setValue(number);
    if (m_book->isPrecisionAsDisplayed()) {
        if (const xlsValueFormat* format = m_book->getValueFormat(cell)) {
            format->setPrecisionAsDisplayed(nullptr, cell);
        }
    }
    return true;
}

bool xlsSheet::setLogical(int row, int col, bool flag)
{
    xlsCell* cell = newCell(row, col, false, true, true, false);
    if (cell != nullptr) {
        cell->setValue(flag);
    }
    return cell != nullptr;
}

void xlsSheet::copyDataFromArray(int firstRow, int firstCol, int lastRow, int lastCol, const double* numbers)
{
    if (!InSheet(firstRow, firstCol) || !InSheet(lastRow, lastCol) || firstRow > lastRow || firstCol > lastCol) {
        return;
    }
    growRows(lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        if (xlsRow* cells = initRow(row)) {
            cells->growCells(lastCol, false);
        }
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            setNumber(row, col, *numbers++);
        }
    }
}

int xlsSheet::setFormula(int row, int col, const BString& text, bool arrayFormula, bool recalc)
{
    xlsCalcEngine* engine = m_book->getCalcEngine();
    if (!InSheet(row, col) || engine == nullptr ||
        !engine->compileCellFormula(this, row, col, text, arrayFormula, true)) {
        return 0;
    }
    m_book->modified(false);
    invalidateOrder();
    if (recalc) {
        engine->recalcFrom(this, row, col);
    }
    return 1;
}

int xlsSheet::IsValidFormula(int row, int col, const BString& text, bool arrayFormula) const
{
    xlsCalcEngine* engine = m_book->getCalcEngine();
    return InSheet(row, col) && engine != nullptr &&
                   engine->compileCellFormula(const_cast<xlsSheet*>(this), row, col, text, arrayFormula, false)
               ? 1
               : 0;
}

int xlsSheet::insertFormatAfter(int row, int col)
{
    xlsCell* cell = getCell(row, col);
    xlsCalcEngine* engine = m_book->getCalcEngine();
    if (cell == nullptr || !cell->isFormula() || engine == nullptr || getValueFormatType(row, col) != 0) {
        return 0;
    }
    int called = engine->getCalledFunction(cell);
    bool yearFirst = xlsLocalInfo::getLocalInfo()->getDateOrder() == xlsLocal::kYearMonthDay;
    const char* code = nullptr;
    if (called == kFunctionNow) {
        code = yearFirst ? "yyyy-mm-dd h:mm" : "h:mm mm/dd/yyyy";
    } else if (called == kFunctionToday) {
        code = yearFirst ? "yyyy-mm-dd" : "mm/dd/yyyy";
    }
    if (code == nullptr) {
        return 0;
    }
    auto format = std::make_unique<xlsValueFormat>();
    xlsCharBuffer text{BString(code)};
    if (!format->parse(nullptr, &text, nullptr, 1)) {
        return 0;
    }
    int index = m_book->newValueFormat(format.release());
    if (index < 0) {
        return 0;
    }
    setValFormat(xlsTRange(row, col), index);
    return 1;
}

int xlsSheet::SetFormatVariant(int row, int col, const xlsSSFormat* base, int what, bool on)
{
    xlsCell* cell = getCell(row, col);
    if (cell == nullptr || base == nullptr) {
        return -1;
    }
    auto* variant = static_cast<xlsSSFormat*>(base->clone(nullptr));
    if (what == 0) {
        variant->setPrefix(on);
    } else if (what == 1) {
        variant->setWrap(true);
        variant->setAlignmentUsed(true);
    } else {
        variant->setReadingOrder(kReadingOrderRightToLeft);
    }
    int index = m_book->newFormat(variant);
    if (index >= 0) {
        cell->setFormat(index);
    }
    return index;
}

int xlsSheet::enter(xlsBookListener* listener, int row, int col, const BString& text)
{
    // A refused entry the listener answers with "retry" runs again with the text as edited;
    // "accept" runs it once more without the rule.
    const NullRefusalWatch refusals;
    BString entry = text;
    if (refusals.refused()) {
        return 0;
    }
    bool validate = true;
    for (;;) {
        int answer = 0;
        bool ruleRefused = false;
        EntryGuard guard(this, row, col);
        if (!guard.begin()) {
            return 0;
        }
        int result = EnterOnce(listener, row, col, entry, validate, &answer, &entry, &ruleRefused);
        // Refused text (a formula that does not compile, text too long) leaves the cell as it
        // was: the guard's copy holds only a formula's last value.
        guard.finish(ruleRefused || result == 0);
        if (answer == kAcceptAnyway) {
            validate = false;
        } else if (answer != kRetry) {
            return result;
        }
    }
}

bool xlsSheet::Validate(xlsCell* cell, int row, int col, const BString& text, int* answer, BString* edited)
{
    const xlsValidationRule* rule = cell->getValidationRule(this);
    xlsCalcEngine* engine = m_book->getCalcEngine();
    if (rule == nullptr || rule->getFormula() == nullptr || engine == nullptr) {
        return false;
    }
    xlsValue result;
    engine->evaluateFormula(rule->getFormula(), this, row, col, &result);
    if (!result.isText() && result.isTrue()) {
        return false;
    }
    // Refused: the old cell goes back, and the listeners decide (showing a message is the
    // view's part of answer 1).
    xlsRow* cells = getRow(row);
    cells->clear(col);
    if (m_pendingValidation != nullptr) {
        cells->setCell(col, m_pendingValidation.release());
    }
    xlsCharBuffer entered(text);
    xlsCharBuffer message;
    if (result.isText()) {
        message.append(result.getTextBuffer());
    }
    *answer = m_book->notifyValidationFailed(this, row, col, kShowMessage, entered, message);
    *edited = entered.toString();
    return true;
}

int xlsSheet::EnterOnce(xlsBookListener*, int row, int col, const BString& text, bool validate, int* answer,
                        BString* edited, bool* ruleRefused)
{
    if (!InSheet(row, col)) {
        return 0;
    }
    if (xlsCell* old = getCell(row, col)) {
        old->setFormatInfo(nullptr);
        // The kept text of a formula that failed is dropped from the guard's copy only: typed
        // again, identically, it is compiled again and refused again, the cell put back whole.
        old->deleteFormulaErr();
    }
    const xlsCell* existing = getCell(row, col);
    bool ruleHasFormula = existing != nullptr ? existing->hasValidationRule(this) : false;
    int formatType = getValueFormatType(row, col);
    // The first character read as it stands: a refused pattern string would be empty, which
    // every text starts with, and a plain text would be taken for a formula.
    auto startsWith = [&text](char c) { return text.length() > 0 && text[0].unicode == static_cast<uint16_t>(c); };
    if (formatType != xlsSingleFormat::kText && startsWith('=')) {
        if (ruleHasFormula) {
            return 0;
        }
        int result = setFormula(row, col, text.mid(1), false, true);
        if (result != 0) {
            insertFormatAfter(row, col);
            m_book->notifyModified(64, 10, m_index, row, col, m_index, row, col);
        }
        return result;
    }
    bool quoted = startsWith('\'');
    BString body = quoted ? text.mid(1) : text;
    if (static_cast<int>(body.length()) > kLongestText) {
        return 0;
    }
    xlsCell* cell = newCell(row, col, true, true, true, false);
    if (cell == nullptr) {
        return 0;
    }
    xlsCharBuffer typed(body);
    int16_t hint = 0;
    bool parsed = !quoted && formatType != xlsSingleFormat::kText && !body.isEmpty() &&
                  cell->stringToNumber(nullptr, &typed, &hint);
    if (!parsed) {
        cell->setValue(&typed);
    } else if (int builtIn = xlsBook::valueFmt2SSFmt(hint); builtIn != 0) {
        const xlsValueFormat* hinted = m_book->getValueFormat(builtIn);
        int now = getValueFormatType(row, col);
        int wanted = hinted != nullptr ? hinted->getType() : now;
        if (wanted != now && !(IsDateOrTimeType(wanted) && IsDateOrTimeType(now))) {
            setValFormat(xlsTRange(row, col), builtIn);
        }
    }
    if (const xlsSSFormat* xf = m_book->getFormat(cell); xf != nullptr && xf->isPrefix() != quoted) {
        SetFormatVariant(row, col, xf, 0, quoted);
    }
    bool refused = validate && Validate(cell, row, col, text, answer, edited);
    *ruleRefused = refused;
    m_pendingValidation.reset();
    // A refused entry leaves the old cell as it was: the finishing steps below would change
    // its value (a percentage divided again) or its format for text it never took.
    if (refused) {
        return 1;
    }

    cell = getCell(row, col);
    if (cell == nullptr) {
        return 1;
    }
    const xlsValueFormat* format = m_book->getValueFormat(cell);
    if (m_book->isPrecisionAsDisplayed() && format != nullptr && cell->isNumber()) {
        format->setPrecisionAsDisplayed(nullptr, cell);
    }
    if (format != nullptr && format->getType() == xlsSingleFormat::kPercent && cell->isNumber() &&
        text.find(BChar('%')) < 0) {
        cell->setValue(cell->getNumber() / 100);
    }
    if (const xlsSSFormat* xf = m_book->getFormat(cell); xf != nullptr && !xf->isWrap() && HasLineBreak(text)) {
        SetFormatVariant(row, col, xf, 1, true);
    }
    if (const xlsSSFormat* xf = m_book->getFormat(cell);
        xf != nullptr && xf->getReadingOrder() == 0 && IsRightToLeft(text)) {
        SetFormatVariant(row, col, xf, 2, true);
    }
    return 1;
}
