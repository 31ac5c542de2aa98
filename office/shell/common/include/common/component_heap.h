// The component heap: what the shell, the framework and the widgets allocate from, never
// the engine pools. Until the component framework exists it is the host heap.
#pragma once

#include <cstddef>
#include <new>

extern "C" {

// Null for sizes of 0 or below and when the heap refuses; freeing null does nothing.
void* common_IHeapInl_Alloc(int size);
void common_IHeapInl_Free(void* block);
// Resizes a block, keeping its contents; null (the old block kept) on refusal. Null `block`
// allocates.
void* common_IHeapInl_Realloc(void* block, int size);
// A block of 512 bytes, and its release.
void* common_IHeapInl_FrameAlloc();
void common_IHeapInl_FrameFree(void* block);
// The bytes a block holds (0 for null).
int common_IHeapInl_MemSize(void* block);
// Whether a block of `size` bytes could be had now.
int common_IHeapInl_MemTest(int size);

}  // extern "C"

namespace common {

// The heap refuses its `n`th request from now on (1 = the next one) and every request after
// it while `sticky`; 0 refuses nothing.
void RefuseComponentHeapRequest(long n, bool sticky = false);
// Whether the refusal asked for has not come yet: the work since asked for less.
bool ComponentHeapRefusalPending();
// Blocks handed out and not yet returned.
long ComponentHeapBlocksInUse();
// The most bytes the heap's blocks held at once since the last reset, and the reset, which
// starts it again from the bytes held now.
long ComponentHeapPeakBytes();
void ResetComponentHeapPeak();

}  // namespace common

// A base giving a class allocation and release operators on the component heap: its objects
// are blocks like any other, refused like them (null from the nothrow form, std::bad_alloc
// from the plain one).
struct common_IHeapOpInline {
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
};
