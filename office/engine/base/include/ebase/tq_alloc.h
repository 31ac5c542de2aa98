// Heap-pool memory for the containers and strings: a request that cannot be met is
// reported through TqTerminate, whatever its size, and the caller gets null to leave its
// object as it was (TqTerminate returns where no escape point waits).
#pragma once

#include <cstddef>
#include <cstdint>

// Null after TqTerminate when the pool has no such block or `bytes` does not fit its int.
void* TqAllocOrTerminate(size_t bytes);

// a + b and a x b, or false when they leave the sizes the heap pool takes.
bool TqSizeAdd(size_t a, size_t b, size_t& sum);
bool TqSizeMul(size_t a, size_t b, size_t& product);
