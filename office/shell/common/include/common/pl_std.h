// The porting API's standard library: the C library's functions of the same role.
#pragma once

#include <cstdarg>

extern "C" {
// The C library's vsprintf: the caller's buffer must hold the text. A format storing through
// its argument ("%n") is refused: -1 and an empty text.
int pl_IStd_VSPrintF(char* buffer, const char* format, va_list arguments);
int pl_IStd_Rand();
void pl_IStd_SRand(unsigned seed);
int pl_IStd_Abs(int value);
}
