// Trend lines fitted by the worksheet's regression functions on the chart's sheet.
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
    EXPECT_DOUBLE_EQ(intercept, 7);
    // Without a sheet there is no engine to fit with.
    FakeChart loose({});
    xlsSeries alone(loose.chart.getPlot(), 0);
    EXPECT_FALSE(alone.getTrendFuncCoefficient({1, 2, 3}, xs, xlsSeries::kPolynomial, 1, intercept, coefficients));
}

}  // namespace
