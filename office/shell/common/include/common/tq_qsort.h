// The engine's quicksort: three-way partitioning around the middle element, so that runs of
// equal keys cost one pass.
#pragma once

#include <cstddef>

using tq_compare = int (*)(const void* a, const void* b);

// Sorts `count` elements of `width` bytes at `base` in place by `compare` (negative, zero or
// positive). The order of equal elements is not kept.
void tq_qsort(void* base, size_t count, size_t width, tq_compare compare);
