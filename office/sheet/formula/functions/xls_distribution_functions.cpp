// The distributions: normal, log-normal, exponential, Weibull, gamma, beta, chi-squared,
// F, Student's t, binomial, negative binomial, hypergeometric and Poisson; FISHER,
// STANDARDIZE, CONFIDENCE, GAMMALN, COMBIN, PERMUT and ZTEST.
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "xls_distribution_math.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace distribution_functions {

using namespace xlsDistributionMath;

constexpr int kMaxArgs = 5;

// The numeric arguments read together and the trailing cumulative flag; false leaves the
// first error.
bool Args(xlsEvaluator* evaluator, int index, int numbers, double* x, bool* cumulative = nullptr)
{
    if (!evaluator->checkNumbers(numbers, index)) {
        return false;
    }
    for (int i = 0; i < numbers; ++i) {
        x[i] = xlsArg(evaluator, index, i)->getNumber();
    }
    return cumulative == nullptr || xlsLogicalArg(evaluator, index, numbers + 1, numbers, false, cumulative);
}

// The result, or "#NUM!" when the arguments lie outside the function's ranges.
void Answer(xlsEvaluator* evaluator, int index, bool inRange, double x)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (inRange) {
        xlsSetNumber(into, x);
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}

double Standardized(double x, double mu, double sigma) { return (x - mu) / sigma; }

double LnCombin(double n, double k) { return gammaln(n + 1) - gammaln(k + 1) - gammaln(n - k + 1); }

void NormSDist(xlsEvaluator* evaluator, int index, int)
{
    double x[1];
    if (Args(evaluator, index, 1, x)) {
        Answer(evaluator, index, true, normsdist(x[0]));
    }
}

void NormDist(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    bool cumulative;
    if (!Args(evaluator, index, 3, x, &cumulative)) {
        return;
    }
    double z = Standardized(x[0], x[1], x[2]);
    Answer(evaluator, index, x[2] > 0, cumulative ? normsdist(z) : std::exp(-z * z / 2) / (x[2] * 2.5066282746310007));
}

void NormSInv(xlsEvaluator* evaluator, int index, int)
{
    double p[1];
    // At 0 and 1 the inverse has no finite value: the largest double is no answer.
    if (Args(evaluator, index, 1, p)) {
        Answer(evaluator, index, p[0] > 0 && p[0] < 1, normsinv(p[0]));
    }
}

template <bool Log>
void NormInv(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    if (Args(evaluator, index, 3, x)) {
        double v = x[1] + x[2] * normsinv(x[0]);
        Answer(evaluator, index, x[0] > 0 && x[0] < 1 && x[2] > 0, Log ? std::exp(v) : v);
    }
}

void LogNormDist(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    if (Args(evaluator, index, 3, x)) {
        Answer(evaluator, index, x[0] > 0 && x[2] > 0,
               x[0] > 0 ? normsdist(Standardized(std::log(x[0]), x[1], x[2])) : 0);
    }
}

void Standardize(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    if (Args(evaluator, index, 3, x)) {
        Answer(evaluator, index, x[2] > 0, Standardized(x[0], x[1], x[2]));
    }
}

void Confidence(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    if (Args(evaluator, index, 3, x)) {
        double n = std::floor(x[2]);
        Answer(evaluator, index, x[0] > 0 && x[0] < 1 && x[1] > 0 && n >= 1,
               normsinv(1 - x[0] / 2) * x[1] / std::sqrt(n));
    }
}

void ExponDist(xlsEvaluator* evaluator, int index, int)
{
    double x[2];
    bool cumulative;
    if (Args(evaluator, index, 2, x, &cumulative)) {
        double e = std::exp(-x[1] * x[0]);
        Answer(evaluator, index, x[0] >= 0 && x[1] > 0, cumulative ? 1 - e : x[1] * e);
    }
}

void Weibull(xlsEvaluator* evaluator, int index, int)
{
    double x[3];
    bool cumulative;
    if (!Args(evaluator, index, 3, x, &cumulative)) {
        return;
    }
    double a = x[1], b = x[2];
    double e = std::exp(-std::pow(x[0] / b, a));
    Answer(evaluator, index, x[0] >= 0 && a > 0 && b > 0,
           cumulative ? 1 - e : a * std::pow(x[0], a - 1) * e / std::pow(b, a));
}

void Fisher(xlsEvaluator* evaluator, int index, int)
{
    double x[1];
    if (Args(evaluator, index, 1, x)) {
        Answer(evaluator, index, x[0] > -1 && x[0] < 1, 0.5 * std::log((1 + x[0]) / (1 - x[0])));
    }
}

void FisherInv(xlsEvaluator* evaluator, int index, int)
{
    double y[1];
    if (Args(evaluator, index, 1, y)) {
        double e = std::exp(2 * y[0]);
        Answer(evaluator, index, true, (e - 1) / (e + 1));
    }
}

void GammaLn(xlsEvaluator* evaluator, int index, int)
{
    double x[1];
    if (Args(evaluator, index, 1, x)) {
        Answer(evaluator, index, x[0] > 0, x[0] > 0 ? gammaln(x[0]) : 0);
    }
}

template <bool Combinations>
void Choose(xlsEvaluator* evaluator, int index, int)
{
    double x[2];
    if (!Args(evaluator, index, 2, x)) {
        return;
    }
    double n = std::trunc(x[0]), k = std::trunc(x[1]);
    bool inRange = k >= 0 && k <= n && n <= 2147483647;
    double ln = Combinations ? LnCombin(n, k) : gammaln(n + 1) - gammaln(n - k + 1);
    Answer(evaluator, index, inRange, inRange ? std::exp(ln) : 0);
}

void HypGeomDist(xlsEvaluator* evaluator, int index, int)
{
    double v[4];
    if (!Args(evaluator, index, 4, v)) {
        return;
    }
    double x = std::trunc(v[0]), n = std::trunc(v[1]), m = std::trunc(v[2]), all = std::trunc(v[3]);
    bool inRange = x >= 0 && x <= n && n <= all && x <= m && m <= all && x >= n + m - all;
    Answer(evaluator, index, inRange,
           inRange ? std::exp(LnCombin(m, x) + LnCombin(all - m, n - x) - LnCombin(all, n)) : 0);
}

void NegBinomDist(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (!Args(evaluator, index, 3, v)) {
        return;
    }
    double f = v[0], s = v[1], p = v[2];
    bool inRange = f >= 0 && s > 0 && p > 0 && p < 1;
    Answer(
        evaluator, index, inRange,
        inRange ? std::exp(gammaln(f + s) - gammaln(s) - gammaln(f + 1) + f * std::log(1 - p) + s * std::log(p)) : 0);
}

void BinomDist(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    bool cumulative;
    if (!Args(evaluator, index, 3, v, &cumulative)) {
        return;
    }
    double k = std::trunc(v[0]), n = std::trunc(v[1]), p = v[2];
    bool inRange = k >= 0 && k <= n && n <= 2147483647 && p >= 0 && p <= 1;
    Answer(evaluator, index, inRange,
           !inRange
               ? 0
               : (cumulative ? bdtr(k, n, p) : std::exp(LnCombin(n, k)) * std::pow(p, k) * std::pow(1 - p, n - k)));
}

void Poisson(xlsEvaluator* evaluator, int index, int)
{
    double v[2];
    bool cumulative;
    if (!Args(evaluator, index, 2, v, &cumulative)) {
        return;
    }
    double k = std::trunc(v[0]), lambda = v[1];
    bool inRange = k >= 0 && lambda >= 0 && std::isfinite(k);
    Answer(
        evaluator, index, inRange,
        !inRange ? 0 : (cumulative ? igamc(k + 1, lambda) : std::exp(k * std::log(lambda) - lambda - gammaln(k + 1))));
}

void GammaDist(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    bool cumulative;
    if (!Args(evaluator, index, 3, v, &cumulative)) {
        return;
    }
    double x = v[0], a = v[1], b = v[2];
    bool inRange = x >= 0 && a > 0 && b > 0;
    double density = x == 0 ? 0 : std::exp(-x / b + (a - 1) * std::log(x) - gammaln(a) - a * std::log(b));
    Answer(evaluator, index, inRange, !inRange ? 0 : (cumulative ? igam(a, x / b) : density));
}

void ChiDist(xlsEvaluator* evaluator, int index, int)
{
    double v[2];
    if (Args(evaluator, index, 2, v)) {
        double n = std::trunc(v[1]);
        Answer(evaluator, index, v[0] >= 0 && n >= 1 && n < 1e10, igamc(n / 2, v[0] / 2));
    }
}

void FDist(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (!Args(evaluator, index, 3, v)) {
        return;
    }
    double x = v[0], n1 = std::trunc(v[1]), n2 = std::trunc(v[2]);
    Answer(evaluator, index, x >= 0 && n1 >= 1 && n1 <= 1e10 && n2 >= 1 && n2 <= 1e10,
           incbet(n2 / 2, n1 / 2, n2 / (n2 + n1 * x)));
}

void TDist(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (!Args(evaluator, index, 3, v)) {
        return;
    }
    double x = v[0], k = std::trunc(v[1]), tails = std::trunc(v[2]);
    bool inRange = x >= 0 && k >= 1 && (tails == 1 || tails == 2);
    Answer(evaluator, index, inRange, inRange ? stdtr(static_cast<int>(std::fmin(k, 10000000)), -x) * tails : 0);
}

void BetaDist(xlsEvaluator* evaluator, int index, int count)
{
    double v[kMaxArgs] = {0, 0, 0, 0, 1};
    for (int i = 0; i < count; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, v[i], &v[i])) {
            return;
        }
    }
    double x = v[0], a = v[1], b = v[2], low = v[3], high = v[4];
    bool inRange = a > 0 && b > 0 && low < high && low <= x && x <= high;
    double t = low == 0 && high == 1 ? x : (x - low) / (high - low);
    Answer(evaluator, index, inRange, inRange ? incbet(a, b, t) : 0);
}

// ZTEST: one minus the normal distribution of the mean's distance from mu in standard
// errors, sigma the sample's own deviation when not given.
class xlsZTestListFunc : public xlsNumberListArgsFunc {
public:
    void set(double mu, double sigma, bool given)
    {
        m_mu = mu;
        m_sigma = sigma;
        m_given = given;
    }
    void init() override
    {
        m_n = 0;
        m_s1 = 0;
        m_s2 = 0;
    }
    void Enum(double x) override
    {
        ++m_n;
        m_s1 += x;
        m_s2 += x * x;
    }
    void finish(xlsCalValue* result) override
    {
        double n = m_n;
        if (m_n == 0 || (!m_given && m_n == 1)) {
            result->setErrorCode(xlsValue::kDivZero);
            return;
        }
        double sigma = m_given ? m_sigma : std::sqrt((n * m_s2 - m_s1 * m_s1) / (n * (n - 1)));
        xlsSetNumber(result, 1 - normsdist((m_s1 / n - m_mu) / (sigma / std::sqrt(n))));
    }

private:
    double m_mu = 0, m_sigma = 1;
    bool m_given = false;
    int32_t m_n = 0;
    double m_s1 = 0, m_s2 = 0;
};

void ZTest(xlsEvaluator* evaluator, int index, int count)
{
    double mu, sigma;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &mu) || !xlsNumberArg(evaluator, index, count, 2, 1, &sigma)) {
        return;
    }
    bool given = count > 2 && !xlsArgOmitted(evaluator, index, count, 2);
    if (given && sigma == 0) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNum);
        return;
    }
    thread_local xlsZTestListFunc ztest;
    ztest.set(mu, sigma, given);
    xlsNumberWalk(evaluator, index, 1, &ztest);
}

void ChiInv(xlsEvaluator* evaluator, int index, int)
{
    double v[2];
    if (Args(evaluator, index, 2, v)) {
        double n = std::trunc(v[1]);
        bool inRange = v[0] >= 0 && v[0] <= 1 && n >= 1 && n < 1e10;
        Answer(evaluator, index, inRange, inRange ? 2 * igami(n / 2, v[0]) : 0);
    }
}

void GammaInv(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (Args(evaluator, index, 3, v)) {
        bool inRange = v[0] >= 0 && v[0] <= 1 && v[1] > 0 && v[2] > 0;
        Answer(evaluator, index, inRange, inRange ? igami(v[1], 1 - v[0]) * v[2] : 0);
    }
}

void FInv(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (!Args(evaluator, index, 3, v)) {
        return;
    }
    double p = v[0], n1 = std::trunc(v[1]), n2 = std::trunc(v[2]);
    bool inRange = p >= 0 && p <= 1 && n1 >= 1 && n1 <= 1e10 && n2 >= 1 && n2 <= 1e10;
    double x = 0;
    if (inRange && (p < incbet(n2 / 2, n1 / 2, 0.5) || p < 0.001)) {
        double w = incbi(n2 / 2, n1 / 2, p);
        x = (n2 - n2 * w) / (n1 * w);
    } else if (inRange) {
        double w = incbi(n1 / 2, n2 / 2, 1 - p);
        x = n2 * w / (n1 * (1 - w));
    }
    Answer(evaluator, index, inRange, x);
}

void TInv(xlsEvaluator* evaluator, int index, int)
{
    double v[2];
    if (!Args(evaluator, index, 2, v)) {
        return;
    }
    double p = v[0], k = std::trunc(v[1]);
    bool inRange = p >= 0 && p <= 1 && k >= 1;
    Answer(evaluator, index, inRange, inRange ? -stdtri(static_cast<int>(std::fmin(k, 100000000)), p / 2) : 0);
}

void BetaInv(xlsEvaluator* evaluator, int index, int count)
{
    double v[kMaxArgs] = {0, 0, 0, 0, 1};
    for (int i = 0; i < count; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, v[i], &v[i])) {
            return;
        }
    }
    double p = v[0], a = v[1], b = v[2], low = v[3], high = v[4];
    bool inRange = a > 0 && b > 0 && low < high && p > 0 && p <= 1;
    double x = inRange ? incbi(a, b, p) : 0;
    Answer(evaluator, index, inRange, low == 0 && high == 1 ? x : low + x * (high - low));
}

void CritBinom(xlsEvaluator* evaluator, int index, int)
{
    double v[3];
    if (!Args(evaluator, index, 3, v)) {
        return;
    }
    double n = std::trunc(v[0]), p = v[1], alpha = v[2];
    bool inRange = n >= 0 && n <= 2147483647 && p > 0 && p < 1 && alpha >= 0 && alpha <= 1;
    Answer(evaluator, index, inRange, inRange ? critbinom(n, p, alpha) : 0);
}

constexpr xlsFunctionEntry kEntries[] = {
    {272, BetaInv},      {275, ChiInv},        {278, CritBinom},   {282, FInv},           {287, GammaInv},
    {332, TInv},         {270, BetaDist},      {271, GammaLn},     {273, BinomDist},      {274, ChiDist},
    {276, Choose<true>}, {277, Confidence},    {280, ExponDist},   {281, FDist},          {283, Fisher},
    {284, FisherInv},    {286, GammaDist},     {289, HypGeomDist}, {290, LogNormDist},    {291, NormInv<true>},
    {292, NegBinomDist}, {293, NormDist},      {294, NormSDist},   {295, NormInv<false>}, {296, NormSInv},
    {297, Standardize},  {299, Choose<false>}, {300, Poisson},     {301, TDist},          {302, Weibull},
    {324, ZTest},
};

}  // namespace distribution_functions

std::span<const xlsFunctionEntry> xlsDistributionFunctions() { return distribution_functions::kEntries; }
