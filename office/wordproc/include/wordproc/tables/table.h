// A word-processor table: a chain of rows, each a chain of cells, held by a table frame
// (type 15) whose content it is. Every cell owns a text frame (type 16) whose rectangle is
// the cell's, in page twips. A table cut across pages is several tables of one id; a cell
// cut with it is one part per piece, matched by the origin id of their frames.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/pool_object.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/undo_engine.h"

class CBCell;
class CBTable;
class CLine;
class CDataTransfer;
class CFrame;
class CFrameSet;
class CPage;
class FennikDoc;

// The range a cell's equation sums over, and how.
struct CCellEquation : public WpPoolObject {
    int32_t op = 0;
    CCellDrawUnit first;
    CCellDrawUnit last;
};

// One row. It owns its cells; its extent is theirs.

// A footnote reference found in a table's cells: its note number, where it stands (below the
// holder frame's top, or left of its right edge when the holder runs vertically), and its
// line and index there.
struct tagTABLEARRANGEFNOTEINFO {
    uint16_t noteNumber = 0;
    int32_t position = 0;
    CLine* line = nullptr;
    int index = 0;
};

class CCellList : public WpPoolObject {
public:
    CCellList();
    // A row of `count` default cells, each without a frame; a short heap leaves fewer.
    CCellList(CBTable* table, int count);
    ~CCellList();
    CCellList(const CCellList&) = delete;
    CCellList& operator=(const CCellList&) = delete;
    void initData();

    void setCell(CBCell* cell);
    void insertBefore(CCellList* row);
    void insertAfter(CCellList* row);
    void insertAtTail(CBCell* cell);
    void removeCell(CBCell* cell);

    CCellList* getNext() const { return m_pNext; }
    CCellList* getPrev() const { return m_pPrev; }
    CBCell* getFirstCell() const { return m_pFirstCell; }
    CBCell* getLastCell() const;
    int getTotalCellNum() const;
    CBCell* getCellOfCol(int n) const;
    int getColOrderOfCell(const CBCell* cell) const;
    CBCell* getPrevCell(const CBCell* cell, bool acrossRows) const;
    CBCell* getNextCell(const CBCell* cell, bool acrossRows) const;
    int32_t getMinHeight() const;
    int32_t getMostTopPos() const;
    CBCell* getSamePosCell(const CBCell* cell) const;
    CBCell* hasSameXPosCell(const CBCell* cell) const;
    CBCell* getSplitCell(int32_t originId, FennikDoc* doc, CBTable* table) const;
    void getSplitCellArray(std::vector<CBCell*>& cells) const;

    CCellList* m_pPrev = nullptr;
    CCellList* m_pNext = nullptr;
    CBTable* m_pTable = nullptr;
    CBCell* m_pFirstCell = nullptr;
    // Rows that follow this one in an opened file made only of cells continuing vertical
    // merges: the merged cells reach over them, so the layout holds no row for them, and a
    // save writes them back after this row's.
    int32_t m_nMergedRowsBelow = 0;
};

class CBCell : public WpPoolObject {
public:
    enum SplitIndex { kWhole = 0, kFirstPart = 1, kMiddlePart = 2, kLastPart = 3 };
    static constexpr uint8_t kLocked = 0x01;
    static constexpr uint8_t kSplitHeight = 0x02;
    static constexpr uint8_t kModified = 0x08;

    CBCell() = default;
    explicit CBCell(CCellList* row) : m_pRow(row) {}
    ~CBCell();
    CBCell(const CBCell&) = delete;
    CBCell& operator=(const CBCell&) = delete;
    void initData();

    CBTable* getTable() const;
    CFrame* getTableFrame() const;
    const BRect* getCellRect() const;
    int32_t left() const;
    int32_t top() const;
    int32_t right() const;
    int32_t bottom() const;
    void setLeft(int32_t x);
    void setTop(int32_t y);
    void setRight(int32_t x);
    void setBottom(int32_t y);
    int32_t width() const;
    int32_t height() const;
    bool isSplitCell() const { return m_nSplitIndex > 0; }
    CBCell* getNextInCellList() const;
    bool isLocked() const { return (m_flags & kLocked) != 0; }
    // The id naming every part of a cut cell: the first part's frame id (0 without frame).
    int32_t originId() const;

    void insertBefore(CBCell* cell);
    void insertAfter(CBCell* cell);
    // Gives the cell `frame` as its text frame (the cell owns it from now on).
    void setFrame(CFrame* frame);
    CFrame* createFrame(FennikDoc* doc, CPage* page, const BRect* rect, CFrame* pattern);
    // Copies from `source` (1, or 0 with the cell unchanged when memory is short). The text
    // frame, made from the source's when the cell has none; its lines, first line, geometry
    // as asked, always its text direction and vertical alignment.
    int copyCellTextFrame(CBCell* source, bool copyLines, bool copyFirstLine, bool copyGeometry, bool copyFill,
                          const BRect* rect, CDataTransfer* transfer);
    // The frame as above with `withFrame`, the height, diagonals and borders; no equation, no
    // neighbours.
    int copyData(CBCell* source, bool copyLines, bool copyFirstLine, bool copyGeometry, bool withFrame, bool unused,
                 bool copyFill, const BRect* rect, CDataTransfer* transfer);
    // The source's borders, diagonals, heights, row and split index, and a fresh text frame
    // on its page holding, with `withText`, a copy of its text.
    int copyData(CBCell* source, bool withText);
    // 0 when no diagonals record could be made.
    int setCrossLine(const CCrossLine& lines);
    int mergeSplitCell(CBCell* lower);
    // The references of the kind (1 footnotes, 4 endnotes) in the cell's text, through all its
    // parts, numbered on from `first` (0: from the first one's own number), their notes with
    // them; `count` grows by each. Later parts do nothing: their first part numbers them.
    void reNumNoteNode(FennikDoc* doc, int kind, int& first, int& count);
    void setModifiedLine(bool on);
    // The least height the cell takes: its set height within the room where the table stands,
    // and at least what its first (or last) line needs with the cell's margins.
    int32_t getMinHeight(FennikDoc* doc, bool firstLine, bool fontHeight, bool spacing) const;

    CBCell* m_pNext = nullptr;
    CBCell* m_pPrev = nullptr;
    CFrame* m_pFrame = nullptr;
    int32_t m_nSplitIndex = kWhole;
    int32_t m_nHeight = 0;
    CCellPen m_pen;
    CCrossLine* m_pCrossLine = nullptr;
    CCellEquation* m_pEquation = nullptr;
    // The fill behind the cell's text frame (the border commands make it); owned.
    CCellFillShape* m_pFillShape = nullptr;
    CCellList* m_pRow = nullptr;
    uint8_t m_flags = 0;
};

class CBTable : public BObject {
public:
    static constexpr uint32_t kSplitRuleMask = 0x3;
    static constexpr uint32_t kNeverSplit = 2;
    static constexpr uint32_t kLockedTable = 0x08;
    static constexpr uint32_t kPieceProperty = 0x10;

    CBTable() = default;
    ~CBTable() override;

    void setTableRect(const BRect& rect);
    BRect getTableRect() const;
    CPage* getPage() const;
    bool neverSplits() const { return (m_nFlags & kSplitRuleMask) == kNeverSplit; }

    void setCellList(CCellList* row);
    void addCellList(CCellList* row);
    void removeCellList(CCellList* row);
    CCellList* unLinkCellList(CCellList* row);

    CCellList* getFirstCellList() const { return m_pFirstRow; }
    CBCell* getFirstCell() const;
    CBCell* getLastCell() const;
    CCellList* getLastCellList() const;
    CCellList* getNthCellList(int n) const;
    int getRowNum() const;
    int32_t getRowMinHeight(int n) const;
    CCellList* getCellListOfPos(int32_t y) const;
    CBCell* getCellOfPoint(int32_t x, int32_t y) const;
    bool isCellUnlocked(const CBCell* cell) const;
    int32_t getMinAssignHeight() const;
    // The footnote references of every cell (and of tables nested in them), ascending by note
    // number, equal numbers in text order; the number found.
    int getFnoteInfo(FennikDoc* doc, CFrame* holder, CLine* line, std::vector<tagTABLEARRANGEFNOTEINFO>& entries,
                     int flag);
    // Every cell's references numbered as `CBCell::reNumNoteNode` numbers one cell's.
    void reNumNoteNode(FennikDoc* doc, int kind, int& first, int& count);
    void getBaseCellsForAppendRow(std::vector<CBCell*>& cells) const;
    // The piece of the same table anchored right before (or after) `piece` in the text.
    static CBTable* getLinked(FennikDoc* doc, CBTable* piece, bool backwards);
    // The pieces of the table that starts with `first`, in text order (bounded: pieces that
    // link in a ring end where they come back).
    static std::vector<CBTable*> getPieces(FennikDoc* doc, CBTable* first);
    // The body or note frame the table (through the cells it may stand in) is anchored in;
    // the text margins on the way are added to `offset`. Null when not anchored.
    static CFrame* getMostParentFrame(CBTable* table, int32_t& offset);
    int32_t getSplitMinHeight(FennikDoc* doc, bool fontHeight) const;
    // A proposed page break `brk` (page twips) moved up, not above `lowest`, to where every
    // cell it cuts can be cut: a row boundary for a cell that keeps its height, else below
    // the cell's last whole line. 1 when a place was settled, 0 when nothing applied.
    int readjustSplitAvailHgt(FennikDoc* doc, int32_t& brk, int32_t lowest, bool fontHeight, bool clampOnly);
    // Parts of one cell standing in this table are joined, the emptied rows freed; how many.
    int mergeSplitCellsOfOneTable(FennikDoc* doc);
    // The cell frames for a vertical move at y: those reaching y to `upper`, those below to
    // `lower`; yields to the other fibers at every row and cell. 0 when a set is missing or
    // memory is short. Of the rows from `first` (null: the first) to `end` (null: the last).
    int setFrameSetChangePos(CFrameSet* upper, CFrameSet* lower, int32_t y, const CCellList* first = nullptr,
                             const CCellList* end = nullptr) const;

    CCellList* m_pFirstRow = nullptr;
    CFrame* m_pFrame = nullptr;
    int32_t m_nTableID = -1;
    uint32_t m_nFlags = 0;
    int32_t m_nHeadingRows = 0;
    BRect m_rcMax;
};
