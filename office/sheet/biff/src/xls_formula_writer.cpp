// The engine's token chain into byte code: each token by its kind, the jumps of IF and
// CHOOSE filled as their targets are written, array constants gathered behind the tokens.
#include <cmath>
#include <unordered_map>

#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetbiff/xls_reader.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_sup_book.h"
#include "sheetmodel/xls_value.h"
#include "xls_written_classes.h"

namespace {

constexpr int kVolatileAttr = 0x01;
constexpr int kIfAttr = 0x02;
constexpr int kChooseAttr = 0x04;
constexpr int kGotoAttr = 0x08;

// The identifier of a kind of operand with the class its place in the formula gives it.
int WithClass(int written, int base) { return (base & 0x1F) | written; }

void PutValue(const xlsValue& value, xlsPostfixPtr* out)
{
    switch (value.getType()) {
        case xlsValue::kNumber: out->putByte(1), out->putDouble(value.getNumber()); break;
        case xlsValue::kText: out->putByte(2), out->putString(value.getTextBuffer()->toString(), true); break;
        case xlsValue::kLogical: out->putByte(4), out->putByte(value.getNumber() != 0 ? 1 : 0), out->putZeros(7); break;
        case xlsValue::kError: out->putByte(16), out->putByte(value.getExcelError()), out->putZeros(7); break;
        default: out->putByte(0), out->putZeros(8); break;
    }
}

// Array-constant data: the counts (less one outside the Excel 5 layout), then the values row by row.
void PutArray(const xlsValueArray& array, xlsPostfixPtr* arrays)
{
    int less = arrays->getLayout() == 1 ? 0 : 1;
    arrays->putByte(array.getColCount() - less);
    arrays->putWord(array.getRowCount() - less);
    for (int r = 0; r < array.getRowCount(); ++r) {
        for (int c = 0; c < array.getColCount(); ++c) {
            const xlsValue* value = array.getValue(r, c);
            if (value != nullptr) {
                PutValue(*value, arrays);
            } else {
                arrays->putByte(0), arrays->putZeros(8);
            }
        }
    }
}

void PutConstant(const xlsValue& value, xlsPostfixPtr* out)
{
    double number = value.getNumber();
    switch (value.getType()) {
        case xlsValue::kNumber:
            if (number >= 0 && number <= 65535 && std::floor(number) == number && !std::signbit(number)) {
                out->putToken(0x1E), out->putWord(static_cast<int>(number));
            } else {
                out->putToken(0x1F), out->putDouble(number);
            }
            break;
        case xlsValue::kText: out->putToken(0x17), out->putString(value.getTextBuffer()->toString(), false); break;
        case xlsValue::kLogical: out->putToken(0x1D), out->putByte(number != 0 ? 1 : 0); break;
        case xlsValue::kError: out->putToken(0x1C), out->putByte(value.getExcelError()); break;
        default: out->putToken(0x16); break;
    }
}

void PutFusedStep(int step, const xlsWrittenClass& written, xlsPostfixPtr* out)
{
    if (step > 0) {
        out->putToken(step);
    } else if (step < 0) {
        out->putToken(WithClass(written.call, 0x21)), out->putWord(-step);
    }
}

int NameIndex(const xlsBook* book, const xlsDefinedName* name)
{
    for (int i = 0; book != nullptr && i < book->getDefinedNameCount(); ++i) {
        if (book->getDefinedName(i) == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void xlsReader::writeReference(const xlsToken* token, int written, xlsPostfixPtr* out)
{
    bool threeD =
        dynamic_cast<const xlsTokenRef3d*>(token) != nullptr || dynamic_cast<const xlsTokenArea3d*>(token) != nullptr;
    bool area = dynamic_cast<const xlsTokenArea*>(token) != nullptr;
    int errorOffset = -1;
    int deletedAt = -1;
    if (threeD) {
        int first = 0, last = 0;
        const xlsExternSheet* other = nullptr;
        if (area) {
            const auto* a = static_cast<const xlsTokenArea3d*>(token);
            first = a->spanFirst(), last = a->spanLast(), other = a->getExternSheet();
        } else {
            const auto* r = static_cast<const xlsTokenRef3d*>(token);
            first = r->spanFirst(), last = r->spanLast(), other = r->getExternSheet();
        }
        if ((other != nullptr && m_layout == 1) || first < 0 || last < 0) {
            // A span whose sheets are gone, or another book in the Excel 5 layout (whose
            // sheet tables this writer does not make): the reference as deleted, of its size.
            m_unsupported = m_unsupported || (other != nullptr && m_layout == 1);
            deletedAt = static_cast<int>(out->output().size());
            other = nullptr;
            first = last = 0;
        }
        int xti = deletedAt >= 0 ? 0 : externSheetFor(first, last, other);
        if (xti < 0) {
            // The tables are full: written as deleted, and said to be.
            m_unsupported = true;
            deletedAt = static_cast<int>(out->output().size());
            first = last = xti = 0;
        }
        out->putToken(WithClass(written, area ? 0x3B : 0x3A));
        if (m_layout == 1) {
            // The own book: the entry's index one's-complemented, then its sheets.
            out->putShort(~xti);
            out->putZeros(6);
            out->putWord(1);
            out->putShort(first);
            out->putShort(last < 0 ? first : last);
            errorOffset = -15;
        } else {
            out->putWord(xti);
            errorOffset = -3;
        }
    } else {
        // Outside cell formulas relative references take their N forms.
        bool relativeMode = (m_mode & xlsPostfixPtr::kAbsoluteMode) == 0;
        out->putToken(WithClass(written, (area ? 0x25 : 0x24) + (relativeMode ? 8 : 0)));
    }
    if (area) {
        const auto* a = static_cast<const xlsTokenArea*>(token);
        out->putRef(a->getStoredRow(0), a->getStoredCol(0), a->getStoredRow(1), a->getStoredCol(1), a->isRelative(0),
                    a->isRelative(1), a->isRelative(2), a->isRelative(3), errorOffset,
                    WithClass(written, threeD ? 0x3D : 0x2B));
    } else {
        const auto* r = static_cast<const xlsTokenRef*>(token);
        out->putRef(r->getStoredRow(), r->getStoredCol(), r->isRowRelative(), r->isColRelative(), errorOffset,
                    WithClass(written, threeD ? 0x3C : 0x2A));
    }
    if (deletedAt >= 0) {
        out->output()[static_cast<size_t>(deletedAt)] = static_cast<uint8_t>(WithClass(written, area ? 0x3D : 0x3C));
    }
}

void xlsReader::writeExternName(const xlsTokenName3d& name, int written, xlsPostfixPtr* out)
{
    const xlsExternSheet* externSheet = name.getExternSheet();
    xlsSupBook* book = externSheet != nullptr ? externSheet->getSupBook() : nullptr;
    // The book's SUPBOOK lists all its names; an open book's defined name joins them.
    const xlsExternName* known = name.getExternName();
    if (book != nullptr && known == nullptr && name.getDefinedName() != nullptr) {
        known = book->makeExternName(name.getDefinedName()->getName());
    }
    writeExternName(externSheet, known, written, out);
}

void xlsReader::writeExternName(const xlsExternSheet* externSheet, const xlsExternName* known, int written,
                                xlsPostfixPtr* out)
{
    xlsSupBook* book = externSheet != nullptr ? externSheet->getSupBook() : nullptr;
    int xti = book != nullptr && m_layout != 1
                  ? externSheetFor(externSheet->getFirst(), externSheet->getLast(), externSheet)
                  : -1;
    if (xti < 0) {
        // Excel 5 gets no tables of other books from this writer, and full tables no entry.
        m_unsupported = true;
        out->putToken(0x1C), out->putByte(xlsValue::cvtToExcelError(xlsValue::kName));
        return;
    }
    int index = 0;
    while (index < book->getExternNameCount() && book->getExternName(index) != known) {
        ++index;
    }
    out->putToken(WithClass(written, 0x39));
    out->putWord(xti);
    out->putWord(index + 1);
    out->putWord(0);
}

const xlsExternSheet* xlsReader::addInSheet(const xlsFunc* func, const xlsExternName** name)
{
    xlsExternTables* engine = tables();
    if (engine == nullptr) {
        return nullptr;
    }
    xlsSupBook* addIns = engine->makeSupBook(nullptr, true, BString(), m_book);
    // The name as the file had it, whatever its case; else in capitals, as files keep them.
    const xlsExternName* known = nullptr;
    for (int i = 0; known == nullptr && i < addIns->getExternNameCount(); ++i) {
        if (xlsFunc::getAddin(addIns->getExternName(i)->getName()) == func) {
            known = addIns->getExternName(i);
        }
    }
    known = known != nullptr ? known : addIns->makeExternName(BString(func->name).upper());
    if (name != nullptr) {
        *name = known;
    }
    return engine->makeExternSheet(addIns, xlsExternSheet::kNoSheet, xlsExternSheet::kNoSheet);
}

void xlsReader::writeAddInName(const xlsFunc* func, xlsPostfixPtr* out)
{
    const xlsExternName* known = nullptr;
    const xlsExternSheet* externSheet = addInSheet(func, &known);
    writeExternName(externSheet, known, 0x20, out);
}

void xlsReader::writeToken(const xlsToken* token, const xlsWrittenClass& written, xlsPostfixPtr* out,
                           xlsPostfixPtr* arrays)
{
    int kind = token->getClass();
    if (kind == xlsTokenArrayStart::kClass) {
        // Only the full grid carries the range in the formula; the files keep it in a record.
        if (m_layout == 3) {
            const auto* start = static_cast<const xlsTokenArrayStart*>(token);
            out->putToken(0x01);
            out->putRef(start->getRow1(), start->getCol1(), start->getRow2(), start->getCol2(), true, true, true, true,
                        -1, 0x2B);
        }
        return;
    }
    if (IsDeletedReference(token) && m_layout != 3) {
        // A cell's place of zeros: row and column, the column a byte in Excel 5.
        out->putToken(WithClass(written.operand, 0x2A));
        out->putZeros(m_layout == 1 ? 3 : 4);
        PutFusedStep(FusedStep(kind), written, out);
        return;
    }
    if (const auto* value = dynamic_cast<const xlsTokenValue*>(token)) {
        PutConstant(value->getValue(), out);
        PutFusedStep(FusedStep(kind), written, out);
        return;
    }
    if (const auto* array = dynamic_cast<const xlsTokenArray*>(token)) {
        out->putToken(WithClass(written.operand, 0x20));
        out->putZeros(7);
        PutArray(array->getArray(), arrays);
        return;
    }
    if (const auto* name = dynamic_cast<const xlsTokenName*>(token)) {
        out->putToken(WithClass(written.operand, 0x23));
        out->putWord(NameIndex(m_book, name->getName()) + 1);
        out->putWord(0);
        if (m_layout == 1) {
            out->putZeros(10);
        }
        return;
    }
    if (const auto* name = dynamic_cast<const xlsTokenName3d*>(token)) {
        writeExternName(*name, written.operand, out);
        return;
    }
    if (const xlsFunc* func = token->getFunc()) {
        if (const auto* var = dynamic_cast<const xlsTokenFuncVar*>(token)) {
            // A call through the add-ins' names counts the name written ahead of its arguments.
            out->putToken(WithClass(written.operand, 0x22));
            out->putByte(var->getArgCount() + (IsEngineAddIn(func) ? 1 : 0));
        } else {
            out->putToken(WithClass(written.operand, 0x21));
        }
        out->putWord(func->getFuncNum());
        return;
    }
    if (dynamic_cast<const xlsTokenRef*>(token) != nullptr || dynamic_cast<const xlsTokenArea*>(token) != nullptr) {
        writeReference(token, written.operand, out);
        PutFusedStep(FusedStep(kind), written, out);
        return;
    }
    out->putToken(token->getToken());  // an operator or the missing argument
}

int xlsReader::writeNotAvailable(bool lossy)
{
    m_unsupported = lossy;
    xlsPostfixPtr na(m_layout);
    na.putToken(0x1C), na.putByte(xlsValue::cvtToExcelError(xlsValue::kNA));
    m_postfix = na.output();
    m_postfixSize = static_cast<int>(m_postfix.size());
    return 2;
}

int xlsReader::prepareFormula(const xlsCalcFormula* formula, int row, int col, int options, int versionMask)
{
    const auto* compiled = dynamic_cast<const xlsFormula*>(formula);
    if (compiled == nullptr) {
        return writeNotAvailable(true);
    }
    return prepareFormula(compiled, row, col, options, versionMask);
}

int xlsReader::prepareFormula(const xlsFormula* formula, int row, int col, int options, int versionMask)
{
    m_postfix.clear();
    m_postfixSize = 0;
    m_unsupported = false;
    m_mode = options;
    xlsPostfixPtr out(m_layout);
    out.setMode(options, (options & xlsPostfixPtr::kAbsoluteMode) != 0 ? row : 0,
                (options & xlsPostfixPtr::kAbsoluteMode) != 0 ? col : 0);
    xlsPostfixPtr arrays(m_layout);
    if (m_layout != 3 && formula->isAlwaysCalc()) {
        out.putToken(0x19), out.putByte(kVolatileAttr), out.putWord(0);
    }
    bool cellFormula = (options & xlsPostfixPtr::kAbsoluteMode) != 0;
    std::unordered_map<const xlsToken*, xlsWrittenClass> classes =
        WrittenClasses(formula, !cellFormula, (options & xlsPostfixPtr::kArrayMode) != 0);
    std::unordered_map<const xlsToken*, int> indexes;
    int count = 0;
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next) {
        indexes[t] = count++;
    }
    auto indexOf = [&](const xlsToken* t) { return t == nullptr ? count : indexes[t]; };
    // A jump past a call lands on the token after it.
    auto after = [&](const xlsToken* call) { return call == nullptr ? count : indexOf(call) + 1; };
    int result = 0;
    int index = 0;
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next, ++index) {
        out.checkGotos(index);
        const xlsFunc* func = t->getFunc();
        if (func != nullptr && (func->getWriteFlags() & versionMask) != 0) {
            result = 1;
        }
        // An add-in call needs its name as an external name, which Excel 5 gets no table
        // for from this writer: rather than bytes no reader could call, #N/A.
        bool addIn = func != nullptr && func->getFuncNum() == xlsFunc::kUserDefined && m_layout == 1;
        if (func != nullptr && (addIn || (func->getWriteDeleteFlags() & versionMask) != 0)) {
            return writeNotAvailable(addIn);
        }
        // Excel 5 gets #N/A for an add-in call once its token comes: no name made for it.
        auto written = classes.find(t);
        if (written != classes.end() && m_layout != 1) {
            for (const xlsFunc* called : written->second.addInsCalled) {
                writeAddInName(called, &out);
            }
        }
        if (const auto* choose = dynamic_cast<const xlsTokenChoose*>(t)) {
            out.putToken(0x19), out.putByte(kChooseAttr);
            int cases = static_cast<int>(choose->m_cases.size());
            out.putWord(cases);
            for (int i = 0; i < cases; ++i) {
                out.addGoto(indexOf(choose->m_cases[static_cast<size_t>(i)]), 2 * i + 2);
            }
            out.addGoto(after(choose->m_target), 2 * (cases - 1));
        } else if (const auto* test = dynamic_cast<const xlsTokenIf*>(t)) {
            out.putToken(0x19), out.putByte(kIfAttr);
            out.addGoto(test->m_else != nullptr ? indexOf(test->m_else) : indexOf(test->m_target), 0);
        } else if (const auto* jump = dynamic_cast<const xlsTokenGoto*>(t)) {
            out.putToken(0x19), out.putByte(kGotoAttr);
            out.addGoto(after(jump->m_target), -1);
        } else {
            writeToken(t, classes[t], &out, &arrays);
        }
        for (int p = 0; p < t->getParens(); ++p) {
            out.putToken(0x15);
        }
    }
    out.checkGotos(count);
    m_unsupported = m_unsupported || out.hadUnsupportedFeature();
    m_postfix = out.output();
    m_postfixSize = static_cast<int>(m_postfix.size());
    m_postfix.insert(m_postfix.end(), arrays.output().begin(), arrays.output().end());
    return result;
}
