// The zoom arithmetic and the standard-library subset against their rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "framework/palCommon.h"

namespace {

TEST(PalZoom, PointsRoundToNearestAndTheInverseTruncates)
{
    tq_tagPOINT p{10, -3};
    EXPECT_EQ(pal_ApplyZoom(150, &p), 1);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, -4) << "-4.5 rounds to -4";
    int32_t v = 15;
    EXPECT_EQ(pal_ApplyZoom(200, &v, true), 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(pal_ApplyZoom(100, &v), 0);
    EXPECT_EQ(pal_ApplyZoom(150, static_cast<int32_t*>(nullptr)), 0);
    int32_t zero = 5;
    pal_ApplyZoom(0, &zero, true);
    EXPECT_EQ(zero, -1);
    tq_tagRECT r{0, 0, 99, 199};
    pal_ApplyZoom(50, &r);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 100);
    uint16_t u = 200;
    pal_ApplyZoom(75, &u);
    EXPECT_EQ(u, 150);
    double d = 3;
    pal_ApplyZoom(150, &d);
    EXPECT_DOUBLE_EQ(d, 4.5);
}

TEST(PalStd, NumbersAndCharacterClasses)
{
    EXPECT_EQ(__pal_IStd_AtoI("  -007x"), -7);
    EXPECT_EQ(__pal_IStd_AtoI(nullptr), 0);
    char buffer[40];
    EXPECT_STREQ(__pal_IStd_ItoA(-1, buffer, 16), "ffffffff");
    EXPECT_STREQ(__pal_IStd_ItoA(-1, buffer, 10), "-1");
    EXPECT_STREQ(__pal_IStd_ItoA(0, buffer, 2), "0");
    EXPECT_STREQ(__pal_IStd_ItoA(INT32_MIN, buffer, 10), "-2147483648");
    EXPECT_EQ(__pal_IStd_ItoA(5, buffer, 37), nullptr);
    EXPECT_EQ(__pal_IStd_AtoFxF("1.5"), 192);
    EXPECT_EQ(__pal_IStd_AtoFxF("-2.25"), -288);
    EXPECT_FLOAT_EQ(__pal_IStd_AtoF(" -12.5e1"), -125.0f);
    EXPECT_TRUE(__pal_IStd_Isdigit('a')) << "the digit test answers as the hexadecimal one";
    EXPECT_TRUE(__pal_IStd_Isspace('\t'));
    EXPECT_FALSE(__pal_IStd_Isspace('a'));
    EXPECT_TRUE(__pal_IStd_Isalpha('Q'));
    EXPECT_FALSE(__pal_IStd_Isalpha(-1));
    EXPECT_FALSE(__pal_IStd_Isprint('a'));
    char text[] = "MiXeD";
    EXPECT_STREQ(__pal_IStd_Strlwr(text), "mixed");
}

int CompareInts(const void* a, const void* b)
{
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(PalStd, SortingAndBinarySearchAgreeWithTheCLibrary)
{
    int values[200];
    int model[200];
    for (int k = 0; k < 200; ++k) {
        values[k] = model[k] = (k * 7919) % 211;
    }
    __pal_IStd_Qsort(values, 200, sizeof(int), CompareInts);
    std::qsort(model, 200, sizeof(int), CompareInts);
    EXPECT_EQ(std::memcmp(values, model, sizeof values), 0);
    const int wanted = model[123];
    const auto* found = static_cast<const int*>(__pal_IStd_BSearch(&wanted, values, 200, sizeof(int), CompareInts));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, wanted);
    const int absent = 500;
    EXPECT_EQ(__pal_IStd_BSearch(&absent, values, 200, sizeof(int), CompareInts), nullptr);
}

}  // namespace
