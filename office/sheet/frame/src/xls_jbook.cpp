#include "sheetframe/xls_jbook.h"

#include <algorithm>

#include "sheetbiff/xls_book_file.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_value_format.h"

void xlsMainListenerAdapter::modified() { m_frame->modified(); }

int xlsBookIterator::getFirst()
{
    m_firstRow = std::max(0, m_range.getRow1());
    m_lastRow = std::min(m_sheet->getSize() - 1, m_range.getRow2());
    m_rowIndex = m_firstRow - 1;
    return getNextRow();
}

int xlsBookIterator::getNextRow()
{
    while (++m_rowIndex <= m_lastRow) {
        m_row = m_sheet->getRow(m_rowIndex);
        if (m_row == nullptr) {
            continue;
        }
        m_lastCol = std::min(m_range.getCol2(), m_row->getSize() - 1);
        for (m_col = std::max(0, m_range.getCol1()); m_col <= m_lastCol; ++m_col) {
            m_cell = m_sheet->getCell(m_rowIndex, m_col);
            if (m_cell != nullptr) {
                return 1;
            }
        }
    }
    m_row = nullptr;
    m_cell = nullptr;
    return 0;
}

int xlsBookIterator::getNext()
{
    while (m_row != nullptr && ++m_col <= m_lastCol) {
        m_cell = m_sheet->getCell(m_rowIndex, m_col);
        if (m_cell != nullptr) {
            return 1;
        }
    }
    return getNextRow();
}

void xlsBookIterator::clear()
{
    m_cell = nullptr;
    m_row = nullptr;
    m_sheet = nullptr;
}

xlsJBook::xlsJBook(WindowType* window, std::unique_ptr<xlsGroup>& group, bool newBook, bool xlsx) : m_window(window)
{
    init(group, !newBook, xlsx);
}

xlsJBook::~xlsJBook()
{
    m_findReplace.reset();
    m_apiBuffer.reset();
    m_file.reset();
    if (m_book != nullptr && m_listener != nullptr) {
        m_book->removeBookListener(m_listener.get());
    }
    m_listener.reset();
    m_book.reset();
}

namespace {

const xlsOoxmlBookReader* gOoxmlReader = nullptr;

}  // namespace

void xlsJBook::setOoxmlReader(const xlsOoxmlBookReader* reader) { gOoxmlReader = reader; }

const xlsOoxmlBookReader* xlsJBook::registeredOoxmlReader() { return gOoxmlReader; }

void xlsJBook::init(std::unique_ptr<xlsGroup>& group, bool reading, bool xlsx)
{
    m_fileFormat = kSavedFormat;
    m_path = BString();
    m_apiBuffer = std::make_unique<xlsCharBuffer>();
    if (xlsx && (gOoxmlReader == nullptr || !reading)) {
        return;  // no OOXML reader registered (or nothing to read): the view has no book
    }
    if (xlsx) {
        m_ooxml = gOoxmlReader;
        m_book.reset(m_ooxml->makeBook(group.get()));
    } else {
        m_book = std::make_unique<xlsBook>(group.get(), false);
    }
    group.release();
    // Typed formulas and the formulas read compute in the group's engine.
    xlsCalCalcEngine::startFor(m_book.get());
    if (!xlsx) {
        m_file = std::make_unique<xlsBookFile>(m_book.get());
    }
    if (!reading && !m_book->isReady()) {
        m_book->init(true);
        m_book->onNewBook();
    }
    m_listener = std::make_unique<xlsListenerAdapter>();
    m_book->addBookListener(m_listener.get());
}

xlsBookViewInfo* xlsJBook::bookViewInfo() const { return m_book != nullptr ? m_book->getViewInfo() : nullptr; }

int xlsJBook::getSheet() const
{
    const xlsBookViewInfo* view = bookViewInfo();
    return view != nullptr ? view->getCurrentSheet() : -1;
}

xlsSheet* xlsJBook::sheet() const { return m_book != nullptr ? m_book->getSheet(getSheet()) : nullptr; }

xlsSheetViewInfo* xlsJBook::sheetViewInfo() const
{
    const xlsSheet* current = sheet();
    return current != nullptr ? current->getViewInfo() : nullptr;
}

xlsPalette* xlsJBook::palette() const { return m_book != nullptr ? m_book->getPalette() : nullptr; }

int xlsJBook::getMaxRow() const { return xlsSheet::kLastRow; }

int xlsJBook::checkRowAndCol(int row, int col)
{
    return row >= 0 && row <= xlsTCell::kLastRow && col >= 0 && col <= xlsTCell::kLastCol ? 1 : 0;
}

xlsSheet* xlsJBook::checkSheet(int index) const
{
    xlsSheet* found = m_book != nullptr ? m_book->getSheet(index) : nullptr;
    if (found == nullptr) {
        xlsLocal::showExceptionMessage(kBadIndex);
    }
    return found;
}

xlsSheet* xlsJBook::checkSheet(int index, int row, int col) const
{
    xlsSheet* found = checkSheet(index);
    if (found != nullptr && checkRowAndCol(row, col) == 0) {
        xlsLocal::showExceptionMessage(kBadCell);
        return nullptr;
    }
    return found;
}

BString xlsJBook::getFormattedText(xlsSheet* sheet, int row, int col) const
{
    if (sheet == nullptr || checkRowAndCol(row, col) == 0) {
        return BString();
    }
    const xlsCell* cell = sheet->getCell(row, col);
    if (cell == nullptr) {
        return BString("");
    }
    xlsFormatBuffer shown;
    cell->getFormattedText(&shown, nullptr);
    return shown.toDisplayString();
}

BString xlsJBook::getFormattedText(int index, int row, int col) const
{
    xlsSheet* found = checkSheet(index);
    return found != nullptr ? getFormattedText(found, row, col) : BString();
}

BString xlsJBook::getEntry(xlsSheet* sheet, int row, int col) const
{
    return sheet != nullptr && checkRowAndCol(row, col) != 0 ? sheet->getEntry(row, col) : BString("");
}

void xlsJBook::setEntry(int index, int row, int col, const BString& text)
{
    if (xlsSheet* target = checkSheet(index, row, col)) {
        target->enter(nullptr, row, col, text);
    }
}

void xlsJBook::setText(int index, int row, int col, const BString& text)
{
    if (xlsSheet* target = checkSheet(index, row, col)) {
        target->setText(row, col, text);
    }
}

BString xlsJBook::getFormula(xlsSheet* sheet, int row, int col, int flags) const
{
    return sheet != nullptr && checkRowAndCol(row, col) != 0 ? sheet->getFormula(row, col, flags) : BString("");
}

BString xlsJBook::getFormula(int index, int row, int col) const
{
    xlsSheet* found = checkSheet(index);
    return found != nullptr ? getFormula(found, row, col, kFormulaFlags) : BString("");
}

void xlsJBook::setFormula(int index, int row, int col, const BString& text)
{
    if (xlsSheet* target = checkSheet(index, row, col)) {
        target->setFormula(row, col, text, true);
    }
}

int16_t xlsJBook::getType(int row, int col) const
{
    const xlsSheet* current = sheet();
    const xlsCell* cell = current != nullptr ? current->getCell(row, col) : nullptr;
    return cell != nullptr ? cell->getType() : xlsValue::kEmpty;
}

xlsCharBuffer* xlsJBook::getAPICharBuffer()
{
    m_apiBuffer->clear();
    return m_apiBuffer.get();
}

void xlsJBook::setFindReplaceInfo(std::unique_ptr<xlsFindReplaceInfo> info) { m_findReplace = std::move(info); }

int xlsJBook::sort3(int row1, int col1, int row2, int col2, bool flag, int key1, int key2, int key3)
{
    xlsSheet* current = sheet();
    if (current == nullptr) {
        return 0;
    }
    int16_t keys[3] = {};
    int count = 0;
    for (int key : {key1, key2, key3}) {
        if (key == 0) {
            break;
        }
        keys[count++] = static_cast<int16_t>(std::clamp(key, -32768, 32767));
    }
    return current->sort(row1, col1, row2, col2, flag, keys, count);
}
