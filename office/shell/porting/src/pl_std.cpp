#include "common/pl_std.h"

#include <cstdio>
#include <cstdlib>

#include "porting/printf_format.h"

extern "C" {

int pl_IStd_VSPrintF(char* buffer, const char* format, va_list arguments)
{
    if (buffer == nullptr || format == nullptr) {
        return -1;
    }
    if (porting::StoresThroughArgument(format)) {
        buffer[0] = '\0';
        return -1;
    }
    return std::vsprintf(buffer, format, arguments);
}

int pl_IStd_Rand() { return std::rand(); }

void pl_IStd_SRand(unsigned seed) { std::srand(seed); }

int pl_IStd_Abs(int value) { return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value; }

}  // extern "C"
