// Refuses one array allocation of the current thread, the way AGG takes its memory
// (new T[n]), so a test can fail each allocation of an operation in turn.
#pragma once

#include <cstdint>

namespace alloc_testing {

// While it lives, the array allocation numbered `which` (0 the next one) throws
// std::bad_alloc; `Refused` says whether it came.
class ArrayAllocationRefusal {
public:
    explicit ArrayAllocationRefusal(int64_t which);
    ~ArrayAllocationRefusal();
    ArrayAllocationRefusal(const ArrayAllocationRefusal&) = delete;
    ArrayAllocationRefusal& operator=(const ArrayAllocationRefusal&) = delete;

    bool Refused() const;
};

}  // namespace alloc_testing
