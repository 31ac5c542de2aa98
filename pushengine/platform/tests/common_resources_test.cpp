// The defaults of settings never set, over a resource file on kwdhost's device and the
// testers' debug and site files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_client_common_resources.h"
#include "yx/port/qxv_debug_config.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

class Defaults : public PortTest, public YxCommonClientResourceSource {
protected:
    Defaults() : PortTest("[storage]\nHome=200000\n[device]\nlocale=en_US\n")
    {
        YxQXVDebugConfig::destroyDebugConfig();
        fs::create_directories(hostPath("/Home/res"));
    }
    ~Defaults() override { YxQXVDebugConfig::destroyDebugConfig(); }

    YxResourceManager* getResourceManager() override { return manager_.get(); }

    // The language file's [common_strings] section.
    void configure(const std::string& lines)
    {
        putHostBytes("/Home/res/strings-en_US.lan", "[common_strings]\n" + lines);
        manager_.reset(YxResourceManager::createResourceManager(YxString(u"/Home/res")));
        ASSERT_EQ(manager_->initialize(), yx::kOk);
    }

    YxObject value(uint16_t service, int64_t key)
    {
        return resources_->getDefaultSettingValue(0, service, YxLong(key));
    }
    std::string text(uint16_t service, int64_t key)
    {
        const YxObject v = value(service, key);
        EXPECT_EQ(v.getType(), YX_TYPE_STRING);
        return narrow(YxString(v));
    }
    std::vector<std::string> texts(uint16_t service, int64_t key)
    {
        const YxObjectList list(value(service, key));
        EXPECT_EQ(list.getType(), YX_TYPE_LIST);
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.getSize(); ++i)
            out.push_back(narrow(YxString(list.getAt(i))));
        return out;
    }

    std::unique_ptr<YxResourceManager> manager_;
    std::unique_ptr<YxCommonClientCommonResources> resources_{
        YxCommonClientCommonResources::newClientCommonResources(this)};
};

std::string hhmm(const YxObject& v)
{
    const YxDateTime t(v);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", t.getYear(), t.getMonth(), t.getDay(), t.getHour(),
                  t.getMinute());
    return out;
}

TEST_F(Defaults, WithoutAConfigurationEveryKeyHasItsBuiltInDefault)
{
    EXPECT_TRUE(YxBoolean(value(0, 1)).getValue());
    EXPECT_TRUE(YxBoolean(value(0, 2)).getValue()) << "roaming push on: always-on-roam is off here";
    EXPECT_EQ(hhmm(value(0, 3)), "2002-01-01 07:00");
    EXPECT_EQ(hhmm(value(0, 4)), "2002-01-01 21:00");
    EXPECT_EQ(YxShort(value(0, 7)).getValue(), 62);
    EXPECT_EQ(YxShort(value(0, 14)).getValue(), 4);
    EXPECT_TRUE(YxBoolean(value(0, 18)).getValue());
    EXPECT_EQ(YxInteger(value(0, 20)).getValue(), 60);
    EXPECT_FALSE(YxBoolean(value(0, 25)).getValue());
    EXPECT_EQ(text(0, 26), "");
    EXPECT_TRUE(YxBoolean(value(0, 0x10000028)).getValue());
    EXPECT_FALSE(YxBoolean(value(0, 0x10000029)).getValue());
    EXPECT_EQ(YxInteger(value(256, 1)).getValue(), 7);
    EXPECT_EQ(YxInteger(value(256, 2)).getValue(), 5);
    EXPECT_EQ(texts(256, 12), std::vector<std::string>{});
    EXPECT_EQ(YxInteger(value(257, 1)).getValue(), 14);
    EXPECT_EQ(YxInteger(value(258, 1)).getValue(), 20);
}

TEST_F(Defaults, TheConfigurationShapesTheDefaults)
{
    configure(
        "push.default.always_on_roam=1\npush.default.weekday_start=6\nsettings.push_working_days=127\n"
        "settings.default_log_level=7\nsettings.emails_from_past_days=3\nsettings.mail.signature=Sent by me\n"
        "settings.email_add_signature=1\nsettings.global_service_discovery_lookup_url=http://gsd.test/p\n");
    EXPECT_FALSE(YxBoolean(value(0, 2)).getValue());
    EXPECT_EQ(hhmm(value(0, 3)), "2002-01-01 06:00");
    EXPECT_EQ(YxShort(value(0, 7)).getValue(), 127);
    EXPECT_EQ(YxShort(value(0, 14)).getValue(), 7);
    EXPECT_EQ(YxInteger(value(256, 1)).getValue(), 3);
    EXPECT_EQ(text(256, 6), "Sent by me");
    EXPECT_TRUE(YxBoolean(value(256, 7)).getValue());
    EXPECT_EQ(text(0, 26), "http://gsd.test/p");
}

TEST_F(Defaults, KeysAndServicesWithoutADefaultAreNull)
{
    struct Case {
        uint16_t service;
        int64_t key;
    } const cases[] = {{259, 1}, {0, 9}, {0, 0x10000002}, {256, 3}, {257, 3}, {258, 3}, {0, int64_t{1} << 32 | 1}};
    for (const Case& c : cases)
        EXPECT_TRUE(value(c.service, c.key).isNull()) << c.service << "/" << c.key;
}

TEST_F(Defaults, ThisPlatformsCapabilitiesComeFirst)
{
    EXPECT_EQ(YxInteger(value(257, 6)).getValue(), 2);
    EXPECT_TRUE(YxBoolean(value(257, 7)).getValue());
    EXPECT_EQ(texts(257, 9), std::vector<std::string>{"folders"});
    EXPECT_EQ(texts(258, 6),
              (std::vector<std::string>{"image/jpeg", "image/gif", "image/png", "image/bmp", "image/vnd.wap.wbmp"}));
    EXPECT_TRUE(YxBoolean(value(258, 8)).getValue());
    EXPECT_EQ(texts(258, 10), std::vector<std::string>{"sync_categories"});
    EXPECT_EQ(YxInteger(value(257, 1)).getValue(), 14) << "the rest stays common";
}

TEST_F(Defaults, EachAnswerIsTheCallersOwn)
{
    YxObjectList first(value(258, 6));
    first.clear();
    EXPECT_EQ(texts(258, 6).size(), 5u);
}

// 25 (lookup on) and 26 (its URL): the debug file, else the site file, else the resources.
TEST_F(Defaults, TheServiceDirectoryLookupFromTheDebugOrSiteFile)
{
    struct Case {
        const char* why;
        const char* debug;  // null: no file
        const char* site;
        bool enabled;
        const char* url;
    } const cases[] = {
        {"neither file", nullptr, nullptr, false, "http://res.test/gsd"},
        {"debug file", "[relay]\ngsd_enabled=true\ngsd_url=http://dbg.test/g\n", "gsd_url=http://site.test/g\n", true,
         "http://dbg.test/g"},
        {"debug file turns it off", "[relay]\ngsd_enabled=0\n", "gsd_url=http://site.test/g\n", false,
         "http://site.test/g"},
        {"site file", nullptr, "gsd_url=http://site.test/g\nrelay_name=r.test\n", true, "http://site.test/g"},
        {"a named relay alone", nullptr, "relay_name=r.test\n", false, ""},
        {"a debug file without the keys", "[general]\nmemory_check=1\n", nullptr, false, "http://res.test/gsd"},
    };
    configure("settings.global_service_discovery_lookup_url=http://res.test/gsd\n");
    for (const Case& c : cases) {
        YxQXVDebugConfig::destroyDebugConfig();
        fs::remove(hostPath("/Home/yxdebug.ini"));
        fs::remove(hostPath("/Home/Druvan.cfg"));
        if (c.debug)
            putHostBytes("/Home/yxdebug.ini", c.debug);
        if (c.site)
            putHostBytes("/Home/Druvan.cfg", c.site);
        EXPECT_EQ(YxBoolean(value(0, 25)).getValue(), c.enabled) << c.why;
        EXPECT_EQ(text(0, 26), c.url) << c.why;
    }
}

}  // namespace
