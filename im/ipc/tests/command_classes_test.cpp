// The command objects' rules on records built by hand.
#include <gtest/gtest.h>

#include "ipc/command_classes.h"
#include "ipc/event_classes.h"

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
        {1, 0, 0, YX_SUBSCRIPTION_TYPE_DECLINING_FROM}, {3, 1, 0, YX_SUBSCRIPTION_TYPE_REINVITED_FROM},
        {2, 0, 0, YX_SUBSCRIPTION_TYPE_NOT_APPEAR},     {2, 1, 0, YX_SUBSCRIPTION_TYPE_BLOCK_TO},
        {0, 1, 0, YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY},   {3, 3, 0, YX_SUBSCRIPTION_TYPE_INVITED_FROM},
        {-1, 3, 0, YX_SUBSCRIPTION_TYPE_INVITE_TO},     {0, -1, 0, YX_SUBSCRIPTION_TYPE_DECLINING},
        {-1, -1, 0, YX_SUBSCRIPTION_TYPE_UNKNOWN},      {1, 1, 1, YX_SUBSCRIPTION_TYPE_DELETED},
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
        {5, YX_GATEWAY_ERROR, YX_UNREACHABLE_UNKNOWN},
        {7, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_ROAMING},
        {6, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_PAUSED},
        {9, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_OUTSIDE_PUSH_WINDOW},
        {10, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_UNKNOWN},
        {-1, YX_GATEWAY_UNREACHABLE, YX_UNREACHABLE_UNKNOWN},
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

TEST(EventClasses, AccessorsWithAndWithoutARecord)
{
    EVENT::CIMNewMessage message;
    EXPECT_EQ(message.GetMessageType(), YX_MESSAGETYPE_UNDEFINED);
    EXPECT_EQ(message.GetAccountId(), -1);
    yxEvtIMNewMessage record;
    record.ipc_dcAccountId = 3;
    record.msg.im_body = "hi";
    message.SetRespDataPtr(&record);
    EXPECT_EQ(message.GetMessageType(), YX_MESSAGETYPE_SEND_TO);
    record.msg.im_fromUserId = "amy";
    EXPECT_EQ(message.GetMessageType(), YX_MESSAGETYPE_RECV_FROM);
    EXPECT_STREQ(message.GetBody(), "hi");
    EXPECT_EQ(message.GetToUserId(), nullptr);

    EVENT::CIMOperationMode mode;
    EXPECT_EQ(mode.GetOperationMode(), YX_IM_MODE_INACTIVE);
    yxEvtIMOperationMode modeRecord{1, 7, 12};
    mode.SetRespDataPtr(&modeRecord);
    EXPECT_EQ(mode.GetOperationMode(), YX_IM_MODE_INACTIVE);
    EXPECT_EQ(mode.GetChangeReason(), YX_REASON_UNSPECIFIED);

    EVENT::CIMRosterUpdated update;
    EXPECT_EQ(update.GetRosterObjSize(), -1);
    EXPECT_FALSE(update.GetIsDeletedRequest(0));
    yxRosterUpdatedSax roster;
    roster.nAccountId = 2;
    roster.vRoster.resize(2);
    roster.vRoster[0].im_toSubscription = 0;  // from not stated, to none: removed
    roster.vRoster[1].im_fromSubscription = 3;
    roster.vRoster[1].im_toSubscription = 3;
    roster.vRoster[1].im_body = "hey";
    update.SetRespDataPtr(&roster);
    EXPECT_TRUE(update.GetIsDeletedRequest(0));
    EXPECT_FALSE(update.GetIsDeletedRequest(1));
    EXPECT_EQ(update.GetSubscriptionType(1), YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE);
    ASSERT_NE(update.GetLastMessageInfo(1), nullptr);
    EXPECT_EQ(update.GetLastMessageInfo(1)->im_body, "hey");

    EVENT::CClientNotification notification;
    EXPECT_EQ(notification.GetAccountStatus(), nullptr);
    yxEvtClientNotification removed;
    removed.ipc_notifEvtType = 14;
    removed.intValue = 3;
    notification.SetRespDataPtr(&removed);
    EXPECT_EQ(notification.GetRemovedAccountID(), 3);
    EXPECT_FALSE(notification.GetWipe());
}

}  // namespace
}  // namespace im::test
