// The porting API's standard library: the C library's functions of the same role.
#pragma once

#include <cstdarg>
#include <cstddef>

extern "C" {
// The C library's vsprintf: the caller's buffer must hold the text. A format storing through
// its argument ("%n") is refused: -1 and an empty text.
int pl_IStd_VSPrintF(char* buffer, const char* format, va_list arguments);
int pl_IStd_Rand();
void pl_IStd_SRand(unsigned seed);
int pl_IStd_Abs(int value);
// The C library's functions of the same role, in doubles.
double pl_IStd_Fabs(double x);
double pl_IStd_Ceil(double x);
double pl_IStd_Floor(double x);
double pl_IStd_Sqrt(double x);
double pl_IStd_Pow(double x, double y);
double pl_IStd_Sin(double x);
double pl_IStd_Cos(double x);
double pl_IStd_Tan(double x);
double pl_IStd_Acos(double x);
double pl_IStd_Asin(double x);
double pl_IStd_Atan(double x);
double pl_IStd_Atan2(double y, double x);
double pl_IStd_Exp(double x);
double pl_IStd_Log(double x);
double pl_IStd_Fmod(double x, double y);
double pl_IStd_Strtod(const char* text, char** end);
// Does nothing: sorting is __pal_IStd_Qsort's.
void pl_IStd_Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
}
