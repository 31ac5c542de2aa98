// The service-directory and ISP lookups: the requests as the platform gets them (arguments in
// order, the access key only for the configured host), each reply the directory or lookup
// service may give, and a lookup left without a reply.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "http_reply.h"
#include "log_lines.h"
#include "yx/records/isp_lookup_records.h"

using namespace yx::test;

namespace {

constexpr char16_t kKey[] = u"Vorn7DirKey204";
constexpr char kDirectory[] = "http://dir.test:8080/gsd/gsdService/getPos";
constexpr char kIsp[] = "http://ils.test/ils/isp_lookup";

using LookupContext = RecordingHttpContext;

// What each finished task ended with: its state, its error's code (0: none) and its response.
struct Ends : YxClientObserver {
    struct End {
        uint8_t state;
        int32_t code;
        YxObject response;
    };
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    void handleTaskCompletion(YxClientTask* task) override
    {
        ends[task->id] = {task->state, task->getError().isNull() ? 0 : task->getError().getCode(),
                          task->getTaskResponseData()};
    }
    std::map<uint32_t, End> ends;
};

class Lookups : public CoreTest {
protected:
    Lookups()
    {
        ui([this] {
            context = std::make_unique<LookupContext>();
            lookups = static_cast<LookupContext*>(context.get());
        });
        initialize();
        unpause();
        ui([this] {
            context->addClientObserver(&finished);
            context->setDirectoryAccessKey(YxString(kKey));
            setText(YxClientContext::kSettingDirectoryUrl, kDirectory);
            setText(YxClientContext::kSettingIspLookupUrl, kIsp);
            manager().relayHost = YxString(u"relay.test");
            manager().relayPort = 7735;
            YxIntArrayMap profile;
            profile.put(104, YxString(u"35000000000001"));
            profile.put(112, YxString(u"262011234567"));
            profile.put(105, YxString(u"+4915123456789"));
            profile.put(102, YxString(u"Vorn"));
            profile.put(103, YxString(u"V 2"));
            profile.put(3, YxString(u"1.0"));
            profile.put(5, YxString(u"brand-a"));
            context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
        });
    }
    void setText(int32_t key, const char* text)
    {
        context->setGlobalSettingValue(key, 0, YxString(text, -1, YxStringEncoding::UTF8), false, false, true, 0);
    }
    FakeConnectionManager& manager() { return *static_cast<FakeConnectionManager*>(context->getConnectionManager()); }
    std::string lastUrl() { return narrow(lookups->sent.back().getRequest().getTargetUrl()); }
    // The platform's part: the transaction last sent ends with this reply.
    void reply(uint32_t task, int32_t status, const std::string& body, const char* location = nullptr)
    {
        ui([&] { lookups->reply(task, status, body, location); });
        settle();
    }
    // -1 while the task has not finished.
    int32_t errorCode(uint32_t task)
    {
        const auto found = finished.ends.find(task);
        return found == finished.ends.end() ? -1 : found->second.code;
    }
    uint32_t lookup()
    {
        uint32_t id = 0;
        ui([&] { id = context->doGlobalServiceDirectoryLookup(); });
        settle();
        return id;
    }
    LookupContext* lookups = nullptr;
    Ends finished;
};

TEST_F(Lookups, TheDirectoryRequestCarriesItsArgumentsInOrder)
{
    lookup();
    ASSERT_EQ(lookups->sent.size(), 1u);
    EXPECT_EQ(lastUrl(), std::string(kDirectory) +
                             "?imei=35000000000001&imsi=262011234567&msisdn=%2b4915123456789&maker=Vorn&model=V%202"
                             "&version=1.0&secureKey=Vorn7DirKey204");
}

TEST_F(Lookups, RedirectsRunAgainOnOneTaskAndTheKeyStaysHome)
{
    const uint32_t id = lookup();
    reply(id, 302, "", "http://dir.test:8080/gsd/next");
    ASSERT_EQ(lookups->sent.size(), 2u);
    EXPECT_NE(lastUrl().find("secureKey=Vorn7DirKey204"), std::string::npos) << "the configured host";
    reply(id, 302, "", "http://elsewhere.test:8080/gsd/gsdService/getPos");
    ASSERT_EQ(lookups->sent.size(), 3u);
    EXPECT_EQ(lastUrl().find("secureKey"), std::string::npos) << "never to another host: " << lastUrl();
    EXPECT_EQ(lookups->sent[2].getParentTaskId(), id);
    reply(id, 200, "<gsd-response><relayPort>7736</relayPort></gsd-response>");
    EXPECT_EQ(errorCode(id), 0);
    ui([&] {
        EXPECT_EQ(manager().relayPort, 7736);
        EXPECT_EQ(narrow(manager().relayHost), "relay.test") << "only the port changed";
        EXPECT_EQ(context->getHTTPTransactionCount(), 0u);
    });
    EXPECT_FALSE(hasCall("terminateConnection(13)"));
}

// Each of these names a host or port other than the configured directory's, however it
// dresses up the configured name: the request that follows must not carry the key.
TEST_F(Lookups, NoRedirectElsewhereCarriesTheKey)
{
    for (const char* location : {"http://dir.test:9090/gsd", "http://dir.test/gsd", "http://dir.test.evil.test:8080/",
                                 "http://dir.test:8080@evil.test/gsd", "http://evil.test/?next=http://dir.test:8080/",
                                 "http://evil.test/#dir.test:8080"}) {
        SCOPED_TRACE(location);
        const uint32_t id = lookup();
        reply(id, 302, "", location);
        ASSERT_FALSE(lookups->sent.empty());
        EXPECT_EQ(lastUrl().find("Vorn7DirKey204"), std::string::npos) << lastUrl();
        reply(id, 404, "");
    }
}

// Whatever the lookups log on their way, requests, redirects that echo the key and replies
// that hold it, on any logger and at any level: the key and the password never show.
TEST_F(Lookups, NeitherTheKeyNorThePasswordReachesALog)
{
    LogLines& log = *new LogLines(YxLogger::getRootLogger());
    const uint32_t id = lookup();
    reply(id, 302, "", "http://dir.test:8080/next?secureKey=Vorn7DirKey204&x=1");
    reply(id, 200, "<gsd-response><secureKey>Vorn7DirKey204</secureKey><relayPort>7736</relayPort></gsd-response>");
    EXPECT_EQ(errorCode(id), 0);
    uint32_t isp = 0;
    ui([&] { isp = context->lookupIspConfiguration(YxString(u"ann@mail.test"), YxString(), YxString(u"pw-S3cret")); });
    settle();
    reply(isp, 200, "<isp><status>unsuccessful</status></isp>");
    const std::vector<std::string> lines = log.lines;
    log.detach();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Vorn7DirKey204"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw-S3cret"), std::string::npos) << line;
    }
}

TEST_F(Lookups, RedirectsEndAfterFive)
{
    const uint32_t id = lookup();
    for (int i = 0; i < 5; ++i)
        reply(id, 302, "", "http://dir.test:8080/again");
    EXPECT_EQ(lookups->sent.size(), 6u);
    reply(id, 302, "", "http://dir.test:8080/again");
    EXPECT_EQ(lookups->sent.size(), 6u) << "no seventh request";
    EXPECT_EQ(errorCode(id), 100);
}

TEST_F(Lookups, AnotherHostEndsTheLinkAndTakesTheBrand)
{
    const uint32_t id = lookup();
    reply(id, 200,
          "<GSD-Response><relayHost>relay2.test</relayHost><relayPort>443</relayPort>"
          "<brandId>brand-b</brandId></GSD-Response>");
    EXPECT_EQ(errorCode(id), 0);
    EXPECT_TRUE(hasCall("terminateConnection(13)"));
    ui([&] {
        EXPECT_EQ(narrow(manager().relayHost), "relay2.test");
        EXPECT_EQ(manager().relayPort, 443);
        EXPECT_TRUE(context->getConfig()->getValue(Yx_CFG_BRAND_UPDATE_REQUIRED).equals(YxBoolean(true)));
        const YxIntArrayMap profile(context->getConfig()->getValue(Yx_CFG_DEV_PROF));
        EXPECT_EQ(narrow(profile.getString(5)), "brand-b");
    });
}

TEST_F(Lookups, EachOtherReplyIsItsError)
{
    struct Case {
        int32_t status;
        std::string body;
        int32_t code;
    };
    const Case cases[] = {
        {302, "", 100},  // no Location
        {404, "", 6019},
        {500, "", 101},
        {200, "", 100},
        {200, "<other/>", 100},
        {200, "<gsd-response><relayPort>65536</relayPort></gsd-response>", 100},
        {200, "<gsd-response><relayPort>-1</relayPort></gsd-response>", 100},
        {200, "<gsd-response><relayPort>80x</relayPort></gsd-response>", 100},
        {200, "<gsd-response><relayHost></relayHost></gsd-response>", 0},
    };
    for (const Case& c : cases) {
        const uint32_t id = lookup();
        reply(id, c.status, c.body);
        EXPECT_EQ(errorCode(id), c.code) << c.status << " " << c.body;
        ui([&] {
            EXPECT_EQ(narrow(manager().relayHost), "relay.test") << c.body;
            EXPECT_EQ(manager().relayPort, 7735) << c.body;
        });
    }
    EXPECT_FALSE(hasCall("terminateConnection(13)"));
}

TEST_F(Lookups, ALookupWithoutReplyFailsAfterAMinute)
{
    const uint32_t id = lookup();
    advance(59000);
    EXPECT_EQ(errorCode(id), -1);
    advance(2000);
    ASSERT_NE(errorCode(id), -1);
    EXPECT_EQ(finished.ends[id].state, Yx_TASK_STATE_TIMED_OUT);
    ui([&] { EXPECT_EQ(context->getHTTPTransactionCount(), 0u); });
    EXPECT_EQ(lookups->cancelled.size(), 1u) << "the transaction was cancelled on the platform";
}

TEST_F(Lookups, NoUrlOrAFailedSendEndsTheTask)
{
    ui([&] { setText(YxClientContext::kSettingDirectoryUrl, ""); });
    uint32_t id = lookup();
    EXPECT_EQ(errorCode(id), 100);
    EXPECT_TRUE(lookups->sent.empty());
    ui([&] {
        setText(YxClientContext::kSettingDirectoryUrl, kDirectory);
        lookups->sendResult = yx::kFailed;
    });
    id = lookup();
    EXPECT_EQ(errorCode(id), 100);
    ui([&] { EXPECT_EQ(context->getHTTPTransactionCount(), 0u) << "no transaction left behind"; });
}

TEST_F(Lookups, TheIspRequestTakesItsNameFromTheAddress)
{
    struct Case {
        const char16_t* email;
        const char16_t* user;
        std::string query;
    };
    const Case cases[] = {
        {u"anna@mail.test", nullptr, "?domain=mail.test&username=anna&secureKey=Vorn7DirKey204"},
        {u"mail.test", nullptr, "?domain=mail.test&secureKey=Vorn7DirKey204"},
        {u"anna@mail.test", u"a.b", "?domain=mail.test&username=a.b&secureKey=Vorn7DirKey204"},
    };
    for (const Case& c : cases) {
        ui([&] {
            context->lookupIspConfiguration(YxString(c.email), c.user ? YxString(c.user) : YxString(YxObject()),
                                            YxString(YxObject()));
        });
        settle();
        EXPECT_EQ(lastUrl(), std::string(kIsp) + c.query);
    }
    ui([&] { context->lookupIspConfiguration(YxString(u"a@b.test"), YxString(YxObject()), YxString(u"pw")); });
    settle();
    EXPECT_EQ(lastUrl(), std::string(kIsp) + "?domain=b.test&username=a&password=pw&secureKey=Vorn7DirKey204");
}

TEST_F(Lookups, TheIspReplyBecomesTheServersOrItsError)
{
    const std::string success =
        "<isp><status>SUCCESS</status><domain>mail.test</domain>"
        "<incoming><hostname>imap.mail.test</hostname><port>993</port><protocol>imap</protocol>"
        "<start-tls>true</start-tls><last-updated>1700000000</last-updated></incoming>"
        "<outgoing><hostname>smtp.mail.test</hostname><port>587</port><start-tls>1</start-tls>"
        "<smtp-auth>1</smtp-auth><auth-user>anna</auth-user><auth-password>pw</auth-password></outgoing></isp>";
    uint32_t id = 0;
    ui([&] { id = context->lookupIspConfiguration(YxString(u"anna@mail.test"), YxString(), YxString()); });
    settle();
    reply(id, 200, success);
    ASSERT_EQ(errorCode(id), 0);
    const YxIntArrayMap result(finished.ends[id].response);
    ASSERT_EQ(result.getType(), YX_TYPE_INT_ARRAY_MAP);
    EXPECT_EQ(narrow(result.getString(YxIspLookupResult::kDomain)), "mail.test");
    const YxProvIspServerConfig in(result.get(YxIspLookupResult::kIncoming));
    EXPECT_EQ(narrow(in.getString(YxProvIspServerConfig::kHostname)), "imap.mail.test");
    EXPECT_EQ(in.getShort(YxProvIspServerConfig::kPort, 0), 993);
    EXPECT_FALSE(in.getBoolean(YxProvIspServerConfig::kStartTLS, true)) << "\"true\" is not \"1\"";
    EXPECT_FALSE(in.containsKey(YxProvIspServerConfig::kSmtpAuth));
    const YxProvIspServerConfig out(result.get(YxIspLookupResult::kOutgoing));
    EXPECT_TRUE(out.getBoolean(YxProvIspServerConfig::kStartTLS, false));
    EXPECT_TRUE(out.getBoolean(YxProvIspServerConfig::kSmtpAuth, false));
    EXPECT_EQ(narrow(out.getString(YxProvIspServerConfig::kSmtpPassword)), "pw");

    struct Case {
        int32_t status;
        std::string body;
        int32_t code;
    };
    const Case cases[] = {{200, "<isp><status>Unsuccessful</status></isp>", 6016},
                          {200, "<isp><status>busy</status></isp>", 108},
                          {200, "<isp/>", 100},
                          {403, "", 101}};
    for (const Case& c : cases) {
        ui([&] { id = context->lookupIspConfiguration(YxString(u"a@b.test"), YxString(), YxString()); });
        settle();
        reply(id, c.status, c.body);
        EXPECT_EQ(errorCode(id), c.code) << c.body;
    }
}

TEST(SecureKeyMasking, EveryOccurrenceOfTheKeyBecomesStars)
{
    struct Case {
        const char16_t* text;
        const char16_t* masked;
    };
    const Case cases[] = {
        {u"http://d/q?a=1&secureKey=K123&b=2", u"http://d/q?a=1&secureKey=***&b=2"},
        {u"u?secureKey=K123&x=1 again K123", u"u?secureKey=***&x=1 again ***"},
        {u"u?secureKey=K123 to the end", u"u?secureKey=***"},
        {u"no key here", u"no key here"},
        {u"u?secureKey=", u"u?secureKey="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YxString(c.masked).text(), YxClientContext::replaceSecureKeyWithStars(YxString(c.text)).text());
}

// A reply names the key its request carried in any form: the request's key is masked in it too.
TEST(SecureKeyMasking, TheRequestsKeyIsMaskedInItsReply)
{
    struct Case {
        const char16_t* reply;
        const char16_t* request;
        const char16_t* masked;
    };
    const Case cases[] = {
        {u"X-Echo: K123; Set-Cookie: k=K123", u"http://d/q?secureKey=K123&b=2", u"X-Echo: ***; Set-Cookie: k=***"},
        {u"Location: /n?secureKey=L9&c K123", u"http://d/q?secureKey=K123", u"Location: /n?secureKey=***&c ***"},
        {u"X-Echo: K123", u"http://d/q?b=2", u"X-Echo: K123"},
        {u"X-Echo: K123", u"http://d/q?secureKey=", u"X-Echo: K123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YxString(c.masked).text(),
                  YxClientContext::replaceRequestSecureKeyWithStars(YxString(c.reply), YxString(c.request)).text());
}

}  // namespace
