#include "ebase/tq_alloc.h"

#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/try_frame.h"

void* TqAllocOrTerminate(size_t bytes)
{
    if (bytes == 0 || bytes > kTqLargestRequest) {
        TqTerminate();
        return nullptr;
    }
    void* block = TqMalloc(static_cast<int>(bytes));
    // Small requests the pool cannot meet have terminated inside TqMalloc already.
    if (block == nullptr && bytes >= rt::kLargeThreshold) {
        TqTerminate();
    }
    return block;
}

TqPoolBlock::~TqPoolBlock() { TqFree(block_); }

TqPoolBlock& TqPoolBlock::operator=(TqPoolBlock&& other) noexcept
{
    if (this != &other) {
        TqFree(block_);
        block_ = other.release();
    }
    return *this;
}
