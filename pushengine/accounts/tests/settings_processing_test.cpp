// The server's requests and responses on content 255 applied: state conflicts with the
// device's own queued changes, each answer a value can draw from the storage, a service newly
// enabled, responses that fall back to what was sent, and confidential values kept out of logs.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts_fixture.h"
#include "cut_sweep.h"
#include "log_lines.h"
#include "yx/accounts/client_settings.h"
#include "settings_mediator_fixture.h"
#include "yx/base/scalars.h"

namespace yx::test {
namespace {

constexpr uint32_t kAgeProperty = 1, kLimitProperty = 2, kAddressProperty = 3;
constexpr YxResult kTooLow = 0xC0090001, kTooHigh = 0xC0090002, kRejected = 0xC0090003, kOverridden = 0xC0090004;

class SettingsProcessing : public MediatorTest {
protected:
    // The answer the device sent to the server's request.
    YxAccountServiceMessage answerTo(const YxAccountServiceMessage& request, void* token)
    {
        const std::size_t before = transport.sent.size();
        EXPECT_EQ(deliver(request, false, token), yx::kOk);
        EXPECT_EQ(transport.sent.size(), before + 1);
        if (transport.sent.size() != before + 1)
            return YxAccountServiceMessage(true);
        EXPECT_FALSE(transport.sent.back().request);
        EXPECT_EQ(transport.sent.back().token, token) << "the request's context";
        return messageOf(transport.sent.back().payload, true);
    }
};

TEST_F(SettingsProcessing, AStateAskedAgainstOurQueuedOneResolvesByTheTable)
{
    struct Row {
        YxServiceStateType requested, pending, resolved, answered;
    };
    const Row rows[] = {
        {1, 4, 4, 4}, {1, 0, 0, 0}, {3, 1, 3, 2}, {2, 1, 2, 2}, {1, 3, 2, 2}, {4, 1, 4, 4}, {1, 255, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.requested) + " against " + std::to_string(row.pending));
        std::remove(hostPath(kQueuePath).c_str());
        restart();
        setup.changes.clear();
        if (row.pending != 255) {
            mediator->requestServiceStateChange(256, row.pending);
            mediator->commit();
        }
        YxAccountServiceMessage request;
        request.addServiceState(256, row.requested);
        const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x10));
        ASSERT_EQ(setup.changes.size(), 1u);
        EXPECT_EQ(setup.changes[0].second, row.resolved);
        EXPECT_EQ(setup.states[256], row.resolved);
        EXPECT_EQ(answer.getServiceState(256), row.answered);
        EXPECT_EQ(setup.packets > 0, true);
    }
}

// Each way a value can fare in the storage, and the answer it draws; a confidential request
// keeps its flag in the answer.
TEST_F(SettingsProcessing, EachValueIsAnsweredWithWhatTheDeviceHolds)
{
    struct Row {
        const char* what;
        YxResult stored;  // setValue's answer; 0 stores it
        bool pendingHere;
        uint16_t flags;
        int32_t value;  // in the answer
    };
    const Row rows[] = {
        {"stored", yx::kOk, false, 0x20, 50},
        {"changed here, not yet confirmed", yx::kOk, true, 0x10, 7},
        {"too low", kTooLow, false, 0x02 | 0x01, 7},
        {"too high", kTooHigh, false, 0x04 | 0x01, 7},
        {"rejected", kRejected, false, 0x01 | 0x01, 7},
        {"a default under an explicit value", kOverridden, false, 0x01, 7},
        {"unknown to the storage", yx::kNotFound, false, 0x08, 50},
        {"a failing storage", yx::kFailed, false, 0x08, 7},
    };
    for (const bool confidential : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (confidential ? ", confidential" : ""));
            mail.values[{0, kAgeProperty}] = {YxInteger(7), 0x01};
            mail.setAnswers.clear();
            if (row.stored != yx::kOk)
                mail.setAnswers[kAgeProperty] = row.stored;
            std::remove(hostPath(kQueuePath).c_str());
            restart();
            if (row.pendingHere)
                commitMail(kAgeProperty, 9);
            mail.commits = 0;
            YxAccountServiceMessage request;
            request.addSettingValue({256, 0, kAgeProperty}, YxInteger(50), confidential ? 0x80 : 0);
            const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x20));
            const YxSettingValue* value = answer.getSettingValue({256, 0, kAgeProperty});
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->flags, row.flags | (confidential ? 0x80 : 0));
            EXPECT_EQ(YxInteger(value->value).getValue(), row.value);
            EXPECT_EQ(mail.commits, row.pendingHere ? 0 : 1) << "each handler asked, committed once";
            EXPECT_EQ(YxInteger(mail.values[{0, kAgeProperty}].first).getValue(),
                      row.stored == yx::kOk && !row.pendingHere ? 50 : 7);
        }
    }
    // A service no handler keeps: the requested value, flags 0x08.
    YxAccountServiceMessage request;
    request.addSettingValue({259, 0, 1}, YxShort(3), 0);
    const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x21));
    ASSERT_NE(answer.getSettingValue({259, 0, 1}), nullptr);
    EXPECT_EQ(answer.getSettingValue({259, 0, 1})->flags, 0x08);
    EXPECT_EQ(YxShort(answer.getSettingValue({259, 0, 1})->value).getValue(), 3);
}

// A service the server enables from disabled: the answer carries every setting of it, with
// its limits; the server's own values keep their answers. A state the account refuses is
// answered with the state it has; advertisements go to the account and back.
TEST_F(SettingsProcessing, ANewlyEnabledServiceAnswersWithAllItsSettings)
{
    mail.values[{0, kAgeProperty}] = {YxInteger(3), 0};
    mail.values[{0, kLimitProperty}] = {YxInteger(500), 0x40};
    mail.values[{7, kAddressProperty}] = {YxString(u"me@acme.test"), 0x80};
    mail.limits[kLimitProperty] = {YxInteger(1), YxInteger(1000)};
    mediator->getSettingsMediator(256);  // the account prepares its services' mediators
    setup.states[256] = 0;
    setup.states[258] = 1;
    setup.refuse[257] = true;
    setup.states[257] = 4;
    YxAccountServiceMessage request;
    request.addAdvertisedService(256, 1);
    request.addServiceState(256, 1);
    request.addServiceState(257, 1);
    request.addSettingValue({256, 0, kAgeProperty}, YxInteger(30), 0);
    request.addSettingLimits({256, 0, kAgeProperty}, YxInteger(1), YxInteger(90));
    const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x30));
    EXPECT_EQ(setup.advertised.size(), 1u);
    EXPECT_EQ(answer.getAdvertisedServices().size(), 3u) << "the account's own advertisement";
    EXPECT_EQ(answer.getServiceState(256), 1);
    EXPECT_EQ(answer.getServiceState(257), 4) << "refused: the state it has";
    ASSERT_EQ(answer.getSettingValues().size(), 3u);
    EXPECT_EQ(answer.getSettingValue({256, 0, kAgeProperty})->flags, 0x20) << "the server's value kept its answer";
    EXPECT_EQ(answer.getSettingValue({256, 0, kLimitProperty})->flags, 0x40);
    EXPECT_EQ(answer.getSettingValue({256, 7, kAddressProperty})->flags, 0x80);
    ASSERT_EQ(answer.getSettingLimits().size(), 1u);
    EXPECT_EQ(answer.getSettingLimits()[0].propertyId, kLimitProperty);
    ASSERT_EQ(mail.remoteLimits.count(kAgeProperty), 1u);
    EXPECT_EQ(YxInteger(mail.remoteLimits[kAgeProperty].second).getValue(), 90);
    EXPECT_EQ(mediator->requestsProcessed, 1);

    // Already enabled: no settings are added.
    YxAccountServiceMessage again;
    again.addServiceState(256, 1);
    EXPECT_TRUE(answerTo(again, reinterpret_cast<void*>(0x31)).getSettingValues().empty());
}

TEST_F(SettingsProcessing, AResponseAppliesAndEndsItsRequestOrFallsBackToWhatWasSent)
{
    mail.values[{0, kAgeProperty}] = {YxInteger(3), 0};
    mail.values[{0, kLimitProperty}] = {YxInteger(5), 0};
    commitMail(kAgeProperty, 9);
    commitMail(kLimitProperty, 6);
    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    void* token = transport.sent.back().token;

    // A response to a request no longer queued: applied, nothing removed, sending resumes.
    YxAccountServiceMessage stray(true);
    stray.addServiceState(258, 1);
    mediator->resumes.clear();
    ASSERT_EQ(deliver(stray, true, reinterpret_cast<void*>(0x9999)), yx::kOk);
    EXPECT_EQ(setup.states[258], 1);
    EXPECT_EQ(queued(), 1u);
    EXPECT_FALSE(mediator->isRequestPending());
    EXPECT_EQ(mediator->resumes, (std::vector<uint32_t>{0}));

    ASSERT_EQ(mediator->resumeSending(), yx::kOk);
    token = transport.sent.back().token;
    YxAccountServiceMessage response(true);
    response.addSettingValue({256, 0, kAgeProperty}, YxObject(), 0);
    response.addSettingValue({256, 0, kLimitProperty}, YxInteger(4), 0x04);
    response.addServiceState(256, 1);
    ASSERT_EQ(deliver(response, true, token), yx::kOk);
    EXPECT_EQ(YxInteger(mail.values[{0, kAgeProperty}].first).getValue(), 9) << "the value sent";
    EXPECT_EQ((mail.values[{0, kAgeProperty}].second), 0x20);
    EXPECT_EQ(YxInteger(mail.values[{0, kLimitProperty}].first).getValue(), 4) << "the server's";
    EXPECT_EQ(setup.states[256], 1);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(mediator->responsesProcessed, 2);
    restart();
    EXPECT_EQ(queued(), 0u) << "the shorter queue was stored";
}

// No log line of a whole exchange holds a confidential value, nor a value that looks like
// personal data in the clear; the device's own confidential value stays so when the server
// asks for the same setting without saying so (a conflict answers with the device's value).
TEST_F(SettingsProcessing, AConfidentialValueNeverReachesALogLine)
{
    const char* secret = "hunter2-secret";
    for (const uint16_t serverFlags : {uint16_t{0x80}, uint16_t{0}}) {
        SCOPED_TRACE(serverFlags ? "the server marks it" : "the server does not mark it");
        std::remove(hostPath(kQueuePath).c_str());
        restart();
        LogLines& log = *new LogLines(YxLogger::getRootLogger());
        auto* service = mediator->getSettingsMediator(256);
        service->setValue(7, kAddressProperty, YxString(secret, -1, YxStringEncoding::UTF8), false, false, true);
        service->commit();
        ASSERT_EQ(mediator->resumeSending(), yx::kOk);
        YxAccountServiceMessage request;
        // Unmarked, the server's own value is no secret of the device's.
        request.addSettingValue({256, 7, kAddressProperty},
                                YxString(serverFlags ? secret : "server's own value", -1, YxStringEncoding::UTF8),
                                serverFlags);
        request.addSettingValue({256, 8, kAddressProperty}, YxString(secret, -1, YxStringEncoding::UTF8), 0x80);
        const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x40));
        const YxSettingValue* conflict = answer.getSettingValue({256, 7, kAddressProperty});
        ASSERT_NE(conflict, nullptr);
        EXPECT_NE(conflict->flags & 0x80, 0) << "the device's value goes back marked";
        YxAccountServiceMessage response(true);
        response.addSettingValue({256, 7, kAddressProperty}, YxString(secret, -1, YxStringEncoding::UTF8), 0xA0);
        deliver(response, true, transport.sent.front().token);
        const std::vector<std::string> lines = log.lines;
        log.detach();
        EXPECT_GT(lines.size(), 5u);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
    // The storage holds the value confidential and fails to take the server's: the answer
    // carries the stored value, still marked.
    std::remove(hostPath(kQueuePath).c_str());
    restart();
    mail.values[{9, kAddressProperty}] = {YxString(secret, -1, YxStringEncoding::UTF8), 0x80};
    mail.setAnswers[kAddressProperty] = yx::kFailed;
    LogLines& log = *new LogLines(YxLogger::getRootLogger());
    YxAccountServiceMessage request;
    request.addSettingValue({256, 9, kAddressProperty}, YxString("server's own value", -1, YxStringEncoding::UTF8), 0);
    const YxAccountServiceMessage answer = answerTo(request, reinterpret_cast<void*>(0x41));
    const std::vector<std::string> lines = log.lines;
    log.detach();
    mail.setAnswers.clear();
    const YxSettingValue* held = answer.getSettingValue({256, 9, kAddressProperty});
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held->flags & 0x80, 0) << "the stored value goes back marked";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

// The server's values land in "settings.bin" in one commit: a cut at any write of it leaves
// all of them or none, never one without the other.
TEST_F(SettingsProcessing, ACutAtAnyWriteOfTheServersValuesLeavesAllOrNone)
{
    ResourcesContext resources;
    StorePtr store;
    std::unique_ptr<YxClientSettings> settings;
    const auto open = [&] {
        settings.reset();
        store.reset();
        IYxTransactionalStore* made = nullptr;
        ASSERT_EQ(createYxTransactionalStore(engineFile("/Home/settings.bin").release(),
                                             engineFile("/Home/settings.tmp").release(), &made),
                  0u);
        store.reset(made);
        YxResult result = 1;
        settings = std::make_unique<YxClientSettings>(store.get(), result, &resources);
    };
    const auto held = [&](uint32_t property) {
        return settings->getServiceInfo(5, 256, YxLong(0, property), nullptr, Yx_SETTINGS_NAMESPACE_EXTERNAL);
    };
    YxAccountServiceMessage request;
    request.addSettingValue({256, 0, kAgeProperty}, YxInteger(30), 0);
    request.addSettingValue({256, 0, kLimitProperty}, YxInteger(900), 0);
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        for (const char* name : {"/Home/settings.bin", "/Home/settings.tmp"})
            std::remove(hostPath(name).c_str());
        open();
        YxClientSettingsStorageHandler handler(5, 256, settings.get());
        restart();
        mediator->storages[256] = {&handler};
        cut = cutAt(step, [&] { return deliver(request, false, reinterpret_cast<void*>(0x50)) == yx::kOk; });
        mediator.reset();
        open();
        const bool age = !held(kAgeProperty).isNull(), limit = !held(kLimitProperty).isNull();
        EXPECT_EQ(age, limit) << "one commit";
        if (!cut) {
            EXPECT_TRUE(age && limit);
            EXPECT_GT(step, 1) << "the sweep reached the writes";
        }
        start();
    }
}

}  // namespace
}  // namespace yx::test
