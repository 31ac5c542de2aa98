// The legend's rows, columns and room: six entries in each of the five positions of a
// 600 x 400 chart, entries that must break, and a stored size too small to hold them all.
// Text is 6 pixels a character and 10 a line (ascent 8); at 96 dpi and 100 % the key is 6
// pixels, the header 12, o = 6 and g = 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_legend_layout.h"
#include "sheetmodel/xls_text_layout.h"

namespace {

struct Box {
    int32_t x, y, w, h;
    bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

Box Of(const xlsRectangle& r) { return {r.m_x, r.m_y, r.m_width, r.m_height}; }

std::vector<BString> Entries(int n, const char* stem)
{
    std::vector<BString> texts;
    for (int i = 1; i <= n; ++i) {
        texts.emplace_back((std::string(stem) + std::to_string(i)).c_str());
    }
    return texts;
}

// Strings need the engine running.
class SheetLegendLayout : public base_testing::EngineBase {
protected:
    xlsLegendLayout::Metrics Measure(std::vector<BString> texts)
    {
        legend.setEntries(&text, std::move(texts));
        xlsLegendLayout::Metrics metrics;
        metrics.ascent = 8;
        metrics.lineHeight = 10;
        metrics.symbol = xlsLegendLayout::symbolSize(100, 96);
        metrics.header = xlsLegendLayout::headerLength(metrics.symbol, false);
        metrics.maxWidth = legend.getMaxWidth();
        return metrics;
    }
    xlsLegendLayout::Frame Frame(int16_t position, int32_t plotWidth)
    {
        xlsLegendLayout::Frame frame;
        frame.chart = xlsRectangle(0, 0, 600, 400);
        frame.plot = xlsRectangle(30, 30, plotWidth, 340);
        frame.marginY = 10;
        frame.position = position;
        return frame;
    }

    // The entry texts go before the engine stops.
    void TearDown() override
    {
        legend = xlsLegendLayout();
        base_testing::EngineBase::TearDown();
    }

    FixedTextLayout text;
    xlsLegendLayout legend;
};

TEST_F(SheetLegendLayout, KeyAndHeaderFollowZoomAndLineSeries)
{
    EXPECT_EQ(xlsLegendLayout::symbolSize(100, 96), 6);
    EXPECT_EQ(xlsLegendLayout::symbolSize(200, 96), 13);
    EXPECT_EQ(xlsLegendLayout::headerLength(6, false), 12);
    EXPECT_EQ(xlsLegendLayout::headerLength(6, true), 24);
}

// "Series1".."Series6" are 42 wide; an item is 12 + 42 = 54 wide.
struct PositionCase {
    const char* name;
    int16_t position;
    int32_t plotWidth;
    int rows, columns;
    Box room;
    Box firstSymbol, firstText, lastSymbol, lastText;
};

TEST_F(SheetLegendLayout, SixEntriesInEveryPosition)
{
    namespace P = xlsLegendPosition;
    // Side: width min(240, 42 + 12 + 3) = 57, height 6 x (6 + 10) = 96, pitch 16 from y 8.
    const Box sideFirstSymbol{3, 5, 6, 6}, sideFirstText{12, 3, 0, 8};
    const Box sideLastSymbol{3, 85, 6, 6}, sideLastText{12, 83, 0, 8};
    const PositionCase cases[] = {
        // Across 540: 10 fit, one row of six; width 3 + 6 x 54 = 327, the grid 6 x 54 = 324.
        {"bottom",
         P::kBottom,
         540,
         1,
         6,
         {0, 0, 324, 16},
         {3, 5, 6, 6},
         {12, 3, 324, 8},
         {273, 5, 6, 6},
         {282, 3, 324, 8}},
        // Across 200: 3 fit, two rows of three; pitch 165 / 3 = 55, rows 16 apart.
        {"top", P::kTop, 200, 2, 3, {0, 0, 165, 32}, {3, 5, 6, 6}, {12, 3, 165, 8}, {113, 21, 6, 6}, {122, 19, 165, 8}},
        {"right", P::kRight, 540, 6, 1, {0, 0, 57, 96}, sideFirstSymbol, sideFirstText, sideLastSymbol, sideLastText},
        {"left", P::kLeft, 540, 6, 1, {0, 0, 57, 96}, sideFirstSymbol, sideFirstText, sideLastSymbol, sideLastText},
        {"corner", P::kCorner, 540, 6, 1, {0, 0, 57, 96}, sideFirstSymbol, sideFirstText, sideLastSymbol, sideLastText},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        legend = xlsLegendLayout();
        const xlsLegendLayout::Metrics metrics = Measure(Entries(6, "Series"));
        EXPECT_EQ(metrics.maxWidth, 42);
        xlsRectangle room(0, 0, 0, 0);
        legend.autoLayout(Frame(c.position, c.plotWidth), metrics, room);
        EXPECT_EQ(Of(room), c.room);
        EXPECT_EQ(legend.getRows(), c.rows);
        EXPECT_EQ(legend.getColumns(), c.columns);
        const auto& items = legend.getItems();
        ASSERT_EQ(items.size(), 6u);
        for (const xlsLegendItemInfo& item : items) {
            EXPECT_TRUE(item.placed);
            EXPECT_EQ(item.lines, xlsLegendLayout::isSide(c.position) ? 0 : 1);
        }
        EXPECT_EQ(Of(items.front().symbolRect), c.firstSymbol);
        EXPECT_EQ(Of(items.front().textRect), c.firstText);
        EXPECT_EQ(Of(items.back().symbolRect), c.lastSymbol);
        EXPECT_EQ(Of(items.back().textRect), c.lastText);
    }
}

TEST_F(SheetLegendLayout, ItemsMoveWithTheLegend)
{
    const xlsLegendLayout::Metrics metrics = Measure(Entries(6, "Series"));
    xlsRectangle room(0, 0, 0, 0);
    legend.autoLayout(Frame(xlsLegendPosition::kRight, 540), metrics, room);
    room.m_x = 533;
    room.m_y = 152;
    legend.translateItems(room);
    EXPECT_EQ(Of(legend.getItems().front().symbolRect), (Box{536, 157, 6, 6}));
    EXPECT_EQ(Of(legend.getItems().front().textRect), (Box{545, 155, 0, 8}));
}

TEST_F(SheetLegendLayout, SideEntriesTooWideBreakAndWidenThePitch)
{
    // "North South" is 66 wide; a 50-wide side legend keeps 50 - 12 - 3 = 35 for text: one
    // break, the widest broken line "North" 30 (its space hangs), pitch 6 + 20 = 26.
    std::vector<BString> texts(3, BString("North South"));
    const xlsLegendLayout::Metrics metrics = Measure(texts);
    EXPECT_EQ(metrics.maxWidth, 66);
    xlsRectangle room(0, 0, 50, 0);
    legend.autoLayout(Frame(xlsLegendPosition::kRight, 540), metrics, room);
    const int32_t widest = room.m_width - 12 - 3;
    EXPECT_LE(widest, 35);
    // Height 26 x 3 + 3 + 5 + 1.
    EXPECT_EQ(room.m_height, 87);
    const auto& items = legend.getItems();
    EXPECT_EQ(items[0].lines, 1);
    // First centre 3 + 5 + 1 + 5 = 14, then 26 apart.
    EXPECT_EQ(items[0].symbolRect.m_y + 3, 14);
    EXPECT_EQ(items[2].symbolRect.m_y + 3, 14 + 2 * 26);
}

TEST_F(SheetLegendLayout, StoredSizeTooSmallLeavesEntriesOut)
{
    // Six two-line entries in a 60 x 40 side legend: one column, each 20 high; the shortfall
    // 20 - 1 - 40 / 6 = 13 is a line or more, so only 40 / 20 = 2 rows are placed.
    std::vector<BString> texts(6, BString("North South"));
    const xlsLegendLayout::Metrics metrics = Measure(texts);
    xlsRectangle room(100, 100, 60, 40);
    legend.manualLayout(Frame(xlsLegendPosition::kRight, 540), metrics, room);
    EXPECT_EQ(legend.getRows(), 2);
    EXPECT_EQ(legend.getColumns(), 1);
    EXPECT_EQ(Of(room), (Box{100, 100, 60, 40}));
    const auto& items = legend.getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].placed, i < 2) << i;
    }
    EXPECT_EQ(items[1].textRect.m_y - items[0].textRect.m_y, 20);
}

TEST_F(SheetLegendLayout, StoredSizeALittleShortGrowsAboutItsMiddle)
{
    // One-line entries 10 high in 30 / 6 = 5 per row: short by 4, less than a line, so the
    // legend grows to 6 x 10 + 4 = 64 about its middle (y 115).
    const xlsLegendLayout::Metrics metrics = Measure(Entries(6, "Series"));
    xlsRectangle room(100, 100, 57, 30);
    legend.manualLayout(Frame(xlsLegendPosition::kRight, 540), metrics, room);
    EXPECT_EQ(Of(room), (Box{100, 83, 57, 64}));
    for (const xlsLegendItemInfo& item : legend.getItems()) {
        EXPECT_TRUE(item.placed);
    }
}

TEST_F(SheetLegendLayout, LegendAtTheChartsRightEdgeMovesIn)
{
    const xlsLegendLayout::Metrics metrics = Measure(Entries(6, "Series"));
    xlsRectangle room(560, 100, 57, 96);
    legend.manualLayout(Frame(xlsLegendPosition::kRight, 540), metrics, room);
    EXPECT_EQ(room.m_x, 600 - 2 - room.m_width);
}

TEST_F(SheetLegendLayout, CheckBoundsKeepsTheLegendBesideThePlot)
{
    xlsRectangle side(500, 10, 57, 96);
    xlsLegendLayout::checkBounds(Frame(xlsLegendPosition::kRight, 540), side);
    EXPECT_EQ(Of(side), (Box{500, 30, 57, 340}));
    xlsRectangle below(10, 380, 324, 16);
    xlsLegendLayout::checkBounds(Frame(xlsLegendPosition::kBottom, 540), below);
    EXPECT_EQ(Of(below), (Box{30, 380, 540, 16}));
    xlsRectangle inside(40, 380, 324, 16);
    xlsLegendLayout::checkBounds(Frame(xlsLegendPosition::kBottom, 540), inside);
    EXPECT_EQ(Of(inside), (Box{40, 380, 324, 16}));
}

}  // namespace
