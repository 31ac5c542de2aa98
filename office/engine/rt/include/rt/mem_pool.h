// The engine's memory: the heap pool (TqMalloc), the font pool (TqSysMalloc), large blocks
// for requests of 10,240 bytes or more, and the two fixed regions of the fibers' objects
// and queued events (TqThreadMalloc). Every engine allocation comes from here.
#pragma once

extern "C" {

// Heap pool. A request under 10,240 bytes that cannot be met ends the running engine
// operation (TqTerminate); larger ones give null.
void* TqMalloc(int size);
void* TqCalloc(int count, int size);
void* TqRealloc(void* ptr, int size);
void TqFree(void* ptr);
// As TqMalloc and TqRealloc, but a request that cannot be met gives null and never ends the
// running operation: for hooks handed to a C library, which must not be unwound.
void* TqTryMalloc(int size);
void* TqTryRealloc(void* ptr, int size);

// Font pool: the same rules over its own ring.
void* TqSysMalloc(int size);
void* TqSysCalloc(int count, int size);
void* TqSysRealloc(void* ptr, int size);
void TqSysFree(void* ptr);
// As TqSysMalloc and TqSysRealloc, but a request that cannot be met gives null and never
// ends the running operation: for hooks handed to a C library, which must not be unwound.
void* TqSysTryMalloc(int size);
void* TqSysTryRealloc(void* ptr, int size);

// Fixed regions: 65,536 bytes or more from the stack region, less from the event region.
// Never ends the operation.
void* TqThreadMalloc(int size);
void TqThreadFree(void* ptr);

// Set-up and tear-down by the engine's initialisation and finalisation.
void InitMemoryMap(int& memorySize);
void ReInitMemoryMap(int memorySize);
void InitMemPool();
void FennikThreadMemInit();
void FennikEventMemInit();
void FennikHeapMemFree();
// How many times the whole heap pool has been dropped: a block taken under another count is
// gone and must not be freed or used.
long FennikHeapGeneration();
void FennikSysMemFree();
void FennikThreadMemFree();
void FennikEventMemFree();
void EndMemPool();
// The heap pool's start and end as the engine, the UI's own copy of this floor and the tests'
// floor each need them: the memory map, the pool record and a budget of `memory` less the
// fixed regions; 1 when the pool is up. The end drops the heap and font rings and the record
// (nothing when no pool is up).
int StartHeapPool(int memory);
void StopHeapPool();
void SetMemoryMapFlagByFileType(int extensionId);

// Queries.
int GetAvailableMemorySize();
int GetCurrentAvailableMemory();
int GetFreeMemorySize(int ignored);
int GetMaxFreeMemoryPacketSize();
int CheckMemoryLimit();
int CheckEditorMemoryLimit();
int CheckExcelMemoryLimit(int withImages);

// Kept for callers; allocations carry no fiber tag, so there is nothing to clear.
void TqFreeByThreadID();
void TqFreeByThreadIDForRender();
void TqMemClearThreadID();
void TqMemClearThreadIDEx(void* ptr);
void* TqFileMapMalloc();
void TqFileMapFree(void* ptr);

}  // extern "C"

// While one lives, every heap request that cannot be met gives null and never ends the
// running operation: for work that is a copy the engine can do without, and that gives up
// cleanly when the heap is short.
class TqQuietRequests {
public:
    TqQuietRequests();
    ~TqQuietRequests();
    TqQuietRequests(const TqQuietRequests&) = delete;
    TqQuietRequests& operator=(const TqQuietRequests&) = delete;
};
