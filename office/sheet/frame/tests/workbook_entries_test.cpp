// The workbook entries as the painter calls them: a binary workbook's visible sheets as
// viewer pages (xlrd judging which sheets are visible), the background reading of the
// rest, the failed opens with their codes, and the frame gone with its workbook after a
// close, a failed open or an engine error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "engine/print_and_save.h"
#include "painter/painter.h"
#include "porting/host_seams.h"
#include "sheet_text.h"
#include "testing/case_sample.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "viewer_records_view.h"
#include "writer_fixture.h"

namespace {

using frame_testing::FrameTest;
using frame_testing::LeaksFound;
using frame_testing::MadeWorkbooks;
using frame_testing::Record;

// The entry called as the painter calls it: the error word set to 1 first.
int Page(const std::string& path, int page, Record& record)
{
    g_FennikThreadAtom.errorCode = 1;
    return DezizEvavido_GetPagePtr_Xls(path.c_str(), page, record.get(), false);
}

bool SourceOpen() { return g_pXLSFrame != nullptr && g_pXLSFrame->jBook()->file()->getReader() != nullptr; }

TEST_F(FrameTest, EveryVisibleSheetIsASheetPageOfTheDocumentXlrdDescribes)
{
    const auto& books = MadeWorkbooks();
    ASSERT_EQ(books.visible.size(), 4u);
    Record record;
    const int visible = static_cast<int>(books.visible.size());
    for (int page = 1; page <= visible; ++page) {
        SCOPED_TRACE(page);
        record.NextPage();
        ASSERT_EQ(Page(books.Path("five.xls"), page, record), 1);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
        const SheetRecordView sheet = ViewOfSheet(record->page);
        ASSERT_TRUE(sheet.present);
        EXPECT_TRUE(sheet.isSheetType);
        EXPECT_EQ(sheet.sheetIndex, page - 1);
        const KDWDocProperty& property = record->document->property;
        EXPECT_EQ(property.type, 10);
        EXPECT_EQ(property.resolution, 96);
        EXPECT_EQ(property.charsetName, BString("KSC-5601"));
        EXPECT_EQ(property.pageCount, visible);
        // The page is the visible sheet xlrd names at that position.
        const xlsSheet* shown = g_pXLSFrame->sheet();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getName(), BString(books.visible[static_cast<size_t>(page - 1)].c_str()));
        EXPECT_FALSE(shown->isHidden());
    }
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 1);
    // The hidden sheet is still to be read: the file stays open.
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 0);
    EXPECT_TRUE(SourceOpen());
}

TEST_F(FrameTest, APagePastTheVisibleSheetsIsTheFirstAndPageZeroFails)
{
    const auto& books = MadeWorkbooks();
    Record nothing;
    EXPECT_EQ(Page(books.Path("five.xls"), 0, nothing), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_EQ(g_pXLSFrame, nullptr) << "a refused request makes no frame";
    EXPECT_EQ(nothing->page, nullptr);
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Xls(nullptr, 1, nothing.get(), false), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Xls(books.Path("five.xls").c_str(), 1, nullptr, false), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);

    Record record;
    ASSERT_EQ(Page(books.Path("five.xls"), 9, record), 1);
    ASSERT_TRUE(ViewOfSheet(record->page).present);
    EXPECT_EQ(ViewOfSheet(record->page).sheetIndex, 0);
    EXPECT_EQ(g_pXLSFrame->GetCurSheetIndex(), 0);
    EXPECT_EQ(g_pXLSFrame->sheet()->getName(), BString(books.visible[0].c_str()));
}

TEST_F(FrameTest, TheBackgroundReadingLoadsEverySheetClosesTheFileAndPagesComeFromMemory)
{
    const auto& books = MadeWorkbooks();
    const std::string copy = biff_testing::ScratchFolder() + "/background.xls";
    biff_testing::WriteFile(copy, biff_testing::FileBytes(books.Path("five.xls")));
    Record record;
    ASSERT_EQ(Page(copy, 1, record), 1);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 0);
    int steps = 0;
    while ((DezizEvavido_IsFinishedLoading_Xls() == 0 || DezizEvavido_IsFinishedLoading_Xls_Hidden() == 0) &&
           steps < 10) {
        ASSERT_EQ(LoadWorkbookSheetsInBackground(nullptr, 1), 1) << "step " << steps;
        ++steps;
    }
    // Three visible sheets and the hidden one, a step each.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 1);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 1);
    EXPECT_EQ(g_pXLSFrame->GetLoadedHiddenSheetCount(), 1);
    EXPECT_FALSE(SourceOpen()) << "the file is closed once every sheet is read";
    // The file gone, every page still comes: from the workbook in memory.
    ASSERT_EQ(std::remove(copy.c_str()), 0);
    for (int page = 4; page >= 1; --page) {
        SCOPED_TRACE(page);
        record.NextPage();
        ASSERT_EQ(Page(copy, page, record), 1);
        EXPECT_TRUE(ViewOfSheet(record->page).present);
        EXPECT_EQ(g_pXLSFrame->sheet()->getName(), BString(books.visible[static_cast<size_t>(page - 1)].c_str()));
    }
}

TEST_F(FrameTest, ASheetReadShortKeepsItsCodeAndStopsTheBackgroundReading)
{
    const long filesBefore = porting::OpenFiles();
    const std::string copy = biff_testing::ScratchFolder() + "/cut.xls";
    std::vector<uint8_t> bytes = biff_testing::FileBytes(MadeWorkbooks().Path("five.xls"));
    // The last sheet's BOF (the globals' is the first of six) made a record of no kind.
    const uint8_t bof[] = {0x09, 0x08, 0x10, 0x00};
    auto at = bytes.begin();
    for (int found = 0; found < 6; ++found, ++at) {
        at = std::search(at, bytes.end(), std::begin(bof), std::end(bof));
        ASSERT_NE(at, bytes.end()) << "BOF " << found;
    }
    at[-1] = 0x00;
    at[0] = 0x00;
    biff_testing::WriteFile(copy, bytes);
    Record record;
    ASSERT_EQ(Page(copy, 1, record), 1);
    // The sheet's records end before its EOF: its page comes with what was read, and the
    // reader's code.
    record.NextPage();
    EXPECT_EQ(Page(copy, 4, record), 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 48);
    EXPECT_NE(record->page, nullptr);
    // The background reading takes the other sheets, then stops at the one that stays
    // unread instead of asking for it for ever.
    int steps = 0;
    while (LoadWorkbookSheetsInBackground(nullptr, 1) == 1 && steps < 10) {
        ++steps;
    }
    EXPECT_EQ(steps, 3) << "Two, Four and the hidden Three";
    EXPECT_EQ(g_pXLSFrame->GetLoadedVisibleSheetCount(), 3);
    EXPECT_EQ(g_pXLSFrame->GetLoadedHiddenSheetCount(), 1);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 1) << "the reading stops";
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 1);
    // The sheet read before still comes.
    record.NextPage();
    EXPECT_EQ(Page(copy, 1, record), 1);
    // With the reading ended the file is closed: the unread sheet asked for again is not
    // loaded, and a close leaves nothing.
    record.NextPage();
    EXPECT_EQ(Page(copy, 4, record), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, xlsFrame::kSheetNotLoaded);
    EXPECT_EQ(record->page, nullptr);
    EXPECT_EQ(porting::OpenFiles(), filesBefore);
    DezizEvavido_Close_Xls();
    record.Release();
    EXPECT_FALSE(LeaksFound());
}

// Each loaded sheet's name and first two cells as shown.
std::string LoadedBook()
{
    std::string shown;
    const xlsBook* book = g_pXLSFrame->book();
    for (int i = 0; i < book->getSheetCount(); ++i) {
        const xlsSheet* sheet = book->getSheet(i);
        if (sheet != nullptr && sheet->isLoadMarked()) {
            shown += Utf8(sheet->getName()) + ":" + Utf8(g_pXLSFrame->jBook()->getFormattedText(i, 0, 0)) + "," +
                     Utf8(g_pXLSFrame->jBook()->getFormattedText(i, 0, 1)) + ";";
        }
    }
    return shown;
}

// The nth read (or seek) of the file fails, once or from then on: the open fails with the
// reader's code and no frame, or the reading that follows ends with the sheet it could not
// read unloaded (a failure the reader comes through leaves the book whole); either way a
// close leaves no memory and no file behind.
TEST_F(FrameTest, AFailedReadAtEachStepIsAnErrorAndLeavesNothing)
{
    const std::string copy = biff_testing::ScratchFolder() + "/failing.xls";
    biff_testing::WriteFile(copy, biff_testing::FileBytes(MadeWorkbooks().Path("five.xls")));
    Record reference;
    ASSERT_EQ(Page(copy, 1, reference), 1);
    while (LoadWorkbookSheetsInBackground(nullptr, 1) == 1) {
    }
    const std::string whole = LoadedBook();
    ASSERT_NE(whole.find("sheet 5"), std::string::npos) << whole;
    DezizEvavido_Close_Xls();
    reference.Release();
    const long filesBefore = porting::OpenFiles();
    for (const auto& [call, name] :
         {std::pair{porting::FileCall::Read, "read"}, std::pair{porting::FileCall::Seek, "seek"}}) {
        for (const bool sticky : {false, true}) {
            long n = 1;
            bool failedInTheBackground = false;
            for (; n < 1000; ++n) {
                SCOPED_TRACE(testing::Message()
                             << (sticky ? "every " : "") << name << " " << n << (sticky ? " on" : ""));
                Record record;
                porting::FailFileCall(call, n, sticky);
                const int opened = Page(copy, 1, record);
                const int openWord = g_FennikThreadAtom.errorCode;
                const bool failedInOpen = !porting::FileCallFailurePending(call);
                g_FennikThreadAtom.errorCode = 1;
                int steps = 0;
                while (opened == 1 && steps < 10 && LoadWorkbookSheetsInBackground(nullptr, 1) == 1) {
                    ++steps;
                }
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                EXPECT_LT(steps, 10) << "the reading ends";
                failedInTheBackground = failedInTheBackground || (failed && !failedInOpen);
                if (opened == 0) {
                    EXPECT_TRUE(failed);
                    EXPECT_EQ(record->page, nullptr);
                    EXPECT_TRUE(openWord < 0 || openWord == xlsFrame::kSheetNotLoaded)
                        << "the open says why: " << openWord;
                    if (g_pXLSFrame != nullptr) {
                        EXPECT_EQ(g_pXLSFrame->GetLoadedVisibleSheetCount(), 0)
                            << "the globals read, the first sheet not";
                    }
                } else {
                    ASSERT_NE(g_pXLSFrame, nullptr);
                    const int loaded =
                        g_pXLSFrame->GetLoadedVisibleSheetCount() + g_pXLSFrame->GetLoadedHiddenSheetCount();
                    if (!failed || (loaded == 5 && LoadedBook() == whole)) {
                        // No failure, or one the reader came through unharmed.
                        EXPECT_EQ(loaded, 5);
                        EXPECT_EQ(LoadedBook(), whole);
                        EXPECT_FALSE(SourceOpen());
                    } else {
                        EXPECT_LT(loaded, 5) << "a failed read went unnoticed";
                        const int word = g_FennikThreadAtom.errorCode;
                        EXPECT_TRUE(word != 1 && word != 0) << "the reading says why: " << word;
                    }
                    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 1) << "the reading stopped";
                    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 1);
                    // Every visible page still answers: from memory, read now, or an error.
                    for (int page = 1; page <= 4; ++page) {
                        record.NextPage();
                        if (Page(copy, page, record) == 0) {
                            EXPECT_TRUE(failed);
                            EXPECT_NE(g_FennikThreadAtom.errorCode, 1) << "page " << page;
                            EXPECT_NE(g_FennikThreadAtom.errorCode, 0) << "page " << page;
                        }
                    }
                }
                DezizEvavido_Close_Xls();
                record.Release();
                EXPECT_EQ(porting::OpenFiles(), filesBefore) << "the file is closed";
                if (!failed) {
                    break;
                }
            }
            EXPECT_GT(n, 3) << "the open and the sheets take more than a few reads";
            EXPECT_LT(n, 1000);
            EXPECT_TRUE(failedInTheBackground || call != porting::FileCall::Read)
                << "the sweep reaches the background reading";
        }
    }
    EXPECT_FALSE(LeaksFound());
}

// What the open CSV sheet shows, cell by cell.
std::string ShownCells(int rows, int cols)
{
    std::string shown;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            shown += Utf8(g_pXLSFrame->jBook()->getFormattedText(row, col)) + "|";
        }
        shown += "\n";
    }
    return shown;
}

// The host's files, each read handing over at most a few hundred bytes, as a slow device
// may: the nth read is the one at byte 509 x (n - 1).
constexpr long kShortReadBytes = 509;

// A CSV file whose read or seek fails, at byte N or from there on, opens whole or not at
// all: never as a sheet of the lines before the failure. The tables take the reader back:
// one to the start of a quote it found never closed, one to its own start, UTF-8 up to a
// late byte that is not, one to fields after lone quotes that ended their lines. CI takes the first steps and a spread
// of the others (VORN_EVERY_CASE=CsvReadFailures takes every one).
TEST_F(FrameTest, ACsvFileWhoseReadFailsOpensWholeOrNotAtAll)
{
    std::string lines;
    for (int line = 1; line <= 150; ++line) {
        lines += "\xED\x95\x9C " + std::to_string(line) + "," + std::to_string(line * 3) + ",\"a \"\"b\"\"\"\n";
    }
    // A line a lone quote ends, a row of its own that runs past it, a part opened later in a
    // line that another ends.
    std::string loneQuoteLines;
    for (int group = 1; group <= 50; ++group) {
        const std::string n = std::to_string(group);
        loneQuoteLines += "\"a\"b\"\"\nc" + n + ",\"d\ne\",f\n\"x\"y\"\"," + n + ",\"q\n";
    }
    const struct Table {
        const char* what;
        std::string text;
        int rows;
    } tables[] = {
        {"a quote never closed", "\xEF\xBB\xBFname,count,\"note, quoted\"\r\n" + lines + "end,\"open,tail\n", 152},
        {"UTF-8 up to its end", "name,count,note\n" + lines + "end,\xC7\xD1\n", 152},
        {"lines that lone quotes end", "name,count,note\n" + loneQuoteLines + "end,x\n", 152},
    };
    const long filesBefore = porting::OpenFiles();
    size_t taken = 0, total = 0;
    for (const Table& table : tables) {
        SCOPED_TRACE(table.what);
        const std::string csv = biff_testing::ScratchFolder() + "/failing.csv";
        biff_testing::WriteFile(csv, std::vector<uint8_t>(table.text.begin(), table.text.end()));
        Record whole;
        ASSERT_EQ(DezizEvavido_GetPagePtr_CSV(csv.c_str(), whole.get()), 1);
        const std::string expected = ShownCells(table.rows, 3);
        DezizEvavido_Close_Xls();
        whole.Release();
        const porting::ShortFileReads shortReads(kShortReadBytes);
        for (const porting::FileCall call : {porting::FileCall::Read, porting::FileCall::Seek}) {
            const case_sample::Steps spread = case_sample::Spread("CsvReadFailures", 5);
            constexpr long kFirstSteps = 2;
            for (const bool sticky : {false, true}) {
                long n = 1;
                for (; n < 100000; ++n) {
                    ++total;
                    if (n > kFirstSteps && (n - spread.first) % spread.stride != 0) {
                        continue;
                    }
                    ++taken;
                    SCOPED_TRACE(testing::Message() << (call == porting::FileCall::Read ? "read " : "seek ") << n
                                                    << (sticky ? " and on" : ""));
                    Record record;
                    g_FennikThreadAtom.errorCode = 1;
                    porting::FailFileCall(call, n, sticky);
                    const int opened = DezizEvavido_GetPagePtr_CSV(csv.c_str(), record.get());
                    const bool failed = !porting::FileCallFailurePending(call);
                    porting::FailFileCall(call, 0);
                    if (opened == 0) {
                        EXPECT_TRUE(failed);
                        EXPECT_EQ(g_FennikThreadAtom.errorCode, xlsFrame::kReadFailure);
                        EXPECT_EQ(g_pXLSFrame, nullptr);
                        EXPECT_EQ(record->page, nullptr);
                    } else {
                        ASSERT_NE(g_pXLSFrame, nullptr);
                        EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
                        EXPECT_EQ(ShownCells(table.rows, 3), expected) << "a failed call went unnoticed";
                    }
                    DezizEvavido_Close_Xls();
                    record.Release();
                    EXPECT_EQ(porting::OpenFiles(), filesBefore);
                    if (!failed) {
                        break;
                    }
                }
                EXPECT_GT(n, call == porting::FileCall::Read ? table.text.size() / kShortReadBytes : 2)
                    << "each short read and each seek back is a call of its own";
            }
        }
    }
    EXPECT_FALSE(LeaksFound());
    case_sample::Record("CsvReadFailures", taken, total);
}

TEST_F(FrameTest, AFailedOpenLeavesTheReadersCodeAndNoFrame)
{
    const auto& books = MadeWorkbooks();
    EXPECT_TRUE(books.xlrdRefusesEncrypted) << "the judge takes the encrypted book for one";
    const std::string text = biff_testing::ScratchFolder() + "/text.xls";
    const std::string words = "Name,Count\nplum,3\n";
    biff_testing::WriteFile(text, std::vector<uint8_t>(words.begin(), words.end()));
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {books.Path("encrypted.xls"), -5}, {books.Path("biff4.xls"), -2}, {books.Path("random.xls"), -4}, {text, -3},
        {books.Path("no-such.xls"), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Record record;
        EXPECT_EQ(Page(c.path, 1, record), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, c.error);
        EXPECT_EQ(record->page, nullptr);
        EXPECT_EQ(g_pXLSFrame, nullptr);
        record.Release();
        EXPECT_FALSE(LeaksFound()) << "the half-made frame is freed";
    }
    // The next open starts afresh.
    Record record;
    EXPECT_EQ(Page(books.Path("five.xls"), 2, record), 1);
}

// With a painter to page for, a page takes the sheet's extent as the painter pages it (a
// CSV sheet's columns too, which no file records); without one it keeps the bridge's.
TEST_F(FrameTest, APageTakesTheExtentThePainterPagesBy)
{
    const std::string csv = biff_testing::ScratchFolder() + "/extent.csv";
    const std::string text = "a,b\nc,d\ne,f\n";
    biff_testing::WriteFile(csv, std::vector<uint8_t>(text.begin(), text.end()));
    Painter painter{};
    struct Case {
        const char* what;
        Painter* painter;
        int width, height;
    } cases[] = {
        {"a painter", &painter, 2 + 1, 3 + 1},
        {"no painter", nullptr, 1, 3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painter* const before = gpPaint;
        gpPaint = c.painter;
        Record record;
        g_FennikThreadAtom.errorCode = 1;
        const int built = DezizEvavido_GetPagePtr_CSV(csv.c_str(), record.get());
        gpPaint = before;
        ASSERT_EQ(built, 1);
        EXPECT_EQ(record->page->property.width, c.width);
        EXPECT_EQ(record->page->property.height, c.height);
        DezizEvavido_Close_Xls();
    }
}

// The view mode the entries leave: panning with object taps reported for a new book and a
// CSV file; a binary workbook's further pages keep the mode and the flag the editor set.
TEST_F(FrameTest, TheEntriesSetTheSheetEditorsViewMode)
{
    EXPECT_EQ(getSheetEditViewMode(), xlsFrame::kPanningMode) << "no frame";
    setSheetEditViewMode(nullptr, 480, 800, xlsFrame::kEditMode, 1);  // nothing to set
    EXPECT_EQ(g_pXLSFrame, nullptr);

    const std::string csv = biff_testing::ScratchFolder() + "/mode.csv";
    const std::string text = "a,b\n";
    biff_testing::WriteFile(csv, std::vector<uint8_t>(text.begin(), text.end()));
    struct Case {
        const char* what;
        int (*open)(const std::string& csv, Record& record);
        char sendObjInfo;
    } cases[] = {
        {"a CSV file",
         [](const std::string& path, Record& record) {
             return DezizEvavido_GetPagePtr_CSV(path.c_str(), record.get());
         },
         1},
        {"a new book",
         [](const std::string&, Record& record) {
             return DezizEvavido_GetPagePtr_Xls("new.xls", 1, record.get(), true);
         },
         1},
        {"a binary workbook",
         [](const std::string&, Record& record) { return Page(MadeWorkbooks().Path("five.xls"), 1, record); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record record;
        ASSERT_EQ(c.open(csv, record), 1);
        EXPECT_EQ(getSheetEditViewMode(), xlsFrame::kPanningMode);
        EXPECT_EQ(g_pXLSFrame->isSendObjInfo(), c.sendObjInfo);
        EXPECT_TRUE(g_pXLSFrame->isPanningMode());
        DezizEvavido_Close_Xls();
    }
    // The editor switches to edit mode; the next page keeps it and the flag.
    Record record;
    ASSERT_EQ(Page(MadeWorkbooks().Path("five.xls"), 1, record), 1);
    setSheetEditViewMode(nullptr, 480, 800, xlsFrame::kEditMode, 1);
    EXPECT_FALSE(g_pXLSFrame->isPanningMode());
    record.NextPage();
    ASSERT_EQ(Page(MadeWorkbooks().Path("five.xls"), 2, record), 1);
    EXPECT_EQ(getSheetEditViewMode(), xlsFrame::kEditMode);
    EXPECT_EQ(g_pXLSFrame->isSendObjInfo(), 1);
    // The overlay mode, then panning again.
    setSheetEditViewMode(nullptr, 480, 800, 4, 0);
    EXPECT_EQ(getSheetEditViewMode(), 4);
    EXPECT_TRUE(g_pXLSFrame->isPanningMode());
    setSheetEditViewMode(nullptr, 480, 800, xlsFrame::kPanningMode, 0);
    EXPECT_EQ(getSheetEditViewMode(), xlsFrame::kPanningMode);
}

TEST_F(FrameTest, TheClosesDestroyTheFrameAndItsWorkbook)
{
    const auto& books = MadeWorkbooks();
    for (void (*close)() : {DezizEvavido_Close_Xls, DezizEvavido_Close_XlsX}) {
        Record record;
        ASSERT_EQ(Page(books.Path("five.xls"), 1, record), 1);
        ASSERT_NE(g_pXLSFrame, nullptr);
        close();
        EXPECT_EQ(g_pXLSFrame, nullptr);
        record.Release();
        EXPECT_FALSE(LeaksFound()) << "frame and workbook are gone";
        EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 0);
        EXPECT_EQ(DezizEvavido_SavePagePtr_Xls(nullptr, nullptr), 0);
        close();  // nothing left to close
    }
}

TEST_F(FrameTest, TheEnginesSaveOfAWorkbookReachesTheFrame)
{
    // The open book's hidden sheet is still unread: the engine's save answers 32 and writes
    // nothing, rather than a code that passes for another failure.
    ASSERT_TRUE(RegisterWorkbookFilters());
    Record record;
    ASSERT_EQ(Page(MadeWorkbooks().Path("five.xls"), 1, record), 1);
    ASSERT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 0);
    const int type = Tqcontext.config.documentType;
    Tqcontext.config.documentType = record->document->property.type;
    FennikSaveEvent event{};
    const std::string target = biff_testing::ScratchFolder() + "/engine-saved.xls";
    std::remove(target.c_str());
    std::snprintf(event.path, sizeof event.path, "%s", target.c_str());
    EXPECT_EQ(B_Save(&event), 32);
    EXPECT_EQ(g_FennikThreadAtom.saveResult, 32);
    Tqcontext.config.documentType = type;
    RegisterWorkbookSave(nullptr);
    std::FILE* written = std::fopen(target.c_str(), "rb");
    EXPECT_EQ(written, nullptr) << "nothing written";
    if (written != nullptr) {
        std::fclose(written);
    }
}

TEST_F(FrameTest, AChartRequestLeavesNoFrameBehind)
{
    ChartLoadRequest request{};
    request.target = {0, 0, 2000, 1000};
    EXPECT_EQ(DezizEvavido_LoadChart(&request), nullptr);
    EXPECT_EQ(g_pXLSFrame, nullptr);
    EXPECT_FALSE(LeaksFound());
    EXPECT_EQ(DezizEvavido_LoadChart(nullptr), nullptr);
    // With a workbook open the chart request keeps it.
    Record record;
    ASSERT_EQ(Page(MadeWorkbooks().Path("five.xls"), 1, record), 1);
    xlsFrame* open = g_pXLSFrame;
    EXPECT_EQ(DezizEvavido_LoadChart(&request), nullptr);
    EXPECT_EQ(g_pXLSFrame, open);
}

TEST_F(FrameTest, ANewDocumentIsAnEmptyBookOfThreeSheets)
{
    Record record;
    g_FennikThreadAtom.errorCode = 1;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Xls("new.xls", 1, record.get(), true), 1);
    EXPECT_EQ(g_pXLSFrame->GetSheetCount(), 3);
    EXPECT_EQ(g_pXLSFrame->GetVisibleSheetCount(), 3);
    EXPECT_EQ(record->document->property.pageCount, 3);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls(), 1);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading_Xls_Hidden(), 1);
}

// A refused request at each step of the open, of a compound file and of the same workbook
// stream as the whole file (as the private variant saves a book).
TEST_F(FrameTest, AnEngineErrorDuringTheOpenLeavesNothingBehind)
{
    const std::string compound = MadeWorkbooks().Path("five.xls");
    const std::string bare = biff_testing::ScratchFolder() + "/five-bare.xls";
    biff_testing::WriteFile(bare, writer_testing::WorkbookStream(biff_testing::FileBytes(compound), 11));
    for (const std::string& path : {compound, bare}) {
        SCOPED_TRACE(path);
        Record record;
        ASSERT_EQ(Page(path, 2, record), 1);
        record.Release();
        DezizEvavido_Close_Xls();
        base_testing::FailureSweep sweep;
        sweep.prepare = [] {};
        sweep.operation = [&] {
            g_FennikThreadAtom.errorCode = 1;
            record->status = 1;
            // The painter's word of a page read: the sweep reads a completed run's as 0.
            if (DezizEvavido_GetPagePtr_Xls(path.c_str(), 2, record.get(), false) == 1 &&
                g_FennikThreadAtom.errorCode == 1) {
                g_FennikThreadAtom.errorCode = 0;
            }
        };
        sweep.check = [&] {
            if (g_pXLSFrame == nullptr) {
                EXPECT_EQ(record->page, nullptr);
            }
        };
        sweep.release = [&] {
            record.Release();
            DezizEvavido_Close_Xls();
        };
        // A spread of one request in 25 and those that once caught a fault; every request with
        // VORN_EVERY_CASE=WorkbookOpenRefusals. The bare stream's open differs only until the
        // reader has its stream: a sparser spread of it.
        sweep.stride = path == compound ? 25 : 100;
        sweep.sample = "WorkbookOpenRefusals";
        sweep.kept = {1, 21, 31, 71, 91};
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
        EXPECT_FALSE(LeaksFound());
    }
}

}  // namespace
