// Chart texts and legends as drawn, measured with the device's own glyphs: a turned chart title
// and turned axis labels ink the boxes the layout turned for them; the legend's keys (a line
// with the series' marker, or a box of its fill) and its own frame, fill and shadow lie where
// the legend's layout put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_legend_layout.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;

struct Box {
    int32_t left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left: empty
    bool empty() const { return right < left; }
};

std::string ToString(const Box& b)
{
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

// The box of the pixels the test takes for ink.
template <typename Ink>
Box InkBox(const view_testing::DeviceTarget& target, Ink ink)
{
    Box box{kWidth, kHeight, -1, -1};
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (ink(target.Pixel(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

bool NotWhite(uint32_t pixel) { return pixel != view_testing::kWhite; }

// Red text over white: the red channel full, green and blue alike and lowered.
bool Reddish(uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > 200 && g < r - 60 && std::abs(g - b) < 24;
}

class SheetChartInk : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        base_testing::EngineBase::SetUp();
        view_testing::StartFonts();
        // The book gives the context its palette.
        book = std::make_unique<xlsBook>();
        book->init(true);
        owned = std::make_unique<FakeChart>(
            std::vector<FakeSeries>{FakeRow("North", {1, 2, 3}), FakeRow("South", {3, 2, 1})});
        owned->source.fonts.push_back(std::make_unique<xlsFont>());
        owned->source.fonts.back()->setFont(200, BString("DejaVu Sans"), false, false);
        owned->chart.setDefaults();
        owned->chart.validateData();
        owned->chart.getLegend()->setVisible(false);
    }
    void TearDown() override
    {
        painter.reset();
        dc.reset();
        target.reset();
        owned.reset();
        book.reset();
        view_testing::EndFonts();
        base_testing::EngineBase::TearDown();
    }

    // The chart laid out and drawn at 96 dpi by the device's own text measure.
    xlsChartPainter& Draw()
    {
        // A context goes before its device.
        painter.reset();
        dc.reset();
        target = std::make_unique<view_testing::DeviceTarget>(kWidth, kHeight);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
        painter = std::make_unique<xlsChartPainter>(&owned->chart, new xlsWndTextLayout(dc.get(), nullptr, nullptr));
        painter->setBounds(0, 0, kWidth, kHeight);
        painter->setZoom(100);
        painter->setTextDpi(96);
        painter->draw(dc.get());
        return *painter;
    }

    std::unique_ptr<xlsBook> book;
    std::unique_ptr<FakeChart> owned;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    std::unique_ptr<xlsChartPainter> painter;
};

// The ink inside the laid-out box grown by 2 pixels and each of its edges within `slack` of the
// box's: a line's box holds its leading above the capitals, which no glyph inks.
void ExpectInkFills(const Box& ink, const Box& laid, int32_t slack, const std::string& what)
{
    ASSERT_FALSE(ink.empty()) << what << ": no ink";
    const std::string both = what + ": ink " + ToString(ink) + " laid out " + ToString(laid);
    EXPECT_GE(ink.left, laid.left - 2) << both;
    EXPECT_GE(ink.top, laid.top - 2) << both;
    EXPECT_LE(ink.right, laid.right + 2) << both;
    EXPECT_LE(ink.bottom, laid.bottom + 2) << both;
    EXPECT_LE(ink.left - laid.left, slack) << both;
    EXPECT_LE(ink.top - laid.top, slack) << both;
    EXPECT_LE(laid.right - ink.right, slack) << both;
    EXPECT_LE(laid.bottom - ink.bottom, slack) << both;
}

// The mean row of the blank rows inside the ink's box: where the gap between words lies.
template <typename Ink>
double GapRow(const view_testing::DeviceTarget& target, const Box& box, Ink ink)
{
    double sum = 0;
    int rows = 0;
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        bool any = false;
        for (int32_t x = box.left; x <= box.right && !any; ++x) {
            any = ink(target.Pixel(x, y));
        }
        if (!any) {
            sum += y;
            ++rows;
        }
    }
    return rows > 0 ? sum / rows : -1;
}

// Stored angles 0 to 90 turn upward, 91 to 180 downward (135 is -45).
TEST_F(SheetChartInk, ATurnedTitlesInkFillsItsTurnedBox)
{
    for (const int16_t angle : {0, 90, 45, 135}) {
        xlsTitle* title = owned->chart.getTitle();
        title->setText(BString("Quarterly Sales"));
        title->SetAngle(angle, false);
        xlsChartPainter& p = Draw();
        xlsTitleInfo* info = p.getTitleInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getTurn(), angle > 90 ? 90 - angle : angle);
        // Only the title, on a page of its own.
        view_testing::DeviceTarget alone(kWidth, kHeight);
        xlsWindowDC only(book.get(), alone.dc(), 96, 96);
        info->draw(&only, nullptr);
        const Box laid{info->left(), info->top(), info->right() - 1, info->bottom() - 1};
        const Box ink = InkBox(alone, NotWhite);
        ExpectInkFills(ink, laid, 6, "title at " + std::to_string(angle));
        if (angle == 90) {
            // Read upward: "Quarterly" below, the gap before "Sales" in the upper half.
            EXPECT_LT(GapRow(alone, ink, NotWhite), (ink.top + ink.bottom) / 2.0);
            EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
        }
        // The plot starts below the turned box.
        EXPECT_GE(p.getPlotInfo()->m_y, info->bottom()) << angle;
    }
}

// Green text over white: the green channel full, red and blue alike and lowered.
bool Greenish(uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g > 200 && r < g - 60 && std::abs(r - b) < 24;
}

// The box of a w x h rectangle at (x, y) turned by `angle` degrees about its centre.
Box TurnedBox(const xlsRectangle& r, int angle)
{
    int halfW = 0;
    int halfH = 0;
    xlsAxisTitle::turnedHalves(angle, r.m_width, r.m_height, halfW, halfH);
    const int32_t cx = r.m_x + r.m_width / 2;
    const int32_t cy = r.m_y + r.m_height / 2;
    return {cx - halfW, cy - halfH, cx + halfW - 1, cy + halfH - 1};
}

Box Union(const Box& a, const Box& b)
{
    if (a.empty()) {
        return b;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

constexpr int kRedIndex = 10;
constexpr int kGreenIndex = 11;

// Category labels at -45 degrees (stored 135): each label's ink in its own turned box, all of
// them together filling the boxes' span; the value axis's title at 90 degrees in the room
// the axes left it, read upward.
TEST_F(SheetChartInk, TurnedAxisLabelsAndAVerticalAxisTitleInkTheirBoxes)
{
    owned->chart.getTitle()->setText(BString());
    owned->source.categories = {"North", "Middle", "South"};
    owned->chart.invalidateData();
    owned->chart.validateData();
    xlsPlot* plot = owned->chart.getPlot();
    xlsXAxis* x = plot->getXAxis();
    x->labelRotation = 135;
    x->autoRotation = false;
    x->setFontColorIndex(kRedIndex);
    xlsYAxis* y = plot->getYAxis(0);
    y->setTitle(BString("Quantities Sold"));
    y->title->setFontColorIndex(kGreenIndex);
    // The title in a larger font than the labels': measured at its own, it is not cut.
    owned->source.fonts.push_back(std::make_unique<xlsFont>());
    owned->source.fonts.back()->setFont(280, BString("DejaVu Sans"), true, false);
    y->title->setFontIndex(static_cast<int>(owned->source.fonts.size()) - 1);
    Draw();
    const auto* plotInfo = static_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
    const xlsAxisInfo* labels = plotInfo->getAxesInfo(0)->xInfo.get();
    ASSERT_EQ(labels->rotation, 135);
    Box all;
    int shown = 0;
    for (int i = 0; i < labels->labelCount; ++i) {
        const xlsRectangle* rect = labels->getLabelRect(i);
        if (labels->getLabelText(i).isEmpty() || rect->isEmpty()) {
            continue;
        }
        const Box turned = TurnedBox(*rect, -45);
        int inside = 0;
        for (int32_t py = turned.top; py <= turned.bottom; ++py) {
            for (int32_t px = turned.left; px <= turned.right; ++px) {
                inside += Reddish(target->Pixel(px, py)) ? 1 : 0;
            }
        }
        EXPECT_GT(inside, 20) << "label " << i << " in " << ToString(turned);
        all = Union(all, turned);
        ++shown;
    }
    ASSERT_EQ(shown, 3) << labels->labelCount << " "
                        << (labels->labelCount > 0 ? labels->getLabelRect(0)->m_width : -1);
    ExpectInkFills(InkBox(*target, Reddish), all, 6, "labels at -45");
    // -45 reads downward to the right: each label's first letters up on the left.
    const Box ink = InkBox(*target, Reddish);
    EXPECT_GT(ink.bottom - ink.top, 10);

    const xlsRectangle& room = plotInfo->getAxesInfo(0)->yInfo->titleRect;
    const Box laid{room.m_x, room.m_y, room.right() - 1, room.bottom() - 1};
    const Box title = InkBox(*target, Greenish);
    EXPECT_GE(room.m_x, 0);
    xlsAxisTitleInfo titleInfo(painter.get(), plotInfo->getAxesInfo(0)->yInfo.get());
    titleInfo.layout(dc.get());
    EXPECT_EQ(Text(titleInfo.fittedText(dc.get())), "Quantities Sold");
    ExpectInkFills(title, laid, 6, "axis title at 90");
    EXPECT_GT(title.bottom - title.top, 3 * (title.right - title.left));
    EXPECT_LT(GapRow(*target, title, Greenish), (title.top + title.bottom) / 2.0) << "read upward";
}

// The legend beside a line chart with markers: each key is a line three keys long through the
// key's centre with the series' marker on it, drawn in the series' line colour (a radar's
// keys too); a column chart's keys are boxes of the series' fill, the colour its columns take;
// a bubble chart's filled ovals.
TEST_F(SheetChartInk, LegendKeysAreLinesWithMarkersOrBoxesOfTheFill)
{
    owned->chart.getTitle()->setText(BString());
    owned->chart.getLegend()->setVisible(true);
    owned->chart.setChartType(xlsChartType::kLine);
    owned->chart.validateData();
    Draw();
    const std::vector<xlsLegendItemInfo>& items = painter->getLegendInfo()->getItems();
    ASSERT_EQ(items.size(), 2U);
    for (const xlsLegendItemInfo& item : items) {
        const xlsRectangle& key = item.symbolRect;
        const int32_t cx = key.midX();
        const int32_t cy = key.midY();
        const int32_t half = key.m_width * 3 / 2;
        ASSERT_GT(key.m_width, 3);
        // The line: every pixel along the key's middle row, none a marker's height above it
        // at the line's ends.
        const uint32_t line = target->Pixel(cx - half + 1, cy);
        EXPECT_NE(line, view_testing::kWhite) << "line key at " << cx << ", " << cy;
        for (int32_t x = cx - half + 1; x < cx + half; ++x) {
            EXPECT_TRUE(NotWhite(target->Pixel(x, cy))) << x << ", " << cy;
        }
        EXPECT_FALSE(NotWhite(target->Pixel(cx - half + 1, cy - key.m_height)));
        EXPECT_FALSE(NotWhite(target->Pixel(cx - half - 2, cy)));
        // The marker: ink above and below the line at the key's centre, none at its ends.
        EXPECT_TRUE(NotWhite(target->Pixel(cx, cy - 2)));
        EXPECT_TRUE(NotWhite(target->Pixel(cx, cy + 2)));
        EXPECT_FALSE(NotWhite(target->Pixel(cx - half + 1, cy - 2)));
        // The text starts right of the line.
        EXPECT_GE(item.textRect.m_x, cx + half);
    }

    // A radar's keys are lines too, with the room for them before the text.
    owned->chart.setChartType(xlsChartType::kRadar);
    owned->chart.validateData();
    Draw();
    for (const xlsLegendItemInfo& item : painter->getLegendInfo()->getItems()) {
        const xlsRectangle& key = item.symbolRect;
        const int32_t half = key.m_width * 3 / 2;
        for (int32_t x = key.midX() - half + 1; x < key.midX() + half; ++x) {
            EXPECT_TRUE(NotWhite(target->Pixel(x, key.midY()))) << "radar key at " << x;
        }
        EXPECT_GE(item.textRect.m_x, key.midX() + half);
    }

    owned->chart.setChartType(xlsChartType::kColumn);
    owned->chart.validateData();
    Draw();
    const auto* plotInfo = static_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
    const xlsAxesInfo* axes = plotInfo->getAxesInfo(0);
    for (const xlsLegendItemInfo& item : painter->getLegendInfo()->getItems()) {
        const xlsRectangle& key = item.symbolRect;
        const uint32_t inside = target->Pixel(key.midX(), key.midY());
        // A column of the same series, low in the plot where every column stands.
        int32_t column = -1;
        for (int32_t x = axes->m_x + 1; x < axes->right() - 1 && column < 0; ++x) {
            if (target->Pixel(x, axes->bottom() - 3) == inside) {
                column = x;
            }
        }
        EXPECT_GE(column, 0) << "no column in the key's fill " << std::hex << inside;
        EXPECT_NE(inside, view_testing::kWhite);
        // A box, not a line: its fill reaches the key's top and bottom rows.
        EXPECT_EQ(target->Pixel(key.midX(), key.m_y + 1), inside);
        EXPECT_EQ(target->Pixel(key.midX(), key.bottom() - 1), inside);
    }

    // A bubble's key is an oval filled as the bubbles are, not its outline alone.
    owned->chart.setChartType(xlsChartType::kBubble);
    owned->chart.validateData();
    Draw();
    for (const xlsLegendItemInfo& item : painter->getLegendInfo()->getItems()) {
        const xlsRectangle& key = item.symbolRect;
        ASSERT_GT(key.m_width, 4);
        EXPECT_NE(target->Pixel(key.midX(), key.midY()), view_testing::kWhite) << "bubble key at " << key.midX();
    }
}

// One column series whose points vary their colours: the legend keys each point in the colour
// its column takes, in the categories' order, no two alike.
TEST_F(SheetChartInk, AVariedSeriesKeysEachPointInItsColumnsColour)
{
    owned = std::make_unique<FakeChart>(std::vector<FakeSeries>{FakeRow("North", {1, 2, 3})});
    owned->source.fonts.push_back(std::make_unique<xlsFont>());
    owned->source.fonts.back()->setFont(200, BString("DejaVu Sans"), false, false);
    owned->source.categories = {"a", "b", "c"};
    owned->chart.setDefaults();
    owned->chart.getTitle()->setText(BString());
    owned->chart.getLegend()->setVisible(true);
    owned->chart.getPlot()->setVaryColors(true);
    owned->chart.validateData();
    Draw();
    std::vector<uint32_t> keys;
    for (const xlsLegendItemInfo& item : painter->getLegendInfo()->getItems()) {
        ASSERT_NE(item.point, nullptr);
        keys.push_back(target->Pixel(item.symbolRect.midX(), item.symbolRect.midY()));
    }
    // The columns' colours from the left, low in the plot where every column stands.
    const auto* plotInfo = static_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
    const xlsAxesInfo* axes = plotInfo->getAxesInfo(0);
    const int32_t row = axes->bottom() - 3;
    const uint32_t plot = target->Pixel(axes->m_x + 2, row);
    std::vector<uint32_t> columns;
    for (int32_t x = axes->m_x + 2; x < axes->right() - 2; ++x) {
        const uint32_t pixel = target->Pixel(x, row);
        if (pixel != plot && (columns.empty() || target->Pixel(x - 1, row) == plot)) {
            columns.push_back(pixel);
        }
    }
    EXPECT_EQ(keys, columns);
    ASSERT_EQ(keys.size(), 3U);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[1], keys[2]);
    EXPECT_NE(keys[0], keys[2]);
}

// The legend's own back-drop: its border, fill and shadow as its format says, the keys and
// texts over the fill.
TEST_F(SheetChartInk, TheLegendDrawsItsFrameFillAndShadow)
{
    owned->chart.getTitle()->setText(BString());
    xlsLegend* legend = owned->chart.getLegend();
    legend->setVisible(true);
    legend->getPen()->setStyle(xlsPen::kSolid);
    legend->getPen()->setAuto(false);
    legend->getPen()->setColor(kRedIndex);
    legend->getPen()->setWeight(20);
    legend->getBrush()->setAuto(false);
    legend->getBrush()->setPattern(1);
    legend->getBrush()->setFillColor(kGreenIndex);
    xlsChartShadow* shadow = legend->makeShadow();
    shadow->colorIndex = 8;  // black
    shadow->offsetX = 120;   // 8 pixels: half of them show beside the legend
    shadow->offsetY = 120;
    Draw();
    xlsLegendInfo* info = painter->getLegendInfo();
    ASSERT_NE(info, nullptr);
    const int32_t midY = info->m_y + info->m_height / 2;
    // The thin border on the pixel column before the edge, as the context draws frames.
    EXPECT_TRUE(Reddish(target->Pixel(info->m_x - 1, midY)) || Reddish(target->Pixel(info->m_x, midY))) << "the border";
    EXPECT_TRUE(Greenish(target->Pixel(info->m_x + 2, info->m_y + 2))) << "the fill";
    // The shadow, below and right of the legend by half its offsets.
    EXPECT_EQ(target->Pixel(info->right() + 2, info->bottom() + 2) & 0xF0F0F0, 0U) << "the shadow";
    EXPECT_NE(target->Pixel(info->right() + 6, info->bottom() + 6) & 0xF0F0F0, 0U) << "past the shadow";
    // The keys over the fill.
    for (const xlsLegendItemInfo& item : info->getItems()) {
        EXPECT_FALSE(Greenish(target->Pixel(item.symbolRect.midX(), item.symbolRect.midY())));
    }
}

// A value axis in thousands: its labels divided by the unit, the unit's label "x 1000" beside
// them, stacked letter under letter next to the labels from the axis's top,
// inked there.
TEST_F(SheetChartInk, ADisplayUnitLabelStandsBesideTheLabelsItDivides)
{
    owned->chart.getTitle()->setText(BString());
    for (FakeSeries& row : owned->source.rows()) {
        row.ys = {12000, 30000, 7000};
    }
    owned->chart.invalidateData();
    auto* values = static_cast<xlsValueScale*>(owned->chart.getPlot()->getYAxis(0)->getScale());
    values->displayUnitKind = 2;
    values->displayUnitDivisor = 1000;
    values->displayUnitTitle = new xlsTitle(&owned->chart);
    values->displayUnitTitle->init();
    values->displayUnitTitle->setFontColorIndex(kRedIndex);
    Draw();
    const auto* plotInfo = static_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
    const xlsAxisInfo* y = plotInfo->getAxesInfo(0)->yInfo.get();
    ASSERT_GT(y->labelCount, 2);
    EXPECT_EQ(Text(y->getLabelText(1)), "5");
    EXPECT_EQ(Text(y->getLabelText(y->labelCount - 1)), "35");
    ASSERT_NE(y->displayUnitInfo, nullptr);
    EXPECT_EQ(Text(values->displayUnitTitle->getText()), "x 1000");
    EXPECT_EQ(Text(xlsDisplayUnitInfo::unitText(1000000)), "x 1000000");
    const xlsDisplayUnitInfo& unit = *y->displayUnitInfo;
    int32_t labelsLeft = kWidth;
    for (int i = 0; i < y->labelCount; ++i) {
        labelsLeft = std::min(labelsLeft, y->getLabelRect(i)->m_x);
    }
    EXPECT_GE(unit.m_x, 0);
    EXPECT_LE(unit.right(), labelsLeft);
    EXPECT_EQ(unit.m_y, std::min(y->axisLine.y1, y->axisLine.y2));
    EXPECT_GT(unit.m_height, 4 * unit.m_width) << "six letters stacked";
    const Box laid{unit.m_x, unit.m_y, unit.right() - 1, unit.bottom() - 1};
    const Box ink = InkBox(*target, Reddish);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, laid.left - 2);
    EXPECT_LE(ink.right, laid.right + 2);
    EXPECT_GE(ink.top, laid.top - 2);
    EXPECT_LE(ink.bottom, laid.bottom + 2);
    EXPECT_GT(ink.bottom - ink.top, laid.bottom - laid.top - y->getLineHeight());
}

}  // namespace
