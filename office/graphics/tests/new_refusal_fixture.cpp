#include "new_refusal_fixture.h"

#include <cstdlib>
#include <new>

namespace {

// The allocations still to pass before the refused one; negative when none is refused.
thread_local int64_t tCountdown = -1;
thread_local bool tRefused = false;

}  // namespace

namespace alloc_testing {

ArrayAllocationRefusal::ArrayAllocationRefusal(int64_t which)
{
    tCountdown = which;
    tRefused = false;
}

ArrayAllocationRefusal::~ArrayAllocationRefusal() { tCountdown = -1; }

bool ArrayAllocationRefusal::Refused() const { return tRefused; }

}  // namespace alloc_testing

// The whole test program's array allocations pass through here; outside a refusal they
// are plain malloc and free.
void* operator new[](std::size_t size)
{
    if (tCountdown >= 0 && tCountdown-- == 0) {
        tRefused = true;
        throw std::bad_alloc();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
