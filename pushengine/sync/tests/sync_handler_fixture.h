// What the content handler's tests give it: a transport that records every package handed to
// it, a service information that records the sends and resends asked for, a data store of
// items by native number, an observer of outcomes, a timer the test fires, and a real map
// and a transaction log on files under a prefix, reopened as a restart would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "quiet_transport.h"
#include "sync_package_fixture.h"
#include "yx/sync/sync_map_item.h"

namespace sync_handler_tests {

using namespace yx::test;

constexpr int32_t kHandlerPayload = 0x7001;
constexpr uint32_t kHandlerServerStoreCount = 7;
constexpr YxResult kHandlerPartialSuccess = 0x00030002;
constexpr YxResult kHandlerTooManyAttempts = 0xC001001C;
constexpr YxResult kHandlerPacketTimedOut = 0xC0050006;

using NativeFolder = NumberedFolder<-1>;

// One package as the transport saw it: how it was sent and the changes it carried.
struct SentPackage {
    std::string call;
    uint16_t contentId;
    uint16_t command;
    YxTransportDeliveryObserver* observer;
    void* token;
    bool trigger;
    uint16_t flags;
    uint32_t remaining;
    std::vector<YxSyncItem> items;
};

struct RecordingTransport : QuietTransport {
    YxResult sendData(uint8_t, const YxTransportAddress*, uint16_t contentId, uint16_t commandId,
                      YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool, bool, uint8_t,
                      bool trigger, bool, YxEndpointInfo*) override
    {
        return record("data", contentId, commandId, object, observer, token, trigger);
    }
    YxResult sendRequest(uint8_t, const YxTransportAddress*, uint16_t contentId, uint16_t commandId,
                         YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool, uint8_t,
                         bool trigger, YxEndpointInfo*) override
    {
        return record("request", contentId, commandId, object, observer, token, trigger);
    }
    YxResult sendResponse(uint8_t, const YxTransportAddress*, uint16_t contentId, uint16_t commandId,
                          YxSerializable* object, void* requestToken, bool, uint8_t, bool trigger,
                          YxEndpointInfo*) override
    {
        return record("response", contentId, commandId, object, nullptr, requestToken, trigger);
    }
    void abandonDeliveries(YxTransportDeliveryObserver* observer) override { abandoned.push_back(observer); }

    YxResult record(const char* call, uint16_t contentId, uint16_t command, YxSerializable* object,
                    YxTransportDeliveryObserver* observer, void* token, bool trigger)
    {
        auto* package = static_cast<YxSyncPackage*>(object);
        SentPackage seen{
            call, contentId, command, observer, token, trigger, package->getFlags(), package->getRemainingItemCount(),
            {}};
        const YxObjectList& items = package->getItemList();
        for (uint32_t i = 0; i < items.getSize(); ++i)
            seen.items.push_back(YxSyncItem(items.getAt(i)).clone());
        sent.push_back(seen);
        return answer;
    }

    std::vector<SentPackage> sent;
    std::vector<YxTransportDeliveryObserver*> abandoned;
    YxResult answer = yx::kOk;
};

struct SendingInfo : FolderReadingInfo<NativeFolder> {
    YxTransport* getTransport() override { return transport; }
    uint8_t getLocalInstanceId() override { return 3; }
    YxResult scheduleSend(bool immediately) override
    {
        sends.push_back(immediately);
        return yx::kOk;
    }
    YxResult scheduleResend(YxResult result) override
    {
        resends.push_back(result);
        return yx::kOk;
    }
    const YxSyncServiceContentInfo* getServiceContentInfo() override { return &content; }

    RecordingTransport* transport = nullptr;
    AcceptingContent content;
    std::vector<bool> sends;
    std::vector<YxResult> resends;
};

// Items by native number; the results the handler reported for each, in order.
struct SendingStore : YxSyncDataStore {
    YxResult addItem(Folder*, const YxSyncItemData&, Item**, ChangeKey**) override { return yx::kUnsupported; }
    bool hasItem(Folder*, Item* item) override { return items.count(valueOf(item)) != 0; }
    YxResult getItem(Folder*, Item* item, YxSyncItemData& data, const YxSyncItemData&) override
    {
        if (!items.count(valueOf(item)))
            return yx::kNotFound;
        data = YxSyncItemData(items[valueOf(item)].deepClone());
        return yx::kOk;
    }
    YxResult updateItem(Folder*, Item*, const YxSyncItemData&, Folder*, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult processReceivedItemResponse(Folder*, Item*, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult deleteItem(Folder*, Item*) override { return yx::kOk; }
    YxResult resetData() override { return yx::kOk; }
    bool issueItemDataDeliveryNotifications(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result) override
    {
        reported[valueOf(item)].push_back(result);
        return YxSyncDataStore::issueItemDataDeliveryNotifications(folder, item, syncItem, result);
    }
    YxResult purgeFolderContents(Folder* folder) override
    {
        purged.push_back(valueOf(folder));
        return yx::kOk;
    }
    void remotePurgeFolderContentsCompleted(Folder* folder, YxResult result) override
    {
        purgeOutcomes.push_back({valueOf(folder), result});
    }
    YxResult refreshAllRequested() override
    {
        ++refreshes;
        return yx::kOk;
    }
    void packageDataDeliveryNotification(YxSyncPackageType type, void*, YxResult result) override
    {
        packageOutcomes.push_back({type, result});
    }
    static uint64_t valueOf(Item* item) { return nativeNumberOf<NativeFolder>(item); }

    std::map<uint64_t, YxIntArrayMap> items;
    std::map<uint64_t, std::vector<YxResult>> reported;
    std::vector<std::pair<YxSyncPackageType, YxResult>> packageOutcomes;
    std::vector<uint64_t> purged;
    std::vector<std::pair<uint64_t, YxResult>> purgeOutcomes;
    int refreshes = 0;
};

struct OutcomeObserver : YxSyncEventObserver {
    void syncPackageDeliveryNotification(YxSyncPackage* package, YxResult result) override
    {
        outcomes.push_back({package->getType(), result});
    }
    std::vector<std::pair<uint8_t, YxResult>> outcomes;
};

// A package as the server sends it (version 1, the server's store count); an "updates"
// package is written as a refresh and retyped, since ours are filled from the log.
inline Bytes serverPackage(uint8_t type, const std::vector<YxSyncItem>& items)
{
    const bool updates = type == YX_SYNC_PACKAGE_UPDATES;
    const uint8_t written = updates ? static_cast<uint8_t>(YX_SYNC_PACKAGE_FULL_ITEM_REFRESH) : type;
    YxSyncPackage package(nullptr, written, YX_SYNC_CALL_DATA, kHandlerServerStoreCount);
    for (const YxSyncItem& item : items)
        EXPECT_EQ(package.addItem(item), yx::kOk);
    bool more = false;
    EXPECT_EQ(package.prepareForSend(more), yx::kOk);
    Bytes bytes = wireOf(package);
    if (!updates)
        return bytes;
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    YxResult read = 1;
    YxIntArrayMap map(YxObject::createFromStream(&in, &read));
    EXPECT_EQ(read, yx::kOk);
    map.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, YX_SYNC_PACKAGE_UPDATES);
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(map.serializeAll(&out), yx::kOk);
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

// The engine timer without a platform behind it: the test fires the first entry.
struct ManualTimer : YxTimer {
    YxResult startTimer(unsigned long milliseconds) override
    {
        armedFor = milliseconds;
        return yx::kOk;
    }
    void cancelTimer() override { armedFor = 0; }
    unsigned long armedFor = 0;
};

struct LogStoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};

class HandlerSending : public PortTest {
public:
    HandlerSending()
    {
        info.transport = &transport;
        timer = new ManualTimer;
        open();
    }
    ~HandlerSending() override
    {
        close();
        timer->release();
    }

    // False when a file could not be opened (a write step failed on the way).
    bool tryOpen(bool retrying = true)
    {
        IYxTransactionalStore* made = nullptr;
        const std::string logFile = prefix + "txlog.bin";
        const std::string logTwin = prefix + "txlog_tmp.bin";
        if (createYxTransactionalStore(engineFile(logFile).release(), engineFile(logTwin).release(), &made) != yx::kOk)
            return false;
        logStore.reset(made);
        YxResult result = 1;
        log = std::make_unique<YxSyncTxLog>(made, &merger, &result);
        if (result != yx::kOk)
            return false;
        handler = std::make_unique<YxSyncContentHandler>(kYxSyncClientHandler, dataStore ? dataStore : &store, &info,
                                                         log.get(), retrying);
        YxResult opened = 1;
        recovering = linesDuring("Sync.Handler", [&] {
            opened = handler->initialize(YxString(prefix.c_str(), -1, YxStringEncoding::UTF8), false);
        });
        if (opened != yx::kOk)
            return false;
        // The server's store count as the first sync left it; a package with 0 would reset.
        if (handler->getSyncMap()->setDataStoreChangeCount(kHandlerServerStoreCount) != yx::kOk)
            return false;
        handler->setTimer(timer);
        return handler->addSyncEventObserver(&observer) == yx::kOk;
    }
    void open(bool retrying = true) { ASSERT_TRUE(tryOpen(retrying)); }
    void close()
    {
        handler.reset();
        log.reset();
        logStore.reset();
    }
    // Removes the files in /Home/ whose names start as the path prefix's name does.
    void removeFilesOf(const std::string& filePrefix)
    {
        const std::filesystem::path home = hostPath("/Home/");
        const std::string name = filePrefix.substr(std::string("/Home/").size());
        for (const auto& file : std::filesystem::directory_iterator(home))
            if (file.path().filename().string().rfind(name, 0) == 0)
                std::filesystem::remove(file.path());
    }
    void restart(bool retrying = true)
    {
        close();
        open(retrying);
    }

    // A new item of the store reported as added; its native number.
    uint64_t addLocal(uint64_t value, uint32_t flags = 0, bool complete = true)
    {
        YxSyncItemData data;
        if (complete)
            data.setCompleteObject();
        data.putInt(kHandlerPayload, static_cast<int32_t>(value));
        store.items[value] = data;
        MapNativeId* id = new MapNativeId(value);
        PrefixedKey* key = new PrefixedKey("k" + std::to_string(value));
        EXPECT_EQ(handler->itemChanged(nullptr, id, key, nullptr, data, flags), yx::kOk);
        id->release();
        key->release();
        return value;
    }
    YxResult changeLocal(uint64_t value, const std::string& key, uint32_t flags = 0)
    {
        MapNativeId* id = new MapNativeId(value);
        PrefixedKey* changeKey = new PrefixedKey(key);
        const YxResult result =
            handler->itemChanged(nullptr, id, changeKey, nullptr, YxSyncItemData(store.items[value]), flags);
        id->release();
        changeKey->release();
        return result;
    }
    int32_t syncIdOf(uint64_t value)
    {
        MapNativeId id(value);
        int32_t syncId = 0;
        handler->getSyncMap()->getSyncIdFromNativeId(&id, &syncId);
        return syncId;
    }
    uint32_t pending() const { return log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING); }
    uint32_t sentState() const { return log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT); }
    // "id:lc:rc" of every change the log holds, in order.
    std::string logged() const
    {
        std::string text;
        const YxObjectList all = log->getAllChanges(0);
        for (uint32_t i = 0; !all.isNull() && i < all.getSize(); ++i) {
            const YxSyncItem item(YxIntArrayMap(all.getAt(i)).getIntArrayMap(YxSyncTxLog::kEntryChange));
            text += (i ? "," : "") + std::to_string(item.getId()) + ":" + std::to_string(item.getLocalChangeCount()) +
                    ":" + std::to_string(item.getRemoteChangeCount());
        }
        return text;
    }

    // The server's results package for the sent package, one code per item (by default all
    // the same), delivered as the answer to it.
    void answer(const SentPackage& sent, const std::vector<YxResult>& codes,
                const std::map<int32_t, uint16_t>& peerCounts = {})
    {
        YxSyncPackage results(nullptr, YX_SYNC_PACKAGE_RESULTS, YX_SYNC_CALL_RESPONSE, kHandlerServerStoreCount);
        for (size_t i = 0; i < sent.items.size(); ++i) {
            YxSyncItemResult result(codes.size() == 1 ? codes[0] : codes[i], sent.items[i]);
            result.copyItemPropertiesForResult(sent.items[i]);
            const auto peer = peerCounts.find(sent.items[i].getId());
            if (peer != peerCounts.end()) {
                YxSyncItem remote(sent.items[i].getParentFolderId(), sent.items[i].getId(), peer->second,
                                  sent.items[i].getLocalChangeCount(), sent.items[i].getDataType());
                result.put(Yx_KEY_SYNC_REMOTE_ITEM, remote);
            }
            EXPECT_EQ(results.addItem(result), yx::kOk);
        }
        bool more = false;
        EXPECT_EQ(results.prepareForSend(more), yx::kOk);
        std::unique_ptr<YxSyncPackage> received = receivedFrom(wireOf(results), handler.get());
        received->setRequestToken(sent.token);
        answerLines = linesDuring("Sync.Handler", [&] { processWhole(*received, handler.get()); });
    }

    SendingInfo info;
    SendingStore store;
    YxSyncDataStore* dataStore = nullptr;  // a suite's own store in place of `store`
    RecordingTransport transport;
    OutcomeObserver observer;
    ManualTimer* timer;
    YxLogChangeMerger merger;
    std::unique_ptr<IYxTransactionalStore, LogStoreDeleter> logStore;
    std::unique_ptr<YxSyncTxLog> log;
    std::unique_ptr<YxSyncContentHandler> handler;
    std::string recovering;
    std::string answerLines;
    std::string prefix = "/Home/send_";
};

}  // namespace sync_handler_tests
