// The engine heap over the C heap, until the port's pools replace it.
#include <cstdlib>

#include "yx/base/allocator.h"

void* yx_allocate(std::size_t size) { return std::malloc(size); }
void* yx_reallocate(void* block, std::size_t size) { return std::realloc(block, size); }
void yx_free(void* block) { std::free(block); }
