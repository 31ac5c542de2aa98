// The list functions: counting, logic, sums, extremes, products, moments and the A forms
// that count texts and logicals of their areas. Each keeps running sums, never a list.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace list_functions {

class xlsCountListFunc : public xlsListArgsFunc {
public:
    void init() override { m_count = 0; }
    void Enum(const xlsValue* v) override { m_count += v->isNumber() ? 1 : 0; }
    void Enum(xlsEvaluator* evaluator, xlsCalValue* v) override { m_count += v->checkNumber(evaluator) ? 1 : 0; }
    void finish(xlsCalValue* result) override { result->setNumber(m_count); }

protected:
    int32_t m_count = 0;
};

class xlsCountAListFunc : public xlsCountListFunc {
public:
    void Enum(const xlsValue* v) override { m_count += v->isEmpty() ? 0 : 1; }
    void Enum(xlsEvaluator*, xlsCalValue*) override { ++m_count; }
};

class xlsLogicalListFunc : public xlsListArgsFunc {
public:
    explicit xlsLogicalListFunc(bool andMode) : m_andMode(andMode) {}
    void init() override
    {
        m_and = true;
        m_or = false;
        m_seen = false;
        m_bad = false;
    }
    void Enum(const xlsValue* v) override
    {
        if (v->isLogical() || v->isNumber()) {
            Take(v->getNumber() != 0);
        } else if (v->isError()) {
            m_bad = true;
        }
    }
    void Enum(xlsEvaluator* evaluator, xlsCalValue* v) override
    {
        if (v->checkLogical(evaluator)) {
            Take(v->getLogical());
        } else {
            m_bad = true;
        }
    }
    void finish(xlsCalValue* result) override
    {
        if (!m_seen || m_bad) {
            result->setErrorCode(xlsValue::kValueError);
        } else {
            result->setLogical(m_andMode ? m_and : m_or);
        }
    }

private:
    void Take(bool on)
    {
        m_and = m_and && on;
        m_or = m_or || on;
        m_seen = true;
    }
    bool m_andMode;
    bool m_and = true;
    bool m_or = false;
    bool m_seen = false;
    bool m_bad = false;
};

class xlsAverageListFunc : public xlsNumberListArgsFunc {
public:
    void init() override
    {
        m_count = 0;
        m_sum = 0;
    }
    void Enum(double x) override
    {
        ++m_count;
        m_sum += x;
    }
    void finish(xlsCalValue* result) override
    {
        if (m_count == 0) {
            result->setErrorCode(xlsValue::kDivZero);
        } else {
            result->setNumber(m_sum / m_count);
        }
    }

private:
    int32_t m_count = 0;
    double m_sum = 0;
};

class xlsExtremeListFunc : public xlsNumberListArgsFunc {
public:
    explicit xlsExtremeListFunc(bool max) : m_max(max) {}
    void init() override
    {
        m_value = 0;
        m_seen = false;
    }
    void Enum(double x) override
    {
        if (!m_seen || (m_max ? x > m_value : x < m_value)) {
            m_value = x;
        }
        m_seen = true;
    }
    void finish(xlsCalValue* result) override { result->setNumber(m_value); }

private:
    bool m_max;
    double m_value = 0;
    bool m_seen = false;
};

class xlsProductListFunc : public xlsNumberListArgsFunc {
public:
    void init() override
    {
        m_product = 1;
        m_seen = false;
    }
    void Enum(double x) override
    {
        m_product *= x;
        m_seen = true;
    }
    void finish(xlsCalValue* result) override { result->setNumber(m_seen ? m_product : 0); }

private:
    double m_product = 1;
    bool m_seen = false;
};

class xlsSumSqListFunc : public xlsNumberListArgsFunc {
public:
    void init() override { m_sum = 0; }
    void Enum(double x) override { m_sum += x * x; }
    void finish(xlsCalValue* result) override { result->setNumber(m_sum); }

private:
    double m_sum = 0;
};

// n, the sum and the sum of squares: the variance of a sample (offset 1) or a population.
struct Moments {
    int32_t n = 0;
    double s1 = 0;
    double s2 = 0;
    void add(double x)
    {
        ++n;
        s1 += x;
        s2 += x * x;
    }
    // "#DIV/0!" when the offset is not below n.
    void variance(xlsCalValue* result, int offset, bool root) const
    {
        if (offset >= n) {
            result->setErrorCode(xlsValue::kDivZero);
            return;
        }
        double v = (n * s2 - s1 * s1) / (static_cast<double>(n) * (n - offset));
        result->setNumber(root ? std::sqrt(v) : v);
    }
};

class xlsStdevVarListFunc : public xlsNumberListArgsFunc {
public:
    xlsStdevVarListFunc(int offset, bool variance) : m_offset(offset), m_variance(variance) {}
    void init() override { m_moments = Moments(); }
    void Enum(double x) override { m_moments.add(x); }
    void finish(xlsCalValue* result) override { m_moments.variance(result, m_offset, !m_variance); }

private:
    int m_offset;
    bool m_variance;
    Moments m_moments;
};

// The A forms: texts of areas count as 0, logicals as 1 or 0, errors are kept (the first
// one becomes the result), blank cells are skipped and a missing argument counts as 0.
class xlsAListArgsFunc : public xlsListArgsFunc {
public:
    enum class Form { kAverage, kMin, kMax, kVar, kVarP, kStdev, kStdevP };
    explicit xlsAListArgsFunc(Form form) : m_form(form) {}
    void init() override
    {
        m_moments = Moments();
        m_min = std::numeric_limits<double>::max();
        m_max = -m_min;
        m_error = 0;
    }
    void Enum(const xlsValue* v) override
    {
        if (v->isError()) {
            Record(v->getError());
        } else if (v->isNumber() || v->isLogical()) {
            Use(v->getNumber());
        } else if (v->isText()) {
            Use(0);
        }
    }
    void Enum(xlsEvaluator* evaluator, xlsCalValue* v) override
    {
        if (v->isEmpty()) {
            Use(0);
        } else if (v->checkNumber(evaluator)) {
            Use(v->getNumber());
        } else {
            Record(v->getError());
        }
    }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0) {
            result->setErrorCode(m_error);
            return;
        }
        int n = m_moments.n;
        switch (m_form) {
            case Form::kAverage:
                if (n == 0) {
                    result->setErrorCode(xlsValue::kDivZero);
                } else {
                    result->setNumber(m_moments.s1 / n);
                }
                break;
            case Form::kMin: result->setNumber(n > 0 ? m_min : 0); break;
            case Form::kMax: result->setNumber(n > 0 ? m_max : 0); break;
            case Form::kVar: m_moments.variance(result, 1, false); break;
            case Form::kVarP: m_moments.variance(result, 0, false); break;
            case Form::kStdev: m_moments.variance(result, 1, true); break;
            case Form::kStdevP: m_moments.variance(result, 0, true); break;
        }
    }

private:
    void Use(double x)
    {
        m_moments.add(x);
        m_min = std::min(m_min, x);
        m_max = std::max(m_max, x);
    }
    void Record(int code) { m_error = m_error == 0 ? static_cast<int16_t>(code) : m_error; }
    Form m_form;
    Moments m_moments;
    double m_min = 0;
    double m_max = 0;
    int16_t m_error = 0;
};

// GEOMEAN and HARMEAN: a plain running product, or the sum of reciprocals.
class xlsMeanListFunc : public xlsNumberListArgsFunc {
public:
    explicit xlsMeanListFunc(bool geometric) : m_geometric(geometric) {}
    void init() override
    {
        m_count = 0;
        m_error = 0;
        m_value = m_geometric ? 1 : 0;
    }
    void Enum(double x) override
    {
        if (m_error != 0) {
            return;
        }
        ++m_count;
        if (x <= 0) {
            m_error = xlsValue::kNum;
        } else if (m_geometric) {
            m_value *= x;
        } else {
            m_value += 1 / x;
        }
    }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0 || m_count == 0) {
            // No numbers at all: no mean to take.
            result->setErrorCode(m_error != 0 ? m_error : xlsValue::kNum);
        } else {
            result->setNumber(m_geometric ? std::pow(m_value, 1.0 / m_count) : 1 / (m_value / m_count));
        }
    }

private:
    bool m_geometric;
    int32_t m_count = 0;
    int16_t m_error = 0;
    double m_value = 0;
};

// The sums of x / 2^scale and of its square, the scale following the largest magnitude seen:
// a power of two changes no rounding, and the sums stay in range where x^2 or the sum itself
// would overflow (or the squares of tiny numbers underflow).
struct ScaledMoments {
    int32_t n = 0;
    int scale = std::numeric_limits<int>::min() / 4;
    double s1 = 0;
    double s2 = 0;
    void add(double x)
    {
        ++n;
        if (x == 0) {
            return;
        }
        int exponent = std::ilogb(x) + 1;
        if (exponent > scale) {
            s1 = std::ldexp(s1, scale - exponent);
            s2 = std::ldexp(s2, 2 * (scale - exponent));
            scale = exponent;
        }
        double y = std::ldexp(x, -scale);
        s1 += y;
        s2 += y * y;
    }
};

// AVEDEV, DEVSQ, SKEW and KURT: the first pass takes the mean (and the deviation), the
// second sums the powers of the distances from it, all at the first pass's scale.
class xlsTwoPassListFunc : public xlsNumberListArgsFunc {
public:
    enum class Form { kAvedev, kDevSq, kSkew, kKurt };
    explicit xlsTwoPassListFunc(Form form) : m_form(form) {}
    void startCall() { m_secondPass = false; }
    bool secondPass() const { return m_secondPass; }
    void init() override
    {
        if (!m_secondPass) {
            m_moments = ScaledMoments();
        }
        m_sum = 0;
    }
    void Enum(double x) override
    {
        if (!m_secondPass) {
            m_moments.add(x);
            return;
        }
        double d = std::ldexp(x, -m_moments.scale) - m_mean;
        switch (m_form) {
            case Form::kAvedev: m_sum += std::fabs(d); break;
            case Form::kDevSq: m_sum += d * d; break;
            case Form::kSkew: m_sum += std::pow(d / m_deviation, 3); break;
            case Form::kKurt: m_sum += std::pow(d / m_deviation, 4); break;
        }
    }
    void finish(xlsCalValue* result) override
    {
        double n = m_moments.n;
        if (!m_secondPass) {
            int least = m_form == Form::kSkew ? 3 : (m_form == Form::kKurt ? 4 : 1);
            if (n < least) {
                result->setErrorCode(m_form == Form::kAvedev ? xlsValue::kNum : xlsValue::kDivZero);
                return;
            }
            m_mean = m_moments.s1 / n;
            if (m_form == Form::kSkew || m_form == Form::kKurt) {
                m_deviation = std::sqrt((n * m_moments.s2 - m_moments.s1 * m_moments.s1) / (n * (n - 1)));
                if (m_deviation == 0) {
                    result->setErrorCode(xlsValue::kDivZero);
                    return;
                }
            }
            m_secondPass = true;
            return;
        }
        switch (m_form) {
            case Form::kAvedev: xlsSetNumber(result, std::ldexp(m_sum / n, m_moments.scale)); break;
            case Form::kDevSq: xlsSetNumber(result, std::ldexp(m_sum, 2 * m_moments.scale)); break;
            case Form::kSkew: result->setNumber(n * m_sum / ((n - 1) * (n - 2))); break;
            case Form::kKurt:
                result->setNumber(n * (n + 1) * m_sum / ((n - 1) * (n - 2) * (n - 3)) -
                                  3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
                break;
        }
    }

private:
    Form m_form;
    bool m_secondPass = false;
    ScaledMoments m_moments;
    double m_mean = 0;
    double m_deviation = 1;
    double m_sum = 0;
};

// The accumulators keep no state between calls, and a call's arguments are evaluated
// before it runs, so one instance each serves every evaluator of the thread.
template <typename Func, auto... Settings>
Func* Instance()
{
    thread_local Func func(Settings...);
    return &func;
}

template <typename Func, auto... Settings>
void General(xlsEvaluator* evaluator, int index, int count)
{
    constexpr bool kErrorsPass = !std::is_same_v<Func, xlsLogicalListFunc>;
    xlsGeneralWalk(evaluator, index, count, Instance<Func, Settings...>(), kErrorsPass);
}

template <typename Func, auto... Settings>
void Numbers(xlsEvaluator* evaluator, int index, int count)
{
    xlsNumberWalk(evaluator, index, count, Instance<Func, Settings...>());
}

// The number walk of a function that, under Lotus evaluation, still takes only the numbers
// of the cells it meets.
template <typename Func, auto... Settings>
void LotusZero(xlsEvaluator* evaluator, int index, int count)
{
    evaluator->setOptions(xlsEvaluator::eLotusConsider0);
    xlsNumberWalk(evaluator, index, count, Instance<Func, Settings...>());
    evaluator->setOptions(xlsEvaluator::eEvalNoFlags);
}

template <xlsTwoPassListFunc::Form F>
void TwoPass(xlsEvaluator* evaluator, int index, int count)
{
    xlsTwoPassListFunc* func = Instance<xlsTwoPassListFunc, F>();
    func->startCall();
    if (xlsNumberWalk(evaluator, index, count, func) && func->secondPass()) {
        xlsNumberWalk(evaluator, index, count, func);
    }
}

using A = xlsAListArgsFunc::Form;
using P = xlsTwoPassListFunc::Form;

constexpr xlsFunctionEntry kEntries[] = {
    {0, General<xlsCountListFunc>},
    {5, LotusZero<xlsAverageListFunc>},
    {6, LotusZero<xlsExtremeListFunc, false>},
    {7, LotusZero<xlsExtremeListFunc, true>},
    {12, LotusZero<xlsStdevVarListFunc, 1, false>},
    {36, General<xlsLogicalListFunc, true>},
    {37, General<xlsLogicalListFunc, false>},
    {46, LotusZero<xlsStdevVarListFunc, 1, true>},
    {169, General<xlsCountAListFunc>},
    {183, LotusZero<xlsProductListFunc>},
    {193, LotusZero<xlsStdevVarListFunc, 0, false>},
    {194, LotusZero<xlsStdevVarListFunc, 0, true>},
    {269, TwoPass<P::kAvedev>},
    {318, TwoPass<P::kDevSq>},
    {319, Numbers<xlsMeanListFunc, true>},
    {320, Numbers<xlsMeanListFunc, false>},
    {321, Numbers<xlsSumSqListFunc>},
    {322, TwoPass<P::kKurt>},
    {323, TwoPass<P::kSkew>},
    {361, General<xlsAListArgsFunc, A::kAverage>},
    {362, General<xlsAListArgsFunc, A::kMax>},
    {363, General<xlsAListArgsFunc, A::kMin>},
    {364, General<xlsAListArgsFunc, A::kStdevP>},
    {365, General<xlsAListArgsFunc, A::kVarP>},
    {366, General<xlsAListArgsFunc, A::kStdev>},
    {367, General<xlsAListArgsFunc, A::kVar>},
};

}  // namespace list_functions

std::span<const xlsFunctionEntry> xlsListFunctions() { return list_functions::kEntries; }
