#include <gtest/gtest.h>

#include "base_fixture.h"
#include "formula_fixture.h"

using formula_testing::FormulaBook;

using FormulaSmoke = base_testing::EngineBase;
TEST_F(FormulaSmoke, Builds)
{
    FormulaBook b;
    ASSERT_NE(b.engine, nullptr);
    for (const char* f : {"1+2*3",       "2^3^2",       "-2^2",       "-A1^2",     "50%",
                          "\"a\"&\"b\"", "IF(1,2,3)",   "IF(0,2,3)",  "IF(0,2)",   "CHOOSE(2,10,20,30)",
                          "SUM(1,2,3)",  "SUM(A1:A3)",  "1/0",        "0^0",       "(-8)^(1/3)",
                          "#N/A+1/0",    "1/0+#N/A",    "ABS(1)",     "{1,2;3,4}", "SUM({1,2;3,4})",
                          "1=1",         "\"a\"<\"B\"", "A1:B2 C3:D4"}) {
        std::cout << f << " -> " << b.Eval(f) << "\n";
    }
    b.Set("A1", "5");
    b.Set("A2", "=A1*2");
    b.Set("A3", "=A2+A1");
    b.Recalc();
    std::cout << b.Get("A2") << " " << b.Get("A3") << "\n";
}
