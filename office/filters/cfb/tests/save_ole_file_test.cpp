// The writer: its layout rows, seeded sets of streams judged by olefile and gsf, a
// LibreOffice document re-packed, and a failure at each write, seek and read of a save.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "cfb/save_ole_file.h"
#include "cfb_fixture.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "porting/host_seams.h"
#include "testing/case_sample.h"

namespace {

using cfb_testing::CompoundFileTest;
using cfb_testing::StreamSet;

// `n` bytes drawn from `seed` by splitmix64, eight to a step: the sets reach 60 MB, and a
// twister's word at a time cost more than the save they feed.
std::string Bytes(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    uint64_t state = seed;
    for (size_t at = 0; at < n; at += sizeof(uint64_t)) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t word = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9ull;
        word = (word ^ (word >> 27)) * 0x94D049BB133111EBull;
        word ^= word >> 31;
        std::memcpy(s.data() + at, &word, std::min(sizeof(word), n - at));
    }
    return s;
}

struct Written {
    std::string bytes;
    std::vector<std::string> names;  // entry names in directory order
    std::vector<const CStreamDirectoryEntry*> entries;
};

uint32_t Word(const std::string& bytes, uint64_t offset)
{
    return readIntBuf(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// The FAT chain from `start`, as read from the written file.
std::vector<uint32_t> Chain(const std::string& bytes, const std::vector<uint32_t>& table, uint32_t start)
{
    std::vector<uint32_t> chain;
    for (uint32_t s = start; s < table.size() && chain.size() <= table.size(); s = table[s]) {
        chain.push_back(s);
    }
    return chain;
}

std::vector<uint32_t> Fat(const std::string& bytes)
{
    std::vector<uint32_t> fat;
    const uint32_t count = Word(bytes, 44);
    for (uint32_t i = 0; i < count && i < 109; ++i) {
        const uint64_t at = (static_cast<uint64_t>(Word(bytes, 76 + 4 * i)) + 1) * 512;
        for (uint32_t j = 0; j < 128; ++j) {
            fat.push_back(Word(bytes, at + 4 * j));
        }
    }
    return fat;
}

using SaveOleFileTest = CompoundFileTest;

TEST_F(SaveOleFileTest, AWordDocumentsThreeStreamsAreLaidOutAsTheFormatWants)
{
    const StreamSet streams = {{"1Table", Bytes(10000, 1)}, {"Data", Bytes(100, 2)}, {"WordDocument", Bytes(4096, 3)}};
    const std::string path = scratch.path() + "/word.doc";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile(streams, path));
    cfb_testing::DumpSet(streams, scratch.path() + "/want");
    EXPECT_EQ(cfb_testing::Judge(path, scratch.path() + "/want"), "");

    LoadOleFile reader;
    reader.Open(BString(path.c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    std::vector<std::string> names;
    for (const CStreamDirectoryEntry* entry : reader.entries()) {
        char name[32];
        entry->NarrowName(name);
        if (entry->nameLength != 0) {
            names.emplace_back(name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Root Entry", "Data", "1Table", "WordDocument"}));
    const std::string bytes = cfb_testing::FileBytes(path);
    const uint64_t directory = (static_cast<uint64_t>(Word(bytes, 48)) + 1) * 512;
    EXPECT_EQ(Word(bytes, directory + 76), 2u) << "the root's child";
    const std::vector<uint32_t> fat = Fat(bytes);
    EXPECT_EQ(Chain(bytes, fat, Word(bytes, directory + 3 * 128 + 116)).size(), 8u)
        << "WordDocument's sectors: 4,096 bytes";
    SvOleStream* data = reader.openStream("Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->runs().size(), 1u);
    EXPECT_EQ(Word(bytes, directory + 128 + 116), 0u) << "Data starts the mini stream";
    const uint64_t miniFat = (static_cast<uint64_t>(Word(bytes, 60)) + 1) * 512;
    EXPECT_EQ(Word(bytes, miniFat), 1u);
    EXPECT_EQ(Word(bytes, miniFat + 4), ole::kEndOfChain) << "Data takes two mini sectors";
}

TEST_F(SaveOleFileTest, ASmallStreamOf512BytesFillsTheMiniStreamExactly)
{
    const std::string path = scratch.path() + "/small.ole";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile({{"Small", Bytes(512, 4)}}, path));
    const std::string bytes = cfb_testing::FileBytes(path);
    const uint64_t directory = (static_cast<uint64_t>(Word(bytes, 48)) + 1) * 512;
    EXPECT_EQ(Word(bytes, directory + 120), 512u) << "the mini stream's size";
    const uint32_t rootStart = Word(bytes, directory + 116);
    EXPECT_EQ(Word(bytes, 60), rootStart + 1) << "no 0xFF padding: the mini FAT follows at once";
    const uint64_t miniFat = (static_cast<uint64_t>(Word(bytes, 60)) + 1) * 512;
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Word(bytes, miniFat + 4 * i), i < 7 ? i + 1 : ole::kEndOfChain);
    }
    cfb_testing::DumpSet({{"Small", Bytes(512, 4)}}, scratch.path() + "/want");
    EXPECT_EQ(cfb_testing::Judge(path, scratch.path() + "/want"), "");
}

TEST_F(SaveOleFileTest, WithoutSmallStreamsThereIsNoMiniFat)
{
    const std::string path = scratch.path() + "/regular.ole";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile({{"Regular", Bytes(5000, 5)}}, path));
    const std::string bytes = cfb_testing::FileBytes(path);
    const uint64_t directory = (static_cast<uint64_t>(Word(bytes, 48)) + 1) * 512;
    EXPECT_EQ(Word(bytes, 60), ole::kEndOfChain);
    EXPECT_EQ(Word(bytes, 64), 0u);
    EXPECT_EQ(Word(bytes, directory + 120), 0u) << "the root's size";
    EXPECT_EQ(Word(bytes, directory + 128 + 116), 4u) << "one directory sector: data from offset 2560";
}

// A stream of each size at the edges of the sectors and of the mini stream's cut-off, alone
// and beside one of the other kind: each chain holds exactly the sectors its size needs, so
// olefile overwrites it in place and reads it back.
TEST_F(SaveOleFileTest, EachStreamChainsExactlyTheSectorsItsSizeNeeds)
{
    static const uint32_t kSizes[] = {0, 1, 63, 64, 511, 512, 513, 1024, 4095, 4096, 4097, 8192};
    for (uint32_t size : kSizes) {
        for (bool beside : {false, true}) {
            StreamSet streams = {{"Edge", Bytes(size, size)}};
            if (beside) {
                streams["Other"] = Bytes(size < ole::kMiniStreamCutoff ? 5000 : 100, 3);
            }
            const std::string path = scratch.path() + "/edge.ole";
            ASSERT_TRUE(cfb_testing::WriteCompoundFile(streams, path));
            const std::string want = scratch.path() + "/want";
            cfb_testing::DumpSet(streams, want);
            EXPECT_EQ(cfb_testing::JudgeRewriting(path, want), "") << size << " bytes, beside " << beside;
            const std::string bytes = cfb_testing::FileBytes(path);
            const uint64_t directory = (static_cast<uint64_t>(Word(bytes, 48)) + 1) * 512;
            if (size >= ole::kMiniStreamCutoff) {
                const std::vector<uint32_t> fat = Fat(bytes);
                // "Edge", the shorter name, comes first after the root.
                EXPECT_EQ(Chain(bytes, fat, Word(bytes, directory + 128 + 116)).size(), (size + 511) / 512) << size;
            }
            base_testing::Shell("rm -rf '" + want + "' '" + path + "'");
        }
    }
}

// 1 to 60 streams of 0 bytes to 20 MB, as a seed draws them; each file judged by olefile and
// gsf and read back by the reader. CI takes a sample that always holds a file past 109 FAT
// sectors and one of 60 streams; VORN_EVERY_CASE=SaveOleFileTest.SeededSetsAreReadByteExact
// takes all.
TEST_F(SaveOleFileTest, SeededSetsAreReadByteExact)
{
    constexpr size_t kSeeds = 24;
    constexpr uint32_t kLarge = 7 * 1024 * 1024;
    const case_sample::Sample sample(case_sample::CurrentTest(), kSeeds, 8, {0, 1});
    for (size_t seed : sample.cases()) {
        std::mt19937 random(static_cast<uint32_t>(seed) * 7919u + 17u);
        StreamSet streams;
        const size_t count = seed == 1 ? 60 : 1 + random() % 60;
        size_t total = 0;
        for (size_t i = 0; streams.size() < count; ++i) {
            // Sizes spread over every order of magnitude, with the edges of the units.
            static const uint32_t kEdges[] = {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097};
            const uint32_t roll = static_cast<uint32_t>(random() % 10);
            uint32_t size =
                roll < 3 ? kEdges[random() % 11] : static_cast<uint32_t>(std::exp2(random() % 2433 / 100.0));
            size = std::min(size, 20u * 1024 * 1024);
            if (total + size > 60u * 1024 * 1024) {
                size = 0;
            }
            total += size;
            streams["S" + std::to_string(seed) + "_" + std::to_string(i)] =
                Bytes(size, static_cast<uint32_t>(seed * 100 + i));
        }
        if (seed == 0) {
            streams["Large"] = Bytes(kLarge + 1000, 99);
        }
        const std::string path = scratch.path() + "/set.ole";
        ASSERT_TRUE(cfb_testing::WriteCompoundFile(streams, path)) << "seed " << seed;
        const std::string want = scratch.path() + "/want";
        cfb_testing::DumpSet(streams, want);
        EXPECT_EQ(cfb_testing::Judge(path, want), "") << "seed " << seed;
        LoadOleFile reader;
        reader.Open(BString(path.c_str()));
        ASSERT_EQ(reader.GetError(), 0u) << "seed " << seed;
        if (seed == 0) {
            EXPECT_GT(reader.header().numDifatSectors, 0u);
        }
        for (const auto& [name, bytes] : streams) {
            SvOleStream* stream = reader.openStream(name.c_str());
            reader.GetError();
            EXPECT_EQ(stream != nullptr ? cfb_testing::ReadAll(*stream) : std::string(), bytes) << name;
        }
        base_testing::Shell("rm -rf '" + want + "' '" + path + "'");
    }
}

TEST_F(SaveOleFileTest, ALibreOfficeDocumentRepackedConvertsToTheSameText)
{
    const std::string source = cfb_testing::OfficeFiles() + "/text.doc";
    LoadOleFile reader;
    reader.Open(BString(source.c_str()));
    ASSERT_EQ(reader.GetError(), 0u);
    StreamSet streams;
    for (SvOleStream* stream : reader.rootStreams()) {
        if (stream->type() == 2) {
            streams[stream->name()] = cfb_testing::ReadAll(*stream);
        }
    }
    const std::string repacked = scratch.path() + "/repacked.doc";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile(streams, repacked));
    // A profile of the test's own: the build's folder is shared by every process that reads it.
    const std::string profile = "-env:UserInstallation=file://" + scratch.path() + "/profile";
    base_testing::CheckedShell("cp '" + source + "' original.doc && soffice " + profile +
                               " --headless --convert-to txt:Text original.doc repacked.doc >/dev/null 2>&1");
    const std::string original = cfb_testing::FileBytes(scratch.path() + "/original.txt");
    EXPECT_GT(original.size(), 1000u);
    EXPECT_EQ(cfb_testing::FileBytes(scratch.path() + "/repacked.txt"), original);
}

// Files left in the scratch folder but `keep`.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& keep)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name != keep) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// Each write, seek and read of a save fails in turn: serialize reports it (-18) and never
// claims a complete file; the temporary files go with the writer either way.
TEST_F(SaveOleFileTest, AFailedCallAtEachStepOfASaveIsReported)
{
    const StreamSet streams = {{"1Table", Bytes(10000, 6)}, {"Data", Bytes(100, 7)}, {"WordDocument", Bytes(4096, 8)}};
    const std::string path = scratch.path() + "/out.doc";
    for (porting::FileCall call : {porting::FileCall::Write, porting::FileCall::Seek, porting::FileCall::Read}) {
        for (long n = 1;; ++n) {
            porting::FailFileCall(call, n);
            int32_t status = 0;
            const bool done = cfb_testing::WriteCompoundFile(streams, path, &status);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(Leftovers(scratch.path(), "out.doc"), std::vector<std::string>{}) << "call " << n;
            if (!failed) {
                ASSERT_TRUE(done);
                EXPECT_EQ(status, 1);
                cfb_testing::DumpSet(streams, scratch.path() + "/want");
                EXPECT_EQ(cfb_testing::Judge(path, scratch.path() + "/want"), "");
                base_testing::Shell("rm -rf '" + scratch.path() + "/want'");
                break;
            }
            if (done) {
                // The failed call was one the save could do without (a read past the data).
                cfb_testing::DumpSet(streams, scratch.path() + "/want");
                EXPECT_EQ(cfb_testing::Judge(path, scratch.path() + "/want"), "") << "call " << n << " failed";
                base_testing::Shell("rm -rf '" + scratch.path() + "/want'");
            } else {
                EXPECT_TRUE(status == -18 || (status == -1 && call == porting::FileCall::Seek))
                    << "call " << n << ": " << status;
            }
            ASSERT_LT(n, 200);
        }
    }
}

TEST_F(SaveOleFileTest, AStreamWhoseFileCannotBeOpenedStopsTheSave)
{
    BFile file;
    ASSERT_EQ(file.Open(BString((scratch.path() + "/out.ole").c_str()), "wb+"), 1);
    BDataStream out(&file);
    SaveOleFile writer(&out);
    EXPECT_EQ(writer.createStream("Gone", BString((scratch.path() + "/missing").c_str())), nullptr);
    EXPECT_EQ(writer.status(), -1);
    EXPECT_FALSE(writer.serialize());
}

}  // namespace

namespace {

// Every request of the engine's heap refused in turn while a file is written and read back
// from its path and from memory: each refusal is reported, nothing of the pool is left, and
// no temporary file stays behind, whether the refusal answers null or unwinds.
TEST_F(SaveOleFileTest, AShortHeapAtEachRequestLeavesNothingBehind)
{
    const StreamSet streams = {
        {"1Table", Bytes(10000, 9)}, {"Data", Bytes(100, 10)}, {"WordDocument", Bytes(4096, 11)}};
    const std::string path = scratch.path() + "/short.doc";
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] {
        if (!cfb_testing::WriteCompoundFile(streams, path)) {
            return;
        }
        const std::string bytes = cfb_testing::FileBytes(path);
        for (bool fromMemory : {false, true}) {
            LoadOleFile reader;
            if (fromMemory) {
                reader.SetImageLength(static_cast<uint32_t>(bytes.size()));
                reader.Open(static_cast<const void*>(bytes.data()));
            } else {
                reader.Open(BString(path.c_str()));
            }
            for (const auto& [name, data] : streams) {
                if (SvOleStream* stream = reader.openStream(name.c_str())) {
                    BString text;
                    stream->Read16BitString(text);
                    stream->Read8BitString(text);
                }
            }
        }
    };
    sweep.check = [&] { EXPECT_EQ(Leftovers(scratch.path(), "short.doc"), std::vector<std::string>{}); };
    sweep.release = [] {};
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 5);
}

}  // namespace
