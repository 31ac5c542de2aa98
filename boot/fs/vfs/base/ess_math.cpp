#include "fs/ess_math.h"

#include "fs/rz_misc.h"

namespace {
constexpr uint32_t RANDOM_VALUE_01 = 1103515245, RANDOM_VALUE_02 = 12345, RANDOM_VALUE_03 = 0x7FFFFFFF;
uint32_t dwRandCurState = 0;
uint32_t dwEssRandState = 0;

uint32_t Step(uint32_t* state)
{
    *state = *state * RANDOM_VALUE_01 + RANDOM_VALUE_02;
    return *state & RANDOM_VALUE_03;
}

// The exponent of a power of two; 0 for 0, -1 for any other number.
int32_t Exponent(uint32_t n)
{
    if (n == 0)
        return 0;
    if (!RtlIsPow2(n))
        return -1;
    int32_t bits = 0;
    while ((n >>= 1) != 0)
        ++bits;
    return bits;
}
}  // namespace

bool RtlIsPow2(uint32_t n) { return (n & (n - 1)) == 0; }
bool EssMath_IsPowerOfTwo(uint32_t n) { return RtlIsPow2(n); }
uint32_t RtlPow2(uint32_t n) { return n < 32 ? 1u << n : 0; }

uint32_t RtlLog2(uint32_t n)
{
    int32_t e = Exponent(n);
    return e < 0 ? 0 : static_cast<uint32_t>(e);
}

int32_t EssMath_Log2(uint32_t n) { return Exponent(n); }

uint32_t RtlMathRand() { return Step(&dwRandCurState); }
uint32_t EssMath_Rand() { return Step(&dwEssRandState); }
void EssMath_Srand(uint32_t dwSeed) { dwEssRandState = dwSeed; }
