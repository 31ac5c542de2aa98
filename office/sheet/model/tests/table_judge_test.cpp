// A tab-separated table read into a new book, each field typed by the value layer, and its
// display texts written back as CSV: every field must equal what LibreOffice or Gnumeric
// shows for the same file, and both but where a listed rule of theirs differs; where the
// model's own listed rule gives a third text, that text is checked against the judge's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "book_text.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace {

using book_testing::NewBook;
using TableJudges = base_testing::EngineBase;

// Columns: numbers, percentages, dates, times, texts; empty fields among them.
const char* const kTable[][5] = {
    {"1", "12.5%", "2024-03-05", "13:45", "hello"},
    {"-2.25", "50%", "1999-12-31", "9:05:30", "world wide"},
    {"1234567", "0.5%", "2000-02-29", "0:00", ""},
    {"0.1", "", "1900-03-01", "23:59:59", "x"},
    {"1e20", "100%", "2024-1-2", "12:00", ""},
    {"", "-3%", "2010-10-10", "", "a,b"},
    {"3.14159", "250%", "1970-01-01", "6:30", "say \"hi\""},
    {"-0.5", "1.25%", "2099-12-31", "18:00:01", "  padded"},
    {"42", "0%", "", "1:02:03", "TRUE?"},
    {"1000000", "", "1904-02-29", "10:10", "123abc"},
};

struct Field {
    int col;
    std::string source;
    std::string ours;
    std::string libreoffice;
    std::string gnumeric;
};

// Where one judge's own rule gives another text than the model, and why.
struct JudgeRule {
    const char* rule;
    bool (*applies)(const Field&);
};
const JudgeRule kRuledByTheJudge[] = {
    {"Gnumeric's text import gives a percentage no percent format", [](const Field& f) { return f.col == 1; }},
    {"LibreOffice shows a typed time in its long time form with seconds and AM/PM",
     [](const Field& f) { return f.col == 3; }},
    {"Gnumeric writes a negative number with U+2212", [](const Field& f) { return f.source[0] == '-'; }},
    {"LibreOffice shows a number past 11 digits in scientific form with two decimals",
     [](const Field& f) { return f.source == "1e20"; }},
    {"Gnumeric's text import trims the spaces that open a field", [](const Field& f) { return f.source[0] == ' '; }},
};

// Where the model's own rule gives a third text, and the check it must pass instead.
struct ModelRule {
    const char* rule;
    bool (*applies)(const Field&);
    bool (*agrees)(const Field&);
};
const ModelRule kRuledByTheModel[] = {
    {"a whole percentage typed takes the format 0%, as a typed entry does in the binary format's home; "
     "LibreOffice gives every percentage two decimals",
     [](const Field& f) { return f.col == 1 && f.source.find('.') == std::string::npos; },
     [](const Field& f) {
         std::string two = f.libreoffice;
         size_t at = two.find(".00%");
         return at != std::string::npos && two.erase(at, 3) == f.ours;
     }},
};

std::vector<std::string> CsvLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(TableJudges, DisplayTextsOfATypedTable)
{
    std::string table;
    for (const auto& row : kTable) {
        for (int col = 0; col < 5; ++col) {
            table += (col > 0 ? "\t" : "") + std::string(row[col]);
        }
        table += "\n";
    }
    auto book = NewBook();
    book_text::ReadTabSeparated(book->getSheet(0), table);
    std::istringstream csv(book_text::DisplayCsv(book->getSheet(0)));
    std::vector<std::vector<std::string>> ours;
    for (std::string line; std::getline(csv, line);) {
        ours.push_back(CsvLine(line));
    }
    ASSERT_EQ(ours.size(), std::size(kTable));

    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-table_judges";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    const std::string path = scratch + "/input.tsv";
    std::ofstream(path) << table;
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_MODEL_TESTS_DIR +
                                           "/table_judge.py " + path + " " + scratch + "/work");
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream results(judged.out);
    std::set<const char*> rulesUsed;
    size_t seen = 0;
    for (std::string line; std::getline(results, line); ++seen) {
        std::vector<std::string> parts;
        std::istringstream split(line);
        for (std::string part; std::getline(split, part, '\t');) {
            parts.push_back(part);
        }
        parts.resize(4);
        size_t row = std::stoul(parts[0]);
        int col = std::stoi(parts[1]);
        ASSERT_LT(row, ours.size());
        Field field{col, kTable[row][col], col < static_cast<int>(ours[row].size()) ? ours[row][col] : "", parts[2],
                    parts[3]};
        std::string where = "row " + parts[0] + " column " + parts[1] + " '" + field.source + "': ours '" + field.ours +
                            "', LibreOffice '" + field.libreoffice + "', Gnumeric '" + field.gnumeric + "'";
        const ModelRule* own = nullptr;
        for (const ModelRule& r : kRuledByTheModel) {
            if (own == nullptr && r.applies(field)) {
                own = &r;
            }
        }
        if (own != nullptr && field.ours != field.libreoffice && field.ours != field.gnumeric) {
            EXPECT_TRUE(own->agrees(field)) << own->rule << ": " << where;
            rulesUsed.insert(own->rule);
            continue;
        }
        EXPECT_TRUE(field.ours == field.libreoffice || field.ours == field.gnumeric) << where;
        if (field.ours == field.libreoffice && field.ours == field.gnumeric) {
            continue;
        }
        const JudgeRule* rule = nullptr;
        for (const JudgeRule& r : kRuledByTheJudge) {
            if (rule == nullptr && r.applies(field)) {
                rule = &r;
            }
        }
        EXPECT_NE(rule, nullptr) << "the judges differ with no rule: " << where;
        if (rule != nullptr) {
            rulesUsed.insert(rule->rule);
        }
    }
    EXPECT_EQ(seen, std::size(kTable) * 5);
    for (const JudgeRule& r : kRuledByTheJudge) {
        EXPECT_EQ(rulesUsed.count(r.rule), 1u) << "a rule no field needs: " << r.rule;
    }
    for (const ModelRule& r : kRuledByTheModel) {
        EXPECT_EQ(rulesUsed.count(r.rule), 1u) << "a rule no field needs: " << r.rule;
    }
}

TEST_F(TableJudges, TheDumpListsSheetsRunsAndCells)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    book_text::ReadTabSeparated(sheet, "7\t25%\nword\n");
    sheet->setRowHeight(3, 4, 450, false, false);
    sheet->addMergeCell(new xlsMergedCells(5, 0, 5, 1));
    sheet->sortMergedCells();
    std::string dump = book_text::DumpBook(book.get());
    for (const char* expected : {"sheet 0 \"Sheet1\"", "3-4 size 450 xf 15", "merged A6:B6",
                                 "A1 number \"7\" xf 15 font 0 (Times New Roman 200)", "B1 number \"25%\"",
                                 "format 9 \"0%\"", "A2 text \"word\""}) {
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    }
}

}  // namespace
