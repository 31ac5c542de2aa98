// Tables painted into a bitmap through the painter's context: which borders each cell
// paints, how lines without a style, width or colour show, where border ends meet, the
// diagonals, and the cells the invalid area leaves out.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "images/png_codec.h"
#include "page_furniture_judge.h"
#include "scratch_folder.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "table_fixture.h"
#include "text_draw_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/frame.h"
#include "wordproc/pen_obj.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_draw.h"

namespace wordproc_testing {
namespace {

constexpr uint32_t kGreenInk = 0x00FF00;

CBCell* At(CBTable* table, int row, int column) { return table->getNthCellList(row)->getCellOfCol(column); }

// At 200 dots an inch and 100 %, 36 twips make 5 pixels; cells of 200 x 100 pixels, the
// table's corner at (100, 100) pixels.
class TableDrawing : public TextDrawing {
protected:
    static constexpr int32_t kOrigin = 720;
    static constexpr int32_t kCellWidth = 1440;
    static constexpr int32_t kCellHeight = 720;

    void SetUp() override
    {
        TextDrawing::SetUp();
        unit.xResolution = unit.yResolution = kDpi;
        unit.zoom = 100;
        AppStatic().hideGuides = 0;
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        AppStatic().hideGuides = 0;
        TextDrawing::TearDown();
    }

    // A rows x columns table, every border a thin black single line.
    CBTable* Grid(int rows, int columns)
    {
        delete frame;
        frame = GridTableFrame(doc, doc->getEditingPage(1), rows, columns, kOrigin, kOrigin, kCellWidth, kCellHeight);
        CBTable* table = Table();
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                for (CCellLine& line : cell->m_pen.lines) {
                    line.setData(kBlackInk, 0x0101, 7);
                }
            }
        }
        return table;
    }
    CBTable* Table() const { return static_cast<CBTable*>(frame->m_pContent); }
    CBCell* Cell(int row, int column) const { return Table()->getNthCellList(row)->getCellOfCol(column); }

    // The table painted on a white canvas with the whole canvas to repaint.
    int Paint()
    {
        canvas = Bitmap(MakeDeviceDIB(800, 600, 0));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        EXPECT_EQ(bindContext(Context(), canvas.dib), 1);
        if (!keepArea) {
            doc->invalidArea = BRect(0, 0, 800, 600);
            doc->drawFlags |= FennikDoc::kInvalidArea;
        }
        return CTableDraw::drawTable(&painter, Context(), unit, frame);
    }
    int32_t X(int32_t twips) const { return unit.doc2LogicalX(twips, 1); }
    int32_t Y(int32_t twips) const { return unit.doc2LogicalY(twips, 1); }
    // Pixels of the colour on the vertical (horizontal) line at x (y) between the two
    // positions: a one-pixel line at pixel p fills the pixel before p; one pixel either side.
    int Down(uint32_t colour, int32_t x, int32_t fromY, int32_t toY) const
    {
        return CountColour(canvas, colour, X(x) - 2, Y(fromY), X(x), Y(toY));
    }
    int Across(uint32_t colour, int32_t y, int32_t fromX, int32_t toX) const
    {
        return CountColour(canvas, colour, X(fromX), Y(y) - 2, X(toX), Y(y));
    }
    // Pixels tinted towards the primary colour (slanted lines are smoothed into the white).
    int Tinted(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        const int channel = colour == kRedInk ? 0 : colour == kGreenInk ? 1 : 2;
        int n = 0;
        for (int32_t y = std::max(top, 0); y <= std::min(bottom, canvas.height() - 1); ++y) {
            for (int32_t x = std::max(left, 0); x <= std::min(right, canvas.width() - 1); ++x) {
                const uint32_t p = canvas.at(x, y);
                const int c[3] = {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>((p >> 16) & 0xFF)};
                const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
                n += c[channel] - others >= 40 ? 1 : 0;
            }
        }
        return n;
    }

    CDrawUnit unit;
    CFrame* frame = nullptr;
    Bitmap canvas;
    bool keepArea = false;
};

TEST_F(TableDrawing, OnlyATableFrameWithRowsIsPainted)
{
    Grid(1, 1);
    EXPECT_EQ(Paint(), 1);
    EXPECT_GT(Down(kBlackInk, kOrigin, kOrigin, kOrigin + kCellHeight), 50);
    EXPECT_EQ(CTableDraw::drawTable(&painter, nullptr, unit, frame), 0);
    EXPECT_EQ(CTableDraw::drawTable(&painter, Context(), unit, nullptr), 0);
    frame->m_nType = CFrame::kTextBox;
    EXPECT_EQ(CTableDraw::drawTable(&painter, Context(), unit, frame), 0) << "not a table frame";
    frame->m_nType = CFrame::kTable;
    CBTable* table = Table();
    CCellList* row = table->getFirstCellList();
    table->m_pFirstRow = nullptr;
    EXPECT_EQ(Paint(), 0) << "a table without rows";
    EXPECT_EQ(CountInk(canvas, 0, 0, 799, 599), 0);
    table->m_pFirstRow = row;
    void* content = frame->m_pContent;
    frame->m_pContent = nullptr;
    EXPECT_EQ(CTableDraw::drawTable(&painter, Context(), unit, frame), 0) << "a frame without its table";
    frame->m_pContent = content;
}

TEST_F(TableDrawing, LinesShowAsTheirStyleWidthAndColourSay)
{
    struct Case {
        const char* what;
        CCellLine line;
        uint8_t hideGuides;
        uint32_t colour;  // what the left border shows in
        int least;        // at least this many pixels of it along the border (0: none at all)
        int most;
    };
    const int32_t length = kCellHeight;  // 100 pixels
    auto line = [](uint32_t colour, uint32_t style, int32_t width) {
        CCellLine l;
        l.setData(colour, style, width);
        return l;
    };
    const Case cases[] = {
        {"a coloured line", line(kRedInk, 0x0101, 7), 0, kRedInk, 85, 100},
        {"style none: a light grey dotted line", line(kRedInk, 0, 7), 0, CTableDraw::kNoneLineColour, 20, 90},
        {"width 0: nothing", line(kRedInk, 0x0101, 0), 0, kRedInk, 0, 0},
        {"no colour: a one-pixel guide", line(CCellLine::kNoColour, 0x0101, 60), 0, CTableDraw::kGuideColour, 85, 100},
        {"no colour, guides hidden: nothing", line(CCellLine::kNoColour, 0x0101, 60), 1, CTableDraw::kGuideColour, 0,
         0},
    };
    for (const Case& c : cases) {
        Grid(1, 1);
        Cell(0, 0)->m_pen.lines[CCellPen::kLeft] = c.line;
        AppStatic().hideGuides = c.hideGuides;
        ASSERT_EQ(Paint(), 1);
        const int shown = Down(c.colour, kOrigin, kOrigin + 36, kOrigin + length - 36);
        EXPECT_GE(shown, c.least) << c.what;
        EXPECT_LE(shown, c.most) << c.what;
        if (c.most == 0) {
            EXPECT_EQ(CountInk(canvas, X(kOrigin) - 3, Y(kOrigin) + 5, X(kOrigin) + 1, Y(kOrigin + length) - 5), 0)
                << c.what;
        }
        EXPECT_GT(Down(kBlackInk, kOrigin + kCellWidth, kOrigin + 36, kOrigin + length - 36), 50)
            << c.what << ": the other borders as they are";
    }
}

TEST_F(TableDrawing, ASlantedGuideIsAOnePixelGreyLine)
{
    Grid(1, 1);
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kDownDiagonal;
    diagonals.downLine.setData(CCellLine::kNoColour, 0x0101, 60);
    ASSERT_EQ(Cell(0, 0)->setCrossLine(diagonals), 1);
    ASSERT_EQ(Paint(), 1);
    const int32_t x = X(kOrigin + kCellWidth / 2);
    const int32_t y = Y(kOrigin + kCellHeight / 2);
    EXPECT_GT(CountInk(canvas, x - 4, y - 4, x + 4, y + 4), 0);
    EXPECT_LE(CountInk(canvas, x, Y(kOrigin) + 3, x, Y(kOrigin + kCellHeight) - 3), 3) << "one pixel thin";
    EXPECT_EQ(CountColour(canvas, kBlackInk, x - 4, y - 4, x + 4, y + 4), 0) << "grey, not black";
    // Smoothed into the white, the guide is at its darkest where it crosses a pixel's middle:
    // its own grey (0xC0), darker than a straight guide's (0xE6).
    uint32_t darkest = 0xFF;
    for (int32_t py = y - 4; py <= y + 4; ++py) {
        for (int32_t px = x - 4; px <= x + 4; ++px) {
            darkest = std::min(darkest, canvas.at(px, py) & 0xFF);
        }
    }
    EXPECT_LE(darkest, 0xD8u);
    EXPECT_GE(darkest, 0xB8u);
    // Of style "none", a wide red diagonal is the grey line every such border is, no band.
    Cell(0, 0)->m_pCrossLine->downLine.setData(kRedInk, 0, 60);
    ASSERT_EQ(Paint(), 1);
    EXPECT_GT(CountInk(canvas, x - 4, y - 4, x + 4, y + 4), 0);
    EXPECT_EQ(Tinted(kRedInk, x - 8, y - 8, x + 8, y + 8), 0) << "no band in the line's colour";
}

TEST_F(TableDrawing, ASharedEdgeIsPaintedOnceByTheCellThatFollows)
{
    struct Case {
        const char* what;
        int32_t nextTopShift;  // the right cell's top moved down by this much
        bool leftPaintsRight;
    };
    for (const Case& c : {Case{"same top and bottom", 0, false}, Case{"the next cell stands lower", 144, true}}) {
        Grid(1, 2);
        Cell(0, 0)->m_pen.lines[CCellPen::kRight].setData(kRedInk, 0x0101, 7);
        Cell(0, 1)->m_pen.lines[CCellPen::kLeft].setData(kBlueInk, 0x0101, 7);
        Cell(0, 1)->setTop(Cell(0, 1)->top() + c.nextTopShift);
        ASSERT_EQ(Paint(), 1);
        const int32_t edge = kOrigin + kCellWidth;
        EXPECT_GT(Down(kBlueInk, edge, kOrigin + 200, kOrigin + kCellHeight - 36), 40) << c.what;
        EXPECT_EQ(Down(kRedInk, edge, kOrigin + 200, kOrigin + kCellHeight - 36), 0) << c.what << ": blue over it";
        EXPECT_EQ(Down(kRedInk, edge, kOrigin + 36, kOrigin + 108) > 0, c.leftPaintsRight) << c.what;
    }
    Grid(1, 2);
    ASSERT_EQ(Paint(), 1);
    EXPECT_GT(Down(kBlackInk, kOrigin + 2 * kCellWidth, kOrigin + 36, kOrigin + kCellHeight - 36), 50)
        << "the last cell of the row paints its right border";
}

TEST_F(TableDrawing, ABottomBorderIsLeftToTheCellBelowOnlyWhereItDrawsTheSameLine)
{
    // The upper cell's bottom border is a wide red line, 10 pixels across its edge; red
    // shows in the probed stretch only where the upper cell paints it.
    struct Case {
        const char* what;
        int32_t lowerLeft;  // the lower row's first cell spans these edges, its second the rest
        int32_t lowerRight;
        bool sameLine;  // the lower cells' top is the red line, else a thin blue one
        int32_t probeFrom, probeTo;
        bool painted;
    };
    const int32_t l = kOrigin;
    const int32_t r = kOrigin + kCellWidth;
    const Case cases[] = {
        {"exactly the same edges below", l, r, false, l + 200, r - 200, false},
        {"a wider cell below with another line", l, r + 720, false, l + 200, r - 200, true},
        {"a cell below the right end with the same line", l + 360, r + 720, true, l + 50, l + 300, false},
        {"a cell below the right end with another line", l + 360, r + 720, false, l + 50, l + 300, true},
        {"a cell below ending at the right end with the same line", l + 360, r, true, l + 50, l + 300, false},
    };
    for (const Case& c : cases) {
        Grid(2, 2);
        const CCellLine red = [] {
            CCellLine line;
            line.setData(kRedInk, 0x0101, 72);
            return line;
        }();
        Cell(0, 0)->m_pen.lines[CCellPen::kBottom] = red;
        Cell(1, 0)->setLeft(c.lowerLeft);
        Cell(1, 0)->setRight(c.lowerRight);
        Cell(1, 1)->setLeft(c.lowerRight);
        Cell(1, 1)->setRight(c.lowerRight + kCellWidth);
        for (int col = 0; col < 2; ++col) {
            CCellLine& top = Cell(1, col)->m_pen.lines[CCellPen::kTop];
            top.setData(kBlueInk, 0x0101, 7);
            if (c.sameLine) {
                top = red;
            }
        }
        ASSERT_EQ(Paint(), 1);
        const int32_t edge = Y(kOrigin + kCellHeight);
        EXPECT_EQ(CountColour(canvas, kRedInk, X(c.probeFrom), edge - 4, X(c.probeTo), edge + 3) > 0, c.painted)
            << c.what;
    }
    // A row between that starts higher (beside a cell spanning two rows) is passed over:
    // the row starting at the bottom, with a cell of the same edges, paints the line.
    Grid(3, 1);
    Cell(0, 0)->m_pen.lines[CCellPen::kBottom].setData(kRedInk, 0x0101, 72);
    Cell(0, 0)->setBottom(kOrigin + 2 * kCellHeight);
    Cell(1, 0)->setLeft(kOrigin + kCellWidth);
    Cell(1, 0)->setRight(kOrigin + 2 * kCellWidth);
    Cell(2, 0)->m_pen.lines[CCellPen::kTop].setData(kBlueInk, 0x0101, 7);
    frame->m_rcFrame.right = kOrigin + 2 * kCellWidth;
    ASSERT_EQ(Paint(), 1);
    EXPECT_EQ(CountColour(canvas, kRedInk, X(l + 200), Y(kOrigin + 2 * kCellHeight) - 4, X(r - 200),
                          Y(kOrigin + 2 * kCellHeight) + 3),
              0)
        << "the spanning cell's bottom is the lower row's top";
    // Without a row starting at the cell's bottom the border is not painted.
    Grid(2, 1);
    Cell(0, 0)->m_pen.lines[CCellPen::kBottom].setData(kRedInk, 0x0101, 72);
    Cell(1, 0)->setTop(Cell(1, 0)->top() + 144);
    frame->m_rcFrame.bottom += 720;
    ASSERT_EQ(Paint(), 1);
    EXPECT_EQ(Across(kRedInk, kOrigin + kCellHeight - 20, kOrigin + 200, kOrigin + kCellWidth - 200), 0);
}

TEST_F(TableDrawing, TheTopLeftCellsLeftBorderStartsOnePixelAboveTheTable)
{
    Grid(2, 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            Cell(r, c)->m_pen.lines[CCellPen::kLeft].setData(kRedInk, 0x0101, 7);
            Cell(r, c)->m_pen.lines[CCellPen::kTop].setData(kBlueInk, 0x0101, 7);
        }
    }
    ASSERT_EQ(Paint(), 1);
    // One-pixel lines fill the pixel row (column) before their coordinate: the top borders
    // the row Y - 1, the left borders the column X - 1, from their start downwards.
    const int32_t topRow = Y(kOrigin) - 1;
    EXPECT_EQ(canvas.at(X(kOrigin) - 1, topRow), kRedInk & 0xF8FCF8) << "the table's corner: red over the top border";
    EXPECT_EQ(canvas.at(X(kOrigin + kCellWidth) - 1, topRow), kBlueInk & 0xF8FCF8)
        << "the next cell's left border starts at the top";
    EXPECT_EQ(canvas.at(X(kOrigin + kCellWidth) - 1, topRow + 1), kRedInk & 0xF8FCF8);
    EXPECT_EQ(canvas.at(X(kOrigin) - 1, topRow - 1), 0xF8FCF8u) << "one pixel, not more";
    // Lower cells of the left column start at their own top, not a pixel into the cell above.
    Cell(0, 0)->m_pen.lines[CCellPen::kLeft].setData(kGreenInk, 0x0101, 7);
    ASSERT_EQ(Paint(), 1);
    EXPECT_EQ(canvas.at(X(kOrigin) - 1, Y(kOrigin + kCellHeight) - 1), kGreenInk & 0xF8FCF8);
}

TEST_F(TableDrawing, WideBordersCloseTheTablesCorners)
{
    // 72 twips are 10 pixels: each border reaches 5 pixels either side of its edge. At the
    // outer corners the top and bottom borders run out over the left and right ones.
    Grid(1, 1);
    for (CCellLine& line : Cell(0, 0)->m_pen.lines) {
        line.setData(kRedInk, 0x0101, 72);
    }
    ASSERT_EQ(Paint(), 1);
    const int32_t left = X(kOrigin);
    const int32_t top = Y(kOrigin);
    const int32_t right = X(kOrigin + kCellWidth);
    const int32_t bottom = Y(kOrigin + kCellHeight);
    for (const auto& [x, y] : {std::pair{left - 4, top - 4}, std::pair{right + 3, top - 4},
                               std::pair{left - 4, bottom + 3}, std::pair{right + 3, bottom + 3}}) {
        EXPECT_EQ(canvas.at(x, y), kRedInk & 0xF8FCF8) << x << "," << y;
    }
    EXPECT_EQ(CountInk(canvas, (left + right) / 2, top + 6, right - 6, bottom - 6), 0) << "nothing inside";
}

TEST_F(TableDrawing, DiagonalsTakeTheirOwnLines)
{
    Grid(1, 1);
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
    diagonals.upLine.setData(kRedInk, 0x0101, 5);
    diagonals.downLine.setData(kBlueInk, 0x0101, 5);
    ASSERT_EQ(Cell(0, 0)->setCrossLine(diagonals), 1);
    ASSERT_EQ(Paint(), 1);
    // A quarter of the way along each.
    const int32_t qx = kCellWidth / 4;
    const int32_t qy = kCellHeight / 4;
    auto near = [&](uint32_t colour, int32_t x, int32_t y) {
        return Tinted(colour, X(x) - 2, Y(y) - 2, X(x) + 2, Y(y) + 2);
    };
    EXPECT_GT(near(kBlueInk, kOrigin + qx, kOrigin + qy), 0) << "the second line from the top left";
    EXPECT_GT(near(kRedInk, kOrigin + kCellWidth - qx, kOrigin + qy), 0) << "the first line from the top right";
    EXPECT_EQ(near(kRedInk, kOrigin + qx, kOrigin + qy), 0);

    Cell(0, 0)->m_pCrossLine->mask = CCrossLine::kUpDiagonal;
    ASSERT_EQ(Paint(), 1);
    EXPECT_EQ(near(kBlueInk, kOrigin + qx, kOrigin + qy), 0) << "only the bit's line";
    EXPECT_GT(near(kRedInk, kOrigin + kCellWidth - qx, kOrigin + qy), 0);
    Cell(0, 0)->m_pCrossLine->mask = 0;
    ASSERT_EQ(Paint(), 1);
    EXPECT_EQ(near(kRedInk, kOrigin + kCellWidth - qx, kOrigin + qy), 0) << "mask 0 draws none";
}

TEST_F(TableDrawing, AWideSingleDiagonalIsAFilledBandUnlessItRoundsToAPixel)
{
    // How many pixels of the column through the cell's middle the diagonal covers.
    auto thickness = [&](int zoom, int32_t width, uint32_t style) {
        unit.zoom = zoom;
        Grid(1, 1);
        CCrossLine diagonals;
        diagonals.mask = CCrossLine::kDownDiagonal;
        diagonals.downLine.setData(kGreenInk, style, width);
        EXPECT_EQ(Cell(0, 0)->setCrossLine(diagonals), 1);
        EXPECT_EQ(Paint(), 1);
        const int32_t x = X(kOrigin + kCellWidth / 2);
        return Tinted(kGreenInk, x, Y(kOrigin) + 3, x, Y(kOrigin + kCellHeight) - 3);
    };
    // 144 twips at 200 dpi: a half width of 10 pixels, a band about 20 pixels across (more
    // down a column through a slanted band).
    const int band = thickness(100, 144, 0x0101);
    EXPECT_GE(band, 20);
    EXPECT_LE(band, 26);
    // At 25 % the half width of 20 twips rounds to 0 pixels: a plain line of its width.
    EXPECT_LE(thickness(25, 20, 0x0101), 2);
    EXPECT_GE(thickness(25, 20, 0x0101), 1);
    // A compound diagonal is a style line, however wide.
    const int compound = thickness(100, 144, 0x0201);
    EXPECT_GT(compound, 0);
    EXPECT_LT(compound, band);
}

TEST_F(TableDrawing, CellsOutsideTheInvalidAreaAreSkipped)
{
    Grid(3, 1);
    keepArea = true;
    // The area covers the second row and the 60 twips beyond it: the first and third rows
    // lie more than 60 twips away only after a row's height.
    doc->invalidArea = BRect(0, Y(kOrigin + kCellHeight + 100), 800, Y(kOrigin + 2 * kCellHeight - 100));
    doc->drawFlags |= FennikDoc::kInvalidArea;
    Cell(0, 0)->m_pen.lines[CCellPen::kLeft].setData(kRedInk, 0x0101, 7);
    Cell(1, 0)->m_pen.lines[CCellPen::kLeft].setData(kBlueInk, 0x0101, 7);
    Cell(2, 0)->m_pen.lines[CCellPen::kLeft].setData(kRedInk, 0x0101, 7);
    ASSERT_EQ(Paint(), 1);
    EXPECT_GT(Down(kBlueInk, kOrigin, kOrigin + kCellHeight + 36, kOrigin + 2 * kCellHeight - 36), 50);
    EXPECT_EQ(CountColour(canvas, kRedInk, 0, 0, 799, 599), 0);
    // Within 60 twips of the area: painted, for borders that reach out of their cell.
    doc->invalidArea = BRect(0, Y(kOrigin + kCellHeight + 40), 800, Y(kOrigin + 2 * kCellHeight - 100));
    ASSERT_EQ(Paint(), 1);
    EXPECT_GT(CountColour(canvas, kRedInk, 0, 0, 799, 599), 50);
}

TEST_F(TableDrawing, ATableFrameDrawsItsCellsText)
{
    Grid(1, 2);
    const uint16_t att = Att(u"Liberation Sans", 240);
    PutCellText(Cell(0, 1), u"Cell", att);
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    canvas = Bitmap(MakeDeviceDIB(800, 600, 0));
    FillColorDDB(canvas.dib, 0xFFFFFF, 255);
    ASSERT_EQ(bindContext(Context(), canvas.dib), 1);
    frame->draw(&painter, Context(), unit);
    doc->cmdEngine.drawState = 0;
    const int inFirst =
        CountInk(canvas, X(kOrigin) + 4, Y(kOrigin) + 4, X(kOrigin + kCellWidth) - 4, Y(kOrigin + kCellHeight) - 4);
    const int inSecond = CountInk(canvas, X(kOrigin + kCellWidth) + 4, Y(kOrigin) + 4, X(kOrigin + 2 * kCellWidth) - 4,
                                  Y(kOrigin + kCellHeight) - 4);
    EXPECT_EQ(inFirst, 0);
    EXPECT_GT(inSecond, 40) << "the text of the second cell";
    EXPECT_GT(Down(kBlackInk, kOrigin, kOrigin + 36, kOrigin + kCellHeight - 36), 50) << "and the borders";
}

// Where border ends stop, on a 2 x 2 grid of thin lines at 100 % and 200 dpi (ends are
// looked at from 22 twips on). Edges: x 720, 2160, 3600; y 720, 1440, 2160.
TEST_F(TableDrawing, BorderEndsStopAgainstOrRunOverTheLinesMeetingThem)
{
    using CaseSetup = void (*)(CBTable*);
    struct Case {
        const char* what;
        CaseSetup setup;
        int side;
        int row, column;
        BRect rect;
        std::vector<int32_t> start;  // the pen's adjustments after, 7s where left untouched
        std::vector<int32_t> end;
    };
    static constexpr uint32_t kSingle = 0x0101;
    static constexpr uint32_t kDouble = 0x0201;
    const std::vector<int32_t> kKept(3, 7);
    const Case cases[] = {
        {"a wide top crossing below: the left border starts below it",
         [](CBTable* t) { At(t, 0, 1)->m_pen.lines[CCellPen::kTop].setData(0, kSingle, 60); }, CTableDraw::kLeftSide, 0,
         1, BRect(2160, 750, 3600, 1440), kKept, kKept},
        {"a wide left border going on above runs through the corner",
         [](CBTable* t) {
             At(t, 0, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
             At(t, 1, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
         },
         CTableDraw::kLeftSide, 1, 1, BRect(2160, 1440, 3600, 2157), kKept, kKept},
        {"a wide double left border equal to both lines across: the pen's start moves",
         [](CBTable* t) {
             At(t, 1, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kDouble, 60);
             At(t, 1, 1)->m_pen.lines[CCellPen::kTop].setData(0, kDouble, 60);
             At(t, 1, 0)->m_pen.lines[CCellPen::kTop].setData(0, kDouble, 60);
         },
         CTableDraw::kLeftSide,
         1,
         1,
         BRect(2160, 1440, 3600, 2160),
         {30, 30, 0},
         {0, 0, 0}},
        {"wide vertical lines inside: a thin top border stops against them",
         [](CBTable* t) {
             At(t, 0, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
             At(t, 1, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
         },
         CTableDraw::kTopSide, 1, 1, BRect(2190, 1440, 3600, 2160), kKept, kKept},
        {"at the table's left edge a thin top border runs over them",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
             At(t, 1, 0)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 60);
         },
         CTableDraw::kTopSide, 1, 0, BRect(690, 1440, 2160, 2160), kKept, kKept},
        {"inside, a bottom border unlike its wide right line stops against it",
         [](CBTable* t) { At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, kSingle, 60); },
         CTableDraw::kBottomSide, 0, 0, BRect(720, 720, 2130, 1440), kKept, kKept},
        {"at the table's right edge it runs out over it",
         [](CBTable* t) { At(t, 0, 1)->m_pen.lines[CCellPen::kRight].setData(0, kSingle, 60); },
         CTableDraw::kBottomSide, 0, 1, BRect(2160, 720, 3630, 1440), kKept, kKept},
        {"a wide double right border equal to its own top only: the pen's start moves",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, kDouble, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kTop].setData(0, kDouble, 60);
         },
         CTableDraw::kRightSide,
         0,
         0,
         BRect(720, 720, 2160, 1440),
         {30, -15, 0},
         kKept},
        {"a wide triple bottom border equal to its own right only: the pen's end moves",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kBottom].setData(0, 0x0501, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, 0x0501, 60);
         },
         CTableDraw::kBottomSide,
         0,
         0,
         BRect(720, 720, 2160, 1440),
         kKept,
         {-20, 10, 30}},
        {"inside, a thin top border stops against wide right lines above and below its corner",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, kSingle, 60);
             At(t, 1, 0)->m_pen.lines[CCellPen::kRight].setData(0, kSingle, 60);
         },
         CTableDraw::kTopSide, 1, 0, BRect(720, 1440, 2130, 2160), kKept, kKept},
        {"at the table's right edge with nothing above, a thin top border runs out over its right line",
         [](CBTable* t) { At(t, 0, 1)->m_pen.lines[CCellPen::kRight].setData(0, kSingle, 60); }, CTableDraw::kTopSide,
         0, 1, BRect(2160, 720, 3630, 1440), kKept, kKept},
        {"a wide double left border equal to the bottom beside it only: the pen's end moves",
         [](CBTable* t) {
             At(t, 0, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kDouble, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kBottom].setData(0, kDouble, 60);
         },
         CTableDraw::kLeftSide,
         0,
         1,
         BRect(2160, 720, 3600, 1440),
         {0, 0, 0},
         {-30, 15, 0}},
        {"a thin right border stops above a wide bottom of another style",
         [](CBTable* t) { At(t, 0, 0)->m_pen.lines[CCellPen::kBottom].setData(0, 0x0102, 60); }, CTableDraw::kRightSide,
         0, 0, BRect(720, 720, 2160, 1410), kKept, kKept},
        {"a wide double bottom border equal to its own left only: the pen's start moves",
         [](CBTable* t) {
             At(t, 1, 1)->m_pen.lines[CCellPen::kBottom].setData(0, kDouble, 60);
             At(t, 1, 1)->m_pen.lines[CCellPen::kLeft].setData(0, kDouble, 60);
         },
         CTableDraw::kBottomSide,
         1,
         1,
         BRect(2160, 1440, 3600, 2160),
         {15, -30, 0},
         kKept},
        {"a thin-thick right border's top end takes a quarter of its width",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, 0x0401, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kTop].setData(0, 0x0401, 60);
         },
         CTableDraw::kRightSide,
         0,
         0,
         BRect(720, 720, 2160, 1440),
         {30, -15, 0},
         kKept},
        {"a thick-thin right border's top end takes half its width",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, 0x0301, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kTop].setData(0, 0x0301, 60);
         },
         CTableDraw::kRightSide,
         0,
         0,
         BRect(720, 720, 2160, 1440),
         {30, 0, 0},
         kKept},
        {"a thin-thick left border's bottom end takes half its width",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kLeft].setData(0, 0x0401, 60);
             At(t, 0, 0)->m_pen.lines[CCellPen::kBottom].setData(0, 0x0401, 60);
         },
         CTableDraw::kLeftSide,
         0,
         0,
         BRect(720, 720, 2160, 1440),
         {0, 0, 0},
         {0, -30, 0}},
        {"a double border no wider than three pixels moves its end as a single line",
         [](CBTable* t) {
             At(t, 0, 0)->m_pen.lines[CCellPen::kRight].setData(0, kDouble, 22);
             At(t, 0, 0)->m_pen.lines[CCellPen::kTop].setData(0, kDouble, 60);
         },
         CTableDraw::kRightSide, 0, 0, BRect(720, 750, 2160, 1440), kKept, kKept},
        {"a left line of exactly three pixels is looked at by the top border's left end",
         [](CBTable* t) { At(t, 0, 0)->m_pen.lines[CCellPen::kLeft].setData(0, kSingle, 22); }, CTableDraw::kTopSide, 0,
         0, BRect(709, 720, 2160, 1440), kKept, kKept},
        {"a left border's bottom stops above the wider of the lines across, here the neighbour's",
         [](CBTable* t) { At(t, 0, 0)->m_pen.lines[CCellPen::kBottom].setData(0, 0x0102, 60); }, CTableDraw::kLeftSide,
         0, 1, BRect(2160, 720, 3600, 1410), kKept, kKept},
    };
    for (const Case& c : cases) {
        Grid(2, 2);
        c.setup(Table());
        CPenObj& pen = const_cast<CPenObj&>(CTableDraw::sharedPen());
        pen.setStartLineAdjust(7, 7, 7);
        pen.setEndLineAdjust(7, 7, 7);
        EXPECT_EQ(CTableDraw::adjustBorderLinePos(unit, c.side, Cell(c.row, c.column)), c.rect) << c.what;
        const int32_t* start = CTableDraw::sharedPen().m_startAdjust;
        const int32_t* end = CTableDraw::sharedPen().m_endAdjust;
        EXPECT_EQ(std::vector<int32_t>(start, start + 3), c.start) << c.what << ": start";
        EXPECT_EQ(std::vector<int32_t>(end, end + 3), c.end) << c.what << ": end";
    }
    EXPECT_EQ(CTableDraw::adjustBorderLinePos(unit, 3, Cell(0, 0)), *Cell(0, 0)->getCellRect()) << "no such side";
}

TEST_F(TableDrawing, AnInlineTableIsDrawnWithItsPage)
{
    const uint16_t att = Att(u"Liberation Sans", 240);
    CLine* line = AddParagraph(u"", att);
    CFrame* table = InlineTable(doc, line, 2, 2, 2000, 720, 0);
    ASSERT_NE(table, nullptr);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            for (CCellLine& border : CellAt(table, r, c)->m_pen.lines) {
                border.setData(kRedInk, 0x0101, 30);
            }
        }
    }
    PutCellText(CellAt(table, 1, 1), u"Drawn", att);
    Arrange();
    const Bitmap page = Page(1, 100);
    const CDrawUnit pageUnit = Unit(100);
    const BRect r = table->m_rcFrame;
    const int32_t x = pageUnit.doc2LogicalX(r.left, 1);
    const int32_t middle = pageUnit.doc2LogicalY((r.top + r.bottom) / 2, 1);
    EXPECT_GT(CountColour(page, kRedInk, x - 3, middle - 20, x + 3, middle + 20), 20) << "the table's left edge";
    const BRect cell = *CellAt(table, 1, 1)->getCellRect();
    EXPECT_GT(CountInk(page, pageUnit.doc2LogicalX(cell.left, 1) + 6, pageUnit.doc2LogicalY(cell.top, 1) + 6,
                       pageUnit.doc2LogicalX(cell.right, 1) - 6, pageUnit.doc2LogicalY(cell.bottom, 1) - 6),
              40)
        << "the text of the last cell";
}

// tesseract reads every cell's text off the page the editor draws, borders and all.
using TableDrawJudge = TableDrawing;

TEST_F(TableDrawJudge, TesseractReadsEveryCellOfTheDrawnTable)
{
    const uint16_t att = Att(u"Liberation Serif", 280);
    CLine* line = AddParagraph(u"", att);
    CFrame* table = InlineTable(doc, line, 2, 3, 2600, 900, 0);
    ASSERT_NE(table, nullptr);
    const char16_t* const words[2][3] = {{u"harbour", u"winter", u"garden"}, {u"silver", u"morning", u"market"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            PutCellText(CellAt(table, r, c), words[r][c], att);
            for (CCellLine& border : CellAt(table, r, c)->m_pen.lines) {
                border.setData(kBlackInk, 0x0101, 15);
            }
        }
    }
    Arrange();
    base_testing::ScratchFolder folder;
    const std::string png = folder.path() + "/drawn.png";
    {
        Bitmap page = Page(1, 100);
        ASSERT_NE(page.dib, nullptr);
        ASSERT_EQ(SavePNG(png.c_str(), page.dib, 0xFFFFFFFFu), 1);
    }
    std::string read;
    for (const TextRow& row : OcrRows(png)) {
        read += row.text + "\n";
    }
    for (const auto& row : words) {
        for (const char16_t* word : row) {
            const std::string text = Utf8(word);
            EXPECT_NE(read.find(text), std::string::npos) << text << " not read in:\n" << read;
        }
    }
}

TEST(TableDrawUnits, PixelsBackToTwipsByTheEnginesMultiplyDivide)
{
    struct Case {
        int32_t pixels, zoom, dpi, twips;
    };
    for (const Case c : {Case{3, 100, 200, 22}, Case{1, 100, 96, 15}, Case{3, 50, 200, 43}, Case{-2, 100, 144, -20},
                         Case{7, 0, 200, 7}, Case{7, 100, 0, 7}}) {
        EXPECT_EQ(CDrawUnit::cvtLogical2DocX(c.pixels, c.zoom, c.dpi), c.twips) << c.pixels << " at " << c.zoom;
        EXPECT_EQ(CDrawUnit::cvtLogical2DocY(c.pixels, c.zoom, c.dpi), c.twips);
    }
}

}  // namespace
}  // namespace wordproc_testing
