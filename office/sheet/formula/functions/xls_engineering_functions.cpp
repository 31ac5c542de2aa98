// Complex numbers written as text ("3+4i", "-j"), their arithmetic and functions, and the
// error function.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "xls_distribution_math.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace engineering_functions {

// A complex number and its suffix code: 0 plain, 1 "i", 2 "j", 3 both mixed.
struct Complex {
    double re = 0;
    double im = 0;
    int suffix = 0;
};

// A number at the start of `text` from `at`; the position after it, or -1.
int ReadNumber(const std::string& text, size_t at, double* x)
{
    const char* start = text.c_str() + at;
    char* end = nullptr;
    *x = std::strtod(start, &end);
    return end == start || end == nullptr ? -1 : static_cast<int>(at + static_cast<size_t>(end - start));
}

bool parseComplex(const BString& unicode, Complex* z)
{
    std::string t;
    for (uint32_t i = 0; i < unicode.length(); ++i) {
        uint16_t c = unicode.at(i).unicode;
        if (c > 0x7F) {
            return false;
        }
        t += static_cast<char>(c);
    }
    *z = Complex();
    if (!t.empty() && (t.back() == 'i' || t.back() == 'j')) {
        z->suffix = t.back() == 'i' ? 1 : 2;
        t.pop_back();
    }
    size_t at = t.find_first_not_of(' ');
    at = at == std::string::npos ? t.size() : at;
    double x;
    // A lone sign is no number here: "+i" and "-j" are units of the imaginary axis.
    bool signOnly = at < t.size() && (t[at] == '+' || t[at] == '-') && at + 1 == t.size();
    int after = signOnly ? -1 : ReadNumber(t, at, &x);
    if (after < 0) {
        if (z->suffix == 0) {
            return false;
        }
        if (at == t.size()) {
            z->im = 1;
            return true;
        }
        if (t[at] == '+' || t[at] == '-') {
            z->im = t[at] == '-' ? -1 : 1;
            return true;
        }
        return false;
    }
    size_t next = static_cast<size_t>(after);
    if (next == t.size()) {
        (z->suffix != 0 ? z->im : z->re) = x;
        return true;
    }
    if (z->suffix == 0) {
        return false;
    }
    z->re = x;
    next = t.find_first_not_of(' ', next);
    if (next == std::string::npos || (t[next] != '+' && t[next] != '-')) {
        return false;
    }
    if (next + 1 == t.size()) {
        z->im = t[next] == '-' ? -1 : 1;
        return true;
    }
    double y;
    int end = ReadNumber(t, next, &y);
    if (end < 0 || static_cast<size_t>(end) != t.size()) {
        return false;
    }
    z->im = y;
    return true;
}

void AppendNumber(xlsCharBuffer* out, double x)
{
    xlsValue v;
    v.setValue(x);
    xlsCharBuffer text;
    v.getText(&text, nullptr);
    out->append(&text);
}

void formatComplex(xlsCalValue* into, const Complex& z)
{
    if (z.suffix == 3) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    char letter = z.suffix == 2 ? 'j' : 'i';
    xlsCharBuffer out;
    if (z.im == 0) {
        AppendNumber(&out, z.re);
    } else {
        if (z.re != 0) {
            AppendNumber(&out, z.re);
            if (z.im > 0) {
                out.append('+');
            }
        }
        if (z.im == -1) {
            out.append('-');
        } else if (z.im != 1) {
            AppendNumber(&out, z.im);
        }
        out.append(letter);
    }
    into->setTextValue(out.toString());
}

// Argument i as a complex number: text read, a number as a real one.
bool checkImaginary(xlsEvaluator* evaluator, int index, int i, Complex* z)
{
    xlsCalValue* v = xlsArg(evaluator, index, i);
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    bool reference = v->isReference();
    v->checkValue(evaluator);
    if (v->isError()) {
        into->setErrorCode(v->getError());
        return false;
    }
    if (v->isText()) {
        if (!parseComplex(v->getTextBuffer()->toString(), z)) {
            into->setErrorCode(xlsValue::kNum);
            return false;
        }
        return true;
    }
    if (v->isNumber() || (reference && v->isEmpty())) {
        *z = Complex{v->getNumber(), 0, 0};
        return true;
    }
    into->setErrorCode(xlsValue::kValueError);
    return false;
}

void MakeComplex(xlsEvaluator* evaluator, int index, int count)
{
    double re, im;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &re) || !xlsNumberArg(evaluator, index, count, 1, 0, &im)) {
        return;
    }
    int suffix = 1;
    if (count > 2) {
        BString text;
        if (!xlsTextArg(evaluator, index, count, 2, &text)) {
            return;
        }
        if (text.length() == 1 && (text.at(0).unicode == 'i' || text.at(0).unicode == 'j')) {
            suffix = text.at(0).unicode == 'i' ? 1 : 2;
        } else if (!text.isEmpty()) {
            xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kValueError);
            return;
        }
    }
    formatComplex(xlsArg(evaluator, index, 0), Complex{re, im, suffix});
}

enum class Part { kAbs, kImaginary, kReal, kArgument };

template <Part P>
void Number(xlsEvaluator* evaluator, int index, int)
{
    Complex z;
    if (!checkImaginary(evaluator, index, 0, &z)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    switch (P) {
        case Part::kAbs: xlsSetNumber(into, std::hypot(z.re, z.im)); break;
        case Part::kImaginary: into->setNumber(z.im); break;
        case Part::kReal: into->setNumber(z.re); break;
        case Part::kArgument:
            if (z.re == 0 && z.im == 0) {
                into->setErrorCode(xlsValue::kDivZero);
            } else {
                into->setNumber(std::atan2(z.im, z.re));
            }
            break;
    }
}

constexpr double kE = 2.718281828459045;

enum class Unary { kConjugate, kCos, kSin, kExp, kLn, kLog10, kLog2, kSqrt };

template <Unary U>
void OneComplex(xlsEvaluator* evaluator, int index, int)
{
    Complex z;
    if (!checkImaginary(evaluator, index, 0, &z)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double a = z.re, b = z.im;
    double cosh = (std::pow(kE, b) + std::pow(kE, -b)) / 2, sinh = (std::pow(kE, b) - std::pow(kE, -b)) / 2;
    Complex r{0, 0, z.suffix};
    bool logarithm = U == Unary::kLn || U == Unary::kLog10 || U == Unary::kLog2;
    if (logarithm && a == 0 && b == 0) {
        into->setErrorCode(xlsValue::kDivZero);
        return;
    }
    double modulus = std::hypot(a, b), angle = std::atan2(b, a);
    double scale = U == Unary::kLog10 ? 0.4342944819032518 : (U == Unary::kLog2 ? 1.4426950408889634 : 1);
    switch (U) {
        case Unary::kConjugate: r.re = a, r.im = -b; break;
        case Unary::kCos: r.re = std::cos(a) * cosh, r.im = -std::sin(a) * sinh; break;
        case Unary::kSin: r.re = std::sin(a) * cosh, r.im = std::cos(a) * sinh; break;
        case Unary::kExp: r.re = std::exp(a) * std::cos(b), r.im = std::exp(a) * std::sin(b); break;
        case Unary::kLn:
        case Unary::kLog10:
        case Unary::kLog2: r.re = std::log(modulus) * scale, r.im = angle * scale; break;
        case Unary::kSqrt:
            if (modulus != 0) {
                r.re = std::sqrt(modulus) * std::cos(angle / 2), r.im = std::sqrt(modulus) * std::sin(angle / 2);
            }
            break;
    }
    formatComplex(into, r);
}

void ImPower(xlsEvaluator* evaluator, int index, int count)
{
    Complex z;
    double n;
    if (!checkImaginary(evaluator, index, 0, &z) || !xlsNumberArg(evaluator, index, count, 1, 0, &n)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double r = std::hypot(z.re, z.im), theta = std::atan2(z.im, z.re);
    if (r == 0 && n == 0) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    double p = std::pow(r, n);
    formatComplex(into, Complex{p * std::cos(n * theta), p * std::sin(n * theta), z.suffix});
}

template <bool Divide>
void TwoComplex(xlsEvaluator* evaluator, int index, int)
{
    Complex z1, z2;
    if (!checkImaginary(evaluator, index, 0, &z1) || !checkImaginary(evaluator, index, 1, &z2)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    int suffix = z1.suffix | z2.suffix;
    if (!Divide) {
        formatComplex(into, Complex{z1.re - z2.re, z1.im - z2.im, suffix});
        return;
    }
    double a = z1.re, b = z1.im, c = z2.re, d = z2.im;
    double n = c * c + d * d;
    // Dividing by zero gives no number.
    if (n == 0) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    formatComplex(into, Complex{(b * d + a * c) / n, (b * c - a * d) / n, suffix});
}

// IMSUM and IMPRODUCT over every argument, cells and arrays included.
class xlsIMListArgsFunc : public xlsListArgsFunc {
public:
    explicit xlsIMListArgsFunc(bool product) : m_product(product) {}
    void init() override
    {
        m_z = Complex{m_product ? 1.0 : 0.0, 0, 0};
        m_error = 0;
    }
    void Enum(const xlsValue* v) override
    {
        if (m_error != 0) {
            return;
        }
        Complex w;
        if (v->isNumber()) {
            w = Complex{v->getNumber(), 0, 0};
        } else if (v->isText()) {
            if (!parseComplex(v->getTextBuffer()->toString(), &w)) {
                m_error = xlsValue::kNum;
                return;
            }
        } else {
            m_error = v->isError() ? v->getError() : xlsValue::kNum;
            return;
        }
        if (m_product) {
            m_z = Complex{m_z.re * w.re - m_z.im * w.im, m_z.re * w.im + m_z.im * w.re, m_z.suffix | w.suffix};
        } else {
            m_z = Complex{m_z.re + w.re, m_z.im + w.im, m_z.suffix | w.suffix};
        }
    }
    void Enum(xlsEvaluator*, xlsCalValue* v) override { Enum(static_cast<const xlsValue*>(v)); }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0) {
            result->setErrorCode(m_error);
        } else {
            formatComplex(result, m_z);
        }
    }

private:
    bool m_product;
    Complex m_z;
    int16_t m_error = 0;
};

template <bool Product>
void Accumulate(xlsEvaluator* evaluator, int index, int count)
{
    thread_local xlsIMListArgsFunc func(Product);
    xlsGeneralWalk(evaluator, index, count, &func, false);
}

void Erf(xlsEvaluator* evaluator, int index, int count)
{
    double lower, upper;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &lower) || !xlsNumberArg(evaluator, index, count, 1, 0, &upper)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (lower < 0 || upper < 0) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    using xlsDistributionMath::erf;
    xlsSetNumber(into, count < 2 ? erf(lower) : erf(upper) - erf(lower));
}

void Erfc(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (x < 0) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        xlsSetNumber(into, xlsDistributionMath::erfc(x));
    }
}

// Integer-order Bessel functions by their integral forms: J and I over a full period,
// where the trapezoid rule converges faster than any power once its points outnumber the
// order and the argument; K and the tail of Y over a line, where the integrand dies off
// doubly exponentially.
double jn(int n, double x)
{
    int m = static_cast<int>(std::min(2.0 * (std::fabs(x) + n) + 64, 1e6));
    double sum = 0;
    for (int k = 0; k < m; ++k) {
        double t = 2 * std::numbers::pi * k / m;
        sum += std::cos(n * t - x * std::sin(t));
    }
    return sum / m;
}

double in(int n, double x)
{
    int m = static_cast<int>(std::min(2.0 * (std::fabs(x) + n) + 64, 1e6));
    double sum = 0;
    for (int k = 0; k < m; ++k) {
        double t = 2 * std::numbers::pi * k / m;
        sum += std::exp(x * std::cos(t)) * std::cos(n * t);
    }
    return sum / m;
}

// Simpson's rule from 0 on with step h until the terms no longer count.
template <typename F>
double Tail(F f)
{
    constexpr double h = 1.0 / 256;
    double sum = f(0.0);
    for (int k = 1; k < 256 * 64; ++k) {
        double term = f(k * h);
        sum += (k % 2 == 1 ? 4 : 2) * term;
        if (k % 2 == 0 && k > 256 && std::fabs(term) < 1e-18 * std::fabs(sum)) {
            break;
        }
    }
    return sum * h / 3;
}

double kn(int n, double x)
{
    return Tail([n, x](double t) { return std::exp(-x * std::cosh(t)) * std::cosh(n * t); });
}

// Simpson's rule on [0, pi], halving the step until it settles.
template <typename F>
double Settled(F f)
{
    double previous = 0;
    for (int n = 64;; n *= 2) {
        double h = std::numbers::pi / n, sum = f(0.0) + f(std::numbers::pi);
        for (int k = 1; k < n; ++k) {
            sum += (k % 2 == 1 ? 4 : 2) * f(k * h);
        }
        sum *= h / 3;
        if ((n > 64 && std::fabs(sum - previous) <= 1e-14 * std::max(1.0, std::fabs(sum))) || n >= (1 << 20)) {
            return sum;
        }
        previous = sum;
    }
}

double yn(int n, double x)
{
    double oscillating = Settled([n, x](double t) { return std::sin(x * std::sin(t) - n * t); });
    double sign = n % 2 == 0 ? 1 : -1;
    double tail = Tail(
        [n, x, sign](double t) { return (std::exp(n * t) + sign * std::exp(-n * t)) * std::exp(-x * std::sinh(t)); });
    return (oscillating - tail) / std::numbers::pi;
}

enum class Bessel { kI, kJ, kK, kY };

template <Bessel B>
void BesselFunction(xlsEvaluator* evaluator, int index, int count)
{
    double x, order;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 1, 0, &order)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    order = std::trunc(order);
    // K and Y have no value at x <= 0; K's order stays below 32: past either the answer was
    // the largest double, passed off as a value.
    bool positiveOnly = B == Bessel::kK || B == Bessel::kY;
    if (order < 0 || (positiveOnly && x <= 0) || (B == Bessel::kK && order >= 32) || order > 1e5) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    int n = static_cast<int>(order);
    double result = 0;
    switch (B) {
        case Bessel::kI: result = in(n, x); break;
        case Bessel::kJ: result = jn(n, x); break;
        case Bessel::kK: result = kn(n, x); break;
        case Bessel::kY: result = yn(n, x); break;
    }
    xlsSetNumber(into, result);
}

}  // namespace engineering_functions

std::span<const xlsAddinEntry> xlsEngineeringFunctions()
{
    using namespace engineering_functions;
    static const xlsAddinEntry kEngineering[] = {
        {"BesselI", 2, 2, 0x0000, false, BesselFunction<Bessel::kI>},
        {"BesselJ", 2, 2, 0x0000, false, BesselFunction<Bessel::kJ>},
        {"BesselK", 2, 2, 0x0000, false, BesselFunction<Bessel::kK>},
        {"BesselY", 2, 2, 0x0000, false, BesselFunction<Bessel::kY>},
        {"Complex", 2, 3, 0x0000, false, MakeComplex},
        {"Erf", 1, 2, 0x0000, false, Erf},
        {"Erfc", 1, 1, 0x0000, false, Erfc},
        {"Imabs", 1, 1, 0x0000, false, Number<Part::kAbs>},
        {"Imaginary", 1, 1, 0x0000, false, Number<Part::kImaginary>},
        {"Imargument", 1, 1, 0x0000, false, Number<Part::kArgument>},
        {"Imconjugate", 1, 1, 0x0000, false, OneComplex<Unary::kConjugate>},
        {"Imcos", 1, 1, 0x0000, false, OneComplex<Unary::kCos>},
        {"Imdiv", 2, 2, 0x0000, false, TwoComplex<true>},
        {"Imexp", 1, 1, 0x0000, false, OneComplex<Unary::kExp>},
        {"Imln", 1, 1, 0x0000, false, OneComplex<Unary::kLn>},
        {"Imlog10", 1, 1, 0x0000, false, OneComplex<Unary::kLog10>},
        {"Imlog2", 1, 1, 0x0000, false, OneComplex<Unary::kLog2>},
        {"Impower", 2, 2, 0x0000, false, ImPower},
        {"Improduct", 1, 29, 0x5555, false, Accumulate<true>},
        {"Imreal", 1, 1, 0x0000, false, Number<Part::kReal>},
        {"Imsin", 1, 1, 0x0000, false, OneComplex<Unary::kSin>},
        {"Imsqrt", 1, 1, 0x0000, false, OneComplex<Unary::kSqrt>},
        {"Imsub", 2, 2, 0x0000, false, TwoComplex<false>},
        {"Imsum", 1, 29, 0x5555, false, Accumulate<false>},
    };
    return kEngineering;
}
