// Number formats against two spreadsheets: a grid of codes times values, written as
// =TEXT(value, code) cells and computed by LibreOffice and Gnumeric. The layer's display
// text must equal at least one judge in every row, and both in every row but the listed
// ones, where the rules of the format differ from the judges' (kRuledByTheFormat says why).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_value_format.h"
#include "tools_common/run_command.h"

namespace {

using FormatJudges = base_testing::EngineBase;

const char* const kCodes[] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "#,##0,",
    "#,##0,,",
    "0.00;[Red](0.00)",
    "0.00;[Red]-0.00",
    "0%",
    "0.00%",
    "0.0%",
    "0.00E+00",
    "0.00E-00",
    "0E+0",
    "# ?/?",
    "# ?\?/?\?",
    "# ?/8",
    "# ?\?/16",
    "?/?",
    "h:mm AM/PM",
    "h:mm:ss",
    "[h]:mm:ss",
    "[h]:mm",
    "[mm]:ss",
    "mm:ss",
    "ss.00",
    "mm:ss.0",
    "d-mmm-yyyy",
    "d-mmm",
    "mmm-yy",
    "dddd",
    "ddd",
    "mmmm",
    "yyyy-mm-dd",
    "dd/mm/yyyy",
    "m/d/yy h:mm",
    "\"text \"@",
    "0;-0;\"zero\";@",
    "0.00;(0.00);\"-\";\"t \"@",
    "[>100]0;0",
    "[<=50]0.0;0",
    "[Blue]0",
    "0_);(0)",
    "#,##0.00_);[Red](#,##0.00)",
    "$#,##0.00",
    "\"$\"#,##0",
    "00000",
    "000.000",
    "#.##",
    "#",
    "0.0#",
    "@",
    "#,###.##",
    "0.000%",
    "yyyy",
    "yy",
    "mm/dd",
    "h",
    "[s]",
};

struct Judged {
    double number;
    bool isText;
    const char* text;
};

const Judged kValues[] = {
    {0, false, ""},        {1, false, ""},          {-1, false, ""},      {0.5, false, ""},     {-0.5, false, ""},
    {1234.567, false, ""}, {-1234.567, false, ""},  {0.005, false, ""},   {12345, false, ""},   {1500000, false, ""},
    {3.14159, false, ""},  {2, false, ""},          {1.3, false, ""},     {0.75, false, ""},    {1.5, false, ""},
    {40355, false, ""},    {40355.5625, false, ""}, {36526, false, ""},   {0.123, false, ""},   {100, false, ""},
    {150, false, ""},      {99.5, false, ""},       {1e-5, false, ""},    {1e10, false, ""},    {123456789, false, ""},
    {-2, false, ""},       {0.001, false, ""},      {61, false, ""},      {0.99999, false, ""}, {2.675, false, ""},
    {-0.004, false, ""},   {7, false, ""},          {45.5, false, ""},    {0.25, false, ""},    {1.0 / 3, false, ""},
    {2958465, false, ""},  {12.5, false, ""},       {999.999, false, ""}, {0, true, "abc"},     {0, true, "x y"},
};
// A time that rounds up into the next day, which the elapsed hours once lost.
const Judged kRoundedUp[] = {{0.99999999999, false, ""}};

struct Row {
    std::string code;
    std::string value;
    std::string ours;
    bool dateOrTime;
    bool hasDate;
    bool isNumber;
    double number;
};

// Where the rules of the format give another text than the judges, and why.
struct Ruled {
    const char* rule;
    bool (*applies)(const Row&);
};
const Ruled kRuledByTheFormat[] = {
    {"a date or time format shows 255 '#' for a serial that is no date (below 0 or past 9999)",
     [](const Row& r) { return r.dateOrTime && r.isNumber && (r.number < 0 || r.number >= 2958466); }},
    {"serial 0 is day 0 of January 1900 (the judges count it in December 1899)",
     [](const Row& r) { return r.hasDate && r.isNumber && r.number >= 0 && r.number < 1; }},
    {"a General element shows at most 11 significant digits, plain within a 10-digit window",
     [](const Row& r) { return r.code == "General" && r.isNumber; }},
    {"[s] writes the seconds in General with a '0' before a single character",
     [](const Row& r) { return r.code == "[s]"; }},
    {"a fraction that rounds to zero has no minus, and a blank fixed denominator is as wide as its digits",
     [](const Row& r) { return r.code.find('/') != std::string::npos && r.number < 0 && r.number > -0.01; }},
};

TEST_F(FormatJudges, TextOfEveryCodeAndValue)
{
    std::vector<Row> rows;
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-format_judges";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    const std::string rowsPath = scratch + "/rows.tsv";
    {
        std::ofstream lines(rowsPath);
        for (const char* code : kCodes) {
            xlsValueFormat format;
            xlsCharBuffer text{BString(code)};
            ASSERT_TRUE(format.parse(nullptr, &text, nullptr, 0)) << code;
            std::vector<Judged> values(std::begin(kValues), std::end(kValues));
            values.insert(values.end(), std::begin(kRoundedUp), std::end(kRoundedUp));
            for (const Judged& judged : values) {
                xlsValue value;
                char hex[40];
                std::snprintf(hex, sizeof hex, "%a", judged.number);
                std::string written = judged.isText ? std::string("t:") + judged.text : std::string("n:") + hex;
                if (judged.isText) {
                    value.setText(BString(judged.text));
                } else {
                    value.setValue(judged.number);
                }
                xlsFormatBuffer buffer;
                format.format(nullptr, &value, &buffer);
                lines << rows.size() << '\t' << written << '\t' << code << '\n';
                rows.push_back({code, judged.isText ? judged.text : std::to_string(judged.number),
                                Utf8(buffer.toDisplayString()), format.isDateOrTime(), format.isDate(), !judged.isText,
                                judged.number});
            }
        }
    }
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_MODEL_TESTS_DIR +
                                           "/format_judge.py " + rowsPath + " " + scratch);
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0);
    std::istringstream results(judged.out);
    std::string line;
    size_t seen = 0;
    std::set<const char*> ruledUsed;
    while (std::getline(results, line)) {
        size_t tab1 = line.find('\t');
        size_t tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        size_t index = std::stoul(line.substr(0, tab1));
        ASSERT_LT(index, rows.size());
        std::string libreoffice = line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::string gnumeric = line.substr(tab2 + 1);
        const Row& row = rows[index];
        ++seen;
        bool one = row.ours == libreoffice || row.ours == gnumeric;
        bool both = row.ours == libreoffice && row.ours == gnumeric;
        const Ruled* ruled = nullptr;
        for (const Ruled& r : kRuledByTheFormat) {
            ruled = ruled != nullptr || !r.applies(row) ? ruled : &r;
        }
        if (ruled != nullptr && !both) {
            ruledUsed.insert(ruled->rule);
            continue;
        }
        EXPECT_TRUE(both || (one && libreoffice != gnumeric))
            << "'" << row.code << "' with " << row.value << ": ours '" << row.ours << "', LibreOffice '" << libreoffice
            << "', Gnumeric '" << gnumeric << "'";
    }
    EXPECT_EQ(seen, rows.size());
    EXPECT_EQ(ruledUsed.size(), std::size(kRuledByTheFormat)) << "a listed rule no longer differs from the judges";
}

}  // namespace
