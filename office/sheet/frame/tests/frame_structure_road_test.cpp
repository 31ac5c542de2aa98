// The user's road through the structural and clipboard commands: a table sorted from the
// sort range the active cell finds, rows inserted by count, a row's height set in points and
// another row hidden, a block copied and pasted, a cell cut and pasted with a formula that
// follows it, a picture file and a chart of the pasted numbers inserted; the book saved as
// ".xls" and read back by xlrd, and by openpyxl after LibreOffice converted it to XLSX, each
// must show what the commands meant.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "biff_fixture.h"
#include "private_clipboard.h"
#include "red_png.h"
#include "saving_frame_fixture.h"
#include "sheetview/xls_clipboard_data.h"
#include "sheetview/xls_text_area.h"
#include "tools_common/run_command.h"

namespace frame_cell_edit {

class StructureRoad : public SavingFrame {
protected:
    void TearDown() override
    {
        xlsClipboardData::staticDelete();
        SavingFrame::TearDown();
    }
    void SelectRow(int row) { Selection().setSelection(row, 0, row, xlsTRange::kLastCol, row, 0); }
    void SelectBlock(int row1, int col1, int row2, int col2)
    {
        Selection().setSelection(row1, col1, row2, col2, row1, col1);
    }

    // What the judge printed, one line each.
    std::set<std::string> Judged(const std::string& saved, int rows)
    {
        auto judged = vorn::tools::run_command(
            std::string(VORN_SYSTEM_PYTHON) + " " SHEET_FRAME_TESTS_DIR "/structure_road_judge.py " +
            biff_testing::ScratchFolder() + " " + saved + " " + std::to_string(rows));
        EXPECT_EQ(judged.exit_code, 0) << judged.out;
        std::set<std::string> lines;
        std::istringstream in(judged.out);
        for (std::string line; std::getline(in, line);) {
            lines.insert(line);
        }
        return lines;
    }
    static std::string Lines(const std::set<std::string>& lines)
    {
        std::string all;
        for (const std::string& line : lines) {
            all += line + "\n";
        }
        return all;
    }

    view_testing::PrivateClipboard clipboard;
};

TEST_F(StructureRoad, CommandsSaveAsTheyMeant)
{
    const char* numbers[] = {"5", "3", "4", "1", "2"};
    const char* texts[] = {"e", "c", "d", "a", "b"};
    for (int row = 0; row < 5; ++row) {
        Enter(row, 0, numbers[row]);
        Enter(row, 1, texts[row]);
    }
    Select(2, 1);
    _tagFENNIKRANGE range{};
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    ASSERT_EQ(frame->OnSort(true, 1, 0, 0), 1);  // A1:B5 by column A: 1..5, a..e

    SelectRow(2);
    ASSERT_EQ(frame->OnInsertRow(3, 1), 1);  // rows 3 to 5 new: 3, 4, 5 now in rows 6 to 8
    Enter(0, 5, "=A8+1");

    SelectRow(0);
    EXPECT_EQ(frame->OnSetRowHeight(&painter, 0), xlsFrame::kBadSize);
    EXPECT_EQ(frame->OnSetRowHeight(&painter, 1441), xlsFrame::kBadSize);
    ASSERT_EQ(frame->OnSetRowHeight(&painter, 20), 1);
    SelectRow(1);
    ASSERT_EQ(frame->OnHideRow(), 1);

    SelectBlock(0, 0, 1, 1);
    ASSERT_EQ(frame->copy(nullptr), 1);
    Select(9, 3);
    ASSERT_EQ(frame->paste(nullptr), 1);  // widened to D10:E11

    Select(7, 0);
    ASSERT_EQ(frame->cut(nullptr), 1);
    Select(0, 2);
    ASSERT_EQ(frame->paste(nullptr), 1);  // 5 moves to C1, and F1 follows it

    const std::string png = biff_testing::ScratchFolder() + "/structure-road.png";
    ASSERT_TRUE(WriteRedPng(png));
    Select(3, 6);  // G4
    ASSERT_EQ(frame->OnInsertImage(2, const_cast<char*>(png.c_str())), 1);
    _tagSHEETCHARTEVENTTYPE chart{};
    chart.chartType = 1;          // bars
    chart.range = {9, 3, 10, 3};  // D10:D11, 1 and 2
    chart.seriesBy = 1;
    std::snprintf(chart.title, sizeof chart.title, "Pasted");
    chart.legend = 3;
    Select(9, 3);
    ASSERT_EQ(frame->OnInsertChart(&chart), 1);

    const std::string saved = biff_testing::ScratchFolder() + "/structure-road.xls";
    ASSERT_EQ(SaveAs(saved), 1);
    const std::set<std::string> lines = Judged(saved, 12);
    const char* expected[] = {
        "xlrd\trow\t0\t400\t0",
        "xlrd\trow\t1\t300\t1",
        "openpyxl\trow\t1\t20\t0",
        "openpyxl\tcell\tA1\t1",
        "openpyxl\tcell\tB1\ta",
        "openpyxl\tcell\tA2\t2",
        "openpyxl\tcell\tB2\tb",
        "openpyxl\tcell\tA6\t3",
        "openpyxl\tcell\tB6\tc",
        "openpyxl\tcell\tA7\t4",
        "openpyxl\tcell\tB7\td",
        "openpyxl\tcell\tB8\te",
        "openpyxl\tcell\tC1\t5",
        "openpyxl\tcell\tF1\t=C1+1",
        "openpyxl\tcell\tD10\t1",
        "openpyxl\tcell\tE10\ta",
        "openpyxl\tcell\tD11\t2",
        "openpyxl\tcell\tE11\tb",
        // LibreOffice's package holds the picture at G4 at its own size, and the chart's bars
        // with its title and series.
        "package\tpicture\tG4\t5x4",
        "openpyxl\tchart\tbar\tbar\tPasted\tSheet1!$D$10:$D$11",
    };
    for (const char* line : expected) {
        EXPECT_EQ(lines.count(line), 1u) << line << "\n" << Lines(lines);
    }
    EXPECT_EQ(lines.count("openpyxl\tcell\tA8\t5"), 0u) << Lines(lines);
    bool hidden = false;
    for (const std::string& line : lines) {
        hidden |= line.rfind("openpyxl\trow\t2\t", 0) == 0 && line.back() == '1';
    }
    EXPECT_TRUE(hidden) << Lines(lines);
}

// Auto-sum below 1, 2, 3 types =SUM() and points at A1:A3, so the editor shows the whole
// formula and Enter keeps it; a column selection with its last cell empty gets the sum of
// the cells above written into it. Both are read back from the cells and from the saved file.
TEST_F(StructureRoad, AutoSumWritesItsFormulas)
{
    for (int row = 0; row < 3; ++row) {
        Enter(row, 0, std::to_string(row + 1));
        Enter(row, 1, std::to_string(10 * (row + 1)));
    }
    Select(3, 0);
    ASSERT_EQ(frame->OnSetFunction(0), xlsFrame::kFormulaInEditor);
    ASSERT_TRUE(frame->isEditing());
    EXPECT_EQ(std::string(controller->getEdit()->getText().latin1()), "=SUM(A1:A3)");
    ASSERT_EQ(frame->OnEndEdit(&painter, false, false), 1);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Entry(3, 0), "=SUM(A1:A3)");

    SelectBlock(0, 1, 3, 1);
    ASSERT_EQ(frame->OnSetFunction(0), 1);
    EXPECT_EQ(Entry(3, 1), "=SUM(B1:B3)");
    EXPECT_EQ(Entry(0, 1), "10");

    const std::string saved = biff_testing::ScratchFolder() + "/auto-sum.xls";
    ASSERT_EQ(SaveAs(saved), 1);
    const std::set<std::string> lines = Judged(saved, 4);
    const char* expected[] = {"xlrd\tcell\tA4\t6", "xlrd\tcell\tB4\t60", "openpyxl\tcell\tA4\t=SUM(A1:A3)",
                              "openpyxl\tcell\tB4\t=SUM(B1:B3)", "openpyxl\tcell\tB1\t10"};
    for (const char* line : expected) {
        EXPECT_EQ(lines.count(line), 1u) << line << "\n" << Lines(lines);
    }
}

}  // namespace frame_cell_edit
