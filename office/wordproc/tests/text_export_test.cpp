// The plain-text save: its bytes, objects at their anchors, and a target that a failed
// save never touches; LibreOffice reads the file back as UTF-16 text.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "base_fixture.h"
#include "engine_fiber.h"
#include "page_break_judge.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "object_text_fixture.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_testing {
namespace {

std::string Bytes(const std::vector<int>& values)
{
    std::string bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// The UTF-16LE bytes of a text after the byte order mark.
std::string Exported(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class TextExport : public ObjectText {
protected:
    int Save() { return doc->doExportText(BString::fromLatin1(target().c_str())); }
    std::string target() const { return folder.path() + "/doc.txt"; }
    bool TemporaryLeft() const { return access((target() + ".qbk").c_str(), F_OK) == 0; }

    base_testing::ScratchFolder folder;
};

// Paragraph marks and soft breaks are CR LF; every other code one UTF-16LE unit, a long
// paragraph through several buffer writes included.
TEST_F(TextExport, WritesTheTextAsUtf16WithItsByteOrderMark)
{
    const std::u16string longText(700, u'\u4E00');
    struct Case {
        const char* name;
        std::vector<std::u16string> paragraphs;
        std::string bytes;
    } cases[] = {
        {"two one-letter paragraphs",
         {u"a", u"b"},
         Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x0A, 0x00})},
        {"a soft line break", {u"a\u000Bb"}, Exported(u"a\r\nb\r\n")},
        {"wide codes", {u"\u00E9\u20AC"}, Exported(u"\u00E9\u20AC\r\n")},
        {"a paragraph longer than the buffer", {longText, u"z"}, Exported(longText + u"\r\nz\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.paragraphs);
        ASSERT_EQ(Save(), 1);
        EXPECT_EQ(folder.Read("doc.txt"), c.bytes);
        EXPECT_FALSE(TemporaryLeft());
    }
}

// Typed through the caret, paragraph marks and all: the same bytes.
TEST_F(TextExport, ATypedDocumentExportsWhatWasTyped)
{
    Start({u""});
    Type(u"a\rb");
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(folder.Read("doc.txt"),
              Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x0A, 0x00}));
}

TEST_F(TextExport, AnEmptyDocumentIsItsByteOrderMarkAlone)
{
    Start({});
    ASSERT_EQ(doc->getFirstLine(), nullptr);
    folder.Write("doc.txt", "old bytes");
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(folder.Read("doc.txt"), "\xFF\xFE");
    EXPECT_EQ(doc->WriteText(nullptr, nullptr), 0) << "no line";
}

// A text box's text and the table's cells stand at their anchors; a shape and each picture,
// in the line or floating, are one space.
TEST_F(TextExport, ObjectsStandAtTheirAnchors)
{
    WithObjects();
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(folder.Read("doc.txt"), Exported(u"xin\r\nbox\r\nA1\r\nB1\r\nA2\r\nB2\r\ny z u v\r\n"));
}

// A temporary that cannot be made fails with -16 and leaves the target alone.
TEST_F(TextExport, ATemporaryThatCannotBeOpenedKeepsTheTarget)
{
    Start({u"new"});
    folder.Write("doc.txt", "old bytes");
    ASSERT_EQ(mkdir((target() + ".qbk").c_str(), 0700), 0);
    doc->resultCode = 1;
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(doc->resultCode, -16);
    EXPECT_EQ(folder.Read("doc.txt"), "old bytes");
    EXPECT_EQ(doc->exportFile, nullptr);
    rmdir((target() + ".qbk").c_str());
}

// A target the temporary cannot be renamed onto (an empty folder here) is not removed
// first: the save fails and the target stays.
TEST_F(TextExport, ARenameThatFailsRemovesNothing)
{
    Start({u"new"});
    ASSERT_EQ(mkdir(target().c_str(), 0700), 0);
    EXPECT_EQ(Save(), 0);
    struct stat info {};
    ASSERT_EQ(stat(target().c_str(), &info), 0) << "the target was removed";
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(TemporaryLeft());
    rmdir(target().c_str());
}

// Any file call that fails (the open, each write of the text, of a text box's or a cell's
// text, the sync of the written file, the rename onto the target) fails the save, keeps the
// old target byte for byte and leaves no temporary; only the folder's sync after the rename
// comes too late to undo it. Once no call fails the save writes the whole text.
TEST_F(TextExport, AFailedFileCallAtEachStepKeepsTheOldTarget)
{
    WithObjects();
    // Several buffer writes in the body as well.
    AddParagraph(std::u16string(600, u'w'), att);
    Arrange();
    ASSERT_EQ(Save(), 1);
    const std::string whole = folder.Read("doc.txt");
    for (const porting::FileCall call :
         {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Sync, porting::FileCall::Rename}) {
        int failures = 0;
        int saved = 0;
        for (long n = 1; n < 100; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " number " << n);
            folder.Write("doc.txt", "old bytes");
            porting::FailFileCall(call, n);
            const int result = Save();
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_FALSE(TemporaryLeft());
            EXPECT_EQ(doc->exportFile, nullptr);
            if (!failed) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(folder.Read("doc.txt"), whole);
                break;
            }
            ++failures;
            saved += result;
            // Only the folder's sync after the rename may fail a save that took place.
            EXPECT_EQ(folder.Read("doc.txt"), result == 1 ? whole : "old bytes");
        }
        EXPECT_GT(failures, 0);
        EXPECT_EQ(saved, call == porting::FileCall::Sync ? 1 : 0) << "a failed call was reported as written";
        if (call == porting::FileCall::Write) {
            EXPECT_GE(failures, 9) << "the mark, the body's, the box's and each cell's writes";
        }
        if (call == porting::FileCall::Rename) {
            EXPECT_EQ(failures, 1) << "one rename, nothing removed before it";
        }
    }
}

// An engine error where the export yields (after the progress steps, at each line) closes and
// removes the temporary, sets the save state and goes on outwards; the old target stays byte
// for byte. Once the error comes too late the whole text is written.
TEST_F(TextExport, AnEngineErrorAtEachYieldKeepsTheOldTarget)
{
    WithObjects();
    AddParagraph(u"second", att);
    Arrange();
    ASSERT_EQ(Save(), 1);
    const std::string whole = folder.Read("doc.txt");
    int stops = 0;
    for (int turns = 1; turns < 50; ++turns) {
        SCOPED_TRACE(testing::Message() << "stopped after " << turns << " turns");
        folder.Write("doc.txt", "old bytes");
        g_FennikThreadAtom.saveState = 0;
        int result = -1;
        TqThreadErrType caught = kTqThreadErrStop;
        bool stopped = false;
        {
            EngineFiber fiber([&] {
                FennikPMTTry(
                    Tqcontext, [&] { result = Save(); }, [&](FennikPMTTryHelper& frame) { caught = frame.errorType; });
            });
            ASSERT_TRUE(fiber.started());
            for (int t = 0; t < turns && fiber.turn(); ++t) {
            }
            stopped = fiber.running();
            fiber.stop(kTqThreadErrCancel);
        }
        EXPECT_FALSE(TemporaryLeft());
        EXPECT_EQ(doc->exportFile, nullptr);
        if (!stopped) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(folder.Read("doc.txt"), whole);
            break;
        }
        ++stops;
        EXPECT_EQ(result, -1) << "no result: the error went on";
        EXPECT_EQ(caught, kTqThreadErrCancel);
        EXPECT_EQ(g_FennikThreadAtom.saveState, FennikDoc::kSaveEnded);
        EXPECT_EQ(folder.Read("doc.txt"), "old bytes");
    }
    EXPECT_GE(stops, 4) << "the progress steps, the body's lines and the objects' lines";
}

// Each heap request of the save refused in turn, answered with null and unwound by the
// engine: the old target stays byte for byte unless the whole text was written, and no
// temporary or open file is left.
TEST_F(TextExport, ARefusedAllocationAtEachStepKeepsTheOldTarget)
{
    WithObjects();
    Arrange();
    ASSERT_EQ(Save(), 1);
    const std::string whole = folder.Read("doc.txt");
    int result = -1;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        folder.Write("doc.txt", "old bytes");
        result = -1;
    };
    sweep.operation = [&] { result = Save(); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_FALSE(TemporaryLeft());
        EXPECT_EQ(doc->exportFile, nullptr);
        EXPECT_EQ(folder.Read("doc.txt"), result == 1 ? whole : "old bytes");
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// LibreOffice's UTF-16 text import of the file (found by its byte order mark) gives back the
// document's paragraphs through pdftotext, the text box's and the cells' where they are
// anchored.
class TextExportJudge : public TextExport {};

TEST_F(TextExportJudge, LibreOfficeReadsTheParagraphsBack)
{
    WithObjects();
    AddParagraph(u"Second one", att);
    AddParagraph(u"Zeile drei \u00FC", att);
    Arrange();
    ASSERT_EQ(Save(), 1);
    const std::string pdf = ConvertToPdf(target(), folder.path(), "Text (encoded):UNICODE,CRLF,,");
    ASSERT_FALSE(pdf.empty()) << "soffice did not convert the file";
    const std::string text = PdfText(pdf);
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string row = text.substr(at, end - at);
        while (!row.empty() && (row.back() == ' ' || row.back() == '\f')) {
            row.pop_back();
        }
        while (!row.empty() && (row.front() == ' ' || row.front() == '\f')) {
            row.erase(row.begin());
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
        at = end + 1;
    }
    const std::vector<std::string> want = {
        "xin", "box", "A1", "B1", "A2", "B2", "y z u v", "Second one", "Zeile drei \xC3\xBC"};
    EXPECT_EQ(rows, want) << text;
}

}  // namespace
}  // namespace wordproc_testing
