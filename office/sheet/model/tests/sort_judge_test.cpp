// Tables of numbers, Latin and Korean texts of both cases, empty cells and errors sorted by
// one to three keys both ways: the rows must come in the order LibreOffice Calc's sort gives
// the same table (tests/sort_judge.py), case ignored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_text.h"
#include "book_fixture.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace {

using book_text::FromUtf8;

using book_testing::NewBook;
using SortJudge = base_testing::EngineBase;

struct Case {
    std::vector<int16_t> keys;
    std::vector<std::vector<std::string>> rows;
};

const std::vector<std::string> kMixed = {
    "3", "", "b", "#N/A", "A", "1", "\xea\xb0\x80", "a", "#DIV/0!", "\xeb\x82\x98", "Z", "-2", "B", "0.5", "zebra"};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    std::vector<std::vector<std::string>> column;
    for (const std::string& v : kMixed) {
        column.push_back({v});
    }
    cases.push_back({{1}, column});
    cases.push_back({{-1}, column});
    const std::vector<std::vector<std::string>> table = {
        {"x", "1", "p"}, {"x", "2", "q"},    {"y", "1", "r"},
        {"X", "1", "a"}, {"", "1", "b"},     {"x", "", "c"},
        {"y", "3", "d"}, {"#N/A", "2", "e"}, {"\xea\xb0\x80", "1", "f"},
        {"x", "2", "Q"},
    };
    for (const std::vector<int16_t>& keys : std::vector<std::vector<int16_t>>{{1, -2, 3}, {-1, 2}, {2, -3}, {-3}}) {
        cases.push_back({keys, table});
    }
    return cases;
}

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    return out + "\"";
}

std::string Json(const std::vector<Case>& cases)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < cases.size(); ++i) {
        out << (i > 0 ? "," : "") << "{\"keys\":[";
        for (size_t k = 0; k < cases[i].keys.size(); ++k) {
            out << (k > 0 ? "," : "") << cases[i].keys[k];
        }
        out << "],\"rows\":[";
        for (size_t r = 0; r < cases[i].rows.size(); ++r) {
            out << (r > 0 ? "," : "") << "[";
            for (size_t c = 0; c < cases[i].rows[r].size(); ++c) {
                out << (c > 0 ? "," : "") << Json(cases[i].rows[r][c]);
            }
            out << "]";
        }
        out << "]}";
    }
    out << "]";
    return out.str();
}

// The rows' original numbers in the order our sort leaves them.
std::string OurOrder(const Case& c)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int width = static_cast<int>(c.rows[0].size());
    for (size_t r = 0; r < c.rows.size(); ++r) {
        const int row = static_cast<int>(r);
        for (int col = 0; col < width; ++col) {
            const std::string& value = c.rows[r][static_cast<size_t>(col)];
            if (!value.empty()) {
                EXPECT_EQ(sheet->enter(nullptr, row, col, FromUtf8(value)), 1) << value;
            }
        }
        sheet->setNumber(row, width, row);
    }
    EXPECT_EQ(sheet->sort(0, 0, static_cast<int>(c.rows.size()) - 1, width, true, c.keys.data(),
                          static_cast<int>(c.keys.size())),
              1);
    std::string order;
    for (size_t r = 0; r < c.rows.size(); ++r) {
        order +=
            (r > 0 ? " " : "") + std::to_string(static_cast<int>(sheet->getNumber(static_cast<int>(r), width, false)));
    }
    return order;
}

TEST_F(SortJudge, OrdersAsLibreOfficeSortsThem)
{
    const std::vector<Case> cases = Cases();
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-sort_judge";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    std::ofstream(scratch + "/cases.json") << Json(cases);
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_MODEL_TESTS_DIR +
                                           "/sort_judge.py " + scratch + " " + scratch + "/cases.json");
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream lines(judged.out);
    size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        ASSERT_LT(i, cases.size());
        EXPECT_EQ(OurOrder(cases[i]), line) << "case " << i;
    }
    EXPECT_EQ(i, cases.size());
}

}  // namespace
