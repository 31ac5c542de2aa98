// Cells: the format word, copies between books, and the 8-byte result of a formula record.
#include "sheetmodel/xls_cell.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"

xlsCell::~xlsCell() { delete m_runs; }

// A clone belongs to the sheet it is copied into.
xlsObj* xlsCell::clone(xlsCopyInfo* info) const
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    xlsSheet* target =
        books != nullptr && books->getDestinationSheet() != nullptr ? books->getDestinationSheet() : m_sheet;
    return xlsCopied(new xlsCell(target), this, info);
}

void xlsCell::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* other = dynamic_cast<const xlsCell*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    TqCopy(other);
    copyFormat(other, info);
    if (m_sheet == nullptr) {
        m_sheet = other->m_sheet;
    }
}

void xlsCell::copyFormat(const xlsCell* other, xlsCopyInfo* info)
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    if (books == nullptr || !books->isCopyBetweenBooks() || books->getSourceBook() == nullptr ||
        books->getDestinationBook() == nullptr) {
        setFormat(other->getFormat());
        return;
    }
    int index = books->getDestinationBook()->getFormats()->getCopyIndex(books->getSourceBook()->getFormats(),
                                                                        other->getFormat(), info);
    setFormat(index >= 0 ? index : kDefaultFormat);
}

const xlsValueFormat* xlsCell::getValueFormat() const
{
    xlsBook* book = m_sheet != nullptr ? m_sheet->getBook() : nullptr;
    return book != nullptr ? book->getValueFormat(book->getFormat(getFormat())) : nullptr;
}

bool xlsCell::isLogicalShownAsNumeric() const { return m_sheet != nullptr && m_sheet->isLogicalShownAsNumeric(); }

const xlsValidationRule* xlsCell::getValidationRule(const xlsSheet* sheet) const
{
    xlsBook* book = sheet != nullptr ? sheet->getBook() : nullptr;
    return book != nullptr ? book->getValidationRule(book->getFormat(getFormat())) : nullptr;
}

bool xlsCell::hasValidationRule(const xlsSheet* sheet) const
{
    const xlsValidationRule* rule = getValidationRule(sheet);
    return rule != nullptr && rule->getFormula() != nullptr;
}

void xlsCell::getExcelValue(uint8_t* bytes, int offset) const
{
    if (isNumber()) {
        getBytesFromDouble(bytes, offset);
        return;
    }
    uint8_t* out = bytes + offset;
    for (int i = 0; i < 6; ++i) {
        out[i] = 0;
    }
    out[6] = 0xFF;
    out[7] = 0xFF;
    if (isLogical()) {
        out[0] = 1;
        out[2] = getLogical() ? 1 : 0;
    } else if (isError()) {
        out[0] = 2;
        out[2] = static_cast<uint8_t>(getExcelError());
    }
}

void xlsCell::setExcelValue(const uint8_t* bytes)
{
    if (bytes[6] != 0xFF || bytes[7] != 0xFF) {
        setDoubleFromBytes(bytes, 0);
        return;
    }
    if (bytes[0] == 1) {
        setValue(bytes[2] != 0);
    } else if (bytes[0] == 2) {
        setExcelError(bytes[2]);
    }
}

void xlsCell::setFormatInfo(BArray<KDWxlsFormatInfo>* runs)
{
    if (runs != m_runs) {
        delete m_runs;
        m_runs = runs;
    }
}

xlsRow::~xlsRow() { clear(0, getSize()); }

xlsObj* xlsRow::clone(xlsCopyInfo* info) const
{
    auto* made = new xlsRow;
    made->m_attributes = m_attributes;
    return xlsCopied(made, this, info);
}

void xlsRow::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* other = dynamic_cast<const xlsRow*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    clear(other->getSize(), getSize());
    setSize(other->getSize(), false);
    if (getSize() != other->getSize()) {
        return;
    }
    for (int col = 0; col < other->getSize(); ++col) {
        const xlsCell* from = other->getCell(col);
        xlsCell* mine = getCell(col);
        if (from == nullptr) {
            clear(col);
        } else if (mine != nullptr && mine->isFormula() == from->isFormula()) {
            mine->copy(from, info);
        } else {
            clear(col);
            setObject(col, from->clone(info));
        }
    }
}

void xlsRow::growCells(int col, bool exact)
{
    if (col >= getSize()) {
        setSize(col + 1, exact);
    }
}

xlsCell* xlsRow::initCell(xlsSheet* sheet, int col)
{
    if (col < 0 || col > xlsSheet::kLastCol) {
        return nullptr;
    }
    xlsCell* cell = getCell(col);
    if (cell != nullptr && !cell->isFormula()) {
        return cell;
    }
    int format = xlsCell::kDefaultFormat;
    if (cell != nullptr) {
        format = cell->getFormat();
        if (sheet != nullptr) {
            sheet->invalidateOrder();
        }
        clear(col);
    } else {
        growCells(col, false);
        if (col >= getSize()) {
            return nullptr;
        }
    }
    cell = new xlsCell(sheet, format);
    setObject(col, cell);
    return cell;
}
