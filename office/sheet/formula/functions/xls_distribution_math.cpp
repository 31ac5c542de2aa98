// Rational and continued-fraction forms with their published coefficients; the constants
// and limits are the ones the results are sized for.
#include "xls_distribution_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xlsDistributionMath {
namespace {

constexpr double kMachineEpsilon = 1.11022302462515654042e-16;  // 2^-53
constexpr double kMaxLog = 709.782712893384;
constexpr double kMinLog = -708.3964185322641;
constexpr double kMaxGamma = 171.6243769563027;
constexpr double kBig = 4.503599627370496e15;  // 2^52
constexpr double kBigInverse = 2.22044604925031308085e-16;
constexpr double kSqrt2Pi = 2.5066282746310007;
constexpr double kLargest = 1.7976931348623153e308;

template <int N>
double Polevl(double x, const double (&c)[N])
{
    double r = c[0];
    for (int i = 1; i < N; ++i) {
        r = r * x + c[i];
    }
    return r;
}

// A polynomial whose leading coefficient 1 is left out of the table.
template <int N>
double P1evl(double x, const double (&c)[N])
{
    double r = x + c[0];
    for (int i = 1; i < N; ++i) {
        r = r * x + c[i];
    }
    return r;
}

const double kErfT[] = {9.60497373987051638749E0, 9.00260197203842689217E1, 2.23200534594684319226E3,
                        7.00332514112805075473E3, 5.55923013010394962768E4};
const double kErfU[] = {3.35617141647503099647E1, 5.21357949780152679795E2, 4.59432382970980127987E3,
                        2.26290000613890934246E4, 4.92673942608635921086E4};
const double kErfcP[] = {2.46196981473530512524E-10, 5.64189564831068821977E-1, 7.46321056442269912687E0,
                         4.86371970985681366614E1,   1.96520832956077098242E2,  5.26445194995477358631E2,
                         9.34528527171957607540E2,   1.02755188689515710272E3,  5.57535335369399327526E2};
const double kErfcQ[] = {1.32281951154744992508E1, 8.67072140885989742329E1, 3.54937778887819891062E2,
                         9.75708501743205489753E2, 1.82390916687909736289E3, 2.24633760818710981792E3,
                         1.65666309194161350182E3, 5.57535340817727675546E2};
const double kErfcR[] = {5.64189583547755073984E-1, 1.27536670759978104416E0, 5.01905042251180477414E0,
                         6.16021097993053585195E0,  7.40974269950448939160E0, 2.97886665372100240670E0};
const double kErfcS[] = {2.26052863220117276590E0, 9.39603524938001434673E0, 1.20489539808096656605E1,
                         1.70814450747565897222E1, 9.60896809063285878198E0, 3.36907645100081516050E0};

const double kNdtriP0[] = {-5.99633501014107895267E1, 9.80010754185999661536E1, -5.66762857469070293439E1,
                           1.39312609387279679503E1, -1.23916583867381258016E0};
const double kNdtriQ0[] = {1.95448858338141759834E0,  4.67627912898881538453E0, 8.63602421390890590575E1,
                           -2.25462687854119370527E2, 2.00260212380060660359E2, -8.20372256168333339912E1,
                           1.59056225126211695515E1,  -1.18331621121330003142E0};
const double kNdtriP1[] = {4.05544892305962419923E0,   3.15251094599893866154E1,   5.71628192246421288162E1,
                           4.40805073893200834700E1,   1.46849561928858024014E1,   2.18663306850790267539E0,
                           -1.40256079171354495875E-1, -3.50424626827848203418E-2, -8.57456785154685413611E-4};
const double kNdtriQ1[] = {1.57799883256466749731E1,   4.53907635128879210584E1,  4.13172038254672030440E1,
                           1.50425385692907503408E1,   2.50464946208309415979E0,  -1.42182922854787788574E-1,
                           -3.80806407691578277194E-2, -9.33259480895457427372E-4};
const double kNdtriP2[] = {3.23774891776946035970E0,  6.91522889068984211695E0,  3.93881025292474443415E0,
                           1.33303460815807542389E0,  2.01485389549179081538E-1, 1.23716634817820021358E-2,
                           3.01581553508235416007E-4, 2.65806974686737550832E-6, 6.23974539184983293730E-9};
const double kNdtriQ2[] = {6.02427039364742014255E0,  3.67983563856160859403E0,  1.37702099489081330271E0,
                           2.16236993594496635890E-1, 1.34204006088543189037E-2, 3.28014464682127739104E-4,
                           2.89247864745380683936E-6, 6.79019408009981274425E-9};

const double kLgamA[] = {8.11614167470508450300E-4, -5.95061904284301438324E-4, 7.93650340457716943945E-4,
                         -2.77777777730099687205E-3, 8.33333333333331927722E-2};
const double kLgamB[] = {-1.37825152569120859100E3, -3.88016315134637840924E4, -3.31612992738871184744E5,
                         -1.16237097492762307383E6, -1.72173700820839662146E6, -8.53555664245765465627E5};
const double kLgamC[] = {-3.51815701436523470549E2, -1.70642106651881159223E4, -2.20528590553854454839E5,
                         -1.13933444367982507207E6, -2.53252307177582951285E6, -2.01889141433532773231E6};

const double kGammaP[] = {1.60119522476751861407E-4, 1.19135147006586384913E-3, 1.04213797561761569935E-2,
                          4.76367800457137231464E-2, 2.07448227648435975150E-1, 4.94214826801497100753E-1,
                          9.99999999999999996796E-1};
const double kGammaQ[] = {-2.31581873324120129819E-5, 5.39605580493303397842E-4, -4.45641913851797240494E-3,
                          1.18139785222060435552E-2,  3.58236398605498653373E-2, -2.34591795718243348568E-1,
                          7.14304917030273074085E-2,  1.00000000000000000320E0};
const double kStirling[] = {7.87311395793093628397E-4, -2.29549961613378126380E-4, -2.68132617805781232825E-3,
                            3.47222221605458667310E-3, 8.33333333333482257126E-2};

double stirf(double x)
{
    double w = 1 / x;
    w = 1 + w * Polevl(w, kStirling);
    double y = std::exp(x);
    if (x > 143.01608) {
        double v = std::pow(x, 0.5 * x - 0.25);
        y = v * (v / y);
    } else {
        y = std::pow(x, x - 0.5) / y;
    }
    return kSqrt2Pi * y * w;
}

// The prefactor x^a (1-x)^b / a * Gamma(a+b) / (Gamma(a) Gamma(b)) times w, directly or by
// logarithms.
double BetaPrefactor(double a, double b, double x, double xc, double w, double divideBy)
{
    double y = a * std::log(x);
    double t = b * std::log(xc);
    if (a + b < kMaxGamma && std::fabs(y) < kMaxLog && std::fabs(t) < kMaxLog) {
        return std::pow(xc, b) * std::pow(x, a) / divideBy * w * gamma(a + b) / (gamma(a) * gamma(b));
    }
    y += t + gammaln(a + b) - gammaln(a) - gammaln(b) + std::log(w / divideBy);
    return y < kMinLog ? 0 : std::exp(y);
}

double pseries(double a, double b, double x)
{
    double ai = 1 / a;
    double u = (1 - b) * x;
    double v = u / (a + 1);
    double t1 = v, t = u, s = 0;
    double z = kMachineEpsilon * ai;
    for (double n = 2; std::fabs(v) > z; n += 1) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
    }
    s += t1 + ai;
    u = a * std::log(x);
    if (a + b < kMaxGamma && std::fabs(u) < kMaxLog) {
        return s * gamma(a + b) / (gamma(a) * gamma(b)) * std::pow(x, a);
    }
    t = gammaln(a + b) - gammaln(a) - gammaln(b) + u + std::log(s);
    return t < kMinLog ? 0 : std::exp(t);
}

// The two continued fractions share their step; `second` picks the expansion in x/(1-x).
double ContinuedFraction(double a, double b, double x, bool second)
{
    double k1 = a, k2 = second ? b - 1 : a + b, k3 = a, k4 = a + 1;
    double k5 = 1, k6 = second ? a + b : b - 1, k7 = a + 1, k8 = a + 2;
    double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1, r = 1;
    double z = second ? x / (1 - x) : x;
    const double thresh = 3 * kMachineEpsilon;
    for (int n = 0; n < 300; ++n) {
        double xk = -(z * k1 * k2) / (k3 * k4);
        double pk = pkm1 + pkm2 * xk, qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1, pkm1 = pk, qkm2 = qkm1, qkm1 = qk;
        xk = (z * k5 * k6) / (k7 * k8);
        pk = pkm1 + pkm2 * xk, qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1, pkm1 = pk, qkm2 = qkm1, qkm1 = qk;
        if (qk != 0) {
            r = pk / qk;
        }
        double t = 1;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        }
        if (t < thresh) {
            break;
        }
        k1 += 1, k3 += 2, k4 += 2, k5 += 1, k7 += 2, k8 += 2;
        if (second) {
            k2 -= 1, k6 += 1;
        } else {
            k2 += 1, k6 -= 1;
        }
        if (std::fabs(qk) + std::fabs(pk) > kBig) {
            pkm2 *= kBigInverse, pkm1 *= kBigInverse, qkm2 *= kBigInverse, qkm1 *= kBigInverse;
        }
        if (std::fabs(qk) < kBigInverse || std::fabs(pk) < kBigInverse) {
            pkm2 *= kBig, pkm1 *= kBig, qkm2 *= kBig, qkm1 *= kBig;
        }
    }
    return ans;
}

}  // namespace

double normsdist(double x)
{
    double z = x * 0.7071067811865476;
    if (std::fabs(z) < 1) {
        double z2 = z * z;
        return 0.5 + 0.5 * z * Polevl(z2, kErfT) / P1evl(z2, kErfU);
    }
    if (z * z > kMaxLog || z > 8.5) {
        return z > 0 ? 1 : 0;
    }
    double a = std::fabs(z);
    double e = std::exp(-z * z);
    double erfc = a < 8 ? e * Polevl(a, kErfcP) / P1evl(a, kErfcQ) : e * Polevl(a, kErfcR) / P1evl(a, kErfcS);
    double y = 0.5 * erfc;
    y = z > 0 ? 1 - y : y;
    if (y < 0 || y > 1) {
        return z > 0 ? 1 : 0;
    }
    return y;
}

double erfc(double x)
{
    double a = std::fabs(x);
    if (a < 1) {
        return 1 - erf(x);
    }
    if (x * x > kMaxLog) {
        return x < 0 ? 2 : 0;
    }
    double e = std::exp(-x * x);
    double y = a < 8 ? e * Polevl(a, kErfcP) / P1evl(a, kErfcQ) : e * Polevl(a, kErfcR) / P1evl(a, kErfcS);
    return x < 0 ? 2 - y : y;
}

double erf(double x)
{
    if (std::fabs(x) > 1) {
        return 1 - erfc(x);
    }
    double z = x * x;
    return x * Polevl(z, kErfT) / P1evl(z, kErfU);
}

double normsinv(double p)
{
    if (p <= 0) {
        return -kLargest;
    }
    if (p >= 1) {
        return kLargest;
    }
    bool lower = true;
    double y = p;
    if (y > 0.8646647167633873) {
        y = 1 - y;
        lower = false;
    }
    if (y > 0.1353352832366127) {
        y -= 0.5;
        double y2 = y * y;
        return (y + y * (y2 * Polevl(y2, kNdtriP0) / P1evl(y2, kNdtriQ0))) * kSqrt2Pi;
    }
    double x = std::sqrt(-2 * std::log(y));
    double x0 = x - std::log(x) / x;
    double z = 1 / x;
    double x1 = x < 8 ? z * Polevl(z, kNdtriP1) / P1evl(z, kNdtriQ1) : z * Polevl(z, kNdtriP2) / P1evl(z, kNdtriQ2);
    x = x0 - x1;
    return lower ? -x : x;
}

double gammaln(double x)
{
    if (x < 13) {
        double z = 1, u = x, p = 0;
        while (u >= 3) {
            p -= 1;
            u = x + p;
            z *= u;
        }
        while (u < 2) {
            if (u == 0) {
                return std::numeric_limits<double>::infinity();
            }
            z /= u;
            p += 1;
            u = x + p;
        }
        z = std::fabs(z);
        if (u == 2) {
            return std::log(z);
        }
        double t = x + p - 2;
        return std::log(z) + t * Polevl(t, kLgamB) / P1evl(t, kLgamC);
    }
    if (x > 2.556348e305) {
        return std::numeric_limits<double>::infinity();
    }
    double q = (x - 0.5) * std::log(x) - x + 0.9189385332046728;
    if (x > 1e8) {
        return q;
    }
    double p = 1 / (x * x);
    if (x >= 1000) {
        return q + ((7.9365079365079365079365e-4 * p - 2.7777777777777777777778e-3) * p + 0.0833333333333333333333) / x;
    }
    return q + Polevl(p, kLgamA) / x;
}

double gamma(double x)
{
    if (std::isinf(x)) {
        return x > 0 ? x : 0;
    }
    if (std::fabs(x) > 33 && x > 0) {
        return x > kMaxGamma ? std::numeric_limits<double>::infinity() : stirf(x);
    }
    double z = 1;
    while (x >= 3) {
        x -= 1;
        z *= x;
    }
    while (x < 2) {
        if (std::fabs(x) < 1e-9) {
            return x == 0 ? 0 : z / ((1 + 0.5772156649015329 * x) * x);
        }
        z /= x;
        x += 1;
    }
    if (x == 2) {
        return z;
    }
    x -= 2;
    return z * Polevl(x, kGammaP) / Polevl(x, kGammaQ);
}

double incbet(double aa, double bb, double xx)
{
    if (aa <= 0 || bb <= 0 || xx <= 0 || xx > 1) {
        return 0;
    }
    if (xx == 1) {
        return 1;
    }
    if (bb * xx <= 1 && xx <= 0.95) {
        return pseries(aa, bb, xx);
    }
    double w = 1 - xx;
    bool swapped = xx > aa / (aa + bb);
    double a = swapped ? bb : aa, b = swapped ? aa : bb;
    double x = swapped ? w : xx, xc = swapped ? xx : w;
    auto complement = [swapped](double t) {
        return !swapped ? t : (t <= kMachineEpsilon ? 1 - kMachineEpsilon : 1 - t);
    };
    if (swapped && b * x <= 1 && x <= 0.95) {
        return complement(pseries(a, b, x));
    }
    double y = x * (a + b - 2) - (a - 1);
    double cf = y < 0 ? ContinuedFraction(a, b, x, false) : ContinuedFraction(a, b, x, true) / xc;
    return complement(BetaPrefactor(a, b, x, xc, cf, a));
}

namespace {
// The gamma integrals' series and fraction take about 9 sqrt(a) steps where x is near a;
// past this many (a beyond some 10^10, or so large that a + 1 is a) they give no value.
constexpr int kGammaSteps = 1 << 20;
}  // namespace

double igamc(double a, double x)
{
    if (x <= 0 || a <= 0) {
        return 1;
    }
    if (x < 1 || x < a) {
        return 1 - igam(a, x);
    }
    double ax = a * std::log(x) - x - gammaln(a);
    if (ax < -kMaxLog) {
        return 0;
    }
    ax = std::exp(ax);
    double y = 1 - a, z = x + y + 1, c = 0;
    double pkm2 = 1, qkm2 = x, pkm1 = x + 1, qkm1 = z * x;
    double ans = pkm1 / qkm1, t;
    int steps = 0;
    do {
        if (++steps > kGammaSteps) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        c += 1;
        y += 1;
        z += 2;
        double yc = y * c;
        double pk = pkm1 * z - pkm2 * yc, qk = qkm1 * z - qkm2 * yc;
        if (qk != 0) {
            double r = pk / qk;
            t = std::fabs((ans - r) / r);
            ans = r;
        } else {
            t = 1;
        }
        pkm2 = pkm1, pkm1 = pk, qkm2 = qkm1, qkm1 = qk;
        if (std::fabs(pk) > kBig) {
            pkm2 *= kBigInverse, pkm1 *= kBigInverse, qkm2 *= kBigInverse, qkm1 *= kBigInverse;
        }
    } while (t > kMachineEpsilon);
    return ans * ax;
}

double igam(double a, double x)
{
    if (x <= 0 || a <= 0) {
        return 0;
    }
    if (x > 1 && x > a) {
        return 1 - igamc(a, x);
    }
    double ax = a * std::log(x) - x - gammaln(a);
    if (ax < -kMaxLog) {
        return 0;
    }
    ax = std::exp(ax);
    double r = a, c = 1, ans = 1;
    int steps = 0;
    do {
        if (++steps > kGammaSteps) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        r += 1;
        c *= x / r;
        ans += c;
    } while (c / ans > kMachineEpsilon);
    return ans * ax / a;
}

double stdtr(int k, double t)
{
    if (t == 0) {
        return 0.5;
    }
    double rk = k;
    if (t < -2) {
        return 0.5 * incbet(0.5 * rk, 0.5, rk / (rk + t * t));
    }
    double x = std::fabs(t);
    double z = 1 + x * x / rk;
    double p;
    double f = 1, tz = 1;
    if (k % 2 == 1) {
        double xsqk = x / std::sqrt(rk);
        p = std::atan(xsqk);
        if (k > 1) {
            for (int j = 3; j <= k - 2 && tz / f > kMachineEpsilon; j += 2) {
                tz *= (j - 1) / (z * j);
                f += tz;
            }
            p += f * xsqk / z;
        }
        p *= 2 / 3.141592653589793;
    } else {
        for (int j = 2; j <= k - 2 && tz / f > kMachineEpsilon; j += 2) {
            tz *= (j - 1) / (z * j);
            f += tz;
        }
        p = f * x / std::sqrt(z * rk);
    }
    p = t < 0 ? -p : p;
    return 0.5 + 0.5 * p;
}

double bdtr(double k, double n, double p)
{
    if (k == n) {
        return 1;
    }
    if (k == 0) {
        return std::pow(1 - p, n);
    }
    return incbet(n - k, k + 1, 1 - p);
}

namespace {

constexpr double kInverseTolerance = 5.551115123125783e-16;

// Newton steps kept inside a bracket, then halving with secant acceleration: the root of
// the decreasing or increasing f on [lo, hi]. `slope` is f's derivative.
template <typename F, typename Slope>
double BracketedRoot(F f, Slope slope, double x, double lo, double hi, bool increasing)
{
    for (int i = 0; i < 10 && x > lo && x < hi; ++i) {
        double fx = f(x);
        if (fx == 0) {
            return x;
        }
        ((fx > 0) == increasing ? hi : lo) = x;
        double d = slope(x);
        if (d == 0 || !std::isfinite(d)) {
            break;
        }
        double step = fx / d;
        double next = x - step;
        if (!(next > lo && next < hi)) {
            break;
        }
        if (std::fabs(step) < kInverseTolerance * std::fabs(next)) {
            return next;
        }
        x = next;
    }
    double flo = f(lo), fhi = f(hi);
    for (int i = 0; i < 400; ++i) {
        double mid = 0.5 * (lo + hi);
        // A secant point when the ends straddle the root and it falls well inside.
        if (flo != fhi) {
            double secant = lo - flo * (hi - lo) / (fhi - flo);
            if (secant > lo + 0.05 * (hi - lo) && secant < hi - 0.05 * (hi - lo)) {
                mid = secant;
            }
        }
        double fm = f(mid);
        if (fm == 0 || (hi - lo) <= kInverseTolerance * std::fabs(mid)) {
            return mid;
        }
        if ((fm > 0) == increasing) {
            hi = mid;
            fhi = fm;
        } else {
            lo = mid;
            flo = fm;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace

double igami(double a, double y)
{
    if (y < 1e-20) {
        return std::numeric_limits<double>::infinity();
    }
    if (y >= 1) {
        return 0;
    }
    double d = 1 / (9 * a);
    double start = 1 - d - normsinv(y) * std::sqrt(d);
    start = a * start * start * start;
    // An upper end where igamc has fallen below y, widened step by step.
    double hi = std::max(start, 1.0);
    for (double grow = 0.0625; igamc(a, hi) > y; grow += grow) {
        hi *= 1 + grow;
    }
    auto f = [a, y](double x) { return igamc(a, x) - y; };
    auto slope = [a](double x) { return -std::exp((a - 1) * std::log(x) - x - gammaln(a)); };
    return BracketedRoot(f, slope, start > 0 && start < hi ? start : 0.5 * hi, 0, hi, false);
}

double incbi(double a, double b, double y)
{
    if (y <= 0) {
        return 0;
    }
    if (y >= 1) {
        return 1;
    }
    double lnBeta = gammaln(a) + gammaln(b) - gammaln(a + b);
    auto f = [a, b, y](double x) { return incbet(a, b, x) - y; };
    auto slope = [a, b, lnBeta](double x) {
        return std::exp((a - 1) * std::log(x) + (b - 1) * std::log(1 - x) - lnBeta);
    };
    return BracketedRoot(f, slope, a / (a + b), 0, 1, true);
}

double stdtri(int k, double p)
{
    double rk = k;
    if (p > 0.25 && p < 0.75) {
        if (p == 0.5) {
            return 0;
        }
        double z = incbi(0.5, 0.5 * rk, std::fabs(1 - 2 * p));
        double t = std::sqrt(rk * z / (1 - z));
        return p < 0.5 ? -t : t;
    }
    bool upper = p >= 0.5;
    double z = incbi(0.5 * rk, 0.5, 2 * std::min(p, 1 - p));
    if (rk > z * kLargest) {
        return upper ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    double t = std::sqrt(rk / z - rk);
    return upper ? t : -t;
}

double critbinom(double n, double p, double alpha)
{
    double upper = n, fUpper = 1, lower = 0, fLower = 0;
    double k = std::floor(alpha * n);
    for (int trial = 0; trial < 100; ++trial) {
        double c = bdtr(k, n, p);
        if (c < alpha * 0.999999999999995) {
            if (k >= upper - 1) {
                return upper;
            }
            double next = std::floor(k + (alpha - c) / (fUpper - c) * (upper - k));
            lower = k;
            fLower = c;
            k = std::max(next, k + 1);
        } else {
            if (c <= alpha || k <= lower + 1) {
                return k;
            }
            double next = std::floor(k + (alpha - c) / (fLower - c) * (lower - k));
            upper = k;
            fUpper = c;
            k = std::max(next, lower + 1);
        }
    }
    return 0;
}

}  // namespace xlsDistributionMath
