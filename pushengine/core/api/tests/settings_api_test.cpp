// The settings API: the push properties on the connection profiles, the sync-window limits
// with their pruning, batches (committed at their last entry, taken back whole when one entry
// fails), defaults of the common resources and the server-owned working days. The stores are
// judged in cfg.bin and settings.bin.
#include <gtest/gtest.h>

#include "kwd/host/write_faults.h"

#include <functional>

#include "api_fixture.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/device_api.h"
#include "yx/api/settings_api.h"

namespace yx::test {
namespace {

constexpr uint16_t kMailService = 256;
constexpr uint16_t kCalendarService = 257;
constexpr unsigned long kMaxAge = 1;

YxDateTime at(int hour, int minute)
{
    YxDateTime time(int64_t{0});
    time.setDate(2002, 1, 1, hour, minute, 0, 0);
    return time;
}

// Home 08:00 to 18:00 on weekdays, 10:00 to 16:00 at weekends, always on in the window.
YxConnectionProfile workingHome()
{
    YxConnectionProfile home(YxIntArrayMap{});
    home.setDayStartTime(true, at(8, 0), false);
    home.setDayStopTime(true, at(18, 0), false);
    home.setDayStartTime(false, at(10, 0), false);
    home.setDayStopTime(false, at(16, 0), false);
    for (const bool weekday : {true, false})
        for (const bool offPeak : {true, false})
            home.setMode(weekday, offPeak, offPeak ? Yx_CONNECTION_MODE_PERIODIC : Yx_CONNECTION_MODE_ALWAYS_ON, false);
    return home;
}

class Settings : public ApiTest {
protected:
    YxResult set(uint8_t account, uint16_t service, unsigned long key, const YxObject& value, bool commit = true)
    {
        YxResult r = 0;
        ui([&] { r = YxSettingsSetValue(context.get(), account, service, key, value, commit); });
        return r;
    }
    YxObject get(uint8_t account, uint16_t service, unsigned long key)
    {
        YxObject value;
        ui([&] { EXPECT_EQ(YxSettingsGetValue(context.get(), account, service, key, value), yx::kOk); });
        return value;
    }
    void storeGlobalHome(const YxConnectionProfile& home)
    {
        ui([&] { ASSERT_EQ(YxAccountSetGlobalConnectionProfile(context.get(), home, false, true, false), yx::kOk); });
    }
    std::vector<std::string> fourModes(const std::string& profile)
    {
        return judged("/Home/cfg.bin", {modePath(profile, true, false), modePath(profile, true, true),
                                        modePath(profile, false, false), modePath(profile, false, true)});
    }
};

TEST_F(Settings, AWindowStartGoesIntoHomeAndRoamingUnlessHomeIsForced)
{
    EXPECT_EQ(set(0, 0, 3, YxInteger(510)), yx::kOk);
    EXPECT_EQ(
        judged("/Home/cfg.bin", {timePath("glb_conn_prof", true, true), timePath("glb_conn_prof_roaming", true, true)}),
        (std::vector<std::string>{"08:30", "08:30"}));
    EXPECT_EQ(judgedOne("/Home/settings.bin", "external/global/3"), "510") << "and kept as client information";
    EXPECT_EQ(YxInteger(get(0, 0, 3)).getValue(), 510);

    YxConnectionProfile forced = workingHome();
    forced.setDayStopTime(true, at(17, 0), true);
    storeGlobalHome(forced);
    EXPECT_EQ(set(0, 0, 4, YxInteger(19 * 60)), yx::kOk);
    EXPECT_EQ(judged("/Home/cfg.bin",
                     {timePath("glb_conn_prof", true, false), timePath("glb_conn_prof_roaming", true, false)}),
              (std::vector<std::string>{"17:00", "null"}))
        << "a forced time is the operator's";

    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    EXPECT_EQ(set(id, 0, 5, YxInteger(9 * 60 + 15)), yx::kOk);
    EXPECT_EQ(judged("/Home/cfg.bin",
                     {timePath(accountEntry(id, 16), false, true), timePath(accountEntry(id, 17), false, true)}),
              (std::vector<std::string>{"09:15", "09:15"}));
}

TEST_F(Settings, WindowMinutesOutsideTheDayAreRefusedAndChangeNothing)
{
    storeGlobalHome(workingHome());
    const auto before = judged("/Home/cfg.bin", {timePath("glb_conn_prof", true, true), "glb_conn_prof_roaming"});
    for (const YxObject& bad : {YxObject(YxInteger(5000)), YxObject(YxInteger(-1)), YxObject(YxInteger(1440)),
                                YxObject(YxString(u"08:30"))}) {
        EXPECT_EQ(set(0, 0, 3, bad), yx::kInvalidParameter) << toJson(bad);
        ui([&] {
            YxIntArrayMap properties;
            properties.put(6, bad);
            EXPECT_EQ(YxSettingsSetPushProperties(context.get(), 0, properties), yx::kInvalidParameter);
        });
    }
    EXPECT_EQ(judged("/Home/cfg.bin", {timePath("glb_conn_prof", true, true), "glb_conn_prof_roaming"}), before);
    EXPECT_EQ(judgedOne("/Home/settings.bin", "external/global/3"), "null");
    EXPECT_EQ(set(0, 0, 3, YxInteger(1439)), yx::kOk) << "the last minute of the day";
}

TEST_F(Settings, NoPushWhileRoamingCopiesHomeOnDemandForTheEngineAndEveryAccount)
{
    storeGlobalHome(workingHome());
    YxClientAccountImpl* first = account();
    YxClientAccountImpl* second = account();
    YxConnectionProfile own = workingHome();
    own.setDayStartTime(true, at(6, 45), false);
    ui([&] { YxAccountSetConnectionProfile(second, Yx_CFG_ACCOUNT_CONN_PROF, own, false, false); });
    EXPECT_EQ(get(0, 0, 2).getType(), YX_TYPE_BOOLEAN);

    EXPECT_EQ(set(0, 0, 2, YxBoolean(true)), yx::kOk);
    EXPECT_EQ(fourModes("glb_conn_prof_roaming"), (std::vector<std::string>(4, "1")));
    EXPECT_EQ(judgedOne("/Home/cfg.bin", timePath("glb_conn_prof_roaming", true, true)), "08:00");
    for (YxClientAccountImpl* each : {first, second}) {
        const std::string roaming = accountEntry(each->getAccountId(), 17);
        EXPECT_EQ(fourModes(roaming), (std::vector<std::string>(4, "1")));
        EXPECT_EQ(judgedOne("/Home/cfg.bin", timePath(roaming, true, true)), each == second ? "06:45" : "08:00")
            << "each account's own home times";
    }
    EXPECT_TRUE(YxBoolean(get(0, 0, 2)).getValue());

    EXPECT_EQ(set(0, 0, 2, YxBoolean(false)), yx::kOk);
    EXPECT_EQ(fourModes("glb_conn_prof_roaming"), (std::vector<std::string>{"3", "2", "3", "2"}))
        << "push while roaming: the home modes";
    EXPECT_FALSE(YxBoolean(get(0, 0, 2)).getValue());
}

TEST_F(Settings, PushPropertiesApplyTimesFirstAndTouchOnlyAccountsThatDiffer)
{
    storeGlobalHome(workingHome());
    YxClientAccountImpl* already = account();
    YxClientAccountImpl* differs = account();
    ui([&] {
        YxConnectionProfile roaming = workingHome();
        roaming.setDayStartTime(true, at(5, 0), false);
        for (const bool weekday : {true, false})
            for (const bool offPeak : {true, false})
                roaming.setMode(weekday, offPeak, Yx_CONNECTION_MODE_ON_DEMAND, false);
        YxAccountSetConnectionProfile(already, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING, roaming, false, false);
        YxAccountSetConnectionProfile(differs, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING, workingHome(), false, false);
        YxIntArrayMap properties;
        properties.put(2, YxBoolean(true));
        properties.put(3, YxInteger(7 * 60));
        properties.put(99, YxInteger(1));
        EXPECT_EQ(YxSettingsSetPushProperties(context.get(), 0, properties), yx::kOk);
    });
    EXPECT_EQ(
        judged("/Home/cfg.bin", {timePath("glb_conn_prof", true, true), timePath("glb_conn_prof_roaming", true, true)}),
        (std::vector<std::string>{"07:00", "07:00"}))
        << "the time is applied before the roaming profile copies home";
    EXPECT_EQ(fourModes("glb_conn_prof_roaming"), (std::vector<std::string>(4, "1")));
    EXPECT_EQ(judgedOne("/Home/cfg.bin", timePath(accountEntry(already->getAccountId(), 17), true, true)), "05:00")
        << "an account without push while roaming already is left alone";
    const std::string roaming = accountEntry(differs->getAccountId(), 17);
    EXPECT_EQ(fourModes(roaming), (std::vector<std::string>(4, "1")));
    EXPECT_EQ(judgedOne("/Home/cfg.bin", timePath(roaming, true, true)), "08:00") << "its own home's times";
    ui([&] { EXPECT_EQ(YxSettingsSetPushProperties(context.get(), 0, YxIntArrayMap()), yx::kOk); });
}

TEST_F(Settings, AForcedRoamingModeKeepsTheRoamingProfile)
{
    storeGlobalHome(workingHome());
    ui([&] {
        YxConnectionProfile roaming(YxIntArrayMap{});
        roaming.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, true);
        ASSERT_EQ(YxAccountSetGlobalConnectionProfile(context.get(), roaming, true, true, false), yx::kOk);
    });
    EXPECT_EQ(set(0, 0, 2, YxBoolean(true)), yx::kOk);
    EXPECT_EQ(judgedOne("/Home/cfg.bin", modePath("glb_conn_prof_roaming", true, false)), "3");
}

TEST_F(Settings, SyncWindowsAreBoundedAndANarrowerOnePrunes)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    YxClientSyncService* mail = activate(owner, kMail);
    YxClientSyncService* calendar = activate(owner, kCalendar);
    ASSERT_NE(mail, nullptr);
    ASSERT_NE(calendar, nullptr);
    auto prunes = [&](YxClientSyncService* service) {
        int32_t n = 0;
        ui([&] { n = service->getPruneRequestCount(); });
        return n;
    };
    struct Row {
        uint16_t service;
        int32_t days;
        YxResult result;
        bool prunes;
    };
    for (const Row& row :
         {Row{kMailService, 121, yx::kInvalidParameter, false}, Row{kMailService, -1, yx::kInvalidParameter, false},
          Row{kMailService, 30, yx::kOk, true}, Row{kMailService, 14, yx::kOk, true},
          Row{kMailService, 60, yx::kOk, false}, Row{kMailService, 120, yx::kOk, false},
          Row{kCalendarService, 181, yx::kInvalidParameter, false}, Row{kCalendarService, 180, yx::kOk, true},
          Row{kCalendarService, 90, yx::kOk, true}}) {
        YxClientSyncService* service = row.service == kMailService ? mail : calendar;
        const int32_t before = prunes(service);
        EXPECT_EQ(set(id, row.service, kMaxAge, YxInteger(row.days)), row.result) << row.service << " " << row.days;
        EXPECT_EQ(prunes(service), before + (row.prunes ? 1 : 0)) << row.service << " " << row.days;
        if (row.result == yx::kOk) {
            EXPECT_EQ(YxInteger(get(id, row.service, kMaxAge)).getValue(), row.days);
        }
    }
    ui([&] { EXPECT_EQ(mail->getRequestedPruneDelay(), 20000); });
    EXPECT_EQ(YxInteger(get(id, kMailService, kMaxAge)).getValue(), 120) << "refused values were not written";
    const int32_t before = prunes(calendar);
    EXPECT_EQ(set(id, kCalendarService, 3, YxInteger(10)), yx::kOk) << "the window's end has no limit";
    EXPECT_EQ(prunes(calendar), before + 1);
}

TEST_F(Settings, AFailingMediatorCommitIsReported)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    ui([&] { context->scheduleAnswer = yx::kFailed; });
    EXPECT_TRUE(yx::failed(set(id, kMailService, 2, YxInteger(3)))) << "its sending could not be arranged";
    ui([&] { context->scheduleAnswer = yx::kOk; });
    EXPECT_EQ(set(id, kMailService, 2, YxInteger(3), false), yx::kOk) << "without commit nothing else can fail";
}

TEST_F(Settings, ABatchIsCommittedAtItsLastEntry)
{
    struct DiskAtEachChange : YxClientSettingsObserver {
        explicit DiskAtEachChange(std::function<std::vector<std::string>()> read) : onDisk(std::move(read)) {}
        void settingsChanged(unsigned char, const YxObject&, const YxObject&) override { disk.push_back(onDisk()); }
        std::function<std::vector<std::string>()> onDisk;
        std::vector<std::vector<std::string>> disk;
    } diskObserver([this] { return judged("/Home/settings.bin", {"external/global/65537", "external/global/65538"}); });
    ui([&] { context->getSettings()->addSettingsObserver(&diskObserver, 0); });
    ui([&] {
        YxIntArrayMap values;
        values.put(0x10001, YxInteger(1));
        values.put(0x10002, YxInteger(2));
        values.put(0x10003, YxInteger(3));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), 0, 0, values, true), yx::kOk);
    });
    ui([&] { context->getSettings()->removeSettingsObserver(&diskObserver); });
    ASSERT_EQ(diskObserver.disk.size(), 3u);
    EXPECT_EQ(diskObserver.disk[2], (std::vector<std::string>{"null", "null"}))
        << "the first two were not committed on their own";
    EXPECT_EQ(judged("/Home/settings.bin", {"external/global/65537", "external/global/65538", "external/global/65539"}),
              (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Settings, AFailedBatchTakesBackWhatItWrote)
{
    ui([&] {
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), YxInteger(0x10001), YxInteger(7), true), yx::kOk);
        YxIntArrayMap values;
        values.put(0x10001, YxInteger(1));
        values.put(0x10002, YxInteger(2));
        values.put(3, YxInteger(5000));
        values.put(0x10003, YxInteger(3));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), 0, 0, values, true), yx::kInvalidParameter);
        EXPECT_EQ(YxSettingsCommitClientInfo(context.get()), yx::kOk) << "a later commit of anything else";
    });
    EXPECT_EQ(judged("/Home/settings.bin", {"external/global/65537", "external/global/65538", "external/global/65539"}),
              (std::vector<std::string>{"7", "null", "null"}));
    YxObject value = get(0, 0, 0x10001);
    EXPECT_EQ(YxInteger(value).getValue(), 7) << "in memory too";
}

// A write failing at any step of a committed batch: the batch is either whole in the file or,
// reported failed, absent from it, even after a later commit of anything else.
TEST_F(Settings, ABatchFailingAtAnyWriteStepLeavesNothingBehind)
{
    const std::vector<std::string> paths{"external/global/65537", "external/global/65538", "external/global/65539"};
    bool faulted = true;
    for (long step = 1; faulted; ++step) {
        SCOPED_TRACE("write step " + std::to_string(step) + " fails");
        YxResult result = yx::kOk;
        ui([&] {
            for (int32_t key = 0x10001; key <= 0x10003; ++key)
                ASSERT_EQ(YxSettingsSetClientInfo(context.get(), YxInteger(key), YxObject(), true), yx::kOk);
            YxIntArrayMap values;
            values.put(0x10001, YxInteger(1));
            values.put(0x10002, YxInteger(2));
            values.put(0x10003, YxInteger(3));
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            result = YxSettingsSetAllValues(context.get(), 0, 0, values, true);
            faulted = Kwd::Host::WriteFaults::Steps() >= step;
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(YxSettingsCommitClientInfo(context.get()), yx::kOk) << "a later commit of anything else";
        });
        EXPECT_EQ(yx::failed(result), faulted);
        const std::vector<std::string> none{"null", "null", "null"}, whole{"1", "2", "3"};
        EXPECT_EQ(judged("/Home/settings.bin", paths), faulted ? none : whole);
    }
}

TEST_F(Settings, AFailedBatchPutsThePushWindowBack)
{
    YxClientAccountImpl* owner = account();
    const std::string ownRoaming = accountEntry(owner->getAccountId(), 17);
    const std::vector<std::string> paths{"glb_conn_prof", "glb_conn_prof_roaming", ownRoaming, "external/global/3",
                                         "external/global/2"};
    const auto before = judged("/Home/cfg.bin", {paths[0], paths[1], paths[2]});
    ui([&] {
        YxIntArrayMap values;
        values.put(3, YxInteger(510));
        values.put(2, YxBoolean(true));
        values.put(4, YxInteger(5000));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), 0, 0, values, true), yx::kInvalidParameter);
        EXPECT_EQ(YxSettingsCommitClientInfo(context.get()), yx::kOk);
    });
    EXPECT_EQ(judged("/Home/cfg.bin", {paths[0], paths[1], paths[2]}), before)
        << "no profile keeps the window start or the roaming copy";
    EXPECT_EQ(judged("/Home/settings.bin", {paths[3], paths[4]}), (std::vector<std::string>{"null", "null"}));
    EXPECT_TRUE(get(0, 0, 3).isNull());
}

TEST_F(Settings, AFailedAccountBatchDropsItsQueuedValues)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    ASSERT_NE(activate(owner, kMail), nullptr);
    ui([&] {
        YxIntArrayMap values;
        values.put(2, YxInteger(9));
        values.put(kMaxAge, YxInteger(500));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), id, kMailService, values, false), yx::kInvalidParameter);
        // Anything committed later must not carry the batch's first value along.
        EXPECT_EQ(YxSettingsSetValue(context.get(), id, kMailService, 5, YxInteger(1), true), yx::kOk);
    });
    EXPECT_TRUE(get(id, kMailService, 2).isNull());
    EXPECT_EQ(YxInteger(get(id, kMailService, 5)).getValue(), 1);
}

// A value queued before a failed batch stays queued: the next commit carries it, not the
// batch's own value for the same key.
TEST_F(Settings, AFailedAccountBatchKeepsWhatWasQueuedBeforeIt)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    ASSERT_NE(activate(owner, kMail), nullptr);
    ui([&] {
        EXPECT_EQ(YxSettingsSetValue(context.get(), id, kMailService, 2, YxInteger(4), false), yx::kOk);
        YxIntArrayMap values;
        values.put(2, YxInteger(9));
        values.put(kMaxAge, YxInteger(500));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), id, kMailService, values, false), yx::kInvalidParameter);
        EXPECT_EQ(YxSettingsSetValue(context.get(), id, kMailService, 5, YxInteger(1), true), yx::kOk);
    });
    ASSERT_EQ(get(id, kMailService, 2).getType(), YX_TYPE_INTEGER);
    EXPECT_EQ(YxInteger(get(id, kMailService, 2)).getValue(), 4);
    EXPECT_EQ(YxInteger(get(id, kMailService, 5)).getValue(), 1);
}

TEST_F(Settings, TheClientsOwnKeysGoWhereTheyLive)
{
    EXPECT_EQ(set(0, 0, 18, YxBoolean(false)), yx::kOk);
    EXPECT_EQ(set(0, 0, 18, YxBoolean(true)), yx::kOk);
    EXPECT_EQ(set(0, 0, 21, YxInteger(90)), yx::kOk);
    EXPECT_EQ(judged("/Home/cfg.bin", {"smart_power_mgmt", "trigger_sync_delay"}),
              (std::vector<std::string>{"true", "90"}));
    EXPECT_TRUE(YxBoolean(get(0, 0, 18)).getValue());
    EXPECT_EQ(YxInteger(get(0, 0, 21)).getValue(), 90);
    ui([&] { manager().enableTriggers(); });
    EXPECT_TRUE(YxBoolean(get(0, 0, 22)).getValue());
    EXPECT_EQ(set(0, 0, 21, YxString(u"90")), yx::kInvalidParameter);
    EXPECT_EQ(set(0, 0, 9, YxBoolean(true)), yx::kOk) << "any other key is a global setting";
    bool value = false;
    bool forced = true;
    bool isDefault = true;
    ui([&] { EXPECT_EQ(context->getPasswordProtection(value, forced, isDefault), yx::kOk); });
    EXPECT_TRUE(value);
    EXPECT_FALSE(forced);
}

TEST_F(Settings, AnAccountThatIsNotThereIsNotFound)
{
    EXPECT_EQ(set(42, kMailService, kMaxAge, YxInteger(3)), yx::kNotFound);
    EXPECT_EQ(set(42, 0, 3, YxInteger(480)), yx::kNotFound);
    EXPECT_TRUE(get(42, kMailService, kMaxAge).isNull());
    EXPECT_TRUE(get(42, 0, 2).isNull());
    ui([&] {
        YxIntArrayMap properties;
        properties.put(3, YxInteger(480));
        EXPECT_EQ(YxSettingsSetPushProperties(context.get(), 42, properties), yx::kNotFound);
    });
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "glb_conn_prof"), "null");
}

struct Resources : YxClientCommonResources {
    YxObject getDefaultSettingValue(uint8_t, uint16_t service, const YxLong& key) override
    {
        if (service == 0 && key.getValue() == 4)
            return at(17, 0);
        if (service == 0 && key.getValue() == 14)
            return YxShort(3);
        return YxObject();
    }
};

TEST_F(Settings, AWindowDefaultIsReportedAsItsHour)
{
    Resources resources;
    ui([&] { ctx().commonResources = &resources; });
    YxSettingsObject result;
    ui([&] { EXPECT_EQ(YxSettingsGet(context.get(), 0, 0, 4, result), yx::kOk); });
    ui([&] {
        EXPECT_EQ(result.getInt(YxSettingsObject::kKeyKey, -1), 4);
        EXPECT_EQ(result.get(YxSettingsObject::kDefaultKey).getType(), YX_TYPE_INTEGER);
        EXPECT_EQ(result.getInt(YxSettingsObject::kDefaultKey, -1), 17);
        EXPECT_EQ(result.getInt(YxSettingsObject::kFlagsKey, -1), 0);
        EXPECT_TRUE(result.get(YxSettingsObject::kValueKey).isNull()) << "no window stored";
    });
    YxSettingsObject level;
    ui([&] {
        EXPECT_EQ(YxSettingsGet(context.get(), 0, 0, 14, level), yx::kOk);
        EXPECT_EQ(level.get(YxSettingsObject::kValueKey).getType(), YX_TYPE_SHORT) << "a client value's default";
        YxClientSetPasswordProtection(context.get(), true, true);
        YxSettingsObject flags;
        EXPECT_EQ(YxSettingsGet(context.get(), 0, 0, 9, flags), yx::kOk);
        EXPECT_EQ(flags.getInt(YxSettingsObject::kFlagsKey, -1), YxSettingsObject::kDefaultFlag);
        EXPECT_FALSE(flags.containsKey(YxSettingsObject::kDefaultKey));
        ctx().commonResources = nullptr;
    });
}

// What a failed batch puts back is what was stored, not what a read reports: a resource
// default must not become a stored value.
TEST_F(Settings, AFailedBatchStoresNoDefaultItOnlyRead)
{
    Resources resources;
    ui([&] {
        ctx().commonResources = &resources;
        YxIntArrayMap values;
        values.put(14, YxShort(5));
        values.put(3, YxInteger(5000));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), 0, 0, values, true), yx::kInvalidParameter);
        ctx().commonResources = nullptr;
    });
    EXPECT_EQ(judgedOne("/Home/settings.bin", "external/global/14"), "null") << "the level was never stored";
}

// A default the batch overwrote comes back as a default: a later default may replace it again.
TEST_F(Settings, AFailedBatchPutsBackADefaultAsADefault)
{
    ui([&] {
        YxClientSetPasswordProtection(context.get(), true, true);
        YxIntArrayMap values;
        values.put(9, YxBoolean(false));
        values.put(3, YxInteger(5000));
        EXPECT_EQ(YxSettingsSetAllValues(context.get(), 0, 0, values, true), yx::kInvalidParameter);
        bool value = false, forced = true, isDefault = false;
        EXPECT_EQ(YxClientGetPasswordProtection(context.get(), value, forced, isDefault), yx::kOk);
        EXPECT_TRUE(value);
        EXPECT_FALSE(forced);
        EXPECT_TRUE(isDefault);
    });
}

TEST_F(Settings, WorkingDaysTheServerForcedAreRefused)
{
    YxClientAccountImpl* owner = account(u"EE");
    ui([&] {
        auto* global = owner->getSettingsMediator()->getGlobalSettingsMediator();
        EXPECT_EQ(global->setValue(0, 7, YxShort(62), true, false, false), yx::kOk);
        EXPECT_EQ(global->commit(), yx::kOk);
    });
    const std::string before = judgedOne("/Home/cfg.bin", "weekedays_array/0");
    EXPECT_EQ(set(0, 0, 7, YxShort(31)), yx::api::kSettingForcedByServer);
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "weekedays_array/0"), before);
    YxSettingsObject reported;
    ui([&] { EXPECT_EQ(YxSettingsGet(context.get(), owner->getAccountId(), 0, 7, reported), yx::kOk); });
    ui([&] {
        EXPECT_EQ(reported.getInt(YxSettingsObject::kFlagsKey, -1), YxSettingsObject::kForcedFlag);
        EXPECT_EQ(reported.getShort(YxSettingsObject::kValueKey, -1), 62) << "the server's value";
    });
}

TEST_F(Settings, WorkingDaysReachTheConfigurationAndTheServersAccount)
{
    YxClientAccountImpl* plain = account();
    YxClientAccountImpl* owner = account(u"ee");
    EXPECT_EQ(set(0, 0, 7, YxShort(31)), yx::kOk);
    EXPECT_EQ(judgedOne("/Home/cfg.bin", "weekedays_array/0"), "31");
    ui([&] {
        EXPECT_EQ(
            YxShort(owner->getSettingsMediator()->getGlobalSettingsMediator()->getLatestValue(0, 7, nullptr, nullptr))
                .getValue(),
            31);
        EXPECT_TRUE(
            plain->getSettingsMediator()->getGlobalSettingsMediator()->getLatestValue(0, 7, nullptr, nullptr).isNull())
            << "only the server's account hears of it";
    });
    EXPECT_EQ(YxShort(get(0, 0, 7)).getValue(), 31);
}

// The client's own values, each write failing at every step in turn: a write reported done is
// in the file.
TEST_F(Settings, AClientValueReportedWrittenIsInTheFile)
{
    struct Row {
        const char* name;
        unsigned long key;
        YxObject before, after;
        const char* file;
        const char* path;
        const char* stored;  // the judge's text of `after`
    } rows[] = {
        {"working days", 7, YxShort(62), YxShort(31), "/Home/cfg.bin", "weekedays_array/0", "31"},
        {"low power push off", 18, YxBoolean(false), YxBoolean(true), "/Home/cfg.bin", "smart_power_mgmt", "true"},
        {"a global setting", 14, YxShort(3), YxShort(5), "/Home/settings.bin", "external/global/14", "5"},
    };
    for (const Row& row : rows) {
        bool faulted = true;
        for (long step = 1; faulted; ++step) {
            SCOPED_TRACE(std::string(row.name) + ", write step " + std::to_string(step) + " fails");
            ASSERT_EQ(set(0, 0, row.key, row.before), yx::kOk);
            YxResult result = yx::kOk;
            ui([&] {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                result = YxSettingsSetValue(context.get(), 0, 0, row.key, row.after, true);
                faulted = Kwd::Host::WriteFaults::Steps() >= step;
                Kwd::Host::WriteFaults::Reset();
            });
            if (!yx::failed(result)) {
                EXPECT_EQ(judgedOne(row.file, row.path), row.stored) << "reported written";
            }
        }
    }
}

// A window start written for the client and for an account, alone or as push properties, each
// write failing in turn: a write reported done has the time in both profiles.
TEST_F(Settings, AWindowTimeReportedWrittenIsInBothProfiles)
{
    const uint8_t id = account()->getAccountId();
    struct Row {
        uint8_t account;
        std::string home, roaming;
        bool viaProperties;
    } rows[] = {
        {0, "glb_conn_prof", "glb_conn_prof_roaming", false},
        {id, accountEntry(id, 16), accountEntry(id, 17), false},
        {0, "glb_conn_prof", "glb_conn_prof_roaming", true},
        {id, accountEntry(id, 16), accountEntry(id, 17), true},
    };
    for (const Row& row : rows) {
        bool faulted = true;
        for (long step = 1; faulted; ++step) {
            SCOPED_TRACE(std::string(row.viaProperties ? "push properties" : "one value") + ", account " +
                         std::to_string(row.account) + ", write step " + std::to_string(step) + " fails");
            ASSERT_EQ(set(row.account, 0, 3, YxInteger(8 * 60)), yx::kOk);
            YxResult result = yx::kOk;
            ui([&] {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                if (row.viaProperties) {
                    YxIntArrayMap properties;
                    properties.put(3, YxInteger(510));
                    result = YxSettingsSetPushProperties(context.get(), row.account, properties);
                } else {
                    result = YxSettingsSetValue(context.get(), row.account, 0, 3, YxInteger(510), true);
                }
                faulted = Kwd::Host::WriteFaults::Steps() >= step;
                Kwd::Host::WriteFaults::Reset();
            });
            if (!yx::failed(result)) {
                EXPECT_EQ(judged("/Home/cfg.bin", {timePath(row.home, true, true), timePath(row.roaming, true, true)}),
                          (std::vector<std::string>{"08:30", "08:30"}));
            }
        }
    }
}

// No push while roaming for the client, each write failing in turn: a write reported done is in
// the global roaming profile, in every account's and in the client information.
TEST_F(Settings, NoRoamingPushReportedWrittenIsInEveryRoamingProfile)
{
    storeGlobalHome(workingHome());
    const std::string own = accountEntry(account()->getAccountId(), 17);
    const std::vector<std::string> modes{modePath("glb_conn_prof_roaming", true, false),
                                         modePath("glb_conn_prof_roaming", false, true), modePath(own, true, false),
                                         modePath(own, false, true)};
    bool faulted = true;
    for (long step = 1; faulted; ++step) {
        SCOPED_TRACE("write step " + std::to_string(step) + " fails");
        ASSERT_EQ(set(0, 0, 2, YxBoolean(false)), yx::kOk);
        YxResult result = yx::kOk;
        ui([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            result = YxSettingsSetValue(context.get(), 0, 0, 2, YxBoolean(true), true);
            faulted = Kwd::Host::WriteFaults::Steps() >= step;
            Kwd::Host::WriteFaults::Reset();
        });
        if (yx::failed(result))
            continue;
        EXPECT_EQ(judged("/Home/cfg.bin", modes), std::vector<std::string>(4, "1")) << "on demand everywhere";
        EXPECT_EQ(judgedOne("/Home/settings.bin", "external/global/2"), "true");
    }
}

}  // namespace
}  // namespace yx::test
