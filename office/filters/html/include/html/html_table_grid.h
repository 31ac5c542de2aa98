// An HTML table's rows and cells laid onto a grid of positions: which cell covers each
// position, the filler cells in the holes, the declared column widths and row heights and
// the measured content widths of the cells.
#pragma once

#include <cstdint>
#include <vector>

#include "html/html_object.h"

class CBCell;
class CHtmlCell;
class CHtmlCellBlock;
class CHtmlTable;
class CHtmlTrExt;
class FennikDoc;

// HTML's own limits of a span; a page asking for more gets these.
constexpr int kHtmlMaxColSpan = 1000;
constexpr int kHtmlMaxRowSpan = 65534;
// A grid wider than this or of more positions than this is cut: the document makes a cell
// with a text frame for every position, and the column widths cost the square of the
// columns.
constexpr int kHtmlGridMaxColumns = 256;
// The engine's heap holds some 25,000 cells; a page's longer table goes on in tables of its
// own (see the page's rows).
constexpr int kHtmlGridMaxPositions = 16384;

// Width and height kinds of a cell, a row and the table.
enum HtmlSizeKind : uint8_t { kHtmlSizeNone = 0, kHtmlSizePixels = 1, kHtmlSizePercent = 2 };

class CHtmlTdExt {
public:
    CHtmlTdExt() = default;
    CHtmlTdExt(const CHtmlTdExt&) = delete;
    CHtmlTdExt& operator=(const CHtmlTdExt&) = delete;
    virtual ~CHtmlTdExt() = default;

    // The widest unbreakable run and the widest unwrapped line of the cell's text frame,
    // in twips, its margins included.
    void SetTdLineWidthMaxMin(FennikDoc* doc);
    int32_t columns() const { return m_nLastCol - m_nFirstCol + 1; }
    int32_t rows() const { return m_nLastRow - m_nFirstRow + 1; }

    int32_t m_nWidth = kHtmlUnset;
    uint8_t m_nWidthKind = kHtmlSizeNone;
    int32_t m_nHeight = kHtmlUnset;
    uint8_t m_nHeightKind = kHtmlSizeNone;
    int32_t m_nColSpan = 1;
    int32_t m_nRowSpan = 1;
    int32_t m_nFirstCol = -1, m_nFirstRow = -1, m_nLastCol = -1, m_nLastRow = -1;
    // Per side (left, right, top, bottom) the cell's line colour, width and style.
    int32_t m_nLineColor[4] = {-1, -1, -1, -1};
    int32_t m_nLineWidth[4] = {-1, -1, -1, -1};
    int32_t m_nLineStyle[4] = {0, 0, 0, 0};
    int32_t m_nMinWidth = 0;
    int32_t m_nMaxWidth = 0;
    uint8_t m_bNoWrap = 0;
    CBCell* m_pCell = nullptr;
    CHtmlCell* m_pHtmlCell = nullptr;  // null for a filler cell
    CHtmlTrExt* m_pTr = nullptr;
    uint8_t m_bLeftRevised = 0;
    uint8_t m_bTopRevised = 0;
};

class CHtmlTrExt {
public:
    CHtmlTrExt() = default;
    CHtmlTrExt(const CHtmlTrExt&) = delete;
    CHtmlTrExt& operator=(const CHtmlTrExt&) = delete;
    virtual ~CHtmlTrExt();

    CHtmlTdExt* addTd();
    int getSize() const { return static_cast<int>(m_cells.size()); }
    CHtmlTdExt* GetAt(int i) const { return m_cells[static_cast<size_t>(i)]; }
    void SetTrLineWidthMaxMin(FennikDoc* doc);

    std::vector<CHtmlTdExt*> m_cells;
    int32_t m_nHeight = kHtmlUnset;
    uint8_t m_nHeightKind = kHtmlSizeNone;
    CHtmlCellBlock* m_pRow = nullptr;
    int32_t m_nMinWidth = 0;
    int32_t m_nMaxWidth = 0;
};

struct CHtmlTableOrgElement {
    int32_t col = 0;
    int32_t row = 0;
    CHtmlTdExt* td = nullptr;
};

// The grid positions, row by row, and the declared size of every column and row.
class CHtmlTableOrg {
public:
    virtual ~CHtmlTableOrg() = default;

    // The cell's positions made (rows and elements appended as needed) and pointed at it.
    void SetTrTd(CHtmlTdExt* td);
    CHtmlTdExt* GetTd(int col, int row) const;
    CHtmlTableOrgElement* GetElement(int col, int row);
    int GetRowSize() const { return static_cast<int>(m_rows.size()); }
    int GetColSize() const { return m_nColumns; }
    void SetColSize(int columns) { m_nColumns = columns; }
    int rowLength(int row) const { return static_cast<int>(m_rows[static_cast<size_t>(row)].size()); }
    // Every row padded with empty elements to the column count.
    void padRows();

    std::vector<std::vector<CHtmlTableOrgElement>> m_rows;
    int m_nColumns = 1;
    std::vector<uint32_t> m_colWidth, m_colKind, m_rowHeight, m_rowKind;
};

struct CHtmlGridPoint {
    int col = 0;
    int row = 0;
};

class CHtmlTableExt {
public:
    CHtmlTableExt() = default;
    CHtmlTableExt(const CHtmlTableExt&) = delete;
    CHtmlTableExt& operator=(const CHtmlTableExt&) = delete;
    virtual ~CHtmlTableExt();

    // The table's rows and cells laid onto the grid, fillers in the holes, overlaps cut.
    void setHtmlTable(CHtmlTable* table);
    // The same over rows made by hand (tests and the table above): cells with their spans.
    void layOut();
    CHtmlTrExt* addTr();
    // Declared column widths (twips) from the table's width and the cells' widths.
    void preAdjustWidth();
    void preAdjustHeight();
    // The table's `col` widths given to cells without a width, when there is one a column.
    void postAdjustTableSize(FennikDoc* doc, CHtmlTable* table);
    int getRowCnt() const { return m_org.GetRowSize(); }
    CHtmlTdExt* GetTdExtFromOrgPos(int col, int row) const { return m_org.GetTd(col, row); }
    CHtmlGridPoint GetNextTrPoint(int from) const;
    CHtmlGridPoint GetNextTdPoint(int col, int row) const;
    // Every cell, row by row.
    template <typename F>
    void forEachTd(F&& f) const
    {
        for (CHtmlTrExt* tr : m_rows) {
            for (CHtmlTdExt* td : tr->m_cells) {
                f(*td);
            }
        }
    }

    std::vector<CHtmlTrExt*> m_rows;
    CHtmlTableOrg m_org;
    int32_t m_nWidth = 0;
    uint8_t m_nWidthKind = kHtmlSizeNone;
    int32_t m_nHeight = 0;
    uint8_t m_nHeightKind = kHtmlSizeNone;
    CHtmlTable* m_pTable = nullptr;

private:
    void placeCells();
    void fillHoles();
    void cutOverlaps();
    // The widest grid row so far; a cell past the bound of positions is cut or left out.
    int m_nColumnsUsed = 0;
};
