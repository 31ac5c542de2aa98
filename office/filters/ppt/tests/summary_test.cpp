#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ppt/qbimporter.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"

using namespace ppt_test;

namespace {

class SummaryTest : public base_testing::EngineBase {
protected:
    std::unique_ptr<PptImportManager> Read(const SummaryPlan& summary, std::vector<Bytes> hyperlinkRecords = {},
                                           bool withStream = true)
    {
        PresentationPlan plan;
        if (!hyperlinkRecords.empty()) {
            plan.documentExtra = {Box(1033, hyperlinkRecords)};
        }
        const BuiltPresentation built = BuildPresentation(plan);
        std::vector<std::pair<std::string, Bytes>> streams{{"PowerPoint Document", built.document},
                                                           {"Current User", built.currentUser}};
        if (withStream) {
            streams.emplace_back("\005DocumentSummaryInformation", SummaryStream(summary));
        }
        auto m =
            std::make_unique<PptImportManager>(BString(WriteStreams(scratch.path() + "/s.ppt", streams).c_str()), 0);
        m->makePptRecList();
        EXPECT_EQ(m->readUserEditAtom(), 1);
        EXPECT_EQ(m->readDocAtom(), 1);
        EXPECT_EQ(m->SetDefaultProperty(), 1);
        result = m->ReadDocumentSummaryInformation();
        return m;
    }

    // A presentation whose summary stream holds these bytes, read up to its summary.
    std::unique_ptr<PptImportManager> ReadSummaryBytes(const Bytes& summary)
    {
        const BuiltPresentation built = BuildPresentation(PresentationPlan());
        const std::string path =
            WriteStreams(scratch.path() + "/raw.ppt", {{"PowerPoint Document", built.document},
                                                       {"Current User", built.currentUser},
                                                       {"\005DocumentSummaryInformation", summary}});
        auto m = std::make_unique<PptImportManager>(BString(path.c_str()), 0);
        m->makePptRecList();
        EXPECT_EQ(m->readUserEditAtom(), 1);
        EXPECT_EQ(m->readDocAtom(), 1);
        result = m->ReadDocumentSummaryInformation();
        return m;
    }

    base_testing::ScratchFolder scratch;
    int result = -1;
};

TEST_F(SummaryTest, FinalFlagAndHyperlinksPairedWithTheDocumentsRecords)
{
    auto m = Read(SummaryPlan(), {ExHyperlink(7)});
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m->IsMarkedFinal()) << "the name alone marks the document, whatever the value";
    ASSERT_EQ(m->GetHyperlinks().size(), 2u);
    const QbHyperlinkEntry& first = m->GetHyperlinks()[0];
    EXPECT_STREQ(first.aTarget.latin1(), "https://example.org/a");
    EXPECT_TRUE(first.aLocation.isEmpty());
    EXPECT_EQ(first.nValue[0], 1);
    EXPECT_EQ(first.nValue[3], 5);
    EXPECT_EQ(first.nPrivate1, -1);
    EXPECT_EQ(first.nId, 7u) << "the first link takes the first hyperlink record's id";
    EXPECT_EQ(m->GetHyperlinks()[1].nId, 0u) << "no record is left for the second";
    EXPECT_STREQ(m->GetHyperlinks()[1].aLocation.latin1(), "part");
    ASSERT_NE(m->FindHyperlink(7), nullptr);
    EXPECT_EQ(m->FindHyperlink(7), &first);
    EXPECT_EQ(m->FindHyperlink(8), nullptr);
}

TEST_F(SummaryTest, BrokenPropertySetsReadNothing)
{
    struct Row {
        const char* what;
        SummaryPlan plan;
        bool final;
        size_t links;
    };
    const Row rows[] = {
        {"byte order 0xFEFF", SummaryPlan{.byteOrder = 0xFEFF}, false, 0},
        {"three sections", SummaryPlan{.sectionsBefore = 2}, false, 0},
        {"two sections", SummaryPlan{.sectionsBefore = 1}, true, 2},
        {"thirteen values", SummaryPlan{.linkValues = 13}, true, 0},
        {"more values than links", SummaryPlan{.linkValues = 18}, true, 2},
        {"UTF-16 names", SummaryPlan{.unicode = true}, true, 2},
        {"no final flag", SummaryPlan{.markFinal = false}, false, 2},
    };
    for (const Row& row : rows) {
        auto m = Read(row.plan, {ExHyperlink(3), ExHyperlink(4)});
        EXPECT_EQ(result, 1) << row.what;
        EXPECT_EQ(m->IsMarkedFinal(), row.final) << row.what;
        EXPECT_EQ(m->GetHyperlinks().size(), row.links) << row.what;
        if (row.links == 2) {
            EXPECT_EQ(m->GetHyperlinks()[1].nId, 4u) << row.what;
        }
    }
}

TEST_F(SummaryTest, NoSummaryStream)
{
    auto m = Read(SummaryPlan(), {}, false);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(m->IsMarkedFinal());
    EXPECT_TRUE(m->GetHyperlinks().empty());
    EXPECT_EQ(m->ReadFontCollection(), 1) << "the document stream is the current one again";
}

TEST_F(SummaryTest, ClaimsPastTheStreamEndQuietly)
{
    // Every 4-byte word of the stream in turn set to 0x7FFFFFF0: counts, offsets, lengths.
    const Bytes good = SummaryStream(SummaryPlan());
    for (size_t at = 0; at + 4 <= good.size(); at += 4) {
        Bytes bad = good;
        bad[at] = 0xF0;
        bad[at + 1] = 0xFF;
        bad[at + 2] = 0xFF;
        bad[at + 3] = 0x7F;
        const auto m = ReadSummaryBytes(bad);
        EXPECT_EQ(result, 1) << at;
        EXPECT_LE(m->GetHyperlinks().size(), 2u) << at;
    }
}

// A property whose value is a vector of variants, each a vector of variants again, nested
// as deep as the stream allows: measuring it must not recurse once a level.
TEST_F(SummaryTest, VariantsNestedDeepAreRefused)
{
    Bytes summary;
    Put16(summary, 0xFFFE);
    Put16(summary, 0);
    Put32(summary, 0);
    summary.insert(summary.end(), 16, 0);
    Put32(summary, 1);
    summary.insert(summary.end(), 16, 0x11);
    Put32(summary, 48);
    constexpr uint32_t kLevels = 400000;
    Put32(summary, 16 + kLevels * 8);
    Put32(summary, 1);
    Put32(summary, 2);
    Put32(summary, 16);
    for (uint32_t i = 0; i < kLevels; ++i) {
        Put32(summary, 0x100C);
        Put32(summary, 1);
    }
    const auto m = ReadSummaryBytes(summary);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m->GetHyperlinks().empty());
}

}  // namespace
