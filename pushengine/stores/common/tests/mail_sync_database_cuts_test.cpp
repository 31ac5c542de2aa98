// The mail sync database cut at a write step of a soft delete (the move to the Trash and the
// deferred delete five minutes later), of a prune step and of an Outbox transition, as a power
// cut would end it (one run of the work in a child keeps the files each cut leaves, the mail
// files and the engine's others, its change keys among them, which the work rewrites): after
// the restart the sqlite3 shell finds the files sound, every message is in exactly one folder
// it may be in (or gone, once its delete was under way), the others are untouched, the
// database hands out a change key past those of before the work, and the interrupted work
// still completes.
//
// The first and last step and an even sample between them in CI; YX_MAIL_DB_EVERY_CUT set
// (or VORN_EVERY_CASE naming the test) runs every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "tools_common/run_command.h"
#include "mail_database_fixture.h"
#include "yx/stores/common_client_mail_sync_data_store.h"
#include "yx/stores/common_client_sync_identifiers.h"

using namespace yx::test;

namespace {

class MailDatabaseCuts : public MailDatabaseTest {
protected:
    static constexpr long kCutSamples = 12;
    int64_t folderOf(int64_t id)
    {
        const YxIntArrayMap record(services.messages->getRecord(id, YxObject()));
        return record.isNull() ? -1 : record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1);
    }
    // What the work changes: the mail files and the engine's own beside them.
    std::filesystem::path home() const { return hostPath("/Home"); }
    std::filesystem::path saved() const { return host.DeviceFolder() + "/saved"; }
    std::filesystem::path cuts() const { return host.DeviceFolder() + "/cuts"; }
    void saveFiles()
    {
        std::filesystem::remove_all(saved());
        std::filesystem::copy(home(), saved(), std::filesystem::copy_options::recursive);
    }
    void restoreFiles() { putBack(home(), saved()); }
    bool reopen()
    {
        open();
        return database != nullptr && services.messages != nullptr;
    }
    // The write steps of the work over the saved files, counted in this process.
    long stepsOf(const std::function<bool()>& work)
    {
        restoreFiles();
        open();
        Kwd::Host::WriteFaults::Reset();
        EXPECT_TRUE(work());
        const long steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        close();
        return steps;
    }
    // The next change key the database hands out, 0 when it hands out none.
    uint32_t nextChangeKey()
    {
        Ref<YxSyncItemChangeKey> key(database->createItemChangeKey());
        return key.get() ? static_cast<YxCommonClientSyncItemChangeKey*>(key.get())->getValue() : 0;
    }
    // Each sampled step: the files the work cut there leaves, kept by one run of it in a
    // child over the saved files, then this process reopens and checks.
    void sweep(const std::function<bool()>& work, const std::function<void(long)>& check)
    {
        const uint32_t keyBefore = nextChangeKey();
        saveFiles();
        close();
        const long total = stepsOf(work);
        ASSERT_GT(total, 1);
        const std::vector<long> steps = sweepSteps(total, "YX_MAIL_DB_EVERY_CUT", kCutSamples);
        restoreFiles();
        ASSERT_TRUE(keptInChild([&] { return reopen(); }, steps, home(), cuts(), work));
        for (const long step : steps) {
            restoreKept(home(), cuts(), step);
            open();
            for (const char* file : {kMailDbFile, kKeywordDbFile})
                EXPECT_EQ(sqlite(file, "PRAGMA integrity_check;"), (std::vector<std::string>{"ok"}))
                    << file << " step " << step;
            EXPECT_GT(nextChangeKey(), keyBefore) << "a change key after the restart, step " << step;
            check(step);
            close();
        }
        open();
    }
    // The move to the Trash and the deferred delete.
    bool softDelete(int64_t id)
    {
        Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return database->deleteItem(inbox.get(), item.get()) == yx::kOk && processDeleted(id) == yx::kOk;
    }
    // What a start finds under `folder`: the names of its files and folders (a journal among
    // them or not), each database's rows and schema as the sqlite3 shell dumps them once it
    // has rolled back what a journal tells of, and the bytes of every other file. A
    // database's bytes differ between two runs cut at the same step (SQLite leaves whatever
    // its buffers held in a page's free space), and so do its journal's.
    static std::map<std::string, std::string> foundIn(const std::filesystem::path& folder)
    {
        static const std::string kDatabaseHeader("SQLite format 3", 16);
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            std::string& held = found[std::filesystem::relative(entry.path(), folder).string()];
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                held.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
        }
        for (auto& [name, held] : found) {
            if (name.find("-journal") != std::string::npos)
                held.clear();
            else if (held.compare(0, kDatabaseHeader.size(), kDatabaseHeader) == 0)
                held = vorn::tools::run_command("sqlite3 -batch " +
                                                vorn::tools::shell_quoted((folder / name).string()) + " .dump 2>&1")
                           .out;
        }
        return found;
    }
    YxResult processDeleted(int64_t id)
    {
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return database->processDeletedMessage(item.get());
    }
};

TEST_F(MailDatabaseCuts, ACutSoftDeleteLeavesTheMessageInOneFolderAndTheDeleteCompletes)
{
    const int64_t target = add(1, mail("to delete", kNow));
    const int64_t other = add(1, mail("to keep", kNow));
    const int64_t sent = add(5, mail("sent", kNow));
    const auto work = [&] { return softDelete(target); };
    sweep(work, [&](long step) {
        const int64_t where = folderOf(target);
        EXPECT_TRUE(where == 1 || where == 3 || where == -1) << "in " << where << " at step " << step;
        EXPECT_EQ(folderOf(other), 1) << step;
        EXPECT_EQ(folderOf(sent), 5) << step;
        // A restart finds the soft delete again and finishes it.
        if (where == 3) {
            services.tasks.clear();
            database->processOrphanedDeletes();
            EXPECT_EQ(services.tasks.size(), 1u) << step;
            EXPECT_EQ(processDeleted(target), yx::kOk) << step;
            EXPECT_EQ(folderOf(target), -1) << step;
        }
    });
}

// The files one run keeps before a step are those the work cut there in a child leaves: the
// same files under /Home, the mail files' rows once a start rolled back the journal, and the
// engine's others (its change keys, which the work rewrites) byte for byte. Each run starts
// from the same files. The first step, the last and a few between them.
TEST_F(MailDatabaseCuts, TheFilesKeptForACutAreThoseTheCutLeaves)
{
    const int64_t target = add(1, mail("to delete", kNow));
    add(1, mail("to keep", kNow));
    const auto work = [&] { return softDelete(target); };
    saveFiles();
    close();
    const long total = stepsOf(work);
    const std::vector<long> steps = sweepSteps(total, "YX_MAIL_DB_EVERY_CUT", 4);
    restoreFiles();
    ASSERT_TRUE(keptInChild([&] { return reopen(); }, steps, home(), cuts(), work));
    for (const long step : steps) {
        restoreFiles();
        EXPECT_TRUE(cutAfter([&] { return reopen(); }, step, work)) << "step " << step;
        EXPECT_EQ(foundIn(cuts() / std::to_string(step)), foundIn(home())) << "step " << step;
    }
    open();
}

TEST_F(MailDatabaseCuts, ACutPruneStepLosesNoOtherMessageAndPruningCompletes)
{
    std::vector<int64_t> old;
    for (int i = 0; i < 3; ++i)
        old.push_back(add(1, mail("old", kNow - (10 + i) * kDay)));
    const int64_t recent = add(1, mail("recent", kNow - kDay));
    const auto work = [&] { return database->pruneOldItems() == YxCommonClientMailSyncDatabase::kNotFinished; };
    sweep(work, [&](long step) {
        for (const int64_t id : old)
            EXPECT_TRUE(folderOf(id) == 1 || folderOf(id) == -1) << step;
        EXPECT_EQ(folderOf(old[2]), 1) << "the third waits for the next call, step " << step;
        EXPECT_EQ(folderOf(recent), 1) << step;
        YxResult result = yx::kOk;
        for (int call = 0; call < 4 && (result = database->pruneOldItems()) != yx::kOk; ++call) {
        }
        EXPECT_EQ(result, yx::kOk) << step;
        for (const int64_t id : old)
            EXPECT_EQ(folderOf(id), -1) << step;
        EXPECT_EQ(folderOf(recent), 1) << step;
    });
}

// What the data store asks of the mail service here: the Sent folder synchronised.
struct SentSynchronised : YxMailSyncDataStoreServices {
    bool isFolderSynchronized(int64_t folder) override { return folder != 3; }
    YxResult uploadAttachment(YxSyncItemIdentifier*, const YxSyncAttachment&) override { return yx::kOk; }
    YxResult uploadBody(YxSyncItemIdentifier*, const YxString&) override { return yx::kOk; }
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t) override { return -1; }
    YxString getCommonString(const char16_t*) override { return YxString(u""); }
    YxMailAddress getAccountAddress() override { return YxMailAddress(); }
};

TEST_F(MailDatabaseCuts, ACutOutboxTransitionLeavesTheMessageInTheOutboxOrInSent)
{
    const int64_t sending = add(2, mail("to send", kNow));
    const int64_t draft = add(4, mail("a draft", kNow));
    SentSynchronised mailService;
    const auto work = [&] {
        YxCommonClientMailSyncDataStore outbox(database.get(), &storeService, &mailService);
        Ref<YxCommonClientSyncFolderIdentifier> from(folder(2));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(sending));
        YxSyncItem change;
        return outbox.itemDataDeliveryNotification(from.get(), item.get(), change, yx::kOk);
    };
    sweep(work, [&](long step) {
        const int64_t where = folderOf(sending);
        EXPECT_TRUE(where == 2 || where == 5) << "in " << where << " at step " << step;
        EXPECT_EQ(folderOf(draft), 4) << step;
        if (where == 2)
            EXPECT_TRUE(work()) << "the answer again moves it, step " << step;
        EXPECT_EQ(folderOf(sending), 5) << step;
    });
}

}  // namespace
