// The sheet view: one workbook with one current sheet in a window of view pixels. It keeps
// its own copies of the book's and the sheet's view settings, owns the painter, and answers
// the geometry (cells to pixels and twips) others ask of the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_tab_view.h"

class xlsBRegion;
class xlsBook;
class xlsSelection;
class xlsSheet;
class xlsSSFormat;
class xlsWindowDC;
class xlsController;
class xlsMouser;
class xlsViewListener;

// A client rectangle: x, y, width and height in view pixels.
struct xlsViewBounds {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The same area as inclusive edges.
    xlsPixelRect pixels() const { return {x, y, x + width - 1, y + height - 1}; }
};

// What the user interface reads of the selection to draw its handles.
struct xlsSelectionReport {
    enum Kind {
        kNothing = 0,
        kCells = 1,
        kPicture = 5,
        kObject = 6,
        kShape201 = 8,
        kLine = 9,  // the rectangle from the line's start to its end
        kWholeRows = 11,
        kWholeCols = 12
    };
    enum PointKind {
        kHeaderHandle = 1,
        kAutoFillHandle = 4,
        kCellAreaCorner = 5,
        kFillHandle = 6,
        kHeaderHandleHidden = 7
    };
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        int kind = 0;
    };
    xlsPixelRect rect{0, 0, -32767, -32767};
    int32_t objectWidth = 0;  // millimetres, of a selected drawing object
    int32_t objectHeight = 0;
    int32_t kind = kNothing;
    int pointCount = 0;
    Point points[2];
};

// What the next paint takes from the last frame after a scroll: the content moved by
// (dx, dy) pixels (negative: towards the left or the top), the strips it newly shows, and
// the parts that move.
struct xlsPaintInfo {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
    xlsPixelRect horizontalStrip{0, 0, -32767, -32767};
    xlsPixelRect verticalStrip{0, 0, -32767, -32767};
    xlsPixelRect cellSource{0, 0, -32767, -32767};
    xlsPixelRect horizontalSource{0, 0, -32767, -32767};
    xlsPixelRect verticalSource{0, 0, -32767, -32767};
    xlsPixelRect colHeaderSource{0, 0, -32767, -32767};
    xlsPixelRect rowHeaderSource{0, 0, -32767, -32767};
    std::vector<xlsPixelRect> fixedRects;
    void init() { *this = xlsPaintInfo(); }
    bool isPending() const { return dx != 0 || dy != 0; }
};

// The selection's pixel regions in the view: lists of rectangles, corners included.
struct xlsSelectionRgn {
    std::vector<xlsPixelRect> fill;
    std::vector<xlsPixelRect> frame;
    xlsPixelRect fillHandle;    // empty without one
    xlsPixelRect headerHandle;  // empty without one
    xlsPixelRect bounds{0, 0, -32767, -32767};
    xlsTRange unionRange;
};

// The cell a formula being edited picked from the sheet: none until one is picked.
struct xlsF1Cell : public TqBase {
    BString text;
    int32_t sheet = -1;
    int32_t row = -1;
    int32_t col = -1;
    void init()
    {
        text = BString("");
        sheet = -1;
        row = -1;
        col = -1;
    }
};

// The book's changes not yet shown: what changed (the book's change flags, two words) and
// where, as the sheets, rows and columns they span.
struct xlsChangeRecord {
    static constexpr int32_t kNoSheet = 0x8000;
    static constexpr int32_t kNoRow = 0x100000;
    static constexpr int32_t kNoCol = 0x4000;
    static constexpr int32_t kNoEnd = -2;
    int32_t flags = 0;
    int32_t flags2 = 0;
    int32_t sheet1 = kNoSheet;
    int32_t row1 = kNoRow;
    int32_t col1 = kNoCol;
    int32_t row2 = kNoEnd;
    int32_t col2 = kNoEnd;
    int32_t sheet2 = kNoEnd;
    void reset() { *this = xlsChangeRecord(); }
    // The flags added and the span widened to take in the other's.
    void merge(const xlsChangeRecord& other);
};

class xlsSSView : public xlsTabView, public xlsBookListener {
public:
    static constexpr int32_t kHandleSize = 51;
    static constexpr int32_t kHeaderHandleOffset = 4;
    static constexpr int32_t kFrameWidth = 3;

    // The palette colour of the window's frame.
    static constexpr int32_t kFrameColour = 4;

    explicit xlsSSView(xlsBook* book);
    xlsSSView(const xlsSSView&) = delete;
    xlsSSView& operator=(const xlsSSView&) = delete;
    ~xlsSSView() override;

    // The view's model.
    xlsBook* getBook() const;
    xlsSheet* getSheet() const { return m_sheet; }
    // A sheet index past the end binds the last sheet. Binding another sheet with
    // forceBookViewInfo takes the book's view settings anew too.
    void setBook(xlsBook* book, int sheetIndex, bool forceBookViewInfo = false);
    void setSheet(xlsSheet* sheet);
    // A new book keeps nothing of the last (no sheet, no settings) until setBook binds a
    // sheet of it.
    void setModel(xlsBook* book);
    // The sheet of that index becomes current and the listeners hear of it.
    void setCurrentTab(int index);
    int getCurrentTab() const override;
    int getTabCount() const override;

    // ---- the sheets as tabs (xls_ss_view_tabs.cpp); an index without a sheet is no tab ----
    // The sheet's name; empty for no tab.
    BString getTabText(int index) const override;
    void setTabText(int index, const BString& name);
    // Asks the window for a new name of the current sheet; an empty answer keeps the old.
    void renameTab() override;
    bool isTabSelected(int index) override;
    void setTabSelected(int index, bool selected);
    int getNrSheetsSelected();
    // Only that sheet stays selected.
    void selectOneSheet(int index);
    // The book view's show-tabs setting.
    int getShowTabs() override;
    // The current sheet (the book view's when there is none) kept within the book, alone
    // selected, and bound again.
    void fixupCurrentSheet();

    // ---- view listeners and the kept image (xls_ss_view_listeners.cpp) ----
    // Told in the order they came; not owned.
    void addViewListener(xlsViewListener* listener);
    void notifyViewUpdate();
    // The listeners hear of a change only when the book changed since they last did.
    void flushModifiedEvents();
    // After the listeners heard of a change the kept frame no longer serves: 2, paint it.
    int changeBufferImage();

    // ---- the book's changes (xls_ss_view_changes.cpp) ----
    // Change flags: 0x0F the sheets or the view settings (1 the book anew, 4 its sheets),
    // 0x20 cells, 0x40 columns, 0x100 the selection; the second word says more of them.
    static constexpr int kChangedBook = 0x01;
    static constexpr int kChangedSheets = 0x04;
    static constexpr int kChangedLayout = 0x0F;
    static constexpr int kChangedCells = 0x20;
    static constexpr int kChangedColumns = 0x40;
    static constexpr int kChangedRows = 0xE0;
    static constexpr int kChangedSelection = 0x100;
    // The change with no place: every sheet, row and column.
    void modified(int flags, int flags2) override;
    // Reacts at once to what changes the sheet or its settings, and keeps the rest for
    // updateGUI; a change that arrives while the view reacts to another is only kept. The
    // span comes as the book sends it: the first sheet, row and column, then the last ones.
    void modified(int flags, int flags2, int sheet1, int row1, int col1, int sheet2, int row2, int col2) override;
    // Shows what the kept changes need, follows the window's active state and brings the
    // selection, the scroll limits and the listeners up to date. Not re-entrant.
    void updateGUI();
    // updateGUI when the window next lets the view update.
    void updateGUILater();
    const xlsChangeRecord& getPendingChange() const { return m_pendingChange; }
    // The cell a formula being edited picked.
    xlsF1Cell& getPickedCell() { return m_pickedCell; }

    xlsBookViewInfo* getBookViewInfo();
    xlsSheetViewInfo* getSheetViewInfo();
    void invalidateSheetViewInfo();
    // The book's view settings made anew from the book at the next read, the sheet's too.
    void invalidateBookViewInfo();
    // The current sheet is the book view's current and a selected one; the selected-sheet
    // list no longer than the book.
    void fixupBookViewInfo();
    void invalidatePainter();
    // Null without a current sheet.
    xlsSheetPainter* getPainter();
    int32_t getTopRow();
    int32_t getLeftCol();
    // The window's place: sets the painter's bounds (inset by one pixel when framed).
    void setBounds(const xlsViewBounds& bounds);
    const xlsViewBounds& getClientRect() const { return m_client; }
    // The window's bounds taken as the view's (the edit bar, kept by the edit bar's owner,
    // takes no part of them).
    void layoutView() override;
    bool isBorder();
    // The window rectangle and scroll position written back to the book and sheet (twips of
    // the window at 15 a pixel), and which drawing objects are selected.
    void saveViewInfo();
    // The sheet's drawing objects marked selected exactly when the selection holds them.
    void saveGRSelections();
    // This view's book becomes a copy of the other view's (when that is another book); the
    // view shows the sheet the copy names current.
    void copyAll(xlsSSView* other);
    // The sheet, its settings and its drawing objects dropped unread, and the sheet of the
    // same number (or the last) bound anew.
    void sheetsReplaced() override;
    // Before the book is emptied: the edit is cancelled, no drawing object stays viewed or
    // selected.
    void prepareToClearBook();
    // The controller's pointer handler of the moment; null without a controller.
    xlsMouser* getMouser() const;

    // ---- painting ----
    bool startPaint(xlsWindowDC* dc, bool checkLayout);
    void endPaint();
    void paint(xlsWindowDC* dc, int32_t x, int32_t y, int32_t w, int32_t h);

    // ---- scrolling (xls_scrolling.cpp); the next paint moves what it can of the last frame ----
    bool panningScroll(int32_t dx, int32_t dy);
    // By whole rows and columns: with an absolute flag to the first index less the delta,
    // else one on for a negative delta and one back for a positive one.
    bool panningScroll(int32_t dx, int32_t dy, bool absoluteX, bool absoluteY);
    // Whole rows or columns (types of xlsSheetPainter::scrollList); with invalidateAll the
    // whole window paints again.
    bool scroll(bool vertical, int type, int32_t index, bool layoutNow, bool invalidateAll = false);
    // Auto-scroll while the mouser drags at (x, y): a row or column a call past the window's
    // edge, back to the start when the drag leaves a frozen pane; nothing while panning.
    void checkScroll(const xlsMouser* mouser, int32_t x, int32_t y);
    // The adapters here make no scrollbars: nothing to answer.
    static void scrollbarChanged() {}
    // Scrolls so that the cell shows whole; false when it already did.
    bool showCell(int32_t row, int32_t col);
    bool showActiveCell();
    bool showActiveCellWithoutException() { return showActiveCell(); }
    // Lays the lists out after their first index changed and moves the last frame by what
    // the content travelled; the first snaps to whole rows and columns.
    bool scrollAndLayout();
    bool offsetScrollAndLayout();
    // The lists' last scroll indexes taken as the scroll position.
    void setScrollValue();
    void invalidScrollPos();
    // Records a move of the content for the next paint (xls_scroll_repaint.cpp).
    void scrollWindow(int32_t dx, int32_t dy);
    const xlsPaintInfo& getPaintInfo() const { return m_paintInfo; }
    // Whether the last paint moved the frame before it and painted only the new strips.
    bool isFrameMoved() const { return m_frameMoved; }
    // The next paint paints everything.
    void invalidateFrame();

    // ---- invalidation (xls_ss_view_invalidate.cpp); the window hears of each rectangle ----
    // The rectangles (view pixels) to paint again, kept inside the client rectangle; the
    // next updateView paints them.
    void invalidate(int32_t x, int32_t y, int32_t w, int32_t h);
    void invalidate(const xlsPixelRect& rect);
    // The whole client rectangle.
    void invalidate();
    const std::vector<xlsPixelRect>& getInvalidRects() const { return m_invalidRects; }
    // The range's cells grown by 3 pixels a side, kept off the headers.
    void invalidateRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2, bool frozenRows, bool frozenCols);
    // The rows across every laid-out column, from the window's left edge or after the row
    // header, grown by 3 pixels up and down and kept below the column header.
    void invalidateRows(int32_t first, int32_t last, bool fromLeftEdge);
    // Every row laid out again and painted: the whole band below the column header.
    void invalidateRows();
    // The cells: everything right of the row header and below the column header.
    void invalidateCells();
    // Everything laid out and painted again.
    void invalidateAll();
    // The scroll position to be taken again; with relayout both lists laid out from the start.
    void ScrollPosInvalid(bool relayout);
    // Paints what was invalidated and forgets it.
    void updateView(xlsWindowDC* dc);
    // Null when nothing is shown or repainted; with the painter to be made or laid out again
    // the whole view is invalidated, and null too.
    xlsSheetPainter* getPainterForInvalidating();
    // Around a recalculation: the results shown are kept before it, and the rows' spans
    // whose shown results changed are invalidated after it.
    void startRecalc() override { checkRecalcChanges(false); }
    // An object of the current sheet changed (moved, deleted, restored): with layoutChanged
    // the painter lays its objects out again, a deleted object leaves the selection, and its
    // place is painted again. The sheet's form does it for every object shown, and with
    // selectionChanged clears the selection's objects first.
    void invalidateObject(xlsGRObject* object, bool layoutChanged, bool selectionChanged) override;
    void invalidateObjects(xlsSheet* sheet, bool layoutChanged, bool selectionChanged) override;
    void endRecalc() { checkRecalcChanges(true); }
    void endRecalc(bool) override { endRecalc(); }
    void checkRecalcChanges(bool afterRecalc);

    // ---- selection (xls_selection_highlight.cpp) ----
    void calcSelectionRgn();
    void updateSelection() { calcSelectionRgn(); }
    void checkSelection() { calcSelectionRgn(); }
    void getRgn(xlsSelection* selection, xlsSelectionRgn& region, bool withFrame, bool allowFill, bool excludeActive);
    bool isVisibleCellSelection(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
    const xlsSelectionRgn& getSelectionRgn() const { return m_selectionRgn; }
    // Builds the regions and the report, and hands the report to the sink.
    void paintSelections(xlsWindowDC* dc, int32_t x, int32_t y, int32_t w, int32_t h);
    const xlsSelectionReport& getSelectionReport() const { return m_report; }
    void setSelectionReportSink(std::function<void(const xlsSelectionReport&)> sink) { m_reportSink = std::move(sink); }
    void setCellEditing(bool on) { m_cellEditing = on; }
    // The painter follows the panning bit.
    void setEditViewMode(int mode) override
    {
        xlsView::setEditViewMode(mode);
        m_painter.setPanning(isPanning());
    }
    // The overlay over the cells while panning; the view is in panning mode from then on.
    void paintFreezPanning(xlsWindowDC* dc);
    // The dragged border's line, inside the last rectangle invalidated.
    void paintResizeBar(xlsWindowDC* dc);
    // Set once any view painted a selection.
    static bool m_bInvokedBook;  // NOLINT: one flag for every view
    void setAutoFillMode(bool on) { m_autoFillMode = on; }

    // ---- state others read (xls_ss_view_state.cpp) ----
    // The window's active state, which the "while active" settings follow.
    bool isActive() const;
    // The sheet view's scrollbar settings: 1 shown, 2 while the window is active, else not.
    bool isShowHScrollbar() override;
    bool isShowVScrollbar() override;
    // Whether selections show now, by the same rule on their setting; a change paints the
    // selection's place again.
    bool updateShowSelections();
    void SetSelectionInvalid();
    bool isAutoFillMode() const { return m_autoFillMode; }
    // Modes 0 to 9, 101 and 102.
    static bool isValidMode(int mode);
    static bool isVirtualRows() { return false; }
    static bool isDBMode() { return false; }
    static void checkFileType() {}
    bool needsLayout();
    bool needsRowLayout();
    bool needsColLayout();
    // The lowest row and column the view scrolls to, and the last ones it scrolled to.
    int32_t getFirstScrollRow();
    int32_t getFirstScrollCol();
    int32_t getLastScrollRow();
    int32_t getLastScrollCol();
    // The number of selected ranges; 0 (error 35 reported) without any.
    int checkAtLeastOneSelection();
    int checkActiveCell() { return checkAtLeastOneSelection(); }
    // The active cell's format, or the sheet's for that place when the cell does not exist.
    const xlsSSFormat* getCurFormat();

    // ---- reference texts to the selection (xls_ss_view_regions.cpp) ----
    // The cells the reference text designates, read where the active cell is (the engine's
    // parse options in flags); null, error 7 reported, when it designates none of this book.
    std::unique_ptr<xlsBRegion> getRegion(const BString& text, int flags);
    // The text's region becomes the selection, its sheet the current one; false when the
    // text designates no cells of this book.
    bool setSelection(const BString& text, int flags);
    // The current sheet's print area (the defined name of that text) becomes the selection.
    bool setSelectionPrintArea(const BString& name);

    // ---- geometry ----
    // 0 not visible, 1 fully, 2 partly; -1 when painting cannot start.
    int rangeToPixels(xlsWindowDC* dc, int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out);
    // rangeToPixels in twips of the window (1440 a inch at the context's resolution).
    int rangeToTwips(xlsWindowDC* dc, int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out);
    // A range's rectangle in twips of the window: left and top, then width and height in
    // right and bottom; the visibility as rangeToPixels answers it.
    int objectPosToTwips(xlsWindowDC* dc, double row1, double col1, double row2, double col2, xlsPixelRect& out);
    // Twips of the window to a cell: -1 for a coordinate in a header.
    void twipsToRC(xlsWindowDC* dc, int32_t x, int32_t y, int32_t& row, int32_t& col);

private:
    xlsSheet* m_sheet = nullptr;
    std::unique_ptr<xlsBookViewInfo> m_bookViewInfo;
    std::unique_ptr<xlsSheetViewInfo> m_sheetViewInfo;
    xlsSheetPainter m_painter;
    bool m_painterInvalid = true;
    int m_paintNesting = 0;
    xlsWindowDC* m_paintDC = nullptr;
    xlsViewBounds m_window;
    xlsViewBounds m_client;
    xlsSelectionRgn m_selectionRgn;
    xlsSelectionReport m_report;
    std::function<void(const xlsSelectionReport&)> m_reportSink;
    bool m_cellEditing = false;
    bool m_autoFillMode = false;
    bool m_headerHandleOverHidden = false;
    // Whether the last report was made while a formula took a picked reference.
    bool m_reportedPicking = false;
    // The part of the asked rectangle the highlight may cover.
    xlsPixelRect HighlightArea(const xlsPixelRect& asked);
    // The ring round the range the formula being edited refers to on this sheet, when shown.
    std::vector<xlsPixelRect> ReferenceRing(const xlsController& controller);
    bool m_showSelections = true;
    std::vector<xlsViewListener*> m_viewListeners;
    int m_modificationsTold = 0;  // the book's modification count the listeners last heard
    bool m_imageDirty = false;
    xlsChangeRecord m_pendingChange;
    int m_modifiedSelectionDepth = 0;  // the first re-entrancy counter of modified
    int m_modifiedReactDepth = 0;      // the second
    int m_updateGUIDepth = 0;
    bool m_active = false;  // the window's active state updateGUI last saw
    xlsF1Cell m_pickedCell;
    // The reaction of modified to a change of sheets or view settings.
    void ReactToLayoutChange(int& flags, int flags2);
    // updateGUI's first step: the kept changes shown.
    void ShowPendingChange();
    // updateGUI's second: the workbook cache's active listener follows the window.
    void FollowActiveState();
    // A setting of 1 (shown), 2 (while the window is active) or another (not shown).
    bool ShownBySetting(int setting) const;
    std::vector<xlsPixelRect> m_invalidRects;
    xlsPixelRect m_lastInvalidRect;  // empty before the first

    void writeSelectionReport(const xlsWindowDC* dc);
    bool SelectRegion(const xlsBRegion& region);
    // The painter's row or column list when laid out since the painter was made; else null.
    xlsRCList* LaidOutList(bool rows);
    // The lowest index a list scrolls to, or the last one it scrolled to.
    int32_t ScrollLimit(bool rows, bool last);
    // The report of a selected drawing object; false without one.
    bool reportObject(const xlsWindowDC* dc, const xlsSelection* selection, xlsSelectionReport& report);
    // The report of selected cells, rows or columns.
    void reportCells(const xlsSelection* selection, xlsSelectionReport& report);

    // ---- the last frame, for scrolling (xls_scroll_repaint.cpp) ----
    struct ListPlace {
        int32_t first = 0;
        int32_t offset = 0;
    };
    void placesBeforeScroll(ListPlace& cols, ListPlace& rows);
    void afterScroll(const ListPlace& cols, const ListPlace& rows);
    // Copies the moved part of the last frame and paints the strips; false when the frame
    // cannot serve and everything must be painted.
    bool paintFromLastFrame(xlsWindowDC* dc, const xlsPixelRect& clip);
    void fillRedrawRects();
    // The part of the cells that scrolls both ways: after the headers and frozen panes.
    xlsPixelRect scrollingArea();
    // The frame just painted becomes the image the next scroll moves.
    void updateViewImage(xlsWindowDC* dc);
    ListPlace m_colsBefore;
    ListPlace m_rowsBefore;
    bool m_scrollPosInvalid = false;
    xlsPaintInfo m_paintInfo;
    std::vector<uint8_t> m_lastFrame;  // the device's bytes, row after row
    xlsPixelRect m_lastFrameRect;
    // The header and frozen-pane ends (columns', rows', columns', rows') and the header
    // labels' font height of the last frame.
    std::array<int32_t, 5> FrameEdges();
    std::array<int32_t, 5> m_lastEdges = {};
    bool m_frameValid = false;
    bool m_frameMoved = false;
};
