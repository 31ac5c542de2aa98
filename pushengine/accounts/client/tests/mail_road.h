// An account logged in at the test relay whose mail service the connector turned on, its
// stores over the mail store's files: the relay's mail connector fills its mailbox.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account_road.h"
#include "mail_platform.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/sync/sync_keys.h"

namespace yx::test {

inline constexpr uint16_t kMailContent = 256;
inline constexpr int64_t kFirstDelivery = 1767225600000;  // 2026-01-01 00:00 UTC
inline nlohmann::json utf16(const std::string& ascii)
{
    std::string hexed;
    static const char* digits = "0123456789abcdef";
    for (unsigned char c : ascii) {
        hexed += digits[c >> 4];
        hexed += digits[c & 15];
        hexed += "00";
    }
    return {{"t", "str"}, {"v", hexed}};
}

// A complete mail record as the relay's mail connector takes it.
inline nlohmann::json mailRecord(int index, const std::string& subject)
{
    const nlohmann::json sender{
        {"t", "imap"},
        {"v", {{0x101814, utf16("sender" + std::to_string(index % 7) + "@relay.test")}, {0x101815, utf16("Sender")}}}};
    return {{"t", "imap"},
            {"v",
             {{0x100C06, {{"t", "int"}, {"v", 1}}},
              {0x101801, utf16(subject)},
              {0x101803, {{"t", "date"}, {"v", kFirstDelivery + index * 60000LL}}},
              {0x101804, {{"t", "bool"}, {"v", true}}},
              {0x101805, sender}}}};
}

// An entry of a mail's attachment list as the relay's mail connector takes it.
inline nlohmann::json attachmentRecord(const std::string& name, const std::string& type, const std::string& uri,
                                       std::size_t bytes)
{
    const nlohmann::json size{{"t", "int"}, {"v", bytes}};
    const nlohmann::json info{
        {"t", "imap"}, {"v", {{Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, size}, {Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE, size}}}};
    return {{"t", "imap"},
            {"v",
             {{Yx_KEY_SYNC_FILENAME, utf16(name)},
              {Yx_KEY_SYNC_CONTENT_TYPE, utf16(type)},
              {Yx_KEY_SYNC_CONTENT_URI, utf16(uri)},
              {Yx_KEY_SYNC_ATTACHMENT_DATA_INFO, info}}}};
}

class MailRoad : public SettingsExchange {
protected:
    // One of the fixture's accounts: the fixture's steps speak of the current one.
    struct RoadAccount {
        uint8_t id = 0;
        YxClientAccountImpl* real = nullptr;
        nlohmann::json engine;
    };
    MailRoad() : SettingsExchange(withoutHomeQuota(installedDeviceProfile())) {}
    void SetUp() override
    {
        SettingsExchange::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            platform = std::make_unique<MailPlatform>();
            ctx().syncPlatform = platform.get();
        });
        turnMailOn();
    }
    void turnMailOn()
    {
        // The connector turns mail on, supports Trash and Sent, and syncs all but those two.
        fromConnector(
            kRequestFlag,
            {{"states", {{kMailContent, 1}}},
             {"values",
              {{kMailContent, 0, 13, {{"t", "list"}, {"v", {{{"t", "int"}, {"v", 3}}, {{"t", "int"}, {"v", 5}}}}}, 0},
               mode(2)}}});
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            settle();
            ui([&] { ready = mailOnLoop() && mailOnLoop()->isInitialized(); });
        }
        ASSERT_TRUE(ready) << "service state " << int{serviceState(kMailContent)};
    }
    RoadAccount current() const { return {id, real, engine}; }
    void use(const RoadAccount& road)
    {
        id = road.id;
        real = road.real;
        engine = road.engine;
    }
    // Another account of the relay's user beside the current one, logged in and its mail on
    // as the first's; the current account stays current.
    RoadAccount openMailAccount()
    {
        const RoadAccount first = current();
        openAccount();
        RoadAccount opened = current();
        others_.push_back(opened);
        if (!HasFatalFailure())
            joinConnector();
        if (!HasFatalFailure())
            turnMailOn();
        use(first);
        return opened;
    }
    void TearDown() override
    {
        ui([&] {
            for (const RoadAccount& other : others_)
                if (other.real && other.real != real)
                    ctx().dropAccount(other.real);
            others_.clear();
            if (real)
                ctx().dropAccount(real);
            real = nullptr;
            ctx().syncPlatform = nullptr;
            platform.reset();
        });
        SettingsExchange::TearDown();
    }
    static nlohmann::json mode(int value) { return {kMailContent, 0, 4, {{"t", "int"}, {"v", value}}, 0}; }
    YxClientMailService* mailService()
    {
        YxClientMailService* found = nullptr;
        ui([&] { found = mailOnLoop(); });
        return found;
    }
    // The same, on the loop.
    YxClientMailService* mailOnLoop() { return mailOnLoop(current()); }
    YxClientMailService* mailOnLoop(const RoadAccount& road)
    {
        return road.real ? dynamic_cast<YxClientMailService*>(road.real->getActiveServiceById(kMailContent)) : nullptr;
    }
    nlohmann::json mailOp(nlohmann::json request)
    {
        return mailConnectorOp(relay, std::move(request), id, connectorAddress(), engine);
    }
    // Runs the engine until the service has answered that many packages since the mark and
    // holds none queued.
    void untilApplied(std::size_t packages, std::size_t since = 0)
    {
        std::size_t results = 0;
        std::size_t cursor = since;
        waitUntil([&] {
            for (const auto& e : relay.eventsAfter(cursor))
                results +=
                    e.value("kind", "") == "sync" && e.value("content", 0) == kMailContent && e.value("type", 0) == 5;
            if (results < packages)
                return false;
            int32_t queued = 0;
            ui([&] { queued = mailOnLoop()->getQueuedPackageCount(); });
            return queued == 0;
        });
    }
    std::vector<std::string> sqlite(const std::string& sql, const char* file = kMailDb)
    {
        return sqliteRows(hostPath(file), sql);
    }
    // The native message and folder of a server id.
    std::pair<YxSyncItemIdentifier*, YxSyncFolderIdentifier*> nativeOf(int32_t syncId)
    {
        YxSyncMap* map = mailOnLoop()->getSyncMap();
        YxSyncItemIdentifier* item = nullptr;
        EXPECT_EQ(map->getNativeIdFromSyncId(syncId, &item), yx::kOk) << syncId;
        return {item, item ? map->getContainingFolder(item) : nullptr};
    }

    std::unique_ptr<MailPlatform> platform;

private:
    std::vector<RoadAccount> others_;
};

}  // namespace yx::test
