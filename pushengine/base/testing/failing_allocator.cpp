#include "yx/testing/failing_allocator.h"

#include <cstdlib>

#include "yx/base/allocator.h"

namespace {
int64_t failFrom = -1;
bool failOnlyOne = false;
int64_t calls = 0;
size_t largest = 0;

bool refuse(size_t size)
{
    if (size > largest)
        largest = size;
    if (failFrom < 0)
        return false;
    const int64_t call = calls++;
    return failOnlyOne ? call == failFrom : call >= failFrom;
}
}  // namespace

namespace yx::testing {
void failAllocationsFrom(int64_t nth)
{
    failFrom = nth;
    failOnlyOne = false;
}
void failOneAllocation(int64_t nth)
{
    failFrom = nth;
    failOnlyOne = true;
}
void allowAllocations() { failFrom = -1; }
int64_t allocationCount() { return calls; }
void resetAllocationCount()
{
    calls = 0;
    largest = 0;
}
size_t largestAllocation() { return largest; }
}  // namespace yx::testing

void* yx_allocate(std::size_t size)
{
    if (refuse(size))
        return nullptr;
    return std::malloc(size);
}

void* yx_reallocate(void* block, std::size_t size)
{
    if (refuse(size))
        return nullptr;
    return std::realloc(block, size);
}

void yx_free(void* block) { std::free(block); }
