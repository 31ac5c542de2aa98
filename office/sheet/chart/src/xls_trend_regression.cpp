// The coefficients of a trend line, fitted by the worksheet's own regression functions:
// the formulas are given the points as array constants and evaluated on the chart's sheet.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value.h"

namespace {
// Array formulas, so that the power operator takes the constants element by element.
constexpr int kParseOptions = 2 | 4;

// The values as a one-column array constant, each with every digit it needs to read back.
std::string Column(const std::vector<double>& values)
{
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", values[i]);
        text += (i == 0 ? "" : ";");
        text += number;
    }
    return text + "}";
}

// LN of every value as a constant: the worksheet's LN takes one value, not an array
// element by element. A value that is not positive has no logarithm, and then no fit.
std::optional<std::string> LogColumn(const std::vector<double>& values)
{
    std::vector<double> logs;
    for (double v : values) {
        if (!(v > 0)) {
            return std::nullopt;
        }
        logs.push_back(std::log(v));
    }
    return Column(logs);
}

// 1, 2, ..., n as a one-row array constant: the powers of a polynomial fit.
std::string Powers(int n)
{
    std::string text = "{";
    for (int i = 1; i <= n; ++i) {
        text += (i == 1 ? "" : ",") + std::to_string(i);
    }
    return text + "}";
}

class Evaluator {
public:
    explicit Evaluator(xlsSheet* sheet)
        : m_sheet(sheet),
          m_book(sheet != nullptr ? sheet->getBook() : nullptr),
          m_engine(m_book != nullptr ? m_book->getCalcEngine() : nullptr)
    {}
    bool ready() const { return m_engine != nullptr; }
    // The formula's number; none when it does not parse or gives no number.
    std::optional<double> number(const std::string& text) const
    {
        std::unique_ptr<xlsCalcFormula> formula(m_engine->parse(m_book, BString(text.c_str()), 0, 0, kParseOptions));
        xlsValue result;
        if (formula == nullptr || !m_engine->evaluateFormula(formula.get(), m_sheet, 0, 0, &result) ||
            !result.isNumber()) {
            return std::nullopt;
        }
        return result.getNumber();
    }

private:
    xlsSheet* m_sheet;
    xlsBook* m_book;
    xlsCalcEngine* m_engine;
};

// Takes every result or none.
bool Store(std::optional<double> value, double& into)
{
    if (!value) {
        return false;
    }
    into = *value;
    return true;
}
}  // namespace

bool xlsSeries::getTrendFuncCoefficient(const std::vector<double>& ys, const std::vector<double>& xs, int kind,
                                        int order, double& intercept, std::vector<double>& coefficients) const
{
    const Evaluator engine(getChart()->getSheet());
    if (!engine.ready() || ys.empty() || ys.size() != xs.size()) {
        return false;
    }
    const std::string y = Column(ys);
    const std::string x = Column(xs);
    const auto linest = [](const std::string& known, const std::string& by, int column) {
        return "INDEX(LINEST(" + known + "," + by + "),1," + std::to_string(column) + ")";
    };
    const std::optional<std::string> lnY = kind == kExponential || kind == kPower ? LogColumn(ys) : std::nullopt;
    const std::optional<std::string> lnX = kind == kLogarithmic || kind == kPower ? LogColumn(xs) : std::nullopt;
    double c0 = 0;
    switch (kind) {
        case kPolynomial:
            if (order <= 1) {
                coefficients.assign(1, 0);
                return Store(engine.number("SLOPE(" + y + "," + x + ")"), coefficients[0]) &&
                       Store(engine.number("INTERCEPT(" + y + "," + x + ")"), intercept);
            }
            coefficients.assign(static_cast<size_t>(order), 0);
            for (int i = 1; i <= order; ++i) {
                if (!Store(engine.number(linest(y, x + "^" + Powers(order), i)),
                           coefficients[static_cast<size_t>(i) - 1])) {
                    return false;
                }
            }
            return Store(engine.number(linest(y, x + "^" + Powers(order), order + 1)), intercept);
        case kExponential:
            if (!lnY || !Store(engine.number("EXP(" + linest(*lnY, x, 2) + ")"), c0)) {
                return false;
            }
            coefficients.assign(1, c0);
            return Store(engine.number(linest(*lnY, x, 1)), intercept);
        case kLogarithmic:
            if (!lnX || !Store(engine.number(linest(y, *lnX, 1)), c0)) {
                return false;
            }
            coefficients.assign(1, c0);
            return Store(engine.number(linest(y, *lnX, 2)), intercept);
        case kPower:
            if (!lnY || !lnX || !Store(engine.number("EXP(" + linest(*lnY, *lnX, 2) + ")"), c0)) {
                return false;
            }
            coefficients.assign(1, c0);
            return Store(engine.number(linest(*lnY, *lnX, 1)), intercept);
        default: return false;
    }
}
