// The boot core's allocator as the file system needs it until the boot core's own is built;
// that one replaces these (they are weak), and so may a test's double.
#include "fs/boot_memory.h"

#include "ftl/VLX1OAM.h"
#include "base/replaceable.h"

REPLACEABLE void* MemAllocTraceEx(uint32_t, uint32_t size, const char*, int32_t) { return VLX_OAM_Malloc(size); }
REPLACEABLE void MemFreeTraceEx(uint32_t, void* pMem, const char*, int32_t) { VLX_OAM_Free(pMem); }
REPLACEABLE void MemFreeTraceMultiHeap(void* pMem, const char*, int32_t) { VLX_OAM_Free(pMem); }
