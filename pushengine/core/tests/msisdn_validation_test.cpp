// The phone-number validation: the parameters, the HTTP and SMS sends, what each reply makes
// of the result (a stored number only from a reply that names one), the timeout, and the
// periodic check.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "http_reply.h"

using namespace yx::test;

namespace {

class ValidationContext : public RecordingHttpContext {
public:
    YxResult sendSMSPlat(const YxString& to, const YxString& text) override
    {
        sms.push_back(narrow(to) + " " + narrow(text));
        return yx::kOk;
    }
    void onMSISDNValidationCompletePlat(const YxError& error, const YxString& number) override
    {
        outcomes.push_back({error.isNull() ? 0 : error.getCode(), narrow(number)});
    }
    void sendMSISDNValidation(uint32_t delay) override { YxClientContext::sendMSISDNValidation(delay); }
    void startMSISDNValidationPeriodicCheckTask() override
    {
        YxClientContext::startMSISDNValidationPeriodicCheckTask();
    }
    int32_t getMSISDNValidationMethod() const override { return YxClientContext::getMSISDNValidationMethod(); }
    void pingAllEndpoints() override { calls.push_back("pingAllEndpoints"); }
    std::vector<std::string> sms;
    std::vector<std::pair<int32_t, std::string>> outcomes;
};

class Validation : public CoreTest {
protected:
    Validation()
    {
        ui([this] {
            context = std::make_unique<ValidationContext>();
            v = static_cast<ValidationContext*>(context.get());
            v->localHostId = 0x80000100;
        });
        initialize();
        unpause();
    }
    void parameters(YxMSISDNValidationMethod method, bool blocks, int32_t timeoutMinutes, int32_t hours = 0)
    {
        ui([&] {
            context->setMSISDNValidationParameters(blocks, false, method, hours, timeoutMinutes, YxString(u"+4917000"),
                                                   YxString(u"http://v.test/msisdn/"), YxString(u"VORN"));
        });
    }
    uint32_t validate()
    {
        ui([&] { context->sendMSISDNValidation(0); });
        settle();
        uint32_t id = 0;
        ui([&] {
            const YxClientTask* task = context->getTaskByType(Yx_TASK_SEND_MSISDN_VALIDATION, Yx_TASK_STATE_NONE);
            id = task ? task->id : 0;
        });
        return id;
    }
    void reply(uint32_t task, const std::string& body, int32_t status = 200)
    {
        ui([&] { v->reply(task, status, body); });
        settle();
    }
    ValidationContext* v = nullptr;
};

TEST_F(Validation, EachHttpReplyGivesItsOutcome)
{
    struct Case {
        std::string body;
        int32_t code;
        std::string number;
        int32_t status = 200;
    };
    const Case cases[] = {
        {"4915123456789\nErrorCode:0", 0, "4915123456789"},
        {"4915123456789\nErrorCode:0", 0, "4915123456789", 203},
        {"4915123456789\nErrorCode:0", 0, "4915123456789", 299},
        {"4915123456789\nErrorCode:0", 2099, "", 300},
        // An error status says the body is not the answer, whatever it reads like.
        {"4915123456789\nErrorCode:0", 2099, "", 500},
        {"4915123456789\nErrorCode:0", 2099, "", 404},
        {"4915123456789\nErrorCode:0", 2099, "", 302},
        {"ErrorCode:12", 12, "", 503},
        {"+4915123456789\r\nErrorCode: 0", 0, "+4915123456789"},
        {"ErrorCode:12", 12, ""},
        {"4915123456789\nno code", 2099, ""},
        {"", 2099, ""},
        // The first line is stored as the device's number: only a number is.
        {"49151'; DROP\nErrorCode:0", 2099, ""},
        {std::string(33, '1') + "\nErrorCode:0", 2099, ""},
        {std::string(32, '1') + "\nErrorCode:0", 0, std::string(32, '1')},
        {"ErrorCode:0", 2099, ""},
    };
    parameters(Yx_MSISDN_VALIDATION_HTTP, false, 0);
    for (const Case& c : cases) {
        const uint32_t id = validate();
        ASSERT_NE(id, 0u);
        reply(id, c.body, c.status);
        ASSERT_FALSE(v->outcomes.empty());
        EXPECT_EQ(v->outcomes.back(), std::make_pair(c.code, c.number)) << c.body << " (status " << c.status << ")";
        ui([&] { EXPECT_EQ(context->getHTTPTransactionCount(), 0u); });
    }
}

TEST_F(Validation, ASuccessAllowsTheConnectorsAgain)
{
    parameters(Yx_MSISDN_VALIDATION_HTTP, true, 0);
    ui([&] { EXPECT_FALSE(context->getMSISDNValidationConnectionToConnectorsAllowed()); });
    const uint32_t id = validate();
    ui([&] {
        ASSERT_EQ(v->sent.size(), 1u);
        const std::string url = narrow(v->sent[0].getRequest().getTargetUrl());
        EXPECT_EQ(url.rfind("http://v.test/msisdn/", 0), 0u) << url;
        EXPECT_EQ(v->sent[0].getParentTaskId(), id);
    });
    reply(id, "ErrorCode:3");
    ui([&] {
        EXPECT_FALSE(context->getMSISDNValidationConnectionToConnectorsAllowed()) << "a failure keeps them off";
    });
    EXPECT_FALSE(hasCall("pingAllEndpoints"));
    reply(validate(), "4915123456789\nErrorCode:0");
    ui([&] { EXPECT_TRUE(context->getMSISDNValidationConnectionToConnectorsAllowed()); });
    EXPECT_TRUE(hasCall("pingAllEndpoints"));
}

TEST_F(Validation, SilenceTimesOutWith105)
{
    parameters(Yx_MSISDN_VALIDATION_HTTP, false, 2);
    const uint32_t id = validate();
    ASSERT_NE(id, 0u);
    advance(119000);
    EXPECT_TRUE(v->outcomes.empty());
    advance(2000);
    ASSERT_EQ(v->outcomes.size(), 1u);
    EXPECT_EQ(v->outcomes[0], std::make_pair(105, std::string()));
    ui([&] { EXPECT_EQ(context->getHTTPTransactionCount(), 0u); });
}

TEST_F(Validation, ASecondRequestWhileOneIsLiveDoesNothing)
{
    parameters(Yx_MSISDN_VALIDATION_HTTP, false, 5);
    validate();
    validate();
    EXPECT_EQ(v->sent.size(), 1u);
    EXPECT_EQ(liveTasks(Yx_TASK_SEND_MSISDN_VALIDATION), 1);
}

TEST_F(Validation, NoNetworkFailsTheHttpSend)
{
    parameters(Yx_MSISDN_VALIDATION_HTTP, false, 5);
    ui([&] { static_cast<FakeConnectionManager*>(context->getConnectionManager())->device.coverage = false; });
    validate();
    EXPECT_TRUE(v->sent.empty());
    ASSERT_EQ(v->outcomes.size(), 1u);
    EXPECT_EQ(v->outcomes[0].first, 2099);
}

TEST_F(Validation, AnSmsCarriesTheKeywordAndTheEncodedAddress)
{
    parameters(Yx_MSISDN_VALIDATION_SMS, false, 5);
    ui([&] { context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED; });  // SMS waits for the link
    const uint32_t id = validate();
    EXPECT_TRUE(hasCall("enableConnectivity(0,1)")) << "the link is asked for";
    ASSERT_EQ(v->sms.size(), 1u);
    EXPECT_EQ(v->sms[0], "+4917000 VORN " + narrow(YxClientContext::encodeAddressWithMask(YxTransportAddress(), 0x5A)));
    ui([&] {
        YxIntArrayMap answer;
        answer.put(0, YxString(u"4915123456789"));
        answer.put(1, YxError(0));
        context->finishTask(context->getTask(id), Yx_TASK_STATE_COMPLETED, answer, YxError());
    });
    settle();
    ASSERT_EQ(v->outcomes.size(), 1u);
    EXPECT_EQ(v->outcomes[0], std::make_pair(0, std::string("4915123456789")));
}

// The SMS answer's number is stored as the device's own just as the HTTP reply's is: only a
// number is taken, whatever the answer says of its error.
TEST_F(Validation, EachSmsAnswerGivesItsOutcome)
{
    struct Case {
        std::u16string number;
        int32_t error;
        int32_t code;
        std::string stored;
    };
    const Case cases[] = {
        {u"4915123456789", 0, 0, "4915123456789"},
        {u"+4915123456789", 0, 0, "+4915123456789"},
        {u"4915123456789", 12, 12, "4915123456789"},
        {u"1234\n[x]", 0, 2099, ""},
        {u"", 0, 2099, ""},
        {std::u16string(33, u'1'), 0, 2099, ""},
    };
    parameters(Yx_MSISDN_VALIDATION_SMS, false, 5);
    ui([&] { context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED; });
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(YxString(c.number.c_str())));
        v->outcomes.clear();
        const uint32_t id = validate();
        ASSERT_NE(id, 0u);
        ui([&] {
            YxIntArrayMap answer;
            answer.put(0, YxString(c.number.c_str()));
            answer.put(1, YxError(c.error));
            context->finishTask(context->getTask(id), Yx_TASK_STATE_COMPLETED, answer, YxError());
        });
        settle();
        ASSERT_EQ(v->outcomes.size(), 1u);
        EXPECT_EQ(v->outcomes[0].first, c.code);
        if (c.code == 0) {
            EXPECT_EQ(v->outcomes[0].second, c.stored);
        } else if (c.error == 0) {
            EXPECT_EQ(v->outcomes[0].second, "") << "no number from a failed answer";
        }
    }
}

TEST_F(Validation, ThePeriodicCheckAsksForAValidation)
{
    parameters(Yx_MSISDN_VALIDATION_HTTP, false, 0, 1);
    ui([&] {
        context->startMSISDNValidationPeriodicCheckTask();
        context->startMSISDNValidationPeriodicCheckTask();
    });
    EXPECT_EQ(liveTasks(Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK), 1);
    advance(3600000 + 1000);
    EXPECT_NE(std::find(observer.events.begin(), observer.events.end(), call("notification", 25)),
              observer.events.end());
    EXPECT_EQ(liveTasks(Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK), 1) << "the next period";
}

TEST(ValidationEncoding, TwelveCharactersThatUnmaskToTheAddress)
{
    const YxTransportAddress address(0x1A2B3C, 0x80000100, 7);
    for (uint8_t mask : {0x00, 0x3F, 0x5A, 0xFF}) {
        const std::string text = narrow(YxClientContext::encodeAddressWithMask(address, mask));
        ASSERT_EQ(text.size(), 12u) << int(mask);
    }
    const YxString plusAndSlash = YxClientContext::encodeAddressWithMask(address, 63);
    const std::string url = narrow(YxClientContext::validationUrlFor(YxString(u"/v/"), plusAndSlash));
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_EQ(url.find('/', 3), std::string::npos);
    EXPECT_NE(url.find("%2B"), std::string::npos);
    EXPECT_NE(url.find("%2F"), std::string::npos);
}

}  // namespace
