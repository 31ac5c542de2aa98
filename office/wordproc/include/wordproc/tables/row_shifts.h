// The rows below a fitted row, moved once for a whole settling instead of once per fit.
//
// Each fit of a cell moves every row below it; a settling that fits every row of a long table
// would so move about n*n/2 frames. While a settling runs, a table whose rows fall into bands
// (runs of rows no cell reaches out of: a plain row is a band of its own, rows under a cell
// merged down over them one band together) keeps the bands below the fitted one where they
// stand and only counts how far they have to go: a band joins the moving bands at a running
// total, and at the end goes the total less what it joined at. The band being fitted and the
// one below it, the only rows a fit reads in such a table, are brought to their places first.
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
    // A run of rows [first, end) that no cell reaches out of; `bottom` a frame ending on the
    // band's bottom line, which moves with it.
    struct Band {
        CCellList* first;
        CCellList* end;
        CFrame* bottom;
    };
    // Null when the table's rows fall into no bands: its fits move the rows themselves.
    static std::unique_ptr<CRowShifts> forTable(FennikDoc* doc, CBTable* table);
    CRowShifts(FennikDoc* doc, CBTable* table, std::vector<Band> bands);
    ~CRowShifts();
    CRowShifts(const CRowShifts&) = delete;
    CRowShifts& operator=(const CRowShifts&) = delete;

    CBTable* table() const { return m_pTable; }
    // The index of the band holding the row, -1 when the table does not hold it.
    int indexOf(const CCellList* row) const;
    const Band& band(int index) const { return m_bands[static_cast<size_t>(index)]; }
    // Whether the band is one row, its cells all on its top and bottom lines.
    bool isPlainRow(int index) const;
    // The fitted band and the one below it brought to where the shifts so far put them.
    void prepareFit(int band);
    // Every band below `band` moves by `distance`: counted, not moved.
    void shiftRowsBelow(int band, int32_t distance);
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
    void place(int band, bool layOut);

    FennikDoc* m_pDoc;
    CBTable* m_pTable;
    std::vector<Band> m_bands;
    std::unordered_map<const CCellList*, int> m_index;
    // Bands from m_firstMoving down move with every shift; what each owed when it joined.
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
