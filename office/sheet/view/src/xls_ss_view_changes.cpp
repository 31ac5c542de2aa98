// The book's changes reaching the view: what changes the sheets or the view settings is
// taken at once, the rest is kept in one record and shown by updateGUI when the window
// lets the view update, so that a burst of changes repaints each place once.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

// The second word's bits the reactions read.
constexpr int kSheetViewSettings = 0x80;
constexpr int kBookViewSettings = 0x40;
constexpr int kSheetsAddedOrGone = 0x700;
constexpr int kAutoWidths = 0x0A;
constexpr int kCellsOnly = 0x0C;
constexpr int kRowsFromLeftEdge = 0x10;

// Raises a re-entrancy counter for the scope.
class Nested {
public:
    explicit Nested(int& depth) : m_depth(depth) { ++m_depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    ~Nested() { --m_depth; }

private:
    int& m_depth;
};

}  // namespace

void xlsChangeRecord::merge(const xlsChangeRecord& other)
{
    flags |= other.flags;
    flags2 |= other.flags2;
    sheet1 = std::min(sheet1, other.sheet1);
    row1 = std::min(row1, other.row1);
    col1 = std::min(col1, other.col1);
    row2 = std::max(row2, other.row2);
    col2 = std::max(col2, other.col2);
    sheet2 = std::max(sheet2, other.sheet2);
}

void xlsSSView::modified(int flags, int flags2)
{
    modified(flags, flags2, xlsChangeRecord::kNoSheet, xlsChangeRecord::kNoRow, xlsChangeRecord::kNoCol,
             xlsChangeRecord::kNoEnd, xlsChangeRecord::kNoEnd, xlsChangeRecord::kNoEnd);
}

void xlsSSView::modified(int flags, int flags2, int sheet1, int row1, int col1, int sheet2, int row2, int col2)
{
    const bool selectionChanged = (flags & kChangedSelection) != 0;
    if (selectionChanged && m_modifiedSelectionDepth == 0) {
        const Nested nested(m_modifiedSelectionDepth);
        SetSelectionInvalid();
        flags &= ~kChangedSelection;
    }
    if (m_modifiedReactDepth == 0) {
        const Nested nested(m_modifiedReactDepth);
        if ((flags & kChangedLayout) != 0) {
            ReactToLayoutChange(flags, flags2);
        }
        if ((flags & kChangedColumns) != 0 && (flags2 & kAutoWidths) == kAutoWidths && m_sheetViewInfo != nullptr &&
            m_sheet != nullptr) {
            m_sheet->setColWidthAuto(m_paintDC, m_sheetViewInfo.get(), row1, col1, row2, col2, true, false);
        }
        updateGUILater();
    }
    m_pendingChange.merge({flags, flags2, sheet1, row1, col1, row2, col2, sheet2});
    if (selectionChanged) {
        invalidate();
    }
}

void xlsSSView::ReactToLayoutChange(int& flags, int flags2)
{
    if ((flags2 & kSheetViewSettings) != 0) {
        invalidateSheetViewInfo();
    }
    if (getBook() != nullptr && getBook()->getSheetCount() > 0 && getBookViewInfo() != nullptr) {
        if ((flags & kChangedBook) != 0) {
            setBook(getBook(), getBookViewInfo()->getCurrentSheet(), true);
        } else if ((flags & kChangedSheets) != 0 && (flags2 & kSheetsAddedOrGone) != 0) {
            fixupCurrentSheet();
        }
        flags &= ~(kChangedBook | kChangedSheets);
    }
    if ((flags2 & kBookViewSettings) != 0) {
        invalidateBookViewInfo();
    }
    invalidatePainter();
}

void xlsSSView::updateGUILater()
{
    if (getAdapter() != nullptr) {
        getAdapter()->updateGUILater();
    }
}

void xlsSSView::updateGUI()
{
    if (m_updateGUIDepth != 0) {
        return;
    }
    const Nested nested(m_updateGUIDepth);
    ShowPendingChange();
    FollowActiveState();
    updateShowSelections();
    setScrollValue();
    checkSelection();
    flushModifiedEvents();
    fixupBookViewInfo();
}

void xlsSSView::ShowPendingChange()
{
    const xlsChangeRecord change = m_pendingChange;
    if (change.flags == 0) {
        return;
    }
    m_pendingChange.reset();
    if (xlsController* controller = getController()) {
        controller->cancelFormatPaint();
    }
    if ((change.flags & kChangedLayout) != 0) {
        if ((change.flags & kChangedSheets) != 0) {
            fixupCurrentSheet();
        }
        invalidatePainter();
    } else if ((change.flags2 & kCellsOnly) != 0) {
        invalidateCells();
    } else if ((change.flags & kChangedRows) != 0 && m_sheet != nullptr && m_sheet->getIndex() >= change.sheet1 &&
               m_sheet->getIndex() <= change.sheet2) {
        invalidateRows(change.row1, change.row2, (change.flags2 & kRowsFromLeftEdge) != 0);
    }
}

void xlsSSView::FollowActiveState()
{
    const bool active = isActive();
    if (active == m_active) {
        return;
    }
    m_active = active;
    xlsCache* cache = getBook() != nullptr ? getBook()->getCache() : nullptr;
    if (cache == nullptr) {
        return;
    }
    auto* self = static_cast<xlsBookListener*>(this);
    if (active) {
        cache->m_listener = self;
    } else if (cache->m_listener == self) {
        cache->m_listener = nullptr;
    }
}
