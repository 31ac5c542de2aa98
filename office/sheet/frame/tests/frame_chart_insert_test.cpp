// The chart wizard's requests through the frame: a chart of a range inserted with its type,
// orientation, titles and legend, the table around a single cell proposed, a selected chart's
// type changed (a pie's explosions reset, clustering on), each one undo step whose undo and
// redo give the chart model before and after; the refusals with their codes; the chart drawn
// where it stands, and saved and read back by our reader.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "chart_dump.h"
#include "saving_frame_fixture.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_cell_edit {

// A table at A1:C4: a header row, categories in column A, two series of numbers.
void FillSalesTable(xlsSheet* sheet)
{
    const char* header[] = {"", "North", "South"};
    for (int col = 1; col < 3; ++col) {
        sheet->setText(0, col, BString(header[col]));
    }
    const char* months[] = {"Jan", "Feb", "Mar"};
    for (int row = 1; row < 4; ++row) {
        sheet->setText(row, 0, BString(months[row - 1]));
        sheet->setNumber(row, 1, row * 10);
        sheet->setNumber(row, 2, row * 5 + 1);
    }
}

// The chart wizard's request for a chart of `range`, its series in columns, with titles.
_tagSHEETCHARTEVENTTYPE ChartRequest(int16_t type, _tagFENNIKRANGE range, int16_t legend = 3)
{
    _tagSHEETCHARTEVENTTYPE record{};
    record.chartType = type;
    record.range = range;
    record.seriesBy = 1;
    std::strcpy(record.title, "Sales");
    std::strcpy(record.xTitle, "Month");
    std::strcpy(record.yTitle, "Units");
    record.legend = legend;
    record.style = 2;
    return record;
}

constexpr _tagFENNIKRANGE kSalesTable{0, 0, 3, 2};

class FrameChartInsert : public SavingFrame {
protected:
    void SetUp() override
    {
        SavingFrame::SetUp();
        frame->setUndoLimit(10);
        if (BookToOpen().empty()) {
            FillSalesTable(Sheet());
        }
    }
    static _tagSHEETCHARTEVENTTYPE Request(int16_t type, _tagFENNIKRANGE range, int16_t legend = 3)
    {
        return ChartRequest(type, range, legend);
    }
    int Insert(_tagSHEETCHARTEVENTTYPE record) { return frame->OnInsertChart(&record); }
    int Pick(_tagSHEETCHARTEVENTTYPE record) { return frame->OnPickChartRange(&record); }
    // The charts of the first sheet of the book saved here, read back by our reader into
    // `read`; none when the file does not read.
    std::vector<xlsShapeChart*> SavedAndReadBack(const std::string& name, xlsBook& read)
    {
        const std::string saved = biff_testing::ScratchFolder() + "/" + name;
        xlsBookFile file(&read);
        int error = 1;
        int result = 1;
        if (SaveAs(saved) != 1 || file.read(BString(saved.c_str()), &error) != 11 || file.readPage(0, &result) != 1) {
            ADD_FAILURE() << "saved and read back";
            return {};
        }
        return Charts(read.getSheet(0));
    }
    // The sheet's charts, in their list's order.
    std::vector<xlsShapeChart*> Charts() { return Charts(Sheet()); }
    static std::vector<xlsShapeChart*> Charts(xlsSheet* sheet)
    {
        std::vector<xlsShapeChart*> charts;
        for (xlsGRObject* o = sheet->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
            if (auto* chart = dynamic_cast<xlsShapeChart*>(o)) {
                charts.push_back(chart);
            }
        }
        return charts;
    }
    std::string Dumps()
    {
        std::string all;
        for (xlsShapeChart* chart : Charts()) {
            all += ChartDump(chart) + "\n";
        }
        return all;
    }
    static constexpr _tagFENNIKRANGE kTable = kSalesTable;
};

TEST_F(FrameChartInsert, AChartOfTheRangeTakesTheRequestAndIsOneUndoStep)
{
    Select(0, 0);
    const std::string before = Dumps();
    ASSERT_EQ(Insert(Request(0, kTable)), 1);
    ASSERT_EQ(Charts().size(), 1u);
    xlsShapeChart* shape = Charts()[0];
    const std::string after = Dumps();
    EXPECT_EQ(after,
              "type 0 link Sheet1!$A$1:$C$4 rows 0 series 2 title 'Sales' x 'Month' y 'Units' legend 1/3 stacked 0 "
              "percent 0 clustered 1 3d 0 z 0 style 2 explosions 0 0\n");
    EXPECT_EQ(shape->getType(), xlsGRObject::kChart);
    EXPECT_EQ(shape->getShapeType(), 201);

    // The wizard reads back what it asked for.
    _tagGUISHEETINSERTCHARTINFO info{};
    Selection().setSelection(shape);
    ASSERT_EQ(frame->GetChartInfo(&painter, &info), 1);
    EXPECT_EQ(info.chartType, 0);
    EXPECT_EQ(info.legend, 3);
    EXPECT_EQ(info.seriesInColumns, 1);
    EXPECT_STREQ(info.yTitle, "Units");
    EXPECT_EQ(info.linkRange.row2, 3);
    EXPECT_EQ(info.linkRange.col2, 2);

    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dumps(), before);
    EXPECT_TRUE(Charts().empty());
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(Dumps(), after);
}

// The wizard's types, each on a new chart: the model's type, and what the type sets.
TEST_F(FrameChartInsert, EachWizardTypeMakesItsModelType)
{
    struct Case {
        int16_t wizard;
        int16_t model;
        bool valueCategories;  // the category axis holds values
        bool depthAxis;
    };
    const Case cases[] = {{0, 0, false, false}, {1, 4, false, false}, {2, 6, false, false}, {3, 1, false, false},
                          {4, 8, true, false},  {5, 2, false, false}, {6, 7, false, false}, {7, 10, false, false},
                          {8, 11, false, true}, {9, 9, true, false},  {10, 5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wizard);
        Select(0, 0);
        ASSERT_EQ(Insert(Request(c.wizard, kTable)), 1);
        xlsShapeChart* shape = Charts().back();
        xlsPlot* plot = shape->getChart()->getPlot();
        EXPECT_EQ(shape->getChartType(), c.model);
        EXPECT_EQ(plot->getXAxis()->getScale()->getType() == 1, c.valueCategories);
        EXPECT_EQ(plot->zAxis != nullptr, c.depthAxis);
        EXPECT_EQ(plot->varyColors, c.model == 6 || c.model == 7) << "only the charts without axes vary colours";
    }
    EXPECT_EQ(Charts().size(), std::size(cases));
}

TEST_F(FrameChartInsert, ASingleCellInTheTableLinksTheWholeTable)
{
    Select(2, 1);
    ASSERT_EQ(Insert(Request(3, {2, 1, 2, 1}, 0)), 1);
    ASSERT_EQ(Charts().size(), 1u);
    xlsTRange range;
    EXPECT_EQ(Latin(Charts()[0]->getLinkRange(range)), "Sheet1!$A$1:$C$4");
    EXPECT_FALSE(Charts()[0]->getChart()->getLegend()->isVisible()) << "legend 0 hides it";
}

TEST_F(FrameChartInsert, APieChangedToColumnsLosesItsExplosionsAndClusters)
{
    Select(0, 0);
    ASSERT_EQ(Insert(Request(2, kTable)), 1);
    xlsShapeChart* shape = Charts()[0];
    xlsPlot* plot = shape->getChart()->getPlot();
    plot->findSeries(0)->setExplosion(25);
    plot->findSeries(0)->getDataPoint(1)->setExplosion(40);
    Selection().setSelection(shape);
    const std::string pie = Dumps();
    ASSERT_NE(pie.find("type 6 "), std::string::npos) << pie;
    ASSERT_NE(pie.find("explosions 25/25/40 0"), std::string::npos) << pie;
    ASSERT_EQ(Insert(Request(0, {5, 5, 5, 5})), 1) << "the selected chart keeps its own link";
    ASSERT_EQ(Charts().size(), 1u) << "changed, not inserted";
    const std::string columns = Dumps();
    EXPECT_EQ(columns,
              "type 0 link Sheet1!$A$1:$C$4 rows 0 series 2 title 'Sales' x 'Month' y 'Units' legend 1/3 stacked 0 "
              "percent 0 clustered 1 3d 0 z 0 style 2 explosions 0/0/0 0\n");

    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dumps(), pie);
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(Dumps(), columns);

    // A surface chart gets its depth axis and loses it again to a line chart.
    Selection().setSelection(Charts()[0]);
    ASSERT_EQ(Insert(Request(8, kTable)), 1);
    EXPECT_NE(Charts()[0]->getChart()->getPlot()->zAxis, nullptr);
    EXPECT_TRUE(Charts()[0]->getChart()->getPlot()->is3D);
    Selection().setSelection(Charts()[0]);
    _tagSHEETCHARTEVENTTYPE line = Request(3, kTable);
    line.stacked = 1;
    ASSERT_EQ(Insert(line), 1);
    plot = Charts()[0]->getChart()->getPlot();
    EXPECT_EQ(plot->zAxis, nullptr);
    EXPECT_FALSE(plot->stacked) << "a 3-D surface turned to lines drops the stacking asked for";
}

TEST_F(FrameChartInsert, RefusalsLeaveNothingBehind)
{
    EXPECT_EQ(frame->OnInsertChart(nullptr), 0);
    Select(10, 10);
    const int edits = frame->getUndoManager()->getChangeCount();
    EXPECT_EQ(Insert(Request(0, {-1, -1, -1, -1})), 0) << "no range";
    EXPECT_EQ(Insert(Request(0, {0, 0, 3, 70000})), 0) << "a range past the sheet's columns";
    EXPECT_EQ(Insert(Request(11, kTable)), 0) << "the step chart is only reported";
    EXPECT_EQ(Insert(Request(-1, kTable)), 0);
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(Sheet()->getFirstGRObject(), nullptr);
    EXPECT_EQ(frame->getUndoManager()->getChangeCount(), edits) << "no record kept";
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(Insert(Request(0, kTable)), xlsFrame::kProtected);
    EXPECT_TRUE(Charts().empty());
}

// Every heap request of an insertion refused in turn and answered with null: a request
// answered 1 made the whole chart the request asked for, any other answer none (a refused
// title once gave a chart without its title, answered 1).
TEST_F(FrameChartInsert, AnInsertionAnsweredMadeIsWhole)
{
    Select(0, 0);
    ASSERT_EQ(Insert(Request(0, kTable)), 1);
    const std::string whole = Dumps();
    ASSERT_EQ(frame->undo(0), 1);
    frame->getUndoManager()->discardAllEdits();
    DropDeletedObjects();
    int answer = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { Select(0, 0); };
    sweep.operation = [&] { answer = Insert(Request(0, kTable)); };
    sweep.check = [&] {
        EXPECT_EQ(Dumps(), answer == 1 ? whole : "") << "answered " << answer;
        EXPECT_TRUE(answer == 1 || answer == xlsFrame::kNoMemory) << answer;
        if (answer != 1) {
            EXPECT_EQ(DeletedObjects(), 0) << "a refused chart stays in the sheet's list, marked deleted";
        }
    };
    sweep.release = [&] {
        while (frame->undo(0) == 1) {
        }
        frame->getUndoManager()->discardAllEdits();
        DropDeletedObjects();
    };
    sweep.stride = 8;
    sweep.sample = "FrameChartInsertRefusals";
    sweep.kept = {1, 2, 3};
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// The wizard lets the user pick the data range on the sheet: the pick starts from the active
// cell, the pointer's selection replaces its text whole, and the next text input inserts the
// chart of the range picked, one undo step, with nothing entered into the cell the edit ran on.
TEST_F(FrameChartInsert, ARangePickedOnTheSheetMakesTheChart)
{
    Select(5, 4);
    EXPECT_EQ(frame->OnPickChartRange(nullptr), 0);
    ASSERT_EQ(Pick(Request(3, {-1, -1, -1, -1})), 1);
    ASSERT_TRUE(controller->isEditingChart());
    EXPECT_EQ(Latin(controller->getEditInfo()->m_activeArea->getText()), "$E$6");
    Selection().setSelection(0, 0, 3, 2, 0, 0);
    ASSERT_TRUE(controller->eatSelectionChanged());
    EXPECT_EQ(Latin(controller->getEditInfo()->m_activeArea->getText()), "A1:C4") << "the text replaced whole";
    unsigned short key = 13;
    ASSERT_EQ(frame->OnTextInput(&painter, key), 1);
    EXPECT_FALSE(controller->isEditing());
    ASSERT_EQ(Charts().size(), 1u);
    EXPECT_EQ(ChartDump(Charts()[0]).substr(0, 42), "type 1 link Sheet1!$A$1:$C$4 rows 0 series");
    EXPECT_EQ(Entry(5, 4), "") << "the pick's text went into the cell";
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_TRUE(Charts().empty());
    // The next edit is a cell's own again.
    ASSERT_TRUE(controller->startEdit(true, false, true, BChar('7'), BString("7")));
    EXPECT_FALSE(controller->isEditingChart());
    controller->cancelEdit();
}

// A pick cancelled, let go by the wizard's own request, or ended on a text that names no
// range of the sheet inserts no chart of it and enters nothing into the cell.
TEST_F(FrameChartInsert, APickCancelledOrLetGoMakesNoChartOfIt)
{
    struct Case {
        const char* name;
        const char* typed;  // the pick's text typed over, or null
        unsigned short key;
        int answer;
    };
    const Case cases[] = {
        {"cancelled", nullptr, xlsFrame::kTextInputCancel, 1},
        {"another sheet's range", "Sheet2!A1:C4", 13, 0},
        {"no range", "A1:", 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(5, 4);
        ASSERT_EQ(Pick(Request(0, kTable)), 1);
        EXPECT_EQ(Latin(controller->getEditInfo()->m_activeArea->getText()), "$A$1:$C$4");
        if (c.typed != nullptr) {
            controller->getEditInfo()->m_activeArea->setCheckedText(BString(c.typed));
        }
        unsigned short key = c.key;
        EXPECT_EQ(frame->OnTextInput(&painter, key), c.answer);
        EXPECT_FALSE(controller->isEditing());
        EXPECT_TRUE(Charts().empty());
        EXPECT_EQ(Entry(5, 4), "");
    }
    // The wizard's own request while a pick runs: the pick goes, the request's chart is made.
    Select(5, 4);
    ASSERT_EQ(Pick(Request(0, kTable)), 1);
    ASSERT_EQ(Insert(Request(2, kTable)), 1);
    EXPECT_FALSE(controller->isEditing());
    ASSERT_EQ(Charts().size(), 1u);
    EXPECT_EQ(Charts()[0]->getChartType(), 6);
    EXPECT_EQ(Entry(5, 4), "");
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(Pick(Request(0, kTable)), xlsFrame::kProtected);
    EXPECT_FALSE(controller->isEditing());
}

// Drawn where it stands: the new chart's box, at the screen's middle, is no longer the empty
// sheet's pixels; saved, our reader reads the chart back with its type, series and title.
TEST_F(FrameChartInsert, TheChartIsDrawnAndSavedWithItsSeries)
{
    Repaint();
    const std::vector<uint32_t> empty = target->Pixels();
    Select(0, 0);
    ASSERT_EQ(Insert(Request(1, kTable)), 1);
    xlsShapeChart* shape = Charts()[0];
    Repaint();
    const xlsPixelRect at = cells->anchorPosition(shape);
    EXPECT_EQ(at.left, 400 / 8 + cells->getColList().getHeaderEnd() / 2);
    EXPECT_GT(at.right - at.left, 250);
    const std::vector<uint32_t> drawn = target->Pixels();
    // Past the selected chart's handles and the headers, which show the selection, the cells
    // stay as they were.
    constexpr int32_t kHandles = 6;
    const int32_t cellsLeft = cells->getColList().getHeaderEnd() + 1;
    const int32_t cellsTop = cells->getRowList().getHeaderEnd() + 1;
    int changed = 0;
    int outside = 0;
    for (int32_t y = cellsTop; y < target->Height(); ++y) {
        for (int32_t x = cellsLeft; x < target->Width(); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(target->Width()) + static_cast<size_t>(x);
            const bool inside = x >= at.left && x <= at.right && y >= at.top && y <= at.bottom;
            const bool near = x >= at.left - kHandles && x <= at.right + kHandles && y >= at.top - kHandles &&
                              y <= at.bottom + kHandles;
            if (drawn[i] != empty[i]) {
                changed += inside ? 1 : 0;
                outside += near ? 0 : 1;
            }
        }
    }
    EXPECT_GT(changed, (at.right - at.left) * (at.bottom - at.top) / 20) << "the chart's box is painted";
    EXPECT_EQ(outside, 0) << "nothing past it";

    xlsBook read;
    const std::vector<xlsShapeChart*> charts = SavedAndReadBack("chart-insert.xls", read);
    ASSERT_EQ(charts.size(), 1u);
    xlsShapeChart* back = charts[0];
    EXPECT_EQ(back->getChartType(), 4) << "a bar chart";
    EXPECT_EQ(Latin(back->getTitle()), "Sales");
    EXPECT_EQ(back->getChart()->getPlot()->getSeriesCount(), 2);
    EXPECT_EQ(Latin(back->getYValueFormula(0)), "Sheet1!$B$2:$B$4");
    EXPECT_EQ(Latin(back->getYValueFormula(1)), "Sheet1!$C$2:$C$4");
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// Every wizard type changed to every other: undo gives back the chart the file had before
// (saved byte for byte as it was), redo the changed one. The axes' scales and titles once
// came back half: a bar chart undone to columns kept its titles' angles, a scatter chart
// undone kept its value scale for categories.
TEST_F(FrameChartInsert, EveryTypeChangeIsUndoneAndRedoneWhole)
{
    const std::string path = biff_testing::ScratchFolder() + "/type-change.xls";
    const auto saved = [&] {
        EXPECT_EQ(SaveAs(path), 1);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    constexpr int16_t kLastType = 10;
    for (int16_t from = 0; from <= kLastType; ++from) {
        for (int16_t to = 0; to <= kLastType; ++to) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            Select(0, 0);
            ASSERT_EQ(Insert(Request(from, kTable)), 1);
            const std::string before = saved();
            Selection().setSelection(Charts()[0]);
            ASSERT_EQ(Insert(Request(to, kTable)), 1);
            const std::string after = saved();
            ASSERT_EQ(frame->undo(0), 1);
            EXPECT_TRUE(saved() == before) << "undone";
            ASSERT_EQ(frame->redo(), 1);
            EXPECT_TRUE(saved() == after) << "redone";
            while (frame->undo(0) == 1) {
            }
            frame->getUndoManager()->discardAllEdits();
            DropDeletedObjects();
        }
    }
}

// The range the wizard asks for, selected on the sheet: whole columns or rows are trimmed to
// the table they hold, a merged block inside the table or a cell of it finds the table, a
// lone merged block stands for its top-left cell.
TEST_F(FrameChartInsert, TheSelectionsRangeIsTrimmedOrGrownToItsData)
{
    constexpr int32_t kLastRow = xlsTRange::kLastRow;
    constexpr int32_t kLastCol = xlsTRange::kLastCol;
    Sheet()->setNumber(10, 10, 4);
    Sheet()->addMergeCell(new xlsMergedCells(xlsTRange(10, 10, 11, 12)));
    Sheet()->addMergeCell(new xlsMergedCells(xlsTRange(1, 1, 2, 1)));
    struct Case {
        const char* name;
        _tagFENNIKRANGE range;
        const char* link;
    };
    const Case cases[] = {
        {"whole columns", {0, 0, kLastRow, 2}, "Sheet1!$A$1:$C$4"},
        {"whole rows", {0, 0, 3, kLastCol}, "Sheet1!$A$1:$C$4"},
        {"a merged block in the table", {1, 1, 2, 1}, "Sheet1!$A$1:$C$4"},
        {"a lone merged block", {10, 10, 11, 12}, "Sheet1!$K$11"},
        {"an empty cell", {20, 20, 20, 20}, "Sheet1!$U$21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection().setSelection(c.range.row1, c.range.col1, c.range.row2, c.range.col2, c.range.row1, c.range.col1);
        ASSERT_EQ(Insert(Request(0, c.range)), 1);
        xlsTRange linked;
        EXPECT_EQ(Latin(Charts().back()->getLinkRange(linked)), c.link);
    }
}

}  // namespace frame_cell_edit
namespace frame_cell_edit {

// A chart of every wizard type saved and read back by our reader: the same type (a
// combination of column series alone is a column chart), titles, legend, stacking, 3-D flag
// and depth axis; the link range is the wizard's own and is not stored. A surface chart once
// came back without its depth axis, which the writer left out.
TEST_F(FrameChartInsert, EveryTypeSavedReadsBackItsChart)
{
    for (int16_t type = 0; type <= 10; ++type) {
        Select(0, 0);
        ASSERT_EQ(Insert(Request(type, kTable)), 1);
    }
    Selection().setSelection(Charts()[0]);
    ASSERT_EQ(Insert(Request(2, kTable)), 1) << "and one changed";
    // What the file keeps of each chart.
    const auto kept = [](xlsShapeChart* shape) {
        const xlsChartChart* chart = shape->getChart();
        const xlsPlot* plot = chart->getPlot();
        const int16_t type = chart->getChartType();
        std::ostringstream out;
        out << "type " << (type == 5 ? 0 : type) << " series " << plot->getSeriesCount() << " title '"
            << Latin(chart->getTitle()->getText()) << "' x '" << Latin(plot->getXAxis()->getTitle()) << "' y '"
            << (plot->getYAxisCount() > 0 ? Latin(plot->getYAxis(0)->getTitle()) : "") << "' legend "
            << chart->getLegend()->isVisible() << "/" << chart->getLegend()->getPlacement() << " stacked "
            << plot->stacked << " percent " << plot->percent << " 3d " << plot->is3D << " z "
            << (plot->zAxis != nullptr) << "\n";
        return out.str();
    };
    std::string made;
    for (xlsShapeChart* chart : Charts()) {
        made += kept(chart);
    }
    ASSERT_NE(made.find("type 11 series 2 title 'Sales' x 'Month' y 'Units' legend 1/3 stacked 0 percent 0 3d 1 z 1"),
              std::string::npos)
        << made;
    xlsBook read;
    std::string back;
    for (xlsShapeChart* chart : SavedAndReadBack("every-type.xls", read)) {
        back += kept(chart);
    }
    EXPECT_EQ(back, made);
}

}  // namespace frame_cell_edit
namespace frame_cell_edit {

// A book opened from a file as the user opens it, with a chart of columns over its table.
class FileChartTypeChange : public FrameChartInsert {
protected:
    std::string BookToOpen() const override
    {
        return SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/libreoffice-biff8-chart-column-clustered";
    }
};

// A chart read from the file has the link range its series make, so the wizard changes its
// type like one it made: one undo step, saved and read back changed. Such a chart once had no
// link range and the wizard refused it.
TEST_F(FileChartTypeChange, AChartReadFromTheFileChangesType)
{
    ASSERT_EQ(Charts().size(), 1u);
    xlsShapeChart* opened = Charts()[0];
    xlsTRange linked;
    EXPECT_FALSE(opened->getLinkRange(linked).isEmpty());
    const std::string before = Dumps();
    const int16_t oldType = opened->getChartType();
    Selection().setSelection(opened);
    _tagSHEETCHARTEVENTTYPE record = Request(2, {-1, -1, -1, -1});
    record.seriesBy = opened->isSeriesInRows() ? 0 : 1;
    ASSERT_EQ(Insert(record), 1);
    const int16_t newType = opened->getChartType();
    EXPECT_NE(newType, oldType);
    const std::string after = Dumps();
    EXPECT_NE(after, before);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dumps(), before) << "undone";
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(Dumps(), after) << "redone";
    xlsBook read;
    const std::vector<xlsShapeChart*> back = SavedAndReadBack("file-chart-changed.xls", read);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->getChartType(), newType);
    EXPECT_EQ(back[0]->getChart()->getPlot()->getSeriesCount(), opened->getChart()->getPlot()->getSeriesCount());
}

// The frame as the application holds it: no window of its own ever lays its view out, so
// the view has no size; the editor's screen gives the frame one.
class UnsizedFrameChart : public OpenedFrame {
protected:
    void SetUp() override
    {
        OpenedFrame::SetUp();
        FillSalesTable(frame->book()->getSheet(0));
    }
    int Insert()
    {
        _tagSHEETCHARTEVENTTYPE record = ChartRequest(0, kSalesTable);
        return frame->OnInsertChart(&record);
    }
    const xlsGRObject* FirstObject() { return frame->book()->getSheet(0)->getFirstGRObject(); }
};

// Without any size the new chart would be released where it was pressed, deleted there, and
// then moved and answered made (AddressSanitizer: a use after free): it is refused, leaving
// no object and no record. With the size the editor's screen gives, and that screen painted
// as the sheet editor paints it, it is drawn out in the screen's middle.
TEST_F(UnsizedFrameChart, TheNewChartTakesTheEditorsScreenOrIsRefused)
{
    ASSERT_NE(frame->getPanel(), nullptr);
    const int edits = frame->getUndoManager()->getChangeCount();
    EXPECT_EQ(Insert(), 0);
    EXPECT_EQ(FirstObject(), nullptr);
    EXPECT_EQ(frame->getUndoManager()->getChangeCount(), edits) << "no record kept";

    frame->OnSetEditViewMode(xlsFrame::kEditMode, 400, 300, 0);
    painter.editorMode = kSheetEditorMode;
    frame->paint(&painter, 0, 0);
    ASSERT_EQ(Insert(), 1);
    const xlsGRObject* chart = FirstObject();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->getType(), xlsGRObject::kChart);
    const xlsPosRange& anchor = chart->getAnchor();
    EXPECT_GT(anchor.getRow1(), 0) << "below the screen's top";
    EXPECT_GT(anchor.getRow2(), anchor.getRow1() + 4) << "drawn out, not a point";
    EXPECT_GT(anchor.getCol2(), anchor.getCol1() + 2);
}

}  // namespace frame_cell_edit
