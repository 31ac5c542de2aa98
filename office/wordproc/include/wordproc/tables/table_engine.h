// The document's table engine: which table the caret or the marking is in (across the
// pieces of a table cut over pages), which cells are marked, and the caret, keys and pen
// inside tables. One lives in each document beside its command engine, which it reaches
// the document, the caret and the undo engine through.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "wordproc/undo_engine.h"

class CBCell;
class CBTable;
class CCaret;
class CCellDrawUnit;
class CCellList;
class CCmdEngine;
class CGrapAttrData;
class CRowShiftScope;
class CTableBorderInfo;
struct tagTableInitSet;
struct _tagGUIBORDERINFO;
class CDataTransfer;
class CFrameList;
class CUndoTableStructure;
class CUndoUnionCell;
struct CLocation;
class CEditorPainter;
class CFrame;
class CFrameSet;
class CLine;
class CMouse;
class CPage;
class CTableEngine;
class FennikDoc;
class TqDC;
class BPoint;

// A marking recorded so that it can be built again later (undo records hold one): per row
// entry the row over the chain, the first marked cell's place in it and how many follow.
class CCellMarkingInfo : public TqBase {
public:
    struct Row : public WpPoolObject {
        int32_t row = 0;
        int32_t firstCol = 0;
        int32_t cellCount = 0;
    };

    CCellMarkingInfo() = default;
    CCellMarkingInfo(const CCellMarkingInfo&) = delete;
    CCellMarkingInfo& operator=(const CCellMarkingInfo&) = delete;
    virtual ~CCellMarkingInfo();

    void initData();
    // 1, or 0 when memory is short (the record unchanged).
    int addInfo(int32_t row, int32_t firstCol, int32_t cellCount);
    const Row* entry(uint32_t i) const { return rows.at(i); }

    // One entry per marked row; 0 when nothing is marked or memory is short (left empty).
    int setCellMarkingInfo(CTableEngine* engine);
    // Every cell overlapping the marking rectangle, marked or not (border changes reach the
    // lines of the neighbours too); 0 as above.
    int setExpCellMarkingInfo(CTableEngine* engine);

    int32_t rowCount = 0;
    int32_t markState = 1;
    BVector<Row> rows;
};

class CTableEngine : public BObject {
public:
    // What a pen drag does (dragMode).
    enum DragMode { kDragNone = 0, kDragMarking = 1, kDragRowHeight = 2, kDragColumnWidth = 3 };
    // Marking kinds (dragState while marking), also what the frame-set builder is asked for.
    enum MarkKind {
        kMarkIdle = 0,
        kMarkStarted = 2,
        kMarkRectangle = 3,
        kMarkColumn = 4,
        kMarkRow = 5,
        kMarkOneCell = 6,
        kMarkWholeTable = 7
    };
    // getMarkingType's answers.
    enum MarkingType {
        kNoTable = 1,
        kCaretOnly = 2,
        kCellsMarked = 3,
        kColumnsMarked = 4,
        kRowsMarked = 5,
        kTableMarked = 6
    };
    // The directions isCaretZone is asked about.
    enum CaretZone {
        kZoneLeft = 2,
        kZoneRight = 3,
        kZoneUp = 4,
        kZoneDown = 5,
        kZoneHome = 6,
        kZoneEnd = 7,
        kZonePageUp = 8,
        kZonePageDown = 9
    };
    // The caret's marking indicator values the engine sets.
    static constexpr uint8_t kCaretMarkInCell = 2;
    static constexpr uint8_t kCaretMarkCells = 3;
    // The layout search's limit when a table frame is looked up by id or anchor.
    static constexpr int kSearchLimit = 2047;

    CTableEngine();
    ~CTableEngine() override;
    CTableEngine(const CTableEngine&) = delete;
    CTableEngine& operator=(const CTableEngine&) = delete;

    // ---- state (table_engine.cpp) ----
    // Back to the initial state; the id counter restarts at 0. The command engine binding
    // stays: the document set it and keeps it.
    void init();
    FennikDoc* getDocument() const;
    CCaret* getCaret() const;
    int createNewTableID();
    void setCellMark(int state);
    void resetCellMarkKeyOp() { keyMarkActive = 0; }
    bool hasCellMarking() const { return cellMarkState != 0; }

    // ---- current table (table_engine_current.cpp) ----
    void resetData();
    int setData(int32_t id, CFrame* tableFrame);
    int setCurTableData(CFrame* cellFrame);
    int setCurTableData(int32_t id);

    // ---- the chain of pieces (table_engine_chain.cpp) ----
    CBTable* getLinkedTable(CBTable* table, int previous) const;
    CBTable* getPrevTable(CBTable* table) const { return getLinkedTable(table, 1); }
    CBTable* getNextTable(CBTable* table) const { return getLinkedTable(table, 0); }
    CBTable* getFirstTable(CBTable* table) const;
    CBTable* getLastTable(CBTable* table) const;
    CCellList* getPrevCellList(CCellList* row) const { return neighbourCellList(row, true); }
    CCellList* getNextCellList(CCellList* row) const { return neighbourCellList(row, false); }
    // The row before or after, into the neighbouring piece at a piece's end.
    CCellList* neighbourCellList(CCellList* row, bool previous) const;
    int getRowOrderOfCellList(CCellList* row) const;
    int getRowNum(CCellList* row) const;
    int getRowNum(CBTable* table) const;
    static int getColNum(const CBCell* cell);
    CCellList* getCellListOfRow(CBTable* table, int n) const;
    CBCell* getCell(int row, int col) const;
    CBCell* getStartSplitCell(CBCell* cell) const;
    // A cell about to be freed (a cut cell's part joined into `kept`, or a piece's cell
    // going with it, `kept` null): what the engine holds of it moves to `kept`, and it
    // leaves the re-fit queue.
    void movePointersToPart(const CBCell* removed, CBCell* kept);
    CBCell* getEndSplitCell(CBCell* cell) const;
    static bool isCellTextFrameInTable(const CFrame* tableFrame, const CFrame* cellFrame);
    int checkLinkTable(CFrame* first, CFrame* second) const;
    void getCellDrawUnit(CCellDrawUnit& unit, CBCell* cell) const;
    void setCellUnit(CCellDrawUnit& unit, CBCell* cell) const;
    // Whether `a` comes before `b` in the document (earlier page; on one page the piece
    // anchored higher, then further left).
    bool isBeforeInDocument(const CBCell* a, const CBCell* b) const;
    // The cell's rectangle relative to its table frame's top-left.
    static BRect cellRectInTable(const CBCell* cell);
    // A piece's extent in the measure cells use (right - left, bottom - top); 0 without
    // its frame.
    static int32_t pieceWidth(const CBTable* piece);
    static int32_t pieceHeight(const CBTable* piece);

    // ---- marking (table_engine_marking.cpp) ----
    int markOneCell(CBCell* cell);
    int markHorizontalCells(CBCell* start, CBCell* end = nullptr);
    int markVerticalCells(CBCell* start, CBCell* end = nullptr);
    int markAllCell();
    int markCells(const CCellMarkingInfo* info);
    int insertCellsToFrameSetArray(BVector<CFrameSet>* sets, int kind);
    int updateMarkingRectForMergeTable();
    int updateCellMarkingForMergeTable();
    void makeMarkVerticalCellsInfo();
    void makeMarkHorizontalCellsInfo();

    // ---- the marking drag (table_engine_drag.cpp) ----
    int startMarking(TqDC* dc, CBCell* cell);
    int runMarking(TqDC* dc, CBCell* cell, int byKeys);
    int endMarking(TqDC* dc, CBCell* cell, int byKeys);

    // ---- painting the marking (table_engine_paint.cpp) ----
    int clearCellMarking(TqDC* dc);
    int clearOldCellMarking(TqDC* dc);
    void removeAllMarkingFrameSets(BVector<CFrameSet>* sets);
    int drawCellMarkRegion(TqDC* dc);
    int getUpdateCellMarkRegion(TqDC* dc, int32_t inflate);
    int createCellRegion(TqDC* dc, int32_t inflate);
    int getInvalidateRect(BRect& rect, BVector<CFrameSet>* sets, int32_t inflate) const;
    void redrawCellMarkArea() {}

    // ---- marking queries (table_engine_queries.cpp) ----
    int isMarkingRectangle() const;
    int getMarkingType() const;
    int isAllTableMarked() const;
    int isAllColumnMarked() const;
    int isAllRowMarked() const;
    int isCellMarkingArea(const CFrame* frame) const;
    int isCellLockOfMarking() const;
    int hasSplitCellOfMarking(BVector<CFrameSet>* sets) const;
    int getWorkRectFromMarkingCell(BRect& rect) const;
    int hasSameXPosCell(CFrameSet* set, const CFrame* cellFrame) const;
    int isResizeCellInMarkinArea(int32_t x, int32_t y, int kind) const;
    // Moving marked cells elsewhere is not offered: no unit, no move.
    void* getMoveCellUnit(CFrame*, int) const { return nullptr; }
    void moveCell(FennikDoc*, int, int, int) {}

    // ---- the caret in tables (table_engine_caret.cpp) ----
    CBCell* getCellOfCaret() const;
    CBCell* getCellOfNormalCaret() const;
    CBCell* setCaretOnTable();
    int setNormalCaret();
    void updateCurCellStatus();
    int caretGotoCell(int row, int col);
    int caretGotoCell(CBCell* cell);
    int isCaretZone(CBCell* cell, int direction) const;
    CBCell* getUpperSamePosCell(CCellList* row, CBCell* cell) const;
    CBCell* getDownSamePosCell(CCellList* row, CBCell* cell) const;

    // ---- caret moves between cells (table_engine_caret_moves.cpp) ----
    CBCell* leftCaret(CBCell* cell, int leave);
    CBCell* rightCaret(CBCell* cell, int leave);
    CBCell* upCaret(CBCell* cell, int leave) { return verticalCaret(cell, leave, true); }
    CBCell* downCaret(CBCell* cell, int leave) { return verticalCaret(cell, leave, false); }
    CBCell* homeCaret(CBCell* cell);
    CBCell* endCaret(CBCell* cell);
    CBCell* pageUpCaret(CBCell* cell) { return pageCaret(cell, false); }
    CBCell* pageDownCaret(CBCell* cell) { return pageCaret(cell, true); }
    // Up or down to the nearest row with a cell at the same x, or out of the table; to the
    // cell at the same x in the chain's first or last row.
    CBCell* verticalCaret(CBCell* cell, int leave, bool up);
    CBCell* pageCaret(CBCell* cell, bool down);

    // ---- keys in tables (table_engine_keys.cpp) ----
    int tablePreKeyDownProc(CEditorPainter* painter, int key);
    int tablePreCharProc(uint16_t ch, CCaret* caret);
    CBCell* cellMarkByKeyCode(TqDC* dc, int key);

    // ---- the pen in tables (table_engine_pen.cpp) ----
    CFrame* checkCellFrame(CPage* page, CFrame* tableFrame, const BPoint& point);
    int mouseProcOfTable(CEditorPainter* painter, TqDC* dc, FennikDoc* doc, int event, int32_t x, int32_t y,
                         int unused);
    int getMousePos(CPage* page, CBCell*& cell, int32_t x, int32_t y) const;

    // ---- inserting, deleting, merging and splitting cells (table_engine_insert.cpp,
    // table_engine_delete.cpp, table_engine_merge.cpp, table_engine_split.cpp,
    // table_engine_join.cpp, table_engine_grid.cpp) ----
    enum InsertKind { kInsertColumnsLeft = 0, kInsertColumnsRight = 1, kInsertRowsAbove = 2, kInsertRowsBelow = 3 };
    // canDeleteCell's answers.
    enum Deletable {
        kDeleteNothing = 0,
        kDeleteRowsOrColumns = 1,
        kDeleteRowsOnly = 2,
        kDeleteColumnsOnly = 3,
        kDeleteWholeTable = 4
    };
    // The most pieces a chain is walked over (pieces linked in a ring would loop).
    static constexpr int kMaxPieces = 4096;
    // Rows or columns `count` times the marked ones (kind an InsertKind); the new cells are
    // marked. 0 when refused or memory ran short (the table whole, what was made kept).
    int insertCell(int kind, int count);
    // The marked rows (0) or columns (1), or the caret cell's; the whole table when they are
    // all of it. 0 when refused.
    int deleteCell(int columns);
    int canDeleteCell();
    int deleteAllMarkingTable();
    // The marked band's cells out of the table (handed to `undo` when given, else freed); the
    // cell the caret goes to next.
    CBCell* deleteHoriCellList(CUndoTableStructure* undo);
    CBCell* deleteVertCells(CUndoTableStructure* undo);
    int mergeCell();
    // The marked cells merged into the first; the merged cell, or null. The cells taken in,
    // and the merged cell's empty paragraph, go to `undo` when given, else are freed.
    CBCell* processMergeCell(FennikDoc* doc, BVector<CFrameSet>* sets, CUndoUnionCell* undo);
    // The pieces after `first` up to `last` (null: the chain's last) joined into `first`.
    void mergeTableForEvent(CBTable* first, CBTable* last);
    int splitCell(int rows, int columns, int unused);
    // Empty copies of the cells a new row (below: under the reference cell's bottom, else at
    // its top) or column (the right or left edge) takes; with their sources. 0 when memory
    // is short (no copy left).
    int cloneRowCellList(CBCell* reference, bool below, std::vector<CBCell*>& sources, std::vector<CBCell*>& clones);
    int cloneColCells(CBCell* reference, int rightSide, std::vector<CBCell*>& sources, std::vector<CBCell*>& clones);
    // A table that filled its container before columns were put in is brought back to its
    // former width.
    void resetInsertColCellPos(CBTable* table, const BRect& before, BObject* undo);
    CCellList* pruneRows(CBTable* table, CCellList* row);
    void addAllToArrangeCells(CBTable* table);
    int updateLogicalRowColPos(int cleanUp);
    void setLogicalCellUnit(CCellDrawUnit& unit, CBCell* cell) const;
    int getLogicalCellColPos(CBCell* cell, int& first, int& last) const;
    int getLogicalCellRowPos(CBCell* cell, int& first, int& last) const;
    // A cell's top and height down the whole chain (later pieces below the earlier ones, a
    // first part with all its parts), and a piece's top in it.
    int32_t getChainTopOfPiece(CBTable* piece) const;
    int32_t getChainTopOfCell(const CBCell* cell) const;
    int32_t getChainHeightOfCell(CBCell* cell) const;

    // ---- creating tables, copying and pasting cell ranges (table_engine_create.cpp,
    // table_engine_cell_range.cpp) ----
    // A table of the new-table fields anchored at the caret: 0 done (or nothing to do), 2
    // refused.
    int createTable(FennikDoc* doc, int status, int addLineBreak);
    // 0 done, 2 bad input, else the builder's error; `addLineBreak` in: wanted, out: added.
    int createAnchoredTable(FennikDoc* doc, int32_t id, int rows, int columns, int widthMode, int heightMode,
                            int32_t width, int32_t height, CLocation& location, int& addLineBreak);
    CFrame* createSpecialTableFrame(FennikDoc* doc, CPage* page, int32_t id, const BRect& rect, int rows, int columns);
    // The application's settings for new tables (cell margins, borders), or the built-in ones.
    static const tagTableInitSet& TableDefaults();
    // The marked cells copied, with text, into a new rectangular table (the caller's);
    // `united` their union. Null without a marking or when memory is short.
    CBTable* createTableFromCellRange(FennikDoc* doc, BRect& united, CDataTransfer* transfer);
    int createDataXferTable(FennikDoc* doc, CFrameList* frames, CDataTransfer* transfer);
    int pasteCellsFromDataXfer(FennikDoc* doc, CBTable* source);
    // The marked cells' texts taken out, with the bookmarks and frames they hold, into a
    // clearing record (2006) stored in the history (dropped when undo is off): 1, or 0 with
    // every cell and the history as they were.
    int clearMarkedCellText();
    // A cell paste stopped after its texts went in taken back: when the history grew past
    // `historyBefore` by the paste's clearing record, the cells get their texts back and
    // the record leaves the history. The cells stay queued for their next fitting.
    void takeBackCellPaste(int historyBefore);
    int pasteCellRange(CBTable* source);
    // The document's table frame of that id, or null.
    CFrame* findTableFrame(int32_t id) const;
    // The caret's paragraph attributes without its indents, and (as the settings ask) its
    // character attributes, given to every cell's text.
    void takeCaretAttributes(FennikDoc* doc, CBTable* table);

    // ---- cell borders, fills and the border dialog (table_engine_borders.cpp,
    // table_engine_border_commands.cpp) ----
    // changeTableAttr's kinds.
    enum QuickKind { kQuickLineStyle = 5, kQuickLineWidth = 6, kQuickFillColour = 7, kQuickLineColour = 8 };
    // The look of the cells: a new record (the caller's), null for no cells or no memory.
    CTableBorderInfo* getCellBorderDlgParam(BVector<CFrameSet>* sets, uint32_t& availability) const;
    CTableBorderInfo* setCellBorderDlgParam(BVector<CFrameSet>* sets) const;
    // The record applied to the cells and the lines their neighbours share; 0 when a
    // diagonal or fill record could not be made (the rest applied).
    int setAttCell(BVector<CFrameSet>* sets, const CTableBorderInfo& info);
    int SetCellBorderProperty(uint32_t flags, uint32_t styles, uint32_t leftColour, uint32_t rightColour,
                              uint32_t topColour, uint32_t bottomColour, uint32_t innerVerticalColour,
                              uint32_t innerHorizontalColour, uint32_t fillColour);
    int getBorderProperty(_tagGUIBORDERINFO& gui);
    int getCellStyle(uint32_t& fill, uint32_t& colour, uint32_t& unused, uint32_t& availability, int& style);
    int changeTableAttr(int kind, int32_t value);
    int processAttOfCellLine(int kind, int32_t value);
    int processColorOfCellFill(uint32_t colour);
    static void setBorderLineStyle(CTableBorderInfo& info, const int32_t widths[6], uint32_t style, uint32_t colour);
    static void setBorderLineType(CTableBorderInfo& info, uint32_t bits);
    static void setCellColor(CTableBorderInfo& info, uint32_t colour);
    // The unmarked cells across the block's top, bottom, left and right edges.
    void getXRangeUpperCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const;
    void getXRangeDownCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const;
    void getYRangeLeftCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const;
    void getYRangeRightCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const;
    int setGrapAttr(const CGrapAttrData* attributes, const CGrapAttrData* previous);
    CGrapAttrData* getGrapAttrData() const;
    int clearMarkedCellEquation();

    // ---- cell sizes, resize drags and re-fitting (table_engine_refit.cpp,
    // table_engine_resize_drag.cpp, table_engine_resize_bounds.cpp,
    // table_engine_column_moves.cpp, table_engine_cell_sizes.cpp,
    // table_engine_resize_handle.cpp) ----
    // Rows are at least this high while dragged; a boundary keeps cells this wide (and
    // this wide beside a marked block).
    static constexpr int32_t kLeastDraggedRow = 60;
    static constexpr int32_t kLeastCellWidth = 120;
    static constexpr int32_t kLeastBlockNeighbour = 30;
    // The queued cells as tall as their text, the cells below moved; with `redraw` the
    // first queued cell's table is redrawn. The queue is emptied.
    void adjustVerticalRedrawTable(int redraw, int unused);
    // The unfitted cell queued with the others once it is found in the current table.
    void queueUnfittedCell();
    // The cell queued for re-fitting once (a short heap leaves it un-queued).
    void queueArrangeCell(CBCell* cell);
    void refreshOneCell(CBCell* cell, int redraw);
    // One queued cell's re-fit: fitted to its text when it may grow, else laid out again.
    static void refitQueuedCell(FennikDoc* doc, CBCell* cell);
    // The text boxes and cells an anchored frame stands in, outwards, fitted again.
    void resizeParentFrame(FennikDoc* doc, CFrame* frame);
    // Every table of the document's object list not fitted since it was read.
    void resizeTables();
    // The drag of a row's bottom (dragMode 2) or a column's right edge (3): its bounds
    // at pen down, the XOR line following the pen, the change at pen up (1 when done).
    void startResize(CEditorPainter* painter, CPage* page, CBCell* cell, int drawLine);
    int runResize(CEditorPainter* painter, TqDC* dc, int32_t x, int32_t y);
    void drawResize(TqDC* dc, CPage* page);
    int endResize(CEditorPainter* painter, int32_t x, int32_t y, int lineDrawn);
    // Control and an arrow key: the marked end cell's row or column by one millimetre.
    int resizeCellWithCtrlKey(CEditorPainter* painter, int key);
    // The marked block's resize handle.
    int isCellResizeArea(CMouse& mouse);
    int canRightResizeCellWidth();
    void SetGuiObjectPt();
    // The bounds of the column boundary at the cell's right edge, page twips.
    int getResizeMostStartPos(CBCell* cell);
    int getResizeMostEndPos(CBCell* cell);
    int getCtrlCellXPos(int32_t tableRight, int32_t edge, int32_t distance) const;
    // Column moves of the current table's boundary at resizeOrgPos, in every piece.
    void changeCellXPosition(int32_t distance);
    void changeShiftCellXPosition(int32_t distance);
    void changeCtrlCellXPosition(int32_t distance);
    void changeMarkingCellXPosition(int32_t distance);
    // Sizes asked for by other callers (the HTML reader, pasting): the width given
    // (kind 0), at least (1) or exactly (2) what the texts on the boundary need.
    int changeCellXPosition(CBCell* cell, int32_t width, int kind);
    void changeShiftCellXPosition(CBCell* cell, int32_t width);
    void expandCellWidth(CBCell* cell, const BRect& rect);
    int changeCellYPosition(CBCell* cell, int32_t height);
    // Measuring texts of cells.
    int getCellContentsWidth(CBCell* cell, int32_t wanted);
    int get_CellMaxContentsWidth(CBCell* cell);
    int getAvrWidthOfCells(CBCell* first, CBCell* last, int& count);
    // Whether the cell's row may grow by `distance` where its table stands.
    int getLimitedHeightDisp(FennikDoc* doc, CPage* page, CBCell* cell, int32_t distance);
    // The height a piece of the table may take where its anchor stands, and in the frame
    // its text goes on in; 0 when either is not found.
    int getBaseAssignHgt(FennikDoc* doc, CBTable* table, int32_t& height, int32_t& nextHeight);

    // ---- state (every field the engine keeps, in order) ----
    CCmdEngine* cmdEngine = nullptr;
    CBTable* curTable = nullptr;
    int32_t curTableId = -1;
    int32_t cellMarkState = 0;
    int32_t tableIdCounter = 0;
    int32_t newTableRows = 0;
    int32_t newTableCols = 0;
    int32_t newTableId = -1;
    int32_t dragMode = kDragNone;
    int32_t dragState = kMarkIdle;
    int32_t resizeScope = 0;
    int32_t resizeKeyMode = 0;
    int32_t resizeOrgPos = 0;
    int32_t resizeCurPos = 0;
    int32_t resizeMinPos = 0;
    int32_t resizeMaxPos = 0;
    CPage* resizePage = nullptr;
    CBCell* resizeCell = nullptr;
    CBCell* resizeAnchorCell = nullptr;
    CBCell* markStartCell = nullptr;
    CBCell* markEndCell = nullptr;
    int32_t newTableWidthMode = 0;
    int32_t newTableHeightMode = 0;
    int32_t newTableWidth = 0;
    int32_t newTableHeight = 0;
    uint8_t keyMarkActive = 0;
    CBTable* markFirstTable = nullptr;
    CBTable* markLastTable = nullptr;
    // Cells queued for re-fitting and redraw; not owned.
    BVector<CBCell> arrangeCells;
    // A cell whose fitting to its changed text the engine's stop or a short heap cut short;
    // not owned. Fitted at the next settling (adjustVerticalRedrawTable).
    CBCell* unfittedCell = nullptr;
    // One set per marked row, in row order, of that row's marked cell frames left to right;
    // the sets are the engine's, the frames the cells'.
    BVector<CFrameSet> markFrameSets;
    // Table twips: x from the table frame's left, y from the top of the frame of the piece
    // the rectangle's top (or bottom) lies in.
    BRect markRect;
    BArray<uint32_t> logicalRowPos;
    BArray<uint32_t> logicalColPos;
    uint8_t noTableRedraw = 0;
    // The innermost settling's row shifts; not owned.
    CRowShiftScope* rowShifts = nullptr;
    // Cell frames moved because a row above them changed height: the work a settling does.
    uint64_t movedRowFrames = 0;
    // Rows of table pieces fitted again after a cut moved them on or a join brought them
    // back, and rows cut at a frame's end: the work a table's layout does over its pages.
    uint64_t pieceRowsRelaid = 0;

    // The table laid out again through its anchor (a free table only repainted); the undo
    // records of structural edits lay out what they give back the way the commands do.
    void relayoutTable(CBTable* table);
    // Every reference the engine keeps to the cell dropped, before it leaves the table.
    void forgetCell(const CBCell* cell);

private:
    // The row line under the cell moved by `distance`, a shrink limited by the texts on
    // it (the cells ending on it giving what the cells spanning it hold back); with
    // `setHeights` the grown cells keep their new height as their set height.
    int moveRowLine(CBCell* cell, int32_t distance, bool setHeights);
    // The marking's frame sets deleted, the state left as it was.
    void dropMarkFrameSets() { removeAllMarkingFrameSets(nullptr); }
    // The two cells in document order.
    void orderByDocument(CBCell*& first, CBCell*& second) const;
    // The first and last piece and the rectangle from the start and end cell; false
    // without a start cell.
    bool markRectFromEnds();
    // A row, column or table marking's start: the ends and the current table set, an older
    // marking cleared; false for a cell outside a table. Its end: built, its rectangle taken
    // from its cells, painted; 0 when nothing was built.
    bool beginMarkingFrom(CBCell* start, CBCell* end);
    int showWholeMarking(int kind);
    // The rectangle grown to the cell: left and right always, the top with a cell of the
    // first piece, the bottom with one of the last.
    void widenMarkRect(const CBCell* cell);
    // The frame appended to the row's set, the set made and appended first when there is
    // none yet; false when memory is short.
    static bool appendToRowSet(BVector<CFrameSet>& sets, CFrameSet*& rowSet, CFrame* frame);
    // The painter's drawing context, or null.
    TqDC* viewDC() const;
    bool isFrameShown(const CFrame* frame) const;
    void shownFramesOf(const BVector<CFrameSet>& sets, std::vector<CFrame*>& out) const;
    // Each frame's screen rectangle inverted, or without a context invalidated.
    void paintFrames(TqDC* dc, const std::vector<CFrame*>& frames, int32_t inflate) const;
    BRect screenRectOf(const CFrame* frame, int32_t inflate) const;
    // A piece whose table frame is anchored in the text (only those are cut into pieces).
    bool isAnchoredPiece(const CBTable* piece) const;
    // A shown caret hidden or a text selection erased; the caret's state none.
    void takeCaretOff();
    // The caret on the cell's first line at 0, or its last line at the last place
    // (character count - 1); false without such a line.
    bool putCaretInCell(CBCell* cell, bool atEnd);
    // Caret moves' steps (table_engine_caret_moves.cpp): the command engine's remembered
    // x taken from the caret when unset; the caret at the place of a line nearest x.
    void rememberCaretX();
    bool putCaretAtX(CLine* line, int32_t x, bool fromTop);
    // The caret into the target at its start or end (a horizontal move forgets the
    // remembered x), or on its first or last line at the remembered x; the target or null.
    CBCell* enterCell(CBCell* target, bool atEnd, bool horizontal);
    CBCell* enterCellAtX(CBCell* from, CBCell* target, bool lastLine);
    // The caret out of an anchored table into the text before, after, above or below it.
    void leaveTableBackward(CBCell* cell);
    void leaveTableForward(CBCell* cell);
    void leaveTableVertically(CBCell* cell, bool upward);
    // Keys' steps (table_engine_keys.cpp): the move a key makes from a cell; whether the
    // key would leave the table at that cell; a key with cells marked, with a caret.
    CBCell* moveByKey(CBCell* cell, int key, int leave);
    bool isTableEdgeFor(const CBCell* cell, int key) const;
    int markedKeyDown(TqDC* dc, int key);
    int caretKeyDown(int key);
    // Pen steps (table_engine_pen.cpp): a point against one piece's cells (-2 when the
    // piece has nothing there); the pen down on a table; whether text marking in the start
    // cell still goes on; a marking drag followed into a cell; the caret at a tap.
    int classifyInPiece(CBTable* piece, bool chainFirst, CBCell*& cell, int32_t x, int32_t y) const;
    int penDownInTable(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& at);
    bool penInTextOfStartCell() const;
    void followPen(TqDC* dc, CBCell* cell);
    // The cell under a marking pen, the view scrolled first when the pen left the work area;
    // the pen's move and its lifting (a tap also places the caret).
    CBCell* cellUnderMarkingPen(CEditorPainter* painter, CPage* page, const BPoint& screen, const BPoint& at);
    int penMove(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& screen, const BPoint& at);
    int penUp(CEditorPainter* painter, TqDC* dc, CPage* page, const BPoint& screen, const BPoint& at, bool tap);
    void placeCaretAt(CBCell* cell, const BPoint& screen);
    // The summed heights of the pieces before this one in its chain.
    int32_t chainOffsetOf(CBTable* piece) const;

    // Border steps (table_engine_borders.cpp, table_engine_border_commands.cpp).
    CTableBorderInfo* readBorders(BVector<CFrameSet>* sets, uint32_t* availability, bool forDialog) const;
    int setCellFill(CBCell* cell, uint32_t colour);
    void applyOuterEdges(BVector<CFrameSet>* sets, const CTableBorderInfo& info);
    void blockEdgeCells(const std::vector<std::vector<CBCell*>>& rows, int side, std::vector<CBCell*>& edge) const;
    void neighboursAcross(BVector<CFrameSet>* sets, int side, std::vector<CBCell*>& cells) const;
    bool markCaretCell();
    // The copied cells' text over the marking, every copy made first; with `recordUndo` the
    // clear-cell-text record is stored once the copies stand.
    int layCopiedCells(CBTable* source, bool recordUndo);
    int withConcernedCells(const std::function<int(BVector<CFrameSet>&)>& ask);
    // Structural commands' own steps (table_engine_structure.cpp and the command files).
    void joinPiecesForCommand();
    void forgetMarking();
    void markNewCells(const std::vector<CBCell*>& cells);
    void finishStructuralChange(CBTable* table);
    // The marked block's on-screen handle shown again (or cleared).
    void updateResizeHandle(CBTable* table);
    void dropEmptyCells(CBTable* piece);
    CBCell* getInsertReferenceCell(int kind, int& rows, int& columns) const;
    void collectColSources(CBCell* reference, bool rightSide, std::vector<CBCell*>& sources) const;
    void collectRowSources(CBCell* reference, bool below, std::vector<CBCell*>& sources) const;
    // One step with copies made ahead (taken by the table, the vector emptied) and, for a
    // row, the row made ahead (null once the table holds it).
    int insertColumn(CBCell* reference, bool rightSide, std::vector<CBCell*>& clones, std::vector<CBCell*>& inserted);
    int insertRow(CBCell* reference, bool below, std::vector<CBCell*>& clones, CCellList*& row,
                  std::vector<CBCell*>& inserted);
    bool markedBand(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    int bandDeletability(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangle) const;
    bool chainHasSplitPart(const CCellList* except) const;
    void releaseRemovedCell(CBCell* cell, CUndoTableStructure* undo);
    int deleteFreeTable(CFrame* tableFrame);
    // A caret in a cell about to go follows its line into `into` when the lines move there,
    // else goes to the start of `into`.
    void caretLeavesCell(const CBCell* leaving, CBCell* into, bool linesMoved);
    // A caret in the text of the pieces about to be deleted goes to where the table stands.
    void moveCaretOutOf(const std::vector<CBTable*>& pieces);
    void widenForSplit(CBCell* cell, int32_t grow);
    void heightenForSplit(CBCell* cell, int32_t grow);
    void removePieceFrame(CBTable* piece);
};
