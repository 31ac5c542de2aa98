// The chart wizard's requests through the frame: a chart of a range inserted with its type,
// orientation, titles and legend, the table around a single cell proposed, a selected chart's
// type changed (a pie's explosions reset, clustering on), each one undo step whose undo and
// redo give the chart model before and after; the refusals with their codes; the chart drawn
// where it stands, and saved and read back by our reader.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "biff_fixture.h"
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
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_cell_edit {

namespace {

std::string Latin(const BString& text) { return text.latin1() != nullptr ? text.latin1() : ""; }

// What a chart model holds that the wizard sets, one line.
std::string ChartDump(xlsShapeChart* shape)
{
    xlsChartChart* chart = shape->getChart();
    xlsPlot* plot = chart->getPlot();
    std::ostringstream out;
    xlsTRange range;
    out << "type " << chart->getChartType() << " link " << Latin(shape->getLinkRange(range)) << " rows "
        << shape->isSeriesInRows() << " series " << plot->getSeriesCount() << " title '"
        << Latin(chart->getTitle()->getText()) << "' x '" << Latin(plot->getXAxis()->getTitle()) << "' y '"
        << (plot->getYAxisCount() > 0 ? Latin(plot->getYAxis(0)->getTitle()) : "") << "' legend "
        << chart->getLegend()->isVisible() << "/" << chart->getLegend()->getPlacement() << " stacked " << plot->stacked
        << " percent " << plot->percent << " clustered " << plot->view3D.clustered << " 3d " << plot->is3D << " z "
        << (plot->zAxis != nullptr) << " style " << chart->style << " explosions";
    for (int i = 0; i < plot->getSeriesCount(); ++i) {
        xlsSeries* series = plot->findSeries(i);
        out << " " << (series != nullptr ? series->explosion : -1);
        for (int p = 0; series != nullptr && p < series->getDataPointCount(); ++p) {
            if (const xlsDataPoint* point = series->findDataPoint(p)) {
                out << "/" << point->explosion;
            }
        }
    }
    return out.str();
}

}  // namespace

class FrameChartInsert : public SavingFrame {
protected:
    void SetUp() override
    {
        SavingFrame::SetUp();
        frame->setUndoLimit(10);
        // A table at A1:C4: a header row, categories in column A, two series of numbers.
        const char* header[] = {"", "North", "South"};
        for (int col = 1; col < 3; ++col) {
            Sheet()->setText(0, col, BString(header[col]));
        }
        const char* months[] = {"Jan", "Feb", "Mar"};
        for (int row = 1; row < 4; ++row) {
            Sheet()->setText(row, 0, BString(months[row - 1]));
            Sheet()->setNumber(row, 1, row * 10);
            Sheet()->setNumber(row, 2, row * 5 + 1);
        }
    }
    static _tagSHEETCHARTEVENTTYPE Request(int16_t type, _tagFENNIKRANGE range, int16_t legend = 3)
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
    int Insert(_tagSHEETCHARTEVENTTYPE record) { return frame->OnInsertChart(&record); }
    // The sheet's charts, in their list's order.
    std::vector<xlsShapeChart*> Charts()
    {
        std::vector<xlsShapeChart*> charts;
        for (xlsGRObject* o = Sheet()->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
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
    static constexpr _tagFENNIKRANGE kTable{0, 0, 3, 2};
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

    const std::string saved = biff_testing::ScratchFolder() + "/chart-insert.xls";
    ASSERT_EQ(SaveAs(saved), 1);
    xlsBook read;
    xlsBookFile file(&read);
    int error = 1;
    int result = 1;
    ASSERT_EQ(file.read(BString(saved.c_str()), &error), 11);
    ASSERT_EQ(file.readPage(0, &result), 1);
    xlsShapeChart* back = nullptr;
    for (xlsGRObject* o = read.getSheet(0)->getFirstGRObject(); o != nullptr && back == nullptr;
         o = o->getNextObject()) {
        back = dynamic_cast<xlsShapeChart*>(o);
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getChartType(), 4) << "a bar chart";
    EXPECT_EQ(Latin(back->getTitle()), "Sales");
    EXPECT_EQ(back->getChart()->getPlot()->getSeriesCount(), 2);
    EXPECT_EQ(Latin(back->getYValueFormula(0)), "Sheet1!$B$2:$B$4");
    EXPECT_EQ(Latin(back->getYValueFormula(1)), "Sheet1!$C$2:$C$4");
}

}  // namespace frame_cell_edit
