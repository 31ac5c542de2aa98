// The server's brand overrides in the updated settings file, and what the start-up makes of
// the resource configuration: milliseconds, the relay endpoint, the default push windows.
#include <filesystem>
#include <memory>
#include <string>

#include "port_fixture.h"
#include "yx/platform/brand_settings.h"
#include "yx/platform/connection_defaults.h"
#include "yx/platform/qxv_client_upgrade_handler.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
namespace fs = std::filesystem;
namespace config = yx::config;
using namespace yx::platform;

namespace {

class Configuration : public PortTest {
protected:
    Configuration() : PortTest("[storage]\nHome=200000\n[device]\nlocale=en_US\n")
    {
        fs::create_directories(hostPath("/Home/res"));
        fs::create_directories(hostPath("/Home/a0"));
    }
    YxResourceManager& configure(const std::string& lines)
    {
        putHostBytes("/Home/res/strings-en_US.lan", "[common_strings]\n" + lines);
        manager.reset(YxResourceManager::createResourceManager(YxString(u"/Home/res")));
        EXPECT_EQ(manager->initialize(), yx::kOk);
        return *manager;
    }
    std::string resource(const char* key)
    {
        const char16_t* text = manager->getString("common_strings", key);
        return text ? narrow(YxString(text)) : "<none>";
    }
    std::unique_ptr<YxResourceManager> manager;
};

TEST_F(Configuration, RawBrandKeysMapOnlyInTheirOwnLetterCase)
{
    struct Case {
        const char16_t* raw;
        const char* resource;
    } const cases[] = {
        {u"client.inactivity_timeout", "settings.inactivity_timeout"},
        {u"client.msisdn_revalidation_sim", "general.msisdn_validation_revalidation_sim"},
        {u"system.msisdn_validation_phonenumber", "general.validation_phonenumber"},
        {u"client.fetch_msisdn_from_sim", "general.fetch_msisdn_from_sim"},
        {u"Client.Inactivity_Timeout", "Client.Inactivity_Timeout"},
        {u"settings.keepalive_interval", "settings.keepalive_interval"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(mapRawBrandNameToResourceKey(YxString(c.raw))), c.resource) << c.resource;
}

TEST_F(Configuration, TheUpdatedSettingsFileOverridesBeforeAnyRead)
{
    YxResourceManager& r = configure("settings.inactivity_timeout=180\ngeneral.support_email=a@res.test\n");
    putHostBytes("/Home/a0/updated_settings.ini",
                 "[updated settings]\nclient.inactivity_timeout=60\nsystem.support_email=b@srv.test\nown.key=7\n");
    EXPECT_EQ(loadInstanceBrandSettings(r, YxString(u"/Home/a0/updated_settings.ini")), yx::kOk);
    EXPECT_EQ(resource("settings.inactivity_timeout"), "60");
    EXPECT_EQ(resource("general.support_email"), "b@srv.test");
    EXPECT_EQ(resource("own.key"), "7");
    EXPECT_EQ(resourceMillis(r, config::kInactivityTimeout), 60000u);
}

TEST_F(Configuration, AMissingUpdatedSettingsFileChangesNothing)
{
    YxResourceManager& r = configure("settings.inactivity_timeout=180\n");
    EXPECT_EQ(loadInstanceBrandSettings(r, YxString(u"/Home/a0/updated_settings.ini")), yx::kOk);
    EXPECT_EQ(resource("settings.inactivity_timeout"), "180");
}

// Seconds and ports out of range keep the default instead of wrapping.
TEST_F(Configuration, SecondsAndPortsOutOfRangeKeepTheirDefault)
{
    struct Case {
        const char* value;
        uint32_t keepaliveMillis;
        uint16_t port;
    } const cases[] = {
        {"300", 300000, 300},
        {"0", 0, 7735},
        {"-1", 300000, 7735},
        {"5000000", 300000, 7735},
        {"2147483", 2147483000u, 7735},
        {"2147484", 300000, 7735},
        {"65535", 65535000, 65535},
        {"65536", 65536000, 7735},
        {"4294967597", 300000, 7735},  // 2^32 + 301: no wrap into a small value
        {"99999999999999999999", 300000, 7735},
        {"none", 300000, 7735},
    };
    for (const Case& c : cases) {
        YxResourceManager& r =
            configure(std::string("settings.keepalive_interval=") + c.value + "\ngeneral.relay_port=" + c.value + "\n");
        EXPECT_EQ(resourceMillis(r, config::kKeepaliveInterval), c.keepaliveMillis) << c.value;
        EXPECT_EQ(resourcePort(r, config::kRelayPort), c.port) << c.value;
    }
}

TEST_F(Configuration, TheKeepAliveDefaultsInMilliseconds)
{
    YxResourceManager& r = configure("");
    EXPECT_EQ(resourceMillis(r, config::kKeepaliveInterval), 300000u);
    EXPECT_EQ(resourceMillis(r, config::kKeepaliveIntervalMin), 60000u);
    EXPECT_EQ(resourceMillis(r, config::kKeepaliveIntervalMax), 900000u);
    EXPECT_EQ(resourceMillis(r, config::kKeepaliveIntervalStep), 120000u);
    EXPECT_EQ(resourceMillis(r, config::kKeepaliveTimeout), 120000u);
    EXPECT_EQ(resourceMillis(r, config::kInactivityTimeout), 180000u);
}

TEST_F(Configuration, TheRelayEndpointWhenNoneIsStored)
{
    YxResourceManager& r = configure("general.relay_host=relay.res.test\n");
    struct Case {
        const char* why;
        YxString host;
        uint16_t port;
        const char* wantHost;
        uint16_t wantPort;
    } const cases[] = {
        {"none stored", YxString(YxObject()), 0, "relay.res.test", 7735},
        {"an empty host", YxString(u""), 9000, "relay.res.test", 7735},
        {"a stored host keeps its port", YxString(u"mine.test"), 9000, "mine.test", 9000},
    };
    for (const Case& c : cases) {
        const RelayEndpoint e = chooseRelayEndpoint(r, c.host, c.port);
        EXPECT_EQ(narrow(e.host), c.wantHost) << c.why;
        EXPECT_EQ(e.port, c.wantPort) << c.why;
    }
}

std::string window(const YxConnectionProfile& p, bool weekday)
{
    const YxDateTime start = p.getDayStartTime(weekday, nullptr), stop = p.getDayStopTime(weekday, nullptr);
    char out[64];
    std::snprintf(out, sizeof out, "%02d:%02d-%02d:%02d in %d/%ld out %d/%ld", start.getHour(), start.getMinute(),
                  stop.getHour(), stop.getMinute(), int{p.getMode(weekday, false, nullptr)},
                  p.getFrequencySecs(weekday, false, nullptr), int{p.getMode(weekday, true, nullptr)},
                  p.getFrequencySecs(weekday, true, nullptr));
    return out;
}

TEST_F(Configuration, TheDefaultPushWindows)
{
    struct Case {
        const char* lines;
        const char* homeWeekday;
        const char* homeWeekend;
        const char* roamWeekday;
        const char* roamWeekend;
    } const cases[] = {
        {"", "07:00-21:00 in 3/900 out 1/1800", "07:00-21:00 in 1/900 out 1/1800", "07:00-21:00 in 3/900 out 1/1800",
         "07:00-21:00 in 3/900 out 1/1800"},
        {"push.default.always_on_home=0\npush.default.always_on_roam=0\npush.default.weekday_start=8\n"
         "push.default.weekend_stop=18\n",
         "08:00-21:00 in 1/900 out 1/1800", "07:00-18:00 in 1/900 out 1/1800", "08:00-21:00 in 1/900 out 1/1800",
         "07:00-18:00 in 1/900 out 1/1800"},
    };
    for (const Case& c : cases) {
        YxResourceManager& r = configure(c.lines);
        const YxConnectionProfile home = defaultHomeProfile(r);
        const YxConnectionProfile roaming = defaultRoamingProfile(r, home);
        EXPECT_EQ(window(home, true), c.homeWeekday) << c.lines;
        EXPECT_EQ(window(home, false), c.homeWeekend) << c.lines;
        EXPECT_EQ(window(roaming, true), c.roamWeekday) << c.lines;
        EXPECT_EQ(window(roaming, false), c.roamWeekend) << c.lines;
    }
}

TEST_F(Configuration, TheRoamingProfileIsACopyOfAStoredHomeProfile)
{
    YxResourceManager& r = configure("");
    YxConnectionProfile stored = defaultHomeProfile(r);
    stored.setMode(true, false, Yx_CONNECTION_MODE_PERIODIC, false);
    stored.setFrequencySecs(true, false, 600, false);
    const YxConnectionProfile roaming = defaultRoamingProfile(r, stored);
    EXPECT_EQ(window(roaming, true), "07:00-21:00 in 3/600 out 1/1800");
    EXPECT_EQ(window(stored, true), "07:00-21:00 in 2/600 out 1/1800") << "the home profile is untouched";
}

// Whether every value of both windows is stored: a mode read back from a key that is missing
// would answer on demand, so the modes are looked up in the maps themselves.
bool holdsEveryValue(const YxConnectionProfile& p)
{
    using Keys = YxConnectionProfile;
    for (const bool weekday : {true, false}) {
        if (p.getDayStartTime(weekday, nullptr).isNull() || p.getDayStopTime(weekday, nullptr).isNull())
            return false;
        const YxIntArrayMap day = p.getIntArrayMap(weekday ? Keys::kWeekdayKey : Keys::kWeekendKey);
        for (const bool offPeak : {false, true}) {
            const YxIntArrayMap period = day.isNull()
                                             ? YxIntArrayMap(YxObject())
                                             : day.getIntArrayMap(offPeak ? Keys::kOffPeakKey : Keys::kInWindowKey);
            if (period.isNull() || period.get(Keys::kModeKey).getType() != YX_TYPE_INTEGER ||
                p.getFrequencySecs(weekday, offPeak, nullptr) < 0)
                return false;
        }
    }
    return true;
}

// With one allocation refused alone, or every one from it on, a default profile is whole or
// none: one stored with a value missing is kept by every later start as the user's.
TEST_F(Configuration, ADefaultPushProfileShortOfMemoryIsWholeOrNone)
{
    YxResourceManager& r = configure("");
    for (const bool alone : {true, false})
        for (int64_t step = 0;; ++step) {
            const std::string why = "allocation " + std::to_string(step) + (alone ? " alone" : " and on");
            yx::testing::resetAllocationCount();
            alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
            const YxConnectionProfile home = defaultHomeProfile(r);
            const YxConnectionProfile roaming =
                home.isNull() ? YxConnectionProfile(YxObject()) : defaultRoamingProfile(r, home);
            const bool refused = yx::testing::allocationCount() > step;
            yx::testing::allowAllocations();
            if (!home.isNull()) {
                EXPECT_TRUE(holdsEveryValue(home)) << "home, " << why;
            }
            if (!roaming.isNull()) {
                EXPECT_TRUE(holdsEveryValue(roaming)) << "roaming, " << why;
            }
            if (!refused)
                break;
        }
}

std::string version(const YxUpgradeVersion& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.buildHigh) + "." + std::to_string(v.buildLow) + "." +
           std::to_string(v.branch);
}

TEST_F(Configuration, TheVersionTheUpgradeCheckSends)
{
    struct Case {
        const char* lines;
        const char* binary;
        const char* brand;
        const char* brandId;
    } const cases[] = {
        {"", "1.0.0.0", "1.0.0.0", "default"},
        {"general.binary_version_major=3\ngeneral.binary_version_build_high=2\ngeneral.binary_version_build_low=17\n"
         "general.binary_version_branch=5\ngeneral.brand_version_major=9\ngeneral.brand_id=acme\n",
         "3.2.17.5", "9.0.0.0", "acme"},
    };
    for (const Case& c : cases) {
        YxResourceManager& r = configure(c.lines);
        const std::unique_ptr<YxCheckUpdateAvailabilityRequest> request(newPlatformVersionRequest(r));
        ASSERT_NE(request, nullptr);
        YxUpgradeVersion binary, brand;
        request->getBinaryVersion(&binary);
        request->getBrandVersion(&brand);
        EXPECT_EQ(version(binary), c.binary) << c.lines;
        EXPECT_EQ(version(brand), c.brand) << c.lines;
        EXPECT_EQ(narrow(request->getString(yx::upgrade::kPlatformId)), "nuvra");
        EXPECT_EQ(narrow(request->getString(yx::upgrade::kProvisioningId)), c.brandId);
        EXPECT_EQ(narrow(request->getString(yx::upgrade::kLocale)), "en_US");
    }
}

}  // namespace
