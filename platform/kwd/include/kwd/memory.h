#pragma once

#include <cstddef>

// The platform heap: a block or null, never an exception.
void* Kwd_alloc(std::size_t size);
void* Kwd_realloc(void* block, std::size_t size);
void Kwd_free(void* block);
