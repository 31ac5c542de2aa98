// Platform memory on the host: the process heap, with a count of the blocks out so that a
// test can see every pool block returned, and a refusal seam for the failure paths.
#include <cstdlib>
#include <cstring>

#include "common/pl_heap.h"
#include "common/porting.h"
#include "porting/host_seams.h"
#include "seam_state.h"

namespace {

int gAvailableMemory = 0;

bool Refused() { return porting::Seams().heapRefusal.Refuses(); }

void* Obtain(int size)
{
    if (size <= 0 || Refused()) {
        return nullptr;
    }
    void* block = std::malloc(static_cast<size_t>(size));
    if (block != nullptr) {
        ++porting::Seams().heapBlocks;
    }
    return block;
}

void Release(void* block)
{
    if (block != nullptr) {
        --porting::Seams().heapBlocks;
        std::free(block);
    }
}

}  // namespace

namespace porting {

void RefuseHeapRequest(long n, bool sticky) { Seams().heapRefusal.Arm(n, sticky); }

bool HeapRefusalPending() { return Seams().heapRefusal.Pending(); }

long OutstandingHeapBlocks() { return Seams().heapBlocks; }

void SetAvailableMemory(int bytes) { gAvailableMemory = bytes; }

}  // namespace porting

extern "C" {

void* BMalloc(int size) { return Obtain(size); }
void BFree(void* block) { Release(block); }
void* BMallocEx(int size) { return Obtain(size); }
void BFreeEx(void* block) { Release(block); }
void* BFileMapMalloc(int size) { return Obtain(size); }
void BFileMapFree(void* block) { Release(block); }

void* BRealloc(void* block, int size)
{
    if (block == nullptr) {
        return Obtain(size);
    }
    if (size <= 0 || Refused()) {
        return nullptr;
    }
    return std::realloc(block, static_cast<size_t>(size));
}

void* BMmemmove(void* destination, const void* source, int length)
{
    return std::memmove(destination, source, length > 0 ? static_cast<size_t>(length) : 0);
}

void* pl_IHeap_Malloc(int size) { return Obtain(size); }
void pl_IHeap_Free(void* block) { Release(block); }
void* pl_IHeap_Realloc(void* block, int size) { return BRealloc(block, size); }
int pl_IHeap_MemSize(void*) { return 0; }
void pl_IHeap_MemTest(int) {}
int pl_IHeap_GetTotalAvail() { return BGetAvailableMemSize(); }

int BGetAvailableMemSize() { return gAvailableMemory != 0 ? gAvailableMemory : porting::kAvailableMemorySize; }

}  // extern "C"
