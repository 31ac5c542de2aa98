// The sheet painter: the screen layout of the current sheet (the row and column lists at
// the zoom, the cell window, the header and gridline switches), the geometry answered from
// it, and the painting of cells, gridlines, borders and headers into the view's context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_sizer.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"

class xlsBook;
class xlsCell;
class xlsGRObject;
class xlsGRObjView;
class xlsMergedCells;
class xlsRow;
class xlsSheet;
class xlsSheetViewInfo;
class xlsSSFormat;
class xlsSSView;
class xlsTRange;

// Row or column sizes at the zoom; the header keeps its size at every zoom (96 dots an
// inch) and is 0 while the sheet view hides it.
//
// Widths kept in characters count the exact width of the "0" of the book's first font, in
// twips: whole pixels of it would put every column a few pixels off the width other
// readers of the file show.
class xlsViewSizer : public xlsSizer {
public:
    int32_t getHdrSize() override;
    int32_t getSize(int32_t index) override;
    // A column's width in twips (0 hidden), its width in characters counted at charTwips.
    static int32_t ColumnTwips(xlsSheet* sheet, int32_t col, int32_t charTwips);
    // Both measures read the sheet given from now on.
    void bind(xlsSheet* sheet)
    {
        setSheet(sheet);
        m_sheet = sheet;
    }
    xlsSheet* m_sheet = nullptr;
    bool m_rows = true;
    bool m_shown = true;
    int32_t m_charTwips = 0;  // 0: the model's own measure
    int m_dpi = 96;
    int m_zoom = 100;
};

// A formula result seen before a recalculation, kept to tell what it changed.
struct xlsSaveValue {
    xlsValue value;
};

class xlsSheetPainter : public xlsPainter {
public:
    // The lines after entries with the dark-line flag use colour value 0.
    static constexpr int32_t kGridColour = 0x02D0D0D0;
    static constexpr int32_t kWhite = 0x02FFFFFF;
    // The horizontal alignment that centres a text over the empty cells after it.
    static constexpr int kCentreAcross = 6;
    // Sources of overflowing text further than this from the painted cells are not looked for.
    static constexpr int32_t kFarthestSource = 30000;
    // Whether a text in the format may run into its empty neighbours on the right (left).
    static bool FlowsRight(const xlsSSFormat* format);
    static bool FlowsLeft(const xlsSSFormat* format);

    xlsSheetPainter() = default;
    xlsSheetPainter(const xlsSheetPainter&) = delete;
    xlsSheetPainter& operator=(const xlsSheetPainter&) = delete;
    ~xlsSheetPainter() override = default;

    // ---- what the layout lists ask ----
    xlsSheet* getSheet() const override { return m_sheet; }
    xlsSizer* getRowSizer() override { return &m_rowSizer; }
    xlsSizer* getColSizer() override { return &m_colSizer; }

    // ---- set-up ----
    void init(xlsSheet* sheet, xlsSheetViewInfo* viewInfo);
    void init(xlsWindowDC* dc);
    void unInit() { m_dc = nullptr; }
    void setRes();
    void setBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    bool checkLayout();
    bool needsLayout() const { return m_rows.needsLayout() || m_cols.needsLayout(); }
    void SetNeedLayoutRC();
    int32_t getTopRow() const;
    int32_t getLeftCol() const;
    bool isPrinting() const { return m_rows.isPrinting(); }
    // The view's panning bit, which the view hands down whenever its mode changes.
    bool isPanning() const { return m_panning; }
    void setPanning(bool on) { m_panning = on; }
    int getZoom() const { return m_zoom; }
    // Device pixels per inch at the zoom, across (X) and down (Y); 0 before the first context.
    // A layout between contexts (a book change re-laying the view) measures them again only
    // at the next one: till then the context last seen gives them at the zoom now.
    int getHorzRes() const { return m_zoomedDpiX > 0 ? m_zoomedDpiX : ZoomedRes(m_dpiX); }
    int getVertRes() const { return m_zoomedDpiY > 0 ? m_zoomedDpiY : ZoomedRes(m_dpiY); }
    xlsRCList& getRowList() { return m_rows; }
    xlsRCList& getColList() { return m_cols; }
    xlsWindowDC* getDC() const { return m_dc; }

    // ---- scrolling (xls_scrolling.cpp) ----
    // Moves the column (or row) list's content by delta pixels (negative: towards higher
    // indexes), keeping the part of the first index scrolled out as its offset; false when
    // nothing moved. Laid out at the next layout check.
    bool panList(bool rows, int32_t delta);
    // Whole rows or columns: 1 one forward, 2 one back, 3 a page back, 4 a page forward, 5
    // and 601 to the index; any other keeps the first index. False when nothing moved.
    bool scrollList(bool rows, int type, int32_t target);
    // Pixels the list's content travels from the place (first index, offset) to where it
    // starts now: positive when it now starts further on.
    int64_t scrollDistance(bool rows, int32_t fromFirst, int32_t fromOffset);
    // The lowest index that may come first: the lowest reachable, after the frozen ones.
    int32_t LowestScrollIndex(bool rows) const;

    // ---- geometry ----
    bool getRect(int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out, bool rowsScroll, bool colsScroll);
    // The cell under the point: false for a coordinate outside every entry (left unchanged).
    bool getCellFromPos(int32_t x, int32_t y, int32_t& row, int32_t& col);
    bool getTopLeftHdrRect(xlsPixelRect& out) const;
    bool getRowHdrRect(xlsPixelRect& out);
    bool getColHdrRect(xlsPixelRect& out);

    // ---- painting ----
    void paint(int32_t x, int32_t y, int32_t w, int32_t h);
    // The grey layer over the cells shown while panning (xls_selection_highlight.cpp).
    void paintFreezPanning();
    void paintSection(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry, int lastRowEntry,
                      int firstColEntry, int lastColEntry, bool rowsScroll, bool colsScroll);
    void paintRow(int rowEntry, int lastRowEntry, int firstColEntry, int lastColEntry, bool rowsScroll,
                  bool colsScroll);
    void fillCell(int32_t left, int32_t top, int32_t right, int32_t bottom, const xlsSSFormat* format);
    const xlsSSFormat* getPaintFormat(const xlsRow* row, int32_t rowIndex, int32_t col);
    static bool isValueCell(const xlsCell* cell);
    // Past the row's last used column: paints the fills of the empty columns from the first
    // entry on and returns the entry it stopped at (a merged cell's, or after the last).
    int skipEmptyCells(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry);
    // The same search, painting nothing.
    int skipEmptyCells2(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry);
    // The sheet's merged ranges, as the painter reads them.
    const xlsMergedCells* getMergedCells(int32_t row, int32_t col) const;
    const xlsMergedCells* getMergedCells(int index) const;
    int getMergedCellSize() const;
    bool paintGridLines(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry, int lastRowEntry,
                        int firstColEntry, int lastColEntry);
    void paintBorder(int rowEntry, int lastRowEntry, int firstColEntry, int lastColEntry);
    void paintBorderFromAbove(int firstRowEntry, int firstColEntry, int lastColEntry, bool rowsScroll);
    void paintBorderFromBelow(int lastRowEntry, int firstColEntry, int lastColEntry, bool rowsScroll);
    // The side of the cell just outside the painted columns that lies on their edge.
    void paintBorderFromLeft(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject, int firstColEntry);
    void paintBorderFromRight(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject, int lastColEntry);
    // The rectangle of a merged range met outside the painted cells: from one of its cells
    // placed at `cell`; for a row beside the painted ones, from the entry's column placed at
    // (top, bottom), answering the last entry the range covers.
    xlsPixelRect checkMergedCells(const xlsTRange& range, int32_t row, int32_t col, const xlsPixelRect& cell);
    int checkMergedCells(const xlsTRange& range, int32_t row, int32_t top, int32_t bottom, int colEntry,
                         int lastColEntry, xlsPixelRect& rect);
    // The paint's context takes the book font at the painter's zoom, and lets it go.
    void selectFont(xlsFont* font) { m_dc->setFont(font); }
    void deselectFont() { m_dc->finishFont(); }
    // The label font of both headers at the present layout (needs the paint's context).
    xlsFont headerFont();
    bool paintHeader(int firstRowEntry, int lastRowEntry, int firstColEntry, int lastColEntry, bool paintRowHeader,
                     bool paintColHeader);
    // One header cell; its label drawn within the cell and the clip (none when empty).
    void drawHdr(const xlsCharBuffer& text, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1,
                 int32_t colour2, const xlsPixelRect& clip = {});
    // The clip of a header label: after the frozen part for a scrolling entry.
    xlsPixelRect LabelClip(const xlsRCList& list, int entry);
    // The double line where hidden rows or columns end, across the header from `from` to `to`.
    void PaintLineAfterHidden(xlsRCList& list, int entry, int32_t from, int32_t to, bool selected);
    // Those lines for the entries first..last and the one just past them.
    void PaintLinesAfterHidden(xlsRCList& list, int first, int last, int32_t from, int32_t to);
    // Whether a range of the selection holds the row (isRow) or the column.
    bool isSelectedRCHeader(int32_t index, bool isRow) const;
    // Headers show the selection only where the view lets them: in edit mode, while object
    // taps are reported, or while a find and replace runs.
    void setHeadersShowSelection(bool on) { m_headersShowSelection = on; }

    // ---- drawing objects (xls_object_painter.cpp) ----
    // One view for every shown object of the sheet that reaches the visible area, the
    // sheet's first object at the head (painted first, so later ones lie over it).
    void layoutObjects();
    void checkLayoutObjects();
    void invalidateObjects() { m_objsNeedLayout = true; }
    // After the cells: each object whole where it shows, then its copies in the other panes.
    // scrolledX (scrolledY): only the strip the last scroll exposed still needs objects.
    void paintObjects(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry, int lastRowEntry,
                      int firstColEntry, int lastColEntry, bool scrolledX, bool scrolledY);
    // The parts of an object across a frozen split that show in the other panes.
    void paintFixedFrame(xlsGRObjView* view);
    // The object once, inside the clip, with its box moved to `box`.
    void drawObj(xlsGRObjView* view, const xlsPixelRect& clip, const xlsPixelRect& box);
    xlsGRObjView* findGRObjView(const xlsGRObject* object) const;
    // An object's rectangle in view pixels, shown or not, as its view would take it.
    xlsPixelRect objectBounds(const xlsGRObject* object);
    // The same from the object's anchor as it stands now, whatever its view last took.
    xlsPixelRect anchorBounds(const xlsGRObject* object);
    // The anchor's own rectangle, not stood on its side for a quarter turn: what the
    // object's pointer work turns itself and hands back to be anchored.
    xlsPixelRect anchorPosition(const xlsGRObject* object);
    // What a move or a resize of the object paints again: its anchor's rectangle grown by the
    // stroke margins and the drawing's reach its view took at the last layout (none for an
    // object not laid out).
    xlsPixelRect strokeRepaintArea(const xlsGRObject* object);
    static xlsGRObjView* findGRObjView(xlsGRObjView* first, const xlsGRObject* object);
    xlsGRObjView* getFirstObjView() const { return m_objViews.head; }
    void clearObjs();
    // Destroys the views from `first` on; the view before it in the list ends there.
    void clearObjs(xlsGRObjView* first);
    void setObjsVisible(bool visible);
    bool isObjsVisible() const { return m_objsVisible; }
    void calcDrawedRegion(int firstRow, int lastRow, int firstCol, int lastCol);
    // The last row and column an object reaches, so that scrolling can get there.
    int32_t getObjectsLastRow() const { return m_objectsLastRC[0]; }
    int32_t getObjectsLastCol() const { return m_objectsLastRC[1]; }
    void layoutChanged(xlsRCList*) override { m_objsNeedLayout = true; }

    // ---- the repaint after a recalculation (xls_recalc_repaint.cpp) ----
    // Before (afterRecalc false) saves the formula results the pane shows; after, tells the
    // view the rows' spans whose shown results changed. The pane of scrolling rows and
    // columns comes first in a check: the saved list restarts there.
    void checkRecalcChanges(xlsSSView* view, bool afterRecalc, bool rowsScroll, bool colsScroll);
    void saveValue(const xlsCell* cell);

    // The text of a cell as it is shown (the "#" form of numbers too wide included): where
    // it starts and ends in pixels, for painting and for the borders it hides.
    struct CellText {
        bool present = false;
        bool numeric = false;
        bool wraps = false;
        bool overflows = false;  // may reach into empty neighbours
        bool rich = false;       // drawn as lines of font runs
        int flags = 0;
        int32_t left = 0;   // first pixel of the text
        int32_t right = 0;  // last pixel
        int32_t y = 0;
        int32_t colour = 0;
    };

private:
    // The text of (row, col) laid out in the rectangle; the buffer holds what is drawn.
    CellText LayoutText(const xlsCell* cell, const xlsSSFormat* format, const xlsPixelRect& rect);
    // Columns right (or left) of the entry that the text may run over: empty, unmerged,
    // within the pane, and only as far as the text reaches.
    int OverflowEnd(int32_t row, const xlsRow* rowObject, int colEntry, int lastColEntry, int32_t textRight);
    int OverflowStart(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry, int32_t textLeft);
    // The cell's text, and its overflow; the last column entry the text runs over.
    int PaintCellText(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry, int lastColEntry,
                      const xlsPixelRect& rect, const xlsCell* cell, const xlsSSFormat* format, bool merged);
    // The text of a cell left of the first painted entry (or right of the last) that runs
    // into it; the last column entry it runs over.
    int PaintEnteringText(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry, int lastColEntry,
                          const xlsPixelRect& rect, int32_t lastUsed, bool fromLeft);
    // Fills of the entries first to last a text runs over (all but the one already filled),
    // and the gridlines between them painted out.
    void ClearPassedCells(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom, int first, int last,
                          int filled);
    // The gridline after `last` painted out when the text from the column entry runs on past it
    // within the pane.
    void ClearGridlineOnward(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom, int colEntry, int last,
                             int32_t textRight);
    // The gridline at the column entry's end painted out, unless the next column is filled.
    void ClearGridlineAfter(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom, int colEntry,
                            int32_t nextCol);
    // The laid-out text of the cell inside the clip: its rich text in the cell's rectangle,
    // else the buffer at the text's place.
    void DrawShownText(const xlsCell* cell, const xlsSSFormat* format, const CellText& text, const xlsPixelRect& rect,
                       const xlsPixelRect& clip);
    // A rich text's width at the zoom, as its lines lay it out.
    int32_t RichTextWidth(const xlsCell* cell, const xlsSSFormat* format);
    bool PaintMerged(int32_t row, int rowEntry, int lastRowEntry, int colEntry, int lastColEntry, int32_t col);
    xlsPixelRect CellRect(int rowEntry, int colEntry);
    int SkipEmpty(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry, bool paint);
    xlsPixelRect MergedRect(const xlsTRange& range, int rowEntry, int colEntry);
    // The header cell of one row or column entry, in its selected look or its plain one.
    // The colour of a header's edge lines: dark when it shows selected.
    int32_t LineColour(bool selected) const;
    void PaintHeaderCell(const xlsCharBuffer& label, const xlsPixelRect& cell, bool isRow, bool selected,
                         const xlsPixelRect& clip);
    // The borders of a row outside the painted ones, placed at (top, bottom).
    void SideOfNeighbour(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject, int32_t col, int32_t left,
                         int32_t right, bool itsRightSide);
    // The borders of a row beside the painted ones; a merged range there only when it does
    // not reach the painted row next to it, which draws it otherwise.
    void NeighbourRowBorders(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry,
                             int32_t paintedRow);
    // Pixels of the indexes first to last, whole runs of one size at a time.
    static int32_t SizeBetween(xlsSizer& sizer, int32_t first, int32_t last);
    void DrawBorderOf(const xlsSSFormat* format, const xlsPixelRect& rect, bool drawLeft, bool drawRight);
    // Cuts the entry range to the frozen part or the scrolling part of the list.
    static void PaneEntries(xlsRCList& list, bool scroll, int& first, int& last);
    void FillRun(const xlsPixelRect& rect, int32_t colour);
    // ---- drawing objects ----
    bool IsFrozen(bool rows, int32_t index) const;
    // How far the first scrolling row (column) has moved from its unscrolled place.
    int32_t ScrollShift(bool rows);
    // An anchor edge in view pixels, the first at or past it: the index's start plus the
    // offset into it.
    int32_t EdgePos(bool rows, int32_t index, uint16_t offset, bool absolute);
    xlsPixelRect ObjectRect(const xlsGRObject* object, bool frozenRows, bool frozenCols);
    xlsPixelRect AnchorRect(const xlsGRObject* object, bool frozenRows, bool frozenCols);
    // What the object's drawing may touch about its (turned) bounds: the part of the sheet its
    // outline reaches and its stroke's margins past that.
    xlsPixelRect DrawingReach(xlsGRObject* object, const xlsPixelRect& bounds);
    // Whether any laid-out index lies between first and last.
    static bool AnyShown(xlsRCList& list, int32_t first, int32_t last);
    void AnchorThroughPixels(xlsGRObject* object);
    int32_t LastEnd(bool rows);
    // ---- the recalculation repaint ----
    // A changed span of one row, in pixels: empty while start > end.
    struct DirtySpan {
        int32_t start = INT32_MAX;
        int32_t end = INT32_MIN;
    };
    struct RecalcPane {
        int firstCol = 0;
        int lastCol = -1;
        int32_t left = 0;
        int32_t right = -1;
    };
    // Saves the formula result before; after, whether it differs from the saved one and
    // whether either is a text.
    bool RecalcChanged(const xlsCell* cell, bool afterRecalc, bool& text);
    void CheckRecalcRow(xlsSSView* view, bool afterRecalc, int rowEntry, const RecalcPane& pane);
    // The nearest value or formula cell of the row in a shown column beyond the pane, left
    // (or right) of the column, as far as a text may reach; -1 when none.
    int32_t NeighbourSource(const xlsRow* row, int32_t col, int32_t lastUsed, bool leftwards);
    // The first pixel after the last value cell before the entry, the pane's left without one.
    int32_t AfterValueBefore(const xlsRow* row, int entry, const RecalcPane& pane);
    // The start of the next value cell's column after the entry, the pane's right + 1 without one.
    int32_t NextValueStart(const xlsRow* row, int entry, const RecalcPane& pane);

    // Owns the chain of object views from the head on.
    struct ObjViewList {
        xlsGRObjView* head = nullptr;
        ObjViewList() = default;
        ObjViewList(const ObjViewList&) = delete;
        ObjViewList& operator=(const ObjViewList&) = delete;
        ~ObjViewList();
    };

    int ZoomedRes(int dpi) const { return (m_zoom * dpi + 50) / 100; }

    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;
    xlsSheetViewInfo* m_viewInfo = nullptr;
    xlsWindowDC* m_dc = nullptr;
    int m_zoom = 100;
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_zoomedDpiX = 0;
    int m_zoomedDpiY = 0;
    bool m_showGridLines = true;
    bool m_showColHeaders = true;
    bool m_showRowHeaders = true;
    bool m_headersShowSelection = true;
    bool m_panning = false;
    xlsPixelRect m_bounds;
    xlsViewSizer m_rowSizer;
    xlsViewSizer m_colSizer;
    xlsRCList m_rows;
    xlsRCList m_cols;
    xlsFormatBuffer m_buffer;
    int m_paintedRows[2] = {0, -1};
    int m_paintedCols[2] = {0, -1};
    ObjViewList m_objViews;
    bool m_objsNeedLayout = true;
    bool m_objsVisible = true;
    int32_t m_objectsLastRC[2] = {0, 0};
    // Reused from check to check, never shrunk: the cursor walks it.
    std::vector<std::unique_ptr<xlsSaveValue>> m_savedValues;
    size_t m_saveCursor = 0;
};
