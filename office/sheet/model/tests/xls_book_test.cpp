// The workbook: the tables of a new book, fonts, formats of a file kept through the
// built-ins, listeners, compaction, calculation requests and groups.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

using book_testing::CountingEngine;
using book_testing::NewBook;

using Workbook = base_testing::EngineBase;

std::string CodeOf(const xlsValueFormat* format)
{
    xlsCharBuffer text;
    format->unparse(nullptr, 0, &text);
    return Utf8(text.toString());
}

// The same tables whether the book is new or was set up once before (its old fills and
// borders do not stay in front of the new ones).
TEST_F(Workbook, ANewBookHoldsTheDefaultTables)
{
    for (int setUps : {1, 2}) {
        SCOPED_TRACE(setUps);
        auto book = NewBook();
        if (setUps == 2) {
            book->init(true);
        }
        EXPECT_EQ(book->getSheetCount(), 1);
        EXPECT_EQ(book->getFontCount(), 6);
        ASSERT_NE(book->getFont(4), nullptr);
        EXPECT_EQ(book->getFont(4)->m_height, 140);
        EXPECT_TRUE(book->getFont(4)->m_bold);
        EXPECT_EQ(book->getFont(0)->m_height, 200);
        EXPECT_EQ(Utf8(book->getFont(0)->getName()), "Times New Roman");
        EXPECT_TRUE(book->getFont(3)->m_bold && book->getFont(3)->m_italic);
        // 21 built-in XFs and the corner format of the one sheet.
        EXPECT_EQ(book->getFormatCount(), 22);
        EXPECT_EQ(book->getFillCount(), 21);
        EXPECT_EQ(book->getBorderCount(), 21);
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(book->getFormat(i)->getFillIndex(), i);
            EXPECT_EQ(book->getFormat(i)->getBorderIndex(), i);
        }
        EXPECT_EQ(book->getValueFormatCount(), 64);
        EXPECT_EQ(book->getValidationRuleCount(), 1);
        EXPECT_EQ(book->getFormat(16)->getValueFormatIndex(), 43);
        EXPECT_EQ(book->getFormat(20)->getValueFormatIndex(), 9);
        EXPECT_FALSE(book->getFormat(15)->isStyle());
        EXPECT_EQ(book->getFormat(15)->getParent(), 0);
        EXPECT_TRUE(book->getFormat(0)->isStyle());
        EXPECT_FALSE(book->getFormat(0)->isNumberUsed());
        EXPECT_EQ(book->getFormat(1)->getFontIndex(), 1);
        EXPECT_EQ(book->getFormat(3)->getFontIndex(), 2);
        EXPECT_NE(book->getFormat(3)->getFillIndex(), book->getFormat(4)->getFillIndex());
        xlsSheet* sheet = book->getSheet(0);
        EXPECT_EQ(sheet->initCell(0, 0)->getFormat(), 15);
        EXPECT_EQ(sheet->getDefaultRowHeight(), 300);
        EXPECT_EQ(sheet->getDefaultColWidth(), 1080);
        EXPECT_EQ(book->getViewInfo()->getSelectedSheetCount(), 1);
        EXPECT_TRUE(book->getViewInfo()->isSheetSelected(0));
        EXPECT_TRUE(book->isReady());
        EXPECT_EQ(Utf8(book->getName()), "Workbook");
    }
}

TEST_F(Workbook, FontFourIsNeverHandedOut)
{
    xlsBook book;
    for (int i = 0; i < 4; ++i) {
        auto* font = new xlsFont;
        font->setFont(100 + i, BString("Arial"), false, false);
        EXPECT_EQ(book.appendFont(font), i);
    }
    auto* fifth = new xlsFont;
    fifth->setFont(300, BString("Arial"), true, false);
    EXPECT_EQ(book.appendFont(fifth), 5);
    EXPECT_EQ(book.getFont(4), nullptr);
    auto* same = new xlsFont;
    same->setFont(300, BString("Arial"), true, false);
    EXPECT_EQ(book.makeNewFont(same, true), 5);  // destroyed: LeakSanitizer would say
}

TEST_F(Workbook, RecogniserCodesMapToBuiltInFormats)
{
    const struct {
        int16_t code;
        int format;
    } kCases[] = {{0, 0}, {1, 5}, {8, 14}, {13, 19}, {21, 10}, {22, 0}, {-1, 0}};
    for (const auto& c : kCases) {
        EXPECT_EQ(xlsBook::valueFmt2SSFmt(c.code), c.format) << c.code;
    }
}

TEST_F(Workbook, ReferenceTexts)
{
    const struct {
        int col;
        const char* letters;
    } kColumns[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : kColumns) {
        xlsCharBuffer out;
        xlsBook::formatColNr(c.col, out);
        EXPECT_EQ(Utf8(out.toString()), c.letters) << c.col;
    }
    xlsCharBuffer absolute;
    xlsBook::formatRCNr(0, 0, true, true, absolute);
    EXPECT_EQ(Utf8(absolute.toString()), "$A$1");
    EXPECT_EQ(Utf8(xlsBook::formatRCNr(1048575, 16383)), "XFD1048576");
    xlsCharBuffer size;
    xlsBook::formatRange(0, 0, 0, 0, 2, 1, 1, size);
    EXPECT_EQ(Utf8(size.toString()), "3Rx2C");
    auto book = NewBook();
    book->getSheet(0)->setName(BString("My Sheet's"));
    xlsCharBuffer quoted;
    xlsBook::formatRange(book->getSheet(0), 0, 0, 1, 1, false, false, true, true, false, quoted);
    EXPECT_EQ(Utf8(quoted.toString()), "'My Sheet''s'!A1:$B$2");
}

// A file whose number format 10 differs from the built-in one: the built-in takes slot 10,
// the file's moves to the end, and the XF that showed it follows.
TEST_F(Workbook, AFileFormatAtABuiltInSlotKeepsItsCells)
{
    xlsBook book;
    book.init(false);
    book.GrowSizeValFormat(11);
    auto* own = new xlsValueFormat(0, false);
    xlsCharBuffer code(BString("0.000"));
    ASSERT_TRUE(own->parse(nullptr, &code, nullptr, 768));
    book.getValueFormats()->setObject(10, own);
    book.getFormats()->growSize(30);
    auto* xf = new xlsSSFormat;
    xf->setValueFormatIndex(10);
    book.getFormats()->setObject(25, xf);
    book.onNewBook();
    EXPECT_EQ(book.getValueFormatCount(), 65);
    EXPECT_EQ(book.getValueFormat(64), own);
    EXPECT_EQ(book.getFormat(25)->getValueFormatIndex(), 64);
    EXPECT_NE(CodeOf(book.getValueFormat(10)), "0.000");
}

TEST_F(Workbook, AGapAboveTheBuiltInsShowsHide)
{
    auto book = NewBook();
    book->GrowSizeValFormat(67);
    book->InitBuiltInFormat();
    ASSERT_NE(book->getValueFormat(66), nullptr);
    EXPECT_TRUE(book->getValueFormat(66)->isHidden());
    xlsValue value;
    value.setValue(5.0);
    xlsFormatBuffer shown;
    book->getValueFormat(66)->format(nullptr, &value, &shown);
    EXPECT_EQ(Utf8(shown.toDisplayString()), "Hide 66");
}

struct CountingListener : xlsBookListener {
    int changes = 0;
    void modified(int, int, int, int, int, int, int, int) override { ++changes; }
};

TEST_F(Workbook, AListenerRegisteredTwiceLeavesTwice)
{
    auto book = NewBook();
    CountingListener listener;
    book->addBookListener(&listener);
    book->addBookListener(&listener);
    book->incRefCount();  // held by a third party, so the book stays in its group
    EXPECT_EQ(book->getRefCount(), 3);
    book->modified(true);
    EXPECT_EQ(listener.changes, 2);
    book->removeBookListener(&listener);
    EXPECT_EQ(book->getRefCount(), 1);
    EXPECT_EQ(book->getBookListenerCount(), 0);
    book->modified(true);
    EXPECT_EQ(listener.changes, 2);
}

// Every cell, run and default format keeps the attributes of its XF through compaction.
// A book with XFs made after the built-in ones, some referenced by cells, runs and the
// corner format, the others not.
struct CompactionFixture {
    std::unique_ptr<xlsBook> book = NewBook();
    xlsSheet* sheet = book->getSheet(0);

    CompactionFixture()
    {
        auto xfWith = [&](int font, int numberFormat, int horizontal) {
            auto* xf = new xlsSSFormat;
            xf->set(font, numberFormat, true, false, false, false, 0, horizontal, false, 2, 0, 0, true, true, true,
                    false, false, false, 0, false);
            return book->newFormat(xf);
        };
        std::vector<int> made;
        for (int i = 0; i < 8; ++i) {
            made.push_back(xfWith(i % 3, 10 + i, i % 4));
        }
        // Unused XFs between the used ones.
        sheet->initCell(0, 0)->setFormat(made[1]);
        sheet->initCell(5, 2)->setFormat(made[4]);
        sheet->initCell(7, 9)->setFormat(made[7]);
        sheet->setRowInfo(10, 12, true, true, -1, made[5], 0, false, false);
        sheet->setColInfo(3, 3, true, -1, made[6], 0, false, false);
    }
    std::vector<int> References() const
    {
        return std::vector<int>{sheet->getCell(0, 0)->getFormat(), sheet->getCell(5, 2)->getFormat(),
                                sheet->getCell(7, 9)->getFormat(), sheet->getRowInfo(11)->m_xf,
                                sheet->getColInfo(3)->m_xf,        sheet->getCornerFormat(0)};
    }
    // Each reference's XF, to be compared field by field (all but the parent index, which
    // compaction renumbers) with the XF the reference holds later.
    std::vector<std::unique_ptr<xlsObj>> ReferencedFormats() const
    {
        std::vector<std::unique_ptr<xlsObj>> formats;
        for (int xf : References()) {
            formats.emplace_back(book->getFormat(xf)->clone(nullptr));
        }
        return formats;
    }
    void ExpectTheSameFormats(const std::vector<std::unique_ptr<xlsObj>>& before) const
    {
        std::vector<int> now = References();
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_NE(book->getFormat(now[i]), nullptr) << i;
            EXPECT_EQ(book->getFormat(now[i])->compare(before[i].get()), 0) << "reference " << i;
        }
    }
};

TEST_F(Workbook, CompactionRemapsEveryReferenceToAnXf)
{
    CompactionFixture f;
    const auto before = f.ReferencedFormats();
    int countBefore = f.book->getFormatCount();
    f.book->gc(true, false);
    EXPECT_LT(f.book->getFormatCount(), countBefore);
    f.ExpectTheSameFormats(before);
    EXPECT_EQ(f.book->getFormat(f.sheet->getCornerFormat(0))->getFontIndex(), 4);
}

// Compaction with each heap request refused in turn, by null or unwound: every reference
// still finds the XF it had.
TEST_F(Workbook, CompactionUnderAShortHeapKeepsEveryReference)
{
    std::unique_ptr<CompactionFixture> f;
    std::vector<std::unique_ptr<xlsObj>> before;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        f = std::make_unique<CompactionFixture>();
        before = f->ReferencedFormats();
    };
    sweep.operation = [&] { f->book->gc(true, false); };
    sweep.check = [&] { f->ExpectTheSameFormats(before); };
    sweep.release = [&] {
        before.clear();
        f.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(Workbook, ADetachedBookSendsTheEngineNothing)
{
    int requests = 0;
    xlsBook attached;
    attached.setCalcEngine(new CountingEngine(&requests));
    attached.init(true);
    EXPECT_GT(requests, 0);
    auto* detached = new xlsBook(attached.getGroup(), true);
    detached->init(true);
    requests = 0;
    detached->invalidateRecalc();
    detached->invalidateOrder();
    detached->invalidateSupBooks();
    xlsSheet* sheet = detached->getSheet(0);
    xlsCell* cell = sheet->initCell(1, 1);
    cell->setFlagWord(xlsCell::kFormula | 20);
    sheet->initCell(1, 1);
    sheet->setName(BString("Other"));
    EXPECT_EQ(requests, 0);
    delete detached;
}

TEST_F(Workbook, GroupsByName)
{
    xlsBook first;
    xlsBook second;
    EXPECT_NE(first.getGroup(), second.getGroup());
    first.setGroupName(BString("Budget"));
    second.setGroupName(BString("Budget"));
    EXPECT_EQ(first.getGroup(), second.getGroup());
    EXPECT_EQ(first.getCache(), second.getCache());
    EXPECT_EQ(first.getCache()->getSize(), 2);
    second.setGroupName(BString(""));
    EXPECT_NE(first.getGroup(), second.getGroup());
    EXPECT_EQ(Utf8(second.getGroupName()), "");
    EXPECT_EQ(Utf8(first.getGroupName()), "Budget");
    EXPECT_EQ(first.getCache()->getSize(), 1);
}

TEST_F(Workbook, GroupClassObjectsAndParsers)
{
    xlsBook book;
    xlsGroup* group = book.getGroup();
    EXPECT_EQ(group->getTLS(99), nullptr);
    xlsObj* statistics = group->getTLS(6);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(group->getTLS(6), statistics);
    BString text("abc");
    xlsStringParser* onString = group->getStringParser(&text);
    group->release(onString);
    xlsStringParser* onBuffer = group->getStringParser();
    EXPECT_NE(onBuffer, onString);
    EXPECT_EQ(group->getStringParser(&text), onString);
    group->release(onString);
    group->release(onBuffer);
}

}  // namespace

namespace {

// The heap requests of making a new book and setting it up refused in turn, answered with
// null or unwound: every fill, border and corner format the book refers to exists, and
// nothing is left behind (a book unwound while it was made is none).
TEST_F(Workbook, ANewBookUnderAShortHeapLeaksNothing)
{
    std::unique_ptr<xlsBook> book;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { book.reset(); };
    sweep.operation = [&] {
        book = std::make_unique<xlsBook>();
        book->init(true);
    };
    sweep.check = [&] {
        if (book == nullptr) {
            return;
        }
        for (int i = 0; i < book->getFormatCount(); ++i) {
            if (const xlsSSFormat* xf = book->getFormat(i)) {
                ASSERT_TRUE(xf->getFillIndex() == -1 || book->getFill(xf->getFillIndex()) != nullptr) << i;
                ASSERT_TRUE(xf->getBorderIndex() == -1 || book->getBorder(xf->getBorderIndex()) != nullptr) << i;
            }
        }
        ASSERT_LE(book->getSheetCount(), 1);
        if (const xlsSheet* sheet = book->getSheet(0)) {
            int corner = sheet->getCornerFormat(0);
            ASSERT_TRUE(corner == -1 || book->getFormat(corner) != nullptr) << corner;
        }
    };
    sweep.release = [&] { book.reset(); };
    // A spread of the requests in CI; each with VORN_EVERY_CASE=NewBookRefusals. The
    // making of the book (its first 24 requests, where an unwinding once leaked the new
    // group) is refused at each request in every run.
    sweep.stride = 8;
    sweep.sample = "NewBookRefusals";
    for (long n = 1; n <= 24; ++n) {
        sweep.kept.push_back(n);
    }
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

}  // namespace

namespace {

TEST_F(Workbook, TheBooksOwnName)
{
    auto book = NewBook();
    book->setName(BString("/docs/Budget.xls"));
    EXPECT_EQ(Utf8(book->getRealName()), "Budget.xls");
    const struct {
        const char* parsed;
        bool withPath;
        bool matches;
    } kCases[] = {
        {"budget.XLS", false, true},
        {"C:\\other\\Budget.xls", false, true},
        {"C:\\other\\Budget.xls", true, false},
        {"/docs/BUDGET.xls", true, true},
        {"Budget", false, false},
    };
    for (const auto& c : kCases) {
        xlsStringParser* parser = book->getGroup()->getStringParser();
        parser->set(BString(c.parsed));
        EXPECT_EQ(book->matchName(parser, c.withPath), c.matches) << c.parsed;
        EXPECT_EQ(parser->getPos(), 0);
        book->getGroup()->release(parser);
    }
}

// Column widths follow the unit: 1/256 of the default character width and back.
TEST_F(Workbook, ColumnWidthsFollowTheirUnit)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setColWidth(2, 2, 2160, false);
    book->setColWidthInTwips(false);
    EXPECT_EQ(sheet->getDefaultColWidth(), 2048);
    EXPECT_EQ(sheet->getColWidth(2), 4096);
    book->setColWidthInTwips(true);
    EXPECT_EQ(sheet->getDefaultColWidth(), 1080);
    EXPECT_EQ(sheet->getColWidth(2), 2160);
}

}  // namespace
