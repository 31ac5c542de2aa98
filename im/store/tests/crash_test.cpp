// Saving a conversation, adding an account and changing quick texts under a failed write and
// a power cut at every step: all or nothing, and a file the sqlite3 shell finds whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <iterator>

#include <unistd.h>

#include "imstore/chat_line.h"
#include "imstore/data_manager.h"
#include "kwd/host/write_faults.h"
#include "kwd/security/protected_storage.h"
#include "kwdhost/fork_server.h"
#include "support/im_device.h"

namespace im::test {
namespace {

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;
using Kwd::Host::WriteFaults;

constexpr int kLines = 4;

// Every step on request (IM_STORE_FAULT_STRIDE=1); by default every third (the failed-write
// sweeps from the first step, the cut sweeps from the second).
long Stride()
{
    const char* text = std::getenv("IM_STORE_FAULT_STRIDE");
    const long stride = text != nullptr ? std::strtol(text, nullptr, 10) : 3;
    return stride >= 1 ? stride : 1;
}

// The two writes under test, each from an open store; their result.
// Saves "bob_01" with `count` lines of `body`, over the one there when `update`.
int Save(Data_Manager& store, int count, const char* body, bool update)
{
    LinkedList lines;
    for (int i = 0; i < count; ++i) {
        auto* line = new View_SavedConversation;
        line->SetAllData(String(), 7, 1, false, String("me@x"), MSG_SENDTO, String(body), String("me@x"),
                         String("bob@x"), String(), Kwd::Base::DateTime(), true, -1);
        lines.Add(*line);
    }
    const int id =
        store.InsertConversation(String("bob_01"), 1, 7, String("me@x"), String("bob@x"), false, update, &lines);
    lines.RemoveAll(true);
    return id > 0 ? 0 : -1;
}

int SaveConversation(Data_Manager& store) { return Save(store, kLines, "line", false); }

// Replaces a saved conversation of two "old" lines by one of four "new" lines.
int ReplaceConversation(Data_Manager& store) { return Save(store, kLines, "new", true); }

// 0 while the old conversation stands whole, 1 once the new one does; -1 for anything else.
int ReplacedParts(const ImDevice& device)
{
    const auto rows = device.Rows(
        "SELECT (SELECT count(*) FROM savedChatList_Table) AS l, "
        "(SELECT count(*) FROM savedChatView_Table WHERE body = 'old') AS o, "
        "(SELECT count(*) FROM savedChatView_Table WHERE body = 'new') AS n, "
        "(SELECT title_count FROM savedChatID_Table) AS c");
    if (rows.empty() || rows[0]["l"] != 1 || rows[0]["c"] != 1) {
        return -1;
    }
    if (rows[0]["o"] == 2 && rows[0]["n"] == 0) {
        return 0;
    }
    return rows[0]["o"] == 0 && rows[0]["n"] == kLines ? 1 : -1;
}

int AddAccount(Data_Manager& store)
{
    return IsFailed(store.InsertAccount(1, 7, String("me@x"), String("pw-7"), 1, true, true, 0)) ? -1 : 0;
}

int ChangeAccount(Data_Manager& store)
{
    return IsFailed(store.UpdateAccount(1, 7, String("me@x"), String("pw-8"), 2, false, true, 3)) ? -1 : 0;
}

// 0 while the account stands as added (status 1, "pw-7"); 2 once the row and the password
// are both the changed ones; 1 for a row of one and a password of the other (a cut between
// the two stores' writes), -1 for a password lost.
int ChangedAccountParts(const ImDevice& device)
{
    const auto rows = device.Rows("SELECT status, display_order FROM AccountInfo_Table");
    Kwd::Security::ProtectedStorage storage;
    String kept;
    if (rows.size() != 1 || storage.Construct() != E_SUCCESS || storage.GetValue(String("7"), kept) != E_SUCCESS) {
        return -1;
    }
    const bool oldRow = rows[0]["status"] == 1;
    const bool newRow = rows[0]["status"] == 2 && rows[0]["display_order"] == 3;
    const bool oldPassword = kept == String("pw-7");
    const bool newPassword = kept == String("pw-8");
    if ((!oldRow && !newRow) || (!oldPassword && !newPassword)) {
        return -1;
    }
    return oldRow && oldPassword ? 0 : newRow && newPassword ? 2 : 1;
}

// A file from before the protected storage: its clear password moves at the first reading.
int ReadLegacyAccount(Data_Manager& store)
{
    MGR_Account accounts;
    return store.GetAccounttList(&accounts) == 1 && accounts.GetAccount(0)->GetPassword() == String("pw-7") ? 0 : -1;
}

// Two saved conversations, "bob_01" (unprotected) and "bob_02" (protected), for the changes below.
void SaveTwo(Data_Manager& store)
{
    ASSERT_EQ(Save(store, 2, "old", false), 0);
    LinkedList lines;
    auto* line = new View_SavedConversation;
    line->SetAllData(String(), 7, 1, false, String("me@x"), MSG_SENDTO, String("kept"), String("me@x"), String("bob@x"),
                     String(), Kwd::Base::DateTime(), true, -1);
    lines.Add(*line);
    ASSERT_GT(store.InsertConversation(String("bob_02"), 1, 7, String("me@x"), String("bob@x"), true, false, &lines),
              0);
    lines.RemoveAll(true);
}

int DeleteConversation(Data_Manager& store)
{
    return IsFailed(store.DeleteConversation(1, String("me@x"), String("bob_01"))) ? -1 : 0;
}

int RenameConversation(Data_Manager& store)
{
    return IsFailed(store.UpdateTitleID(1, String("me@x"), String("bob_01"), String("o'brien"))) ? -1 : 0;
}

int ProtectConversation(Data_Manager& store)
{
    return IsFailed(store.UpdateLock(1, String("me@x"), String("bob_01"), true)) ? -1 : 0;
}

int DeleteAccountConversations(Data_Manager& store) { return IsFailed(store.DeleteAccountConversation(7)) ? -1 : 0; }

// Of the two conversations: 0 while both stand as saved; 1 once the change is whole in every
// table; -1 for anything between.
int ConversationState(const ImDevice& device, const char* changed)
{
    const auto rows =
        device.Rows(std::string("SELECT (SELECT count(*) FROM savedChatList_Table) AS l, "
                                "(SELECT count(*) FROM savedChatView_Table) AS v, "
                                "(SELECT count(*) FROM savedChatID_Table) AS c, "
                                "(SELECT group_concat(title_ID || ':' || lock, ',') FROM (SELECT "
                                "title_ID, lock FROM savedChatList_Table ORDER BY title_ID)) AS t, "
                                "(SELECT group_concat(title_ID || ':' || lock, ',') FROM (SELECT "
                                "DISTINCT title_ID, lock FROM savedChatView_Table ORDER BY title_ID)) "
                                "AS s"));
    if (rows.empty()) {
        return -1;
    }
    const auto& r = rows[0];
    const auto state = std::to_string(r["l"].get<int>()) + "/" + std::to_string(r["v"].get<int>()) + "/" +
                       std::to_string(r["c"].get<int>()) + "/" + (r["t"].is_string() ? r["t"].get<std::string>() : "") +
                       "/" + (r["s"].is_string() ? r["s"].get<std::string>() : "");
    if (state == "2/3/1/bob_01:0,bob_02:1/bob_01:0,bob_02:1") {
        return 0;
    }
    return state == changed ? 1 : -1;
}

int DeletedParts(const ImDevice& device) { return ConversationState(device, "1/1/1/bob_02:1/bob_02:1"); }
int RenamedParts(const ImDevice& device)
{
    return ConversationState(device, "2/3/1/bob_02:1,o'brien:0/bob_02:1,o'brien:0");
}
int ProtectedParts(const ImDevice& device)
{
    return ConversationState(device, "2/3/1/bob_01:1,bob_02:1/bob_01:1,bob_02:1");
}
int AccountDeletedParts(const ImDevice& device) { return ConversationState(device, "0/0/0//"); }

struct Workload {
    const char* name;
    int (*run)(Data_Manager&);
    // Whether the device holds what the workload writes: every part of it or none.
    int (*parts)(const ImDevice&);
    int whole;
    // A failure may leave the work to the next run (never losing anything meanwhile).
    bool resumable = false;
    // Two stores (the file and the protected storage): a cut between their writes may leave
    // one of each, which the next run makes whole.
    bool twoStores = false;
};

int ConversationParts(const ImDevice& device)
{
    const auto rows = device.Rows(
        "SELECT (SELECT count(*) FROM savedChatList_Table) AS l, "
        "(SELECT count(*) FROM savedChatView_Table) AS v");
    return rows.empty() ? 0 : rows[0]["l"].get<int>() + rows[0]["v"].get<int>();
}

int AccountParts(const ImDevice& device)
{
    const auto rows = device.Rows("SELECT count(*) AS n FROM AccountInfo_Table");
    Kwd::Security::ProtectedStorage storage;
    String kept;
    const bool password =
        storage.Construct() == E_SUCCESS && storage.GetValue(String("7"), kept) == E_SUCCESS && kept == String("pw-7");
    // The account is its row; a password kept for a row that never committed is no account
    // (it waits under the id, in the protected storage, for the account to be added again).
    const int row = rows.empty() ? 0 : rows[0]["n"].get<int>();
    return row == 0 ? 0 : row + (password ? 1 : 0);
}

// The legacy password is never lost: in its column until the protected storage holds it.
int LegacyParts(const ImDevice& device)
{
    const auto rows = device.Rows("SELECT password FROM AccountInfo_Table");
    Kwd::Security::ProtectedStorage storage;
    String kept;
    const bool stored =
        storage.Construct() == E_SUCCESS && storage.GetValue(String("7"), kept) == E_SUCCESS && kept == String("pw-7");
    const bool inColumn = !rows.empty() && rows[0]["password"] == "pw-7";
    if (rows.empty() || (!inColumn && !stored)) {
        return -1;  // lost
    }
    return inColumn ? 0 : 1;
}

// Quick texts: "keep" stands for an account before each change below. Adding "new" (after the
// duplicate check) and deleting every text of the account.
int AddQuickText(Data_Manager& store)
{
    return store.InsertQuickText(1, 7, String("me@x"), String("new"), false) == 0 ? 0 : -1;
}

int DeleteQuickTexts(Data_Manager& store) { return IsFailed(store.DeleteAllQuickText(1, String("me@x"))) ? -1 : 0; }

// The account's texts, "|"-joined in their order.
std::string QuickTexts(const ImDevice& device)
{
    const auto rows = device.Rows(
        "SELECT group_concat(text_body, '|') AS t FROM (SELECT text_body FROM "
        "QuickText_Table ORDER BY list_ID)");
    return rows.empty() || !rows[0]["t"].is_string() ? std::string() : rows[0]["t"].get<std::string>();
}

// 0 while "keep" stands alone; 1 once the change is whole; -1 for anything else (a second
// copy, a text lost).
int AddedQuickTextParts(const ImDevice& device)
{
    const std::string texts = QuickTexts(device);
    return texts == "keep" ? 0 : texts == "keep|new" ? 1 : -1;
}

int DeletedQuickTextParts(const ImDevice& device)
{
    const std::string texts = QuickTexts(device);
    return texts == "keep" ? 0 : texts.empty() ? 1 : -1;
}

const Workload kWorkloads[] = {
    {"InsertConversation", SaveConversation, ConversationParts, 1 + kLines},
    {"InsertAccount", AddAccount, AccountParts, 2},
    {"GetAccounttList", ReadLegacyAccount, LegacyParts, 1, true},
    {"ReplaceConversation", ReplaceConversation, ReplacedParts, 1},
    {"UpdateAccount", ChangeAccount, ChangedAccountParts, 2, false, true},
    {"DeleteConversation", DeleteConversation, DeletedParts, 1},
    {"UpdateTitleID", RenameConversation, RenamedParts, 1},
    {"UpdateLock", ProtectConversation, ProtectedParts, 1},
    {"DeleteAccountConversation", DeleteAccountConversations, AccountDeletedParts, 1},
    {"InsertQuickText", AddQuickText, AddedQuickTextParts, 1},
    {"DeleteAllQuickText", DeleteQuickTexts, DeletedQuickTextParts, 1},
};

class ImStoreFaults : public ::testing::TestWithParam<Workload> {
protected:
    static void Prepare(const Workload& w, const ImDevice& device)
    {
        if (w.parts == LegacyParts) {
            ASSERT_EQ(device.Shell("INSERT INTO AccountInfo_Table VALUES (1, 7, 'me@x', 'pw-7', 1, 1, 1, 0)"), 0);
        }
        if (w.parts == ReplacedParts) {
            Data_Manager store;
            ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
            ASSERT_EQ(Save(store, 2, "old", false), 0);
        }
        if (w.parts == ChangedAccountParts) {
            Data_Manager store;
            ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
            ASSERT_EQ(AddAccount(store), 0);
        }
        if (w.parts == DeletedParts || w.parts == RenamedParts || w.parts == ProtectedParts ||
            w.parts == AccountDeletedParts) {
            Data_Manager store;
            ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
            SaveTwo(store);
        }
        if (w.parts == AddedQuickTextParts || w.parts == DeletedQuickTextParts) {
            Data_Manager store;
            ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
            ASSERT_EQ(store.InsertQuickText(1, 7, String("me@x"), String("keep"), false), 0);
        }
    }

    ~ImStoreFaults() override { WriteFaults::Reset(); }
};

// The cut runs in a child of the fork server: this process has the device's UI thread, and
// the child of a fork here would hold any lock another thread held at that moment. The
// child is told its workload, its step and the device folder.
constexpr char kCutJob[] = "im-store-cut";
constexpr std::chrono::milliseconds kCutCap{120000};

// The child of a cut: the device folder opened as the app's, with the app's lock, and the
// workload run up to its step. 0 once the work was done, kCutExitCode at the cut, 3 for a
// store that did not open, 4 for work that failed, 2 for a request it cannot read.
int CutChild(const std::string& asked)
{
    std::size_t index = 0;
    int cutAt = 0;
    long step = 0;
    if (std::sscanf(asked.c_str(), "%zu:%n", &index, &cutAt) != 1 || index >= std::size(kWorkloads) ||
        !ImDevice::OpenForCut(asked.substr(static_cast<std::size_t>(cutAt)), step)) {
        return 2;
    }
    Data_Manager store;
    WriteFaults::Reset();
    if (store.InitDatabase() != E_SUCCESS) {
        return 3;
    }
    WriteFaults::CutAt(step);
    return kWorkloads[index].run(store) == 0 ? 0 : 4;
}

const bool kCutJobRegistered = kwdhost::RegisterForkJob(kCutJob, CutChild);

// Another thread holds the app's lock for as long as this lives (as the device's UI thread may
// at any moment): a cut child that shared this process's locks would wait for it for ever.
class LockHeldElsewhere {
public:
    LockHeldElsewhere()
        : holder_([this] {
              GlobalLock lock;
              std::unique_lock<std::mutex> state(mutex_);
              held_ = true;
              changed_.notify_all();
              changed_.wait(state, [this] { return done_; });
          })
    {
        std::unique_lock<std::mutex> state(mutex_);
        changed_.wait(state, [this] { return held_; });
    }
    ~LockHeldElsewhere()
    {
        {
            const std::lock_guard<std::mutex> state(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        holder_.join();
    }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool done_ = false;
    std::thread holder_;
};

// The cut child's exit code: 0 once the work was done, kCutExitCode at the cut, 3 for a store
// that did not open, 4 for work that failed; -1 when it did not end by itself.
int RunCut(const Workload& w, long step, const ImDevice& device)
{
    std::size_t index = 0;
    while (index + 1 < std::size(kWorkloads) && std::strcmp(kWorkloads[index].name, w.name) != 0) {
        ++index;
    }
    const LockHeldElsewhere busy;
    const kwdhost::ProgramRun run = kwdhost::RunForkJob(
        kCutJob, std::to_string(index) + ":" + kwdhost::CutArgument(step, device.host.DeviceFolder()), kCutCap);
    EXPECT_FALSE(run.timedOut) << run.error;
    EXPECT_TRUE(run.error.empty()) << run.error;
    return run.exitCode;
}

TEST_P(ImStoreFaults, AFailedWriteAtAnyStepIsReportedAndLeavesNothing)
{
    const Workload& w = GetParam();
    bool failureMet = true;
    for (long step = 1; failureMet; step += Stride()) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_LT(step, 400);
        ImDevice device;
        Data_Manager store;
        ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
        Prepare(w, device);
        WriteFaults::Reset();
        WriteFaults::FailAt(step);
        const int outcome = w.run(store);
        failureMet = WriteFaults::Steps() >= step;
        WriteFaults::Reset();
        const int parts = w.parts(device);
        // A failure is reported with nothing written; a success has it all (a failure in the
        // counter's own later transaction leaves the conversation saved).
        if (w.resumable) {
            EXPECT_GE(parts, 0) << "lost";
            EXPECT_EQ(outcome, 0);
            EXPECT_EQ(w.run(store), 0);
            EXPECT_EQ(w.parts(device), w.whole) << "the next run finishes the work";
            continue;
        }
        EXPECT_EQ(parts, outcome == 0 ? w.whole : 0) << "outcome " << outcome;
        if (!failureMet) {
            EXPECT_EQ(outcome, 0);
        }
        EXPECT_EQ(device.Rows("PRAGMA integrity_check")[0]["integrity_check"], "ok");
        if (outcome != 0) {
            EXPECT_EQ(w.run(store), 0) << "the store goes on after the failure";
            EXPECT_EQ(w.parts(device), w.whole);
        }
    }
}

TEST_P(ImStoreFaults, APowerCutAtAnyStepLeavesAllOrNothing)
{
    const Workload& w = GetParam();
    bool finished = false;
    for (long step = 1 + (Stride() > 1 ? 1 : 0); !finished; step += Stride()) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_LT(step, 400);
        ImDevice device;
        {
            Data_Manager store;
            ASSERT_EQ(store.InitDatabase(), E_SUCCESS);
        }
        Prepare(w, device);
        const int code = RunCut(w, step, device);
        ASSERT_TRUE(code == 0 || code == WriteFaults::kCutExitCode) << code;
        finished = code == 0;
        Data_Manager recovered;
        ASSERT_EQ(recovered.InitDatabase(), E_SUCCESS) << "the file opens after the cut";
        const int parts = w.parts(device);
        EXPECT_TRUE(parts == 0 || parts == w.whole || (w.twoStores && parts == 1)) << parts << " of " << w.whole;
        if (finished) {
            EXPECT_EQ(parts, w.whole);
        }
        if (w.resumable || (w.twoStores && parts == 1)) {
            EXPECT_EQ(w.run(recovered), 0);
            EXPECT_EQ(w.parts(device), w.whole) << "the next run finishes the work";
        }
        EXPECT_EQ(device.Rows("PRAGMA integrity_check")[0]["integrity_check"], "ok");
    }
}

// A failed write at any step of a fresh device's first opening: that opening fails, and the
// next makes the whole file.
TEST(ImStoreCreation, AFailedWriteWhileCreatingTheFileIsMadeGoodAtTheNextStart)
{
    bool failureMet = true;
    for (long step = 1; failureMet; step += Stride()) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_LT(step, 400);
        ImDevice device;
        result first = E_SUCCESS;
        {
            Data_Manager store;
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
            first = store.InitDatabase();
            failureMet = WriteFaults::Steps() >= step;
            WriteFaults::Reset();
            EXPECT_EQ(store.IsOpen(), first == E_SUCCESS);
        }
        Data_Manager next;
        ASSERT_EQ(next.InitDatabase(), E_SUCCESS);
        const auto rows = device.Rows(
            "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT "
            "LIKE 'sqlite%') AS t, (SELECT version FROM version_Table) AS v, "
            "(SELECT count(*) FROM BuddyListView_Table) AS l");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["t"], 7);
        EXPECT_EQ(rows[0]["v"], "IM_Version_20100422");
        EXPECT_EQ(rows[0]["l"], 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, ImStoreFaults, ::testing::ValuesIn(kWorkloads),
                         [](const auto& workload) { return std::string(workload.param.name); });

}  // namespace
}  // namespace im::test
