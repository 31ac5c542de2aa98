// The word processor as the engine's filter: plain-text and word-processor files opened
// through the engine's own open, page counts and failures as the UI sees them.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/painter_link.h"
#include "ebase/tq_units.h"
#include "engine_fixture.h"
#include "rt/engine_context.h"
#include "text_draw_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/line.h"
#include "wordproc/word_filters.h"

extern "C" int B_GetPageCount();

namespace wordproc_testing {
namespace {

class WordFilters : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterWordDocumentFilters());
        ASSERT_TRUE(RegisterBackgroundPageLoad(1, LoadWordPagesInBackground));
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        EXPECT_EQ(s_pConv2TxtFilter, nullptr) << "closed with the engine's heap";
        EXPECT_EQ(s_pConv2Filter, nullptr);
    }
};

TEST_F(WordFilters, APlainTextFileOpensWithItsPages)
{
    const std::string path = folder + "/notes.txt";
    {
        std::ofstream out(path);
        for (int i = 0; i < 105; ++i) {
            out << "line " << i << "\n";
        }
    }
    ASSERT_EQ(Open(path), 1);
    RunTimer();
    EXPECT_EQ(engine_testing::ResultsOfType(kResultOpened).size(), 1u);
    EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpenFailed).empty());
    EXPECT_EQ(B_GetPageCount(), 3);
}

TEST_F(WordFilters, AWordFileNoImporterReadsFailsWithNotAValidFile)
{
    const std::string path = folder + "/letter.doc";
    std::ofstream(path) << "not a compound file";
    ASSERT_EQ(Open(path), 1);
    RunTimer();
    EXPECT_FALSE(engine_testing::ResultsOfType(kResultOpenFailed).empty());
    EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpened).empty());
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    EXPECT_EQ(s_pConv2Filter, nullptr) << "the failed document's filter went with it";
}

// A text longer than the first chunk (".dot" reads as plain text): the engine's background
// steps read the rest, and the page count the UI is told grows to the whole document's.
TEST_F(WordFilters, ALongWordFileReadsItsRestInTheBackground)
{
    const std::string path = folder + "/list.dot";
    {
        std::ofstream out(path);
        for (int i = 0; i < 1500; ++i) {
            out << "entry " << i << " of the list\n";
        }
    }
    ASSERT_EQ(Open(path), 1);
    RunTimer(5000);
    EXPECT_EQ(engine_testing::ResultsOfType(kResultOpened).size(), 1u);
    ASSERT_NE(s_pConv2Filter, nullptr);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading(), 1);
    EXPECT_GT(s_pConv2Filter->GetEditTotalPageNum(), 8) << "more than the first chunk's pages";
    EXPECT_EQ(B_GetPageCount(), s_pConv2Filter->GetEditTotalPageNum());
    const CLine* last = s_pConv2Filter->document()->getLastLine();
    ASSERT_NE(last, nullptr);
    std::string tail;
    for (int i = 0; i < last->getCharNum(); ++i) {
        tail.push_back(static_cast<char>(last->getCharSet(i)->code));
    }
    EXPECT_NE(tail.find("1499 of the list"), std::string::npos) << tail;
}

// The file gone after its first chunk: the background steps stop (no step reads it), and
// the document ends with the pages read.
TEST_F(WordFilters, AWordFileThatVanishesEndsWithThePagesRead)
{
    const std::string path = folder + "/gone.dot";
    {
        std::ofstream out(path);
        for (int i = 0; i < 1500; ++i) {
            out << "entry " << i << " of the list\n";
        }
    }
    ASSERT_EQ(Open(path), 1);
    for (int step = 0; step < 200 && engine_testing::ResultsOfType(kResultOpened).empty(); ++step) {
        RunTimer(1);
    }
    ASSERT_EQ(engine_testing::ResultsOfType(kResultOpened).size(), 1u);
    ASSERT_NE(s_pConv2Filter, nullptr);
    ASSERT_EQ(DezizEvavido_IsFinishedOnlyLoading(), 0);
    std::remove(path.c_str());
    EXPECT_LT(RunTimer(5000), 5000) << "the timer stops";
    EXPECT_EQ(DezizEvavido_IsFinishedOnlyLoading(), 0);
    EXPECT_EQ(B_GetPageCount(), s_pConv2Filter->GetEditTotalPageNum());
}

// A fixture's test run whole, as the runner runs it.
template <typename Fixture>
struct Whole : Fixture {
    void Play()
    {
        this->SetUp();
        if (!::testing::Test::HasFatalFailure()) {
            this->TestBody();
        }
        this->TearDown();
    }
};

struct OpensATextFile : WordFilters {
    void TestBody() override
    {
        std::ofstream(folder + "/notes.txt") << "line 1\nline 2\n";
        ASSERT_EQ(Open(folder + "/notes.txt"), 1);
        RunTimer();
        EXPECT_EQ(engine_testing::ResultsOfType(kResultOpened).size(), 1u);
    }
};

struct DrawsNothing : TextDrawing {
    void TestBody() override {}
};

// A test that sets the engine's screen (starting the engine as the UI does, or drawing pages)
// gives it back as it found it: the screen sizes the pictures a later test of the program
// decodes (a JPEG for a screen is decoded smaller than for none).
TEST(ScreenLeftAsFound, ByAnEngineStartedOnATextFileAndByPagesDrawn)
{
    struct Row {
        const char* what;
        void (*run)();
    };
    const Row rows[] = {
        {"an engine started on a text file", [] { Whole<OpensATextFile>().Play(); }},
        {"pages drawn", [] { Whole<DrawsNothing>().Play(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t before[2] = {getDeviceScreenWidth(1), getDeviceScreenHeight(1)};
        row.run();
        EXPECT_EQ(getDeviceScreenWidth(1), before[0]);
        EXPECT_EQ(getDeviceScreenHeight(1), before[1]);
    }
}

}  // namespace
}  // namespace wordproc_testing
