// The book view panel of one open workbook: it owns the book, the file it is read from,
// the listener adapter wired to the book, and the document's path and file-format code;
// and the small classes the frame and the model share with it (the listener adapters, cell
// positions and references, the cell iterator over a range).
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bstring.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_controller_listener.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_view_listener.h"

class xlsBook;
class xlsBookFile;
class xlsBookViewInfo;
class xlsCell;
class xlsCharBuffer;
class xlsFindReplaceInfo;
class xlsFrame;
class xlsGroup;
class xlsPalette;
class xlsRow;
class xlsSheet;
class xlsSheetViewInfo;
class xlsShapeChart;
struct ChartLoadRequest;
// The UI's window the panel is made for (none on the host).
struct WindowType;

// Every listener interface with bodies that do nothing.
class xlsListenerAdapter : public xlsObj, public xlsBookListener, public xlsViewListener, public xlsControllerListener {
public:
    static constexpr int kModifiedParts = 0x8000;
    static constexpr int kModifiedSheetFlags = 0x100000;
    static constexpr int kModifiedRange = 0x4000;
    static constexpr int kWholeSpan = -2;

    const char* className() const override { return "xlsListenerAdapter"; }
    void bookUpdate(bool) override {}
    void cancelEdit() override {}
    xlsPalette* createPalette() override { return nullptr; }
    xlsTextLayout* createTextLayout(xlsWndDC*) override { return nullptr; }
    int endEdit(xlsCharBuffer*) override { return 0; }
    void endRecalc(bool) override {}
    void invalidateObject(xlsGRObject*, bool, bool) override {}
    void invalidateObjects(xlsSheet*, bool, bool) override {}
    void modified() override {}
    // The short form is the long one over the whole book.
    void modified(int flags, int parts) override
    {
        modified(flags, parts, kModifiedParts, kModifiedSheetFlags, kModifiedRange, kWholeSpan, kWholeSpan, kWholeSpan);
    }
    void modified(int, int, int, int, int, int, int, int) override {}
    void objectClicked(xlsGRObject*) override {}
    void objectDoubleClicked(xlsGRObject*) override {}
    void objectGotFocus() override {}
    void objectLostFocus() override {}
    void objectValueChanged(xlsGRObject*) override {}
    void selectionChanged() override {}
    void showError(const BString&) override {}
    int startEdit(xlsCharBuffer*) override { return 0; }
    void startRecalc() override {}
    int16_t validationFailed(xlsSheet*, int, int, int16_t style, xlsCharBuffer*, xlsCharBuffer*) override
    {
        return style;
    }
    void viewChanged() override {}
    void viewUpdate() override {}
    void refreshNameBox() override {}
};

// The adapter that reports the book's changes back to the frame.
class xlsMainListenerAdapter : public xlsListenerAdapter {
public:
    explicit xlsMainListenerAdapter(xlsFrame* frame) : m_frame(frame) {}
    const char* className() const override { return "xlsMainListenerAdapter"; }
    using xlsListenerAdapter::modified;
    void modified() override;
    void modified(int, int, int, int, int, int, int, int) override { modified(); }
    void viewUpdate() override {}

private:
    xlsFrame* m_frame;
};

// A cell and a range handed out to callers, who delete them.
struct xlsCellRef {
    int row;
    int col;
};
struct xlsRangeRef {
    int row1;
    int col1;
    int row2;
    int col2;
};

// Walks the existing cells of a rectangle of one sheet, row by row, left to right.
class xlsBookIterator {
public:
    xlsBookIterator(xlsSheet* sheet, const xlsTRange& range) : m_sheet(sheet), m_range(range) {}
    // 1 with a current cell, 0 at the end.
    int getFirst();
    int getNext();
    int getNextRow();
    void clear();
    xlsCell* cell() const { return m_cell; }
    int row() const { return m_rowIndex; }
    int col() const { return m_col; }

private:
    xlsSheet* m_sheet;
    xlsTRange m_range;
    int m_rowIndex = -1;
    int m_firstRow = 0;
    int m_lastRow = -1;
    xlsRow* m_row = nullptr;
    xlsCell* m_cell = nullptr;
    int m_col = -1;
    int m_lastCol = -1;
};

// The reader of OOXML workbooks, which the XLSX filter registers (xlsJBook::setOoxmlReader):
// the book an ".xlsx" file is read into, its workbook-level parts read from the file (1, or
// 0 with *status set), one sheet read when first needed (1, or 0 with *status set).
// With a chart request (DezizEvavido_LoadChart), the request's embedded workbook read into the
// book when `readPackage` (a book of the request's own) and its chart read onto the first
// sheet: a new chart object, the caller's, or null when there is none.
struct xlsOoxmlBookReader {
    xlsBook* (*makeBook)(xlsGroup* group);
    int (*readMain)(xlsBook* book, const char* path, int* status);
    int (*readPage)(xlsBook* book, int sheet, int* status);
    xlsShapeChart* (*readChart)(xlsBook* book, const ChartLoadRequest* request, bool readPackage) = nullptr;
};

class xlsJBook {
public:
    static constexpr int16_t kSavedFormat = 11;
    static constexpr int kBadIndex = 2;
    static constexpr int kBadCell = 7;
    static constexpr int kFormulaFlags = 256;

    // A book view for a new book (made with its default sheets) or one about to be read.
    // The book joins the group and takes it over (a group goes with its last book); until
    // then the caller keeps it. An OOXML book is the registered reader's; without one the
    // view has no book.
    xlsJBook(WindowType* window, std::unique_ptr<xlsGroup>& group, bool newBook, bool xlsx);
    ~xlsJBook();
    xlsJBook(const xlsJBook&) = delete;
    xlsJBook& operator=(const xlsJBook&) = delete;

    xlsBook* getBook() const { return m_book.get(); }
    xlsBook* book() const { return m_book.get(); }
    // The file the book's sheets are read from (null for an OOXML book).
    xlsBookFile* file() const { return m_file.get(); }
    // The OOXML reader the book came from, null for a binary one.
    const xlsOoxmlBookReader* ooxmlReader() const { return m_ooxml; }
    // The reader that OOXML books are made and read by (null: none).
    static void setOoxmlReader(const xlsOoxmlBookReader* reader);
    static const xlsOoxmlBookReader* registeredOoxmlReader();
    xlsSheet* sheet() const;
    int getSheet() const;
    xlsBookViewInfo* bookViewInfo() const;
    xlsSheetViewInfo* sheetViewInfo() const;
    xlsPalette* palette() const;
    int getMaxRow() const;

    // Number formats change through the cell-format commands; this call changes nothing.
    void setNumberFormat(const BString&) {}

    int16_t getFileFormat() const { return m_fileFormat; }
    void setFileFormat(int16_t code) { m_fileFormat = code; }
    const BString& getPath() const { return m_path; }
    void setPath(const BString& path) { m_path = path; }

    static int checkRowAndCol(int row, int col);
    // The sheet, or null after reporting code 2 (index) or 7 (row or column).
    xlsSheet* checkSheet(int index) const;
    xlsSheet* checkSheet(int index, int row, int col) const;
    // The cell's text as shown: a null string outside the sheet.
    BString getFormattedText(xlsSheet* sheet, int row, int col) const;
    BString getFormattedText(int row, int col) const { return getFormattedText(sheet(), row, col); }
    BString getFormattedText(int index, int row, int col) const;
    // Entries as typed: the cell's entry text (empty outside the sheet); the sheet's typed
    // entry at a valid cell (nothing otherwise).
    BString getEntry(xlsSheet* sheet, int row, int col) const;
    void setEntry(int index, int row, int col, const BString& text);
    // Plain text, and formulas in A1 notation, by sheet index (nothing at an invalid cell).
    void setText(int index, int row, int col, const BString& text);
    BString getFormula(xlsSheet* sheet, int row, int col, int flags) const;
    BString getFormula(int index, int row, int col) const;
    void setFormula(int index, int row, int col, const BString& text);
    // The value type of the current sheet's cell (0 empty).
    int16_t getType(int row, int col) const;
    // The current sheet's block sorted by the keys up to the first 0 (at most three; 1-based,
    // negative descending), rows reordered by column keys with flag set: the sheet's answer.
    int sort3(int row1, int col1, int row2, int col2, bool flag, int key1, int key2, int key3);
    xlsCharBuffer* getAPICharBuffer();
    // The book's find state, from the first find until the find ends (null: none).
    xlsFindReplaceInfo* getFindReplaceInfo() const { return m_findReplace.get(); }
    void setFindReplaceInfo(std::unique_ptr<xlsFindReplaceInfo> info);

private:
    void init(std::unique_ptr<xlsGroup>& group, bool reading, bool xlsx);

    WindowType* m_window;
    int16_t m_fileFormat = kSavedFormat;
    BString m_path;
    std::unique_ptr<xlsCharBuffer> m_apiBuffer;
    std::unique_ptr<xlsListenerAdapter> m_listener;
    std::unique_ptr<xlsBook> m_book;
    std::unique_ptr<xlsBookFile> m_file;
    const xlsOoxmlBookReader* m_ooxml = nullptr;
    xlsTRange m_scratch;
    std::unique_ptr<xlsFindReplaceInfo> m_findReplace;
};
