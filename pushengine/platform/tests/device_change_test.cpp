// The start-up's SIM and locale check against the stored device profile, and the timer
// entries' descriptions.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "yx/accounts/client_task_processor.h"
#include "yx/platform/device_change.h"

using namespace yx::platform;

namespace {

YxString text(const char16_t* value) { return value ? YxString(value) : YxString(YxObject()); }

TEST(DeviceChange, ASimSwapOrLocaleChangeAgainstTheStoredProfile)
{
    struct Case {
        const char* why;
        const char16_t* recordedImsi;  // null: the key is absent
        const char16_t* recordedLocale;
        const char16_t* imsi;
        const char16_t* locale;
        bool changed;
    } const cases[] = {
        {"same SIM and locale", u"262011234", u"en_US", u"262011234", u"en_US", false},
        {"another SIM", u"262011234", u"en_US", u"262019999", u"en_US", true},
        {"letter case only", u"262ab", u"en_US", u"262AB", u"EN_us", false},
        {"another locale", u"262011234", u"en_US", u"262011234", u"de_DE", true},
        {"both changed", u"1", u"en_US", u"2", u"de_DE", true},
        {"nothing recorded", nullptr, nullptr, u"262019999", u"de_DE", false},
        {"no SIM now", u"262011234", nullptr, nullptr, u"de_DE", false},
        {"locale recorded, SIM not", nullptr, u"en_US", u"262019999", u"fr_FR", true},
    };
    for (const Case& c : cases) {
        YxIntArrayMap profile;
        if (c.recordedImsi)
            profile.put(kProfileImsiKey, YxString(c.recordedImsi));
        if (c.recordedLocale)
            profile.put(kProfileLocaleKey, YxString(c.recordedLocale));
        EXPECT_EQ(detectSimSwapOrLocaleChange(profile, text(c.imsi), text(c.locale)), c.changed) << c.why;
    }
}

TEST(DeviceChange, NoStoredProfileIsNoChange)
{
    EXPECT_FALSE(detectSimSwapOrLocaleChange(YxIntArrayMap(YxObject()), YxString(u"1"), YxString(u"en_US")));
}

TEST(DeviceChange, ARecordedValueOfAnotherTypeIsNoRecord)
{
    YxIntArrayMap profile;
    profile.putInt(kProfileImsiKey, 262);
    EXPECT_FALSE(detectSimSwapOrLocaleChange(profile, YxString(u"263"), YxString(YxObject())));
}

class Owner : public YxClientTaskProcessor {
public:
    ~Owner() override { releaseAllTasks(); }
    uint32_t getNextTaskId() override { return 4711; }
    void processTask(YxClientTask*) override {}
    YxAccountsContext* getContext() override { return nullptr; }
    const YxAccountsContext* getContext() const override { return nullptr; }
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}
};

TEST(DeviceChange, ATimerEntryNamesItsTaskWithTheWholeAddress)
{
    Owner owner;
    YxClientTask task(&owner, 200, Yx_TASK_PROC_STYLE_ASYNC);
    const YxString description = timerEntryDescription(task);
    std::string narrow;
    for (uint32_t i = 0; i < description.length(); ++i)
        narrow += static_cast<char>(description.c_str()[i]);
    char address[32];
    std::snprintf(address, sizeof address, "%jx", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(&task)));
    EXPECT_EQ(narrow, "task:0x" + std::string(address) + " type:200 id:4711 " + YxClientTask::getTaskTypeStr(200));
}

}  // namespace
