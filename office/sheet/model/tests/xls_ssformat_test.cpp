// Borders and extended formats: equality, style classes, the joins of drawn lines, merging
// formats and copying them between books.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_wnd_dc.h"

namespace {

using book_testing::NewBook;
using FormatTables = base_testing::EngineBase;

// A context that writes down each line with the pen it was drawn with.
struct RecordingDC : xlsWndDC {
    std::vector<std::string> lines;
    int x = 0;
    int y = 0;
    void move(int toX, int toY) override
    {
        x = toX;
        y = toY;
    }
    void line(int toX, int toY) override
    {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + "-" + std::to_string(toX) + "," +
                        std::to_string(toY) + " s" + std::to_string(getPen().getStyle()) + " w" +
                        std::to_string(getPen().getWeight()));
    }
};

TEST_F(FormatTables, BorderEqualityAndClasses)
{
    xlsBorder a;
    xlsBorder b;
    a.set(1, 2, 5, 6, 0, 8, 8, 8, 8, 0, 0);
    b.set(1, 2, 5, 6, 0, 8, 8, 8, 8, 0, 1);
    EXPECT_FALSE(a.equals(&b));
    EXPECT_EQ(a.compare(nullptr), 1);
    EXPECT_TRUE(a.isRightThick() && a.isBottomThick() && !a.isTopThick());
    for (int style : {14, 200, 0}) {
        EXPECT_FALSE(xlsBorder::isThinStyle(style) || xlsBorder::isMediumStyle(style) || xlsBorder::isThickStyle(style))
            << style;
    }
    EXPECT_TRUE(xlsBorder::isMediumStyle(13));
    EXPECT_TRUE(xlsBorder::isThinStyle(11));
}

TEST_F(FormatTables, DrawnLinesJoinAtTheCorners)
{
    xlsBorder diagonalOnly;
    diagonalOnly.set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3);
    EXPECT_FALSE(diagonalOnly.isAnythingToDraw());
    RecordingDC dc;
    diagonalOnly.draw(&dc, 10, 20, 50, 40, true, true);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{"10,20-50,40 s1 w15", "50,20-10,40 s1 w15"}));

    xlsBorder doubles;
    doubles.set(6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    RecordingDC joined;
    doubles.draw(&joined, 10, 20, 50, 40, true, true);
    ASSERT_GE(joined.lines.size(), 2u);
    EXPECT_EQ(joined.lines[0], "9,19-51,19 s1 w15");   // the outer top line, full length
    EXPECT_EQ(joined.lines[1], "11,21-51,21 s1 w15");  // the inner one starts inside the left double

    xlsBorder thick;
    thick.set(0, 14, 0, 5, 0, 0, 0, 0, 0, 0, 0);
    RecordingDC wide;
    thick.draw(&wide, 10, 20, 50, 40, false, false);
    EXPECT_EQ(wide.lines, (std::vector<std::string>{"9,20-51,20 s1 w15", "9,41-51,41 s1 w45"}));
    EXPECT_EQ(wide.getMaxBorderWidth(), 3);

    xlsBorder medium;
    medium.set(2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    RecordingDC mediums;
    medium.draw(&mediums, 10, 20, 50, 40, true, false);
    EXPECT_EQ(mediums.lines, (std::vector<std::string>{"9,19-50,19 s1 w30", "9,20-9,40 s1 w30"}));

    RecordingDC merged;
    medium.drawMerge(&merged, 10, 20, 50, 40, false, true, true, false, true, true);
    EXPECT_TRUE(merged.lines.empty());
}

TEST_F(FormatTables, ThinOnlyRestoresTheStyles)
{
    xlsBorder none;
    RecordingDC dc;
    none.draw(&dc, 0, 0, 9, 9, true, true, true);
    EXPECT_TRUE(dc.lines.empty());
    EXPECT_FALSE(none.isAnythingToDraw());
    xlsBorder thick;
    thick.set(5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0);
    thick.draw(&dc, 0, 0, 9, 9, true, true, true);
    for (const std::string& line : dc.lines) {
        EXPECT_NE(line.find(" w15"), std::string::npos) << line;
    }
    EXPECT_EQ(thick.getLeftStyle(), 5);
    EXPECT_EQ(thick.getBottomStyle(), 5);
}

TEST_F(FormatTables, MergingAndComparingFormats)
{
    xlsSSFormat a;
    a.set(1, 2, true, false, false, false, 0, 1, false, 2, 0, 0, true, true, true, false, false, false, 0, false);
    xlsSSFormat b;
    b.copy(&a, nullptr);
    b.setParent(7);
    EXPECT_EQ(a.compare(&b), 0);
    xlsSSFormat over;
    over.set(3, 9, false, true, false, false, 0, 3, true, 0, 0, 0, false, false, false, true, false, false, 0, false);
    over.setBorderIndex(12);
    over.setFillIndex(4);
    a.add(&over);
    EXPECT_TRUE(a.isBorderUsed());
    EXPECT_EQ(a.getBorderIndex(), 12);
    EXPECT_EQ(a.getFillIndex(), 4);
    EXPECT_EQ(a.getFontIndex(), 1);  // the font group was not used
    EXPECT_EQ(a.getValueFormatIndex(), 2);
}

TEST_F(FormatTables, ACopyToAnotherBookKeepsFillAndBorderNumbers)
{
    auto source = NewBook();
    auto target = NewBook();
    auto* font = new xlsFont;
    font->setFont(260, BString("Liberation Serif"), false, true);
    int fontIndex = source->makeNewFont(font, true);
    xlsSSFormat* format = source->getFormat(16);
    format->setFontIndex(fontIndex);
    format->setFillIndex(17);
    format->setBorderIndex(19);
    source->getFonts()->setNewIndexToUnused();
    source->getValueFormats()->setNewIndexToUnused();
    source->getValidationRules()->setNewIndexToUnused();
    xlsSSCopyInfo info(target.get(), source.get());
    auto* copied = static_cast<xlsSSFormat*>(format->clone(&info));
    EXPECT_EQ(copied->getFillIndex(), 17);
    EXPECT_EQ(copied->getBorderIndex(), 19);
    EXPECT_EQ(target->getFont(copied)->m_height, 260);
    EXPECT_EQ(copied->compare(format, &info), 0);
    EXPECT_NE(copied->compare(source->getFormat(17), &info), 0);
    delete copied;
}

}  // namespace
