// The shadow of the pools under AddressSanitizer: headers and free payloads stay poisoned
// so that engine code touching them is reported.
#include "rt/mem_pool_layout.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

namespace rt {

void PoisonBytes(const void* start, size_t length) { ASAN_POISON_MEMORY_REGION(start, length); }
void UnpoisonBytes(const void* start, size_t length) { ASAN_UNPOISON_MEMORY_REGION(start, length); }

void ExposePayload(pack* chunk, size_t requested)
{
    size_t size = PackSize(chunk);
    UnpoisonBytes(PayloadOf(chunk), requested);
    PoisonBytes(PayloadOf(chunk) + requested, size - requested);
}
}  // namespace rt

#endif
