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

const Bytes kUserDefined = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                            0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
const Bytes kOtherSection = Bytes(16, 0x42);

void PutName(Bytes& out, const std::string& name, bool wide)
{
    Put32(out, static_cast<uint32_t>((name.size() + 1) * (wide ? 2 : 1)));
    for (const char c : name) {
        (wide ? Put16 : Put8)(out, static_cast<uint8_t>(c));
    }
    (wide ? Put16 : Put8)(out, 0);
    while (!wide && out.size() % 4 != 0) {
        Put8(out, 0);
    }
}

void PutString16(Bytes& out, const std::string& text)
{
    Put32(out, 31u);
    Put32(out, static_cast<uint32_t>(text.size() + 1));
    for (const char c : text) {
        Put16(out, static_cast<uint8_t>(c));
    }
    Put16(out, 0);
    if ((text.size() + 1) % 2 != 0) {
        Put16(out, 0);
    }
}

struct Link {
    std::string address;
    std::string location;
};

struct SummarySpec {
    uint16_t byteOrder = 0xFFFE;
    bool unicode = false;
    bool markFinal = true;
    std::vector<Link> links{{"https://example.org/a", ""}, {"https://example.org/b", "part"}};
    int32_t linkValues = -1;      // the values count written; -1 six a link
    uint32_t sectionsBefore = 0;  // further sections before the user-defined one
};

// A property-set stream with one user-defined section: code page, dictionary, the final
// flag and the hyperlink table.
Bytes SummaryStream(const SummarySpec& spec)
{
    std::vector<std::pair<uint32_t, Bytes>> values;
    Bytes codePage;
    Put32(codePage, 2);
    Put16(codePage, spec.unicode ? 1200 : 1252);
    Put16(codePage, 0);
    values.emplace_back(1, codePage);
    Bytes dictionary;
    std::vector<std::pair<uint32_t, std::string>> names{{2, "_PID_HLINKS"}};
    if (spec.markFinal) {
        names.emplace_back(3, "_MarkAsFinal");
    }
    Put32(dictionary, static_cast<uint32_t>(names.size()));
    for (const auto& [id, name] : names) {
        Put32(dictionary, id);
        PutName(dictionary, name, spec.unicode);
    }
    values.emplace_back(0, dictionary);
    Bytes links;
    Put32(links, 65u);
    Bytes blob;
    const uint32_t count =
        spec.linkValues >= 0 ? static_cast<uint32_t>(spec.linkValues) : static_cast<uint32_t>(spec.links.size() * 6);
    Put32(blob, count);
    for (size_t i = 0; i < spec.links.size(); ++i) {
        for (const int32_t value : {int32_t(i + 1), 0, 1, 5}) {
            Put32(blob, 3);
            Put32(blob, static_cast<uint32_t>(value));
        }
        PutString16(blob, spec.links[i].address);
        PutString16(blob, spec.links[i].location);
    }
    Put32(links, static_cast<uint32_t>(blob.size()));
    links.insert(links.end(), blob.begin(), blob.end());
    values.emplace_back(2, links);
    if (spec.markFinal) {
        Bytes flag;
        Put32(flag, 11);
        Put32(flag, 0);
        values.emplace_back(3, flag);
    }
    Bytes section;
    const uint32_t head = 8 + static_cast<uint32_t>(values.size()) * 8;
    uint32_t at = head;
    Bytes list;
    Bytes data;
    for (const auto& [id, value] : values) {
        Put32(list, id);
        Put32(list, at);
        data.insert(data.end(), value.begin(), value.end());
        at += static_cast<uint32_t>(value.size());
    }
    Put32(section, head + static_cast<uint32_t>(data.size()));
    Put32(section, static_cast<uint32_t>(values.size()));
    section.insert(section.end(), list.begin(), list.end());
    section.insert(section.end(), data.begin(), data.end());

    Bytes stream;
    Put16(stream, spec.byteOrder);
    Put16(stream, 0);
    Put16(stream, 0x0A00);
    Put16(stream, 2);
    stream.resize(stream.size() + 16, 0);
    const uint32_t sections = spec.sectionsBefore + 1;
    Put32(stream, sections);
    const uint32_t first = 28 + sections * 20;
    Bytes empty;
    Put32(empty, 8);
    Put32(empty, 0);
    for (uint32_t i = 0; i < spec.sectionsBefore; ++i) {
        stream.insert(stream.end(), kOtherSection.begin(), kOtherSection.end());
        Put32(stream, first + i * 8);
    }
    stream.insert(stream.end(), kUserDefined.begin(), kUserDefined.end());
    Put32(stream, first + spec.sectionsBefore * 8);
    for (uint32_t i = 0; i < spec.sectionsBefore; ++i) {
        stream.insert(stream.end(), empty.begin(), empty.end());
    }
    stream.insert(stream.end(), section.begin(), section.end());
    return stream;
}

Bytes ExHyperlink(uint32_t id)
{
    Bytes atom;
    Put32(atom, id);
    return Box(4055, {Atom(4051, atom)});
}

class SummaryTest : public base_testing::EngineBase {
protected:
    std::unique_ptr<PptImportManager> Read(const SummarySpec& summary, std::vector<Bytes> hyperlinkRecords = {},
                                           bool withStream = true)
    {
        PresentationSpec spec;
        if (!hyperlinkRecords.empty()) {
            spec.documentExtra = {Box(1033, hyperlinkRecords)};
        }
        const BuiltPresentation built = BuildPresentation(spec);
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

    base_testing::ScratchFolder scratch;
    int result = -1;
};

TEST_F(SummaryTest, FinalFlagAndHyperlinksPairedWithTheDocumentsRecords)
{
    auto m = Read(SummarySpec(), {ExHyperlink(7)});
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
        SummarySpec spec;
        bool final;
        size_t links;
    };
    const Row rows[] = {
        {"byte order 0xFEFF", SummarySpec{.byteOrder = 0xFEFF}, false, 0},
        {"three sections", SummarySpec{.sectionsBefore = 2}, false, 0},
        {"two sections", SummarySpec{.sectionsBefore = 1}, true, 2},
        {"thirteen values", SummarySpec{.linkValues = 13}, true, 0},
        {"more values than links", SummarySpec{.linkValues = 18}, true, 2},
        {"UTF-16 names", SummarySpec{.unicode = true}, true, 2},
        {"no final flag", SummarySpec{.markFinal = false}, false, 2},
    };
    for (const Row& row : rows) {
        auto m = Read(row.spec, {ExHyperlink(3), ExHyperlink(4)});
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
    auto m = Read(SummarySpec(), {}, false);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(m->IsMarkedFinal());
    EXPECT_TRUE(m->GetHyperlinks().empty());
    EXPECT_EQ(m->ReadFontCollection(), 1) << "the document stream is the current one again";
}

TEST_F(SummaryTest, ClaimsPastTheStreamEndQuietly)
{
    // Every 4-byte word of the stream in turn set to 0x7FFFFFF0: counts, offsets, lengths.
    const Bytes good = SummaryStream(SummarySpec());
    PresentationSpec spec;
    const BuiltPresentation built = BuildPresentation(spec);
    for (size_t at = 0; at + 4 <= good.size(); at += 4) {
        Bytes bad = good;
        bad[at] = 0xF0;
        bad[at + 1] = 0xFF;
        bad[at + 2] = 0xFF;
        bad[at + 3] = 0x7F;
        const std::string path = WriteStreams(scratch.path() + "/bad.ppt", {{"PowerPoint Document", built.document},
                                                                            {"Current User", built.currentUser},
                                                                            {"\005DocumentSummaryInformation", bad}});
        PptImportManager m(BString(path.c_str()), 0);
        m.makePptRecList();
        ASSERT_EQ(m.readUserEditAtom(), 1);
        ASSERT_EQ(m.readDocAtom(), 1);
        EXPECT_EQ(m.ReadDocumentSummaryInformation(), 1) << at;
        EXPECT_LE(m.GetHyperlinks().size(), 2u) << at;
    }
}

}  // namespace
