// The book's find state: the walk over the cells of a selection (or of the used area) that
// looks for a text with wildcards and replaces what it finds. The region holds the
// rectangles searched, in cell units with exclusive right and bottom edges.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ebase/bgarray.h"
#include "rt/event_queue.h"
#include "sheetframe/xls_column_cells.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_trange.h"

class xlsBook;
class xlsCell;
class xlsSelection;
class xlsSheet;

// The interface's find or replace request: what the progress of a replace-all answers to.
struct _tagSHEETFINDREPLACEEVENTTYPE {
    _tagBASEEVENTTYPE header;
};

class xlsFindReplaceInfo : public xlsRgn {
public:
    static constexpr int kMatchCase = 0x001;
    static constexpr int kWholeCell = 0x002;
    static constexpr int kByColumns = 0x004;
    static constexpr int kInFormulas = 0x008;
    static constexpr int kReplaceAll = 0x010;
    static constexpr int kReplaceOne = 0x020;
    static constexpr int kWorkbookScope = 0x040;
    static constexpr int kBackward = 0x080;
    static constexpr int kMatchFormat = 0x100;
    static constexpr int kApplyFormat = 0x200;
    // The largest decimal exponent a number keeps.
    static constexpr int kMostExponent = 308;

    // The sheet whose selection the search starts from; it names the sheet and book.
    xlsFindReplaceInfo(xlsSheet* sheet, xlsSelection* selection);
    xlsFindReplaceInfo(const xlsFindReplaceInfo&) = delete;
    xlsFindReplaceInfo& operator=(const xlsFindReplaceInfo&) = delete;
    ~xlsFindReplaceInfo() override = default;
    const char* className() const override { return "xlsFindReplaceInfo"; }
    // False when the heap refused the match length the walk writes and reads: such a state
    // would read through a null buffer, or take every match for an empty one.
    bool isWhole() const { return m_matchLength.count() > 0; }

    // With first, the search starts anew at the selection's active cell.
    void initialize(xlsSheet* sheet, xlsSelection* selection, bool first, _tagFENNIKSHEETFORMATINFO* findFormat,
                    _tagFENNIKSHEETFORMATINFO* replaceFormat, _tagSHEETFINDREPLACEEVENTTYPE* record);
    void setSheet(int index);

    // What a find answers when a heap request of the walk or of a cell's reading was refused:
    // the position is where the request found it, so that the next request goes on from
    // there and no cell is passed over unread.
    static constexpr int kRefused = -1;

    // 1 with the position on the cell found, 0 when nothing more is found, kRefused.
    int find(const xlsCharBuffer& text, int flags, bool first, bool continuing);
    int find();
    // Replace one: 1 when the current cell was replaced; replace all: 1 when something was.
    // kRefused when a heap request was refused: replace one leaves the cell as it was (its
    // record taken back through the replace-refused hook), replace all stops where it was,
    // for the caller to take back the replacements made.
    int replace(const xlsCharBuffer& text, const xlsCharBuffer& replacement, int flags, bool first, int sheetIndex);
    // The matched part of the current cell replaced (every further match in it too): 1, 0
    // when the cell refused the text, kRefused when the heap did.
    int replace();

    int nextCell();
    int prevCell();
    // 1 when the cell under the position can be compared; its text is then held.
    int getCurrentCell();
    bool equalsCell(int start);
    // Whether the cell's formats match the find format (src/xls_find_format.cpp); a find
    // format counts as given when it names a number-format kind.
    bool findFormat() const;
    bool isFindFormatGiven() const;

    int getFoundCount() const { return m_found; }
    int getReplacedCount() const { return m_replaced; }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }
    int getSheetCount() const { return m_sheetCount; }
    int getCurrentSheetIndex() const { return m_currentSheet; }
    bool isWrapped() const { return m_wrapped; }
    // The positions the walk has looked at since the search was set up: what a walk costs.
    int getVisitedCount() const { return m_visited; }

    // Hooks of the frame: the fiber's yield during a replace-all, the interface told which
    // sheet a replace-all reached (its number, index + 1), and the undo record made before a
    // single replacement (told whether it replaces a whole array formula; true when a record
    // was made) and dropped when the cell refuses the replacement.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }
    void setSheetReached(std::function<void(const _tagBASEEVENTTYPE&, int)> notice)
    {
        m_sheetReached = std::move(notice);
    }
    void setBeforeReplace(std::function<int(bool)> hook) { m_beforeReplace = std::move(hook); }
    void setReplaceRefused(std::function<void()> hook) { m_replaceRefused = std::move(hook); }
    // Whether a replace-all yields before its iteration n (from 1): at 3, 6, 12, 24, 48, 96
    // and every 100th after.
    static bool isYieldIteration(int n);

private:
    // The find text (and the replacement) taken in: false when the heap cut one short.
    bool TakeTexts(const xlsCharBuffer& text, const xlsCharBuffer* replacement);
    // Where a request found the walk, put back when the request is refused or unwound.
    struct WalkPoint {
        int walkIndex;
        xlsSheet* walkSheet;
        int row;
        int col;
        int rect;
        BRect box;
        int lastRow;
        int lastCol;
        int startSheet;
        int startRow;
        int startCol;
        int found;
        bool wrapped;
        bool skip;
    };
    class Retreat;
    WalkPoint Here() const;
    void GoBack(const WalkPoint& point);
    // The current cell read and compared: 1 on a match, 0, or kRefused when the reading or
    // the comparing was refused memory (a short text would be taken for no match).
    int MatchesHere();
    // The request's walk from the position on; find reads the refusals it met.
    int FindFromHere(bool first, bool continuing);
    int ReplaceAll(const xlsCharBuffer& text, int sheetIndex);
    xlsSheet* SheetAt(int index) const;
    void UseWholeArea();
    void SetRegion(xlsSelection* selection);
    void SetRectangle(int index);
    void ComputeBox();
    bool AtStart() const;
    // The walk's end: the wrapped flag, and whether the start cell still counts.
    int EndOfWalk();
    // One step, then on over cells that cannot be compared: 1 on a usable cell, else what
    // the walk's end gives (kRefused among them).
    int Walk(bool backward);
    // The region's next (previous) rectangle from its first (last) cell; false, the walk
    // ended, at the sheet's end in workbook scope.
    bool NextRectangle(bool backward);
    int LastRowIn(const BRect& rect) const;
    int LastColIn(const BRect& rect) const;
    bool StepForwardByRows();
    bool StepForwardByCols();
    bool StepBackwardByRows();
    bool StepBackwardByCols();
    // Down (up) the columns through every row: the column walk when memory for the column
    // order of the cells is refused.
    bool StepForwardThroughEveryRow();
    bool StepBackwardThroughEveryRow();
    // One step of the column walk through the cells in column order.
    bool StepInColumnOrder(bool backward);
    // The walked block's cells in column order, built anew for each search request (the
    // cells may have changed between two); false when memory is refused, and then not
    // asked for again in that request. That refusal costs only speed: it stays reported, but
    // is no refusal of the find.
    bool ColumnOrder();
    // The start, when it lies in the column between the rows given (both included).
    bool StartInColumn(int col, int top, int bottom) const;
    // The end of a sheet in workbook scope going backward: the previous shown sheet's last
    // used cell.
    void ToPreviousSheetEnd();
    int Step() { return (m_flags & kBackward) != 0 ? prevCell() : nextCell(); }
    bool IgnoreCase() const { return (m_flags & kMatchCase) == 0; }
    bool HugeExponent(const xlsCharBuffer& text) const;
    // The replaced text entered into the current cell; false, and the cell unchanged, for a
    // formula that does not compile.
    bool EnterText(const xlsCharBuffer& text);
    // The block of the array formula the cell belongs to; false for any other cell.
    static bool ArrayRangeOf(const xlsCell* cell, xlsTRange* range);
    // Whether a cell counts in a search of formulas: an array formula's block counts once,
    // at its first cell within the first rectangle of the region over it.
    bool CountsInFormulas(const xlsCell* cell) const;
    // The replaced formula entered over the whole array formula's block; false, the block
    // left as it was, for a text that is no formula or does not compile.
    bool EnterArrayText(const xlsCharBuffer& text, const xlsTRange& block);
    // The replacement format written to the current cell.
    void ApplyReplaceFormat();

    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;      // the sheet of the selection
    xlsSheet* m_walkSheet = nullptr;  // the sheet being walked
    int m_sheetCount = 0;
    int m_currentSheet = 0;
    int m_walkIndex = -1;
    int m_row = 0;
    int m_col = 0;
    int m_rect = 0;
    BRect m_box;
    int m_lastRow = 0;
    int m_lastCol = 0;
    int m_startSheet = 0;
    int m_startRow = 0;
    int m_startCol = 0;
    int m_found = 0;
    int m_replaced = 0;
    int m_matchStart = 0;
    BArray<int> m_matchLength{1};
    std::unique_ptr<xlsCharBuffer> m_cellText;
    std::unique_ptr<xlsCharBuffer> m_findText;
    std::unique_ptr<xlsCharBuffer> m_replaceText;
    _tagFENNIKSHEETFORMATINFO* m_findFormat = nullptr;
    _tagFENNIKSHEETFORMATINFO* m_replaceFormat = nullptr;
    _tagSHEETFINDREPLACEEVENTTYPE* m_record = nullptr;
    int m_flags = 0;
    bool m_wrapped = false;
    bool m_skip = false;
    int m_visited = 0;
    xlsColumnCells m_columnCells;
    bool m_columnOrderRefused = false;
    std::function<void()> m_yield;
    std::function<void(const _tagBASEEVENTTYPE&, int)> m_sheetReached;
    std::function<int(bool)> m_beforeReplace;
    std::function<void()> m_replaceRefused;
};
