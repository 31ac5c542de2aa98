// A synchronising service of an account against the test relay's sync server: the server's
// packages reach the service's queue over the link, are applied item by item through the
// content handler, the sync map and a test store, and acknowledged; what the engine holds
// afterwards is compared with what the relay's server says it sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_on_relay.h"
#include "log_lines.h"
#include "receiving_store.h"
#include "sync_map_ids.h"
#include "sync_notifications.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/sync/log_change_merger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {
namespace {

// A content id whose records the engine does not know: every item is taken as valid.
constexpr uint16_t kTestContent = 300;
constexpr int32_t kPayload = ReceivingStore::kPayload;
const YxTransportAddress kSyncPeer(0x1A2B3C, 0x40000030, 0);

// The platform's service information for the test content, with the test store's own
// identifiers read back from the map's files.
struct TestServiceInfo : YxCommonClientSyncServiceInfo {
    explicit TestServiceInfo(YxClientContext* context) : YxCommonClientSyncServiceInfo(nullptr, kTestContent, context)
    {}
    YxResult createPlatformIdFromStream(uint16_t type, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        return ids.createPlatformIdFromStream(type, in, out);
    }
    YxResult createPlatformChangeKeyFromBuffer(uint16_t type, const unsigned char* bytes, uint32_t length,
                                               YxSyncItemChangeKey** out) override
    {
        return ids.createPlatformChangeKeyFromBuffer(type, bytes, length, out);
    }
    FolderReadingInfo<NumberedFolder<-1>> ids;
};

// What the platform's transport content handler does for a synchronising service: each
// packet becomes a package of the service's content handler, queued on the service.
struct PackageReceiver : YxTransportContentHandler {
    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t, uint16_t,
                          YxInputStream* in) override
    {
        return processSyncData(token, header, in, YX_SYNC_CALL_DATA);
    }
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t, uint16_t,
                             YxInputStream* in) override
    {
        return processSyncData(token, header, in, YX_SYNC_CALL_REQUEST);
    }
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t, uint16_t,
                              YxInputStream* in) override
    {
        return processSyncData(token, header, in, YX_SYNC_CALL_RESPONSE);
    }
    YxResult processSyncData(void* token, const YxTransportPacketHeader* header, YxInputStream* in, uint8_t callType)
    {
        auto* package = new YxSyncPackage(service->getSyncContentHandler(), 0, callType, 0);
        package->setRequestToken(token);
        const YxResult read = package->deserialize(in);
        if (yx::failed(read)) {
            delete package;
            return read;
        }
        const YxResult queued = service->schedulePackageProcessing(package, header, token);
        if (yx::failed(queued))
            delete package;  // not taken
        return queued;
    }
    YxClientSyncService* service = nullptr;
};

class SyncOnRelay : public EngineOnRelay {
public:
    void SetUp() override
    {
        EngineOnRelay::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            accountId = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                            YxString(u"user@acme.test"), 7);
            context->getConfig()->setServiceState(accountId, kTestContent, 1, yx::kOk);
            account = new YxClientAccountImpl(context.get(), accountId);
            context->adoptAccount(account);
            account->setEndpointAddress(kSyncPeer);
            account->record().setAccountStatus(YxClientAccount::kStatusActive, 0);
            account->setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0);

            YxResult result = 1;
            logStore = std::make_unique<YxMemTransactionalStore>(result);
            startService();
            context->addClientObserver(&notifications);
        });
        ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}}).has_value());
    }
    void TearDown() override
    {
        ui([&] {
            context->removeClientObserver(&notifications);
            stopService();
        });
        EngineOnRelay::TearDown();
    }
    // The service with its content handler over the log's store and the map in /Home/, as a
    // start of the engine makes them; on the UI thread.
    void startService()
    {
        service = std::make_unique<YxClientSyncService>(account, kTestContent);
        auto* info = new TestServiceInfo(context.get());
        service->initialize(nullptr, nullptr, info);
        YxResult result = 1;
        log = std::make_unique<YxSyncTxLog>(logStore.get(), &merger, &result);
        handler = std::make_unique<YxSyncContentHandler>(kYxSyncClientHandler, &store, info, log.get(), true);
        ASSERT_EQ(handler->initialize(YxString(u"/Home/"), false), yx::kOk);
        service->setSyncContentHandler(handler.get());
        receiver.service = service.get();
        mux->setContentHandler(accountId, kTestContent, &receiver);
    }
    // What the engine's end leaves: the log's store, the map's files and the data store.
    void stopService()
    {
        mux->setContentHandler(accountId, kTestContent, nullptr);
        service->setSyncContentHandler(nullptr);
        // The handler uses the service's information to its end.
        handler.reset();
        service.reset();
        log.reset();
    }
    // The server sends its changes; the packet ids of its packages.
    std::vector<uint16_t> serverSends(const nlohmann::json& send)
    {
        const auto answer = relay.require(
            {{"op", "sync"},
             {"content", kTestContent},
             {"instance", accountId},
             {"send", send},
             {"from", relayAddress(kSyncPeer)},
             {"to", relayAddress(YxTransportAddress(kDevice.getNOCId(), kDevice.getHostId(), accountId))}});
        EXPECT_TRUE(answer.has_value());
        std::vector<uint16_t> ids;
        if (answer)
            for (const auto& id : (*answer)["packet_ids"])
                ids.push_back(id.get<uint16_t>());
        return ids;
    }
    // A change made on the device: an add of the store's item `native`; on the UI thread.
    void localAdd(uint64_t native, int payload)
    {
        YxSyncItemData data;
        data.putInt(kPayload, payload);
        data.setCompleteObject();
        store.items[native] = data.deepClone();
        auto* item = new MapNativeId(native);
        auto* key = new PrefixedKey("k" + std::to_string(native));
        EXPECT_EQ(handler->itemChanged(nullptr, item, key, nullptr, data, 0), yx::kOk) << native;
        item->release();
        key->release();
    }
    // The engine's packages of the test content the relay received since then: packet id and
    // bytes.
    std::vector<std::pair<int, std::string>> sentPackages(std::size_t since)
    {
        std::vector<std::pair<int, std::string>> sent;
        for (const auto& e : relay.events(since))
            if (e.value("kind", "") == "data" && e.value("dir", "") == "in" && e.value("content", 0) == kTestContent)
                sent.emplace_back(e.value("packet_id", 0), e.value("object", ""));
        return sent;
    }
    // Holds the server's store as a first synchronisation left it.
    void atServersChangeCount()
    {
        const auto server = relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}});
        ASSERT_TRUE(server.has_value());
        ui([&] { handler->getSyncMap()->setDataStoreChangeCount((*server)["change_count"].get<uint32_t>()); });
    }
    // A server add whose data carries its index.
    static nlohmann::json addOf(int index)
    {
        return {
            {"op", "add"},
            {"data",
             {{"t", "imap"}, {"v", {{0x100C06, {{"t", "int"}, {"v", 1}}}, {kPayload, {{"t", "int"}, {"v", index}}}}}}}};
    }
    // Runs the engine until every packet is acknowledged on the link.
    bool acknowledged(const std::vector<uint16_t>& ids)
    {
        for (uint16_t id : ids) {
            bool seen = false;
            // Data is acknowledged; a request is answered by its response (here, results).
            for (int i = 0; i < 200 && !seen; ++i) {
                settle();
                seen = relay.wait({{"kind", "ack"}, {"dir", "in"}, {"ids", {id}}}, 20).has_value() ||
                       relay.wait({{"kind", "data"}, {"dir", "in"}, {"packet_id", id}, {"command", 5}}, 20).has_value();
            }
            if (!seen)
                return false;
        }
        return true;
    }

    uint8_t accountId = 0;
    YxClientAccountImpl* account = nullptr;
    ReceivingStore store;
    std::unique_ptr<YxMemTransactionalStore> logStore;
    YxLogChangeMerger merger;
    std::unique_ptr<YxSyncTxLog> log;
    std::unique_ptr<YxSyncContentHandler> handler;
    std::unique_ptr<YxClientSyncService> service;
    PackageReceiver receiver;
    SyncNotifications notifications;
};

// The initial synchronisation: the server's 100 adds come in packages of 40, 40 and 20, end
// of data on the last; each is answered by one results package, one success per item, once
// processed; the map and the store end equal to the server's store; notifications 5, 6, 7
// carry the counts; "Initial sync completed" is logged once.
TEST_F(SyncOnRelay, TheServersHundredAddsLandEqualToItsStoreAndEndTheFirstSyncOnce)
{
    auto* lines = new LogLines("sdapi");
    nlohmann::json changes = nlohmann::json::array();
    for (int i = 0; i < 100; ++i)
        changes.push_back(addOf(i));
    const std::vector<uint16_t> ids = serverSends({{"kind", "updates"}, {"changes", changes}});
    ASSERT_EQ(ids.size(), 3u);
    ASSERT_TRUE(acknowledged(ids)) << relay.events().dump();
    for (int i = 0; i < 20 && service->getQueuedPackageCount(); ++i)
        settle();

    const auto report = relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}});
    ASSERT_TRUE(report.has_value());
    const auto& serverItems = (*report)["items"];
    ASSERT_EQ(serverItems.size(), 100u);
    // Each package answered by one results package, one success per item.
    std::vector<size_t> answered;
    for (const auto& got : (*report)["received"]) {
        ASSERT_EQ(got["type"].get<int>(), YX_SYNC_PACKAGE_RESULTS) << got.dump();
        answered.push_back(got["items"].size());
        for (const auto& itemResult : got["items"])
            EXPECT_EQ(itemResult[1].get<int64_t>(), 0) << got.dump();
    }
    EXPECT_EQ(answered, (std::vector<size_t>{40, 40, 20}));
    ui([&] {
        EXPECT_EQ(store.items.size(), 100u);
        for (const auto& [key, value] : serverItems.items()) {
            const int32_t syncId = std::stoi(key);
            YxSyncMapItem* entry = handler->getSyncMap()->getItem(syncId);
            ASSERT_NE(entry, nullptr) << syncId;
            const uint64_t native = ReceivingStore::valueOf(entry->nativeId());
            entry->release();
            ASSERT_EQ(store.items.count(native), 1u) << syncId;
            int64_t sent = -1;
            for (const auto& field : value["data"]["v"])
                if (field[0].get<int32_t>() == kPayload)
                    sent = field[1]["v"].get<int64_t>();
            EXPECT_EQ(store.items[native].getInt(kPayload, -2), sent) << syncId;
        }
    });

    const std::vector<std::string>& n = notifications.lines;
    std::string all;
    for (const std::string& line : lines->lines)
        all += line + "\n";
    for (const std::string& line : n)
        all += line + "\n";
    ASSERT_EQ(n.size(), 106u) << all;
    EXPECT_EQ(n[0], "5: items 40 remaining 60 end no svc 300");
    EXPECT_EQ(n[40], "6: items 0 remaining 60 end no svc 300");
    EXPECT_EQ(n[41], "7: end no svc 300");
    EXPECT_EQ(n[84], "5: items 20 remaining 0 end yes svc 300");
    EXPECT_EQ(n[104], "6: items 0 remaining 0 end yes svc 300");
    EXPECT_EQ(n[105], "7: end yes svc 300");
    int initial = 0;
    for (const std::string& line : lines->lines)
        initial += line.rfind("Initial sync completed.", 0) == 0;
    EXPECT_EQ(initial, 1);
    lines->detach();
    ui([&] { EXPECT_TRUE(service->hasCompletedDataInitialization()); });
}

// Local adds: 95 leave as 40, 40 and 15, each "updates" package asking for results (flag
// bit 0) with the count that remains, the next only after the server's results came; the
// results empty the transaction log and complete the map's pending changes.
TEST_F(SyncOnRelay, NinetyFiveLocalAddsLeaveAsFortyFortyFifteenOneAtATime)
{
    const std::size_t since = relay.eventCount();
    // The device holds the server's store as its first synchronisation left it.
    atServersChangeCount();
    ui([&] {
        ASSERT_EQ(handler->beginSyncTransaction(95), yx::kOk);
        for (int i = 0; i < 95; ++i)
            localAdd(5000 + i, i);
        ASSERT_EQ(handler->endSyncTransaction(false), yx::kOk);
    });
    // The engine's packages and the server's answers in the order the relay saw them.
    std::vector<std::string> exchange;
    for (int i = 0; i < 400 && exchange.size() < 6; ++i) {
        settle();
        exchange.clear();
        for (const auto& e : relay.events(since)) {
            const std::string kind = e.value("kind", "");
            if (kind == "sync" && e.value("type", 0) == YX_SYNC_PACKAGE_UPDATES)
                exchange.push_back(std::to_string(e["items"].get<int>()) + " flags " +
                                   std::to_string(e["flags"].get<int>()) + " remaining " +
                                   std::to_string(e["remaining"].get<int>()));
            else if (kind == "sync-answer")
                exchange.push_back("results");
        }
    }
    EXPECT_EQ(exchange, (std::vector<std::string>{"40 flags 1 remaining 55", "results", "40 flags 1 remaining 15",
                                                  "results", "15 flags 3 remaining 0", "results"}))
        << "end of data on the last; nothing more while one waits";
    for (int i = 0; i < 50; ++i)
        settle();
    ui([&] {
        EXPECT_EQ(log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING), 0u);
        EXPECT_EQ(log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT), 0u) << "the results emptied the log";
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    });
    const auto stored = relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["items"].size(), 95u) << "the server holds every add";
}

// The server asks for an item's data (type 6, a transport request): the engine answers with
// type 7 carrying the item, as the response to that request (the relay matches it to its
// request and finds no fault).
TEST_F(SyncOnRelay, ARequestForItemDataIsAnsweredWithTheItem)
{
    nlohmann::json changes = nlohmann::json::array();
    for (int i = 0; i < 3; ++i)
        changes.push_back(addOf(i));
    ASSERT_TRUE(acknowledged(serverSends({{"kind", "updates"}, {"changes", changes}})));
    const std::size_t since = relay.eventCount();
    const std::vector<uint16_t> asked = serverSends({{"kind", "request"}, {"type", 6}, {"items", {4098}}});
    ASSERT_EQ(asked.size(), 1u);
    std::optional<nlohmann::json> answer;
    for (int i = 0; i < 200 && !answer; ++i) {
        settle();
        answer = relay.wait({{"kind", "sync"}, {"type", YX_SYNC_PACKAGE_ITEM_DATA}}, 20, since);
    }
    ASSERT_TRUE(answer.has_value()) << relay.events(since).dump();
    EXPECT_EQ((*answer)["items"], 1);
    EXPECT_EQ((*answer)["violations"], nlohmann::json::array());
    const auto report = relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}});
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)["received"].back()["type"], YX_SYNC_PACKAGE_ITEM_DATA) << report->dump();
    EXPECT_EQ((*report)["received"].back()["items"][0][0], 4098);
}

// A restart while a package is in delivery (the server never answers): the changes it held
// go out again with the same counters, as the same package.
TEST_F(SyncOnRelay, ARestartWithAPackageInDeliveryResendsItsChangesWithTheSameCounters)
{
    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}, {"mode", "never"}})
                    .has_value());
    atServersChangeCount();
    ui([&] {
        for (int i = 0; i < 3; ++i)
            localAdd(7000 + i, i);
    });
    std::vector<std::pair<int, std::string>> first;
    for (int i = 0; i < 200 && first.empty(); ++i) {
        settle();
        first = sentPackages(0);
    }
    ASSERT_EQ(first.size(), 1u);
    ui([&] { EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1); });

    const std::size_t since = relay.eventCount();
    ui([&] {
        stopService();
        startService();
        EXPECT_EQ(log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT), 0u) << "back to pending";
        EXPECT_EQ(log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING), 3u);
        service->sendPendingData();
    });
    std::vector<std::pair<int, std::string>> again;
    for (int i = 0; i < 200 && again.empty(); ++i) {
        settle();
        again = sentPackages(since);
    }
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].first, first[0].first) << "a new packet";
    EXPECT_EQ(again[0].second, first[0].second) << "the same items with the same counters";
}

// The server's store replaced (its change count rises): the device resets its map and store
// before the new store's items land, so only those remain. A package with a lower non-zero
// count predates what the device holds: its items are answered and none applied.
TEST_F(SyncOnRelay, TheServersStoreChangeCountDecidesWhatTheDeviceKeeps)
{
    nlohmann::json changes = nlohmann::json::array();
    for (int i = 0; i < 3; ++i)
        changes.push_back(addOf(i));
    ASSERT_TRUE(acknowledged(serverSends({{"kind", "updates"}, {"changes", changes}})));
    const auto replaced = relay.require({{"op", "sync"},
                                         {"content", kTestContent},
                                         {"instance", accountId},
                                         {"replace", nlohmann::json::array({addOf(10), addOf(11)})}});
    ASSERT_TRUE(replaced.has_value());
    ASSERT_EQ((*replaced)["change_count"], 2);
    ASSERT_TRUE(acknowledged(serverSends({{"kind", "full-refresh"}})));
    for (int i = 0; i < 20 && service->getQueuedPackageCount(); ++i)
        settle();
    std::set<int32_t> held;
    ui([&] {
        EXPECT_EQ(handler->getSyncMap()->getDataStoreChangeCount(), 2u);
        for (const auto& [value, data] : store.items)
            held.insert(data.getInt(kPayload, -1));
        for (int32_t old = 4097; old < 4100; ++old) {
            YxSyncMapItem* entry = handler->getSyncMap()->getItem(old);
            EXPECT_EQ(entry, nullptr) << old << " went with the reset";
            if (entry)
                entry->release();
        }
    });
    EXPECT_EQ(held, (std::set<int32_t>{10, 11}));

    // The device now stands past the server's count: a package of the old store changes nothing.
    ui([&] { handler->getSyncMap()->setDataStoreChangeCount(5); });
    ASSERT_TRUE(acknowledged(serverSends({{"kind", "updates"}, {"changes", nlohmann::json::array({addOf(20)})}})));
    for (int i = 0; i < 20 && service->getQueuedPackageCount(); ++i)
        settle();
    ui([&] {
        EXPECT_EQ(store.items.size(), 2u) << "none applied";
        EXPECT_EQ(handler->getSyncMap()->getDataStoreChangeCount(), 5u);
    });
}

// The server's results as they reach the device's log: "conflict resolved", "old update" and
// "invalid update" count as success; "conflict detected" with a higher count of the server's
// sends the change again with that count, and its success then empties the log.
TEST_F(SyncOnRelay, TheServersResultsDecideWhatIsSentAgain)
{
    const struct {
        const char* name;
        nlohmann::json script;
        int packages;
    } rows[] = {
        {"conflict resolved", {{{"code", 0xC0060005}}}, 1},
        {"old update", {{{"code", 0xC0060002}}}, 1},
        {"invalid update", {{{"code", 0xC0060001}}}, 1},
        {"conflict detected, the server counts higher", {{{"code", 0xC0060004}, {"remote", 3}, {"local", 1}}}, 2},
    };
    atServersChangeCount();
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(
            relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}, {"script", row.script}})
                .has_value());
        const std::size_t since = relay.eventCount();
        ui([&] { localAdd(8000 + index, index); });
        ++index;
        int packages = 0;
        bool empty = false;
        for (int i = 0; i < 300 && !(empty && packages >= row.packages); ++i) {
            settle();
            packages = 0;
            for (const auto& e : relay.events(since))
                packages += e.value("kind", "") == "sync" && e.value("type", 0) == YX_SYNC_PACKAGE_UPDATES;
            ui([&] {
                empty = log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING) == 0 &&
                        log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT) == 0 &&
                        handler->getPackagesInDeliveryCount() == 0;
            });
        }
        EXPECT_EQ(packages, row.packages) << relay.events(since).dump();
        EXPECT_TRUE(empty) << "the change left the log";
    }
}

// A server that never answers: the transport gives the package up after its delivery time,
// and the service sends the same changes again at once rather than waiting for ever.
TEST_F(SyncOnRelay, APackageTheServerNeverAnswersIsSentAgainAfterItsTimeOut)
{
    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kTestContent}, {"instance", accountId}, {"mode", "never"}})
                    .has_value());
    atServersChangeCount();
    ui([&] { localAdd(9000, 1); });
    std::vector<std::pair<int, std::string>> sent;
    for (int i = 0; i < 200 && sent.empty(); ++i) {
        settle();
        sent = sentPackages(0);
    }
    ASSERT_EQ(sent.size(), 1u);
    for (int i = 0; i < 130 && sentPackages(0).size() < 2; ++i)
        advance(1000);
    sent = sentPackages(0);
    ASSERT_EQ(sent.size(), 2u) << "sent again once the delivery timed out";
    EXPECT_NE(sent[1].first, sent[0].first);
    EXPECT_EQ(sent[1].second, sent[0].second) << "the same change with the same counters";
    ui([&] { EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1) << "only the new one"; });
}

// A temporary failure of the server's for the one change makes the package a partial
// success: the change goes again after 60 s, then 120 s after the next, and a success ends it.
TEST_F(SyncOnRelay, APartialSuccessSendsTheChangeAgainAfterAGrowingDelay)
{
    constexpr int kTemporaryFailure = static_cast<int>(0xC0010011);
    ASSERT_TRUE(relay
                    .require({{"op", "sync"},
                              {"content", kTestContent},
                              {"instance", accountId},
                              {"script", {{{"code", kTemporaryFailure}}, {{"code", kTemporaryFailure}}}}})
                    .has_value());
    atServersChangeCount();
    ui([&] { localAdd(9500, 1); });
    const auto sentCount = [&] { return sentPackages(0).size(); };
    for (int i = 0; i < 200 && sentCount() < 1; ++i)
        settle();
    ASSERT_EQ(sentCount(), 1u);
    // Nothing before each delay ends; the change once it has.
    const struct {
        long long delay;
        std::size_t sent;
    } steps[] = {{60000, 2}, {120000, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delay);
        for (int i = 0; i < 20; ++i)
            settle();
        advance(step.delay - 5000);
        EXPECT_EQ(sentCount(), step.sent - 1) << "not before its delay";
        for (int i = 0; i < 100 && sentCount() < step.sent; ++i)
            advance(200);
        EXPECT_EQ(sentCount(), step.sent);
    }
    bool empty = false;
    for (int i = 0; i < 100 && !empty; ++i) {
        settle();
        ui([&] {
            empty =
                log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING) + log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT) ==
                0;
        });
    }
    EXPECT_TRUE(empty) << "the third went through";
    ui([&] { EXPECT_EQ(service->getResendDelayMillis(), 60000u) << "back to the first delay"; });
}

// Malformed packages over the link (a results package without its list, an element that is
// no item, a type outside the protocol): each is dropped whole, its packet acknowledged,
// nothing answered and nothing applied.
TEST_F(SyncOnRelay, MalformedPackagesAreDroppedWholeAndAnswerNothing)
{
    const auto header = [](int16_t type) {
        YxIntArrayMap map;
        map.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, type);
        map.putShort(Yx_KEY_SYNC_PACKAGE_FLAGS, 0);
        map.putShort(Yx_KEY_SYNC_SESSION_ID, 0);
        map.putInt(Yx_KEY_SYNC_TRANSACTION_ID, 0);
        map.putShort(Yx_KEY_SYNC_VERSION, 1);
        map.putInt(Yx_KEY_SYNC_REMAINING_ITEM_COUNT, 0);
        map.putInt(Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 1);
        return map;
    };
    YxIntArrayMap resultsWithoutList = header(YX_SYNC_PACKAGE_RESULTS);
    YxIntArrayMap notAnItem = header(YX_SYNC_PACKAGE_UPDATES);
    YxObjectList elements;
    elements.add(YxInteger(7));
    notAnItem.put(Yx_KEY_SYNC_ITEM_LIST, elements);
    YxIntArrayMap unknownType = header(99);
    unknownType.put(Yx_KEY_SYNC_ITEM_LIST, YxObjectList());
    const struct {
        const char* name;
        YxIntArrayMap package;
        bool invalid;  // refused by the package's check, rather than by its type
    } rows[] = {{"results without a list", resultsWithoutList, true},
                {"an element that is no item", notAnItem, true},
                {"a type outside the protocol", unknownType, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* lines = new LogLines("Sync.Handler");
        const std::size_t since = relay.eventCount();
        const auto id = relay.sendData(
            {{"content", kTestContent},
             {"command", 2},
             {"flags", 0x001},
             {"object", hexOf(TypedObject(row.package).bytes())},
             {"from", relayAddress(kSyncPeer)},
             {"to", relayAddress(YxTransportAddress(kDevice.getNOCId(), kDevice.getHostId(), accountId))}});
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(acknowledged({*id}));
        for (int i = 0; i < 10; ++i)
            settle();
        EXPECT_TRUE(sentPackages(since).empty()) << "nothing answered";
        EXPECT_EQ(service->getQueuedPackageCount(), 0);
        const bool refused = std::find(lines->lines.begin(), lines->lines.end(),
                                       "The received sync package contains invalid entries.") != lines->lines.end();
        EXPECT_EQ(refused, row.invalid);
        lines->detach();
    }
    ui([&] { EXPECT_TRUE(store.items.empty()); });
}

}  // namespace
}  // namespace yx::test
