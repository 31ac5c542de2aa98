#include "fs/rz_misc.h"

bool RtlIsPow2(uint32_t n) { return (n & (n - 1)) == 0; }

uint32_t RtlLog2(uint32_t n) {
    if (n == 0 || !RtlIsPow2(n)) return 0;
    uint32_t bits = 0;
    while ((n >>= 1) != 0) ++bits;
    return bits;
}
