// The device API's control of the relay connection: the relay's address and what moving to
// another relay takes away, keep-alives, pause and the connection requirement.
#include <gtest/gtest.h>

#include "api_fixture.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/device_api.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

constexpr YxResult kBufferTooSmall = 0xC001000D;

class Connection : public ApiTest {
protected:
    // An engine that has been on relay.test: its keys made, its address and device profile
    // stored, one account on the relay.
    void onRelay()
    {
        ui([&] {
            YxConnectionSetRelayInfo(context.get(), "relay.test", 7735);
            ASSERT_TRUE(context->getTransportManager()->getTransportSettings()->ensureKeys());
            YxTransportProfile profile(yx::profile::kDevice, YxString(u"Vorn"), YxString(u"1.0"),
                                       YxTransportProfile::getAllCodecs());
            profile.put(5, YxString(u"brand-1"));
            context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
            context->getConfig()->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(false));
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
        });
        moved = account();
        ui([&] { manager().connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    }
    std::string host()
    {
        std::string text;
        ui([&] {
            const YxString h = YxConnectionGetRelayHost(context.get());
            for (uint32_t i = 0; !h.isNull() && i < h.length(); ++i)
                text += static_cast<char>(h.c_str()[i]);
        });
        return text;
    }
    unsigned short port()
    {
        unsigned short p = 0;
        ui([&] { p = YxConnectionGetRelayPort(context.get()); });
        return p;
    }
    unsigned short accountCount()
    {
        unsigned short n = 0;
        ui([&] { n = YxAccountGetCount(context.get()); });
        return n;
    }
    void setRelay(const char16_t* newHost, unsigned short newPort, const char16_t* profileValue)
    {
        ui([&] {
            EXPECT_EQ(YxConnectionSetRelayInfo(context.get(), newHost ? YxString(newHost) : YxString(YxObject()),
                                               newPort, profileValue ? YxString(profileValue) : YxString(YxObject())),
                      yx::kOk);
        });
    }
    YxClientAccountImpl* moved = nullptr;
};

// A relay host the heap could not hold, one allocation refused or all from one on, is "Out of
// memory" and the engine keeps the relay it had: an engine left without a host reaches none.
TEST_F(Connection, AHostNotHeldForWantOfMemoryLeavesTheRelayAsItWas)
{
    ui([&] { ASSERT_EQ(YxConnectionSetRelayInfo(context.get(), "relay.test", 7735), yx::kOk); });
    for (const bool alone : {true, false})
        for (int64_t step = 0;; ++step) {
            const std::string why = "allocation " + std::to_string(step) + (alone ? " refused alone" : " refused on");
            YxResult set = yx::kOk;
            bool refused = false;
            ui([&] {
                yx::testing::resetAllocationCount();
                alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
                set = YxConnectionSetRelayInfo(context.get(), "relay.other.test", 5228);
                refused = yx::testing::allocationCount() > step;
                yx::testing::allowAllocations();
            });
            if (yx::failed(set)) {
                EXPECT_EQ(set, yx::kOutOfMemory) << why;
                EXPECT_EQ(host(), "relay.test") << why;
                EXPECT_EQ(port(), 7735) << why;
            } else {
                EXPECT_EQ(host(), "relay.other.test") << why;
                EXPECT_EQ(port(), 5228) << why;
            }
            ui([&] { ASSERT_EQ(YxConnectionSetRelayInfo(context.get(), "relay.test", 7735), yx::kOk); });
            if (!refused)
                break;
        }
}

TEST_F(Connection, TheHostIntoABufferFitsExactlyOrNotAtAll)
{
    wchar_t buffer[16];
    ui([&] {
        EXPECT_EQ(YxConnectionGetRelayHost(context.get(), nullptr, 16), yx::kInvalidParameter);
        EXPECT_EQ(YxConnectionGetRelayHost(context.get(), buffer, 0), yx::kInvalidParameter);
        EXPECT_EQ(YxConnectionGetRelayHost(context.get(), buffer, 16), yx::kNotFound) << "no host stored";
        YxConnectionSetRelayInfo(context.get(), "relay.test", 7735);
    });
    const std::wstring expected = L"relay.test";
    struct Row {
        unsigned long size;
        YxResult result;
    };
    for (const Row& row :
         {Row{expected.size() + 1, yx::kOk}, Row{expected.size(), kBufferTooSmall}, Row{1, kBufferTooSmall}}) {
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        ui([&] { EXPECT_EQ(YxConnectionGetRelayHost(context.get(), buffer, row.size), row.result) << row.size; });
        if (row.result == yx::kOk)
            EXPECT_EQ(std::wstring(buffer), expected);
        else
            EXPECT_EQ(buffer[0], L'#') << "nothing written for size " << row.size;
    }
    EXPECT_EQ(port(), 7735);
}

TEST_F(Connection, TheSameHostInAnyLetterCaseKeepsAccountsAndKeys)
{
    onRelay();
    const std::string key = judgedOne("/Home/cfg.bin", "pub_key");
    ASSERT_NE(key, "null");
    for (const char16_t* same : {u"relay.test", u"RELAY.Test"}) {
        setRelay(same, 0, nullptr);
        EXPECT_EQ(accountCount(), 1) << "case is no other relay";
        EXPECT_EQ(judgedOne("/Home/cfg.bin", "pub_key"), key) << "the key pair stays";
        EXPECT_EQ(port(), 7735) << "port 0 keeps the port";
    }
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "brand_update_required"), "null");
}

TEST_F(Connection, AnotherHostTakesTheAccountsLinkAndKeysBeforeItIsStored)
{
    onRelay();
    const std::string oldKey = judgedOne("/Home/cfg.bin", "pub_key");
    ASSERT_NE(oldKey, "null");
    setRelay(u"other.test", 7736, nullptr);
    EXPECT_EQ(accountCount(), 0);
    uint8_t status = 0;
    ui([&] { status = moved->getAccountStatus(); });
    EXPECT_EQ(status, YxClientAccount::kStatusBeingRemoved) << "its removal queued";
    EXPECT_TRUE(hasLive(Yx_TASK_DISCONNECT));
    EXPECT_EQ(liveTaskReason(Yx_TASK_DISCONNECT), 13);
    const auto stored = judged("/Home/cfg.bin", {"pub_key", "brand_update_required", "rel_end_info_encrypted"});
    EXPECT_NE(stored[0], oldKey) << "the old relay's key pair is gone";
    EXPECT_EQ(stored[1], "true");
    EXPECT_EQ(stored[2], "null") << "nothing of the old relay's endpoint is kept";
    EXPECT_EQ(host(), "other.test");
    EXPECT_EQ(port(), 7736);
}

TEST_F(Connection, AHostWithoutANarrowFormIsRefusedBeforeAnythingGoes)
{
    onRelay();
    const std::string key = judgedOne("/Home/cfg.bin", "pub_key");
    ui([&] {
        EXPECT_EQ(YxConnectionSetRelayInfo(context.get(), YxString(u"\u4e2d.test"), 7736, YxString(YxObject())),
                  yx::kInvalidParameter);
    });
    EXPECT_EQ(accountCount(), 1);
    EXPECT_EQ(host(), "relay.test");
    EXPECT_EQ(port(), 7735);
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "pub_key"), key);
}

TEST_F(Connection, ANullHostChangesOnlyThePortAndTheProfileValue)
{
    onRelay();
    setRelay(nullptr, 7740, u"brand-2");
    EXPECT_EQ(host(), "relay.test");
    EXPECT_EQ(port(), 7740);
    EXPECT_EQ(accountCount(), 1);
    const auto stored = judged("/Home/cfg.bin", {"dev_prof/5", "glb_prof_pend", "pub_key"});
    EXPECT_EQ(stored[0], "\"brand-2\"");
    EXPECT_EQ(stored[1], "true") << "the profile update is pending";
    EXPECT_NE(stored[2], "null");
    ui([&] { context->getConfig()->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(false)); });
    setRelay(nullptr, 0, u"brand-2");
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "glb_prof_pend"), "true") << "the same value stores nothing new";
    EXPECT_EQ(port(), 7740);
}

TEST_F(Connection, KeepAlivesStartNoLowerThanTheManagersFloor)
{
    struct Row {
        unsigned long initial;
        uint32_t configured;
    };
    for (const Row& row : {Row{30000, 44000}, Row{44000, 44000}, Row{600000, 600000}}) {
        ui([&] {
            YxConnectionSetKeepaliveParameters(context.get(), row.initial, 60000, 900000, 120000);
            EXPECT_EQ(manager().getConfiguredKeepalive(), row.configured) << row.initial;
            EXPECT_EQ(manager().getKeepalivePeriod(), row.configured - 11000);
        });
    }
}

TEST_F(Connection, DisablingConnectivityPausesWithTheReasonAndTheDuration)
{
    ui([&] {
        EXPECT_EQ(YxConnectionDisableConnectivity(context.get(), 3, Yx_PAUSE_REASON_USER), yx::kOk);
        EXPECT_TRUE(YxIsClientPaused(context.get()));
        EXPECT_EQ(YxGetClientPauseReason(context.get()), Yx_PAUSE_REASON_USER);
        EXPECT_EQ(context->getPauseIntervalDays(), 3);
        EXPECT_EQ(YxConnectionEnableConnectivity(context.get(), false, true), yx::kOk);
        EXPECT_FALSE(YxIsClientPaused(context.get()));
    });
}

TEST_F(Connection, TheRequirementCountNeverGoesBelowZero)
{
    ui([&] {
        YxRemoveConnectionRequirement(context.get());
        EXPECT_EQ(manager().connectionRequirements, 0u);
        YxAddConnectionRequirement(context.get());
        YxAddConnectionRequirement(context.get());
        YxRemoveConnectionRequirement(context.get());
        EXPECT_EQ(manager().connectionRequirements, 1u);
    });
}

TEST_F(Connection, StateModeAndTriggerCallsReachTheManager)
{
    ui([&] {
        EXPECT_TRUE(YxConnectionIsDisconnected(context.get()));
        EXPECT_FALSE(YxConnectionIsConnected(context.get()));
        EXPECT_EQ(YxConnectionSetModeOverride(context.get(), Yx_CONNECTION_MODE_ALWAYS_ON), yx::kOk);
        EXPECT_EQ(YxConnectionGetModeOverride(context.get()), Yx_CONNECTION_MODE_ALWAYS_ON);
        YxConnectionSetModeOverride(context.get(), Yx_CONNECTION_MODE_NONE);
        EXPECT_EQ(YxConnectionGetModeOverride(context.get()), Yx_CONNECTION_MODE_NONE);
        YxConnectionSetTriggerSyncDelay(context.get(), 42);
        EXPECT_EQ(YxConnectionGetTriggerSyncDelay(context.get()), 42u);
        YxConnectionEnableTriggers(context.get());
        EXPECT_TRUE(YxConnectionTriggersEnabled(context.get()));
        YxConnectionDisableTriggers(context.get());
        EXPECT_FALSE(YxConnectionTriggersEnabled(context.get()));
        EXPECT_EQ(YxConnectionProcessTriggerData(context.get(), L"not a trigger"), 2u);
        YxConnectionSetSocketInactivityDisconnect(context.get(), false);
        EXPECT_FALSE(manager().triggersDisconnect);
        YxConnectionSetSocketTimeoutWithTriggers(context.get(), 60000);
        manager().enableTriggers();
        EXPECT_EQ(manager().getSocketInactivityTimeout(), 60000u);
    });
}

}  // namespace
}  // namespace yx::test
