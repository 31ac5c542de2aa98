// Row and column layout lists: laying out the shown indices, the positions of any interval
// (outside the shown part extrapolated run by run), hit tests and scrolling.
#include "sheetmodel/xls_rc_list.h"

#include <algorithm>
#include <climits>

#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr int kMinimumEntries = 12;

}  // namespace

void xlsRCList::init(bool)
{
    xlsPainter* painter = m_painter;
    copy(xlsRCList());
    m_painter = painter;
}

void xlsRCList::init(xlsPainter* painter, bool rows, bool printing, int32_t lastIndex, bool dropPartialLast)
{
    m_painter = painter;
    m_rows = rows;
    m_printing = printing;
    m_lastIndex = lastIndex;
    m_maxIndex = lastIndex;
    m_dropPartialLast = dropPartialLast;
    m_fromStart = true;
    m_lastScrollStale = true;
}

void xlsRCList::copy(const xlsRCList& other)
{
    m_fromEnd = other.m_fromEnd;
    m_fromStart = other.m_fromStart;
    m_ignoreBreaks = other.m_ignoreBreaks;
    m_printing = other.m_printing;
    m_rows = other.m_rows;
    m_lastScrollStale = other.m_lastScrollStale;
    m_dropPartialLast = other.m_dropPartialLast;
    copyCells(other.m_entries, other.m_count);
    m_entriesEnd = other.m_entriesEnd;
    m_frozenEnd = other.m_frozenEnd;
    m_firstFrozen = other.m_firstFrozen;
    m_frozenCount = other.m_frozenCount;
    m_frozenEntries = other.m_frozenEntries;
    m_headerEnd = other.m_headerEnd;
    m_lastComplete = other.m_lastComplete;
    m_lastIndex = other.m_lastIndex;
    m_lastScroll = other.m_lastScroll;
    m_maxIndex = other.m_maxIndex;
    m_minIndex = other.m_minIndex;
    m_anchor = other.m_anchor;
    m_origin = other.m_origin;
    m_extent = other.m_extent;
    m_firstIndex = other.m_firstIndex;
    m_lastShown = other.m_lastShown;
    m_rangeStart = other.m_rangeStart;
    m_rangeEnd = other.m_rangeEnd;
    m_count = other.m_count;
    m_painter = other.m_painter;
    m_offset = other.m_offset;
    m_newOffset = other.m_newOffset;
}

void xlsRCList::copyCells(const std::vector<xlsRCListEntry>& entries, int count)
{
    count = std::clamp(count, 0, static_cast<int>(entries.size()));
    if (static_cast<int>(m_entries.size()) < count) {
        m_entries.resize(static_cast<size_t>(count));
    }
    std::copy(entries.begin(), entries.begin() + count, m_entries.begin());
}

xlsSheet* xlsRCList::getSheet() const { return m_painter != nullptr ? m_painter->getSheet() : nullptr; }

xlsSizer* xlsRCList::getSizer() const
{
    if (m_painter == nullptr) {
        return nullptr;
    }
    return m_rows ? m_painter->getRowSizer() : m_painter->getColSizer();
}

xlsPageBreaks* xlsRCList::getPageBreaks() const
{
    xlsSheet* sheet = getSheet();
    if (sheet == nullptr) {
        return nullptr;
    }
    return m_rows ? sheet->getPrintInfo()->getRowBreaks() : sheet->getPrintInfo()->getColBreaks();
}

xlsRCListEntry* xlsRCList::getCell(int n)
{
    if (n < 0) {
        return nullptr;
    }
    auto capacity = static_cast<int>(m_entries.size());
    if (n >= capacity) {
        m_entries.resize(static_cast<size_t>(std::max(n + 1, std::max(kMinimumEntries, capacity * 3 / 2))));
    }
    return &m_entries[static_cast<size_t>(n)];
}

int32_t xlsRCList::Size(int32_t index) const
{
    xlsSizer* sizer = getSizer();
    return sizer != nullptr && index >= 0 && index <= m_lastIndex ? sizer->getSize(index) : 0;
}

void xlsRCList::SkipScrolledOut()
{
    // An offset kept while the sizes changed (another zoom, a narrower column) can reach past
    // the first index: left there, entries wholly before the scrolling part would be laid
    // out, over the frozen part and the header, and the first index would not be the first
    // one shown.
    m_newOffset = std::max(m_newOffset, 0);
    const int32_t requested = m_firstIndex;
    for (int32_t size = Size(m_firstIndex); m_newOffset >= size && m_newOffset > 0; size = Size(m_firstIndex)) {
        const int32_t next =
            m_firstIndex < m_maxIndex ? findVisibleRC(m_firstIndex + 1, m_firstIndex + 1) : m_firstIndex;
        if (next <= m_firstIndex) {
            m_newOffset = 0;  // the highest index shows from its start
            break;
        }
        m_newOffset -= size;
        m_firstIndex = next;
    }
    if (m_firstIndex != requested) {
        m_anchor = m_firstIndex;
    }
}

int32_t xlsRCList::NextBreak(int32_t after) const
{
    const xlsPageBreaks* breaks = m_ignoreBreaks ? nullptr : getPageBreaks();
    int found = breaks != nullptr ? breaks->getNextBreak(after + 1) : -1;
    return found < 0 ? INT32_MAX : found;
}

void xlsRCList::setMaxRC(int32_t index)
{
    m_maxIndex = index;
    m_lastScrollStale = true;
    SetNeedLayoutRC();
}

void xlsRCList::setMinRC(int32_t index)
{
    m_minIndex = index;
    SetNeedLayoutRC();
}

void xlsRCList::setFixedRCs(int32_t first, int32_t count)
{
    if (count == 0 && m_frozenCount > 0) {
        layoutFromStart(m_firstFrozen);
    }
    m_firstFrozen = first;
    m_frozenCount = count;
    m_lastScrollStale = true;
    SetNeedLayoutRC();
}

void xlsRCList::ResetFixedRCInfo()
{
    m_frozenCount = 0;
    m_frozenEnd = 0;
    m_frozenEntries = 0;
}

void xlsRCList::layoutFromStart(int32_t index)
{
    m_anchor = index;
    m_fromStart = true;
}

void xlsRCList::layoutFromEnd(int32_t index)
{
    m_anchor = index;
    m_fromEnd = true;
}

void xlsRCList::SetNeedLayoutRC()
{
    if (!needsLayout()) {
        layoutFromStart(m_firstIndex);
    }
}

bool xlsRCList::isVisible(int32_t index) const { return Size(index) != 0; }

bool xlsRCList::isVisiblePos(int32_t first, int32_t, int32_t last, int32_t lastFraction) const
{
    int32_t end = lastFraction == 0 ? last - 1 : last;
    xlsSizer* sizer = getSizer();
    for (int32_t i = std::max(first, 0); sizer != nullptr && i <= std::min(end, m_lastIndex);) {
        if (Size(i) != 0) {
            return true;
        }
        i = std::max(i, sizer->getRunEnd(i)) + 1;
    }
    return false;
}

int32_t xlsRCList::getMinRC1() const
{
    int32_t lowest = m_minIndex;
    if (!m_printing && m_frozenCount > 0 && lowest < m_firstFrozen + m_frozenCount) {
        lowest = 0;
    }
    return std::min(lowest, m_maxIndex);
}

int32_t xlsRCList::findVisibleRC(int32_t from, int32_t anchor) const
{
    int32_t low = getMinRC1();
    int32_t high = from < low ? low : std::min(from, m_maxIndex);
    auto firstVisibleFromLow = [&]() {
        for (int32_t i = low; i <= high; ++i) {
            if (isVisible(i)) {
                return i;
            }
        }
        return high;
    };
    if (anchor > m_maxIndex) {
        for (int32_t i = m_maxIndex; i > high; --i) {
            if (isVisible(i)) {
                return i;
            }
        }
        return high;
    }
    int32_t step = anchor < from ? -1 : 1;
    xlsSizer* sizer = getSizer();
    for (int32_t i = anchor; i >= low && i <= m_maxIndex;) {
        bool frozen = m_frozenCount > 0 && i >= m_firstFrozen && i < m_firstFrozen + m_frozenCount;
        if (isVisible(i) || frozen) {
            return i;
        }
        // Forwards a hidden run is passed in one step.
        i = step > 0 && sizer != nullptr ? std::max(i, sizer->getRunEnd(i)) + 1 : i + step;
    }
    return firstVisibleFromLow();
}

void xlsRCList::layout()
{
    xlsSizer* sizer = getSizer();
    if (sizer == nullptr) {
        return;
    }
    if (!m_printing && m_painter != nullptr) {
        m_painter->selectionInvalid();
    }
    m_headerEnd = m_origin + sizer->getHdrSize() - 1;
    m_frozenEnd = m_headerEnd;
    m_count = 0;
    int32_t lower = m_frozenCount > 0 ? m_firstFrozen + m_frozenCount : getMinRC1();
    m_anchor = std::max(m_anchor, lower);

    int32_t position = m_frozenEnd + 1;
    for (int32_t i = m_firstFrozen; m_frozenCount > 0 && i <= std::min(m_firstFrozen + m_frozenCount - 1, m_anchor - 1);
         ++i) {
        if (position >= m_extent) {
            break;
        }
        int32_t size = Size(i);
        if (size <= 0) {
            continue;
        }
        *getCell(m_count++) = {position, position + size - 1, i, 0};
        position += size;
        m_frozenEnd += size;
    }
    if (m_count > 0) {
        m_entries[static_cast<size_t>(m_count - 1)].marker = 1;
    }
    m_frozenEntries = m_count;

    if (m_fromEnd) {
        int32_t total = m_frozenEnd - m_newOffset + 1;
        int32_t start = findVisibleRC(m_anchor, m_anchor);
        int32_t fitted = start;
        for (int32_t i = start; i >= lower; --i) {
            int32_t size = Size(i);
            if (total + size > m_extent) {
                break;
            }
            total += size;
            fitted = i;
        }
        m_anchor = fitted;
        m_fromEnd = false;
    }

    m_firstIndex = findVisibleRC(m_anchor, m_anchor);
    SkipScrolledOut();
    int32_t nextBreak = NextBreak(m_firstIndex);
    position = m_frozenEnd - m_newOffset + 1;
    m_lastComplete = m_firstIndex - 1;
    int scrolled = 0;
    for (int32_t i = m_firstIndex;;) {
        if (i > m_maxIndex) {
            if (!m_printing && m_count > 0) {
                m_entries[static_cast<size_t>(m_count - 1)].marker = 1;
            }
            break;
        }
        int32_t size = Size(i);
        if (size <= 0) {
            int32_t runEnd = std::max(i, std::min(sizer->getRunEnd(i), m_maxIndex - 1));
            if (nextBreak <= runEnd + 1) {
                if (!m_printing && m_count > 0) {
                    m_entries[static_cast<size_t>(m_count - 1)].marker = 1;
                }
                nextBreak = NextBreak(runEnd + 1);
            }
            i = runEnd + 1;
            continue;
        }
        xlsRCListEntry* entry = getCell(m_count++);
        *entry = {position, position + size - 1, i, 0};
        ++scrolled;
        bool breakAfter = nextBreak == i + 1;
        if (breakAfter && !m_printing) {
            entry->marker = 1;
        }
        if (position + size > m_extent) {
            if (m_dropPartialLast && scrolled > 1) {
                --m_count;
            }
            break;
        }
        m_lastComplete = i;
        if (position + size == m_extent || (breakAfter && m_printing)) {
            break;
        }
        if (breakAfter) {
            nextBreak = NextBreak(i + 1);
        }
        position += size;
        ++i;
    }
    m_fromStart = false;
    m_entriesEnd = m_count > 0 ? m_entries[static_cast<size_t>(m_count - 1)].end : m_headerEnd;
    m_lastShown = m_count > 0 ? m_entries[static_cast<size_t>(m_count - 1)].index : m_firstIndex;
    m_offset = m_newOffset;
    if (m_painter != nullptr) {
        if (!m_printing) {
            m_painter->scrollPositionInvalid();
        }
        m_painter->layoutChanged(this);
    }
}

int xlsRCList::EntryOf(int32_t index) const
{
    for (int n = 0; n < m_count; ++n) {
        if (m_entries[static_cast<size_t>(n)].index == index) {
            return n;
        }
    }
    return -1;
}

int xlsRCList::showRC(int32_t index)
{
    bool frozen = m_frozenCount > 0 && index >= m_firstFrozen && index < m_firstFrozen + m_frozenCount;
    if (frozen) {
        return 0;
    }
    bool shown = getRCPos(index, index, true);
    bool fromStart =
        (index < m_firstIndex && index >= m_firstFrozen + m_frozenCount) || (shown && m_rangeStart < m_frozenEnd);
    bool fromEnd = index > m_lastComplete || (shown && m_rangeEnd > m_extent);
    if (!fromStart && !fromEnd) {
        return 0;
    }
    if (index < m_firstIndex || (!fromEnd && fromStart)) {
        layoutFromStart(index);
    } else {
        layoutFromEnd(index);
    }
    m_newOffset = 0;
    return 1;
}

int32_t xlsRCList::offset(int32_t index, int32_t low, int32_t high, int32_t delta, int32_t last)
{
    return index >= low && index <= high ? std::clamp(index + delta, 0, last) : index;
}

void xlsRCList::offset(int32_t low, int32_t high, int32_t delta)
{
    m_anchor = offset(m_anchor, low, high, delta, m_lastIndex);
    m_firstIndex = offset(m_firstIndex, low, high, delta, m_lastIndex);
    m_lastShown = offset(m_lastShown, low, high, delta, m_lastIndex);
    for (int n = 0; n < m_count; ++n) {
        auto& entry = m_entries[static_cast<size_t>(n)];
        entry.index = offset(entry.index, low, high, delta, m_lastIndex);
    }
}

bool xlsRCList::getRCFromPos(int32_t position, int32_t* index, bool pastEnd) const
{
    for (int n = 0; n < m_count; ++n) {
        const auto& entry = m_entries[static_cast<size_t>(n)];
        if (position >= entry.start && position <= entry.end) {
            *index = entry.index;
            return true;
        }
    }
    if (!pastEnd) {
        return false;
    }
    *index = position > m_headerEnd ? std::min(m_lastShown + 1, m_maxIndex) : 0;
    return true;
}

void xlsRCList::getRCFromLPos(int32_t position, int32_t* index, int16_t* fraction, int unit, bool fromFrozen)
{
    xlsSizer* sizer = getSizer();
    int32_t i = fromFrozen ? m_firstFrozen : m_firstIndex;
    int64_t start = fromFrozen ? m_headerEnd + 1 : m_frozenEnd + 1;
    if (!fromFrozen) {
        position += m_offset;
    }
    while (position < start) {
        if (i <= 0) {
            *index = 0;
            *fraction = 0;
            return;
        }
        --i;
        start -= Size(i);
    }
    for (;;) {
        int32_t size = Size(i);
        if (position < start + size) {
            break;
        }
        if (i >= m_lastIndex) {
            *index = m_lastIndex;
            *fraction = static_cast<int16_t>(unit);
            return;
        }
        if (size == 0 && sizer != nullptr) {
            i = std::min(std::max(i, sizer->getRunEnd(i)) + 1, m_lastIndex);
            continue;
        }
        start += size;
        ++i;
    }
    int32_t size = std::max(Size(i), 1);
    *index = i;
    *fraction = static_cast<int16_t>((size / 2 + int64_t{unit} * (position - start)) / size);
}

void xlsRCList::calcRCFromLPos(int32_t position, int unit, bool fromFrozen)
{
    getRCFromLPos(position, &m_hitIndex, &m_hitFraction, unit, fromFrozen);
}

int32_t xlsRCList::StartOf(int32_t index, int32_t fromIndex, int32_t fromPosition) const
{
    xlsSizer* sizer = getSizer();
    int64_t position = fromPosition;
    if (sizer == nullptr) {
        return fromPosition;
    }
    // Run by run: a distance over millions of indices costs one step a run.
    for (int32_t i = fromIndex; i < index;) {
        int32_t end = std::min(std::max(i, sizer->getRunEnd(i)), index - 1);
        position += int64_t{Size(i)} * (end - i + 1);
        i = end + 1;
    }
    for (int32_t i = fromIndex - 1; i >= index; --i) {
        position -= Size(i);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

void xlsRCList::getRCLPos(int32_t first, int32_t last, int32_t out[2], bool fromFrozenEnd, bool fromFrozenStart)
{
    if (m_count < 1) {
        out[0] = 0;
        out[1] = 0;
        return;
    }
    int32_t base = m_frozenEnd + 1 - (fromFrozenStart ? 0 : m_offset);
    auto startOf = [&](int32_t index) {
        int n = EntryOf(index);
        bool frozenEntry = n >= 0 && n < m_frozenEntries;
        if (n >= 0 && !(frozenEntry && fromFrozenEnd)) {
            return m_entries[static_cast<size_t>(n)].start;
        }
        return StartOf(index, m_firstIndex, base);
    };
    out[0] = startOf(first);
    out[1] = startOf(last) + Size(last) - 1;
}

void xlsRCList::calcRCLPos(int32_t first, int32_t last, bool fromFrozenEnd, bool fromFrozenStart)
{
    int32_t out[2];
    getRCLPos(first, last, out, fromFrozenEnd, fromFrozenStart);
    m_pos1 = out[0];
    m_pos2 = out[1];
}

bool xlsRCList::getStartEndPos(xlsStartEndPos* result, int32_t first, int32_t last, bool visibleOnly) const
{
    if (!visibleOnly || m_count == 0) {
        return false;
    }
    int32_t firstShown = m_entries[0].index;
    if (m_lastShown < first - 1 || firstShown > last + 1) {
        return false;
    }
    result->firstIndex = firstShown;
    result->lastIndex = m_lastShown;
    result->firstEntry = 0;
    result->lastEntry = m_count - 1;
    if (last < firstShown) {
        result->start = result->end = m_headerEnd + 1 - 2;
        return true;
    }
    if (first > m_lastShown) {
        result->start = result->end = m_entriesEnd + 2;
        return true;
    }
    result->start = m_headerEnd + 1 - 2;
    for (int n = 0; n < m_count; ++n) {
        const auto& entry = m_entries[static_cast<size_t>(n)];
        if (first >= firstShown && entry.index >= first) {
            result->start = entry.start + 1;
            result->firstEntry = n;
            break;
        }
    }
    if (last > m_lastShown) {
        result->end = m_entriesEnd < m_extent ? m_entriesEnd - 1 : m_entriesEnd + 2;
        return true;
    }
    for (int n = m_count - 1; n >= 0; --n) {
        const auto& entry = m_entries[static_cast<size_t>(n)];
        if (entry.index <= last) {
            result->end = entry.end - 1;
            result->lastEntry = n;
            break;
        }
    }
    return true;
}

bool xlsRCList::getRCPos(int32_t first, int32_t last, bool visibleOnly)
{
    if (first == 0 && last == m_lastIndex) {
        m_rangeStart = 0;
        m_rangeEnd = m_entriesEnd - 1;
        return true;
    }
    if (!getStartEndPos(&m_startEnd, first, last, visibleOnly)) {
        return false;
    }
    m_rangeStart = m_startEnd.start;
    m_rangeEnd = m_startEnd.end;
    return true;
}

int32_t xlsRCList::getFirstNonFixedRC() const
{
    return m_count > m_frozenEntries ? m_entries[static_cast<size_t>(m_frozenEntries)].index : m_firstIndex;
}

int32_t xlsRCList::pinPointToGrid(int32_t position, int unit)
{
    getRCFromLPos(position, &m_pinIndex, &m_pinFraction, unit, false);
    getRCLPos(m_pinIndex, m_pinIndex, m_pinPositions, false, false);
    return m_pinFraction < unit / 2 ? m_pinPositions[0] - 1 : m_pinPositions[1];
}

void xlsRCList::updateLastScrollRC()
{
    if (!m_lastScrollStale || (m_painter != nullptr && m_painter->isLastScrollDisabled())) {
        return;
    }
    m_lastScrollStale = false;
    int64_t total = m_frozenEnd + 1;
    int32_t last = m_maxIndex;
    for (int32_t i = m_maxIndex; i >= 0; --i) {
        total += Size(i);
        if (total > m_extent) {
            break;
        }
        last = i;
    }
    if (last != m_lastScroll && m_painter != nullptr) {
        m_painter->scrollPositionInvalid();
    }
    m_lastScroll = last;
}

bool xlsRCList::scroll(int32_t* delta, int32_t repaint[2])
{
    if (m_saved == nullptr) {
        m_saved = std::make_unique<xlsRCList>();
    }
    m_saved->copy(*this);
    layout();
    const xlsRCList& old = *m_saved;
    int32_t oldFirst = old.getFirstNonFixedRC();
    int32_t newFirst = getFirstNonFixedRC();
    bool moved = false;
    if (old.m_count > old.m_frozenEntries && newFirst > oldFirst) {
        int32_t out[2];
        getRCLPos(oldFirst, oldFirst, out, true, false);
        *delta = out[0] - old.m_entries[static_cast<size_t>(old.m_frozenEntries)].start;
        moved = true;
    } else if (old.m_count > old.m_frozenEntries && newFirst < oldFirst) {
        const auto& oldLast = old.m_entries[static_cast<size_t>(old.m_count - 1)];
        int32_t out[2];
        getRCLPos(oldLast.index, oldLast.index, out, true, false);
        *delta = out[1] - oldLast.end;
        moved = true;
    } else if (old.m_offset != m_offset) {
        *delta = old.m_offset - m_offset;
        moved = true;
    }
    repaint[0] = m_frozenEnd + 1;
    repaint[1] = std::min(m_extent, std::max(old.m_entriesEnd, m_entriesEnd) + 2);
    return moved;
}
