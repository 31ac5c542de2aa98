// The rows below a fitted row, moved once for a whole settling instead of once per fit.
//
// Each fit of a cell moves every row below it; a settling that fits every row of a long table
// would so move about n*n/2 frames. While a settling runs, a table whose rows are plain bands
// (no cell reaching into another row) keeps the rows below the fitted one where they stand
// and only counts how far they have to go: a row joins the moving rows at a running total,
// and at the end goes the total less what it joined at. The row being fitted and the one
// below it, the only rows a fit reads in such a table, are brought to their places first.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CBCell;
class CBTable;
class CCellList;
class CFrame;
class FennikDoc;

class CRowShifts {
public:
    // Null when the table's rows are not plain bands: its fits move the rows themselves.
    static std::unique_ptr<CRowShifts> forTable(FennikDoc* doc, CBTable* table);
    CRowShifts(FennikDoc* doc, CBTable* table, std::vector<CCellList*> rows);
    ~CRowShifts();
    CRowShifts(const CRowShifts&) = delete;
    CRowShifts& operator=(const CRowShifts&) = delete;

    CBTable* table() const { return m_pTable; }
    // The row's index, -1 when the table does not hold it.
    int indexOf(const CCellList* row) const;
    // The fitted row and the one below it brought to where the shifts so far put them.
    void prepareFit(int row);
    // Every row below `row` moves by `distance`: counted, not moved.
    void shiftRowsBelow(int row, int32_t distance);
    // The bottom of the table's last row where the shifts so far put it.
    int32_t lastRowBottom() const;
    // Every row moved to its place; with `layOut` false (an unwinding stop) no text is
    // laid out again, only moved.
    void settle(bool layOut);

private:
    struct Joined {
        int64_t total = 0;
        uint64_t shifts = 0;
    };
    void place(int row, bool layOut);

    FennikDoc* m_pDoc;
    CBTable* m_pTable;
    std::vector<CCellList*> m_rows;
    std::unordered_map<const CCellList*, int> m_index;
    // Rows from m_firstMoving down move with every shift; what each owed when it joined.
    std::vector<Joined> m_joined;
    int m_firstMoving;
    int64_t m_total = 0;
    uint64_t m_shifts = 0;
};

// The row shifts of the tables fitted during one settling; settles them when it ends.
// Settlings nest (a cell's text holding a table); a fit finds its table's shifts in any.
class CRowShiftScope {
public:
    explicit CRowShiftScope(FennikDoc* doc);
    ~CRowShiftScope();
    CRowShiftScope(const CRowShiftScope&) = delete;
    CRowShiftScope& operator=(const CRowShiftScope&) = delete;

    // The shifts of the table in this settling or an enclosing one, made when first asked;
    // null when its rows move themselves.
    static CRowShifts* of(FennikDoc* doc, CBTable* table);

private:
    FennikDoc* m_pDoc;
    CRowShiftScope* m_pOuter;
    std::vector<std::unique_ptr<CRowShifts>> m_shifts;
    std::vector<const CBTable*> m_refused;
};
