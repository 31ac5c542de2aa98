// Digits of a number. The scaled value x * 10^h is rounded half up from the double's exact
// decimal expansion, not in double arithmetic: the product rounded in binary gave a wrong
// last digit for one double in sixteen.
#include "sheetmodel/xls_double_to_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"

namespace {

constexpr int kMostDigits = 15;

// The decimal digits of x (> 0, finite) as glibc prints them with `significant` digits,
// and x's decimal exponent.
std::string Mantissa(double x, int significant, int* exponent)
{
    char text[800];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, x);
    const char* e = std::strchr(text, 'e');
    *exponent = std::atoi(e + 1);
    std::string digits;
    for (const char* c = text; c != e; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits += *c;
        }
    }
    return digits;
}

// Adds one to the last digit of a digit string.
void Increment(std::string& digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The digits of x * 10^h rounded half up to an integer (x > 0, finite). The 25 digits past
// the cut decide unless they read as an exact half; then the exact expansion (at most 767
// digits) does.
std::string ScaledDigits(double x, int h)
{
    constexpr int kGuard = 25;
    constexpr int kExact = 780;
    int exponent = 0;
    Mantissa(x, kGuard, &exponent);
    int kept = exponent + 1 + h;  // digits of the integer before rounding
    if (kept < 0) {
        return "0";
    }
    std::string digits = Mantissa(x, kept + kGuard, &exponent);
    if (exponent + 1 + h != kept) {  // the guard digits rounded up to a new power of ten
        kept = exponent + 1 + h;
        digits = Mantissa(x, kept + kGuard, &exponent);
    }
    std::string tail = digits.substr(static_cast<size_t>(kept));
    bool up = tail[0] >= '5';
    if (tail == "5" + std::string(kGuard - 1, '0')) {
        std::string exact = Mantissa(x, kExact, &exponent);
        up = exact.compare(static_cast<size_t>(kept), 1, "5") >= 0;
    }
    std::string head = digits.substr(0, static_cast<size_t>(kept));
    if (up) {
        Increment(head);
    }
    return head.empty() ? "0" : head;
}

void Put(xlsCharBuffer& buffer, const std::string& digits)
{
    buffer.clear();
    buffer.append(digits.data(), 0, static_cast<int>(digits.size()));
}

// The error of the nearest fraction over q, as the upward search of denominators measures it.
double FractionError(double f, double q) { return std::fabs(std::floor(0.5 + f * q) / q - f); }

// The denominator the upward search from `from` to below `below` settles on: the first that
// beats every one before it, until one is within 1e-14. Only best approximations can beat
// every smaller denominator, and they lie among f's continued-fraction convergents and the
// runs between them (q = q' + k q'' for k = 1 ... the next partial quotient), in increasing
// order, with the error falling along the useful end of each run. So each run needs two
// looks (its last denominator in range, or the first within 1e-14 by bisection) instead of
// every denominator: a code asking for 15-digit denominators once searched for minutes.
double ClosestDenominator(double f, double from, double below, double none)
{
    constexpr double kExact = 1e-14;
    constexpr double kLargestWhole = 9007199254740992;  // 2^53: beyond, q + 1 == q
    below = std::min(below, kLargestWhole);
    double denominator = none;
    double best = 2146435071;
    double before = 0;  // the two latest convergents' denominators
    double last = 1;
    double upper = 1;  // the continued fraction of f by exact remainders of 1 by f
    double lower = f;
    while (true) {
        double rest = std::fmod(upper, lower);
        double quotient = std::round((upper - rest) / lower);
        double most = std::min(quotient, std::ceil((below - before) / last) - 1);
        while (most >= 1 && before + most * last >= below) {
            --most;
        }
        double least = std::max(1.0, std::ceil((from - before) / last));
        if (most >= least) {
            if (FractionError(f, before + most * last) < kExact) {
                double lo = least;
                for (double hi = most; lo < hi;) {
                    double mid = std::floor((lo + hi) / 2);
                    if (FractionError(f, before + mid * last) < kExact) {
                        hi = mid;
                    } else {
                        lo = mid + 1;
                    }
                }
                return before + lo * last;
            }
            double error = FractionError(f, before + most * last);
            if (error < best) {
                best = error;
                denominator = before + most * last;
            }
        }
        if (most < quotient || rest == 0) {
            return denominator;
        }
        double next = before + quotient * last;
        before = last;
        last = next;
        upper = lower;
        lower = rest;
    }
}

}  // namespace

void xlsDoubleToDigits::doubleToDigits(double x, int significant, int range, bool trim, int minimumInteger)
{
    m_integerDigits.clear();
    m_fractionDigits.clear();
    m_exponentDigits.clear();
    m_exponent = 0;
    m_exponentNegative = false;
    m_negative = x < 0;
    x = std::fabs(x);
    if (!(x > 0)) {
        x = 0;  // NaN too
    }
    int g = std::clamp(significant, 0, kMostDigits);
    std::string digits;
    int exponent = 0;
    if (x > 0) {
        x = std::min(x, xlsMath::m_DOUBLE_MAX_VALUE);
        if (range < 0 && x * xlsMath::pow10(g) < 1e15) {
            digits = ScaledDigits(x, g);
            exponent = -g;
        } else {
            if (range < 0) {
                g = kMostDigits;
            }
            int h = g - xlsMath::firstDigit(x);
            digits = ScaledDigits(x, h);
            exponent = -h;
        }
    }
    if (digits.empty() && range >= 0) {
        m_negative = false;
        digits = "0";
    }
    if (range < 0 && digits == "0") {
        digits.clear();
        m_negative = false;
    }
    std::string fraction;
    int point = exponent + static_cast<int>(digits.size());
    bool plain = range < 0 || (range > 0 && 1 - range < point && point <= range + 1);
    if (plain) {
        if (exponent > 0) {
            digits.append(static_cast<size_t>(exponent), '0');
        } else if (exponent < 0) {
            size_t moved = std::min(static_cast<size_t>(-exponent), digits.size());
            fraction = std::string(static_cast<size_t>(-exponent) - moved, '0') + digits.substr(digits.size() - moved);
            digits.erase(digits.size() - moved);
        }
        exponent = 0;
    } else {
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
        size_t lead = static_cast<size_t>(std::max(minimumInteger, 1));
        if (digits.size() > lead) {
            fraction = digits.substr(lead);
            exponent += static_cast<int>(fraction.size());
            digits.erase(lead);
        }
        m_exponentNegative = exponent < 0;
        m_exponent = std::abs(exponent);
        Put(m_exponentDigits, std::to_string(m_exponent));
        fraction.resize(std::min(fraction.size(), static_cast<size_t>(g)));
    }
    if (trim) {
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    Put(m_integerDigits, digits);
    Put(m_fractionDigits, fraction);
}

void xlsDoubleToDigits::append(xlsCharBuffer* buffer, bool localeSeparator) const
{
    if (m_negative) {
        buffer->append('-');
    }
    if (m_integerDigits.getLength() == 0) {
        buffer->append('0');
    } else {
        buffer->append(&m_integerDigits);
    }
    if (m_fractionDigits.getLength() > 0) {
        buffer->append(localeSeparator ? xlsLocalInfo::getLocalInfo()->getDecimalSeparator() : BChar('.'));
        buffer->append(&m_fractionDigits);
    }
    if (m_exponentDigits.getLength() > 0) {
        buffer->append('E');
        buffer->append(m_exponentNegative ? '-' : '+');
        if (m_exponentDigits.getLength() == 1) {
            buffer->append('0');
        }
        buffer->append(&m_exponentDigits);
    }
}

void xlsDoubleToDigits::appendDoubleToBuf(double x, xlsCharBuffer* buffer, bool localeSeparator)
{
    appendDoubleToBuf(x, kMostDigits, buffer, localeSeparator);
}

void xlsDoubleToDigits::appendDoubleToBuf(double x, int significant, xlsCharBuffer* buffer, bool localeSeparator)
{
    doubleToDigits(x, significant, 20, true, 0);
    append(buffer, localeSeparator);
}

void xlsDoubleToDigits::getFractionInfo(double x, bool separateWhole, int digits, int denominator)
{
    m_wholePart = 0;
    m_denominator = denominator != 0 ? denominator : 1;
    m_negative = x < 0;
    double largest = denominator != 0 ? denominator : xlsMath::pow10(std::clamp(digits, 0, kMostDigits));
    x = std::fabs(x);
    double w = std::floor(largest > 1 ? x + 0.25 / (largest - 1) : x);
    if (x < w) {
        x = w;  // just below a whole number counts as that number
    }
    double f = x - w;
    double value = x;
    if (separateWhole) {
        m_wholePart = w;
        value = f;
    }
    if (denominator != 0) {
        m_numerator = std::floor(value * denominator + 0.5);
    } else {
        if (f != 0) {
            m_denominator = ClosestDenominator(f, std::max(1.0, std::floor(1 / f) - 1), largest, m_denominator);
        }
        m_numerator = std::floor(value * m_denominator + 0.5);
    }
    if (m_numerator == 0) {
        m_denominator = 1;
    }
}
