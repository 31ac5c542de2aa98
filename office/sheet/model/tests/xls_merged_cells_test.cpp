// Merged ranges and hyperlinks: lookups in both modes against brute force, and how both
// follow rows that are inserted and deleted.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_sheet.h"
#include "testing/case_sample.h"

namespace {

using book_testing::CountingEngine;
using book_testing::NewBook;

using MergedCells = base_testing::EngineBase;
using HyperLinks = base_testing::EngineBase;

TEST_F(MergedCells, LookupAndTheSwitchToTheList)
{
    xlsMergeCellsManage manager;
    manager.add(new xlsMergedCells(1, 1, 2, 2));
    manager.sortMergedCells();
    EXPECT_NE(manager.getMergedCells(2, 2), nullptr);
    EXPECT_EQ(manager.getMergedCells(3, 3), nullptr);
    manager.add(new xlsMergedCells(50, 50, 99, 99));
    manager.setUnsorted();
    manager.sortMergedCells();
    EXPECT_FALSE(manager.isListMode());
    manager.add(new xlsMergedCells(10000, 3, 10000, 5));
    manager.setUnsorted();
    manager.sortMergedCells();
    EXPECT_TRUE(manager.isListMode());
    EXPECT_NE(manager.getMergedCells(10000, 4), nullptr);
    EXPECT_NE(manager.getMergedCells(99, 99), nullptr);
    EXPECT_NE(manager.getMergedCells(1, 2), nullptr);
    EXPECT_EQ(manager.getMergedCells(5000, 4), nullptr);
}

// Random non-overlapping ranges, small and spread, looked up at every cell of their bounds
// and around them in grid and list mode. CI runs a spread of the 60 seeds;
// VORN_EVERY_CASE=MergedLookups runs all.
TEST_F(MergedCells, EveryRangeStaysFindable)
{
    case_sample::Sample sample("MergedLookups", 60, 6, {0});
    for (size_t seed : sample.cases()) {
        std::mt19937 random(static_cast<uint32_t>(seed) + 11);
        int spread = seed % 2 == 0 ? 40 : 3000;
        std::vector<xlsTRange> ranges;
        xlsMergeCellsManage manager;
        for (int tries = 0; tries < 40; ++tries) {
            int row = static_cast<int>(random() % spread);
            int col = static_cast<int>(random() % 60);
            xlsTRange range(row, col, row + static_cast<int>(random() % 3), col + static_cast<int>(random() % 3));
            bool overlaps = false;
            for (const xlsTRange& other : ranges) {
                overlaps = overlaps || other.IsIntersect(range);
            }
            if (!overlaps) {
                ranges.push_back(range);
                manager.add(new xlsMergedCells(range));
            }
        }
        manager.sortMergedCells();
        EXPECT_EQ(manager.isListMode(), seed % 2 == 1) << seed;
        const xlsTRange& bounds = manager.getBounds();
        for (int row = bounds.getRow1() - 1; row <= bounds.getRow2() + 1; ++row) {
            for (int col = bounds.getCol1() - 1; col <= bounds.getCol2() + 1; ++col) {
                const xlsTRange* expected = nullptr;
                for (const xlsTRange& range : ranges) {
                    if (range.contains(row, col)) {
                        expected = &range;
                    }
                }
                const xlsMergedCells* found = manager.getMergedCells(row, col);
                ASSERT_EQ(found != nullptr, expected != nullptr) << seed << ": " << row << "," << col;
                if (found != nullptr) {
                    ASSERT_TRUE(found->equals(*expected)) << seed << ": " << row << "," << col;
                }
            }
        }
    }
}

std::string RangesOf(const xlsSheet& sheet)
{
    std::string out;
    for (int i = 0; i < sheet.getMergeCellSize(); ++i) {
        const xlsMergedCells* r = sheet.getMergedCells(i);
        out += std::to_string(r->getRow1()) + "-" + std::to_string(r->getRow2()) + ";";
    }
    return out;
}

TEST_F(MergedCells, RangesFollowInsertedAndDeletedRows)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto reset = [&] {
        while (sheet->getMergeCellSize() > 0) {
            sheet->removeMergedCells(*sheet->getMergedCells(0));
        }
        sheet->addMergeCell(new xlsMergedCells(1, 1, 2, 1));
        sheet->addMergeCell(new xlsMergedCells(3, 2, 6, 2));
        sheet->addMergeCell(new xlsMergedCells(6, 3, 7, 3));
        sheet->addMergeCell(new xlsMergedCells(8, 4, 9, 4));
        sheet->addMergeCell(new xlsMergedCells(3, 5, 8, 5));
        sheet->addMergeCell(new xlsMergedCells(5, 6, 6, 6));
        sheet->sortMergedCells();
    };
    reset();
    sheet->moveMergedCell(5, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, 2, 0, true, true, false);
    EXPECT_EQ(RangesOf(*sheet), "1-2;3-8;3-10;7-8;8-9;10-11;");
    reset();
    sheet->moveMergedCell(7, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, -2, 0, false, true, false);
    EXPECT_EQ(RangesOf(*sheet), "1-2;3-4;3-6;5-5;6-7;");
    EXPECT_EQ(sheet->getMergedCells(5, 6), nullptr);
    EXPECT_NE(sheet->getMergedCells(6, 4), nullptr);
}

// Rows pushed past the last row leave the sheet: a merged range that goes with them is
// dropped, one that reaches past the end is cut at the last row.
TEST_F(MergedCells, AnInsertKeepsRangesOnTheSheet)
{
    constexpr int kLast = xlsSheet::kLastRow;
    struct Case {
        const char* what;
        int row1, row2;
        const char* after;
    };
    const Case cases[] = {
        {"the last two rows", kLast - 1, kLast, ""},
        {"pushed partly off", kLast - 3, kLast - 1, "1048574-1048575;"},
        {"growing at its end", 3, kLast, "3-1048575;"},
        {"ending just before the end", kLast - 4, kLast - 2, "1048573-1048575;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        sheet->addMergeCell(new xlsMergedCells(c.row1, 1, c.row2, 2));
        sheet->sortMergedCells();
        sheet->moveMergedCell(5, 0, kLast, xlsSheet::kLastCol, 2, 0, true, true, false);
        EXPECT_EQ(RangesOf(*sheet), c.after);
        for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
            EXPECT_LE(sheet->getMergedCells(i)->getRow2(), kLast);
        }
    }
}

TEST_F(MergedCells, TilingAndWidening)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int r = 0; r < 4; r += 2) {
        for (int c = 0; c < 4; c += 2) {
            sheet->addMergeCell(new xlsMergedCells(r, c, r + 1, c + 1));
        }
    }
    sheet->sortMergedCells();
    xlsTRange block(0, 0, 3, 3);
    int rows = 0;
    int cols = 0;
    EXPECT_TRUE(sheet->checkMergedCellsSize(block, &rows, &cols, true, true));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    sheet->removeMergedCells(xlsTRange(2, 2, 3, 3));
    sheet->addMergeCell(new xlsMergedCells(2, 2, 3, 4));
    sheet->sortMergedCells();
    rows = cols = -7;
    xlsTRange again(0, 0, 3, 3);
    EXPECT_FALSE(sheet->checkMergedCellsSize(again, &rows, &cols, true, true));
    EXPECT_EQ(rows, -7);
    EXPECT_EQ(cols, -7);
    xlsTRange one(0, 0, 0, 0);
    sheet->correctRangeWithMerged(one);
    EXPECT_TRUE(one.equals(xlsTRange(0, 0, 1, 1)));
}

xlsHyperLink* LinkOn(xlsSheet* sheet, int row1, int col1, int row2, int col2)
{
    auto* link = new xlsHyperLink;
    link->getRange().set(row1, col1, row2, col2);
    link->setHyperLinkStr(BString("https://example.org/"), 1);
    sheet->appendHyperLink(link);
    return link;
}

std::string LinksOf(const xlsSheet& sheet)
{
    std::string out;
    for (const xlsHyperLink* link : sheet.getHyperLinks()) {
        const xlsTRange& r = link->getRange();
        xlsCharBuffer text;
        xlsBook::formatRange(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2(), false, false, false, false, false,
                             text);
        out += Utf8(text.toString()) + ";";
    }
    return out;
}

TEST_F(HyperLinks, LinksFollowInsertedAndDeletedRows)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    LinkOn(sheet, 5, 1, 5, 1);
    LinkOn(sheet, 3, 1, 5, 1);
    LinkOn(sheet, 1, 1, 1, 1);
    sheet->moveHyperLink(xlsTRange(5, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), 2, 0, true);
    EXPECT_EQ(LinksOf(*sheet), "B8;B4:B8;B2;");

    auto other = NewBook();
    xlsSheet* deleting = other->getSheet(0);
    LinkOn(deleting, 5, 1, 6, 1);
    LinkOn(deleting, 8, 1, 8, 1);
    LinkOn(deleting, 3, 1, 7, 1);
    deleting->moveHyperLink(xlsTRange(7, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), -2, 0, false);
    EXPECT_EQ(LinksOf(*deleting), "B7;B4:B6;");
}

// A link that covers only some of the deleted rows loses just those; its rows below them
// move up with their cells.
TEST_F(HyperLinks, ADeletionTakesOnlyTheRowsALinkCovers)
{
    struct Case {
        int row1, row2;
        const char* after;
    };
    const Case cases[] = {
        {3, 5, "B4:B5;"}, {6, 8, "B6:B7;"}, {5, 8, "B6:B7;"}, {3, 7, "B4:B6;"}, {4, 6, "B5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row1);
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        LinkOn(sheet, c.row1, 1, c.row2, 1);
        // Rows of index 5 and 6 go; those from 7 on move up by two.
        sheet->moveHyperLink(xlsTRange(7, 0, xlsSheet::kLastRow, xlsSheet::kLastCol), -2, 0, false);
        EXPECT_EQ(LinksOf(*sheet), c.after);
    }
}

// The same for links: a link pushed past the last row goes, one reaching past it is cut.
TEST_F(HyperLinks, AnInsertKeepsLinksOnTheSheet)
{
    constexpr int kLast = xlsSheet::kLastRow;
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    LinkOn(sheet, kLast, 1, kLast, 1);
    LinkOn(sheet, kLast - 2, 1, kLast - 1, 1);
    LinkOn(sheet, 3, 1, kLast, 1);
    sheet->moveHyperLink(xlsTRange(5, 0, kLast, xlsSheet::kLastCol), 2, 0, true);
    EXPECT_EQ(LinksOf(*sheet), "B1048576;B4:B1048576;");
    auto other = NewBook();
    xlsSheet* columns = other->getSheet(0);
    LinkOn(columns, 1, xlsSheet::kLastCol, 1, xlsSheet::kLastCol);
    LinkOn(columns, 2, 4, 2, xlsSheet::kLastCol);
    columns->moveHyperLink(xlsTRange(0, 3, kLast, xlsSheet::kLastCol), 0, 1, true);
    EXPECT_EQ(LinksOf(*columns), "F3:XFD3;");
}

TEST_F(HyperLinks, RemovingSplitsAndLookups)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    LinkOn(sheet, 0, 0, 3, 2);
    sheet->removeHyperLink(xlsTRange(1, 1, 2, 1));
    EXPECT_EQ(LinksOf(*sheet), "A1:C1;A2:A3;C2:C3;A4:C4;");
    xlsHyperLink* first = LinkOn(sheet, 9, 9, 9, 9);
    xlsHyperLink* second = LinkOn(sheet, 9, 9, 9, 9);
    EXPECT_EQ(sheet->getHyperLink(xlsTRange(9, 9)), second);
    sheet->removeHyperLink(9, 9);
    EXPECT_EQ(sheet->getHyperLink(xlsTRange(9, 9)), nullptr);
    (void)first;
    EXPECT_EQ(sheet->getHyperLinkCount(), 4);
}

TEST_F(HyperLinks, AnInternalTargetGoesToItsSheet)
{
    auto book = NewBook();
    book->insertSheets(1, 1);
    auto* link = new xlsHyperLink;
    link->setHyperLinkStr(BString("Sheet2!B3"), 2);
    link->parsing(book.get());
    ASSERT_EQ(book->getSheet(1)->getHyperLinkCount(), 1);
    EXPECT_EQ(link->getRange().getCol1(), 1);
    EXPECT_EQ(link->getRange().getRow1(), 2);
    xlsHyperLink alone;
    alone.setHyperLinkStr(BString("Sheet2"), 2);
    alone.parsing(book.get());
    EXPECT_EQ(book->getSheet(1)->getHyperLinkCount(), 1);
}

}  // namespace
