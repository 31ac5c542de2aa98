// The engine's own math: fixed polynomial and series evaluations that give the same
// results on every device, where the platform's C library could differ. Every function
// returns for every argument (NaN, infinities and huge values included).
#pragma once

extern "C" {

// Sine and cosine by one ninth-degree polynomial over a quarter turn (radians).
double TqSin(double x);
double TqCos(double x);
double TqTan(double x);
// Logarithms; 0 for arguments of 0 or below.
double TqLog(double x);
double TqLog10(double x);
// x multiplied n times (1 for n <= 0).
double TqPow(int n, double x);
// x to the power y; never an infinity or a NaN: overflows give ±1.7976931348623153e308.
double TqPow2(double x, double y);
double TqExp(double x);
// Newton's square root; NaN for negative arguments and NaN.
double TqSqrt(double x);
double TqAtan(double x);
double TqAtan2(double y, double x);
// 0 beyond ±1 and for NaN.
double TqAsin(double x);
double TqAcos(double x);
double TqFloor(double x);
double TqCeil(double x);
// The fraction of x; its integer part in *ip.
double TqModf(double x, double* ip);
// x as mantissa in [0.5, 1) times 2^*e.
double TqFrexp(int* e, double x);
// x times 2^n.
double TqLdexp(int n, double x);
// x rounded down to a multiple of 1/16.
double TqReduc(double x);
// coef[0] x^n + ... + coef[n]; the second with an implied leading 1 over n coefficients.
double TqPolevl(const double* coef, int n, double x);
double TqP1evl(const double* coef, int n, double x);
double TqFABS(double x);
// True when x, in single precision, is a NaN.
int __IsNan(double x);

}  // extern "C"
