#include "sheetmodel/xls_sup_book.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"

namespace {

bool InCache(const xlsCache* cache, const xlsBook* book)
{
    for (int i = 0; cache != nullptr && i < cache->getSize(); ++i) {
        if (cache->getObject(i) == book) {
            return true;
        }
    }
    return false;
}

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}

template <typename T>
int PositionOf(const std::vector<std::unique_ptr<T>>& list, const T* entry)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == entry) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

namespace {

std::u16string Units(const BString& text)
{
    std::u16string units;
    units.reserve(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(static_cast<char16_t>(text.at(i).unicode));
    }
    return units;
}

}  // namespace

void xlsExternCache::append(const xlsExternCellValue& value)
{
    auto [at, made] = m_cells.emplace(Key(value.row, value.col), m_values.size());
    if (made) {
        m_values.push_back(value);
    } else {
        m_values[at->second] = value;
    }
}

const xlsExternCellValue* xlsExternCache::find(int row, int col) const
{
    auto at = m_cells.find(Key(row, col));
    return at != m_cells.end() ? &m_values[at->second] : nullptr;
}

xlsSupBook::xlsSupBook(xlsBook* book, bool addIn, const BString& name)
    : m_book(book), m_addIn(addIn), m_name(book != nullptr ? book->getName() : name)
{}

BString xlsSupBook::getName() const { return m_book != nullptr ? m_book->getName() : m_name; }

void xlsSupBook::setBook(xlsBook* book)
{
    m_book = book;
    m_addIn = false;
    m_name = book != nullptr ? book->getName() : BString();
}

bool xlsSupBook::equals(const xlsBook* book, bool addIn, const BString& name) const
{
    if (book != nullptr && book == m_book) {
        return true;
    }
    if (m_book != nullptr) {
        return false;
    }
    return addIn == m_addIn && book == nullptr && name == m_name;
}

xlsSupSheet* xlsSupBook::getSupSheet(int i) const { return At(m_sheets, i); }

BString xlsSupBook::getSheetName(int i) const
{
    const xlsSupSheet* sheet = getSupSheet(i);
    return sheet != nullptr ? sheet->getName() : BString();
}

int xlsSupBook::findSheetIndex(const BString& name) const
{
    for (int i = getSupSheetCount() - 1; i >= 0; --i) {
        if (m_sheets[static_cast<size_t>(i)]->getName() == name) {
            return i;
        }
    }
    return -1;
}

int xlsSupBook::makeSheet(const BString& name)
{
    int found = findSheetIndex(name);
    if (found >= 0) {
        return found;
    }
    m_sheets.push_back(std::make_unique<xlsSupSheet>(name));
    return getSupSheetCount() - 1;
}

xlsExternName* xlsSupBook::getExternName(int i) const { return At(m_names, i); }

xlsExternName* xlsSupBook::makeExternName(const BString& name)
{
    auto known = m_nameIndex.find(Units(name));
    if (known != m_nameIndex.end() && m_names[known->second]->getName() == name) {
        return m_names[known->second].get();
    }
    m_nameIndex[Units(name)] = m_names.size();
    m_names.push_back(std::make_unique<xlsExternName>());
    m_names.back()->setName(name, 0);
    return m_names.back().get();
}

void xlsSupBook::addDependantBook(xlsBook* book)
{
    if (book != nullptr && std::find(m_dependants.begin(), m_dependants.end(), book) == m_dependants.end()) {
        m_dependants.push_back(book);
    }
}

void xlsSupBook::removeDependantBook(xlsBook* book)
{
    m_dependants.erase(std::remove(m_dependants.begin(), m_dependants.end(), book), m_dependants.end());
}

void xlsSupBook::appendExternCache(int count, int sheet)
{
    m_caches[sheet] = std::make_unique<xlsExternCache>(count, sheet);
    m_currentCache = sheet;
}

void xlsSupBook::readCacheCell(const xlsExternCellValue& value)
{
    auto cache = m_caches.find(m_currentCache);
    if (cache != m_caches.end()) {
        cache->second->append(value);
    }
}

const xlsExternCache* xlsSupBook::findCache(int sheet) const
{
    auto cache = m_caches.find(sheet);
    return cache != m_caches.end() ? cache->second.get() : nullptr;
}

void xlsSupBook::setNewIndexToUnused()
{
    xlsIndexObjEm::setNewIndexToUnused();
    for (auto& sheet : m_sheets) {
        sheet->setNewIndexToUnused();
    }
    for (auto& name : m_names) {
        name->setNewIndexToUnused();
    }
}

void xlsSupBook::update(xlsCache* cache)
{
    if (m_addIn) {
        return;
    }
    // A book no longer open is only compared, never read: it may be gone.
    if (InCache(cache, m_book)) {
        m_name = m_book->getName();
    }
    xlsBook* open = InCache(cache, m_book) ? m_book : (cache != nullptr ? cache->findBook(m_name) : nullptr);
    if (open != nullptr) {
        // The open book's sheets as they are, kept for when it closes.
        m_sheets.resize(static_cast<size_t>(open->getSheetCount()));
        for (int i = 0; i < open->getSheetCount(); ++i) {
            BString name = open->getSheet(i) != nullptr ? open->getSheet(i)->getName() : BString();
            if (m_sheets[static_cast<size_t>(i)] == nullptr) {
                m_sheets[static_cast<size_t>(i)] = std::make_unique<xlsSupSheet>(name);
            }
            m_sheets[static_cast<size_t>(i)]->setSheetName(name);
        }
    }
    m_book = open;
}

std::u16string xlsExternTables::Key(const xlsBook* book, bool addIn, const BString& name)
{
    if (book != nullptr) {
        auto bits = reinterpret_cast<uintptr_t>(book);
        std::u16string key(1, u'B');
        for (size_t i = 0; i < sizeof bits; i += 2) {
            key.push_back(static_cast<char16_t>((bits >> (8 * i)) & 0xFFFF));
        }
        return key;
    }
    return (addIn ? u"A" : u"N") + Units(name);
}

void xlsExternTables::makeIndexes()
{
    m_supBookIndex.clear();
    m_externSheetIndex.clear();
    for (const auto& entry : m_supBooks) {
        m_supBookIndex.emplace(Key(entry->getBook(), entry->isAddIn(), entry->getName()), entry.get());
    }
    for (const auto& sheet : m_externSheets) {
        m_externSheetIndex.emplace(std::make_tuple(sheet->getSupBook(), sheet->getFirst(), sheet->getLast()),
                                   sheet.get());
    }
    m_indexesStale = false;
}

xlsSupBook* xlsExternTables::makeSupBook(xlsBook* book, bool addIn, const BString& name, xlsBook* dependant)
{
    if (m_indexesStale) {
        makeIndexes();
    }
    // A bound entry answers for its book alone; one without a book for its flag and name.
    auto known = m_supBookIndex.find(Key(book, addIn, name));
    if (known != m_supBookIndex.end() && known->second->equals(book, addIn, name)) {
        known->second->setUsed();
        known->second->addDependantBook(dependant);
        return known->second;
    }
    m_supBooks.push_back(std::make_unique<xlsSupBook>(book, addIn, name));
    xlsSupBook* made = m_supBooks.back().get();
    m_supBookIndex.emplace(Key(made->getBook(), made->isAddIn(), made->getName()), made);
    made->addDependantBook(dependant);
    m_changed = true;
    return made;
}

xlsExternSheet* xlsExternTables::makeExternSheet(xlsSupBook* supBook, int first, int last)
{
    if (m_indexesStale) {
        makeIndexes();
    }
    auto key = std::make_tuple(static_cast<const xlsSupBook*>(supBook), static_cast<int>(static_cast<int16_t>(first)),
                               static_cast<int>(static_cast<int16_t>(last)));
    auto known = m_externSheetIndex.find(key);
    if (known != m_externSheetIndex.end()) {
        known->second->setUsed();
        return known->second;
    }
    m_externSheets.push_back(std::make_unique<xlsExternSheet>(supBook, first, last));
    m_externSheetIndex.emplace(key, m_externSheets.back().get());
    return m_externSheets.back().get();
}

xlsSupBook* xlsExternTables::getSupBook(int i) const { return At(m_supBooks, i); }

xlsExternSheet* xlsExternTables::getExternSheet(int i) const { return At(m_externSheets, i); }

int xlsExternTables::indexOf(const xlsSupBook* supBook) const { return PositionOf(m_supBooks, supBook); }

int xlsExternTables::indexOf(const xlsExternSheet* externSheet) const
{
    return PositionOf(m_externSheets, externSheet);
}

void xlsExternTables::checkSupBooks(xlsCache* cache)
{
    if (m_changed) {
        updateSupBooks(cache);
    }
}

void xlsExternTables::updateSupBooks(xlsCache* cache)
{
    for (auto it = m_supBooks.rbegin(); it != m_supBooks.rend(); ++it) {
        xlsSupBook* entry = it->get();
        for (int i = entry->getDependantBookCount() - 1; i >= 0; --i) {
            if (!InCache(cache, entry->getDependantBook(i))) {
                entry->removeDependantBook(entry->getDependantBook(i));
            }
        }
        const xlsBook* before = entry->getBook();
        std::vector<BString> names;
        for (int s = 0; s < entry->getSupSheetCount(); ++s) {
            names.push_back(entry->getSupSheet(s)->getName());
        }
        entry->update(cache);
        m_indexesStale = true;
        if (entry->getBook() != nullptr && entry->getBook() != before) {
            remapByName(entry, names);
        }
    }
    for (auto& sheet : m_externSheets) {
        const xlsSupBook* entry = sheet->getSupBook();
        if (entry == nullptr || entry->getBook() != nullptr || entry->isAddIn()) {
            continue;
        }
        // A closed book's span cannot reach past the sheets the file named.
        int top = entry->getSupSheetCount() - 1;
        int first = std::min(static_cast<int>(sheet->getFirst()), top);
        int last = std::min(static_cast<int>(sheet->getLast()), top);
        if (first >= 0 && last >= 0) {
            sheet->set(std::min(first, last), std::max(first, last));
        } else if (sheet->getFirst() == xlsExternSheet::kNoSheet && sheet->getLast() == xlsExternSheet::kNoSheet) {
            sheet->set(xlsExternSheet::kNoSheet, xlsExternSheet::kNoSheet);
        } else {
            sheet->set(xlsExternSheet::kDeleted, xlsExternSheet::kDeleted);
        }
    }
    m_changed = false;
}

void xlsExternTables::remapByName(const xlsSupBook* entry, const std::vector<BString>& names)
{
    // A book just opened may hold its sheets in another order than its file named them.
    auto position = [&](int old) {
        int clamped = std::min(old, static_cast<int>(names.size()) - 1);
        return clamped >= 0 ? entry->findSheetIndex(names[static_cast<size_t>(clamped)]) : -1;
    };
    for (auto& sheet : m_externSheets) {
        if (sheet->getSupBook() != entry || sheet->getFirst() < 0 || sheet->getLast() < 0) {
            continue;
        }
        int first = position(sheet->getFirst());
        int last = position(sheet->getLast());
        if (first < 0 || last < 0) {
            sheet->set(xlsExternSheet::kDeleted, xlsExternSheet::kDeleted);
        } else {
            sheet->set(std::min(first, last), std::max(first, last));
        }
    }
}

void xlsExternTables::fixupSheets(const xlsBook* book, int first, int last, int count)
{
    // Positions after the inserted or deleted sheets are renumbered too, so a span keeps
    // naming the sheets it named.
    m_indexesStale = true;
    for (auto it = m_externSheets.rbegin(); it != m_externSheets.rend(); ++it) {
        xlsExternSheet* sheet = it->get();
        int s1 = sheet->getFirst();
        int s2 = sheet->getLast();
        if (book == nullptr || sheet->getBook() != book || s1 < 0 || s2 < 0) {
            continue;
        }
        if (count > 0) {
            sheet->set(s1 >= first ? s1 + count : s1, s2 >= first ? s2 + count : s2);
        } else if (count < 0 && s2 >= first) {
            int n = last - first + 1;
            if (s1 > last) {
                sheet->set(s1 - n, s2 - n);
            } else if (s1 < first) {
                sheet->set(s1, s2 > last ? s2 - n : first - 1);
            } else if (s2 <= last) {
                sheet->set(xlsExternSheet::kDeleted, xlsExternSheet::kDeleted);
            } else {
                sheet->set(first, s2 - n);
            }
        }
    }
    invalidateSupBooks();
}

void xlsExternTables::fixupExternSheets(const xlsBook* book, int from, int to)
{
    m_indexesStale = true;
    for (auto& sheet : m_externSheets) {
        if (book == nullptr || sheet->getBook() != book) {
            continue;
        }
        int s1 = sheet->getFirst();
        int s2 = sheet->getLast();
        if (s1 == from || s2 == from) {
            sheet->set(s1 == from ? to : s1, s2 == from ? to : s2);
        } else {
            sheet->set(s1 == to ? from : s1, s2 == to ? from : s2);
        }
    }
}

void xlsExternTables::setNewIndexToUnused()
{
    for (auto& entry : m_supBooks) {
        entry->setNewIndexToUnused();
    }
    for (auto& sheet : m_externSheets) {
        sheet->setNewIndexToUnused();
    }
    m_deletedSheetWritten = false;
}

void xlsExternTables::markUsed(xlsExternSheet* externSheet)
{
    externSheet->setNewIndexToUsed();
    xlsSupBook* entry = externSheet->getSupBook();
    int first = externSheet->getFirst();
    int last = externSheet->getLast();
    if (entry == nullptr) {
        return;
    }
    entry->setNewIndexToUsed();
    if (first == xlsExternSheet::kDeleted || last == xlsExternSheet::kDeleted) {
        m_deletedSheetWritten = true;
        return;
    }
    for (int s = std::max(first, 0); s <= last; ++s) {
        if (xlsSupSheet* sheet = entry->getSupSheet(s)) {
            sheet->setNewIndexToUsed();
        }
    }
}
