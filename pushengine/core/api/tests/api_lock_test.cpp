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

}  // namespace
}  // namespace yx::test
