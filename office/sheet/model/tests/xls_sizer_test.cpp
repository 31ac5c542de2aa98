// Row and column sizes in pixels: the rounding of twips and of character widths, hidden
// indexes, the header at every zoom, and widths between characters and twips.
#include <gtest/gtest.h>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sizer.h"

namespace {

class Sizer : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = book_testing::NewBook();
        sheet = book->getSheet(0);
    }
    void TearDown() override
    {
        book.reset();
        EngineBase::TearDown();
    }
    std::unique_ptr<xlsBook> book;
    xlsSheet* sheet = nullptr;
    xlsSizer Columns(int zoom = 100, int charWidth = 9)
    {
        xlsSizer sizer;
        sizer.init(sheet, false, 96, 96, zoom, charWidth);
        return sizer;
    }
    xlsSizer Rows(int dpi = 96)
    {
        xlsSizer sizer;
        sizer.init(sheet, true, dpi, dpi, 100, 9);
        return sizer;
    }
};

TEST_F(Sizer, RowsRoundTwipsToTheNearestPixel)
{
    struct Case {
        int twips;
        int dpi;
        int pixels;
    };
    // (twips x dpi + 720) / 1440: 300 twips are 20 pixels at 96, 7 is the last to round down.
    for (const Case& c : {Case{300, 96, 20}, Case{307, 96, 20}, Case{308, 96, 21}, Case{300, 192, 40}, Case{15, 96, 1},
                          Case{7, 96, 0}}) {
        sheet->setRowHeight(4, 4, c.twips, false, false);
        xlsSizer rows = Rows(c.dpi);
        EXPECT_EQ(rows.getSize(4), c.pixels) << c.twips << " twips at " << c.dpi;
    }
}

TEST_F(Sizer, ColumnsKeptInCharactersCountTheCharacterWidth)
{
    book->setColWidthInTwips(false);
    sheet->setColWidth(2, 2, 2560, false);  // ten characters
    EXPECT_EQ(Columns().getSize(2), 90);
    EXPECT_EQ(Columns(100, 7).getSize(2), 70);
    EXPECT_EQ(Columns(200).getSize(2), 180);
    xlsSizer formulas = Columns();
    formulas.setShowFormulas(true);
    EXPECT_EQ(formulas.getSize(2), 180);
    sheet->setColHidden(2, 2, true);
    EXPECT_EQ(Columns().getSize(2), 0);
    EXPECT_EQ(formulas.getSize(2), 0);
}

TEST_F(Sizer, ColumnsKeptInTwipsIgnoreTheCharacterWidth)
{
    sheet->setColWidth(1, 1, 1350, false);
    EXPECT_EQ(Columns(100, 9).getSize(1), 90);
    EXPECT_EQ(Columns(100, 5).getSize(1), 90);
    // Shown formulas double columns only.
    xlsSizer formulas = Columns();
    formulas.setShowFormulas(true);
    EXPECT_EQ(formulas.getSize(1), 180);
    sheet->setRowHeight(1, 1, 300, false, false);
    xlsSizer rows = Rows();
    rows.setShowFormulas(true);
    EXPECT_EQ(rows.getSize(1), 20);
}

TEST_F(Sizer, WidthsBetweenCharactersAndTwipsRoundToTheNearest)
{
    struct Case {
        int width;
        bool toTwips;
        int converted;
    };
    // 9 pixels a character at 96 dots an inch: 135 twips a character. Truncating would
    // turn 1/256 of a character into 0 twips and 1 twip into 1/256.
    xlsSizer columns = Columns();
    for (const Case& c : {Case{2560, true, 1350}, Case{1350, false, 2560}, Case{1, true, 1}, Case{1, false, 2},
                          Case{0, true, 0}, Case{256, true, 135}}) {
        EXPECT_EQ(columns.convertColWidth(c.width, c.toTwips), c.converted) << c.width << (c.toTwips ? " to" : " from");
    }
    // A width in twips survives the way through the finer character units and back.
    for (int twips = 0; twips < 4096; ++twips) {
        ASSERT_EQ(columns.convertColWidth(columns.convertColWidth(twips, false), true), twips) << twips;
    }
}

TEST_F(Sizer, TheHeaderKeepsItsSizeAtEveryZoom)
{
    int rowHeader = sheet->getHdrHeight();
    int colHeader = sheet->getHdrWidth();
    for (int zoom : {50, 100, 400}) {
        xlsSizer rows;
        rows.init(sheet, true, 192, 192, zoom, 9);
        EXPECT_EQ(rows.getHdrSize(), (rowHeader * 96 + 720) / 1440) << zoom;
        EXPECT_EQ(Columns(zoom).getHdrSize(), (colHeader * 96 + 720) / 1440) << zoom;
    }
}

TEST_F(Sizer, TheInfoItemIsTheRunHoldingTheIndex)
{
    sheet->setColWidth(3, 6, 2000, false);
    xlsSizer columns = Columns();
    const xlsRCInfoItem* run = columns.getInfoItem(5);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_first, 3);
    EXPECT_EQ(run->m_last, 6);
    EXPECT_EQ(columns.getInfoItem(3), run);
    EXPECT_NE(columns.getInfoItem(7), run);
    EXPECT_EQ(xlsSizer().getInfoItem(0), nullptr);
}

}  // namespace
