// The nodes of an HTML table (the table, its rows and cells) and the table's conversion
// into a document table: grid, borders, cell contents, column widths and heights.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "html/html_object.h"
#include "html/html_style_border.h"
#include "html/html_table_grid.h"

class CBCell;
class CBTable;
class CFrame;
class CHtmlCell;
class CHtmlPage;
class CTableBorderInfo;
class FennikDoc;

// Tables nested deeper than this convert their cells' text in the cell around them: each
// level costs the conversion's stack a table build besides its blocks.
constexpr int kHtmlDeepestTable = 16;

class CHtmlTable : public CHtmlObject {
public:
    CHtmlTable();
    ~CHtmlTable() override;
    // Rows, and the marker of a table body; nothing else.
    int addContents(CHtmlObject* child) override;
    void set(const char* align, const char* background, const char* bgcolor, const char* bordercolor,
             const char* bordercolordark, const char* bordercolorlight, const char* cellspacing,
             const char* cellpadding, const char* frame, const char* height, const char* style, const char* width,
             const char* cols, const char* border);
    void setStyle(FennikDoc* doc, const char* style);
    // The style's alignment and background colour taken.
    void setStyleAtt();
    void addColWidth(int width) { m_colWidths.push_back(width); }
    // The attributes, style and column widths of the table this one continues.
    void continueFrom(const CHtmlTable& full);
    // The document table of the node at the caret, in the container frame: 1 when made (or
    // nothing to make), 0 without a container line.
    int CreateTable(FennikDoc* doc, CFrame* container, CHtmlPage* page, int zOrder, bool lineBreak);
    CBTable* createdTable() const { return m_pBTable; }
    // The side the table floats at, the text beside it: 0 left, 1 right, -1 none (its
    // `align` or its style's float).
    int floatSide() const;
    // Save side: the one line width, type and colour of every side of every cell, when they
    // share one; the attributes of the table tag, each " name=\"value\"".
    void chkTotalSameLine(CBTable* table);
    CHString getAttrString(FennikDoc* doc, CHtmlPage* page);
    // The table tag, its rows (each given this table) and the end tag.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // One of HTML's sixteen basic colour names, else "#" and six hexadecimal digits.
    static std::string getColorString(int32_t color);
    CHtmlTableExt& grid() { return m_grid; }
    const std::vector<int>& colWidths() const { return m_colWidths; }
    // Tables being built, nested ones counted: the table font-size step applies while above 0.
    static int32_t m_nTableCreate;

    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    int32_t m_nWidth = kHtmlUnset;
    int32_t m_nAlign = -1;
    CHString m_background;
    int32_t m_nBgColor = -1, m_nBorderColor = -1, m_nBorderColorDark = -1, m_nBorderColorLight = -1;
    int32_t m_nCellSpacing = 2, m_nCellPadding = 3, m_nHeight = kHtmlUnset, m_nBorder = 0;
    int32_t m_nSameLineWidth = -1, m_nSameLineType = -1, m_nSameLineColor = -1;
    BRect m_rcMargin{0, 0, 0, 0};
    int32_t m_nOrgWidth = kHtmlUnset;
    CHtmlStyleBorder m_cssBorder;
    // The rows the page opened in the table and the widest of them (column spans summed):
    // their product stays within the grid's bound (see the page's rows and cells).
    int64_t m_nRowsOpened = 0;
    int64_t m_nWidestRow = 0;

    // The six lines of the border settings from the table's colours and border width.
    void makeHtmlTableStyle(int32_t bordercolor, int32_t bordercolordark, int32_t bordercolorlight, int32_t border);
    CTableBorderInfo& borderInfo();

private:
    // The build's steps (html_table_build.cpp), in the order CreateTable runs them.
    void buildCells(FennikDoc* doc, CHtmlPage* page);
    std::vector<std::vector<CBCell*>> documentCells() const;
    void MergeCell();
    void SetCellHeight(FennikDoc* doc);
    void applyTableBorderStyle2CellBorderStyle();
    void changeTableAttr_ReviseLine();
    void applyTableAttrBorder2CellBorder();
    void changeTablePadding();
    void SetCelllLineWidthMinMax(FennikDoc* doc);
    void ResizeCellSize();

    std::unique_ptr<CTableBorderInfo> m_pBorderInfo;
    CBTable* m_pBTable = nullptr;
    std::vector<int> m_colWidths;
    CHtmlTableExt m_grid;
};

class CHtmlCellBlock : public CHtmlObject {
public:
    CHtmlCellBlock() : CHtmlObject(kHtmlCellBlock) {}
    // Cells only.
    int addContents(CHtmlObject* child) override;
    void set(const char* align, const char* bgcolor, const char* bordercolor, const char* valign, const char* height);
    void setStyle(FennikDoc* doc, const char* style);
    // The row's align, valign and colours handed to its cells.
    void changeTableAttr_Step1();
    void changeTableAttr_Step2(FennikDoc* doc, CHtmlTable* table);
    CHString getAttrString(FennikDoc* doc, CHtmlPage* page);
    // What the row's save writes between its tags: the cells in order (a spanning cell and
    // every one-row cell but the first lose their heights; cells of no width are left out),
    // and after them the text of the spacer cell a row holding a spanning cell ends with
    // (empty when none).
    std::vector<CHtmlCell*> cellsToSave(std::string& spacer);
    // The row tag, the cells cellsToSave keeps, its spacer text and the end tag.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    void groupingCell(FennikDoc* doc, CHtmlTable* table, CHtmlPage* page);
    CHtmlCell* cell(int i) const;

    CHString m_align, m_valign, m_bgcolor, m_bordercolor;
    int32_t m_nHeight = kHtmlUnset;
};

class CHtmlCell : public CHtmlObject {
public:
    CHtmlCell(int colspan, int rowspan, CHtmlPage* page);
    explicit CHtmlCell(CHtmlPage* page) : CHtmlCell(1, 1, page) {}
    // Anything but cells, rows and pages.
    int addContents(CHtmlObject* child) override;
    void set(const char* align, const char* background, const char* bgcolor, const char* bordercolor,
             const char* colspan, const char* rowspan, const char* valign, const char* width, const char* height,
             bool nowrap);
    // What the row gives a cell that lacks it.
    void set(const char* align, const char* valign, const char* bgcolor, const char* bordercolor);
    void setStyle(FennikDoc* doc, const char* style);
    // The style's background colour, alignment and direction taken.
    void setStyleAtt();
    // The style's border copied into the cell's.
    void applyCellBorderStyle();
    // The style's padding, per side, in twips.
    void takeStylePadding();
    // Line types, widths and colours of the document cell's sides; the fill.
    void changeTableAttr(FennikDoc* doc, CHtmlTable* table);
    // The cell's children converted into its text frame.
    void groupingCell(FennikDoc* doc, CHtmlTable* table, CHtmlPage* page);
    // Save side: the document cell at grid column and row read back (a spacer only reserves
    // a width, a covered position only a height); 0 when its frame has no line. The cell's
    // text goes in as the page's paragraphs: the cell must be the page's open element.
    int processCellFrame(FennikDoc* doc, CHtmlPage* page, CBCell* cell, int col, int row, bool spacer, bool covered,
                         int spacerWidth, int coveredHeight);
    // The text of one no-break space, which keeps an empty cell's place.
    void addBlank();
    CHString getAttrString(FennikDoc* doc, CHtmlPage* page);
    // The cell tag, its children (no table passed on) and the end tag.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;

    int32_t m_nCellIndex = 0, m_nRowIndex = 0;
    int32_t m_nFirstCol = 0, m_nFirstRow = 0;
    CHtmlTdExt* m_pTdExt = nullptr;
    CHtmlStyleBorder m_cssBorder;
    int32_t m_nColSpan = 1, m_nRowSpan = 1;
    int32_t m_nWidth = kHtmlUnset, m_nHeight = kHtmlUnset, m_nWidthLimit = kHtmlUnset;
    int32_t m_nAlign = -1;
    int32_t m_nVAlign = 1;
    CHString m_background;
    int32_t m_nBgColor = -1, m_nBorderColor = -1;
    // Per side: left, right, top, bottom.
    int32_t m_nLineColor[4] = {-1, -1, -1, -1};
    int32_t m_nLineWidth[4] = {-1, -1, -1, -1};
    int32_t m_nLineStyle[4] = {0, 0, 0, 0};
    int32_t m_nPadding[4] = {0, 0, 0, 0};
    uint8_t m_bPadding[4] = {0, 0, 0, 0};
    uint8_t m_bNoWrap = 0, m_bSpacer = 0, m_bCovered = 0;
};

// Side order of the cells' line arrays.
enum HtmlCellSide { kHtmlCellLeft = 0, kHtmlCellRight = 1, kHtmlCellTop = 2, kHtmlCellBottom = 3 };
