// The run lists of rows and columns.
#include "sheetmodel/xls_rc_info.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_ssformat.h"

xlsRCInfoItem::xlsRCInfoItem(int32_t last, int32_t size, bool automatic)
{
    setDefs(size, automatic);
    m_last = last;
}

void xlsRCInfoItem::setDefs(int32_t size, bool automatic)
{
    m_first = 0;
    m_size = size;
    m_xf = kDefaultXf;
    m_usesDefaultSize = true;
    m_automatic = automatic;
    m_collapsed = false;
    m_hidden = false;
    m_outlineLevel = 0;
}

void xlsRCInfoItem::setSize(int32_t size, bool usesDefault, bool automatic)
{
    m_usesDefaultSize = usesDefault;
    m_automatic = automatic;
    if (size > 0) {
        m_size = size;
    }
    m_hidden = size == 0;
}

void xlsRCInfoItem::TqCopy(const xlsRCInfoItem* other)
{
    m_first = other->m_first;
    m_last = other->m_last;
    m_size = other->m_size;
    m_xf = other->m_xf;
    m_usesDefaultSize = other->m_usesDefaultSize;
    m_automatic = other->m_automatic;
    m_collapsed = other->m_collapsed;
    m_hidden = other->m_hidden;
    m_outlineLevel = other->m_outlineLevel;
    m_fileSize = other->m_fileSize;
}

void xlsRCInfoItem::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* other = dynamic_cast<const xlsRCInfoItem*>(source);
    if (other == nullptr) {
        return;
    }
    TqCopy(other);
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    if (books != nullptr && books->isCopyBetweenBooks() && books->getSourceBook() != nullptr &&
        books->getDestinationBook() != nullptr) {
        m_xf = books->getDestinationBook()->getFormats()->getCopyIndex(books->getSourceBook()->getFormats(),
                                                                       other->m_xf, info);
    }
}

int xlsRCInfoItem::compare(const xlsObj* object) const
{
    const auto* other = dynamic_cast<const xlsRCInfoItem*>(object);
    bool same = other != nullptr && m_size == other->m_size && m_xf == other->m_xf &&
                m_usesDefaultSize == other->m_usesDefaultSize && m_automatic == other->m_automatic &&
                m_collapsed == other->m_collapsed && m_hidden == other->m_hidden &&
                m_outlineLevel == other->m_outlineLevel;
    return same ? 0 : 1;
}

void xlsRCInfoList::clear()
{
    while (m_head != nullptr) {
        xlsRCInfoItem* next = m_head->m_next;
        delete m_head;
        m_head = next;
    }
    m_cursor = nullptr;
}

xlsObj* xlsRCInfoList::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsRCInfoList, this, info); }

void xlsRCInfoList::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* other = dynamic_cast<const xlsRCInfoList*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    clear();
    m_lastIndex = other->m_lastIndex;
    m_defaultSize = other->m_defaultSize;
    m_headerSize = other->m_headerSize;
    m_defaultAutomatic = other->m_defaultAutomatic;
    xlsRCInfoItem* tail = nullptr;
    for (const xlsRCInfoItem* run = other->m_head; run != nullptr; run = run->m_next) {
        auto* made = new xlsRCInfoItem(run, info);
        made->m_prev = tail;
        (tail != nullptr ? tail->m_next : m_head) = made;
        tail = made;
    }
    update();
}

void xlsRCInfoList::init(int32_t lastIndex, int32_t defaultSize, int32_t headerSize, bool defaultAutomatic)
{
    m_lastIndex = lastIndex;
    m_defaultSize = static_cast<int16_t>(defaultSize);
    m_headerSize = static_cast<int16_t>(headerSize);
    m_defaultAutomatic = defaultAutomatic;
    clear();
    m_head = new xlsRCInfoItem(lastIndex, defaultSize, defaultAutomatic);
    update();
}

void xlsRCInfoList::update()
{
    int32_t next = 0;
    for (xlsRCInfoItem* run = m_head; run != nullptr; run = run->m_next) {
        run->m_first = next;
        next = run->m_last + 1;
        if (run->m_usesDefaultSize) {
            run->m_automatic = m_defaultAutomatic;
            if (!m_defaultAutomatic) {
                run->m_size = m_defaultSize;
            }
        }
    }
    m_cursor = m_head;
    // A new default can make a run that follows it equal to its neighbour.
    for (xlsRCInfoItem* run = m_head; run != nullptr && run->m_next != nullptr;) {
        if (run->compare(run->m_next) == 0) {
            Delete(run->m_next);
        } else {
            run = run->m_next;
        }
    }
    m_cursor = m_head;
}

void xlsRCInfoList::setDefSize(int32_t size, bool automatic)
{
    int32_t wanted = automatic ? kAutomaticRowHeight : size >= 0 ? size : m_defaultSize;
    if (wanted == m_defaultSize && automatic == m_defaultAutomatic) {
        return;
    }
    m_defaultSize = static_cast<int16_t>(wanted);
    m_defaultAutomatic = automatic;
    update();
}

xlsRCInfoItem* xlsRCInfoList::getInfo(int32_t index)
{
    index = std::clamp(index, 0, m_lastIndex);
    xlsRCInfoItem* run = m_cursor != nullptr ? m_cursor : m_head;
    while (run->m_first > index) {
        run = run->m_prev;
    }
    while (run->m_last < index) {
        run = run->m_next;
    }
    m_cursor = run;
    return run;
}

int xlsRCInfoList::getNext()
{
    if (m_cursor == nullptr || m_cursor->m_next == nullptr) {
        return 0;
    }
    m_cursor = m_cursor->m_next;
    return 1;
}

int xlsRCInfoList::getRunCount() const
{
    int n = 0;
    for (const xlsRCInfoItem* run = m_head; run != nullptr; run = run->m_next) {
        ++n;
    }
    return n;
}

bool xlsRCInfoList::Clamp(int32_t* first, int32_t* last) const
{
    *first = std::max(*first, 0);
    *last = std::min(*last, m_lastIndex);
    return *first <= *last;
}

bool xlsRCInfoList::TakeDefaults(int32_t first, int32_t last, bool usesDefault, int32_t size, bool automatic)
{
    bool whole = first == 0 && last == m_lastIndex;
    if (whole || usesDefault) {
        setDefSize(size, automatic);
    }
    return whole;
}

void xlsRCInfoList::setInfo(int32_t first, int32_t last, bool usesDefault, bool automatic, int32_t size, int32_t xf,
                            int outlineLevel, bool collapsed, bool hidden)
{
    if (!Clamp(&first, &last)) {
        return;
    }
    usesDefault = TakeDefaults(first, last, usesDefault, size, automatic) || usesDefault;
    xlsRCInfoItem wanted(0, size, automatic);
    wanted.m_usesDefaultSize = usesDefault;
    wanted.m_xf = xf;
    wanted.m_outlineLevel = static_cast<uint8_t>(outlineLevel);
    wanted.m_collapsed = collapsed;
    wanted.m_hidden = hidden;
    Apply(first, last, wanted, size <= 0);
}

void xlsRCInfoList::setInfo(int32_t first, int32_t last, const xlsRCInfoItem* item)
{
    if (Clamp(&first, &last)) {
        Apply(first, last, *item, item->m_size <= 0);
    }
}

void xlsRCInfoList::Apply(int32_t first, int32_t last, const xlsRCInfoItem& wanted, bool anySize)
{
    for (int32_t g = first; g <= last;) {
        xlsRCInfoItem* run = getInfo(g);
        int32_t l = std::min(last, run->m_last);
        bool has = (anySize || run->m_size == wanted.m_size) && run->m_usesDefaultSize == wanted.m_usesDefaultSize &&
                   run->m_automatic == wanted.m_automatic && run->m_xf == wanted.m_xf &&
                   run->m_outlineLevel == wanted.m_outlineLevel && run->m_collapsed == wanted.m_collapsed &&
                   run->m_hidden == wanted.m_hidden;
        if (!has) {
            if (run->m_first < g) {
                auto* rest = new xlsRCInfoItem(*run);
                insertAfter(run, g - 1, rest);
                run = rest;
            }
            if (run->m_last > l) {
                insertAfter(run, l, new xlsRCInfoItem(*run));
            }
            if (!anySize) {
                run->m_size = wanted.m_size;
            }
            run->m_usesDefaultSize = wanted.m_usesDefaultSize;
            run->m_automatic = wanted.m_automatic;
            run->m_xf = wanted.m_xf;
            run->m_outlineLevel = wanted.m_outlineLevel;
            run->m_collapsed = wanted.m_collapsed;
            run->m_hidden = wanted.m_hidden;
            m_cursor = run;
            MergeAround(run);
        }
        g = l + 1;
    }
}

void xlsRCInfoList::MergeAround(xlsRCInfoItem* run)
{
    if (run->m_prev != nullptr && run->m_prev->compare(run) == 0) {
        Delete(run);
        return;
    }
    if (run->m_next != nullptr && run->m_next->compare(run) == 0) {
        Delete(run->m_next);
    }
}

void xlsRCInfoList::setSize(int32_t first, int32_t last, int32_t size, bool usesDefault, bool automatic)
{
    if (!Clamp(&first, &last)) {
        return;
    }
    usesDefault = TakeDefaults(first, last, usesDefault, size, automatic) || usesDefault;
    for (int32_t g = first; g <= last;) {
        xlsRCInfoItem* run = getInfo(g);
        int32_t l = std::min(last, run->m_last);
        xlsRCInfoItem changed(*run);
        changed.setSize(size, usesDefault, automatic);
        Apply(g, l, changed, false);
        g = l + 1;
    }
}

void xlsRCInfoList::setHidden(int32_t first, int32_t last, bool hidden)
{
    if (!Clamp(&first, &last)) {
        return;
    }
    for (int32_t g = first; g <= last;) {
        xlsRCInfoItem* run = getInfo(g);
        int32_t l = std::min(last, run->m_last);
        if (run->m_hidden != hidden || (!hidden && run->m_size == 0)) {
            xlsRCInfoItem changed(*run);
            changed.m_hidden = hidden;
            if (!hidden && changed.m_size == 0) {
                changed.m_size = m_defaultSize;
                changed.m_usesDefaultSize = true;
                changed.m_automatic = m_defaultAutomatic;
            }
            Apply(g, l, changed, false);
        }
        g = l + 1;
    }
}

void xlsRCInfoList::setFormat(int32_t first, int32_t last, int32_t xf)
{
    if (!Clamp(&first, &last)) {
        return;
    }
    for (int32_t g = first; g <= last;) {
        xlsRCInfoItem* run = getInfo(g);
        int32_t l = std::min(last, run->m_last);
        xlsRCInfoItem changed(*run);
        changed.m_xf = xf;
        Apply(g, l, changed, false);
        g = l + 1;
    }
}

xlsRCInfoItem xlsRCInfoList::DefaultRun() const
{
    xlsRCInfoItem run(0, m_defaultSize, m_defaultAutomatic);
    return run;
}

void xlsRCInfoList::copyInfo(int32_t dstFirst, int32_t dstCount, int32_t srcFirst, int32_t srcCount,
                             xlsRCInfoList* source, xlsCopyInfo* info)
{
    // Bounds in 64 bits: callers pass raw counts, and a destination index outside the list
    // is dropped without shifting which source index the others receive.
    int64_t dstEnd = int64_t{dstFirst} + dstCount - 1;
    int64_t first = std::max<int64_t>(dstFirst, 0);
    int64_t last = std::min<int64_t>(dstEnd, m_lastIndex);
    if (source == nullptr || dstCount < 1 || srcCount < 1 || first > last) {
        return;
    }
    std::unique_ptr<xlsRCInfoList> temporary;
    if (source == this && first <= int64_t{srcFirst} + srcCount - 1 && srcFirst <= last) {
        temporary.reset(static_cast<xlsRCInfoList*>(clone(nullptr)));
        source = temporary.get();
    }
    int64_t chunk = srcCount > 1 && srcCount < dstCount ? srcCount : dstCount;
    for (int64_t d = first; d <= last;) {
        int64_t inChunk = (d - dstFirst) % chunk;
        int64_t s = srcCount > 1 ? srcFirst + inChunk : srcFirst;
        int64_t pieceEnd =
            std::min<int64_t>({last, d + (chunk - inChunk) - 1, getInfo(static_cast<int32_t>(d))->m_last});
        bool inside = s >= 0 && s <= source->m_lastIndex;
        const xlsRCInfoItem* from = inside ? source->getInfo(static_cast<int32_t>(s)) : nullptr;
        if (srcCount > 1) {
            // The piece also ends where the source run, or the stretch before the source's
            // first index, ends.
            pieceEnd = std::min(pieceEnd, d + (from != nullptr ? from->m_last - s : s < 0 ? -s - 1 : pieceEnd));
        }
        xlsRCInfoItem piece = from != nullptr ? xlsRCInfoItem(from, info) : xlsRCInfoItem(0, m_defaultSize, false);
        Apply(static_cast<int32_t>(d), static_cast<int32_t>(pieceEnd), piece, false);
        d = pieceEnd + 1;
    }
}

void xlsRCInfoList::move(int32_t to, int32_t from, int32_t count)
{
    if (count < 1) {
        return;
    }
    int64_t destinationEnd = std::min<int64_t>(int64_t{to} + count - 1, m_lastIndex);
    int64_t fromEnd = int64_t{from} + count - 1;
    if (destinationEnd >= to) {
        int64_t copied = std::min<int64_t>(destinationEnd - to + 1, INT32_MAX);
        copyInfo(to, static_cast<int32_t>(copied), from, count, this, nullptr);
    }
    int64_t first = from;
    int64_t last = fromEnd;
    if (to > from && to <= fromEnd) {
        last = int64_t{to} - 1;
    } else if (to < from && destinationEnd >= from) {
        first = destinationEnd + 1;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, m_lastIndex);
    if (first <= last) {
        xlsRCInfoItem vacated = DefaultRun();
        Apply(static_cast<int32_t>(first), static_cast<int32_t>(last), vacated, false);
    }
}

void xlsRCInfoList::insertAfter(xlsRCInfoItem* item, int32_t splitLast, xlsRCInfoItem* newItem)
{
    newItem->m_last = item->m_last;
    newItem->m_first = splitLast + 1;
    item->m_last = splitLast;
    newItem->m_prev = item;
    newItem->m_next = item->m_next;
    if (item->m_next != nullptr) {
        item->m_next->m_prev = newItem;
    }
    item->m_next = newItem;
}

void xlsRCInfoList::Delete(xlsRCInfoItem* item)
{
    xlsRCInfoItem* prev = item->m_prev;
    xlsRCInfoItem* next = item->m_next;
    if (prev != nullptr) {
        prev->m_next = next;
    }
    if (next != nullptr) {
        next->m_prev = prev;
    }
    if (m_cursor == item) {
        m_cursor = prev != nullptr ? prev : next;
    }
    if (prev != nullptr) {
        prev->m_last = item->m_last;
        delete item;
        if (next != nullptr && prev->compare(next) == 0) {
            Delete(next);
        }
        return;
    }
    m_head = next;
    if (next != nullptr) {
        next->m_first = 0;
    }
    delete item;
}

int xlsRCInfoList::allLocked(const xlsBook* book) const
{
    for (const xlsRCInfoItem* run = m_head; run != nullptr; run = run->m_next) {
        const xlsSSFormat* format = book->getFormat(run->m_xf);
        if (format == nullptr || !format->isLocked()) {
            return 0;
        }
    }
    return 1;
}
