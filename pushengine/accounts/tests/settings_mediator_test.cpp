// The settings mediator's queue: commits merged or kept apart, one request in flight, what
// the link's failures do, the queue file through cuts and failing writes at every step, and
// packets from the server that do not read.
#include <gtest/gtest.h>

#include <algorithm>

#include "cut_sweep.h"
#include "log_lines.h"
#include "python_judge.h"
#include "settings_mediator_fixture.h"
#include "yx/base/scalars.h"

namespace yx::test {
namespace {

constexpr uint32_t kMaxAgeProperty = 1, kTruncationProperty = 2, kSignatureProperty = 6;

using SettingsMediatorQueue = MediatorTest;

TEST_F(SettingsMediatorQueue, CommitsMergeUnlessOneIsInFlightOrTheyDisagreeOnADisable)
{
    commitMail(kMaxAgeProperty, 3);
    commitMail(kTruncationProperty, 500);
    EXPECT_EQ(queued(), 1u) << "nothing in flight: one request";
    EXPECT_EQ(mediator->resumeSending(), yx::kOk);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_TRUE(transport.sent[0].request);
    EXPECT_EQ(transport.sent[0].hint, 3);
    EXPECT_EQ(transport.sent[0].content, 255);
    EXPECT_TRUE(transport.sent[0].trigger);
    EXPECT_EQ(messageOf(transport.sent[0].payload).getSettingValues().size(), 2u);

    commitMail(kSignatureProperty, 1);
    EXPECT_EQ(queued(), 2u) << "the request in flight takes nothing more";
    commitMail(kMaxAgeProperty, 7);
    EXPECT_EQ(queued(), 2u) << "the newest waiting one takes it";
    EXPECT_EQ(mediator->resumeSending(), yx::kNothingToDo) << "one at a time";
    EXPECT_EQ(transport.sent.size(), 1u);

    mediator->requestServiceStateChange(257, 0);
    mediator->commit();
    EXPECT_EQ(queued(), 2u) << "a disable of a service the others leave alone merges";
    mediator->requestServiceStateChange(257, 1);
    mediator->commit();
    EXPECT_EQ(queued(), 3u) << "an enable after a disable is refused the merge";
    EXPECT_EQ(mediator->getPendingServiceStateChange(257), 1);
    EXPECT_EQ(mediator->getPendingServiceStateChange(258), YxAccountServiceMessage::kNoState);
    uint16_t flags = 0;
    EXPECT_EQ(YxInteger(mediator->getPendingValue({256, 0, kMaxAgeProperty}, &flags)).getValue(), 7) << "the newest";
    EXPECT_EQ(mediator->commit(), yx::kNothingToDo);
}

// The queue file as a reader of its own finds it: the count, then each request in order.
TEST_F(SettingsMediatorQueue, TheQueueFileHoldsEachRequestInOrder)
{
    commitMail(kMaxAgeProperty, 3);
    mediator->requestServiceStateChange(257, 0);
    mediator->commit();
    mediator->requestServiceStateChange(257, 1);
    mediator->commit();
    EXPECT_EQ(
        runPython("accounts/tests/judges/settings_message_judge.py queue '" + hostPath(kQueuePath) + "'"),
        (std::vector<std::string>{"count 2", "state 257 0", "value 256 0 1 Int(3) 0x0", "end", "state 257 1", "end"}));
}

TEST_F(SettingsMediatorQueue, LocalValuesGoThroughTheLastHandlerThatKeepsThem)
{
    ScriptedStorage older(256), newer(256);
    older.values[{0, kMaxAgeProperty}] = {YxInteger(3), 0x01};
    older.values[{0, kTruncationProperty}] = {YxInteger(9), 0};
    newer.keepsAll = false;
    newer.values[{0, kTruncationProperty}] = {YxInteger(100), 0x40};
    auto* service = mediator->getSettingsMediator(300);
    service->addStorageHandler(&older);
    service->addStorageHandler(&newer);
    bool flag = false;
    EXPECT_EQ(YxInteger(service->getLocalValue(0, kTruncationProperty, &flag)).getValue(), 100) << "the newer keeps it";
    EXPECT_FALSE(flag);
    EXPECT_EQ(YxInteger(service->getLocalValue(0, kMaxAgeProperty, &flag)).getValue(), 3) << "the newer passes it on";
    EXPECT_TRUE(flag);
    EXPECT_EQ(service->setLocalValue(0, kMaxAgeProperty, YxInteger(5), true), yx::kOk);
    EXPECT_EQ((older.values[{0, kMaxAgeProperty}].second), 0x40);
    EXPECT_EQ(older.commits, 1);
    EXPECT_EQ(newer.commits, 0);

    // Flags of a queued value; the latest value is the queued one until it is answered.
    ASSERT_EQ(service->setValue(0, kMaxAgeProperty, YxInteger(8), true, true, true), yx::kOk);
    service->commit();
    bool notPending = true;
    EXPECT_EQ(YxInteger(service->getLatestValue(0, kMaxAgeProperty, &notPending, &flag)).getValue(), 8);
    EXPECT_FALSE(notPending);
    EXPECT_TRUE(flag);
    EXPECT_EQ(mediator->findPendingValue({300, 0, kMaxAgeProperty})->flags, 0xC1);
    EXPECT_EQ(YxInteger(service->getLatestValue(0, kTruncationProperty, &notPending, &flag)).getValue(), 100);
    EXPECT_TRUE(notPending);
    ASSERT_EQ(service->setValue(0, kSignatureProperty, YxInteger(1), false, true, true), yx::kOk);
    service->rollBack();
    EXPECT_EQ(service->commit(), yx::kNothingToDo) << "rolled back";
    service->removeStorageHandler(&newer);
    service->removeStorageHandler(&older);
}

// Ordinary failures back off to 2 min; the reasons that mean "not now" wait for something
// else; 22 (too large) splits the request; a time-out sends again at once; a response
// resets the back-off.
TEST_F(SettingsMediatorQueue, TheLinksAnswersRetrySplitOrWait)
{
    for (uint32_t property = 1; property <= 4; ++property)
        mediator->getSettingsMediator(256)->setValue(0, property, YxInteger(static_cast<int32_t>(property)), false,
                                                     false, false);
    mediator->getSettingsMediator(256)->commit();
    std::vector<uint32_t> delays;
    for (int i = 0; i < 7; ++i) {
        mediator->resumes.clear();
        ASSERT_EQ(mediator->resumeSending(), yx::kOk);
        mediator->sendFailed(nullptr, transport.sent.back().token, 7);
        ASSERT_EQ(mediator->resumes.size(), 1u);
        delays.push_back(mediator->resumes[0]);
    }
    EXPECT_EQ(delays, (std::vector<uint32_t>{2000, 4000, 8000, 16000, 32000, 64000, 120000}));

    for (const uint8_t reason : {16, 18, 19, 24, 25, 67, 68, 71}) {
        mediator->resumes.clear();
        ASSERT_EQ(mediator->resumeSending(), yx::kOk);
        mediator->sendFailed(nullptr, transport.sent.back().token, reason);
        EXPECT_TRUE(mediator->resumes.empty()) << int{reason};
        EXPECT_FALSE(mediator->isRequestPending());
        EXPECT_EQ(queued(), 1u);
    }

    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    mediator->sendFailed(nullptr, transport.sent.back().token, 22);
    ASSERT_EQ(queued(), 2u);
    EXPECT_EQ(mediator->getOutgoingQueue()[0]->getSettingValues().size(), 2u);
    EXPECT_EQ(mediator->getOutgoingQueue()[1]->getSettingValues().size(), 2u);
    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    EXPECT_EQ(messageOf(transport.sent.back().payload).getSettingValue(std::size_t{0})->propertyId, 1u)
        << "the first half goes next";
    restart();
    EXPECT_EQ(queued(), 1u) << "the split was stored; restored, the halves merge again";

    mediator->resumes.clear();
    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    mediator->sendTimedOut(nullptr, transport.sent.back().token);
    EXPECT_EQ(mediator->resumes, (std::vector<uint32_t>{0}));

    transport.sendResult = yx::kFailed;
    LogLines& log = *new LogLines("settings");
    EXPECT_EQ(mediator->resumeSending(), yx::kFailed);
    EXPECT_FALSE(mediator->isRequestPending()) << "a failed send holds nothing in flight";
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) { return l.find("Failed to send settings request") == 0; }),
              log.lines.end());
    log.detach();
    transport.sendResult = yx::kOk;

    mediator->sendFailed(nullptr, nullptr, 7);
    EXPECT_GT(mediator->getRetryDelay(), 2000u);
    ASSERT_EQ(deliver(YxAccountServiceMessage(true), true, reinterpret_cast<void*>(0x77)), yx::kOk);
    EXPECT_EQ(mediator->getRetryDelay(), 2000u);
}

// A queue found only in the temporary file (a cut between the removal of the old queue and
// the rename) is restored, and takes the queue's name before the next store truncates it.
TEST_F(SettingsMediatorQueue, AQueueLeftInTheTemporaryFileIsRestoredAndKept)
{
    commitMail(kMaxAgeProperty, 3);
    mediator.reset();
    ASSERT_EQ(std::rename(hostPath(kQueuePath).c_str(), hostPath(kTemporaryPath).c_str()), 0);
    start();
    ASSERT_EQ(queued(), 1u);
    EXPECT_EQ(hostBytes(kTemporaryPath), "");
    EXPECT_NE(hostBytes(kQueuePath), "");
    // The next store is cut before its rename: the restored queue must still be there.
    EXPECT_TRUE(cutAt(3, [&] {
        commitMail(kTruncationProperty, 9);
        return true;
    }));
    restart();
    ASSERT_GE(queued(), 1u);
    EXPECT_NE(mediator->findPendingValue({256, 0, kMaxAgeProperty}), nullptr);
}

// A start that finds the queue only in the temporary file, with each of its writes failing
// in turn: the committed request is never lost, then or at the next start.
TEST_F(SettingsMediatorQueue, AFailedWriteWhileTakingBackTheTemporaryFileLosesNothing)
{
    commitMail(kMaxAgeProperty, 3);
    const std::string file = hostBytes(kQueuePath);
    bool failed = true;
    long step = 1;
    for (; failed; ++step) {
        SCOPED_TRACE("write " + std::to_string(step) + " fails");
        ASSERT_LT(step, 20);
        mediator.reset();
        std::remove(hostPath(kQueuePath).c_str());
        putHostBytes(kTemporaryPath, file);
        failed = failedAt(step, [&] {
            start();
            return Kwd::Host::WriteFaults::Steps() < step;
        });
        EXPECT_NE(mediator->findPendingValue({256, 0, kMaxAgeProperty}), nullptr) << "kept in memory";
        restart();
        EXPECT_NE(mediator->findPendingValue({256, 0, kMaxAgeProperty}), nullptr) << "and at the next start";
    }
    EXPECT_GT(step, 2) << "the sweep reached the start's writes";
}

// Every write step of two commits cut in turn: after the restart the queue holds what was
// committed before the cut, and the commit cut holds either all or nothing of itself.
TEST_F(SettingsMediatorQueue, ACutAtAnyWriteOfTheQueueLosesNoCommittedRequest)
{
    commitMail(kMaxAgeProperty, 3);
    const Bytes before = bytesOfMessage(*mediator->getOutgoingQueue()[0]);
    const std::string file = hostBytes(kQueuePath);
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        putHostBytes(kQueuePath, file);
        std::remove(hostPath(kTemporaryPath).c_str());
        restart();
        cut = cutAt(step, [&] {
            commitMail(kTruncationProperty, 9);
            commitMail(kSignatureProperty, 1);
            return true;
        });
        restart();
        ASSERT_EQ(queued(), 1u) << "merged on restore";
        const YxAccountServiceMessage& held = *mediator->getOutgoingQueue()[0];
        EXPECT_NE(held.getSettingValue({256, 0, kMaxAgeProperty}), nullptr) << "the earlier commit survives";
        if (held.getSettingValue({256, 0, kSignatureProperty})) {
            EXPECT_NE(held.getSettingValue({256, 0, kTruncationProperty}), nullptr) << "in order";
        }
        if (!cut) {
            EXPECT_NE(held.getSettingValue({256, 0, kSignatureProperty}), nullptr) << "uncut, everything";
            EXPECT_GT(step, 2) << "the sweep reached the writes";
        }
    }
    (void)before;
}

// A write that fails at any step: the commit says so in the log, the queue in memory keeps
// the request (the next store writes it), and the file still holds the earlier queue.
TEST_F(SettingsMediatorQueue, AFailedWriteKeepsTheQueueInMemoryAndTheOldFile)
{
    commitMail(kMaxAgeProperty, 3);
    const std::string file = hostBytes(kQueuePath);
    bool failed = true;
    for (long step = 1; failed; ++step) {
        SCOPED_TRACE("write " + std::to_string(step) + " fails");
        putHostBytes(kQueuePath, file);
        std::remove(hostPath(kTemporaryPath).c_str());
        restart();
        LogLines& log = *new LogLines("settings");
        failed = failedAt(step, [&] {
            commitMail(kTruncationProperty, 9);
            return std::none_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                return l.find("Failed to store settings message queue") == 0;
            });
        });
        log.detach();
        EXPECT_NE(mediator->findPendingValue({256, 0, kTruncationProperty}), nullptr) << "kept in memory";
        if (failed) {
            EXPECT_EQ(mediator->store(), yx::kOk) << "the next store writes it";
        }
        restart();
        EXPECT_NE(mediator->findPendingValue({256, 0, kMaxAgeProperty}), nullptr);
        EXPECT_NE(mediator->findPendingValue({256, 0, kTruncationProperty}), nullptr);
    }
}

// A queue file cut short at every byte: the start reads it whole or not at all (nothing
// read past its end), and a file it cannot read goes.
TEST_F(SettingsMediatorQueue, AQueueFileCutShortAnywhereIsReadWholeOrDropped)
{
    commitMail(kMaxAgeProperty, 3);
    ASSERT_EQ(mediator->resumeSending(), yx::kOk);  // in flight: the next commit queues apart
    commitMail(kSignatureProperty, 1);
    ASSERT_EQ(queued(), 2u);
    const std::string file = hostBytes(kQueuePath);
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
        mediator.reset();
        std::remove(hostPath(kTemporaryPath).c_str());
        putHostBytes(kQueuePath, file.substr(0, length));
        start();
        EXPECT_EQ(queued(), 0u) << "nothing of a file cut short";
        if (length > 0) {
            EXPECT_FALSE(engineFile(kQueuePath)->exists()) << "an unreadable file goes";
        }
    }
    mediator.reset();
    putHostBytes(kQueuePath, file);
    start();
    EXPECT_NE(mediator->findPendingValue({256, 0, kMaxAgeProperty}), nullptr) << "whole, both requests";
    EXPECT_NE(mediator->findPendingValue({256, 0, kSignatureProperty}), nullptr);
}

TEST_F(SettingsMediatorQueue, AnUnreadableQueueIsDeletedAndTheMediatorStartsEmpty)
{
    for (const std::string& bytes :
         {std::string("\x00\x02\x00", 3), std::string("\x00\x01\x01\x00\x00", 5), std::string("\x00", 1)}) {
        putHostBytes(kQueuePath, bytes);
        putHostBytes(kTemporaryPath, "junk");
        LogLines& log = *new LogLines("settings");
        restart();
        EXPECT_EQ(queued(), 0u);
        EXPECT_NE(
            std::find_if(log.lines.begin(), log.lines.end(),
                         [](const std::string& l) { return l.find("Failed to restore settings mediator files") == 0; }),
            log.lines.end());
        log.detach();
        EXPECT_FALSE(engineFile(kQueuePath)->exists());
        EXPECT_FALSE(engineFile(kTemporaryPath)->exists());
    }
    // An empty queue file and no file at all are both an empty queue.
    putHostBytes(kQueuePath, std::string("\x00\x00", 2));
    restart();
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(engineFile(kQueuePath)->exists());
}

// Packets from the server that do not read: nothing applied, nothing answered; a response
// that does not read frees the link for the next request.
TEST_F(SettingsMediatorQueue, AServerPacketThatDoesNotReadChangesNothing)
{
    commitMail(kMaxAgeProperty, 3);
    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    const std::size_t sent = transport.sent.size();
    const Bytes hostile[] = {{}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0xFF, 0xFF, 1, 0}, {0, 0, 1, 1}};
    for (const Bytes& bytes : hostile) {
        SCOPED_TRACE(toHex(bytes));
        EXPECT_TRUE(yx::failed(deliver(bytes, false, reinterpret_cast<void*>(9))));
        EXPECT_EQ(transport.sent.size(), sent) << "no answer";
        EXPECT_TRUE(setup.changes.empty());
        EXPECT_TRUE(mediator->isRequestPending()) << "a request from the server leaves ours in flight";
    }
    mediator->resumes.clear();
    EXPECT_TRUE(yx::failed(deliver(Bytes{2}, true, transport.sent.back().token)));
    EXPECT_FALSE(mediator->isRequestPending());
    EXPECT_EQ(queued(), 1u) << "the request stays until a response reads";
    EXPECT_EQ(mediator->resumes, (std::vector<uint32_t>{0}));
    EXPECT_EQ(mediator->dataReceived(nullptr, nullptr, 255, 0, nullptr), yx::kUnsupported);
}

TEST_F(SettingsMediatorQueue, UninitializeLetsGoOfTheTransportAndTheHandlers)
{
    ScriptedStorage calendar(257);
    mediator->storages[257] = {&calendar};
    mediator->getSettingsMediator(257);
    mediator.reset();
    EXPECT_EQ(transport.abandoned, 1);
    EXPECT_EQ(calendar.uninitialized, 1);
    EXPECT_EQ(mail.uninitialized, 0) << "never made";
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetServiceName(256)), "Yx_CONTENT_ID_MAIL");
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetServiceName(999)), "Unknown service");
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetSettingName(256, 22)), "Yx_MAIL_SETTING_NO_OF_MESSAGES");
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetSettingName(256, 20)),
              "Unknown property in Yx_CONTENT_ID_MAIL service");
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetSettingName(0, 14)), "Yx_CLIENT_SETTING_LOG_LEVEL");
    EXPECT_EQ(std::string(YxAccountSettingsMediator::GetSettingName(272, 1)), "Unknown content type");
}

}  // namespace
}  // namespace yx::test
