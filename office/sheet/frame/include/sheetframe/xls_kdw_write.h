// A workbook seen as viewer pages: the document's properties, fonts and cell formats, and
// one page a visible sheet holding its sheet record (grid lines, margins, header and
// footer, default sizes) and its extent, widened to the sheet's drawing objects. No cell
// goes into a page: the sheet is drawn from the workbook itself.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class KDWDoc;
class KDWPage;
class KDWSheet;
struct KDWSheetFormat;
class xlsBook;
class xlsFont;
class xlsGRObject;
class xlsSheet;
class xlsSSFormat;
struct KDWFont;
struct KDWFilterInterfaceType;

class xlsKDWWrite {
public:
    // The document type of workbooks, their resolution and the character set named.
    static constexpr int8_t kSheetDocumentType = 10;
    static constexpr int32_t kResolution = 96;
    static constexpr char kCharsetName[] = "KSC-5601";
    // The document's font table is indexed by 16-bit numbers.
    static constexpr int kMaxFonts = 32766;
    static constexpr int kMaxFormats = 32767;
    static constexpr int32_t kMaxRows = 1048576;
    static constexpr int32_t kMaxCols = 16384;

    explicit xlsKDWWrite(xlsBook* book) : m_book(book) {}

    // The page of sheet page `page` (0-based among the sheet pages) into the record's page
    // slot, the record's document made when it has none: 1, or 0 when there is no such
    // sheet. A book without sheet pages gets the substitute page. An engine error raised
    // meanwhile leaves the slot empty and goes on.
    int GetPagePtr(int page, KDWFilterInterfaceType* record);
    // The empty page shown for a book that has no sheet to show: 1.
    int FailWrite(KDWFilterInterfaceType* record);
    void GetPageDoc(KDWDoc* doc, int sheetPages);
    // The book's fonts into the document's table (at most kMaxFonts): all of them the first
    // time, later only those that changed; a document holding more fonts than the book is
    // left as it is.
    void GetPageFonts(KDWDoc* doc);
    void AppendPageFont(KDWDoc* doc, const xlsFont* font);
    void AddPageFont(KDWFont* out, const xlsFont* font);
    // A copy of the format whose font shows in the colour a number format gives (a palette
    // index, or direct), appended with that font to the document: the format's index, or -1
    // when a table is full or the heap refuses.
    int AppendColouredFormat(KDWDoc* doc, const xlsSSFormat* format, int32_t colour);
    // The fields AddPageFont writes are equal (false when either is missing).
    bool CompareFonts(const KDWFont* out, const xlsFont* font);
    void GetPageFormats(KDWDoc* doc);
    void AddPageFormat(KDWSheetFormat* out, const xlsSSFormat* format);
    // A new sheet record of the sheet (null when the heap refuses it).
    KDWSheet* GetKDWSheet(xlsSheet* sheet, int page);
    // Lays out every drawing object: each records its size in pixels, and the extent grows
    // to the objects' last anchor cells (an object starting past a known extent is skipped).
    void GetKDWObjData(xlsSheet* sheet, int32_t& rows, int32_t& cols, bool rowsKnown, bool colsKnown);

    // The object's rectangle in pixels at 96 dpi and 100 %.
    static BRect getImageRect(xlsSheet* sheet, const xlsGRObject* object);
    // The rectangle of the cells (row1, col1) to (row2, col2) in twips.
    static void rangeToPos(xlsSheet* sheet, int row1, int col1, int row2, int col2, BRect& out);
    // A row's height (or a column's width): 0 when hidden; in twips, else in pixels at 96 dpi.
    static int32_t getSize(xlsSheet* sheet, int index, bool row, bool twips);
    static int32_t addOffset(int32_t size, int32_t offset, int32_t base, int32_t units);
    static int32_t subOffset(int32_t size, int32_t offset, int32_t base, int32_t units);

private:
    // The sheet of sheet page `page`, and the number of sheet pages.
    xlsSheet* SheetOfPage(int page, int* pages) const;

    xlsBook* m_book;
};
