// The chart painter's layout: margins at the zoom and resolution, the plot area inside the
// chart area, the title and the legend in each of its positions, stored locations turned
// into pixels and back, and the chart area and plot area drawn into a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetview/xls_window_dc.h"

namespace {

struct Rect {
    int32_t x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

Rect Of(const xlsRectangle& r) { return {r.m_x, r.m_y, r.m_width, r.m_height}; }

class SheetChartPainter : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        base_testing::EngineBase::SetUp();
        owned = std::make_unique<FakeChart>(
            std::vector<FakeSeries>{FakeRow("North", {1, 2, 3}), FakeRow("South", {3, 2, 1})});
        owned->source.fonts.push_back(std::make_unique<xlsFont>());
        owned->chart.setDefaults();
        owned->chart.validateData();
        owned->chart.getLegend()->setVisible(false);
    }
    void TearDown() override
    {
        painter.reset();
        owned.reset();
        base_testing::EngineBase::TearDown();
    }

    // Laid out on a 96 dpi context (or the one given) at the zoom, the chart at (0, 0).
    xlsChartPainter& Layout(int32_t width, int32_t height, int zoom = 100, int dpi = 96)
    {
        view_testing::DeviceTarget target(8, 8);
        xlsWindowDC dc(nullptr, target.dc(), dpi, dpi);
        painter = std::make_unique<xlsChartPainter>(&owned->chart, new FixedTextLayout());
        painter->setBounds(0, 0, width, height);
        painter->setZoom(zoom);
        painter->setTextDpi(dpi);
        painter->layout(&dc);
        return *painter;
    }
    Rect PlotRect() const { return Of(*painter->getPlotInfo()); }

    std::unique_ptr<FakeChart> owned;
    std::unique_ptr<xlsChartPainter> painter;
};

// 144 twips: 10 pixels at 96 dpi and 100 %, 30 at 600 dpi and 50 % (the printed page).
TEST_F(SheetChartPainter, MarginsFollowTheZoomAndTheResolution)
{
    struct Case {
        int dpi, zoom;
        int32_t margin, gap;
    } cases[] = {{96, 100, 10, 2}, {600, 50, 30, 8}, {96, 200, 19, 5}, {300, 100, 30, 8}};
    for (const Case& c : cases) {
        xlsChartPainter& p = Layout(2000, 1500, c.zoom, c.dpi);
        EXPECT_EQ(p.getMarginX(), c.margin) << c.dpi << " dpi " << c.zoom << " %";
        EXPECT_EQ(p.getMarginY(), c.margin) << c.dpi << " dpi " << c.zoom << " %";
        EXPECT_EQ(p.getHalfMarginX(), c.margin / 2);
        EXPECT_EQ(p.getGap(), c.gap);
        EXPECT_EQ(PlotRect(), (Rect{c.margin, c.margin, 2000 - 2 * c.margin, 1500 - 2 * c.margin}));
    }
}

TEST_F(SheetChartPainter, ABarChartKeepsItsSideMarginsWithinATwentieth)
{
    owned->chart.setChartType(xlsChartType::kBar);
    owned->chart.validateData();
    EXPECT_EQ(Layout(150, 300).getMarginX(), 7);
    EXPECT_EQ(painter->getMarginY(), 10);
    EXPECT_EQ(PlotRect(), (Rect{7, 10, 136, 280}));
}

TEST_F(SheetChartPainter, PieChartsTakeWiderMargins)
{
    owned->chart.setChartType(xlsChartType::kPie);
    owned->chart.validateData();
    owned->chart.autoTitleDeleted = true;
    Layout(400, 300);
    // The plot area (20, 20) 360 x 260 within the margins, narrowed by the pie to its circle:
    // 130 pixels round (200, 150), the left edge truncated towards the centre.
    EXPECT_EQ(PlotRect(), (Rect{71, 21, 259, 259}));
    owned->chart.getPlot()->pieOfPie.kind = 2;
    Layout(400, 300);
    EXPECT_EQ(PlotRect(), (Rect{40, 40, 320, 220}));
}

// The legend's size is its own; where it goes and what the plot gives up is the painter's.
TEST_F(SheetChartPainter, TheLegendTakesEachOfItsPlacesBesideThePlot)
{
    owned->chart.getLegend()->setVisible(true);
    const int32_t W = 400;
    const int32_t H = 300;
    const int32_t m = 10;
    for (int16_t position = 0; position <= 4; ++position) {
        owned->chart.getLegend()->setPlacement(position);
        Layout(W, H);
        const xlsLegendInfo* legend = painter->getLegendInfo();
        ASSERT_NE(legend, nullptr);
        const int32_t w = legend->m_width;
        const int32_t h = legend->m_height;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        Rect plot{m, m, W - 2 * m, H - 2 * m};
        Rect expected{};
        switch (position) {
            case xlsLegendPosition::kBottom:
                expected = {(W - w) / 2, H - h - m, w, h};
                plot.h -= m + h;
                break;
            case xlsLegendPosition::kCorner:
                expected = {W - w - m, m, w, h};
                plot.w -= m + w;
                break;
            case xlsLegendPosition::kTop:
                expected = {(W - w) / 2, m, w, h};
                plot.y += m + h;
                plot.h -= m + h;
                break;
            case xlsLegendPosition::kRight:
                expected = {W - w - m, m + (H - 2 * m - h) / 2, w, h};
                plot.w -= m + w;
                break;
            default:
                expected = {m, (H - h) / 2, w, h};
                plot.x += m + w;
                plot.w -= m + w;
                break;
        }
        EXPECT_EQ(Of(*legend), expected) << "position " << position;
        EXPECT_EQ(PlotRect(), plot) << "position " << position;
        // Stored in 1/4000 of the chart.
        const xlsLocation* stored = owned->chart.getLegend()->getLocation();
        EXPECT_EQ(stored->m_x, expected.x * 4000 / W) << "position " << position;
        EXPECT_EQ(stored->m_height, expected.h * 4000 / H) << "position " << position;
    }
}

TEST_F(SheetChartPainter, ATitlePushesThePlotDownByItsHeightAndBorder)
{
    xlsTitle* title = owned->chart.getTitle();
    title->setText(BString("Sales"));
    struct Case {
        int style;
        int32_t weight, border;
    } cases[] = {{xlsPen::kNoLine, 40, 0}, {xlsPen::kSolid, 40, 20}, {xlsPen::kSolid, 0, 0}};
    for (const Case& c : cases) {
        title->getPen()->set(c.style, 0, c.weight, false);
        Layout(400, 300);
        const xlsTitleInfo* info = painter->getTitleInfo();
        ASSERT_NE(info, nullptr);
        // One line (10 and a pixel of leading) of five characters, centred, a margin down.
        EXPECT_EQ(Of(*info), (Rect{185, 10, 30, 11}));
        EXPECT_EQ(PlotRect(), (Rect{10, 21 + c.border + 10, 380, 290 - (21 + c.border + 10)})) << c.style;
    }
}

TEST_F(SheetChartPainter, ATitleTallerThanThreeSeventhsOfTheChartIsCutThere)
{
    owned->chart.getTitle()->setText(BString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20"));
    owned->chart.getTitle()->getPen()->set(xlsPen::kNoLine, 0, 0, false);
    Layout(400, 300);
    const xlsTitleInfo* info = painter->getTitleInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bottom(), 300 * 3 / 7);
    EXPECT_EQ(PlotRect().y, 300 * 3 / 7 + 10);
}

TEST_F(SheetChartPainter, StoredPlotAndLegendLocationsTurnIntoPixels)
{
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kBottom);
    xlsLocation* plot = owned->chart.getPlot()->location;
    plot->setAuto(false);
    plot->setBounds(400, 400, 3200, 3200);
    owned->chart.getLegend()->autoFlag = 0;
    xlsLocation* legend = owned->chart.getLegend()->getLocation();
    legend->setAuto(false);
    legend->setPositionMode(2, 2);
    legend->setBounds(1000, 3000, 2000, 400);
    Layout(400, 300);
    EXPECT_EQ(PlotRect(), (Rect{40, 30, 320, 240}));
    EXPECT_EQ(Of(*painter->getLegendInfo()), (Rect{100, 225, 200, 30}));

    // The manual layout's fractions win: x a factor, the width to an edge.
    plot->wXMode = 1;
    plot->x = 0.25;
    plot->wWidthMode = 2;
    plot->dx = 0.75;
    Layout(400, 300);
    EXPECT_EQ(PlotRect().x, 100);
    EXPECT_EQ(PlotRect().w, 200);
}

// A docked top legend over a plot that keeps its stored rectangle stands above the plot, not
// over its top; with no room above, it stays below the chart's (or the title's) top edge.
TEST_F(SheetChartPainter, ATopLegendStandsAboveAStoredPlot)
{
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kTop);
    xlsLocation* plot = owned->chart.getPlot()->location;
    plot->setAuto(false);
    plot->setBounds(400, 800, 3200, 2800);
    Layout(400, 300);
    const xlsLegendInfo* legend = painter->getLegendInfo();
    ASSERT_NE(legend, nullptr);
    ASSERT_GT(legend->m_height, 0);
    const int32_t half = painter->getHalfMarginY();
    EXPECT_EQ(PlotRect().y, 60);
    EXPECT_EQ(legend->bottom(), 60 - half);
    EXPECT_EQ(legend->midX(), 200);
    // The plot at the chart's top: the legend keeps inside the chart.
    plot->setBounds(400, 0, 3200, 3600);
    Layout(400, 300);
    EXPECT_EQ(painter->getLegendInfo()->m_y, half);
}

TEST_F(SheetChartPainter, AManualBottomLegendShortensAnAutomaticallySizedPlot)
{
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kBottom);
    owned->chart.getLegend()->autoFlag = 0;
    xlsLocation* legend = owned->chart.getLegend()->getLocation();
    legend->setAuto(false);
    legend->setPositionMode(2, 2);
    legend->setBounds(1000, 3000, 2000, 400);
    Layout(400, 300);
    EXPECT_EQ(PlotRect(), (Rect{10, 10, 380, 225 - 10}));
    // The same legend at the corner leaves the plot's height and takes its right.
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kCorner);
    Layout(400, 300);
    EXPECT_EQ(PlotRect().x + PlotRect().w, 100);
}

// The files' docked legends store a zero rectangle and say they are placed automatically.
TEST_F(SheetChartPainter, ALegendThatSaysItIsDockedIsPlacedByItsPosition)
{
    xlsLegend* legend = owned->chart.getLegend();
    legend->setVisible(true);
    legend->setPlacement(xlsLegendPosition::kRight);
    legend->getLocation()->setAuto(false);
    legend->getLocation()->setPositionMode(5, 2);
    legend->getLocation()->setBounds(0, 0, 0, 0);
    legend->autoFlag = 1;
    Layout(400, 300);
    const xlsLegendInfo* info = painter->getLegendInfo();
    EXPECT_EQ(info->m_x, 400 - info->m_width - 10);
    // Moved by hand: the stored corner places it.
    legend->autoFlag = 0;
    legend->getLocation()->setBounds(0, 0, 0, 0);
    Layout(400, 300);
    EXPECT_EQ(painter->getLegendInfo()->m_x, 0);
}

TEST_F(SheetChartPainter, ElementsOutsideTheChartAreStoredBackInsideIt)
{
    Layout(400, 300);
    struct Case {
        Rect in, out;
    } cases[] = {
        {{0, 0, 50, 50}, {5, 5, 50, 50}},
        {{380, 280, 50, 50}, {345, 245, 50, 50}},
        {{100, 100, 50, 50}, {100, 100, 50, 50}},
    };
    for (const Case& c : cases) {
        xlsRectangle rect(c.in.x, c.in.y, c.in.w, c.in.h);
        painter->checkBounds(&rect);
        EXPECT_EQ(Of(rect), c.out) << c.in;
    }
}

// The size kept in the chart is in points, 16.16 fixed point, whatever the zoom.
TEST_F(SheetChartPainter, TheChartKeepsItsSizeInPoints)
{
    Layout(961, 481);
    EXPECT_EQ(owned->chart.width, 720 << 16);
    EXPECT_EQ(owned->chart.height, 360 << 16);
    Layout(1001, 501, 50, 600);
    EXPECT_EQ(owned->chart.width, 240 << 16);
    EXPECT_EQ(owned->chart.height, 120 << 16);
}

TEST_F(SheetChartPainter, SizeToTextBreaksIntoAShareOfTheWidth)
{
    Layout(400, 300);
    xlsFormatBuffer text;
    text.init(BString("alpha beta gamma delta"));
    xlsRectangle rect;
    painter->size2Text(nullptr, &rect, &text, 0, 20);
    // 80 pixels: "alpha beta" (60), then "gamma delta" (66), each line 11 high; the box
    // narrows to the wider line.
    EXPECT_EQ(rect.m_height, 22);
    EXPECT_EQ(rect.m_width, 66);
}

TEST_F(SheetChartPainter, SelectionHandlesSitOnCornersAndEdgeMiddles)
{
    xlsRgn region;
    region.setSize(0);
    xlsChartPainter::getSelRgn4Rect(region, xlsRectangle(10, 20, 100, 50));
    ASSERT_EQ(region.getCount() > 0, true);
    BRect box;
    region.getRgnBox(box);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 18);
    EXPECT_EQ(box.right, 109 + 3);
    EXPECT_EQ(box.bottom, 69 + 3);
    EXPECT_TRUE(region.overlaps(59, 19, 61, 21));   // the top edge's middle
    EXPECT_TRUE(region.overlaps(9, 44, 11, 46));    // the left edge's middle
    EXPECT_FALSE(region.overlaps(59, 44, 61, 46));  // nothing in the centre
}

// Device colours: without a workbook the palette gives no colours of its own.
constexpr int32_t kInk = 0x02000000;

void Outlined(xlsBackDrop* backDrop)
{
    backDrop->getPen()->set(xlsPen::kSolid, kInk, 0, false);
    backDrop->getBrush()->set(0, 0, 0, false);
}

// Drawn into a device: the chart area's frame on its edge, the plot area's frame inside the axes.
TEST_F(SheetChartPainter, DrawsTheChartAreaAndThePlotArea)
{
    view_testing::DeviceTarget target(200, 150);
    xlsWindowDC dc(nullptr, target.dc(), 96, 96);
    Outlined(owned->chart.getChartArea());
    Outlined(owned->chart.getPlot()->plotArea);
    xlsChartPainter p(&owned->chart, new FixedTextLayout());
    p.setBounds(0, 0, 200, 150);
    p.draw(&dc);
    EXPECT_EQ(Of(*p.getPlotInfo()), (Rect{10, 10, 180, 130}));
    EXPECT_EQ(owned->chart.getPlot()->plotArea->getPen()->getStyle(), xlsPen::kSolid);
    EXPECT_EQ(owned->chart.getPlot()->plotArea->getPen()->getColor(), kInk);
    EXPECT_GT(owned->chart.getPlot()->getSeriesCount(), 0);
    const auto dark = [&target](int x, int y) { return target.Pixel(x, y) != view_testing::kWhite; };
    EXPECT_TRUE(dark(100, 0));
    EXPECT_TRUE(dark(0, 75));
    // The plot area's frame lies inside the axes' labels, on the pixel row before the edge
    // (the context's thin pen).
    const auto* axes = static_cast<xlsAxisPlotInfo*>(p.getPlotInfo())->getAxesInfo(0);
    ASSERT_NE(axes, nullptr);
    EXPECT_GT(axes->m_x, 10);
    EXPECT_TRUE(dark(100, axes->m_y - 1));  // the plot's top edge
    EXPECT_TRUE(dark(axes->m_x - 1, 75));   // its left edge
    EXPECT_FALSE(dark(100, axes->m_y + 1));
    EXPECT_FALSE(dark(100, 5));             // between the two
    EXPECT_FALSE(dark(axes->m_x + 2, 75));  // inside the plot, in the gap before the first column
}

TEST_F(SheetChartPainter, AChartWithoutSeriesDrawsOnlyItsChartArea)
{
    FakeChart empty({});
    empty.chart.setDefaults();
    Outlined(empty.chart.getChartArea());
    Outlined(empty.chart.getPlot()->plotArea);
    view_testing::DeviceTarget target(100, 100);
    xlsWindowDC dc(nullptr, target.dc(), 96, 96);
    xlsChartPainter p(&empty.chart, new FixedTextLayout());
    p.setBounds(0, 0, 100, 100);
    p.draw(&dc);
    EXPECT_NE(target.Pixel(50, 0), view_testing::kWhite);
    EXPECT_EQ(target.Pixel(50, 10), view_testing::kWhite);
}

}  // namespace

namespace {

// A series layout that is paintable and notes the order it was drawn in.
class NotingSeriesInfo : public xlsSeriesInfo {
public:
    NotingSeriesInfo(xlsChartPainter* painter, int index, std::vector<int>* drawn, int type)
        : xlsSeriesInfo(painter, index), drawn(drawn), type(type)
    {}
    int getType() const override { return type; }
    bool isPaintable() const override { return true; }
    void draw(xlsWindowDC*, xlsChartSelection*) override { drawn->push_back(series->seriesNumber); }

private:
    std::vector<int>* drawn;
    int type;
};

template <class Base>
class NotingPlotInfo : public Base {
public:
    NotingPlotInfo(xlsChartPainter* painter, std::vector<int>* drawn) : Base(painter), drawn(drawn) {}
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override
    {
        return std::make_unique<NotingSeriesInfo>(this->painter, index, drawn, this->getType());
    }

private:
    std::vector<int>* drawn;
};

TEST_F(SheetChartPainter, PlotLayoutsMadeForEveryChartType)
{
    for (int16_t type = 0; type <= 11; ++type) {
        EXPECT_EQ(xlsPlotInfo::create(nullptr, type)->getType(), type);
    }
    EXPECT_EQ(xlsPlotInfo::create(nullptr, 42)->getType(), xlsChartType::kColumn);
    owned->chart.setChartType(xlsChartType::kLine);
    Layout(400, 300);
    EXPECT_STREQ(painter->getPlotInfo()->className(), "xlsLinePlotInfo");
}

// Series whose points are all hidden take no layout, but in bubble charts; unstacked plots
// draw their last series first, pies their first series only (columns and bars draw by
// category: bar_area_layout_test.cpp).
TEST_F(SheetChartPainter, SeriesLayoutsBoundAndDrawnInTheTypesOrder)
{
    owned->source.rows().push_back(FakeRow("West", {4, 5, 6}));
    owned->chart.invalidateData();
    owned->chart.validateData();
    Layout(400, 300);
    xlsPlot* plot = owned->chart.getPlot();
    ASSERT_EQ(plot->getOrderedSeriesCount(), 3);
    plot->getOrderedSeries(1)->allPointsHidden = true;
    std::vector<int> drawn;
    NotingPlotInfo<xlsAxisPlotInfo> columns(painter.get(), &drawn);
    columns.init();
    ASSERT_EQ(columns.getSize(), 2);
    EXPECT_EQ(columns.getSeriesInfo(1)->getSeries(), plot->getOrderedSeries(2));
    EXPECT_EQ(columns.getSeriesInfo(0)->getSize(), 3);
    columns.drawSeries(nullptr, nullptr);
    EXPECT_EQ(drawn, (std::vector<int>{2, 0}));
    drawn.clear();
    plot->stacked = true;
    columns.drawSeries(nullptr, nullptr);
    EXPECT_EQ(drawn, (std::vector<int>{0, 2}));
    plot->stacked = false;

    drawn.clear();
    NotingPlotInfo<xlsPiePlotInfo> pie(painter.get(), &drawn);
    pie.init();
    pie.drawSeries(nullptr, nullptr);
    EXPECT_EQ(drawn, (std::vector<int>{0}));

    for (int i = 0; i < 3; ++i) {
        plot->getOrderedSeries(i)->seriesType = xlsChartType::kBubble;
    }
    NotingPlotInfo<xlsBubblePlotInfo> bubbles(painter.get(), &drawn);
    bubbles.init();
    EXPECT_EQ(bubbles.getSize(), 3);
}

// 6 pixels a character: 100 of them pass 0.8 of a 600-wide chart and wrap within 480; 30
// hard lines pass 40 % of 400 and keep the whole lines within 160.
TEST_F(SheetChartPainter, ATitleWrapsWithinFourFifthsAndTwoFifthsOfTheChart)
{
    owned->chart.getTitle()->getPen()->set(xlsPen::kNoLine, 0, 0, false);
    owned->chart.getTitle()->setText(BString((std::string(49, 'a') + " " + std::string(50, 'b')).c_str()));
    Layout(600, 400);
    const xlsTitleInfo* info = painter->getTitleInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_width, 300);
    EXPECT_EQ(info->m_height, 2 * 11);
    EXPECT_EQ(info->m_x, (600 - 300) / 2);
    std::string lines = "1";
    for (int i = 2; i <= 30; ++i) {
        lines += "\n" + std::to_string(i);
    }
    owned->chart.getTitle()->setText(BString(lines.c_str()));
    Layout(600, 400);
    EXPECT_EQ(painter->getTitleInfo()->m_height, 160);
}

// Six series at the right of a 600 x 400 chart: one column 57 wide (42 + header 12 + 3) and
// 96 high, its entries moved from the legend's corner onto the chart.
TEST_F(SheetChartPainter, LegendEntriesFollowTheLegendOntoTheChart)
{
    std::vector<FakeSeries> rows;
    for (int i = 1; i <= 6; ++i) {
        rows.push_back(FakeRow(("Series" + std::to_string(i)).c_str(), {1, 2, 3}));
    }
    owned = std::make_unique<FakeChart>(rows);
    owned->source.fonts.push_back(std::make_unique<xlsFont>());
    owned->chart.setDefaults();
    owned->chart.validateData();
    owned->chart.autoTitleDeleted = true;
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kRight);
    Layout(600, 400);
    xlsLegendInfo* legend = painter->getLegendInfo();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->m_width, 57);
    EXPECT_EQ(legend->m_height, 96);
    const auto& items = legend->getItems();
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].placed);
        EXPECT_EQ(Of(items[i].symbolRect),
                  (Rect{legend->m_x + 3, legend->m_y + 5 + 16 * static_cast<int32_t>(i), 6, 6}));
        EXPECT_EQ(items[i].textRect.m_x, legend->m_x + 12);
    }
}

// Entries in legend order: a bar chart lists its series from the last; a series whose legend
// entry was deleted is left out without a gap.
TEST_F(SheetChartPainter, LegendEntriesInDrawingOrderWithoutDeletedOnes)
{
    owned->chart.autoTitleDeleted = true;
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kRight);
    const auto names = [&]() {
        std::vector<std::string> out;
        for (const xlsLegendItemInfo& item : painter->getLegendInfo()->getItems()) {
            out.push_back(item.series != nullptr ? std::string(item.series->getFullName().latin1()) : "?");
        }
        return out;
    };
    Layout(600, 400);
    EXPECT_EQ(names(), (std::vector<std::string>{"North", "South"}));
    owned->chart.setChartType(xlsChartType::kBar);
    owned->chart.validateData();
    Layout(600, 400);
    EXPECT_EQ(names(), (std::vector<std::string>{"South", "North"}));

    owned->chart.setChartType(xlsChartType::kColumn);
    owned->chart.validateData();
    auto deleted = std::make_unique<_LegendException>();
    deleted->flags = 1;
    owned->chart.getPlot()->getOrderedSeries(0)->legendExceptions.push_back(deleted.release());
    Layout(600, 400);
    EXPECT_EQ(names(), (std::vector<std::string>{"South"}));
    EXPECT_EQ(painter->getLegendInfo()->getEntryCount(), 1);
    // "South" 30 wide, a box key's header 12 and 3 after it.
    EXPECT_EQ(painter->getLegendInfo()->m_width, 45);
    const xlsLegendItemInfo& only = painter->getLegendInfo()->getItems().front();
    EXPECT_EQ(only.symbolRect.m_y, painter->getLegendInfo()->m_y + 5);
}

// One series whose points vary their colours lists its points, by their categories (their
// keys' colours: SheetChartInk); two series, or one in one colour, list the series.
TEST_F(SheetChartPainter, ALegendListsThePointsOfASeriesWhoseColoursVary)
{
    struct Case {
        const char* what;
        int series;
        bool vary;
        int16_t type;
        int deletedPoint;  // -1: none
        std::vector<std::string> entries;
        int32_t header;
    } cases[] = {
        {"one varied series", 1, true, xlsChartType::kColumn, -1, {"a", "b", "c"}, 12},
        {"one series in one colour", 1, false, xlsChartType::kColumn, -1, {"North"}, 12},
        {"two varied series", 2, true, xlsChartType::kColumn, -1, {"North", "South"}, 12},
        {"a point's entry deleted", 1, true, xlsChartType::kColumn, 1, {"a", "c"}, 12},
        {"a varied bar series, from its last point", 1, true, xlsChartType::kBar, -1, {"c", "b", "a"}, 12},
        {"the points of a line series keyed by lines", 1, true, xlsChartType::kLine, -1, {"a", "b", "c"}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FakeSeries> rows{FakeRow("North", {1, 2, 3}), FakeRow("South", {3, 2, 1})};
        rows.resize(static_cast<size_t>(c.series));
        owned = std::make_unique<FakeChart>(rows, c.type);
        owned->source.fonts.push_back(std::make_unique<xlsFont>());
        owned->source.categories = {"a", "b", "c"};
        owned->chart.setDefaults();
        owned->chart.autoTitleDeleted = true;
        owned->chart.getLegend()->setVisible(true);
        owned->chart.getPlot()->setVaryColors(c.vary);
        owned->chart.validateData();
        if (c.deletedPoint >= 0) {
            auto deleted = std::make_unique<_LegendException>();
            deleted->entry = static_cast<int16_t>(c.deletedPoint);
            deleted->flags = 1;
            owned->chart.getPlot()->getOrderedSeries(0)->legendExceptions.push_back(deleted.release());
        }
        Layout(600, 400);
        xlsLegendInfo* legend = painter->getLegendInfo();
        ASSERT_NE(legend, nullptr);
        std::vector<std::string> names;
        for (const xlsLegendItemInfo& item : legend->getItems()) {
            EXPECT_EQ(item.point != nullptr, c.vary && c.series == 1);
            xlsFormatBuffer category;
            if (item.point != nullptr) {
                item.point->x2Buffer(&category);
            }
            names.push_back(Text(item.point != nullptr ? category.toString() : item.series->getFullName()));
        }
        EXPECT_EQ(names, c.entries);
        EXPECT_EQ(legend->getEntryCount(), static_cast<int>(c.entries.size()));
        EXPECT_EQ(legend->getHeaderWidth(), c.header);
    }
}

// Line series with their lines showing take a header of four keys (24) instead of two.
TEST_F(SheetChartPainter, LineSeriesLegendsReserveRoomForALineKey)
{
    owned->chart.autoTitleDeleted = true;
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getLegend()->setPlacement(xlsLegendPosition::kRight);
    Layout(600, 400);
    EXPECT_EQ(painter->getLegendInfo()->getHeaderWidth(), 12);
    owned->chart.setChartType(xlsChartType::kLine);
    for (int i = 0; i < owned->chart.getPlot()->getOrderedSeriesCount(); ++i) {
        owned->chart.getPlot()->getOrderedSeries(i)->seriesType = xlsChartType::kLine;
    }
    owned->chart.validateData();
    Layout(600, 400);
    EXPECT_EQ(painter->getLegendInfo()->getHeaderWidth(), 24);
    EXPECT_EQ(painter->getLegendInfo()->m_width, 30 + 24 + 3);
    for (int i = 0; i < owned->chart.getPlot()->getOrderedSeriesCount(); ++i) {
        owned->chart.getPlot()->getOrderedSeries(i)->getBackDrop()->getPen()->set(xlsPen::kNoLine, 0, 0, false);
    }
    Layout(600, 400);
    EXPECT_EQ(painter->getLegendInfo()->getHeaderWidth(), 12);
    // Nor while the plot shows high-low lines.
    for (int i = 0; i < owned->chart.getPlot()->getOrderedSeriesCount(); ++i) {
        owned->chart.getPlot()->getOrderedSeries(i)->getBackDrop()->getPen()->set(xlsPen::kSolid, 0, 0, false);
    }
    Layout(600, 400);
    EXPECT_EQ(painter->getLegendInfo()->getHeaderWidth(), 24);
    owned->chart.getPlot()->highLowLine->pen->set(xlsPen::kSolid, 0, 0, false);
    Layout(600, 400);
    EXPECT_EQ(painter->getLegendInfo()->getHeaderWidth(), 12);
}

}  // namespace

// Values a workbook's cells can hold (a file's NaN and infinities, 1e308 whose stack or span
// is infinite, -0, one point, all equal) drawn in every type, plain, stacked, 100 % and on a
// logarithmic axis: no value reaches a pixel conversion outside the integers (the sanitizer
// judges) and every value lies at a finite share of its axis.
TEST_F(SheetChartPainter, HostileValuesDrawInEveryType)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    using Values = std::vector<std::optional<double>>;
    const Values sets[] = {{kNaN, 1, 2},     {kInf, 1, 2}, {-kInf, 1}, {1e308, 1e308, -1e308}, {-0.0, -0.0},
                           {5, 5, 5},        {7},          {0, 0, 0},  {-1.7e308, 1.7e308},    {1e300, -1e-300},
                           {std::nullopt, 2}};
    const int16_t types[] = {xlsChartType::kColumn,  xlsChartType::kLine,   xlsChartType::kArea,
                             xlsChartType::kStep,    xlsChartType::kBar,    xlsChartType::kCombination,
                             xlsChartType::kScatter, xlsChartType::kBubble, xlsChartType::kRadar};
    view_testing::DeviceTarget target(120, 80);
    xlsWindowDC dc(nullptr, target.dc(), 96, 96);
    for (size_t set = 0; set < std::size(sets); ++set) {
        for (const int16_t type : types) {
            for (int variant = 0; variant < 4; ++variant) {
                SCOPED_TRACE("values " + std::to_string(set) + ", type " + std::to_string(type) + ", variant " +
                             std::to_string(variant));
                FakeSeries a{"a", sets[set], sets[set], sets[set], {}};
                owned = std::make_unique<FakeChart>(std::vector<FakeSeries>{a, a}, type);
                owned->source.fonts.push_back(std::make_unique<xlsFont>());
                owned->chart.setDefaults();
                xlsPlot* plot = owned->chart.getPlot();
                plot->setStacked(variant == 1);
                plot->setPercent(variant == 2);
                auto* values = plot->getYAxis(0) != nullptr
                                   ? dynamic_cast<xlsValueScale*>(plot->getYAxis(0)->getScale())
                                   : nullptr;
                if (variant == 3 && values != nullptr) {
                    values->setLogarithmic(true);
                }
                owned->chart.validateData();
                xlsChartPainter p(&owned->chart, new FixedTextLayout());
                p.setBounds(0, 0, 120, 80);
                p.draw(&dc);
                if (values != nullptr) {
                    for (const double v : {kNaN, kInf, -kInf, 1e308, -1e308}) {
                        EXPECT_TRUE(std::isfinite(values->getPercentOfValue(v))) << v;
                    }
                }
            }
        }
    }
}

// A chart of each kind drawn onto a screen made for the drawing, with each heap request refused
// in turn, both ways a refusal ends (answered with null, unwound by the engine's escape): the
// pool holds no more blocks afterwards than before, and LeakSanitizer finds nothing at exit
// (the test program runs under it).
TEST_F(SheetChartPainter, RefusedRequestsWhileDrawingLeaveNothing)
{
    owned.reset();  // each run makes its own
    for (const int16_t type : {xlsChartType::kColumn, xlsChartType::kLine, xlsChartType::kScatter,
                               xlsChartType::kBubble, xlsChartType::kRadar}) {
        SCOPED_TRACE(type);
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            owned = std::make_unique<FakeChart>(
                std::vector<FakeSeries>{FakeRow("North", {1, 2, 3}), FakeRow("South", {3, 2, 1})}, type);
            owned->source.fonts.push_back(std::make_unique<xlsFont>());
            owned->chart.setDefaults();
            owned->chart.getLegend()->setVisible(true);
            owned->chart.getTitle()->setText(BString("Refused"));
        };
        sweep.operation = [&] {
            // Its pixels a block of the pool's own (larger ones are requests the pool answers
            // with null without a word, which the sweep cannot tell from a fault).
            view_testing::DeviceTarget target(64, 64);
            xlsWindowDC dc(nullptr, target.dc(), 96, 96);
            xlsChartPainter p(&owned->chart, new FixedTextLayout());
            p.setBounds(0, 0, 200, 150);
            p.draw(&dc);
        };
        sweep.check = [] {};
        sweep.release = [&] { owned.reset(); };
        // One request in 10 (all with VORN_EVERY_CASE=ChartDrawRefusals), and the screen's
        // binding, whose escape once left the screen's pixels in the pool.
        sweep.stride = 10;
        sweep.sample = "ChartDrawRefusals";
        sweep.kept = {6};
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

// A painter kept from one drawing to the next, its chart's data changed in between without a
// word to it: the drawing lays the chart out afresh rather than through the series layouts of
// series the new data removed.
TEST_F(SheetChartPainter, AKeptPainterLaysOutAgainWhenTheDataChanged)
{
    view_testing::DeviceTarget target(200, 150);
    xlsWindowDC dc(nullptr, target.dc(), 96, 96);
    for (const int16_t type : {xlsChartType::kColumn, xlsChartType::kLine, xlsChartType::kScatter}) {
        SCOPED_TRACE(type);
        owned->source.rows() = {FakeRow("North", {1, 2, 3}), FakeRow("South", {3, 2, 1}), FakeRow("W", {3, 2})};
        owned->chart.setChartType(type);
        owned->chart.invalidateData();
        xlsChartPainter p(&owned->chart, new FixedTextLayout());
        p.setBounds(0, 0, 200, 150);
        p.draw(&dc);
        ASSERT_EQ(p.getPlotInfo()->getSize(), 3);
        for (const auto& rows : {std::vector<FakeSeries>{FakeRow("x", {2})}, std::vector<FakeSeries>{},
                                 std::vector<FakeSeries>{FakeRow("a", {1, 2, 3, 4}), FakeRow("b", {1})}}) {
            owned->source.rows() = rows;
            owned->chart.invalidateData();
            p.draw(&dc);
            if (!rows.empty()) {
                EXPECT_EQ(p.getPlotInfo()->getSize(), static_cast<int>(rows.size()));
            }
        }
    }
}
