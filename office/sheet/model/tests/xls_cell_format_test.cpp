// Format states read from and applied to ranges, and the format iterator under them.
#include <gtest/gtest.h>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using book_testing::NewBook;
using CellFormats = base_testing::EngineBase;

constexpr int kThin = xlsBorder::kThin;
constexpr int kThick = xlsBorder::kThick;

// An XF of the default format with the border (top, left, bottom, right styles).
int WithBorder(xlsBook* book, int top, int left, int bottom, int right)
{
    auto* border = new xlsBorder;
    border->set(left, top, right, bottom, 0, 8, 8, 8, 8, 0, 0);
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setBorderIndex(book->newBorderFormat(border));
    xf->setBorderUsed(true);
    return book->newFormat(xf);
}

const xlsBorder* BorderOf(xlsBook* book, xlsSheet* sheet, int row, int col)
{
    const xlsCell* cell = sheet->getCell(row, col);
    return cell != nullptr ? book->getBorder(book->getFormat(cell)->getBorderIndex()) : nullptr;
}

TEST_F(CellFormats, ARangeSharingOneFormatReadsAllDefined)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    int xf = WithBorder(book.get(), kThin, kThin, kThin, kThin);
    for (int row = 1; row <= 2; ++row) {
        for (int col = 1; col <= 2; ++col) {
            sheet->setNumber(row, col, 1);
            sheet->getCell(row, col)->setFormat(xf);
        }
    }
    xlsCellFormat block(sheet, 1, 1, 2, 2);
    for (int attribute = 0; attribute < xlsFormat::kAttributeCount; ++attribute) {
        bool owned = attribute != 12;
        EXPECT_EQ(block.isUndefined(attribute), !owned) << attribute;
    }
    EXPECT_EQ(block.getBorderStyle(xlsCellFormat::kInnerHorizontal), kThin);
    EXPECT_EQ(block.getBorderStyle(xlsCellFormat::kInnerVertical), kThin);
    xlsCellFormat single(sheet, 1, 1, 1, 1);
    EXPECT_TRUE(single.isUndefined(xlsFormat::kBorderStyle + xlsCellFormat::kInnerHorizontal));
    EXPECT_TRUE(single.isUndefined(xlsFormat::kBorderStyle + xlsCellFormat::kInnerVertical));
    EXPECT_FALSE(single.isUndefined(xlsFormat::kBorderStyle + xlsCellFormat::kTop));

    // A second font in the range leaves the font attributes that differ undefined.
    auto* bold = static_cast<xlsSSFormat*>(book->getFormat(xf)->clone(nullptr));
    auto* font = book->getFont(0)->clone();
    font->m_bold = true;
    bold->setFontIndex(book->makeNewFont(font, true));
    sheet->getCell(2, 2)->setFormat(book->newFormat(bold));
    xlsCellFormat mixed(sheet, 1, 1, 2, 2);
    EXPECT_TRUE(mixed.isUndefined(xlsFormat::kBold));
    EXPECT_FALSE(mixed.isUndefined(xlsFormat::kItalic));
    EXPECT_FALSE(mixed.isUndefined(xlsFormat::kFontName));
}

TEST_F(CellFormats, AMissingSideReadsTheNeighboursFacingLine)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 1, 1);
    sheet->getCell(0, 1)->setFormat(WithBorder(book.get(), 0, 0, kThick, 0));
    sheet->setNumber(1, 1, 2);
    xlsCellFormat below(sheet, 1, 1, 1, 1);
    EXPECT_EQ(below.getBorderStyle(xlsCellFormat::kTop), kThick);
    EXPECT_EQ(below.getBorderStyle(xlsCellFormat::kBottom), 0);
}

// Four sides of four styles and colours: each is read as its own, and a change to one side
// leaves the other three where they were.
TEST_F(CellFormats, EachSideKeepsItsOwnLineAndColour)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* border = new xlsBorder;
    // set() takes left, top, right, bottom.
    border->set(xlsBorder::kMedium, kThin, xlsBorder::kDotted, xlsBorder::kDashed, 0, 11, 10, 13, 12, 0, 0);
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setBorderIndex(book->newBorderFormat(border));
    xf->setBorderUsed(true);
    sheet->setNumber(1, 1, 1);
    sheet->getCell(1, 1)->setFormat(book->newFormat(xf));
    struct Side {
        int side, style, colour;
    } const sides[] = {
        {xlsCellFormat::kTop, kThin, 10},
        {xlsCellFormat::kLeft, xlsBorder::kMedium, 11},
        {xlsCellFormat::kBottom, xlsBorder::kDashed, 12},
        {xlsCellFormat::kRight, xlsBorder::kDotted, 13},
    };
    xlsCellFormat read(sheet, 1, 1, 1, 1);
    for (const Side& s : sides) {
        EXPECT_EQ(read.getBorderStyle(s.side), s.style) << s.side;
        EXPECT_EQ(read.getBorderColorIndex(s.side), s.colour) << s.side;
    }

    for (const Side& changed : sides) {
        SCOPED_TRACE(changed.side);
        xlsCellFormat state(sheet, 1, 1, 1, 1);
        state.setDef();
        state.setBorderStyle(changed.side, kThick);
        state.setCellFormats(sheet, 1, 1, 1, 1);
        const xlsBorder* now = BorderOf(book.get(), sheet, 1, 1);
        ASSERT_NE(now, nullptr);
        const int styles[4] = {now->getTopStyle(), now->getLeftStyle(), now->getBottomStyle(), now->getRightStyle()};
        const int colours[4] = {now->getTopColor(), now->getLeftColor(), now->getBottomColor(), now->getRightColor()};
        for (const Side& s : sides) {
            EXPECT_EQ(styles[s.side], s.side == changed.side ? kThick : s.style) << s.side;
            EXPECT_EQ(colours[s.side], s.colour) << s.side;
        }
        // Back as it was for the next side.
        state.setBorderStyle(changed.side, sides[changed.side].style);
        state.setCellFormats(sheet, 1, 1, 1, 1);
    }
}

TEST_F(CellFormats, AThickTopBorderClearsTheBottomsAbove)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    int bottoms = WithBorder(book.get(), 0, 0, kThin, 0);
    for (int col = 1; col <= 2; ++col) {
        sheet->setNumber(0, col, col);
        sheet->getCell(0, col)->setFormat(bottoms);
    }
    xlsCellFormat state(sheet, 1, 1, 2, 2);
    state.setDef();
    state.setBorderStyle(xlsCellFormat::kTop, kThick);
    state.setCellFormats(sheet, 1, 1, 2, 2);
    for (int col = 1; col <= 2; ++col) {
        ASSERT_NE(BorderOf(book.get(), sheet, 1, col), nullptr) << col;
        EXPECT_EQ(BorderOf(book.get(), sheet, 1, col)->getTopStyle(), kThick);
        EXPECT_EQ(BorderOf(book.get(), sheet, 2, col)->getTopStyle(), 0);
        EXPECT_EQ(BorderOf(book.get(), sheet, 0, col)->getBottomStyle(), 0) << col;
    }
    // Read back: the range's top is the thick line.
    xlsCellFormat read(sheet, 1, 1, 2, 2);
    EXPECT_EQ(read.getBorderStyle(xlsCellFormat::kTop), kThick);
}

TEST_F(CellFormats, ABorderGroupWithoutSidesChangesNoLine)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    int xf = WithBorder(book.get(), kThin, 0, 0, kThin);
    sheet->setNumber(0, 0, 1);
    sheet->getCell(0, 0)->setFormat(xf);
    xlsCellFormat state(sheet, 0, 0, 0, 0);
    state.setDef();
    state.setCellGroupUsed(xlsCellFormat::kBorderGroup, true);
    state.setCellFormats(sheet, 0, 0, 0, 0);
    const xlsBorder* border = BorderOf(book.get(), sheet, 0, 0);
    EXPECT_EQ(border->getTopStyle(), kThin);
    EXPECT_EQ(border->getRightStyle(), kThin);
    EXPECT_EQ(border->getLeftStyle(), 0);
}

TEST_F(CellFormats, SettersRefuseWhatIsOutOfRange)
{
    auto book = NewBook();
    xlsCellFormat state(book->getSheet(0), 0, 0, 0, 0);
    state.init();
    state.setFontSize(-1);
    state.setPattern(61);
    EXPECT_TRUE(state.isUndefined(xlsFormat::kFontSize));
    EXPECT_TRUE(state.isUndefined(xlsFormat::kPattern));
    EXPECT_FALSE(state.isGroupUsed(xlsFormat::kFontGroup));
    EXPECT_FALSE(state.isGroupUsed(xlsFormat::kPatternGroup));
    EXPECT_TRUE(state.isUndefined(12));
    state.setUndefined(12, false);
    EXPECT_TRUE(state.isUndefined(12));
    EXPECT_EQ(state.setValueFormat(BString("0.00%")), 1);
    EXPECT_EQ(state.getValueFormatType(), 5);
    EXPECT_EQ(state.setValueFormat(BString("0.0\"")), 0);
    EXPECT_FALSE(state.isGroupUsed(xlsFormat::kNumberGroup));
    EXPECT_FALSE(state.isGroupUsed(xlsFormat::kFontGroup));
    EXPECT_EQ(state.getValueFormatType(), 5);
    state.setFontSizeInPoints(10.5);
    EXPECT_EQ(state.getFontSize(), 210);
}

// Attribute 17 is a second flag of the number format: whatever defines the format sets it
// beside 16, each is undefined on its own, and applying reads 16 alone.
TEST_F(CellFormats, TheNumberFormatKeepsTwoFlagsAndAppliesBy16)
{
    constexpr int k16 = xlsFormat::kNumberFormat;
    constexpr int k17 = xlsFormat::kNumberFormat2;
    struct Step {
        const char* name;
        void (*act)(xlsCellFormat&);
        bool undefined16, undefined17, applies;
    };
    const Step steps[] = {
        {"set by its text", [](xlsCellFormat& s) { s.setValueFormat(BString("0.00")); }, false, false, true},
        {"16 undefined", [](xlsCellFormat& s) { s.setUndefined(k16, true); }, true, false, false},
        {"16 defined again", [](xlsCellFormat& s) { s.setUndefined(k16, false); }, false, false, true},
        {"17 undefined", [](xlsCellFormat& s) { s.setUndefined(k17, true); }, false, true, true},
        {"16 undefined too", [](xlsCellFormat& s) { s.setUndefined(k16, true); }, true, true, false},
        {"17 defined alone", [](xlsCellFormat& s) { s.setUndefined(k17, false); }, true, false, false},
        {"all undefined", [](xlsCellFormat& s) { s.setAllDefined(false); }, true, true, false},
        {"all defined", [](xlsCellFormat& s) { s.setAllDefined(true); }, false, false, true},
        {"init", [](xlsCellFormat& s) { s.init(); }, true, true, false},
        {"set by its index", [](xlsCellFormat& s) { s.setNumberFormatIndex(2); }, false, false, true},
    };
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* percent = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    percent->setValueFormatIndex(9);
    const int percentXf = book->newFormat(percent);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        sheet->setNumber(0, 0, 1);
        sheet->getCell(0, 0)->setFormat(percentXf);
        xlsCellFormat state(sheet, 0, 0, 0, 0);
        state.init();
        ASSERT_EQ(state.setValueFormat(BString("0.00")), 1);
        for (const Step& earlier : steps) {
            earlier.act(state);
            if (&earlier == &step) {
                break;
            }
        }
        EXPECT_EQ(state.isUndefined(k16), step.undefined16);
        EXPECT_EQ(state.isUndefined(k17), step.undefined17);
        state.useAllFormats();
        state.setCellFormats(sheet, 0, 0, 0, 0);
        EXPECT_EQ(book->getFormat(sheet->getCell(0, 0))->getValueFormatIndex() == 9, !step.applies);
    }
    // Read from cells of two formats, both flags come back undefined; from one, both defined.
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(0, 1, 2);
    sheet->getCell(0, 0)->setFormat(xlsSheet::kDefaultXf);
    sheet->getCell(0, 1)->setFormat(percentXf);
    xlsCellFormat mixed(sheet, 0, 0, 0, 1);
    EXPECT_TRUE(mixed.isUndefined(k16));
    EXPECT_TRUE(mixed.isUndefined(k17));
    xlsCellFormat single(sheet, 0, 1, 0, 1);
    EXPECT_FALSE(single.isUndefined(k16));
    EXPECT_FALSE(single.isUndefined(k17));
}

TEST_F(CellFormats, AFontChangeOverSharedCellsMakesOneFormat)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int i = 0; i < 4; ++i) {
        sheet->setNumber(i / 2, i % 2, i);
    }
    int before = book->getFormatCount();
    xlsCellFormat state(sheet, 0, 0, 1, 1);
    state.init();
    state.setFontBold(true);
    state.setCellFormats(sheet, 0, 0, 1, 1);
    EXPECT_EQ(book->getFormatCount(), before + 1);
    const xlsFont* font = book->getFont(book->getFormat(sheet->getCell(1, 1)));
    EXPECT_TRUE(font->m_bold);
    EXPECT_EQ(sheet->getCell(0, 0)->getFormat(), sheet->getCell(1, 1)->getFormat());
}

// A state changing the whole of column C under a row format: the crossing keeps its look.
TEST_F(CellFormats, AFormattedColumnMeetsARowFormatWithABlankCell)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsCellFormat rowState(sheet, 4, 0, 4, 0);
    rowState.init();
    rowState.setFontItalic(true);
    rowState.setCellFormats(sheet, 4, 0, 4, xlsSheet::kLastCol);
    EXPECT_NE(sheet->getRowInfo(4)->m_xf, xlsSheet::kDefaultXf);
    xlsCellFormat colState(sheet, 0, 2, 0, 2);
    colState.init();
    colState.setFontBold(true);
    colState.setCellFormats(sheet, 0, 2, xlsSheet::kLastRow, 2);
    ASSERT_NE(sheet->getCell(4, 2), nullptr);
    const xlsFont* font = book->getFont(book->getFormat(sheet->getCell(4, 2)));
    EXPECT_TRUE(font->m_bold);
    EXPECT_TRUE(font->m_italic);
    EXPECT_EQ(sheet->getCell(5, 2), nullptr);
}

TEST_F(CellFormats, ClearedBlankCellsLeaveTheSheet)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsCellFormat bold(sheet, 0, 0, 0, 0);
    bold.init();
    bold.setFontBold(true);
    bold.setCellFormats(sheet, 0, 0, 0, 0);
    ASSERT_NE(sheet->getCell(0, 0), nullptr);
    xlsFormatIterator back(sheet, xlsTRange(0, 0));
    back.setFixedResult(xlsSheet::kDefaultXf);
    back.iterate(sheet, 0, 0, 0, 0, false);
    EXPECT_EQ(sheet->getCell(0, 0), nullptr);
}

}  // namespace
