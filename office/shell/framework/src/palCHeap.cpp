#include "framework/palCHeap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/pl_heap.h"

using palheap::palCHeapMapping;

namespace {

constexpr uint64_t kDescriptorBytes = (sizeof(palCHeapImpl) + 7) & ~uint64_t{7};
// A platform block starts with a mark and the length word, just in front of what is handed
// out; the mark tells a block of the heap's from any other pointer, and goes when it is freed.
constexpr uint32_t kLengthWord = 4;
constexpr uint32_t kPlatformHeader = 8;
constexpr uint32_t kPlatformMark = 0x9A1CB10Cu;

}  // namespace

palCHeap* palCHeap::Instance()
{
    bool created = false;
    void* memory = tqCQuorlinShareObj::GetHeapObj(sizeof(palCHeap), &created);
    if (memory == nullptr) {
        return nullptr;
    }
    return created ? new (memory) palCHeap : static_cast<palCHeap*>(memory);
}

int palCHeap::CreateInstance(uint32_t size, uint32_t limit, uint32_t growthStep, uint32_t platformKeep)
{
    palCHeap* heap = Instance();
    return heap != nullptr ? heap->CreateHeap(size, limit, growthStep, platformKeep) : 0;
}

void palCHeap::DeleteInstance()
{
    if (palCHeap* heap = Instance()) {
        heap->DeleteHeap();
    }
}

int palCHeap::CreateHeap(uint32_t size, uint32_t limit, uint32_t growthStep, uint32_t platformKeep)
{
    if (first_ != nullptr || !palCHeapMapping::Reserve()) {
        return 0;
    }
    uint8_t* slot = palCHeapMapping::Take(kDescriptorBytes + size);
    if (slot == nullptr) {
        palCHeapMapping::Release();
        return 0;
    }
    auto* region = new (slot) palCHeapImpl;
    if (region->Initialize(size, nullptr, slot + kDescriptorBytes) == 0) {
        palCHeapMapping::Release();
        return 0;
    }
    first_ = region;
    ST_HEAPSHARED* shared = region->shared;
    shared->firstHeap = region;
    shared->rescue = &rescue_;
    shared->growthStep = growthStep;
    shared->allowedTotal = static_cast<int32_t>(limit) < 1 ? size : limit;
    shared->heapSize = size;
    shared->overused = 0;
    shared->platformKeep = platformKeep;
    return 1;
}

void palCHeap::DeleteHeap()
{
    if (first_ == nullptr) {
        return;
    }
    // The platform blocks still out are the caller's leak; the regions go with the mapping.
    first_ = nullptr;
    instantTop_ = instantStart_ = instantEnd_ = instantBlock_ = nullptr;
    palCHeapMapping::Release();
}

void* palCHeap::IAlloc(uint32_t size)
{
    if (size == 0 || first_ == nullptr) {
        return nullptr;
    }
    void* block = first_->Alloc(size);
    if (block == nullptr) {
        block = PAlloc(size);
    }
    first_->AllocationFinishesSoon();
    return block;
}

void palCHeap::IFree(void* p)
{
    if (p == nullptr || first_ == nullptr) {
        return;
    }
    if (first_->HoldsBlock(p)) {
        first_->Free(p);
    } else if (palCHeapImpl* region = first_->WhereIs(p)) {
        region->Free(p);
    } else {
        PFree(p);
        return;
    }
    first_->DeallocationHasFinished();
}

uint32_t palCHeap::IMemSize(void* p)
{
    if (p == nullptr || first_ == nullptr) {
        return 0;
    }
    if (first_->HoldsBlock(p)) {
        return first_->MemSize(p);
    }
    if (palCHeapImpl* region = first_->WhereIs(p)) {
        return region->MemSize(p);
    }
    uint32_t length = 0;
    std::memcpy(&length, static_cast<uint8_t*>(p) - kLengthWord, sizeof length);
    return length;
}

void* palCHeap::IRealloc(void* p, uint32_t size)
{
    if (p == nullptr) {
        return IAlloc(size);
    }
    const uint32_t held = IMemSize(p);
    if (held / 2 <= size && size < held) {
        return p;
    }
    const uint64_t wanted = uint64_t{size} * 2;
    void* moved = wanted <= UINT32_MAX ? IAlloc(static_cast<uint32_t>(wanted)) : nullptr;
    if (moved != nullptr) {
        std::memcpy(moved, p, std::min(held, size));
    }
    IFree(p);
    return moved;
}

int palCHeap::IMemTest(uint32_t size)
{
    if (first_ == nullptr) {
        return 0;
    }
    if (size == 0) {
        first_->EvaluateMemoryConsumption();
        return 1;
    }
    if (size > palheap::kLargestMedium) {
        const uint32_t c = ((size - 1) & ~3u) + 4;
        if (first_->IsLargeSpaceAvailable(c)) {
            return 1;
        }
    } else if (first_->NestedFreeSpaceSize() >= size) {
        return 1;
    }
    return first_->GetAllowedHeapGrowth() >= int64_t{size} && first_->GetLimitedHeapGrowth() >= int64_t{size};
}

void palCHeap::IStatus(PAL_MEM_STATUS* status)
{
    if (status == nullptr || first_ == nullptr) {
        return;
    }
    const ST_HEAPSHARED* shared = first_->shared;
    const int64_t nested = first_->NestedFreeSpaceSize();
    const int64_t growth = std::min(first_->GetAllowedHeapGrowth(), first_->GetLimitedHeapGrowth());
    status->freeBytes = static_cast<int32_t>(nested);
    status->allowedTotal = static_cast<int32_t>(shared->allowedTotal);
    status->heapSize = static_cast<int32_t>(shared->heapSize);
    status->usedBytes = static_cast<int32_t>(int64_t{shared->heapSize} - nested);
    status->availableBytes = static_cast<int32_t>(nested + growth);
    status->level = rescue_.Level();
}

void* palCHeap::PAlloc(uint32_t size)
{
    if (size > INT32_MAX - kPlatformHeader) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(pl_IHeap_Malloc(static_cast<int>(size + kPlatformHeader)));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &kPlatformMark, sizeof kPlatformMark);
    std::memcpy(block + kPlatformHeader - kLengthWord, &size, sizeof size);
    if (first_ != nullptr) {
        first_->shared->overused += size;
        first_->OverusedSizeHasChanged();
    }
    return block + kPlatformHeader;
}

void palCHeap::PFree(void* p)
{
    if (p == nullptr) {
        return;
    }
    uint8_t* block = static_cast<uint8_t*>(p) - kPlatformHeader;
    uint32_t mark = 0;
    std::memcpy(&mark, block, sizeof mark);
    if (mark != kPlatformMark) {
        palheap::RefuseFree("a pointer the heap did not give, or a block freed twice", p);
    }
    std::memset(block, 0, sizeof mark);
    uint32_t size = 0;
    std::memcpy(&size, block + kPlatformHeader - kLengthWord, sizeof size);
    pl_IHeap_Free(block);
    if (first_ != nullptr) {
        first_->shared->overused -= std::min(size, first_->shared->overused);
        first_->OverusedSizeHasChanged();
    }
}

void* palCHeap::IAlignedFrameAlloc(uint32_t size)
{
    if (first_ == nullptr || size == 0 || (size & (size - 1)) != 0) {
        return nullptr;
    }
    void* block = first_->AlignedAlloc(size);
    return block != nullptr ? block : PAlignedAlloc(size);
}

void palCHeap::IAlignedFrameFree(void* p, uint32_t size)
{
    if (p == nullptr || first_ == nullptr) {
        return;
    }
    if (!first_->HoldsBlock(p)) {
        PAlignedFree(p, size);
        return;
    }
    first_->AlignedFree(p, size);
}

// The platform block's address is kept behind the aligned block (a host pointer: 8 bytes),
// then the platform mark, which tells a block of the heap's from any other pointer and goes
// when it is freed: the address behind anything else would be handed to the platform's free.
void* palCHeap::PAlignedAlloc(uint32_t size)
{
    constexpr uint32_t kTrailer = sizeof(void*) + sizeof kPlatformMark;
    if (size == 0 || (size & (size - 1)) != 0 || size > (INT32_MAX - kTrailer) / 2) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(pl_IHeap_Malloc(static_cast<int>(2 * size + kTrailer)));
    if (block == nullptr) {
        return nullptr;
    }
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) & ~uintptr_t{size - 1}) + size);
    std::memcpy(aligned + size, &block, sizeof block);
    std::memcpy(aligned + size + sizeof block, &kPlatformMark, sizeof kPlatformMark);
    return aligned;
}

void palCHeap::PAlignedFree(void* p, uint32_t size)
{
    if (p == nullptr) {
        return;
    }
    uint8_t* trailer = static_cast<uint8_t*>(p) + size;
    uint32_t mark = 0;
    std::memcpy(&mark, trailer + sizeof(void*), sizeof mark);
    if (mark != kPlatformMark) {
        palheap::RefuseFree("a pointer the heap did not give, or a block freed twice", p);
    }
    std::memset(trailer + sizeof(void*), 0, sizeof mark);
    void* block = nullptr;
    std::memcpy(&block, trailer, sizeof block);
    pl_IHeap_Free(block);
}
