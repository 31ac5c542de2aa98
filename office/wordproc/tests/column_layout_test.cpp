// The column layout: widths divided from a body width, regions and their reading order,
// column rectangles and separator positions, the basic frames a page makes from them, the
// separator lines drawn only with a colour, and the run-around areas of floating objects.
#include <gtest/gtest.h>

#include "base_fixture.h"
#include "text_draw_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"
#include "wordproc/run_around.h"
#include "wordproc/viewer_request.h"

namespace wordproc_testing {
namespace {

CColumn Empty()
{
    CColumn c;
    c.clearAllColumnsToZero(0);
    return c;
}

TEST(ColumnDivision, WidthsFollowTheDivisionWithTheRemainderFirst)
{
    struct Row {
        int32_t total;
        int count;
        int32_t gap;
        std::vector<int32_t> widths;
    };
    const Row rows[] = {
        {8504, 1, 340, {8504}},              // one column takes the whole width, no gap
        {8504, 2, 340, {4082, 4082}},        // (8504 - 340) / 2 even
        {8505, 2, 340, {4083, 4082}},        // one remainder twip to the first
        {8504, 3, 425, {2552, 2551, 2551}},  // 8504 - 850 = 7654 = 3 * 2551 + 1
        {8506, 3, 425, {2552, 2552, 2552}},  // 7656 = 3 * 2552
        {8508, 3, 425, {2553, 2553, 2552}},  // 7658 = 3 * 2552 + 2
        {100, 14, 0, {8, 8, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Row& r : rows) {
        CColumn c = Empty();
        ASSERT_EQ(c.splitColumnSub(0, r.count, r.total, r.gap), 1) << r.total << "/" << r.count;
        EXPECT_EQ(c.m_cols[0], r.count);
        int32_t sum = 0;
        for (int j = 0; j < r.count; ++j) {
            EXPECT_EQ(c.m_width[0][j], r.widths[static_cast<size_t>(j)])
                << r.total << "/" << r.count << " column " << j;
            EXPECT_EQ(c.m_gap[0][j], j < r.count - 1 ? r.gap : 0) << "only columns before the last have a gap";
            sum += c.m_width[0][j] + c.m_gap[0][j];
        }
        EXPECT_EQ(sum, r.total) << "the columns and gaps fill the width exactly";
    }
}

TEST(ColumnDivision, CountsTheTablesCannotHoldAreRefused)
{
    struct Row {
        int region;
        int count;
        int32_t total;
    };
    const Row rows[] = {
        {0, 15, 8504},               // more columns than a row holds
        {14, 2, 8504},               // a region past the table
        {-1, 2, 8504}, {0, 3, 500},  // gaps leave no room for three columns
        {0, -1, 8504},
    };
    for (const Row& r : rows) {
        CColumn c;
        const CColumn before = c;
        EXPECT_EQ(c.splitColumnSub(r.region, r.count, r.total, 340), 0) << r.region << "/" << r.count;
        EXPECT_EQ(c.m_cols[0], before.m_cols[0]);
        EXPECT_EQ(c.m_width[0][0], before.m_width[0][0]) << "a refused split changes nothing";
    }
}

TEST(ColumnDivision, SplittingEveryRegionIsAllOrNothing)
{
    CColumn c = Empty();
    c.m_nLeft = c.m_nRight = 1000;
    c.m_cols[0] = c.m_cols[1] = 1;
    const BRect paper(0, 0, 11906, 16838);
    ASSERT_EQ(c.splitColumn(paper, 0, 2, 340), 1);
    EXPECT_EQ(c.m_cols[0], 2);
    EXPECT_EQ(c.m_cols[1], 2);
    EXPECT_EQ(c.m_width[1][0] + c.m_gap[1][0] + c.m_width[1][1], 11906 - 2000);
    EXPECT_EQ(c.splitColumn(paper, 0, 15, 340), 0);
    EXPECT_EQ(c.m_cols[1], 2) << "a refused count leaves every region as it was";
    ASSERT_EQ(c.splitColumn(paper, 2, 3, 340), 1) << "region 2 counts from 1";
    EXPECT_EQ(c.m_cols[0], 2);
    EXPECT_EQ(c.m_cols[1], 3);
    CColumn none = Empty();
    EXPECT_EQ(none.splitColumn(paper, 0, 2, 340), 1);
    EXPECT_EQ(none.getRegionCount(), 0) << "no region to split: the layout stays clear";
}

TEST(ColumnRegions, CountStopsAtTheTableAndCountsAreClamped)
{
    CColumn c;
    for (int i = 0; i < CColumn::kMax; ++i) {
        c.m_cols[i] = 1;
    }
    EXPECT_EQ(c.getRegionCount(), 14) << "14 regions have no terminating zero";
    c.m_cols[3] = 200;  // a byte an importer set
    EXPECT_EQ(c.columnCount(3), 14);
    EXPECT_EQ(c.columnCount(14), 0);
    EXPECT_EQ(c.columnCount(-1), 0);
}

TEST(ColumnRegions, ClearingFromARegionClearsItAndEveryLaterOne)
{
    CColumn c;
    const BRect paper(0, 0, 11906, 16838);
    for (int i = 0; i < 5; ++i) {
        c.m_cols[i] = 2;
        c.m_height[i] = 1000;
        c.m_width[i][0] = c.m_width[i][1] = 4000;
        c.m_order[i][0] = 9;
    }
    ASSERT_EQ(c.splitColumn(paper, 3, 0, 340), 1) << "count 0 for region 3";
    EXPECT_EQ(c.getRegionCount(), 2);
    for (int i = 2; i < CColumn::kMax; ++i) {
        EXPECT_EQ(c.m_cols[i], 0);
        EXPECT_EQ(c.m_height[i], 0);
        EXPECT_EQ(c.m_width[i][0], 0);
        EXPECT_EQ(c.m_order[i][0], 0);
    }
    EXPECT_EQ(c.m_width[1][1], 4000) << "regions before it are kept";
}

TEST(ColumnRegions, ReadingOrderContinuesAcrossRegionsInItsDirection)
{
    struct Row {
        uint8_t dir;
        uint8_t ltr;
        std::vector<int> region0;
        std::vector<int> region1;
    };
    const Row rows[] = {
        {0, 0, {1, 2}, {3, 4, 5}},
        {2, 1, {1, 2}, {3, 4, 5}},
        {2, 0, {2, 1}, {5, 4, 3}},
        {1, 1, {2, 1}, {5, 4, 3}},
    };
    for (const Row& r : rows) {
        CColumn c = Empty();
        c.m_cols[0] = 2;
        c.m_cols[1] = 3;
        c.m_orderDir = r.dir;
        c.m_bLtrFlag = r.ltr;
        c.reSetColumnOrder();
        for (size_t j = 0; j < r.region0.size(); ++j) {
            EXPECT_EQ(c.m_order[0][j], r.region0[j]) << "dir " << int(r.dir) << " column " << j;
        }
        for (size_t j = 0; j < r.region1.size(); ++j) {
            EXPECT_EQ(c.m_order[1][j], r.region1[j]) << "dir " << int(r.dir) << " column " << j;
        }
        EXPECT_EQ(c.m_order[1][3], 0);
    }
}

TEST(ColumnRegions, KeepingTheLastRegionKeepsItsColumnsAndTheWholeHeight)
{
    CColumn c = Empty();
    c.m_cols[0] = 2;
    c.m_cols[1] = 5;
    c.m_height[0] = 3000;
    c.m_rgnGap[0] = 200;
    c.m_height[1] = 9000;
    for (int j = 0; j < 5; ++j) {
        c.m_width[1][j] = 1500 + j;
        c.m_gap[1][j] = j < 4 ? 100 + j : 0;
    }
    c.keepLastRegionOnly();
    EXPECT_EQ(c.getRegionCount(), 1);
    EXPECT_EQ(c.m_cols[0], 5);
    EXPECT_EQ(c.m_height[0], 12200) << "heights and the gaps between them";
    EXPECT_EQ(c.m_rgnGap[0], 0);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(c.m_width[0][j], 1500 + j);
        EXPECT_EQ(c.m_gap[0][j], j < 4 ? 100 + j : 0);
        EXPECT_EQ(c.m_order[0][j], j + 1);
    }
    EXPECT_EQ(c.m_width[1][0], 0);
    CColumn one;
    const int32_t width = one.m_width[0][0];
    one.keepLastRegionOnly();
    EXPECT_EQ(one.m_width[0][0], width) << "a single region is left alone";
}

TEST(ColumnRegions, UpdatingDividesHeightsAndWidthsKeepingGapsWhenAsked)
{
    CColumn c = Empty();
    c.m_nTop = 1000;
    c.m_nBottom = 1000;
    c.m_nLeft = c.m_nRight = 1000;
    c.m_cols[0] = 2;
    c.m_cols[1] = 1;
    c.m_rgnGap[0] = 301;
    c.m_gap[0][0] = 500;
    c.updateRegionColumn(BRect(0, 0, 10001, 12000), -1, -1);
    EXPECT_EQ(c.m_height[0], (10000 - 301) / 2 + 1);
    EXPECT_EQ(c.m_height[1], (10000 - 301) / 2);
    EXPECT_EQ(c.m_rgnGap[0], 301) << "a negative gap keeps the current one";
    EXPECT_EQ(c.m_width[0][0], 3751) << "(8001 - 500) / 2, the remainder first";
    EXPECT_EQ(c.m_width[0][1], 3750);
    EXPECT_EQ(c.m_width[1][0], 8001);
    c.updateRegionColumn(BRect(0, 0, 10000, 12000), 0, 0);
    EXPECT_EQ(c.m_height[0], 5000);
    EXPECT_EQ(c.m_width[0][0], 4000);
}

TEST(ColumnGeometry, RectanglesAndSeparatorsFollowWidthsAndGaps)
{
    CColumn c = Empty();
    c.m_nTop = 1000;
    c.m_nLeft = 1500;
    c.m_nRight = 1500;
    c.m_cols[0] = 2;
    c.m_cols[1] = 3;
    c.m_height[0] = 4000;
    c.m_rgnGap[0] = 600;
    c.m_height[1] = 5000;
    c.m_width[0][0] = c.m_width[0][1] = 4000;
    c.m_gap[0][0] = 400;
    c.m_width[1][0] = c.m_width[1][1] = c.m_width[1][2] = 2500;
    c.m_gap[1][0] = c.m_gap[1][1] = 200;
    BRect rects[CColumn::kMax][CColumn::kMax];
    c.setAllColumnRect(rects);
    EXPECT_EQ(rects[0][0], BRect(1500, 1000, 5500, 5000));
    EXPECT_EQ(rects[0][1], BRect(5900, 1000, 9900, 5000));
    EXPECT_EQ(rects[1][2], BRect(6900, 5600, 9400, 10600));
    EXPECT_EQ(rects[0][2], BRect(0, 0, 0, 0));
    CPaperSize paper;
    BPoint a;
    BPoint b;
    ASSERT_EQ(c.getLinePositionRgn(0, paper, a, b), 1);
    EXPECT_EQ(a, BPoint(1500, 5300));
    EXPECT_EQ(b, BPoint(paper.m_nWidth - 1500, 5300));
    EXPECT_EQ(c.getLinePositionRgn(1, paper, a, b), 0) << "none below the last region";
    EXPECT_EQ(a, BPoint(0, 0));
    ASSERT_EQ(c.getLinePositionCol(1, 1, paper, a, b), 1);
    EXPECT_EQ(a, BPoint(6800, 5600));
    EXPECT_EQ(b, BPoint(6800, 10600));
    EXPECT_EQ(c.getLinePositionCol(1, 2, paper, a, b), 0) << "none after the last column";
    EXPECT_EQ(c.getLinePositionCol(14, 0, paper, a, b), 0);
    EXPECT_EQ(c.getLinePositionCol(0, -1, paper, a, b), 0);
}

class PageColumnFrames : public TextDrawing {
protected:
    CPage* ThreeRegions()
    {
        CPage* page = doc->getEditingPage(1);
        CColumn& c = page->m_column;
        c.clearAllColumnsToZero(0);
        c.m_cols[0] = 1;
        c.m_cols[1] = 3;
        c.m_cols[2] = 2;
        c.m_height[0] = c.m_height[1] = c.m_height[2] = 4000;
        c.m_rgnGap[0] = c.m_rgnGap[1] = 400;
        c.splitColumnSub(0, 1, 8504, 0);
        c.splitColumnSub(1, 3, 8504, 340);
        c.splitColumnSub(2, 2, 8504, 340);
        c.reSetColumnOrder();
        return page;
    }
};

TEST_F(PageColumnFrames, EveryColumnOfEveryRegionGetsAFrameInReadingOrder)
{
    CPage* page = ThreeRegions();
    page->m_column.m_orderDir = 1;  // right to left
    page->m_column.reSetColumnOrder();
    CFrameList* list = page->m_pBasicList;
    const int before = list->count();
    CFrame* first = page->makeBasicFrameWithCV(doc);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(list->count(), before + 6) << "existing frames are kept";
    BRect rects[CColumn::kMax][CColumn::kMax];
    page->m_column.setAllColumnRect(rects);
    const BRect expected[] = {rects[0][0], rects[1][2], rects[1][1], rects[1][0], rects[2][1], rects[2][0]};
    CFrame* f = first;
    for (const BRect& r : expected) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_nType, CFrame::kBasic);
        EXPECT_EQ(f->m_pPage, page);
        EXPECT_NE(f->m_nID, 0);
        EXPECT_EQ(f->m_rcFrame.left, r.left);
        EXPECT_EQ(f->m_rcFrame.top, r.top);
        f = list->getNext(f);
    }
    CFrame* centred = list->getNext(list->getNext(first));  // region 2, column 2
    EXPECT_EQ(page->m_column.getRgnColIndex(centred), 1);
    CFrame loose;
    loose.m_pPage = page;
    loose.m_rcFrame = BRect(0, 0, 100, 100);
    EXPECT_EQ(page->m_column.getRgnColIndex(&loose), 0) << "centred in the margin";
    EXPECT_EQ(page->m_column.getRgnColIndex(nullptr), 0);
    CColumn none = Empty();
    page->m_column = none;
    EXPECT_EQ(page->makeBasicFrameWithCV(doc), nullptr);
}

TEST_F(PageColumnFrames, ImportedCountsAboveTheTableAreClampedToIt)
{
    // Counts of 255 in the last regions index no row past its 14 places (the sanitizer
    // tree checks every index); each region makes 14 frames at most.
    CPage* page = doc->getEditingPage(1);
    CColumn& c = page->m_column;
    for (int i = 0; i < CColumn::kMax; ++i) {
        c.m_cols[i] = 255;
        c.m_height[i] = 100;
    }
    BRect rects[CColumn::kMax][CColumn::kMax];
    c.setAllColumnRect(rects);
    c.reSetColumnOrder();
    EXPECT_EQ(c.m_order[13][13], 196);
    const int before = page->m_pBasicList->count();
    ASSERT_NE(page->makeBasicFrameWithCV(nullptr), nullptr);
    EXPECT_EQ(page->m_pBasicList->count(), before + 196);
    c.m_nColLineColor = 0;
    c.m_nColLineWidth = 20;
    Bitmap drawn = Page(1, 50);
    EXPECT_NE(drawn.dib, nullptr);
    c.keepLastRegionOnly();
    EXPECT_EQ(c.m_cols[0], 14);
}

TEST_F(PageColumnFrames, SeparatorsAreDrawnOnlyWithWidthStyleAndColour)
{
    CPage* page = ThreeRegions();
    CColumn& c = page->m_column;
    BRect rects[CColumn::kMax][CColumn::kMax];
    c.setAllColumnRect(rects);
    const int zoom = 50;
    const CDrawUnit unit = Unit(zoom);
    // The pixel column of the separator after region 1's first column, and the pixel row
    // of the one below region 0.
    const int32_t xCol = unit.doc2LogicalX(rects[1][0].right + 170, 1);
    const int32_t yCol0 = unit.doc2LogicalY(rects[1][0].top, 1) + 2;
    const int32_t yCol1 = unit.doc2LogicalY(rects[1][0].bottom, 1) - 2;
    const int32_t yRgn = unit.doc2LogicalY(rects[0][0].bottom + 200, 1);
    const int32_t xRgn0 = unit.doc2LogicalX(rects[0][0].left, 1) + 2;
    const int32_t xRgn1 = unit.doc2LogicalX(rects[0][0].right, 1) - 2;
    struct Row {
        int32_t colWidth;
        uint8_t colStyle;
        int32_t colColour;
        int32_t rgnWidth;
        uint8_t rgnStyle;
        int32_t rgnColour;
        bool columnLine;
        bool regionLine;
    };
    const Row rows[] = {
        {20, 1, -1, 20, 1, -1, false, false},  // the defaults: no colour
        {20, 1, 0x0000FF, 20, 1, -1, true, false},
        {20, 1, -1, 20, 1, 0xFF0000, false, true},
        {0, 1, 0x0000FF, 0, 1, 0xFF0000, false, false},    // no width
        {20, 0, 0x0000FF, 20, 0, 0xFF0000, false, false},  // no style
        {20, 1, 0x0000FF, 20, 1, 0xFF0000, true, true},
    };
    for (const Row& r : rows) {
        c.m_nColLineWidth = r.colWidth;
        c.m_colLineStyle = r.colStyle;
        c.m_nColLineColor = r.colColour;
        c.m_nRgnLineWidth = r.rgnWidth;
        c.m_rgnLineStyle = r.rgnStyle;
        c.m_nRgnLineColor = r.rgnColour;
        Bitmap b = Page(1, zoom);
        ASSERT_NE(b.dib, nullptr);
        const int red = CountColour(b, kRedInk, xCol - 1, yCol0, xCol + 1, yCol1);
        const int blue = CountColour(b, kBlueInk, xRgn0, yRgn - 1, xRgn1, yRgn + 1);
        EXPECT_EQ(red > (yCol1 - yCol0) / 2, r.columnLine) << "column line, colour " << r.colColour;
        EXPECT_EQ(blue > (xRgn1 - xRgn0) / 2, r.regionLine) << "region line, colour " << r.rgnColour;
        if (!r.columnLine) {
            EXPECT_EQ(red, 0);
        }
    }
}

class ColumnLineExport : public FaceDocument {
protected:
    struct Line {
        int32_t x1, y1, x2, y2;
        int32_t colour;
        int width;
        int penType;
    };
    std::vector<Line> Exported()
    {
        ViewerPageRequest request;
        EXPECT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, 1, &request, 0), 1);
        std::vector<Line> out;
        if (request.page == nullptr) {
            return out;
        }
        for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() != kKDWGraph) {
                continue;
            }
            auto* g = static_cast<KDWGraph*>(request.page->dataObjects[i]);
            const KDWFormat* f = request.document->GetFormat(static_cast<uint32_t>(g->formatId));
            out.push_back({g->x, g->y, g->width, g->height, f->penColor, f->penWidth, f->penType});
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return out;
    }
};

TEST_F(ColumnLineExport, SeparatorsAreExportedOnlyWithAColourAndAWidth)
{
    AddParagraph(u"text in columns", Att(u"Times New Roman", 240));
    Arrange();
    CPage* page = doc->getEditingPage(1);
    CColumn& c = page->m_column;
    c.m_cols[1] = 3;
    c.m_height[0] = 5000;
    c.m_rgnGap[0] = 400;
    c.m_height[1] = 5000;
    c.splitColumnSub(0, 2, 8504, 340);
    c.splitColumnSub(1, 3, 8504, 340);
    c.m_colLineStyle = 2;
    c.m_rgnLineStyle = 3;
    struct Row {
        int32_t colColour;
        int32_t rgnColour;
        int32_t width;
        size_t columnLines;
        size_t regionLines;
    };
    const Row rows[] = {
        {-1, -1, 20, 0, 0},             // the defaults: no colour, no line
        {0x0000FF, -1, 20, 3, 0},       // one after each column but the last of its region
        {-1, 0xFF0000, 20, 0, 1},       // one below each region but the last
        {0x0000FF, 0xFF0000, 0, 0, 0},  // no width
        {0x0000FF, 0xFF0000, 30, 3, 1},
    };
    for (const Row& r : rows) {
        c.m_nColLineColor = r.colColour;
        c.m_nRgnLineColor = r.rgnColour;
        c.m_nColLineWidth = r.width;
        size_t columns = 0;
        size_t regions = 0;
        BPoint a;
        BPoint b;
        for (const Line& l : Exported()) {
            if (l.colour == r.colColour && l.x1 == l.x2) {
                ++columns;
                EXPECT_EQ(l.penType, 2) << "the column line's byte is its pen type";
                EXPECT_EQ(l.width, r.width);
            } else if (l.colour == r.rgnColour && l.y1 == l.y2) {
                ++regions;
                ASSERT_EQ(c.getLinePositionRgn(0, page->m_paper, a, b), 1);
                EXPECT_EQ(l.y1, a.y);
                EXPECT_EQ(l.x1, a.x);
            }
        }
        EXPECT_EQ(columns, r.columnLines) << "colour " << r.colColour << " width " << r.width;
        EXPECT_EQ(regions, r.regionLines) << "colour " << r.rgnColour << " width " << r.width;
    }
}

class RunAround : public base_testing::EngineBase {};

TEST_F(RunAround, AnEntryAFrameWithItsAreaGrownByTheWrapDistances)
{
    CRunAroundArray areas;
    CFrame box;
    box.m_nID = 42;
    box.m_rcFrame = BRect(1000, 2000, 3000, 4000);
    box.m_rcDist = BRect(10, 20, 30, 40);
    box.m_flags[0] = static_cast<uint8_t>((1 << 4) | (2 << 6));  // wrap type 1, side 2
    EXPECT_EQ(areas.find(42), -1);
    ASSERT_EQ(areas.addRunAround(&box), 0);
    CFrame inlineBox;
    inlineBox.m_nID = 7;
    inlineBox.m_flags[1] = 1;
    ASSERT_EQ(areas.addRunAround(&inlineBox), 1);
    EXPECT_EQ(areas.at(1)->m_bInline, 1);
    const CRunAround& e = *areas.at(0);
    EXPECT_EQ(e.m_nFrameID, 42);
    EXPECT_EQ(e.m_rcArea, BRect(990, 1980, 3030, 4040));
    EXPECT_EQ(e.m_nWrapType, 1);
    EXPECT_EQ(e.m_nWrapSide, 2);
    EXPECT_EQ(e.m_bInline, 0);
    box.m_rcFrame = BRect(0, 0, 500, 500);
    box.m_flags[0] = 2 << 4;
    EXPECT_EQ(areas.addRunAround(&box), 0) << "the same frame again updates its entry";
    EXPECT_EQ(areas.count(), 2u);
    EXPECT_EQ(areas.at(0)->m_rcArea, BRect(-10, -20, 530, 540));
    EXPECT_EQ(areas.at(0)->m_nWrapType, 2);
    EXPECT_EQ(areas.at(0)->m_nWrapSide, 0);
    EXPECT_EQ(areas.find(7), 1);
    EXPECT_EQ(areas.addRunAround(nullptr), -1);
}

}  // namespace
}  // namespace wordproc_testing
