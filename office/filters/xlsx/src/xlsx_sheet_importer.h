// The importers of a worksheet part: the sheet's own elements, its rows and the content of
// each cell. One sheet importer a sheet; its row and cell importers are reused row by row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_sheet.h"

class xlsCell;
class xlsRow;
class xlsxBook;
class xlsxSheet;

namespace xlsx {

// The master of a shared formula: the cell whose formula the others of its group copy.
struct SharedFormula {
    int32_t row = 0;
    int32_t col = 0;
};

// The range an array formula covers, from its first cell (where the formula is read).
struct ArrayRange {
    int32_t row1 = 0;
    int32_t col1 = 0;
    int32_t row2 = 0;
    int32_t col2 = 0;
};

class SheetReading;

// The content of one `c`: its value (`v`, or the text of an inline string) and its formula.
class xlsxCellImporter : public TqCallbackBase {
public:
    explicit xlsxCellImporter(SheetReading* reading) : m_reading(reading) {}
    // Prepares for the cell at (row, col) of type `type` and format `xf`.
    void ReadXlsxCell(TQ_XML_Parser_Callback_Info* info, int32_t row, int32_t col, int type, int xf);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

private:
    void SetValue(const char* text);
    void SetFormula(const char* text);
    void SetArrayFormula(const char* text);
    // The range of the array formula read at this cell: the `ref` given, or the cell alone
    // when that is malformed, does not start here or is more than the sheet has room left for.
    ArrayRange ReadArrayRange(const char* ref) const;
    xlsCell* Cell() const;

    SheetReading* m_reading;
    int32_t m_row = 0;
    int32_t m_col = 0;
    int m_type = 1;
    int m_xf = 0;
    bool m_shared = false;
    int32_t m_sharedIndex = -1;
    bool m_array = false;
    ArrayRange m_arrayRange;
    BString m_inlineText;
};

// The cells of one row.
class xlsxRowImporter : public TqCallbackBase {
public:
    explicit xlsxRowImporter(SheetReading* reading) : m_reading(reading), m_cell(reading) {}
    void ReadXlsxRow(TQ_XML_Parser_Callback_Info* info, int32_t row);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

private:
    // The cell of an array formula already read that covers (row, col), or null: its value
    // is read into it, the formula kept.
    xlsCell* ArrayCellAt(int32_t row, int32_t col) const;

    SheetReading* m_reading;
    xlsxCellImporter m_cell;
    int32_t m_row = 0;
    int32_t m_lastCol = -1;
};

// What the importers of one sheet share while its part is read.
class SheetReading {
public:
    SheetReading(xlsxSheet* sheet, xlsxBook* book) : sheet(sheet), book(book) {}

    xlsxSheet* sheet;
    xlsxBook* book;
    std::string partName;
    std::map<int32_t, SharedFormula> sharedFormulas;  // by the group's index
    // The cells array formulas may still cover: a few bytes of `ref` could otherwise ask
    // for the whole grid.
    int64_t arrayCellsLeft = kMostArrayCells;
    static constexpr int64_t kMostArrayCells = int64_t{1} << 18;
    // Reports a row or cell past the sheet's limits (or naming none): the sheet is read on
    // without it.
    static void Beyond();
};

// A run of rows of equal properties not yet handed to the sheet.
struct RowRun {
    int32_t first = -1;
    int32_t last = -1;
    bool automatic = true;
    int32_t height = 0;
    int32_t xf = 0;
    int32_t outline = 0;
    bool collapsed = false;
    bool hidden = false;
    bool SameProperties(const RowRun& other) const
    {
        return automatic == other.automatic && height == other.height && xf == other.xf && outline == other.outline &&
               collapsed == other.collapsed && hidden == other.hidden;
    }
};

}  // namespace xlsx

class xlsxSheet::xlsxSheetImporter : public TqCallbackBase {
public:
    // The kinds the elements below a container inherit (the context's second word).
    enum Kind : int32_t {
        kTop = 0,
        kColumns = 11,
        kRows = 12,
        kViews = 13,
        kMerged = 16,
        kHeaderFooter = 18,
        kHyperlinks = 19,
        kOleObjects = 17,
    };

    xlsxSheetImporter(xlsxSheet* sheet, xlsxBook* book);
    ~xlsxSheetImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    xlsx::SheetReading& reading() { return m_reading; }
    // The drawing's anchors, null when the sheet has no drawing.
    xlsxObjects* objects() const { return m_objects.get(); }
    // Hands the run still pending to the sheet.
    void FlushRowRun();

private:
    void StartTop(TQ_XML_Parser_Callback_Info* info);
    void ReadDimension(const TQ_XML_Parser_Callback_Info* info);
    void ReadSheetFormat(const TQ_XML_Parser_Callback_Info* info);
    void ReadColumn(const TQ_XML_Parser_Callback_Info* info);
    void ReadRow(TQ_XML_Parser_Callback_Info* info);
    void ReadView(const TQ_XML_Parser_Callback_Info* info);
    void ReadPane(const TQ_XML_Parser_Callback_Info* info);
    void ReadSelection(const TQ_XML_Parser_Callback_Info* info);
    void ReadProtection(const TQ_XML_Parser_Callback_Info* info);
    void ReadMargins(const TQ_XML_Parser_Callback_Info* info);
    void ReadPageSetup(const TQ_XML_Parser_Callback_Info* info);
    void ReadMergedRange(const TQ_XML_Parser_Callback_Info* info);
    void ReadHyperlink(const TQ_XML_Parser_Callback_Info* info);
    void ReadBackground(const TQ_XML_Parser_Callback_Info* info);
    // Characters of the book's digit, padding included, as twips.
    int32_t ColumnWidth(double characters);
    int MappedFormat(const TQ_XML_Parser_Callback_Info* info, const char* name) const;

    xlsxSheet* m_sheet;
    xlsxBook* m_book;
    // The book's digit width, measured on the first width read.
    int m_digitTwips = 0;
    xlsx::SheetReading m_reading;
    xlsx::xlsxRowImporter m_rows;
    BString m_activePane;
    bool m_hasActivePane = false;
    std::unique_ptr<xlsxObjects> m_objects;
    xlsx::RowRun m_pending;
    int32_t m_lastRow = -1;
};
