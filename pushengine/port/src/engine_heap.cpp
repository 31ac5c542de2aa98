// The engine heap's entry points, apart from the pools, so that a program measuring the
// heap can stand its own in front of them.
#include "yx/port/allocator.h"

void* yx_allocate(std::size_t size) { return yx_allocate_normal(size); }
void yx_free(void* block) { yx_free_normal(block); }
void* yx_reallocate(void* block, std::size_t size) { return yx_reallocate_normal(block, size); }
