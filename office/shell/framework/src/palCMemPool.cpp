#include "framework/palCMemPool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/palCGlVarList.h"
#include "framework/palCHeap.h"

namespace {

constexpr tqResult kPoolOk = 0x40360100u;

// A cached block's first word links it to the next one of its size. Host addresses leave the
// top 16 bits of a pointer clear, so the link carries a mark there: a block released again
// while cached shows the mark, and the list confirms it (a live block may hold the mark by
// chance). Heap blocks are 4-byte aligned: the word is copied, not read through a pointer type.
static_assert(sizeof(uintptr_t) == 8, "the cached mark lives in a pointer's top 16 bits");
constexpr uintptr_t kMarkMask = uintptr_t{0xFFFF} << 48;
constexpr uintptr_t kCachedMark = uintptr_t{0xCAC4} << 48;

uintptr_t Word(const void* block)
{
    uintptr_t word = 0;
    std::memcpy(&word, block, sizeof word);
    return word;
}

void* Next(const void* block) { return reinterpret_cast<void*>(Word(block) & ~kMarkMask); }

void SetNext(void* block, void* next)
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(next) | kCachedMark;
    std::memcpy(block, &word, sizeof word);
}

void ClearMark(void* block)
{
    const uintptr_t word = 0;
    std::memcpy(block, &word, sizeof word);
}

bool OnList(void* list, const void* block)
{
    for (; list != nullptr; list = Next(list)) {
        if (list == block) {
            return true;
        }
    }
    return false;
}

// Caching a block twice would link it to itself and hand it out again and again.
[[noreturn]] void RefuseRelease(const void* block)
{
    std::fprintf(stderr, "palCMemPool: a block released twice: %p\n", block);
    std::abort();
}

}  // namespace

palCMemPool* palCMemPool::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarMemPool, &found))) {
        return static_cast<palCMemPool*>(found);
    }
    palCHeap* heap = palCHeap::Instance();
    if (heap == nullptr) {
        return nullptr;
    }
    auto* pool = new palCMemPool(heap);
    if (pool == nullptr) {
        return nullptr;
    }
    palIGlVarMgr_RegisterVar(kGlVarMemPool, pool);
    return pool;
}

void palCMemPool::FreeInstance()
{
    void* found = nullptr;
    if (!common::Succeeded(palIGlVarMgr_GetVar(kGlVarMemPool, &found))) {
        return;
    }
    delete static_cast<palCMemPool*>(found);
}

palCMemPool::palCMemPool(palCHeap* heap) : heap_(heap) {}

palCMemPool::~palCMemPool()
{
    Clear();
    palIGlVarMgr_UnRegisterVar(kGlVarMemPool);
}

tqResult palCMemPool::ICreate(int32_t size, void** out)
{
    if (out == nullptr) {
        return kPoolOk;
    }
    const uint32_t c = size <= 0 ? 4 : ((static_cast<uint32_t>(size) - 1) & ~3u) + 4;
    if (c < kLists && lists_[c] != nullptr) {
        void* block = lists_[c];
        lists_[c] = Next(block);
        ClearMark(block);
        cached_ -= c;
        *out = block;
        return kPoolOk;
    }
    *out = heap_->IAlloc(c);
    return kPoolOk;
}

tqResult palCMemPool::IRelease(int32_t size, void* block)
{
    if (block == nullptr) {
        return kPoolOk;
    }
    const uint32_t n = size == -1 ? heap_->IMemSize(block) : static_cast<uint32_t>(size);
    if (size < -1 || n >= kLists || n < sizeof(void*)) {
        heap_->IFree(block);
        return kPoolOk;
    }
    if ((Word(block) & kMarkMask) == kCachedMark && IsCached(block)) {
        RefuseRelease(block);
    }
    SetNext(block, lists_[n]);
    lists_[n] = block;
    cached_ += n;
    if (cached_ > kCachedLimit) {
        Clear();
    }
    return kPoolOk;
}

// On any list: a block released again under another size is as wrong as under its own.
bool palCMemPool::IsCached(const void* block) const
{
    for (void* list : lists_) {
        if (OnList(list, block)) {
            return true;
        }
    }
    return false;
}

void palCMemPool::Clear()
{
    for (void*& list : lists_) {
        while (list != nullptr) {
            void* block = list;
            list = Next(block);
            heap_->IFree(block);
        }
    }
    cached_ = 0;
}
