// Two faults in a row on each store replaced through a twin: commits 1 and 2 succeed, commit 3
// fails or is cut at one step, commit 4 (in the same session after a failure, after a restart
// after a cut) fails or is cut at every step in turn. The copy a start then finds is what a
// start found after commit 3's fault, or a content commit 4 tried to store; never an empty,
// mixed or older store, and never older than a commit that answered success. Removals are
// steps here, so every delete fails or is cut too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "cut_sweep.h"
#include "kwd/host/read_faults.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "testing/case_sample.h"
#include "sync_map_fixture.h"
#include "yx/base/scalars.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/transactional_store.h"

using namespace yx::test;

namespace {

constexpr int kCommitted = 2;  // commits that succeed before the faults
constexpr int kFirstFault = kCommitted + 1;
constexpr int kSecondFault = kCommitted + 2;
constexpr int kMixed = -1;

// One store as the sweep drives it: `commit(n)` stores content n, which holds contents 1 to n,
// noting each content it tries to store (a change that failed before is tried again);
// `holds` names the content the opened store holds, kMixed for anything else.
class Session {
public:
    virtual ~Session() = default;
    virtual YxResult opened() const = 0;
    virtual YxResult commit(int n, std::vector<int>* tried) = 0;
    virtual int holds() = 0;
};

struct StoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};

YxAbstractFile* newFile(const char* path)
{
    return YxAbstractFile::instantiate(YxString(path, -1, YxStringEncoding::UTF8));
}

// Content n: "n" holds n, "k1" to "kn" their own numbers.
class StoreSession : public Session {
public:
    StoreSession()
    {
        IYxTransactionalStore* made = nullptr;
        result_ = createYxTransactionalStore(newFile("/Home/store.bin"), newFile("/Home/store.tmp"), &made);
        store_.reset(made);
    }
    YxResult opened() const override { return result_; }
    YxResult commit(int n, std::vector<int>* tried) override
    {
        store_->put("n", YxInteger(n));
        for (int k = 1; k <= n; ++k)
            store_->put(("k" + std::to_string(k)).c_str(), YxInteger(k));
        tried->push_back(n);
        return store_->commit();
    }
    int holds() override
    {
        const YxObject stored = store_->get("n");
        const int n = stored.isNull() ? 0 : YxInteger(stored).getValue();
        for (int k = 1; k <= kSecondFault + 1; ++k) {
            const YxObject value = store_->get(("k" + std::to_string(k)).c_str());
            if (k <= n ? value.isNull() || YxInteger(value).getValue() != k : !value.isNull())
                return kMixed;
        }
        return n;
    }

private:
    YxResult result_ = yx::kOk;
    std::unique_ptr<IYxTransactionalStore, StoreDeleter> store_;
};

constexpr uint32_t kFirstClientId = 0x80000000u;

YxSyncMapAdditionalDataManager* newAdditionalData()
{
    return new YxSyncMapAdditionalDataManager(YxString(u"/Home/add_data.bin"), YxString(u"/Home/add_data_tmp.bin"),
                                              kFirstClientId, 0xFFFFFFFFu, 256, false);
}

// Content n: the tombstones of items 1 to n, newest first, after 3 ids handed out before any.
class TombstoneSession : public Session {
public:
    TombstoneSession() : data_(newAdditionalData()) { result_ = data_->initialize(); }
    YxResult opened() const override { return result_; }
    YxResult commit(int n, std::vector<int>* tried) override
    {
        for (int k = filed() + 1; k <= n; ++k) {
            uint32_t dropped = 0;
            tried->push_back(k);
            if (const YxResult result = data_->itemDeleted(tombstone(k), &dropped); result != yx::kOk)
                return result;
        }
        return yx::kOk;
    }
    int holds() override
    {
        const int n = filed();
        for (int i = 0; i < n; ++i)
            if (data_->deletedIdAt(static_cast<uint32_t>(i)) != tombstone(n - i))
                return kMixed;
        return n;
    }

private:
    static uint32_t tombstone(int k) { return 0x90000000u + static_cast<uint32_t>(k); }
    int filed() const { return static_cast<int>(data_->deletedIdCount()); }

    YxResult result_;
    std::unique_ptr<YxSyncMapAdditionalDataManager> data_;
};

// Content n: n blocks of 8 sync ids handed out; what a start holds is the block its first id
// opens, so an id handed out twice shows as a content below one that was stored.
class SyncIdSession : public Session {
public:
    SyncIdSession() : data_(newAdditionalData())
    {
        result_ = data_->initialize();
        if (result_ == yx::kOk)
            last_ = storedLimit() - 1;
    }
    YxResult opened() const override { return result_; }
    // Hands out ids up to the last of block n; each block's first id stores the block.
    YxResult commit(int n, std::vector<int>* tried) override
    {
        const uint32_t last = kFirstClientId + 8 * static_cast<uint32_t>(n) - 1;
        for (uint32_t id = 0; id < last;) {
            tried->push_back(blockOf(last_ + 1));
            if (const YxResult result = data_->getNextSyncId(&id); result != yx::kOk)
                return result;
            last_ = id;
        }
        return yx::kOk;
    }
    int holds() override
    {
        uint32_t id = 0;
        if (data_->getNextSyncId(&id) != yx::kOk || (id - kFirstClientId) % 8 != 0)
            return kMixed;
        return static_cast<int>((id - kFirstClientId) / 8);
    }

private:
    static int blockOf(uint32_t id) { return static_cast<int>((id - kFirstClientId) / 8) + 1; }
    // The limit the file holds (its bytes 1 to 4, big-endian): the next id a start hands out.
    static uint32_t storedLimit()
    {
        FilePtr file = engineFile("/Home/add_data.bin");
        unsigned char bytes[5] = {};
        if (!file->open(0, YxAbstractFile::kRead) || file->read(bytes, 5) != 5)
            return 0;
        return uint32_t{bytes[1]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 8 | bytes[4];
    }

    YxResult result_;
    std::unique_ptr<YxSyncMapAdditionalDataManager> data_;
    uint32_t last_ = 0;  // the last id handed out, or the one before the first a start hands out
};

// Content n: items 1 to n, each added by a full rewrite; with a capacity below the contents
// the last one leaves full rewrites for journaled changes.
class MapSession : public Session {
public:
    explicit MapSession(uint32_t capacity) : map_(openMap(&info_, true, capacity)) {}
    YxResult opened() const override { return map_.result; }
    YxResult commit(int n, std::vector<int>* tried) override
    {
        for (int k = 1; k <= n; ++k) {
            if (held(k))
                continue;
            tried->push_back(k);
            auto* id = new MapNativeId(1000 + k);
            auto* key = new MapChangeKey("k" + std::to_string(k));
            auto* item = new YxSyncMapItem(0, static_cast<int32_t>(syncId(k)), id, key, 3);
            id->release();
            key->release();
            const YxResult result = map_.manager->itemAdded(item);
            item->release();
            if (result != yx::kOk)
                return result;
        }
        return yx::kOk;
    }
    int holds() override
    {
        int n = 0;
        while (n < kSecondFault + 1 && held(n + 1))
            ++n;
        for (int k = n + 2; k <= kSecondFault + 1; ++k)
            if (held(k))
                return kMixed;
        return n;
    }

private:
    static uint32_t syncId(int k) { return kFirstClientId + static_cast<uint32_t>(k); }
    bool held(int k)
    {
        YxSyncMapItem* item = nullptr;
        const YxResult found = map_.manager->getItem(syncId(k), &item);
        if (item)
            item->release();
        return found == yx::kOk;
    }

    MapServiceInfo info_;
    OpenedMap map_;
};

struct Subject {
    const char* name;
    const char* file;
    const char* twin;
    std::function<std::unique_ptr<Session>()> open;
};

const Subject kSubjects[] = {
    {"transactional store", "/Home/store.bin", "/Home/store.tmp", [] { return std::make_unique<StoreSession>(); }},
    {"tombstones", "/Home/add_data.bin", "/Home/add_data_tmp.bin", [] { return std::make_unique<TombstoneSession>(); }},
    {"sync ids", "/Home/add_data.bin", "/Home/add_data_tmp.bin", [] { return std::make_unique<SyncIdSession>(); }},
    {"full rewrites", "/Home/map.bin", "/Home/maptmp.bin", [] { return std::make_unique<MapSession>(16); }},
    {"full rewrites, then journaled changes", "/Home/map.bin", "/Home/maptmp.bin",
     [] { return std::make_unique<MapSession>(kFirstFault); }},
};

enum class Fault { kFail, kCut };

class TwinDoubleFaults : public PortTest {
protected:
    TwinDoubleFaults() { Kwd::Host::WriteFaults::CountRemovals(true); }
    ~TwinDoubleFaults() override { Kwd::Host::WriteFaults::CountRemovals(false); }

    void wipe()
    {
        Kwd::Host::WriteFaults::Reset();
        for (const auto& entry : std::filesystem::directory_iterator(hostPath("/Home/")))
            std::filesystem::remove_all(entry.path());
    }
    bool exists(const char* path) { return engineFile(path)->exists(); }

    // Commits 1 and 2, then commit 3 failing at its `step`th write step, in one session.
    bool commitThenFail(Session& session, long step, const Subject& subject)
    {
        std::vector<int> tried;
        for (int n = 1; n <= kCommitted; ++n)
            if (session.opened() != yx::kOk || session.commit(n, &tried) != yx::kOk)
                return false;
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult result = session.commit(kFirstFault, &tried);
        const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        twinAlone_ += reached && !exists(subject.file) && exists(subject.twin);
        EXPECT_EQ(result != yx::kOk, reached) << subject.name << ", step " << step;
        return reached;
    }
    // What a start finds, and that it opens at all.
    int reopened(const Subject& subject, const std::string& what)
    {
        std::unique_ptr<Session> session = subject.open();
        EXPECT_EQ(session->opened(), yx::kOk) << what;
        return session->opened() == yx::kOk ? session->holds() : kMixed;
    }

    // The files after commit 3's fault, ready for a start: true when the fault's step was
    // reached. A cut runs in a child; a failure leaves the session open in `session`.
    bool firstFault(const Subject& subject, Fault kind, long step, std::unique_ptr<Session>* session)
    {
        wipe();
        if (kind == Fault::kFail) {
            *session = subject.open();
            return commitThenFail(**session, step, subject);
        }
        std::unique_ptr<Session> child;
        std::vector<int> tried;
        return cutAfter(
            [&] {
                child = subject.open();
                for (int n = 1; n <= kCommitted; ++n)
                    if (child->opened() != yx::kOk || child->commit(n, &tried) != yx::kOk)
                        return false;
                return true;
            },
            step, [&] { return child->commit(kFirstFault, &tried) == yx::kOk; });
    }

    // As firstFault, with the files a cut leaves kept after its first run and copied back for
    // each case that follows it: a cut leaves nothing but files, so the copy is what the cut
    // run again would leave, without a child and three commits per case.
    bool afterFirstFault(const Subject& subject, Fault kind, long step, std::unique_ptr<Session>* session)
    {
        const std::filesystem::path home = hostPath("/Home/");
        const std::filesystem::path kept = host.DeviceFolder() + "/first-cut";
        if (kind == Fault::kCut && keptCutStep_ == step) {
            restoreKept(home, kept, step);
            Kwd::Host::WriteFaults::Reset();
            return keptCutReached_;
        }
        const bool reached = firstFault(subject, kind, step, session);
        if (kind == Fault::kCut) {
            std::filesystem::remove_all(kept);
            std::filesystem::create_directories(kept / std::to_string(step));
            std::filesystem::copy(home, kept / std::to_string(step), std::filesystem::copy_options::recursive);
            keptCutStep_ = step;
            keptCutReached_ = reached;
        }
        return reached;
    }

    // The contents commit 4 tries after commit 3's fault when nothing fails, and its steps.
    std::vector<int> triedByFourth(const Subject& subject, Fault first, long firstStep, long* steps)
    {
        std::unique_ptr<Session> session;
        afterFirstFault(subject, first, firstStep, &session);
        if (first == Fault::kCut)
            session = subject.open();
        std::vector<int> tried;
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(session->commit(kSecondFault, &tried), yx::kOk) << subject.name;
        *steps = Kwd::Host::WriteFaults::Steps();
        return tried;
    }

    // Where the files each cut of commit 4 leaves are kept, a folder for each cut step.
    std::filesystem::path secondCuts() const { return host.DeviceFolder() + "/second-cuts"; }
    // Commit 4 after commit 3's fault run once, as a cut run would up to its cut, with the
    // files kept before each of `cutSteps` (what the cut there leaves, since it ends the
    // process before its step) and, as the step after the last, once the commit answered
    // (what a run that meets no cut leaves: the process ends without closing the store).
    void keepSecondCuts(const Subject& subject, Fault first, long firstStep, const std::vector<long>& cutSteps,
                        long steps)
    {
        std::filesystem::remove_all(secondCuts());
        std::unique_ptr<Session> session;
        afterFirstFault(subject, first, firstStep, &session);
        if (first == Fault::kCut)
            session = subject.open();  // the start after the cut
        std::vector<int> ignored;
        const bool committed = keptAt(cutSteps, hostPath("/Home/"), secondCuts(),
                                      [&] { return session->commit(kSecondFault, &ignored) == yx::kOk; });
        EXPECT_TRUE(committed) << subject.name << ": another run than the clean one";
        const std::filesystem::path end = secondCuts() / std::to_string(steps + 1);
        std::filesystem::create_directories(end);
        std::filesystem::copy(hostPath("/Home/"), end, std::filesystem::copy_options::recursive);
        keptSecondSteps_ = steps;
    }

    // One case: commit 4 after commit 3's fault, faulted at `step`; false once past its last step.
    // A cut's files are those keepSecondCuts kept at the step.
    bool secondFault(const Subject& subject, Fault first, long firstStep, int foundAfterFirst,
                     const std::vector<int>& triedClean, Fault second, long step)
    {
        const std::string what = std::string(subject.name) + (first == Fault::kCut ? ": cut" : ": failure") +
                                 " at step " + std::to_string(firstStep) + " of commit 3, then " +
                                 (second == Fault::kCut ? "cut" : "failure") + " at step " + std::to_string(step) +
                                 " of commit 4";
        std::unique_ptr<Session> session;
        std::vector<int> tried;
        bool reached = false, succeeded = false;
        if (second == Fault::kFail) {
            afterFirstFault(subject, first, firstStep, &session);
            if (first == Fault::kCut)
                session = subject.open();  // the start after the cut
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            const YxResult result = session->commit(kSecondFault, &tried);
            reached = Kwd::Host::WriteFaults::Steps() >= step;
            Kwd::Host::WriteFaults::Reset();
            // A batch whose apply failed is applied again from its journal at once: a step
            // that failed and a change that succeeded, which the files must then hold.
            succeeded = result == yx::kOk;
            session.reset();
        } else {
            reached = step <= keptSecondSteps_;
            restoreKept(hostPath("/Home/"), secondCuts(), step);
            succeeded = !reached;
            tried = triedClean;  // as a run without the cut makes them
        }
        const int found = reopened(subject, what);
        if (succeeded) {
            EXPECT_EQ(found, kSecondFault) << what << ": success over lost data";
        } else {
            const bool triedThat = std::find(tried.begin(), tried.end(), found) != tried.end();
            EXPECT_TRUE(found == foundAfterFirst || triedThat) << what << ": found content " << found;
        }
        return reached;
    }

    // Every step of commit 4 when asked; in CI its first four (where the last whole copy is
    // most at stake: the copy that holds the content is written over or removed there) and
    // every other one after, alternating with commit 3's step, so that each is met.
    static bool sampled(long firstStep, long step)
    {
        static const bool whole =
            case_sample::Whole("TwinDoubleFaults") || std::getenv("YX_SYNC_TWIN_FULL_SWEEP") != nullptr;
        return whole || step <= 4 || step % 2 == firstStep % 2;
    }

    // Every step of commit 3 fails or is cut in turn, and for each the steps of commit 4.
    void sweep(const Subject& subject)
    {
        twinAlone_ = 0;
        long cases = 0;
        for (const Fault first : {Fault::kFail, Fault::kCut}) {
            for (long firstStep = 1;; ++firstStep) {
                ASSERT_LT(firstStep, 40) << subject.name;
                std::unique_ptr<Session> session;
                const bool reached = afterFirstFault(subject, first, firstStep, &session);
                session.reset();
                if (!reached)
                    break;
                const int foundAfterFirst = reopened(subject, subject.name);
                EXPECT_TRUE(foundAfterFirst == kCommitted || foundAfterFirst == kFirstFault)
                    << subject.name << ", step " << firstStep << ": found content " << foundAfterFirst;
                long steps = 0;
                const std::vector<int> triedClean = triedByFourth(subject, first, firstStep, &steps);
                std::vector<long> cutSteps;
                for (long step = 1; step <= steps; ++step)
                    if (sampled(firstStep, step))
                        cutSteps.push_back(step);
                keepSecondCuts(subject, first, firstStep, cutSteps, steps);
                for (const Fault second : {Fault::kFail, Fault::kCut}) {
                    for (long step = 1; step <= steps + 1; ++step) {
                        if (step <= steps && !sampled(firstStep, step))
                            continue;
                        ++cases;
                        const bool secondReached =
                            secondFault(subject, first, firstStep, foundAfterFirst, triedClean, second, step);
                        EXPECT_EQ(secondReached, step <= steps) << subject.name << ": another run than the clean one";
                    }
                }
            }
        }
        EXPECT_GT(twinAlone_, 0) << subject.name << ": no fault left the twin as the only copy";
        std::printf("%s: %ld cases\n", subject.name, cases);
    }

    // The step of commit 3 whose failure leaves the twin as the only copy (its rename), 0 if none.
    long twinAloneStep(const Subject& subject)
    {
        for (long step = 1; step < 20; ++step) {
            std::unique_ptr<Session> session;
            if (!firstFault(subject, Fault::kFail, step, &session))
                return 0;
            if (!exists(subject.file) && exists(subject.twin))
                return step;
        }
        return 0;
    }

    // What the device folder holds, besides the kept files and the platform's count of changes
    // (which every change moves on): each entry's kind, permissions and bytes.
    std::map<std::string, std::string> deviceFiles()
    {
        const std::filesystem::path device = host.DeviceFolder();
        std::map<std::string, std::string> files;
        for (auto entry = std::filesystem::recursive_directory_iterator(device);
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            const std::string name = std::filesystem::relative(entry->path(), device).string();
            if (name == "first-cut" || name == "second-cuts" || name == "files-changed") {
                entry.disable_recursion_pending();
                continue;
            }
            const std::filesystem::file_status status = entry->symlink_status();
            std::string& held = files[name];
            held = std::to_string(static_cast<int>(status.type())) + " " +
                   std::to_string(static_cast<unsigned>(status.permissions())) + " ";
            if (entry->is_regular_file()) {
                std::ifstream file(entry->path(), std::ios::binary);
                held.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
        }
        return files;
    }

    int twinAlone_ = 0;
    long keptCutStep_ = 0;      // the step of commit 3 whose cut left the files kept, 0 before any
    long keptSecondSteps_ = 0;  // the steps of the commit 4 whose cuts' files are kept
    bool keptCutReached_ = false;
    std::string held_;  // the twin's bytes when last seen
};

TEST_F(TwinDoubleFaults, TheTransactionalStoreKeepsItsLastWholeCopy) { sweep(kSubjects[0]); }
TEST_F(TwinDoubleFaults, TheAdditionalDataKeepsItsTombstones) { sweep(kSubjects[1]); }
TEST_F(TwinDoubleFaults, TheAdditionalDataNeverHandsOutAnIdTwice) { sweep(kSubjects[2]); }
TEST_F(TwinDoubleFaults, TheFullRewritesKeepTheirLastWholeMap) { sweep(kSubjects[3]); }
TEST_F(TwinDoubleFaults, TheSwitchToJournaledChangesStartsFromTheWholeMap) { sweep(kSubjects[4]); }

// The files a cut of commit 3 left, copied back for each case after it (over what the case
// before left), are those the same cut run again leaves: the same entries, kinds, permissions
// and bytes, and nothing else changed in the device folder but the platform's count of changes.
TEST_F(TwinDoubleFaults, TheFilesACutLeftComeBackAsTheCutRunAgainLeavesThem)
{
    for (const Subject& subject : kSubjects) {
        for (long step = 1;; ++step) {
            ASSERT_LT(step, 40) << subject.name;
            std::unique_ptr<Session> session;
            const bool reached = afterFirstFault(subject, Fault::kCut, step, &session);
            const std::map<std::string, std::string> cut = deviceFiles();
            session = subject.open();
            std::vector<int> tried;
            session->commit(kSecondFault, &tried);
            session.reset();
            EXPECT_EQ(afterFirstFault(subject, Fault::kCut, step, &session), reached) << subject.name;
            EXPECT_EQ(deviceFiles(), cut) << subject.name << ", copied back after the cut at step " << step;
            firstFault(subject, Fault::kCut, step, &session);
            EXPECT_EQ(deviceFiles(), cut) << subject.name << ", the cut at step " << step << " run again";
            if (!reached)
                break;
        }
    }
}

// The files kept before each step of commit 4 (and once it answered) are those a run cut
// there leaves: commit 4 run again in a child, after the same fault of commit 3, up to a cut
// at that step (or to its end); the same entries, kinds, permissions and bytes. For each
// subject after commit 3 cut or failed at its first step, and failed at the rename that leaves
// the twin alone (commit 4 then writes over the file): the first step, the end and one in
// four of the others from a start the commit picks (every one with YX_SYNC_TWIN_FULL_SWEEP or
// VORN_EVERY_CASE).
TEST_F(TwinDoubleFaults, TheFilesKeptForEachCutOfTheNextCommitAreThoseItsCutLeaves)
{
    const bool whole = std::getenv("YX_SYNC_TWIN_FULL_SWEEP") != nullptr;
    for (const Subject& subject : kSubjects) {
        const long renameStep = twinAloneStep(subject);
        ASSERT_GT(renameStep, 0) << subject.name;
        const std::pair<Fault, long> firstFaults[] = {{Fault::kFail, 1}, {Fault::kFail, renameStep}, {Fault::kCut, 1}};
        for (const std::pair<Fault, long>& firstFault : firstFaults) {
            const Fault first = firstFault.first;
            const long firstStep = firstFault.second;
            const std::string what = std::string(subject.name) + (first == Fault::kCut ? ", cut" : ", failure") +
                                     (firstStep == 1 ? "" : " at the rename");
            long steps = 0;
            triedByFourth(subject, first, firstStep, &steps);
            ASSERT_GT(steps, 0) << what;
            std::vector<long> every(static_cast<size_t>(steps));
            std::iota(every.begin(), every.end(), 1);
            keepSecondCuts(subject, first, firstStep, every, steps);
            const auto total = static_cast<size_t>(steps + 1);  // case i: the cut at step i + 1
            const case_sample::Sample sample(case_sample::CurrentTest() + "/" + what, total, whole ? 1 : 4,
                                             {0, total - 1});
            for (const size_t index : sample.cases()) {
                const long step = static_cast<long>(index) + 1;
                restoreKept(hostPath("/Home/"), secondCuts(), step);
                const std::map<std::string, std::string> kept = deviceFiles();
                wipe();
                std::unique_ptr<Session> session;
                const bool cut = cutAfter(
                    [&] {
                        if (first == Fault::kFail) {
                            session = subject.open();
                            return commitThenFail(*session, firstStep, subject);
                        }
                        return afterFirstFault(subject, first, firstStep, &session) && (session = subject.open(), true);
                    },
                    step,
                    [&] {
                        std::vector<int> ignored;
                        return session->commit(kSecondFault, &ignored) == yx::kOk;
                    });
                EXPECT_EQ(cut, step <= steps) << what << ", step " << step;
                EXPECT_EQ(deviceFiles(), kept) << what << ": kept at step " << step << " of commit 4";
            }
        }
    }
}

// A read that fails says nothing of the bytes: whether it fails while a start weighs the twin
// that alone holds the content (its rename failed) or while a commit verifies the copy it
// wrote, no copy is taken for damaged and dropped. A start fails or finds the content; the
// next start finds it.
TEST_F(TwinDoubleFaults, AFailedReadNeverDropsACopy)
{
    for (const Subject& subject : kSubjects) {
        const long renameStep = twinAloneStep(subject);
        ASSERT_GT(renameStep, 0) << subject.name;
        for (long read = 1;; ++read) {
            ASSERT_LT(read, 200) << subject.name;
            std::unique_ptr<Session> session;
            firstFault(subject, Fault::kFail, renameStep, &session);
            session.reset();
            Kwd::Host::ReadFaults::Reset();
            Kwd::Host::ReadFaults::FailAt(read);
            session = subject.open();
            const bool reached = Kwd::Host::ReadFaults::Steps() >= read;
            Kwd::Host::ReadFaults::Reset();
            // What a session holds is asked once: the sync ids' answer hands out an id.
            const int found = session->opened() == yx::kOk ? session->holds() : reopened(subject, subject.name);
            EXPECT_EQ(found, kFirstFault) << subject.name << ", read " << read;
            session.reset();
            if (!reached)
                break;
        }
        for (long read = 1;; ++read) {
            ASSERT_LT(read, 200) << subject.name;
            std::unique_ptr<Session> session;
            firstFault(subject, Fault::kFail, renameStep, &session);
            std::vector<int> tried;
            Kwd::Host::ReadFaults::Reset();
            Kwd::Host::ReadFaults::FailAt(read);
            const YxResult result = session->commit(kSecondFault, &tried);
            const bool reached = Kwd::Host::ReadFaults::Steps() >= read;
            Kwd::Host::ReadFaults::Reset();
            session.reset();
            const int found = reopened(subject, subject.name);
            if (result == yx::kOk) {
                EXPECT_EQ(found, kSecondFault) << subject.name << ", read " << read;
            } else {
                EXPECT_TRUE(found == kFirstFault || std::find(tried.begin(), tried.end(), found) != tried.end())
                    << subject.name << ", read " << read << ": found content " << found;
            }
            if (!reached)
                break;
        }
    }
}

// A removal reaches storage only once its folder is flushed: a power loss before that may bring
// the file back. After a failed rename the twin alone holds the content; the next commit that
// answers success writes the file and removes the twin, and a twin that came back would be
// taken for the newer copy at the next start, over what that commit stored (and over the
// journaled changes made in the map after it). Wherever the twin's removal is not yet followed
// by a folder flush when the commit answers, the twin is put back: the start must still find
// that commit's content.
TEST_F(TwinDoubleFaults, TheTwinsRemovalIsOnStorageBeforeTheCommitAnswers)
{
    using Step = Kwd::Host::WriteFaults::Step;
    // The subjects whose next commit removes the twin last, with a content other than the
    // twin's (the others' next commit stores the failed content again, then writes the twin
    // anew for the next).
    for (const Subject& subject : {kSubjects[0], kSubjects[4]}) {
        const long renameStep = twinAloneStep(subject);
        ASSERT_GT(renameStep, 0) << subject.name;
        std::unique_ptr<Session> failed;
        firstFault(subject, Fault::kFail, renameStep, &failed);
        const std::string twin = hostPath(subject.twin);
        std::string removed;  // the twin's bytes, while its removal may still come back
        bool there = true;
        Step previous = Step::kOther;
        const auto look = [&] {
            const bool now = std::filesystem::exists(twin);
            if (previous == Step::kFolderFlush || now)
                removed.clear();
            if (previous == Step::kRemoval && there && !now)
                removed = held_;
            there = now;
            if (now)
                held_ = hostBytes(subject.twin);
        };
        held_ = hostBytes(subject.twin);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::Watch([&](long) {
            look();
            previous = Kwd::Host::WriteFaults::CurrentStep();
        });
        std::vector<int> tried;
        ASSERT_EQ(failed->commit(kSecondFault, &tried), yx::kOk) << subject.name;
        look();
        Kwd::Host::WriteFaults::Reset();
        failed.reset();
        if (!removed.empty())
            putHostBytes(subject.twin, removed);
        EXPECT_EQ(reopened(subject, subject.name), kSecondFault)
            << subject.name << (removed.empty() ? "" : ", the twin back");
    }
}

// Each step of a replacement that fails says which it was, in its store's own words: the
// copy's write or flush, or putting it in place (the removal of the older copy, the rename).
TEST_F(TwinDoubleFaults, AFailedStepIsToldByItsOwnMessage)
{
    // The first step clears the temporary's name, so that no link left there is written through.
    const std::string addCreate = "Failed to create temporary additional data file '";
    const std::string addWrite = "Failed to write additional data to temporary file '";
    const std::string addRename = "Failed to rename additional data file from '";
    const std::string mapCreate = "Failed to create temp full rewrite sync map file: ";
    const std::string mapWrite = "Failed to write to temp full rewrite sync map file: ";
    const std::string mapRename = "Failed to rename sync map file: ";
    struct Row {
        const Subject& subject;
        const char* logger;
        long step;  // of the commit after the first
        const std::string& message;
    };
    const Row rows[] = {
        {kSubjects[1], "sync.data", 1, addCreate},        {kSubjects[1], "sync.data", 2, addWrite},
        {kSubjects[1], "sync.data", 3, addWrite},         {kSubjects[1], "sync.data", 4, addRename},
        {kSubjects[1], "sync.data", 5, addRename},        {kSubjects[3], "sync.itemmanager", 1, mapCreate},
        {kSubjects[3], "sync.itemmanager", 2, mapWrite},  {kSubjects[3], "sync.itemmanager", 3, mapWrite},
        {kSubjects[3], "sync.itemmanager", 4, mapRename}, {kSubjects[3], "sync.itemmanager", 5, mapRename},
    };
    for (const Row& row : rows) {
        wipe();
        std::unique_ptr<Session> session = row.subject.open();
        std::vector<int> tried;
        ASSERT_EQ(session->commit(1, &tried), yx::kOk) << row.subject.name;
        LogLines& lines = *new LogLines(row.logger);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(row.step);
        EXPECT_NE(session->commit(2, &tried), yx::kOk) << row.subject.name << ", step " << row.step;
        Kwd::Host::WriteFaults::Reset();
        const std::vector<std::string> logged = lines.lines;
        lines.detach();
        const bool told = std::any_of(logged.begin(), logged.end(),
                                      [&](const std::string& line) { return line.rfind(row.message, 0) == 0; });
        EXPECT_TRUE(told) << row.subject.name << ", step " << row.step << ": " << row.message;
    }
}

// Where no whole copy is left (both damaged on storage, by no fault of ours), a start fails
// with the corruption code and keeps both files as they were: an empty store in their place
// would hand out ids again, forget tombstones and lose settings.
TEST_F(TwinDoubleFaults, TwoDamagedCopiesAreKeptAndReportedCorrupted)
{
    for (const Subject& subject : kSubjects) {
        wipe();
        {
            std::unique_ptr<Session> session = subject.open();
            std::vector<int> tried;
            for (int n = 1; n <= kCommitted; ++n)
                ASSERT_EQ(session->commit(n, &tried), yx::kOk) << subject.name;
        }
        const std::string whole = hostBytes(subject.file);
        const std::string file = whole.substr(0, whole.size() - 1), twin = whole.substr(0, 5);
        putHostBytes(subject.file, file);
        putHostBytes(subject.twin, twin);
        EXPECT_EQ(subject.open()->opened(), yx::kPersistenceCorrupted) << subject.name;
        EXPECT_EQ(hostBytes(subject.file), file) << subject.name;
        EXPECT_EQ(hostBytes(subject.twin), twin) << subject.name;
    }
}

// A full rewrite that failed leaves memory ahead of both copies, its records at the places the
// failed image gave them. The add that then leaves full rewrites journals its changes into the
// map file in place: the file must first hold what memory holds, or later changes land at
// places the file does not have.
TEST_F(TwinDoubleFaults, JournaledChangesAfterAFailedRewriteStartFromWhatMemoryHolds)
{
    MapServiceInfo info;
    const auto change = [](YxSyncMapItemManager& manager, uint32_t syncId, const std::string& key) {
        YxSyncMapItem* item = nullptr;
        YxResult result = manager.getItem(syncId, &item);
        if (result != yx::kOk)
            return result;
        auto* changed = new MapChangeKey(key);
        item->setChangeKey(changed);
        changed->release();
        result = manager.itemModified(item);
        item->release();
        return result;
    };
    const auto add = [](YxSyncMapItemManager& manager, uint32_t k) {
        auto* id = new MapNativeId(1000 + k);
        auto* key = new MapChangeKey("k" + std::to_string(k));
        auto* item = new YxSyncMapItem(0, static_cast<int32_t>(kFirstClientId + k), id, key, 3);
        id->release();
        key->release();
        const YxResult result = manager.itemAdded(item);
        item->release();
        return result;
    };
    const std::string grown(60, 'g');
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 20);
        wipe();
        bool reached = false;
        {
            OpenedMap o = openMap(&info, true, 2);
            ASSERT_EQ(o.result, yx::kOk);
            ASSERT_EQ(add(*o.manager, 1), yx::kOk);
            ASSERT_EQ(add(*o.manager, 2), yx::kOk);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            const YxResult grew = change(*o.manager, kFirstClientId + 1, grown);  // moves item 2 in the image
            reached = Kwd::Host::WriteFaults::Steps() >= step;
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(grew != yx::kOk, reached) << "step " << step;
            ASSERT_EQ(add(*o.manager, 3), yx::kOk) << "step " << step;
            ASSERT_FALSE(o.manager->inFullRewriteMode());
            ASSERT_EQ(change(*o.manager, kFirstClientId + 2, "k2 in place"), yx::kOk) << "step " << step;
        }
        OpenedMap o = openMap(&info, true, 2);
        ASSERT_EQ(o.result, yx::kOk) << "step " << step;
        const std::pair<uint32_t, std::string> expected[] = {{1, grown}, {2, "k2 in place"}, {3, "k3"}};
        for (const auto& [k, key] : expected) {
            YxSyncMapItem* item = nullptr;
            ASSERT_EQ(o.manager->getItem(kFirstClientId + k, &item), yx::kOk) << "step " << step << ", item " << k;
            EXPECT_EQ(static_cast<MapChangeKey*>(item->changeKey())->bytes, key) << "step " << step;
            item->release();
        }
        if (!reached)
            break;
    }
}

}  // namespace
