// Trend lines laid out over their parent's points against the parent's axes: a running average
// point by point, the fitted kinds along evenly spaced abscissae (or the categories), drawn as
// a polyline or a spline with their equation beside the last point.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_series_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_window_dc.h"
#include "xls_chart_number.h"
#include "xls_chart_pixels.h"

namespace {

using xlsChartPixels::FractionOf;

constexpr int kSplineSteps = 8;
constexpr double kSplineTension = 0.8;
constexpr double kZero = 1e-9;
// The label's own text gives way to the equation while this flag is set.
constexpr int16_t kEquationText = 0x40;
constexpr int kLabelWidthPercent = 75;
constexpr int32_t kAutoLineTwips = 20;

// What a fit of the kind is asked of the regression: a linear fit is a polynomial of order 1.
int FitKind(int kind) { return kind == xlsSeries::kLinear ? xlsSeries::kPolynomial : kind; }

double Polynomial(double a, const std::vector<double>& c, double intercept)
{
    double y = 0;
    for (double coefficient : c) {
        y = y * a + coefficient;
    }
    return y * a + intercept;
}

// The fitted ordinate at the abscissa.
double Fitted(int kind, double a, const std::vector<double>& c, double intercept)
{
    if (kind == xlsSeries::kPolynomial || kind == xlsSeries::kLinear) {
        return Polynomial(a, c, intercept);
    }
    return xlsSeries::computeFunction(kind, a, c.data(), intercept);
}

// The coefficient of determination of the fit, of the logarithms where the fit was made on
// them (exponential and power fits), as the worksheet's LINEST reports it.
double RSquared(int kind, const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& c,
                double intercept)
{
    const bool logs = kind == xlsSeries::kExponential || kind == xlsSeries::kPower;
    const auto observed = [&](size_t i) { return logs ? std::log(ys[i]) : ys[i]; };
    const auto model = [&](size_t i) {
        const double y = Fitted(kind, xs[i], c, intercept);
        return logs ? std::log(y) : y;
    };
    double mean = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        mean += observed(i);
    }
    mean /= static_cast<double>(ys.size());
    double residual = 0;
    double spread = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        residual += (observed(i) - model(i)) * (observed(i) - model(i));
        spread += (observed(i) - mean) * (observed(i) - mean);
    }
    return spread > 0 ? 1 - residual / spread : 1;
}

// The value cut towards zero to the decimals a power of ten keeps. Past 2^53 of them it has
// no decimals left to cut, and a value that is not finite stays as it is.
double CutToDecimals(double value, double scale)
{
    constexpr double kWholeDigits = 9007199254740992.0;
    const double scaled = value * scale;
    return std::fabs(scaled) < kWholeDigits ? static_cast<double>(static_cast<int64_t>(scaled)) / scale : value;
}

// A coefficient as the equation shows it: cut to three decimals, as a general number.
void AppendCoefficient(xlsFormatBuffer* buffer, double value)
{
    AppendChartNumber(nullptr, CutToDecimals(value, 1000), buffer);
}

void AppendText(xlsFormatBuffer* buffer, const char* text) { buffer->append(BString(text)); }

// "+" before a positive term that follows another, then the number.
void AppendConstant(xlsFormatBuffer* buffer, double value)
{
    if (std::fabs(value) <= kZero) {
        return;
    }
    if (value > 0) {
        AppendText(buffer, "+");
    }
    AppendCoefficient(buffer, value);
}

}  // namespace

bool xlsTrendLineInfo::isPaintable() const
{
    return series != nullptr && series->isTrendLine && series->getParent() != nullptr;
}

void xlsTrendLineInfo::init(xlsSeries* bound)
{
    xlsSeries* parent = bound != nullptr && bound->isTrendLine ? bound->getParent() : nullptr;
    if (parent == nullptr) {
        pointInfos.clear();
    }
    xlsSeriesInfo::init(parent);
    series = bound;
}

bool xlsSeriesInfo::layoutTrendLine(xlsWindowDC* /*dc*/)
{
    points.clear();
    xlsSeries* parent = series != nullptr ? series->getParent() : nullptr;
    auto* plotLayout = painter != nullptr ? dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo()) : nullptr;
    const xlsAxisInfo* x = plotLayout != nullptr && parent != nullptr ? plotLayout->getXInfo4Series(parent) : nullptr;
    const xlsAxisInfo* y = plotLayout != nullptr && parent != nullptr ? plotLayout->getYInfo4Series(parent) : nullptr;
    if (x == nullptr || y == nullptr) {
        return true;
    }
    const int n = getSize();
    const bool byValue = x->isValueAxis;
    std::vector<double> xs(static_cast<size_t>(n));
    std::vector<double> ys(static_cast<size_t>(n));
    std::vector<int32_t> across(static_cast<size_t>(n));
    trendXMax = trendXMin = byValue && n > 0 && getDataPoint(0) != nullptr ? getDataPoint(0)->getXValue() : 1.0;
    for (int i = 0; i < n; ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        const auto k = static_cast<size_t>(i);
        xs[k] = byValue ? point->getXValue() : getDataPointCatIndex(i) + 1;
        ys[k] = point->getYValue();
        across[k] = byValue ? x->getPointOfValue(xs[k]) : x->getCrossingPointOfCategory(getDataPointCatIndex(i));
        trendXMax = std::max(trendXMax, xs[k]);
        trendXMin = std::min(trendXMin, xs[k]);
    }
    const int kind = series->trendKind;
    if (kind == xlsSeries::kMovingAverage) {
        const int period = std::max<int>(series->trendOrder, 1);
        if (period > n) {
            return true;
        }
        double sum = 0;
        points.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            sum += ys[static_cast<size_t>(i)];
            if (i >= period) {
                sum -= ys[static_cast<size_t>(i - period)];
            }
            if (i >= period - 1) {
                points[static_cast<size_t>(i)] = {across[static_cast<size_t>(i)], y->getPointOfValue(sum / period)};
            }
        }
        std::fill(points.begin(), points.begin() + (period - 1), points[static_cast<size_t>(period - 1)]);
        return true;
    }
    // One point gives no step between abscissae, and nothing to fit.
    if (n < 2) {
        return true;
    }
    const int order = kind == xlsSeries::kLinear ? 1 : series->trendOrder;
    if (!series->getTrendFuncCoefficient(ys, xs, FitKind(kind), order, trendIntercept, trendCoefficients)) {
        trendCoefficients.clear();
        return true;
    }
    trendRSquared = RSquared(kind, xs, ys, trendCoefficients, trendIntercept);
    const double step = (trendXMax - trendXMin) / (n - 1);
    const bool widens = kind != xlsSeries::kPolynomial;
    xlsValueScale* scale = const_cast<xlsAxisInfo*>(y)->getValScale();
    bool settled = true;
    for (int i = 0; i < n; ++i) {
        const double a = byValue ? trendXMin + i * step : xs[static_cast<size_t>(i)];
        const double fitted = Fitted(kind, a, trendCoefficients, trendIntercept);
        // A fit that overflows (an exponential's far end) has no place on the axis.
        if (!std::isfinite(fitted)) {
            continue;
        }
        if (widens && scale != nullptr && fitted > scale->getMaximum()) {
            scale->setMaximum(fitted);
            settled = false;
        } else if (widens && scale != nullptr && fitted < scale->getMinimum()) {
            scale->setMinimum(fitted);
            settled = false;
        }
        points.push_back(
            {byValue ? x->getPointOfValue(a) : across[static_cast<size_t>(i)], y->getPointOfValue(fitted)});
    }
    return settled;
}

void xlsSeriesInfo::drawTrendLine(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || series == nullptr || series->getParent() == nullptr || points.empty()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    xlsPen& pen = dc->getLineStyle();
    // An automatic pen of a filled type draws no line: a trend line is a line all the same.
    if (pen.getStyle() == xlsPen::kNoLine && series->getBackDrop() != nullptr &&
        series->getBackDrop()->getPen()->isAuto()) {
        pen.set(xlsPen::kSolid, pen.getColor(), kAutoLineTwips, true);
    }
    const auto count = static_cast<int32_t>(points.size());
    if (series->trendKind == xlsSeries::kMovingAverage) {
        for (int32_t i = 1; i < count; ++i) {
            dc->drawLine(points[static_cast<size_t>(i - 1)].x, points[static_cast<size_t>(i - 1)].y,
                         points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y);
        }
        return;
    }
    dc->drawspline(points.data(), count, kSplineSteps, kSplineTension);
    if (series->trendShowEquation || series->trendShowRSquared) {
        drawTrendLabel(dc);
    }
}

void xlsSeriesInfo::drawTrendLabel(xlsWindowDC* dc)
{
    xlsDataLabel* label = series->getDataLabel();
    if (label == nullptr) {
        return;
    }
    xlsFormatBuffer text;
    if ((label->showFlags & kEquationText) != 0 || label->text.isEmpty()) {
        trendLabel2Buffer(&text);
    } else {
        text.append(label->text);
    }
    const tagBPoint last = points.back();
    xlsRectangle rect(last.x, last.y, 1, 1);
    // Measured by the face that draws it: a narrower measure would cut its lines.
    painter->size2DrawnText(dc, &rect, &text, label, kLabelWidthPercent);
    const xlsLocation& at = *label->getLocation();
    const int32_t chartW = painter->m_width;
    const int32_t chartH = painter->m_height;
    if (!at.isAutoLocation() && at.topLeftMode == 1) {
        // The stored width is in 1/4000 of the chart: taken back to pixels before it moves the label.
        rect.m_x += FractionOf(chartW, at.x) - xlsChartPixels::Near(int64_t{at.xBR} * chartW / 4000);
        rect.m_y += FractionOf(chartH, at.y);
    } else if (!at.isAutoLocation()) {
        rect.m_x = painter->m_x + FractionOf(chartW, at.x);
        rect.m_y = painter->m_y + FractionOf(chartH, at.y);
    }
    const xlsPlotInfo* plot = painter->getPlotInfo();
    rect.m_x = std::min(std::max(rect.m_x, plot->m_x), plot->right() - rect.m_width);
    rect.m_y = std::max(plot->m_y, std::min(rect.m_y, plot->bottom() - rect.m_height));
    syncTrendLabelColour(label);
    xlsLocationInfo::drawFrame(dc, label, rect.m_x, rect.m_y, rect.m_width, rect.m_height);
    // Broken where the text breaks (the equation, then R squared) and where its box ends.
    painter->drawText(dc, &text, label, &rect, xlsWindowDC::kWrap, 0);
}

void xlsSeriesInfo::syncTrendLabelColour(xlsDataLabel* label) const
{
    // The workbook's font of the label may have been recoloured since the chart was read.
    const xlsChartChart* chart = painter->getChart();
    xlsDataSource* source = chart != nullptr ? chart->getDataSource() : nullptr;
    const xlsFont* font = source != nullptr ? source->getFont(label->getFontIndex()) : nullptr;
    if (font != nullptr && label->getFontColorIndex() != font->m_colour) {
        label->setFontColorIndex(font->m_colour);
    }
}

void xlsSeriesInfo::trendLabel2Buffer(xlsFormatBuffer* buffer) const
{
    if (series->trendShowEquation) {
        function2Buffer(buffer);
    }
    if (series->trendShowRSquared && !trendCoefficients.empty()) {
        if (series->trendShowEquation) {
            buffer->append(BChar('\n'));
        }
        AppendText(buffer, "R");
        buffer->append(BChar(0x00B2));
        AppendText(buffer, "=");
        AppendChartNumber(nullptr, CutToDecimals(trendRSquared, 10000), buffer);
    }
}

void xlsSeriesInfo::function2Buffer(xlsFormatBuffer* buffer) const
{
    AppendText(buffer, "y=");
    if (series == nullptr || trendCoefficients.empty()) {
        return;
    }
    const double c = trendCoefficients[0];
    const double b = trendIntercept;
    switch (series->trendKind) {
        case xlsSeries::kPolynomial: {
            const auto order = static_cast<int>(trendCoefficients.size());
            bool written = false;
            for (int k = 0; k < order; ++k) {
                const double coefficient = trendCoefficients[static_cast<size_t>(k)];
                if (std::fabs(coefficient) <= kZero) {
                    continue;
                }
                if (written && coefficient > 0) {
                    AppendText(buffer, "+");
                }
                AppendCoefficient(buffer, coefficient);
                AppendText(buffer, "*x");
                if (order - k != 1) {
                    AppendText(buffer, "^");
                    buffer->append(order - k);
                }
                written = true;
            }
            AppendConstant(buffer, b);
            break;
        }
        case xlsSeries::kExponential:
            AppendCoefficient(buffer, c);
            AppendText(buffer, "*e^(");
            AppendCoefficient(buffer, b);
            AppendText(buffer, "x)");
            break;
        case xlsSeries::kLogarithmic:
            AppendCoefficient(buffer, c);
            AppendText(buffer, "*ln(x)");
            AppendConstant(buffer, b);
            break;
        case xlsSeries::kPower:
            AppendCoefficient(buffer, c);
            AppendText(buffer, "*x^");
            AppendCoefficient(buffer, b);
            break;
        case xlsSeries::kLinear:
            AppendCoefficient(buffer, c);
            AppendText(buffer, "*x");
            if (b > 0) {
                AppendText(buffer, "+");
            }
            AppendCoefficient(buffer, b);
            break;
        default: break;
    }
}

int xlsTrendLineInfo::getType() const { return series != nullptr ? series->seriesType : -1; }
