// The sheet list: inserting, deleting and moving sheets within the cap, print areas that
// follow their sheets, and snapshots that equal their book and stay detached.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base_fixture.h"
#include "book_fixture.h"
#include "rt/engine_context.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

using book_testing::CountingEngine;
using book_testing::NewBook;

using SheetList = base_testing::EngineBase;

std::string Names(const xlsBook& book)
{
    std::string out;
    for (int i = 0; i < book.getSheetCount(); ++i) {
        out += (i > 0 ? "," : "") + Utf8(book.getSheet(i)->getName());
        EXPECT_EQ(book.getSheet(i)->getIndex(), i);
    }
    return out;
}

TEST_F(SheetList, InsertDeleteAndMoveRefuseWhatCannotBe)
{
    auto book = NewBook(3);
    const struct {
        const char* what;
        int (*run)(xlsBook&);
        int result;
        const char* names;
    } kCases[] = {
        {"insert before the first", [](xlsBook& b) { return b.insertSheets(-1, 1); }, 0, "Sheet1,Sheet2,Sheet3"},
        {"insert past the end", [](xlsBook& b) { return b.insertSheets(4, 1); }, 0, "Sheet1,Sheet2,Sheet3"},
        {"insert nothing", [](xlsBook& b) { return b.insertSheets(1, 0); }, 0, "Sheet1,Sheet2,Sheet3"},
        {"insert two", [](xlsBook& b) { return b.insertSheets(1, 2); }, 1, "Sheet1,Sheet4,Sheet5,Sheet2,Sheet3"},
        {"delete past the end", [](xlsBook& b) { return b.deleteSheets(4, 2); }, 0,
         "Sheet1,Sheet4,Sheet5,Sheet2,Sheet3"},
        {"delete them all", [](xlsBook& b) { return b.deleteSheets(0, 5); }, 0, "Sheet1,Sheet4,Sheet5,Sheet2,Sheet3"},
        {"delete two", [](xlsBook& b) { return b.deleteSheets(1, 2); }, 1, "Sheet1,Sheet2,Sheet3"},
        {"move to the count", [](xlsBook& b) { return b.moveSheets(0, 1, 3, nullptr); }, -2, "Sheet1,Sheet2,Sheet3"},
        {"move past the end", [](xlsBook& b) { return b.moveSheets(1, 3, 0, nullptr); }, -2, "Sheet1,Sheet2,Sheet3"},
        {"move the first last", [](xlsBook& b) { return b.moveSheets(0, 1, 2, nullptr); }, 1, "Sheet2,Sheet3,Sheet1"},
        {"move two to the front", [](xlsBook& b) { return b.moveSheets(1, 2, 0, nullptr); }, 1, "Sheet3,Sheet1,Sheet2"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.run(*book), c.result) << c.what;
        EXPECT_EQ(Names(*book), c.names) << c.what;
    }
    auto single = NewBook(1);
    EXPECT_EQ(single->deleteSheets(0, 1), 0);
    EXPECT_EQ(single->getSheetCount(), 1);
}

TEST_F(SheetList, DeletingTheCurrentLastSheetSelectsTheNewLast)
{
    auto book = NewBook(3);
    book->getViewInfo()->setCurrentSheet(2);
    book->getViewInfo()->setOneSheetSelected(2);
    ASSERT_EQ(book->deleteSheets(2, 1), 1);
    EXPECT_EQ(book->getViewInfo()->getCurrentSheet(), 1);
    EXPECT_TRUE(book->getViewInfo()->isSheetSelected(1));
}

// The sheet array holds at most 32,768 sheets whichever way it grows: inserting, adding,
// copying into a snapshot. Empty slots stand for the sheets to keep the test small.
TEST_F(SheetList, NoPathPassesTheSheetCap)
{
    auto book = NewBook(1);
    book->xlsArray::setSize(xlsBook::kMaxSheets, true);
    ASSERT_EQ(book->getSheetCount(), 32768);
    EXPECT_EQ(book->insertSheets(1, 1), 0);
    EXPECT_EQ(book->insertSheets(0, 65536), 0);
    EXPECT_EQ(book->insertSheets(32768, 1), 0);
    book->addSheet(false);
    book->setNumSheets(40000);
    auto* stray = new xlsSheet(book.get(), 0, false, false);
    EXPECT_LT(book->add(stray), 0);
    delete stray;
    book->insert(3, 2);
    EXPECT_EQ(book->getSheetCount(), 32768);
    ASSERT_TRUE(book->transactStart());
    EXPECT_EQ(book->getSnapshot()->getSheetCount(), 32768);
    EXPECT_EQ(book->getSnapshot()->insertSheets(0, 1), 0);
    book->transactDelete();
    EXPECT_EQ(book->deleteSheets(1, 32767), 1);
    EXPECT_EQ(book->getSheetCount(), 1);
}

TEST_F(SheetList, PrintAreasFollowTheirSheets)
{
    auto book = NewBook(3);
    book->setPrintArea(1, BString("$A$1:$B$2"));
    book->setPrintArea(2, BString("$C$3"));
    auto areaSheet = [&](const char* formula) {
        for (int i = 0; i < book->getDefinedNameCount(); ++i) {
            const xlsDefinedName* name = book->getDefinedName(i);
            if (name->getFormula() != nullptr && Utf8(name->getFormula(book.get(), 0, 0, 0)) == formula) {
                return name->getSheetNumber() - 1;
            }
        }
        return -1;
    };
    ASSERT_EQ(areaSheet("$A$1:$B$2"), 1);
    book->insertSheets(0, 2);
    EXPECT_EQ(areaSheet("$A$1:$B$2"), 3);
    EXPECT_EQ(areaSheet("$C$3"), 4);
    book->moveSheets(3, 2, 0, nullptr);
    EXPECT_EQ(areaSheet("$A$1:$B$2"), 0);
    EXPECT_EQ(areaSheet("$C$3"), 1);
    book->deleteSheets(0, 1);
    EXPECT_EQ(areaSheet("$A$1:$B$2"), -1);
    EXPECT_EQ(areaSheet("$C$3"), 0);
    // The deleted sheet's print area left its number to the sheet that came in its place:
    // that sheet's own print area is the one set.
    book->setPrintArea(0, BString("$E$5"));
    EXPECT_EQ(areaSheet("$C$3"), -1);
    EXPECT_EQ(areaSheet("$E$5"), 0);
}

void AddPicture(xlsBook& book, const char* name, const char* bytes)
{
    auto* image = new xlsImageStruct;
    image->m_name = BString(name);
    for (const char* c = bytes; *c != '\0'; ++c) {
        image->m_bytes.Add(*c);
    }
    book.AddImage(image);
}

// A book with something of everything a sheet holds.
void Fill(xlsBook& book)
{
    book.setNumSheets(2);
    xlsSheet* sheet = book.getSheet(1);
    sheet->initCell(0, 0)->setValue(3.5);
    sheet->initCell(2, 4)->setText(BString("text"));
    auto* xf = new xlsSSFormat;
    xf->set(2, 10, true, false, false, false, 0, 2, true, 1, 0, 0, true, true, true, false, false, false, 0, false);
    sheet->getCell(2, 4)->setFormat(book.newFormat(xf));
    sheet->setRowHeight(7, 9, 600, false, false);
    sheet->setColWidth(3, 3, 2000, false);
    sheet->setRowText(4, BString("Total"));
    sheet->addMergeCell(new xlsMergedCells(1, 1, 2, 2));
    sheet->sortMergedCells();
    auto* link = new xlsHyperLink;
    link->getRange().set(5, 1);
    link->setHyperLinkStr(BString("https://example.org/"), 1);
    sheet->appendHyperLink(link);
    sheet->addRowPageBreak(20);
    book.setDefinedName(0, 0, BString("Rate"), BString("0.25"), 0);
    xlsSelection* selection = sheet->getViewInfo()->getSelection();
    selection->setSelection(3, 2);
    selection->addSelection(xlsTRange(5, 1, 6, 2));
    AddPicture(book, "logo", "\x89PNG");
}

TEST_F(SheetList, ASnapshotEqualsItsBookAndRollsBack)
{
    auto book = NewBook(1);
    Fill(*book);
    ASSERT_TRUE(book->transactStart());
    const xlsBook* snapshot = book->getSnapshot();
    EXPECT_TRUE(snapshot->isDetached());
    EXPECT_TRUE(snapshot->getSheet(1)->isDetached());
    xlsSSCopyInfo info(const_cast<xlsBook*>(snapshot), book.get());
    EXPECT_TRUE(snapshot->equals(book.get(), &info));
    EXPECT_TRUE(book->equals(snapshot, &info));
    // Each kind of change makes them differ, and the rollback brings the book back.
    const struct {
        const char* what;
        void (*change)(xlsBook&);
    } kChanges[] = {
        {"a value", [](xlsBook& b) { b.getSheet(1)->getCell(0, 0)->setValue(4.0); }},
        {"a format", [](xlsBook& b) { b.getSheet(1)->getCell(0, 0)->setFormat(20); }},
        {"a new cell", [](xlsBook& b) { b.getSheet(1)->initCell(9, 9); }},
        {"a height", [](xlsBook& b) { b.getSheet(1)->setRowHeight(8, 8, 700, false, false); }},
        {"a merged range", [](xlsBook& b) { b.getSheet(1)->removeMergedCells(xlsTRange(1, 1, 2, 2)); }},
        {"a link", [](xlsBook& b) { b.getSheet(1)->removeHyperLink(5, 1); }},
        {"a header text", [](xlsBook& b) { b.getSheet(1)->setRowText(4, BString("Sum")); }},
        {"a page break", [](xlsBook& b) { b.getSheet(1)->addRowPageBreak(30); }},
        {"a sheet name", [](xlsBook& b) { b.getSheet(0)->setName(BString("Renamed")); }},
        {"a sheet", [](xlsBook& b) { b.insertSheets(0, 1); }},
        {"a name", [](xlsBook& b) { b.setDefinedName(0, 0, BString("Other"), BString("1"), 0); }},
        {"a palette colour", [](xlsBook& b) { b.setPaletteEntry(10, 1, 2, 3); }},
        {"the current sheet", [](xlsBook& b) { b.getViewInfo()->setCurrentSheet(1); }},
        {"a corner format", [](xlsBook& b) { b.getSheet(1)->setCornerFormat(0, 3); }},
        {"the grid lines", [](xlsBook& b) { b.getSheet(1)->getViewInfo()->setShowGridLines(false); }},
        {"a column width", [](xlsBook& b) { b.getSheet(1)->setColWidth(2, 2, 3000, false); }},
        {"a fill", [](xlsBook& b) { b.AppendFill(1, 2, 3); }},
        {"the selected range", [](xlsBook& b) { b.getSheet(1)->getViewInfo()->getSelection()->setSelection(3, 3); }},
        {"another range selected",
         [](xlsBook& b) { b.getSheet(1)->getViewInfo()->getSelection()->addSelection(xlsTRange(9, 9)); }},
        {"a picture", [](xlsBook& b) { AddPicture(b, "chart", "GIF8"); }},
        {"fit to the page", [](xlsBook& b) { b.getSheet(1)->getPrintInfo()->m_fitToPage = true; }},
        {"the pages wide", [](xlsBook& b) { b.getSheet(1)->getPrintInfo()->m_fitWidth = 3; }},
        {"the row headings printed", [](xlsBook& b) { b.getSheet(1)->getPrintInfo()->m_printRowHeadings = true; }},
        {"the first page number", [](xlsBook& b) { b.getSheet(1)->getPrintInfo()->m_firstPage = 7; }},
        {"the copies", [](xlsBook& b) { b.getSheet(1)->getPrintInfo()->m_copies = 2; }},
        {"a row's flag word", [](xlsBook& b) { b.getSheet(1)->getRow(0)->setAttributes(0x20); }},
    };
    for (const auto& c : kChanges) {
        c.change(*book);
        EXPECT_FALSE(book->getSnapshot()->equals(book.get(), &info)) << c.what;
        book->transactRollback();
        ASSERT_TRUE(book->transactStart());
        xlsSSCopyInfo again(book->getSnapshot(), book.get());
        auto fresh = NewBook(1);
        Fill(*fresh);
        xlsSSCopyInfo fromFresh(book.get(), fresh.get());
        EXPECT_TRUE(book->equals(fresh.get(), &fromFresh)) << "after rolling back " << c.what;
        info.init(book->getSnapshot(), book.get());
    }
    book->transactDelete();
    EXPECT_EQ(book->getSnapshot(), nullptr);
}

// Snapshots stack: each rollback brings back the state of the latest snapshot left, and a
// snapshot deleted takes only itself.
TEST_F(SheetList, SnapshotsStack)
{
    auto book = NewBook(2);
    auto value = [&] { return book->getSheet(0)->initCell(0, 0)->getNumber(); };
    book->getSheet(0)->initCell(0, 0)->setValue(1.0);
    ASSERT_TRUE(book->transactStart());
    book->getSheet(0)->initCell(0, 0)->setValue(2.0);
    ASSERT_TRUE(book->transactStart());
    book->getSheet(0)->initCell(0, 0)->setValue(3.0);
    ASSERT_TRUE(book->transactStart());
    book->getSheet(0)->initCell(0, 0)->setValue(4.0);
    book->transactDelete();
    book->transactRollback();
    EXPECT_EQ(value(), 2.0);
    book->getSheet(0)->initCell(0, 0)->setValue(5.0);
    book->transactRollback();
    EXPECT_EQ(value(), 1.0);
    EXPECT_EQ(book->getSnapshot(), nullptr);
    book->transactRollback();
    EXPECT_EQ(value(), 1.0) << "nothing to roll back to";
}

xlsSelection* Selection(xlsBook& book) { return book.getSheet(0)->getViewInfo()->getSelection(); }

// Two books alike but for their pictures or their sheet's selection: equal only where the
// model stores the same (a selection without ranges is the cell A1, as its copy shows it).
// A copy of a sheet holds what its source held, so it is as loaded as its source: a book put
// back from its snapshot (or a whole-book undo) saves as it did, and a sheet still to be read
// stays to be read.
TEST_F(SheetList, CopiesKeepWhichSheetsAreLoaded)
{
    auto book = NewBook(3);
    book->getSheet(0)->setLoadMark(true);
    book->getSheet(2)->setLoadMark(true);
    auto Marks = [&] {
        std::string marks;
        for (int i = 0; i < book->getSheetCount(); ++i) {
            marks += book->getSheet(i)->isLoadMarked() ? '1' : '0';
        }
        return marks;
    };
    ASSERT_TRUE(book->transactStart());
    book->getSheet(1)->initCell(0, 0)->setValue(2.0);
    book->transactRollback();
    EXPECT_EQ(Marks(), "101");
    auto copied = NewBook(1);
    ASSERT_TRUE(copied->copy(book.get()));
    EXPECT_TRUE(copied->getSheet(0)->isLoadMarked());
    EXPECT_FALSE(copied->getSheet(1)->isLoadMarked());
}

TEST_F(SheetList, BooksDifferByTheirPicturesAndSelections)
{
    using Edit = void (*)(xlsBook&);
    const struct {
        const char* what;
        Edit first;
        Edit second;
        bool equal;
    } kCases[] = {
        {"the same picture", [](xlsBook& b) { AddPicture(b, "logo", "PNG"); },
         [](xlsBook& b) { AddPicture(b, "logo", "PNG"); }, true},
        {"another name", [](xlsBook& b) { AddPicture(b, "logo", "PNG"); },
         [](xlsBook& b) { AddPicture(b, "icon", "PNG"); }, false},
        {"other bytes", [](xlsBook& b) { AddPicture(b, "logo", "PNG"); },
         [](xlsBook& b) { AddPicture(b, "logo", "PNH"); }, false},
        {"one picture more", [](xlsBook& b) { AddPicture(b, "logo", "PNG"); },
         [](xlsBook& b) {
             AddPicture(b, "logo", "PNG");
             AddPicture(b, "logo", "PNG");
         },
         false},
        {"no ranges and A1", [](xlsBook& b) { Selection(b)->clear(); },
         [](xlsBook& b) { Selection(b)->setSelection(0, 0); }, true},
        {"another active cell", [](xlsBook& b) { Selection(b)->setSelection(2, 2); },
         [](xlsBook& b) { Selection(b)->setSelection(2, 3); }, false},
        {"a range more", [](xlsBook& b) { Selection(b)->setSelection(2, 2); },
         [](xlsBook& b) {
             Selection(b)->setSelection(2, 2);
             Selection(b)->addSelection(xlsTRange(4, 4));
         },
         false},
        {"whole rows", [](xlsBook& b) { Selection(b)->setSelection(2, 2); },
         [](xlsBook& b) {
             Selection(b)->setSelection(2, 2);
             Selection(b)->setToRowMode();
         },
         false},
    };
    for (const auto& c : kCases) {
        auto a = NewBook(1);
        auto b = NewBook(1);
        c.first(*a);
        c.second(*b);
        xlsSSCopyInfo info(a.get(), b.get());
        EXPECT_EQ(a->equals(b.get(), &info), c.equal) << c.what;
        EXPECT_EQ(b->equals(a.get(), &info), c.equal) << c.what;
    }
}

// The snapshot's own edits reach no engine; the book's still do.
TEST_F(SheetList, ASnapshotStaysOutOfTheEnginesBookkeeping)
{
    int requests = 0;
    auto book = std::make_unique<xlsBook>();
    book->setCalcEngine(new CountingEngine(&requests));
    book->init(true);
    Fill(*book);
    ASSERT_TRUE(book->transactStart());
    xlsBook* snapshot = book->getSnapshot();
    requests = 0;
    xlsCell* cell = snapshot->getSheet(1)->initCell(3, 3);
    cell->setFlagWord(xlsCell::kFormula);
    snapshot->getSheet(1)->initCell(3, 3);
    snapshot->getSheet(1)->setName(BString("Moved"));
    snapshot->setDefinedName(0, 0, BString("Inside"), BString("2"), 0);
    snapshot->invalidateRecalc();
    EXPECT_EQ(requests, 0);
    book->getSheet(1)->setName(BString("Changed"));
    EXPECT_GT(requests, 0);
    EXPECT_EQ(book->getCache()->find(snapshot), -1) << "a snapshot must not count as an open book";
}

}  // namespace

namespace {

// Every heap request of an insert refused in turn, answered with null or unwound: the book
// gets all the sheets or none, each at its place, and nothing is left behind.
TEST_F(SheetList, AnInsertUnderAShortHeapIsWholeOrNone)
{
    std::unique_ptr<xlsBook> book;
    const int kUnwound = -1;
    int result = kUnwound;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        book = NewBook(2);
        result = kUnwound;
    };
    sweep.operation = [&] { result = book->insertSheets(1, 3); };
    sweep.check = [&] {
        ASSERT_TRUE(book->getSheetCount() == 2 || (result != 0 && book->getSheetCount() == 5))
            << book->getSheetCount() << " sheets after " << result;
        for (int i = 0; i < book->getSheetCount(); ++i) {
            ASSERT_NE(book->getSheet(i), nullptr) << i;
            ASSERT_EQ(book->getSheet(i)->getIndex(), i);
        }
    };
    sweep.release = [&] { book.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// Whether the book holds what Fill gives, to the last setting.
bool IsFilled(const xlsBook& book)
{
    auto filled = NewBook(1);
    Fill(*filled);
    xlsSSCopyInfo info(const_cast<xlsBook*>(&book), filled.get());
    return book.equals(filled.get(), &info);
}

// A snapshot pushed under a short heap equals its book; one that cannot be made is none.
// Either way the book is as it was.
TEST_F(SheetList, ASnapshotUnderAShortHeapIsWholeOrNone)
{
    std::unique_ptr<xlsBook> book;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        book = NewBook(1);
        Fill(*book);
    };
    sweep.operation = [&] { book->transactStart(); };
    // A spread in CI, each request with VORN_EVERY_CASE=SnapshotRefusals; the making of the
    // snapshot's book, whose unwinding once leaked it, at each request in every run.
    sweep.stride = 4;
    sweep.sample = "SnapshotRefusals";
    for (long n = 1; n <= 24; ++n) {
        sweep.kept.push_back(n);
    }
    sweep.check = [&] {
        ASSERT_TRUE(IsFilled(*book));
        if (book->getSnapshot() != nullptr) {
            xlsSSCopyInfo info(book->getSnapshot(), book.get());
            ASSERT_TRUE(book->getSnapshot()->equals(book.get(), &info));
        }
    };
    sweep.release = [&] { book.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

void SweepRollback(bool earlierPending)
{
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<xlsBook> changed;
    // The book's changes since the snapshot: cells, runs, tables, names and sheets.
    auto change = [](xlsBook& b) {
        b.getSheet(1)->getCell(0, 0)->setValue(4.0);
        b.getSheet(1)->initCell(9, 9)->setText(BString("new"));
        b.getSheet(1)->setRowHeight(2, 3, 900, false, false);
        b.AppendFill(1, 2, 3);
        b.setDefinedName(0, 0, BString("Other"), BString("1"), 0);
        b.insertSheets(0, 1);
    };
    auto isChanged = [&](const xlsBook& b) {
        xlsSSCopyInfo info(const_cast<xlsBook*>(&b), changed.get());
        return b.equals(changed.get(), &info);
    };
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        book = NewBook(1);
        Fill(*book);
        ASSERT_TRUE(book->transactStart());
        change(*book);
        changed = NewBook(1);
        Fill(*changed);
        change(*changed);
    };
    sweep.operation = [&] {
        Tqcontext.fatalErrorPending = earlierPending ? 1 : 0;
        book->transactRollback();
    };
    // A spread in CI, each request with VORN_EVERY_CASE=RollbackRefusals. The last requests,
    // where the snapshot leaves its group (an unwinding there once leaked it), are refused in
    // every sample.
    sweep.stride = 4;
    sweep.sample = "RollbackRefusals";
    sweep.check = [&] {
        if (book->getSnapshot() == nullptr) {
            ASSERT_TRUE(IsFilled(*book)) << "rolled back short";
            return;
        }
        ASSERT_TRUE(isChanged(*book)) << "a refused rollback changed the book";
        book->transactRollback();
        EXPECT_EQ(book->getSnapshot(), nullptr) << "the kept snapshot serves again";
        EXPECT_TRUE(IsFilled(*book));
    };
    sweep.release = [&] {
        changed.reset();
        book.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// A rollback under a short heap brings the whole snapshot back, or leaves the book as it
// was with the snapshot kept for another try; also when the rollback follows a refusal whose
// report is still pending (as when a caller rolls back a refused edit).
TEST_F(SheetList, ARollbackUnderAShortHeapIsWholeOrNone)
{
    for (const bool earlierPending : {false, true}) {
        SCOPED_TRACE(earlierPending ? "an earlier refusal pending" : "nothing pending");
        SweepRollback(earlierPending);
    }
}

}  // namespace

namespace {

// Moving a block over a hidden sheet keeps every sheet, each index at its position.
TEST_F(SheetList, AMoveAcrossHiddenSheetsKeepsEverySheet)
{
    for (int destination : {0, 2, 3}) {
        auto book = NewBook(5);
        book->getSheet(1)->setVisibility(1);
        book->getSheet(3)->setVisibility(2);
        std::set<const xlsSheet*> before;
        for (int i = 0; i < 5; ++i) {
            before.insert(book->getSheet(i));
        }
        int start = destination == 0 ? 2 : 0;
        EXPECT_EQ(book->moveSheets(start, 2, destination, nullptr), 1) << destination;
        std::set<const xlsSheet*> after;
        for (int i = 0; i < 5; ++i) {
            after.insert(book->getSheet(i));
            EXPECT_EQ(book->getSheet(i)->getIndex(), i) << destination;
        }
        EXPECT_EQ(before, after) << destination;
    }
}

// The sheets of a moved block are the first `count` visible ones from its start; hidden
// sheets stay out of it. Layouts name sheets by letter, lower case for hidden ones.
TEST_F(SheetList, AMovedBlockGathersVisibleSheets)
{
    struct Case {
        const char* layout;
        int start, count, destination;
        const char* after;
    };
    const Case cases[] = {
        {"XAhBCD", 1, 3, 0, "ABCXhD"},
        {"XAhB", 1, 2, 0, "ABXh"},
        {"XAhiBC", 1, 3, 0, "ABCXhi"},
        // Towards the end the hidden sheet is left in front and the next visible one joins.
        {"AhBCD", 0, 2, 2, "hCABD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        int n = static_cast<int>(std::strlen(c.layout));
        auto book = NewBook(n);
        std::map<const xlsSheet*, char> letters;
        for (int i = 0; i < n; ++i) {
            letters[book->getSheet(i)] = c.layout[i];
            book->getSheet(i)->setVisibility(std::islower(c.layout[i]) ? 1 : 0);
        }
        ASSERT_EQ(book->moveSheets(c.start, c.count, c.destination, nullptr), 1);
        std::string after;
        for (int i = 0; i < n; ++i) {
            after += letters[book->getSheet(i)];
        }
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace

namespace {

// What the sheet list promises to keep whole: the sheets in order, each print area on its
// sheet (by name), the current sheet and the names with their formulas.
std::string Layout(xlsBook& book)
{
    std::string out = Names(book) + " |";
    for (int i = 0; i < book.getDefinedNameCount(); ++i) {
        const xlsDefinedName* name = book.getDefinedName(i);
        if (name == nullptr) {
            out += " (none)";
            continue;
        }
        out += " " + Utf8(name->getName());
        if (name->getFormula() != nullptr) {
            out += "=" + Utf8(name->getFormula(&book, 0, 0, 0));
        }
        if (name->getSheetNumber() > 0) {
            const xlsSheet* sheet = book.getSheet(name->getSheetNumber() - 1);
            out += "@" + (sheet != nullptr ? Utf8(sheet->getName()) : std::string("?"));
        }
    }
    const int current = book.getViewInfo()->getCurrentSheet();
    const xlsSheet* sheet = book.getSheet(current);
    return out + " | current " + (sheet != nullptr ? Utf8(sheet->getName()) : std::to_string(current));
}

std::unique_ptr<xlsBook> NamedBook()
{
    auto book = NewBook(5);
    book->setPrintArea(1, BString("$A$1"));
    book->setPrintArea(3, BString("$C$3"));
    book->setPrintArea(4, BString("$D$4"));
    book->setDefinedName(0, 0, BString("Rate"), BString("0.25"), 0);
    book->getViewInfo()->setCurrentSheet(4);
    return book;
}

// Each heap request of the sheet list's and the names' edits refused in turn, answered with
// null or unwound: the book is as before the edit or as after it, nothing between.
TEST_F(SheetList, EditsUnderAShortHeapAreWholeOrNone)
{
    // The callers' texts, made before any request is refused.
    const BString other("Other");
    const BString one("1");
    const BString rate("Rate");
    const BString half("0.5");
    const BString b2("$B$2");
    const BString e5("$E$5");
    const struct {
        const char* what;
        std::function<void(xlsBook&)> edit;
    } kEdits[] = {
        {"delete two sheets", [](xlsBook& b) { b.deleteSheets(1, 2); }},
        {"delete the last sheets", [](xlsBook& b) { b.deleteSheets(3, 2); }},
        {"move two sheets to the front", [](xlsBook& b) { b.moveSheets(3, 2, 0, nullptr); }},
        {"move one sheet to the end", [](xlsBook& b) { b.moveSheets(0, 1, 4, nullptr); }},
        {"insert a sheet", [](xlsBook& b) { b.insertSheets(2, 1); }},
        {"a new name", [&](xlsBook& b) { b.setDefinedName(0, 0, other, one, 0); }},
        {"a name changed", [&](xlsBook& b) { b.setDefinedName(0, 0, rate, half, 0); }},
        {"a new print area", [&](xlsBook& b) { b.setPrintArea(2, b2); }},
        {"a print area changed", [&](xlsBook& b) { b.setPrintArea(1, e5); }},
        {"a name deleted", [&](xlsBook& b) { b.deleteDefinedName(rate); }},
    };
    for (const auto& e : kEdits) {
        SCOPED_TRACE(e.what);
        std::unique_ptr<xlsBook> book;
        const std::string before = Layout(*NamedBook());
        std::string after;
        {
            auto done = NamedBook();
            e.edit(*done);
            after = Layout(*done);
        }
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { book = NamedBook(); };
        sweep.operation = [&] { e.edit(*book); };
        sweep.check = [&] {
            const std::string now = Layout(*book);
            ASSERT_TRUE(now == before || now == after) << now << "\nbefore " << before << "\nafter  " << after;
        };
        sweep.release = [&] { book.reset(); };
        base_testing::SweepAllocationFailuresBothWays(sweep);
    }
}

}  // namespace
