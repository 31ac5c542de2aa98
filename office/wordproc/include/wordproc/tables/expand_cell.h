// The working record of one operation that grows or shrinks a cell: it moves the cell's
// bottom line, everything that meets that line, and the cells below, in page twips.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bgarray.h"

class CBCell;
class CBTable;
class CFrame;
class CRowShifts;
class FennikDoc;

class CExpandCell : public TqBase {
public:
    explicit CExpandCell(CBCell* cell);
    virtual ~CExpandCell() = default;
    CExpandCell(const CExpandCell&) = delete;
    CExpandCell& operator=(const CExpandCell&) = delete;

    // The cell, its frame, table, table frame and document; 0 when a link is missing.
    int setData(CBCell* cell);
    // The cell's row index and place in its row; 1 when the table holds it.
    int setCellUnit();
    // How much the cell must grow for its text (the room a free table has left on its page
    // at most), or -1 when it need not grow.
    int32_t getInflateRowsHeight();
    // How far the cell's bottom line may move up, never below 0: cells spanning the line
    // limit it too. `sameBottom` receives how far the cells ending exactly on the line (this
    // one included) could move it among themselves.
    int32_t getAvailableDeflateYSize(bool respectSetHeights, int32_t& sameBottom);
    // That shrink with set heights kept, as a negative distance; `sameBottom` comes back
    // as the room those cells keep after it (not below 0).
    int32_t getdeflateRowHeight(int32_t& sameBottom);
    // A laid-out horizontal frame keeps its lines (its contents moved by `distance`); any
    // other is laid out again.
    void arrangeFrame(CFrame* frame, int32_t distance);
    static void arrangeFrameOf(FennikDoc* doc, CFrame* frame, int32_t distance);
    // What a laid-out frame holds moved with it by `distance`; nothing laid out.
    static void translateContents(FennikDoc* doc, CFrame* frame, int32_t distance);
    // The cells ending on y and those starting on it; 0 when memory is short.
    int gatherPostChangeCells(int32_t y);
    // The bottom line moves by `distance`: what ends on or spans it grows, what lies below
    // moves; with `setHeights` the grown cells take their old height plus `requested` as
    // their set height. 0 when nothing could be moved.
    int changeCellYPosition(int32_t distance, bool setHeights, int32_t requested);
    // The gathered cells meeting on the line move it by `distance` among themselves.
    int changeCellSameYPosition(int32_t distance);
    int resetYPosition(int32_t y, int32_t distance, bool setHeights, int32_t requested, int32_t sameBottom);
    // The rows a change of the cell's height reaches: in a table of bands those of its band
    // (the end null for the last), else every row.
    CCellList* firstRowReached() const;
    CCellList* endRowReached() const;
    // Whether its band is one plain row, where no cell reaches across a line.
    bool inPlainRow() const;

    FennikDoc* m_pDoc = nullptr;
    CFrame* m_pTableFrame = nullptr;
    CFrame* m_pCellFrame = nullptr;
    CBTable* m_pTable = nullptr;
    CBCell* m_pCell = nullptr;
    // The cell's row index, in a table of bands its band's.
    int m_nRow = -1;
    int m_nCol = -1;
    std::vector<CBCell*> m_endingCells;
    std::vector<CBCell*> m_startingCells;
    // A step could not get the memory it needs: nothing moved, the cell is still to be fitted.
    bool m_bShortOfMemory = false;
    // The settling's row shifts when the table's rows fall into bands, else null: the bands
    // below then move once when the settling ends.
    CRowShifts* m_pShifts = nullptr;

private:
    // The frame's bottom moves by `distance`; with `holder` 0 or more its cell takes its old
    // height plus `requested` as its set height, wrapped within the holder's height.
    void growFrame(CFrame* frame, int32_t distance, int32_t holder, int32_t requested);
    // The cell's row grows by `distance` and the rows below are owed it.
    int changeBandHeight(int32_t distance, bool setHeights, int32_t requested);
    // The room a cell's text leaves in it, its set height kept when asked.
    int32_t freeRoomOf(const CBCell* cell, bool respectSetHeights) const;
    void updateTableBottom();
};
