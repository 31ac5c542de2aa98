// Banded regions. Every operation that changes the covered area rebuilds the bands of the
// area from its rectangles: the bands split at each top and bottom where the horizontal
// cover changes, spans that touch merge, and touching bands of equal spans merge. That is
// the one banded form of an area, the form the incremental band walk keeps too.
#include <algorithm>
#include <vector>

#include "sheetmodel/xls_region.h"

BRect xlsRgn::s_intersectRect;

namespace {

bool SameSpans(const std::vector<BRect>& a, size_t aFrom, size_t bFrom, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (a[aFrom + i].left != a[bFrom + i].left || a[aFrom + i].right != a[bFrom + i].right) {
            return false;
        }
    }
    return true;
}

}  // namespace

xlsRgn::xlsRgn() { setSize(1); }

void xlsRgn::clear()
{
    m_count = 0;
    m_rects.resize(0);
}

BRect xlsRgn::getRect(int i) const { return i >= 0 && i < m_count ? Rects()[i] : BRect(0, 0, 0, 0); }

void xlsRgn::setSize(int n)
{
    n = std::max(n, 0);
    int capacity = static_cast<int>(m_rects.count());
    if (n > capacity) {
        if (m_rects.resize(static_cast<uint32_t>(n)) == 0) {
            return;
        }
        for (int i = capacity; i < n; ++i) {
            Rects()[i] = BRect(0, 0, 0, 0);
        }
    }
    m_count = n;
}

void xlsRgn::setRectRgn(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (l < r && t < b) {
        setSize(1);
        Rects()[0] = BRect(l, t, r, b);
    } else {
        setSize(0);
    }
}

void xlsRgn::copy(const xlsRgn& other)
{
    if (&other == this) {
        return;
    }
    setSize(other.m_count);
    std::copy(other.Rects(), other.Rects() + other.m_count, Rects());
}

void xlsRgn::offset(int32_t dx, int32_t dy)
{
    for (int i = 0; i < m_count; ++i) {
        BRect& r = Rects()[i];
        r = BRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
}

int xlsRgn::getRgnType() const { return m_count == 0 ? 2 : (m_count == 1 ? 3 : 0); }

int xlsRgn::getRgnBox(BRect& box) const
{
    if (m_count == 0) {
        box = BRect(0, 0, 0, 0);
        return getRgnType();
    }
    int32_t left = Rects()[0].left;
    int32_t right = Rects()[0].right;
    for (int i = 1; i < m_count; ++i) {
        left = std::min(left, Rects()[i].left);
        right = std::max(right, Rects()[i].right);
    }
    box = BRect(left, Rects()[0].top, right, Rects()[m_count - 1].bottom);
    return getRgnType();
}

bool xlsRgn::overlaps(int32_t l, int32_t t, int32_t r, int32_t b) const
{
    for (int i = 0; i < m_count; ++i) {
        const BRect& x = Rects()[i];
        if (l < x.right && t < x.bottom && x.left < r && x.top < b) {
            return true;
        }
    }
    return false;
}

int xlsRgn::countBandSize(int i) const
{
    int n = 0;
    while (i + n < m_count && Rects()[i + n].top == Rects()[i].top) {
        ++n;
    }
    return n;
}

void xlsRgn::arraycopy(const BArray<BRect>& source, int sourcePos, BArray<BRect>& target, int targetPos, int count)
{
    if (count <= 0 || sourcePos < 0 || targetPos < 0 || sourcePos + count > static_cast<int>(source.count()) ||
        targetPos + count > static_cast<int>(target.count())) {
        return;
    }
    std::vector<BRect> kept(source.at(static_cast<uint32_t>(sourcePos)),
                            source.at(static_cast<uint32_t>(sourcePos)) + count);
    std::copy(kept.begin(), kept.end(), target.at(static_cast<uint32_t>(targetPos)));
}

void xlsRgn::Delete(int i, int n)
{
    if (i < 0 || n <= 0 || i >= m_count) {
        return;
    }
    n = std::min(n, m_count - i);
    arraycopy(m_rects, i + n, m_rects, i, m_count - i - n);
    m_count -= n;
}

void xlsRgn::insert(int32_t l, int32_t t, int32_t r, int32_t b, int i)
{
    i = std::clamp(i, 0, m_count);
    int n = m_count;
    setSize(n + 1);
    if (m_count != n + 1) {
        return;
    }
    arraycopy(m_rects, i, m_rects, i + 1, n - i);
    Rects()[i] = BRect(l, t, r, b);
}

void xlsRgn::duplicateBand(int i, int n, int32_t y)
{
    for (int k = 0; k < n; ++k) {
        BRect band = Rects()[i + k];
        insert(band.left, y, band.right, band.bottom, i + n + k);
        Rects()[i + k].bottom = y;
    }
}

void xlsRgn::coallesce()
{
    if (m_count < 2) {
        return;
    }
    std::vector<BRect> rects(Rects(), Rects() + m_count);
    std::vector<BRect> merged;
    size_t band = 0;
    size_t previous = SIZE_MAX;
    size_t previousSize = 0;
    while (band < rects.size()) {
        size_t n = 1;
        while (band + n < rects.size() && rects[band + n].top == rects[band].top) {
            ++n;
        }
        if (previous != SIZE_MAX && previousSize == n && merged[previous].bottom == rects[band].top) {
            std::vector<BRect> both(merged.begin() + static_cast<long>(previous), merged.end());
            both.insert(both.end(), rects.begin() + static_cast<long>(band),
                        rects.begin() + static_cast<long>(band + n));
            if (SameSpans(both, 0, n, n)) {
                for (size_t k = 0; k < n; ++k) {
                    merged[previous + k].bottom = rects[band + k].bottom;
                }
                band += n;
                continue;
            }
        }
        previous = merged.size();
        previousSize = n;
        merged.insert(merged.end(), rects.begin() + static_cast<long>(band),
                      rects.begin() + static_cast<long>(band + n));
        band += n;
    }
    setSize(static_cast<int>(merged.size()));
    std::copy(merged.begin(), merged.end(), Rects());
}

void xlsRgn::Rebuild(const BRect* rects, int n, bool coalesced)
{
    std::vector<int32_t> edges;
    for (int i = 0; i < n; ++i) {
        if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom) {
            edges.push_back(rects[i].top);
            edges.push_back(rects[i].bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<BRect> bands;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (int i = 0; i < n; ++i) {
            const BRect& r = rects[i];
            if (r.left < r.right && r.top <= edges[e] && r.bottom >= edges[e + 1]) {
                spans.emplace_back(r.left, r.right);
            }
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int32_t, int32_t>> merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second) {
                merged.back().second = std::max(merged.back().second, span.second);
            } else {
                merged.push_back(span);
            }
        }
        for (const auto& span : merged) {
            bands.emplace_back(span.first, edges[e], span.second, edges[e + 1]);
        }
    }
    setSize(static_cast<int>(bands.size()));
    std::copy(bands.begin(), bands.end(), Rects());
    if (coalesced) {
        coallesce();
    }
}

void xlsRgn::add(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left >= right || top >= bottom) {
        return;
    }
    std::vector<BRect> rects(Rects(), Rects() + m_count);
    rects.emplace_back(left, top, right, bottom);
    Rebuild(rects.data(), static_cast<int>(rects.size()), true);
}

void xlsRgn::add(const xlsRgn& other)
{
    std::vector<BRect> rects(Rects(), Rects() + m_count);
    rects.insert(rects.end(), other.Rects(), other.Rects() + other.m_count);
    Rebuild(rects.data(), static_cast<int>(rects.size()), true);
}

void xlsRgn::append(const BRect& rect)
{
    if (m_count > 0) {
        const BRect& last = Rects()[m_count - 1];
        bool below = rect.top >= last.bottom;
        bool sameBand = rect.top == last.top && rect.bottom == last.bottom && rect.left >= last.right;
        if (!below && !sameBand) {
            std::vector<BRect> rects(Rects(), Rects() + m_count);
            rects.push_back(rect);
            Rebuild(rects.data(), static_cast<int>(rects.size()), false);
            return;
        }
    }
    insert(rect, m_count);
}

namespace {

// The parts of r outside the rectangle (l, t, r, b).
void Outside(const BRect& x, int32_t l, int32_t t, int32_t r, int32_t b, std::vector<BRect>& out)
{
    if (!(l < x.right && x.left < r && t < x.bottom && x.top < b)) {
        out.push_back(x);
        return;
    }
    int32_t top = std::max(x.top, t);
    int32_t bottom = std::min(x.bottom, b);
    if (x.top < t) {
        out.emplace_back(x.left, x.top, x.right, t);
    }
    if (x.left < l) {
        out.emplace_back(x.left, top, l, bottom);
    }
    if (r < x.right) {
        out.emplace_back(r, top, x.right, bottom);
    }
    if (b < x.bottom) {
        out.emplace_back(x.left, b, x.right, x.bottom);
    }
}

}  // namespace

void xlsRgn::subtract(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (l >= r || t >= b) {
        return;
    }
    std::vector<BRect> kept;
    for (int i = 0; i < m_count; ++i) {
        Outside(Rects()[i], l, t, r, b, kept);
    }
    Rebuild(kept.data(), static_cast<int>(kept.size()), true);
}

void xlsRgn::subtract(const xlsRgn& other)
{
    std::vector<BRect> kept(Rects(), Rects() + m_count);
    for (int k = 0; k < other.m_count; ++k) {
        const BRect& cut = other.Rects()[k];
        if (cut.left >= cut.right || cut.top >= cut.bottom) {
            continue;
        }
        std::vector<BRect> next;
        for (const BRect& x : kept) {
            Outside(x, cut.left, cut.top, cut.right, cut.bottom, next);
        }
        kept.swap(next);
    }
    Rebuild(kept.data(), static_cast<int>(kept.size()), true);
}

void xlsRgn::intersect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    std::vector<BRect> kept;
    for (int i = 0; i < m_count; ++i) {
        const BRect& x = Rects()[i];
        if (l <= x.right && x.left <= r && t <= x.bottom && x.top <= b) {
            kept.push_back(x);
        }
    }
    setSize(static_cast<int>(kept.size()));
    std::copy(kept.begin(), kept.end(), Rects());
    coallesce();
}

void xlsRgn::intersect(const xlsRgn& other)
{
    std::vector<BRect> pieces;
    for (int i = 0; i < m_count; ++i) {
        for (int k = 0; k < other.m_count; ++k) {
            const BRect& a = Rects()[i];
            const BRect& b = other.Rects()[k];
            s_intersectRect = BRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                                    std::min(a.bottom, b.bottom));
            if (s_intersectRect.left < s_intersectRect.right && s_intersectRect.top < s_intersectRect.bottom) {
                pieces.push_back(s_intersectRect);
            }
        }
    }
    Rebuild(pieces.data(), static_cast<int>(pieces.size()), true);
}

void xlsRgn::Xor(const xlsRgn& other)
{
    xlsRgn both;
    both.copy(*this);
    both.intersect(other);
    add(other);
    subtract(both);
}
