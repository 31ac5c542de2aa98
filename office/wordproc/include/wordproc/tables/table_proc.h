// Procedures over tables that reach across their pieces.
#pragma once

#include <cstdint>
#include <vector>

class BRect;
class CBCell;
class CDataTransfer;
class CFrameList;
class CPageArray;
struct CLocation;
class CBTable;
class CCellList;
class CFrame;
class CLine;
class CPage;
class CTableBorderInfo;
class FennikDoc;
struct tagTableInitSet;

class CTableProc {
public:
    // The parts of a cell cut across table pieces (split_cell_navigation.cpp): the next part
    // (from a first or middle part), the previous one (from a middle or last part), the first
    // one; null when there is none.
    static CBCell* getNextSplitCell(FennikDoc* doc, CBCell* cell);
    static CBCell* getPrevSplitCell(FennikDoc* doc, CBCell* cell);
    static CBCell* getStartSplitCell(FennikDoc* doc, CBCell* cell);
    // Whether a piece holds anything: more than one row or cell, or a cell with a line or a
    // height over its parts. A piece holding only an empty last part is not valid, and that
    // cell's previous part then ends there (1 becomes 0, 2 becomes 3).
    static bool isValidTable(FennikDoc* doc, CBTable* piece);
    // The next part of the frame's table, first in the next valid line after `line`, with a
    // row at least; it is brought onto that line's page.
    static CFrame* getMergeTableFrame(FennikDoc* doc, CFrame* tableFrame, CLine* line);

    // Building (table_build.cpp). A table of rows x columns equal cells inside `rect`,
    // whose right and bottom edges then drop the remainder of the division. `error`: 1 when
    // the grid does not fit and `force` is clear (nothing built), 2 when memory is short
    // (nothing left behind), else 0. With `force` and a zero count, a table without rows.
    static CBTable* makeTable(FennikDoc* doc, CPage* page, BRect& rect, int rows, int columns, bool skipFirstLine,
                              bool force, int& error);
    // Every cell of the row its text frame, left to right from `left`; with `setHeight` each
    // cell's height the row's. Null when a frame could not be made.
    static CCellList* createCellListTextFrames(FennikDoc* doc, CPage* page, CCellList* row, int32_t top, int32_t left,
                                               int32_t rowHeight, int32_t columnWidth, int columns, bool setFirstLine,
                                               bool setHeight);
    // A table frame (type 15) holding a new table of the id and heading rows, moved onto the
    // page when the rectangle starts left of or above it; with a pattern frame it takes its
    // text direction, its way of standing in the text and its outer margins. The frame is
    // the caller's to place; null, with `error` set as by makeTable, when it cannot be made.
    static CFrame* createAnchoredTableFrame(FennikDoc* doc, CPage* page, const CFrame* pattern, int32_t tableId,
                                            const BRect& rect, int rows, int columns, int headingRows, bool force,
                                            int& error);
    // Moving cells (table_moves.cpp) by (dx, dy), onto `page` when they are on another: the
    // cells from `first` to the end of its row (their anchored objects too with `moveText`),
    // the rows from `first` on, or the whole table of a frame, which then takes the page.
    static void readjustCellPos(FennikDoc* doc, CPage* page, CBCell* first, int32_t dx, int32_t dy, bool moveText);
    static void readjustCellListsPos(FennikDoc* doc, CPage* page, CCellList* first, int32_t dx, int32_t dy);
    static void readjustCellFrames(FennikDoc* doc, CPage* page, CFrame* tableFrame, int32_t dx, int32_t dy);
    // Border settings (table_borders.cpp): the lines the info's mask names, in the parts its
    // width, style and colour flags name, to the cells' borders; the text margins of every
    // cell frame.
    static void setAttToCellLines(CBTable* table, const CTableBorderInfo& info);
    static void setCellTextMargin(CBTable* table, const BRect& margins);
    // The height of the heading rows of the table's first piece; 0 without them.
    static int32_t getHeadingHeight(FennikDoc* doc, CBTable* table);
    static int32_t getHeadingHgt(FennikDoc* doc, CBTable* table) { return getHeadingHeight(doc, table); }
    // The height the cell frame's text needs with its margins (cell_heights.cpp), with
    // `useCellHeight` at least the height set for a whole cell; at least 20, 20 for a frame
    // without lines, -1 for a frame past the tallest a cell may be, 0 without arguments.
    // `laidOut`: the caller has just laid the text out in the frame as it stands, all of it
    // inside, so that a frame as tall as a cell may be would lay it out alike.
    static int32_t stretchCellTextFrameHgt(FennikDoc* doc, CPage* page, CFrame* tableFrame, CFrame* cellFrame,
                                           bool useCellHeight, bool laidOut = false);
    // A cell text frame at the rectangle with the default cell margins, owned by the caller.
    static CFrame* getCellTextFrame(FennikDoc* doc, CPage* page, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom);
    // The settings new tables take from the defaults: all six lines, the margins and the
    // (still empty) diagonals applied, no fill.
    static void tableInitValueToBorderInfo(CTableBorderInfo& info, const tagTableInitSet& defaults);
    // The area a table paints on screen: its frame grown by 240 twips each way (and by its
    // shadow, which tables do not carry yet). The update only widens the stored area where
    // the frame now lies outside it. 0 without a table frame.
    static int setMaxTableRect(CBTable* table);
    static int updateMaxTableRect(CBTable* table);

    // Copies (table_copy.cpp): for the clipboard (`transfer` given, the source's id) or a
    // frame copy (a new id), texts, borders, diagonals and fills in every cell; and for
    // copied frame attributes (the source's id, heights, borders and a copy of each cell
    // frame). The new frame holds the copy; null or 0 when memory fails, nothing left.
    static CBTable* copyTable(FennikDoc* doc, CPage* page, CFrame* newFrame, CFrame* sourceFrame, CBTable* source,
                              CDataTransfer* transfer);
    static int copyTable(CFrame* newFrame, CFrame* sourceFrame);
    // The table scaled into `rect` (table_scaling.cpp), its frame flush with the last
    // column and row, the cells then fitted; 0 for a frame of no width or height.
    static int resizeTable(CFrame* tableFrame, const BRect& rect, int redraw);

    // ---- Splitting a table across pieces and joining them back ----
    // The cells crossed by y, rows from last to first: top <= y < bottom, or with `upper`
    // top < y <= bottom. A new vector the caller deletes; null when none or y is below.
    static std::vector<CBCell*>* getSplitCellArray(CBTable* table, int32_t y, bool upper);
    // Cutting (split_push.cpp). The crossing cells cut at `brk`: the rows to move into the
    // lower piece, the upper piece ending at the break; null when nothing is to move
    // (`nothingMoved` set when a cut was made and undone).
    static CCellList* makePushSplitCellList(FennikDoc* doc, CBTable* upper, CBTable* lower, std::vector<CBCell*>* cells,
                                            int32_t brk, bool inBody, bool& nothingMoved);
    // A new first row holding nothing is dropped and its cells' parts given back; the rows
    // to move (null when none remain).
    static CCellList* updatePushSplitCellList(CCellList* newFirstRow, std::vector<CBCell*>* cells);
    // Whole rows off a piece (split_rows.cpp): from `row` on (overflowed) or before it
    // (underflowed), cells reaching past the cut cut in two; the detached rows.
    static CCellList* cutOffOverflowedCellList(FennikDoc* doc, CBTable* table, CCellList* row);
    static CCellList* cutOffUnderflowedCellList(FennikDoc* doc, CBTable* table, CCellList* row);
    // Every cell of the rows from `first` whose bottom lies below `brk` is cut there, its
    // lower part placed in `newFirstRow`. How many were cut.
    static int processSplitCell(FennikDoc* doc, CCellList* first, CCellList* newFirstRow, int32_t brk);
    // The top `height` twips of the lower piece out of it: the rows above its new top.
    static CCellList* makePullSplitCellList(FennikDoc* doc, CBTable* upper, CBTable* lower, std::vector<CBCell*>* cells,
                                            int32_t height);
    // Attaching (attach_rows.cpp): the rows at the top of the lower piece, their height; all
    // rows of the lower piece after the upper piece's, the height added.
    static int32_t attachRowsAtTop(CBTable* lower, CBTable* upper, CCellList* rows, bool inBody);
    static int32_t attachRowsAtBottom(FennikDoc* doc, CBTable* upper, CBTable* lower);
    // Whether the lower piece joins the upper one with `freeHeight` left under it: 1 join,
    // 2 leave it, 3 it was an empty remainder and is gone, 0 nothing to join.
    static int getMergingTableStatus(FennikDoc* doc, CBTable* upper, CBTable* lower, int32_t freeHeight);
    // Joining (join_pieces.cpp): every piece from `first` to `last` (null: the last one)
    // into `first`; 1, 0 when the ids differ or an anchor is missing.
    static int mergeTable(FennikDoc* doc, CBTable* first, CBTable* last);
    // Pieces of one table anchored in the run of lines joined while they fit the frame.
    static int mergeTableOfLines(FennikDoc* doc, CLine* first, CLine* last);
    // Pieces of tables nested in the rows' cells joined; how many.
    static int mergeNestSplitTables(FennikDoc* doc, CCellList* rows);
    static int mergeNestSplitTables(FennikDoc* doc, CCellList* rows, std::vector<CBCell*>& cells);
    static int mergeNestSplitTablesInCell(FennikDoc* doc, CBCell* cell);
    // Parts of one cell left within a table joined; the joined cells laid out (and fitted).
    static int mergeSplitCellOfMergeTable(FennikDoc* doc, std::vector<CCellList*>& rows, bool redraw);
    static void updateTableOfMergedCells(FennikDoc* doc, std::vector<CBCell*>& cells, bool fit);
    // Nested tables a break crosses, one array a level, and the break in a nested frame.
    static int getSplitNestTable(FennikDoc* doc, std::vector<std::vector<CBTable*>>& levels, CBTable* table,
                                 int32_t brk);
    static int getNestSplitPos(FennikDoc* doc, CFrame* tableFrame, CFrame* cellFrame, int32_t& brk);
    // Anchors of pieces (piece_anchors.cpp). A continuation anchored after `index`; the
    // line that holds its anchor.
    static CLine* makeNewTableLinkAndMoveToNextLine(FennikDoc* doc, CLine* line, CFrame* frame, int index);
    // A piece's anchor out of the text (index -1: the first anchor of the table's frame),
    // the engine's references moved to `replacement` or the previous piece first; the frame
    // deleted unless `keepFrame` (null then). removeUnlinkAnchorLine: a line holding only
    // the anchor goes with it.
    static CFrame* removeOneTableLink(FennikDoc* doc, CLine* line, int index, CBTable* piece, CBTable* replacement,
                                      bool keepFrame);
    static CFrame* removeUnlinkAnchorLine(FennikDoc* doc, CLine* line, CBTable* replacement, int deleteMode,
                                          bool keepFrame);
    // The tables anchored in the line whose cells are not laid out yet re-fitted; 1 when
    // any was, 0 otherwise or for a table frame without table.
    static int checkTableHeightOfLine(FennikDoc* doc, CLine* line);

    // Fitting (cell_fitting.cpp): the cell, and a cell holding its table, as tall as its
    // text needs, the row line and the rows below moved; a locked cell stays. 1 when
    // something moved.
    // `laidOut` as for stretchCellTextFrameHgt, of the cell's own frame.
    static int resizeCellFrame(FennikDoc* doc, CBCell* cell, bool laidOut = false);
    // The bottom row's cells shrunk to their text as far as their row allows.
    static void deplateBtmCellFrame(CBTable* table);

    // Finding (table_finding.cpp). 1 floating, 0 anchored in a line, -1 without a frame.
    static int getTableType(const CBTable* table);
    static CFrame* getTableFrame(const CBCell* cell);
    static CBCell* getNextRealCell(const CBCell* cell);
    // The piece of the same table anchored next to this anchored piece, either way.
    static CBTable* getLinkedTable(FennikDoc* doc, CBTable* piece, bool backwards);
    static CBTable* getNextTable(FennikDoc* doc, CBTable* piece) { return getLinkedTable(doc, piece, false); }
    static CBTable* getPrevTable(FennikDoc* doc, CBTable* piece) { return getLinkedTable(doc, piece, true); }
    static CBTable* getFirstTable(FennikDoc* doc, CBTable* piece);
    static CBTable* getLastTable(FennikDoc* doc, CBTable* piece);
    // The table anchored in the run of anchors right after (before) a text place; its
    // frame learns where its anchor stands. Anchors left by deleted frames go on the way
    // back.
    static CBTable* getNextTableOfCurPos(FennikDoc* doc, const CLocation& at);
    static CBTable* getPrevTableOfCurPos(FennikDoc* doc, const CLocation& at);
    static CLine* getFirstLineOfCell(FennikDoc* doc, CBCell* cell);
    // The first table standing in the line as a character among entries first..last (-1:
    // to the end), its index through `index`.
    static CFrame* searchTableFrame(FennikDoc* doc, CLine* line, int first, int last, int& index);
    // The line anchoring the frame, searched from editing page `firstPage` on.
    static CLine* getAnchorTableLine(int firstPage, CFrame* frame, int& index);
    // A rectangle over the whole table (its pieces stacked) into this piece's page place.
    static void tableMarkingFrame2Page(FennikDoc* doc, CBTable* piece, BRect& rect);

    // The frame of a table id (table_search.cpp) as the mask asks: 2 the pages' body lists,
    // 8, 16 or 32 their object lists, 4 a Word document's own lists, 512 the editing pages,
    // 1024 the master pages first, 2048 only them while they are edited. A match in text
    // sets `at` to its anchor.
    static CFrame* searchTableWithID(FennikDoc* doc, int id, int mask);
    static CFrame* searchTableWithIDInDoc(FennikDoc* doc, int id, CLocation& at, int mask);
    static CFrame* searchTableWithIDInPages(FennikDoc* doc, CPageArray* pages, int id, CLocation& at, int mask);
    static CFrame* searchTableWithIDInPage(FennikDoc* doc, CPage* page, int id, CLocation& at, int mask);
    static CFrame* searchTableWithIDInList(FennikDoc* doc, CFrameList* list, int id, CLocation& at, int mask);
    static CFrame* searchTableWithIDInTable(FennikDoc* doc, CFrame* tableFrame, int id, CLocation& at, int mask);
    static CFrame* searchTableWithIDInText(FennikDoc* doc, CFrame* text, int id, CLocation& at, int mask);

    // Screen updates (table_redraw.cpp): the table's painted area invalidated (the whole
    // view when it leaves its paper); an anchored table laid out again through its line;
    // the band from a cell's top to the table's foot. 1, or 0 without what they need.
    static int redrawOneTable(FennikDoc* doc, CBTable* table);
    static int redrawTable(FennikDoc* doc, CBTable* table);
    static int redrawCellCaret(FennikDoc* doc, CBTable* table, CBCell* cell);
};
