#include "framework/palCHeapMapping.h"

#include <sys/mman.h>

#include <vector>

namespace palheap {

namespace {

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

struct Slot {
    uint64_t at;
    uint64_t size;
};

// Offset 0 is the null address, so slots start at the first megabyte.
uint64_t g_next = kMegabyte;
std::vector<Slot> g_given;

uint64_t RoundUp(uint64_t size) { return (size + kMegabyte - 1) & ~(kMegabyte - 1); }

}  // namespace

uint8_t* palCHeapMapping::base_ = nullptr;

bool palCHeapMapping::Reserve()
{
    if (base_ != nullptr) {
        return true;
    }
    void* space =
        mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (space == MAP_FAILED) {
        return false;
    }
    base_ = static_cast<uint8_t*>(space);
    g_next = kMegabyte;
    g_given.clear();
    return true;
}

void palCHeapMapping::Release()
{
    if (base_ != nullptr) {
        munmap(base_, kMappingBytes);
        base_ = nullptr;
    }
    g_given.clear();
}

uint8_t* palCHeapMapping::Take(uint64_t size)
{
    if (base_ == nullptr || size == 0) {
        return nullptr;
    }
    const uint64_t rounded = RoundUp(size);
    for (auto slot = g_given.begin(); slot != g_given.end(); ++slot) {
        if (slot->size >= rounded) {
            const uint64_t at = slot->at;
            g_given.erase(slot);
            return base_ + at;
        }
    }
    if (rounded > kMappingBytes - g_next) {
        return nullptr;
    }
    const uint64_t at = g_next;
    g_next += rounded;
    return base_ + at;
}

void palCHeapMapping::Give(uint8_t* slot, uint64_t size)
{
    if (slot == nullptr || !Contains(slot)) {
        return;
    }
    const uint64_t rounded = RoundUp(size);
    madvise(slot, rounded, MADV_DONTNEED);
    g_given.push_back({static_cast<uint64_t>(slot - base_), rounded});
}

bool palCHeapMapping::Contains(const void* p)
{
    const auto* byte = static_cast<const uint8_t*>(p);
    return base_ != nullptr && byte >= base_ && byte < base_ + kMappingBytes;
}

}  // namespace palheap
