// Saving through request 262: the idle check, the event record, the status words and
// progress a save runs through, its result, and the book clips that follow the document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/print_and_save.h"
#include "engine_fixture.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {
namespace {

using base_testing::CheckedShell;

// What the document writer saw when it was called.
struct WriterLog {
    int result = 1;
    std::vector<std::string> paths;
    int32_t stateDuring = 0;
    int32_t progressTotal = 0;
    int32_t progressDone = 0;
    int32_t savePages[2] = {};
    uint8_t saveNow = 0;
    uint16_t options = 0;
};
WriterLog g_writer;
constexpr int kWriterCancelled = -1;
constexpr int kWriterStopped = -2;

int FakeWriter(const FennikSaveEvent* event)
{
    if (g_writer.result == kWriterCancelled) {
        // The UI cancels while the writer works.
        ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
    }
    if (g_writer.result == kWriterStopped) {
        // The writer runs out of something it cannot do without.
        TqTerminate();
    }
    g_writer.paths.emplace_back(event->path);
    g_writer.stateDuring = g_FennikThreadAtom.saveState;
    g_writer.progressTotal = g_FennikThreadAtom.progressTotal;
    g_writer.progressDone = g_FennikThreadAtom.progressDone;
    g_writer.savePages[0] = g_FennikThreadAtom.savePages[0];
    g_writer.savePages[1] = g_FennikThreadAtom.savePages[1];
    g_writer.saveNow = event->saveNow;
    g_writer.options = event->saveOptions;
    return g_writer.result;
}

// The workbook writer answers with the code it is given and counts its calls.
int g_workbookCode = 1;
int g_workbookCalls = 0;

int FakeWorkbookWriter(const FennikSaveEvent*)
{
    ++g_workbookCalls;
    return g_workbookCode;
}

class SaveTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_writer = WriterLog{};
        RegisterDocumentSave(FakeWriter);
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override
    {
        RegisterDocumentSave(nullptr);
        RegisterWorkbookSave(nullptr);
        EngineTest::TearDown();
    }
    void OpenWordDocument()
    {
        Open(WriteTestDocument("letter.doc", 3));
        RunTimer();
        // The word processor's reader would name the type; the test filter reads pages only.
        Tqcontext.config.documentType = 3;
    }
    int Save(const std::string& path, uint16_t options = 0)
    {
        FennikSaveRequest request{};
        request.requestCode = kEventSave;
        request.path = path.c_str();
        request.saveNow = 1;
        request.saveOptions = options;
        const int result = TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
        RunTimer();
        return result;
    }
    std::vector<Recorded> SaveResults()
    {
        std::vector<Recorded> saves;
        for (const Recorded& r : g_results) {
            if (r.request == kEventSave && r.type == 261) {
                saves.push_back(r);
            }
        }
        return saves;
    }
    std::string Clips(const std::string& arguments)
    {
        return CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + ENGINE_TESTS_DIR + "/save_clips_judge.py " +
                            arguments);
    }
};

TEST_F(SaveTest, ABusyViewerRefusesTheSaveAndLeavesTheQueue)
{
    // No document shown: the viewer is not idle.
    _tagBASEEVENTTYPE waiting{kEventRedraw, sizeof(_tagBASEEVENTTYPE), kRequestRedraw, 0, RecordResult};
    ASSERT_EQ(TqSetEvent(&waiting), 1);
    FennikSaveRequest request{};
    request.requestCode = kEventSave;
    request.path = "new.doc";
    EXPECT_EQ(setGUISaveEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), kGuiBusy);
    EXPECT_EQ(TqFindEvent(kEventRedraw), 1) << "the queue is untouched";
    EXPECT_EQ(TqFindEvent(kEventSave), 0);
    TqFlushEvent();
    EXPECT_TRUE(g_writer.paths.empty());
}

TEST_F(SaveTest, TheSaveEventCarriesExactlyItsRecord)
{
    OpenWordDocument();
    const std::string longest(kEnginePathLength - 1, 'p');
    FennikSaveRequest request{};
    request.requestCode = kEventSave;
    request.path = longest.c_str();
    request.saveNow = 7;
    request.saveOptions = 0xBEEF;
    ASSERT_EQ(setGUISaveEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), kGuiHandled);
    _tagBASEEVENTTYPE* event = TqGetEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->size, sizeof(FennikSaveEvent));
    const auto* save = reinterpret_cast<const FennikSaveEvent*>(event);
    EXPECT_EQ(std::string(save->path), longest);
    EXPECT_EQ(save->saveNow, 7);
    EXPECT_EQ(save->saveOptions, 0xBEEF);
    TqEventFreeEx(event);
    // A path that does not fit with its terminator queues nothing.
    const std::string tooLong(kEnginePathLength, 'p');
    request.path = tooLong.c_str();
    EXPECT_EQ(setGUISaveEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), kGuiNothingQueued);
    EXPECT_EQ(TqFindEvent(kEventSave), 0);
}

TEST_F(SaveTest, RunsThroughItsStatusWordsAndReportsTheWritersResult)
{
    OpenWordDocument();
    for (int written : {1, 0}) {
        g_results.clear();
        g_writer.result = written;
        ASSERT_EQ(Save(folder + "/saved.doc", 0x12), kGuiHandled);
        ASSERT_FALSE(g_writer.paths.empty());
        EXPECT_EQ(g_writer.stateDuring, kSaveStarted);
        EXPECT_EQ(g_writer.progressTotal, 100);
        EXPECT_EQ(g_writer.progressDone, 1);
        EXPECT_EQ(g_writer.savePages[0], 1);
        EXPECT_EQ(g_writer.savePages[1], 4) << "three pages and one";
        EXPECT_EQ(g_writer.saveNow, 1);
        EXPECT_EQ(g_writer.options, 0x12);
        EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
        EXPECT_EQ(g_FennikThreadAtom.progressTotal, 0) << "progress off after the save";
        const std::vector<Recorded> saves = SaveResults();
        ASSERT_EQ(saves.size(), 1U) << written;
        EXPECT_EQ(saves[0].detail, static_cast<uint32_t>(written));
    }
}

TEST_F(SaveTest, WithoutAWriterTheSaveFailsAndSaysSo)
{
    RegisterDocumentSave(nullptr);
    OpenWordDocument();
    Save(folder + "/saved.doc");
    const std::vector<Recorded> saves = SaveResults();
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_EQ(saves[0].detail, 0U);
}

TEST_F(SaveTest, AWorkbookSavesThroughTheWorkbookWriterAndKeepsItsCode)
{
    RegisterWorkbookSave(FakeWorkbookWriter);
    OpenWordDocument();
    // The workbook's code in the result record; the save result word keeps the codes the UI
    // tells apart (a sheet still unread 32, a target that cannot be written -17) and reads 0
    // for any other failure, such as a book without a writer.
    struct Case {
        int type;
        int code;
        int32_t kept;
    };
    for (const Case& c : {Case{10, 32, 32}, Case{19, -17, -17}, Case{10, -259, 0}, Case{10, 0, 0}, Case{10, 1, 1}}) {
        Tqcontext.config.documentType = c.type;
        g_results.clear();
        g_writer.paths.clear();
        g_workbookCalls = 0;
        g_workbookCode = c.code;
        ASSERT_EQ(Save(folder + "/saved.xls"), kGuiHandled);
        EXPECT_EQ(g_workbookCalls, 1) << c.code;
        EXPECT_TRUE(g_writer.paths.empty()) << "the word processor's writer is not asked";
        const std::vector<Recorded> saves = SaveResults();
        ASSERT_EQ(saves.size(), 1U) << c.code;
        EXPECT_EQ(saves[0].detail, static_cast<uint32_t>(c.code));
        EXPECT_EQ(g_FennikThreadAtom.saveResult, c.kept) << c.code;
        EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
    }
}

TEST_F(SaveTest, AWorkbookWithoutAWriterFailsToSave)
{
    OpenWordDocument();
    Tqcontext.config.documentType = 10;
    Save(folder + "/saved.xls");
    const std::vector<Recorded> saves = SaveResults();
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_EQ(saves[0].detail, 0U);
    EXPECT_EQ(g_FennikThreadAtom.saveResult, 0);
    EXPECT_TRUE(g_writer.paths.empty());
}

TEST_F(SaveTest, TheDocumentsClipsFollowItToTheNewPath)
{
    OpenWordDocument();
    const std::string old = Tqcontext.config.documentFileName;
    Clips("write kdwbookcliptemp.dat '" + old + "' first second");
    const std::string saved = folder + "/renamed.doc";
    Save(saved);
    EXPECT_EQ(Clips("read kdwbookclip.dat"), saved + "|first\n" + saved + "|second\n");
    EXPECT_EQ(Clips("read kdwbookcliptemp.dat"), "");
    EXPECT_EQ(std::string(Tqcontext.config.documentFileName), saved);
}

TEST_F(SaveTest, AFailedSaveMovesNoClip)
{
    OpenWordDocument();
    g_writer.result = 0;
    const std::string old = Tqcontext.config.documentFileName;
    Clips("write kdwbookcliptemp.dat '" + old + "' kept");
    Save(folder + "/renamed.doc");
    EXPECT_EQ(Clips("read kdwbookclip.dat"), "");
    EXPECT_EQ(Clips("read kdwbookcliptemp.dat"), old + "|kept\n");
}

TEST_F(SaveTest, ACancelledSaveReportsItsEndThroughTheCallback)
{
    OpenWordDocument();
    g_writer.result = kWriterCancelled;
    Save(folder + "/saved.doc");
    const std::vector<Recorded> saves = SaveResults();
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_EQ(saves[0].detail, 48U);
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
    // The viewer takes requests again.
    g_writer.result = 1;
    g_results.clear();
    EXPECT_EQ(Save(folder + "/saved.doc"), kGuiHandled);
    EXPECT_EQ(SaveResults().size(), 1U);
}

TEST_F(SaveTest, AnEngineStopDuringTheSaveReportsItsEnd)
{
    OpenWordDocument();
    g_writer.result = kWriterStopped;
    Save(folder + "/saved.doc");
    const std::vector<Recorded> saves = SaveResults();
    ASSERT_EQ(saves.size(), 1U) << "one end, from the completion callback";
    EXPECT_EQ(saves[0].detail, static_cast<uint32_t>(-1));
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
    EXPECT_EQ(g_FennikThreadAtom.progressTotal, 0) << "progress off after the stop";
}

}  // namespace
}  // namespace engine_testing
