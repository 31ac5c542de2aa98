// Automatic and fixed scales of value axes, and the walk over their ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "sheetchart/xls_scale_fit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kAutoAll =
    xlsScaleFit::kAutoMin | xlsScaleFit::kAutoMax | xlsScaleFit::kAutoMajor | xlsScaleFit::kAutoMinor;

xlsScaleFitChart yAxis() { return xlsScaleFitChart{}; }

xlsScaleFit fitted(double low, double high, const xlsScaleFitChart& chart = yAxis(), int flags = kAutoAll,
                   double majorUnit = 0, double minorUnit = 0)
{
    xlsScaleFit fit;
    fit.dataMin = low;
    fit.dataMax = high;
    fit.flags = flags;
    fit.majorUnit = majorUnit;
    fit.minorUnit = minorUnit;
    fit.autoScaleLinear(chart, 10, false);
    return fit;
}

std::vector<xlsScaleWalk::Tick> walk(const xlsScaleFit& fit, bool logarithmic, double maximum, bool minors)
{
    std::vector<xlsScaleWalk::Tick> ticks;
    xlsScaleWalk cursor(fit, logarithmic, maximum);
    xlsScaleWalk::Tick tick{};
    for (bool more = cursor.first(tick); more; more = cursor.next(minors, tick))
        ticks.push_back(tick);
    return ticks;
}

}  // namespace

TEST(ChartScaleFit, AutomaticLinearRows)
{
    xlsScaleFitChart percent;
    percent.percent = true;
    struct Row {
        const char* why;
        double low, high;
        xlsScaleFitChart chart;
        double majorUnit;
        double scaleMin, scaleMax, step;
        int majorCount;
    } rows[] = {
        {"37 / 40 stays below 0.95: no step added", 0, 37, yAxis(), 0, 0, 40, 5, 8},
        {"39 / 40 passes 0.95: one step added", 0, 39, yAxis(), 0, 0, 45, 5, 9},
        {"50 is not below five sixths of 60: zero left out", 50, 60, yAxis(), 0, 48, 62, 2, 7},
        {"40 is below five sixths of 60: the scale starts at 0", 40, 60, yAxis(), 0, 0, 70, 10, 7},
        {"all values 0: one division", 0, 0, yAxis(), 0, 0, 1, 1, 1},
        {"all values 0 of a 100 % plot", 0, 0, percent, 0, 0, 100, 10, 10},
        {"a fixed unit past the requested count is kept", 0, 100, yAxis(), 5, 0, 105, 5, 21},
        {"negative minimum within a tenth of a step: one more below", -4.9, 37, yAxis(), 0, -10, 40, 5, 10},
        {"a reversed range collapses to its minimum", 5, 2, yAxis(), 0, 5, 5, 1, 10},
    };
    for (const Row& row : rows) {
        xlsScaleFit fit = fitted(row.low, row.high, row.chart, kAutoAll, row.majorUnit);
        EXPECT_DOUBLE_EQ(fit.scaleMin, row.scaleMin) << row.why;
        EXPECT_DOUBLE_EQ(fit.scaleMax, row.scaleMax) << row.why;
        EXPECT_DOUBLE_EQ(fit.step, row.step) << row.why;
        EXPECT_EQ(fit.majorCount, row.majorCount) << row.why;
    }
}

// Ends fixed by the file, units automatic: the unit is fitted between the ends, which stay.
TEST(ChartScaleFit, FixedEndsWithAutomaticUnitsGetAFittedUnit)
{
    const xlsScaleFit fit = fitted(-50, 50, yAxis(), xlsScaleFit::kAutoMajor | xlsScaleFit::kAutoMinor);
    EXPECT_DOUBLE_EQ(fit.scaleMin, -50);
    EXPECT_DOUBLE_EQ(fit.scaleMax, 50);
    EXPECT_DOUBLE_EQ(fit.step, 10);
    EXPECT_EQ(fit.majorCount, 10);
}

TEST(ChartScaleFit, ExactFitTakesTheRequestedCount)
{
    xlsScaleFit fit;
    fit.dataMin = 0;
    fit.dataMax = 8;
    fit.autoScaleLinear(yAxis(), 4, true);
    EXPECT_DOUBLE_EQ(fit.scaleMin, 0);
    EXPECT_DOUBLE_EQ(fit.scaleMax, 8);
    EXPECT_DOUBLE_EQ(fit.step, 2);
    EXPECT_EQ(fit.majorCount, 4);
}

TEST(ChartScaleFit, TopViewAsksForFiveDivisionsAtMost)
{
    xlsScaleFitChart chart;
    chart.threeD = true;
    chart.topView = true;
    xlsScaleFit fit = fitted(0, 37, chart);
    EXPECT_LE(fit.majorCount, 5);
    EXPECT_DOUBLE_EQ(fit.step, 10);
}

// Unsound data: the fitting never divides a span it cannot resolve, never makes more than
// the cap of ticks, and never converts an unbounded count.
TEST(ChartScaleFit, UnsoundDataGetsTheFallbackScale)
{
    struct Row {
        const char* why;
        double low, high;
        int flags;
        double majorUnit, minorUnit;
    } rows[] = {
        {"minimum not a number", kNaN, 5, kAutoAll, 0, 0},
        {"maximum infinite", 0, kInf, kAutoAll, 0, 0},
        {"both ends infinite", -kInf, kInf, kAutoAll, 0, 0},
        {"a fixed minimum equal to a huge maximum", 1e300, 1e300, xlsScaleFit::kAutoMax, 0, 0},
        {"a fixed minimum equal to the largest number", 1.7e308, 1.7e308, xlsScaleFit::kAutoMax, 0, 0},
        {"a fixed unit a billionth of the span", 0, 1e9, kAutoAll, 1, 0},
        {"a fixed unit that is not finite", 0, 10, kAutoAll, kNaN, 0},
        {"ends at both extremes of the range", -1.7e308, 1.7e308, kAutoAll, 0, 0},
    };
    for (const Row& row : rows) {
        xlsScaleFit fit = fitted(row.low, row.high, yAxis(), row.flags, row.majorUnit, row.minorUnit);
        EXPECT_DOUBLE_EQ(fit.scaleMin, 0) << row.why;
        EXPECT_DOUBLE_EQ(fit.scaleMax, 1) << row.why;
        EXPECT_DOUBLE_EQ(fit.step, 1) << row.why;
        EXPECT_EQ(fit.majorCount, 1) << row.why;
        EXPECT_LE(walk(fit, false, fit.scaleMax, true).size(), size_t(xlsScaleFit::kMaxTicks)) << row.why;
    }
}

TEST(ChartScaleFit, HugeButSoundDataKeepsItsScale)
{
    xlsScaleFit fit = fitted(1e300, 1e300);
    EXPECT_DOUBLE_EQ(fit.scaleMin, 0);
    EXPECT_DOUBLE_EQ(fit.scaleMax, 1.2e300);
    EXPECT_DOUBLE_EQ(fit.step, 2e299);
    EXPECT_EQ(fit.majorCount, 6);
}

TEST(ChartScaleFit, MinorCountsStopAtTheCap)
{
    xlsScaleFit fit = fitted(0, 37, yAxis(), kAutoAll, 0, 1e-9);
    EXPECT_DOUBLE_EQ(fit.step, 5);
    EXPECT_EQ(fit.minorCount, xlsScaleFit::kMaxTicks);
    EXPECT_LE(walk(fit, false, fit.scaleMax, true).size(), size_t(xlsScaleFit::kMaxTicks));
    EXPECT_EQ(fitted(0, 37, yAxis(), kAutoAll, 0, 1).minorCount, 5);
}

// Over random data the fitted scale holds what the fitting promises: it covers the data,
// its step is 1, 2 or 5 times a power of ten, its ends are whole steps, it has at most the
// requested divisions, and zero is in it exactly when the data ask for it. Magnitudes start
// at 1e-3: the fitting's rounding tolerance (2e-5) is absolute.
TEST(ChartScaleFit, RandomDataGetRoundCoveringScales)
{
    std::mt19937_64 random(190);
    std::uniform_real_distribution<double> exponent(-3, 9);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 200; ++i) {
        double size = std::pow(10, exponent(random));
        double a = unit(random) * size, b = unit(random) * size;
        double low = std::min(a, b), high = std::max(a, b);
        xlsScaleFit fit = fitted(low, high);
        SCOPED_TRACE(testing::Message() << "data " << low << " .. " << high);
        ASSERT_TRUE(fit.isSound());
        EXPECT_LE(fit.scaleMin, low);
        EXPECT_GE(fit.scaleMax, high);
        EXPECT_GE(fit.majorCount, 1);
        EXPECT_LE(fit.majorCount, 10);
        double decade = std::pow(10, std::floor(std::log10(fit.step) + 1e-9));
        double factor = fit.step / decade;
        EXPECT_TRUE(std::fabs(factor - 1) < 1e-9 || std::fabs(factor - 2) < 1e-9 || std::fabs(factor - 5) < 1e-9)
            << "step " << fit.step;
        EXPECT_NEAR(fit.scaleMin / fit.step, std::round(fit.scaleMin / fit.step), 1e-6);
        EXPECT_NEAR((fit.scaleMax - fit.scaleMin) / fit.step, fit.majorCount, 1e-6);
        bool wantsZero = low > 0 && high / (high - low) < 6;
        if (low > 0)
            EXPECT_EQ(fit.scaleMin == 0, wantsZero);
    }
}

TEST(ChartScaleFit, LinearWalkGivesMajorsAndTheMinorsBetween)
{
    xlsScaleFit fit = fitted(0, 37);
    std::vector<xlsScaleWalk::Tick> majors = walk(fit, false, fit.scaleMax, false);
    ASSERT_EQ(majors.size(), 9u);
    for (size_t i = 0; i < majors.size(); ++i) {
        EXPECT_DOUBLE_EQ(majors[i].value, 5.0 * i);
        EXPECT_TRUE(majors[i].major);
    }
    std::vector<xlsScaleWalk::Tick> all = walk(fit, false, fit.scaleMax, true);
    ASSERT_EQ(all.size(), 9u + 8u * 4u);
    EXPECT_DOUBLE_EQ(all[1].value, 1);
    EXPECT_FALSE(all[1].major);
    EXPECT_DOUBLE_EQ(all[5].value, 5);
    EXPECT_TRUE(all[5].major);
    EXPECT_DOUBLE_EQ(all.back().value, 40);
}

TEST(ChartScaleFit, WalksStopAtTheTickCap)
{
    xlsScaleFit fit;
    fit.scaleMin = 0;
    fit.step = 1;
    fit.majorCount = xlsScaleFit::kMaxTicks;
    fit.minorCount = xlsScaleFit::kMaxTicks;
    fit.scaleMax = xlsScaleFit::kMaxTicks;
    EXPECT_EQ(walk(fit, false, fit.scaleMax, true).size(), size_t(xlsScaleFit::kMaxTicks));
    EXPECT_EQ(walk(fit, false, fit.scaleMax, false).size(), size_t(xlsScaleFit::kMaxTicks));
}

TEST(ChartScaleFit, LogarithmicScaleWalksDecadesWithTheirMinors)
{
    xlsScaleFit fit;
    fit.dataMin = fit.plot2ScaleValue(1);
    fit.dataMax = fit.plot2ScaleValue(1000);
    fit.autoScaleLogarithmic();
    EXPECT_DOUBLE_EQ(fit.scaleMin, 0);
    EXPECT_DOUBLE_EQ(fit.scaleMax, 3);
    EXPECT_EQ(fit.majorCount, 3);
    EXPECT_EQ(fit.minorCount, 10);
    std::vector<double> majors, minors;
    for (const xlsScaleWalk::Tick& tick : walk(fit, true, fit.scale2PlotValue(fit.scaleMax), true))
        (tick.major ? majors : minors).push_back(tick.value);
    EXPECT_EQ(majors, (std::vector<double>{1, 10, 100, 1000}));
    ASSERT_EQ(minors.size(), 24u);
    for (int decade = 0; decade < 3; ++decade)
        for (int m = 2; m <= 9; ++m)
            EXPECT_NEAR(minors[decade * 8 + m - 2], m * std::pow(10, decade), 1e-9);
}

TEST(ChartScaleFit, LogarithmicScaleOfOneDecadeAndOfUnsoundBases)
{
    xlsScaleFit fit;
    fit.dataMin = fit.dataMax = fit.plot2ScaleValue(50);
    fit.autoScaleLogarithmic();
    EXPECT_DOUBLE_EQ(fit.scaleMin, 0);
    EXPECT_DOUBLE_EQ(fit.scaleMax, 2);

    for (double baseLog : {0.0, -1.0, kNaN}) {
        xlsScaleFit unsound;
        unsound.logBaseLog10 = baseLog;
        unsound.autoScaleLogarithmic();
        EXPECT_EQ(unsound.majorCount, 1);
        EXPECT_DOUBLE_EQ(unsound.scaleMax, 1);
        unsound.scaleMin = 0;
        unsound.scaleMax = 3;
        unsound.majorCount = 3;
        unsound.manualScaleLogarithmic();
        EXPECT_DOUBLE_EQ(unsound.scaleMax, 1);
    }
}

TEST(ChartScaleFit, FixedScales)
{
    xlsScaleFit fit;
    fit.scaleMin = 10;
    fit.scaleMax = 30;
    fit.majorCount = 4;
    fit.manualScaleLinear();
    EXPECT_DOUBLE_EQ(fit.step, 5);
    fit.majorCount = 0;
    fit.manualScaleLinear();
    EXPECT_DOUBLE_EQ(fit.step, 1);

    xlsScaleFit decades;
    decades.scaleMin = 0;
    decades.scaleMax = 4;
    decades.majorCount = 2;
    decades.manualScaleLogarithmic();
    EXPECT_EQ(decades.logStep, 2);
    EXPECT_DOUBLE_EQ(decades.step, 100);
}
