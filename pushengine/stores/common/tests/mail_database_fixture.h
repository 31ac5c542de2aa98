// The mail sync database over the mail store's real files in kwdhost's /Home: the message
// and folder object databases, the keyword index and the conversation tables, opened as the
// mail store opens them; a mail service that says which folders it synchronises and keeps
// the tasks queued; and a data store whose content handler writes down what the server
// would hear. The sqlite3 shell reads the files.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "kwd/host/clock.h"
#include "tools_common/run_command.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"

namespace yx::test {

inline constexpr const char* kMailDbFile = "/Home/mail/maildb";
inline constexpr const char* kFolderDbFile = "/Home/mail/folderdb";
inline constexpr const char* kKeywordDbFile = "/Home/mail/keyworddb";

struct QueuedTask {
    uint32_t type;
    YxObject data;
    uint32_t delay;
};

struct MailServices : YxMailSyncDatabaseServices {
    YxSimpleDb* getMessageDb() override { return messages; }
    YxSimpleDb* getFolderDb() override { return folders; }
    YxCommonClientKeywordIndex* getKeywordIndex() override { return keywords; }
    YxCommonClientMailConversationManager* getConversationManager() override { return conversations; }
    bool isFolderSynchronized(int64_t folder) override { return synchronised.count(folder) != 0; }
    uint32_t addLocalAsyncTask(uint32_t type, const YxObject& data, uint32_t delay) override
    {
        tasks.push_back({type, data, delay});
        return static_cast<uint32_t>(tasks.size());
    }
    int32_t getDaysOfMailToKeep() override { return daysToKeep; }
    YxClientSyncDataStore* getDataStore() override { return store; }

    YxSimpleDb* messages = nullptr;
    YxSimpleDb* folders = nullptr;
    YxCommonClientKeywordIndex* keywords = nullptr;
    YxCommonClientMailConversationManager* conversations = nullptr;
    std::set<int64_t> synchronised{1, 2, 4, 5};
    std::vector<QueuedTask> tasks;
    int32_t daysToKeep = 7;
    YxClientSyncDataStore* store = nullptr;
};

inline std::string idText(const YxSyncItemIdentifier* id)
{
    return id ? std::to_string(yx::stores::numberOf(id)) : std::string("-");
}

// What the server hears: the data store's forwarded changes.
struct HeardChanges : YxSyncLocalChangeHandler {
    YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, YxSyncItemChangeKey*,
                         YxSyncItemIdentifier*, const YxSyncItemData&, uint32_t) override
    {
        return note("changed " + idText(folder) + " " + idText(item));
    }
    YxResult folderChanged(YxSyncFolderIdentifier*, YxSyncFolderIdentifier* folder, YxSyncItemChangeKey*,
                           YxSyncFolderIdentifier*, const YxFolder&) override
    {
        return note("folder changed " + idText(folder));
    }
    YxResult itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item) override
    {
        return note("deleted " + idText(folder) + " " + idText(item));
    }
    YxResult folderDeleted(YxSyncFolderIdentifier* folder) override { return note("folder deleted " + idText(folder)); }
    YxResult itemPruned(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, int32_t) override
    {
        return note("pruned " + idText(folder) + " " + idText(item));
    }
    YxResult folderPruned(YxSyncFolderIdentifier* folder, int32_t) override
    {
        return note("folder pruned " + idText(folder));
    }
    YxResult note(const std::string& call)
    {
        calls.push_back(call);
        return yx::kOk;
    }
    std::vector<std::string> calls;
};

struct DataStoreService : YxSyncDataStoreService {
    YxMutex* getGlobalLock() override { return &lock; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return &heard; }
    uint8_t getAccountId() const override { return 3; }
    uint16_t getServiceId() const override { return 256; }
    void handleClientNotification(int32_t, const YxObject&) override {}
    YxMutex lock;
    HeardChanges heard;
};

class MailDatabaseTest : public PortTest {
protected:
    static constexpr int64_t kNow = 1767225600000;  // 2026-01-01 00:00 UTC
    static constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

    explicit MailDatabaseTest(const std::string& profile = "[storage]\nHome=40000000\n") : PortTest(profile)
    {
        Kwd::Host::Clock::UseVirtual(kNow);
        syncService.info = &serviceInfo;
    }
    ~MailDatabaseTest() override { close(); }

    void SetUp() override { open(); }

    void open()
    {
        ASSERT_EQ(YxSimpleDb::open(text(kMailDbFile), true, 0x100000, &services.messages), yx::kOk);
        ASSERT_EQ(YxSimpleDb::open(text(kFolderDbFile), true, 0x1000, &services.folders), yx::kOk);
        if (withSearchTables) {
            ASSERT_EQ(YxCommonClientKeywordIndex::open(text(kKeywordDbFile), true, &services.keywords), yx::kOk);
            ASSERT_EQ(YxCommonClientMailConversationManager::open(text(kMailDbFile), false, &services.conversations),
                      yx::kOk);
        }
        database = makeDatabase();
        ASSERT_EQ(database->initialize(YxString(u"mail")), yx::kOk);
        store = std::make_unique<YxClientSyncDataStore>(database.get(), &storeService);
        services.store = store.get();
    }
    void close()
    {
        services.store = nullptr;
        store.reset();
        database.reset();
        delete services.conversations;
        delete services.keywords;
        delete services.folders;
        delete services.messages;
        services.conversations = nullptr;
        services.keywords = nullptr;
        services.folders = nullptr;
        services.messages = nullptr;
    }

    // The sqlite3 shell's rows for a statement over one of the files.
    std::vector<std::string> sqlite(const char* file, const std::string& sql)
    {
        return sqliteRows(hostPath(file), sql);
    }

    virtual std::unique_ptr<YxCommonClientMailSyncDatabase> makeDatabase()
    {
        return std::make_unique<YxCommonClientMailSyncDatabase>(&platform, &syncService, &services);
    }

    YxCommonClientSyncFolderIdentifier* folder(int64_t id) { return new YxCommonClientSyncFolderIdentifier(id); }

    static YxMail mail(const char* subject, int64_t deliveredAt, const char* from = "ann@x.org")
    {
        YxMail m;
        m.setSubject(text(subject));
        m.setDeliveryTime(YxDateTime(deliveredAt));
        m.setSender(YxMailAddress(0, text(from), text("Ann"), 0));
        m.setUnread(true);
        return m;
    }

    // The new message's record id.
    int64_t add(int64_t folderId, const YxMail& m)
    {
        Ref<YxCommonClientSyncFolderIdentifier> in(folder(folderId));
        YxSyncItemIdentifier* item = nullptr;
        EXPECT_EQ(database->addItem(in.get(), m, &item, nullptr), yx::kOk);
        Ref<YxSyncItemIdentifier> held(item);
        return yx::stores::numberOf(item);
    }

    // Off, the database runs without keyword index and conversations, as the mail store
    // leaves them out when they cannot be opened.
    bool withSearchTables = true;
    HostContext platform;
    CommonServiceInfo serviceInfo;
    HostService syncService;
    MailServices services;
    DataStoreService storeService;
    std::unique_ptr<YxCommonClientMailSyncDatabase> database;
    std::unique_ptr<YxClientSyncDataStore> store;
};

}  // namespace yx::test
