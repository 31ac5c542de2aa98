// The WordArt code's unit arithmetic, saturated where a result leaves the int range.
#pragma once

#include <cstdint>

// TqMulDiv (the quotient in single precision, rounded half away from zero) of any 64-bit
// operands; 0 for a zero divisor or a quotient that is no number.
int32_t FennikSaturatedMulDiv(int64_t a, int64_t b, int64_t c);
