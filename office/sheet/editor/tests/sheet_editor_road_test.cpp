// The sheet editor's road: a book edited through the editor's events only (a sort by three
// keys, merged cells, frozen panes, cells inserted and deleted, a row height, a column width,
// a number format, a replace all, sheets renamed, inserted, deleted, moved and protected),
// saved as XLSX by the save event, and read back by openpyxl (editor_road_judge.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "biff_fixture.h"
#include "engine/ev_comp_obj.h"
#include "engine/search_call.h"
#include "model/kdw_doc.h"
#include "painter/sheet_find.h"
#include "sheet_editor_fixture.h"
#include "sheeteditor/sheet_editor_actions.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetframe/workbook_filters.h"
#include "tools_common/run_command.h"
#include "xlsx/xlsx_writer.h"

namespace sheet_editor_testing {
namespace {

class SheetEditorRoad : public SheetEditor {
protected:
    void SetUp() override
    {
        SheetEditor::SetUp();
        RegisterXlsxWriter();
    }
    void TearDown() override
    {
        gSheetFindHooks = SheetFindHooks{};
        xlsFrame::setXlsxWriter(nullptr);
        SheetEditor::TearDown();
    }
    // What openpyxl reads of the saved book: the judge's lines by key.
    std::map<std::string, std::string> Judge(const std::string& path, const std::vector<std::string>& asked)
    {
        std::string command =
            std::string(VORN_SYSTEM_PYTHON) + " " SHEET_EDITOR_TESTS_DIR "/editor_road_judge.py " + path;
        for (const std::string& name : asked) {
            command += " '" + name + "'";
        }
        const auto run = vorn::tools::run_command(command);
        EXPECT_EQ(run.exit_code, 0) << run.out;
        std::map<std::string, std::string> read;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                read[line.substr(0, tab)] = line.substr(tab + 1);
            }
        }
        return read;
    }
    biff_testing::OwnScratchFolder folder;
};

using Row = std::tuple<int, std::string, int>;

TEST_F(SheetEditorRoad, EditsThroughTheEventsReachTheSavedWorkbook)
{
    ThreeSheets();
    // The sort's table: keys A ascending, B descending, C ascending.
    std::vector<Row> rows = {{2, "b", 3}, {1, "a", 2}, {2, "a", 9}, {1, "a", 1}, {2, "b", 1}, {1, "b", 5}};
    for (size_t r = 0; r < rows.size(); ++r) {
        Enter(static_cast<int>(r), 0, std::to_string(std::get<0>(rows[r])));
        Enter(static_cast<int>(r), 1, std::get<1>(rows[r]));
        Enter(static_cast<int>(r), 2, std::to_string(std::get<2>(rows[r])));
    }
    SelectRange(0, 0, 5, 2);
    _tagFENNIKRANGE range{};
    ASSERT_EQ(getSortRange(&range, 0), 1);
    auto sort = Event<FennikSheetSortEvent>(787);
    sort.value = 1;
    sort.values[0] = 1;
    sort.values[1] = -2;
    sort.values[2] = 3;
    ASSERT_EQ(Run(sort).result.code, 1);
    // While the view still shows the sheet's start: panes freeze at the view's corner.
    Select(4, 2);
    ASSERT_EQ(Bare(774).result.code, 1) << "panes frozen above and left of C5";

    Enter(0, 4, "m");
    SelectRange(0, 4, 1, 5);
    ASSERT_EQ(Bare(791).result.code, 1) << "merge";
    Enter(0, 7, "h1");
    Enter(1, 7, "h2");
    Select(0, 7);
    ASSERT_EQ((Halves<2>(777, {1, 1}).result.code), 1) << "cells inserted, shifted down";
    Enter(0, 9, "j1");
    Enter(1, 9, "j2");
    Select(0, 9);
    ASSERT_EQ((Halves<2>(777, {1, 0}).result.code), 1) << "a cell deleted, shifted up";
    Enter(7, 0, "tall");
    Select(7, 0);
    auto height = Event<FennikRowColSizeEvent>(782);
    height.size = 30;
    ASSERT_EQ(Run(height).result.code, 1);
    Select(0, 10);
    auto width = Event<FennikRowColSizeEvent>(783);
    width.size = 60;
    ASSERT_EQ(Run(width).result.code, 1);
    Enter(0, 11, "0.25");
    Select(0, 11);
    ASSERT_EQ((Halves<8>(770, {5, 1, 0, 0, 0, 0, 0, 0}).result.code), 1) << "percent, one decimal";

    // Replace all through the engine's search event, as the find bar sends it: 49 cells of
    // column P, and a cell that only holds the word is left.
    for (int r = 0; r < 49; ++r) {
        Enter(r, 15, "needle");
    }
    Enter(49, 15, "needles");
    Select(0, 0);
    RegisterSheetFind();
    KDWDoc* doc = KDWNew<KDWDoc>(BString());
    painter.doc = doc;
    auto replaceAll = Event<FennikFindReplaceEvent>(kEventSearch);
    std::snprintf(replaceAll.find, sizeof replaceAll.find, "needle");
    std::snprintf(replaceAll.replacement, sizeof replaceAll.replacement, "pin");
    replaceAll.value476 = kSheetFindWholeCell | kSheetFindReplaceAll;
    evcomp::MarkWithoutFormat(replaceAll.findFormat);
    evcomp::MarkWithoutFormat(replaceAll.replaceFormat);
    EXPECT_EQ(B_Search(&replaceAll.header), 1);
    painter.doc = nullptr;
    KDWDelete(doc);
    EXPECT_EQ(g_FennikThreadAtom.searchResult, kSheetFindAllReplaced);
    EXPECT_EQ(painter.replaceCount, 49);

    ASSERT_EQ(SheetEdit(3, "Budget", 1).result.code, 1);
    ASSERT_EQ(SheetEdit(0, "Gone", 3).result.code, 1);
    ASSERT_EQ(SheetEdit(2, "", 3).result.code, 1);
    ASSERT_EQ(SheetEdit(4, "", 2, 1, 0).result.code, 1) << "C moved before A";
    ASSERT_EQ(getTotalPages(), 3u);
    ASSERT_EQ(setPage_Editor(&painter, 3), 1);
    _tagFENNIKSHEETINFO shown{};
    ASSERT_EQ(getSheetInfo(&shown, getCurrentVisibleSheetIndex()), 1);
    ASSERT_STREQ(shown.sheetName, "Budget");
    ASSERT_EQ(Bare(776).result.code, 1) << "protected";
    EXPECT_TRUE(frame->sheet()->isProtected());
    EXPECT_STREQ(frame->sheet()->getName().latin1(), "Budget");

    const std::string path = folder.path() + "/road.xlsx";
    const Outcome saved = SaveTo(path);
    ASSERT_EQ(saved.result.code, 1);
    EXPECT_STREQ(Tqcontext.config.documentFileName, path.c_str());

    const std::vector<std::string> asked = {
        "A!A1", "A!B1", "A!C1", "A!A2",   "A!B2",   "A!C2",   "A!A3",       "A!B3",        "A!C3",           "A!A4",
        "A!B4", "A!C4", "A!A5", "A!B5",   "A!C5",   "A!A6",   "A!B6",       "A!C6",        "A!H1",           "A!H2",
        "A!H3", "A!J1", "A!J2", "A!row8", "A!row7", "A!colK", "A!formatL1", "A!count:pin", "A!count:needle", "A!P50"};
    std::map<std::string, std::string> read = Judge(path, asked);
    EXPECT_EQ(read["sheets"], "C,A,Budget");
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (std::get<0>(a) != std::get<0>(b)) {
            return std::get<0>(a) < std::get<0>(b);
        }
        if (std::get<1>(a) != std::get<1>(b)) {
            return std::get<1>(a) > std::get<1>(b);
        }
        return std::get<2>(a) < std::get<2>(b);
    });
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string n = std::to_string(r + 1);
        EXPECT_EQ(read["A!A" + n], std::to_string(std::get<0>(rows[r]))) << n;
        EXPECT_EQ(read["A!B" + n], std::get<1>(rows[r])) << n;
        EXPECT_EQ(read["A!C" + n], std::to_string(std::get<2>(rows[r]))) << n;
    }
    EXPECT_EQ(read["A!merged"], "E1:F2");
    EXPECT_EQ(read["A!freeze"], "C5");
    EXPECT_EQ(read["A!H1"], "");
    EXPECT_EQ(read["A!H2"], "h1");
    EXPECT_EQ(read["A!H3"], "h2");
    EXPECT_EQ(read["A!J1"], "j2");
    EXPECT_EQ(read["A!J2"], "");
    EXPECT_EQ(read["A!row8"], "30");
    const double columnWidth = std::stod(read["A!colK"]);
    // 60 points are 80 pixels: about eleven characters of the default font.
    EXPECT_GT(columnWidth, 9.5);
    EXPECT_LT(columnWidth, 12.5);
    EXPECT_EQ(read["A!formatL1"], "0.0%");
    EXPECT_EQ(read["A!count:pin"], "49");
    EXPECT_EQ(read["A!count:needle"], "0");
    EXPECT_EQ(read["A!P50"], "needles");
    EXPECT_EQ(read["Budget!protected"], "1");
    EXPECT_EQ(read["A!protected"], "0");
    EXPECT_EQ(read["C!merged"], "");
}

}  // namespace
}  // namespace sheet_editor_testing
