// The journal over three data files: a batch reaches the files whole or not at all, byte for
// byte as a Python reading of the journal's description computes it, whether the run is cut
// or a step fails at any write; a journal left behind is replayed only when complete, and a
// damaged one is refused before the reader trusts its counts.
#include <filesystem>
#include <memory>

#include "cut_sweep.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "value_json.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

constexpr const char* kJournal = "/Home/journal.bin";
constexpr const char* kMarker = "/Home/journal_tmp.bin";
constexpr const char* kDataFiles[] = {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin"};
constexpr const char* kJudge = "sync/tests/judges/journal_judge.py";

struct Op {
    uint32_t id;
    uint32_t position;
    std::string bytes;
};
using Batch = std::vector<Op>;

std::string hex(const std::string& bytes)
{
    return hexOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string opsJson(const Batch& batch)
{
    std::string out = "[";
    for (const Op& op : batch)
        out += std::string(out.size() > 1 ? ", " : "") + "[" + std::to_string(op.id) + ", " +
               std::to_string(op.position) + ", \"" + hex(op.bytes) + "\"]";
    return out + "]";
}

// Two batches over the three files: overlapping ranges, a write past an end, an empty write.
const Batch kFirst = {
    {1, 0, "first map head"},
    {2, 3, std::string("\x00\x01\x02\xff", 4)},
    {3, 40, "past the end"},
    {1, 6, "MAP"},
    {2, 0, ""},
};
const Batch kSecond = {{3, 0, "nidix rewritten from the start"}, {1, 2, "second"}, {2, 100, std::string(700, 'z')}};

class Journal : public PortTest {
protected:
    // The data files open for reading and writing, and a journalizer with them associated
    // under 1, 2 and 3.
    struct Opened {
        std::vector<FilePtr> files;
        std::unique_ptr<YxBinaryFileJournalizer> journalizer;
    };
    Opened open()
    {
        Opened opened;
        opened.journalizer = std::make_unique<YxBinaryFileJournalizer>(YxString(u"/Home/journal.bin"),
                                                                       YxString(u"/Home/journal_tmp.bin"), false);
        for (uint32_t id = 1; id <= 3; ++id) {
            opened.files.push_back(engineFile(kDataFiles[id - 1]));
            EXPECT_TRUE(opened.files.back()->open(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
            EXPECT_EQ(opened.journalizer->addAssociatedDataFile(opened.files.back().get(), id), 0u);
        }
        return opened;
    }
    static YxResult run(YxBinaryFileJournalizer& journalizer, const Batch& batch)
    {
        for (const Op& op : batch) {
            const YxResult added = journalizer.addWriteOperation(
                op.id, op.position, reinterpret_cast<const unsigned char*>(op.bytes.data()),
                static_cast<uint32_t>(op.bytes.size()));
            if (added != 0)
                return added;
        }
        return journalizer.commit();
    }
    void putFiles(const std::vector<std::string>& contents)
    {
        for (size_t i = 0; i < 3; ++i)
            putHostBytes(kDataFiles[i], contents[i]);
    }
    // The data files as the judge writes them.
    std::string filesJson()
    {
        std::string out = "{";
        for (int i = 0; i < 3; ++i)
            out += std::string(i ? ", " : "") + "\"" + std::to_string(i + 1) + "\": \"" +
                   hex(hostBytes(kDataFiles[i])) + "\"";
        return out + "}";
    }
    bool exists(const char* path) { return engineFile(path)->exists(); }
};

const std::vector<std::string> kInitial = {"0123456789abcdef", "index", ""};

}  // namespace

TEST_F(Journal, ACommitReachesTheFilesAsPythonAppliesTheBatch)
{
    putFiles(kInitial);
    const std::string before = filesJson();
    {
        Opened opened = open();
        ASSERT_EQ(run(*opened.journalizer, kFirst), 0u);
    }
    EXPECT_FALSE(exists(kJournal));
    EXPECT_FALSE(exists(kMarker));
    const auto answers = askPython(kJudge, {"apply {\"files\": " + before + ", \"ops\": " + opsJson(kFirst) + "}"});
    EXPECT_EQ(answers[0], filesJson());
}

TEST_F(Journal, AJournalPythonWroteIsReplayedByteForByte)
{
    putFiles(kInitial);
    const std::string before = filesJson();
    const auto answers = askPython(kJudge, {"write " + hostPath(kJournal) + " {\"ops\": " + opsJson(kSecond) + "}",
                                            "apply {\"files\": " + before + ", \"ops\": " + opsJson(kSecond) + "}"});
    Opened opened = open();
    EXPECT_EQ(opened.journalizer->applyExistingJournal(), 0u);
    EXPECT_FALSE(exists(kJournal));
    EXPECT_EQ(answers[1], filesJson());
}

TEST_F(Journal, ACommitWithNothingPendingWritesACountOfZeroAndFlushes)
{
    putFiles(kInitial);
    Opened opened = open();
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(opened.journalizer->commit(), 0u);
    // The journal's write and flush, the folder's once the marker is gone, three file flushes.
    EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 6);
    EXPECT_EQ(hostBytes(kDataFiles[0]), kInitial[0]);
    EXPECT_FALSE(exists(kJournal));
}

// Each row: the files left where the journal lives, and what a start makes of them.
TEST_F(Journal, WhatAStartFindsDecidesTheReplay)
{
    const auto journal = [](uint32_t count, const std::string& rest) {
        return std::string{static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                           static_cast<char>(count >> 8), static_cast<char>(count)} +
               rest;
    };
    const std::string op1 = std::string("\0\0\0\1\0\0\0\2\0\0\0\3", 12) + "abc";
    struct Row {
        const char* why;
        const char* journalBytes;  // null: no journal
        std::string bytes;
        bool marker;
        YxResult replay;
        bool journalStays;
        std::string firstFile;  // after the replay
    };
    const Row rows[] = {
        {"no journal", nullptr, "", false, 0x00010001, false, kInitial[0]},
        {"a marker alone", nullptr, "", true, 0x00010001, false, kInitial[0]},
        {"a journal beside its marker is incomplete", "", journal(1, op1), true, 0x00010001, false, kInitial[0]},
        {"an empty journal goes", "", "", false, 0, false, kInitial[0]},
        {"a complete journal", "", journal(1, op1), false, 0, false, "01abc56789abcdef"},
        {"an identifier nobody associated", "", journal(1, std::string("\0\0\0\x09", 4) + op1.substr(4)), false,
         0xC0070002, true, kInitial[0]},
        {"a count of 0xFFFFFFFF", "", journal(0xFFFFFFFF, op1), false, 0xC0070002, false, kInitial[0]},
        {"a count past the operations", "", journal(2, op1), false, 0xC0070002, false, kInitial[0]},
        {"a length past the file", "", journal(1, op1.substr(0, 8) + std::string("\x7f\xff\xff\xff", 4) + "abc"), false,
         0xC0070002, false, kInitial[0]},
        {"a count cut short", "", std::string("\0\0", 2), false, 0xC0070002, false, kInitial[0]},
        {"bytes cut short", "", journal(1, op1.substr(0, 14)), false, 0xC0070002, false, kInitial[0]},
    };
    for (const Row& row : rows) {
        putFiles(kInitial);
        engineFile(kJournal)->deleteFile();
        engineFile(kMarker)->deleteFile();
        if (row.journalBytes)
            putHostBytes(kJournal, row.bytes);
        if (row.marker)
            putHostBytes(kMarker, "");
        Opened opened = open();
        yx::testing::resetAllocationCount();
        EXPECT_EQ(opened.journalizer->applyExistingJournal(), row.replay) << row.why;
        EXPECT_LT(yx::testing::largestAllocation(), 8192u) << row.why;  // never sized by the counts
        EXPECT_EQ(exists(kJournal), row.journalStays) << row.why;
        EXPECT_FALSE(exists(kMarker)) << row.why;
        opened.files.clear();
        EXPECT_EQ(hostBytes(kDataFiles[0]), row.firstFile) << row.why;
    }
}

TEST_F(Journal, AnIdentifierInUseKeepsTheFirstFile)
{
    putFiles(kInitial);
    Opened opened = open();
    FilePtr other = engineFile("/Home/other.bin");
    ASSERT_TRUE(other->open(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
    EXPECT_EQ(opened.journalizer->addAssociatedDataFile(other.get(), 2), 0xC001000Fu);
    ASSERT_EQ(run(*opened.journalizer, {{2, 0, "IN"}}), 0u);
    opened.files.clear();
    EXPECT_EQ(hostBytes(kDataFiles[1]), "INdex");
    EXPECT_EQ(hostBytes("/Home/other.bin"), "");
}

TEST_F(Journal, DiscardingOneFilesOperationsKeepsTheOthersInOrder)
{
    putFiles(kInitial);
    Opened opened = open();
    for (const Op& op : Batch{{1, 0, "A"}, {2, 0, "x"}, {1, 0, "B"}, {3, 0, "y"}, {1, 1, "C"}})
        ASSERT_EQ(opened.journalizer->addWriteOperation(op.id, op.position,
                                                        reinterpret_cast<const unsigned char*>(op.bytes.data()), 1),
                  0u);
    opened.journalizer->discardOperations(2);
    ASSERT_EQ(opened.journalizer->commit(), 0u);
    opened.files.clear();
    EXPECT_EQ(hostBytes(kDataFiles[0]), "BC23456789abcdef");  // later bytes win
    EXPECT_EQ(hostBytes(kDataFiles[1]), "index");
    EXPECT_EQ(hostBytes(kDataFiles[2]), "y");
}

TEST_F(Journal, RunningOutOfMemoryForAnOperationDropsThatFilesBatch)
{
    putFiles(kInitial);
    Opened opened = open();
    const unsigned char byte = 'Q';
    ASSERT_EQ(opened.journalizer->addWriteOperation(1, 0, &byte, 1), 0u);
    ASSERT_EQ(opened.journalizer->addWriteOperation(2, 0, &byte, 1), 0u);
    yx::testing::failAllocationsFrom(0);
    EXPECT_EQ(opened.journalizer->addWriteOperation(1, 1, &byte, 1), 0xC0010001u);
    yx::testing::allowAllocations();
    ASSERT_EQ(opened.journalizer->commit(), 0u);
    opened.files.clear();
    EXPECT_EQ(hostBytes(kDataFiles[0]), kInitial[0]);
    EXPECT_EQ(hostBytes(kDataFiles[1]), "Qndex");
}

TEST_F(Journal, ClearingAllDataRemovesTheFilesAndThePendingBatch)
{
    putFiles(kInitial);
    putHostBytes(kJournal, "x");
    putHostBytes(kMarker, "");
    Opened opened = open();
    const unsigned char byte = 'Q';
    ASSERT_EQ(opened.journalizer->addWriteOperation(1, 0, &byte, 1), 0u);
    opened.journalizer->clearAllData();
    EXPECT_FALSE(exists(kJournal));
    EXPECT_FALSE(exists(kMarker));
    ASSERT_EQ(opened.journalizer->commit(), 0u);
    opened.files.clear();
    EXPECT_EQ(hostBytes(kDataFiles[0]), kInitial[0]);
}

// ---- cuts and failures at every step of two batches ----

class JournalFaults : public Journal {
protected:
    // The files before the batches, after the first and after both, as Python computes them.
    std::vector<std::string> states()
    {
        putFiles(kInitial);
        const std::string initial = filesJson();
        const auto after = askPython(kJudge, {"apply {\"files\": " + initial + ", \"ops\": " + opsJson(kFirst) + "}"});
        const auto both = askPython(kJudge, {"apply {\"files\": " + after[0] + ", \"ops\": " + opsJson(kSecond) + "}"});
        return {initial, after[0], both[0]};
    }
    // The start after a run: the data files opened again and any journal replayed.
    std::string restart()
    {
        Opened opened = open();
        const YxResult replayed = opened.journalizer->applyExistingJournal();
        EXPECT_TRUE(replayed == 0 || replayed == 0x00010001) << std::hex << replayed;
        EXPECT_FALSE(exists(kJournal));
        EXPECT_FALSE(exists(kMarker));
        opened.files.clear();
        return filesJson();
    }
    // Runs both batches; the steps taken when each has ended.
    std::vector<long> workload()
    {
        std::vector<long> ends;
        Opened opened = open();
        for (const Batch* batch : {&kFirst, &kSecond}) {
            if (run(*opened.journalizer, *batch) != 0)
                break;
            ends.push_back(Kwd::Host::WriteFaults::Steps());
        }
        return ends;
    }
};

TEST_F(JournalFaults, ACutAtAnyStepLeavesAllOfABatchOrNone)
{
    const std::vector<std::string> expected = states();
    putFiles(kInitial);
    Kwd::Host::WriteFaults::Reset();
    const std::vector<long> ends = workload();
    ASSERT_EQ(ends.size(), 2u);
    std::vector<std::string> parses;
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 60);
        putFiles(kInitial);
        const bool cut = cutAt(step, [&] { return workload().size() == 2; });
        done = !cut;
        if (exists(kJournal) && !exists(kMarker)) {  // complete: what it says is the batch
            const std::string kept = "/Home/journal-" + std::to_string(step) + ".bin";
            putHostBytes(kept, hostBytes(kJournal));
            parses.push_back("parse " + hostPath(kept));
        }
        const size_t batch = step <= ends[0] ? 0 : 1;
        const std::string found = restart();
        if (!cut) {
            EXPECT_EQ(found, expected[2]);
        } else {
            EXPECT_TRUE(found == expected[batch] || found == expected[batch + 1]) << "step " << step;
        }
    }
    ASSERT_FALSE(parses.empty());
    for (const std::string& answer : askPython(kJudge, parses))
        EXPECT_TRUE(answer == opsJson(kFirst) || answer == opsJson(kSecond)) << answer;
}

// Each step fails in turn: the commit says so, and after the next start the files hold the
// whole batch (a failure while applying keeps the journal for the replay, and refuses the
// next batch until then) or none of it.
TEST_F(JournalFaults, AFailedStepLeavesAllOfTheBatchOrNoneAfterTheNextStart)
{
    const std::vector<std::string> expected = states();
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 30);
        putFiles(kInitial);
        YxResult committed = 0;
        bool awaitsReplay = false;
        {
            Opened opened = open();
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            committed = run(*opened.journalizer, kFirst);
            done = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::Reset();
            // A batch on storage but applied in part: the next batch must not take its journal.
            awaitsReplay = opened.journalizer->awaitsReplay();
            if (awaitsReplay) {
                EXPECT_TRUE(exists(kJournal) && !exists(kMarker)) << "step " << step;
                EXPECT_EQ(run(*opened.journalizer, kSecond), yx::kInvalidState) << "step " << step;
            }
        }
        EXPECT_EQ(committed, done ? 0u : 0xC0010004u) << "step " << step;
        const std::string found = restart();
        if (awaitsReplay) {
            EXPECT_EQ(found, expected[1]) << "step " << step;
        } else if (done) {
            EXPECT_EQ(found, expected[1]);
        } else {
            EXPECT_TRUE(found == expected[0] || found == expected[1]) << "step " << step;
        }
    }
}

// A complete journal is the only copy of a batch that an earlier start may have applied in
// part. Whether its replay is cut, fails or runs short of memory at any step, the journal
// stays for the next start, which brings the files to the whole batch.
TEST_F(JournalFaults, AnInterruptedReplayKeepsTheJournalForTheNextStart)
{
    putFiles(kInitial);
    const std::string initial = filesJson();
    const Batch firstOp(kSecond.begin(), kSecond.begin() + 1);
    const auto answers = askPython(kJudge, {"write " + hostPath(kJournal) + " {\"ops\": " + opsJson(kSecond) + "}",
                                            "apply {\"files\": " + initial + ", \"ops\": " + opsJson(firstOp) + "}",
                                            "apply {\"files\": " + initial + ", \"ops\": " + opsJson(kSecond) + "}"});
    const std::string journal = hostBytes(kJournal);
    {
        Opened opened = open();
        ASSERT_EQ(run(*opened.journalizer, firstOp), 0u);  // the part a cut apply left
    }
    const std::vector<std::string> partial = {hostBytes(kDataFiles[0]), hostBytes(kDataFiles[1]),
                                              hostBytes(kDataFiles[2])};
    ASSERT_EQ(filesJson(), answers[1]);
    const auto leftBehind = [&] {
        putFiles(partial);
        putHostBytes(kJournal, journal);
    };
    const auto replay = [&] {
        Opened opened = open();
        return opened.journalizer->applyExistingJournal();
    };
    for (long step = 1;; ++step) {
        leftBehind();
        const bool cut = cutAt(step, [&] { return replay() == 0; });
        EXPECT_EQ(restart(), answers[2]) << "cut at step " << step;
        if (!cut)
            break;
    }
    for (long step = 1;; ++step) {
        leftBehind();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult replayed = replay();
        const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(replayed, reached ? 0xC0010004u : 0u) << "step " << step;
        EXPECT_EQ(restart(), answers[2]) << "failed step " << step;
        if (!reached)
            break;
    }
    for (int64_t n = 0;; ++n) {
        leftBehind();
        bool reached = false;
        {
            Opened opened = open();
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            opened.journalizer->applyExistingJournal();
            reached = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
        }
        EXPECT_EQ(restart(), answers[2]) << "allocation " << n;
        if (!reached)
            break;
    }
}

// A removal is on storage only once its folder is flushed: a power loss before that may bring
// the marker back, and a start then drops the journal. Cut at every step of both batches,
// removals counted, with the marker put back wherever its removal was not flushed yet: the
// start finds all of a batch or none, so no byte of a batch reaches the files before the
// marker's removal is on storage.
TEST_F(JournalFaults, TheMarkersRemovalIsOnStorageBeforeTheBatchIsApplied)
{
    using Step = Kwd::Host::WriteFaults::Step;
    const std::vector<std::string> expected = states();
    Kwd::Host::WriteFaults::CountRemovals(true);
    putFiles(kInitial);
    Kwd::Host::WriteFaults::Reset();
    const std::vector<long> ends = workload();
    ASSERT_EQ(ends.size(), 2u);
    struct Kept {
        long step;
        bool markerMayComeBack;
    };
    std::vector<Kept> kept;
    const std::filesystem::path home = hostPath("/Home/");
    const std::filesystem::path keep = host.DeviceFolder() + "/cuts";
    bool marker = false, unflushed = false;
    Step previous = Step::kOther;
    putFiles(kInitial);
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::Watch([&](long step) {
        const bool markerNow = exists(kMarker);
        if (previous == Step::kFolderFlush)
            unflushed = false;
        if (marker && !markerNow)
            unflushed = true;
        std::filesystem::create_directories(keep / std::to_string(step));
        std::filesystem::copy(home, keep / std::to_string(step), std::filesystem::copy_options::recursive);
        kept.push_back({step, unflushed});
        marker = markerNow;
        previous = Kwd::Host::WriteFaults::CurrentStep();
    });
    ASSERT_EQ(workload().size(), 2u);
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::CountRemovals(false);
    long lost = 0;
    for (const Kept& cut : kept) {
        restoreKept(home, keep, cut.step);
        if (cut.markerMayComeBack)
            putHostBytes(kMarker, "");
        lost += cut.markerMayComeBack;
        const size_t batch = cut.step <= ends[0] ? 0 : 1;
        const std::string found = restart();
        EXPECT_TRUE(found == expected[batch] || found == expected[batch + 1])
            << "step " << cut.step << (cut.markerMayComeBack ? ", the marker back" : "");
    }
    EXPECT_EQ(lost, 2) << "one step in each batch between the marker's removal and its flush";
}
