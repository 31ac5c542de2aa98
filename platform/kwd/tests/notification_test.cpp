#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/app.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;

TEST(Notifications, BadgesTickersAndTheOngoingActivityLandInTheLog)
{
    kwdhost::Host host("", "druvan");
    NotificationManager notifications;
    EXPECT_EQ(notifications.Notify(1), E_INVALID_STATE);
    ASSERT_EQ(notifications.Construct(), E_SUCCESS);
    EXPECT_EQ(notifications.GetBadgeNumber(), 0);
    EXPECT_EQ(notifications.Notify(3), E_SUCCESS);
    EXPECT_EQ(notifications.Notify(String(L"Kim: 안녕\tthere"), notifications.GetBadgeNumber() + 1,
                                   String(L"4::3::kim@example.com")),
              E_SUCCESS);
    EXPECT_EQ(notifications.Notify(String(L"3 downloading")), E_SUCCESS);  // the badge stays
    EXPECT_EQ(notifications.Notify(-1), E_INVALID_ARG);
    EXPECT_EQ(notifications.NotifyByAppId(String(L"gostra"), 2), E_SUCCESS);
    EXPECT_EQ(notifications.NotifyByAppId(String(), 2), E_INVALID_ARG);
    EXPECT_EQ(notifications.NotifyOngoingActivity(String(L"Now playing"), String(L"Player")), E_SUCCESS);

    // What the device keeps outlives the manager, as it outlives the app.
    NotificationManager later;
    later.Construct();
    EXPECT_EQ(later.GetBadgeNumber(), 4);
    EXPECT_EQ(later.GetBadgeNumber(String(L"gostra")), 2);
    EXPECT_EQ(later.RemoveOngoingActivityNotification(), E_SUCCESS);
    EXPECT_EQ(later.RemoveOngoingActivityNotification(), E_OBJ_NOT_FOUND);

    EXPECT_EQ(
        host.DeviceLog("notifications"),
        (std::vector<std::string>{"badge\tdruvan\t3", "notify\tdruvan\t4\tKim: 안녕\\tthere\t4::3::kim@example.com",
                                  "notify\tdruvan\t\t3 downloading\t", "badge\tgostra\t2",
                                  "ongoing\tdruvan\tNow playing\tPlayer", "ongoing-removed\tdruvan"}));
}
