#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "kwd/social/lifelogger.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Social;

TEST(Lifelogger, SwitchesStayAcrossLoggersAndEachChangeIsLogged)
{
    kwdhost::Host host;
    const LifeLogType types[] = {LIFELOG_TYPE_APP_INSTALLATION, LIFELOG_TYPE_APP_USAGE, LIFELOG_TYPE_WEB_BROWSING,
                                 LIFELOG_TYPE_WEB_SEARCH};
    {
        Lifelogger logger;
        ASSERT_EQ(logger.Construct(), E_SUCCESS);
        for (LifeLogType type : types) {
            EXPECT_FALSE(logger.IsLoggingEnabled(type)) << type;
        }
        EXPECT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_APP_USAGE, true), E_SUCCESS);
        EXPECT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_WEB_SEARCH, true), E_SUCCESS);
        EXPECT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_WEB_SEARCH, false), E_SUCCESS);
        EXPECT_EQ(logger.SetLoggingEnabled(static_cast<LifeLogType>(9), true), E_INVALID_ARG);
        EXPECT_FALSE(logger.IsLoggingEnabled(static_cast<LifeLogType>(9)));
    }
    Lifelogger later;
    std::vector<bool> enabled;
    for (LifeLogType type : types) {
        enabled.push_back(later.IsLoggingEnabled(type));
    }
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(host.DeviceLog("lifelog"),
              (std::vector<std::string>{"switch\tapp-usage\ton", "switch\tweb-search\ton", "switch\tweb-search\toff"}));
}

TEST(Lifelogger, ASwitchWriteFailingAtAnyStepKeepsTheOldSwitchAndLogsNothing)
{
    kwdhost::Host host;
    Lifelogger logger;
    ASSERT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_WEB_BROWSING, true), E_SUCCESS);
    const std::vector<std::string> before = host.DeviceLog("lifelog");
    Host::WriteFaults::Reset();
    ASSERT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_WEB_BROWSING, true), E_SUCCESS);
    long steps = Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        EXPECT_EQ(logger.SetLoggingEnabled(LIFELOG_TYPE_WEB_BROWSING, false), E_STORAGE_FULL);
        Host::WriteFaults::FailAt(0);
        EXPECT_TRUE(logger.IsLoggingEnabled(LIFELOG_TYPE_WEB_BROWSING));
    }
    std::vector<std::string> after = before;
    after.push_back("switch\tweb-browsing\ton");
    EXPECT_EQ(host.DeviceLog("lifelog"), after);
}

TEST(Lifelogger, MusicEntriesLandWithEveryField)
{
    kwdhost::Host host;
    Lifelogger logger;
    Base::String genre(L"Jazz");
    EXPECT_EQ(logger.WriteMusicLog(L"/Media/Sounds/a.mp3", L"Tune", 61, 30, L"Ann", L"Best"), E_SUCCESS);
    EXPECT_EQ(logger.WriteMusicLog(L"", L"Stream", 200, 0, L"", L"", &genre), E_SUCCESS);
    EXPECT_EQ(logger.WriteMusicLog(L"/x.mp3", L"Bad", -1, 0, L"", L""), E_INVALID_ARG);
    EXPECT_EQ(logger.WriteMusicLog(L"/x.mp3", L"Bad", 1, -5, L"", L""), E_INVALID_ARG);
    EXPECT_EQ(host.DeviceLog("lifelog"),
              (std::vector<std::string>{"music\t/Media/Sounds/a.mp3\tTune\t61\t30\tAnn\tBest\t\t",
                                        "music\t\tStream\t200\t0\t\t\tJazz\t"}));
}
