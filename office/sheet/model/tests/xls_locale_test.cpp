// The fixed locale: built-in formats and their mapping, the country table, names, error
// texts and the sort order.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_locale.h"

namespace {

using Locale = base_testing::EngineBase;

std::string Latin1(const BString& s) { return s.isEmpty() ? std::string() : std::string(s.latin1()); }

TEST_F(Locale, BuiltInFormats)
{
    xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    EXPECT_EQ(locale->getBuiltInFormatCount(), 64);
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(32)), "AM/PM\\ h:mm");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(55)), "yyyy/mm/dd");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(27)), "General");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(42)), "_-\"$\"* #,##0_-;_-\"$\"* \\-#,##0_-;_-\"$\"* \"-\"_-;_-* @_-");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(13)), "#\\ ?\?/??");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(64)), "");
    EXPECT_EQ(Latin1(locale->getBuiltInFormat(-1)), "");
    EXPECT_EQ(locale->getFormatMapping(33), 19);
    EXPECT_EQ(locale->getFormatMapping(30), 30);
    std::string hidden;
    for (int i = 0; i < 64; ++i) {
        hidden += locale->getBuiltInFormatHidden(i) ? 'h' : '.';
    }
    EXPECT_EQ(hidden, std::string(27, '.') + "hhh.hhhhhh" + std::string(13, '.') + std::string(14, 'h'));
    EXPECT_TRUE(locale->isBuiltInCurrencyFormat(44));
    EXPECT_FALSE(locale->isBuiltInCurrencyFormat(9));
    int count = 0;
    const int* toWrite = locale->getFormatsToWrite(&count);
    ASSERT_EQ(count, 12);
    EXPECT_EQ(toWrite[4], 42);
}

// The templates expand, for the locale in effect, to the formats of the table.
TEST_F(Locale, TheTemplatesExpandToTheTable)
{
    const char* const expanded[64] = {
        "General",
        "0",
        "0.00",
        "#,##0",
        "#,##0.00",
        "\"$\"#,##0;\\-\"$\"#,##0",
        "\"$\"#,##0;[Red]\\-\"$\"#,##0",
        "\"$\"#,##0.00;\\-\"$\"#,##0.00",
        "\"$\"#,##0.00;[Red]\\-\"$\"#,##0.00",
        "0%",
        "0.00%",
        "0.00E+00",
        "#\\ ?/?",
        "#\\ ?\?/??",
        "yyyy/mm/dd",
        "d/mmm/yyyy",
        "d/mmm",
        "mmm/yyyy",
        "AM/PM\\ h:mm",
        "AM/PM\\ h:mm:ss",
        "h:mm",
        "h:mm:ss",
        "yyyy/mm/dd\\ h:mm",
        "\\$#,##0_);\\(\\$#,##0\\)",
        "\\$#,##0_);[Red]\\(\\$#,##0\\)",
        "\\$#,##0.00_);\\(\\$#,##0.00\\)",
        "\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)",
        "General",
        "General",
        "General",
        "m\\/d\\/yy",
        "yyyy/mm/dd",
        "AM/PM\\ h:mm",
        "AM/PM\\ h:mm:ss",
        "General",
        "General",
        "General",
        "#,##0;\\-#,##0",
        "#,##0;[Red]\\-#,##0",
        "#,##0.00;\\-#,##0.00",
        "#,##0.00;[Red]\\-#,##0.00",
        "_-* #,##0_-;_-* \\-#,##0_-;_-* \"-\"_-;_-* @_-",
        "_-\"$\"* #,##0_-;_-\"$\"* \\-#,##0_-;_-\"$\"* \"-\"_-;_-* @_-",
        "_-* #,##0.00_-;_-* \\-#,##0.00_-;_-* \"-\"_-;_-* @_-",
        "_-\"$\"* #,##0.00_-;_-\"$\"* \\-#,##0.00_-;_-\"$\"* \"-\"_-;_-* @_-",
        "mm:ss",
        "[h]:mm:ss",
        "mm:ss.0",
        "##0.0E+0",
        "@",
        "General",
        "General",
        "General",
        "General",
        "General",
        "yyyy/mm/dd",
        "yyyy/mm/dd",
        "yyyy/mm/dd",
        "yyyy/mm/dd",
        "General",
        "General",
        "General",
        "General",
        "General",
    };
    xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(Latin1(locale->getBuiltInFormat(i)), expanded[i]) << i;
    }
    EXPECT_EQ(Latin1(xlsLocalInfo::toSpacers(BString("$"))), "_$");
    EXPECT_EQ(Latin1(locale->getCurrencySuffix(false, false)), "_$");
    EXPECT_EQ(Latin1(locale->getCurrencyPrefix(true)), "\"$\"");
}

TEST_F(Locale, CountriesNamesAndErrors)
{
    EXPECT_EQ(Latin1(xlsLocalInfo::getLocaleName(886)), "zh-TW");
    EXPECT_EQ(Latin1(xlsLocalInfo::getLocaleName(7)), "en-US");
    EXPECT_EQ(xlsLocalInfo::LangName2Country(BString("zh-CN")), 86);
    EXPECT_EQ(xlsLocalInfo::LangName2Country(BString("ko")), 1);
    EXPECT_EQ(xlsLocalInfo::LangName2Country(BString("en-GB")), 1);
    EXPECT_EQ(xlsLocalInfo::LangName2Country(BString()), 1);
    xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    EXPECT_EQ(Latin1(locale->getValueErrorText(9)), "#ERROR!");
    EXPECT_EQ(Latin1(locale->getValueErrorText(8)), "#FORMULA!");
    EXPECT_EQ(Latin1(locale->getLongMonthName(9)), "September");
    EXPECT_EQ(Latin1(locale->getShortMonthName(12)), "Dec");
    EXPECT_EQ(Latin1(locale->getLongMonthName(13)), "");
    EXPECT_EQ(Latin1(locale->getLongDayName(0)), "Sunday");
    EXPECT_EQ(Latin1(locale->getShortDayName(6)), "Sat");
    EXPECT_EQ(locale->getDateOrder(), xlsLocalInfo::kYearMonthDay);
    EXPECT_EQ(locale->getDecimalSeparator(), BChar('.'));
    EXPECT_EQ(locale->getArrayRowSeparator(), BChar(';'));
    EXPECT_EQ(Latin1(locale->getCurrencySymbol()), "$");
    EXPECT_FALSE(locale->isMetric());
}

TEST_F(Locale, SortOrderIsByCodeUnits)
{
    const xlsLocalSort* sort = xlsLocalSort::getLocalSort();
    auto cmp = [&](const char* a, const char* b, bool ignoreCase) {
        xlsCharBuffer x{BString(a)};
        xlsCharBuffer y{BString(b)};
        return sort->compare(x.getUnits(), x.getLength(), y.getUnits(), y.getLength(), ignoreCase);
    };
    EXPECT_EQ(cmp("abc", "ABC", true), 0);
    EXPECT_EQ(cmp("abc", "ABC", false), 'a' - 'A');
    EXPECT_EQ(cmp("ab", "abc", true), -1);
    EXPECT_GT(cmp("b", "abc", true), 0);
    EXPECT_EQ(cmp("", "", false), 0);
}

}  // namespace
