// Trend lines fitted by least squares: each kind's curve recovered, the fits that cannot be
// made, and long series.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base_fixture.h"
#include "fake_chart_source.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"

namespace {

class SheetChartTrend : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        base_testing::EngineBase::SetUp();
        book = std::make_unique<xlsBook>();
        book->init(true);
        book->setNumSheets(1);
        xlsCalCalcEngine::startFor(book.get());
        chart = std::make_unique<xlsChartChart>();
        chart->CreateInit(book->getSheet(0));
        chart->init();
    }
    void TearDown() override
    {
        chart.reset();
        book.reset();
        base_testing::EngineBase::TearDown();
    }
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<xlsChartChart> chart;
};

std::vector<double> Of(const std::vector<double>& xs, double (*f)(double))
{
    std::vector<double> ys;
    for (double x : xs) {
        ys.push_back(f(x));
    }
    return ys;
}

TEST_F(SheetChartTrend, EachKindRecoversItsCurve)
{
    const std::vector<double> xs = {1, 2, 3, 4, 5, 6};
    struct Case {
        int kind;
        int order;
        double (*curve)(double);
        std::vector<double> coefficients;
        double intercept;
    };
    const Case cases[] = {
        {xlsSeries::kPolynomial, 1, [](double x) { return 2 * x + 1; }, {2}, 1},
        // The highest power's coefficient first, as the regression gives them.
        {xlsSeries::kPolynomial, 2, [](double x) { return x * x + 3 * x + 2; }, {1, 3}, 2},
        {xlsSeries::kExponential, 0, [](double x) { return 2 * std::exp(0.5 * x); }, {2}, 0.5},
        {xlsSeries::kLogarithmic, 0, [](double x) { return 1 + 3 * std::log(x); }, {3}, 1},
        {xlsSeries::kPower, 0, [](double x) { return 2 * std::pow(x, 3); }, {2}, 3},
    };
    xlsSeries series(chart->getPlot(), 0);
    for (const Case& c : cases) {
        double intercept = 0;
        std::vector<double> coefficients;
        ASSERT_TRUE(series.getTrendFuncCoefficient(Of(xs, c.curve), xs, c.kind, c.order, intercept, coefficients))
            << c.kind << " " << c.order;
        ASSERT_EQ(coefficients.size(), c.coefficients.size()) << c.kind;
        for (size_t i = 0; i < coefficients.size(); ++i) {
            EXPECT_NEAR(coefficients[i], c.coefficients[i], 1e-9) << c.kind << " " << i;
        }
        EXPECT_NEAR(intercept, c.intercept, 1e-9) << c.kind;
        if (c.kind != xlsSeries::kPolynomial) {
            EXPECT_NEAR(xlsSeries::computeFunction(c.kind, 2.5, coefficients.data(), intercept), c.curve(2.5), 1e-9);
        }
    }
}

TEST_F(SheetChartTrend, NothingIsComputedWhereNothingFits)
{
    xlsSeries series(chart->getPlot(), 0);
    double intercept = 7;
    std::vector<double> coefficients;
    const std::vector<double> xs = {1, 2, 3};
    EXPECT_FALSE(series.getTrendFuncCoefficient({1, 2, 3}, xs, xlsSeries::kMovingAverage, 2, intercept, coefficients));
    EXPECT_FALSE(series.getTrendFuncCoefficient({1, 2, 3}, xs, xlsSeries::kLinear, 2, intercept, coefficients));
    EXPECT_FALSE(series.getTrendFuncCoefficient({1, 2}, xs, xlsSeries::kPolynomial, 1, intercept, coefficients));
    // Logarithms of values that are not positive have no fit.
    EXPECT_FALSE(series.getTrendFuncCoefficient({-1, 2, 3}, xs, xlsSeries::kExponential, 0, intercept, coefficients));
    // One point has no line through it; a sixth power needs seven distinct abscissae.
    EXPECT_FALSE(series.getTrendFuncCoefficient({4}, {2}, xlsSeries::kPolynomial, 1, intercept, coefficients));
    EXPECT_FALSE(
        series.getTrendFuncCoefficient({1, 2, 3}, {2, 2, 2}, xlsSeries::kPolynomial, 1, intercept, coefficients));
    EXPECT_FALSE(series.getTrendFuncCoefficient({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, xlsSeries::kPolynomial, 6,
                                                intercept, coefficients));
    EXPECT_FALSE(series.getTrendFuncCoefficient({1, NAN, 3}, xs, xlsSeries::kPolynomial, 1, intercept, coefficients));
    EXPECT_DOUBLE_EQ(intercept, 7);
}

// The fit needs no sheet: a chart of its own fits as well.
TEST_F(SheetChartTrend, AChartWithoutASheetFitsToo)
{
    FakeChart loose({});
    xlsSeries alone(loose.chart.getPlot(), 0);
    double intercept = 0;
    std::vector<double> coefficients;
    ASSERT_TRUE(
        alone.getTrendFuncCoefficient({3, 5, 7}, {1, 2, 3}, xlsSeries::kPolynomial, 1, intercept, coefficients));
    ASSERT_EQ(coefficients.size(), 1u);
    EXPECT_NEAR(coefficients[0], 2, 1e-12);
    EXPECT_NEAR(intercept, 1, 1e-12);
}

// A series' most points, far from the origin: each order recovers its polynomial, whose
// powers of x reach 1e27 there.
TEST_F(SheetChartTrend, ThirtyTwoThousandPointsFitEachOrder)
{
    constexpr int kPoints = 32000;
    std::vector<double> xs(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        xs[static_cast<size_t>(i)] = 1000 + i * 0.5;
    }
    xlsSeries series(chart->getPlot(), 0);
    for (int order = 1; order <= 6; ++order) {
        // (x - 9000)^order / 8000^order, in [-1, 1] over the points, plus 3.
        std::vector<double> ys;
        for (double x : xs) {
            ys.push_back(std::pow((x - 9000) / 8000, order) + 3);
        }
        double intercept = 0;
        std::vector<double> coefficients;
        ASSERT_TRUE(series.getTrendFuncCoefficient(ys, xs, xlsSeries::kPolynomial, order, intercept, coefficients))
            << order;
        ASSERT_EQ(coefficients.size(), static_cast<size_t>(order));
        EXPECT_NEAR(coefficients[0], std::pow(8000.0, -order), 1e-9 * std::pow(8000.0, -order)) << order;
        for (double x : {1000.0, 9000.0, 16999.5}) {
            double y = 0;
            for (double c : coefficients) {
                y = (y + c) * x;
            }
            EXPECT_NEAR(y + intercept, std::pow((x - 9000) / 8000, order) + 3, 1e-7) << order << " at " << x;
        }
    }
}

}  // namespace
