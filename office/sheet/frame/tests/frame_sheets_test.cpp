// The sheet tabs' commands through the frame: sheets inserted by visible position (a name
// taken in any case refused, an empty one keeping the default, a copy of the current sheet),
// deleted with the tab moving on (the last visible sheet, a position past the tabs, a sheet
// still loading and a protected one refused), renamed and moved, each counted as a change;
// and a selected chart's settings reported in the chart wizard's terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_edit_frame_fixture.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetmodel/xls_selection.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_undo.h"

namespace frame_cell_edit {

class FrameSheets : public FrameCellEdit {
protected:
    // The sheets' names in the book's order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < frame->book()->getSheetCount(); ++i) {
            names.emplace_back(Text(frame->book()->getSheet(i)->getName()));
        }
        return names;
    }
    static std::string Text(const BString& text) { return text.latin1() != nullptr ? text.latin1() : ""; }
    std::string Current() { return Text(frame->getSheetName()); }
    int Changes() { return frame->getUndoManager()->getChangeCount(); }
    // Three visible sheets named A, B and C.
    void ThreeSheets()
    {
        ASSERT_NO_FATAL_FAILURE(frame_cell_edit::NameThreeSheets(frame->book()));
        frame->remakeSheetInfo(0);
        ASSERT_EQ(frame->GetVisibleSheetCount(), 3);
    }
};

TEST_F(FrameSheets, InsertingANameTakenInAnyCaseIsRefused)
{
    ThreeSheets();
    frame->book()->getSheet(0)->setName(BString("Data"));
    const int changes = Changes();
    EXPECT_EQ(frame->OnInsertSheet(&painter, 0, BString("data"), 0), xlsFrame::kNameTaken);
    EXPECT_EQ(frame->OnInsertSheet(&painter, 0, BString("DATA"), 0), xlsFrame::kNameTaken);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Data", "B", "C"}));
    EXPECT_EQ(Changes(), changes);
}

TEST_F(FrameSheets, ASheetGoesBeforeTheTabOrAfterTheLastAndIsShown)
{
    ThreeSheets();
    const int changes = Changes();
    EXPECT_EQ(frame->OnInsertSheet(&painter, 1, BString("Summary"), 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Summary", "B", "C"}));
    EXPECT_EQ(Current(), "Summary");
    EXPECT_EQ(frame->GetVisibleSheetCount(), 4);
    EXPECT_TRUE(frame->book()->getSheet(1)->isLoadMarked());
    EXPECT_EQ(Changes(), changes + 1);
    EXPECT_EQ(frame->OnInsertSheet(&painter, 40, BString("End"), 0), 1) << "a position past the tabs appends";
    EXPECT_EQ(Names().back(), "End");
    // No name: the book's own default one, which no other sheet has.
    ASSERT_EQ(frame->OnInsertSheet(&painter, 0, BString(), 0), 1);
    const std::string made = Names().front();
    EXPECT_FALSE(made.empty());
    for (size_t i = 1; i < Names().size(); ++i) {
        EXPECT_NE(Names()[i], made);
    }
}

TEST_F(FrameSheets, ACopyOfTheCurrentSheetKeepsItsCellsAndTakesItsOwnName)
{
    ThreeSheets();
    OnSheet(2);
    Sheet(2)->setNumber(3, 1, 42);
    ASSERT_EQ(frame->OnInsertSheet(&painter, 0, BString(), 1), 1);
    EXPECT_EQ(Sheet(0)->getNumber(3, 1, false), 42);
    EXPECT_NE(Text(Sheet(0)->getName()), "C");
    EXPECT_EQ(Text(Sheet(3)->getName()), "C");
    ASSERT_EQ(frame->OnInsertSheet(&painter, 0, BString("Copy"), 1), 1);
    EXPECT_EQ(Text(Sheet(0)->getName()), "Copy");
}

TEST_F(FrameSheets, DeletingRefusesTheLastVisibleSheetAndWhatCannotGo)
{
    ThreeSheets();
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 3), xlsFrame::kPositionOutOfRange);
    Sheet(1)->setLoadMark(false);
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 1), xlsFrame::kSheetLoading);
    Sheet(1)->setLoadMark(true);
    Sheet(2)->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 2), xlsFrame::kProtected);
    Sheet(2)->setEnableProtection(false, false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 0), 1);
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(frame->OnDeleteSheet(&painter, 0), xlsFrame::kLastVisibleSheet);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C"}));
}

TEST_F(FrameSheets, TheTabMovesOffADeletedSheet)
{
    ThreeSheets();
    OnSheet(1);
    ASSERT_EQ(frame->OnDeleteSheet(&painter, 0), 1) << "another sheet: the current one stays";
    EXPECT_EQ(Current(), "B");
    ASSERT_EQ(frame->OnInsertSheet(&painter, 0, BString("A"), 0), 1);
    OnSheet(1);
    ASSERT_EQ(frame->OnDeleteSheet(&painter, 1), 1) << "the current one: the next takes over";
    EXPECT_EQ(Current(), "C");
    ASSERT_EQ(frame->OnDeleteSheet(&painter, 1), 1) << "the current and last: the one before";
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
}

TEST_F(FrameSheets, RenamingAndItsRefusals)
{
    ThreeSheets();
    const int changes = Changes();
    EXPECT_EQ(frame->OnRenameSheet(&painter, 1, BString("Costs")), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Costs", "C"}));
    EXPECT_EQ(Changes(), changes + 1);
    EXPECT_EQ(frame->OnRenameSheet(&painter, 2, BString("costs")), -1) << "the name is taken";
    EXPECT_EQ(frame->OnRenameSheet(&painter, 2, BString()), 0);
    EXPECT_EQ(frame->OnRenameSheet(&painter, 3, BString("D")), 0);
    Sheet(2)->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnRenameSheet(&painter, 2, BString("D")), xlsFrame::kProtected);
    OnSheet(0);
    EXPECT_EQ(frame->setSheetName(BString("A"), 0), 1) << "the current sheet's own name";
    EXPECT_EQ(frame->setSheetName(BString("First")), 1);
    EXPECT_EQ(Current(), "First");
}

// A name with a character a workbook's sheet name cannot hold was taken, and the saved book
// then failed to open elsewhere (openpyxl: "Invalid character / found in sheet title"): each
// way of naming a sheet refuses it and leaves the names as they were.
TEST_F(FrameSheets, NamesWithCharactersASheetCannotHoldAreRefused)
{
    ThreeSheets();
    for (const char* name : {"a:b", "a\\b", "a/b", "why?", "*", "[x", "x]"}) {
        EXPECT_EQ(frame->OnRenameSheet(&painter, 1, BString(name)), xlsFrame::kNameNotAllowed) << name;
        EXPECT_EQ(frame->setSheetName(BString(name), 2), xlsFrame::kNameNotAllowed) << name;
        EXPECT_EQ(frame->setSheetName(BString(name)), xlsFrame::kNameNotAllowed) << name;
        EXPECT_EQ(frame->OnInsertSheet(&painter, 0, BString(name), 0), xlsFrame::kNameNotAllowed) << name;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(frame->OnRenameSheet(&painter, 1, BString("Q1 (new) - 'draft'")), 1) << "other marks are kept";
}

// A name past 31 UTF-16 units was taken from the engine's callers (the popup alone capped its
// field), and other readers refused the saved book: every way of naming a sheet refuses it,
// counted in UTF-16 units (a character past the first plane is two), and takes 31.
TEST_F(FrameSheets, NamesPastThirtyOneUnitsAreRefused)
{
    ThreeSheets();
    const BString longest(std::string(31, 'n').c_str());
    const BString past(std::string(32, 'p').c_str());
    std::vector<BChar> pairs;
    for (int i = 0; i < 16; ++i) {
        pairs.push_back(BChar(0xD83D));
        pairs.push_back(BChar(0xDE00));
    }
    const BString surrogates(pairs.data(), static_cast<uint32_t>(pairs.size()));
    for (const BString& name : {past, surrogates}) {
        EXPECT_EQ(frame->OnRenameSheet(&painter, 1, name), xlsFrame::kNameNotAllowed);
        EXPECT_EQ(frame->setSheetName(name, 2), xlsFrame::kNameNotAllowed);
        EXPECT_EQ(frame->setSheetName(name), xlsFrame::kNameNotAllowed);
        EXPECT_EQ(frame->OnInsertSheet(&painter, 0, name, 0), xlsFrame::kNameNotAllowed);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(frame->OnRenameSheet(&painter, 1, longest), 1);
    EXPECT_EQ(frame->OnInsertSheet(&painter, 0, BString(std::string(30, 'i').c_str()), 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(30, 'i'), "A", std::string(31, 'n'), "C"}));
}

TEST_F(FrameSheets, MovingASheetReordersTheTabs)
{
    ThreeSheets();
    EXPECT_EQ(frame->OnMoveSheet(&painter, 1, 1, 1), 1);
    EXPECT_EQ(frame->OnMoveSheet(&painter, 0, 1, 2), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(frame->GetSheetIndex(2), 2);
    EXPECT_EQ(Text(Sheet(frame->GetSheetIndex(0))->getName()), "B");
    ASSERT_EQ(frame->OnDeleteSheet(&painter, 0), 1);
    ASSERT_EQ(frame->OnDeleteSheet(&painter, 0), 1);
    EXPECT_EQ(frame->OnMoveSheet(&painter, 0, 1, 0), xlsFrame::kLastVisibleSheet) << "one tab cannot move";
}

// The sheet shown moves with its tab, and the commands go on acting on it, not on the sheet
// that came to stand at its old place.
TEST_F(FrameSheets, TheSheetShownStaysShownWhenItMoves)
{
    ThreeSheets();
    ASSERT_EQ(frame->OnSelectSheetCommand(2), 1);
    ASSERT_EQ(frame->OnMoveSheet(&painter, 2, 1, 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(Current(), "C");
    ASSERT_EQ(frame->OnProtectionSheet(), 1);
    EXPECT_TRUE(Sheet(0)->isProtected());
    EXPECT_FALSE(Sheet(2)->isProtected());
}

TEST_F(FrameSheets, ASelectedChartsSettingsInTheWizardsTerms)
{
    Sheet()->setText(0, 1, BString("North"));
    Sheet()->setText(1, 0, BString("Jan"));
    Sheet()->setNumber(1, 1, 4);
    Sheet()->setText(2, 0, BString("Feb"));
    Sheet()->setNumber(2, 1, 6);
    auto* shape = new xlsShapeChart(Sheet());
    Sheet()->getObjList()->add(shape);
    _tagGUISHEETINSERTCHARTINFO info{};
    EXPECT_EQ(frame->GetChartInfo(&painter, &info), 0) << "no chart selected";
    ASSERT_EQ(shape->setLinkRange(BString("Sheet1!$A$1:$B$3"), false), 1);
    shape->validateData();
    xlsChartChart* chart = shape->getChart();
    chart->setChartType(xlsChartType::kBar);
    chart->getPlot()->stacked = true;
    chart->getTitle()->setText(BString("Sales"));
    chart->getLegend()->setVisible(true);
    chart->getLegend()->setPlacement(xlsLegendPosition::kRight);
    Selection().setSelection(shape);
    ASSERT_EQ(frame->GetChartInfo(&painter, &info), 1);
    EXPECT_EQ(info.chartType, 1) << "a bar chart";
    EXPECT_EQ(info.stacked, 1);
    EXPECT_EQ(info.percent, 0);
    EXPECT_EQ(info.linkRange.row1, 0);
    EXPECT_EQ(info.linkRange.col1, 0);
    EXPECT_EQ(info.linkRange.row2, 2);
    EXPECT_EQ(info.linkRange.col2, 1);
    EXPECT_EQ(info.seriesInColumns, 1);
    EXPECT_EQ(info.legend, 3) << "a right-hand legend";
    EXPECT_STREQ(info.title, "Sales");
    EXPECT_EQ(info.title[sizeof info.title - 1], '\0');
    chart->getLegend()->setVisible(false);
    chart->setChartType(xlsChartType::kStep);
    ASSERT_EQ(frame->GetChartInfo(&painter, &info), 1);
    EXPECT_EQ(info.legend, 0) << "no legend shown";
    EXPECT_EQ(info.chartType, 11) << "a step chart is only reported";
}

}  // namespace frame_cell_edit
