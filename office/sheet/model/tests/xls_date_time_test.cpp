// Serial dates against Python's datetime (every day of the system in a full run, a sample
// in CI), fields to serials and back, times with their rounding, and typed dates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "base_fixture.h"
#include "sheetmodel/xls_date_time.h"
#include "testing/case_sample.h"
#include "tools_common/run_command.h"

namespace {

using DateTime = base_testing::EngineBase;

struct Fields {
    int year;
    int month;
    int day;
    int weekday;
};

Fields DateOf(double serial)
{
    xlsDateTime date;
    EXPECT_TRUE(date.numberToDate(serial)) << serial;
    return {date.m_year, date.m_month, date.m_day, date.m_weekday};
}

TEST_F(DateTime, StatedSerials)
{
    const struct {
        double serial;
        Fields fields;
    } cases[] = {
        {0, {1900, 1, 0, 7}},         {1, {1900, 1, 1, 1}},         {59, {1900, 2, 28, 3}},
        {60, {1900, 2, 29, 4}},       {61, {1900, 3, 1, 5}},        {36526, {2000, 1, 1, 7}},
        {2958465, {9999, 12, 31, 6}}, {40355.75, {2010, 6, 26, 7}}, {73110, {2100, 3, 1, 2}},
    };
    for (const auto& c : cases) {
        Fields got = DateOf(c.serial);
        EXPECT_EQ(got.year, c.fields.year) << c.serial;
        EXPECT_EQ(got.month, c.fields.month) << c.serial;
        EXPECT_EQ(got.day, c.fields.day) << c.serial;
        EXPECT_EQ(got.weekday, c.fields.weekday) << c.serial;
    }
    xlsDateTime date;
    EXPECT_FALSE(date.numberToDate(-1));
    EXPECT_FALSE(date.numberToDate(2958466));
    EXPECT_FALSE(date.numberToDate(NAN));
}

TEST_F(DateTime, FieldsToSerials)
{
    const struct {
        int month;
        int day;
        int year;
        double serial;  // -1: refused
    } cases[] = {
        {13, 1, 2009, 40179},  // January 2010
        {0, 1, 2010, 40148},   // December 2009
        {2, 31, 2009, 39875},  // 3 March
        {2, 31, 2008, 39509},  // 2 March in a leap year
        {1, 1, 10000, -1},    {1, 1, 1899, -1},    {12, 31, 9999, 2958465},
        {13, 1, 9999, -1},    {-11, 1, 1900, -1},  {1, 1, 0, 1},  // 1900
        {1, 0, 1900, 0},      {3, 1, 2100, 73110}, {3, 1, 2400, 182683},
    };
    for (const auto& c : cases) {
        xlsDateTime date;
        date.setDate(c.month, c.day, c.year);
        EXPECT_EQ(date.dateToNumber(), c.serial >= 0) << c.month << "/" << c.day << "/" << c.year;
        if (c.serial >= 0) {
            EXPECT_EQ(date.m_serial, c.serial) << c.month << "/" << c.day << "/" << c.year;
        }
    }
    xlsDateTime time;
    time.setTime(12, 0, 0, 0);
    ASSERT_TRUE(time.dateTimeToNumber());
    EXPECT_EQ(time.m_serial, 0.5);
    time.setTime(-1, 0, 0, 0);
    EXPECT_FALSE(time.timeToNumber());
}

TEST_F(DateTime, TimesRoundToTheirPrecision)
{
    xlsDateTime date;
    ASSERT_TRUE(date.numberToDateTime(0.99999999, 0));
    EXPECT_EQ(date.m_day, 1);  // the next day
    EXPECT_EQ(date.m_hour, 0);
    EXPECT_EQ(date.m_minute, 0);
    EXPECT_EQ(date.m_second, 0);
    EXPECT_EQ(date.m_serial, 1);  // the day the fields show
    EXPECT_EQ(date.getTotalHours(), 24);
    ASSERT_TRUE(date.numberToTime(1.99999999, 0));
    EXPECT_EQ(date.getTotalMinutes(), 2880);
    ASSERT_TRUE(date.numberToDateTime(0.99999999, 3));
    EXPECT_EQ(date.m_serial, 0.99999999);
    EXPECT_EQ(date.m_day, 0);
    EXPECT_EQ(date.m_hour, 23);
    EXPECT_EQ(date.m_minute, 59);
    EXPECT_EQ(date.m_second, 59);
    EXPECT_EQ(date.m_fraction, 999);
    ASSERT_TRUE(date.numberToTime(1.5 + 0.25 / 86400, 1));
    EXPECT_EQ(date.m_hour, 12);
    EXPECT_EQ(date.m_fraction, 3);  // tenths, 0.25 s rounded half up
    EXPECT_EQ(date.m_hour12, 12);
    EXPECT_EQ(date.getTotalHours(), 36);
    EXPECT_EQ(date.getTotalMinutes(), 2160);
    date.numberToDateTime(40355.5625, 0);
    EXPECT_EQ(date.m_hour, 13);
    EXPECT_EQ(date.m_hour12, 1);
    EXPECT_EQ(date.m_minute, 30);
    EXPECT_EQ(date.getDayOfYear(), 177);
    ASSERT_TRUE(date.numberToDateTime(2958465.5, 0));
    EXPECT_EQ(date.getTotalMinutes(), int64_t{2958465} * 1440 + 720);  // past the int range
}

TEST_F(DateTime, Calendar)
{
    EXPECT_TRUE(xlsDateTime::isLeapYear(1900));
    EXPECT_FALSE(xlsDateTime::isLeapYear(2100));
    EXPECT_TRUE(xlsDateTime::isLeapYear(2000));
    EXPECT_EQ(xlsDateTime::getDaysInMonth(2, 1900), 29);
    EXPECT_EQ(xlsDateTime::getDaysInMonth(2, 1901), 28);
    EXPECT_EQ(xlsDateTime::fixYear(99), 1999);
    EXPECT_EQ(xlsDateTime::fixYear(100), 100);
    EXPECT_TRUE(xlsDateTime::isLeapCentury(19));
    EXPECT_FALSE(xlsDateTime::isLeapCentury(21));
}

// Days convert to fields and back, and the fields are Python's: runs of 101 days spread over
// the system in CI (the first run holds serials 0 to 100, 60 among them, and the last ends
// on 31 December 9999), every day with VORN_EVERY_CASE=SerialDates.
TEST_F(DateTime, SerialDates)
{
    constexpr size_t kDays = 2958466;
    constexpr size_t kRun = 101;
    constexpr size_t kRuns = (kDays + kRun - 1) / kRun;
    const case_sample::Sample sample("SerialDates", kRuns, 97, {0, 36526 / kRun, 73110 / kRun, kRuns - 1});
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-serial_dates.txt";
    std::ofstream lines(path);
    xlsDateTime date;
    size_t days = 0;
    for (size_t run : sample.cases()) {
        for (size_t serial = run * kRun; serial < std::min(kDays, (run + 1) * kRun); ++serial, ++days) {
            ASSERT_TRUE(date.numberToDate(static_cast<double>(serial)));
            ASSERT_TRUE(date.dateToNumber()) << serial;
            ASSERT_EQ(date.m_serial, static_cast<double>(serial));
            lines << serial << ' ' << date.m_year << ' ' << date.m_month << ' ' << date.m_day << ' ' << date.m_weekday
                  << '\n';
        }
    }
    lines.close();
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_MODEL_TESTS_DIR +
                                           "/serial_date_judge.py < " + path);
    std::remove(path.c_str());
    ASSERT_EQ(judged.exit_code, 0);
    EXPECT_NE(judged.out.find(", 0 differ"), std::string::npos) << judged.out;
    EXPECT_NE(judged.out.find("judged " + std::to_string(days) + ","), std::string::npos) << judged.out;
}

struct Typed {
    const char* text;
    int formatCode;  // 0: refused
    int year;
    int month;
    int day;
    int hour;
    int minute;
};

TEST_F(DateTime, TypedDates)
{
    xlsDateTime now;
    now.getDate();
    const int thisYear = now.m_year;
    const Typed cases[] = {
        {"2010-6-26", 8, 2010, 6, 26, 0, 0},
        {"2010/06/26 13:05", 16, 2010, 6, 26, 13, 5},
        {"2010-6-26 1:05:07 PM", 16, 2010, 6, 26, 13, 5},
        {"26-Jun-2010", 10, 2010, 6, 26, 0, 0},
        {"26-JUNE-2010", 10, 2010, 6, 26, 0, 0},
        {"26-Ju-2010", 0, 0, 0, 0, 0, 0},
        {"26-Junes-2010", 0, 0, 0, 0, 0, 0},
        {"26-Jun", 11, thisYear, 6, 26, 0, 0},
        {"Sept-99", 12, 1999, 9, 1, 0, 0},
        {"Jun 26, 2010", 17, 2010, 6, 26, 0, 0},
        {"10:30 PM", 9, 0, 0, 0, 22, 30},
        {"12:15 AM", 9, 0, 0, 0, 0, 15},
        {"13:00 PM", 0, 0, 0, 0, 0, 0},
        {"25:00", 14, 0, 0, 0, 1, 0},
        {"1:02:03", 15, 0, 0, 0, 1, 2},
        {"1:02:03 p", 13, 0, 0, 0, 13, 2},
        {"7 pm", 9, 0, 0, 0, 19, 0},
        {"2/29", 19, 2029, 2, 1, 0, 0},
        {"6-26", 18, thisYear, 6, 26, 0, 0},
        {"2008-2-29", 8, 2008, 2, 29, 0, 0},
        {"2009-2-29", 0, 0, 0, 0, 0, 0},
        {"2010-6-31", 0, 0, 0, 0, 0, 0},
        {"  2010-6-26  ", 8, 2010, 6, 26, 0, 0},
        {"2010-6-26x", 0, 0, 0, 0, 0, 0},
        {"1:60", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
        {"99999999999-1-1", 0, 0, 0, 0, 0, 0},
    };
    for (const Typed& c : cases) {
        xlsDateTime date;
        int16_t code = -1;
        bool read = date.stringToDateTime(xlsCharBuffer(BString(c.text)), &code);
        ASSERT_EQ(read, c.formatCode != 0) << c.text;
        if (!read) {
            continue;
        }
        EXPECT_EQ(code, c.formatCode) << c.text;
        EXPECT_EQ(date.m_year, c.year) << c.text;
        EXPECT_EQ(date.m_month, c.month) << c.text;
        EXPECT_EQ(date.m_day, c.day) << c.text;
        EXPECT_EQ(date.m_hour, c.hour) << c.text;
        EXPECT_EQ(date.m_minute, c.minute) << c.text;
    }
    xlsDateTime time;
    ASSERT_TRUE(time.stringToDateTime(xlsCharBuffer(BString("18:00")), nullptr));
    EXPECT_EQ(time.m_serial, 0.75);  // a time alone is the fraction alone
    ASSERT_TRUE(time.stringToDateTime(xlsCharBuffer(BString("1:02:03.25")), nullptr));
    EXPECT_EQ(time.m_fraction, 250);
}

}  // namespace
