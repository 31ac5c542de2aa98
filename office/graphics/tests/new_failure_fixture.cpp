// Replaces the test program's global new so that a test can make the nth one throw.
#include "new_failure_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gCountdown{0};
std::atomic<bool> gFailed{false};
std::atomic<long> gLive{0};

void* Allocate(std::size_t size)
{
    long left = gCountdown.load();
    if (left > 0 && gCountdown.fetch_sub(1) == 1) {
        gFailed = true;
        throw std::bad_alloc();
    }
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++gLive;
    return block;
}

void Release(void* block) noexcept
{
    if (block != nullptr) {
        --gLive;
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace new_failure {

void FailNthNew(long n)
{
    gFailed = false;
    gCountdown = n;
}

bool Failed() { return gFailed; }

long LiveBlocks() { return gLive; }

int SweepNewFailures(const std::function<void()>& prepare, const std::function<void()>& operation,
                     const std::function<void()>& check)
{
    for (long n = 1;; ++n) {
        prepare();
        FailNthNew(n);
        operation();
        const bool failed = Failed();
        FailNthNew(0);
        if (!failed) {
            return static_cast<int>(n - 1);
        }
        check();
    }
}

}  // namespace new_failure

// AGG's rasterizer and path storage leak their table of blocks when the first block cannot
// be allocated (their destructors free the table only when a block exists): 2 or 4 KB lost
// per such failure, which the sweeps provoke on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:agg::rasterizer_cells_aa<agg::cell_aa>::allocate_block\n"
           "leak:agg::vertex_block_storage<double, 8u, 256u>::allocate_block\n";
}
