// A sync service of mail's content over a database in memory, whose folder identifiers keep
// the text they were read from and whose special folders are named by their number: enough
// for what the adapter base asks of a mail service, without a mail service.
#pragma once

#include <memory>
#include <string>

#include "memory_sync_database.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/sync_data_store_service.h"

namespace yx::test {

constexpr uint16_t kMailContent = 0x100;

// "special N" for a special folder, else the text it was read from; "bad" does not read.
class TextFolderId : public TestId {
public:
    explicit TextFolderId(std::u16string t = u"") : text(std::move(t)) {}
    YxString serializeToString() const override { return YxString(text.c_str()); }
    YxResult deserializeFromString(const YxString& from) override
    {
        text = from.c_str();
        return text == u"bad" ? yx::kInvalidParameter : yx::kOk;
    }
    std::u16string text;
};

struct MailLikeDatabase : MemoryDatabase {
    using MemoryDatabase::createFolderIdentifier;
    Folder* createFolderIdentifier() override { return new TextFolderId; }
    YxResult getSpecialFolderIdentifier(int32_t number, Folder** out) override
    {
        const std::string name = "special " + std::to_string(number);
        *out = new TextFolderId(std::u16string(name.begin(), name.end()));
        return yx::kOk;
    }
};

// What the store asks of the service it serves.
struct StoreLink : YxSyncDataStoreService {
    YxMutex* getGlobalLock() override { return nullptr; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return nullptr; }
    uint8_t getAccountId() const override { return 3; }
    uint16_t getServiceId() const override { return kMailContent; }
    void handleClientNotification(int32_t, const YxObject&) override {}
};

// The service of one content over the database; the service owns its store.
struct MailLikeService {
    explicit MailLikeService(uint16_t content = kMailContent, YxClientAccountImpl* account = nullptr)
        : service(std::make_unique<YxClientSyncService>(account, content))
    {
        service->initialize(nullptr, new YxClientSyncDataStore(&database, &link), nullptr);
    }
    MailLikeDatabase database;
    StoreLink link;
    std::unique_ptr<YxClientSyncService> service;
};

}  // namespace yx::test
