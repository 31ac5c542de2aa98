// The palette: default tables, the nearest-colour search, notifications, and indexes from
// files outside the palette.
#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_items.h"
#include "sheetmodel/xls_palette.h"

namespace {

using Palette = base_testing::EngineBase;

struct Recorder : xlsPaletteListener {
    void modified(const xlsPaletteEvent& event) override { ranges.push_back({event.m_first, event.m_last}); }
    std::vector<std::pair<int, int>> ranges;
};

TEST_F(Palette, DefaultTables)
{
    xlsPalette ooxml(true);
    ASSERT_EQ(ooxml.getCount(), 66);
    EXPECT_EQ(ooxml.getRGB(64), 0x000000);
    EXPECT_EQ(ooxml.getRGB(65), 0xFFFFFF);
    xlsPalette binary(false);
    ASSERT_EQ(binary.getCount(), 73);
    const int32_t tail[] = {0x0000FF, 0x808080, 0xC0C0C0, 0x404040, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x404040, 0x404040};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(binary.getRGB(64 + i), tail[i]) << 64 + i;
    }
    EXPECT_EQ(binary.getRGB(8), 0x000000);
    EXPECT_EQ(binary.getRGB(63), 0x333333);
    EXPECT_TRUE(binary.isStandardPalette());
    binary.setRGB(20, 1, 2, 3);
    EXPECT_EQ(binary.getRGB(20), 0x010203);
    EXPECT_FALSE(binary.isStandardPalette());
    binary.setDefaultRGB(20);
    EXPECT_TRUE(binary.isStandardPalette());
}

// Indexes come from files: one outside the palette reads as the automatic colour.
TEST_F(Palette, IndexesOutsideThePaletteGiveTheAutomaticColour)
{
    xlsPalette palette(false);
    for (int index : {-1, 73, 0x7FFF, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(palette.getRGB(index), xlsPalette::kAutomaticColour) << index;
        if ((index & 0x03000000) == 0) {  // not a direct colour word
            EXPECT_EQ(palette.GetMFCColor(index), xlsPalette::kAutomaticColour) << index;
        }
        palette.setRGB(index, 0x123456);  // and nothing is written
    }
    EXPECT_EQ(palette.getCount(), 73);
    EXPECT_EQ(palette.getFixedPaletteIndex(0x7FFF), 8);  // the automatic colour, black, is entry 8
}

TEST_F(Palette, NearestColours)
{
    xlsPalette palette(false);
    EXPECT_EQ(palette.getNearestPaletteIndex(0xFFFFFF, 1, false), 1);
    EXPECT_EQ(palette.getNearestPaletteIndex(0xFFFFFF, 8, false), 9);
    EXPECT_EQ(palette.getNearestPaletteIndex(0x0000FE, 8, true), 12);
    EXPECT_EQ(palette.getNearestPaletteIndex(0xFF0000, 8, true), 10);
    EXPECT_EQ(palette.getNearestPaletteIndex(0xFF0000, 6, true), 6);  // the hint matches exactly
    int added = palette.AddRGBColor(0x123456);
    EXPECT_EQ(added, 73);
    EXPECT_EQ(palette.getNearestPaletteIndex(0x123456, 8, false), 73);
    EXPECT_NE(palette.getNearestPaletteIndex(0x123456, 8, true), 73);
    palette.AddRGBColor(0x123456);
    EXPECT_EQ(palette.AddRGBColor(0x123456, true), 74);
    EXPECT_EQ(palette.getFixedPaletteIndex(20), 20);
    EXPECT_EQ(palette.getFixedPaletteIndex(0x01FF0000), 10);
    EXPECT_EQ(palette.getFixedPaletteIndex(6), 10);
    EXPECT_EQ(palette.GetMFCColor(10), 0x0000FF);
    EXPECT_EQ(palette.GetMFCColor(0x02123456), 0x02123456);
    EXPECT_EQ(xlsPalette::crDif(0x010203, 0x030201), 8);
}

TEST_F(Palette, NotificationsAreClampedToTheFileColours)
{
    xlsPalette palette(true);
    Recorder recorder;
    palette.addPaletteListener(&recorder);
    palette.setDefaultRGBs();
    const int32_t values[3] = {1, 2, 3};
    palette.setPaletteEntries(70, 3, values);
    EXPECT_EQ(palette.getCount(), 73);
    palette.setPaletteEntries(10, 3, values);
    int32_t out[3] = {};
    palette.getPaletteEntries(10, 3, out);
    EXPECT_EQ(out[2], 3);
    palette.removePaletteListener(&recorder);
    palette.setDefaultRGBs();
    ASSERT_EQ(recorder.ranges.size(), 3u);
    EXPECT_EQ(recorder.ranges[0], std::make_pair(8, 63));
    EXPECT_EQ(recorder.ranges[1], std::make_pair(70, 63));
    EXPECT_EQ(recorder.ranges[2], std::make_pair(10, 12));
}

TEST_F(Palette, ItemLists)
{
    xlsItems days(';');
    days.setItems(BString("Sun;Mon;Tue"));
    EXPECT_EQ(days.getNrItems(), 3);
    EXPECT_EQ(days.getItemOffset(1), 4);
    EXPECT_EQ(days.getItemLen(4), 3);
    EXPECT_EQ(days.getItemOffset(3), -1);
    EXPECT_EQ(days.getItem(2), BString("Tue"));
    EXPECT_TRUE(days.equalsItem(xlsCharBuffer(BString("MON")), 1, false));
    EXPECT_FALSE(days.equalsItem(xlsCharBuffer(BString("MON")), 1, true));
    xlsItems second(days);
    second.deleteItem(2);
    EXPECT_EQ(second.getItems(), BString("Sun;Mon"));
    xlsItems first(days);
    first.deleteItem(0);
    EXPECT_EQ(first.getItems(), BString("Mon;Tue"));
    first.insertItem(1, BString("Wed"));
    EXPECT_EQ(first.getItems(), BString("Mon;Wed;Tue"));
    first.setItem(0, BString("Thu"));
    EXPECT_EQ(first.getItems(), BString("Thu;Wed;Tue"));
    first.insertItem(9, BString("x"));
    EXPECT_EQ(first.getNrItems(), 3);
    xlsItems empty(';');
    EXPECT_EQ(empty.getNrItems(), 0);
    empty.addItem(BString("Jan"));
    EXPECT_EQ(empty.getItems(), BString("Jan"));
    empty.addItem(BString("Feb"));
    EXPECT_EQ(empty.getItems(), BString("Jan;Feb"));
    xlsItems trailing(';');
    trailing.setItems(BString("a;b;"));
    EXPECT_EQ(trailing.getNrItems(), 2);
}

}  // namespace
