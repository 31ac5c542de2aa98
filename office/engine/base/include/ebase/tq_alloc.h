// Heap-pool memory for the containers and strings: a request that cannot be met is
// reported through TqTerminate, whatever its size, and the caller gets null to leave its
// object as it was (TqTerminate returns where no escape point waits).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// Null after TqTerminate when the pool has no such block or `bytes` does not fit its int.
void* TqAllocOrTerminate(size_t bytes);

// The largest request the heap pool takes: what fits its int.
constexpr size_t kTqLargestRequest = INT_MAX;

// a + b and a x b, or false when they leave the sizes the heap pool takes. Inline, and the
// product checked by dividing by b: callers pass an element size there, so the check is a
// multiplication, where a division by a was a call and a divide at every container step.
inline bool TqSizeAdd(size_t a, size_t b, size_t& sum)
{
    sum = a + b;
    return a <= kTqLargestRequest && b <= kTqLargestRequest - a;
}
inline bool TqSizeMul(size_t a, size_t b, size_t& product)
{
    product = a * b;
    return b == 0 || a <= kTqLargestRequest / b;
}

// A heap-pool block freed when its scope ends unless released: what keeps a half-done
// operation from leaking when TqTerminate unwinds through it.
class TqPoolBlock {
public:
    explicit TqPoolBlock(void* block = nullptr) : block_(block) {}
    ~TqPoolBlock();
    TqPoolBlock(const TqPoolBlock&) = delete;
    TqPoolBlock& operator=(const TqPoolBlock&) = delete;
    TqPoolBlock(TqPoolBlock&& other) noexcept : block_(other.release()) {}
    TqPoolBlock& operator=(TqPoolBlock&& other) noexcept;

    template <class T = void>
    T* get() const
    {
        return static_cast<T*>(block_);
    }
    void* release()
    {
        void* kept = block_;
        block_ = nullptr;
        return kept;
    }

private:
    void* block_;
};
