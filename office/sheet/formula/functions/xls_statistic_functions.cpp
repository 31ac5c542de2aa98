// Statistics over collected numbers (MEDIAN, PERCENTILE, QUARTILE, TRIMMEAN, RANK,
// PERCENTRANK, LARGE, SMALL, MODE, FREQUENCY, PROB), over pairs of arrays (PEARSON,
// CORREL, RSQ, COVAR, STEYX, SLOPE, INTERCEPT, FORECAST and the three sums of squares) and
// the matrix functions (TRANSPOSE, MMULT, MDETERM, MINVERSE).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_math.h"
#include "xls_distribution_math.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace statistic_functions {

// Collects the numbers the walk feeds it, up to a bound: a whole sheet holds 17 billion
// cells, more numbers than any allocation could take, so past the bound the call is
// "#NUM!" instead of a failed allocation.
class xlsVectorBuilderListFunc : public xlsNumberListArgsFunc {
public:
    void init() override
    {
        m_numbers.clear();
        m_tooMany = false;
    }
    void Enum(double x) override
    {
        if (m_numbers.size() >= xlsMostCollectedNumbers()) {
            m_tooMany = true;
            return;
        }
        m_numbers.push_back(x);
    }
    void finish(xlsCalValue* result) override
    {
        if (m_tooMany) {
            result->setErrorCode(xlsValue::kNum);
        }
    }
    std::vector<double>& numbers() { return m_numbers; }

private:
    std::vector<double> m_numbers;
    bool m_tooMany = false;
};

// The numbers of the `count` arguments from `index`, in walk order; false leaves the
// walk's error in slot `index`.
bool Collect(xlsEvaluator* evaluator, int index, int count, std::vector<double>* out)
{
    thread_local xlsVectorBuilderListFunc builder;
    xlsCalValue keep;
    keep.copyFrom(xlsArg(evaluator, index, 0));
    bool walked = xlsNumberWalk(evaluator, index, count, &builder);
    walked = walked && !xlsArg(evaluator, index, 0)->isError();
    if (walked) {
        xlsArg(evaluator, index, 0)->copyFrom(&keep);
    }
    out->swap(builder.numbers());
    return walked;
}

void Median(xlsEvaluator* evaluator, int index, int count)
{
    std::vector<double> s;
    if (!Collect(evaluator, index, count, &s)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (s.empty()) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    std::sort(s.begin(), s.end());
    size_t n = s.size();
    into->setNumber(n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2);
}

// PERCENTILE's interpolation over sorted numbers; false when there are none.
bool Percentile(std::vector<double>& s, double k, double* x)
{
    if (s.empty()) {
        return false;
    }
    std::sort(s.begin(), s.end());
    double e = (static_cast<double>(s.size()) - 1) * k;
    size_t i = static_cast<size_t>(e);
    *x = s[i] + (e - static_cast<double>(i) > 0 ? (e - static_cast<double>(i)) * (s[i + 1] - s[i]) : 0);
    return true;
}

template <bool Quartile>
void evaluatePercentile(xlsEvaluator* evaluator, int index, int count)
{
    double k;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &k)) {
        return;
    }
    k = Quartile ? std::floor(k) * 0.25 : k;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    std::vector<double> s;
    if (!Collect(evaluator, index, 1, &s)) {
        return;
    }
    double x;
    if (k < 0 || k > 1 || !Percentile(s, k, &x)) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        into->setNumber(x);
    }
}

void TrimMean(xlsEvaluator* evaluator, int index, int count)
{
    double p;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &p)) {
        return;
    }
    std::vector<double> s;
    if (!Collect(evaluator, index, 1, &s)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (p < 0 || p > 1) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    std::sort(s.begin(), s.end());
    size_t t = static_cast<size_t>(p * 0.5 * static_cast<double>(s.size()));
    if (2 * t >= s.size()) {
        into->setErrorCode(xlsValue::kDivZero);
        return;
    }
    double sum = 0;
    for (size_t i = t; i < s.size() - t; ++i) {
        sum += s[i];
    }
    into->setNumber(sum / static_cast<double>(s.size() - 2 * t));
}

void Rank(xlsEvaluator* evaluator, int index, int count)
{
    double x, order;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 2, 0, &order)) {
        return;
    }
    std::vector<double> s;
    if (!Collect(evaluator, index + 1, 1, &s)) {
        xlsArg(evaluator, index, 0)->copyFrom(xlsArg(evaluator, index, 1));
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (s.empty()) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (order == 0) {
        std::sort(s.begin(), s.end(), std::greater<>());
    } else {
        std::sort(s.begin(), s.end());
    }
    auto at = std::find(s.begin(), s.end(), x);
    if (at == s.end()) {
        into->setErrorCode(xlsValue::kNA);
    } else {
        into->setNumber(static_cast<double>(at - s.begin()) + 1);
    }
}

void PercentRank(xlsEvaluator* evaluator, int index, int count)
{
    double x, significance = 3;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &x)) {
        return;
    }
    if (!xlsArgOmitted(evaluator, index, count, 2) && !xlsNumberArg(evaluator, index, count, 2, 3, &significance)) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kValueError);
        return;
    }
    significance = std::trunc(significance);
    std::vector<double> s;
    if (!Collect(evaluator, index, 1, &s)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    std::sort(s.begin(), s.end());
    auto at = std::find_if(s.begin(), s.end(), [x](double v) { return x <= v; });
    if (at == s.end() || (at == s.begin() && x < s[0])) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    size_t q = static_cast<size_t>(at - s.begin());
    double r = s[q] == x ? static_cast<double>(q) : static_cast<double>(q) - (x - s[q]) / (s[q - 1] - s[q]);
    if (significance < 1) {
        into->setErrorCode(xlsValue::kNum);
    } else if (significance > 308) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        double result = s.size() == 1 ? 1 : r / (static_cast<double>(s.size()) - 1);
        into->setNumber(xlsMath::roundUpDown(result, static_cast<int>(std::min(significance, 15.0)), false));
    }
}

template <bool Largest>
void Order(xlsEvaluator* evaluator, int index, int count)
{
    double k;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &k)) {
        return;
    }
    std::vector<double> s;
    if (!Collect(evaluator, index, 1, &s)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    k = std::trunc(k);
    if (k < 1 || k > static_cast<double>(s.size())) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    auto nth = s.begin() + static_cast<std::ptrdiff_t>(k) - 1;
    if (Largest) {
        std::nth_element(s.begin(), nth, s.end(), std::greater<>());
    } else {
        std::nth_element(s.begin(), nth, s.end());
    }
    into->setNumber(*nth);
}

// MODE: numbers of areas and arrays, direct numbers; the first error met, or "#VALUE!" for
// a direct argument that is no number.
class xlsModeVectorListFunc : public xlsListArgsFunc {
public:
    void init() override
    {
        m_numbers.clear();
        m_error = 0;
    }
    void Enum(const xlsValue* v) override
    {
        if (v->isNumber()) {
            Add(v->getNumber());
        } else if (v->isError()) {
            Record(v->getError());
        }
    }
    void Enum(xlsEvaluator*, xlsCalValue* v) override
    {
        if (v->isNumber()) {
            Add(v->getNumber());
        } else {
            Record(v->isError() ? v->getError() : xlsValue::kValueError);
        }
    }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0) {
            result->setErrorCode(m_error);
        }
    }
    std::vector<double>& numbers() { return m_numbers; }

private:
    void Add(double x)
    {
        if (m_numbers.size() >= xlsMostCollectedNumbers()) {
            Record(xlsValue::kNum);
        } else {
            m_numbers.push_back(x);
        }
    }
    void Record(int code) { m_error = m_error == 0 ? static_cast<int16_t>(code) : m_error; }
    std::vector<double> m_numbers;
    int16_t m_error = 0;
};

void Mode(xlsEvaluator* evaluator, int index, int count)
{
    thread_local xlsModeVectorListFunc mode;
    xlsGeneralWalk(evaluator, index, count, &mode, true);
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (into->isError()) {
        return;
    }
    const std::vector<double>& numbers = mode.numbers();
    std::vector<double> sorted(numbers);
    std::sort(sorted.begin(), sorted.end());
    size_t longest = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) {
            ++j;
        }
        longest = std::max(longest, j - i);
        i = j;
    }
    if (longest < 2) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    // Among the values repeated most often, the one met first.
    for (double x : numbers) {
        auto range = std::equal_range(sorted.begin(), sorted.end(), x);
        if (static_cast<size_t>(range.second - range.first) == longest) {
            into->setNumber(x);
            return;
        }
    }
}

void Frequency(xlsEvaluator* evaluator, int index, int count)
{
    std::vector<double> bins;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray binArray;
    if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &binArray)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (!Collect(evaluator, index + 1, 1, &bins)) {
        into->setErrorCode(xlsArg(evaluator, index, 1)->getError());
        return;
    }
    std::vector<double> data;
    if (!Collect(evaluator, index, 1, &data)) {
        return;
    }
    if (data.empty()) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    std::vector<double> sorted(bins);
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> counts(sorted.size() + 1, 0);
    for (double x : data) {
        counts[static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin())] += 1;
    }
    // Each count goes to the first bin given with its value, in the order given.
    xlsValueArray result;
    result.setSize(static_cast<int>(bins.size()) + 1, 1);
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (counts[i] > 0 && (i == 0 || sorted[i] != sorted[i - 1])) {
            size_t j = static_cast<size_t>(std::find(bins.begin(), bins.end(), sorted[i]) - bins.begin());
            result.getValue(static_cast<int>(j), 0)->setValue(counts[i]);
        }
    }
    for (int r = 0; r < result.getRowCount() - 1; ++r) {
        if (result.getValue(r, 0)->isEmpty()) {
            result.getValue(r, 0)->setValue(0.0);
        }
    }
    result.getValue(static_cast<int>(bins.size()), 0)->setValue(counts.back());
    into->makeArray()->copy(&result);
}

void Prob(xlsEvaluator* evaluator, int index, int count)
{
    xlsValueArray xs, ps;
    double lower, upper;
    if (!xlsNumberArg(evaluator, index, count, 2, 0, &lower)) {
        return;
    }
    if (!xlsNumberArg(evaluator, index, count, 3, lower, &upper)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (!xlsArgAsArray(evaluator, into, &xs) || !xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &ps)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    int n = xs.getRowCount() * xs.getColCount();
    if (n != ps.getRowCount() * ps.getColCount()) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    double total = 0, inside = 0;
    for (int k = 0; k < n; ++k) {
        const xlsValue* x = xs.getValue(k / xs.getColCount(), k % xs.getColCount());
        const xlsValue* p = ps.getValue(k / ps.getColCount(), k % ps.getColCount());
        if (!x->isNumber() || !p->isNumber() || p->getNumber() <= 0 || p->getNumber() > 1) {
            into->setErrorCode(xlsValue::kNum);
            return;
        }
        total += p->getNumber();
        inside += x->getNumber() >= lower && x->getNumber() <= upper ? p->getNumber() : 0;
    }
    if (total < 0.99999999999999 || total > 1.00000000000001) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        into->setNumber(inside);
    }
}

// The pairwise sums: n, Σx, Σy, Σx², Σy², Σxy and the two sums of squares of differences.
struct Pairs {
    int32_t n = 0;
    double x = 0, y = 0, xx = 0, yy = 0, xy = 0, chi = 0;
    bool zeroExpected = false;
};

// Walks the two array arguments at `index` in step, row-major; false leaves the error in
// slot `index`.
bool PairwiseWalk(xlsEvaluator* evaluator, int index, Pairs* pairs)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray a, b;
    for (int i = 0; i < 2; ++i) {
        if (xlsArg(evaluator, index, i)->isError()) {
            into->setErrorCode(xlsArg(evaluator, index, i)->getError());
            return false;
        }
    }
    if (!xlsArgAsArray(evaluator, into, &a) || !xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &b)) {
        into->setErrorCode(xlsValue::kValueError);
        return false;
    }
    int n = a.getRowCount() * a.getColCount();
    if (n != b.getRowCount() * b.getColCount()) {
        into->setErrorCode(xlsValue::kNA);
        return false;
    }
    for (int k = 0; k < n; ++k) {
        const xlsValue* x = a.getValue(k / a.getColCount(), k % a.getColCount());
        const xlsValue* y = b.getValue(k / b.getColCount(), k % b.getColCount());
        if (!x->isNumber() || !y->isNumber()) {
            continue;
        }
        double u = x->getNumber(), v = y->getNumber();
        ++pairs->n;
        pairs->x += u;
        pairs->y += v;
        pairs->xx += u * u;
        pairs->yy += v * v;
        pairs->xy += u * v;
        if (v == 0) {
            pairs->zeroExpected = true;
        } else {
            pairs->chi += (u - v) * (u - v) / v;
        }
    }
    if (pairs->n == 0) {
        into->setErrorCode(xlsValue::kDivZero);
        return false;
    }
    return true;
}

enum class Paired { kPearson, kRsq, kCovar, kSteyx, kSlope, kIntercept, kXmy2, kX2my2, kX2py2 };

// The slope and intercept of known y (the first argument) over known x.
bool Line(const Pairs& p, double* slope, double* intercept)
{
    double n = p.n;
    double d = n * p.yy - p.y * p.y;
    if (p.n < 2 || d == 0) {
        return false;
    }
    *slope = (n * p.xy - p.x * p.y) / d;
    *intercept = p.x / n - p.y / n * *slope;
    return true;
}

void Finish(Paired kind, const Pairs& p, xlsCalValue* into)
{
    double n = p.n;
    double d = (n * p.yy - p.y * p.y) * (n * p.xx - p.x * p.x);
    double slope, intercept;
    switch (kind) {
        case Paired::kPearson:
        case Paired::kRsq: {
            if (!(d > 0)) {
                into->setErrorCode(xlsValue::kDivZero);
                return;
            }
            double r = (n * p.xy - p.x * p.y) / std::sqrt(d);
            xlsSetNumber(into, kind == Paired::kRsq ? r * r : r);
            return;
        }
        case Paired::kCovar: xlsSetNumber(into, (p.xy - p.x * p.y / n) / n); return;
        case Paired::kSteyx: {
            if (p.n <= 2) {
                into->setErrorCode(xlsValue::kDivZero);
                return;
            }
            double cross = n * p.xy - p.x * p.y;
            xlsSetNumber(into,
                         std::sqrt((n * p.xx - p.x * p.x - cross * cross / (n * p.yy - p.y * p.y)) / (n * (n - 2))));
            return;
        }
        case Paired::kSlope:
        case Paired::kIntercept:
            if (!Line(p, &slope, &intercept)) {
                into->setErrorCode(xlsValue::kDivZero);
            } else {
                xlsSetNumber(into, kind == Paired::kSlope ? slope : intercept);
            }
            return;
        case Paired::kXmy2: xlsSetNumber(into, p.xx - 2 * p.xy + p.yy); return;
        case Paired::kX2my2: xlsSetNumber(into, p.xx - p.yy); return;
        case Paired::kX2py2: xlsSetNumber(into, p.xx + p.yy); return;
    }
}

template <Paired Kind>
void Pairwise(xlsEvaluator* evaluator, int index, int)
{
    Pairs pairs;
    if (PairwiseWalk(evaluator, index, &pairs)) {
        Finish(Kind, pairs, xlsArg(evaluator, index, 0));
    }
}

void Forecast(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x)) {
        return;
    }
    Pairs pairs;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double slope, intercept;
    if (!PairwiseWalk(evaluator, index + 1, &pairs)) {
        into->setErrorCode(xlsArg(evaluator, index, 1)->getError());
    } else if (!Line(pairs, &slope, &intercept)) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        xlsSetNumber(into, intercept + slope * x);
    }
}

// A 1 x 1 array holding an error, as the array functions report one.
void Transpose(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray a;
    if (!xlsArgAsArray(evaluator, into, &a)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsValueArray t;
    if (!xlsSizeArray(&t, a.getColCount(), a.getRowCount())) {
        setArrayError(into, xlsValue::kNum);
        return;
    }
    for (int r = 0; r < a.getRowCount(); ++r) {
        for (int c = 0; c < a.getColCount(); ++c) {
            t.getValue(c, r)->TqCopy(a.getValue(r, c));
        }
    }
    into->makeArray()->copy(&t);
}

// A square array of numbers into `m` (row-major); false leaves the error in `into`.
bool SquareMatrix(xlsEvaluator* evaluator, xlsCalValue* into, std::vector<double>* m, int* n, bool asArray)
{
    xlsValueArray a;
    auto fail = [into, asArray](int code) {
        if (asArray) {
            setArrayError(into, code);
        } else {
            into->setErrorCode(code);
        }
        return false;
    };
    if (!xlsArgAsArray(evaluator, into, &a) || a.getRowCount() != a.getColCount()) {
        return fail(xlsValue::kValueError);
    }
    *n = a.getRowCount();
    m->assign(static_cast<size_t>(*n) * *n, 0);
    for (int r = 0; r < *n; ++r) {
        for (int c = 0; c < *n; ++c) {
            const xlsValue* v = a.getValue(r, c);
            if (!v->isNumber()) {
                return fail(v->isError() ? v->getError() : xlsValue::kValueError);
            }
            (*m)[static_cast<size_t>(r) * *n + c] = v->getNumber();
        }
    }
    return true;
}

// Gauss-Jordan elimination with full pivoting; inverts `a` in place when asked. The
// determinant, 0 when a pivot falls below the tolerance.
double gaussJordan(std::vector<double>& a, int n, double tolerance, bool invert)
{
    std::vector<int> pivotRow(static_cast<size_t>(n)), pivotCol(static_cast<size_t>(n));
    std::vector<bool> used(static_cast<size_t>(n), false);
    auto at = [&a, n](int r, int c) -> double& { return a[static_cast<size_t>(r) * n + c]; };
    double d = 1;
    int swaps = 0;
    for (int i = 0; i < n; ++i) {
        int row = -1, col = -1;
        double largest = -1;
        for (int r = 0; r < n; ++r) {
            if (used[static_cast<size_t>(r)]) {
                continue;
            }
            for (int c = 0; c < n; ++c) {
                if (!used[static_cast<size_t>(c)] && std::fabs(at(r, c)) > largest) {
                    largest = std::fabs(at(r, c));
                    row = r;
                    col = c;
                }
            }
        }
        double e = at(row, col);
        if (std::fabs(e) < tolerance) {
            return 0;
        }
        used[static_cast<size_t>(col)] = true;
        if (row != col) {
            for (int c = 0; c < n; ++c) {
                std::swap(at(row, c), at(col, c));
            }
            ++swaps;
        }
        pivotRow[static_cast<size_t>(i)] = row;
        pivotCol[static_cast<size_t>(i)] = col;
        d *= e;
        at(col, col) = 1;
        for (int c = 0; c < n; ++c) {
            at(col, c) /= e;
        }
        for (int r = 0; r < n; ++r) {
            if (r == col) {
                continue;
            }
            double h = at(r, col);
            at(r, col) = 0;
            for (int c = 0; c < n; ++c) {
                at(r, c) -= h * at(col, c);
            }
        }
    }
    if (invert) {
        for (int i = n - 1; i >= 0; --i) {
            int r = pivotRow[static_cast<size_t>(i)], c = pivotCol[static_cast<size_t>(i)];
            if (r != c) {
                for (int k = 0; k < n; ++k) {
                    std::swap(at(k, r), at(k, c));
                }
            }
        }
    }
    return swaps % 2 == 1 ? -d : d;
}

void MDeterm(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    std::vector<double> m;
    int n;
    if (SquareMatrix(evaluator, into, &m, &n, false)) {
        xlsSetNumber(into, gaussJordan(m, n, 1e-12, false));
    }
}

void MInverse(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    std::vector<double> m;
    int n;
    if (!SquareMatrix(evaluator, into, &m, &n, true)) {
        return;
    }
    if (gaussJordan(m, n, 1e-12, true) == 0) {
        setArrayError(into, xlsValue::kNum);
        return;
    }
    xlsValueArray inverse;
    if (!xlsSizeArray(&inverse, n, n)) {
        setArrayError(into, xlsValue::kNum);
        return;
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            inverse.getValue(r, c)->setValue(m[static_cast<size_t>(r) * n + c]);
        }
    }
    into->makeArray()->copy(&inverse);
}

void MMult(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    for (int i = 0; i < 2; ++i) {
        if (xlsArg(evaluator, index, i)->isError()) {
            into->setErrorCode(xlsArg(evaluator, index, i)->getError());
            return;
        }
    }
    xlsValueArray a, b;
    if (!xlsArgAsArray(evaluator, into, &a) || !xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &b)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (a.getColCount() != b.getRowCount()) {
        setArrayError(into, xlsValue::kValueError);
        return;
    }
    auto number = [into](const xlsValue* v, double* x) {
        if (!v->isNumber()) {
            setArrayError(into, v->isError() ? v->getError() : xlsValue::kValueError);
            return false;
        }
        *x = v->getNumber();
        return true;
    };
    xlsValueArray product;
    if (!xlsSizeArray(&product, a.getRowCount(), b.getColCount())) {
        setArrayError(into, xlsValue::kNum);
        return;
    }
    for (int r = 0; r < a.getRowCount(); ++r) {
        for (int c = 0; c < b.getColCount(); ++c) {
            double sum = 0, x, y;
            for (int k = 0; k < a.getColCount(); ++k) {
                if (!number(a.getValue(r, k), &x) || !number(b.getValue(k, c), &y)) {
                    return;
                }
                sum += x * y;
            }
            product.getValue(r, c)->setValue(sum);
        }
    }
    into->makeArray()->copy(&product);
}

// The numbers of one array argument: count, sum and sum of squares; false leaves the
// walk's error, or "#DIV/0!" for fewer than two numbers, in slot `index`.
bool SampleMoments(xlsEvaluator* evaluator, int index, int which, double* n, double* s1, double* s2)
{
    std::vector<double> numbers;
    xlsCalValue keep;
    keep.copyFrom(xlsArg(evaluator, index, which));
    bool walked = Collect(evaluator, index + which, 1, &numbers);
    xlsCalValue* slot = xlsArg(evaluator, index, which);
    if (!walked) {
        xlsArg(evaluator, index, 0)->setErrorCode(slot->getError());
        return false;
    }
    slot->copyFrom(&keep);
    if (numbers.size() < 2) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kDivZero);
        return false;
    }
    *n = static_cast<double>(numbers.size());
    *s1 = *s2 = 0;
    for (double x : numbers) {
        *s1 += x;
        *s2 += x * x;
    }
    return true;
}

void ChiTest(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray actual;
    int rows = 1, cols = 1;
    if (xlsArgAsArray(evaluator, into, &actual)) {
        rows = actual.getRowCount();
        cols = actual.getColCount();
    }
    Pairs pairs;
    if (!PairwiseWalk(evaluator, index, &pairs)) {
        return;
    }
    if (pairs.zeroExpected) {
        into->setErrorCode(xlsValue::kDivZero);
        return;
    }
    double df = rows > 1 && cols > 1 ? (rows - 1.0) * (cols - 1.0) : (rows == 1 ? cols - 1.0 : rows - 1.0);
    if (df < 1) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    xlsSetNumber(into, xlsDistributionMath::igamc(df / 2, pairs.chi / 2));
}

void FTest(xlsEvaluator* evaluator, int index, int)
{
    double n1, a1, b1, n2, a2, b2;
    if (!SampleMoments(evaluator, index, 0, &n1, &a1, &b1) || !SampleMoments(evaluator, index, 1, &n2, &a2, &b2)) {
        return;
    }
    double v1 = (n1 * b1 - a1 * a1) / (n1 * (n1 - 1));
    double v2 = (n2 * b2 - a2 * a2) / (n2 * (n2 - 1));
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (v1 == 0 || v2 == 0) {
        into->setErrorCode(xlsValue::kDivZero);
        return;
    }
    bool firstLarger = v1 > v2;
    double larger = firstLarger ? v1 : v2, smaller = firstLarger ? v2 : v1;
    double nLarger = firstLarger ? n1 : n2, nSmaller = firstLarger ? n2 : n1;
    double x = larger / smaller, d1 = nLarger - 1, d2 = nSmaller - 1;
    double f = xlsDistributionMath::incbet(d2 / 2, d1 / 2, d2 / (d2 + d1 * x));
    double result = 2 * f;
    xlsSetNumber(into, result > 1 ? 2 - result : result);
}

void TTest(xlsEvaluator* evaluator, int index, int count)
{
    double tails, type;
    if (!xlsNumberArg(evaluator, index, count, 2, 0, &tails) || !xlsNumberArg(evaluator, index, count, 3, 0, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    tails = std::trunc(tails);
    type = std::trunc(type);
    if ((tails != 1 && tails != 2) || type < 1 || type > 3) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    if (type == 1) {
        Pairs p;
        if (!PairwiseWalk(evaluator, index, &p)) {
            return;
        }
        double n = p.n;
        double varX = (p.xx - p.x * p.x / n) / (n - 1), varY = (p.yy - p.y * p.y / n) / (n - 1);
        double cov = (p.xy - p.x * p.y / n) / (n - 1);
        double s = std::sqrt((varX + varY - 2 * cov) / n);
        double t = std::fabs(p.y / n - p.x / n) / s;
        xlsSetNumber(into, xlsDistributionMath::stdtr(static_cast<int>(n - 1), -t) * tails);
        return;
    }
    double n1, a1, b1, n2, a2, b2;
    if (!SampleMoments(evaluator, index, 0, &n1, &a1, &b1) || !SampleMoments(evaluator, index, 1, &n2, &a2, &b2)) {
        return;
    }
    double m1 = a1 / n1, m2 = a2 / n2;
    if (type == 2) {
        double pooled = ((b1 - a1 * a1 / n1) + (b2 - a2 * a2 / n2)) / (n1 + n2 - 2);
        double t = std::fabs(m1 - m2) / std::sqrt(pooled * (1 / n1 + 1 / n2));
        xlsSetNumber(into, xlsDistributionMath::stdtr(static_cast<int>(n1 + n2 - 2), -t) * tails);
        return;
    }
    double v1 = (b1 - a1 * a1 / n1) / (n1 - 1) / n1, v2 = (b2 - a2 * a2 / n2) / (n2 - 1) / n2;
    double t = std::fabs(m1 - m2) / std::sqrt(v1 + v2);
    double df = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1));
    xlsSetNumber(into, xlsDistributionMath::incbet(df / 2, 0.5, df / (df + t * t)) * 0.5 * tails);
}

constexpr xlsFunctionEntry kEntries[] = {
    {83, Transpose},
    {163, MDeterm},
    {164, MInverse},
    {165, MMult},
    {216, Rank},
    {227, Median},
    {252, Frequency},
    {303, Pairwise<Paired::kXmy2>},
    {306, ChiTest},
    {310, FTest},
    {316, TTest},
    {304, Pairwise<Paired::kX2my2>},
    {305, Pairwise<Paired::kX2py2>},
    {307, Pairwise<Paired::kPearson>},
    {308, Pairwise<Paired::kCovar>},
    {309, Forecast},
    {311, Pairwise<Paired::kIntercept>},
    {312, Pairwise<Paired::kPearson>},
    {313, Pairwise<Paired::kRsq>},
    {314, Pairwise<Paired::kSteyx>},
    {315, Pairwise<Paired::kSlope>},
    {317, Prob},
    {325, Order<true>},
    {326, Order<false>},
    {327, evaluatePercentile<true>},
    {328, evaluatePercentile<false>},
    {329, PercentRank},
    {330, Mode},
    {331, TrimMean},
};

}  // namespace statistic_functions

std::span<const xlsFunctionEntry> xlsStatisticFunctions() { return statistic_functions::kEntries; }
