// The column-width distribution of an HTML table over its span items.
#include "html/html_table_size_matrix.h"

#include <algorithm>
#include <new>

#include "html/html_edge_shifts.h"
#include "html/html_table_grid.h"

namespace {

constexpr int32_t kWidestUndeclaredTable = 11906;
// Content widths are kept below this so that sums of a thousand columns stay in range.
constexpr int64_t kWidest = 1 << 24;

// a x b / c rounded, halves away from zero, as TqMulDiv rounds (in double: sums of a
// thousand columns pass float's exact range); 0 for a divisor of 0.
int32_t MatrixRounded(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) {
        return 0;
    }
    const double value = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
    const double clamped = std::clamp(value, -static_cast<double>(1 << 30), static_cast<double>(1 << 30));
    return static_cast<int32_t>(clamped < 0 ? clamped - 0.5 : clamped + 0.5);
}

bool IsPercentItem(const CHtmlSizeItem* item) { return item->kind == kSizeItemPercent; }
bool IsFixedItem(const CHtmlSizeItem* item) { return item->kind == kSizeItemFixed; }
bool IsNullItem(const CHtmlSizeItem* item) { return !IsPercentItem(item) && !IsFixedItem(item); }

template <typename Pred>
int64_t SumItemContent(const CHtmlTableSizeMatrix::Items& items, Pred pred)
{
    int64_t sum = 0;
    for (const CHtmlSizeItem* item : items) {
        sum += pred(item) ? item->contentMax : 0;
    }
    return sum;
}

// Each item of the kind gets its content width as its share.
template <typename Pred>
void ContentShares(const CHtmlTableSizeMatrix::Items& items, std::vector<int32_t>& shares, Pred pred)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (pred(items[i])) {
            shares[i] = items[i]->contentMax;
        }
    }
}

bool IsOtherThanPercent(const CHtmlSizeItem* item) { return !IsPercentItem(item); }
bool IsAnyItem(const CHtmlSizeItem*) { return true; }

int32_t NarrowWidth(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kWidest * 64, kWidest * 64)); }

}  // namespace

CHtmlTableSizeMatrix::CHtmlTableSizeMatrix(CHtmlTableExt* grid, int columns)
    : m_pGrid(grid), m_nColumns(std::max(columns, 1))
{
    const int64_t n = m_nColumns;
    const int64_t count = n * (n + 1) / 2;
    std::vector<CHtmlSizeItem> items;
    std::vector<int32_t> pos;
    try {
        items.resize(static_cast<size_t>(count));
        pos.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_items.swap(items);
    m_pos.swap(pos);
    for (int s = 0; s < m_nColumns; ++s) {
        for (int e = s; e < m_nColumns; ++e) {
            CHtmlSizeItem* item = getItem(s, e);
            item->first = s;
            item->last = e;
        }
    }
    m_nItems = count;
    prepareMatrix();
}

CHtmlSizeItem* CHtmlTableSizeMatrix::getItem(int s, int e)
{
    const int64_t n = m_nColumns;
    return &m_items[static_cast<size_t>(e + s * (2 * n - s - 1) / 2)];
}

void CHtmlTableSizeMatrix::getFinalPos(int* out) const { std::copy(m_pos.begin(), m_pos.end(), out); }

int CHtmlTableSizeMatrix::getMultiWidth_from_PosArray(int s, int e, const int* pos)
{
    return s == 0 ? pos[e] : pos[e] - pos[s - 1];
}

void CHtmlTableSizeMatrix::prepareMatrix()
{
    if (m_pGrid != nullptr) {
        m_nTableWidth = m_pGrid->m_nWidth;
        m_nTableWidthKind = static_cast<uint8_t>(m_pGrid->m_nWidthKind + 1);
        m_pGrid->forEachTd([&](const CHtmlTdExt& td) {
            if (td.m_nFirstCol < 0 || td.m_nLastCol >= m_nColumns) {
                return;
            }
            CHtmlSizeItem* item = getItem(td.m_nFirstCol, td.m_nLastCol);
            if (td.m_nWidthKind == kHtmlSizePercent) {
                const int32_t percent = std::min(-td.m_nWidth, 1 << 20);
                item->width = item->kind == kSizeItemPercent ? std::max(item->width, percent) : percent;
                item->kind = kSizeItemPercent;
            } else if (td.m_nWidthKind == kHtmlSizePixels) {
                const int32_t twips = pixelToDoc(std::min(td.m_nWidth, static_cast<int32_t>(kWidest / 15)));
                if (item->kind <= kSizeItemNull) {
                    item->kind = kSizeItemFixed;
                    item->width = twips;
                } else if (item->kind == kSizeItemFixed) {
                    item->width = std::max(item->width, twips);
                }
            } else if (item->kind == kSizeItemNone) {
                item->kind = kSizeItemNull;
            }
            item->contentMax = std::max(item->contentMax, std::min(td.m_nMinWidth, static_cast<int32_t>(kWidest)));
            item->lineMax = std::max(item->lineMax, std::min(td.m_nMaxWidth, static_cast<int32_t>(kWidest)));
        });
    }
    spreadContentMax();
    for (int i = 0; i < m_nColumns; ++i) {
        setCurrentPos(i, getContentMax(0, i));
    }
}

// Every item's content width the largest of its own and, at every split, the sum of its two
// parts' (an empty column counting 60 twips). That is the best tiling of its columns by
// single columns and the runs cells cover exactly, which a pass per first column finds from
// the runs ending at each column: the square of the columns and the cells, not the cube.
void CHtmlTableSizeMatrix::spreadContentMax()
{
    const int n = m_nColumns;
    std::vector<std::vector<std::pair<int, int64_t>>> runsEndingAt(static_cast<size_t>(n));
    for (int first = 0; first < n; ++first) {
        CHtmlSizeItem* single = getItem(first, first);
        if (single->contentMax == 0) {
            single->contentMax = 60;
        }
        for (int last = first + 1; last < n; ++last) {
            const CHtmlSizeItem* run = getItem(first, last);
            if (run->contentMax > 0) {
                runsEndingAt[static_cast<size_t>(last)].emplace_back(first, run->contentMax);
            }
        }
    }
    std::vector<int64_t> best(static_cast<size_t>(n) + 1);
    for (int first = 0; first < n; ++first) {
        // best[k + 1 - first]: the best tiling of columns first..k.
        best[0] = 0;
        for (int last = first; last < n; ++last) {
            const size_t at = static_cast<size_t>(last - first);
            int64_t most = best[at] + getItem(last, last)->contentMax;
            for (const auto& [start, width] : runsEndingAt[static_cast<size_t>(last)]) {
                if (start >= first) {
                    most = std::max(most, best[static_cast<size_t>(start - first)] + width);
                }
            }
            best[at + 1] = std::min(most, kWidest * 64);
        }
        for (int last = first + 1; last < n; ++last) {
            CHtmlSizeItem* item = getItem(first, last);
            item->contentMax =
                static_cast<int32_t>(std::max<int64_t>(item->contentMax, best[static_cast<size_t>(last - first + 1)]));
        }
    }
}

void CHtmlTableSizeMatrix::setPriority()
{
    for (int length = 1; length <= m_nColumns; ++length) {
        for (int s = 0; s + length <= m_nColumns; ++s) {
            const int e = s + length - 1;
            CHtmlSizeItem* item = getItem(s, e);
            if (s == e) {
                item->process = 1;
                item->priority = static_cast<int8_t>(item->kind);
                item->containsTyped = item->kind != kSizeItemNone ? 1 : 0;
                continue;
            }
            const CHtmlSizeItem* left = getItem(s, e - 1);
            const CHtmlSizeItem* right = getItem(s + 1, e);
            if (item->kind > left->priority && item->kind > right->priority) {
                item->priority = static_cast<int8_t>(item->kind);
                item->process = 1;
            } else {
                item->priority = std::max(left->priority, right->priority);
                item->process = 0;
            }
            item->containsTyped = left->containsTyped != 0 || right->containsTyped != 0 ? 1 : 0;
        }
    }
    // The spanning items processed as a unit, longest first, then leftmost: the order the
    // partition looks for them in.
    m_processed.clear();
    for (int s = 0; s < m_nColumns; ++s) {
        for (int e = s + 1; e < m_nColumns; ++e) {
            if (getItem(s, e)->process != 0) {
                m_processed.push_back(getItem(s, e));
            }
        }
    }
    std::sort(m_processed.begin(), m_processed.end(), [](const CHtmlSizeItem* a, const CHtmlSizeItem* b) {
        const int la = a->last - a->first, lb = b->last - b->first;
        return la != lb ? la > lb : a->first < b->first;
    });
}

// In order, on a work list: a range is replaced by its left part, the item taken and its
// right part, so that a thousand nested ranges cost no stack.
void CHtmlTableSizeMatrix::find_process_array(bool include, int s, int e, Items& list)
{
    struct Task {
        int s, e;
        bool include;
        CHtmlSizeItem* emit;
    };
    std::vector<Task> tasks{{s, e, include, nullptr}};
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.emit != nullptr) {
            list.push_back(task.emit);
            continue;
        }
        if (task.s > task.e) {
            continue;
        }
        // The longest processed item inside the range, leftmost among equals; a single column
        // is always processed.
        const int longest = task.e - task.s + (task.include ? 1 : 0);
        CHtmlSizeItem* taken = nullptr;
        for (CHtmlSizeItem* item : m_processed) {
            if (item->last - item->first + 1 <= longest && item->first >= task.s && item->last <= task.e) {
                taken = item;
                break;
            }
        }
        if (taken == nullptr && longest >= 1) {
            taken = getItem(task.s, task.s);
        }
        if (taken == nullptr) {
            continue;
        }
        tasks.push_back({taken->last + 1, task.e, true, nullptr});
        tasks.push_back({0, 0, false, taken});
        tasks.push_back({task.s, taken->first - 1, true, nullptr});
    }
}

void CHtmlTableSizeMatrix::MakeMatrix()
{
    if (!usable()) {
        return;
    }
    if (getCurrent(0, m_nColumns - 1) >= m_nTableWidth) {
        m_nTableWidth = getCurrent(0, m_nColumns - 1);
    }
    adjust_All_Item(m_nTableWidth);
}

void CHtmlTableSizeMatrix::adjust_All_Item(int width)
{
    setPriority();
    Items list;
    find_process_array(true, 0, m_nColumns - 1, list);
    int64_t W = width;
    if (m_nTableWidthKind == 1 && !list.empty()) {
        const bool anyPercent = std::any_of(list.begin(), list.end(), IsPercentItem);
        const bool anyFixed = std::any_of(list.begin(), list.end(), IsFixedItem);
        const bool anyNull = std::any_of(list.begin(), list.end(), IsNullItem);
        int64_t nulls = 0, fixed = 0, slack = 0;
        for (const CHtmlSizeItem* item : list) {
            if (IsFixedItem(item)) {
                fixed += std::max(item->width, item->contentMax);
            } else if (IsNullItem(item)) {
                nulls += std::max(item->lineMax, item->contentMax);
                slack += std::max(0, item->lineMax - item->contentMax);
            }
        }
        if (anyPercent) {
            W = std::min<int64_t>(W + slack, kWidestUndeclaredTable);
        } else if (anyFixed && !anyNull) {
            W = fixed;
        } else {
            W = std::min(W, nulls + fixed);
        }
    }
    const int32_t w = NarrowWidth(W);
    setCurrentPos(m_nColumns - 1, w);
    if (!list.empty()) {
        set_width(w, 0, m_nColumns - 1, w, list);
    }
    refine(list, w);
    validateContentMax();
}

void CHtmlTableSizeMatrix::refine(const Items& items, int W)
{
    std::vector<const CHtmlSizeItem*> pending(items.begin(), items.end());
    while (!pending.empty()) {
        const CHtmlSizeItem* item = pending.back();
        pending.pop_back();
        if (item->first == item->last) {
            continue;
        }
        const int w = getCurrent(item->first, item->last);
        if (item->containsTyped == 0) {
            adjust_Virtual_Items(item->first, item->last, w, W);
            continue;
        }
        Items inner;
        find_process_array(false, item->first, item->last, inner);
        setCurrentPos(item->last, getCurrentPos(item->first - 1) + w);
        if (!inner.empty()) {
            set_width(W, item->first, item->last, w, inner);
        }
        pending.insert(pending.end(), inner.begin(), inner.end());
    }
}

void CHtmlTableSizeMatrix::adjust_Inner_Item(int s, int e, int w, int W)
{
    Items inner;
    find_process_array(false, s, e, inner);
    setCurrentPos(e, getCurrentPos(s - 1) + w);
    if (!inner.empty()) {
        set_width(W, s, e, w, inner);
    }
    refine(inner, W);
}

void CHtmlTableSizeMatrix::adjust_Virtual_Items(int s, int e, int w, int)
{
    Items inner;
    find_process_array(false, s, e, inner);
    setCurrentPos(e, getCurrentPos(s - 1) + w);
    if (inner.empty()) {
        return;
    }
    const int share = w / static_cast<int>(inner.size());
    for (size_t i = 0; i + 1 < inner.size(); ++i) {
        setCurrentPos(inner[i]->last, getCurrentPos(inner[i]->first - 1) + share);
    }
}

void CHtmlTableSizeMatrix::validateContentMax()
{
    if (m_pGrid == nullptr) {
        return;
    }
    CHtmlEdgeShifts edges(m_nColumns);
    for (int i = 0; i < m_nColumns; ++i) {
        edges.shiftFrom(i, static_cast<int64_t>(getCurrentPos(i)) - getCurrentPos(i - 1));
    }
    m_pGrid->forEachTd([&](const CHtmlTdExt& td) {
        if (td.m_nFirstCol < 0 || td.m_nLastCol >= m_nColumns) {
            return;
        }
        const int64_t d = static_cast<int64_t>(getContentMax(td.m_nFirstCol, td.m_nLastCol)) -
                          (edges.edge(td.m_nLastCol) - edges.edge(td.m_nFirstCol - 1));
        if (d > 0) {
            edges.shiftFrom(td.m_nLastCol, d);
        }
    });
    for (int i = 0; i < m_nColumns; ++i) {
        setCurrentPos(i, NarrowWidth(edges.edge(i)));
    }
}

// s and e name the range the caller set the end of; the items tile it.
void CHtmlTableSizeMatrix::set_width(int base, int, int, int space, Items& items)
{
    bool percent = false, fixed = false, null = false;
    for (CHtmlSizeItem* item : items) {
        if (IsPercentItem(item)) {
            percent = true;
        } else if (IsFixedItem(item)) {
            fixed = true;
        } else {
            if (item->kind == kSizeItemNone) {
                item->kind = kSizeItemNull;
                item->lineMax = item->contentMax;
            }
            null = true;
        }
    }
    Shares shares(items.size(), 0);
    if (SumItemContent(items, IsAnyItem) >= space) {
        ContentShares(items, shares, IsAnyItem);
    } else if (percent && fixed && null) {
        set_width_Percent_and_Fix_and_Null(base, space, items, shares);
    } else if (percent && fixed) {
        set_width_Percent_and_Fix(base, space, items, shares);
    } else if (percent && null) {
        set_width_Percent_and_Null(base, space, items, shares);
    } else if (fixed && null) {
        set_width_Fix_and_Null(space, items, shares);
    } else if (percent) {
        set_width_All_Percent(base, space, items, shares);
    } else if (fixed) {
        set_width_All_Fix(space, items, shares);
    } else {
        set_width_All_Null(space, items, shares);
    }
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        setCurrentPos(items[i]->last,
                      NarrowWidth(static_cast<int64_t>(getCurrentPos(items[i]->first - 1)) + shares[i]));
    }
}

void CHtmlTableSizeMatrix::set_width_All_Percent(int base, int space, const Items& items, Shares& shares)
{
    get_Percent_Items_Width(base, space, test_Percent_Items_Width(base, items), items, shares);
}

void CHtmlTableSizeMatrix::set_width_All_Fix(int space, const Items& items, Shares& shares)
{
    get_Fix_Items_Width(space, test_Fix_Items_Width(items), items, shares);
}

void CHtmlTableSizeMatrix::set_width_All_Null(int space, const Items& items, Shares& shares)
{
    get_Null_Items_Width(space, items, shares);
}

void CHtmlTableSizeMatrix::set_width_Percent_and_Fix(int base, int space, const Items& items, Shares& shares)
{
    set_width_Percent_and_Other(base, space, items, shares);
}

void CHtmlTableSizeMatrix::set_width_Percent_and_Null(int base, int space, const Items& items, Shares& shares)
{
    set_width_Percent_and_Other(base, space, items, shares);
}

void CHtmlTableSizeMatrix::set_width_Percent_and_Other(int base, int space, const Items& items, Shares& shares)
{
    const int P = test_Percent_Items_Width(base, items);
    const int64_t R = SumItemContent(items, IsOtherThanPercent);
    const auto othersShare = [&](int c) {
        if (std::any_of(items.begin(), items.end(), IsFixedItem)) {
            get_Fix_Items_Width(c, test_Fix_Items_Width(items), items, shares);
        } else {
            get_Null_Items_Width(c, items, shares);
        }
    };
    const auto othersContent = [&] { ContentShares(items, shares, IsOtherThanPercent); };
    if (static_cast<int64_t>(space) - P - R >= 1) {
        get_Percent_Items_Width(base, P, P, items, shares);
        othersShare(space - P);
    } else if (static_cast<int64_t>(space) - P == R) {
        get_Percent_Items_Width(base, P, P, items, shares);
        othersContent();
    } else {
        get_Percent_Items_Width(base, NarrowWidth(space - R), P, items, shares);
        othersContent();
    }
}

void CHtmlTableSizeMatrix::set_width_Fix_and_Null(int space, const Items& items, Shares& shares)
{
    const int F = test_Fix_Items_Width(items);
    const int64_t N = SumItemContent(items, IsNullItem);
    const auto nullContent = [&] { ContentShares(items, shares, IsNullItem); };
    if (static_cast<int64_t>(space) - F - N >= 1) {
        get_Fix_Items_Width(F, F, items, shares);
        get_Null_Items_Width(space - F, items, shares);
    } else if (static_cast<int64_t>(space) - F == N) {
        get_Fix_Items_Width(F, F, items, shares);
        nullContent();
    } else {
        get_Fix_Items_Width(NarrowWidth(space - N), F, items, shares);
        nullContent();
    }
}

void CHtmlTableSizeMatrix::set_width_Percent_and_Fix_and_Null(int base, int space, const Items& items, Shares& shares)
{
    const int P = test_Percent_Items_Width(base, items);
    const int64_t Fm = SumItemContent(items, IsFixedItem);
    const int64_t N = SumItemContent(items, IsNullItem);
    const int64_t D = static_cast<int64_t>(space) - P;
    if (D - Fm - N < 1) {
        if (D - Fm == N) {
            get_Percent_Items_Width(base, P, P, items, shares);
        } else {
            get_Percent_Items_Width(base, NarrowWidth(space - Fm - N), P, items, shares);
        }
        ContentShares(items, shares, IsOtherThanPercent);
        return;
    }
    get_Percent_Items_Width(base, P, P, items, shares);
    const int F = test_Fix_Items_Width(items);
    if (D - F - N >= 1) {
        get_Fix_Items_Width(F, F, items, shares);
        get_Null_Items_Width(NarrowWidth(D - F), items, shares);
    } else if (D - F == N) {
        get_Fix_Items_Width(F, F, items, shares);
        ContentShares(items, shares, IsNullItem);
    } else {
        get_Fix_Items_Width(NarrowWidth(D - N), F, items, shares);
        ContentShares(items, shares, IsNullItem);
    }
}

std::vector<int32_t> CHtmlTableSizeMatrix::getPercentShares(int base, const Items& items)
{
    std::vector<int32_t> shares(items.size(), 0);
    int64_t total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsPercentItem(items[i])) {
            continue;
        }
        int64_t share = MatrixRounded(base, items[i]->width, 100);
        if (total + share > base) {
            share = std::max<int64_t>(0, base - total);
            total = base;
        } else {
            total += share;
        }
        shares[i] = static_cast<int32_t>(share);
    }
    return shares;
}

int CHtmlTableSizeMatrix::test_Percent_Items_Width(int base, const Items& items)
{
    const std::vector<int32_t> shares = getPercentShares(base, items);
    int64_t sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        sum += IsPercentItem(items[i]) ? std::max(shares[i], items[i]->contentMax) : 0;
    }
    return NarrowWidth(sum);
}

int CHtmlTableSizeMatrix::test_Fix_Items_Width(const Items& items)
{
    int64_t sum = 0;
    for (const CHtmlSizeItem* item : items) {
        sum += IsFixedItem(item) ? std::max(item->width, item->contentMax) : 0;
    }
    return NarrowWidth(sum);
}

void CHtmlTableSizeMatrix::get_Fix_Items_Width(int space, int demand, const Items& items, Shares& shares)
{
    const size_t n = items.size();
    if (SumItemContent(items, IsFixedItem) >= space) {
        ContentShares(items, shares, IsFixedItem);
        return;
    }
    std::vector<uint8_t> pinned(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (IsFixedItem(items[i])) {
            pinned[i] = items[i]->width > items[i]->contentMax ? 0 : 1;
            shares[i] = pinned[i] != 0 ? items[i]->contentMax : items[i]->width;
        }
    }
    if (space > demand) {
        for (size_t i = 0; i < n; ++i) {
            shares[i] = IsFixedItem(items[i]) ? MatrixRounded(shares[i], space, demand) : shares[i];
        }
        return;
    }
    // Every pass pins an item or is the last: at most one pass an item.
    for (size_t pass = 0; space < demand && pass <= n; ++pass) {
        int64_t pinnedSum = 0, freeSum = 0;
        for (size_t i = 0; i < n; ++i) {
            if (IsFixedItem(items[i])) {
                (pinned[i] != 0 ? pinnedSum : freeSum) += shares[i];
            }
        }
        bool pinnedAny = false;
        for (size_t i = 0; i < n; ++i) {
            if (!IsFixedItem(items[i]) || pinned[i] != 0) {
                continue;
            }
            shares[i] = MatrixRounded(space - pinnedSum, shares[i], freeSum);
            if (shares[i] <= items[i]->contentMax) {
                shares[i] = items[i]->contentMax;
                pinned[i] = 1;
                pinnedAny = true;
            }
        }
        if (!pinnedAny) {
            break;
        }
    }
}

void CHtmlTableSizeMatrix::get_Null_Items_Width(int space, const Items& items, Shares& shares)
{
    int64_t L = 0, M = 0;
    for (const CHtmlSizeItem* item : items) {
        if (IsNullItem(item)) {
            L += item->lineMax;
            M += item->contentMax;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const CHtmlSizeItem* item = items[i];
        if (!IsNullItem(item)) {
            continue;
        }
        int64_t share;
        if (space < L) {
            share = L - M > 0    ? item->contentMax + MatrixRounded(space - M, item->lineMax - item->contentMax, L - M)
                    : space != M ? item->contentMax + MatrixRounded(space - M, item->lineMax, L)
                                 : item->contentMax + (space - M);
        } else {
            share = space == L ? item->lineMax : item->lineMax + MatrixRounded(item->lineMax, space - L, L);
        }
        shares[i] = NarrowWidth(share);
    }
}

// A pass in which the shares of the items still free add up to 0 leaves those items at
// their content: their percentages were all capped away.
void CHtmlTableSizeMatrix::get_Percent_Items_Width(int base, int space, int demand, const Items& items, Shares& shares)
{
    const size_t n = items.size();
    if (SumItemContent(items, IsPercentItem) >= space) {
        ContentShares(items, shares, IsPercentItem);
        return;
    }
    const std::vector<int32_t> percent = getPercentShares(base, items);
    int64_t T = 0;
    for (size_t i = 0; i < n; ++i) {
        if (IsPercentItem(items[i])) {
            shares[i] = std::max(percent[i], items[i]->contentMax);
            T += percent[i];
        }
    }
    if (space == demand) {
        return;
    }
    std::vector<uint8_t> pinned(n, 0);
    int64_t c = space;
    for (size_t pass = 0; pass <= n; ++pass) {
        int64_t pinnedNow = 0;
        bool pinnedAny = false;
        for (size_t i = 0; i < n; ++i) {
            if (!IsPercentItem(items[i]) || pinned[i] != 0) {
                continue;
            }
            shares[i] = T > 0 ? MatrixRounded(c, percent[i], T) : items[i]->contentMax;
            if (shares[i] < items[i]->contentMax) {
                shares[i] = items[i]->contentMax;
                pinned[i] = 1;
                pinnedAny = true;
                pinnedNow += shares[i];
            }
        }
        if (!pinnedAny) {
            break;
        }
        c -= pinnedNow;
        T = 0;
        for (size_t i = 0; i < n; ++i) {
            T += IsPercentItem(items[i]) && pinned[i] == 0 ? percent[i] : 0;
        }
    }
}
