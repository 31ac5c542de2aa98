// This platform's context on kwdhost's device with its own device profile, relay choice,
// debug settings, task delays, roaming switch and SMS port; and the cut of the relay's
// wake-up text out of an SMS.
#include <string>
#include <vector>

#include "kwd/host/messaging.h"
#include "kwd/host/write_faults.h"
#include "log_lines.h"
#include "platform_context_fixture.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "kwd/social/addressbook.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/platform/sms_trigger_text.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/transport/transport_profile.h"

using namespace yx::test;

namespace {

// The context as the engine runs it, but for the info file and a data folder of the test's.
class PhoneContext : public YxQXVClientPlatformContext {
public:
    PhoneContext() : YxQXVClientPlatformContext(nullptr) {}
    ~PhoneContext() override
    {
        uninitialize();
        releaseAllTasks();
    }
    YxString getRootDataFilePath() override { return YxString(u"/Home/yx/"); }
    YxResult createInfoFile(YxClientTask*) override { return yx::kOk; }
    using YxQXVClientPlatformContext::createDefaultDeviceProfile;
    // An engine account made by the test, released with the context's own.
    YxClientAccountImpl* openAccount(const char16_t* email)
    {
        const uint8_t id = getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(email), 7);
        auto* account = new YxClientAccountImpl(this, id);
        accounts_.add(account);
        account->record().setAccountBrandId(YxString(u"acme-brand"));
        return account;
    }
};

constexpr char kPhone[] =
    "[storage]\nHome=400000\n[device]\nlocale=en_US\n[sim]\nmcc=262\nmnc=1\nimsi=262011234567\n"
    "[system]\nModelName=QR-M2300\nPlatformVersion=2.1\n[telephony]\nimei=356938035643809\n"
    "[loopback]\n4005=0\n4006=0\n4050=0\n";
constexpr char kStrings[] =
    "[common_strings]\ngeneral.relay_host=relay.res.test\n"
    "general.binary_version=3.1.0.7\npush.trigger_port=4010\npush.qxv.enable_trigger=1\n";

class PhoneContextRows : public ContextOnDevice<PhoneContext> {
protected:
    explicit PhoneContextRows(const std::string& more = "") : ContextOnDevice(kPhone + more)
    {
        YxQXVDebugConfig::destroyDebugConfig();
        putHostBytes("/Home/strings-en_US.lan", kStrings);
    }
    ~PhoneContextRows() override { YxQXVDebugConfig::destroyDebugConfig(); }
    // A fresh context over the debug file and the site file given (none when empty).
    void startWith(const std::string& debug, const std::string& site = "")
    {
        YxQXVDebugConfig::destroyDebugConfig();
        std::filesystem::remove(hostPath("/Home/yxdebug.ini"));
        std::filesystem::remove(hostPath("/Home/Druvan.cfg"));
        if (!debug.empty())
            putHostBytes("/Home/yxdebug.ini", debug);
        if (!site.empty())
            putHostBytes("/Home/Druvan.cfg", site);
        std::filesystem::remove_all(hostPath("/Home/yx"));
        make();
        ASSERT_EQ(start(), yx::kOk);
    }
    YxClientConnectionManagerImpl& manager()
    {
        return *static_cast<YxClientConnectionManagerImpl*>(context->getConnectionManager());
    }
    std::string profileText(int32_t key)
    {
        std::string out;
        host.Call([&] {
            const YxObject value = YxGetDeviceProfileInfo(context.get()).get(key);
            out = value.getType() == YX_TYPE_STRING ? narrow(YxString(value)) : "(none)";
        });
        return out;
    }
    int32_t profileInt(int32_t key)
    {
        int32_t out = -1;
        host.Call([&] { out = YxGetDeviceProfileInfo(context.get()).getInt(key, -1); });
        return out;
    }
};

TEST(SmsTriggerText, IsCutBetweenItsMarkersAndBounded)
{
    struct Row {
        const char16_t* text;
        const char* payload;
    } const rows[] = {
        {u"Wake up: //SVabcd//VS, thanks", "//SVabcd//VS"},
        // The relay's text alone keeps its markers whole, or the trigger parser reads "//" into
        // the payload and drops it.
        {u"//SVabcd//VS", "//SVabcd//VS"},
        {u" //SVabcd//VS ", "//SVabcd//VS"},
        {u"SV abc VS y", "SV abc VS"},
        {u"x SV abc VS y", "SV abc VS"},
        {u"x//SV//VS y", "SV//VS"},
        {u"xSVVS", "xSVVS"},
        {u"no markers at all ", "no markers at all "},
        {u"VS before SV", "VS before SV"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(narrow(yx::platform::smsTriggerPayload(YxString(row.text))), row.payload)
            << narrow(YxString(row.text));

    const auto wrapped = [](size_t payload) {
        return YxString(("x//SV" + std::string(payload - 8, 'A') + "//VS y").c_str(), -1, YxStringEncoding::UTF8);
    };
    const YxString longest = yx::platform::smsTriggerPayload(wrapped(yx::platform::kMaxSmsTriggerLength));
    EXPECT_EQ(longest.length(), yx::platform::kMaxSmsTriggerLength);
    EXPECT_TRUE(yx::platform::isAcceptableSmsTrigger(longest));
    EXPECT_FALSE(yx::platform::isAcceptableSmsTrigger(
        yx::platform::smsTriggerPayload(wrapped(yx::platform::kMaxSmsTriggerLength + 1))));
    EXPECT_FALSE(yx::platform::isAcceptableSmsTrigger(YxString(YxObject())));
}

TEST_F(PhoneContextRows, AProfileIsBuiltInFullWhenNoneIsStored)
{
    startWith("");
    EXPECT_EQ(profileText(yx::profile::kName), "tarvine nuvra");
    EXPECT_EQ(profileText(yx::profile::kVersion), "3.1.0.7");
    EXPECT_EQ(profileText(yx::profile::kVendor), "Tarvine");
    EXPECT_EQ(profileText(yx::profile::kPlatformName), "nuvra");
    EXPECT_EQ(profileText(yx::profile::kPlatformName2), "nuvra");
    EXPECT_EQ(profileText(yx::profile::kModel), "QR-M2300");
    EXPECT_EQ(profileText(yx::profile::kModelName), "QR-M2300");
    EXPECT_EQ(profileText(yx::profile::kPlatformVersion), "2.1");
    EXPECT_EQ(profileText(yx::profile::kHardwareId), "356938035643809");
    EXPECT_EQ(profileText(yx::profile::kDeviceValue112), "262011234567");
    EXPECT_EQ(profileText(yx::profile::kBrandId), "default");
    EXPECT_EQ(profileText(yx::profile::kLocale), "en_US");
    EXPECT_EQ(profileInt(yx::profile::kTriggerPort), 4010);
    EXPECT_EQ(profileInt(yx::profile::kTriggerUse), YxQXVClientPlatformContext::kTriggerModeSms);
}

// The stored profile's client version in other letters is the same version: nothing is
// written. Another version renews only the brand, version, trigger mode and model.
TEST_F(PhoneContextRows, AStoredProfileOfTheSameVersionWritesNothing)
{
    startWith("", "provision_id=site-brand\n");
    EXPECT_EQ(profileText(yx::profile::kBrandId), "site-brand");
    host.Call([&] {
        YxTransportProfile stored = YxGetDeviceProfileInfo(context.get());
        stored.put(yx::profile::kVersion, YxString(u"3.1.0.7"));
        stored.put(yx::profile::kBrandId, YxString(u"old-brand"));
        stored.put(yx::profile::kVendor, YxString(u"kept"));
        ASSERT_EQ(YxSetDeviceProfileInfo(context.get(), stored), yx::kOk);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(context->createDefaultDeviceProfile(false), yx::kOk);
        EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 0) << "the same version";

        stored.put(yx::profile::kVersion, YxString(u"2.9.0.1"));
        stored.putInt(yx::profile::kTriggerUse, 0);
        ASSERT_EQ(YxSetDeviceProfileInfo(context.get(), stored), yx::kOk);
        EXPECT_EQ(context->createDefaultDeviceProfile(false), yx::kOk);
    });
    EXPECT_EQ(profileText(yx::profile::kVersion), "3.1.0.7");
    EXPECT_EQ(profileText(yx::profile::kBrandId), "site-brand");
    EXPECT_EQ(profileInt(yx::profile::kTriggerUse), YxQXVClientPlatformContext::kTriggerModeSms);
    EXPECT_EQ(profileText(yx::profile::kVendor), "kept") << "a key the renewal leaves alone";
}

TEST_F(PhoneContextRows, TheRelayIsTheStoredTheSitesOrTheConfigurations)
{
    struct Row {
        const char* why;
        std::string site;
        const char* host;
        uint16_t port;
    } const rows[] = {
        {"no site file", "", "relay.res.test", 7735},
        {"the site's relay", "relay_name=site.test\nrelay_port=9001\n", "site.test", 9001},
        {"the site's port 0", "relay_name=site.test\nrelay_port=0\n", "site.test", 7735},
        {"the site's port out of range", "relay_name=site.test\nrelay_port=70000\n", "site.test", 7735},
        {"a site port without a name", "relay_port=9001\n", "relay.res.test", 7735},
    };
    for (const Row& row : rows) {
        startWith("", row.site);
        host.Call([&] {
            EXPECT_EQ(narrow(YxConnectionGetRelayHost(context.get())), row.host) << row.why;
            EXPECT_EQ(YxConnectionGetRelayPort(context.get()), row.port) << row.why;
        });
        stop();
    }
}

TEST_F(PhoneContextRows, TheDebugFilesKeepAlivePercentApplyOnlyWithinAHundred)
{
    struct Row {
        const char* line;
        uint32_t percent;
    } const rows[] = {{"", 50},
                      {"keepalive_percent=150\n", 50},
                      {"keepalive_percent=0\n", 0},
                      {"keepalive_percent=100\n", 100},
                      {"keepalive_percent=-1\n", 50},
                      {"keepalive_percent=4294967376\n", 50}};
    for (const Row& row : rows) {
        startWith(std::string("[general]\n") + row.line);
        host.Call([&] {
            ASSERT_EQ(context->resume(), yx::kOk);
            EXPECT_EQ(manager().getKeepAliveAdvancePercent(), row.percent) << row.line;
        });
        stop();
    }
}

TEST_F(PhoneContextRows, TheDebugFilesRelayMovesTheEngineAtResume)
{
    startWith("[relay]\nhostname=debug.test\nport=7001\n");
    host.Call([&] {
        ASSERT_EQ(context->resume(), yx::kOk);
        EXPECT_EQ(narrow(YxConnectionGetRelayHost(context.get())), "debug.test");
        EXPECT_EQ(YxConnectionGetRelayPort(context.get()), 7001);
    });
}

TEST_F(PhoneContextRows, ARegistrationWaitsTenTimesWhateverTheLastReason)
{
    startWith("");
    struct Row {
        uint32_t type;
        uint8_t reason;
        int32_t delays;
    } const rows[] = {{Yx_TASK_REGISTER_WITH_CONNECTOR, 15, 10},
                      {Yx_TASK_REGISTER_WITH_CONNECTOR, 20, 10},
                      {200, 15, 8},
                      {200, 20, 1},
                      {200, 0, 8},
                      {200, 1, 1},
                      {200, 12, 1},
                      {200, 13, 8},
                      {200, 18, 8},
                      {200, 19, 1},
                      {200, 21, 1},
                      {200, 22, 8}};
    host.Call([&] {
        for (const Row& row : rows) {
            manager().lastDisconnectReason = row.reason;
            YxClientTask task(context.get(), row.type, Yx_TASK_PROC_STYLE_ASYNC);
            EXPECT_EQ(context->getTaskMaxDelayCount(&task), row.delays) << row.type << " after " << int{row.reason};
        }
    });
}

TEST_F(PhoneContextRows, TheUpdateSpacingIsTheDebugFilesElseAHundred)
{
    startWith("");
    host.Call([&] { EXPECT_EQ(context->getMinTimeBetweenMultipleUpdatesMs(256), 100); });
    stop();
    startWith("[general]\nmin_sync_item_processing_delay=250\n");
    host.Call([&] { EXPECT_EQ(context->getMinTimeBetweenMultipleUpdatesMs(257), 250); });
}

// The phone's data roaming switch decides the roaming profile's in-window modes.
TEST_F(PhoneContextRows, RoamingOffMakesTheRoamingWindowsOnDemand)
{
    startWith("");
    host.Call([&] {
        YxConnectionProfile roaming;
        YxAccountGetGlobalConnectionProfile(context.get(), roaming, true);
        ASSERT_FALSE(roaming.isNull());
        EXPECT_EQ(roaming.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ON_DEMAND);
        EXPECT_EQ(roaming.getMode(false, false, nullptr), Yx_CONNECTION_MODE_ON_DEMAND);
    });
}

class RoamingPhone : public PhoneContextRows {
protected:
    RoamingPhone() : PhoneContextRows("[settings]\nDataRoamingEnabled=true\n") {}
};

TEST_F(RoamingPhone, RoamingOnMakesTheRoamingWindowsAlwaysOn)
{
    startWith("");
    host.Call([&] {
        YxConnectionProfile roaming;
        YxAccountGetGlobalConnectionProfile(context.get(), roaming, true);
        ASSERT_FALSE(roaming.isNull());
        EXPECT_EQ(roaming.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON);
    });
}

// The number validation's SMS goes out without a copy in the sent box; a send the phone
// refuses, at once or in its report, fails the validation over SMS (error 100, "Utility
// error"), whose end the platform tells the observers as a failed validation.
TEST_F(PhoneContextRows, TheValidationsSmsGoesOutAndARefusalFailsIt)
{
    startWith("");
    const auto sent = [&](const char16_t* number, const char16_t* text) {
        YxResult result = yx::kFailed;
        host.Call([&] { result = context->sendSMSPlat(YxString(number), YxString(text)); });
        host.RunUntilIdle();
        return result;
    };
    const auto failuresLogged = [&](const auto& send) {
        LogLines* lines = nullptr;
        host.Call([&] { lines = new LogLines("sdapi.qxv"); });
        send();
        std::string joined;
        host.Call([&] {
            for (const std::string& line : lines->lines)
                joined += line + "\n";
            lines->detach();
        });
        return joined;
    };
    EXPECT_EQ(sent(u"+4917012345", u"VALIDATE 1234"), yx::kOk);
    const std::vector<std::string> log = host.DeviceLog("sms");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "send\t1\t+4917012345\t\t\tVALIDATE 1234\tunsaved");

    Kwd::Host::FailMessageSends(Kwd::Host::MessageChannel::Sms, Kwd::E_NETWORK_FAILED);
    const std::string reported = failuresLogged([&] { EXPECT_EQ(sent(u"+4917012345", u"VALIDATE 5678"), yx::kOk); });
    EXPECT_NE(reported.find("OnSmsMessageSent FAILED"), std::string::npos) << reported;
    Kwd::Host::FailMessageSends(Kwd::Host::MessageChannel::Sms, E_SUCCESS);

    Kwd::Host::RefuseMessageSends(Kwd::Host::MessageChannel::Sms, Kwd::E_SERVICE_BUSY);
    const std::string refused = failuresLogged([&] { EXPECT_NE(sent(u"+4917012345", u"VALIDATE 9"), yx::kOk); });
    EXPECT_NE(refused.find("sendSMSPlat complete"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("OnSmsMessageSent"), std::string::npos) << "a refused send has no report";
    Kwd::Host::RefuseMessageSends(Kwd::Host::MessageChannel::Sms, E_SUCCESS);
    EXPECT_NE(sent(u"not a number", u"VALIDATE 9"), yx::kOk);
}

// A locale other than the stored profile's, before an account is made, rebuilds the profile.
TEST_F(PhoneContextRows, ANewLocaleBeforeAnAccountRebuildsTheProfile)
{
    startWith("");
    host.Call([&] {
        YxTransportProfile stored = YxGetDeviceProfileInfo(context.get());
        stored.put(yx::profile::kLocale, YxString(u"de_DE"));
        stored.put(yx::profile::kVendor, YxString(u"gone"));
        ASSERT_EQ(YxSetDeviceProfileInfo(context.get(), stored), yx::kOk);
        context->prepareForAccountCreation();
    });
    EXPECT_EQ(profileText(yx::profile::kLocale), "en_US");
    EXPECT_EQ(profileText(yx::profile::kVendor), "Tarvine") << "built anew";
    host.Call([&] {
        Kwd::Host::WriteFaults::Reset();
        context->prepareForAccountCreation();
        EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 0) << "the same locale writes nothing";
    });
}

// Each account gets a platform book of its own, made once; the engine's shutdown keeps it (and
// its contacts) for the next start, and only the removal of the account's contacts deletes it.
TEST_F(PhoneContextRows, AnAccountsBookOutlivesTheShutdownAndGoesWithItsContacts)
{
    const auto platformBook = [&](const YxString& brand) {
        Kwd::Social::AddressbookId id = -1;
        host.Call([&] {
            Kwd::Social::AddressbookManager manager;
            ASSERT_EQ(manager.Construct(), E_SUCCESS);
            id = manager.GetAddressbookId(yxStringToKwdString(brand), Kwd::Base::String(u"amy@acme.test"));
        });
        return id;
    };
    startWith("");
    YxString brand;
    host.Call([&] {
        YxClientAccountImpl* account = context->openAccount(u"amy@acme.test");
        brand = account->record().getAccountBrandId();
        YxDeviceAddressBook* book = context->getAddressBook(account);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(context->getAddressBook(account), book) << "made once";
        EXPECT_NE(book, context->getAddressBook(nullptr)) << "not the phone's own";
    });
    const Kwd::Social::AddressbookId made = platformBook(brand);
    ASSERT_NE(made, -1);
    stop();
    EXPECT_EQ(platformBook(brand), made) << "the shutdown keeps the account's book";

    make();
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxClientAccountImpl* account = context->openAccount(u"amy@acme.test");
        ASSERT_NE(context->getAddressBook(account), nullptr);
        context->removePlatformContentDataFiles(account, 258);
    });
    EXPECT_EQ(platformBook(brand), -1) << "the contacts' removal deletes it";
}

// A text on the trigger port reaches the connection manager cut to its markers; one past the
// bound, or on another port, never does.
TEST_F(PhoneContextRows, ATextOnTheTriggerPortReachesTheConnectionManager)
{
    startWith("");
    const auto linesFor = [&](int port, const std::string& text) {
        LogLines* lines = nullptr;
        host.Call([&] { lines = new LogLines(YxLogger::getRootLogger()); });
        Kwd::Host::InjectSms(port, "+4917012345", text);
        host.RunUntilIdle();
        std::string joined;
        host.Call([&] {
            for (const std::string& line : lines->lines)
                joined += line + "\n";
            lines->detach();
        });
        return joined;
    };
    const std::string heard = linesFor(4010, "Wake up: //SVAAAA//VS, thanks");
    EXPECT_NE(heard.find("port 4010 received 12 bytes sms '//SVAAAA//VS'"), std::string::npos) << heard;
    EXPECT_NE(heard.find("relay key is null"), std::string::npos) << "the manager read it\n" << heard;

    const std::string tooLong = linesFor(4010, "x//SV" + std::string(300, 'A') + "//VS");
    EXPECT_NE(tooLong.find("no trigger, dropped"), std::string::npos) << tooLong;
    EXPECT_EQ(tooLong.find("relay key is null"), std::string::npos) << tooLong;

    EXPECT_EQ(linesFor(4011, "//SVAAAA//VS").find("received"), std::string::npos) << "another port";
}

}  // namespace
