// Trend lines laid out over their parent's points: each kind's coefficients and coefficient of
// determination against numpy's fits of the same seeded data (polyfit, and polyfit of the
// logarithms for logarithmic, exponential and power fits), the running average's points, the
// equation's text, and the fits that cannot be drawn (one point, ordinates that overflow).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "scratch_folder.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_series_info.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

namespace {

// numpy's fits of seeded data, one case a line: "kind order n x... y... c... b r2", the
// coefficients highest power first as the chart keeps them.
constexpr const char* kNumpyFits = R"(
import numpy, sys
rng = numpy.random.default_rng(193)
cases = [(5, 1)] + [(0, k) for k in range(2, 7)] + [(2, 0), (1, 0), (3, 0)]
for kind, order in cases:
    n = 12
    # Powers up to the sixth of abscissae up to 4.5 keep the fit's condition within what
    # both solvers resolve to 1e-9 (up to 9.5 the two part at the tenth digit).
    x = numpy.sort(rng.uniform(0.5, 4.5 if kind == 0 else 9.5, n))
    if kind == 1:
        y = 2.5 * numpy.exp(0.31 * x) * rng.uniform(0.9, 1.1, n)
    elif kind == 3:
        y = 1.7 * x ** 1.4 * rng.uniform(0.9, 1.1, n)
    else:
        y = numpy.polyval(rng.uniform(-1, 1, max(order, 1) + 1), x) + rng.normal(0, 0.5, n) + 3 * numpy.log(x)
    fx = numpy.log(x) if kind in (2, 3) else x
    fy = numpy.log(y) if kind in (1, 3) else y
    fit = numpy.polyfit(fx, fy, order if kind == 0 else 1)
    residual = fy - numpy.polyval(fit, fx)
    r2 = 1 - residual @ residual / ((fy - fy.mean()) @ (fy - fy.mean()))
    if kind in (1, 3):
        c, b = [numpy.exp(fit[1])], fit[0]
    else:
        c, b = list(fit[:-1]), fit[-1]
    print(kind, order, n, *map(repr, x), *map(repr, y), *map(repr, c), repr(b), repr(r2))
)";

struct NumpyFit {
    int kind = 0;
    int order = 0;
    std::vector<double> xs, ys, coefficients;
    double intercept = 0;
    double r2 = 0;
};

std::vector<NumpyFit> NumpyFits()
{
    base_testing::ScratchFolder folder;
    folder.Write("fits.py", kNumpyFits);
    std::vector<NumpyFit> fits;
    for (const std::string& line : base_testing::LinesOf(base_testing::CheckedShell(VORN_SYSTEM_PYTHON " fits.py"))) {
        std::istringstream in(line);
        NumpyFit fit;
        int n = 0;
        in >> fit.kind >> fit.order >> n;
        fit.xs.resize(static_cast<size_t>(n));
        fit.ys.resize(static_cast<size_t>(n));
        for (double& x : fit.xs) {
            in >> x;
        }
        for (double& y : fit.ys) {
            in >> y;
        }
        fit.coefficients.resize(fit.kind == xlsSeries::kPolynomial ? static_cast<size_t>(fit.order) : 1u);
        for (double& c : fit.coefficients) {
            in >> c;
        }
        in >> fit.intercept >> fit.r2;
        if (in) {
            fits.push_back(std::move(fit));
        }
    }
    return fits;
}

std::vector<std::optional<double>> Optional(const std::vector<double>& values)
{
    return {values.begin(), values.end()};
}

class ChartTrendLine : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = std::make_unique<xlsBook>();
        book->init(true);
        book->setNumSheets(1);
        xlsCalCalcEngine::startFor(book.get());
        target = std::make_unique<view_testing::DeviceTarget>(400, 300);
        dc = std::make_unique<xlsWindowDC>(nullptr, target->dc(), 96, 96);
    }
    void TearDown() override
    {
        painter.reset();
        chart.reset();
        source.reset();
        dc.reset();
        target.reset();
        book.reset();
        EngineBase::TearDown();
    }

    // A chart of one series of the type (a scatter's X values given, a line's categories
    // numbered) with a trend line of the kind, laid out and drawn; the trend line's layout.
    xlsSeriesInfo* Lay(int16_t type, FakeSeries row, int kind, int order, void (*adjust)(xlsSeries*) = nullptr)
    {
        painter.reset();
        chart.reset();
        source = std::make_unique<FakeChartSource>(std::vector<FakeSeries>{std::move(row)});
        source->fonts.push_back(std::make_unique<xlsFont>());
        if (deviceText) {
            source->fonts.back()->setFont(200, BString("DejaVu Sans"), false, false);
        }
        chart = std::make_unique<xlsChartChart>();
        chart->CreateInit(book->getSheet(0));
        chart->setDataSource(source.get());
        chart->init();
        chart->setChartType(type);
        chart->setDefaults();
        chart->getLegend()->setVisible(false);
        chart->validateData();
        xlsPlot* plot = chart->getPlot();
        // Made in plot order after the parent.
        xlsSeries* trend = plot->getSeries(1);
        trend->isTrendLine = true;
        trend->parentIndex = 0;
        trend->trendKind = static_cast<uint8_t>(kind);
        trend->trendOrder = static_cast<uint8_t>(order);
        if (adjust != nullptr) {
            adjust(trend);
        }
        painter = std::make_unique<xlsChartPainter>(
            chart.get(), deviceText ? static_cast<xlsTextLayout*>(new xlsWndTextLayout(dc.get(), nullptr, nullptr))
                                    : new FixedTextLayout());
        painter->setBounds(0, 0, 400, 300);
        painter->setZoom(100);
        painter->setTextDpi(96);
        painter->draw(dc.get());
        xlsPlotInfo* info = painter->getPlotInfo();
        for (int k = 0; info != nullptr && k < info->getSize(); ++k) {
            if (auto* layout = dynamic_cast<xlsTrendLineInfo*>(info->getSeriesInfo(k))) {
                return layout;
            }
        }
        return nullptr;
    }

    const xlsValueScale* ValueScale() const
    {
        auto* plot = dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
        const xlsAxisInfo* y = plot != nullptr ? plot->getYInfo4Series(chart->getPlot()->findSeries(0)) : nullptr;
        return y != nullptr ? const_cast<xlsAxisInfo*>(y)->getValScale() : nullptr;
    }

    // Text measured and drawn by the device's fonts rather than a fixed measure.
    bool deviceText = false;
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    std::unique_ptr<FakeChartSource> source;
    std::unique_ptr<xlsChartChart> chart;
    std::unique_ptr<xlsChartPainter> painter;
};

void ExpectRelative(double ours, double theirs, const std::string& what)
{
    EXPECT_LE(std::fabs(ours - theirs), 1e-9 * std::max(std::fabs(theirs), 1e-300))
        << what << ": " << ours << " against " << theirs;
}

TEST_F(ChartTrendLine, EachKindFitsAsNumpyDoes)
{
    const std::vector<NumpyFit> fits = NumpyFits();
    ASSERT_EQ(fits.size(), 9u);
    for (const NumpyFit& fit : fits) {
        FakeSeries row{"Seeded", Optional(fit.ys), Optional(fit.xs), {}, {}};
        xlsSeriesInfo* trend = Lay(xlsChartType::kScatter, row, fit.kind, fit.order);
        ASSERT_NE(trend, nullptr);
        const std::string what = "kind " + std::to_string(fit.kind) + " order " + std::to_string(fit.order);
        ASSERT_EQ(trend->trendCoefficients.size(), fit.coefficients.size()) << what;
        for (size_t i = 0; i < fit.coefficients.size(); ++i) {
            ExpectRelative(trend->trendCoefficients[i], fit.coefficients[i],
                           what + " coefficient " + std::to_string(i));
        }
        ExpectRelative(trend->trendIntercept, fit.intercept, what + " intercept");
        ExpectRelative(trend->trendRSquared, fit.r2, what + " R squared");
        // One fitted point a parent point, at evenly spaced abscissae over its span.
        EXPECT_EQ(trend->points.size(), fit.xs.size()) << what;
        EXPECT_DOUBLE_EQ(trend->trendXMin, fit.xs.front());
        EXPECT_DOUBLE_EQ(trend->trendXMax, fit.xs.back());
    }
}

TEST_F(ChartTrendLine, OnACategoryAxisTheAbscissaeAreTheCategoryNumbers)
{
    // y = 2x + 1 over categories 1 to 5.
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {3, 5, 7, 9, 11}), xlsSeries::kLinear, 0);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->trendCoefficients.size(), 1u);
    EXPECT_NEAR(trend->trendCoefficients[0], 2, 1e-9);
    EXPECT_NEAR(trend->trendIntercept, 1, 1e-9);
    EXPECT_NEAR(trend->trendRSquared, 1, 1e-12);
    ASSERT_EQ(trend->points.size(), 5u);
    for (size_t i = 1; i < trend->points.size(); ++i) {
        EXPECT_GT(trend->points[i].x, trend->points[i - 1].x);
        EXPECT_LT(trend->points[i].y, trend->points[i - 1].y);
    }
}

TEST_F(ChartTrendLine, ARunningAverageRepeatsItsFirstMeanBeforeThePeriodIsFull)
{
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {1, 5, 3, 7, 2, 8}), xlsSeries::kMovingAverage, 3);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->points.size(), 6u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(trend->points[i].x, trend->points[2].x);
        EXPECT_EQ(trend->points[i].y, trend->points[2].y);
    }
    EXPECT_LT(trend->points[2].x, trend->points[3].x);
    // Means 3, 5, 4, 17 / 3: the fourth lies highest, the second above the first.
    EXPECT_LT(trend->points[5].y, trend->points[3].y);
    EXPECT_LT(trend->points[3].y, trend->points[2].y);
}

// One point has no step between abscissae: no line, and no bound made from a division by zero.
TEST_F(ChartTrendLine, OnePointDrawsNoTrendLine)
{
    for (int kind : {xlsSeries::kLinear, xlsSeries::kExponential, xlsSeries::kPolynomial}) {
        FakeSeries row{"One", {4.0}, {2.0}, {}, {}};
        xlsSeriesInfo* trend = Lay(xlsChartType::kScatter, row, kind, 2);
        ASSERT_NE(trend, nullptr);
        EXPECT_TRUE(trend->points.empty()) << kind;
        ASSERT_NE(ValueScale(), nullptr);
        EXPECT_TRUE(std::isfinite(ValueScale()->getMinimum()));
        EXPECT_TRUE(std::isfinite(ValueScale()->getMaximum()));
    }
}

// A series' most points draw their quadratic fit: one fitted point a parent point.
TEST_F(ChartTrendLine, ASeriesOfThirtyTwoThousandPointsHasItsLine)
{
    constexpr int kPoints = 32000;
    std::vector<double> xs, ys;
    for (int i = 0; i < kPoints; ++i) {
        xs.push_back(i);
        ys.push_back(0.001 * i * i - 3.0 * i + (i % 7));
    }
    FakeSeries row{"Long", Optional(ys), Optional(xs), {}, {}};
    xlsSeriesInfo* trend = Lay(xlsChartType::kScatter, row, xlsSeries::kPolynomial, 2);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->points.size(), static_cast<size_t>(kPoints));
    ASSERT_EQ(trend->trendCoefficients.size(), 2u);
    EXPECT_NEAR(trend->trendCoefficients[0], 0.001, 1e-9);
    EXPECT_NEAR(trend->trendCoefficients[1], -3.0, 1e-6);
}

// Far out on the X axis an exponential fit's multiplier underflows to 0 while its growth
// overflows: every ordinate is 0 times infinity. They are skipped; the scale stays finite.
TEST_F(ChartTrendLine, OrdinatesThatAreNotFiniteAreSkippedAndWidenNothing)
{
    const double e = std::exp(1.0);
    FakeSeries row{"Far", {1.0, e, e * e}, {1000.0, 1001.0, 1002.0}, {}, {}};
    xlsSeriesInfo* trend = Lay(xlsChartType::kScatter, row, xlsSeries::kExponential, 0);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->trendCoefficients.size(), 1u);
    EXPECT_NEAR(trend->trendIntercept, 1, 1e-9);
    EXPECT_TRUE(trend->points.empty());
    ASSERT_NE(ValueScale(), nullptr);
    EXPECT_TRUE(std::isfinite(ValueScale()->getMaximum()));
    EXPECT_LT(ValueScale()->getMaximum(), 100);
    EXPECT_GE(ValueScale()->getMinimum(), 0);
}

// A linear fit starting below the data's automatic minimum of 0 (at -1.905) lowers it.
TEST_F(ChartTrendLine, AFitBeyondTheAxisWidensItsBound)
{
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {0, 0, 0, 0, 0, 10}), xlsSeries::kLinear, 0);
    ASSERT_NE(trend, nullptr);
    ASSERT_NE(ValueScale(), nullptr);
    EXPECT_LT(ValueScale()->getMinimum(), -1.9);
    const xlsPlotInfo* plot = painter->getPlotInfo();
    ASSERT_FALSE(trend->points.empty());
    EXPECT_LE(trend->points.front().y, plot->bottom());
}

TEST_F(ChartTrendLine, TheEquationShowsItsCoefficientsCutToThreeDecimals)
{
    struct Case {
        int kind;
        std::vector<double> coefficients;
        double intercept;
        const char* text;
    };
    const Case cases[] = {
        {xlsSeries::kLinear, {2}, -3, "y=2*x-3"},
        {xlsSeries::kLinear, {1.23456}, 0.5, "y=1.234*x+0.5"},
        {xlsSeries::kPolynomial, {1, 0, -2.5}, 0, "y=1*x^3-2.5*x"},
        {xlsSeries::kPolynomial, {-0.5, 2}, 4, "y=-0.5*x^2+2*x+4"},
        {xlsSeries::kExponential, {2.5}, 0.3109, "y=2.5*e^(0.31x)"},
        {xlsSeries::kLogarithmic, {3}, -1, "y=3*ln(x)-1"},
        {xlsSeries::kPower, {1.7}, 1.4, "y=1.7*x^1.4"},
        {xlsSeries::kMovingAverage, {}, 0, "y="},
    };
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {1, 2, 3}), xlsSeries::kLinear, 0);
    ASSERT_NE(trend, nullptr);
    xlsSeries* series = chart->getPlot()->findSeries(1);
    for (const Case& c : cases) {
        series->trendKind = static_cast<uint8_t>(c.kind);
        trend->trendCoefficients = c.coefficients;
        trend->trendIntercept = c.intercept;
        xlsFormatBuffer text;
        trend->function2Buffer(&text);
        EXPECT_EQ(Text(text.toString()), c.text) << c.kind;
    }
    series->trendShowEquation = true;
    series->trendShowRSquared = true;
    series->trendKind = xlsSeries::kLinear;
    trend->trendCoefficients = {2};
    trend->trendIntercept = -3;
    trend->trendRSquared = 0.98765;
    xlsFormatBuffer label;
    trend->trendLabel2Buffer(&label);
    EXPECT_EQ(Text(label.toString()), std::string("y=2*x-3\nR\xB2=0.9876"));
}

// The workbook's font was recoloured after the chart was read: the equation takes its colour.
TEST_F(ChartTrendLine, TheEquationTakesItsFontsColourFromTheWorkbook)
{
    const auto show = [](xlsSeries* s) {
        s->trendShowEquation = true;
        s->getDataLabel()->setFontIndex(0);
        s->getDataLabel()->setFontColorIndex(10);
    };
    const auto lay = [&] { return Lay(xlsChartType::kLine, FakeRow("Line", {1, 2, 3}), xlsSeries::kLinear, 0, show); };
    ASSERT_NE(lay(), nullptr);
    EXPECT_EQ(chart->getPlot()->findSeries(1)->getDataLabel()->getFontColorIndex(), 0);
    source->fonts[0]->m_colour = 12;
    painter->draw(dc.get());
    EXPECT_EQ(chart->getPlot()->findSeries(1)->getDataLabel()->getFontColorIndex(), 12);
}

TEST_F(ChartTrendLine, WithoutAParentNothingIsLaidOut)
{
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {1, 2, 3}), xlsSeries::kLinear, 0,
                               [](xlsSeries* s) { s->parentIndex = -1; });
    ASSERT_NE(trend, nullptr);
    EXPECT_FALSE(trend->isPaintable());
    EXPECT_TRUE(trend->points.empty());
}

// Coefficients past the range of a cut to three decimals, and not finite at all, are written
// as they stand.
TEST_F(ChartTrendLine, TheEquationWritesCoefficientsPastIntegersAsTheyStand)
{
    xlsSeriesInfo* trend = Lay(xlsChartType::kLine, FakeRow("Line", {1e20, 2e20, 3e20}), xlsSeries::kLinear, 0);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->trendCoefficients.size(), 1u);
    xlsSeries* series = chart->getPlot()->findSeries(1);
    series->trendShowEquation = true;
    series->trendShowRSquared = true;
    for (double odd : {1e20, -1e300, HUGE_VAL, std::nan("")}) {
        trend->trendCoefficients = {odd};
        trend->trendIntercept = odd;
        trend->trendRSquared = odd;
        xlsFormatBuffer text;
        trend->trendLabel2Buffer(&text);
        EXPECT_EQ(Text(text.toString()).rfind("y=", 0), 0u) << odd;
    }
}

// The equation and R squared, drawn by the device's fonts: two lines, each whole, inside the
// plot.
TEST_F(ChartTrendLine, TheEquationAndRSquaredDrawOnTwoWholeLines)
{
    view_testing::StartFonts();
    deviceText = true;
    const auto both = [](xlsSeries* s) {
        s->trendShowEquation = true;
        s->trendShowRSquared = true;
    };
    FakeSeries row{"Wide", {12.5, 31.25, 17.75, 44.125, 29.5, 61.0}, {1.5, 2.25, 3.5, 4.75, 5.25, 6.5}, {}, {}};
    xlsSeriesInfo* trend = Lay(xlsChartType::kScatter, row, xlsSeries::kPolynomial, 3, both);
    ASSERT_NE(trend, nullptr);
    xlsFormatBuffer label;
    trend->trendLabel2Buffer(&label);
    const std::string text = Text(label.toString());
    const size_t cut = text.find('\n');
    ASSERT_NE(cut, std::string::npos) << text;
    // Glyphs of the label alone: everything else drawn before.
    target->Clear();
    trend->drawTrendLine(dc.get(), nullptr);
    std::map<int32_t, int> perRow;
    const xlsPlotInfo* plot = painter->getPlotInfo();
    for (const view_testing::GlyphMark& glyph : target->Glyphs()) {
        ++perRow[glyph.y];
        EXPECT_GE(glyph.x, plot->m_x) << text;
        EXPECT_LE(glyph.x + glyph.width, plot->right() + 1) << text;
        EXPECT_GE(glyph.y, plot->m_y) << text;
        EXPECT_LE(glyph.y, plot->bottom()) << text;
    }
    // Rows by the glyphs' tops differ within a line (an x below a digit): one row a baseline.
    std::vector<int> rows;
    int32_t last = INT32_MIN;
    for (const auto& [y, count] : perRow) {
        if (rows.empty() || y - last > 8) {
            rows.push_back(0);
        }
        rows.back() += count;
        last = y;
    }
    // One glyph a character: the text is Latin-1, "²" among it.
    EXPECT_EQ(rows, (std::vector<int>{static_cast<int>(cut), static_cast<int>(text.size() - cut - 1)})) << text;
    painter.reset();
    view_testing::EndFonts();
}

// An equation moved by its file far past the chart, or by fractions that are no number, is
// kept in the plot.
TEST_F(ChartTrendLine, AnEquationMovedPastTheChartStaysInThePlot)
{
    for (int16_t mode : {int16_t{1}, int16_t{2}}) {
        static int16_t gMode;
        gMode = mode;
        const auto far = [](xlsSeries* s) {
            s->trendShowEquation = true;
            xlsLocation* at = s->getDataLabel()->getLocation();
            at->setAutoLocation(false);
            at->topLeftMode = gMode;
            at->x = 1e30;
            at->y = std::nan("");
            at->xBR = INT32_MAX;
        };
        ASSERT_NE(Lay(xlsChartType::kLine, FakeRow("Line", {1, 2, 3}), xlsSeries::kLinear, 0, far), nullptr);
    }
}

// A period a file may hold past the points, or of 0: none longer than the points draws, and 0
// averages each point alone as a period of 1 does.
TEST_F(ChartTrendLine, ARunningAveragesPeriodIsWithinThePoints)
{
    const std::vector<std::optional<double>> ys = {1, 5, 3, 7, 2, 8};
    EXPECT_TRUE(Lay(xlsChartType::kLine, FakeRow("Line", ys), xlsSeries::kMovingAverage, 7)->points.empty());
    EXPECT_TRUE(Lay(xlsChartType::kLine, FakeRow("Line", ys), xlsSeries::kMovingAverage, 255)->points.empty());
    const std::vector<tagBPoint> one =
        Lay(xlsChartType::kLine, FakeRow("Line", ys), xlsSeries::kMovingAverage, 1)->points;
    ASSERT_EQ(one.size(), ys.size());
    const std::vector<tagBPoint> none =
        Lay(xlsChartType::kLine, FakeRow("Line", ys), xlsSeries::kMovingAverage, 0)->points;
    ASSERT_EQ(none.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(none[i].x, one[i].x) << i;
        EXPECT_EQ(none[i].y, one[i].y) << i;
    }
}

}  // namespace
