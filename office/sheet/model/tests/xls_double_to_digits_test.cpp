// Digits of numbers: the General texts of the stated cases, fixed decimals, exponent forms
// and fractions, and 100,000 random doubles against Python's '%.15g'.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "base_fixture.h"
#include "sheetmodel/xls_double_to_digits.h"
#include "tools_common/run_command.h"

namespace {

using Digits = base_testing::EngineBase;

std::string DigitsText(const xlsCharBuffer& buffer) { return buffer.toString().latin1(); }

std::string General(double x, int significant = 15)
{
    xlsDoubleToDigits digits;
    xlsCharBuffer out;
    digits.appendDoubleToBuf(x, significant, &out, false);
    return DigitsText(out);
}

TEST_F(Digits, GeneralTexts)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {1e20, "100000000000000000000"},
        {1e21, "1E+21"},
        {1e-19, "0.0000000000000000001"},
        {1e-20, "1E-20"},
        {123.456, "123.456"},
        {-0.5, "-0.5"},
        {1e-11, "0.00000000001"},
        {-1e-11, "-0.00000000001"},
        {0, "0"},
        {2.0 / 3, "0.666666666666667"},
        {1234567890123456789.0, "1234567890123460000"},
        {12345678901234567890123.0, "1.23456789012346E+22"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {0.125, "0.125"},
        {2.5e-7, "0.00000025"},
        {123456789012345.6, "123456789012346"},
        {100, "100"},
        {-1e100, "-1E+100"},
        {1.5e-10, "0.00000000015"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(General(c.x), c.text) << c.x;
    }
    EXPECT_EQ(General(1e5, 3), "100000");
    EXPECT_EQ(General(123456, 3), "123000");
}

TEST_F(Digits, FixedDecimalsAndExponentForms)
{
    xlsDoubleToDigits digits;
    auto text = [&](double x, int significant, int range, bool trim, int minimumInteger) {
        digits.doubleToDigits(x, significant, range, trim, minimumInteger);
        xlsCharBuffer out;
        digits.append(&out, true);
        return DigitsText(out);
    };
    EXPECT_EQ(text(-1234.567, 2, -1, false, 0), "-1234.57");
    EXPECT_EQ(text(-0.001, 2, -1, false, 0), "0.00");  // rounds to zero: no minus sign
    EXPECT_EQ(text(-0.001, 2, -1, true, 0), "0");
    EXPECT_EQ(text(2.5, 0, -1, false, 0), "3");
    EXPECT_EQ(text(12345, 3, 0, false, 1), "1.23E+04");
    EXPECT_EQ(text(12345, 3, 0, false, 3), "123E+02");
    EXPECT_EQ(text(0.00012345, 15, 0, true, 1), "1.2345E-04");
    EXPECT_EQ(text(1e20, 2, -1, false, 0), "100000000000000000000");  // too large for decimals
}

TEST_F(Digits, Fractions)
{
    xlsDoubleToDigits digits;
    digits.getFractionInfo(0.333, false, 1, 0);
    EXPECT_EQ(digits.m_numerator, 1);
    EXPECT_EQ(digits.m_denominator, 3);
    digits.getFractionInfo(0.9999, true, 1, 0);
    EXPECT_EQ(digits.m_wholePart, 1);
    EXPECT_EQ(digits.m_numerator, 0);
    EXPECT_EQ(digits.m_denominator, 1);
    digits.getFractionInfo(-2.375, true, 2, 0);
    EXPECT_TRUE(digits.m_negative);
    EXPECT_EQ(digits.m_wholePart, 2);
    EXPECT_EQ(digits.m_numerator, 3);
    EXPECT_EQ(digits.m_denominator, 8);
    digits.getFractionInfo(1.3, true, 0, 8);
    EXPECT_EQ(digits.m_numerator, 2);
    EXPECT_EQ(digits.m_denominator, 8);
    digits.getFractionInfo(0.3, false, 0, 1);  // a denominator of 1 has no nudge to divide
    EXPECT_EQ(digits.m_numerator, 0);
    EXPECT_EQ(digits.m_denominator, 1);
}

// Doubles of every magnitude: random bits, and the short decimals people type.
TEST_F(Digits, RandomDoublesMatchPythonsFifteenDigits)
{
    std::mt19937_64 random(146);
    std::uniform_int_distribution<int> exponent(-320, 300);
    std::uniform_real_distribution<double> mantissa(1, 10);
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-general_texts.txt";
    {
        std::ofstream lines(path);
        xlsDoubleToDigits digits;
        xlsCharBuffer out;
        for (int i = 0; i < 100000; ++i) {
            double x = mantissa(random) * std::pow(10.0, exponent(random));
            if (i % 2 == 1) {
                x = std::stod(std::to_string(random() % 100000) + "e" + std::to_string(exponent(random) / 10));
            }
            if (i % 3 == 0) {
                x = -x;
            }
            out.clear();
            digits.appendDoubleToBuf(x, &out, false);
            char hex[40];
            std::snprintf(hex, sizeof hex, "%a", x);
            lines << hex << ' ' << DigitsText(out) << '\n';
        }
    }
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_MODEL_TESTS_DIR +
                                           "/general_judge.py < " + path);
    std::remove(path.c_str());
    ASSERT_EQ(judged.exit_code, 0);
    EXPECT_NE(judged.out.find("judged 100000, 0 differ"), std::string::npos) << judged.out;
    std::cout << judged.out;
}

}  // namespace

namespace {

// The denominator search of the fraction formats, one denominator after another: what the
// bounded search must settle on.
double SearchedDenominator(double f, double largest)
{
    double denominator = 1;
    double best = 2146435071;
    for (double q = std::max(1.0, std::floor(1 / f) - 1); q < largest; ++q) {
        double error = std::fabs(std::floor(0.5 + f * q) / q - f);
        if (error < best) {
            best = error;
            denominator = q;
        }
        if (error < 1e-14) {
            break;
        }
    }
    return denominator;
}

// Fractions of up to five-digit denominators agree with the search of every denominator,
// and 15-digit denominators, once searched one by one for minutes, come at once.
TEST_F(Digits, FractionsOfLongDenominatorsAreFound)
{
    std::mt19937_64 random(146);
    std::uniform_real_distribution<double> uniform(0, 1);
    xlsDoubleToDigits digits;
    for (int i = 0; i < 4000; ++i) {
        double f = uniform(random);
        if (i % 4 == 1) {
            f = static_cast<double>(random() % 1000) / static_cast<double>(1 + random() % 1000);
            f -= std::floor(f);
        } else if (i % 4 == 2) {
            f = std::pow(10.0, -uniform(random) * 6);
        }
        int places = 1 + i % 5;
        if (f == 0) {
            continue;
        }
        digits.getFractionInfo(f, false, places, 0);
        double want = SearchedDenominator(f, std::pow(10.0, places));
        ASSERT_EQ(digits.m_numerator == 0 ? 1 : digits.m_denominator, std::floor(f * want + 0.5) == 0 ? 1 : want)
            << std::hexfloat << f << " with " << places;
    }
    for (double x : {1234.5678, 0.1 + 0.2, M_PI, 1.0 / 3 + 1e-12, 1e-14, 0.5 + 1e-15}) {
        digits.getFractionInfo(x, true, 15, 0);
        EXPECT_LT(digits.m_denominator, 1e15) << x;
        EXPECT_LE(std::fabs(digits.m_wholePart + digits.m_numerator / digits.m_denominator - x), 1e-14 + 1e-15 * x)
            << x;
    }
}

}  // namespace
