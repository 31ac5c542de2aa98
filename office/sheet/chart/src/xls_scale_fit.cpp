#include "sheetchart/xls_scale_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnitEpsilon = 1e-10;
constexpr double kRawFloor = 1e-31;
// A step smaller than this share of the ends' size vanishes when added to them.
constexpr double kResolvable = 1e-12;

bool isSet(double unit) { return std::fabs(unit) > kUnitEpsilon; }

// 10^e for an integer exponent, divided for negative ones as the fitting has it.
double powerOfTen(int e) { return e >= 0 ? std::pow(10.0, e) : 1.0 / std::pow(10.0, -e); }

// The exponent of a raw step: its decade, 0 for none.
int exponentOf(double raw)
{
    if (raw > 1)
        return static_cast<int>(std::log10(raw) + 0.1);
    if (raw == 0)
        return 0;
    int e = 0;
    while (raw < 1) {
        raw *= 10;
        --e;
    }
    return e;
}

// The truncated count, or -1 when it is not within 0 .. limit.
int countWithin(double value, int limit)
{
    if (!(value >= 0 && value <= limit))
        return -1;
    return static_cast<int>(value);
}

}  // namespace

double xlsScaleFit::base() const { return std::pow(10.0, logBaseLog10); }

double xlsScaleFit::plot2ScaleValue(double value) const
{
    return value > 0 ? std::log10(value) / logBaseLog10 : scaleMin;
}

double xlsScaleFit::scale2PlotValue(double scale) const { return std::pow(base(), scale); }

bool xlsScaleFit::hasFixedMajor() const { return (flags & kAutoMajor) == 0 || isSet(majorUnit); }

void xlsScaleFit::fallbackScale()
{
    scaleMin = 0;
    scaleMax = 1;
    step = 1;
    majorCount = 1;
    minorCount = 1;
    logStep = 1;
}

bool xlsScaleFit::isSound() const
{
    if (!std::isfinite(scaleMin) || !std::isfinite(scaleMax) || !std::isfinite(step) || !(step > 0))
        return false;
    if (step <= std::max(std::fabs(scaleMin), std::fabs(scaleMax)) * kResolvable)
        return false;
    return majorCount >= 0 && majorCount <= kMaxTicks && minorCount >= 0 && minorCount <= kMaxTicks &&
           (scaleMax - scaleMin) / step <= kMaxTicks + 1;
}

void xlsScaleFit::autoScaleLinear(const xlsScaleFitChart& chart, int maxCount, bool exact)
{
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || !std::isfinite(majorUnit) || !std::isfinite(minorUnit)) {
        fallbackScale();
        return;
    }
    if (chart.topView && maxCount > 5)
        maxCount = 5;
    maxCount = std::clamp(maxCount, 1, kMaxTicks);
    majorCount = maxCount;
    scaleMin = dataMin;
    scaleMax = dataMax;
    step = 1;
    if (dataMax < dataMin) {
        scaleMax = dataMin;
        return;
    }
    if (hasAutoMin() && ((dataMin == dataMax && dataMin > 0) || (dataMin > 0 && dataMax / (dataMax - dataMin) < 6)))
        scaleMin = 0;
    if (dataMax == 0) {
        if (chart.percent) {
            scaleMax = 100;
        } else {
            scaleMax = 1;
            majorCount = 1;
            double unit = std::max(majorUnit, minorUnit);
            if (isSet(unit)) {
                step = unit;
                scaleMax = unit;
                minorCount = 1;
            }
            if (!isSound())
                fallbackScale();
            return;
        }
    }
    if (scaleMin == scaleMax && scaleMax < 0)
        scaleMax = 0;
    bool isYBubble = chart.bubble && chart.axisType == 1;
    bool isWide = chart.bubble && dataMax > 6 * dataMin;
    bool fitted = false;
    if (isSet(majorUnit)) {
        step = majorUnit;
        fitted = calcScaleByStep(chart, isWide, isYBubble);
    }
    int previous = INT_MAX;
    for (int n = maxCount - isYBubble - isWide; n >= 1 && !fitted; --n) {
        double raw = (scaleMax - scaleMin) / n;
        if (!std::isfinite(raw))
            break;
        if (raw < kRawFloor)
            raw = 0;
        int e = exponentOf(raw);
        if (e != previous) {
            for (int f = 0; f < 3 && !fitted; ++f) {
                step = ALLOWEDFACTORS[f] * powerOfTen(e);
                if (!exact) {
                    fitted = calcScaleByStep(chart, isWide, isYBubble);
                    continue;
                }
                double hi = std::trunc(scaleMax / step) * step;
                if (hi < dataMax)
                    hi += step;
                double lo = std::trunc(scaleMin / step) * step;
                if (lo > dataMin)
                    lo -= step;
                if (std::fabs(hi - lo - step * maxCount) < kUnitEpsilon) {
                    scaleMin = lo;
                    scaleMax = hi;
                    majorCount = maxCount;
                    fitted = true;
                }
            }
        }
        previous = e;
    }
    if (!fitted) {
        majorCount = 1;
        step = scaleMax - scaleMin;
    }
    if (!isSound())
        fallbackScale();
}

bool xlsScaleFit::calcScaleByStep(const xlsScaleFitChart& chart, bool isWide, bool isYBubble)
{
    double lo = scaleMin;
    double hi = scaleMax;
    if (hasAutoMin()) {
        double t = scaleMin / step - isWide;
        double k = std::trunc(t);
        if (chart.bubble && std::fabs(dataMax - dataMin) / step > 6)
            k -= 1;
        else if (!isWide && k != 0 && std::fabs(t - k) < 0.5 && chart.axisType == 0)
            k -= 1;
        lo = step * k;
        if (lo >= scaleMin && std::fabs(scaleMin) > ROUNDINGDELTA)
            lo -= step;
    }
    if (hasAutoMax()) {
        double m = std::trunc((scaleMax + step - ROUNDINGDELTA) / step + isYBubble) - (chart.percent ? 1 : 0);
        hi = step * m;
        if (hi < scaleMax)
            hi += step;
    }
    if (chart.axisType == 0 && (chart.scatter || chart.bubble)) {
        if (dataMin > lo + 1.2 * step && hasAutoMin() && chart.scatter)
            lo += step;
        if (hi != lo && (dataMax - lo) / (hi - lo) > 0.9 && hasAutoMax())
            hi += step;
    }
    if (chart.axisType == 1 && !chart.threeD && !chart.percent) {
        if (hi != 0 && dataMax / hi > 0.95 && hasAutoMax())
            hi += step;
        if (dataMin < 0 && std::fabs(dataMin - lo) <= step / 10 && hasAutoMin())
            lo -= step;
    }
    double ratio = (hi - lo) / step;
    if (ratio > majorCount && !isSet(majorUnit))
        return false;
    // A fixed unit is taken whatever the count it gives, but never past the tick cap.
    int count = countWithin(ratio + ROUNDINGDELTA, kMaxTicks);
    if (count < 0) {
        fallbackScale();
        return true;
    }
    scaleMin = lo;
    scaleMax = hi;
    if (isSet(minorUnit)) {
        int minors = countWithin(step / minorUnit + ROUNDINGDELTA, kMaxTicks);
        minorCount = minors < 0 ? kMaxTicks : minors;
    }
    majorCount = count;
    return true;
}

void xlsScaleFit::manualScaleLinear()
{
    step = scaleMax > scaleMin && majorCount > 0 ? (scaleMax - scaleMin) / majorCount : 1;
    if (!isSound())
        fallbackScale();
}

void xlsScaleFit::autoScaleLogarithmic()
{
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || !std::isfinite(logBaseLog10) || !(logBaseLog10 > 0)) {
        fallbackScale();
        return;
    }
    scaleMin = 0;
    scaleMax = 0;
    for (double value : {dataMin, dataMax}) {
        if (value < scaleMin)
            scaleMin = value;
        else if (value > scaleMax)
            scaleMax = value;
    }
    scaleMin = std::floor(scaleMin);
    scaleMax = std::ceil(scaleMax);
    if (scaleMin == scaleMax)
        scaleMax = scaleMin + 1;
    int count = countWithin(scaleMax - scaleMin, kMaxTicks);
    if (count < 0) {
        fallbackScale();
        return;
    }
    majorCount = std::max(count, 1);
    logStep = 1;
    minorCount = std::clamp(static_cast<int>(std::min(base() + 1e-5, double(kMaxTicks))), 1, kMaxTicks);
    step = std::pow(base(), scaleMin) * minorCount;
    if (!std::isfinite(step) || !(step > 0))
        fallbackScale();
}

void xlsScaleFit::manualScaleLogarithmic()
{
    if (!std::isfinite(scaleMin) || !std::isfinite(scaleMax) || !std::isfinite(logBaseLog10) || !(logBaseLog10 > 0) ||
        majorCount < 1) {
        fallbackScale();
        return;
    }
    if (reverseOrder && scaleMin > scaleMax)
        std::swap(scaleMin, scaleMax);
    if (scaleMin == scaleMax)
        scaleMax = scaleMin + 1;
    double b = base();
    double lo = std::pow(b, std::floor(scaleMin));
    double hi = std::pow(b, std::floor(scaleMax));
    double decades = std::ceil(scaleMax - 1e-6) - std::floor(scaleMin + 1e-6);
    double top = std::pow(b, scaleMax);
    double g = hi / b;
    double h = hi;
    if (top > hi + lo / 10) {
        g = hi;
        h = hi * b;
    }
    double r = majorCount / (decades - 2 + (lo * b - std::pow(b, scaleMin)) / (lo * b - lo) + (top - g) / (h - g));
    if (!std::isfinite(r) || !std::isfinite(decades) || decades > kMaxTicks) {
        fallbackScale();
        return;
    }
    if (r < 1) {
        logStep = static_cast<int>(std::ceil(decades / majorCount));
        step = std::pow(b, std::floor(scaleMin) + logStep);
        return;
    }
    logStep = 1;
    double q = std::trunc(r / (b - 1));
    if ((b - 1) * q <= r && r <= b * q)
        step = lo * b / (b * q);
    else
        step = lo * b / std::trunc(r);
    if (!std::isfinite(step) || !(step > 0))
        fallbackScale();
}

bool xlsScaleWalk::first(Tick& out)
{
    m_walked = 0;
    majorIndex = 0;
    minorIndex = 0;
    if (m_fit.majorCount < 0)
        return false;
    if (!m_log) {
        current = m_fit.scaleMin;
        out = {current, true};
        ++m_walked;
        return true;
    }
    double b = m_fit.base();
    current = std::pow(b, m_fit.scaleMin);
    double whole = std::floor(m_fit.scaleMin);
    nextMajor = std::pow(b, whole == m_fit.scaleMin ? m_fit.scaleMin + 1 : std::ceil(m_fit.scaleMin));
    decadeSize = m_fit.step;
    minorUnit = m_fit.minorCount > 0 ? m_fit.step / m_fit.minorCount : m_fit.step;
    startDecade(current);
    out = {current, true};
    ++m_walked;
    return true;
}

bool xlsScaleWalk::next(bool includeMinor, Tick& out)
{
    if (m_walked >= xlsScaleFit::kMaxTicks)
        return false;
    bool more = m_log ? nextLogarithmic(includeMinor, out) : nextLinear(includeMinor, out);
    if (more)
        ++m_walked;
    return more;
}

bool xlsScaleWalk::nextLinear(bool includeMinor, Tick& out)
{
    if (majorIndex >= m_fit.majorCount)
        return false;
    double major = m_fit.scaleMin + majorIndex * m_fit.step;
    if (includeMinor && minorIndex + 1 < m_fit.minorCount) {
        ++minorIndex;
        current = major + minorIndex * (m_fit.step / m_fit.minorCount);
        out = {current, false};
        return true;
    }
    ++majorIndex;
    minorIndex = 0;
    current = m_fit.scaleMin + majorIndex * m_fit.step;
    out = {current, true};
    return true;
}

double xlsScaleWalk::tolerance() const { return std::pow(m_fit.base(), std::floor(m_fit.scaleMin)) / 10; }

void xlsScaleWalk::startDecade(double major)
{
    double u = tolerance();
    double start = decadeSize > 0 ? decadeSize * std::trunc((u + major) / decadeSize) : major;
    decadeEnd = std::min(start + decadeSize, m_max);
    m_decadeMajor = major;
    m_cutShort = start + decadeSize > m_max;
    pendingMinor = minorUnit > 0 ? start + (std::trunc((major - start) / minorUnit) + 1) * minorUnit : decadeEnd;
    pendingMinor = std::min(pendingMinor, decadeEnd);
    minorIndex = 0;
}

bool xlsScaleWalk::nextLogarithmic(bool includeMinor, Tick& out)
{
    double u = tolerance();
    if (includeMinor && minorUnit > 0) {
        double candidate = minorIndex == 0 ? pendingMinor : current + minorUnit;
        bool open = minorIndex == 0 ? candidate < decadeEnd - u : decadeEnd > u + current + minorUnit;
        if (open) {
            ++minorIndex;
            current = candidate;
            out = {current, false};
            return true;
        }
    }
    // The last major value ends the walk, unless the maximum cut its decade short of it.
    bool oneMore = majorIndex == m_fit.majorCount && m_cutShort && decadeEnd > m_decadeMajor + u;
    if (majorIndex >= m_fit.majorCount && !oneMore)
        return false;
    if (!(decadeEnd > current))
        return false;
    double major = decadeEnd;
    double grow = std::pow(m_fit.base(), m_fit.logStep);
    if (nextMajor <= major + u) {
        nextMajor *= grow;
        decadeSize *= grow;
        minorUnit *= grow;
    }
    ++majorIndex;
    current = major;
    startDecade(major);
    out = {current, true};
    return true;
}
