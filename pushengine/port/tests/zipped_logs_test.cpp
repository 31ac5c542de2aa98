// The log archive, judged by Python's zipfile and unzip -t: its records, removals, ageing,
// trimming and merges, damaged archives, and every failed or cut write through a move and
// its close.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "yx/base/file_results.h"
#include "yx/base/zipped_logs.h"
#include "zip_fixture.h"
// After the fixtures: yx::testing would hide ::testing inside yx.
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

YxString ys(const std::string& text) { return YxString(text.c_str(), -1, YxStringEncoding::UTF8); }

struct Closer {
    void operator()(YxZippedLogs* archive) const
    {
        archive->close();
        delete archive;
    }
};
using ArchivePtr = std::unique_ptr<YxZippedLogs, Closer>;

YxResult closed(ArchivePtr& archive)
{
    const YxResult r = archive->close();
    archive.reset();
    return r;
}

class ZippedLogs : public PortTest {
protected:
    static constexpr const char* kArchive = "/Home/logs/yx.zip";

    ZippedLogs() : PortTest("") { fs::create_directories(hostPath("/Home/logs")); }

    // A log file with known bytes; returns them.
    std::string putLog(const std::string& name, int seed, size_t bytes = 20000)
    {
        const std::string text = logText(seed, bytes);
        putHostBytes("/Home/logs/" + name, text);
        return text;
    }
    YxZippedLogs* openArchive() { return YxZippedLogs::open(ys(kArchive)); }
    // name -> digest of the archive as zipfile reads it, checking the promised fields.
    std::map<std::string, std::string> judged()
    {
        std::map<std::string, std::string> out;
        for (const JudgedEntry& e : judgeZip(hostPath(kArchive))) {
            EXPECT_EQ(e.flags, "0") << e.name;
            EXPECT_EQ(e.localTimes, "7") << e.name;
            EXPECT_EQ(e.centralTimes, "7") << e.name;
            EXPECT_EQ(e.mode, "0o100600") << e.name;
            out[e.name] = e.digest;
        }
        EXPECT_TRUE(unzipTests(hostPath(kArchive)));
        return out;
    }
    // Moves the named logs into the archive and closes it.
    YxResult moveAll(const std::vector<std::string>& names, int32_t windowBits = 15)
    {
        ArchivePtr archive(openArchive());
        for (const std::string& name : names) {
            const YxResult r = archive->move(ys("/Home/logs/" + name), windowBits, YxString());
            if (yx::failed(r))
                return r;
        }
        return closed(archive) == yx::kOk ? yx::kOk : yx::kFailed;
    }
    bool exists(const std::string& path) const { return fs::exists(hostPath(path)); }
};

}  // namespace

TEST_F(ZippedLogs, MovedLogsReadBackWithTheirBytesAndTheirSourcesGo)
{
    const std::string a = putLog("yx 2011-03-08.log", 1), b = putLog("yx 2011-03-09 14.05.33.log", 2, 70000);
    ASSERT_FALSE(exists(kArchive));
    ASSERT_EQ(moveAll({"yx 2011-03-08.log", "yx 2011-03-09 14.05.33.log"}), yx::kOk);
    const auto entries = judged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("yx 2011-03-08.log"), sha256(a));
    EXPECT_EQ(entries.at("yx 2011-03-09 14.05.33.log"), sha256(b));
    EXPECT_FALSE(exists("/Home/logs/yx 2011-03-08.log"));
    EXPECT_FALSE(exists("/Home/logs/yx 2011-03-09 14.05.33.log"));
    EXPECT_FALSE(exists("/Home/logs/yx.zip.tmp"));
    EXPECT_FALSE(exists("/Home/logs/yx.zip.new"));
    // Compressed, and the size foretold is the size written.
    EXPECT_LT(fs::file_size(hostPath(kArchive)), 30000u);

    ArchivePtr again(openArchive());
    ASSERT_EQ(again->getStatus(), yx::kOk);
    EXPECT_EQ(again->fileNumber(), 2);
    EXPECT_EQ(again->size(), fs::file_size(hostPath(kArchive)));
    const YxObjectList names = again->getContents();
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(narrow(YxString(names.getAt(0))), "yx 2011-03-08.log");
}

TEST_F(ZippedLogs, StoredEntriesAndNamesOutsideLatin1)
{
    const std::string text = putLog("plain.log", 3, 5000);
    ArchivePtr archive(openArchive());
    ASSERT_EQ(archive->add(ys("/Home/logs/plain.log"), 0, ys("caf\xC3\xA9.log")), yx::kOk);
    ASSERT_EQ(archive->add(ys("/Home/logs/plain.log"), 15, ys("\xE2\x82\xAC.log")), yx::kOk);
    ASSERT_EQ(closed(archive), yx::kOk);
    EXPECT_TRUE(exists("/Home/logs/plain.log")) << "add keeps its source";
    const std::vector<JudgedEntry> entries = judgeZip(hostPath(kArchive));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].method, "0");
    EXPECT_EQ(entries[1].method, "8");
    EXPECT_EQ(entries[0].digest, sha256(text));
    // zipfile decodes names without the UTF-8 flag as code page 437: 0xE9 is "Θ".
    EXPECT_EQ(entries[0].name, "caf\xCE\x98.log");
    EXPECT_EQ(entries[1].name.size(), 5u) << "one byte for the euro sign";
}

TEST_F(ZippedLogs, RemovingTheMiddleEntryCompactsTheRest)
{
    const std::string first = putLog("1.log", 1), middle = putLog("2.log", 2), last = putLog("3.log", 3);
    ASSERT_EQ(moveAll({"1.log", "2.log", "3.log"}), yx::kOk);
    ArchivePtr archive(openArchive());
    EXPECT_EQ(archive->remove(7), yx::kNotFound);
    ASSERT_EQ(archive->remove(1), yx::kOk);
    const uint32_t foretold = archive->size();
    ASSERT_EQ(closed(archive), yx::kOk);
    EXPECT_EQ(fs::file_size(hostPath(kArchive)), foretold) << "nothing after the end record";
    const auto entries = judged();
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"1.log", sha256(first)}, {"3.log", sha256(last)}}));
    // The second entry's local header follows the first entry's data directly.
    const std::string bytes = hostBytes(kArchive);
    const uint32_t compressed = static_cast<uint8_t>(bytes[18]) | static_cast<uint8_t>(bytes[19]) << 8 |
                                static_cast<uint8_t>(bytes[20]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[21])) << 24;
    EXPECT_EQ(bytes.substr(30 + 5 + 17 + compressed, 4), std::string("PK\x03\x04"));
}

TEST_F(ZippedLogs, RemovalByNameAndRemovingEverythingDeletesTheFile)
{
    putLog("a.log", 1);
    putLog("b.log", 2);
    ASSERT_EQ(moveAll({"a.log", "b.log"}), yx::kOk);
    ArchivePtr archive(openArchive());
    int32_t count = -1;
    ASSERT_EQ(archive->remove(ys("A.LOG"), &count), yx::kOk);
    EXPECT_EQ(count, 0) << "names compare exactly";
    archive->remove(ys("a.log"), &count);
    archive->remove(ys("b.log"), &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(archive->size(), 0u);
    ASSERT_EQ(closed(archive), yx::kOk);
    EXPECT_FALSE(exists(kArchive));
}

TEST_F(ZippedLogs, EntriesAgeByTheMomentTheyWereArchived)
{
    putLog("yx 2011-03-01.log", 1);
    ASSERT_EQ(moveAll({"yx 2011-03-01.log"}), yx::kOk);
    ASSERT_TRUE(host.Advance(30LL * 24 * 3600 * 1000));
    putLog("yx 2001-01-01.log", 2);  // an old date in its name, archived today
    ArchivePtr archive(openArchive());
    ASSERT_EQ(archive->move(ys("/Home/logs/yx 2001-01-01.log"), 15, YxString()), yx::kOk);
    YxDateTime limit = YxDateTime::now(true);
    limit.dt()->addDays(-3);
    int32_t count = 0;
    ASSERT_EQ(archive->removeOld(limit, &count), yx::kOk);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(closed(archive), yx::kOk);
    const auto entries = judged();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, "yx 2001-01-01.log");
}

TEST_F(ZippedLogs, TrimmingDropsTheOldestUntilTheArchiveFits)
{
    for (int i = 0; i < 4; ++i) {
        putLog(std::to_string(i) + ".log", i);
        ASSERT_EQ(moveAll({std::to_string(i) + ".log"}), yx::kOk);
        ASSERT_TRUE(host.Advance(60'000));
    }
    ArchivePtr archive(openArchive());
    int32_t count = -1;
    const uint32_t whole = archive->size();
    ASSERT_EQ(archive->truncate(whole + 1, &count), yx::kOk);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(archive->truncate(whole - 1, &count), yx::kOk);
    EXPECT_EQ(count, 1);
    EXPECT_LE(archive->size(), whole - 1);
    ASSERT_EQ(archive->truncate(0, &count), yx::kOk);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(archive->fileNumber(), 0);
}

TEST_F(ZippedLogs, MergingAnotherArchive)
{
    const std::string a = putLog("a.log", 1), b = putLog("b.log", 2), c = putLog("c.log", 3);
    ASSERT_EQ(moveAll({"a.log", "b.log"}), yx::kOk);
    fs::rename(hostPath(kArchive), hostPath("/Home/logs/other.zip"));
    {  // into an empty archive, then into one with an entry
        ArchivePtr archive(openArchive());
        ASSERT_EQ(archive->addZip(ys("/Home/logs/other.zip")), yx::kOk);
        ASSERT_EQ(archive->move(ys("/Home/logs/c.log"), 15, YxString()), yx::kOk);
        ASSERT_EQ(archive->moveZip(ys("/Home/logs/other.zip")), yx::kOk);
        EXPECT_EQ(archive->moveZip(ys("/Home/logs/missing.zip")), yx::kOk);
        EXPECT_EQ(archive->addZip(ys("/Home/logs/missing.zip")), yx::kFileNotFound);
        ASSERT_EQ(closed(archive), yx::kOk);
    }
    EXPECT_FALSE(exists("/Home/logs/other.zip"));
    const std::vector<JudgedEntry> entries = judgeZip(hostPath(kArchive));
    std::vector<std::string> names;
    for (const JudgedEntry& e : entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "b.log", "c.log", "a.log", "b.log"}));
    EXPECT_TRUE(unzipTests(hostPath(kArchive)));
}

TEST_F(ZippedLogs, SourcesThatCannotBeArchived)
{
    putHostBytes("/Home/logs/empty.log", "");
    ArchivePtr archive(openArchive());
    EXPECT_EQ(archive->add(ys("/Home/logs/empty.log"), 15, YxString()), yx::kInvalidData);
    EXPECT_EQ(archive->move(ys("/Home/logs/none.log"), 15, YxString()), yx::kFileNotFound);
    EXPECT_EQ(archive->add(static_cast<YxAbstractFile*>(nullptr), 15, YxString()), yx::kNoMoreFiles);
    EXPECT_EQ(archive->fileNumber(), 0);
    ASSERT_EQ(closed(archive), yx::kOk);
    EXPECT_FALSE(exists(kArchive));
    EXPECT_TRUE(exists("/Home/logs/empty.log"));
}

// A damaged archive is set aside byte for byte and reported; the next close starts afresh
// beside it.
TEST_F(ZippedLogs, ADamagedArchiveIsSetAsideNeverDropped)
{
    putLog("a.log", 1);
    ASSERT_EQ(moveAll({"a.log"}), yx::kOk);
    const std::string good = hostBytes(kArchive);
    const size_t directory = good.find("PK\x01\x02");
    const size_t end = good.find("PK\x05\x06");
    ASSERT_NE(directory, std::string::npos);
    struct Damage {
        const char* why;
        size_t at;
        std::string bytes;
    };
    const Damage damages[] = {
        {"directory signature", directory, "XX"},
        {"name length past the directory", directory + 28, "\xFF\x00"s},
        {"local header offset past the directory", directory + 42, "\x00\x10"s},
        {"directory offset past the end record", end + 16, "\xFF\xFF"s},
        {"directory size past the end record", end + 12, "\x00\x01"s},
        {"entry count", end + 8, "\x02\x00"s},
        {"local signature", 0, "XX"},
        {"compressed size past the directory", directory + 20, "\xFF\xFF"},
        {"no end record", end, "XXXX"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.why);
        std::string damaged = good;
        damaged.replace(d.at, d.bytes.size(), d.bytes);
        fs::remove(hostPath("/Home/logs/yx.zip.damaged"));
        putHostBytes(kArchive, damaged);
        const std::string text = putLog("b.log", 2);
        ArchivePtr archive(openArchive());
        EXPECT_EQ(archive->getStatus(), yx::kInvalidData);
        EXPECT_EQ(hostBytes("/Home/logs/yx.zip.damaged"), damaged);
        ASSERT_EQ(archive->move(ys("/Home/logs/b.log"), 15, YxString()), yx::kOk);
        archive.reset();
        const auto entries = judged();
        EXPECT_EQ(entries, (std::map<std::string, std::string>{{"b.log", sha256(text)}}));
    }
}

// A loose file is held only when an entry's own bytes unpack to it: a directory that names
// it with its size and CRC-32 over damaged data does not hold it.
TEST_F(ZippedLogs, HoldsJudgesWhatTheEntrysBytesUnpackTo)
{
    const std::string a = putLog("a.log", 1), b = putLog("b.log", 2);
    ArchivePtr archive(openArchive());
    ASSERT_EQ(archive->move(ys("/Home/logs/a.log"), 15, YxString()), yx::kOk);
    ASSERT_EQ(archive->move(ys("/Home/logs/b.log"), 0, YxString()), yx::kOk);
    ASSERT_EQ(closed(archive), yx::kOk);
    const std::string good = hostBytes(kArchive);
    const size_t dataA = 30 + 5 + 17, dataB = good.find("PK\x03\x04", 4) + 30 + 5 + 17;
    struct Case {
        const char* why;
        size_t at;           // a byte of the archive flipped there (none: npos)
        std::string looseA;  // what lies loose as a.log
        bool holdsA, holdsB;
    };
    const std::string changedA = std::string(a).replace(100, 1, a[100] == 'x' ? "y" : "x");
    const Case cases[] = {
        {"intact", std::string::npos, a, true, true},
        {"a loose file changed, its size kept", std::string::npos, changedA, false, true},
        {"deflated data damaged", dataA + 40, a, false, true},
        {"deflated data's last byte damaged", dataB - 30 - 5 - 17 - 1, a, false, true},
        {"stored data damaged", dataB + 40, a, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string bytes = good;
        if (c.at != std::string::npos)
            bytes[c.at] = static_cast<char>(bytes[c.at] ^ 0x55);
        putHostBytes(kArchive, bytes);
        putHostBytes("/Home/logs/a.log", c.looseA);
        putHostBytes("/Home/logs/b.log", b);
        ArchivePtr opened(openArchive());
        ASSERT_EQ(opened->getStatus(), yx::kOk);
        EXPECT_EQ(opened->holds(ys("/Home/logs/a.log")), c.holdsA);
        EXPECT_EQ(opened->holds(ys("/Home/logs/b.log")), c.holdsB);
        EXPECT_FALSE(opened->holds(ys("/Home/logs/missing.log")));
    }
}

TEST_F(ZippedLogs, ADirectoryPastTheWorkBufferIsTooSmallButKept)
{
    const std::string big = hostPath(kArchive);
    runPython("zip_judge.py --make-many '" + big + "' 400");
    const std::string bytes = hostBytes(kArchive);
    ArchivePtr archive(openArchive());
    EXPECT_EQ(archive->getStatus(), yx::kBufferTooSmall);
    EXPECT_EQ(hostBytes("/Home/logs/yx.zip.damaged"), bytes);
}

// The promise: whatever write fails, and wherever the run ends, the archive reads as the old
// one or the new one, and every moved log is in the archive or still where it was.
class ZippedLogsFaults : public ZippedLogs {
protected:
    void SetUp() override
    {
        oldA_ = putLog("a.log", 1);
        ASSERT_EQ(moveAll({"a.log"}), yx::kOk);
        oldArchive_ = hostBytes(kArchive);
        b_ = putLog("b.log", 2, 40000);
        c_ = putLog("c.log", 3, 3000);
        digests_ = {{"a.log", sha256(oldA_)}, {"b.log", sha256(b_)}, {"c.log", sha256(c_)}};
    }
    void restore()
    {
        putHostBytes(kArchive, oldArchive_);
        putHostBytes("/Home/logs/b.log", b_);
        putHostBytes("/Home/logs/c.log", c_);
        for (const char* stale : {"/Home/logs/yx.zip.new", "/Home/logs/yx.zip.tmp"})
            fs::remove(hostPath(stale));
    }
    YxResult work()
    {
        ArchivePtr archive(openArchive());
        if (!archive)
            return yx::kOutOfMemory;
        YxResult r = archive->move(ys("/Home/logs/b.log"), 15, YxString());
        if (yx::succeeded(r))
            r = archive->move(ys("/Home/logs/c.log"), 0, YxString());
        const YxResult closing = closed(archive);
        return yx::failed(r) ? r : closing;
    }
    // After a reopen (which finishes an interrupted close) the archive reads whole, keeps
    // what it had, and each moved log is in it or still where it was, byte for byte; with
    // `whole`, both moved in. What the reopen left is kept here and judged with every other
    // outcome of the sweep by one run of the judge (judgeOutcomes).
    void keepOutcome(const std::string& when, bool whole = false)
    {
        delete YxZippedLogs::open(ys(kArchive));
        if (kept_.empty()) {
            kept_ = ::testing::TempDir() + "yx_zip_outcomes_" + std::to_string(getpid());
            fs::create_directories(kept_);
        }
        Outcome outcome{when, kept_ + "/" + std::to_string(outcomes_.size()) + ".zip", whole, {}};
        fs::copy_file(hostPath(kArchive), outcome.archive, fs::copy_options::overwrite_existing);
        for (const char* name : {"b.log", "c.log"}) {
            const std::string loose = std::string("/Home/logs/") + name;
            outcome.loose[name] = exists(loose) ? std::optional<std::string>(hostBytes(loose)) : std::nullopt;
        }
        outcomes_.push_back(std::move(outcome));
    }
    void judgeOutcomes()
    {
        std::vector<std::string> archives;
        for (const Outcome& outcome : outcomes_)
            archives.push_back(outcome.archive);
        const std::vector<JudgedZip> judged = judgeZips(archives);
        for (size_t i = 0; i < outcomes_.size() && i < judged.size(); ++i) {
            const Outcome& outcome = outcomes_[i];
            EXPECT_FALSE(judged[i].damaged) << outcome.when;
            std::map<std::string, std::string> found;
            for (const JudgedEntry& e : judged[i].entries)
                found[e.name] = e.digest;
            EXPECT_EQ(found.size(), judged[i].entries.size()) << outcome.when << ": an entry twice";
            EXPECT_EQ(found["a.log"], digests_.at("a.log")) << outcome.when;
            for (const char* name : {"b.log", "c.log"}) {
                const std::optional<std::string>& loose = outcome.loose.at(name);
                if (found.count(name))
                    EXPECT_EQ(found[name], digests_.at(name)) << outcome.when;
                else if (loose)
                    EXPECT_EQ(*loose, name == "b.log"s ? b_ : c_) << outcome.when;
                else
                    ADD_FAILURE() << outcome.when << ": " << name << " lost";
            }
            if (outcome.whole)
                EXPECT_EQ(found.size(), 3u) << outcome.when << ": not both moved in";
        }
        outcomes_.clear();
    }
    void TearDown() override
    {
        if (!kept_.empty())
            fs::remove_all(kept_);
    }

    struct Outcome {
        std::string when, archive;
        bool whole;
        std::map<std::string, std::optional<std::string>> loose;  // b.log and c.log, if there
    };
    std::vector<Outcome> outcomes_;
    std::string kept_;
    std::string oldA_, oldArchive_, b_, c_;
    std::map<std::string, std::string> digests_;
};

TEST_F(ZippedLogsFaults, AFailedWriteAtAnyStepLosesNothing)
{
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 200);
        restore();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
        const YxResult r = work();
        const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        done = !reached;
        keepOutcome("failure at step " + std::to_string(step), done);
        if (reached) {
            EXPECT_TRUE(yx::failed(r)) << "a failure must be reported, step " << step;
        }
        if (done) {
            EXPECT_EQ(r, yx::kOk);
        }
    }
    judgeOutcomes();
}

TEST_F(ZippedLogsFaults, ACutAtAnyStepLosesNothing)
{
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 200);
        restore();
        const pid_t child = fork();
        if (child == 0) {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::CutAt(step);
            _exit(work() == yx::kOk ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool cut = WIFEXITED(status) && WEXITSTATUS(status) == Kwd::Host::WriteFaults::kCutExitCode;
        keepOutcome("cut at step " + std::to_string(step));
        done = !cut;
        if (done) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    judgeOutcomes();
}

// Out of memory at each allocation in turn: the archive still reads as the old one or the
// new one, and no moved log is lost.
TEST_F(ZippedLogsFaults, RunningOutOfMemoryAtAnyStepLosesNothing)
{
    int64_t step = 0;
    YxResult r = yx::kOk;
    const int runs = yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            yx::testing::allowAllocations();
            restore();
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(step);
            r = work();
        },
        [&](bool failedRun) {
            keepOutcome("out of memory at allocation " + std::to_string(step++), !failedRun);
            if (!failedRun) {
                EXPECT_EQ(r, yx::kOk);
            }
        });
    EXPECT_GT(runs, 10);
    judgeOutcomes();
}

// The directory's entry count has 16 bits: past 65,535 entries an addition or a merge is
// refused, not wrapped.
TEST_F(ZippedLogs, NoMoreEntriesThanTheCountCanHold)
{
    constexpr uint32_t kPerMerge = 340;  // a directory of one-letter names that opens
    runPython("zip_judge.py --make-many '" + hostPath("/Home/logs/many.zip") + "' " + std::to_string(kPerMerge) + " x");
    putHostBytes("/Home/logs/one.log", "x");
    auto* archive = openArchive();
    uint32_t count = 0;
    for (; count + kPerMerge <= 0xFFFF; count += kPerMerge)
        ASSERT_EQ(archive->addZip(ys("/Home/logs/many.zip")), yx::kOk) << count;
    EXPECT_EQ(archive->addZip(ys("/Home/logs/many.zip")), yx::kTooManyItems);
    for (; count < 0xFFFF; ++count)
        ASSERT_EQ(archive->add(ys("/Home/logs/one.log"), 0, YxString()), yx::kOk) << count;
    EXPECT_EQ(archive->add(ys("/Home/logs/one.log"), 0, YxString()), yx::kTooManyItems);
    EXPECT_EQ(archive->fileNumber(), 0xFFFF);
    delete archive;  // never closed: nothing written
    EXPECT_FALSE(exists(kArchive));
    EXPECT_FALSE(exists("/Home/logs/yx.zip.tmp"));
}
