// The platform's part of the phone-number validation: the start-up check (a new SIM, a SIM
// never seen) and what each outcome stores.
#include <gtest/gtest.h>

#include "account_statuses.h"
#include "platform_context_fixture.h"
#include "scripted_http_client.h"
#include "yx/client_accounts/client_account.h"
#include "yx/api/client_info_api.h"
#include "yx/api/settings_api.h"

using namespace yx::test;

namespace {

class MsisdnStartUp : public PlatformContext {
protected:
    explicit MsisdnStartUp(const std::string& resources = "")
    {
        putHostBytes("/Home/res/strings-en_US.lan",
                     "[common_strings]\ngeneral.relay_host=relay.res.test\n" + resources);
        make();
    }
    void startWith(const char16_t* imsi)
    {
        host.Call([&] { context->imsi = imsi ? YxString(imsi) : YxString(YxObject()); });
        ASSERT_EQ(start(), yx::kOk);
        host.Call([&] { context->calls.clear(); });
    }
    SimDevice& device() { return static_cast<SimConnectionManager*>(context->getConnectionManager())->sim; }
    std::string storedImsi()
    {
        std::string text;
        host.Call([&] {
            YxObject value;
            YxSettingsGetValue(context.get(), 0, 0, 0x10000014, value);
            text = value.getType() == YX_TYPE_STRING ? narrow(YxString(value)) : "<none>";
        });
        return text;
    }
    std::string phoneNumber()
    {
        std::string text;
        host.Call([&] {
            const YxObject value = context->getConfig()->getValue(Yx_CFG_PHONE_NUM);
            text = value.getType() == YX_TYPE_STRING ? narrow(YxString(value)) : "<none>";
        });
        return text;
    }
    void provision()
    {
        host.Call([&] {
            context->getConfig()->createAccount(YxString(u"mail"), 256, YxString(u"anna"), YxString(u"a@b.test"), 1);
        });
    }
};

class MsisdnRevalidatingSim : public MsisdnStartUp {
protected:
    MsisdnRevalidatingSim()
        : MsisdnStartUp("general.msisdn_validation_revalidation_sim=1\ngeneral.msisdn_validation_protocol=HTTP\n")
    {}
};

TEST_F(MsisdnStartUp, OnlyANumberOfFourOrMoreCharactersIsAValidation)
{
    startWith(u"262011234567");
    struct Case {
        YxError error;
        const char16_t* number;
        std::string stored;
    };
    const Case cases[] = {{YxError(), u"123", "<none>"},
                          {YxError(12), u"4915123456789", "<none>"},
                          {YxError(), u"1234", "1234"},
                          {YxError(0), u"4915123456789", "4915123456789"}};
    for (const Case& c : cases) {
        host.Call([&] { context->onMSISDNValidationCompletePlat(c.error, YxString(c.number)); });
        EXPECT_EQ(phoneNumber(), c.stored) << narrow(YxString(c.number));
    }
    EXPECT_EQ(storedImsi(), "262011234567") << "the SIM of the success";
}

TEST_F(MsisdnRevalidatingSim, NoStoredImsiValidatesAfterFifteenSeconds)
{
    host.Call([&] { context->validationMethod = 2; });
    startWith(u"262011234567");
    provision();
    host.Call([&] { context->runMsisdnValidation(); });
    host.Call([&] { EXPECT_EQ(context->calls, (Calls{"sendMSISDNValidation(15000)"})); });
    EXPECT_EQ(storedImsi(), "<none>") << "stored only when no validation started";
}

TEST_F(MsisdnRevalidatingSim, ASwapWithoutValidationTakesTheOwnNumber)
{
    startWith(u"262011234567");
    host.Call([&] {
        YxSettingsSetValue(context.get(), 0, 0, 0x10000014, YxString(u"262019999999"), true);
        device().mobile = YxString(u"+4915100000001");
        context->runMsisdnValidation();  // not provisioned: nothing is validated
    });
    EXPECT_EQ(phoneNumber(), "+4915100000001");
    EXPECT_EQ(storedImsi(), "262011234567");
}

TEST_F(MsisdnStartUp, AFirstSimIsRememberedWhenNothingIsValidated)
{
    startWith(u"262011234567");
    host.Call([&] { context->runMsisdnValidation(); });
    EXPECT_EQ(storedImsi(), "262011234567");
    host.Call([&] { EXPECT_TRUE(context->calls.empty()); });
}

class MsisdnBlocking : public MsisdnStartUp {
protected:
    MsisdnBlocking()
        : MsisdnStartUp("general.msisdn_validation_blocks_usage=1\ngeneral.msisdn_validation_protocol=sms\n")
    {}
};

// A failure while validation blocks usage puts every active account aside (8) and keeps the
// others as they are; a success brings those back (3).
TEST_F(MsisdnBlocking, AFailureSetsActiveAccountsAsideAndASuccessBringsThemBack)
{
    startWith(u"262011234567");
    FakeAccount* active = nullptr;
    FakeAccount* removing = nullptr;
    host.Call([&] {
        active = context->addAccount(3);
        active->status = 3;
        removing = context->addAccount(4);
        removing->status = 2;
        context->onMSISDNValidationCompletePlat(YxError(12), YxString(u"4915123456789"));
    });
    host.Call([&] {
        EXPECT_EQ(active->status, 8);
        EXPECT_EQ(removing->status, 2) << "only active accounts are set aside";
        EXPECT_FALSE(context->getMSISDNValidationConnectionToConnectorsAllowed());
        context->onMSISDNValidationCompletePlat(YxError(), YxString(u"4915123456789"));
    });
    host.Call([&] { EXPECT_EQ(active->status, 3); });
    EXPECT_EQ(phoneNumber(), "4915123456789");
}

// The platform's SMS answer completes the live validation task, whose end stores the number.
TEST_F(MsisdnBlocking, TheSmsAnswerCompletesTheValidationTask)
{
    startWith(u"262011234567");
    host.Call([&] { context->addLocalAsyncTask(Yx_TASK_SEND_MSISDN_VALIDATION, YxObject(), 0, false); });
    ASSERT_TRUE(host.Advance(500));
    EXPECT_EQ(phoneNumber(), "<none>");
    host.Call([&] { context->onMsisdnValidationOverSmsComplete(YxError(), YxString(u"4915123456789")); });
    ASSERT_TRUE(host.Advance(500));
    EXPECT_EQ(phoneNumber(), "4915123456789");
    EXPECT_EQ(storedImsi(), "262011234567");
}

// The engine's own accounts while validation over HTTP blocks usage: the validation task's
// reply, ended by the platform's HTTP client, decides. Every failing answer sets each active
// account aside (8) in the configuration too; a valid number brings them back (3); an account
// in another state keeps it throughout.
class MsisdnBlockingRealAccounts : public MsisdnStartUp {
protected:
    MsisdnBlockingRealAccounts()
        : MsisdnStartUp(
              "general.msisdn_validation_blocks_usage=1\ngeneral.msisdn_validation_protocol=http\n"
              "general.msisdn_validation_url=http://v.test/m/\ngeneral.msisdn_validation_wait_time_minutes=1\n")
    {}
    ~MsisdnBlockingRealAccounts() override
    {
        host.Call([&] {
            if (context)
                context->setHttpClient(nullptr);
        });
    }
    void startWithAccounts()
    {
        startWith(u"262011234567");
        host.Call([&] {
            context->validationMethod = Yx_MSISDN_VALIDATION_HTTP;
            context->localHostId = 0x80000100;  // registered: the request needs no relay link
            context->setHttpClient(&client);
            client.addListener(context.get());
            for (const uint8_t status : {Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_REGISTERED, Yx_ACCOUNT_ACTIVE}) {
                const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                       YxString(u"user@acme.test"), 7);
                auto* account = new YxClientAccountImpl(context.get(), id);
                context->adoptAccount(account);
                account->setAccountStatus(status, 0);
                accounts.push_back(account);
            }
        });
    }
    // Runs one validation whose HTTP reply has the body; without one the wait of a minute ends it.
    void validateWith(const char* body)
    {
        host.Call([&] { context->addLocalAsyncTask(Yx_TASK_SEND_MSISDN_VALIDATION, YxObject(), 0, false); });
        ASSERT_TRUE(host.Advance(500));
        if (!body) {
            ASSERT_TRUE(host.Advance(60000));
            host.Call([&] { EXPECT_FALSE(client.isBusy()) << "the silent request was cancelled"; });
            return;
        }
        host.Call([&] {
            ASSERT_FALSE(client.handed.empty()) << "the request went to the HTTP client";
            YxHTTPTransaction transaction = client.handed.back();
            YxHTTPResponse response(static_cast<int32_t>(transaction.getTransactionId()));
            response.setMessageBody(YxString(body, -1, YxStringEncoding::UTF8));
            transaction.setResponse(response);
            client.onRequestComplete(yx::kOk);
        });
        ASSERT_TRUE(host.Advance(500));
    }
    std::vector<std::pair<int, int>> statuses()
    {
        std::vector<std::pair<int, int>> out;
        host.Call([&] { out = accountStatuses(*context->getConfig(), accounts); });
        return out;
    }

    ScriptedHttpClient client;
    std::vector<YxClientAccountImpl*> accounts;
};

TEST_F(MsisdnBlockingRealAccounts, EachFailingAnswerSetsActiveAccountsAsideAndAValidNumberBringsThemBack)
{
    startWithAccounts();
    using Statuses = std::vector<std::pair<int, int>>;
    const Statuses active = {{3, 3}, {2, 2}, {3, 3}};
    const Statuses aside = {{8, 8}, {2, 2}, {8, 8}};
    ASSERT_EQ(statuses(), active);
    for (const char* body : {"4915123456789\nErrorCode:12", "not a number\nErrorCode:0", "4915123456789\n",
                             static_cast<const char*>(nullptr)}) {
        const std::string what = body ? body : "no reply";
        validateWith(body);
        EXPECT_EQ(statuses(), aside) << what;
        host.Call([&] { EXPECT_FALSE(context->getMSISDNValidationConnectionToConnectorsAllowed()) << what; });
        EXPECT_EQ(phoneNumber(), "<none>") << what;
        validateWith("4915123456789\nErrorCode:0");
        EXPECT_EQ(statuses(), active) << "after " << what;
        host.Call([&] { EXPECT_TRUE(context->getMSISDNValidationConnectionToConnectorsAllowed()); });
        EXPECT_EQ(phoneNumber(), "4915123456789");
        host.Call([&] { context->getConfig()->setValue(Yx_CFG_PHONE_NUM, YxObject()); });
    }
}

}  // namespace
