#include <gtest/gtest.h>

#include "buddies/push_target.h"

using Kwd::Base::String;
using Vexel::VexelPushTarget;

TEST(PushTarget, TextsNameEveryFieldInOrder)
{
    String text(L"former");
    VexelPushTarget().ToString(text);
    EXPECT_EQ(text.ToUtf8(), "ContentId=,UserId=,UserName=,DeviceId=,DeviceName=,PushMessageId=,ErrorCode=");
    VexelPushTarget full(L"c1", L"u1", L"Ann", L"d1", L"Tab", L"p1", L"0");
    full.ToString(text);
    EXPECT_EQ(text.ToUtf8(),
              "ContentId=c1,UserId=u1,UserName=Ann,DeviceId=d1,DeviceName=Tab,PushMessageId=p1,ErrorCode=0");
    String line(L"to ");
    full.GetUserNameAndDeviceName(line);
    EXPECT_EQ(line.ToUtf8(), "to Ann(Tab)");
    VexelPushTarget copy = full;
    copy.SetUserName(L"Bo");
    String name;
    copy.GetUserName(name);
    EXPECT_EQ(name.ToUtf8(), "Bo");
    full.GetUserName(name);
    EXPECT_EQ(name.ToUtf8(), "Ann");
}
