#include "kwd/memory.h"

#include <cstdlib>

void* Kwd_alloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void* Kwd_realloc(void* block, std::size_t size) { return std::realloc(block, size == 0 ? 1 : size); }

void Kwd_free(void* block) { std::free(block); }
