// The boot core's allocation calls that the file system's kernel-memory wrappers stand on.
// The boot loader's allocator takes every block from the flash layer's pool, which never
// takes memory back; the heap id, file and line serve tracing only.
#pragma once

#include <cstdint>

constexpr uint32_t HEAP_KERNEL_NONCACHEABLE = 1, HEAP_KERNEL_CACHEABLE = 2;

void* MemAllocTraceEx(uint32_t iHeap, uint32_t size, const char* szFileName, int32_t nLine);
void MemFreeTraceEx(uint32_t iHeap, void* pMem, const char* szFileName, int32_t nLine);
void MemFreeTraceMultiHeap(void* pMem, const char* szFileName, int32_t nLine);
