#include "framework/palCMemPool.h"

#include <cstring>
#include <new>

#include "framework/palCGlVarList.h"
#include "framework/palCHeap.h"

namespace {

constexpr tqResult kPoolOk = 0x40360100u;

// Heap blocks are 4-byte aligned: the link is copied, not stored through a pointer type.
void* Next(void* block)
{
    void* next = nullptr;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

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
    SetNext(block, lists_[n]);
    lists_[n] = block;
    cached_ += n;
    if (cached_ > kCachedLimit) {
        Clear();
    }
    return kPoolOk;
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
