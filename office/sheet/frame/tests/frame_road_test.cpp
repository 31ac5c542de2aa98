// The user's road end to end: keys typed into the frame's sheet window, rows inserted and
// deleted through the frame's undo records, three sheets edited at once, then the frame's
// save; LibreOffice recalculates the saved file and must show what our engine shows, xlrd
// must read the same formula results, and our reader must get the array formula back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "biff_fixture.h"
#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "saving_frame_fixture.h"
#include "engine/print_and_save.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_book_save.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace frame_cell_edit {

class FrameRoad : public SavingFrame {
protected:
    // What LibreOffice would show of our book, in the judge's lines: every cell that shows
    // something, marked when it starts an array formula.
    std::vector<std::string> OurLines()
    {
        std::vector<std::string> lines;
        xlsBook* book = frame->book();
        book->recalc();
        for (int s = 0; s < book->getSheetCount(); ++s) {
            std::istringstream rows(book_text::DisplayCsv(book->getSheet(s)));
            int r = 0;
            for (std::string row; std::getline(rows, row); ++r) {
                std::istringstream fields(row);
                int c = 0;
                for (std::string field; std::getline(fields, field, ','); ++c) {
                    if (!field.empty()) {
                        lines.push_back("lo\t" + std::to_string(s) + "\t" + std::to_string(r) + "\t" +
                                        std::to_string(c) + "\t" + field +
                                        (book->getSheet(s)->isArrayFormula(r, c) ? "\tarray" : ""));
                    }
                }
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// Our lines as Gnumeric's text export gives them: without array marks, and each sheet from
// the first row and column it uses.
std::vector<std::string> GnumericLines(const std::vector<std::string>& ours)
{
    struct Cell {
        int sheet, row, col;
        std::string text;
    };
    std::vector<Cell> cells;
    for (const std::string& line : ours) {
        std::istringstream fields(line.substr(3));
        Cell cell;
        fields >> cell.sheet >> cell.row >> cell.col;
        fields.ignore(1);
        std::getline(fields, cell.text, '\t');
        cells.push_back(cell);
    }
    std::vector<std::string> lines;
    for (const Cell& cell : cells) {
        int row = cell.row;
        int col = cell.col;
        for (const Cell& other : cells) {
            if (other.sheet == cell.sheet) {
                row = std::min(row, other.row);
                col = std::min(col, other.col);
            }
        }
        lines.push_back("gnumeric\t" + std::to_string(cell.sheet) + "\t" + std::to_string(cell.row - row) + "\t" +
                        std::to_string(cell.col - col) + "\t" + cell.text);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> JudgeLines(const std::string& path, const char* which)
{
    auto outcome =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " SHEET_FRAME_TESTS_DIR "/road_judge.py " +
                                 biff_testing::ScratchFolder() + " " + path);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<std::string> lines;
    std::istringstream in(outcome.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(which, 0) == 0) {
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(FrameRoad, ScriptedEditsSaveAndRecalculateAlikeElsewhere)
{
    Enter(0, 0, "2");
    Enter(0, 1, "=SUM(A1");
    EXPECT_EQ(Entry(0, 1), "=SUM(A1)");
    Enter(0, 2, "=A1*3", kControl | kShift);
    EXPECT_EQ(Entry(0, 2, 0, true), "{=A1*3}");
    Enter(5, 0, "1");
    Enter(6, 0, "2");
    Enter(7, 0, "3");
    Enter(9, 0, "10");
    Enter(1, 1, "=A10");
    Enter(2, 1, "=SUM(A6:A8)");
    ASSERT_EQ(Rows(true, 4, 5), 1);
    EXPECT_EQ(Entry(1, 1), "=A12");
    EXPECT_EQ(Entry(2, 1), "=SUM(A8:A10)");

    OnSheet(1);
    Enter(4, 0, "5");
    Enter(0, 1, "=A5");
    ASSERT_EQ(Rows(false, 4, 5), 1);
    EXPECT_EQ(Entry(0, 1, 1), "=#REF!");

    SelectSheets(3);
    Enter(19, 3, "42");
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Sheet(s)->getNumber(19, 3, false), 42) << s;
    }
    EXPECT_EQ(Sheet(0)->getNumber(1, 1, true), 10);
    EXPECT_EQ(Sheet(0)->getNumber(2, 1, true), 6);

    const std::string path = biff_testing::ScratchFolder() + "/road.xls";
    ASSERT_EQ(SaveAs(path), 1);
    // The reference to deleted rows among them: #REF! in both, not an error of their own.
    std::vector<std::string> ours = OurLines();
    EXPECT_NE(std::find(ours.begin(), ours.end(), "lo\t1\t0\t1\t#REF!"), ours.end());
    EXPECT_EQ(JudgeLines(path, "lo\t"), ours) << "LibreOffice, recalculating, shows what we show";
    EXPECT_EQ(JudgeLines(path, "gnumeric\t"), GnumericLines(ours)) << "Gnumeric, recalculating, shows what we show";
    const std::vector<std::string> results = JudgeLines(path, "xlrd\t");
    for (const char* result :
         {"xlrd\t0\t0\t1\t2", "xlrd\t0\t0\t2\t6", "xlrd\t0\t1\t1\t10", "xlrd\t0\t2\t1\t6", "xlrd\t1\t0\t1\t#REF!",
          "xlrd\t0\t19\t3\t42", "xlrd\t1\t19\t3\t42", "xlrd\t2\t19\t3\t42"}) {
        EXPECT_NE(std::find(results.begin(), results.end(), result), results.end()) << result;
    }

    // Our own reader keeps the array formula an array formula.
    xlsBook read;
    xlsBookFile file(&read);
    int error = 1;
    int result = 1;
    ASSERT_EQ(file.read(BString(path.c_str()), &error), 11);
    ASSERT_EQ(file.readPage(0, &result), 1);
    xlsCharBuffer text;
    read.getSheet(0)->getCellText(0, 2, true, &text);
    EXPECT_EQ(std::string(text.toString().latin1()), "{=A1*3}");
    EXPECT_FALSE(read.getSheet(0)->isArrayFormula(0, 1));
}

}  // namespace frame_cell_edit
