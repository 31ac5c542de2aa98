// The most heap a piece of work held at once, over what was held when it began: how a test
// shows a buffer was never asked for. Counted where the sanitizer reports each request;
// elsewhere `counted()` is false and the peak stays 0.
#pragma once

#include <cstddef>

namespace base_testing {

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
};

}  // namespace base_testing
