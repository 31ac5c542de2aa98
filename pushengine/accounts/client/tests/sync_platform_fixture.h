// A platform that makes the stores of an account's synchronising services for a test, each
// step's answer set by the test and every call recorded; a sync map and a content handler
// that count their resets.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "memory_sync_database.h"
#include "wire_bytes.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {

class StoresPlatform : public SyncPlatform {
public:
    // The database in memory; an item it is told of is named by its number.
    struct Database : MemoryDatabase {
        explicit Database(StoresPlatform& p) : platform(p) {}
        YxResult initialize(const YxString& path) override
        {
            platform.log("database " + platform.text(path));
            return platform.databaseAnswer;
        }
        YxResult purgeAttachments() override
        {
            platform.log("purgeAttachments");
            return yx::kOk;
        }
        YxResult processDeletedMessage(Item* item) override
        {
            platform.log("deleted " + std::to_string(idOf(item)));
            return yx::kOk;
        }
        StoresPlatform& platform;
    };
    // The engine's data store over the database; its reset answers as the test sets.
    struct DataStore : YxClientSyncDataStore {
        DataStore(StoresPlatform& p, Database* database, uint16_t storeId)
            : YxClientSyncDataStore(database, nullptr), platform(p), id(storeId)
        {}
        YxResult resetData() override
        {
            platform.log("resetData " + std::to_string(id));
            return platform.next(platform.resetAnswers);
        }
        StoresPlatform& platform;
        uint16_t id;
    };
    struct Info : YxSyncServiceInfo {};
    // The memory store whose commits answer as the test sets (the transaction log's making
    // commits a fresh log).
    struct TxStore : IYxTransactionalStore {
        TxStore(StoresPlatform& p, IYxTransactionalStore* memory) : platform(p), inner(memory) {}
        ~TxStore() override { destroyYxTransactionalStore(inner); }
        using YxStore::get;
        using YxStore::put;
        YxObject get(const char* key) override { return inner->get(key); }
        YxResult put(const char* key, const YxObject& value) override { return inner->put(key, value); }
        YxResult remove(const char* key) override { return inner->remove(key); }
        YxResult commit() override
        {
            return yx::failed(platform.commitAnswer) ? platform.commitAnswer : inner->commit();
        }
        YxResult rollback() override { return inner->rollback(); }
        StoresPlatform& platform;
        IYxTransactionalStore* inner;
    };
    struct Book : YxDeviceAddressBook {
        explicit Book(StoresPlatform& p) : platform(p) {}
        YxResult removeAllData(uint8_t account) override
        {
            platform.log("removeAllData " + std::to_string(account));
            return platform.next(platform.bookAnswers);
        }
        StoresPlatform& platform;
    };

    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        log("stores " + std::to_string(id));
        if (yx::failed(storesAnswer))
            return storesAnswer;
        auto* made = new Database(*this);
        *database = made;
        *data = new DataStore(*this, made, id);
        if (commonInfo)
            *info = new YxCommonClientSyncServiceInfo(*data, id, dynamic_cast<YxClientContext*>(account->getContext()));
        else
            *info = new Info;
        return yx::kOk;
    }
    YxResult createServiceTxStore(YxClientAccount*, uint16_t id, IYxTransactionalStore** store,
                                  const YxString& name) override
    {
        log("txstore " + std::to_string(id) + " " + text(name));
        if (yx::failed(txStoreAnswer))
            return txStoreAnswer;
        IYxTransactionalStore* memory = nullptr;
        const YxResult made = createYxMemTransactionalStore(&memory);
        if (yx::succeeded(made))
            *store = new TxStore(*this, memory);
        return made;
    }
    void removePlatformAccountDataFiles(YxClientAccount* account) override
    {
        log("removeAccountFiles " + std::to_string(account->getAccountId()));
    }
    void removePlatformContentDataFiles(YxClientAccount*, uint16_t id) override
    {
        log("removeContentFiles " + std::to_string(id));
    }
    YxDeviceAddressBook* getAddressBook(YxClientAccount*) override { return withBook ? &book : nullptr; }
    YxResult startContactsResetTask(uint8_t account, bool reset, bool) override
    {
        log("contactsResetTask " + std::to_string(account) + " " + std::to_string(reset));
        return resetTaskAnswer;
    }

    void log(const std::string& line) { calls.push_back(line); }
    static std::string text(const YxString& s) { return s.isNull() ? std::string() : utf8(s); }
    static YxResult next(std::deque<YxResult>& answers)
    {
        if (answers.empty())
            return yx::kOk;
        const YxResult r = answers.front();
        answers.pop_front();
        return r;
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    YxResult storesAnswer = yx::kOk;
    YxResult databaseAnswer = yx::kOk;
    YxResult txStoreAnswer = yx::kOk;
    YxResult commitAnswer = yx::kOk;
    YxResult resetTaskAnswer = yx::kOk;
    std::deque<YxResult> resetAnswers;
    std::deque<YxResult> bookAnswers;
    bool withBook = true;
    // The platform's service information rather than one that schedules nothing.
    bool commonInfo = false;
    Book book{*this};
};

struct CountingMap : YxSyncMap {
    CountingMap() : YxSyncMap(kYxSyncClientHandler, nullptr, nullptr, false, false) {}
    YxResult resetAll(bool) override
    {
        ++resets;
        return yx::kOk;
    }
    int resets = 0;
};

struct CountingHandler : YxSyncContentHandler {
    void reset() override { ++resets; }
    int resets = 0;
};

}  // namespace yx::test
