#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Texts from apps cannot rewrite what the device keeps, and an id it cannot keep is refused.
TEST(Notifications, TextsStayTextsInTheDevicesState)
{
    kwdhost::Host host("", "druvan");
    NotificationManager notifications;
    ASSERT_EQ(notifications.Construct(), E_SUCCESS);
    EXPECT_EQ(notifications.NotifyOngoingActivity(String(L"now\n[badges]\nvictim=99\r\nplaying \\n")), E_SUCCESS);
    EXPECT_EQ(notifications.GetBadgeNumber(String(L"victim")), 0);
    EXPECT_EQ(notifications.NotifyByAppId(String(L"x\n[badges]\nvictim"), 5), E_INVALID_ARG);
    EXPECT_EQ(notifications.NotifyByAppId(String(L"a=b"), 5), E_INVALID_ARG);
    EXPECT_EQ(notifications.GetBadgeNumber(String(L"victim")), 0);
    EXPECT_EQ(notifications.RemoveOngoingActivityNotification(), E_SUCCESS);
}

// Apps of the device run in processes of their own and set badges at the same time: none of
// their changes is lost.
TEST(Notifications, BadgesSetByManyProcessesAtOnceAreAllKept)
{
    kwdhost::Host host("", "druvan");
    constexpr int kProcesses = 4;
    constexpr int kRounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t child = fork();
        if (child == 0) {
            NotificationManager notifications;
            notifications.Construct();
            bool ok = true;
            for (int round = 1; round <= kRounds; ++round) {
                String app = String(L"app") + String(std::to_wstring(p * 100 + round).c_str());
                ok = ok && notifications.NotifyByAppId(app, round) == E_SUCCESS;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    NotificationManager notifications;
    ASSERT_EQ(notifications.Construct(), E_SUCCESS);
    int kept = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int round = 1; round <= kRounds; ++round) {
            String app = String(L"app") + String(std::to_wstring(p * 100 + round).c_str());
            kept += notifications.GetBadgeNumber(app) == round ? 1 : 0;
        }
    }
    EXPECT_EQ(kept, kProcesses * kRounds);
}
