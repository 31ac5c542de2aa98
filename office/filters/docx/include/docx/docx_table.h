// The records a w:tbl is read into: the table with its grid and properties, its rows with
// their properties and its cells with theirs. The cells' paragraphs are converted while
// they are read; the converter builds the document's table from the records at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "docx/docx_util.h"
#include "opc/xml_glue.h"

class CDocxConv;
class CLineList;
class CDocxStyleAtt;
class CDocxTextAtt;
class CDocxParaAtt;
class CDocxTable;
class CDocxRow;

class CDocxCellMargin {
public:
    CDocxCellMargin() { type[0] = 0; }
    void read(const TQ_XML_Parser_Callback_Info* info);
    int32_t width = 0;
    char type[30];
};

class CDocxTcPr : public TqCallbackBase {
public:
    enum Border { kTop, kLeft, kBottom, kRight, kTopLeftToBottomRight, kTopRightToBottomLeft, kBorders };
    CDocxTcPr();
    ~CDocxTcPr() override;
    CDocxTcPr(const CDocxTcPr&) = delete;
    CDocxTcPr& operator=(const CDocxTcPr&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readCellProperty(TQ_XML_Parser_Callback_Info* info);
    void readCellBorder(const TQ_XML_Parser_Callback_Info* info);
    void readCellMargin(const TQ_XML_Parser_Callback_Info* info);
    void setData(const CDocxTcPr* source);
    // The row's own borders where it has them (its w:tblPrEx's top, left, bottom, right).
    void setBorderFromTrBorder(const CDocxRow* row);

    int32_t width = 0;
    char widthType[30] = {};
    uint8_t mergeRestart = 0, merged = 0;
    int32_t gridSpan = 1;
    uint8_t vAlign = 0;
    char cnfStyle[13] = {};
    uint8_t vertical = 0, textDirection = 0;
    CDocxShd* shading = nullptr;
    CDocxBorder* borders[kBorders] = {};
    CDocxCellMargin margins[4];  // left, right, top, bottom
};

class CDocxTrPr : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readRowProperty(const TQ_XML_Parser_Callback_Info* info);
    void setData(const CDocxTrPr* source) { *this = *source; }
    CDocxTrPr() = default;
    CDocxTrPr& operator=(const CDocxTrPr& other)
    {
        cantSplit = other.cantSplit;
        heightGiven = other.heightGiven;
        height = other.height;
        heightRule = other.heightRule;
        gridBefore = other.gridBefore;
        gridAfter = other.gridAfter;
        deleted = other.deleted;
        std::copy(std::begin(other.cnfStyle), std::end(other.cnfStyle), cnfStyle);
        return *this;
    }

    uint8_t cantSplit = 0, heightGiven = 0;
    int32_t height = 360;
    uint8_t heightRule = 1;
    int32_t gridBefore = 0, gridAfter = 0;
    uint8_t deleted = 0;
    char cnfStyle[13] = {};
};

class CDocxTblPr : public TqCallbackBase {
public:
    enum Border { kTop, kLeft, kBottom, kRight, kInsideH, kInsideV, kBorders };
    CDocxTblPr(CDocxConv* conv, CDocxTable* table);
    ~CDocxTblPr() override;
    CDocxTblPr(const CDocxTblPr&) = delete;
    CDocxTblPr& operator=(const CDocxTblPr&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTableInfo(TQ_XML_Parser_Callback_Info* info);
    void readTableBorder(const TQ_XML_Parser_Callback_Info* info);
    void readCellMargin(const TQ_XML_Parser_Callback_Info* info);
    void setData(const CDocxTblPr* source);

    CDocxConv* conv;
    CDocxTable* table;
    int32_t fromText[4] = {};  // left, right, top, bottom
    int32_t indent = 0;
    int32_t alignment = 0;
    int32_t xSpec = 0, ySpec = 0, x = 0, y = 0, vertAnchor = 0, horzAnchor = 2;
    char styleId[64] = {};
    int32_t width = 0;
    char widthType[10] = {};
    uint8_t overlap = 1;
    int32_t rowBandSize = 1, colBandSize = 1;
    uint8_t floating = 0, rtlColumns = 0;
    CDocxBorder* borders[kBorders] = {};
    CDocxCellMargin margins[4];  // left, right, top, bottom
};

// One conditional format of a table style (w:tblStylePr): what its rows, columns or cells
// of that kind take over the style's own properties.
class CDocxTblStylePr : public TqCallbackBase {
public:
    CDocxTblStylePr();
    ~CDocxTblStylePr() override;
    CDocxTblStylePr(const CDocxTblStylePr&) = delete;
    CDocxTblStylePr& operator=(const CDocxTblStylePr&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTblStylePr(TQ_XML_Parser_Callback_Info* info);

    char type[16] = {};
    CDocxTextAtt* textAtt = nullptr;
    CDocxParaAtt* paraAtt = nullptr;
    CDocxTblPr* tblPr = nullptr;
    CDocxTrPr* trPr = nullptr;
    CDocxTcPr* tcPr = nullptr;
};

class CDocxCell : public TqCallbackBase {
public:
    CDocxCell(CDocxConv* conv, CDocxTable* table, CDocxRow* row, int index);
    ~CDocxCell() override;
    CDocxCell(const CDocxCell&) = delete;
    CDocxCell& operator=(const CDocxCell&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    int readTableCell(TQ_XML_Parser_Callback_Info* info);
    int32_t span() const { return tcPr != nullptr ? tcPr->gridSpan : 1; }

    CDocxConv* conv;
    CDocxTable* table;
    CDocxRow* row;
    uint8_t placeholderBefore = 0, placeholderAfter = 0;
    std::unique_ptr<CDocxTcPr> tcPr;
    int32_t index;
    // The cell's text as it was converted, paragraph by paragraph (UTF-16).
    std::vector<std::u16string> paragraphs;
    // The cell's converted lines, until the table's cell frame takes them (owned).
    CLineList* lines = nullptr;
    // The converter's line list while the cell's children are read.
    CLineList* enclosingLines = nullptr;
};

class CDocxRow : public TqCallbackBase {
public:
    CDocxRow(CDocxConv* conv, CDocxTable* table, int index);
    ~CDocxRow() override;
    CDocxRow(const CDocxRow&) = delete;
    CDocxRow& operator=(const CDocxRow&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTableRow(TQ_XML_Parser_Callback_Info* info);
    void readTableBorder(const TQ_XML_Parser_Callback_Info* info);
    bool hasBorders() const;
    // Placeholder cells for grid columns; at most what the grid has left.
    void addPlaceholders(int32_t count, bool before);
    // Grid columns its cells take so far.
    int32_t usedColumns() const;

    CDocxConv* conv;
    CDocxTable* table;
    int32_t height = 350;
    std::vector<std::unique_ptr<CDocxCell>> cells;
    int32_t index;
    CDocxTrPr trPr;
    // What the row's table-property exceptions (w:tblPrEx) give every cell of it; the
    // table's own borders are not copied in: its cells take those by where they stand.
    CDocxBorder* borders[CDocxTblPr::kBorders] = {};
};

class CDocxTable : public TqCallbackBase {
public:
    explicit CDocxTable(CDocxConv* conv);
    ~CDocxTable() override;
    CDocxTable(const CDocxTable&) = delete;
    CDocxTable& operator=(const CDocxTable&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTable(TQ_XML_Parser_Callback_Info* info);
    void readTableGrid(const TQ_XML_Parser_Callback_Info* info);
    int32_t gridColumns() const { return static_cast<int32_t>(grid.size()); }
    // The columns spans and placeholders are bounded by: the grid's (a grid-less table's
    // as many as a page can show).
    int32_t boundingColumns() const;
    // The width of `span` grid columns from `first`, the grid's end not passed.
    int32_t spannedWidth(int32_t first, int32_t span) const;
    // Where each grid column starts, and after them the grid's end, in the width the
    // table's rows take (`rowsWidth`, else the grid's own): summed once for a table, where
    // each cell's start summed the grid again (a row of 20,000 cells took 28 s under the
    // sanitizers).
    std::vector<int32_t> columnStarts() const;
    int64_t gridWidth() const;
    // A table that names no grid takes one from its widest row: that row's cell widths in
    // twips when each of its cells gives one, else columns alike.
    void fillGridFromCells();
    // The width the table asks for in twips: its `w:tblW` in twips, or as a share of `room`
    // (none when 0); its grid's when it asks for none ("auto") or has no grid.
    int64_t askedWidth(int32_t room) const;

    CDocxConv* conv;
    uint8_t isInline = 1;
    int32_t totalHeight = 0;
    // A grid column the table gives no width to.
    static constexpr int32_t kColumnWithoutGrid = 1440;
    std::vector<int32_t> grid;
    // The grid was taken from the cells: the table spans its room unless it asks a width.
    bool gridFromCells = false;
    std::vector<std::unique_ptr<CDocxRow>> rows;
    CDocxTblPr* tblPr = nullptr;
    const CDocxStyleAtt* style = nullptr;
    // The table whose cell holds this one; null at the top.
    CDocxTable* outer = nullptr;
    // The width its rows take, the grid's widths scaled to it: the last table's grid of the
    // tables that follow one another with nothing between (0: its own grid's).
    int64_t rowsWidth = 0;
    // Tables ended in the cell being read, waiting for whether another follows at once.
    std::vector<std::unique_ptr<CDocxTable>> endedInCell;
};
