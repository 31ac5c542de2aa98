// The worksheet: construction, rows and cells, naming, the run facade, the formats of
// empty positions, notification and whole-sheet copies.
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sizer.h"
#include "sheetmodel/xls_gr_object.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"

xlsSheet::xlsSheet(xlsBook* book, int index, bool detached, bool twipAnchors)
    : m_book(book),
      m_index(index),
      m_rowNames(new xlsHdrNames),
      m_colNames(new xlsHdrNames),
      m_rowInfo(new xlsRCInfoList),
      m_colInfo(new xlsRCInfoList),
      m_viewInfo(new xlsSheetViewInfo(this)),
      m_printInfo(new xlsPrintInfo(this)),
      m_composed{std::make_unique<xlsSSFormat>(), std::make_unique<xlsSSFormat>(), std::make_unique<xlsSSFormat>()},
      m_detached(detached),
      m_twipAnchors(twipAnchors)
{
    initRCInfos();
    m_printInfo->init();
    invalidateSupBooks();
    invalidateOrder();
    invalidateRowHeight(0, kLastRow);
}

xlsSheet::~xlsSheet()
{
    // The parts go before the rows, as they always have.
    for (auto& format : m_composed) {
        format.reset();
    }
    m_rowNames.reset();
    m_colNames.reset();
    m_rowInfo.reset();
    m_colInfo.reset();
    m_viewInfo.reset();
    m_printInfo.reset();
    DeleteRows();
    for (xlsHyperLink* link : m_links) {
        delete link;
    }
}

void xlsSheet::initRCInfos()
{
    m_rowInfo->init(kLastRow, kDefaultRowHeight, kColHeaderHeight, true);
    m_colInfo->init(kLastCol, kDefaultColWidth, kRowHeaderWidth, false);
}

void xlsSheet::DeleteRows() { xlsArray::clear(0, getSize()); }

void xlsSheet::init(bool withCornerFormat)
{
    initRCInfos();
    m_visibility = 0;
    m_protected = false;
    m_verifier = 0;
    std::fill(std::begin(m_cornerFormats), std::end(m_cornerFormats), -1);
    m_viewInfo->init();
    m_printInfo->init();
    int number = m_index + 1;
    BString name;
    for (int tries = 0; tries <= xlsBook::kMaxSheets; ++tries) {
        name = "Sheet";
        name += BString::number(number);
        if (m_book == nullptr || m_book->findSheet(name) == nullptr) {
            break;
        }
        number = number >= xlsBook::kMaxSheets ? 1 : number + 1;
    }
    setName(name, true, false);
    if (m_viewInfo->getSelection()->getRangeCount() == 0) {
        m_viewInfo->getSelection()->setSelection(0, 0);
    }
    if (withCornerFormat) {
        checkTopLeftHdrFormat();
    }
}

xlsGRObjList* xlsSheet::getObjList()
{
    if (m_objects == nullptr) {
        m_objects = std::make_unique<xlsGRObjList>(this);
    }
    return m_objects.get();
}

void xlsSheet::clear(bool alsoName)
{
    m_cornerText = BString();
    m_objects.reset();
    DeleteRows();
    setSize(0, true);
    initRCInfos();
    m_viewInfo->clear();
    m_rowNames->clear(0, m_rowNames->getSize());
    m_rowNames->setSize(0, true);
    m_colNames->clear(0, m_colNames->getSize());
    m_colNames->setSize(0, true);
    m_printInfo->clear();
    if (alsoName) {
        m_name = BString();
    }
}

xlsObj* xlsSheet::clone(xlsCopyInfo* info) const
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    xlsBook* target = books != nullptr && books->getDestinationBook() != nullptr ? books->getDestinationBook() : m_book;
    return xlsCopied(target->newSheet(m_index), this, info);
}

void xlsSheet::copySheetInfo(const xlsSheet* source, xlsCopyInfo*)
{
    m_visibility = source->m_visibility;
    m_protected = source->m_protected;
    m_verifier = source->m_verifier;
    std::copy(std::begin(source->m_cornerFormats), std::end(source->m_cornerFormats), std::begin(m_cornerFormats));
}

void xlsSheet::copy(const xlsObj* object, xlsCopyInfo* info)
{
    const auto* source = dynamic_cast<const xlsSheet*>(object);
    if (source == nullptr || source == this) {
        return;
    }
    DeleteRows();
    // A copy holds all its source held: it is as loaded as its source.
    m_loadMark = source->m_loadMark;
    setSize(source->getSize(), true);
    for (int row = 0; row < source->getSize(); ++row) {
        if (const xlsRow* from = source->getRow(row)) {
            xlsRow* made = initRow(row);
            if (made != nullptr) {
                made->setAttributes(from->getAttributes());
                made->copy(from, info);
            }
        }
    }
    copyAllButCells(source, info);
}

void xlsSheet::copyAllButCells(const xlsSheet* source, xlsCopyInfo* info)
{
    copySheetInfo(source, info);
    m_rowNames.reset(static_cast<xlsHdrNames*>(source->m_rowNames->clone(info)));
    m_colNames.reset(static_cast<xlsHdrNames*>(source->m_colNames->clone(info)));
    m_cornerText = source->m_cornerText;
    m_viewInfo->copy(source->m_viewInfo.get());
    m_rowInfo.reset(static_cast<xlsRCInfoList*>(source->m_rowInfo->clone(info)));
    m_colInfo.reset(static_cast<xlsRCInfoList*>(source->m_colInfo->clone(info)));
    m_printInfo->copy(source->m_printInfo.get());
    // The print info's own copy leaves the breaks; a copy of the sheet keeps them.
    m_printInfo->getRowBreaks()->copy(source->m_printInfo->getRowBreaks());
    m_printInfo->getColBreaks()->copy(source->m_printInfo->getColBreaks());
    m_name = source->m_name;
    m_merged.clear();
    m_merged.copy(source->m_merged);
    copyHyperLinks(source->m_links);
}

void xlsSheet::setObject(int index, xlsObj* row)
{
    xlsObj* old = getObject(index);
    if (old != row) {
        delete old;
    }
    xlsArray::setObject(index, row);
}

xlsRow* xlsSheet::initRow(int row)
{
    if (row < 0 || row > kLastRow) {
        return nullptr;
    }
    if (xlsRow* existing = getRow(row)) {
        return existing;
    }
    growRows(row, false);
    if (row >= getSize()) {
        return nullptr;
    }
    auto* made = new xlsRow;
    xlsArray::setObject(row, made);
    return made;
}

xlsCell* xlsSheet::getCell(int row, int col) const
{
    if (!InSheet(row, col)) {
        return nullptr;
    }
    const xlsRow* r = getRow(row);
    return r != nullptr ? r->getCell(col) : nullptr;
}

xlsCell* xlsSheet::initCell(int row, int col)
{
    if (!InSheet(row, col)) {
        return nullptr;
    }
    xlsRow* r = initRow(row);
    return r != nullptr ? r->initCell(this, col) : nullptr;
}

void xlsSheet::setCell(int row, int col, xlsCell* cell)
{
    if (xlsRow* r = getRow(row)) {
        r->setCell(col, cell);
    }
}

void xlsSheet::deleteRow(int row)
{
    if (getRow(row) != nullptr) {
        xlsArray::clear(row);
    }
}

void xlsSheet::growRows(int row, bool exact)
{
    if (row >= 0 && row <= kLastRow && row >= getSize()) {
        setSize(row + 1, exact);
    }
}

int xlsSheet::getLastColForRow(int row) const
{
    const xlsRow* r = getRow(row);
    return r != nullptr ? r->getSize() - 1 : -1;
}

void xlsSheet::getActiveRange(xlsTRange& range) const
{
    range.set(kLastRow + 1, kLastCol + 1, -1, -1);
    for (int row = std::max(getFirst(), 0); row < getSize(); ++row) {
        const xlsRow* r = getRow(row);
        int first = r != nullptr ? r->getFirst() : -1;
        if (first < 0) {
            continue;
        }
        range.setRows(std::min(range.getRow1(), row), std::max(range.getRow2(), row));
        range.setCols(std::min(range.getCol1(), first), std::max(range.getCol2(), r->getSize() - 1));
    }
    if (range.getCol2() < range.getCol1()) {
        range.set(-1, -1, -1, -1);
    }
}

int xlsSheet::getLastRow()
{
    getActiveRange(m_scratch);
    return m_scratch.getRow2();
}

int xlsSheet::getLastCol()
{
    getActiveRange(m_scratch);
    return m_scratch.getCol2();
}

void xlsSheet::shrink()
{
    xlsArray::shrink();
    m_rowNames->shrink();
    m_colNames->shrink();
}

void xlsSheet::shrinkRows(int first, int last)
{
    last = std::min(last, getSize() - 1);
    for (int row = std::max(first, 0); row <= last; ++row) {
        if (xlsRow* r = getRow(row)) {
            r->shrink();
        }
    }
    xlsArray::shrink();
}

void xlsSheet::shrinkArrayOfArrays()
{
    for (int row = getSize() - 1; row >= 0; --row) {
        xlsRow* r = getRow(row);
        if (r == nullptr) {
            continue;
        }
        r->shrink();
        if (r->isEmpty()) {
            const xlsRCInfoItem* run = m_rowInfo->getInfo(row);
            if (run->m_usesDefaultSize || run->getEffectiveSize() == m_rowInfo->getDefSize()) {
                deleteRow(row);
            }
        }
    }
    xlsArray::shrink();
}

int xlsSheet::setName(const BString& name)
{
    if (m_book != nullptr) {
        for (int i = 0; i < m_book->getSheetCount(); ++i) {
            xlsSheet* other = m_book->getSheet(i);
            if (other != nullptr && other != this && other->m_name.lower() == name.lower()) {
                return -1;
            }
        }
    }
    return setName(name, true, true);
}

int xlsSheet::setName(const BString& name, bool notify, bool refreshReferences)
{
    if (name == m_name) {
        return 0;
    }
    m_name = name;
    if (notify && m_book != nullptr) {
        m_book->modified(false);
        m_book->notifyModified(4, 32, m_index, kLastRow, kLastCol, m_index, -2, -2);
    }
    if (refreshReferences) {
        invalidateSupBooks();
        invalidateOrder();
    }
    return 1;
}

BString xlsSheet::getRowText(int row) const { return m_rowNames->getName(row); }
BString xlsSheet::getColText(int col) const { return m_colNames->getName(col); }

void xlsSheet::setRowText(int row, const BString& text)
{
    if (row < 0 || row > kLastRow) {
        return;
    }
    m_rowNames->setName(row, text);
    updateRow(row, true, false);
}

void xlsSheet::setColText(int col, const BString& text)
{
    if (col < 0 || col > kLastCol) {
        return;
    }
    m_colNames->setName(col, text);
    RepaintAll();
}

void xlsSheet::setEnableProtection(bool on, bool markModified)
{
    m_protected = on;
    if (m_book != nullptr) {
        m_book->modified(markModified);
    }
}

void xlsSheet::setLotusEvaluation(bool on)
{
    if (on == m_lotusEvaluation) {
        return;
    }
    m_lotusEvaluation = on;
    if (m_book != nullptr) {
        m_book->modified(true);
    }
    invalidateRecalc();
}

void xlsSheet::setBGImageIndex(int index)
{
    int images = m_book != nullptr ? m_book->getImageCount() : 0;
    m_backgroundImage = index >= 0 && index < images ? index : -1;
}

int xlsSheet::getScale()
{
    if (m_viewInfo != nullptr) {
        m_cachedZoom = m_viewInfo->getScale();
    }
    return m_cachedZoom;
}

void xlsSheet::setTopLeftText(const BString& text)
{
    m_cornerText = text;
    invalidateAll(false, false);
}

xlsRCInfoItem* xlsSheet::getRowInfo(int row) const { return m_rowInfo->getInfo(row); }
xlsRCInfoItem* xlsSheet::getColInfo(int col) const { return m_colInfo->getInfo(col); }
int xlsSheet::getRowHeight(int row) const { return m_rowInfo->getSize(row); }
int xlsSheet::getColWidth(int col) const { return m_colInfo->getSize(col); }
bool xlsSheet::isRowHidden(int row) const { return m_rowInfo->getInfo(row)->isHidden(); }
bool xlsSheet::isColHidden(int col) const { return m_colInfo->getInfo(col)->isHidden(); }
bool xlsSheet::isRowHeightAutomatic(int row) const { return m_rowInfo->getInfo(row)->m_automatic; }
bool xlsSheet::isDefaultRowHeightAutomatic() const { return m_rowInfo->isDefAutomatic(); }
int xlsSheet::getDefaultRowHeight() const { return m_rowInfo->getDefSize(); }
int xlsSheet::getDefaultColWidth() const { return m_colInfo->getDefSize(); }
int xlsSheet::getHdrHeight() const { return m_rowInfo->getHeaderSize(); }
int xlsSheet::getHdrWidth() const { return m_colInfo->getHeaderSize(); }

void xlsSheet::MarkModified(bool repaint)
{
    if (m_book != nullptr) {
        m_book->modified(repaint);
    }
}

void xlsSheet::setRowInfo(int first, int last, bool useDefault, bool automatic, int height, int xf, int outlineLevel,
                          bool collapsed, bool hidden)
{
    MarkModified(false);
    m_rowInfo->setInfo(first, last, useDefault, automatic, height, xf, outlineLevel, collapsed, hidden);
}

void xlsSheet::setColInfo(int first, int last, bool useDefault, int width, int xf, int outlineLevel, bool collapsed,
                          bool hidden)
{
    MarkModified(false);
    m_colInfo->setInfo(first, last, useDefault, false, width, xf, outlineLevel, collapsed, hidden);
}

void xlsSheet::setRowHeight(int first, int last, int height, bool useDefault, bool automatic)
{
    m_rowInfo->setSize(first, last, height, useDefault, automatic);
    if (automatic) {
        invalidateRowHeight(first, last);
    }
    invalidateAll(false, false);
}

void xlsSheet::setColWidth(int first, int last, int width, bool useDefault)
{
    m_colInfo->setSize(first, last, width, useDefault, false);
    invalidateAll(false, false);
}

void xlsSheet::setRowHidden(int first, int last, bool hidden)
{
    m_rowInfo->setHidden(first, last, hidden);
    invalidateAll(false, !hidden);
}

void xlsSheet::setColHidden(int first, int last, bool hidden)
{
    m_colInfo->setHidden(first, last, hidden);
    invalidateAll(false, false);
}

void xlsSheet::setDefaultRowHeight(int height, bool automatic)
{
    m_rowInfo->setDefSize(height, automatic);
    invalidateAll(false, automatic);
}

void xlsSheet::setDefaultColWidth(int width)
{
    m_colInfo->setDefSize(width, false);
    invalidateAll(false, false);
}

void xlsSheet::setHdrHeight(int size, bool repaint)
{
    m_rowInfo->setHeaderSize(size);
    if (repaint) {
        invalidateAll(false, false);
    }
}

void xlsSheet::setHdrWidth(int size, bool repaint)
{
    m_colInfo->setHeaderSize(size);
    if (repaint) {
        invalidateAll(false, false);
    }
}

int xlsSheet::modifiesColFormats(int xf) const
{
    for (const xlsRCInfoItem* run = m_colInfo->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_xf != xf) {
            return 1;
        }
    }
    return 0;
}

int xlsSheet::combineFormats(int rowXf, int colXf, xlsCopyInfo* info)
{
    if (colXf == kDefaultXf) {
        return rowXf;
    }
    if (rowXf == colXf || rowXf == kDefaultXf) {
        return colXf;
    }
    const xlsSSFormat* column = m_book->getFormat(colXf);
    const xlsSSFormat* row = m_book->getFormat(rowXf);
    if (column == nullptr || row == nullptr) {
        return column != nullptr ? colXf : rowXf;
    }
    std::unique_ptr<xlsSSFormat> combined(static_cast<xlsSSFormat*>(column->clone(info)));
    combined->add(row);
    return m_book->newFormat(combined.release());
}

int xlsSheet::newFormat(int row, int col)
{
    return combineFormats(getRowInfo(row)->m_xf, getColInfo(col)->m_xf, xlsBook::getNullCopyInfo());
}

bool xlsSheet::IsDefaultFormat(int xf) const
{
    return xf == kDefaultXf || (xf == 22 && m_book != nullptr && m_book->isLargeGrid());
}

const xlsSSFormat* xlsSheet::getTmpFormat(int row, int col, int slot)
{
    int r = getRowInfo(row)->m_xf;
    int c = getColInfo(col)->m_xf;
    const xlsSSFormat* rowFormat = m_book->getFormat(r);
    const xlsSSFormat* colFormat = m_book->getFormat(c);
    if (IsDefaultFormat(c)) {
        return rowFormat;
    }
    if (IsDefaultFormat(r) || r == c || rowFormat == nullptr || colFormat == nullptr) {
        return colFormat;
    }
    slot = std::clamp(slot, 0, 2);
    if (m_composedCols[slot] != colFormat || m_composedRows[slot] != rowFormat) {
        xlsSSFormat* composed = m_composed[slot].get();
        composed->copy(colFormat, nullptr);
        composed->add(rowFormat);
        composed->setHit(false);
        composed->setShrinkToFit(false);
        m_composedCols[slot] = colFormat;
        m_composedRows[slot] = rowFormat;
    }
    return m_composed[slot].get();
}

const xlsSSFormat* xlsSheet::getTmpFormat(const xlsCell* cell, int row, int col, int slot)
{
    return cell != nullptr ? m_book->getFormat(cell) : getTmpFormat(row, col, slot);
}

void xlsSheet::checkTopLeftHdrFormat()
{
    if (m_cornerFormats[0] != -1 || m_book == nullptr) {
        return;
    }
    auto corner = std::make_unique<xlsSSFormat>();
    corner->set(4, 0, false, false, false, false, xlsSSFormat::kNoParent, 2, false, 1, 0, 0, false, true, false, false,
                true, false, 0, false);
    int index = m_book->newFormat(corner.release());
    std::fill(std::begin(m_cornerFormats), std::end(m_cornerFormats), index);
}

void xlsSheet::invalidateAll(bool structure, bool rowHeights, bool markModified)
{
    if (rowHeights) {
        invalidateRowHeight(0, kLastRow);
    }
    if (m_book == nullptr) {
        return;
    }
    if (markModified) {
        m_book->modified(false);
    }
    m_book->notifyModified(structure ? 12 : 4, structure ? 128 : 0, m_index, kLastRow, kLastCol, m_index, -2, -2);
}

void xlsSheet::updateRows(int first, int last, bool headers, bool rowHeights)
{
    if (rowHeights) {
        invalidateRowHeight(first, last);
    }
    if (m_book == nullptr) {
        return;
    }
    m_book->modified(false);
    m_book->notifyModified(32, headers ? 19 : 3, m_index, first, 0, m_index, last, kLastCol);
}

void xlsSheet::invalidateRowHeight(int first, int last)
{
    m_staleFrom = std::min(m_staleFrom, std::max(first, 0));
    m_staleTo = std::max(m_staleTo, std::min(last, kLastRow));
}

void xlsSheet::rowHeightUpdated()
{
    m_staleFrom = kLastRow;
    m_staleTo = 0;
}

void xlsSheet::invalidateRecalc()
{
    if (!m_detached && m_book != nullptr) {
        m_book->invalidateRecalc();
    }
}

void xlsSheet::invalidateOrder()
{
    if (!m_detached && m_book != nullptr) {
        m_book->invalidateOrder();
    }
}

void xlsSheet::invalidateSupBooks()
{
    if (!m_detached && m_book != nullptr) {
        m_book->invalidateSupBooks();
    }
}

void xlsSheet::addRowPageBreak(int row) { m_printInfo->getRowBreaks()->add(row); }
void xlsSheet::addColPageBreak(int col) { m_printInfo->getColBreaks()->add(col); }

void xlsSheet::setPrintLandscape(bool landscape)
{
    if (m_printInfo->m_noPrinterSettings || m_printInfo->m_landscape != landscape) {
        m_printInfo->m_landscape = landscape;
        m_printInfo->m_noPrinterSettings = false;
        MarkModified(true);
    }
}
