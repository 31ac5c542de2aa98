// The special functions behind the distributions: the normal distribution and its
// inverse, the logarithm of the gamma function and the gamma function, the regularised
// incomplete beta and gamma integrals, Student's t and the binomial distribution.
#pragma once

namespace xlsDistributionMath {

double normsdist(double x);
double erf(double x);
double erfc(double x);
// The inverse; at 0 and 1 the largest finite number with its sign.
double normsinv(double p);
double gammaln(double x);
double gamma(double x);
double incbet(double a, double b, double x);
// The regularised incomplete gamma integrals; NaN where they cannot settle (a past 10^10).
double igam(double a, double x);
double igamc(double a, double x);
double stdtr(int k, double t);
double bdtr(double k, double n, double p);
// The inverses: x with igamc(a, x) = y; x with incbet(a, b, x) = y; t with stdtr(k, t) = p.
double igami(double a, double y);
double incbi(double a, double b, double y);
double stdtri(int k, double p);
// The smallest k with bdtr(k, n, p) at least alpha.
double critbinom(double n, double p, double alpha);

}  // namespace xlsDistributionMath
