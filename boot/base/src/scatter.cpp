#include "base/scatter.h"

#include "hw/reg_access.h"

#include <cstring>

void memset_main(void* dst, uint8_t val, int32_t size)
{
    if (!dst || size <= 0)
        return;
    std::memset(dst, val, size_t(size));
}

int memcmp_main(const void* dst, const void* src, int32_t size)
{
    if (!dst || !src || size <= 0)
        return -1;
    return std::memcmp(dst, src, size_t(size)) != 0 ? 1 : 0;
}

void memcpy8(void* dst, const void* src, uint32_t size) { std::memcpy(dst, src, size); }

// Word by word through volatile stores: the zero-initialised region is cleared while
// the program runs in it, so no library call may stand in.
__attribute__((no_sanitize("address"))) void ScatterMemcpy(void* d, const void* s, uint32_t l)
{
    volatile uint32_t* dst = static_cast<volatile uint32_t*>(d);
    const volatile uint32_t* src = static_cast<const volatile uint32_t*>(s);
    for (uint32_t n = l / 4; n; --n)
        *dst++ = *src++;
}

__attribute__((no_sanitize("address"))) void ScatterMemset(void* d, uint32_t v, uint32_t l)
{
    volatile uint32_t* dst = static_cast<volatile uint32_t*>(d);
    for (uint32_t n = l / 4; n; --n)
        *dst++ = v;
}

void Delay() { cpu_spin_loops(100u * 100u * 100u); }
