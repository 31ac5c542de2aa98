#include "testing/heap_peak.h"

#include <algorithm>
#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_PEAK_COUNTED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define HEAP_PEAK_COUNTED 1
#endif
#if defined(HEAP_PEAK_COUNTED)
#include <sanitizer/allocator_interface.h>
#endif

namespace heap_peak {

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};
std::atomic<size_t> g_largest{0};

#if defined(HEAP_PEAK_COUNTED)
template <typename T>
void RaiseTo(std::atomic<T>& most, T value)
{
    T seen = most.load();
    while (value > seen && !most.compare_exchange_weak(seen, value)) {
    }
}

void OnRequest(const volatile void*, size_t size)
{
    if (!g_counting.load(std::memory_order_relaxed)) {
        return;
    }
    const long long held = g_held.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    RaiseTo(g_peak, held);
    RaiseTo(g_largest, size);
}

void OnRelease(const volatile void* block)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_held.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(block)));
    }
}

// The runtime takes a few hooks and never gives one back: installed once, switched by
// g_counting.
void InstallOnce()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnRequest, OnRelease) != 0;
    (void)installed;
}
#endif

}  // namespace

HeapPeak::HeapPeak()
{
#if defined(HEAP_PEAK_COUNTED)
    InstallOnce();
#endif
    g_held = 0;
    g_peak = 0;
    g_largest = 0;
    g_counting = true;
}

HeapPeak::~HeapPeak() { g_counting = false; }

bool HeapPeak::counted()
{
#if defined(HEAP_PEAK_COUNTED)
    return true;
#else
    return false;
#endif
}

size_t HeapPeak::peak() const { return static_cast<size_t>(std::max<long long>(g_peak.load(), 0)); }
size_t HeapPeak::largest() const { return g_largest.load(); }

}  // namespace heap_peak
