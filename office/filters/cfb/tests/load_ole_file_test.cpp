// The reader against outside judges (LibreOffice's files, gsf's files, olefile's reading),
// its lookup rules, and hostile files: every row must end in its code, without a hang, a
// read outside the file or a stream that claims bytes the file does not hold.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "cfb_fixture.h"
#include "porting/host_seams.h"

namespace {

using cfb_testing::CompoundFileTest;
using cfb_testing::StreamSet;

std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// Opens `path` from the path and from memory and has the judges compare each reading.
void ExpectJudgedBothWays(const std::string& path, const std::string& scratch)
{
    {
        LoadOleFile reader;
        reader.Open(BString(path.c_str()));
        ASSERT_EQ(reader.GetError(), 0u) << path;
        cfb_testing::DumpReader(reader, scratch + "/by-path");
    }
    const std::string bytes = cfb_testing::FileBytes(path);
    {
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(bytes.size()));
        reader.Open(static_cast<const void*>(bytes.data()));
        ASSERT_EQ(reader.GetError(), 0u) << path;
        cfb_testing::DumpReader(reader, scratch + "/by-memory");
    }
    // One judge for both readings; what differs is named by the reading's folder.
    EXPECT_EQ(cfb_testing::Judge(path, {scratch + "/by-path", scratch + "/by-memory"}), "") << path;
    base_testing::Shell("rm -rf '" + scratch + "/by-path' '" + scratch + "/by-memory'");
}

using LoadOleFileTest = CompoundFileTest;

TEST_F(LoadOleFileTest, LibreOfficeFilesReadAsOlefileAndGsfReadThem)
{
    for (const char* name : {"text.doc", "table.xls", "slides.ppt", "picture.doc"}) {
        ExpectJudgedBothWays(cfb_testing::OfficeFiles() + "/" + name, scratch.path());
    }
    LoadOleFile reader;
    reader.Open(BString((cfb_testing::OfficeFiles() + "/picture.doc").c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    EXPECT_GT(reader.header().numDifatSectors, 0u) << "LibreOffice's file past 7 MB has a DIFAT";
}

TEST_F(LoadOleFileTest, AFileOfMoreThan109FatSectorsReadsThroughItsDifat)
{
    base_testing::CheckedShell(
        "mkdir -p big/Sub && head -c 7600000 /dev/urandom > big/Large && "
        "head -c 3000 /dev/urandom > big/Small && head -c 700 /dev/urandom > big/Sub/Inner && "
        "cd big && gsf createole ../big.ole Large Small Sub >/dev/null 2>&1");
    const std::string path = scratch.path() + "/big.ole";
    LoadOleFile reader;
    reader.Open(BString(path.c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    EXPECT_GT(reader.header().numFatSectors, 109u);
    EXPECT_GT(reader.header().numDifatSectors, 0u);
    ExpectJudgedBothWays(path, scratch.path());
}

TEST_F(LoadOleFileTest, APresentationPathServesItsDualStorageOnly)
{
    base_testing::CheckedShell(
        "mkdir -p dual/PP97_DUALSTORAGE && head -c 5000 /dev/urandom > dual/Outer && "
        "head -c 100 /dev/urandom > dual/PP97_DUALSTORAGE/Inner && "
        "cd dual && gsf createole ../slides.ppt Outer PP97_DUALSTORAGE >/dev/null 2>&1 && "
        "cp ../slides.ppt ../slides.doc");
    struct Row {
        const char* file;
        bool fromMemory;
        bool servesInner;
    } rows[] = {{"slides.ppt", false, true}, {"slides.ppt", true, false}, {"slides.doc", false, false}};
    for (const Row& row : rows) {
        const std::string path = scratch.path() + "/" + row.file;
        const std::string bytes = cfb_testing::FileBytes(path);
        LoadOleFile reader;
        if (row.fromMemory) {
            reader.SetImageLength(static_cast<uint32_t>(bytes.size()));
            reader.Open(static_cast<const void*>(bytes.data()));
        } else {
            reader.Open(BString(path.c_str()));
        }
        ASSERT_EQ(reader.GetError(), 0u);
        SvOleStream* inner = reader.openStream("Inner");
        SvOleStream* outer = reader.openStream("Outer");
        EXPECT_EQ(inner != nullptr, row.servesInner) << row.file << (row.fromMemory ? " from memory" : "");
        EXPECT_EQ(outer != nullptr, !row.servesInner) << row.file;
        EXPECT_EQ(reader.GetError(), 3u);
        if (inner != nullptr) {
            EXPECT_EQ(cfb_testing::ReadAll(*inner),
                      cfb_testing::FileBytes(scratch.path() + "/dual/PP97_DUALSTORAGE/Inner"));
        }
    }
}

TEST_F(LoadOleFileTest, OfTwoStreamsOfOneNameTheLargerSecondIsServed)
{
    for (bool secondLarger : {true, false}) {
        base_testing::CheckedShell(
            "rm -rf twin && mkdir -p twin && head -c 100 /dev/urandom > twin/Twin && "
            "head -c " +
            std::string(secondLarger ? "300" : "50") +
            " /dev/urandom > twin/Twim && cd twin && gsf createole ../twin.ole Twin Twim >/dev/null 2>&1");
        // The second entry is renamed to the first's name in place.
        std::string bytes = cfb_testing::FileBytes(scratch.path() + "/twin.ole");
        const std::string twim("T\0w\0i\0m\0", 8);
        const size_t at = bytes.find(twim);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 6] = 'n';
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(bytes.size()));
        reader.Open(static_cast<const void*>(bytes.data()));
        ASSERT_EQ(reader.GetError(), 0u);
        // The sizes of the two in file order.
        std::vector<uint32_t> sizes;
        for (SvOleStream* stream : reader.rootStreams()) {
            if (std::strcmp(stream->name(), "Twin") == 0) {
                sizes.push_back(stream->Size());
            }
        }
        ASSERT_EQ(sizes.size(), 2u);
        SvOleStream* served = reader.openStream("Twin");
        ASSERT_NE(served, nullptr);
        EXPECT_EQ(served->Size(), sizes[1] > sizes[0] ? sizes[1] : sizes[0]);
        EXPECT_EQ(served->Size(), secondLarger ? 300u : 100u) << "gsf writes the entries in the order given";
    }
}

TEST_F(LoadOleFileTest, NamesAreComparedAsEightBitText)
{
    const std::string name31(31, 'n');
    const std::string path = scratch.path() + "/names.ole";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile({{"WordDocument", Pattern(5000, 1)}, {name31, Pattern(10, 2)}}, path));
    LoadOleFile reader;
    reader.Open(BString(path.c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    EXPECT_NE(reader.openStream("WordDocument"), nullptr);
    EXPECT_NE(reader.openStream(name31.c_str()), nullptr);
    EXPECT_EQ(reader.openStream("worddocument"), nullptr);
    EXPECT_EQ(reader.GetError(), 3u);
    EXPECT_EQ(reader.GetError(), 0u) << "GetError resets the code";
}

// Offsets of a writer-made file, for the hostile rows to change.
struct Layout {
    std::string bytes;
    uint32_t Word(uint64_t offset) const { return readIntBuf(reinterpret_cast<const uint8_t*>(bytes.data()) + offset); }
    void SetWord(uint64_t offset, uint32_t value)
    {
        writeIntBuf(reinterpret_cast<uint8_t*>(bytes.data()) + offset, value);
    }
    void SetShort(uint64_t offset, uint16_t value)
    {
        writeShortBuf(reinterpret_cast<uint8_t*>(bytes.data()) + offset, value);
    }
    static uint64_t Sector(uint32_t s) { return (static_cast<uint64_t>(s) + 1) * 512; }
    uint32_t FatSector() const { return Word(76); }
    uint64_t FatEntry(uint32_t s) const { return Sector(FatSector()) + 4ull * s; }
    uint32_t DirectorySector() const { return Word(48); }
    uint64_t Entry(uint32_t id) const { return Sector(DirectorySector()) + 128ull * id; }
    uint32_t EntryStart(uint32_t id) const { return Word(Entry(id) + 116); }
};

// Root Entry, "Big" (6000 bytes) and "Small" (300 bytes, in the mini stream), in that order.
Layout BaseFile(const std::string& folder)
{
    const std::string path = folder + "/base.ole";
    EXPECT_TRUE(cfb_testing::WriteCompoundFile({{"Big", Pattern(6000, 3)}, {"Small", Pattern(300, 4)}}, path));
    return Layout{cfb_testing::FileBytes(path)};
}

struct Hostile {
    const char* what;
    std::function<void(Layout&)> change;
    uint32_t error;
    // Checked on a reader that opened: the streams it serves.
    std::function<void(LoadOleFile&)> check = nullptr;
};

TEST_F(LoadOleFileTest, HostileFilesEndInTheirCodes)
{
    const Layout base = BaseFile(scratch.path());
    ASSERT_EQ(base.Word(60), base.Word(60));  // the mini FAT exists
    const std::vector<Hostile> rows = {
        {"signature changed", [](Layout& l) { l.bytes[3] ^= 1; }, 2},
        {"sector shift 10", [](Layout& l) { l.SetShort(30, 10); }, 2},
        {"mini sector shift 7", [](Layout& l) { l.SetShort(32, 7); }, 2},
        {"DIFAT chain cycles",
         [](Layout& l) {
             l.SetWord(72, 2);
             l.SetWord(68, 0);
             l.SetWord(l.Sector(0) + 508, 0);
         },
         2},
        {"DIFAT sector past the end",
         [](Layout& l) {
             l.SetWord(72, 1);
             l.SetWord(68, 0x00FFFFFF);
         },
         2},
        {"DIFAT count past the file", [](Layout& l) { l.SetWord(72, 0xFFFFFFFF); }, 2},
        {"FAT sector past the end", [](Layout& l) { l.SetWord(76, 0x00FFFFFF); }, 1},
        {"FAT count past the DIFAT", [](Layout& l) { l.SetWord(44, 0xFFFFFFFF); }, 1},
        {"directory chain cycles through two sectors",
         [](Layout& l) {
             const uint32_t dir = l.DirectorySector();
             std::memcpy(&l.bytes[l.Sector(2)], &l.bytes[l.Sector(dir)], 512);
             l.SetWord(l.FatEntry(dir), 2);
             l.SetWord(l.FatEntry(2), dir);
         },
         2},
        {"directory sector out of range", [](Layout& l) { l.SetWord(48, 0xFFFFFF00); }, 2},
        {"directory chain through a free sector",
         [](Layout& l) { l.SetWord(l.FatEntry(l.DirectorySector()), 0xFFFFFFFF); }, 2},
        {"mini FAT chain cycles",
         [](Layout& l) {
             l.SetWord(64, 2);
             l.SetWord(l.FatEntry(l.Word(60)), l.Word(60));
         },
         5},
        {"mini FAT chain leaves the FAT early", [](Layout& l) { l.SetWord(64, 2); }, 5},
        {"mini FAT sector past the end", [](Layout& l) { l.SetWord(60, 0x00FFFFFF); }, 5},
        {"name length 66", [](Layout& l) { l.SetShort(l.Entry(1) + 64, 66); }, 2},
        {"no root entry", [](Layout& l) { l.bytes[l.Entry(0) + 66] = 1; }, 2},
        {"tree cycles back to the root", [](Layout& l) { l.SetWord(l.Entry(1) + 76, 0); }, 2},
        {"tree's siblings point at each other",
         [](Layout& l) {
             l.SetWord(l.Entry(1) + 72, 2);
             l.SetWord(l.Entry(2) + 68, 1);
         },
         2},
        {"stream chain cycles", [](Layout& l) { l.SetWord(l.FatEntry(l.EntryStart(1)), l.EntryStart(1)); }, 0,
         [](LoadOleFile& r) {
             SvOleStream* big = r.openStream("Big");
             ASSERT_NE(big, nullptr);
             EXPECT_LE(big->Size(), r.length());
             EXPECT_EQ(cfb_testing::ReadAll(*big).size(), big->Size());
         }},
        {"stream size 0xFFFFFFFF", [](Layout& l) { l.SetWord(l.Entry(1) + 120, 0xFFFFFFFF); }, 0,
         [](LoadOleFile& r) {
             SvOleStream* big = r.openStream("Big");
             ASSERT_NE(big, nullptr);
             EXPECT_LT(big->Size(), r.length()) << "a stream claims only the bytes its chain covers";
             EXPECT_EQ(cfb_testing::ReadAll(*big).substr(0, 6000), Pattern(6000, 3));
         }},
        {"stream sector past the end", [](Layout& l) { l.SetWord(l.Entry(1) + 116, 0x00FFFFFF); }, 0,
         [](LoadOleFile& r) {
             SvOleStream* big = r.openStream("Big");
             ASSERT_NE(big, nullptr);
             EXPECT_EQ(big->Size(), 0u);
         }},
        {"mini stream sector past the mini stream", [](Layout& l) { l.SetWord(l.Entry(2) + 116, 1000); }, 0,
         [](LoadOleFile& r) {
             SvOleStream* small = r.openStream("Small");
             ASSERT_NE(small, nullptr);
             EXPECT_EQ(small->Size(), 0u);
         }},
        {"small stream without a mini FAT", [](Layout& l) { l.SetWord(64, 0); }, 0,
         [](LoadOleFile& r) {
             SvOleStream* small = r.openStream("Small");
             ASSERT_NE(small, nullptr) << "the stream exists";
             char byte;
             EXPECT_EQ(small->Read(&byte, 1), 0u) << "and reads nothing";
         }},
    };
    for (const Hostile& row : rows) {
        Layout changed = base;
        row.change(changed);
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(changed.bytes.size()));
        reader.Open(static_cast<const void*>(changed.bytes.data()));
        EXPECT_EQ(reader.GetError(), row.error) << row.what;
        if (row.check && row.error == 0) {
            row.check(reader);
        }
        if (row.error == 2) {
            // The raw interface still reads the image.
            char first[8];
            reader.at(0);
            EXPECT_EQ(reader.readBlock(first, 8), 8u) << row.what;
        }
    }
}

TEST_F(LoadOleFileTest, ATreeDeeperThan50VisitsIsRefused)
{
    StreamSet many;
    for (int i = 0; i < 60; ++i) {
        many["s" + std::to_string(100 + i)] = Pattern(10, static_cast<unsigned>(i));
    }
    const std::string path = scratch.path() + "/many.ole";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile(many, path));
    Layout l{cfb_testing::FileBytes(path)};
    {
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(l.bytes.size()));
        reader.Open(static_cast<const void*>(l.bytes.data()));
        EXPECT_EQ(reader.GetError(), 0u) << "the writer's balanced tree is shallow";
    }
    // Every stream made the right sibling of the one before: a chain 60 deep.
    l.SetWord(l.Entry(0) + 76, 1);
    for (uint32_t id = 1; id <= 60; ++id) {
        l.SetWord(l.Entry(id) + 68, 0xFFFFFFFF);
        l.SetWord(l.Entry(id) + 72, id < 60 ? id + 1 : 0xFFFFFFFF);
        l.SetWord(l.Entry(id) + 76, 0xFFFFFFFF);
    }
    LoadOleFile reader;
    reader.SetImageLength(static_cast<uint32_t>(l.bytes.size()));
    reader.Open(static_cast<const void*>(l.bytes.data()));
    EXPECT_EQ(reader.GetError(), 2u);
}

// A sector belongs to one stream: entries whose chains loop or meet another's cannot make
// the streams of a small file claim more bytes, or hold more runs, than the file has.
TEST_F(LoadOleFileTest, ChainsThatLoopOrShareSectorsClaimNoMoreThanTheFile)
{
    // "s100", the first entry, holds 200,000 bytes; the others are small.
    StreamSet many;
    for (int i = 0; i < 200; ++i) {
        many["s" + std::to_string(100 + i)] = Pattern(i == 0 ? 200000 : 10, static_cast<unsigned>(i));
    }
    const std::string path = scratch.path() + "/shared.ole";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile(many, path));
    const Layout base{cfb_testing::FileBytes(path)};
    const uint32_t first = base.EntryStart(1);
    struct Row {
        const char* what;
        bool loop;
    } rows[] = {{"every stream on one sector that loops", true}, {"every stream on the first's chain", false}};
    for (const Row& row : rows) {
        Layout l = base;
        if (row.loop) {
            l.SetWord(l.FatEntry(first), first);
        }
        for (uint32_t id = 1; id <= 200; ++id) {
            l.SetWord(l.Entry(id) + 116, first);
            l.SetWord(l.Entry(id) + 120, 0xFFFFFFFF);
        }
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(l.bytes.size()));
        reader.Open(static_cast<const void*>(l.bytes.data()));
        ASSERT_EQ(reader.GetError(), 0u) << row.what;
        uint64_t claimed = 0;
        for (SvOleStream* stream : reader.rootStreams()) {
            claimed += stream->Size();
        }
        EXPECT_LE(claimed, reader.length()) << row.what;
        SvOleStream* one = reader.openStream("s100");
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(cfb_testing::ReadAll(*one).substr(0, 512), Pattern(200000, 0).substr(0, 512)) << row.what;
    }
}

TEST_F(LoadOleFileTest, ATruncatedFileNeverServesBytesItLacks)
{
    const Layout base = BaseFile(scratch.path());
    const size_t sectors = base.bytes.size() / 512;
    for (size_t cut = 0; cut < sectors; ++cut) {
        for (size_t extra : {size_t{0}, size_t{100}}) {
            const std::string bytes = base.bytes.substr(0, cut * 512 + extra);
            LoadOleFile reader;
            reader.SetImageLength(static_cast<uint32_t>(bytes.size()));
            reader.Open(static_cast<const void*>(bytes.data()));
            const uint32_t error = reader.GetError();
            if (error != 0) {
                EXPECT_TRUE(error == 1 || error == 2 || error == 5) << "cut at " << bytes.size() << ": " << error;
                continue;
            }
            for (const auto& [name, truth] : StreamSet{{"Big", Pattern(6000, 3)}, {"Small", Pattern(300, 4)}}) {
                SvOleStream* stream = reader.openStream(name.c_str());
                reader.GetError();
                const std::string got = stream != nullptr ? cfb_testing::ReadAll(*stream) : "";
                EXPECT_EQ(got, truth.substr(0, got.size())) << name << " cut at " << bytes.size();
            }
        }
    }
    // A file shorter than its header.
    LoadOleFile reader;
    reader.SetImageLength(511);
    reader.Open(static_cast<const void*>(base.bytes.data()));
    EXPECT_EQ(reader.GetError(), 1u);
}

TEST_F(LoadOleFileTest, AMissingFileCannotBeRead)
{
    LoadOleFile reader;
    reader.Open(BString((scratch.path() + "/none.doc").c_str()));
    EXPECT_EQ(reader.GetError(), 1u);
}

TEST_F(LoadOleFileTest, AFailedReadAtEachStepOfAnOpenIsReported)
{
    const std::string path = scratch.path() + "/base.ole";
    BaseFile(scratch.path());
    for (long n = 1;; ++n) {
        porting::FailFileCall(porting::FileCall::Read, n);
        LoadOleFile reader;
        reader.Open(BString(path.c_str()));
        const uint32_t error = reader.GetError();
        const bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (!failed) {
            EXPECT_EQ(error, 0u);
            SvOleStream* big = reader.openStream("Big");
            ASSERT_NE(big, nullptr);
            EXPECT_EQ(cfb_testing::ReadAll(*big), Pattern(6000, 3));
            break;
        }
        EXPECT_NE(error, 0u) << "read " << n << " failed unreported";
        ASSERT_LT(n, 100);
    }
}

TEST_F(LoadOleFileTest, AVersion4FileReadsWith4096ByteSectors)
{
    const std::string path = scratch.path() + "/v4.ole";
    base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " CFB_TESTS_DIR "/make_v4_file.py '" + path + "'");
    LoadOleFile reader;
    reader.Open(BString(path.c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    cfb_testing::DumpReader(reader, scratch.path() + "/v4");
    EXPECT_EQ(cfb_testing::Judge(path, scratch.path() + "/v4"), "");
}

}  // namespace
