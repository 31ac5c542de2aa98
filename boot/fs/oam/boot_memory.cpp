// The boot loader's allocator as the file system needs it, over the flash layer's pool. A
// test may replace these with its own double (they are weak); the layers above never do:
// when the boot core's own allocator is built, it reaches these through a hook.
#include "fs/boot_memory.h"

#include "ftl/VLX1OAM.h"
#include "base/replaceable.h"

REPLACEABLE void* MemAllocTraceEx(uint32_t, uint32_t size, const char*, int32_t) { return VLX_OAM_Malloc(size); }
REPLACEABLE void MemFreeTraceEx(uint32_t, void* pMem, const char*, int32_t) { VLX_OAM_Free(pMem); }
REPLACEABLE void MemFreeTraceMultiHeap(void* pMem, const char*, int32_t) { VLX_OAM_Free(pMem); }
