// What a sync package's tests give it: a content type that accepts any item data, a content
// handler that records what the package asks of it and answers each received item as the
// test says, and the package's bytes both ways.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "log_lines.h"
#include "sync_map_fixture.h"
#include "wire_bytes.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/sync/log_change_merger.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {

// The relay's reading of a package (yxsync.py): one verdict line per hex package.
inline constexpr const char* kPackageJudge = "sync/tests/judges/sync_package_judge.py";

struct AcceptingContent : YxSyncServiceContentInfo {
    uint16_t getContentId() const override { return 300; }
    YxString toShortString(const YxSyncItemData&, uint16_t) const override { return YxString(u"item"); }
    bool isObjectValid(const YxSyncItemData&, uint16_t) const override { return true; }
};

struct PackageHandler : YxSyncContentHandler {
    void reset() override {}
    uint8_t getEnabledCallType(uint8_t callType) const override { return callType == 1 ? enabledDataCall : callType; }
    YxSyncHandlerType getHandlerType() const override { return role; }
    YxSyncMap* getSyncMap() override { return map; }
    YxSyncTxLog* getTransactionLog() override { return log; }
    YxSyncDataStore* getDataStore() override { return store; }
    const YxSyncServiceContentInfo* getContentInfo() const override { return &content; }
    int32_t getCurChangeBatchSizeEst() const override { return estimate; }
    void decreaseCurChangeBatchSizeEst(int32_t n) override { estimate = estimate > n ? estimate - n : 0; }
    bool hasOpenSyncTransactions() const override { return openTransactions; }
    YxResult beginSyncTransaction(int32_t estimateGiven) override
    {
        calls.push_back("begin " + std::to_string(estimateGiven));
        return yx::kOk;
    }
    YxResult endSyncTransaction(bool force) override
    {
        calls.push_back(std::string("end ") + (force ? "forced" : "unforced"));
        return yx::kOk;
    }
    YxObject processReceivedItem(void*, const YxSyncItem& item) override
    {
        calls.push_back("item " + std::to_string(static_cast<uint32_t>(item.getId())));
        return answer ? answer(item) : YxObject(YxSyncItemResult(yx::kOk));
    }
    YxResult sendFullItemRefreshResponse() override { return noted("full refresh"); }
    YxResult sendCheckForUpdatesResponse() override { return noted("check for updates"); }
    YxResult processReceivedItemResults(void*, YxSyncPackage* package) override
    {
        return noted("results " + std::to_string(package->getResultsList().getSize()));
    }
    YxResult processPurgeFolderContentsRequest(void*, YxSyncPackage*) override { return noted("purge request"); }
    YxResult processPurgeFolderContentsResponse(void*, YxSyncPackage*) override { return noted("purge response"); }
    void syncPackageReceived(YxSyncPackage*) override { calls.push_back("announced"); }

    YxResult noted(const std::string& call)
    {
        calls.push_back(call);
        return 0x00010001;
    }

    YxSyncHandlerType role = kYxSyncClientHandler;
    uint8_t enabledDataCall = 1;
    YxSyncMap* map = nullptr;
    YxSyncTxLog* log = nullptr;
    YxSyncDataStore* store = nullptr;
    AcceptingContent content;
    int32_t estimate = 0;
    bool openTransactions = false;
    std::function<YxObject(const YxSyncItem&)> answer;
    std::vector<std::string> calls;
};

// The lines a logger wrote while the body ran, joined with newlines.
template <typename Body>
std::string linesDuring(const char* logger, Body body)
{
    LogLines* log = new LogLines(logger);  // the logger holds the last reference
    body();
    std::string all;
    for (const std::string& line : log->lines)
        all += line + "\n";
    log->detach();
    return all;
}

inline Bytes wireOf(const YxSyncPackage& package)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(package.serialize(&out), yx::kOk);
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

// A received package over the bytes; the reader's result in *read when asked.
inline std::unique_ptr<YxSyncPackage> receivedFrom(const Bytes& bytes, YxSyncContentHandler* handler,
                                                   YxResult* read = nullptr, uint8_t callType = YX_SYNC_CALL_DATA)
{
    auto package = std::make_unique<YxSyncPackage>(handler, 0, callType, 0);
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const YxResult result = package->deserialize(&in);
    if (read)
        *read = result;
    return package;
}

// Runs a received package to its end; the results it handed out, and how many steps it took.
inline YxObjectList processWhole(YxSyncPackage& package, YxSyncContentHandler* handler, uint32_t* steps = nullptr,
                                 YxResult* last = nullptr)
{
    YxObjectList results(YxObject{});
    YxResult result = yx::kOk;
    uint32_t count = 1;
    while (package.processReceivedData(handler, result, results, true) && count < 10000)
        ++count;
    if (steps)
        *steps = count;
    if (last)
        *last = result;
    return results;
}

// A sync map in /Home/ and a transaction log in memory, as a content handler holds them.
struct MapAndLog {
    MapAndLog(YxSyncServiceInfo* info, YxSyncDataStore* store, bool passes)
        : map(std::make_unique<YxSyncMap>(kYxSyncClientHandler, info, store, false, passes))
    {
        EXPECT_EQ(map->initialize(YxString(u"/Home/"), false, 256, false), yx::kOk);
        YxResult result = 1;
        logStore = std::make_unique<YxMemTransactionalStore>(result);
        EXPECT_EQ(result, yx::kOk);
        log = std::make_unique<YxSyncTxLog>(logStore.get(), &merger, &result);
        EXPECT_EQ(result, yx::kOk);
    }
    std::unique_ptr<YxSyncMap> map;
    std::unique_ptr<YxMemTransactionalStore> logStore;
    YxLogChangeMerger merger;
    std::unique_ptr<YxSyncTxLog> log;
};

inline YxSyncItem changeItem(int32_t id, uint32_t update, uint16_t localCount = 1, uint16_t remoteCount = 0)
{
    YxSyncItem item(0, id, localCount, remoteCount, 101);
    item.setUpdateType(update);
    return item;
}

}  // namespace yx::test
