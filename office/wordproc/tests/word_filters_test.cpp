// The word processor as the engine's filter: plain-text and word-processor files opened
// through the engine's own open, page counts and failures as the UI sees them.
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/filter_face.h"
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

}  // namespace
}  // namespace wordproc_testing
