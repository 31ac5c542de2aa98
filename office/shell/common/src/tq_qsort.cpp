#include "common/tq_qsort.h"

#include <cstring>

namespace {

constexpr size_t kStagedWidth = 64;

struct Range {
    size_t width;
    tq_compare compare;

    // A rotation through the same place twice is an exchange.
    void Exchange(char* a, char* b) const
    {
        if (a != b) {
            Rotate(a, b, b);
        }
    }

    // a takes b's element, b takes c's, c takes a's, in that order, so that a position
    // named twice ends with the element that was to land there last.
    void Rotate(char* a, char* b, char* c) const
    {
        if (width == sizeof(void*)) {
            void* kept = nullptr;
            std::memcpy(&kept, a, sizeof kept);
            std::memmove(a, b, sizeof kept);
            std::memmove(b, c, sizeof kept);
            std::memcpy(c, &kept, sizeof kept);
            return;
        }
        if (width <= kStagedWidth) {
            unsigned char staged[kStagedWidth];
            std::memcpy(staged, a, width);
            std::memmove(a, b, width);
            std::memmove(b, c, width);
            std::memcpy(c, staged, width);
            return;
        }
        for (size_t byte = 0; byte < width; ++byte) {
            char kept = a[byte];
            a[byte] = b[byte];
            b[byte] = c[byte];
            c[byte] = kept;
        }
    }

    // One partition of [lo, hi]: afterwards [m1, m2] holds every element equal to the
    // pivot, those before it are smaller and those after it greater.
    void Partition(char* lo, char* hi, char*& m1, char*& m2) const
    {
        size_t count = static_cast<size_t>(hi - lo) / width + 1;
        m1 = lo + width * (count / 2);
        m2 = m1;
        char* i = lo;
        char* k = hi;
        for (;;) {
            while (i < m1) {
                int order = compare(i, m1);
                if (order < 0) {
                    i += width;
                } else if (order == 0) {
                    m1 -= width;
                    Exchange(i, m1);
                } else {
                    break;
                }
            }
            bool resumeLeft = false;
            while (k > m2) {
                int order = compare(k, m2);
                if (order > 0) {
                    k -= width;
                } else if (order == 0) {
                    m2 += width;
                    Exchange(k, m2);
                } else if (i < m1) {
                    Exchange(i, k);
                    i += width;
                    k -= width;
                    resumeLeft = true;
                    break;
                } else {
                    m2 += width;
                    Rotate(i, k, m2);
                    m1 += width;
                    i = m1;
                }
            }
            if (resumeLeft) {
                continue;
            }
            if (i < m1) {
                // A greater element waits at i: the block steps left over it.
                m1 -= width;
                Rotate(i, m1, k);
                m2 -= width;
                k -= width;
                continue;
            }
            return;
        }
    }

    // Recursion goes into the smaller part and the loop carries the larger one, so the depth
    // stays logarithmic on the engine's small fiber stacks.
    void Sort(char* lo, char* hi) const
    {
        while (hi > lo) {
            char* m1 = nullptr;
            char* m2 = nullptr;
            Partition(lo, hi, m1, m2);
            char* upper = m2 + width;
            if (m1 - lo < hi - m2) {
                if (m1 > lo) {
                    Sort(lo, m1 - width);
                }
                lo = upper;
            } else {
                if (hi > m2) {
                    Sort(upper, hi);
                }
                hi = m1 - width;
            }
        }
    }
};

}  // namespace

void tq_qsort(void* base, size_t count, size_t width, tq_compare compare)
{
    if (base == nullptr || count < 2 || width == 0) {
        return;
    }
    char* lo = static_cast<char*>(base);
    Range{width, compare}.Sort(lo, lo + (count - 1) * width);
}
