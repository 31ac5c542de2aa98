// The porting functions through which the engine reaches its platform: memory, the tick
// and the trace output. Each platform supplies one back end; the engine never calls the
// platform otherwise.
#pragma once

#include <cstdint>

extern "C" {

// Platform heap memory. Sizes of 0 or below give null; freeing null does nothing.
void* BMalloc(int size);
void BFree(void* block);
// The blocks of the engine's pools, large blocks and fixed regions.
void* BMallocEx(int size);
void BFreeEx(void* block);
// Resizes a block from BMallocEx, keeping its contents; null (the old block kept) on refusal.
void* BRealloc(void* block, int size);
void* BFileMapMalloc(int size);
void BFileMapFree(void* block);
void* BMmemmove(void* destination, const void* source, int length);

// The bytes the engine may use for its memory.
int BGetAvailableMemSize();

// Milliseconds of the platform clock; wraps around at 2^32.
uint32_t BGetTickCount();
// Milliseconds elapsed since `tick`.
int BGetElapsedTime(uint32_t tick);

// The engine's trace output.
void BTrace(const char* message);

}  // extern "C"
