// The coefficients of a trend line by least squares, in one pass over the points per column:
// a polynomial fit (a linear one is of order 1) by Householder QR of its powers, the abscissae
// first centred and scaled onto [-1, 1] so that the powers stay well conditioned, in long
// double; the logarithmic, exponential and power fits as straight lines through the logarithms.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "sheetchart/xls_series.h"

namespace {

// The formats store orders 2 to 6; a sixth power is the most a trend line fits.
constexpr int kMostOrder = 6;
constexpr size_t kMostColumns = kMostOrder + 1;

using Wide = long double;

// Lowest power first: the polynomial through the points, or none when the points do not fix
// one (fewer distinct abscissae than its terms, or values that are not finite).
std::optional<std::vector<Wide>> LeastSquares(const std::vector<double>& xs, const std::vector<double>& ys, int order)
{
    const size_t n = xs.size();
    const auto columns = static_cast<size_t>(order) + 1;
    if (n < columns) {
        return std::nullopt;
    }
    Wide lowest = xs[0], highest = xs[0];
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            return std::nullopt;
        }
        lowest = std::min<Wide>(lowest, xs[i]);
        highest = std::max<Wide>(highest, xs[i]);
    }
    const Wide centre = (lowest + highest) / 2;
    const Wide half = (highest - lowest) / 2;
    if (!(half > 0)) {
        return std::nullopt;
    }
    // The design matrix column by column, t^0 .. t^order with t on [-1, 1], and the values.
    std::vector<Wide> a(n * columns);
    std::vector<Wide> b(ys.begin(), ys.end());
    for (size_t i = 0; i < n; ++i) {
        const Wide t = (xs[i] - centre) / half;
        Wide power = 1;
        for (size_t j = 0; j < columns; ++j) {
            a[j * n + i] = power;
            power *= t;
        }
    }
    // Householder reflections, each applied to the later columns and the values.
    std::array<Wide, kMostColumns> diagonal{};
    for (size_t j = 0; j < columns; ++j) {
        Wide* column = &a[j * n];
        Wide norm = 0;
        for (size_t i = j; i < n; ++i) {
            norm += column[i] * column[i];
        }
        norm = std::sqrt(norm);
        if (!(norm > 0)) {
            return std::nullopt;
        }
        // The reflection's sign away from the column's first entry, so nothing cancels.
        const Wide alpha = column[j] > 0 ? -norm : norm;
        const Wide vv = 2 * norm * (norm + std::fabs(column[j]));
        column[j] -= alpha;
        const auto reflect = [&](Wide* target) {
            Wide dot = 0;
            for (size_t i = j; i < n; ++i) {
                dot += column[i] * target[i];
            }
            const Wide scale = 2 * dot / vv;
            for (size_t i = j; i < n; ++i) {
                target[i] -= scale * column[i];
            }
        };
        for (size_t k = j + 1; k < columns; ++k) {
            reflect(&a[k * n]);
        }
        reflect(b.data());
        diagonal[j] = alpha;
    }
    // A diagonal this small against the first says the columns are dependent: too few
    // distinct abscissae for the order.
    constexpr Wide kRankTolerance = 1e-15L;
    std::vector<Wide> inScaled(columns);
    for (size_t j = columns; j-- > 0;) {
        if (std::fabs(diagonal[j]) <= kRankTolerance * std::fabs(diagonal[0])) {
            return std::nullopt;
        }
        Wide sum = b[j];
        for (size_t k = j + 1; k < columns; ++k) {
            sum -= a[k * n + j] * inScaled[k];
        }
        inScaled[j] = sum / diagonal[j];
    }
    // Back to powers of x: sum of d_j ((x - centre) / half)^j, expanded by the binomials.
    std::vector<Wide> inX(columns, 0);
    for (size_t j = 0; j < columns; ++j) {
        // (x - centre)^j / half^j, coefficient of x^i: C(j, i) (-centre)^(j - i) / half^j.
        Wide binomial = 1;
        for (size_t i = 0; i <= j; ++i) {
            const auto up = static_cast<int>(j - i);
            inX[i] += inScaled[j] * binomial * std::pow(-centre, up) / std::pow(half, static_cast<int>(j));
            binomial = binomial * static_cast<Wide>(j - i) / static_cast<Wide>(i + 1);
        }
    }
    for (Wide c : inX) {
        if (!std::isfinite(c)) {
            return std::nullopt;
        }
    }
    return inX;
}

// The logarithms of the values; none when one is not positive.
std::optional<std::vector<double>> Logarithms(const std::vector<double>& values)
{
    std::vector<double> logs;
    logs.reserve(values.size());
    for (double v : values) {
        if (!(v > 0)) {
            return std::nullopt;
        }
        logs.push_back(std::log(v));
    }
    return logs;
}

// The straight line through the points: slope and intercept.
std::optional<std::pair<double, double>> Line(const std::vector<double>& xs, const std::vector<double>& ys)
{
    const auto fit = LeastSquares(xs, ys, 1);
    if (!fit) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<double>((*fit)[1]), static_cast<double>((*fit)[0]));
}

}  // namespace

bool xlsSeries::getTrendFuncCoefficient(const std::vector<double>& ys, const std::vector<double>& xs, int kind,
                                        int order, double& intercept, std::vector<double>& coefficients) const
{
    // One point has no line through it, nor does a value without its abscissa.
    if (ys.size() < 2 || ys.size() != xs.size()) {
        return false;
    }
    std::optional<std::pair<double, double>> line;
    switch (kind) {
        case kPolynomial: {
            const auto fit = LeastSquares(xs, ys, std::clamp(order, 1, kMostOrder));
            if (!fit) {
                return false;
            }
            intercept = static_cast<double>(fit->front());
            coefficients.assign(fit->rbegin(), fit->rend() - 1);
            return true;
        }
        case kExponential: {
            const auto lnY = Logarithms(ys);
            line = lnY ? Line(xs, *lnY) : std::nullopt;
            if (line) {
                coefficients.assign(1, std::exp(line->second));
                intercept = line->first;
            }
            return line.has_value();
        }
        case kLogarithmic: {
            const auto lnX = Logarithms(xs);
            line = lnX ? Line(*lnX, ys) : std::nullopt;
            if (line) {
                coefficients.assign(1, line->first);
                intercept = line->second;
            }
            return line.has_value();
        }
        case kPower: {
            const auto lnX = Logarithms(xs);
            const auto lnY = Logarithms(ys);
            line = lnX && lnY ? Line(*lnX, *lnY) : std::nullopt;
            if (line) {
                coefficients.assign(1, std::exp(line->second));
                intercept = line->first;
            }
            return line.has_value();
        }
        default: return false;
    }
}
