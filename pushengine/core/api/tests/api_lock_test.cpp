// Every device API call runs under the context's global lock: each task a call arms is armed
// while the lock is held (the probe: the platform's scheduling hook reads the lock).
#include <gtest/gtest.h>

#include <functional>

#include "api_fixture.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/device_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/logger.h"

namespace yx::test {
namespace {

class Locking : public ApiTest {
protected:
    // The lock states seen while `work` armed its tasks; at least one task must be armed.
    std::vector<bool> armedUnderLock(const std::function<void()>& work)
    {
        std::vector<bool> seen;
        ui([&] {
            context->scheduledUnderLock.clear();
            work();
            seen = context->scheduledUnderLock;
        });
        return seen;
    }
};

TEST_F(Locking, TheProbeSeesACallMadeWithoutTheLock)
{
    const auto seen = armedUnderLock([&] { context->lookupConnector(256, YxString(u"acme")); });
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.front());
}

TEST_F(Locking, EachCallThatArmsATaskHoldsTheLock)
{
    YxClientAccountImpl* owner = account();
    YxClientAccountImpl* other = account();
    ASSERT_NE(activate(owner, kMail), nullptr);
    const uint8_t id = owner->getAccountId();
    YxClientContext* c = context.get();
    struct Row {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Row> rows{
        {"YxConnectionEstablish", [&] { YxConnectionEstablish(c); }},
        {"YxConnectionTerminate",
         [&] {
             manager().connectionState = Yx_CONNECTION_STATE_CONNECTED;
             YxConnectionTerminate(c);
         }},
        {"YxConnectorGetAvailableList", [&] { YxConnectorGetAvailableList(c, true, YxObjectList()); }},
        {"YxConnectorLookup", [&] { YxConnectorLookup(c, 256, L"user@acme.test"); }},
        {"YxConnectorValidateURL", [&] { YxConnectorValidateURL(c, 256, L"https://acme.test/"); }},
        {"YxAddIspServer", [&] { YxAddIspServer(c, YxIntArrayMap()); }},
        {"YxSendMarketingMail", [&] { YxSendMarketingMail(c, YxString(u"a@b.test")); }},
        {"YxPingRelay", [&] { YxPingRelay(c, false); }},
        {"YxCheckForUpgrades", [&] { YxCheckForUpgrades(c, true); }},
        {"YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks",
         [&] {
             YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(c, id, kMail, 778, Yx_TASK_STATE_NONE, YxObject(), 1000,
                                                              false);
         }},
        {"YxSettingsSetValue", [&] { YxSettingsSetValue(c, id, 256, 2, YxInteger(4), true); }},
        {"YxConnectionDisableConnectivity", [&] { YxConnectionDisableConnectivity(c, 2, Yx_PAUSE_REASON_USER); }},
        {"YxAccountLogin", [&] { YxAccountLogin(owner, false); }},
        {"YxAccountRemove", [&] { YxAccountRemove(other); }},
        {"YxAccountRemoveAll", [&] { YxAccountRemoveAll(c); }},
    };
    for (const Row& row : rows) {
        const auto seen = armedUnderLock(row.call);
        EXPECT_FALSE(seen.empty()) << row.name << " armed nothing: the probe saw no work";
        for (const bool held : seen)
            EXPECT_TRUE(held) << row.name;
    }
}

// The second probe: a setting's observers hear of each change while the writer holds the lock.
struct LockOnChange : YxClientSettingsObserver {
    explicit LockOnChange(YxMutex* l) : lock(l) {}
    void settingsChanged(unsigned char, const YxObject&, const YxObject&) override { seen.push_back(lock->isHeld()); }
    YxMutex* lock;
    std::vector<bool> seen;
};

TEST_F(Locking, EachCallThatChangesASettingHoldsTheLock)
{
    YxClientAccountImpl* owner = account();
    ASSERT_NE(activate(owner, kMail), nullptr);
    const uint8_t id = owner->getAccountId();
    YxClientContext* c = context.get();
    LockOnChange probe(context->getGlobalLock());
    ui([&] {
        context->getSettings()->addSettingsObserver(&probe, 0);
        context->getSettings()->addSettingsObserver(&probe, id);
    });
    YxObjectList senders;
    ui([&] { senders.add(YxString(u"spam@x.test")); });
    struct Row {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Row> rows{
        {"YxClientSetPasswordProtection", [&] { YxClientSetPasswordProtection(c, true, false); }},
        {"YxClientSetPasswordType", [&] { YxClientSetPasswordType(c, 2, false); }},
        {"YxClientSetPasswordMinLength", [&] { YxClientSetPasswordMinLength(c, 5, false); }},
        {"YxClientSetPasswordLockDelay", [&] { YxClientSetPasswordLockDelay(c, 9, false); }},
        {"YxSetAllowLogTransfer", [&] { YxSetAllowLogTransfer(c, true, false); }},
        {"YxSetBarSenderList", [&] { YxSetBarSenderList(c, senders, false); }},
        {"YxSetLogLevel", [&] { YxSetLogLevel(c, YxLogger::getRootLogger()->getLevel()); }},
        {"YxSettingsSetClientInfo", [&] { YxSettingsSetClientInfo(c, YxInteger(0x10009), YxInteger(1), true); }},
        {"YxSettingsSetClientInfo(account)",
         [&] { YxSettingsSetClientInfo(c, id, YxInteger(0x10009), YxInteger(2), true); }},
        {"YxSettingsSetValue", [&] { YxSettingsSetValue(c, 0, 0, 0x1000A, YxInteger(3), true); }},
        {"YxSettingsSetValue(push time)", [&] { YxSettingsSetValue(c, 0, 0, 3, YxInteger(420), true); }},
        {"YxSettingsSetAllValues", [&] {
             YxIntArrayMap values;
             values.put(0x1000B, YxInteger(4));
             YxSettingsSetAllValues(c, 0, 0, values, true);
         }}};
    for (const Row& row : rows) {
        std::vector<bool> seen;
        ui([&] {
            probe.seen.clear();
            row.call();
            seen = probe.seen;
        });
        EXPECT_FALSE(seen.empty()) << row.name << " changed no setting: the probe saw no work";
        for (const bool held : seen)
            EXPECT_TRUE(held) << row.name;
    }
    ui([&] {
        probe.seen.clear();
        context->setPasswordProtection(false, false, false, 0);
        EXPECT_EQ(probe.seen, std::vector<bool>{false}) << "the probe tells a call made without the lock";
        context->getSettings()->removeSettingsObserver(&probe);
    });
}

}  // namespace
}  // namespace yx::test
