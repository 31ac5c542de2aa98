// The reference fix-up: when a block of cells moves (rows, columns or cells inserted or
// deleted, a block dragged), every reference of every open book follows it. Formulas are
// shared, so one is copied before it changes and the listener hears of each replacement.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_fast_tokens.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sup_book.h"
#include "sheetmodel/xls_validation_rule.h"

namespace {

constexpr int kLastRow = xlsSheet::kLastRow;
constexpr int kLastCol = xlsSheet::kLastCol;
enum Bound { kRow1 = 0, kCol1 = 1, kRow2 = 2, kCol2 = 3 };

// How a reference's span on one axis meets the source's.
struct Relation {
    bool inside = false;
    bool overlap = false;
};

Relation Relate(int first, int last, bool movable, int sourceFirst, int sourceLast, int limit)
{
    if (sourceFirst == 0 && sourceLast == limit) {
        return {true, true};
    }
    if (!movable || last < sourceFirst || first > sourceLast) {
        return {};
    }
    return {first >= sourceFirst && last <= sourceLast, true};
}

// A range cut across by an insertion or deletion on one axis: the first bound moves when it
// lies in the source, else the last, or with shrinking the last is cut back before the
// destination. False when no case applies or the result would be inverted.
bool ShiftAcross(int& first, int& last, bool firstMovable, bool lastMovable, int sourceFirst, int sourceLast, int delta,
                 bool shrink, int destinationFirst)
{
    if (firstMovable && first >= sourceFirst) {
        if (first + delta > last) {
            return false;
        }
        first += delta;
        return true;
    }
    if (!lastMovable) {
        return false;
    }
    if (last <= sourceLast) {
        // A deletion: a first bound among the deleted cells starts at the first cell after
        // them, where it lands.
        if (shrink && firstMovable && first >= destinationFirst && first < sourceFirst) {
            first = destinationFirst;
        }
        if (first > last + delta) {
            return false;
        }
        last += delta;
        return true;
    }
    if (shrink && destinationFirst <= last) {
        last = destinationFirst - 1;
        return true;
    }
    return false;
}

// The span s1..s2 after sheets first..last were inserted (count > 0) or deleted (count < 0),
// as the external-sheet table renumbers it; false when every sheet of the span went.
bool RenumberedSpan(int& s1, int& s2, int first, int last, int count)
{
    if (count > 0) {
        s1 = s1 >= first ? s1 + count : s1;
        s2 = s2 >= first ? s2 + count : s2;
        return true;
    }
    if (s2 < first) {
        return true;
    }
    const int n = last - first + 1;
    if (s1 > last) {
        s1 -= n;
        s2 -= n;
    } else if (s1 < first) {
        s2 = s2 > last ? s2 - n : first - 1;
    } else if (s2 <= last) {
        return false;
    } else {
        s1 = first;
        s2 -= n;
    }
    return true;
}

}  // namespace

void xlsCalCalcEngine::fixupSheets(xlsBook* book, int first, int last, int count, xlsCalcFixupListener* listener)
{
    m_externTables.fixupSheets(book, first, last, count);
    if (book == nullptr || count == 0) {
        return;
    }
    m_fixup = FixupState();
    m_fixup.listener = listener;
    m_fixup.sheetsOnly = true;
    m_fixup.sheetFirst = first;
    m_fixup.sheetLast = last;
    m_fixup.sheetCount = count;
    m_fixup.destination.book = nullptr;
    FixupCells(book);
    m_fixup.notACell = true;
    FixupNames(book);
    m_fixup = FixupState();
    invalidateOrder(book);
    invalidateRecalc(book);
}

void xlsCalCalcEngine::RenumberSheets(xlsToken* token)
{
    auto renumber = [&](auto* span) {
        if (span == nullptr || span->getExternSheet() != nullptr) {
            return;
        }
        int s1 = span->getSheet();
        int s2 = span->getLastSheet() < 0 ? s1 : span->getLastSheet();
        const int old1 = s1;
        const int old2 = s2;
        if (!RenumberedSpan(s1, s2, m_fixup.sheetFirst, m_fixup.sheetLast, m_fixup.sheetCount)) {
            copyFixupFormula(true);
            return;
        }
        if (s1 == old1 && s2 == old2) {
            return;
        }
        copyFixupFormula(false);
        auto* mine = static_cast<std::remove_pointer_t<decltype(span)>*>(m_fixup.token);
        mine->setSheets(s1, span->getLastSheet() < 0 ? span->getLastSheet() : s2);
    };
    if (auto* ref = dynamic_cast<xlsTokenRef3d*>(token)) {
        renumber(ref);
    } else if (auto* area = dynamic_cast<xlsTokenArea3d*>(token)) {
        renumber(area);
    }
}

void xlsTokenRef::fixup(xlsCalCalcEngine* engine) { engine->fixup(this); }
void xlsTokenArea::fixup(xlsCalCalcEngine* engine) { engine->fixup(this); }
void xlsTokenArrayStart::fixup(xlsCalCalcEngine* engine) { engine->fixup(this); }

bool xlsCalCalcEngine::srcContains(int row1, int col1, int row2, int col2) const
{
    const FixupBlock& s = m_fixup.source;
    return row1 >= s.row1 && row2 <= s.row2 && col1 >= s.col1 && col2 <= s.col2;
}

bool xlsCalCalcEngine::dstContains(int row1, int col1, int row2, int col2) const
{
    const FixupBlock& d = m_fixup.destination;
    return row1 >= d.row1 && row2 <= d.row2 && col1 >= d.col1 && col2 <= d.col2;
}

int xlsCalCalcEngine::fixupRelativeRow(int offset) const
{
    int at = m_fixup.cellMoved ? m_fixup.row - m_fixup.rowDelta : m_fixup.row;
    return (at + offset) & kLastRow;
}

int xlsCalCalcEngine::fixupRelativeCol(int offset) const
{
    int at = m_fixup.cellMoved ? m_fixup.col - m_fixup.colDelta : m_fixup.col;
    return (at + offset) & kLastCol;
}

void xlsCalCalcEngine::fixup(const FixupBlock& source, const FixupBlock& destination, int flags,
                             xlsCalcFixupListener* listener)
{
    m_fixup = FixupState();
    m_fixup.source = source;
    m_fixup.destination = destination;
    m_fixup.rowDelta = destination.row1 - source.row1;
    m_fixup.colDelta = destination.col1 - source.col1;
    m_fixup.flags = flags;
    m_fixup.listener = listener;
    m_externTables.checkSupBooks(m_cache);
    std::vector<xlsBook*> books;
    for (int b = 0; m_cache != nullptr && b < m_cache->getSize(); ++b) {
        if (auto* book = dynamic_cast<xlsBook*>(m_cache->getObject(b))) {
            books.push_back(book);
        }
    }
    for (xlsBook* book : books) {
        FixupCells(book);
    }
    m_fixup.notACell = true;
    m_fixup.cellMoved = false;
    m_fixup.row = 0;
    m_fixup.col = 0;
    for (xlsBook* book : books) {
        if (!book->isDetached()) {
            FixupNames(book);
            FixupObjects(book);
        }
    }
    m_fixup.formula = nullptr;
    m_fixup.token = nullptr;
    for (xlsBook* book : books) {
        invalidateOrder(book);
        invalidateRecalc(book);
    }
}

void xlsCalCalcEngine::FixupCells(xlsBook* book)
{
    const FixupBlock& d = m_fixup.destination;
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        for (int r = 0; sheet != nullptr && r < sheet->getSize(); ++r) {
            xlsRow* cells = sheet->getRow(r);
            for (int c = 0; cells != nullptr && c < cells->getSize(); ++c) {
                auto* cell = dynamic_cast<xlsCalcCell*>(cells->getCell(c));
                const xlsFormula* formula = cell != nullptr ? cell->getCalcFormula() : nullptr;
                if (formula == nullptr) {
                    continue;
                }
                cell->setRC(r, c);
                // An array formula is fixed once, at its first cell.
                if (formula->isArrayFormula()) {
                    auto* above = dynamic_cast<xlsCalcCell*>(sheet->getCell(r - 1, c));
                    auto* left = dynamic_cast<xlsCalcCell*>(sheet->getCell(r, c - 1));
                    if ((above != nullptr && above->getCalcFormula() == formula) ||
                        (left != nullptr && left->getCalcFormula() == formula)) {
                        continue;
                    }
                }
                m_fixup.book = book;
                m_fixup.sheet = s;
                m_fixup.row = r;
                m_fixup.col = c;
                m_fixup.cellMoved = book == d.book && s >= d.sheet1 && s <= d.sheet2 && dstContains(r, c);
                const xlsFormula* fixed = fixup(formula);
                if (fixed != formula) {
                    ReplaceCellFormula(sheet, cell, fixed);
                }
            }
        }
    }
}

void xlsCalCalcEngine::ReplaceCellFormula(xlsSheet* sheet, xlsCalcCell* cell, const xlsFormula* formula)
{
    const xlsFormula* old = cell->getCalcFormula();
    if (!old->isArrayFormula() || !formula->isArrayFormula()) {
        if (m_fixup.listener != nullptr) {
            m_fixup.listener->changingFormula(cell, formula);
        }
        cell->setCalcFormula(formula);
        return;
    }
    // The array's cells, where the new range puts them, take the one new formula.
    for (int r = formula->getArrayRow1(); r <= formula->getArrayRow2(); ++r) {
        for (int c = formula->getArrayCol1(); c <= formula->getArrayCol2(); ++c) {
            auto* member = dynamic_cast<xlsCalcCell*>(sheet->getCell(r, c));
            if (member == nullptr || member->getCalcFormula() != old) {
                continue;
            }
            member->setRC(r, c);
            if (m_fixup.listener != nullptr) {
                m_fixup.listener->changingFormula(member, formula);
            }
            member->setCalcFormula(formula);
        }
    }
}

template <class Holder>
void xlsCalCalcEngine::FixupOwnedFormula(Holder* holder, xlsBook* book, int sheet)
{
    const auto* formula = holder != nullptr ? dynamic_cast<const xlsFormula*>(holder->getFormula()) : nullptr;
    if (formula == nullptr) {
        return;
    }
    m_fixup.book = book;
    m_fixup.sheet = sheet;
    std::unique_ptr<xlsFormula> fixed = FixupCopy(formula);
    if (fixed == nullptr) {
        return;
    }
    if (m_fixup.listener != nullptr) {
        m_fixup.listener->changingFormula(holder, fixed.get());
    }
    // The holder owns its formula, unshared: the listener given takes the old one over.
    xlsCalcFormula* old = holder->swapFormula(fixed.release());
    if (m_fixup.listener == nullptr) {
        delete old;
    }
}

void xlsCalCalcEngine::FixupNames(xlsBook* book)
{
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        xlsDefinedName* name = book->getDefinedName(i);
        FixupOwnedFormula(name, book, name != nullptr ? std::max(name->getSheetNumber() - 1, 0) : 0);
    }
    // A rule's references without a sheet are those of the sheet whose cell it checks; the
    // first sheet stands for them, as for a book-wide name.
    for (int i = 1; i < book->getValidationRuleCount(); ++i) {
        FixupOwnedFormula(book->getValidationRule(i), book, 0);
    }
}

void xlsCalCalcEngine::FixupObjects(xlsBook* book)
{
    // An object's formula is not a cell's: the undo listener, which keeps the holders it
    // hears of, is not told of the containers made for the walk (the opposite edit's fix-up
    // moves them back).
    xlsCalcFixupListener* listener = std::exchange(m_fixup.listener, nullptr);
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        if (sheet == nullptr) {
            continue;
        }
        xlsGRIterator walk(sheet->getObjList());
        for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
            for (int n = 0; n < object->getFormulaCount(); ++n) {
                std::unique_ptr<xlsCalcFormulaContainer> container = object->getFormulaContainer(n);
                FixupOwnedFormula(container.get(), book, s);
            }
        }
    }
    m_fixup.listener = listener;
}

const xlsFormula* xlsCalCalcEngine::fixup(const xlsFormula* formula)
{
    std::unique_ptr<xlsFormula> copy = FixupCopy(formula);
    return copy != nullptr ? getFormula(copy.release()) : formula;
}

std::unique_ptr<xlsFormula> xlsCalCalcEngine::FixupCopy(const xlsFormula* formula)
{
    m_fixup.copyPending = true;
    m_fixup.copy.reset();
    m_fixup.formula = const_cast<xlsFormula*>(formula);
    auto* token = const_cast<xlsToken*>(formula->getFirstToken());
    if ((m_fixup.flags & kFixupSkipArrayStart) != 0 && formula->isArrayFormula() && token != nullptr) {
        token = token->m_next;
    }
    while (token != nullptr) {
        m_fixup.token = token;
        token->fixup(this);
        // A replacement (a copy's token, or #REF! with its fused step) continues the walk.
        token = m_fixup.token;
        m_fixup.refError = false;
        token = token != nullptr ? token->m_next : nullptr;
    }
    m_fixup.token = nullptr;
    return std::move(m_fixup.copy);
}

void xlsCalCalcEngine::copyFixupFormula(bool replaceByRef)
{
    if (m_fixup.copyPending) {
        int place = 0;
        for (const xlsToken* t = m_fixup.formula->getFirstToken(); t != nullptr && t != m_fixup.token; t = t->m_next) {
            ++place;
        }
        m_fixup.copy.reset(m_fixup.formula->cloneFormula());
        m_fixup.formula = m_fixup.copy.get();
        auto* token = const_cast<xlsToken*>(m_fixup.formula->getFirstToken());
        for (int i = 0; i < place && token != nullptr; ++i) {
            token = token->m_next;
        }
        m_fixup.token = token;
        m_fixup.copyPending = false;
    }
    if (!replaceByRef || m_fixup.token == nullptr) {
        return;
    }
    xlsValue error;
    error.setError(xlsValue::kRef);
    const auto* valueRef = dynamic_cast<const xlsTokenRefV*>(m_fixup.token);
    xlsToken* step = valueRef != nullptr ? valueRef->newFusedStep() : nullptr;
    auto* constant = new xlsTokenValue(&error, step != nullptr ? 0 : m_fixup.token->getAttributes());
    constant->m_next = step;
    m_fixup.formula->replaceToken(m_fixup.token, constant);
    // The walk goes on after the whole replacement.
    m_fixup.token = step != nullptr ? step : constant;
}

bool xlsCalCalcEngine::FixBounds(int b[4], const bool relative[4], xlsBook* book, int sheet1, int sheet2)
{
    const FixupBlock& src = m_fixup.source;
    const FixupBlock& dst = m_fixup.destination;
    const bool shrink = (m_fixup.flags & kFixupShrink) != 0;
    if (sheet2 < 0) {
        sheet2 = sheet1;
    }
    const bool inSource = book == src.book && sheet1 >= src.sheet1 && sheet2 <= src.sheet2;
    const bool inDestination = book == dst.book && sheet1 >= dst.sheet1 && sheet2 <= dst.sheet2;
    if (!inSource && !inDestination && !m_fixup.cellMoved) {
        return false;
    }
    const bool sameSheets = src.book == dst.book && src.sheet1 == dst.sheet1 && src.sheet2 == dst.sheet2;
    bool movable[4];
    for (int i = 0; i < 4; ++i) {
        const bool isRow = i == kRow1 || i == kRow2;
        if (relative[i]) {
            b[i] = isRow ? fixupRelativeRow(b[i]) : fixupRelativeCol(b[i]);
        }
        movable[i] = !relative[i] || !m_fixup.notACell;
    }
    for (int first : {kRow1, kCol1}) {
        const int last = first + 2;
        if (b[last] < b[first] && relative[first] == relative[last] && movable[first] && movable[last]) {
            std::swap(b[first], b[last]);
        }
    }
    const bool wholeRows = b[kCol1] == 0 && b[kCol2] == kLastCol;
    const bool wholeCols = b[kRow1] == 0 && b[kRow2] == kLastRow;
    const Relation rows = Relate(b[kRow1], b[kRow2], movable[kRow1] && movable[kRow2], src.row1, src.row2, kLastRow);
    const Relation cols = Relate(b[kCol1], b[kCol2], movable[kCol1] && movable[kCol2], src.col1, src.col2, kLastCol);
    int n[4] = {b[0], b[1], b[2], b[3]};
    bool changed = false;
    if (inSource) {
        if (rows.inside && cols.inside) {
            for (int i = 0; i < 4; ++i) {
                const bool isRow = i == kRow1 || i == kRow2;
                if (movable[i]) {
                    n[i] += isRow ? m_fixup.rowDelta : m_fixup.colDelta;
                    m_fixup.refError |= n[i] < 0 || n[i] > (isRow ? kLastRow : kLastCol);
                }
            }
            changed = true;
        } else if (rows.inside && !cols.inside && cols.overlap && m_fixup.rowDelta == 0 && !wholeRows && sameSheets) {
            changed = ShiftAcross(n[kCol1], n[kCol2], movable[kCol1], movable[kCol2], src.col1, src.col2,
                                  m_fixup.colDelta, shrink, dst.col1);
        } else if (cols.inside && !rows.inside && rows.overlap && m_fixup.colDelta == 0 && !wholeCols && sameSheets) {
            changed = ShiftAcross(n[kRow1], n[kRow2], movable[kRow1], movable[kRow2], src.row1, src.row2,
                                  m_fixup.rowDelta, shrink, dst.row1);
        }
        if (!changed) {
            std::copy(b, b + 4, n);
        }
    }
    const bool dstAllRows = dst.row1 == 0 && dst.row2 == kLastRow;
    const bool dstAllCols = dst.col1 == 0 && dst.col2 == kLastCol;
    if (!changed && inDestination && ((movable[kRow1] && movable[kRow2]) || dstAllRows) &&
        ((movable[kCol1] && movable[kCol2]) || dstAllCols)) {
        const bool rowsIn = b[kRow1] >= dst.row1 && b[kRow2] <= dst.row2;
        const bool colsIn = b[kCol1] >= dst.col1 && b[kCol2] <= dst.col2;
        // A range reaching into the overwritten cells from one side is cut back to its part
        // outside them.
        auto cut = [&](int first, int last, int dFirst, int dLast) {
            if (n[first] < dFirst && n[last] >= dFirst && n[last] <= dLast) {
                n[last] = dFirst - 1;
            } else if (n[first] >= dFirst && n[first] <= dLast && n[last] > dLast) {
                n[first] = dLast + 1;
            }
        };
        if (!rowsIn && colsIn && shrink) {
            cut(kRow1, kRow2, dst.row1, dst.row2);
        } else if (rowsIn && !colsIn && shrink) {
            cut(kCol1, kCol2, dst.col1, dst.col2);
        } else if (rowsIn && colsIn) {
            m_fixup.refError = true;
        }
    }
    if (m_fixup.refError) {
        return true;
    }
    if (wholeRows) {
        n[kCol1] = 0;
        n[kCol2] = kLastCol;
    }
    if (wholeCols) {
        n[kRow1] = 0;
        n[kRow2] = kLastRow;
    }
    for (int i = 0; i < 4; ++i) {
        if (relative[i]) {
            const bool isRow = i == kRow1 || i == kRow2;
            n[i] = isRow ? (n[i] - m_fixup.row) & kLastRow : (n[i] - m_fixup.col) & kLastCol;
        }
        b[i] = n[i];
    }
    return true;
}

void xlsCalCalcEngine::fixup(xlsToken* token)
{
    if (m_fixup.sheetsOnly) {
        RenumberSheets(token);
        return;
    }
    xlsBook* book = m_fixup.book;
    int sheet1 = m_fixup.sheet;
    int sheet2 = m_fixup.sheet;
    int stored[4];
    bool relative[4] = {false, false, false, false};
    auto* ref = dynamic_cast<xlsTokenRef*>(token);
    auto* area = dynamic_cast<xlsTokenArea*>(token);
    auto* array = dynamic_cast<xlsTokenArrayStart*>(token);
    auto spanOf = [&](const auto* span) {
        if (span == nullptr) {
            return;
        }
        if (const xlsExternSheet* extern_ = span->getExternSheet()) {
            book = extern_->getBook();
        }
        sheet1 = span->spanFirst();
        sheet2 = span->spanLast();
    };
    if (ref != nullptr) {
        spanOf(dynamic_cast<xlsTokenRef3d*>(token));
        stored[kRow1] = stored[kRow2] = ref->getStoredRow();
        stored[kCol1] = stored[kCol2] = ref->getStoredCol();
        relative[kRow1] = relative[kRow2] = ref->isRowRelative();
        relative[kCol1] = relative[kCol2] = ref->isColRelative();
    } else if (area != nullptr) {
        spanOf(dynamic_cast<xlsTokenArea3d*>(token));
        stored[kRow1] = area->getStoredRow(0);
        stored[kCol1] = area->getStoredCol(0);
        stored[kRow2] = area->getStoredRow(1);
        stored[kCol2] = area->getStoredCol(1);
        for (int i = 0; i < 4; ++i) {
            relative[i] = area->isRelative(i);
        }
    } else if (array != nullptr) {
        // The array's own range moves with its cells and is never #REF!.
        stored[kRow1] = array->getRow1();
        stored[kCol1] = array->getCol1();
        stored[kRow2] = array->getRow2();
        stored[kCol2] = array->getCol2();
    } else {
        return;
    }
    int bounds[4] = {stored[0], stored[1], stored[2], stored[3]};
    if (!FixBounds(bounds, relative, book, sheet1, sheet2)) {
        return;
    }
    if (m_fixup.refError) {
        if (array != nullptr) {
            m_fixup.refError = false;
            return;
        }
        copyFixupFormula(true);
        return;
    }
    if (std::equal(bounds, bounds + 4, stored)) {
        return;
    }
    copyFixupFormula(false);
    xlsToken* mine = m_fixup.token;
    if (auto* r = dynamic_cast<xlsTokenRef*>(mine)) {
        r->setStored(bounds[kRow1], bounds[kCol1]);
    } else if (auto* a = dynamic_cast<xlsTokenArea*>(mine)) {
        a->setStored(0, bounds[kRow1], bounds[kCol1]);
        a->setStored(1, bounds[kRow2], bounds[kCol2]);
    } else if (auto* s = dynamic_cast<xlsTokenArrayStart*>(mine)) {
        s->setRange(bounds[kRow1], bounds[kCol1], bounds[kRow2], bounds[kCol2]);
    }
}

const xlsCalcFormula* xlsCalCalcEngine::swapCellFormula(xlsSheet* sheet, int row, int col,
                                                        const xlsCalcFormula* formula)
{
    auto* cell = dynamic_cast<xlsCalcCell*>(sheet != nullptr ? sheet->getCell(row, col) : nullptr);
    const auto* compiled = dynamic_cast<const xlsFormula*>(formula);
    if (cell == nullptr || compiled == nullptr) {
        return nullptr;
    }
    const xlsFormula* old = cell->getCalcFormula();
    cell->setCalcFormula(compiled);
    invalidateOrder(sheet->getBook());
    return old;
}
