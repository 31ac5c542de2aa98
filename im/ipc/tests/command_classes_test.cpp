// The command objects' rules on records built by hand.
#include <gtest/gtest.h>

#include "ipc/command_classes.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;

TEST(BuddySubscription, TheFirstRuleThatAppliesGivesTheKind)
{
    struct Case {
        int from, to, deleted;
        YxSubscriptionType expected;
    };
    const Case cases[] = {
        {3, 0, 0, YX_SUBSCRIPTION_TYPE_NOT_APPEAR},  // rule 4 before rule 7
        {1, 0, 0, YX_SUBSCRIPTION_TYPE_DECLINING_FROM},
        {3, 1, 0, YX_SUBSCRIPTION_TYPE_REINVITED_FROM},
        {2, 0, 0, YX_SUBSCRIPTION_TYPE_NOT_APPEAR},
        {2, 1, 0, YX_SUBSCRIPTION_TYPE_BLOCK_TO},
        {0, 1, 0, YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY},
        {3, 3, 0, YX_SUBSCRIPTION_TYPE_INVITED_FROM},
        {-1, 3, 0, YX_SUBSCRIPTION_TYPE_INVITE_TO},
        {0, -1, 0, YX_SUBSCRIPTION_TYPE_DECLINING},
        {-1, -1, 0, YX_SUBSCRIPTION_TYPE_UNKNOWN},
        {1, 1, 1, YX_SUBSCRIPTION_TYPE_DELETED},
    };
    COMMON::CBuddySubscription rule;
    for (const Case& c : cases) {
        EXPECT_EQ(rule.Status(c.from, c.to, c.deleted), c.expected) << c.from << "," << c.to << "," << c.deleted;
    }
}

TEST(GatewayStatus, RawValuesMapToAStatusAndAReason)
{
    struct Case {
        int raw;
        YxGatewayStatus status;
        YxUnreachableReason reason;
    };
    const Case cases[] = {
        {5, YX_GATEWAY_ERROR, YX_UNREACHABLE_UNKNOWN},       {7, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_ROAMING},
        {6, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_PAUSED},  {9, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_OUTSIDE_PUSH_WINDOW},
        {10, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_UNKNOWN}, {-1, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_UNKNOWN},
    };
    for (const Case& c : cases) {
        int raw = c.raw;
        IM::CGetGatewayStatus command;
        command.SetRespDataPtr(&raw);
        EXPECT_EQ(command.GetGatewayStatus(), c.status) << c.raw;
        EXPECT_EQ(command.GetUnreachableReason(), c.reason) << c.raw;
    }
}

TEST(GetAccounts, AccessorsWithoutAnswerOrImServiceGiveTheirNoValue)
{
    APPLICATION::CGetAccounts command;
    bool flag = true;
    EXPECT_EQ(command.GetAccountSize(), -1);
    EXPECT_EQ(command.GetId(0), -1);
    EXPECT_EQ(command.GetName(0), nullptr);
    EXPECT_EQ(command.GetIMServiceGatewayStatus(0), YX_GATEWAY_UNREACHABLE);
    EXPECT_FALSE(command.GetIMServiceIsEnabled(0, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(command.SetGetUnRead(true));  // no request record before Init

    yxAppGetAccountsResp accounts(2);
    accounts[0].commonObj.id = 4;
    accounts[0].vServiceObj.resize(2);
    accounts[0].vServiceObj[0].service_key = 280;
    accounts[0].vServiceObj[1].service_key = 283;
    accounts[0].vServiceObj[1].im_gatewayStatus = 7;
    accounts[1].vServiceObj.resize(2);
    accounts[1].vServiceObj[0].service_key = 280;
    accounts[1].vServiceObj[1].service_key = 284;
    command.SetRespDataPtr(&accounts);
    EXPECT_EQ(command.GetServiceIMIndex(0), 1);
    EXPECT_EQ(command.GetIMServiceGatewayStatus(0), YX_GATEWAY_UNREACHABLE);
    EXPECT_EQ(command.GetIMServiceUnreachableReason(0), YX_UNREACHABLE_ROAMING);
    EXPECT_EQ(command.GetServiceIMIndex(1), -1);
    EXPECT_EQ(command.GetIMServiceKey(1), -1);
    EXPECT_EQ(command.GetIMServiceStatusText(1), nullptr);
    EXPECT_EQ(command.GetAccountIndexById(4), 0);
    EXPECT_EQ(command.GetAccountIndexById(9), -1);
    EXPECT_EQ(command.GetId(2), -1);
}

TEST(GetRoster, SubscriptionKindAndLastMessage)
{
    IM::CGetRoster command;
    yxGetRosterResp roster(3);
    roster[0].im_fromSubscription = 0;  // declining, and a message came: not a buddy
    roster[0].im_body = "hello";
    roster[0].im_timestamp = "2147483648000";
    roster[1].im_fromSubscription = 3;
    roster[1].im_toSubscription = 3;
    roster[2].im_isDeleteRequest = 1;
    command.SetRespDataPtr(&roster);
    EXPECT_EQ(command.GetSubscriptionType(0), YX_SUBSCRIPTION_TYPE_NONBUDDY);
    EXPECT_EQ(command.GetSubscriptionType(1), YX_SUBSCRIPTION_TYPE_INVITED_FROM);
    EXPECT_EQ(command.GetSubscriptionType(2), YX_SUBSCRIPTION_TYPE_DELETED);
    EXPECT_EQ(command.GetSubscriptionType(3), YX_SUBSCRIPTION_TYPE_UNKNOWN);
    const yxIMMessageObj* last = command.GetLastMessageInfo(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->im_body, "hello");
    ASSERT_NE(command.GetLastMessageDateTime(), nullptr);
    EXPECT_EQ(command.GetLastMessageDateTime()->GetYear(), 2038);
    EXPECT_EQ(command.GetLastMessageInfo(1), nullptr);
    EXPECT_EQ(command.GetGroupSize(0), 0);
    EXPECT_EQ(command.GetAvatarPath(0), nullptr);
}

TEST(GetMessageThread, SettersFollowTheRecordsLife)
{
    IM::CGetMessageThread command;
    EXPECT_FALSE(command.SetBuddyId("amy"));
    ASSERT_TRUE(command.Init());
    EXPECT_EQ(command.GetAccountId(), -1);
    EXPECT_FALSE(command.SetBuddyId(nullptr));
    EXPECT_TRUE(command.SetValues(2, "amy"));
    EXPECT_STREQ(command.GetBuddyId(), "amy");
    command.Clear();
    EXPECT_EQ(command.GetBuddyId(), nullptr);
    EXPECT_FALSE(command.SetAccountId(1));
}

}  // namespace
}  // namespace im::test
