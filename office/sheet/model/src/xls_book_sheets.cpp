// The book's sheet list, whole-book copies, snapshots and their equality.
#include <algorithm>
#include <memory>
#include <vector>

#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_sheet.h"

namespace {

bool IsPrintArea(const xlsDefinedName* name)
{
    return name != nullptr && name->getFormula() != nullptr && name->isBuiltin(xlsDefinedName::kPrintArea);
}

template <class Table>
Table* CloneTable(const Table* table, xlsCopyInfo* info)
{
    return static_cast<Table*>(table->clone(info));
}

bool SameImages(const std::vector<xlsImageStruct*>& a, const std::vector<xlsImageStruct*>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const xlsImageStruct* x, const xlsImageStruct* y) {
        return x->m_name == y->m_name && xlsObj::equals(&x->m_bytes, &y->m_bytes);
    });
}

bool SameTable(const xlsIndexArray* a, const xlsIndexArray* b, xlsCopyInfo* info)
{
    if (a->getSize() != b->getSize()) {
        return false;
    }
    for (int i = 0; i < a->getSize(); ++i) {
        const xlsIndexObj* x = a->getMember(i);
        const xlsIndexObj* y = b->getMember(i);
        if ((x == nullptr) != (y == nullptr) || (x != nullptr && x->compare(y, info) != 0)) {
            return false;
        }
    }
    return true;
}

// A book without a palette shows the standard colours.
bool SamePalette(const xlsPalette* a, const xlsPalette* b)
{
    if (a == nullptr || b == nullptr) {
        return (a == nullptr || a->isStandardPalette()) && (b == nullptr || b->isStandardPalette());
    }
    if (a->getCount() != b->getCount()) {
        return false;
    }
    for (int i = 0; i < a->getCount(); ++i) {
        if (a->getRGB(i) != b->getRGB(i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void xlsBook::setSize(int n, bool exact) { setSize(n, exact, false); }

// Every way the sheet array grows comes here: it never holds more than the cap.
void xlsBook::setSize(int n, bool exact, bool keep)
{
    if (n <= kMaxSheets) {
        xlsModel::setSize(n, exact, keep);
    }
}

xlsSheet* xlsBook::getSheet(int index) const { return static_cast<xlsSheet*>(getObject(index)); }

xlsSheet* xlsBook::newSheet(int index) { return new xlsSheet(this, index, m_detached, false); }

void xlsBook::addSheet(bool withCornerFormat)
{
    if (getSheetCount() >= kMaxSheets) {
        return;
    }
    // Owned until the book holds it, also when the engine's stop unwinds from its set-up.
    std::unique_ptr<xlsSheet> sheet(newSheet(getSheetCount()));
    sheet->init(withCornerFormat);
    if (add(sheet.get()) < 0) {
        return;
    }
    sheet.release();
    invalidateSupBooks();
}

int xlsBook::insertSheets(int start, int count, xlsCalcFixupListener* listener)
{
    int64_t total = int64_t{getSheetCount()} + count;
    if (start < 0 || start > getSheetCount() || count < 1 || int64_t{start} + count > kMaxSheets ||
        total > kMaxSheets) {
        return 0;
    }
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->checkSupBooks(this);
    }
    insert(start, count);
    if (getSheetCount() != total) {
        return 0;
    }
    // The new slots go again when a request for making their sheets is refused, by null or
    // by the engine's stop unwinding: the book keeps no empty slot and no sheet half made.
    const NullRefusalWatch refusals;
    try {
        for (int i = start; i < start + count; ++i) {
            xlsArray::setObject(i, newSheet(i));
        }
        for (int i = start; i < start + count; ++i) {
            getSheet(i)->init(true);
        }
    } catch (...) {
        Delete(start, count);
        throw;
    }
    if (refusals.refused()) {
        Delete(start, count);
        return 0;
    }
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->fixupSheets(this, start, start + count - 1, count, listener);
    }
    for (int k = 0; k < count; ++k) {
        moveSheetIndex(start, true);
    }
    invalidateSheets(512);
    return 1;
}

int xlsBook::deleteSheets(int start, int count, xlsCalcFixupListener* listener)
{
    if (start < 0 || count < 1 || int64_t{start} + count > kMaxSheets || int64_t{start} + count > getSheetCount() ||
        count >= getSheetCount()) {
        return 0;
    }
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->checkSupBooks(this);
    }
    // Nothing asks the heap for room until the list, its print areas and its selection agree
    // again (a refusal there would leave them apart): the sheets go without a smaller slot
    // buffer, which is asked for last, and the print areas are found by their number.
    const int remaining = getSheetCount() - count;
    move2(remaining, start, count);
    xlsArray::clear(remaining, count);
    xlsModel::setSize(remaining, false);
    m_viewInfo->fixupSelectedSheets();
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->fixupSheets(this, start, start + count - 1, -count, listener);
    }
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < m_names->getSize(); ++i) {
            if (IsPrintArea(getDefinedName(i)) && getDefinedName(i)->getSheetNumber() == start + 1) {
                deleteDefinedName(i);
            }
        }
        moveSheetIndex(start, false);
    }
    invalidateSheets(256);
    xlsModel::setSize(remaining, true);
    return 1;
}

void xlsBook::moveSheetIndex(int from, bool inserted)
{
    for (int i = 0; i < m_names->getSize(); ++i) {
        xlsDefinedName* name = getDefinedName(i);
        if (IsPrintArea(name) && name->getSheetNumber() > from) {
            name->setSheetNumber(name->getSheetNumber() + (inserted ? 1 : -1));
        }
    }
    notifyRefreshNameBox();
}

int xlsBook::moveSheets(int start, int count, int destination, xlsCalcFixupListener* listener)
{
    int n = getSheetCount();
    if (start < 0 || start >= n || count <= 0 || int64_t{start} + count > n || destination < 0 || destination >= n ||
        int64_t{destination} + count > n) {
        return -2;
    }
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->checkSupBooks(this);
    }
    std::vector<std::pair<xlsDefinedName*, xlsSheet*>> areas;
    for (int i = 0; i < m_names->getSize(); ++i) {
        xlsDefinedName* name = getDefinedName(i);
        if (IsPrintArea(name)) {
            areas.emplace_back(name, getSheet(name->getSheetNumber() - 1));
        }
    }
    if (count >= 2) {
        prepareForMove(start, count, destination);
    }
    move2(destination, start, count);
    for (auto& [name, sheet] : areas) {
        if (sheet != nullptr) {
            name->setSheetNumber(find(sheet) + 1);
        }
    }
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->fixupExternSheets(this, start, destination);
        int low = std::min(start, destination);
        int high = std::max(start, destination);
        engine->fixupSheets(this, low, count + high - 1, 0, listener);
    }
    invalidateSheets(1024);
    return 1;
}

void xlsBook::prepareForMove(int& start, int& count, int& destination)
{
    int n = getSheetCount();
    auto visible = [this](int i) { return getSheet(i) != nullptr && !getSheet(i)->isHidden(); };
    if (destination > start) {
        int end = std::min(destination + count - 1, n - 1);
        int seen = 0;
        for (int j = destination; j < n && seen < count; ++j) {
            if (visible(j)) {
                end = j;
                ++seen;
            }
        }
        destination = end - count + 1;
        for (int j = start; j < end; ++j) {
            if (!visible(j)) {
                if (j != start) {
                    move2(start, j, 1);
                }
                ++start;
            }
        }
        destination = std::max(destination, start);
        return;
    }
    int taken = 0;
    for (int j = start; j < n && taken < count;) {
        if (visible(j)) {
            ++j;
            ++taken;
            continue;
        }
        int next = j + 1;
        while (next < n && !visible(next)) {
            ++next;
        }
        if (next >= n) {
            ++j;
            continue;
        }
        // The visible sheet now at j joins the block; the hidden ones it passed follow it and
        // are looked past again from j + 1.
        move2(j, next, 1);
        ++taken;
        ++j;
    }
}

void xlsBook::setNumSheets(int count)
{
    if (count < getSheetCount()) {
        deleteSheets(count, getSheetCount() - count);
    } else if (count > getSheetCount()) {
        insertSheets(getSheetCount(), count - getSheetCount());
    }
}

xlsSheet* xlsBook::findSheet(const BString& name) const
{
    for (int i = 0; i < getSheetCount(); ++i) {
        xlsSheet* sheet = getSheet(i);
        if (sheet != nullptr && sheet->equals(name)) {
            return sheet;
        }
    }
    return nullptr;
}

void xlsBook::clearSheet(int index)
{
    if (xlsSheet* sheet = getSheet(index)) {
        sheet->clear();
        xlsArray::setObject(index, nullptr);
    }
}

void xlsBook::sheetsDelete()
{
    xlsArray::clear(0, getSize());
    xlsModel::setSize(0, true);
}

xlsCell* xlsBook::getCell(int sheet, int row, int col) const
{
    const xlsSheet* s = getSheet(sheet);
    return s != nullptr ? s->getCell(row, col) : nullptr;
}

xlsRow* xlsBook::getRow(int sheet, int row) const
{
    const xlsSheet* s = getSheet(sheet);
    return s != nullptr ? s->getRow(row) : nullptr;
}

void xlsBook::clearSheetInfo()
{
    for (xlsSheetInfo* info : m_sheetInfo) {
        delete info;
    }
    m_sheetInfo.clear();
}

bool xlsBook::remakeSheetInfo(char markAll)
{
    int shown = 0;
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            if (markAll != 0) {
                sheet->setLoadMark(true);
            }
            shown += sheet->isHidden() ? 0 : 1;
        }
    }
    if (getSheetInfoCount() == shown) {
        return false;
    }
    clearSheetInfo();
    for (int i = 0; i < getSheetCount(); ++i) {
        const xlsSheet* sheet = getSheet(i);
        if (sheet != nullptr && !sheet->isHidden()) {
            addSheetInfo()->m_number = i;
        }
    }
    return true;
}

xlsSheetInfo* xlsBook::addSheetInfo()
{
    m_sheetInfo.push_back(new xlsSheetInfo);
    return m_sheetInfo.back();
}

xlsSheetInfo* xlsBook::getSheetInfo(int index) const
{
    return index >= 0 && index < getSheetInfoCount() ? m_sheetInfo[static_cast<size_t>(index)] : nullptr;
}

void xlsBook::invalidateSheets(int flags)
{
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            sheet->setIndex(i);
        }
    }
    invalidate(4, flags);
    invalidateOrder();
    modified(false);
}

// Everything of the source is copied aside first and laid in only when whole, so a copy the
// heap refuses, by null or by the engine's stop unwinding from it, leaves the book as it was.
bool xlsBook::copy(const xlsBook* source)
{
    if (source == nullptr || source == this || source->getSheetCount() > kMaxSheets) {
        return false;
    }
    const NullRefusalWatch refusals;
    xlsSSCopyInfo books(this, const_cast<xlsBook*>(source));
    std::unique_ptr<xlsIndexArray> valueFormats(CloneTable(source->m_valueFormats.get(), getNullCopyInfo()));
    std::unique_ptr<xlsIndexArray> fonts(CloneTable(source->m_fonts.get(), getNullCopyInfo()));
    std::unique_ptr<xlsFormats> formats(CloneTable(source->m_formats.get(), getNullCopyInfo()));
    std::unique_ptr<xlsIndexArray> names(CloneTable(source->m_names.get(), &books));
    std::unique_ptr<xlsIndexArray> rules(CloneTable(source->m_validationRules.get(), &books));
    std::unique_ptr<xlsFills> fills(CloneTable(source->m_fills.get(), getNullCopyInfo()));
    std::unique_ptr<xlsBorders> borders(CloneTable(source->m_borders.get(), getNullCopyInfo()));
    for (xlsIndexArray* table : source->IndexedTables()) {
        table->setNewIndexToIdenty();
    }
    const int count = source->getSheetCount();
    std::vector<std::unique_ptr<xlsSheet>> sheets(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (const xlsSheet* from = source->getSheet(i)) {
            sheets[static_cast<size_t>(i)].reset(newSheet(i));
            xlsSheet* sheet = sheets[static_cast<size_t>(i)].get();
            xlsSSCopyInfo pair(sheet, const_cast<xlsSheet*>(from));
            sheet->copy(from, &pair);
        }
    }
    // The pictures share their bytes with the source's until either is written.
    std::vector<std::unique_ptr<xlsImageStruct>> images;
    for (const xlsImageStruct* image : source->m_images) {
        images.push_back(std::make_unique<xlsImageStruct>(*image));
    }
    // A request refused by null leaves a part short: the copy is refused whole.
    if (refusals.refused()) {
        return false;
    }
    // The one request of the laying in, made before anything changes.
    if (count > getSize()) {
        xlsModel::setSize(count, true);
        if (getSize() != count) {
            return false;
        }
    }
    // From here on nothing asks the heap for room.
    for (int i = 0; i < count; ++i) {
        xlsArray::clear(i);
        xlsArray::setObject(i, sheets[static_cast<size_t>(i)].release());
    }
    xlsArray::clear(count, getSize() - count);
    xlsModel::setSize(count, false);
    m_valueFormats = std::move(valueFormats);
    m_fonts = std::move(fonts);
    m_formats = std::move(formats);
    m_names = std::move(names);
    m_validationRules = std::move(rules);
    m_fills = std::move(fills);
    m_borders = std::move(borders);
    for (xlsImageStruct* image : m_images) {
        delete image;
    }
    m_images.clear();
    for (auto& image : images) {
        m_images.push_back(image.release());
    }
    // The view settings and colours are plain values, copied without the heap pool.
    m_viewInfo->copy(source->m_viewInfo.get());
    // A source without a palette shows the standard colours.
    if (source->m_palette != nullptr) {
        getPalette()->copy(*source->m_palette);
    } else if (m_palette != nullptr) {
        m_palette->setDefaultRGBs();
    }
    m_autoRecalc = source->m_autoRecalc;
    m_precisionAsDisplayed = source->m_precisionAsDisplayed;
    m_recalcBeforeSave = source->m_recalcBeforeSave;
    m_iteration = source->m_iteration;
    m_iterationLimit = source->m_iterationLimit;
    m_maxChange = source->m_maxChange;
    m_colWidthInTwips = source->m_colWidthInTwips;
    m_name = source->m_name;
    m_ready = source->m_ready;
    m_1904 = source->m_1904;
    for (xlsBookListener* listener : m_listeners) {
        listener->sheetsReplaced();
    }
    invalidateAll();
    invalidateSupBooks();
    return true;
}

xlsSSCopyInfo* xlsBook::prepareForCopy(xlsSheet* destination, xlsSheet* source)
{
    auto* info = new xlsSSCopyInfo(destination, source);
    if (info->isCopyBetweenBooks()) {
        for (xlsIndexArray* table : IndexedTables()) {
            table->setNewIndexToUnused();
        }
    }
    return info;
}

bool xlsBook::transactStart()
{
    // Owned here until pushed, also when the engine's stop unwinds from the copy.
    auto snapshot = std::make_unique<xlsBook>(getGroup(), true);
    snapshot->init();
    // A copy cut short by the heap is no snapshot: a rollback to it would lose data.
    xlsSSCopyInfo info(snapshot.get(), this);
    if (!snapshot->copy(this) || !snapshot->equals(this, &info)) {
        return false;
    }
    snapshot->m_refCount = 1;
    snapshot->m_snapshot = m_snapshot;
    m_snapshot = snapshot.release();
    return true;
}

void xlsBook::transactRollback()
{
    // A rollback the heap cut short keeps the snapshot for another try.
    if (m_snapshot != nullptr && copy(m_snapshot)) {
        transactDelete();
    }
}

void xlsBook::transactDelete()
{
    if (m_snapshot == nullptr) {
        return;
    }
    // Leaving the group shrinks its member list, which the engine's stop may unwind from:
    // the snapshot goes all the same.
    std::unique_ptr<xlsBook> top(m_snapshot);
    m_snapshot = top->m_snapshot;
    top->m_snapshot = nullptr;
    top->decRefCount();
}

void xlsBook::DropSnapshots()
{
    while (m_snapshot != nullptr) {
        transactDelete();
    }
}

bool xlsBook::equals(const xlsObj* object, xlsCopyInfo* info) const
{
    const auto* other = dynamic_cast<const xlsBook*>(object);
    if (other == nullptr) {
        return false;
    }
    if (m_autoRecalc != other->m_autoRecalc || m_precisionAsDisplayed != other->m_precisionAsDisplayed ||
        m_recalcBeforeSave != other->m_recalcBeforeSave || m_iteration != other->m_iteration ||
        m_iterationLimit != other->m_iterationLimit || m_maxChange != other->m_maxChange ||
        m_colWidthInTwips != other->m_colWidthInTwips || m_1904 != other->m_1904 || m_name != other->m_name ||
        getSheetCount() != other->getSheetCount() || !SamePalette(m_palette.get(), other->m_palette.get()) ||
        !m_viewInfo->sameSettings(*other->m_viewInfo.get()) || !SameImages(m_images, other->m_images)) {
        return false;
    }
    if (!SameTable(m_fonts.get(), other->m_fonts.get(), nullptr) ||
        !SameTable(m_formats.get(), other->m_formats.get(), nullptr) ||
        !SameTable(m_valueFormats.get(), other->m_valueFormats.get(), nullptr) ||
        !SameTable(m_validationRules.get(), other->m_validationRules.get(), nullptr) ||
        !SameTable(m_names.get(), other->m_names.get(), nullptr) ||
        !SameTable(m_fills.get(), other->m_fills.get(), nullptr) ||
        !SameTable(m_borders.get(), other->m_borders.get(), nullptr)) {
        return false;
    }
    for (int i = 0; i < getSheetCount(); ++i) {
        const xlsSheet* mine = getSheet(i);
        const xlsSheet* theirs = other->getSheet(i);
        if ((mine == nullptr) != (theirs == nullptr) || (mine != nullptr && !mine->equals(theirs, info))) {
            return false;
        }
    }
    return true;
}
