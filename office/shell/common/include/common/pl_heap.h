// The porting API's platform allocator, beneath the component heap.
#pragma once

extern "C" {

// Null for a size of 0 or less, and when the platform refuses.
void* pl_IHeap_Malloc(int size);
// Null is ignored.
void pl_IHeap_Free(void* block);
void* pl_IHeap_Realloc(void* block, int size);
// The platform keeps no sizes: 0.
int pl_IHeap_MemSize(void* block);
void pl_IHeap_MemTest(int size);
// The bytes the platform reports available.
int pl_IHeap_GetTotalAvail();

}  // extern "C"
