#include "ebase/tq_alloc.h"

#include <climits>

#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/try_frame.h"

namespace {
constexpr size_t kLargestRequest = INT_MAX;
}  // namespace

void* TqAllocOrTerminate(size_t bytes)
{
    if (bytes == 0 || bytes > kLargestRequest) {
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

bool TqSizeAdd(size_t a, size_t b, size_t& sum)
{
    sum = a + b;
    return a <= kLargestRequest && b <= kLargestRequest - a;
}

bool TqSizeMul(size_t a, size_t b, size_t& product)
{
    product = a * b;
    return a == 0 || b <= kLargestRequest / a;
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
