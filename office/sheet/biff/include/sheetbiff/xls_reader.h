// Formula byte code into formula text the engine parses, with the book's external
// references: supporting books (SUPBOOK), the external-sheet table (EXTERNSHEET) and names.
//
// A formula whose bytes end inside a token (a count that asks for more than the formula
// holds, a jump table past its end) is "#N/A", as is one with a code no operator has; a
// function number the table does not know, or a count outside its arguments, ends the
// formula at that token as the format's readers do, and so does a formula left without a
// whole expression.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_sup_book.h"

class xlsBook;
class xlsFormula;
class xlsFunc;
class xlsExternTables;
class xlsTokenName3d;
class xlsPostfixPtr;
class xlsSheet;
class xlsToken;
struct xlsWrittenClass;

class xlsReader : public xlsCalcWriter {
public:
    // A value another book held when the file was saved (CRN).
    using CachedValue = xlsExternCellValue;
    struct SupBook {
        bool own = false;
        bool addIn = false;
        bool link = false;  // a DDE or OLE link: `path` is the application and topic
        BString path;
        std::vector<BString> sheets;
        std::vector<BString> names;  // EXTERNNAME, in file order
        // The engine's entry for the book, which keeps its names and saved cells.
        xlsSupBook* entry = nullptr;
    };
    struct ExternSheet {
        int supBook = -1;
        int first = -1;
        int last = -1;
    };

    xlsReader(xlsBook* book, int layout) : m_book(book), m_layout(layout) {}

    // The text of the formula bytes [offset, offset + length) at (row, col); array constants
    // come from the bytes after them up to `total`. `cellFormula` reads relative parts as
    // positions (cell formulas), else as offsets (names). Empty when the formula names
    // something past the file's tables: unreadable, the cell keeps the value the file saved.
    BString readFormula(const uint8_t* bytes, int offset, int length, int total, int row, int col, bool cellFormula);

    void readSupBook(bool own, bool addIn, const BString& path, const std::vector<BString>& sheets, bool link = false);
    void readExternSheet(int index, int supBook, int first, int last);
    void readName(const BString& name) { m_names.push_back(name); }
    // The records that follow a SUPBOOK: its names, and the cached cells of its sheets;
    // nothing before the first SUPBOOK.
    // A link's names come with their storage number and the bytes after the name (the
    // values last sent).
    void readExternName(const BString& name, int options = 0, uint32_t linkStorage = 0,
                        std::vector<uint8_t> linkValues = {});
    void readXCT(int count, int sheet);
    void readCacheCell(const CachedValue& value);
    // Excel 5's external sheets, numbered from 1 in formulas: the list of the globals or of
    // the sheet being read (EXTERNCOUNT starts it anew). Kinds: 1 another book, 2 the sheet
    // itself, 3 a sheet of the own book by name, 4 the own book, ':' the add-in functions.
    void startOldExternSheets() { m_oldExternSheets.clear(); }
    void readOldExternSheet(int kind, const BString& book, const BString& sheet);
    int getSupBookCount() const { return static_cast<int>(m_supBooks.size()); }
    const SupBook& getSupBook(int i) const { return m_supBooks[static_cast<size_t>(i)]; }
    int getExternSheetCount() const { return static_cast<int>(m_externSheets.size()); }
    const ExternSheet& getExternSheet(int i) const { return m_externSheets[static_cast<size_t>(i)]; }

    // Writing: the formula into byte code at (row, col) (`options` as the cursor's modes,
    // xlsPostfixPtr::kAbsoluteMode for cell formulas). 0; 1 when a token is marked for a
    // version of `versionMask`; 2 when one cannot be written at all, and the bytes are the
    // #N/A constant. 3-D references of the own book take entries of the external-sheet table.
    int prepareFormula(const xlsFormula* formula, int row, int col, int options, int versionMask);
    // A formula not compiled by the engine (its text alone) is written as #N/A.
    int prepareFormula(const xlsCalcFormula* formula, int row, int col, int options, int versionMask) override;
    const std::vector<uint8_t>& getPostfix() const override { return m_postfix; }
    int getPostfixSize() const override { return m_postfixSize; }
    int getTotalSize() const override { return static_cast<int>(m_postfix.size()); }
    bool hadUnsupportedFeature() const override { return m_unsupported; }

    // The reference records of a save. The numbering first: the entries the formulas of the
    // book (wholeBook) or of the sheet use, in the order they are written; then, for Excel 97,
    // one SUPBOOK for each book with its EXTERNNAME, XCT and CRN records and the EXTERNSHEET
    // table, appended whole, type and length first. Excel 5 needs no records: references
    // into the own book carry their sheets, another book's are written as deleted.
    void setIndexesForWriting(xlsSheet* sheet, bool wholeBook) override;
    void writeSupBooks(std::vector<uint8_t>* records) override;
    void writeExternCaches(const xlsSupBook& book, std::vector<uint8_t>* records);
    // A file name, sheet name or saved text was longer than the records hold (4,000
    // characters) and was written shortened.
    bool hadTextCut() const override { return m_textCut; }

    static BString cellText(int row, int col, bool rowRelative, bool colRelative);
    // A file name in the format's encoded form: 01, then drives, network roots, parent
    // folders and separators as their control characters.
    static BString encodeFileName(const BString& path);
    static BString quotedSheet(const BString& name);

private:
    // The formula as #N/A alone: 2.
    int writeNotAvailable(bool lossy);
    BString sheetPrefix(int xti) const;
    // The own book's sheets first to last as a qualifier; empty when they are not all there.
    BString ownSheetPrefix(int first, int last) const;
    // Excel 5: the sheets of the 1-based entries first and last, "" where none is known.
    BString oldSheetPrefix(int first, int last) const;
    // An external name (ptgNameX) at the cursor: a defined name of the own book, an add-in
    // function, or another book's name after its bracketed file name.
    BString externName(xlsPostfixPtr* p) const;
    BString oldExternName(xlsPostfixPtr* p) const;
    BString sheetName(int index) const;
    static constexpr size_t kMaxTableEntries = 0xFFFF;
    // The table entry of the own book's sheets first to last, or of another book's span,
    // made when missing; -1 once a table is full.
    int externSheetFor(int first, int last, const xlsExternSheet* other = nullptr);
    int supBookFor(const xlsSupBook* other);
    // The spans the formulas to be written use marked, and given their table entries.
    void setFormulasAsUsed(xlsSheet* sheet, bool wholeBook);
    // The engine's tables, null without a book.
    xlsExternTables* tables() const;
    void writeToken(const xlsToken* token, const xlsWrittenClass& written, xlsPostfixPtr* out, xlsPostfixPtr* arrays);
    // `written`: the class bits the reference's place gives it.
    void writeReference(const xlsToken* token, int written, xlsPostfixPtr* out);
    void writeExternName(const xlsTokenName3d& name, int written, xlsPostfixPtr* out);
    void writeExternName(const xlsExternSheet* externSheet, const xlsExternName* known, int written,
                         xlsPostfixPtr* out);
    // The engine's entry of the add-ins' names with the function's name among them (`name`).
    const xlsExternSheet* addInSheet(const xlsFunc* func, const xlsExternName** name = nullptr);
    // The name a call of an add-in the engine provides is made through, ahead of its operands.
    void writeAddInName(const xlsFunc* func, xlsPostfixPtr* out);

    xlsBook* m_book;
    int m_layout;
    std::vector<SupBook> m_supBooks;
    std::vector<ExternSheet> m_externSheets;
    // The writer's: the position of each book's entry and of each span.
    std::unordered_map<const xlsSupBook*, int> m_supBookIndex;
    std::map<std::tuple<int, int, int>, int> m_externSheetIndex;
    struct OldExternSheet {
        int kind = 0;
        BString book;
        BString sheet;
        std::vector<BString> names;
    };
    std::vector<OldExternSheet> m_oldExternSheets;
    std::vector<BString> m_names;
    std::vector<uint8_t> m_postfix;
    int m_postfixSize = 0;
    int m_mode = 0;
    bool m_unsupported = false;
    bool m_textCut = false;
};
