// The platform's part for the mail service in the road tests: the mail store's files in
// /Home/mail, with the same factory the platform context runs.
#pragma once

#include <string>
#include <vector>

#include "core_fixture.h"
#include "support/relay_client.h"
#include "tools_common/run_command.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/platform/mail_service_stores.h"
#include "yx/stores/simple_db.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {

inline constexpr const char* kMailDb = "/Home/mail/maildb";
inline constexpr const char* kFolderDb = "/Home/mail/folderdb";

inline YxString text(const std::string& s) { return YxString(s.c_str(), -1, YxStringEncoding::UTF8); }

// The mail store over its files, the mail service's stores made by the platform's factory.
class MailPlatform : public SyncPlatform {
public:
    MailPlatform()
    {
        EXPECT_EQ(YxSimpleDb::open(text(kMailDb), true, 0x100000, &tables.messages), yx::kOk);
        EXPECT_EQ(YxSimpleDb::open(text(kFolderDb), true, 0x1000, &tables.folders), yx::kOk);
        EXPECT_EQ(YxCommonClientKeywordIndex::open(text("/Home/mail/keyworddb"), true, &tables.keywords), yx::kOk);
        EXPECT_EQ(YxCommonClientMailConversationManager::open(text(kMailDb), false, &tables.conversations), yx::kOk);
    }
    ~MailPlatform() override
    {
        delete tables.conversations;
        delete tables.keywords;
        delete tables.folders;
        delete tables.messages;
    }
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        auto* mail = dynamic_cast<YxClientMailService*>(account->getActiveService(id));
        return mail ? createMailServiceStores(mail, tables, database, data, info) : yx::kUnsupported;
    }
    YxResult createServiceTxStore(YxClientAccount*, uint16_t, IYxTransactionalStore** store, const YxString&) override
    {
        return createYxMemTransactionalStore(store);
    }
    void removePlatformAccountDataFiles(YxClientAccount*) override {}
    void removePlatformContentDataFiles(YxClientAccount*, uint16_t) override {}
    YxDeviceAddressBook* getAddressBook(YxClientAccount*) override { return nullptr; }
    YxResult startContactsResetTask(uint8_t, bool, bool) override { return yx::kUnsupported; }

    YxMailStoreTables tables;
};

// The rows the sqlite3 shell prints for a statement on a store file of the host, a line each.
inline std::vector<std::string> sqliteRows(const std::string& hostFile, const std::string& sql)
{
    const auto outcome = vorn::tools::run_command("sqlite3 -batch " + vorn::tools::shell_quoted(hostFile) + " " +
                                                  vorn::tools::shell_quoted(sql) + " 2>&1");
    std::vector<std::string> rows;
    std::string line;
    for (char c : outcome.out) {
        if (c != '\n') {
            line += c;
            continue;
        }
        rows.push_back(line);
        line.clear();
    }
    return rows;
}

// The device's profile without a quota on /Home: the mail store is larger than the quota
// the account tests set, and a quota makes every page SQLite writes count the folder's bytes.
inline std::string withoutHomeQuota(std::string profile)
{
    const std::string quota = "Home=200000\n";
    if (const auto at = profile.find(quota); at != std::string::npos)
        profile.erase(at, quota.size());
    return profile;
}

// A request of the relay's mail connector about the account's engine instance, as from the
// connector to the engine.
inline nlohmann::json mailConnectorOp(RelayClient& relay, nlohmann::json request, int instance,
                                      const nlohmann::json& connector, const nlohmann::json& engine)
{
    request["op"] = "mail";
    request["instance"] = instance;
    request["from"] = connector;
    request["to"] = engine;
    const auto answer = relay.require(request);
    EXPECT_TRUE(answer.has_value()) << request.dump();
    return answer ? *answer : nlohmann::json();
}

}  // namespace yx::test
