// The number helpers: rounding and comparing with the tolerance, powers of ten, the file
// byte order of doubles and the point-on-line hit test.
#include <gtest/gtest.h>

#include <cstring>

#include "base_fixture.h"
#include "sheetmodel/xls_math.h"

namespace {

using NumberHelpers = base_testing::EngineBase;

TEST_F(NumberHelpers, RoundHalfAwayFromZeroWithTheTolerance)
{
    struct Case {
        double x;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {2.675, 2, 2.68},    {-2.675, 2, -2.68},        {-2.4, 0, -2},
        {1234.5, -2, 1200},  {1e17, 2, 1e17},           {0.5, 0, 1},
        {-0.5, 0, -1},       {1.005, 2, 1.01},          {1250, -2, 1300},
        {123.456, 1, 123.5}, {4e14 + 0.5, 0, 4e14 + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xlsMath::round(c.x, c.decimals), c.rounded) << c.x << " to " << c.decimals;
    }
    EXPECT_EQ(xlsMath::roundUp(-1.2), -2);
    EXPECT_EQ(xlsMath::roundUp(1.2), 2);
    EXPECT_EQ(xlsMath::roundDown(-1.8), -1);
    EXPECT_EQ(xlsMath::roundUpDown(3.14159, 2, true), 3.15);
    EXPECT_EQ(xlsMath::roundUpDown(1234, -2, false), 1200);
}

TEST_F(NumberHelpers, CompareWithinTheLeftOperandsTolerance)
{
    EXPECT_EQ(xlsMath::compare(1, 1 + 2e-16), 0);
    EXPECT_EQ(xlsMath::compare(1, 1 + 1e-15), -1);
    EXPECT_EQ(xlsMath::compare(1 + 1e-15, 1), 1);
    EXPECT_EQ(xlsMath::compare(0, 1e-300), -1);
    EXPECT_EQ(xlsMath::compare(10, 10.000000000000002), 0);
    EXPECT_EQ(xlsMath::compare(5e14, 5e14 + 0.0625), 0);  // the clamped tolerance of 0.1
    EXPECT_EQ(xlsMath::compare(5e14, 5e14 + 0.125), -1);
    EXPECT_EQ(xlsMath::Fudge(-5e14), -0.0999999999999999);
}

TEST_F(NumberHelpers, PowersOfTenAndDigits)
{
    EXPECT_EQ(xlsMath::pow10(0), 1);
    EXPECT_EQ(xlsMath::pow10(22), 1e22);
    double product = 1;
    for (int i = 0; i < 32; ++i) {
        product *= 10;
    }
    EXPECT_EQ(xlsMath::pow10(32), product);
    EXPECT_EQ(xlsMath::pow10(400), HUGE_VAL);
    EXPECT_EQ(xlsMath::pow10(1.5, 2), 150);
    EXPECT_EQ(xlsMath::pow10(150, -2), 1.5);
    EXPECT_EQ(xlsMath::firstDigit(1), 1);
    EXPECT_EQ(xlsMath::firstDigit(999), 3);
    EXPECT_EQ(xlsMath::firstDigit(0.5), 0);
    EXPECT_EQ(xlsMath::firstDigit(0.005), -2);
    EXPECT_TRUE(xlsMath::isValidNumber(1e308));
    EXPECT_FALSE(xlsMath::isValidNumber(HUGE_VAL));
    EXPECT_EQ(xlsMath::bound(0, 7, 5), 5);
    EXPECT_EQ(xlsMath::bound(0.0, -1.0, 5.0), 0.0);
}

TEST_F(NumberHelpers, DoublesAreLittleEndianInFiles)
{
    uint8_t bytes[10] = {};
    xlsMath::doubleToBytes(1.0, bytes, 1);
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(std::memcmp(bytes + 1, one, 8), 0);
    EXPECT_EQ(xlsMath::bytesToDouble(bytes, 1), 1.0);
    BArray<char> array(9);
    xlsMath::doubleToBytes(-2.5, array, 1);
    EXPECT_EQ(xlsMath::bytesToDouble(array, 1), -2.5);
    EXPECT_EQ(xlsMath::bytesToDouble(array, 2), 0);  // no eight bytes there
}

TEST_F(NumberHelpers, PointOnLine)
{
    EXPECT_TRUE(xlsMath::isPointOnLine(0, 0, 10, 10, 5, 7));
    EXPECT_FALSE(xlsMath::isPointOnLine(0, 0, 10, 10, 5, 9));
    EXPECT_FALSE(xlsMath::isPointOnLine(0, 0, 10, 10, 14, 14));
    EXPECT_TRUE(xlsMath::isPointOnLine(3, 0, 3, 10, 6, 5));
    EXPECT_FALSE(xlsMath::isPointOnLine(3, 0, 3, 10, 7, 5));
    EXPECT_TRUE(xlsMath::isPointOnLine(0, 4, 10, 4, 5, 1, 3));
    EXPECT_NEAR(xlsMath::Sin(90), 1, 1e-15);
    EXPECT_NEAR(xlsMath::Acos(0), 90, 1e-13);
}

}  // namespace
