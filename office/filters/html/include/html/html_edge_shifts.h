// Cumulative edges (columns or rows) that are pushed right from an index on, many times:
// a push costs the logarithm of the count, not the edges after it, so that a table of
// 100,000 cells over 1,000 columns sizes without a square.
#pragma once

#include <cstdint>
#include <vector>

class CHtmlEdgeShifts {
public:
    explicit CHtmlEdgeShifts(int count) : m_tree(static_cast<size_t>(count) + 1, 0) {}
    int count() const { return static_cast<int>(m_tree.size()) - 1; }
    // Edge i and every edge after it move by d.
    void shiftFrom(int i, int64_t d)
    {
        for (size_t k = static_cast<size_t>(i) + 1; k < m_tree.size(); k += k & (~k + 1)) {
            m_tree[k] += d;
        }
    }
    // Edge i; edge -1 is 0.
    int64_t edge(int i) const
    {
        int64_t sum = 0;
        for (size_t k = static_cast<size_t>(i + 1); k > 0; k -= k & (~k + 1)) {
            sum += m_tree[k];
        }
        return sum;
    }
    // Edge i moved to at least `at`: it and every edge after it by the difference.
    void pushTo(int i, int64_t at)
    {
        const int64_t now = edge(i);
        if (at > now) {
            shiftFrom(i, at - now);
        }
    }

private:
    std::vector<int64_t> m_tree;
};
