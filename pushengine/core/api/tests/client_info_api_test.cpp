// The device API's client information, device profile, upgrade interval and the phone's
// services: what an unknown account or service writes (nothing), and the interval's
// saturation.
#include <gtest/gtest.h>

#include "api_fixture.h"
#include "yx/api/client_info_api.h"

namespace yx::test {
namespace {

constexpr int32_t kInfoKey = 0x10005;

class ClientInfo : public ApiTest {};

TEST_F(ClientInfo, AnUnknownAccountOrServiceWritesNothing)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    ui([&] {
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), 99, YxInteger(kInfoKey), YxInteger(1), true), yx::kNotFound);
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), id, 0x155, YxInteger(kInfoKey), YxInteger(1), true),
                  yx::kNotFound)
            << "a service the account does not have";
        EXPECT_TRUE(YxSettingsGetClientInfo(context.get(), 99, YxInteger(kInfoKey)).isNull());
    });
    EXPECT_EQ(judged("/Home/settings.bin", {"external/99", "external/" + std::to_string(id) + "/341"}),
              (std::vector<std::string>{"null", "null"}));
    ui([&] {
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), id, YxInteger(kInfoKey), YxInteger(5), true), yx::kOk);
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), YxLong(0, kInfoKey), YxInteger(6), true), yx::kOk)
            << "a long key names the same setting as an integer one";
        EXPECT_EQ(YxInteger(YxSettingsGetClientInfo(context.get(), YxInteger(kInfoKey))).getValue(), 6);
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), YxString(u"key"), YxInteger(6), true), yx::kInvalidParameter);
    });
    EXPECT_EQ(judged("/Home/settings.bin", {"external/" + std::to_string(id) + "/" + std::to_string(kInfoKey),
                                            "external/global/" + std::to_string(kInfoKey)}),
              (std::vector<std::string>{"5", "6"}));
}

TEST_F(ClientInfo, WithoutASettingsStoreWritesFailAndReadsAreNull)
{
    ui([&] {
        context->uninitialize();
        context->storeAnswers[1] = StoreAnswer::kNoStore;
        context->initialize();
        if (context->getSettings())
            GTEST_SKIP() << "this platform always has a settings store";
        EXPECT_EQ(YxSettingsSetClientInfo(context.get(), YxInteger(kInfoKey), YxInteger(1), true), yx::kFailed);
        EXPECT_EQ(YxSettingsCommitClientInfo(context.get()), yx::kFailed);
        EXPECT_TRUE(YxSettingsGetClientInfo(context.get(), YxInteger(kInfoKey)).isNull());
    });
}

TEST_F(ClientInfo, TheUpgradeIntervalSaturatesInsteadOfWrapping)
{
    struct Row {
        unsigned long minutes;
        uint32_t millis;
    };
    for (const Row& row : {Row{60, 3600000}, Row{0, 3600000}, Row{71582, 4294920000u}, Row{71583, UINT32_MAX},
                           Row{0xFFFFFFFFul, UINT32_MAX}}) {
        ui([&] {
            YxSetUpgradeCheckInterval(context.get(), row.minutes);
            EXPECT_EQ(context->getUpgradeCheckInterval(), row.millis) << row.minutes;
        });
    }
}

TEST_F(ClientInfo, ANewDeviceProfileIsStoredAndMarkedToBeSent)
{
    ui([&] {
        context->getConfig()->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(false));
        YxTransportProfile profile(yx::profile::kDevice, YxString(u"Vorn"), YxString(u"2.0"),
                                   YxTransportProfile::getAllCodecs());
        EXPECT_EQ(YxSetDeviceProfileInfo(context.get(), profile), yx::kOk);
        EXPECT_FALSE(YxGetDeviceProfileInfo(context.get()).isNull());
    });
    EXPECT_EQ(judged("/Home/cfg.bin", {"dev_prof", "glb_prof_pend"})[1], "true");
}

TEST_F(ClientInfo, ThePhonesServicesAnswerAsTheDeviceDoes)
{
    ui([&] {
        EXPECT_FALSE(YxInvokeSystemSrvcMakeVoiceCall(context.get(), L"+4930123")) << "the device refuses";
        EXPECT_TRUE(YxInvokeSystemSrvcSendSMS(context.get(), L"+4930123"));
        EXPECT_TRUE(YxInvokeSystemSrvcShowURLInBrowser(context.get(), L"http://example.test/"));
        EXPECT_TRUE(YxInvokeSystemSrvcOpenFileInViewer(context.get(), L"/Home/a.txt"));
        EXPECT_EQ(YxInvokeSystemSrvcSetFastDormancyEnabled(context.get(), true), yx::kUnsupported);
        EXPECT_FALSE(YxHaveTimeZone(context.get()));
    });
}

}  // namespace
}  // namespace yx::test
