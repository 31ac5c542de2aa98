// The memory pool (class id 4139): a cache of freed small blocks by size, emptied into the heap
// once it holds more than 100 KB.
#pragma once

#include <cstdint>

#include "common/component.h"

class palCHeap;

class efIMemPool : public common_IUnknown {
public:
    virtual tqResult ICreate(int32_t size, void** out) = 0;
    virtual tqResult IRelease(int32_t size, void* block) = 0;
};

class palCMemPool final : public efIMemPool {
public:
    static constexpr ECLSID kClassId = 4139;
    static constexpr uint32_t kCachedLimit = 102400;
    static constexpr uint32_t kLists = 512;

    // The pool registered as global variable 25, made (and registered) on first use; null when
    // no heap or no memory is there.
    static palCMemPool* Instance();
    static void FreeInstance();

    explicit palCMemPool(palCHeap* heap);
    ~palCMemPool() override;
    palCMemPool(const palCMemPool&) = delete;
    palCMemPool& operator=(const palCMemPool&) = delete;

    tqResult AddRef() override { return common::kResultOk; }
    tqResult Release() override { return common::kResultOk; }
    tqResult ICreate(int32_t size, void** out) override;
    // A block already cached ends the process, told on stderr.
    tqResult IRelease(int32_t size, void* block) override;
    void Clear();

    uint32_t CachedBytes() const { return cached_; }

private:
    bool IsCached(const void* block) const;
    palCHeap* heap_;
    void* lists_[kLists] = {};
    uint32_t cached_ = 0;
};
