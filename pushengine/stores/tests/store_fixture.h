// What the stores' tests share: the database in memory, allocations failing one at a time,
// and a value's bytes as the Python judges read them.
#pragma once

#include <string>

#include "memory_sync_database.h"
#include "yx/testing/failing_allocator.h"

// After the string type it uses.
#include "wire_bytes.h"

namespace yx::test {

// Runs op with the first, second, ... allocation failing alone (the later ones succeed, as
// when one large request cannot be met), until a run needs no more than allowed.
template <typename Op>
int runWithEachAllocationFailingAlone(Op op)
{
    for (int64_t n = 0;; ++n) {
        yx::testing::resetAllocationCount();
        yx::testing::failOneAllocation(n);
        op();
        const bool failedOne = yx::testing::allocationCount() > n;
        yx::testing::allowAllocations();
        if (!failedOne)
            return static_cast<int>(n) + 1;
    }
}

// A value's binary form as one run of hexadecimal digits, as the Python judges read it.
inline std::string hexOf(const YxObject& value)
{
    std::string hex;
    for (char c : toHex(serialize(value)))
        if (c != ' ')
            hex += c;
    return hex;
}

}  // namespace yx::test
