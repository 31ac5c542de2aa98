// The brand settings fetch end to end: a connect with no valid brand settings asks the relay's
// directory for them (2, 33) with the device's brand, and the values of the answer (2, 34) reach
// the engine's settings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "provisioning_fixture.h"

namespace yx::test {
namespace {

// A text as the relay's control takes a wire string: UTF-16LE in hex.
nlohmann::json wireText(const std::string& ascii)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : ascii)
        hex += std::string{kHex[c >> 4], kHex[c & 15], '0', '0'};
    return {{"t", "str"}, {"v", hex}};
}

nlohmann::json brandRecord(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    nlohmann::json names = nlohmann::json::array(), values = nlohmann::json::array();
    for (const auto& [name, value] : pairs) {
        names.push_back(wireText(name));
        values.push_back(wireText(value));
    }
    return {{"t", "imap"},
            {"v",
             {nlohmann::json::array({0, {{"t", "list"}, {"v", names}}}),
              nlohmann::json::array({1, {{"t", "list"}, {"v", values}}})}}};
}

class BrandOnRelay : public RelayRegistration {
protected:
    bool brandUpdateRequired()
    {
        bool required = true;
        ui([&] {
            const YxObject value = context->getConfig()->getValue(Yx_CFG_BRAND_UPDATE_REQUIRED);
            required = !value.equals(YxBoolean(false));
        });
        return required;
    }
    bool disconnectsWhileRoaming()
    {
        bool roam = false;
        ui([&] {
            roam = context->getGlobalSettingValue(YxClientContext::kSettingDisconnectWhileRoaming, 0, nullptr, nullptr)
                       .equals(YxBoolean(true));
        });
        return roam;
    }
};

TEST_F(BrandOnRelay, AConnectWithoutValidSettingsFetchesAndAppliesThem)
{
    ASSERT_TRUE(relay
                    .require({{"op", "directory"},
                              {"brand", brandRecord({{"client.push_always_on_roam", "0"},
                                                     {"client.inactivity_timeout", "300"}})}})
                    .has_value());
    ASSERT_TRUE(brandUpdateRequired());
    ui([&] {
        YxIntArrayMap profile(context->getConfig()->getValue(Yx_CFG_DEV_PROF));
        profile.put(5, YxString(u"brand-a"));
        context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
    });
    const std::size_t since = relay.eventCount();
    connect();
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    const auto asked = awaitRelay({{"kind", "directory"}, {"command", 33}}, since);
    ASSERT_TRUE(asked.has_value()) << relay.events(since).dump();
    const auto sent = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 2}, {"command", 33}}, 100, since);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ((*sent)["record"],
              (nlohmann::json{{"t", "imap"}, {"v", {nlohmann::json::array({5, wireText("brand-a")})}}}))
        << "the profile's brand goes with it";
    ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 2}, {"command", 34}}, since).has_value());
    waitUntil([&] { return !brandUpdateRequired(); });
    EXPECT_FALSE(brandUpdateRequired());
    EXPECT_TRUE(disconnectsWhileRoaming()) << "push_always_on_roam \"0\" from the relay";
}

// A directory that refuses the fetch (NACK 28) marks the settings valid: no fetch at every
// connect; nothing is applied.
TEST_F(BrandOnRelay, ARefusedFetchMarksTheSettingsValid)
{
    ASSERT_TRUE(relay.require({{"op", "directory"}, {"mode", "nack"}, {"error", 28}}).has_value());
    const std::size_t since = relay.eventCount();
    connect();
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    ASSERT_TRUE(awaitRelay({{"kind", "directory"}, {"command", 33}}, since).has_value());
    waitUntil([&] { return !brandUpdateRequired(); });
    EXPECT_FALSE(brandUpdateRequired());
    EXPECT_FALSE(disconnectsWhileRoaming());
}

}  // namespace
}  // namespace yx::test
