// The adapter "Settings" over real sockets, judged by the IPC client, beside real accounts:
// keys checked before anything is read, the three groups SetValues writes, the time zones,
// the account check of every value command, names and push synchronisation.
#include <set>
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "yx/api/settings_api.h"
#include "yx/base/timezone.h"

namespace yx::test::settings {

constexpr long long kInvalidParameter = 0xC0010002;

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }
json integer(long long v) { return num("int", v); }

class SettingsAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    json call(const std::string& cmd, const std::vector<json>& args = {})
    {
        return ask(conn, "Settings." + cmd, list(args));
    }
    // The text without the " [Err = ...]" that formatted errors append.
    static std::string description(const json& answer)
    {
        const std::string text = resultOf(answer).value("desc", "");
        return text.substr(0, text.find(" [Err = "));
    }
    // What the engine itself reads of a setting.
    YxObject stored(uint8_t account, uint16_t content, uint32_t key)
    {
        YxObject value;
        ui([&] { EXPECT_EQ(YxSettingsGetValue(context.get(), account, content, key, value), yx::kOk); });
        return value;
    }
    // 0 or 1; -1 while unset.
    int storedFlag(uint32_t key)
    {
        const YxObject value = stored(0, 0, key);
        return value.getType() == YX_TYPE_BOOLEAN ? YxBoolean(value).getValue() : -1;
    }
    // -1 while unset.
    int32_t storedMinutes(uint32_t key)
    {
        const YxObject value = stored(0, 0, key);
        return value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : -1;
    }
    int conn = 0;
};

// Key 1 is a plain global setting; 3 and 4 (the weekday push window) are push properties.
constexpr long long kPushHomeNetwork = 1, kWeekdaysStart = 3, kWeekdaysStop = 4;

TEST_F(SettingsAdapter, EveryKeyOfAGroupReadMustBeAnInteger)
{
    for (const char* cmd : {"GetValues", "GetSettings"}) {
        SCOPED_TRACE(cmd);
        const json answer = call(cmd, {shortOf(0), shortOf(0), list({integer(1), str("2")})});
        EXPECT_EQ(code(answer), 101);
        EXPECT_EQ(result(answer), kInvalidParameter);
        EXPECT_EQ(description(answer), "key 1 is not an integer type") << "its place in the list, from 0";
        EXPECT_TRUE(answer["data"].is_null() || answer["data"].value("t", "") == "null") << "nothing part-way";
    }
    const json values = call("GetValues", {shortOf(0), shortOf(0), list({integer(kPushHomeNetwork)})});
    EXPECT_EQ(code(values), 0);
    EXPECT_FALSE(valueAt(values["data"], kPushHomeNetwork).is_null());
    const json settings = call("GetSettings", {shortOf(0), shortOf(0), list({integer(kPushHomeNetwork)})});
    const json record = valueAt(settings["data"], kPushHomeNetwork);
    EXPECT_EQ(valueAt(record, YxSettingsObject::kKeyKey), integer(kPushHomeNetwork));
    EXPECT_FALSE(valueAt(record, YxSettingsObject::kFlagsKey).is_null());
}

// The plain group goes key by key; the push properties in one call, which checks them all
// before it changes any: so a refused stop time leaves the start time beside it unwritten,
// while the plain key before them is written.
TEST_F(SettingsAdapter, ValuesSplitIntoPlainKeysAndOneCallForThePushProperties)
{
    ASSERT_EQ(code(call("SetValues", {shortOf(0), shortOf(0),
                                      intMap({{kPushHomeNetwork, boolean(true)},
                                              {kWeekdaysStart, integer(480)},
                                              {kWeekdaysStop, integer(1080)}})})),
              0);
    EXPECT_EQ(storedFlag(kPushHomeNetwork), 1);
    EXPECT_EQ(storedMinutes(kWeekdaysStart), 480);
    EXPECT_EQ(storedMinutes(kWeekdaysStop), 1080);
    const json read =
        call("GetValues", {shortOf(0), shortOf(0), list({integer(kWeekdaysStart), integer(kWeekdaysStop)})});
    EXPECT_EQ(valueAt(read["data"], kWeekdaysStart), integer(480));
    EXPECT_EQ(valueAt(read["data"], kWeekdaysStop), integer(1080));

    const json refused = call("SetValues", {shortOf(0), shortOf(0),
                                            intMap({{kWeekdaysStart, integer(600)},
                                                    {kPushHomeNetwork, boolean(false)},
                                                    {kWeekdaysStop, integer(24 * 60)}})});
    EXPECT_EQ(code(refused), 100);
    EXPECT_EQ(result(refused), kInvalidParameter);
    EXPECT_EQ(description(refused), "failed to set push properties");
    EXPECT_EQ(storedFlag(kPushHomeNetwork), 0) << "the plain key went first";
    EXPECT_EQ(storedMinutes(kWeekdaysStart), 480) << "the push properties went together or not at all";
}

TEST_F(SettingsAdapter, APlainKeyRefusedIsNamedAndTheServicesKeysAreNeverPushProperties)
{
    const uint8_t id = addAccount(true, 3);
    constexpr long long kMailAge = 1;
    const json refused = call("SetValues", {shortOf(id), shortOf(kMailService), intMap({{kMailAge, integer(500)}})});
    EXPECT_EQ(code(refused), 100);
    EXPECT_EQ(result(refused), kInvalidParameter);
    EXPECT_EQ(description(refused), "failed to set setting for key 1");

    ASSERT_EQ(code(call("SetValues", {shortOf(id), shortOf(kMailService),
                                      intMap({{kWeekdaysStart, integer(7)}, {kWeekdaysStop, integer(9)}})})),
              0);
    EXPECT_EQ(YxInteger(stored(id, kMailService, kWeekdaysStart)).getValue(), 7);
    EXPECT_EQ(YxInteger(stored(id, kMailService, kWeekdaysStop)).getValue(), 9);
    EXPECT_NE(storedMinutes(kWeekdaysStart), 7) << "the engine's push window is not the service's key";
}

TEST_F(SettingsAdapter, AnAccountThatDoesNotExistIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_EQ(code(call("SetValue", {shortOf(0), shortOf(0), integer(kPushHomeNetwork), boolean(true)})), 0);
    const bool before = true;
    struct Row {
        std::string cmd;
        std::vector<json> args;
    };
    const Row rows[] = {
        {"SetValue", {shortOf(7), shortOf(0), integer(kPushHomeNetwork), boolean(!before)}},
        {"SetValues", {shortOf(7), shortOf(0), intMap({{kPushHomeNetwork, boolean(!before)}})}},
        {"GetValue", {shortOf(7), shortOf(0), integer(kPushHomeNetwork)}},
        {"GetValues", {shortOf(7), shortOf(0), list({integer(kPushHomeNetwork)})}},
        {"GetSetting", {shortOf(7), shortOf(0), integer(kPushHomeNetwork)}},
        {"GetSettings", {shortOf(7), shortOf(0), list({str("not a key")})}},
        {"SetPushSyncEnabled", {shortOf(7), boolean(false)}},
        {"GetPushSyncEnabled", {shortOf(7)}},
        {"SetAccountInfo", {shortOf(7), str("Work")}},
        {"SetAccountInfo", {shortOf(0), str("Work")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cmd);
        const json answer = call(row.cmd, row.args);
        EXPECT_EQ(code(answer), 302);
        EXPECT_EQ(result(answer), kNotFound);
        EXPECT_EQ(description(answer), "no such account");
    }
    EXPECT_EQ(storedFlag(kPushHomeNetwork), 1);

    ASSERT_EQ(code(call("SetValue", {shortOf(0), shortOf(0), integer(kPushHomeNetwork), boolean(!before)})), 0);
    EXPECT_EQ(storedFlag(kPushHomeNetwork), 0);
    EXPECT_EQ(call("GetValue", {shortOf(0), shortOf(0), integer(kPushHomeNetwork)})["data"], boolean(!before));
}

TEST_F(SettingsAdapter, TimeZonesAreListedEastFirstWithoutTheTablesLast)
{
    const json listed = call("GetTimeZones", {null()})["data"].value("v", json::array());
    ASSERT_EQ(listed.size(), 85u);
    std::set<long long> indices;
    int previousBias = -100000;
    for (const json& entry : listed) {
        const long long index = valueAt(entry, 0x10702D).value("v", -1LL);
        indices.insert(index);
        const int bias = YxTimeZone(static_cast<int32_t>(index)).getTimeZoneInformation().bias;
        EXPECT_LE(previousBias, bias) << "index " << index;
        previousBias = bias;
        EXPECT_EQ(valueAt(entry, 0x10702E), str(YxTimeZone::getTimeZoneName(static_cast<int32_t>(index))));
        EXPECT_TRUE(valueAt(entry, 0x10702F).is_null()) << "zones only when asked";
    }
    EXPECT_EQ(indices.size(), 85u);
    EXPECT_EQ(*indices.rbegin(), 84);
    const json withZones = call("GetTimeZones", {boolean(true)})["data"].value("v", json::array());
    ASSERT_EQ(withZones.size(), 85u);
    EXPECT_FALSE(valueAt(withZones[0], 0x10702F).is_null());

    EXPECT_EQ(code(call("GetTimeZone", {integer(85)})), 0) << "the last zone, asked for alone";
    EXPECT_EQ(code(call("GetTimeZone", {null()})), 0) << "the device's own";
    for (long long refused : {86LL, -1LL, 0x7FFFFFFFLL}) {
        SCOPED_TRACE(refused);
        const json answer = call("GetTimeZone", {integer(refused)});
        EXPECT_EQ(code(answer), 101);
        EXPECT_EQ(result(answer), kInvalidParameter);
        EXPECT_EQ(description(answer), "invalid index");
    }
}

TEST_F(SettingsAdapter, TheLogLevelAnswersWhatItWasAndNamesAndPushFollowTheAccount)
{
    const json first = call("SetLogLevel", {integer(0x105), integer(4096)});
    ASSERT_EQ(code(first), 0);
    const json now = call("GetLogLevel")["data"];
    EXPECT_EQ(valueAt(now, 0x107866), integer(5)) << "only the low byte of a level counts";
    const json second = call("SetLogLevel", {integer(2), integer(4096)});
    EXPECT_EQ(valueAt(second["data"], 0x107866), integer(5)) << "the level before";
    EXPECT_EQ(valueAt(second["data"], 0x107867), valueAt(now, 0x107867));

    const uint8_t id = addAccount(false, 3);
    ASSERT_EQ(code(call("SetAccountInfo", {shortOf(id), str("Work")})), 0);
    std::string name;
    ui([&] { name = utf8(accountOf(id)->getAccountDisplayName()); });
    EXPECT_EQ(name, "Work");

    EXPECT_EQ(code(call("SetPushSyncEnabled", {shortOf(0), boolean(false)})), 0);
    EXPECT_EQ(call("GetPushSyncEnabled", {null()})["data"], boolean(false));
    EXPECT_EQ(code(call("SetPushSyncEnabled", {null(), null()})), 0) << "no flag: enabled, for every account";
    EXPECT_EQ(call("GetPushSyncEnabled", {shortOf(0)})["data"], boolean(true));
}

}  // namespace yx::test::settings
