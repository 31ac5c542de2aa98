#include "tq_zlib_hooks.h"

#include <cstdint>

#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"

namespace ebase {

voidpf TqZlibAlloc(voidpf, uInt items, uInt size)
{
    uint64_t bytes = uint64_t{items} * size;
    if (bytes == 0 || bytes > 0x7fffffff) {
        return Z_NULL;
    }
    uint64_t request = bytes < rt::kLargeThreshold ? rt::kLargeThreshold : bytes;
    return TqMalloc(static_cast<int>(request));
}

void TqZlibFree(voidpf, voidpf block) { TqFree(block); }

}  // namespace ebase
