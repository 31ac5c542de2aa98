// The sheet editor's event dispatch: codes outside the table, the save's result words, keys,
// sheet switches and sheet operations keeping the Painter in step, alignments and the edit
// status the interface asks for.
#include <gtest/gtest.h>

#include "sheet_editor_fixture.h"
#include "sheeteditor/sheet_editor_actions.h"
#include "ebase/tq_units.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetframe/workbook_filters.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "engine/gui_events.h"
#include "sheetview/xls_wnd_adapter.h"
#include "sheetview/xls_ss_view.h"
#include "sheetmodel/xls_rc_list.h"
#include "chart_dump.h"
#include "sheetshapes/xls_shape_chart.h"

namespace sheet_editor_testing {
namespace {

TEST_F(SheetEditor, CodesOutsideTheTableAnswerZero)
{
    for (uint16_t code : {274, 290, 291, 292, 293, 308, 793, 1022}) {
        const Outcome outcome = Bare(code);
        EXPECT_EQ(outcome.returned, 0) << code;
        EXPECT_EQ(outcome.result.code, 0) << code;
    }
}

TEST_F(SheetEditor, WithoutAFrameEveryCommandIsRefused)
{
    g_pXLSFrame = nullptr;
    for (uint16_t code : {263, 774, 776, 784, 791, 792, 1023}) {
        EXPECT_EQ(Bare(code).returned, 0) << code;
    }
    EXPECT_EQ(getCellType(), -1);
    EXPECT_EQ(getLoadedVisibleSheetCount(), -1);
    int32_t status = 7;
    EXPECT_EQ(getSheetEditStauts(&status), 0);
    EXPECT_EQ(status, 7);
}

// The frame's writer answering `code` in place of a written book.
int gWriterCode = 0;  // NOLINT: the writer is a plain function
int Writer(xlsBook*, xlsSheet*, const char*, int, void*) { return gWriterCode; }

// A save keeps in the status record's save result only the codes the interface tells apart;
// the result record holds the save's own code either way.
TEST_F(SheetEditor, ASaveKeepsTheCodesTheInterfaceTellsApart)
{
    struct Row {
        int written;
        int kept;
    };
    frame->modified();
    xlsFrame::setBookWriter(Writer);
    for (const Row row : {Row{-17, -17}, Row{-5, 0}, Row{16, 16}, Row{-259, 0}}) {
        gWriterCode = row.written;
        const Outcome outcome = SaveTo("/nonexistent/book.xls");
        EXPECT_EQ(outcome.result.code, row.written);
        EXPECT_EQ(outcome.returned, row.written > 0 ? 1 : 0);
        EXPECT_EQ(g_FennikThreadAtom.saveResult, row.kept) << row.written;
        EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
        EXPECT_EQ(g_FennikThreadAtom.progressDone, g_FennikThreadAtom.progressTotal);
    }
    xlsFrame::setBookWriter(nullptr);
}

// Typed characters reach the cell through the input field: key kinds 272 and 273 pass only the
// tab; the navigation kinds move the active cell.
TEST_F(SheetEditor, KeyKinds272And273PassOnlyTheTab)
{
    Select(2, 2);
    EXPECT_EQ(Key(272, 'a').returned, 0);
    EXPECT_EQ(Key(273, 'b').returned, 0);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(frame->activeRow(), 2);
    EXPECT_EQ(frame->activeCol(), 2);
    EXPECT_EQ(Key(272, 9).returned, 1);
    EXPECT_EQ(frame->activeCol(), 3);
    struct Row {
        uint16_t kind;
        int row;
        int col;
    };
    for (const Row row : {Row{277, 3, 3}, Row{279, 3, 4}, Row{276, 2, 4}, Row{278, 2, 3}}) {
        EXPECT_EQ(Key(row.kind).returned, 1) << row.kind;
        EXPECT_EQ(frame->activeRow(), row.row) << row.kind;
        EXPECT_EQ(frame->activeCol(), row.col) << row.kind;
    }
    EXPECT_EQ(Key(274).returned, 0);
}

TEST_F(SheetEditor, APageOfZeroOrPastTheCountIsRefused)
{
    ThreeSheets();
    g_FennikThreadAtom.loadResult = 5;
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(setPage_Editor(&painter, 0), 0);
    EXPECT_EQ(g_FennikThreadAtom.loadResult, 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_EQ(setPage_Editor(&painter, 4), 0);
    EXPECT_EQ(setPage_Editor(&painter, 1), 1) << "the page shown";
    EXPECT_EQ(setPage_Editor(&painter, 3), 1);
    EXPECT_EQ(frame->GetCurrentVisibleSheetIndex(), 2);
    EXPECT_EQ(painter.curPage, 3u);
    EXPECT_EQ(setPage_Editor(&painter, 2147483647), 1) << "the first visible sheet";
    EXPECT_EQ(frame->GetCurrentVisibleSheetIndex(), 0);
    EXPECT_EQ(painter.curPage, 1u);
}

// Deleting a sheet leaves the page count at the visible sheets and the current page on the
// sheet the tab moved to; a rename and a move keep the count.
TEST_F(SheetEditor, SheetOperationsKeepThePageCountAndCurrentPage)
{
    ThreeSheets();
    ASSERT_EQ(setPage_Editor(&painter, 3), 1);
    EXPECT_EQ(SheetEdit(2, "", 2).result.code, 1);
    EXPECT_EQ(getTotalPages(), 2u);
    EXPECT_EQ(painter.curPage, static_cast<uint32_t>(frame->GetCurrentVisibleSheetIndex() + 1));
    EXPECT_EQ(SheetEdit(3, "Renamed", 0).result.code, 1);
    EXPECT_EQ(std::string(frame->book()->getSheet(0)->getName().latin1()), "Renamed");
    EXPECT_EQ(SheetEdit(0, "New", 2).result.code, 1);
    EXPECT_EQ(getTotalPages(), 3u);
    EXPECT_EQ(SheetEdit(1, "", 0).result.code, 0) << "no operation 1";
    EXPECT_EQ(getVisibleSheetCount(), 3);
}

// A horizontal code outside 265 to 268 with the middle code applies only the middle alignment.
TEST_F(SheetEditor, AnAlignmentCodeOutsideTheTableAppliesNothing)
{
    Enter(0, 0, "x");
    Select(0, 0);
    _tagFENNIKSHEETFORMATINFO before{};
    ASSERT_EQ(getFormatInfo(&before), 1);
    EXPECT_EQ(Halves<2>(769, {300, 270}).result.code, 1);
    _tagFENNIKSHEETFORMATINFO after{};
    ASSERT_EQ(getFormatInfo(&after), 1);
    EXPECT_EQ(after.verticalAlignment, xlsFormatInfo::kAlignMiddle);
    EXPECT_EQ(after.horizontalAlignment, before.horizontalAlignment);
    EXPECT_EQ(Halves<2>(769, {300, 300}).result.code, 0);
    EXPECT_EQ(Bare(266).result.code, 1);
    ASSERT_EQ(getFormatInfo(&after), 1);
    EXPECT_EQ(after.horizontalAlignment, xlsFormatInfo::kAlignCentre);
}

TEST_F(SheetEditor, TheEditStatusTellsUndoRedoAndModified)
{
    int32_t status = -1;
    ASSERT_EQ(getSheetEditStauts(&status), 1);
    EXPECT_EQ(status & 0x13, 0);
    Enter(0, 0, "5");
    ASSERT_EQ(getSheetEditStauts(&status), 1);
    EXPECT_EQ(status & 0x13, 0x12);
    EXPECT_EQ(isSheetEditorModified(), 1);
    EXPECT_EQ(Bare(263).result.code, 1);
    ASSERT_EQ(getSheetEditStauts(&status), 1);
    EXPECT_EQ(status & 0x3, 0x1);
    int32_t row = -1, col = -1;
    EXPECT_EQ(getActiveRowCol(&row, &col), 1);
    EXPECT_EQ(row, frame->activeRow());
    EXPECT_EQ(col, frame->activeCol());
}

// Entering without a viewer page enters with status 1 (the editor's view state); the result
// tells the mode and the screen. A rotated view is turned back on entering.
TEST_F(SheetEditor, EnteringTheEditorTellsItsModeAndUndoesARotation)
{
    painter.editorMode = kViewerMode;
    auto enter = Event<FennikViewModeEvent>(256);
    enter.screenWidth = 480;
    enter.screenHeight = 800;
    const Outcome outcome = Run(enter);
    EXPECT_EQ(outcome.returned, 1);
    EXPECT_EQ(outcome.result.second, 1) << "no page: status 1";
    EXPECT_EQ(outcome.result.third, getDeviceScreenWidth(1));
    EXPECT_EQ(outcome.result.screenHeight, getDeviceScreenHeight(1));
    EXPECT_EQ(painter.editorMode, kSheetEditorMode);
    EXPECT_EQ(getSheetEditViewMode(), xlsFrame::kPanningOverlayShown);

    painter.editorMode = kViewerMode;
    painter.rotation = 90;
    painter.zoom = 30;
    EXPECT_EQ(setMode_Editor(&painter, 0, 480, 800), 1);
    EXPECT_EQ(painter.rotation, 0);
    EXPECT_GE(painter.zoom, 50);
    EXPECT_EQ(painter.editorMode, kSheetEditorMode);
    EXPECT_EQ(setMode_Editor(&painter, 2, 480, 800), 0) << "no status 2";
}

}  // namespace
}  // namespace sheet_editor_testing

namespace sheet_editor_testing {
namespace {

// The chart wizard's event makes the chart over its range with each of its fields in the
// frame's request: type, series by column, the three titles, legend and style; a protected
// sheet, or an event shorter than its record, makes none.
TEST_F(SheetEditor, TheChartEventMakesTheChartItsFieldsAskFor)
{
    for (int row = 1; row < 4; ++row) {
        Sheet()->setText(row, 0, BString("m"));
        Sheet()->setNumber(row, 1, row * 10);
    }
    auto chart = Event<FennikChartEvent>(790);
    chart.chartType = 0;
    const int32_t range[4] = {0, 0, 3, 1};
    std::copy(std::begin(range), std::end(range), chart.range);
    chart.value36 = 1;
    std::strcpy(chart.title, "Sales");
    std::strcpy(chart.xTitle, "Month");
    std::strcpy(chart.yTitle, "Units");
    chart.value320 = 3;
    chart.value322 = 2;
    Select(0, 0);
    ASSERT_EQ(Run(chart).returned, 1);
    std::vector<xlsShapeChart*> charts;
    for (xlsGRObject* o = Sheet()->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
        if (auto* made = dynamic_cast<xlsShapeChart*>(o)) {
            charts.push_back(made);
        }
    }
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(frame_cell_edit::ChartDump(charts[0]),
              "type 0 link Sheet1!$A$1:$B$4 rows 0 series 1 title 'Sales' x 'Month' y 'Units' legend 1/3 stacked 0 "
              "percent 0 clustered 1 3d 0 z 0 style 2 explosions 0");
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(Run(chart).returned, 0) << "a protected sheet takes no chart";
    auto shortEvent = Event<FennikChartEvent>(790);
    shortEvent.header.size = sizeof(_tagBASEEVENTTYPE);
    EXPECT_EQ(Run(shortEvent).returned, 0) << "an event shorter than its record";
}

// A flick's event starts the frame's flick from its record's first two words, its velocity,
// and moves the sheet by the offset after 0.3 s; a record short of its three words starts
// nothing. The flick's step goes on while the frame flicks and ends with it.
TEST_F(SheetEditor, AFlickStartsFromItsWholeRecordAndItsStepRunsWhileItLasts)
{
    xlsBook* book = frame->book();
    book->setColWidthInTwips(true);
    book->getSheet(0)->setRowHeight(0, xlsTRange::kLastRow, 300, false, false);
    frame->getPanel()->getView()->setBounds({0, 0, 400, 300});
    frame->getPanel()->getAdapter()->setClientSize(400, 300);
    xlsPaintTarget device;
    device.dc = target->dc();
    frame->getPanel()->getAdapter()->paint(device);
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    xlsRCList* rows = frame->getRCList(1);
    ASSERT_NE(rows, nullptr);

    auto flick = Event<FennikFlickEvent>(30);
    flick.values[1] = 400;
    flick.header.size = sizeof(FennikWordsEvent<2>);
    EXPECT_EQ(Run(flick).returned, 1);
    EXPECT_FALSE(frame->isFlick()) << "two words are no flick";
    EXPECT_EQ(rows->getFirstRC(), 0);
    EXPECT_EQ(changeFlick_Editor(&painter), 0);

    flick.header.size = sizeof(FennikFlickEvent);
    EXPECT_EQ(Run(flick).returned, 1);
    EXPECT_TRUE(frame->isFlick());
    const int32_t moved = rows->getFirstRC();
    EXPECT_GT(moved, 0) << "the rows of the first 0.3 s";
    EXPECT_EQ(changeFlick_Editor(&painter), 1);
    killFlick_Editor(&painter);
    EXPECT_FALSE(frame->isFlick());
    EXPECT_EQ(changeFlick_Editor(&painter), 0);
}

}  // namespace
}  // namespace sheet_editor_testing
