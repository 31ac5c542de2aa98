// A chart in a chart window: taps select each kind of element through the painter's hit test
// (a second tap one level down), handles answer their codes, drags move and resize the
// selected element within half a margin of the chart's edges, and every change recorded as an
// undo step gives the chart back as it was before and after (dumps of the model compared).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_controller.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_chart_undoable_edit.h"
#include "sheetchart/xls_chart_view.h"
#include "sheetchart/xls_chart_window.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_label_info.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_series_info.h"
#include "sheetchart/xls_wnd_chart.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

// The window the view shows in: its context lent while the test says so, its button as the
// test holds it.
class FakeWindow : public xlsChart {
public:
    xlsWindowDC* getPaintContext() override { return lends ? dc : nullptr; }
    bool isButtonDown() const override { return button; }
    bool isControlDown() const override { return control; }
    void setCursor(int16_t handle) override { cursor = handle; }
    void repaint(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        repainted.push_back({x, y, width, height});
    }

    xlsWindowDC* dc = nullptr;
    bool lends = true;
    bool button = false;
    bool control = false;
    int16_t cursor = -1;
    std::vector<xlsRectangle> repainted;
};

// Keeps every edit handed over, as the frame's history does.
class KeepingListener : public xlsUndoableEditListener {
public:
    bool wantsUndoableEdit() override { return true; }
    void undoableEditHappened(xlsUndoableEdit* edit) override { edits.emplace_back(edit); }
    std::vector<std::unique_ptr<xlsUndoableEdit>> edits;
};

void DumpBackDrop(std::ostream& out, const char* what, const xlsBackDrop* drop)
{
    out << what;
    if (drop == nullptr) {
        out << " none\n";
        return;
    }
    const xlsPen* pen = drop->getPen();
    const xlsBrush* brush = drop->getBrush();
    out << " pen " << pen->getStyle() << '/' << pen->getColor() << '/' << pen->getWeight() << '/' << pen->isAuto()
        << " brush " << brush->getPattern() << '/' << brush->getFillColor() << '/' << brush->getPatternColor() << '/'
        << brush->isAuto() << '\n';
}

void DumpLocation(std::ostream& out, const char* what, const xlsLocation* at)
{
    out << what;
    if (at == nullptr) {
        out << " none\n";
        return;
    }
    out << ' ' << at->m_x << ',' << at->m_y << ',' << at->m_width << ',' << at->m_height << " auto "
        << at->isAutoLocation() << at->isAutoSize() << " offsets " << at->xTL << ',' << at->yTL << ',' << at->xBR << ','
        << at->yBR << '\n';
}

// What an edit through the window can change, and what it must leave.
std::string Dump(xlsChartChart& chart)
{
    std::ostringstream out;
    out << "type " << chart.getChartType() << " frame " << chart.x << ',' << chart.y << ',' << chart.width << ','
        << chart.height << " style " << chart.style << '\n';
    DumpBackDrop(out, "area", chart.getChartArea());
    DumpBackDrop(out, "title", chart.getTitle());
    DumpLocation(out, "title at", chart.getTitle()->getLocation());
    out << "title text " << Text(chart.getTitle()->getText()) << '\n';
    DumpBackDrop(out, "legend", chart.getLegend());
    DumpLocation(out, "legend at", chart.getLegend()->getLocation());
    out << "legend placement " << chart.getLegend()->getPlacement() << '\n';
    xlsPlot* plot = chart.getPlot();
    DumpBackDrop(out, "plot area", plot->plotArea);
    DumpLocation(out, "plot at", plot->location);
    for (int k = 0; k < plot->getSeriesCount(); ++k) {
        xlsSeries* series = plot->findSeries(k);
        out << "series " << k << " number " << series->seriesNumber << ' ';
        DumpBackDrop(out, "format", series->format);
        for (int i = 0; i < series->getDataPointCount(); ++i) {
            xlsDataPoint* point = series->getDataPoint(i);
            out << " point " << i << ' ';
            DumpBackDrop(out, "format", point->getBackDrop());
            const xlsDataLabel* label = point->getLabel();
            out << "  label " << label->showFlags << '/' << label->position << ' ';
            DumpLocation(out, "at", const_cast<xlsDataLabel*>(label)->getLocation());
        }
    }
    return out.str();
}

class ChartWindows : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        // The book gives the context its palette: the colours inverted against.
        book = std::make_unique<xlsBook>();
        book->init(true);
        target = std::make_unique<view_testing::DeviceTarget>(kWidth, kHeight);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
        window.dc = dc.get();
    }
    // The chart's objects and the edits' copies live in the engine's heap: gone before it stops.
    void TearDown() override
    {
        undo.edits.clear();
        controller.reset();
        view.reset();
        made.reset();
        dc.reset();
        target.reset();
        book.reset();
        EngineBase::TearDown();
    }

    // The rows' chart in the window, painted once.
    void Show(std::vector<FakeSeries> rows, int16_t type, void (*adjust)(xlsChartChart&) = nullptr)
    {
        made = std::make_unique<FakeChart>(std::move(rows), type);
        made->source.fonts.push_back(std::make_unique<xlsFont>());
        made->chart.setDefaults();
        made->chart.setChartType(type);
        made->chart.getPlot()->getXAxis()->update4ChartType();
        made->chart.validateData();
        if (adjust != nullptr) {
            adjust(made->chart);
            made->chart.invalidateData();
            made->chart.validateData();
        }
        view = std::make_unique<xlsChartView>(&made->chart, &window, new FixedTextLayout());
        view->setClientRect(0, 0, kWidth, kHeight);
        controller = std::make_unique<xlsChartController>(view.get());
        controller->addUndoableEditListener(&undo);
        Paint();
    }

    // Columns of two series with a title, a legend on the right and the first series' labels.
    void ShowColumns()
    {
        Show({FakeRow("North", {10, 40, 25}), FakeRow("South", {20, 5, 30})}, xlsChartType::kColumn,
             [](xlsChartChart& chart) {
                 chart.getTitle()->setText(BString("Sales"));
                 chart.getLegend()->setVisible(true);
                 xlsSeries* series = chart.getPlot()->findSeries(0);
                 series->getDataLabel()->showFlags = xlsDataLabel::kShowValue;
                 for (int i = 0; i < series->getDataPointCount(); ++i) {
                     series->getDataPoint(i)->getLabel()->showFlags = xlsDataLabel::kShowValue;
                 }
             });
    }

    void Paint() { view->paint(dc.get(), 0, 0, kWidth, kHeight); }

    // A tap as the window hit-tests it: the chart drawn without a context at the point,
    // decided at the next update.
    int Tap(int32_t x, int32_t y)
    {
        xlsChartSelection* selection = view->getSelection();
        selection->init(x, y);
        view->getPainter()->draw(nullptr, selection);
        view->setSelectionPending();
        view->updateGUI();
        return selection->getSelectionType();
    }
    int TapCentre(const xlsRectangle& r) { return Tap(r.midX(), r.midY()); }
    // Inside the axes' top-right corner: clear of the axes, their labels and the columns.
    int TapPlotArea()
    {
        const auto* plot = dynamic_cast<const xlsAxisPlotInfo*>(plotInfo());
        const xlsAxesInfo* axes = plot != nullptr ? plot->getAxesInfo(0) : nullptr;
        return axes != nullptr ? Tap(axes->right() - 5, axes->m_y + 5) : -1;
    }

    // Hovers at the start, then drags with the button held to each point, then lets go.
    void Drag(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& to)
    {
        window.button = false;
        controller->mouseMove(nullptr, x, y);
        window.button = true;
        for (const auto& [px, py] : to) {
            controller->mouseMove(nullptr, px, py);
        }
        window.button = false;
        controller->mouseUp(nullptr, to.back().first, to.back().second);
    }

    xlsChartPainter* painter() const { return view->getPainter(); }
    xlsPlotInfo* plotInfo() const { return painter()->getPlotInfo(); }
    const xlsRectangle* Bar(int k, int i) const
    {
        const auto* bars = dynamic_cast<const xlsBarSeriesInfo*>(plotInfo()->getSeriesInfo(k));
        return bars != nullptr ? bars->getRect(i) : nullptr;
    }
    xlsDataLabelInfo* Label(int k, int i) const
    {
        return plotInfo()->getSeriesInfo(k)->getPointInfo(i)->labelInfo.get();
    }
    xlsChartChart& chart() const { return made->chart; }

    std::unique_ptr<xlsBook> book;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    FakeWindow window;
    KeepingListener undo;
    std::unique_ptr<FakeChart> made;
    std::unique_ptr<xlsChartView> view;
    std::unique_ptr<xlsChartController> controller;
};

}  // namespace

TEST_F(ChartWindows, TapsSelectTheAreaPlotTitleLegendSeriesPointsAndLabels)
{
    ShowColumns();
    xlsChartSelection* selection = view->getSelection();
    ASSERT_NE(painter()->getTitleInfo(), nullptr);
    ASSERT_NE(painter()->getLegendInfo(), nullptr);
    ASSERT_NE(Bar(1, 2), nullptr);
    ASSERT_NE(Label(0, 1), nullptr);

    EXPECT_EQ(Tap(2, kHeight - 3), 1);
    EXPECT_EQ(selection->getSelectedItem(), &chart());
    EXPECT_EQ(TapPlotArea(), 2);
    EXPECT_EQ(selection->getSelectedItem(), chart().getPlot());
    EXPECT_EQ(TapCentre(*painter()->getLegendInfo()), 3);
    EXPECT_EQ(selection->getSelectedItem(), chart().getLegend());
    EXPECT_EQ(TapCentre(*painter()->getTitleInfo()), 4);
    EXPECT_EQ(selection->getSelectedItem(), chart().getTitle());

    // A bar selects its series, a second tap its point; a bar of the other series its series.
    xlsSeries* south = chart().getPlot()->findSeries(1);
    EXPECT_EQ(TapCentre(*Bar(1, 2)), 8);
    EXPECT_EQ(selection->getSelectedItem(), south);
    EXPECT_EQ(TapCentre(*Bar(1, 2)), 10);
    EXPECT_EQ(selection->getSelectedItem(), south->getDataPoint(2));
    EXPECT_EQ(TapCentre(*Bar(1, 0)), 10) << "another point of the selected series";
    EXPECT_EQ(selection->getSelectedItem(), south->getDataPoint(0));
    EXPECT_EQ(TapCentre(*Bar(0, 0)), 8);

    // A label selects all of its series' labels, a second tap the one.
    xlsSeries* north = chart().getPlot()->findSeries(0);
    EXPECT_EQ(TapCentre(*Label(0, 1)), 9);
    EXPECT_EQ(selection->getSelectedItem(), north->getDataLabel());
    EXPECT_FALSE(selection->getRegion().isEmpty());
    EXPECT_EQ(TapCentre(*Label(0, 1)), 11);
    EXPECT_EQ(selection->getSelectedItem(), north->getDataPoint(1)->getLabel());
    EXPECT_EQ(selection->getCurSelectable(), Label(0, 1));
}

TEST_F(ChartWindows, TapsSelectHighLowLinesDropLinesAndUpAndDownBars)
{
    Show({FakeRow("Open", {20, 60, 40}), FakeRow("High", {70, 90, 50}), FakeRow("Low", {10, 30, 20}),
          FakeRow("Close", {50, 35, 45})},
         xlsChartType::kLine, [](xlsChartChart& chart) {
             xlsPlot* plot = chart.getPlot();
             plot->highLowLine->getPen()->set(xlsPen::kSolid, 0, 0, false);
             plot->dropLine->getPen()->set(xlsPen::kSolid, 0, 0, false);
             plot->upDownBarsVisible = true;
             chart.getLegend()->setVisible(false);
             chart.autoTitleDeleted = true;
         });
    auto* plot = dynamic_cast<xlsAxisPlotInfo*>(plotInfo());
    ASSERT_NE(plot, nullptr);
    xlsAxesInfo& axes = *plot->getAxesInfo(0);
    ASSERT_NE(axes.highLowLines, nullptr);
    ASSERT_NE(axes.dropLines, nullptr);
    ASSERT_NE(axes.upBars, nullptr);
    ASSERT_NE(axes.downBars, nullptr);
    const xlsAxisInfo& y = *axes.yInfo;
    const int32_t monday = axes.highLowLines->getLineInfo(0)->x1;
    const int32_t tuesday = axes.highLowLines->getLineInfo(1)->x1;
    // Monday opens at 20 and closes at 50 between 10 and 70; Tuesday falls from 60 to 35.
    EXPECT_EQ(Tap(monday, y.getPointOfValue(5)), 14) << "the drop line below the day's low";
    EXPECT_EQ(Tap(monday, y.getPointOfValue(60)), 13) << "the high-low line above the close";
    EXPECT_EQ(Tap(monday, y.getPointOfValue(35)), 15);
    EXPECT_EQ(Tap(tuesday, y.getPointOfValue(45)), 16);
    EXPECT_EQ(view->getSelection()->getSelectedItem(), static_cast<xlsObj*>(chart().getPlot()->downBars));
}

TEST_F(ChartWindows, APlotAreaOrLegendAnswersItsHandlesOthersNone)
{
    ShowColumns();
    xlsChartSelection* selection = view->getSelection();
    const xlsRectangle plot = *plotInfo();
    ASSERT_EQ(TapPlotArea(), 2);
    // Reading order of the eight squares: top row, middle row, bottom row.
    const int32_t r = plot.right() - 1;
    const int32_t b = plot.bottom() - 1;
    const struct {
        int32_t x, y;
        int16_t code;
    } handles[] = {{plot.m_x, plot.m_y, 8}, {plot.midX(), plot.m_y, 1}, {r, plot.m_y, 2},    {plot.m_x, plot.midY(), 7},
                   {r, plot.midY(), 3},     {plot.m_x, b, 6},           {plot.midX(), b, 5}, {r, b, 4}};
    for (const auto& h : handles) {
        EXPECT_EQ(selection->hit(h.x, h.y), h.code) << h.x << ',' << h.y;
    }
    EXPECT_EQ(selection->hit(plot.midX(), plot.midY()), 0);
    // Hovering shows the handle's pointer.
    controller->mouseMove(nullptr, r, b);
    EXPECT_EQ(window.cursor, 4);
    ASSERT_EQ(TapCentre(*painter()->getTitleInfo()), 4);
    const xlsRectangle& title = *painter()->getTitleInfo();
    EXPECT_EQ(selection->hit(title.m_x, title.m_y), 0) << "a title is moved, not resized";
}

TEST_F(ChartWindows, ATitleDraggedToTheEdgeStopsHalfAMarginInside)
{
    ShowColumns();
    xlsTitleInfo* title = painter()->getTitleInfo();
    ASSERT_EQ(TapCentre(*title), 4);
    const int32_t x = title->midX();
    const int32_t y = title->midY();
    const int32_t left = title->m_x;
    const int32_t stop = kWidth - title->m_width - painter()->getHalfMarginX();
    window.button = false;
    controller->mouseMove(nullptr, x, y);
    window.button = true;
    controller->mouseMove(nullptr, x + 1000, y);
    EXPECT_TRUE(controller->isDragging());
    EXPECT_EQ(title->m_x, stop);
    EXPECT_EQ(view->getSelection()->getSelectionType(), 0) << "the handles vanish while dragging";
    // Taken back, the title waits until the pointer is where it stood when the title stopped.
    const int32_t stoppedAt = x + stop - left;
    controller->mouseMove(nullptr, stoppedAt + 1, y);
    EXPECT_EQ(title->m_x, stop);
    controller->mouseMove(nullptr, stoppedAt - 10, y);
    EXPECT_EQ(title->m_x, stop - 10);
    controller->mouseMove(nullptr, x, -500);
    EXPECT_EQ(title->m_y, painter()->getHalfMarginY()) << "nor past the top";
    window.button = false;
    controller->mouseUp(nullptr, x, y);
    EXPECT_EQ(view->getSelection()->getSelectionType(), 4) << "selected again";
    ASSERT_EQ(undo.edits.size(), 1u);
    EXPECT_EQ(Text(undo.edits[0]->getPresentationName()), "Move Title");
}

TEST_F(ChartWindows, ResizingThePlotAreaIsUndoneAndRedoneToTheSameModel)
{
    ShowColumns();
    const xlsRectangle plot = *plotInfo();
    ASSERT_EQ(TapPlotArea(), 2);
    const std::string before = Dump(chart());
    Drag(plot.right() - 1, plot.bottom() - 1,
         {{plot.right() - 21, plot.bottom() - 31}, {plot.right() - 41, plot.bottom() - 31}});
    ASSERT_EQ(undo.edits.size(), 1u);
    EXPECT_EQ(Text(undo.edits[0]->getPresentationName()), "Resize Plot");
    const xlsLocation* at = chart().getPlot()->location;
    EXPECT_FALSE(at->isAutoSize());
    // Stored in 1/4000 of the chart.
    EXPECT_EQ(at->m_width, (plot.m_width - 40) * 4000 / kWidth);
    EXPECT_EQ(at->m_height, (plot.m_height - 30) * 4000 / kHeight);
    EXPECT_FALSE(window.repainted.empty());
    const std::string after = Dump(chart());
    ASSERT_NE(before, after);
    undo.edits[0]->undo();
    EXPECT_EQ(Dump(chart()), before);
    undo.edits[0]->redo();
    EXPECT_EQ(Dump(chart()), after);
    undo.edits[0]->undo();
    EXPECT_EQ(Dump(chart()), before);
    Paint();  // the chart laid out again from the model given back
    undo.edits[0]->die();
}

TEST_F(ChartWindows, ALegendResizedFromItsNorthWestCornerKeepsItsOppositeCornerAndOneMargin)
{
    ShowColumns();
    xlsLegendInfo* legend = painter()->getLegendInfo();
    ASSERT_EQ(TapCentre(*legend), 3);
    const int32_t right = legend->right();
    const int32_t bottom = legend->bottom();
    window.button = false;
    controller->mouseMove(nullptr, legend->m_x, legend->m_y);
    ASSERT_EQ(controller->getHandle(), 8);
    window.button = true;
    controller->mouseMove(nullptr, legend->m_x - 15, legend->m_y - 12);
    EXPECT_EQ(legend->right(), right);
    EXPECT_EQ(legend->bottom(), bottom);
    controller->mouseMove(nullptr, kWidth + 200, kHeight + 200);
    EXPECT_EQ(legend->right(), right);
    EXPECT_EQ(legend->bottom(), bottom);
    EXPECT_EQ(legend->m_width, 2 * painter()->getHalfMarginX());
    EXPECT_EQ(legend->m_height, 2 * painter()->getHalfMarginY());
    window.button = false;
    controller->mouseUp(nullptr, 0, 0);
    ASSERT_EQ(undo.edits.size(), 1u);
    EXPECT_EQ(Text(undo.edits[0]->getPresentationName()), "Resize Legend");
}

TEST_F(ChartWindows, ALegendMoveIsUndoneAndRedone)
{
    ShowColumns();
    xlsLegendInfo* legend = painter()->getLegendInfo();
    ASSERT_EQ(TapCentre(*legend), 3);
    const std::string before = Dump(chart());
    const int32_t x = legend->midX();
    const int32_t y = legend->midY();
    Drag(x, y, {{x - 100, y + 40}});
    ASSERT_EQ(undo.edits.size(), 1u);
    EXPECT_EQ(Text(undo.edits[0]->getPresentationName()), "Move Legend");
    EXPECT_FALSE(chart().getLegend()->getLocation()->isAutoLocation());
    const std::string after = Dump(chart());
    ASSERT_NE(after, before);
    undo.edits[0]->undo();
    EXPECT_EQ(Dump(chart()), before);
    undo.edits[0]->redo();
    EXPECT_EQ(Dump(chart()), after);
}

TEST_F(ChartWindows, ADataLabelDraggedIsOneMoveOfTheLabel)
{
    ShowColumns();
    ASSERT_EQ(TapCentre(*Label(0, 1)), 9);
    ASSERT_EQ(TapCentre(*Label(0, 1)), 11);
    xlsDataLabelInfo* label = Label(0, 1);
    const int32_t x = label->midX();
    const int32_t y = label->midY();
    const std::string before = Dump(chart());
    Drag(x, y, {{x + 30, y - 20}});
    ASSERT_EQ(undo.edits.size(), 1u);
    EXPECT_EQ(Text(undo.edits[0]->getPresentationName()), "Move Data Label");
    EXPECT_NE(Dump(chart()), before) << "the label's offset kept in the model";
    undo.edits[0]->undo();
    EXPECT_EQ(Dump(chart()), before);
}

TEST_F(ChartWindows, ASeriesColourChangedIsUndoneAndRedoneToTheSameModel)
{
    ShowColumns();
    xlsSeries* series = chart().getPlot()->findSeries(1);
    const std::string before = Dump(chart());
    auto edit = std::make_unique<xlsChartUndoableEdit>(&chart(), BString("Format Series"));
    series->format->getBrush()->set(1, 0x0200FF00, 0x0200FF00, false);
    series->invalidate();
    const std::string after = Dump(chart());
    ASSERT_NE(before, after);
    edit->undo();
    EXPECT_EQ(Dump(chart()), before);
    edit->redo();
    EXPECT_EQ(Dump(chart()), after);
    EXPECT_EQ(chart().getPlot()->findSeries(1)->format->getBrush()->getFillColor(), 0x0200FF00);
    Paint();
    EXPECT_EQ(Text(edit->getPresentationName()), "Format Series");
}

TEST_F(ChartWindows, WithoutAnUndoListenerADragRecordsNothing)
{
    ShowColumns();
    xlsChartController quiet(view.get());
    xlsTitleInfo* title = painter()->getTitleInfo();
    ASSERT_EQ(TapCentre(*title), 4);
    const int32_t x = title->midX();
    window.button = false;
    quiet.mouseMove(nullptr, x, title->midY());
    window.button = true;
    quiet.mouseMove(nullptr, x - 20, title->midY());
    window.button = false;
    quiet.mouseUp(nullptr, x - 20, title->midY());
    EXPECT_TRUE(undo.edits.empty());
    EXPECT_FALSE(quiet.isDragging());
}

TEST_F(ChartWindows, EscapeClearsTheSelectionUnlessControlIsHeld)
{
    ShowColumns();
    xlsChartSelection* selection = view->getSelection();
    ASSERT_EQ(TapCentre(*painter()->getTitleInfo()), 4);
    EXPECT_EQ(controller->keyPressed(nullptr, 'A'), 0);
    window.control = true;
    EXPECT_EQ(controller->keyPressed(nullptr, xlsChartController::kEscape), 0);
    EXPECT_EQ(selection->getSelectionType(), 4);
    window.control = false;
    EXPECT_EQ(controller->keyPressed(nullptr, xlsChartController::kEscape), 1);
    EXPECT_EQ(selection->getSelectionType(), 0);
    EXPECT_EQ(selection->getSelectedItem(), nullptr);
}

// A data source whose sheet is protected.
class LockedSource : public FakeChartSource {
public:
    using FakeChartSource::FakeChartSource;
    bool isLocked() override { return true; }
};

TEST_F(ChartWindows, AProtectedSheetsChartTakesNoInput)
{
    ShowColumns();
    LockedSource locked({FakeRow("North", {10, 40, 25})});
    chart().dataSource = &locked;
    EXPECT_FALSE(controller->wantsInput());
    EXPECT_EQ(controller->keyPressed(nullptr, xlsChartController::kEscape), 0);
    chart().dataSource = &made->source;
    EXPECT_TRUE(controller->wantsInput());
    view->setAllowSelections(false);
    EXPECT_FALSE(controller->wantsInput());
}

TEST_F(ChartWindows, ASecondTapWaitsOnlyWhenItGoesOneLevelDown)
{
    ShowColumns();
    xlsChartSelection* selection = view->getSelection();
    ASSERT_EQ(TapCentre(*Bar(0, 1)), 8);
    selection->init(Bar(0, 1)->midX(), Bar(0, 1)->midY());
    painter()->draw(nullptr, selection);
    EXPECT_EQ(selection->getNewSelectionType(), 10);
    EXPECT_TRUE(controller->doDelay());
    selection->cancel();
    view->setSelectionPending();
    view->updateGUI();
    EXPECT_EQ(selection->getSelectionType(), 8) << "a cancelled hit test changes nothing";
    EXPECT_FALSE(controller->isDraggable()) << "a series is not dragged";
    EXPECT_FALSE(controller->setObjectDragFlag());
    ASSERT_EQ(TapCentre(*Bar(0, 1)), 10);
    EXPECT_TRUE(controller->setObjectDragFlag());
    EXPECT_TRUE(controller->getObjectDragFlag());
}

TEST_F(ChartWindows, HandlesAreInvertedOnTheWindowAndGoneWhenCleared)
{
    ShowColumns();
    const xlsRectangle title = *painter()->getTitleInfo();
    const uint32_t corner = target->Pixel(title.m_x - 2, title.m_y - 2);
    ASSERT_EQ(TapCentre(title), 4);
    EXPECT_NE(target->Pixel(title.m_x - 2, title.m_y - 2), corner) << "the handle's square flipped";
    view->getSelection()->clearSelection();
    EXPECT_EQ(target->Pixel(title.m_x - 2, title.m_y - 2), corner);
    // Without a context to borrow nothing is inverted; the next paint draws the handles.
    window.lends = false;
    ASSERT_EQ(TapCentre(title), 4);
    EXPECT_EQ(target->Pixel(title.m_x - 2, title.m_y - 2), corner);
    Paint();
    EXPECT_NE(target->Pixel(title.m_x - 2, title.m_y - 2), corner);
}

TEST_F(ChartWindows, TheViewHearsTheChartUntilItLetsGo)
{
    ShowColumns();
    ASSERT_EQ(chart().listeners->size(), 1u);
    view->destroy();
    EXPECT_TRUE(chart().listeners->empty());
    view->destroy();
    EXPECT_TRUE(controller->instanceof (102));
    EXPECT_TRUE(controller->instanceof (111));
    EXPECT_FALSE(controller->instanceof (189));
}

TEST_F(ChartWindows, TapsSelectAnAxisByItsLineOrLabelsAndTheLabelsLeaderLines)
{
    ShowColumns();
    auto* plot = dynamic_cast<xlsAxisPlotInfo*>(plotInfo());
    ASSERT_NE(plot, nullptr);
    const xlsAxisInfo& values = *plot->getAxesInfo(0)->yInfo;
    const xlsAxisInfo& categories = *plot->getAxesInfo(0)->xInfo;
    ASSERT_GT(values.labelCount, 1);
    EXPECT_EQ(TapCentre(*values.getLabelRect(1)), 5);
    EXPECT_EQ(view->getSelection()->getSelectedItem(), chart().getPlot()->getYAxis(0));
    EXPECT_EQ(Tap(categories.axisLine.x1 + 7, categories.axisLine.y1 + 1), 5) << "within three pixels of the line";
    EXPECT_EQ(view->getSelection()->getSelectedItem(), static_cast<xlsObj*>(chart().getPlot()->getXAxis()));

    // A label dragged away from its column draws its leader line; a tap on it selects the lines.
    chart().getPlot()->labelLine->getPen()->set(xlsPen::kSolid, 0, 0, false);
    chart().invalidateData();
    Paint();
    ASSERT_EQ(TapCentre(*Label(0, 1)), 9);
    ASSERT_EQ(TapCentre(*Label(0, 1)), 11);
    const int32_t x = Label(0, 1)->midX();
    const int32_t y = Label(0, 1)->midY();
    Drag(x, y, {{x + 60, y - 40}});
    Paint();
    const xlsLineInfo* line = Label(0, 1)->getLineInfo();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Tap((line->x1 + line->x2) / 2, (line->y1 + line->y2) / 2), 12);
    EXPECT_EQ(view->getSelection()->getSelectedItem(), static_cast<xlsObj*>(chart().getPlot()->labelLine));
}

TEST_F(ChartWindows, AChartWindowTapsDragsAndPaintsIntoTheContextLent)
{
    ShowColumns();
    controller.reset();
    view.reset();
    xlsWndChart shown(&chart(), new FixedTextLayout());
    shown.setBounds(0, 0, kWidth, kHeight);
    EXPECT_EQ(shown.getPreferredSize().right, kWidth + 1);
    shown.paint(dc.get());
    EXPECT_EQ(shown.getPaintContext(), nullptr) << "lent only while it paints";
    shown.setPaintContext(dc.get());
    xlsTitleInfo* title = shown.getView()->getPainter()->getTitleInfo();
    ASSERT_NE(title, nullptr);
    const int32_t x = title->midX();
    const int32_t y = title->midY();
    shown.mouseDown(x, y);
    EXPECT_EQ(shown.getSelectionType(), 4);
    shown.mouseMove(x - 30, y + 20);
    EXPECT_TRUE(shown.getController()->isDragging());
    shown.mouseUp(x - 30, y + 20);
    EXPECT_FALSE(shown.isButtonDown());
    EXPECT_EQ(shown.getSelectionType(), 4);
    EXPECT_TRUE(shown.wantsInput());
    shown.setAllowUserChanges(false);
    EXPECT_FALSE(shown.wantsInput());
    shown.setViewScale(150);
    EXPECT_EQ(shown.getView()->getScale(), 150);
    shown.paint(dc.get());
}

TEST_F(ChartWindows, AChartWindowWithoutAChartMakesADefaultOne)
{
    xlsWndChart shown(new FixedTextLayout());
    ASSERT_NE(shown.getChart(), nullptr);
    EXPECT_EQ(shown.getChart()->getChartType(), xlsChartType::kColumn);
    EXPECT_EQ(shown.instanceof (), xlsWndChart::kWndChart);
}
