#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/sv_stream.h"
#include "ppt/qbimporter.h"
#include "ppt/qbpropread.h"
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

// A section of these properties (id, offset from the section's start) followed by the
// values' bytes, read by the section reader from memory.
struct SectionBytes {
    std::vector<std::pair<uint32_t, uint32_t>> properties;
    Bytes values;

    Bytes Stream() const
    {
        Bytes out;
        Put32(out, static_cast<uint32_t>(8 + properties.size() * 8 + values.size()));
        Put32(out, static_cast<uint32_t>(properties.size()));
        for (const auto& [id, offset] : properties) {
            Put32(out, id);
            Put32(out, offset);
        }
        out.insert(out.end(), values.begin(), values.end());
        return out;
    }
    uint32_t ValuesAt() const { return static_cast<uint32_t>(8 + properties.size() * 8); }
};

// The section reader's names are engine strings.
class SummarySectionTest : public base_testing::EngineBase {};

QbSection ReadSection(const Bytes& bytes)
{
    static constexpr uint8_t kFormat[kFormatIdSize] = {};
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    QbSection section(kFormat, &stream, 0);
    section.Read(stream);
    section.pStream = nullptr;
    return section;
}

// Values that share their bytes: a stream's worth of properties all pointing at one long
// list of strings. Measuring each of them walked the list once a property (20,000 of them
// over a list of 20,000 took minutes); the measures of one section together walk no more
// than the stream holds, so only the first few are measured.
TEST_F(SummarySectionTest, PropertiesSharingOneLongListAreMeasuredOnce)
{
    constexpr uint32_t kProperties = 20000;
    constexpr uint32_t kStrings = 20000;
    SectionBytes section;
    for (uint32_t i = 0; i < kProperties; ++i) {
        section.properties.emplace_back(2 + i, 8 + kProperties * 8);
    }
    Put32(section.values, kPropVector | kPropString8);
    Put32(section.values, kStrings);
    section.values.insert(section.values.end(), size_t{kStrings} * 4, 0);
    const QbSection read = ReadSection(section.Stream());
    EXPECT_GE(read.Entries().size(), 1u);
    EXPECT_LE(read.Entries().size(), 3u) << "a list shared by many properties is walked for the first few only";
    EXPECT_EQ(read.Entries()[0].nId, 2u);
    EXPECT_EQ(read.Entries()[0].nSize, 8u + kStrings * 4);
}

// Values laid one after another, as writers store them, are all measured however many
// there are, and the list stays sorted by id with the newest of a repeated id.
TEST_F(SummarySectionTest, ValuesOneAfterAnotherAreAllMeasured)
{
    constexpr uint32_t kProperties = 20000;
    SectionBytes section;
    for (uint32_t i = 0; i < kProperties; ++i) {
        // Ids falling, each value a vector of three strings of one byte; id 9 twice.
        const uint32_t id = i + 1 == kProperties ? 9 : kProperties + 10 - i;
        section.properties.emplace_back(id, 8 + kProperties * 8 + static_cast<uint32_t>(section.values.size()));
        Put32(section.values, kPropVector | kPropString8);
        Put32(section.values, 3);
        for (int s = 0; s < 3; ++s) {
            Put32(section.values, 1);
            Put8(section.values, 'a');
        }
    }
    section.properties[kProperties / 2].first = 9;
    const QbSection read = ReadSection(section.Stream());
    ASSERT_EQ(read.Entries().size(), kProperties - 1);
    for (size_t i = 1; i < read.Entries().size(); ++i) {
        ASSERT_LT(read.Entries()[i - 1].nId, read.Entries()[i].nId) << i;
        EXPECT_EQ(read.Entries()[i].nSize, 8u + 3 * 5) << i;
    }
    EXPECT_EQ(read.Entries()[0].nId, 9u);
    EXPECT_EQ(read.Entries()[0].nPos, section.ValuesAt() + (kProperties - 1) * 23) << "the newer of id 9";
}

// A dictionary of a stream's worth of names, each id new or repeated: each name costs one
// look-up (it cost a walk of every name before it: 100,000 names took 193 s under the
// sanitizers, 0.39 s by the index), a repeated id takes the newer name.
TEST_F(SummarySectionTest, ALongDictionaryReadsEachNameOnce)
{
    constexpr uint32_t kNames = 50000;
    SectionBytes section;
    section.properties.emplace_back(0, 16);
    Put32(section.values, kNames);
    for (uint32_t i = 0; i + 1 < kNames; ++i) {
        Put32(section.values, 100 + i);
        Put32(section.values, 2);
        Put8(section.values, 'a' + i % 26);
        Put8(section.values, 0);
    }
    Put32(section.values, 100);
    Put32(section.values, 2);
    Put8(section.values, '#');
    Put8(section.values, 0);
    const Bytes stream = section.Stream();
    SvMemoryStream memory(stream.data(), static_cast<uint32_t>(stream.size()));
    static constexpr uint8_t kFormat[kFormatIdSize] = {};
    QbSection read(kFormat, &memory, 0);
    read.Read(memory);
    ASSERT_EQ(read.Entries().size(), 1u);
    EXPECT_EQ(read.Entries()[0].nSize, 4u + kNames * 10) << "the whole dictionary is measured";
    QbDictionary dictionary;
    ASSERT_EQ(read.GetDictionary(dictionary), 1);
    EXPECT_EQ(dictionary.Count(), kNames - 1);
    EXPECT_EQ(dictionary.GetProperty(BString("#")), 100u) << "the repeated id takes the newer name";
    EXPECT_EQ(dictionary.GetProperty(BString("a")), 126u) << "the older name is gone";
}

}  // namespace
