// The find state's walk, matching and replacing. The walk goes cell by cell through the
// region's rectangles, never past the walked sheet's used area (extended to the start
// cell), and ends when it comes back to where it started.
#include "sheetframe/xls_find_replace_info.h"

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetmodel/null_refusal_watch.h"

namespace {

constexpr int kTextValueFormat = 8;

bool IsDigit(BChar c) { return c.unicode >= '0' && c.unicode <= '9'; }

}  // namespace

xlsFindReplaceInfo::xlsFindReplaceInfo(xlsSheet* sheet, xlsSelection* selection)
    : m_book(sheet != nullptr ? sheet->getBook() : nullptr), m_sheet(sheet)
{
    (void)selection;
    setRectRgn(0, 0, 0, 0);
    m_yield = [] { FennikThreadYield(Tqcontext); };
}

xlsSheet* xlsFindReplaceInfo::SheetAt(int index) const
{
    return m_book != nullptr && index >= 0 && index < m_book->getSheetCount() ? m_book->getSheet(index) : nullptr;
}

void xlsFindReplaceInfo::initialize(xlsSheet* sheet, xlsSelection* selection, bool first,
                                    _tagFENNIKSHEETFORMATINFO* findFormat, _tagFENNIKSHEETFORMATINFO* replaceFormat,
                                    _tagSHEETFINDREPLACEEVENTTYPE* record)
{
    m_sheet = sheet;
    m_book = sheet->getBook();
    m_currentSheet = sheet->getIndex();
    m_found = 0;
    m_replaced = 0;
    m_findFormat = findFormat;
    m_replaceFormat = replaceFormat;
    m_record = record;
    m_visited = 0;
    if (!first) {
        return;
    }
    int row = selection->getActiveRow();
    int col = selection->getActiveCol();
    if (const xlsMergedCells* merged = sheet->getMergedCells(row, col)) {
        row = merged->getRow1();
        col = merged->getCol1();
    }
    m_startSheet = m_currentSheet;
    m_startRow = row;
    m_startCol = col;
    m_sheetCount = m_book->getSheetCount();
    setSheet(m_currentSheet);
    SetRegion(selection);
    m_row = m_startRow;
    m_col = m_startCol;
    m_wrapped = false;
    m_skip = false;
    for (auto* buffer : {&m_cellText, &m_findText, &m_replaceText}) {
        if (*buffer == nullptr) {
            *buffer = std::make_unique<xlsCharBuffer>();
        }
        (*buffer)->clear();
    }
}

void xlsFindReplaceInfo::setSheet(int index)
{
    xlsSheet* sheet = SheetAt(index);
    if (sheet == nullptr) {
        return;
    }
    m_walkIndex = index;
    m_walkSheet = sheet;
    xlsTRange used;
    sheet->getActiveRange(used);
    m_lastRow = std::max(used.getRow2(), m_startRow);
    m_lastCol = std::max(used.getCol2(), m_startCol);
}

void xlsFindReplaceInfo::UseWholeArea()
{
    setRectRgn(0, 0, m_lastCol + 1, m_lastRow + 1);
    SetRectangle(0);
    ComputeBox();
}

void xlsFindReplaceInfo::SetRegion(xlsSelection* selection)
{
    const int count = selection->getRangeCount();
    const bool oneCell = count == 1 && (selection->getRange(0).isSingleCell() || [&] {
                             const xlsTRange& range = selection->getRange(0);
                             const xlsMergedCells* merged = m_sheet->getMergedCells(range.getRow1(), range.getCol1());
                             return merged != nullptr && merged->contains(range);
                         }());
    if (count == 0 || oneCell) {
        UseWholeArea();
        return;
    }
    setSize(0);
    int holder = -1;
    for (int i = 0; i < count; ++i) {
        const xlsTRange& range = selection->getRange(i);
        insert(range.getCol1(), range.getRow1(), range.getCol2() + 1, range.getRow2() + 1, getCount());
        if (holder < 0 && range.contains(m_startRow, m_startCol)) {
            holder = i;
        }
    }
    if (holder < 0) {
        // An active cell outside every range: the walk starts (and so ends) in the first.
        holder = 0;
        m_startRow = selection->getRange(0).getRow1();
        m_startCol = selection->getRange(0).getCol1();
        setSheet(m_walkIndex);
    }
    SetRectangle(holder);
    ComputeBox();
}

void xlsFindReplaceInfo::SetRectangle(int index)
{
    m_rect = getCount() > 0 ? (index % getCount() + getCount()) % getCount() : 0;
}

void xlsFindReplaceInfo::ComputeBox() { getRgnBox(m_box); }

bool xlsFindReplaceInfo::AtStart() const
{
    return m_walkIndex == m_startSheet && m_row == m_startRow && m_col == m_startCol;
}

int xlsFindReplaceInfo::EndOfWalk()
{
    m_wrapped = true;
    if ((m_flags & kReplaceAll) != 0) {
        return 0;
    }
    return MatchesHere();
}

// ---- a request refused ----

class xlsFindReplaceInfo::Retreat {
public:
    explicit Retreat(xlsFindReplaceInfo& info) : m_info(info), m_point(info.Here()) {}
    Retreat(const Retreat&) = delete;
    Retreat& operator=(const Retreat&) = delete;
    // Also as an escape unwinds the request.
    ~Retreat()
    {
        if (!m_kept) {
            m_info.GoBack(m_point);
        }
    }
    void keep() { m_kept = true; }

private:
    xlsFindReplaceInfo& m_info;
    const WalkPoint m_point;
    bool m_kept = false;
};

xlsFindReplaceInfo::WalkPoint xlsFindReplaceInfo::Here() const
{
    return {m_walkIndex, m_walkSheet,  m_row,      m_col,      m_rect,  m_box,     m_lastRow,
            m_lastCol,   m_startSheet, m_startRow, m_startCol, m_found, m_wrapped, m_skip};
}

void xlsFindReplaceInfo::GoBack(const WalkPoint& point)
{
    // Within a request the region changes only where another sheet is walked whole, and
    // then it is that sheet's whole area: the earlier sheet's is its box. (A sheet the user
    // turned to is set up anew by the next request.)
    if (point.walkIndex != m_walkIndex) {
        setRectRgn(point.box);
    }
    m_walkIndex = point.walkIndex;
    m_walkSheet = point.walkSheet;
    m_row = point.row;
    m_col = point.col;
    m_rect = point.rect;
    m_box = point.box;
    m_lastRow = point.lastRow;
    m_lastCol = point.lastCol;
    m_startSheet = point.startSheet;
    m_startRow = point.startRow;
    m_startCol = point.startCol;
    m_found = point.found;
    m_wrapped = point.wrapped;
    m_skip = point.skip;
}

// ---- walking ----

int xlsFindReplaceInfo::LastRowIn(const BRect& rect) const
{
    return std::max(static_cast<int>(rect.top), std::min(rect.bottom - 1, m_lastRow));
}

int xlsFindReplaceInfo::LastColIn(const BRect& rect) const
{
    return std::max(static_cast<int>(rect.left), std::min(rect.right - 1, m_lastCol));
}

bool xlsFindReplaceInfo::NextRectangle(bool backward)
{
    if ((m_flags & kWorkbookScope) != 0) {
        if (backward) {
            ToPreviousSheetEnd();
        } else {
            m_row = 0;
            m_col = 0;
        }
        return false;
    }
    SetRectangle(m_rect + (backward ? -1 : 1));
    if (!backward && m_rect == 0 && m_walkIndex != m_startSheet) {
        setSheet(m_startSheet);
    }
    const BRect next = getRect(m_rect);
    m_row = backward ? LastRowIn(next) : next.top;
    m_col = backward ? LastColIn(next) : next.left;
    return true;
}

bool xlsFindReplaceInfo::StepForwardByRows()
{
    const BRect rect = getRect(m_rect);
    // Past a row's last cell nothing more can match in it (unless it holds the start).
    int rowEnd = std::min(rect.right - 1, m_lastCol);
    rowEnd = std::min(rowEnd, std::max(m_walkSheet->getLastColForRow(m_row),
                                       m_walkIndex == m_startSheet && m_row == m_startRow ? m_startCol : -1));
    if (++m_col <= rowEnd) {
        return true;
    }
    m_col = rect.left;
    return (++m_row < rect.bottom && m_row <= m_lastRow) || NextRectangle(false);
}

bool xlsFindReplaceInfo::StartInColumn(int col, int top, int bottom) const
{
    return m_walkIndex == m_startSheet && m_startCol == col && m_startRow >= top && m_startRow <= bottom;
}

bool xlsFindReplaceInfo::ColumnOrder()
{
    const int bottom = std::min(m_box.bottom - 1, m_lastRow);
    const int right = std::min(m_box.right - 1, m_lastCol);
    if (m_columnOrderRefused) {
        return false;
    }
    if (m_columnCells.holds(m_walkSheet, m_box.top, m_box.left, bottom, right)) {
        return true;
    }
    const NullRefusalWatch refusals;
    m_columnOrderRefused = !m_columnCells.build(m_walkSheet, m_box.top, m_box.left, bottom, right);
    // Set aside from the request's own refusals; find reports it again once done.
    Tqcontext.fatalErrorPending = 0;
    return !m_columnOrderRefused;
}

bool xlsFindReplaceInfo::StepForwardByCols()
{
    return ColumnOrder() ? StepInColumnOrder(false) : StepForwardThroughEveryRow();
}

bool xlsFindReplaceInfo::StepBackwardByCols()
{
    return ColumnOrder() ? StepInColumnOrder(true) : StepBackwardThroughEveryRow();
}

// Down (up) the columns to the next cell or to the start, whichever comes first; past a
// column's last cell nothing more can match in it.
bool xlsFindReplaceInfo::StepInColumnOrder(bool backward)
{
    const BRect rect = getRect(m_rect);
    const int top = rect.top;
    const int bottom = std::min(rect.bottom - 1, m_lastRow);
    const int right = std::min(rect.right - 1, m_lastCol);
    // Where the search in each further column starts from: just outside its rows.
    const int outside = backward ? LastRowIn(rect) + 1 : top - 1;
    for (int col = m_col, from = m_row; backward ? col >= rect.left : col <= right;
         col += backward ? -1 : 1, from = outside) {
        int row = backward ? m_columnCells.previousRow(col, from, top) : m_columnCells.nextRow(col, from, bottom);
        const int nearest = row >= 0 ? row : (backward ? top : bottom);
        if (backward ? StartInColumn(col, nearest, from - 1) : StartInColumn(col, from + 1, nearest)) {
            row = m_startRow;
        }
        if (row >= 0) {
            m_row = row;
            m_col = col;
            return true;
        }
    }
    return NextRectangle(backward);
}

bool xlsFindReplaceInfo::StepForwardThroughEveryRow()
{
    const BRect rect = getRect(m_rect);
    if (++m_row < rect.bottom && m_row <= m_lastRow) {
        return true;
    }
    m_row = rect.top;
    return (++m_col < rect.right && m_col <= m_lastCol) || NextRectangle(false);
}

bool xlsFindReplaceInfo::StepBackwardByRows()
{
    const BRect rect = getRect(m_rect);
    if (--m_col >= rect.left) {
        return true;
    }
    m_col = LastColIn(rect);
    return --m_row >= rect.top || NextRectangle(true);
}

bool xlsFindReplaceInfo::StepBackwardThroughEveryRow()
{
    const BRect rect = getRect(m_rect);
    if (--m_row >= rect.top) {
        return true;
    }
    m_row = LastRowIn(rect);
    return --m_col >= rect.left || NextRectangle(true);
}

void xlsFindReplaceInfo::ToPreviousSheetEnd()
{
    const int count = m_book->getSheetCount();
    int index = m_walkIndex;
    for (int tried = 0; tried < count; ++tried) {
        index = (index - 1 + count) % count;
        if (SheetAt(index)->getVisibility() == 0) {
            break;
        }
    }
    setSheet(index);
    UseWholeArea();
    m_row = m_lastRow;
    m_col = m_lastCol;
}

int xlsFindReplaceInfo::Walk(bool backward)
{
    if (getCount() == 0 || m_walkSheet == nullptr) {
        return 0;
    }
    const bool byColumns = (m_flags & kByColumns) != 0;
    for (;;) {
        const bool moved = backward ? (byColumns ? StepBackwardByCols() : StepBackwardByRows())
                                    : (byColumns ? StepForwardByCols() : StepForwardByRows());
        if (!moved) {
            return 0;
        }
        ++m_visited;
        if (AtStart()) {
            return EndOfWalk();
        }
        if (getCurrentCell() != 0) {
            return 1;
        }
    }
}

int xlsFindReplaceInfo::nextCell() { return Walk(false); }

int xlsFindReplaceInfo::prevCell() { return Walk(true); }

// ---- reading and matching ----

int xlsFindReplaceInfo::getCurrentCell()
{
    m_cellText->clear();
    const xlsCell* cell = m_walkSheet != nullptr ? m_walkSheet->getCell(m_row, m_col) : nullptr;
    if (cell == nullptr || (!cell->isValue() && !cell->isFormula())) {
        return (m_flags & kMatchFormat) != 0 && isFindFormatGiven() ? 1 : 0;
    }
    if (cell->isFormula() && (m_flags & kInFormulas) != 0 && !CountsInFormulas(cell)) {
        return 0;
    }
    // A text the heap cut short is no text to match or to replace in.
    const NullRefusalWatch refusals;
    if (cell->isFormula() && (m_flags & kInFormulas) == 0) {
        m_cellText->init(m_walkSheet->getFormattedText(m_row, m_col));
    } else {
        m_walkSheet->getCellText(m_row, m_col, false, m_cellText.get());
    }
    return refusals.refused() ? 0 : 1;
}

bool xlsFindReplaceInfo::equalsCell(int start)
{
    const bool withFormat = (m_flags & kMatchFormat) != 0;
    if (m_findText->getLength() > 0) {
        if ((m_flags & kWholeCell) != 0) {
            if (start != 0 || !m_cellText->matchesWildcard(m_findText.get(), IgnoreCase())) {
                return false;
            }
            m_matchStart = 0;
            m_matchLength[0] = m_cellText->getLength();
        } else {
            const int at = m_cellText->findWildcard(start, m_findText.get(), 0, IgnoreCase(), &m_matchLength);
            if (at < 0) {
                return false;
            }
            m_matchStart = at;
        }
        return !withFormat || findFormat();
    }
    if (!withFormat) {
        m_matchStart = 0;
        m_matchLength[0] = 0;
        return m_cellText->getLength() == 0;
    }
    return findFormat();
}

// ---- finding ----

bool xlsFindReplaceInfo::TakeTexts(const xlsCharBuffer& text, const xlsCharBuffer* replacement)
{
    // Texts the heap cut short would find other cells, or put part of the replacement (or
    // none) in every match.
    const NullRefusalWatch refusals;
    m_findText->init(&text);
    if (replacement != nullptr) {
        m_replaceText->init(replacement);
    }
    return !refusals.refused();
}

int xlsFindReplaceInfo::MatchesHere()
{
    const NullRefusalWatch refusals;
    const bool match = getCurrentCell() != 0 && equalsCell(0);
    return refusals.refused() ? kRefused : (match ? 1 : 0);
}

int xlsFindReplaceInfo::find(const xlsCharBuffer& text, int flags, bool first, bool continuing)
{
    Retreat retreat(*this);
    // The cells may have changed since the last request.
    m_columnCells.clear();
    m_columnOrderRefused = false;
    int found = 0;
    {
        const NullRefusalWatch refusals;
        m_flags = flags;
        found = TakeTexts(text, nullptr) ? FindFromHere(first, continuing) : kRefused;
        // A refusal in the walk or in a cell's reading, whatever the walk made of it.
        found = refusals.refused() ? kRefused : found;
    }
    if (m_columnOrderRefused) {
        Tqcontext.fatalErrorPending = 1;
    }
    if (found != kRefused) {
        retreat.keep();
    }
    return found;
}

int xlsFindReplaceInfo::FindFromHere(bool first, bool continuing)
{
    if (m_skip) {
        m_skip = false;
    } else if (!first && AtStart()) {
        m_wrapped = true;
        const int match = MatchesHere();
        m_found += match > 0 ? 1 : 0;
        return match;
    }
    if (m_currentSheet != m_walkIndex) {
        setSheet(m_currentSheet);
        UseWholeArea();
        const bool backward = (m_flags & kBackward) != 0;
        m_row = backward ? m_lastRow : 0;
        m_col = backward ? m_lastCol : 0;
        // The walk ends where it began on this sheet: the first search's start lies on
        // another, which this walk would never come back to.
        m_startSheet = m_walkIndex;
        m_startRow = m_row;
        m_startCol = m_col;
    } else if (!continuing) {
        const int moved = Step();
        if (moved <= 0) {
            return moved;
        }
    }
    return find();
}

int xlsFindReplaceInfo::find()
{
    for (;;) {
        const int match = MatchesHere();
        if (match != 0) {
            m_found += match > 0 ? 1 : 0;
            return match;
        }
        const int moved = Step();
        if (moved <= 0) {
            return moved;
        }
    }
}

// ---- replacing ----

bool xlsFindReplaceInfo::isYieldIteration(int n)
{
    switch (n) {
        case 3:
        case 6:
        case 12:
        case 24:
        case 48:
        case 96: return true;
        default: return n > 96 && n % 100 == 0;
    }
}

int xlsFindReplaceInfo::replace(const xlsCharBuffer& text, const xlsCharBuffer& replacement, int flags, bool first,
                                int sheetIndex)
{
    if (!TakeTexts(text, &replacement)) {
        return kRefused;
    }
    m_flags = flags | kInFormulas;
    if ((flags & kReplaceAll) != 0) {
        return ReplaceAll(text, sheetIndex);
    }
    // A cell whose reading was refused is not taken for one that does not match.
    const int match = MatchesHere();
    if (match <= 0) {
        return match;
    }
    if (replace() == kRefused) {
        return kRefused;
    }
    m_skip = first;
    return 1;
}

int xlsFindReplaceInfo::ReplaceAll(const xlsCharBuffer& text, int sheetIndex)
{
    m_flags &= ~(kByColumns | kBackward);
    m_currentSheet = sheetIndex;
    // Any refusal stops the walk and answers kRefused, whatever the walk made of it: the
    // caller takes back what was replaced, so that the replacement is whole or none.
    const NullRefusalWatch refusals;
    const int matched = MatchesHere();
    const int first = matched < 0 ? kRefused : find(text, m_flags, true, matched > 0);
    int reported = m_walkIndex;
    int iteration = 0;
    for (int found = first; found > 0 && !refusals.refused();) {
        if (isYieldIteration(++iteration) && m_yield) {
            m_yield();
        }
        if (m_walkIndex != reported) {
            reported = m_walkIndex;
            if (m_sheetReached && m_record != nullptr) {
                m_sheetReached(m_record->header, reported + 1);
            }
        }
        if (replace() == kRefused) {
            break;
        }
        found = nextCell();
        found = found > 0 ? find() : found;
    }
    if (first > 0) {
        m_currentSheet = m_startSheet;
    }
    if (refusals.refused()) {
        return kRefused;
    }
    return first > 0 ? 1 : 0;
}

bool xlsFindReplaceInfo::HugeExponent(const xlsCharBuffer& text) const
{
    const int length = text.getLength();
    if (length == 0 || text.charAt(0).unicode == '\'' || text.charAt(0).unicode == '=' ||
        m_walkSheet->getValueFormatType(m_row, m_col) == kTextValueFormat) {
        return false;
    }
    int digits = length;
    while (digits > 0 && IsDigit(text.charAt(digits - 1))) {
        --digits;
    }
    if (digits == length || digits == 0) {
        return false;
    }
    const uint16_t sign = text.charAt(digits - 1).unicode;
    if (sign != '+' && sign != '-') {
        return false;
    }
    int value = 0;
    for (int i = digits; i < length && value <= kMostExponent; ++i) {
        value = value * 10 + (text.charAt(i).unicode - '0');
    }
    return value > kMostExponent;
}

int xlsFindReplaceInfo::replace()
{
    // A text the heap cut short would go into the cell in place of the whole one: a refusal
    // anywhere on the way answers kRefused, the cell as it was.
    const NullRefusalWatch refusals;
    xlsCharBuffer text(m_cellText.get());
    if (refusals.refused()) {
        return kRefused;
    }
    if (HugeExponent(text)) {
        return 0;
    }
    if (m_findText->getLength() == 0) {
        if (m_replaceText->getLength() > 0) {
            text.init(m_replaceText.get());
        }
    } else {
        int at = m_matchStart;
        int length = m_matchLength[0];
        while (at >= 0) {
            text.replace(at, length, m_replaceText.get());
            if (refusals.refused()) {
                return kRefused;
            }
            if ((m_flags & kWholeCell) != 0) {
                break;
            }
            // After an empty match the next search starts one character on, so a pattern
            // of stars never inserts twice at one place.
            const int from = at + m_replaceText->getLength() + (length == 0 ? 1 : 0);
            at = text.findWildcard(from, m_findText.get(), 0, IgnoreCase(), &m_matchLength);
            length = m_matchLength[0];
        }
    }
    if (HugeExponent(text)) {
        return 0;
    }
    xlsTRange block;
    const bool array = ArrayRangeOf(m_walkSheet->getCell(m_row, m_col), &block);
    const int recorded = (m_flags & kReplaceOne) != 0 && m_beforeReplace ? m_beforeReplace(array) : 0;
    if (recorded < 0) {
        return kRefused;
    }
    // An unchanged text (a find by format only) is not entered again.
    const bool entered = text.equals(m_cellText.get()) || (array ? EnterArrayText(text, block) : EnterText(text));
    if (entered && (m_flags & kApplyFormat) != 0) {
        ApplyReplaceFormat();
    }
    const bool refused = refusals.refused();
    if ((!entered || refused) && recorded > 0 && m_replaceRefused) {
        m_replaceRefused();
    }
    if (refused) {
        return kRefused;
    }
    if (!entered) {
        return 0;
    }
    ++m_replaced;
    return 1;
}

bool xlsFindReplaceInfo::EnterText(const xlsCharBuffer& text)
{
    // A refused entry (a formula that does not compile) leaves the cell as it was; so does a
    // text the heap refused, which would have emptied the cell.
    const NullRefusalWatch refusals;
    const BString entry = text.toString();
    return !refusals.refused() && m_walkSheet->enter(nullptr, m_row, m_col, entry) != 0;
}

bool xlsFindReplaceInfo::ArrayRangeOf(const xlsCell* cell, xlsTRange* range)
{
    const auto* formulaCell = dynamic_cast<const xlsCalcCell*>(cell);
    const xlsFormula* formula = formulaCell != nullptr ? formulaCell->getCalcFormula() : nullptr;
    if (formula == nullptr || !formula->isArrayFormula()) {
        return false;
    }
    *range =
        xlsTRange(formula->getArrayRow1(), formula->getArrayCol1(), formula->getArrayRow2(), formula->getArrayCol2());
    return true;
}

bool xlsFindReplaceInfo::CountsInFormulas(const xlsCell* cell) const
{
    xlsTRange block;
    if (!ArrayRangeOf(cell, &block)) {
        return true;
    }
    // Several rectangles over one block: the first of them holds it.
    for (int i = 0; i < m_rect; ++i) {
        const BRect earlier = getRect(i);
        if (earlier.top <= block.getRow2() && block.getRow1() < earlier.bottom && earlier.left <= block.getCol2() &&
            block.getCol1() < earlier.right) {
            return false;
        }
    }
    const BRect rect = getRect(m_rect);
    return m_row == std::max(block.getRow1(), static_cast<int>(rect.top)) &&
           m_col == std::max(block.getCol1(), static_cast<int>(rect.left));
}

bool xlsFindReplaceInfo::EnterArrayText(const xlsCharBuffer& text, const xlsTRange& block)
{
    // Another value in some cells of the block would cut the array apart.
    xlsCalcEngine* engine = m_book != nullptr ? m_book->getCalcEngine() : nullptr;
    const BString entry = text.toString();
    if (engine == nullptr || entry.length() < 2 || entry[0].unicode != '=') {
        return false;
    }
    return engine->enterArrayFormula(m_walkSheet, block.getRow1(), block.getCol1(), block.getRow2(), block.getCol2(),
                                     entry.mid(1));
}
