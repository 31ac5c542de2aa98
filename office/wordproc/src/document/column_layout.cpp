// The column layout's rules: regions down the page, columns across each, their widths and
// gaps divided from a body width, the reading order, and where separator lines stand.
// Column counts are bytes importers set; every rule reads them through columnCount so that
// no count beyond the 14-place rows ever indexes them.
#include <algorithm>

#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"

namespace {

bool InTable(int i) { return i >= 0 && i < CColumn::kMax; }

// Divides `total` into `n` parts after n - 1 gaps, the first (remainder) parts one twip
// wider; false (nothing written) when a part would be empty.
bool Divide(int32_t total, int n, int32_t gap, int32_t* parts)
{
    const int64_t rest = static_cast<int64_t>(total) - static_cast<int64_t>(n - 1) * gap;
    if (n < 1 || rest < n) {
        return false;
    }
    const int32_t each = static_cast<int32_t>(rest / n);
    const int32_t extra = static_cast<int32_t>(rest % n);
    for (int j = 0; j < n; ++j) {
        parts[j] = each + (j < extra ? 1 : 0);
    }
    return true;
}

}  // namespace

int CColumn::getRegionCount() const
{
    int n = 0;
    while (n < kMax && m_cols[n] != 0) {
        ++n;
    }
    return n;
}

int CColumn::columnCount(int region) const { return InTable(region) ? std::min<int>(m_cols[region], kMax) : 0; }

bool CColumn::ordersRightToLeft() const { return m_orderDir != 0 && !(m_orderDir == 2 && m_bLtrFlag != 0); }

void CColumn::clearAllColumnsToZero(int from)
{
    for (int i = std::max(from, 0); i < kMax; ++i) {
        m_cols[i] = 0;
        m_height[i] = m_rgnGap[i] = 0;
        for (int j = 0; j < kMax; ++j) {
            m_width[i][j] = m_gap[i][j] = 0;
            m_order[i][j] = 0;
        }
    }
}

int CColumn::splitColumnSub(int region, int count, int32_t total, int32_t gap)
{
    if (!InTable(region) || count < 0 || count > kMax) {
        return 0;
    }
    if (count == 0) {
        clearAllColumnsToZero(region);
        return 1;
    }
    int32_t widths[kMax] = {};
    if (count == 1) {
        widths[0] = total;
    } else if (!Divide(total, count, gap, widths)) {
        return 0;
    }
    m_cols[region] = static_cast<uint8_t>(count);
    for (int j = 0; j < kMax; ++j) {
        m_width[region][j] = widths[j];
        m_gap[region][j] = j < count - 1 ? gap : 0;
    }
    return 1;
}

int CColumn::splitColumn(const BRect& body, int region, int count, int32_t gap)
{
    const int32_t total = body.right - m_nLeft - m_nRight;
    if (region >= 1) {
        return splitColumnSub(region - 1, count, total, gap);
    }
    const int regions = getRegionCount();
    if (regions == 0 || region < 0) {
        clearAllColumnsToZero(0);
        return region == 0 ? 1 : 0;
    }
    // Checked for every region first, so that a count one region cannot hold changes none.
    CColumn trial = *this;
    for (int i = regions - 1; i >= 0; --i) {
        if (trial.splitColumnSub(i, count, total, gap) == 0) {
            return 0;
        }
    }
    *this = trial;
    return 1;
}

int CColumn::resizeColumnByColNum(const CPaperSize& paper, int n)
{
    if (n < 1 || n > kMax) {
        return 0;
    }
    if (splitColumn(BRect(0, 0, paper.m_nWidth, paper.m_nHeight), 0, n, kDefaultColumnGap) == 0) {
        return 0;
    }
    reSetColumnOrder();
    return 1;
}

int CColumn::resizeColumnByColNum(const CPage* page, int n)
{
    return page != nullptr ? resizeColumnByColNum(page->m_paper, n) : 0;
}

void CColumn::updateRegionColumn(const BRect& body, int32_t rgnGap, int32_t colGap)
{
    const int regions = getRegionCount();
    if (regions == 0) {
        return;
    }
    const int32_t height = body.bottom - m_nTop - m_nBottom;
    const int32_t width = body.right - m_nLeft - m_nRight;
    if (regions == 1) {
        m_height[0] = height;
    } else {
        const int32_t gap = rgnGap < 0 ? m_rgnGap[0] : rgnGap;
        int32_t heights[kMax] = {};
        if (Divide(height, regions, gap, heights)) {
            for (int i = 0; i < regions; ++i) {
                m_height[i] = heights[i];
                m_rgnGap[i] = i < regions - 1 ? gap : 0;
            }
        }
    }
    for (int i = 0; i < regions; ++i) {
        splitColumnSub(i, columnCount(i), width, colGap < 0 ? m_gap[i][0] : colGap);
    }
}

void CColumn::reSetColumnOrder()
{
    const bool rtl = ordersRightToLeft();
    int before = 0;
    for (int i = 0; i < getRegionCount(); ++i) {
        const int n = columnCount(i);
        for (int j = 0; j < kMax; ++j) {
            const int k = rtl ? n - 1 - j : j;
            m_order[i][j] = static_cast<uint8_t>(j < n ? before + k + 1 : 0);
        }
        before += n;
    }
}

void CColumn::keepLastRegionOnly()
{
    const int regions = getRegionCount();
    if (regions < 2) {
        return;
    }
    const int last = regions - 1;
    int32_t height = 0;
    for (int i = 0; i < regions; ++i) {
        height += m_height[i] + (i < last ? m_rgnGap[i] : 0);
    }
    m_cols[0] = static_cast<uint8_t>(columnCount(last));
    for (int j = 0; j < kMax; ++j) {
        m_width[0][j] = m_width[last][j];
        m_gap[0][j] = m_gap[last][j];
    }
    m_height[0] = height;
    m_rgnGap[0] = 0;
    clearAllColumnsToZero(1);
    reSetColumnOrder();
}

void CColumn::setAllColumnRect(BRect (&rects)[kMax][kMax]) const
{
    for (auto& row : rects) {
        for (BRect& r : row) {
            r = BRect(0, 0, 0, 0);
        }
    }
    int32_t top = m_nTop;
    for (int i = 0; i < getRegionCount(); ++i) {
        const int32_t bottom = top + m_height[i];
        int32_t left = m_nLeft;
        for (int j = 0; j < columnCount(i); ++j) {
            rects[i][j] = BRect(left, top, left + m_width[i][j], bottom);
            left = rects[i][j].right + m_gap[i][j];
        }
        top = bottom + m_rgnGap[i];
    }
}

int CColumn::getLinePositionRgn(int region, const CPaperSize& paper, BPoint& p1, BPoint& p2) const
{
    p1 = p2 = BPoint(0, 0);
    if (!InTable(region) || region >= getRegionCount() - 1) {
        return 0;
    }
    int32_t y = m_nTop;
    for (int i = 0; i < region; ++i) {
        y += m_height[i] + m_rgnGap[i];
    }
    y += m_height[region] + m_rgnGap[region] / 2;
    p1 = BPoint(m_nLeft, y);
    p2 = BPoint(paper.m_nWidth - m_nRight, y);
    return 1;
}

// The segment spans its region, so the paper plays no part.
int CColumn::getLinePositionCol(int region, int column, const CPaperSize& /*paper*/, BPoint& p1, BPoint& p2) const
{
    p1 = p2 = BPoint(0, 0);
    if (!InTable(region) || region >= getRegionCount() || column < 0 || column >= columnCount(region) - 1) {
        return 0;
    }
    BRect rects[kMax][kMax];
    setAllColumnRect(rects);
    const BRect& r = rects[region][column];
    const int32_t x = r.right + m_gap[region][column] / 2;
    p1 = BPoint(x, r.top);
    p2 = BPoint(x, r.bottom);
    return 1;
}

int CColumn::getRgnColIndex(const CFrame* frame) const
{
    if (frame == nullptr || frame->m_pPage == nullptr) {
        return 0;
    }
    const CColumn& columns = frame->m_pPage->m_column;
    BRect rects[kMax][kMax];
    columns.setAllColumnRect(rects);
    const int32_t x = frame->m_rcFrame.left + frame->width() / 2;
    const int32_t y = frame->m_rcFrame.top + frame->height() / 2;
    for (int i = 0; i < columns.getRegionCount(); ++i) {
        for (int j = 0; j < columns.columnCount(i); ++j) {
            const BRect& r = rects[i][j];
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return 1;
            }
        }
    }
    return 0;
}
