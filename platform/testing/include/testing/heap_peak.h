// The most heap a piece of work held at once, over what was held when it began, and the
// largest single request it made: how a test shows a buffer was never asked for. Counted
// where the sanitizer reports each request; elsewhere `counted()` is false and both stay 0.
#pragma once

#include <cstddef>

namespace heap_peak {

// One at a time: the sanitizer reports to one set of counters.
class HeapPeak {
public:
    // Starts counting from now; requests of every thread count, as the sanitizer sees them.
    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    static bool counted();
    // Bytes over those held at the start, at the most.
    size_t peak() const;
    // The largest single request since the start.
    size_t largest() const;
};

}  // namespace heap_peak
