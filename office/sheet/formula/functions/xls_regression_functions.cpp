// Least squares by singular value decomposition: LINEST and LOGEST fit the known data,
// TREND and GROWTH evaluate the fit at new x values.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "xls_function_library.h"

namespace regression_functions {

// A dense row-major matrix.
struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<double> at;
    Matrix() = default;
    Matrix(int r, int c) : rows(r), cols(c), at(static_cast<size_t>(r) * c, 0) {}
    double& operator()(int r, int c) { return at[static_cast<size_t>(r) * cols + c]; }
    double operator()(int r, int c) const { return at[static_cast<size_t>(r) * cols + c]; }
};

double pythag(double a, double b)
{
    double absa = std::fabs(a), absb = std::fabs(b);
    if (absa > absb) {
        return absa * std::sqrt(1 + (absb / absa) * (absb / absa));
    }
    return absb == 0 ? 0 : absb * std::sqrt(1 + (absa / absb) * (absa / absb));
}

double Sign(double a, double b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

// Golub-Reinsch: a (m x n) becomes U, w the singular values, v (n x n) V. False when a
// singular value does not converge in 30 sweeps.
bool svd(Matrix& a, std::vector<double>& w, Matrix& v)
{
    const int m = a.rows, n = a.cols;
    w.assign(static_cast<size_t>(n), 0);
    v = Matrix(n, n);
    std::vector<double> rv1(static_cast<size_t>(n));
    double g = 0, scale = 0, anorm = 0;
    int l = 0;
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        rv1[static_cast<size_t>(i)] = scale * g;
        g = scale = 0;
        double s = 0;
        if (i < m) {
            for (int k = i; k < m; ++k) {
                scale += std::fabs(a(k, i));
            }
            if (scale != 0) {
                for (int k = i; k < m; ++k) {
                    a(k, i) /= scale;
                    s += a(k, i) * a(k, i);
                }
                double f = a(i, i);
                g = -Sign(std::sqrt(s), f);
                double h = f * g - s;
                a(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    s = 0;
                    for (int k = i; k < m; ++k) {
                        s += a(k, i) * a(k, j);
                    }
                    f = s / h;
                    for (int k = i; k < m; ++k) {
                        a(k, j) += f * a(k, i);
                    }
                }
                for (int k = i; k < m; ++k) {
                    a(k, i) *= scale;
                }
            }
        }
        w[static_cast<size_t>(i)] = scale * g;
        g = s = scale = 0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k) {
                scale += std::fabs(a(i, k));
            }
            if (scale != 0) {
                for (int k = l; k < n; ++k) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                double f = a(i, l);
                g = -Sign(std::sqrt(s), f);
                double h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k < n; ++k) {
                    rv1[static_cast<size_t>(k)] = a(i, k) / h;
                }
                for (int j = l; j < m; ++j) {
                    s = 0;
                    for (int k = l; k < n; ++k) {
                        s += a(j, k) * a(i, k);
                    }
                    for (int k = l; k < n; ++k) {
                        a(j, k) += s * rv1[static_cast<size_t>(k)];
                    }
                }
                for (int k = l; k < n; ++k) {
                    a(i, k) *= scale;
                }
            }
        }
        anorm = std::max(anorm, std::fabs(w[static_cast<size_t>(i)]) + std::fabs(rv1[static_cast<size_t>(i)]));
    }
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0) {
                for (int j = l; j < n; ++j) {
                    v(j, i) = (a(i, j) / a(i, l)) / g;
                }
                for (int j = l; j < n; ++j) {
                    double s = 0;
                    for (int k = l; k < n; ++k) {
                        s += a(i, k) * v(k, j);
                    }
                    for (int k = l; k < n; ++k) {
                        v(k, j) += s * v(k, i);
                    }
                }
            }
            for (int j = l; j < n; ++j) {
                v(i, j) = v(j, i) = 0;
            }
        }
        v(i, i) = 1;
        g = rv1[static_cast<size_t>(i)];
        l = i;
    }
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w[static_cast<size_t>(i)];
        for (int j = l; j < n; ++j) {
            a(i, j) = 0;
        }
        if (g != 0) {
            g = 1 / g;
            for (int j = l; j < n; ++j) {
                double s = 0;
                for (int k = l; k < m; ++k) {
                    s += a(k, i) * a(k, j);
                }
                double f = (s / a(i, i)) * g;
                for (int k = i; k < m; ++k) {
                    a(k, j) += f * a(k, i);
                }
            }
            for (int j = i; j < m; ++j) {
                a(j, i) *= g;
            }
        } else {
            for (int j = i; j < m; ++j) {
                a(j, i) = 0;
            }
        }
        a(i, i) += 1;
    }
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 1;; ++its) {
            bool flag = true;
            int nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (std::fabs(rv1[static_cast<size_t>(l)]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(w[static_cast<size_t>(nm)]) + anorm == anorm) {
                    break;
                }
            }
            if (flag) {
                double c = 0, s = 1;
                for (int i = l; i <= k; ++i) {
                    double f = s * rv1[static_cast<size_t>(i)];
                    rv1[static_cast<size_t>(i)] = c * rv1[static_cast<size_t>(i)];
                    if (std::fabs(f) + anorm == anorm) {
                        break;
                    }
                    g = w[static_cast<size_t>(i)];
                    double h = pythag(f, g);
                    w[static_cast<size_t>(i)] = h;
                    h = 1 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 0; j < m; ++j) {
                        double y = a(j, nm), z = a(j, i);
                        a(j, nm) = y * c + z * s;
                        a(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[static_cast<size_t>(k)];
            if (l == k) {
                if (z < 0) {
                    w[static_cast<size_t>(k)] = -z;
                    for (int j = 0; j < n; ++j) {
                        v(j, k) = -v(j, k);
                    }
                }
                break;
            }
            if (its == 30) {
                return false;
            }
            double x = w[static_cast<size_t>(l)];
            nm = k - 1;
            double y = w[static_cast<size_t>(nm)];
            g = rv1[static_cast<size_t>(nm)];
            double h = rv1[static_cast<size_t>(k)];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = pythag(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
            double c = 1, s = 1;
            for (int j = l; j <= nm; ++j) {
                int i = j + 1;
                g = rv1[static_cast<size_t>(i)];
                y = w[static_cast<size_t>(i)];
                h = s * g;
                g = c * g;
                z = pythag(f, h);
                rv1[static_cast<size_t>(j)] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; ++jj) {
                    double xv = v(jj, j), zv = v(jj, i);
                    v(jj, j) = xv * c + zv * s;
                    v(jj, i) = zv * c - xv * s;
                }
                z = pythag(f, h);
                w[static_cast<size_t>(j)] = z;
                if (z != 0) {
                    z = 1 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < m; ++jj) {
                    double ya = a(jj, j), za = a(jj, i);
                    a(jj, j) = ya * c + za * s;
                    a(jj, i) = za * c - ya * s;
                }
            }
            rv1[static_cast<size_t>(l)] = 0;
            rv1[static_cast<size_t>(k)] = f;
            w[static_cast<size_t>(k)] = x;
        }
    }
    return true;
}

std::vector<double> svbksub(const Matrix& u, const std::vector<double>& w, const Matrix& v,
                            const std::vector<double>& y)
{
    const int m = u.rows, n = u.cols;
    std::vector<double> t(static_cast<size_t>(n), 0), c(static_cast<size_t>(n), 0);
    for (int j = 0; j < n; ++j) {
        if (w[static_cast<size_t>(j)] != 0) {
            double s = 0;
            for (int i = 0; i < m; ++i) {
                s += u(i, j) * y[static_cast<size_t>(i)];
            }
            t[static_cast<size_t>(j)] = s / w[static_cast<size_t>(j)];
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            c[static_cast<size_t>(j)] += v(j, k) * t[static_cast<size_t>(k)];
        }
    }
    return c;
}

// The fit: coefficients in regressor order (the intercept last when there is one).
struct Fit {
    std::vector<double> coefficients;
    bool withConstant = true;
    int regressors = 0;
};

// Reads y and x, fits, and with `stats` fills the 5-row table; false leaves the error.
bool Regress(xlsEvaluator* evaluator, int index, int count, bool logarithmic, bool withConstant, bool stats, Fit* fit,
             xlsValueArray* table)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray ys;
    if (!xlsArgAsArray(evaluator, into, &ys)) {
        into->setErrorCode(xlsValue::kValueError);
        return false;
    }
    const int yRows = ys.getRowCount(), yCols = ys.getColCount();
    const int n = yRows * yCols;
    Matrix x;
    if (xlsArgOmitted(evaluator, index, count, 1)) {
        x = Matrix(n, 1);
        for (int i = 0; i < n; ++i) {
            x(i, 0) = i + 1;
        }
    } else {
        xlsValueArray xs;
        if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &xs)) {
            setArrayError(into, xlsValue::kValueError);
            return false;
        }
        const int xRows = xs.getRowCount(), xCols = xs.getColCount();
        bool flatten;
        if (yRows > 1 && yCols > 1) {
            if (xRows * xCols != n) {
                setArrayError(into, xlsValue::kRef);
                return false;
            }
            flatten = true;
        } else if (yCols == 1) {
            if (xRows != yRows) {
                setArrayError(into, xlsValue::kRef);
                return false;
            }
            flatten = false;
        } else {
            if (xCols != yCols) {
                setArrayError(into, xlsValue::kRef);
                return false;
            }
            flatten = xRows == 1;
        }
        // A row of y takes its observations along the columns of x: one regressor a row.
        bool byColumns = yRows == 1 && !flatten;
        int regressors = flatten ? 1 : (byColumns ? xRows : xCols);
        x = Matrix(n, regressors);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < regressors; ++k) {
                const xlsValue* e =
                    flatten ? xs.getValue(i / xCols, i % xCols) : (byColumns ? xs.getValue(k, i) : xs.getValue(i, k));
                if (!e->isNumber()) {
                    setArrayError(into, xlsValue::kValueError);
                    return false;
                }
                x(i, k) = e->getNumber();
            }
        }
    }
    const int k = x.cols;
    const int p = k + (withConstant ? 1 : 0);
    Matrix design(n, p);
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const xlsValue* e = ys.getValue(i / yCols, i % yCols);
        if (!e->isNumber()) {
            setArrayError(into, xlsValue::kValueError);
            return false;
        }
        double v = e->getNumber();
        if (logarithmic && v <= 0) {
            setArrayError(into, xlsValue::kNum);
            return false;
        }
        y[static_cast<size_t>(i)] = logarithmic ? std::log(v) : v;
        for (int j = 0; j < k; ++j) {
            design(i, j) = x(i, j);
        }
        if (withConstant) {
            design(i, k) = 1;
        }
    }
    Matrix u = design;
    std::vector<double> w;
    Matrix v;
    if (!svd(u, w, v)) {
        setArrayError(into, xlsValue::kNum);
        return false;
    }
    double largest = *std::max_element(w.begin(), w.end());
    for (double& s : w) {
        s = s < 1e-12 * largest ? 0 : s;
    }
    fit->coefficients = svbksub(u, w, v, y);
    fit->withConstant = withConstant;
    fit->regressors = k;
    if (!stats) {
        return true;
    }
    double ssResid = 0, sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        double predicted = 0;
        for (int j = 0; j < p; ++j) {
            predicted += design(i, j) * fit->coefficients[static_cast<size_t>(j)];
        }
        double r = y[static_cast<size_t>(i)] - predicted;
        ssResid += r * r;
        sum += y[static_cast<size_t>(i)];
        squares += y[static_cast<size_t>(i)] * y[static_cast<size_t>(i)];
    }
    double ssTotal = squares - sum * sum / n;
    double df = n - p;
    double sy = df < 1 ? 0 : std::sqrt(ssResid / df);
    int columns = std::max(withConstant ? p : p + 1, 2);
    table->setSize(5, columns);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < columns; ++c) {
            table->getValue(r, c)->setError(xlsValue::kNA);
        }
    }
    for (int j = 0; j < p; ++j) {
        double se = 0;
        for (int q = 0; q < p; ++q) {
            if (w[static_cast<size_t>(q)] != 0) {
                se += v(j, q) * v(j, q) / (w[static_cast<size_t>(q)] * w[static_cast<size_t>(q)]);
            }
        }
        // Regressors in reverse order, the intercept last.
        int column = j < k ? k - 1 - j : k;
        table->getValue(0, column)->setValue(fit->coefficients[static_cast<size_t>(j)]);
        table->getValue(1, column)->setValue(sy * std::sqrt(se));
    }
    if (!withConstant) {
        table->getValue(0, k)->setValue(0.0);
    }
    double r2 = 1 - ssResid / ssTotal;
    table->getValue(2, 0)->setValue(r2);
    table->getValue(2, 1)->setValue(sy);
    if (std::fabs(1 - r2) <= 1e-12) {
        table->getValue(3, 0)->setError(xlsValue::kNum);
    } else {
        table->getValue(3, 0)->setValue((r2 / (p - (withConstant ? 1 : 0))) / ((1 - r2) / df));
    }
    table->getValue(3, 1)->setValue(df);
    table->getValue(4, 0)->setValue(ssTotal - ssResid);
    table->getValue(4, 1)->setValue(ssResid);
    if (logarithmic) {
        for (int c = 0; c < columns; ++c) {
            if (table->getValue(0, c)->isNumber()) {
                table->getValue(0, c)->setValue(std::exp(table->getValue(0, c)->getNumber()));
            }
        }
    }
    return true;
}

bool Flag(xlsEvaluator* evaluator, int index, int count, int i, bool* on)
{
    if (xlsArgOmitted(evaluator, index, count, i)) {
        *on = true;
        return true;
    }
    double x;
    if (!xlsNumberArg(evaluator, index, count, i, 1, &x)) {
        return false;
    }
    *on = x == 1;
    return true;
}

template <bool Logarithmic>
void LinEst(xlsEvaluator* evaluator, int index, int count)
{
    bool withConstant = true, stats = false;
    if ((count >= 3 && !Flag(evaluator, index, count, 2, &withConstant)) ||
        (count >= 4 && !Flag(evaluator, index, count, 3, &stats))) {
        return;
    }
    Fit fit;
    xlsValueArray table;
    if (!Regress(evaluator, index, count, Logarithmic, withConstant, stats, &fit, &table)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (stats) {
        into->makeArray()->copy(&table);
        return;
    }
    xlsValueArray row;
    row.setSize(1, fit.regressors + 1);
    for (int j = 0; j < fit.regressors; ++j) {
        double c = fit.coefficients[static_cast<size_t>(j)];
        row.getValue(0, fit.regressors - 1 - j)->setValue(Logarithmic ? std::exp(c) : c);
    }
    double b = fit.withConstant ? fit.coefficients[static_cast<size_t>(fit.regressors)] : 0;
    row.getValue(0, fit.regressors)->setValue(Logarithmic ? std::exp(b) : b);
    into->makeArray()->copy(&row);
}

template <bool Logarithmic>
void Trend(xlsEvaluator* evaluator, int index, int count)
{
    bool withConstant = true;
    if (count >= 4 && !Flag(evaluator, index, count, 3, &withConstant)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsValueArray ys, newX;
    if (!xlsArgAsArray(evaluator, into, &ys)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    const int yRows = ys.getRowCount(), yCols = ys.getColCount();
    if (!xlsArgOmitted(evaluator, index, count, 2)) {
        if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, 2), &newX)) {
            into->setErrorCode(xlsValue::kValueError);
            return;
        }
    } else if (!xlsArgOmitted(evaluator, index, count, 1)) {
        xlsArgAsArray(evaluator, xlsArg(evaluator, index, 1), &newX);
    } else {
        newX.setSize(yRows, yCols);
        for (int i = 0; i < yRows * yCols; ++i) {
            newX.getValue(i / yCols, i % yCols)->setValue(static_cast<double>(i + 1));
        }
    }
    Fit fit;
    xlsValueArray unused;
    if (!Regress(evaluator, index, std::min(count, 2), Logarithmic, withConstant, false, &fit, &unused)) {
        return;
    }
    const int k = fit.regressors;
    const bool column = yCols == 1, row = yRows == 1;
    const int outRows = row ? 1 : newX.getRowCount();
    const int outCols = column ? 1 : newX.getColCount();
    double b = fit.withConstant ? fit.coefficients[static_cast<size_t>(k)] : 0;
    xlsValueArray result;
    result.setSize(outRows, outCols);
    for (int i = 0; i < outRows; ++i) {
        for (int j = 0; j < outCols; ++j) {
            double sum = b;
            bool numbers = true;
            for (int r = 0; r < k; ++r) {
                const xlsValue* e =
                    column || row ? (column ? newX.getValue(i, r) : newX.getValue(r, j)) : newX.getValue(i, j);
                numbers = numbers && e != nullptr && e->isNumber();
                sum += numbers ? fit.coefficients[static_cast<size_t>(r)] * e->getNumber() : 0;
            }
            if (!numbers) {
                setArrayError(into, xlsValue::kNum);
                return;
            }
            result.getValue(i, j)->setValue(Logarithmic ? std::exp(sum) : sum);
        }
    }
    into->makeArray()->copy(&result);
}

constexpr xlsFunctionEntry kEntries[] = {
    {49, LinEst<false>},
    {50, Trend<false>},
    {51, LinEst<true>},
    {52, Trend<true>},
};

}  // namespace regression_functions

std::span<const xlsFunctionEntry> xlsRegressionFunctions() { return regression_functions::kEntries; }
