// The sheet painted through the view on a real device: gridlines at the rows' and columns'
// pixel edges, fills, the placement of texts by their alignment, overflow into empty
// neighbours (and only as far as the text reaches), the "#" of numbers too wide, merged
// ranges, wrapped texts cut at the cell's bottom, borders with their precedence, headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plain_grid_fixture.h"
#include "testing/case_sample.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace {

using view_testing::kBlue;
using view_testing::kBlueIndex;
using view_testing::kColumnTwips;
using view_testing::kGrid;
using view_testing::kRed;
using view_testing::kRedIndex;
using view_testing::kRowTwips;
using view_testing::kWhite;

struct Look {
    int fill = 0;
    int32_t foreground = kRedIndex;
    int32_t background = kBlueIndex;
    int alignment = 0;
    int vertical = 2;  // bottom, as in a new book
    bool wrap = false;
    int valueFormat = 0;
    int borderLeft = 0;
    int borderTop = 0;
    int borderRight = 0;
    int borderBottom = 0;
    int32_t borderColour = 8;  // black
};

class SheetPainter : public view_testing::PlainGrid {
protected:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 260;

    SheetPainter() : PlainGrid(kWidth, kHeight) {}
    int Format(const Look& look)
    {
        auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
        xf->setFillIndex(book->newFillFormat(new xlsFill(look.fill, look.foreground, look.background)));
        auto* border = new xlsBorder;
        border->set(look.borderLeft, look.borderTop, look.borderRight, look.borderBottom, 0, look.borderColour,
                    look.borderColour, look.borderColour, look.borderColour, 0, 0);
        xf->setBorderIndex(book->newBorderFormat(border));
        xf->setHorizontalAlignment(look.alignment);
        xf->setVerticalAlignment(look.vertical);
        xf->setWrap(look.wrap);
        xf->setValueFormatIndex(look.valueFormat);
        xf->setUsedFlags(true, true, true, true, true, true);
        return book->newFormat(xf);
    }
    void Text(int row, int col, const std::string& text, const Look& look = {})
    {
        sheet->setText(row, col, BString(text.c_str()));
        sheet->getCell(row, col)->setFormat(Format(look));
    }
    void Number(int row, int col, double value, const Look& look = {})
    {
        sheet->setNumber(row, col, value);
        sheet->getCell(row, col)->setFormat(Format(look));
    }
    void Styled(int row, int col, const Look& look) { sheet->initCell(row, col)->setFormat(Format(look)); }
    void Paint(int32_t x = 0, int32_t y = 0, int32_t w = kWidth, int32_t h = kHeight)
    {
        if (view == nullptr) {
            view = std::make_unique<xlsSSView>(book.get());
            view->getBookViewInfo()->setBorder(false);
            view->setBounds({0, 0, kWidth, kHeight});
        }
        target->Clear();
        view->paint(dc.get(), x, y, w, h);
    }
    bool Inked(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                uint32_t p = target->Pixel(x, y);
                if (p != kWhite && p != kGrid) {
                    return true;
                }
            }
        }
        return false;
    }
    // The glyphs whose ink starts inside the columns, left to right.
    std::vector<view_testing::GlyphMark> GlyphsIn(int32_t top, int32_t bottom)
    {
        std::vector<view_testing::GlyphMark> found;
        for (const auto& g : target->Glyphs()) {
            if (g.y >= top && g.y <= bottom && g.width > 0) {
                found.push_back(g);
            }
        }
        return found;
    }
    // The first and last pixel rows holding ink of the text's colour between the columns.
    std::pair<int32_t, int32_t> InkRows(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        std::pair<int32_t, int32_t> rows{-1, -1};
        for (int32_t y = top; y <= bottom; ++y) {
            if (Inked(left, y, right, y)) {
                rows = {rows.first < 0 ? y : rows.first, y};
            }
        }
        return rows;
    }
    std::vector<uint32_t> Frame() const { return target->Pixels(); }
    // The frame a view made anew paints at the view's place: laid out at the same first
    // cells and moved by the same offsets before its only paint, so that nothing of an
    // earlier frame serves it.
    std::vector<uint32_t> FreshFrame()
    {
        xlsSheetPainter* painter = view->getPainter();
        xlsSSView fresh(book.get());
        fresh.getBookViewInfo()->setBorder(false);
        fresh.setBounds({0, 0, kWidth, kHeight});
        fresh.getSheetViewInfo()->setScale(view->getSheetViewInfo()->getScale());
        fresh.getSheetViewInfo()->setTopRow(painter->getRowList().getFirstRC());
        fresh.getSheetViewInfo()->setLeftCol(painter->getColList().getFirstRC());
        EXPECT_TRUE(fresh.startPaint(dc.get(), true));
        fresh.panningScroll(-painter->getColList().getOffset(), -painter->getRowList().getOffset());
        fresh.endPaint();
        target->Clear();
        fresh.paint(dc.get(), 0, 0, kWidth, kHeight);
        EXPECT_FALSE(fresh.isFrameMoved());
        return Frame();
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int differing = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            differing += a[i] != b[i] ? 1 : 0;
        }
        return differing;
    }
    static int32_t ColumnEnd(int col) { return 64 * col + 63; }
    static int32_t RowTop(int row) { return 20 * row; }
    static int32_t RowEnd(int row) { return 20 * row + 19; }
};

TEST_F(SheetPainter, GridlinesLieOnTheEdgesOfRowsAndColumns)
{
    const int32_t heights[] = {300, 255, 15, 0, 600, 313, 285};  // twips; 0 hides the row
    const int32_t widths[] = {960, 1000, 15, 0, 1439, 720};
    for (int i = 0; i < 7; ++i) {
        sheet->setRowHeight(i, i, heights[i], false, false);
        if (heights[i] == 0) {
            sheet->setRowHidden(i, i, true);
        }
    }
    for (int i = 0; i < 6; ++i) {
        sheet->setColWidth(i, i, widths[i], false);
        if (widths[i] == 0) {
            sheet->setColHidden(i, i, true);
        }
    }
    Paint();
    int32_t y = -1;
    for (int32_t twips : heights) {
        if (twips == 0) {
            continue;
        }
        y += (twips * 96 + 720) / 1440;
        EXPECT_EQ(target->Pixel(200, y), kGrid) << "row edge at " << y;
        if ((twips * 96 + 720) / 1440 > 1) {
            EXPECT_EQ(target->Pixel(200, y - 1), kWhite) << y;
        }
    }
    int32_t x = -1;
    for (int32_t twips : widths) {
        if (twips == 0) {
            continue;
        }
        x += (twips * 96 + 720) / 1440;
        EXPECT_EQ(target->Pixel(x, 250), kGrid) << "column edge at " << x;
        if ((twips * 96 + 720) / 1440 > 1) {
            EXPECT_EQ(target->Pixel(x - 1, 250), kWhite) << x;
        }
    }
}

TEST_F(SheetPainter, WidthsInCharactersCountTheFontsZero)
{
    book->setColWidthInTwips(false);
    const int32_t widths[] = {2560, 3000, 256, 9000};  // 1/256 of a character
    for (int i = 0; i < 4; ++i) {
        sheet->setColWidth(i, i, widths[i], false);
    }
    xlsFont* font = book->getFont(0);
    dc->setFont(font);
    int32_t zero = dc->getCharWidthTwips(BChar(u'0'));
    dc->finishFont();
    ASSERT_GT(zero, 0);
    Paint();
    xlsRCList& cols = view->getPainter()->getColList();
    for (int i = 0; i < 4; ++i) {
        const xlsRCListEntry* entry = cols.getCell(i);
        int32_t twips = (widths[i] * zero + 128) / 256;
        EXPECT_EQ(entry->end - entry->start + 1, (twips * 96 + 720) / 1440) << widths[i];
    }
}

TEST_F(SheetPainter, FillsCoverTheirCellsAndNoMore)
{
    Styled(1, 1, {.fill = 1});
    Styled(1, 3, {.fill = 2});  // a two-colour pattern
    Paint();
    EXPECT_EQ(target->Pixel(64, RowTop(1)), kRed);
    EXPECT_EQ(target->Pixel(ColumnEnd(1), RowEnd(1)), kRed);
    EXPECT_EQ(target->Pixel(63, 30), kGrid);  // the gridline before it stays
    EXPECT_EQ(target->Pixel(128, 30), kWhite);
    EXPECT_EQ(target->Pixel(70, RowTop(2)), kWhite);
    bool red = false;
    bool blue = false;
    for (int32_t px = 192; px < 255; ++px) {
        red = red || target->Pixel(px, 30) == kRed;
        blue = blue || target->Pixel(px, 30) == kBlue;
    }
    EXPECT_TRUE(red && blue);
}

TEST_F(SheetPainter, TextsSitByTheirAlignment)
{
    Text(0, 1, "ab", {.alignment = 1});
    Text(1, 1, "ab", {.alignment = 3});
    Text(2, 1, "ab", {.alignment = 2});
    Number(3, 1, 42);  // General: numbers right, texts left
    Text(4, 1, "ab");
    Paint();
    auto extent = [&](int row) {
        auto glyphs = GlyphsIn(RowTop(row), RowEnd(row));
        EXPECT_FALSE(glyphs.empty()) << row;
        if (glyphs.empty()) {
            return std::pair<int32_t, int32_t>{0, 0};
        }
        return std::pair<int32_t, int32_t>{glyphs.front().x, glyphs.back().x + glyphs.back().width - 1};
    };
    auto [left, leftEnd] = extent(0);
    EXPECT_GE(left, 64 + 2);
    EXPECT_LE(left, 64 + 4);
    auto [right, rightEnd] = extent(1);
    EXPECT_LE(rightEnd, 127 - 3);
    EXPECT_GE(rightEnd, 127 - 6);
    auto [centre, centreEnd] = extent(2);
    EXPECT_LE(std::abs((centre - 64) - (127 - centreEnd)), 2);
    auto [number, numberEnd] = extent(3);
    EXPECT_GE(numberEnd, 127 - 6);
    auto [general, generalEnd] = extent(4);
    EXPECT_LE(general, 64 + 4);
}

TEST_F(SheetPainter, TextsKeepTheirDescendersAboveTheGridline)
{
    Text(1, 1, "g", {.vertical = 0});              // top, in a 20-pixel row: room below for the whole tail
    Text(3, 1, "g");                               // bottom, the default
    sheet->setRowHeight(5, 5, 255, false, false);  // a new book's 17-pixel row: the line just fits
    Text(5, 1, "g");
    sheet->setRowHeight(7, 7, 255, false, false);  // top and centred lines there give up their margin
    Text(7, 1, "g", {.vertical = 0});
    sheet->setRowHeight(9, 9, 255, false, false);
    Text(9, 1, "g", {.vertical = 1});
    Paint();
    auto [topTop, topEnd] = InkRows(64, 126, RowTop(1), RowEnd(1));
    ASSERT_GE(topTop, 0);
    auto top = [](int row) { return 20 * row - 3 * ((row - 5) / 2); };  // rows 5, 7 and 9 are 17 pixels
    for (auto [row, end] : {std::pair{3, RowEnd(3)}, std::pair{5, RowTop(5) + 16}, std::pair{7, top(7) + 16},
                            std::pair{9, top(9) + 16}}) {
        auto [first, last] = InkRows(64, 126, row >= 5 ? top(row) : RowTop(row), end);
        ASSERT_GE(first, 0) << row;
        EXPECT_LT(last, end) << row;                      // the gridline row stays clear
        EXPECT_EQ(last - first, topEnd - topTop) << row;  // nothing of the tail cut
    }
}

TEST_F(SheetPainter, TextOverflowsIntoEmptyNeighboursOnly)
{
    const std::string longText = "overflowing words";  // about two columns wide
    Text(1, 0, longText);
    Text(2, 0, longText);
    Number(2, 1, 7);
    Text(3, 2, longText, {.alignment = 3});  // right aligned: runs into B and A
    Paint();
    // Row 2: into B and C, no gridline across it, the gridlines after its end kept.
    EXPECT_TRUE(Inked(64, RowTop(1), 127, RowEnd(1) - 1));
    EXPECT_NE(target->Pixel(63, RowTop(1) + 1), kGrid);
    EXPECT_EQ(target->Pixel(63, RowTop(4) + 1), kGrid);
    auto glyphs = GlyphsIn(RowTop(1), RowEnd(1));
    ASSERT_FALSE(glyphs.empty());
    int32_t textEnd = glyphs.back().x + glyphs.back().width;
    int firstKept = textEnd / 64;  // the column where the text ends keeps its right gridline
    for (int c = firstKept; c < 6; ++c) {
        EXPECT_EQ(target->Pixel(ColumnEnd(c), RowTop(1) + 1), kGrid) << c;
    }
    // Row 3: B holds a value, so A's text stops at A's edge.
    EXPECT_TRUE(Inked(2, RowTop(2), 62, RowEnd(2) - 1));
    EXPECT_FALSE(Inked(64, RowTop(2), 100, RowEnd(2) - 1));
    EXPECT_EQ(target->Pixel(63, RowTop(2) + 1), kGrid);
    // Row 4: a right-aligned text reaches left.
    EXPECT_TRUE(Inked(64, RowTop(3), 127, RowEnd(3) - 1));
}

// A text shows over the fills of the empty cells it runs into, whether they are cells of
// the row or past its last one, and whether its own cell is painted or lies left of the
// painted ones.
TEST_F(SheetPainter, OverflowingTextShowsOverTheFillsItPasses)
{
    const std::string longText = "a long text running over many cells";
    Text(1, 0, longText);
    Styled(1, 1, {.fill = 1});  // a cell of the row
    Text(2, 0, longText);
    sheet->setColInfo(2, 2, false, kColumnTwips, Format({.fill = 1}), 0, false, false);  // past the last cell
    for (int32_t left : {0, 64}) {
        SCOPED_TRACE(left);
        view.reset();
        Paint(left, 0, kWidth - left, kHeight);
        bool inkedOverB = false;
        bool inkedOverC = false;
        for (int32_t x = 64; x < 128; ++x) {
            for (int32_t y = RowTop(1); y < RowEnd(1); ++y) {
                uint32_t p = target->Pixel(x, y);
                inkedOverB = inkedOverB || (p != kRed && p != kWhite && p != kGrid);
            }
        }
        for (int32_t x = 128; x < 192; ++x) {
            for (int32_t y = RowTop(2); y < RowEnd(2); ++y) {
                uint32_t p = target->Pixel(x, y);
                inkedOverC = inkedOverC || (p != kRed && p != kWhite && p != kGrid);
            }
        }
        EXPECT_TRUE(inkedOverB);
        EXPECT_TRUE(inkedOverC);
    }
}

// A strip a scroll uncovers beside a text that runs on past the window continues that text
// as a whole paint does: drawn at its own cell's place, no gridline across it. Left-aligned
// texts run right past the window's right edge (uncovered by a scroll left); a right-aligned
// one left past its left edge (uncovered by a scroll back right).
TEST_F(SheetPainter, AStripUncoveredBesideARunningTextContinuesIt)
{
    sheet->setColWidth(0, 40, 1000, false);  // 66 2/3 pixels: each column rounded alone
    struct Case {
        bool rightAligned;
        int32_t before;  // a first scroll, painted
        int32_t dx;      // the scroll whose strip is compared
    } const cases[] = {{false, 0, -30},  {false, 0, -64},   {false, 0, -100},  {true, -400, 30},
                       {true, -200, 64}, {true, -150, 100}, {false, -400, 30}, {false, -150, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rightAligned << " " << c.before << " " << c.dx);
        sheet->clear();
        sheet->setColWidth(0, 40, 1000, false);
        if (c.rightAligned) {
            Text(5, 9, "a right-aligned text running left over the empty cells before it", {.alignment = 3});
        } else {
            Text(1, 0, "a long text running over many many empty cells to the right of its own one and on");
            Text(3, 1, "one more running text, from the second column on and past the window's edge too");
        }
        view.reset();
        Paint();
        view->panningScroll(c.before, 0);
        Paint();
        view->panningScroll(c.dx, 0);
        Paint();
        ASSERT_TRUE(view->isFrameMoved());
        const std::vector<uint32_t> moved = Frame();
        EXPECT_EQ(Differing(moved, FreshFrame()), 0);
    }
}

// A right-aligned text whose cell lies right of the painted columns shows its beginning in
// the empty cells left of it, in the whole window and in a part painted alone.
TEST_F(SheetPainter, ATextEnteringFromTheRightShowsWhereItReaches)
{
    Text(3, 7, "right aligned words reaching left", {.alignment = 3});  // column H: past the window
    Text(5, 2, "right aligned words reaching", {.alignment = 3});
    Paint();
    EXPECT_TRUE(Inked(320, RowTop(3), kWidth - 1, RowEnd(3) - 1));
    const std::vector<uint32_t> whole = Frame();
    view.reset();
    Paint(0, 0, 128, kHeight);  // columns A and B alone
    int differing = 0;
    for (int32_t y = RowTop(5); y < RowEnd(5); ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            differing += whole[static_cast<size_t>(y * kWidth + x)] != target->Pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_TRUE(Inked(64, RowTop(5), 127, RowEnd(5) - 1));
    EXPECT_EQ(differing, 0);
}

TEST_F(SheetPainter, NumbersTooWideShowHashesCentred)
{
    sheet->setColWidth(1, 1, 450, false);  // 30 pixels
    Number(1, 1, 123456.789, {.valueFormat = 2});
    Text(2, 1, "123456.789 as text");
    Paint();
    auto hashes = GlyphsIn(RowTop(1), RowEnd(1));
    ASSERT_GE(hashes.size(), 2u);
    for (const auto& g : hashes) {
        EXPECT_EQ(g.shape, hashes.front().shape);  // one character repeated
        EXPECT_GE(g.x, 64);
        EXPECT_LE(g.x + g.width, 64 + 30);
    }
    int32_t leftMargin = hashes.front().x - 64;
    int32_t rightMargin = 64 + 29 - (hashes.back().x + hashes.back().width - 1);
    EXPECT_LE(std::abs(leftMargin - rightMargin), 3);
    // The same digits as text overflow into the empty neighbour instead.
    EXPECT_TRUE(Inked(64 + 31, RowTop(2), 64 + 60, RowEnd(2) - 1));
}

TEST_F(SheetPainter, AMergedRangeIsOneFillWithoutInnerGridlines)
{
    sheet->addMergeCell(new xlsMergedCells(1, 1, 3, 3));
    Styled(1, 1, {.fill = 1});
    Text(1, 1, "merged", {.fill = 1, .alignment = 2});
    Paint();
    for (int32_t px : {64, 100, 127, 128, 191, 255}) {
        for (int32_t py : {RowTop(1), RowEnd(1), RowEnd(2), RowEnd(3)}) {
            EXPECT_EQ(target->Pixel(px, py), kRed) << px << "," << py;
        }
    }
    EXPECT_EQ(target->Pixel(63, 30), kGrid);
    EXPECT_EQ(target->Pixel(256, 30), kWhite);
    // The text is centred across the whole range.
    auto glyphs = GlyphsIn(RowTop(1), RowEnd(3));
    ASSERT_FALSE(glyphs.empty());
    int32_t left = glyphs.front().x - 64;
    int32_t right = 255 - (glyphs.back().x + glyphs.back().width - 1);
    EXPECT_LE(std::abs(left - right), 3);
}

TEST_F(SheetPainter, WrappedTextStopsAtTheCellsBottom)
{
    std::string longest;
    while (longest.size() + 5 <= 32767) {
        longest += "word ";
    }
    Text(1, 1, longest, {.wrap = true});
    Text(2, 1, "below");
    Paint();
    auto inCell = GlyphsIn(RowTop(1) - 20, RowEnd(1));
    EXPECT_FALSE(inCell.empty());
    EXPECT_LT(target->Glyphs().size(), 200u);  // the lines that show, not 32,767 characters
    auto below = GlyphsIn(RowTop(2), RowEnd(2));
    ASSERT_FALSE(below.empty());
    EXPECT_FALSE(Inked(120, RowTop(2), 127, RowEnd(2) - 1));  // nothing of the wrap spills
}

TEST_F(SheetPainter, BordersKeepTheirPrecedence)
{
    Styled(4, 1, {.borderBottom = xlsBorder::kThick});
    Styled(6, 0, {.borderRight = xlsBorder::kThick, .borderColour = kRedIndex});
    Styled(6, 1, {.borderLeft = xlsBorder::kThin, .borderColour = kBlueIndex});
    // A thick bottom border of row 5 shows when only row 6 is painted.
    Paint(0, RowTop(5), kWidth, 20);
    EXPECT_NE(target->Pixel(90, RowTop(5)), kWhite);
    EXPECT_NE(target->Pixel(90, RowTop(5)), kGrid);
    Paint();
    EXPECT_NE(target->Pixel(90, RowEnd(4)), kGrid);
    EXPECT_NE(target->Pixel(90, RowEnd(4)), kWhite);
    // The later cell's left side covers its neighbour's right side on the shared line, also
    // when only the earlier cell is painted.
    EXPECT_EQ(target->Pixel(63, RowTop(6) + 10), kBlue);
    Paint(0, 0, 64, kHeight);
    EXPECT_EQ(target->Pixel(63, RowTop(6) + 10), kBlue);
    EXPECT_EQ(target->Pixel(62, RowTop(6) + 10), kRed);  // the rest of A's thick side
}

// A merged range just outside the painted cells keeps its border on their edge: each strip
// painted alone looks as the whole sheet painted at once.
TEST_F(SheetPainter, AMergedNeighbourKeepsItsBorderOnThePaintedEdge)
{
    const struct {
        const char* what;
        xlsTRange range;
        Look look;
        int32_t x, y, w, h;  // the strip painted alone
    } kCases[] = {
        {"above", {2, 1, 3, 2}, {.borderBottom = xlsBorder::kThick}, 0, RowTop(4), kWidth, 40},
        {"below", {6, 1, 7, 2}, {.borderTop = xlsBorder::kThick}, 0, RowTop(4), kWidth, 40},
        {"left", {2, 0, 3, 0}, {.borderRight = xlsBorder::kThick}, 64, 0, 128, kHeight},
        {"right", {2, 3, 3, 3}, {.borderLeft = xlsBorder::kThick}, 64, 0, 128, kHeight},
        {"through", {3, 1, 6, 1}, {.borderLeft = xlsBorder::kThick}, 0, RowTop(4), kWidth, 40},
    };
    for (const auto& c : kCases) {
        view.reset();
        sheet->addMergeCell(
            new xlsMergedCells(c.range.getRow1(), c.range.getCol1(), c.range.getRow2(), c.range.getCol2()));
        for (int32_t r = c.range.getRow1(); r <= c.range.getRow2(); ++r) {
            for (int32_t col = c.range.getCol1(); col <= c.range.getCol2(); ++col) {
                Styled(r, col, c.look);
            }
        }
        Paint();
        std::vector<uint32_t> whole;
        for (int32_t y = c.y; y < c.y + c.h; ++y) {
            for (int32_t x = c.x; x < c.x + c.w; ++x) {
                whole.push_back(target->Pixel(x, y));
            }
        }
        Paint(c.x, c.y, c.w, c.h);
        size_t i = 0;
        int differing = 0;
        for (int32_t y = c.y; y < c.y + c.h; ++y) {
            for (int32_t x = c.x; x < c.x + c.w; ++x) {
                differing += target->Pixel(x, y) != whole[i++] ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_TRUE(Inked(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1)) << c.what;
        sheet->removeMergedCells(c.range);
        for (int32_t r = c.range.getRow1(); r <= c.range.getRow2(); ++r) {
            for (int32_t col = c.range.getCol1(); col <= c.range.getCol2(); ++col) {
                Styled(r, col, {});
            }
        }
    }
}

// Each border style's pixels along a bottom side: rows from 2 above the row's last pixel
// to 2 below, 24 columns from the cell's second; '#' ink, '.' none.
TEST_F(SheetPainter, EachBorderStyleDrawsItsPattern)
{
    struct Case {
        int style;
        std::vector<std::string> rows;
    } cases[] = {
#include "border_styles.inc"
    };
    for (const Case& c : cases) {
        view.reset();
        sheet->clear(false);
        sheet->setColWidth(0, xlsTRange::kLastCol, kColumnTwips, false);
        sheet->setRowHeight(0, xlsTRange::kLastRow, kRowTwips, false, false);
        sheet->getViewInfo()->setShowGridLines(false);
        Styled(2, 1, {.borderBottom = c.style});
        Paint();
        std::vector<std::string> rows;
        for (int32_t y = RowEnd(2) - 2; y <= RowEnd(2) + 2; ++y) {
            std::string line;
            for (int32_t x = 65; x < 65 + 24; ++x) {
                line += target->Pixel(x, y) == kWhite ? '.' : '#';
            }
            rows.push_back(line);
        }
        if (getenv("VORN_PRINT_BORDERS") != nullptr) {
            printf("        {%d, {", c.style);
            for (const auto& line : rows) {
                printf("\"%s\", ", line.c_str());
            }
            printf("}},\n");
        }
        EXPECT_EQ(rows, c.rows) << "style " << c.style;
    }
}

TEST_F(SheetPainter, OverflowingTextHidesTheVerticalBordersItCrosses)
{
    Look boxed{.borderLeft = 1, .borderTop = 1, .borderRight = 1, .borderBottom = 1, .borderColour = kBlueIndex};
    Text(2, 0, "a text across three cells", boxed);
    Styled(2, 1, boxed);
    Styled(2, 2, boxed);
    Paint();
    auto glyphs = GlyphsIn(RowTop(2), RowEnd(2));
    ASSERT_FALSE(glyphs.empty());
    int32_t textEnd = glyphs.back().x + glyphs.back().width;
    ASSERT_GT(textEnd, 128);
    int32_t y = RowTop(2) + 1;
    EXPECT_NE(target->Pixel(63, y), kBlue);
    EXPECT_NE(target->Pixel(127, y), kBlue);
    EXPECT_EQ(target->Pixel(191, y), kBlue);  // where the text ends
    for (int32_t px : {10, 70, 140}) {
        EXPECT_EQ(target->Pixel(px, RowTop(2) - 1), kBlue) << px;  // top and bottom stay
        EXPECT_EQ(target->Pixel(px, RowEnd(2)), kBlue) << px;
    }
}

TEST_F(SheetPainter, PanningMovesThroughRowsAndColumnsByPixels)
{
    sheet->setColWidth(0, 0, 300, false);  // 20 pixels, then 64 a column
    Paint();
    xlsSheetPainter* painter = view->getPainter();
    xlsRCList& cols = painter->getColList();
    xlsRCList& rows = painter->getRowList();
    struct Step {
        int32_t dx;
        int32_t dy;
        bool moved;
        int32_t firstCol;
        int32_t colOffset;
        int32_t firstRow;
        int32_t rowOffset;
    } steps[] = {
        {-30, 0, true, 1, 10, 0, 0},  // past the 20-pixel column into the 64-pixel one
        {30, 0, true, 0, 0, 0, 0},    // back to the start
        {100, 0, false, 0, 0, 0, 0},  // nothing before the first column
        {-5, -25, true, 0, 5, 1, 5},  // both ways at once
        {-15, 0, true, 1, 0, 1, 5},   // exactly to a column's start
        {0, 5, true, 1, 0, 1, 0},
        {0, 25, true, 1, 0, 0, 0},  // within the first row: back to its top... and no further
        {-2000000000, 0, true, xlsTRange::kLastCol, 0, 0, 0},  // the last column, whole
    };
    for (const Step& step : steps) {
        EXPECT_EQ(view->panningScroll(step.dx, step.dy), step.moved) << step.dx << "," << step.dy;
        EXPECT_EQ(cols.getFirstRC(), step.firstCol) << step.dx;
        EXPECT_EQ(cols.getOffset(), step.colOffset) << step.dx;
        EXPECT_EQ(rows.getFirstRC(), step.firstRow) << step.dy;
        EXPECT_EQ(rows.getOffset(), step.rowOffset) << step.dy;
    }
    // The first column shown starts its offset before the cell window.
    view->scroll(false, 601, 0, true);
    view->panningScroll(-30, 0);
    Paint();
    EXPECT_EQ(cols.getCell(0)->index, 1);
    EXPECT_EQ(cols.getCell(0)->start, -10);
    EXPECT_EQ(target->Pixel(53, 30), kGrid);
    EXPECT_EQ(target->Pixel(52, 30), kWhite);
}

TEST_F(SheetPainter, ScrollingStopsAtTheFrozenColumns)
{
    sheet->getViewInfo()->setFixedCol1(0);
    sheet->getViewInfo()->setFixedCols(2);
    sheet->getViewInfo()->setLeftCol(2);
    Paint();
    xlsRCList& cols = view->getPainter()->getColList();
    EXPECT_TRUE(view->panningScroll(-70, 0));
    EXPECT_EQ(cols.getFirstRC(), 3);
    EXPECT_EQ(cols.getOffset(), 6);
    EXPECT_TRUE(view->panningScroll(500, 0));
    EXPECT_EQ(cols.getFirstRC(), 2);  // the first column after the frozen ones
    EXPECT_EQ(cols.getOffset(), 0);
    Paint();
    EXPECT_EQ(cols.getCell(0)->index, 0);  // the frozen columns stay in front
    EXPECT_EQ(cols.getCell(2)->index, 2);
    // By whole columns: one forward, one back, a page forward and back, to an index.
    EXPECT_TRUE(view->scroll(false, 1, 0, true));
    EXPECT_EQ(cols.getFirstRC(), 3);
    EXPECT_TRUE(view->scroll(false, 2, 0, true));
    EXPECT_EQ(cols.getFirstRC(), 2);
    EXPECT_FALSE(view->scroll(false, 2, 0, true));  // not into the frozen columns
    int32_t lastWhole = cols.getLastCompleteRC();
    EXPECT_TRUE(view->scroll(false, 4, 0, true));
    EXPECT_EQ(cols.getFirstRC(), lastWhole + 1);
    int32_t first = cols.getFirstRC();
    EXPECT_TRUE(view->scroll(false, 3, 0, true));
    EXPECT_EQ(cols.getLastCompleteRC(), first - 1);
    EXPECT_TRUE(view->scroll(false, 5, 40, true));
    EXPECT_EQ(cols.getFirstRC(), 40);
}

TEST_F(SheetPainter, FrozenRowsAndColumnsStayWhileTheRestScrolls)
{
    sheet->getViewInfo()->setFixedRow1(0);
    sheet->getViewInfo()->setFixedRows(2);
    sheet->getViewInfo()->setFixedCol1(0);
    sheet->getViewInfo()->setFixedCols(1);
    Styled(0, 0, {.fill = 1});  // frozen corner: red
    Styled(0, 3, {.fill = 2});  // frozen rows, a scrolling column
    Styled(4, 0, {.fill = 1});  // frozen column, a scrolling row
    Styled(4, 3, {.fill = 1});
    Paint();
    EXPECT_EQ(target->Pixel(10, 10), kRed);
    EXPECT_EQ(target->Pixel(10, RowTop(4) + 5), kRed);
    EXPECT_EQ(target->Pixel(64 * 3 + 10, RowTop(4) + 5), kRed);
    // Three columns and two rows further: the frozen parts stay, the rest moves.
    view->scroll(false, 5, 4, true);
    view->scroll(true, 5, 4, true);
    Paint();
    EXPECT_EQ(target->Pixel(10, 10), kRed);                    // the corner
    EXPECT_EQ(target->Pixel(10, RowTop(2) + 5), kRed);         // row 5 now below the frozen rows
    EXPECT_EQ(target->Pixel(64 + 10, RowTop(2) + 5), kWhite);  // column D scrolled out of view
    bool patterned = false;
    for (int32_t x = 64; x < 128; ++x) {
        patterned = patterned || target->Pixel(x, 10) == kBlue;  // D1's pattern: column D left of view
    }
    EXPECT_FALSE(patterned);
    // The line after the last frozen row and column is drawn in the palette's first colour.
    EXPECT_NE(target->Pixel(30, RowEnd(1)), kGrid);
    EXPECT_NE(target->Pixel(63, 70), kGrid);
    EXPECT_EQ(target->Pixel(127, 70), kGrid);
}

// 50 random scrolls and zooms for each look of the window: every frame, most of them moved
// from the last one with only the new strips painted, equals a view made anew at the same
// place. A sample of the frames is compared (the same steps every run, the step that once
// failed among them); each view paints all of its steps.
TEST_F(SheetPainter, AnyRunOfScrollsAndZoomsPaintsAsAFreshView)
{
    sheet->setColWidth(1, 1, 300, false);
    sheet->setColWidth(3, 4, 2000, false);
    sheet->setRowHeight(2, 2, 600, false, false);
    sheet->setRowHidden(4, 4, true);
    Text(1, 0, "overflowing text over the cells");
    Styled(3, 2, {.fill = 1, .borderBottom = xlsBorder::kThick});
    Number(6, 3, 12345.678, {.valueFormat = 2});
    sheet->addMergeCell(new xlsMergedCells(8, 1, 9, 3));
    Text(8, 1, "merged", {.fill = 2, .alignment = 2});
    struct Look {
        const char* name;
        bool headers;
        int32_t frozenRows;
        int32_t frozenCols;
    } const looks[] = {{"plain", false, 0, 0},
                       {"headers", true, 0, 0},
                       {"frozen panes", false, 2, 1},
                       {"headers and frozen panes", true, 2, 1}};
    constexpr int kSteps = 50;
    constexpr size_t kLooks = std::size(looks);
    // The steps that once failed: with headers, a zoom that kept the old pixel offset (29),
    // the background and gridlines over the headers (0), a column partly under the row header
    // painted as a frozen one (1); with frozen panes, a scrolled column's border in the frozen
    // pane (0) and gridline crossings at the strip's or the frame's last column (3, 31); with
    // both, labels of scrolled rows over the frozen rows' header (0), and the line after the
    // hidden row drawn into that header while its row was partly scrolled under (10).
    const case_sample::Sample sample("SheetPainter.AnyRunOfScrollsAndZooms", kLooks * kSteps, 8,
                                     {1 * kSteps + 0, 1 * kSteps + 1, 1 * kSteps + 29, 2 * kSteps + 0, 2 * kSteps + 3,
                                      2 * kSteps + 31, 3 * kSteps + 0, 3 * kSteps + 10, 3 * kSteps + 29});
    for (size_t l = 0; l < kLooks; ++l) {
        const Look& look = looks[l];
        SCOPED_TRACE(look.name);
        xlsSheetViewInfo* shown = sheet->getViewInfo();
        shown->setShowRowHeading(look.headers);
        shown->setShowColHeading(look.headers);
        shown->setFixedRow1(0);
        shown->setFixedRows(look.frozenRows);
        shown->setFixedCol1(0);
        shown->setFixedCols(look.frozenCols);
        shown->setTopRow(0);
        shown->setLeftCol(0);
        shown->setScale(100);
        view.reset();
        uint32_t seed = 170;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
        };
        Paint();
        int moved = 0;
        for (int step = 0; step < kSteps; ++step) {
            if (next(5) == 0) {
                view->getSheetViewInfo()->setScale(static_cast<int16_t>(50 + 25 * next(7)));
                view->invalidatePainter();
            } else {
                view->panningScroll(next(161) - 90, next(121) - 70);
            }
            Paint();
            moved += view->isFrameMoved() ? 1 : 0;
            if (!sample.takes(l * kSteps + static_cast<size_t>(step))) {
                continue;
            }
            const std::vector<uint32_t> painted = Frame();
            ASSERT_EQ(Differing(painted, FreshFrame()), 0) << "step " << step;
        }
        EXPECT_GT(moved, 25);
    }
}

// A strip uncovered by a scroll back that ends just before the row or column after a hidden
// one paints the first pixel of the double line there, as a fresh view does: the header of
// the one before, painted up to its last pixel, would cover it.
TEST_F(SheetPainter, AStripEndingBeforeTheLineAfterHiddenOnesKeepsIt)
{
    struct Case {
        bool rows;
        int32_t frozen;
        int32_t back;  // the scroll back, ending where the strip ends a pixel before the line
    } const cases[] = {{false, 0, 1}, {false, 1, 1}, {false, 0, 9}, {true, 0, 1}, {true, 1, 1}, {true, 0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " " << c.frozen << " " << c.back);
        xlsSheetViewInfo* shown = sheet->getViewInfo();
        shown->setShowRowHeading(true);
        shown->setShowColHeading(true);
        shown->setFixedRow1(0);
        shown->setFixedRows(c.rows ? c.frozen : 0);
        shown->setFixedCol1(0);
        shown->setFixedCols(c.rows ? 0 : c.frozen);
        shown->setTopRow(c.rows ? c.frozen : 0);
        shown->setLeftCol(c.rows ? 0 : c.frozen);
        const int32_t hidden = c.frozen + 1;
        const int32_t size = c.rows ? 20 : 64;
        auto hide = [&](bool on) {
            if (c.rows) {
                sheet->setRowHidden(hidden, hidden, on);
            } else {
                sheet->setColHidden(hidden, hidden, on);
            }
        };
        hide(true);
        view.reset();
        Paint();
        const int32_t forward = size + c.back - 1;  // past the one before the hidden one
        view->panningScroll(c.rows ? 0 : -forward, c.rows ? -forward : 0);
        Paint();
        view->panningScroll(c.rows ? 0 : c.back, c.rows ? c.back : 0);
        Paint();
        ASSERT_TRUE(view->isFrameMoved());
        xlsSheetPainter* painter = view->getPainter();
        EXPECT_EQ((c.rows ? painter->getRowList() : painter->getColList()).getOffset(), size - 1);
        const std::vector<uint32_t> moved = Frame();
        EXPECT_EQ(Differing(moved, FreshFrame()), 0);
        hide(false);
    }
}

// A view drawn through a translated context (a tile of a page) moves its frame where the
// context puts it.
TEST_F(SheetPainter, AFrameMovesWhereTheContextIsTranslated)
{
    Text(1, 0, "overflowing text over the cells");
    Styled(3, 2, {.fill = 1, .borderBottom = xlsBorder::kThick});
    constexpr int32_t kShiftX = 30;
    constexpr int32_t kShiftY = 20;
    auto paintShifted = [&](xlsSSView& shown) {
        target->Clear();
        dc->translate(kShiftX, kShiftY);
        shown.paint(dc.get(), 0, 0, 300, 200);
        dc->translate(-kShiftX, -kShiftY);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                pixels.push_back(target->Pixel(x, y));
            }
        }
        return pixels;
    };
    xlsSSView moved(book.get());
    moved.getBookViewInfo()->setBorder(false);
    moved.setBounds({0, 0, 300, 200});
    paintShifted(moved);
    ASSERT_TRUE(moved.panningScroll(-50, -30));
    const std::vector<uint32_t> reused = paintShifted(moved);
    EXPECT_TRUE(moved.isFrameMoved());
    xlsSheetPainter* painter = moved.getPainter();
    xlsSSView fresh(book.get());
    fresh.getBookViewInfo()->setBorder(false);
    fresh.setBounds({0, 0, 300, 200});
    fresh.getSheetViewInfo()->setTopRow(painter->getRowList().getFirstRC());
    fresh.getSheetViewInfo()->setLeftCol(painter->getColList().getFirstRC());
    ASSERT_TRUE(fresh.startPaint(dc.get(), true));
    fresh.panningScroll(-painter->getColList().getOffset(), -painter->getRowList().getOffset());
    fresh.endPaint();
    EXPECT_EQ(reused, paintShifted(fresh));
}

TEST_F(SheetPainter, TheViewAnswersItsStateAndGeometry)
{
    for (int mode : {0, 9, 101, 102}) {
        EXPECT_TRUE(xlsSSView::isValidMode(mode)) << mode;
    }
    for (int mode : {-1, 10, 100, 103}) {
        EXPECT_FALSE(xlsSSView::isValidMode(mode)) << mode;
    }
    Text(2, 1, "b3", {.alignment = 3});
    sheet->getViewInfo()->getSelection()->setSelection(2, 1);
    view = std::make_unique<xlsSSView>(book.get());
    view->getBookViewInfo()->setBorder(false);
    view->setBounds({0, 0, kWidth, kHeight});
    EXPECT_TRUE(view->needsLayout());  // nothing laid out before the first paint
    Paint();
    EXPECT_FALSE(view->needsRowLayout());
    EXPECT_FALSE(view->needsColLayout());
    // The active cell's format; an empty place's comes from the sheet.
    ASSERT_NE(view->getCurFormat(), nullptr);
    EXPECT_EQ(view->getCurFormat()->getHorizontalAlignment(), 3);
    view->getSheetViewInfo()->getSelection()->setSelection(4, 4);
    ASSERT_NE(view->getCurFormat(), nullptr);
    EXPECT_EQ(view->getCurFormat()->getHorizontalAlignment(), 0);
    EXPECT_EQ(view->checkAtLeastOneSelection(), 1);
    view->getSheetViewInfo()->getSelection()->clear();
    EXPECT_EQ(view->checkActiveCell(), 0);
    // B2 in twips of the window: 15 a pixel at 96 dots an inch.
    xlsPixelRect pixels;
    xlsPixelRect twips;
    EXPECT_EQ(view->rangeToPixels(dc.get(), 1, 1, 1, 1, pixels), 1);
    EXPECT_EQ(view->rangeToTwips(dc.get(), 1, 1, 1, 1, twips), 1);
    EXPECT_GT(pixels.left, 0);
    EXPECT_EQ(twips.left, pixels.left * 15);
    EXPECT_EQ(twips.top, pixels.top * 15);
    EXPECT_EQ(twips.right, pixels.right * 15);
    EXPECT_EQ(twips.bottom, pixels.bottom * 15);
    EXPECT_EQ(view->rangeToTwips(dc.get(), 100, 1, 100, 1, twips), 0);  // off the window
    EXPECT_EQ(view->getFirstScrollRow(), 0);
    EXPECT_EQ(view->getFirstScrollCol(), 0);
}

using SheetViewBook = base_testing::EngineBase;

TEST_F(SheetViewBook, TheCurrentSheetIsTheBookViewsSelectedOne)
{
    auto book = book_testing::NewBook(3);
    xlsSSView view(book.get());
    xlsBookViewInfo* info = view.getBookViewInfo();
    info->setSheetsSelectedSize(5);
    view.setCurrentTab(2);
    EXPECT_EQ(info->getCurrentSheet(), 2);
    EXPECT_TRUE(info->isSheetSelected(2));
    EXPECT_FALSE(info->isSheetSelected(0));
    EXPECT_LE(info->getSheetsSelectedSize(), 3);
}

// Past a row's last used column the painter skips to the next merged cell: painting the
// fills of the columns passed, or (the second form) only finding where it stops.
TEST_F(SheetPainter, EmptyColumnsAreSkippedToTheNextMergedCell)
{
    Styled(2, 1, {.fill = 1});
    sheet->addMergeCell(new xlsMergedCells(2, 3, 2, 4));
    Paint();
    target->Clear();
    xlsSheetPainter* painter = view->getPainter();
    ASSERT_TRUE(view->startPaint(dc.get(), true));
    EXPECT_EQ(painter->skipEmptyCells2(2, RowTop(2), RowEnd(2), 0, 5), 3);
    EXPECT_EQ(target->Pixel(64 + 10, RowTop(2) + 5), kWhite);               // nothing painted
    EXPECT_EQ(painter->skipEmptyCells2(5, RowTop(5), RowEnd(5), 0, 5), 6);  // none: past the last
    EXPECT_EQ(painter->skipEmptyCells(2, RowTop(2), RowEnd(2), 0, 5), 3);
    EXPECT_EQ(target->Pixel(64 + 10, RowTop(2) + 5), kRed);  // B3's fill on the way
    view->endPaint();
}

TEST_F(SheetPainter, HeapRefusalsWhilePaintingLeaveNothingBehind)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    Text(1, 0, "overflowing text over the cells", {.borderBottom = xlsBorder::kDouble});
    Text(2, 1, "wrapped text in a cell", {.wrap = true});
    Number(3, 1, 123456.789, {.valueFormat = 2});
    sheet->addMergeCell(new xlsMergedCells(5, 1, 6, 2));
    Text(5, 1, "merged", {.fill = 3, .alignment = 2});
    std::unique_ptr<xlsWindowDC> context;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        context = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        view->setBounds({0, 0, kWidth, kHeight});
    };
    sweep.operation = [&] {
        view->paint(context.get(), 0, 0, kWidth, kHeight);
        view->panningScroll(-40, -30);
        view->paint(context.get(), 0, 0, kWidth, kHeight);
    };
    sweep.check = [] {};
    sweep.release = [&] {
        view.reset();
        context.reset();
    };
    // A first run leaves what the book and the fonts keep for later paints (formats of
    // empty positions, glyphs); blocks are counted from there. It once kept a pattern
    // brush's pixels each time a patterned fill was followed by a border.
    sweep.prepare();
    sweep.operation();
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(SheetPainter, HeadersKeepTheirSizeAtEveryZoom)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    std::vector<int32_t> headerEnds;
    for (int zoom : {100, 200, 50}) {
        sheet->getViewInfo()->setScale(static_cast<int16_t>(zoom));
        view.reset();
        Paint();
        xlsSheetPainter* painter = view->getPainter();
        headerEnds.push_back(painter->getRowList().getHeaderEnd());
        headerEnds.push_back(painter->getColList().getHeaderEnd());
        // The first row starts below the column header, 20 pixels a row at 100 %.
        const xlsRCListEntry* first = painter->getRowList().getCell(0);
        EXPECT_EQ(first->start, painter->getRowList().getHeaderEnd() + 1);
        EXPECT_EQ(first->end - first->start + 1, (kRowTwips * 96 * zoom / 100 + 720) / 1440) << zoom;
    }
    EXPECT_GT(headerEnds[0], 5);
    EXPECT_GT(headerEnds[1], 5);
    for (size_t i = 2; i < headerEnds.size(); ++i) {
        EXPECT_EQ(headerEnds[i], headerEnds[i % 2]);
    }
    // One view at a new zoom measures its rows again.
    view->getSheetViewInfo()->setScale(200);
    view->invalidatePainter();
    Paint();
    const xlsRCListEntry* first = view->getPainter()->getRowList().getCell(0);
    EXPECT_EQ(first->end - first->start + 1, 40);
    // Labels are drawn in the headers, the corner box holds none.
    view.reset();
    sheet->getViewInfo()->setScale(100);
    Paint();
    for (int32_t py = 0; py < headerEnds[0]; ++py) {
        for (int32_t px = 0; px < headerEnds[1]; ++px) {
            ASSERT_EQ(target->Pixel(px, py), target->Pixel(0, 0)) << px << "," << py;
        }
    }
    EXPECT_TRUE(Inked(headerEnds[1] + 1, 0, headerEnds[1] + 64, headerEnds[0] - 1));
    // The column header shades from light at its top to darker at its bottom, alike over
    // every column (beside the labels).
    const int32_t columnB = headerEnds[1] + 1 + 64 + 2;
    const int32_t columnE = columnB + 3 * 64;
    for (int32_t py : {1, headerEnds[0] / 2, headerEnds[0] - 2}) {
        EXPECT_EQ(target->Pixel(columnB, py), target->Pixel(columnE, py)) << py;
    }
    EXPECT_GT(target->Pixel(columnB, 1) & 0xFF, target->Pixel(columnB, headerEnds[0] - 2) & 0xFF);
    EXPECT_TRUE(Inked(0, headerEnds[0] + 1, headerEnds[1] - 1, headerEnds[0] + 20));
}

// A device colour (0x02BBGGRR) as the 16-bit target keeps it (0x00RRGGBB).
uint32_t Kept(uint32_t device)
{
    const uint32_t r = device & 0xF8;
    const uint32_t g = (device >> 8) & 0xFC;
    const uint32_t b = (device >> 16) & 0xF8;
    return (r << 16) | (g << 8) | b;
}

// Headers of the rows and columns the selection holds: blue with white labels and dark
// edges in edit mode; their neighbours, and every header while panning, keep the plain look.
TEST_F(SheetPainter, SelectedRowsAndColumnsShowInTheirHeaders)
{
    constexpr uint32_t kEdge = 0x0203402E;
    constexpr uint32_t kSelectedRow = 0x02F3A85F;
    constexpr uint32_t kRowBackground = 0x02DCDCDC;
    constexpr uint32_t kSeparator = 0x027E7E74;
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    Paint();
    xlsSelection* selection = view->getSheetViewInfo()->getSelection();
    selection->setSelection(0, 2, xlsTRange::kLastRow, 2, 0, 2);  // column C whole
    Paint();
    xlsSheetPainter* painter = view->getPainter();
    const int32_t xh = painter->getColList().getHeaderEnd();
    const int32_t yh = painter->getRowList().getHeaderEnd();
    const int32_t cStart = xh + 1 + 2 * 64;
    const int32_t cEnd = cStart + 63;
    const int32_t row5Start = yh + 1 + 4 * 20;
    auto brightIn = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int n = 0;
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                n += (target->Pixel(x, y) >> 16) > 0xE0 ? 1 : 0;
            }
        }
        return n;
    };
    // Column C: a blue gradient (more blue than red), edges left and right of it and along
    // its bottom, its letter in white; B's header beside it stays grey. The column holds
    // every row, so the row headers show selected.
    for (int32_t y : {1, yh / 2, yh - 1}) {
        const uint32_t p = target->Pixel(cStart + 2, y);
        EXPECT_GT(p & 0xFF, p >> 16) << y;
        const uint32_t grey = target->Pixel(cStart - 62, y);
        EXPECT_EQ(grey >> 16, grey & 0xFF) << y;
        EXPECT_EQ(target->Pixel(cStart - 1, y), Kept(kEdge)) << y;
        EXPECT_EQ(target->Pixel(cEnd, y), Kept(kEdge)) << y;
    }
    EXPECT_EQ(target->Pixel(cStart + 30, yh), Kept(kEdge));
    EXPECT_GT(brightIn(cStart, 0, cEnd - 1, yh - 1), 0);
    EXPECT_EQ(target->Pixel(1, row5Start - 10), Kept(kSelectedRow));
    // Row 5 whole: the solid selected fill, dark edges above, below and at its right; row 4
    // keeps its grey, its label stays black.
    selection->setSelection(4, 0, 4, xlsTRange::kLastCol, 4, 0);
    Paint();
    EXPECT_EQ(target->Pixel(1, row5Start + 10), Kept(kSelectedRow));
    EXPECT_EQ(target->Pixel(1, row5Start - 1), Kept(kEdge));
    EXPECT_EQ(target->Pixel(1, row5Start + 19), Kept(kEdge));
    EXPECT_EQ(target->Pixel(xh, row5Start + 10), Kept(kEdge));
    EXPECT_EQ(target->Pixel(1, row5Start - 10), Kept(kRowBackground));
    EXPECT_GT(brightIn(0, row5Start, xh - 1, row5Start + 18), 0);
    EXPECT_EQ(brightIn(0, row5Start - 20, xh - 1, row5Start - 2), 0);
    // A single cell: its row and its column.
    selection->setSelection(1, 1);
    Paint();
    EXPECT_EQ(target->Pixel(1, yh + 1 + 20 + 10), Kept(kSelectedRow));
    EXPECT_EQ(target->Pixel(1, row5Start + 10), Kept(kRowBackground));
    EXPECT_EQ(target->Pixel(cStart - 65, 1), Kept(kEdge));
    EXPECT_EQ(target->Pixel(cEnd, 1), Kept(kSeparator));
    // A hidden column or row leaves a double line at the start of the next one's header:
    // in the edge colour on a selected one.
    sheet->setColHidden(3, 3, true);
    sheet->setRowHidden(6, 6, true);
    selection->setSelection(7, 4);
    view->invalidatePainter();
    Paint();
    const int32_t eStart = cStart + 64;  // D is hidden
    const int32_t row8Start = row5Start + 2 * 20;
    EXPECT_EQ(target->Pixel(eStart, 1), Kept(kEdge));
    EXPECT_EQ(target->Pixel(cStart, 1), target->Pixel(cStart + 5, 1));  // C follows no hidden column
    EXPECT_EQ(target->Pixel(1, row8Start), Kept(kEdge));
    selection->setSelection(0, 0);
    Paint();
    EXPECT_EQ(target->Pixel(eStart, 1), Kept(kSeparator));
    EXPECT_EQ(target->Pixel(1, row8Start), Kept(kSeparator));
    sheet->setColHidden(3, 3, false);
    sheet->setRowHidden(6, 6, false);
    view->invalidatePainter();
    // Panning: no header shows the selection.
    view->setEditViewMode(xlsSSView::kPanningMode);
    Paint();
    EXPECT_EQ(target->Pixel(1, yh + 1 + 20 + 10), Kept(kRowBackground));
    EXPECT_EQ(target->Pixel(cStart - 62, 1), target->Pixel(cStart + 2, 1));
}

}  // namespace

namespace {

bool Covers(const std::vector<xlsPixelRect>& list, int32_t x, int32_t y)
{
    return std::any_of(list.begin(), list.end(), [&](const xlsPixelRect& r) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    });
}

}  // namespace

// The selection's regions and the report the user interface draws its handles from, for
// each kind of selection.
TEST_F(SheetPainter, TheSelectionShowsAndReportsItsKindAndHandles)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    sheet->setRowHidden(7, 7, true);
    Paint();
    xlsSheetViewInfo* info = view->getSheetViewInfo();
    info->setShowSelections(1);
    info->setAllowFillRange(true);
    info->setAllowEditHeaders(true);
    xlsSelection* selection = info->getSelection();
    xlsSheetPainter* painter = view->getPainter();
    const int32_t cornerX = painter->getColList().getHeaderEnd() + 1;
    const int32_t cornerY = painter->getRowList().getHeaderEnd() + 1;
    ASSERT_GT(cornerX, 1);
    ASSERT_GT(cornerY, 1);
    const int32_t last = xlsTRange::kLastRow;
    const int32_t lastCol = xlsTRange::kLastCol;
    const struct {
        const char* what;
        std::vector<xlsTRange> ranges;
        bool protect;
        int kind;
        int handleKind;  // 0: only the corner point
    } kCases[] = {
        {"a block", {xlsTRange(1, 1, 2, 2)}, false, xlsSelectionReport::kCells, xlsSelectionReport::kFillHandle},
        {"a block on a protected sheet", {xlsTRange(1, 1, 2, 2)}, true, xlsSelectionReport::kCells, 0},
        {"two blocks", {xlsTRange(1, 1, 2, 2), xlsTRange(4, 0, 4, 0)}, false, xlsSelectionReport::kCells, 0},
        {"whole rows",
         {xlsTRange(3, 0, 4, lastCol)},
         false,
         xlsSelectionReport::kWholeRows,
         xlsSelectionReport::kHeaderHandle},
        {"whole rows over a hidden one",
         {xlsTRange(6, 0, 8, lastCol)},
         false,
         xlsSelectionReport::kWholeRows,
         xlsSelectionReport::kHeaderHandleHidden},
        {"whole columns",
         {xlsTRange(0, 2, last, 2)},
         false,
         xlsSelectionReport::kWholeCols,
         xlsSelectionReport::kHeaderHandle},
        {"the whole sheet", {xlsTRange(0, 0, last, lastCol)}, false, xlsSelectionReport::kNothing, 0},
        {"cells out of the window", {xlsTRange(500, 200, 501, 201)}, false, xlsSelectionReport::kNothing, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        sheet->setEnableProtection(c.protect, false);
        selection->setSelection(static_cast<int>(c.ranges.size()), c.ranges);
        Paint();  // the cells again under the highlight
        std::vector<xlsSelectionReport> sent;
        view->setSelectionReportSink([&](const xlsSelectionReport& r) { sent.push_back(r); });
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        ASSERT_EQ(sent.size(), 1u);
        const xlsSelectionReport& report = sent.front();
        const xlsSelectionRgn& region = view->getSelectionRgn();
        EXPECT_EQ(report.kind, c.kind);
        ASSERT_EQ(report.pointCount, c.handleKind != 0 ? 2 : 1);
        const xlsSelectionReport::Point& corner = report.points[report.pointCount - 1];
        EXPECT_EQ(corner.kind, xlsSelectionReport::kCellAreaCorner);
        EXPECT_EQ(corner.x, cornerX);
        EXPECT_EQ(corner.y, cornerY);
        if (c.handleKind != 0) {
            const xlsPixelRect& handle =
                c.handleKind == xlsSelectionReport::kFillHandle ? region.fillHandle : region.headerHandle;
            EXPECT_EQ(report.points[0].kind, c.handleKind);
            EXPECT_EQ(report.points[0].x, (handle.left + handle.right) / 2);
            EXPECT_EQ(report.points[0].y, (handle.top + handle.bottom) / 2);
        }
        if (c.kind == xlsSelectionReport::kNothing && c.ranges.front().getRow1() > 0) {
            EXPECT_TRUE(region.fill.empty());
            continue;
        }
        // The report's rectangle bounds every range; the active cell stays clear of the shade.
        xlsPixelRect r;
        const xlsTRange& all = region.unionRange;
        ASSERT_TRUE(painter->getRect(all.getRow1(), all.getCol1(), all.getRow2(), all.getCol2(), r, true, true));
        EXPECT_EQ(report.rect.left, r.left);
        EXPECT_EQ(report.rect.top, r.top);
        EXPECT_EQ(report.rect.right, r.right);
        EXPECT_EQ(report.rect.bottom, r.bottom);
        xlsPixelRect active;
        ASSERT_TRUE(painter->getRect(selection->getActiveRow(), selection->getActiveCol(), selection->getActiveRow(),
                                     selection->getActiveCol(), active, true, true));
        const int32_t middle = (active.top + active.bottom) / 2;
        EXPECT_FALSE(Covers(region.fill, (active.left + active.right) / 2, middle)) << "the active cell is shaded";
        if (all.getNrCols() > 1) {
            EXPECT_TRUE(Covers(region.fill, active.right + 3, middle));
        } else {
            EXPECT_TRUE(Covers(region.fill, (active.left + active.right) / 2, active.bottom + 3));
        }
        const bool whole = all.isWholeRows() || all.isWholeCols();
        if (c.ranges.size() == 1 && !whole) {
            // The frame rings the range three pixels out.
            EXPECT_TRUE(Covers(region.frame, r.right + 2, middle));
            EXPECT_FALSE(Covers(region.frame, r.right + 4, middle));
            EXPECT_TRUE(Covers(region.frame, (r.left + r.right) / 2, r.bottom + 3));
            EXPECT_EQ(target->Pixel(r.right + 2, middle), 0x00D8D0u) << "the frame's colour, as 16 bits keep it";
            EXPECT_NE(target->Pixel(r.right + 4, middle), 0x00D8D0u);
            // The inside is shaded half over white; the active cell is left white.
            const uint32_t shade = target->Pixel(r.right - 3, r.bottom - 3);
            EXPECT_NEAR(static_cast<int>(shade >> 16), (210 + 248) / 2, 8);
            EXPECT_NEAR(static_cast<int>((shade >> 8) & 0xFF), (230 + 252) / 2, 8);
            EXPECT_NEAR(static_cast<int>(shade & 0xFF), (250 + 248) / 2, 8);
            EXPECT_EQ(target->Pixel((active.left + active.right) / 2, middle), view_testing::kWhite);
        } else if (c.ranges.size() > 1) {
            EXPECT_TRUE(region.frame.empty());
            EXPECT_TRUE(region.fillHandle.isEmpty());
        }
        if (c.handleKind == xlsSelectionReport::kFillHandle) {
            EXPECT_EQ(region.fillHandle.left, r.right);
            EXPECT_EQ(region.fillHandle.top, r.bottom);
            EXPECT_EQ(region.fillHandle.right - region.fillHandle.left + 1, xlsSSView::kHandleSize);
        }
    }
    sheet->setEnableProtection(false, false);
}

// Row mode through the view: a cell chosen selects its row with the cell active, and the
// report reads whole rows.
TEST_F(SheetPainter, RowModeReportsTheRowOfTheChosenCell)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    Paint();
    xlsSheetViewInfo* info = view->getSheetViewInfo();
    info->setShowSelections(1);
    info->setRowMode(true);
    info->getSelection()->setSelection(5, 3);
    EXPECT_TRUE(info->getSelection()->getRange(0).equals(xlsTRange(5, 0, 5, xlsTRange::kLastCol)));
    EXPECT_EQ(info->getSelection()->getActiveCol(), 3);
    view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(view->getSelectionReport().kind, xlsSelectionReport::kWholeRows);
    xlsPixelRect active;
    ASSERT_TRUE(view->getPainter()->getRect(5, 3, 5, 3, active, true, true));
    EXPECT_FALSE(Covers(view->getSelectionRgn().fill, active.left + 3, active.top + 3));
    EXPECT_TRUE(Covers(view->getSelectionRgn().fill, active.left - 3, active.top + 3));
}

// Showing a cell scrolls just enough, and the frame it leaves is the one a view made at
// that place paints.
TEST_F(SheetPainter, ShowingACellScrollsItIntoTheWindow)
{
    Text(14, 2, "below");
    Paint();
    EXPECT_FALSE(view->showCell(1, 1)) << "a cell already shown";
    xlsSheetPainter* painter = view->getPainter();
    const int32_t lastRow = painter->getRowList().getLastCompleteRC();
    const struct {
        const char* what;
        int32_t row, col;
        bool reused;
    } kCases[] = {
        {"the row after the last whole one", lastRow + 1, 2, true},
        {"far down and right", 400, 40, false},
        {"back at the start", 0, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(view->showCell(c.row, c.col));
        EXPECT_EQ(view->getPaintInfo().isPending(), c.reused);
        Paint();
        xlsPixelRect rect;
        EXPECT_EQ(view->rangeToPixels(dc.get(), c.row, c.col, c.row, c.col, rect), 1);
        std::vector<uint32_t> shown;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                shown.push_back(target->Pixel(x, y));
            }
        }
        xlsSSView fresh(book.get());
        fresh.getBookViewInfo()->setBorder(false);
        fresh.setBounds({0, 0, kWidth, kHeight});
        fresh.getSheetViewInfo()->setTopRow(painter->getRowList().getFirstRC());
        fresh.getSheetViewInfo()->setLeftCol(painter->getColList().getFirstRC());
        target->Clear();
        fresh.paint(dc.get(), 0, 0, kWidth, kHeight);
        int differing = 0;
        for (int32_t y = 0, i = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x, ++i) {
                differing += shown[static_cast<size_t>(i)] != target->Pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(SheetPainter, ATextCutAtTheCellsBottomLeavesItsGridline)
{
    // Rows too short for the lines, wrapped or not, in every vertical alignment and at three
    // zooms: the last line shown is cut above the gridline, not drawn over it.
    for (int zoom : {50, 100, 200}) {
        for (int twips : {150, 200, 255, 500}) {
            for (int look = 0; look < 6; ++look) {
                sheet->getViewInfo()->setScale(static_cast<int16_t>(zoom));
                sheet->setRowHeight(2, 2, twips, false, false);
                const int vertical = look % 3;
                const bool wrap = look >= 3;
                Text(2, 0, wrap ? "gy gy gy gy gy gy gy gy" : "gyÁgyÁ", {.vertical = vertical, .wrap = wrap});
                Paint();
                const xlsRCListEntry cell = *view->getPainter()->getRowList().getCell(2);
                const xlsRCListEntry column = *view->getPainter()->getColList().getCell(0);
                view.reset();
                for (int32_t x = column.start; x < column.end; ++x) {
                    ASSERT_EQ(target->Pixel(x, cell.end), kGrid)
                        << "zoom " << zoom << ", " << twips << " twips, alignment " << vertical
                        << (wrap ? ", wrapped" : "") << ", x " << x;
                }
            }
        }
    }
}
