#include "common/pl_std.h"

#include <cmath>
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

double pl_IStd_Fabs(double x) { return std::fabs(x); }
double pl_IStd_Ceil(double x) { return std::ceil(x); }
double pl_IStd_Floor(double x) { return std::floor(x); }
double pl_IStd_Sqrt(double x) { return std::sqrt(x); }
double pl_IStd_Pow(double x, double y) { return std::pow(x, y); }
double pl_IStd_Sin(double x) { return std::sin(x); }
double pl_IStd_Cos(double x) { return std::cos(x); }
double pl_IStd_Tan(double x) { return std::tan(x); }
double pl_IStd_Acos(double x) { return std::acos(x); }
double pl_IStd_Asin(double x) { return std::asin(x); }
double pl_IStd_Atan(double x) { return std::atan(x); }
double pl_IStd_Atan2(double y, double x) { return std::atan2(y, x); }
double pl_IStd_Exp(double x) { return std::exp(x); }
double pl_IStd_Log(double x) { return std::log(x); }
double pl_IStd_Fmod(double x, double y) { return std::fmod(x, y); }
double pl_IStd_Strtod(const char* text, char** end) { return text != nullptr ? std::strtod(text, end) : 0.0; }
void pl_IStd_Qsort(void*, size_t, size_t, int (*)(const void*, const void*)) {}

}  // extern "C"
