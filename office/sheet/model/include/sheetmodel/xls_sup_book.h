// The books references point into (supporting books: the own book, another book by file
// name, the add-in functions) and the sheet spans of them that formulas name (external
// sheets), kept by the calculation engine for every book of its cache. Another book's
// cells that a file saved stay here, so a formula into a closed book keeps its value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_index_array.h"

class xlsBook;
class xlsCache;

// One cell of another book as the file saved it.
struct xlsExternCellValue {
    int row = 0;
    int col = 0;
    int type = 0;  // 0 empty, 1 number, 2 text, 4 logical, 16 error (the file's code in `number`)
    double number = 0;
    BString text;
};

// The saved cells of one sheet of another book.
class xlsExternCache {
public:
    xlsExternCache(int count, int sheet) : m_count(count), m_sheet(sheet) {}
    int getCount() const { return m_count; }
    int getSheet() const { return m_sheet; }
    const std::vector<xlsExternCellValue>& getValues() const { return m_values; }
    // A second value of a cell takes the place of the first.
    void append(const xlsExternCellValue& value);
    const xlsExternCellValue* find(int row, int col) const;

private:
    static uint64_t Key(int row, int col)
    {
        return (uint64_t{static_cast<uint32_t>(row)} << 32) | static_cast<uint32_t>(col);
    }

    int m_count;
    int m_sheet;
    std::vector<xlsExternCellValue> m_values;
    std::unordered_map<uint64_t, size_t> m_cells;
};

class xlsSupSheet : public xlsIndexObjEm {
public:
    explicit xlsSupSheet(const BString& name) : m_name(name) {}
    const char* className() const override { return "xlsSupSheet"; }
    const BString& getName() const { return m_name; }
    void setSheetName(const BString& name) { m_name = name; }

private:
    BString m_name;
};

class xlsExternName : public xlsIndexObjEm {
public:
    const char* className() const override { return "xlsExternName"; }
    const BString& getName() const { return m_name; }
    int getOptions() const { return m_options; }
    void setName(const BString& name, int options)
    {
        m_name = name;
        m_options = options;
    }
    // An item of a DDE or OLE link: the link's storage number and the values its server last
    // sent, kept as the file had them so that a save gives them back.
    uint32_t getLinkStorage() const { return m_linkStorage; }
    const std::vector<uint8_t>& getLinkValues() const { return m_linkValues; }
    void setLinkData(uint32_t storage, std::vector<uint8_t> values)
    {
        m_linkStorage = storage;
        m_linkValues = std::move(values);
    }

private:
    int m_options = 0;
    BString m_name;
    uint32_t m_linkStorage = 0;
    std::vector<uint8_t> m_linkValues;
};

class xlsSupBook : public xlsIndexObjEm {
public:
    xlsSupBook(xlsBook* book, bool addIn, const BString& name);
    const char* className() const override { return "xlsSupBook"; }

    // The open book's name when one is attached, else the name the entry was made with.
    BString getName() const;
    void setName(const BString& name) { m_name = name; }
    xlsBook* getBook() const { return m_book; }
    void setBook(xlsBook* book);
    bool isAddIn() const { return m_addIn; }
    // A DDE or OLE link: the name is an application and its topic, not a file.
    bool isLink() const { return m_link; }
    void setLink(bool link) { m_link = link; }
    bool isOwnBook(const xlsBook* book) const { return book != nullptr && m_book == book; }
    // True for the attached book itself; with no book attached, for equal flags and names.
    using xlsObj::equals;
    bool equals(const xlsBook* book, bool addIn, const BString& name) const;

    int getSupSheetCount() const { return static_cast<int>(m_sheets.size()); }
    xlsSupSheet* getSupSheet(int i) const;
    BString getSheetName(int i) const;
    // The last entry of that name, exactly; -1 when none.
    int findSheetIndex(const BString& name) const;
    int makeSheet(const BString& name);

    int getExternNameCount() const { return static_cast<int>(m_names.size()); }
    xlsExternName* getExternName(int i) const;
    // The first name of that text, or a new one appended.
    xlsExternName* makeExternName(const BString& name);

    int getDependantBookCount() const { return static_cast<int>(m_dependants.size()); }
    xlsBook* getDependantBook(int i) const { return m_dependants[static_cast<size_t>(i)]; }
    void addDependantBook(xlsBook* book);
    void removeDependantBook(xlsBook* book);

    // A cache for the sheet position (one before it for the same position is dropped), which
    // becomes the one readCacheCell fills.
    void appendExternCache(int count, int sheet);
    void readCacheCell(const xlsExternCellValue& value);
    // The caches in sheet order.
    const std::map<int, std::unique_ptr<xlsExternCache>>& getCaches() const { return m_caches; }
    const xlsExternCache* findCache(int sheet) const;

    // The entry, its sheets and its names become unused.
    void setNewIndexToUnused() override;
    // Re-bound to the open book of the cache that has its name, or to none; while bound, the
    // sheet entries are the book's sheets.
    void update(xlsCache* cache);

private:
    xlsBook* m_book;
    bool m_addIn;
    bool m_link = false;
    BString m_name;
    std::vector<std::unique_ptr<xlsSupSheet>> m_sheets;
    std::vector<std::unique_ptr<xlsExternName>> m_names;
    // The first name of each text: a file may hold many.
    std::unordered_map<std::u16string, size_t> m_nameIndex;
    std::vector<xlsBook*> m_dependants;
    std::map<int, std::unique_ptr<xlsExternCache>> m_caches;
    int m_currentCache = -1;
};

class xlsExternSheet : public xlsIndexObjEm {
public:
    static constexpr int kDeleted = -1;
    static constexpr int kNoSheet = -2;

    xlsExternSheet(xlsSupBook* supBook, int first, int last) : m_supBook(supBook), m_first(first), m_last(last) {}
    const char* className() const override { return "xlsExternSheet"; }
    xlsSupBook* getSupBook() const { return m_supBook; }
    xlsBook* getBook() const { return m_supBook != nullptr ? m_supBook->getBook() : nullptr; }
    int getFirst() const { return m_first; }
    int getLast() const { return m_last; }
    void set(int first, int last)
    {
        m_first = static_cast<int16_t>(first);
        m_last = static_cast<int16_t>(last);
    }

private:
    xlsSupBook* m_supBook;
    int16_t m_first;
    int16_t m_last;
};

// The engine's two tables; an entry's position is its index.
class xlsExternTables {
public:
    xlsSupBook* makeSupBook(xlsBook* book, bool addIn, const BString& name, xlsBook* dependant);
    xlsExternSheet* makeExternSheet(xlsSupBook* supBook, int first, int last);
    xlsExternSheet* makeExternSheet(xlsBook* book, int first, int last, xlsBook* dependant)
    {
        return makeExternSheet(makeSupBook(book, false, BString(), dependant), first, last);
    }
    int getSupBookCount() const { return static_cast<int>(m_supBooks.size()); }
    xlsSupBook* getSupBook(int i) const;
    int getExternSheetCount() const { return static_cast<int>(m_externSheets.size()); }
    xlsExternSheet* getExternSheet(int i) const;
    int indexOf(const xlsSupBook* supBook) const;
    int indexOf(const xlsExternSheet* externSheet) const;

    bool isSupBooksChanged() const { return m_changed; }
    void invalidateSupBooks() { m_changed = true; }
    // When the supporting books changed: each re-bound to the cache's open books (dependants
    // no longer open dropped), and the spans of books not open clamped to their sheets.
    void checkSupBooks(xlsCache* cache);
    void updateSupBooks(xlsCache* cache);
    // After count sheets were inserted at first (count > 0) or the sheets first..last of the
    // book deleted (count < 0): spans through deleted sheets trimmed, or marked deleted when
    // nothing of them is left, and the positions after them renumbered.
    void fixupSheets(const xlsBook* book, int first, int last, int count);
    // After the book's sheet moved from position `from` to `to`.
    void fixupExternSheets(const xlsBook* book, int from, int to);
    // Every entry of both tables unused, and the deleted-sheet flag cleared.
    void setNewIndexToUnused();
    bool isDeletedSheetWritten() const { return m_deletedSheetWritten; }
    // Marks the span used, and through it its book and sheets.
    void markUsed(xlsExternSheet* externSheet);

private:
    // The entry's spans, which named sheets of the list `names`, onto its sheets now.
    void remapByName(const xlsSupBook* entry, const std::vector<BString>& names);

    // The first entry of each book or name, and of each span: files may hold many. Both are
    // made again, when next asked, after entries were re-bound or spans moved.
    static std::u16string Key(const xlsBook* book, bool addIn, const BString& name);
    void makeIndexes();

    std::vector<std::unique_ptr<xlsSupBook>> m_supBooks;
    std::unordered_map<std::u16string, xlsSupBook*> m_supBookIndex;
    std::vector<std::unique_ptr<xlsExternSheet>> m_externSheets;
    std::map<std::tuple<const xlsSupBook*, int, int>, xlsExternSheet*> m_externSheetIndex;
    bool m_indexesStale = false;
    bool m_changed = false;
    bool m_deletedSheetWritten = false;
};
