// The content handler's sending side over a real map and a transaction log on files: local
// changes leaving in packages of at most 40 through a recording transport, the server's
// result codes and the transport's outcomes applied to each change, the retry limit, the
// bounded wait for results on a manual timer, a restart with a package in delivery, and a
// local folder delete over parent ids that form a cycle.
#include <gtest/gtest.h>

#include "sync_handler_fixture.h"
#include "yx/sync/sync_attachment.h"

using namespace yx::test;

using namespace sync_handler_tests;

TEST_F(HandlerSending, NinetyFiveAddsLeaveAsFortyFortyFifteenEachCompletedByItsResults)
{
    for (uint64_t value = 1; value <= 95; ++value)
        addLocal(value);
    ASSERT_EQ(pending(), 95u);
    EXPECT_FALSE(info.sends.empty());
    const std::vector<std::pair<size_t, uint32_t>> expected{{40, 55}, {40, 15}, {15, 0}};
    for (size_t round = 0; round < expected.size(); ++round) {
        SCOPED_TRACE(round);
        handler->sendPendingChanges(true);
        ASSERT_EQ(transport.sent.size(), round + 1);
        const SentPackage& sent = transport.sent.back();
        EXPECT_EQ(sent.call, "request");
        EXPECT_EQ(sent.command, YX_SYNC_PACKAGE_UPDATES);
        EXPECT_EQ(sent.contentId, 300);
        EXPECT_EQ(sent.observer, handler.get());
        EXPECT_TRUE(sent.trigger);  // it carries adds
        EXPECT_EQ(sent.flags & YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS, YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS);
        EXPECT_EQ(sent.items.size(), expected[round].first);
        EXPECT_EQ(sent.remaining, expected[round].second);
        EXPECT_EQ(sentState(), expected[round].first);

        // The packet's confirmation alone completes nothing: the package waits for results.
        handler->sendSucceeded(nullptr, sent.token);
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1);
        EXPECT_EQ(sentState(), expected[round].first);
        answer(sent, {yx::kOk});
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
        EXPECT_EQ(sentState(), 0u) << answerLines;
    }
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(observer.outcomes.size(), 3u);
    for (const auto& [type, result] : observer.outcomes)
        EXPECT_EQ(result, yx::kOk);
    // The map's pending changes are complete: a new change counts from the acknowledged one.
    YxSyncMapItem* entry = handler->getSyncMap()->getItem(syncIdOf(7));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->hasPendingChanges());
    EXPECT_TRUE(entry->isAdded());
    entry->release();
}

TEST_F(HandlerSending, EachResultCodeOfTheServerCompletesRetriesOrResendsItsChange)
{
    struct Case {
        const char* name;
        YxResult code;
        int32_t peerCount;        // -1: no remote item
        const char* loggedAfter;  // "" or the state the change is left in
        YxResult outcome;
        bool resendAsked;
    };
    const std::vector<Case> cases{
        {"success", yx::kOk, -1, "", yx::kOk, false},
        {"conflict resolved", 0xC0060005, -1, "", yx::kOk, false},
        {"old update", 0xC0060002, -1, "", yx::kOk, false},
        {"invalid update", 0xC0060001, -1, "", yx::kOk, false},
        {"conflict, the server's count higher", 0xC0060004, 5, "pending", yx::kOk, true},
        {"conflict, the server's count not higher", 0xC0060004, 0, "", yx::kOk, false},
        {"conflict without remote item", 0xC0060004, -1, "", yx::kOk, false},
        {"temporary failure", yx::sync::kTemporaryFailure, -1, "pending", kHandlerPartialSuccess, false},
        {"not ready", yx::sync::kNotReady, -1, "pending", kHandlerPartialSuccess, false},
        {"final failure", yx::kFailed, -1, "", yx::kOk, false},
        {"consumed", 0x00010004, -1, "", yx::kOk, false},
    };
    uint64_t value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addLocal(++value);
        const int32_t syncId = syncIdOf(value);
        handler->sendPendingChanges(true);
        ASSERT_FALSE(transport.sent.empty());
        const SentPackage sent = transport.sent.back();
        ASSERT_EQ(sent.items.size(), 1u);
        info.sends.clear();
        observer.outcomes.clear();
        std::map<int32_t, uint16_t> peer;
        if (c.peerCount >= 0)
            peer[syncId] = static_cast<uint16_t>(c.peerCount);
        answer(sent, {c.code}, peer);
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
        if (std::string(c.loggedAfter) == "pending") {
            EXPECT_EQ(pending(), 1u);
        } else {
            EXPECT_EQ(logged(), "");
        }
        ASSERT_EQ(observer.outcomes.size(), 1u);
        EXPECT_EQ(observer.outcomes[0].second, c.outcome);
        EXPECT_EQ(!info.sends.empty() && info.sends.back(), c.resendAsked);
        YxSyncMapItem* entry = handler->getSyncMap()->getItem(syncId);
        ASSERT_NE(entry, nullptr);
        if (c.code == 0x00010004) {
            // Pruned as the server's own step: one past the count the change carried.
            EXPECT_TRUE(entry->isPruned());
            EXPECT_EQ(entry->remoteChangeCount(), sent.items[0].getRemoteChangeCount() + 1);
        }
        if (c.resendAsked) {
            // The change goes again carrying the server's count.
            EXPECT_EQ(entry->remoteChangeCount(), c.peerCount);
            handler->sendPendingChanges(true);
            ASSERT_EQ(transport.sent.back().items.size(), 1u);
            EXPECT_EQ(transport.sent.back().items[0].getRemoteChangeCount(), c.peerCount);
            answer(transport.sent.back(), {yx::kOk});
        }
        entry->release();
        if (pending()) {
            handler->sendPendingChanges(true);
            answer(transport.sent.back(), {yx::kOk});
        }
        ASSERT_EQ(logged(), "");
    }
}

TEST_F(HandlerSending, TheEleventhTemporaryFailureReachesTheStoreAsTooManyAttempts)
{
    const uint64_t value = addLocal(9);
    for (int attempt = 1; attempt <= 11; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(pending(), 1u);
        handler->sendPendingChanges(true);
        answer(transport.sent.back(), {yx::sync::kTemporaryFailure});
    }
    const std::vector<YxResult>& reported = store.reported[value];
    ASSERT_EQ(reported.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(reported[i], yx::sync::kTemporaryFailure) << i;
    EXPECT_EQ(reported[10], kHandlerTooManyAttempts);
    EXPECT_EQ(logged(), "");  // final: the change left the log
}

TEST_F(HandlerSending, ASuccessInBetweenStartsTheFailureCountAgain)
{
    const uint64_t value = addLocal(9);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        handler->sendPendingChanges(true);
        answer(transport.sent.back(), {yx::sync::kTemporaryFailure});
    }
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::kOk});
    ASSERT_EQ(changeLocal(value, "k2"), yx::kOk);
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::sync::kTemporaryFailure});
    EXPECT_EQ(store.reported[value].back(), yx::sync::kTemporaryFailure);
    EXPECT_EQ(pending(), 1u);
}

// A result answers only the change whose counts it carries: one for an older change of the
// item completes nothing, and the change it left unanswered is sent again, not left "sent"
// with its package gone.
TEST_F(HandlerSending, AResultCompletesOnlyTheChangeWithItsCounts)
{
    addLocal(1);
    addLocal(2);
    handler->sendPendingChanges(true);
    const SentPackage sent = transport.sent.back();
    ASSERT_EQ(sent.items.size(), 2u);
    handler->sendSucceeded(nullptr, sent.token);
    SentPackage stale = sent;
    stale.items[1].setLocalChangeCount(static_cast<uint16_t>(sent.items[1].getLocalChangeCount() + 1));
    answer(stale, {yx::kOk});
    EXPECT_NE(answerLines.find("for a change we no longer have"), std::string::npos) << answerLines;
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    EXPECT_EQ(sentState(), 0u);
    ASSERT_EQ(pending(), 1u);
    handler->sendPendingChanges(true);
    ASSERT_EQ(transport.sent.back().items.size(), 1u);
    EXPECT_EQ(transport.sent.back().items[0].getId(), sent.items[1].getId());
    answer(transport.sent.back(), {yx::kOk});
    EXPECT_EQ(logged(), "");
}

// Results for a package of an earlier run (its token unknown now) complete a change only while
// the map's count is still the one they answer.
TEST_F(HandlerSending, ResultsOfAnEarlierRunCompleteOnlyChangesStillAtTheirCount)
{
    struct Case {
        const char* name;
        bool changedSince;
        const char* loggedAfter;
    };
    const std::vector<Case> cases{{"still at its count", false, ""}, {"changed since", true, "pending"}};
    uint64_t value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addLocal(++value);
        handler->sendPendingChanges(true);
        const SentPackage sent = transport.sent.back();
        restart();
        if (c.changedSince) {
            ASSERT_EQ(changeLocal(value, "again"), yx::kOk);
        }
        answer(sent, {yx::kOk});
        if (std::string(c.loggedAfter) == "pending") {
            EXPECT_EQ(pending(), 1u);
            handler->sendPendingChanges(true);
            answer(transport.sent.back(), {yx::kOk});
        }
        EXPECT_EQ(logged(), "");
    }
}

TEST_F(HandlerSending, DeliveryFailuresReturnChangesToPendingAndAskForAResendWithTheirResult)
{
    struct Case {
        const char* name;
        bool timeout;
        uint8_t reason;
        YxResult asked;
    };
    const std::vector<Case> cases{
        {"time-out", true, 0, kHandlerPacketTimedOut}, {"host not connected", false, 16, 0xC005FF10},
        {"reason 18", false, 18, 0xC005FF12},          {"reason 19", false, 19, 0xC005FF13},
        {"reason 20", false, 20, 0xC005FF14},          {"reason 24", false, 24, 0xC005FF18},
        {"reason 67", false, 67, 0xC005FF43},          {"reason 68", false, 68, 0xC005FF44},
    };
    addLocal(1);
    addLocal(2);
    const std::string before = logged();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->sendPendingChanges(true);
        const SentPackage sent = transport.sent.back();
        ASSERT_EQ(sent.items.size(), 2u);
        info.resends.clear();
        observer.outcomes.clear();
        const std::string lines = linesDuring("Sync.Handler", [&] {
            if (c.timeout)
                handler->sendTimedOut(nullptr, sent.token);
            else
                handler->sendFailed(nullptr, sent.token, c.reason);
        });
        EXPECT_EQ(pending(), 2u);
        EXPECT_EQ(logged(), before);  // the same changes with the same counters
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
        ASSERT_EQ(info.resends.size(), 1u);
        EXPECT_EQ(info.resends[0], c.asked);
        ASSERT_EQ(observer.outcomes.size(), 1u);
        EXPECT_EQ(observer.outcomes[0].second, c.asked);
        if (c.reason == 16) {
            EXPECT_NE(lines.find("destination host is not connected"), std::string::npos) << lines;
        }
    }
    // An outcome for a package no longer in delivery changes nothing.
    info.resends.clear();
    handler->sendTimedOut(nullptr, transport.sent.back().token);
    EXPECT_TRUE(info.resends.empty());
    EXPECT_EQ(pending(), 2u);
}

TEST_F(HandlerSending, AHandlerThatDoesNotRetryDropsChangesWhoseDeliveryFailed)
{
    restart(false);
    addLocal(1);
    handler->sendPendingChanges(true);
    handler->sendTimedOut(nullptr, transport.sent.back().token);
    EXPECT_EQ(logged(), "");
    EXPECT_TRUE(info.resends.empty());
}

TEST_F(HandlerSending, AHandOverTheTransportRefusesKeepsItsChangesPending)
{
    // A package that never left has no verdict: whatever the refusal, the change stays, and
    // the refusal decides the resend (none without a connection: the reconnect sends).
    const std::vector<YxResult> refusals{0xC0050001, yx::kBufferFull, 0xC0030007};
    uint64_t value = 0;
    for (const YxResult refusal : refusals) {
        SCOPED_TRACE(refusal);
        addLocal(++value);
        transport.answer = refusal;
        info.resends.clear();
        EXPECT_FALSE(handler->sendPendingChanges(true));
        EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
        EXPECT_EQ(pending(), 1u);
        EXPECT_EQ(sentState(), 0u);
        EXPECT_EQ(info.resends, std::vector<YxResult>{refusal});
        transport.answer = yx::kOk;
        handler->sendPendingChanges(true);
        answer(transport.sent.back(), {yx::kOk});
        EXPECT_EQ(logged(), "");
    }
}

TEST_F(HandlerSending, ARestartWithAPackageInDeliveryResendsItsChangesWithTheSameCounters)
{
    addLocal(1);
    addLocal(2);
    ASSERT_EQ(changeLocal(2, "k2b"), yx::kOk);
    handler->sendPendingChanges(true);
    const std::vector<YxSyncItem> first = transport.sent.back().items;
    handler->sendSucceeded(nullptr, transport.sent.back().token);  // confirmed, no results yet
    ASSERT_EQ(sentState(), 2u);
    YxTransportDeliveryObserver* const before = handler.get();
    restart();
    ASSERT_FALSE(transport.abandoned.empty());
    EXPECT_EQ(transport.abandoned[0], before);
    EXPECT_NE(recovering.find("Recovering items that were in delivery during last shutdown"), std::string::npos);
    EXPECT_EQ(pending(), 2u);
    handler->sendPendingChanges(true);
    const std::vector<YxSyncItem> again = transport.sent.back().items;
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].getId(), first[i].getId());
        EXPECT_EQ(again[i].getLocalChangeCount(), first[i].getLocalChangeCount());
        EXPECT_EQ(again[i].getRemoteChangeCount(), first[i].getRemoteChangeCount());
        EXPECT_EQ(again[i].getUpdateType(), first[i].getUpdateType());
    }
    answer(transport.sent.back(), {yx::kOk});
    EXPECT_EQ(logged(), "");
}

TEST_F(HandlerSending, AConfirmedPackageWaitsForItsResultsOnlySoLong)
{
    addLocal(1);
    addLocal(2);
    handler->sendPendingChanges(true);
    const SentPackage sent = transport.sent.back();
    handler->sendSucceeded(nullptr, sent.token);
    ASSERT_EQ(timer->getQueueSize(), 1);
    EXPECT_GT(timer->armedFor, YxSyncContentHandler::kResultsWaitMillis - 5000);
    EXPECT_LE(timer->armedFor, YxSyncContentHandler::kResultsWaitMillis);
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1);

    timer->onTimer();  // the server never answered
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    EXPECT_EQ(pending(), 2u);
    ASSERT_EQ(info.resends.size(), 1u);
    EXPECT_EQ(info.resends[0], kHandlerPacketTimedOut);  // at once

    handler->sendPendingChanges(true);
    ASSERT_EQ(transport.sent.size(), 2u);
    EXPECT_EQ(transport.sent.back().items.size(), 2u);
    answer(transport.sent.back(), {yx::kOk});
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(timer->getQueueSize(), 0);  // results in time take the wait off the timer
}

// The service gives no timer: on the engine's loop the handler bounds the wait with its own.
TEST_F(HandlerSending, OnTheEngineLoopTheWaitIsBoundedWithoutATimerGiven)
{
    handler->setTimer(nullptr);
    addLocal(1);
    handler->sendPendingChanges(true);
    const SentPackage sent = transport.sent.back();
    host.Call([&] { handler->sendSucceeded(nullptr, sent.token); });
    ASSERT_TRUE(host.Advance(YxSyncContentHandler::kResultsWaitMillis - 1000));
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1) << "still waiting";
    ASSERT_TRUE(host.Advance(2000));
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    EXPECT_EQ(pending(), 1u);
    EXPECT_EQ(info.resends, std::vector<YxResult>{kHandlerPacketTimedOut});
    host.Call([&] { close(); });  // the handler's timer goes on the loop it belongs to
}

TEST_F(HandlerSending, ResultsInTimeCancelTheWaitAndAClosedHandlerLeavesNoEntry)
{
    addLocal(1);
    handler->sendPendingChanges(true);
    handler->sendSucceeded(nullptr, transport.sent.back().token);
    answer(transport.sent.back(), {yx::kOk});
    EXPECT_EQ(timer->getQueueSize(), 0);
    addLocal(2);
    handler->sendPendingChanges(true);
    handler->sendSucceeded(nullptr, transport.sent.back().token);
    ASSERT_EQ(timer->getQueueSize(), 1);
    restart();
    EXPECT_EQ(timer->getQueueSize(), 0);
}

TEST_F(HandlerSending, TransactionsSendOnceTheOutermostEndsAndOnlyWhenSomethingWasRecorded)
{
    info.sends.clear();
    const std::string lines = linesDuring("Sync.Handler", [&] { EXPECT_EQ(handler->endSyncTransaction(false), 0u); });
    EXPECT_NE(lines.find("endSyncTransaction called when there were no more pending transactions"), std::string::npos);
    EXPECT_TRUE(info.sends.empty());

    handler->beginSyncTransaction(-1);
    handler->beginSyncTransaction(-1);
    handler->endSyncTransaction(false);
    handler->endSyncTransaction(false);
    EXPECT_TRUE(info.sends.empty());  // nothing recorded

    handler->beginSyncTransaction(2);
    handler->beginSyncTransaction(-1);
    addLocal(1);
    info.sends.clear();
    handler->endSyncTransaction(false);
    EXPECT_TRUE(info.sends.empty());  // an inner end
    handler->endSyncTransaction(false);
    ASSERT_EQ(info.sends.size(), 1u);
    EXPECT_TRUE(info.sends[0]);  // at once
}

TEST_F(HandlerSending, ChangesOfPrunedPartialAndDeletedItemsGoAsThePartSays)
{
    // A partial add travels without data.
    addLocal(1, 0, false);
    uint32_t from = 0;
    YxSyncItem change = log->getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from);
    ASSERT_FALSE(change.isNull());
    EXPECT_EQ(change.getUpdateType(), YX_SYNC_UPDATE_ADD);
    EXPECT_TRUE(change.getItemData().isNull());
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::kOk});

    // Flags 4 mark the change with the update flags and bit 0.
    ASSERT_EQ(changeLocal(1, "k1b", 4), yx::kOk);
    from = 0;
    change = log->getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from);
    EXPECT_EQ(change.getUpdateType(), YX_SYNC_UPDATE_CHANGE);
    EXPECT_EQ(change.getUpdateFlags() & 1, 1u);
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::kOk});

    // The same change key again counts nothing.
    EXPECT_EQ(changeLocal(1, "k1b"), yx::kNothingToDo);

    // A pruned item ignores a plain change; forced, it comes back under a new sync id.
    const int32_t oldId = syncIdOf(1);
    MapNativeId id(1);
    ASSERT_EQ(handler->itemPruned(nullptr, &id, 0), yx::kOk);
    handler->sendPendingChanges(true);
    EXPECT_EQ(transport.sent.back().items[0].getUpdateType(), YX_SYNC_UPDATE_PRUNE);
    answer(transport.sent.back(), {yx::kOk});
    EXPECT_EQ(changeLocal(1, "k1c"), yx::kNothingToDo);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(changeLocal(1, "k1d", 1), yx::kOk);
    EXPECT_NE(syncIdOf(1), oldId);
    from = 0;
    change = log->getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from);
    EXPECT_EQ(change.getUpdateType(), YX_SYNC_UPDATE_ADD);
    EXPECT_EQ(change.getId(), syncIdOf(1));

    // A delete of an unmapped item is "Not found"; of a mapped one, a type 3 change.
    MapNativeId unknown(77);
    EXPECT_EQ(handler->itemDeleted(nullptr, &unknown), yx::kNotFound);
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::kOk});
    ASSERT_EQ(handler->itemDeleted(nullptr, &id), yx::kOk);
    handler->sendPendingChanges(true);
    EXPECT_EQ(transport.sent.back().items[0].getUpdateType(), YX_SYNC_UPDATE_DELETE);
    EXPECT_EQ(handler->itemDeleted(nullptr, &id), yx::kNothingToDo);
}

TEST_F(HandlerSending, ALocalFolderDeleteWalksParentCyclesOnceAndLogsOnlyTheFolder)
{
    // Two folders the server made each other's parent, an item in each and a deeper chain.
    YxSyncMap* map = handler->getSyncMap();
    const auto remoteAdd = [&](int32_t parent, int32_t syncId, YxSyncItemIdentifier* native, uint16_t type) {
        PrefixedKey* key = new PrefixedKey("r" + std::to_string(syncId));
        ASSERT_EQ(map->itemRemotelyAdded(parent, syncId, native, key, type, 1, false), yx::kOk);
        key->release();
        native->release();
    };
    remoteAdd(0x20, 0x10, new NativeFolder(10), 1);
    remoteAdd(0x10, 0x20, new NativeFolder(20), 1);
    remoteAdd(0x10, 0x11, new MapNativeId(11), 101);
    remoteAdd(0x20, 0x21, new MapNativeId(21), 101);
    remoteAdd(0x20, 0x30, new NativeFolder(30), 1);
    remoteAdd(0x30, 0x31, new MapNativeId(31), 101);
    remoteAdd(0, 0x40, new MapNativeId(40), 101);  // outside the tree

    NativeFolder folder(10);
    ASSERT_EQ(handler->folderDeleted(&folder), yx::kOk);
    for (int32_t id : {0x10, 0x11, 0x20, 0x21, 0x30, 0x31}) {
        YxSyncMapItem* entry = map->getItem(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_TRUE(entry->isDeleted()) << id;
        entry->release();
    }
    YxSyncMapItem* outside = map->getItem(0x40);
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(outside->isRemoved());
    outside->release();
    // Only the folder's own delete is logged: the server removes its contents with it.
    uint32_t from = 0;
    const YxSyncItem change = log->getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from);
    EXPECT_EQ(change.getId(), 0x10);
    EXPECT_EQ(change.getUpdateType(), YX_SYNC_UPDATE_DELETE);
    EXPECT_EQ(pending(), 1u);
    NativeFolder unknown(99);
    EXPECT_EQ(handler->folderDeleted(&unknown), yx::kNotFound);
}

TEST_F(HandlerSending, QueuedUpdatesAndCheckForUpdatesGoUntrackedOrAsData)
{
    addLocal(1);
    handler->sendPendingChanges(true);
    answer(transport.sent.back(), {yx::kOk});
    MapNativeId id(1);
    EXPECT_EQ(handler->queuedUpdateFinished(&id, nullptr, nullptr, yx::kOk), yx::kOk);
    const SentPackage& results = transport.sent.back();
    EXPECT_EQ(results.call, "data");
    EXPECT_EQ(results.command, YX_SYNC_PACKAGE_RESULTS);
    EXPECT_EQ(results.observer, nullptr);  // untracked
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    MapNativeId unknown(5);
    EXPECT_EQ(handler->queuedUpdateFinished(&unknown, nullptr, nullptr, yx::kOk), yx::kNotFound);

    EXPECT_EQ(handler->checkForUpdates(), yx::kOk);
    EXPECT_EQ(transport.sent.back().command, YX_SYNC_PACKAGE_CHECK_FOR_UPDATES);
    EXPECT_EQ(transport.sent.back().call, "data");
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1);
    handler->sendSucceeded(nullptr, transport.sent.back().token);  // no wait flag: done
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
}

namespace sync_handler_tests {

YxSyncItem serverItem(int32_t parent, int32_t id, uint32_t update, uint16_t dataType = 101, int32_t payload = -1)
{
    YxSyncItem item(parent, id, 1, 0, dataType);
    item.setUpdateType(update);
    if (payload >= 0) {
        YxSyncItemData data;
        data.setCompleteObject();
        data.putInt(kHandlerPayload, payload);
        item.setItemData(data);
    }
    return item;
}

// A folder 0x1010 (native 10) holding items 0x1011 and 0x1012, and item 0x1040 outside it,
// as the server's adds left them (ids past the predefined folders).
void mapFolderWithItems(YxSyncMap* map)
{
    const auto remoteAdd = [&](int32_t parent, int32_t syncId, YxSyncItemIdentifier* native, uint16_t type) {
        PrefixedKey* key = new PrefixedKey("r" + std::to_string(syncId));
        EXPECT_EQ(map->itemRemotelyAdded(parent, syncId, native, key, type, 1, false), yx::kOk);
        key->release();
        native->release();
    };
    remoteAdd(0, 0x1010, new NativeFolder(10), 1);
    remoteAdd(0x1010, 0x1011, new MapNativeId(11), 101);
    remoteAdd(0x1010, 0x1012, new MapNativeId(12), 101);
    remoteAdd(0, 0x1040, new MapNativeId(40), 101);
}

bool isDeleted(YxSyncMap* map, int32_t id)
{
    YxSyncMapItem* entry = map->getItem(id);
    const bool deleted = entry && entry->isDeleted();
    if (entry)
        entry->release();
    return deleted;
}

}  // namespace sync_handler_tests

TEST_F(HandlerSending, ARequestForItemDataIsAnsweredByAnItemDataPackageWithItsToken)
{
    mapFolderWithItems(handler->getSyncMap());
    YxSyncItemData held;
    held.setCompleteObject();
    held.putInt(kHandlerPayload, 4711);
    store.items[11] = held;
    int token = 0;

    YxSyncItemResult result(handler->processReceivedItem(&token, serverItem(0x1010, 0x1011, YX_SYNC_UPDATE_REQUEST)));
    EXPECT_EQ(result.getResult(), yx::kOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    const SentPackage& answer = transport.sent.back();
    EXPECT_EQ(answer.call, "response");
    EXPECT_EQ(answer.command, YX_SYNC_PACKAGE_ITEM_DATA);
    EXPECT_EQ(answer.token, &token);
    ASSERT_EQ(answer.items.size(), 1u);
    EXPECT_EQ(answer.items[0].getId(), 0x1011);
    EXPECT_EQ(answer.items[0].getParentFolderId(), 0x1010);
    EXPECT_EQ(answer.items[0].getUpdateType(), YX_SYNC_UPDATE_RESPONSE);
    EXPECT_EQ(answer.items[0].getItemData().getInt(kHandlerPayload, -1), 4711);
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);  // a response is not tracked

    // Unknown: success and no answer; the store's failure is the item's result.
    result = YxSyncItemResult(handler->processReceivedItem(&token, serverItem(0x1010, 0x1099, YX_SYNC_UPDATE_REQUEST)));
    EXPECT_EQ(result.getResult(), yx::kOk);
    result = YxSyncItemResult(handler->processReceivedItem(&token, serverItem(0x1010, 0x1012, YX_SYNC_UPDATE_REQUEST)));
    EXPECT_EQ(result.getResult(), yx::kNotFound);
    EXPECT_EQ(transport.sent.size(), 1u);
}

TEST_F(HandlerSending, APurgeRequestIsCarriedOutAndAnsweredPerFolder)
{
    YxSyncMap* map = handler->getSyncMap();
    mapFolderWithItems(map);
    int token = 0;
    const Bytes request =
        serverPackage(YX_SYNC_PACKAGE_PURGE_FOLDER, {YxSyncItem(0, 0x1010, 0, 0, 1), YxSyncItem(0, 0x1077, 0, 0, 1)});
    YxMemoryBufferInputStream in(request.data(), static_cast<uint32_t>(request.size()));
    EXPECT_EQ(handler->processData(&token, &in, YX_SYNC_CALL_REQUEST), yx::kOk);
    EXPECT_EQ(store.purged, std::vector<uint64_t>{10});
    EXPECT_TRUE(isDeleted(map, 0x1011));
    EXPECT_TRUE(isDeleted(map, 0x1012));
    EXPECT_FALSE(isDeleted(map, 0x1010));
    EXPECT_FALSE(isDeleted(map, 0x1040));
    ASSERT_EQ(transport.sent.size(), 1u);
    const SentPackage& answer = transport.sent.back();
    EXPECT_EQ(answer.call, "response");
    EXPECT_EQ(answer.command, YX_SYNC_PACKAGE_PURGE_FOLDER);
    EXPECT_EQ(answer.token, &token);
    ASSERT_EQ(answer.items.size(), 2u);
    EXPECT_EQ(YxSyncItemResult(answer.items[0]).getResult(), yx::kOk);
    EXPECT_EQ(answer.items[0].getId(), 0x1010);
    EXPECT_TRUE(yx::failed(YxSyncItemResult(answer.items[1]).getResult()));  // not in the map
    EXPECT_EQ(logged(), "");  // the purge is the server's: nothing goes back as a change
}

TEST_F(HandlerSending, ThePurgeTheDeviceAskedForCompletesByItsResponseOrItsFailedDelivery)
{
    YxSyncMap* map = handler->getSyncMap();
    mapFolderWithItems(map);
    NativeFolder folder(10);
    ASSERT_EQ(handler->sendPurgeFolderContents(&folder), yx::kOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].call, "request");
    EXPECT_EQ(transport.sent[0].flags & 1, 1);
    ASSERT_EQ(transport.sent[0].items.size(), 1u);
    EXPECT_EQ(transport.sent[0].items[0].getId(), 0x1010);
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1);

    YxSyncItemResult done(yx::kOk);
    done.setId(0x1010);
    done.setDataType(1);
    std::unique_ptr<YxSyncPackage> response = receivedFrom(serverPackage(YX_SYNC_PACKAGE_PURGE_FOLDER, {done}),
                                                           handler.get(), nullptr, YX_SYNC_CALL_RESPONSE);
    response->setRequestToken(transport.sent[0].token);
    processWhole(*response, handler.get());
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    EXPECT_TRUE(isDeleted(map, 0x1011));
    EXPECT_TRUE(isDeleted(map, 0x1012));
    EXPECT_EQ(store.purgeOutcomes, (std::vector<std::pair<uint64_t, YxResult>>{{10, yx::kOk}}));

    // A purge request whose delivery fails tells the store of the failure and keeps nothing.
    ASSERT_EQ(handler->sendPurgeFolderContents(&folder), yx::kOk);
    handler->sendFailed(nullptr, transport.sent.back().token, 20);
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 0);
    ASSERT_EQ(store.purgeOutcomes.size(), 2u);
    EXPECT_EQ(store.purgeOutcomes[1].second, 0xC005FF14u);
}

TEST_F(HandlerSending, AWholePackageFromAStreamIsAppliedAndARequestAnswered)
{
    int token = 0;
    const Bytes updates = serverPackage(YX_SYNC_PACKAGE_UPDATES,
                                        {serverItem(0, 0x1001, YX_SYNC_UPDATE_DELETE), serverItem(0, 0x1002, 3)});
    YxMemoryBufferInputStream in(updates.data(), static_cast<uint32_t>(updates.size()));
    EXPECT_EQ(handler->processData(&token, &in, YX_SYNC_CALL_REQUEST), yx::kOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].call, "response");
    EXPECT_EQ(transport.sent[0].command, YX_SYNC_PACKAGE_RESULTS);
    EXPECT_EQ(transport.sent[0].token, &token);
    EXPECT_EQ(transport.sent[0].items.size(), 2u);

    // As plain data nothing is answered.
    YxMemoryBufferInputStream again(updates.data(), static_cast<uint32_t>(updates.size()));
    EXPECT_EQ(handler->processData(&token, &again, YX_SYNC_CALL_DATA), yx::kOk);
    EXPECT_EQ(transport.sent.size(), 1u);

    // Bytes that are no package are refused.
    const Bytes junk{0x55, 0x01};
    YxMemoryBufferInputStream bad(junk.data(), static_cast<uint32_t>(junk.size()));
    EXPECT_TRUE(yx::failed(handler->processData(&token, &bad, YX_SYNC_CALL_REQUEST)));
    EXPECT_EQ(transport.sent.size(), 1u);
}

TEST_F(HandlerSending, AFullRefreshStartsMapAndLogAfreshAndAsksTheStoreForEveryItem)
{
    addLocal(1);
    addLocal(2);
    handler->beginSyncTransaction(-1);
    ASSERT_EQ(pending(), 2u);
    const Bytes refresh = serverPackage(YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH, {});
    YxMemoryBufferInputStream in(refresh.data(), static_cast<uint32_t>(refresh.size()));
    EXPECT_EQ(handler->processData(nullptr, &in, YX_SYNC_CALL_DATA), yx::kOk);
    EXPECT_EQ(logged(), "");
    EXPECT_FALSE(handler->hasOpenSyncTransactions());
    EXPECT_EQ(store.refreshes, 1);
    EXPECT_EQ(syncIdOf(1), 0);  // the map forgot the item
}

TEST_F(HandlerSending, AnAttachmentIsAskedForAsAnItemDataRequestOfTheMappedItem)
{
    mapFolderWithItems(handler->getSyncMap());
    NativeFolder folder(10);
    MapNativeId item(11);
    ASSERT_EQ(handler->getRemoteAttachment(&folder, &item, 9, YxString(u"a.pdf"), 100, 4096, 0, 0), yx::kOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    const SentPackage& request = transport.sent.back();
    EXPECT_EQ(request.call, "request");
    EXPECT_EQ(request.command, YX_SYNC_PACKAGE_GET_ITEM_DATA);
    EXPECT_EQ(handler->getPackagesInDeliveryCount(), 1);
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].getId(), 0x1011);
    EXPECT_EQ(request.items[0].getParentFolderId(), 0x1010);
    EXPECT_EQ(request.items[0].getUpdateType(), YX_SYNC_UPDATE_REQUEST);
    const YxSyncItemData asked = request.items[0].getItemData();
    EXPECT_EQ(asked.getRequestId(), 9u);
    const YxObjectList attachments = asked.getAttachmentList();
    ASSERT_EQ(attachments.getSize(), 1u);
    const YxSyncAttachment attachment(attachments.getAt(0));
    EXPECT_TRUE(attachment.getFilename().equals(YxString(u"a.pdf")));
    EXPECT_EQ(attachment.getDataInfo().getStartPos(), 100u);
    EXPECT_EQ(attachment.getDataInfo().getRequestedSize(), 4096);
    // Sizes of 0 are left out rather than sent as 0.
    EXPECT_FALSE(attachment.getDataInfo().hasFullSize());
    EXPECT_FALSE(attachment.getDataInfo().hasEstSize());

    // Unmapped item or folder: nothing goes out.
    MapNativeId unknown(99);
    EXPECT_EQ(handler->getRemoteItemData(&folder, &unknown, YxSyncItemData()), yx::kUtilityError);
    NativeFolder otherFolder(98);
    EXPECT_TRUE(yx::failed(handler->sendPurgeFolderContents(&otherFolder)));
    EXPECT_EQ(transport.sent.size(), 1u);
}
