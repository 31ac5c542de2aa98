// Header words of the pools, reached without the sanitizer's watch: they stay poisoned so
// that engine code touching them is reported, while the pool itself reads them freely.
#include "rt/mem_pool_layout.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RT_UNWATCHED __attribute__((no_sanitize_address, noinline))
#else
#define RT_UNWATCHED
#endif

namespace rt {

namespace {

template <class T>
RT_UNWATCHED T LoadUnwatched(const void* at)
{
    T value;
    const auto* from = static_cast<const unsigned char*>(at);
    auto* to = reinterpret_cast<unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        to[i] = from[i];
    }
    return value;
}

template <class T>
RT_UNWATCHED void StoreUnwatched(void* at, const T& value)
{
    const auto* from = reinterpret_cast<const unsigned char*>(&value);
    auto* to = static_cast<unsigned char*>(at);
    for (size_t i = 0; i < sizeof(T); ++i) {
        to[i] = from[i];
    }
}

}  // namespace

size_t PackSize(const pack* chunk) { return LoadUnwatched<uintptr_t>(&chunk->sizeWord) & ~kInUse; }
bool PackInUse(const pack* chunk) { return (LoadUnwatched<uintptr_t>(&chunk->sizeWord) & kInUse) != 0; }
void SetPackSize(pack* chunk, size_t size, bool inUse) { StoreUnwatched<uintptr_t>(&chunk->sizeWord, size | inUse); }
pack* PackPreceding(const pack* chunk) { return LoadUnwatched<pack*>(&chunk->preceding); }
void SetPackPreceding(pack* chunk, pack* preceding) { StoreUnwatched(&chunk->preceding, preceding); }
pack_links PackLinks(const pack* chunk) { return LoadUnwatched<pack_links>(PayloadOf(const_cast<pack*>(chunk))); }
void SetPackLinks(pack* chunk, pack_links links) { StoreUnwatched(PayloadOf(chunk), links); }
large_pack LargeHeader(const large_pack* block) { return LoadUnwatched<large_pack>(block); }
void SetLargeHeader(large_pack* block, const large_pack& header) { StoreUnwatched(block, header); }

uintptr_t WordBefore(const void* payload, size_t distance)
{
    return LoadUnwatched<uintptr_t>(static_cast<const char*>(payload) - distance);
}

#if defined(__SANITIZE_ADDRESS__)
void PoisonBytes(const void* start, size_t length) { ASAN_POISON_MEMORY_REGION(start, length); }
void UnpoisonBytes(const void* start, size_t length) { ASAN_UNPOISON_MEMORY_REGION(start, length); }
#else
void PoisonBytes(const void*, size_t) {}
void UnpoisonBytes(const void*, size_t) {}
#endif

void ExposePayload(pack* chunk, size_t requested)
{
    size_t size = PackSize(chunk);
    UnpoisonBytes(PayloadOf(chunk), requested);
    PoisonBytes(PayloadOf(chunk) + requested, size - requested);
}

}  // namespace rt
