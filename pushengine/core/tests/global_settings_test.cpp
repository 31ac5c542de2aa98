// The engine-wide settings with their forced and default flags, the policies only the policy
// connector may set, the typed policy values, the profile-update flags, the supported
// properties and the client status code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core_fixture.h"
#include "kwd/host/write_faults.h"
#include "yx/accounts/client_settings.h"
#include "yx/base/logger.h"

namespace yx::test {
namespace {

constexpr int32_t kKey = YxClientContext::kSettingPasswordType;

class GlobalSettings : public CoreTest {
protected:
    GlobalSettings() { initialize(); }
    // value/forced/default as the context reads them back; "null" when absent.
    std::string read(int32_t key = kKey, uint16_t service = 0)
    {
        std::string out;
        ui([&] {
            bool forced = true, isDefault = true;
            const YxObject value = context->getGlobalSettingValue(key, service, &forced, &isDefault);
            out = value.isNull()                     ? "null/"
                  : value.getType() == YX_TYPE_SHORT ? std::to_string(YxShort(value).getValue()) + "/"
                                                     : toJson(value) + "/";
            out += std::string(forced ? "forced" : "-") + "/" + (isDefault ? "default" : "-");
        });
        return out;
    }
    YxResult set(int16_t value, bool forced, bool isDefault, uint8_t account = 0)
    {
        YxResult r = 1;
        ui([&] { r = context->setGlobalSettingValue(kKey, 0, YxShort(value), forced, isDefault, true, account); });
        return r;
    }
    // The accounts told of a change since the last call.
    int changesHeard()
    {
        int n = 0;
        for (const std::string& c : context->calls)
            n += c.rfind("globalSettingChanged(", 0) == 0;
        context->calls.clear();
        return n;
    }
};

// Each row: what is stored, what is set, what is stored after and whether the accounts hear.
TEST_F(GlobalSettings, ADefaultNeverReplacesAnExplicitValue)
{
    enum Kind { kNone, kExplicit, kDefault, kForced };
    const struct Row {
        const char* name;
        Kind before;
        Kind set;
        int16_t value;
        const char* after;
        bool heard;
    } rows[] = {
        {"a default where nothing is", kNone, kDefault, 2, "2/-/default", true},
        {"an explicit value replaces a default", kDefault, kExplicit, 2, "2/-/-", true},
        {"a default does not replace an explicit value", kExplicit, kDefault, 2, "1/-/-", false},
        {"nor a forced one", kForced, kDefault, 2, "1/forced/-", false},
        {"a default replaces a default", kDefault, kDefault, 2, "2/-/default", true},
        {"an explicit value replaces an explicit one", kExplicit, kExplicit, 2, "2/-/-", true},
        {"a policy forces an explicit value", kExplicit, kForced, 2, "2/forced/-", true},
        {"the same value newly forced is written", kExplicit, kForced, 1, "1/forced/-", true},
        {"the same value, the same flags: nothing", kExplicit, kExplicit, 1, "1/-/-", false},
    };
    ui([&] { context->addAccount(3); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            context->getSettings()->setInfo(0, YxLong(0, kKey), YxObject(), 0, Yx_SETTINGS_NAMESPACE_EXTERNAL, true);
        });
        if (row.before != kNone) {
            ASSERT_EQ(set(1, row.before == kForced, row.before == kDefault), 0u);
        }
        changesHeard();
        EXPECT_EQ(set(row.value, row.set == kForced, row.set == kDefault), 0u);
        EXPECT_EQ(read(), row.after);
        EXPECT_EQ(changesHeard(), row.heard ? 1 : 0);
    }
}

// A write fault armed for the first write stays armed through an unchanged value: nothing was
// written. The next change meets it.
TEST_F(GlobalSettings, AnUnchangedValueNeitherCommitsNorNotifies)
{
    ui([&] { context.reset(); });
    ui([&] {
        context = std::make_unique<TestContext>();
        context->storeAnswers[1] = StoreAnswer::kFile;
        ASSERT_EQ(context->initialize(), 0u);
        context->addAccount(3);
    });
    ASSERT_EQ(set(5, false, false), 0u);
    changesHeard();
    const std::string before = hostBytes(storeFile(1));
    Kwd::Host::WriteFaults::FailAt(1);
    EXPECT_EQ(set(5, false, false), 0u);
    EXPECT_EQ(changesHeard(), 0);
    EXPECT_EQ(hostBytes(storeFile(1)), before);
    EXPECT_NE(set(6, false, false), 0u) << "the fault was still armed";
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(changesHeard(), 0) << "a failed write tells no account";
}

// Alone, any account sets a policy. Then each row: the account a value comes from, with
// accounts 3 and 4 (4 the policy connector).
TEST_F(GlobalSettings, WithTwoAccountsOnlyThePolicyConnectorOrAccountZeroSetsAPolicy)
{
    ui([&] { context->addAccount(3); });
    EXPECT_EQ(set(7, true, false, 3), 0u);
    EXPECT_EQ(read(), "7/forced/-") << "the only account";
    ui([&] {
        context->getSettings()->setInfo(0, YxLong(0, kKey), YxObject(), 0, Yx_SETTINGS_NAMESPACE_EXTERNAL, true);
        context->addAccount(4)->policyConnector = true;
    });
    const struct {
        uint8_t from;
        int16_t value;
        bool taken;
    } rows[] = {{3, 1, false}, {4, 2, true}, {0, 3, true}, {9, 4, true}, {3, 5, false}};
    int16_t expected = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.from});
        EXPECT_EQ(set(row.value, true, false, row.from), 0u);
        if (row.taken)
            expected = row.value;
        EXPECT_EQ(read(), expected ? std::to_string(expected) + "/forced/-" : "null/-/-");
    }
}

// Each getter: "Not found" with its outputs untouched while absent, then what its setter wrote.
TEST_F(GlobalSettings, ThePolicyValuesReadBackAsWritten)
{
    ui([&] {
        bool b = true, f = true, d = true;
        int16_t n = 99;
        YxObjectList list{YxObject()};
        EXPECT_EQ(context->getPasswordProtection(b, f, d), yx::kNotFound);
        EXPECT_EQ(context->getAllowLogTransfer(b, f, d), yx::kNotFound);
        EXPECT_EQ(context->getPasswordType(n, f, d), yx::kNotFound);
        EXPECT_EQ(context->getPasswordMinLength(n, f, d), yx::kNotFound);
        EXPECT_EQ(context->getPasswordLockDelay(n, f, d), yx::kNotFound);
        EXPECT_EQ(context->getBarSenderList(list, f, d), yx::kNotFound);
        EXPECT_TRUE(b && f && d && n == 99) << "untouched";

        ASSERT_EQ(context->setPasswordProtection(true, true, false, 0), 0u);
        ASSERT_EQ(context->setAllowLogTransfer(false, false, true, 0), 0u);
        ASSERT_EQ(context->setPasswordType(2, false, false, 0), 0u);
        ASSERT_EQ(context->setPasswordMinLength(8, true, false, 0), 0u);
        ASSERT_EQ(context->setPasswordLockDelay(300, false, true, 0), 0u);
        YxObjectList barred(2);
        barred.add(YxString(u"spam@example.com"));
        ASSERT_EQ(context->setBarSenderList(barred, true, false), 0u);

        EXPECT_EQ(context->getPasswordProtection(b, f, d), 0u);
        EXPECT_TRUE(b && f && !d);
        EXPECT_EQ(context->getAllowLogTransfer(b, f, d), 0u);
        EXPECT_TRUE(!b && !f && d);
        EXPECT_EQ(context->getPasswordType(n, f, d), 0u);
        EXPECT_TRUE(n == 2 && !f && !d);
        EXPECT_EQ(context->getPasswordMinLength(n, f, d), 0u);
        EXPECT_TRUE(n == 8 && f && !d);
        EXPECT_EQ(context->getPasswordLockDelay(n, f, d), 0u);
        EXPECT_TRUE(n == 300 && !f && d);
        EXPECT_EQ(context->getBarSenderList(list, f, d), 0u);
        ASSERT_EQ(list.getSize(), 1u);
        EXPECT_TRUE(f && !d);
        EXPECT_TRUE(context->getGlobalSettingValue(12, 0, nullptr, nullptr).isNull())
            << "the barred senders are the mail service's key 12, not the engine's";
    });
}

TEST_F(GlobalSettings, ProfileUpdatesPendingPerAccountOrForAll)
{
    ui([&] {
        YxClientConfig* config = context->getConfig();
        const uint8_t a = config->createAccount(YxString(u"c"), 1, YxString(u"u"), YxString(u"e"), 1);
        const uint8_t b = config->createAccount(YxString(u"c"), 1, YxString(u"v"), YxString(u"f"), 2);
        ASSERT_TRUE(a && b);
        context->addAccount(a);
        context->addAccount(b);
        auto flag = [](const YxObject& v) {
            return v.getType() != YX_TYPE_BOOLEAN ? "absent" : YxBoolean(v).getValue() ? "true" : "false";
        };
        auto pending = [&](uint8_t id) {
            return std::string(flag(config->getValue(id, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING)));
        };
        EXPECT_EQ(context->setProfileUpdatePending(true, 77), yx::kUtilityError) << "no such account";
        EXPECT_EQ(context->setProfileUpdatePending(false, 0), 0u);
        EXPECT_EQ(pending(a), "false");
        EXPECT_EQ(pending(b), "false");
        EXPECT_EQ(std::string(flag(config->getValue(Yx_CFG_GLB_PROF_PEND))), "false");
        EXPECT_EQ(context->sendPendingGlobalProfileUpdates(), 3u) << "none pending";
        EXPECT_EQ(context->setProfileUpdatePending(true, b), 0u);
        EXPECT_EQ(pending(a), "false");
        EXPECT_EQ(pending(b), "true");
        EXPECT_EQ(context->setProfileUpdatePending(true, 0), 0u);
        const uint32_t id = context->sendPendingGlobalProfileUpdates();
        EXPECT_NE(id, 3u);
        ASSERT_NE(context->getTask(id), nullptr);
        EXPECT_EQ(context->getTask(id)->type, uint32_t{Yx_TASK_SEND_PROFILE_UPDATE});
    });
}

TEST_F(GlobalSettings, TheSupportedPropertiesRecordReachesTheAccountsOnlyWhenNew)
{
    ui([&] { context->addAccount(3); });
    changesHeard();
    ui([&] {
        context->setSupportedProperties(true, false, true, false, true, false);
        const YxIntArrayMap record(context->getConfig()->getValue(Yx_CFG_SUPPORTED_PROPERTIES));
        const bool expected[] = {true, true,  true, true,  true, true, true, true,
                                 true, false, true, false, true, true, false};
        for (int32_t key = 0; key < 15; ++key)
            EXPECT_EQ(record.getBoolean(key, !expected[key]), expected[key]) << key;
    });
    EXPECT_EQ(changesHeard(), 1);
    ui([&] { context->setSupportedProperties(true, false, true, false, true, false); });
    EXPECT_EQ(changesHeard(), 0) << "the same record";
    ui([&] { context->setSupportedProperties(true, true, true, false, true, false); });
    EXPECT_EQ(changesHeard(), 1);
}

// Each row sets one condition over the ones below it in the order they are tested.
TEST_F(GlobalSettings, TheClientStatusFollowsAccountsPauseUpgradesAndConnection)
{
    FakeAccount* account = nullptr;
    ui([&] {
        account = context->addAccount(3);
        context->setPaused(false, Yx_PAUSE_REASON_NONE, 0);
    });
    settle();
    auto status = [&] {
        int32_t s = -1;
        ui([&] { s = context->getClientAppStatus(); });
        return s;
    };
    const int32_t byState[] = {0, 10, 11, 12, 13, 14, 9, 0};
    for (int32_t state = 0; state < 8; ++state) {
        ui([&] { context->connection()->connectionState = state; });
        EXPECT_EQ(status(), byState[state]) << "connection state " << state;
    }
    ui([&] { context->connection()->connectionState = 5; });
    const struct {
        const char* name;
        std::function<void()> apply;
        int32_t code;
    } rows[] = {
        {"an upgrade available", [&] { context->transport()->upgrade.available = true; }, 7},
        {"a forced one", [&] { context->transport()->upgrade.forcedAvailable = true; }, 6},
        {"one downloaded", [&] { context->transport()->upgrade.downloaded = true; }, 5},
        {"one downloading", [&] { context->transport()->upgrade.downloading = true; }, 4},
        {"paused by the user", [&] { context->setPaused(true, Yx_PAUSE_REASON_USER, -1); }, 3},
        {"paused for storage", [&] { context->setPaused(true, Yx_PAUSE_REASON_STORAGE_FULL, -1); }, 15},
        {"paused, registration failed", [&] { context->setPaused(true, Yx_PAUSE_REASON_REGISTRATION_FAILED, -1); }, 2},
        {"paused, registration refused", [&] { context->setPaused(true, Yx_PAUSE_REASON_REGISTRATION_REFUSED, -1); },
         1},
        {"an account needs attention", [&] { account->status = 6; }, 1},
    };
    for (const auto& row : rows) {
        ui(row.apply);
        settle();
        EXPECT_EQ(status(), row.code) << row.name;
    }
}

// The policy connector went: forced flags go from the global profiles and the settings 0 to
// 30, default flags stay, values stay.
TEST_F(GlobalSettings, ClearingPoliciesKeepsValuesAndDefaultFlags)
{
    ui([&] {
        YxConnectionProfile profile;
        profile.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, true);
        context->getConfig()->setValue(Yx_CFG_GLB_CONN_PROF, profile);
        ASSERT_EQ(context->setPasswordMinLength(8, true, false, 0), 0u);
        ASSERT_EQ(context->setAllowLogTransfer(true, true, true, 0), 0u);
        ASSERT_EQ(context->setPasswordType(2, false, true, 0), 0u);
        ASSERT_EQ(context->setGlobalSettingValue(31, 0, YxShort(4), true, false, true, 0), 0u);
        context->clearForceFlags();
        bool forced = true;
        EXPECT_EQ(
            YxConnectionProfile(context->getConfig()->getValue(Yx_CFG_GLB_CONN_PROF)).getMode(true, false, &forced),
            Yx_CONNECTION_MODE_ALWAYS_ON);
        EXPECT_FALSE(forced) << "the profile's mode stays, unforced";
    });
    EXPECT_EQ(read(YxClientContext::kSettingPasswordMinLength), "8/-/-");
    EXPECT_EQ(read(YxClientContext::kSettingAllowLogTransfer), "{\"t\": \"bool\", \"v\": true}/-/default");
    EXPECT_EQ(read(YxClientContext::kSettingPasswordType), "2/-/default");
    EXPECT_EQ(read(31), "4/forced/-") << "beyond key 30";
}

TEST_F(GlobalSettings, TheLogLevelIsKeptAndReachesTheRootLogger)
{
    ui([&] {
        int16_t level = 0;
        bool forced = true, isDefault = true;
        EXPECT_EQ(context->getLogLevel(level, forced, isDefault), yx::kNotFound);
        YxRootLogger* root = YxLogger::getRootLogger();
        const YxLogLevel before = root ? root->getLevel() : 0;
        ASSERT_EQ(context->setLogLevel(yx::log::kDebug, false, false, 0), 0u);
        EXPECT_EQ(context->getLogLevel(level, forced, isDefault), 0u);
        EXPECT_TRUE(level == yx::log::kDebug && !forced && !isDefault);
        if (root) {
            EXPECT_EQ(root->getLevel(), yx::log::kDebug);
            root->setLevel(before);
        }
    });
}

// Each row: a request call, the provisioning send it makes once started, and how the task
// stands: waiting for the relay's answer, or failed when the send fails.
TEST_F(GlobalSettings, RequestsToTheRelayQueueTheirTasksAndSendThem)
{
    const struct {
        const char* send;
        uint32_t type;
        std::function<uint32_t(TestContext&)> request;
    } rows[] = {
        {"sendGetAvailableConnectors", Yx_TASK_GET_CONNECTORS,
         [](TestContext& c) { return c.getAvailableConnectors(true, YxObjectList(1)); }},
        {"sendLookupService", Yx_TASK_LOOKUP_CONNECTOR,
         [](TestContext& c) { return c.lookupConnector(2, YxString(u"mail")); }},
        {"sendValidateURL", Yx_TASK_VALIDATE_URL,
         [](TestContext& c) { return c.validateURL(-1, YxString(u"https://mail.example/owa")); }},
        {"sendAddIspServer", Yx_TASK_SEND_NEW_ISP_SERVER,
         [](TestContext& c) { return c.sendNewIspServer(YxIntArrayMap(2)); }},
        {"sendMarketingMail", Yx_TASK_SEND_MARKETING_MAIL,
         [](TestContext& c) { return c.sendMarketingMail(YxString(u"a@b.example")); }},
    };
    ui([&] { context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    for (const YxResult sendResult : {yx::kOk, yx::kFailed}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.send) + (sendResult ? ", the send fails" : ""));
            uint32_t id = 0;
            ui([&] {
                context->transport()->provisioning.sendResult = sendResult;
                context->calls.clear();
                id = row.request(*context);
                ASSERT_NE(id, 0u);
                ASSERT_NE(id, YxClientTaskProcessor::kNoTask);
                EXPECT_EQ(context->getTask(id)->type, row.type);
            });
            settle();
            ui([&] {
                EXPECT_NE(std::find(context->calls.begin(), context->calls.end(), row.send), context->calls.end());
                const YxClientTask* task = context->getTask(id);
                if (sendResult == yx::kOk) {
                    ASSERT_NE(task, nullptr);
                    EXPECT_EQ(task->state, Yx_TASK_STATE_IN_PROGRESS) << "waits for the relay's answer";
                    context->cancelTask(id);
                } else {
                    EXPECT_TRUE(task == nullptr || task->isDone()) << "a failed send ends the task";
                }
            });
            settle();
        }
    }
    ui([&] {
        const uint32_t ping = context->pingRelay(true);
        ASSERT_NE(context->getTask(ping), nullptr);
        EXPECT_EQ(context->getTask(ping)->type, uint32_t{Yx_TASK_PING_RELAY});
        EXPECT_TRUE(YxBoolean(context->getTask(ping)->requestData).getValue());
        const uint32_t url = context->validateURL(-1, YxString(u"u"));
        EXPECT_EQ(YxIntArrayMap(context->getTask(url)->requestData).getShort(YxClientContext::kAccountScopeKey, 0), 3)
            << "scope 3 when none is given";
    });
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The configuration in its file, so that a write can fail.
class GlobalProfile : public CoreTest {
protected:
    GlobalProfile()
    {
        ui([&] { context->storeAnswers[0] = StoreAnswer::kFile; });
        initialize();
    }
};

// The device sets a global profile: to its key, committed whatever the fourth flag says (a
// failed write keeps the file's), the connection told only when asked.
TEST_F(GlobalProfile, TheDevicesGlobalProfileGoesToItsKey)
{
    const struct {
        const char* name;
        bool roaming, persist, notify;
        long failAt;  // a write that fails; 0 none
        bool kept;
    } rows[] = {
        {"home, persisted, notified", false, true, true, 0, true},
        {"roaming, persisted", true, true, false, 0, true},
        {"home, the fourth flag clear", false, false, false, 0, true},
        {"roaming, the write failing", true, true, true, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const YxCfgGlobalKey key = row.roaming ? Yx_CFG_GLB_CONN_PROF_ROAMING : Yx_CFG_GLB_CONN_PROF;
        ui([&] {
            context->getConfig()->setValue(key, YxObject());
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
            context->calls.clear();
            YxConnectionProfile profile;
            profile.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
            Kwd::Host::WriteFaults::Reset();
            if (row.failAt)
                Kwd::Host::WriteFaults::FailAt(row.failAt);
            const YxResult r =
                YxAccountSetGlobalConnectionProfile(context.get(), profile, row.roaming, row.persist, row.notify);
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(yx::failed(r), row.failAt != 0);
            // What the file holds is what stays: the next rollback reads it back.
            context->getConfig()->rollback();
            const YxObject stored = context->getConfig()->getValue(key);
            EXPECT_EQ(!stored.isNull(), row.kept);
            const bool told = std::find(context->calls.begin(), context->calls.end(),
                                        "scheduleNextConnectionTransition") != context->calls.end();
            EXPECT_EQ(told, row.notify && row.failAt == 0);
        });
    }
    // Each step of the commit failing in turn: the file keeps no profile, or (a failure past
    // the store's commit point, whose journal the next start replays) the whole new one;
    // nobody is told of a failure. Past the last step the profile is there.
    bool failed = true;
    for (long step = 1; failed; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " fails");
        ui([&] {
            context->getConfig()->setValue(Yx_CFG_GLB_CONN_PROF, YxObject());
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
            context->calls.clear();
            YxConnectionProfile profile;
            profile.setMode(false, true, Yx_CONNECTION_MODE_ALWAYS_ON, false);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            failed = yx::failed(YxAccountSetGlobalConnectionProfile(context.get(), profile, false, true, true));
            Kwd::Host::WriteFaults::Reset();
            context->getConfig()->rollback();
            const YxObject stored = context->getConfig()->getValue(Yx_CFG_GLB_CONN_PROF);
            if (!failed || !stored.isNull()) {
                EXPECT_TRUE(stored.equals(profile)) << "nothing but the whole new profile";
            }
            const bool told = std::find(context->calls.begin(), context->calls.end(),
                                        "scheduleNextConnectionTransition") != context->calls.end();
            EXPECT_EQ(told, !failed);
        });
        ASSERT_LT(step, 64) << "the commit never succeeded";
    }
    ui([&] {
        EXPECT_EQ(
            YxAccountSetGlobalConnectionProfile(context.get(), YxConnectionProfile(YxObject()), false, true, true),
            yx::kInvalidState);
    });
}

}  // namespace
}  // namespace yx::test
