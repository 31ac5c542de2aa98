// The platform HTTP client on kwdhost's HTTP stack against the relay's HTTP port: what the
// relay sent is what the transaction holds (status, joined headers, the body whole and
// decoded), the queue hears of each end once, and the phone-number validation leaves Wi-Fi.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "http_client_fixture.h"
#include "kwd/host/network.h"
#include "log_lines.h"
#include "support/relay_client.h"
#include "yx/base/transport_address.h"
#include "yx/core/client_context.h"

using namespace yx::test;

namespace {

std::string utf8(const YxString& s)
{
    if (s.isNull())
        return "<null>";
    YxNarrowString bytes;
    s.getNonUnicodeChars(&bytes, YxStringEncoding::UTF8);
    return std::string(bytes.data(), bytes.length());
}

// Header lines as the relay takes them: [name, value] pairs, a name may repeat.
nlohmann::json pairs(const std::vector<std::pair<std::string, std::string>>& lines)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, value] : lines)
        out.push_back(nlohmann::json::array({name, value}));
    return out;
}

class HttpClientOnRelay : public HttpClientOnHost {
protected:
    HttpClientOnRelay()
    {
        std::string error;
        if (!relay.start({}, &error))
            ADD_FAILURE() << error;
    }
    ~HttpClientOnRelay() override { relay.stop(); }
    std::string url(const std::string& pathAndQuery) const
    {
        return "http://127.0.0.1:" + std::to_string(relay.httpPort()) + pathAndQuery;
    }

    RelayClient relay;
};

const std::string kKey = "Vorn7DirKey204";

TEST_F(HttpClientOnRelay, TheTransactionHoldsWhatTheRelaySent)
{
    const std::string body = "<isp><status>success</status><domain>\xC3\xA4.test</domain></isp>";
    ASSERT_TRUE(relay.require(
        {{"op", "http"},
         {"replies",
          {{"isp",
            {{{"status", 302},
              {"headers", pairs({{"Location", "http://next.test/"}, {"X-Two", "1"}, {"X-Two", "2"}, {"X-One", "a"}})},
              {"body", body},
              {"chunks", 2}}}}}}}));
    ASSERT_EQ(request(4, url("/ils/isp_lookup?secureKey=" + kKey)), yx::kOk);
    ASSERT_TRUE(waitForEnds(1));
    host.Call([&] {
        EXPECT_EQ(ended.results[0], yx::kOk);
        const YxHTTPResponse response = ended.transactions[0].getResponse();
        ASSERT_FALSE(response.isNull());
        EXPECT_EQ(response.getResponseStatusCode(), 302);
        EXPECT_EQ(utf8(response.getHeader(YxString(u"Location")).getValue()), "http://next.test/")
            << "the body's pieces keep the header's response";
        EXPECT_EQ(utf8(response.getHeader(YxString(u"X-Two")).getValue()), "1;2");
        EXPECT_TRUE(response.getHeader(YxString(u"X-One")).getValue().isNull()) << "one character is dropped";
        EXPECT_EQ(utf8(response.getMessageBody()), body) << "both pieces, read as UTF-8";
    });
    EXPECT_TRUE(relay.wait({{"kind", "http"}, {"route", "isp"}, {"status", 302}}).has_value());
}

// The relay may echo the access key in any header of its reply, after "secureKey=" or alone;
// at its finest level the client's log shows none of them in the clear.
TEST_F(HttpClientOnRelay, NoLogLineHoldsTheKeyTheReplyEchoes)
{
    ASSERT_TRUE(relay.require(
        {{"op", "http"},
         {"replies",
          {{"directory",
            {{{"status", 302},
              {"headers", pairs({{"Location", "http://next.test/?secureKey=" + kKey + "&b=1"},
                                 {"Set-Cookie", "k=" + kKey},
                                 {"X-Echo", kKey}})}},
             {{"status", 200}, {"headers", pairs({{"X-Echo", kKey}, {"Set-Cookie", "k=" + kKey}})}}}}}}}));
    LogLines* log = nullptr;
    host.Call([&] { log = new LogLines(YxLogger::getRootLogger()); });
    ASSERT_EQ(request(1, url("/gsd/gsdService/getPos?imei=1&secureKey=" + kKey + "&x=2")), yx::kOk);
    ASSERT_EQ(request(2, url("/gsd/gsdService/getPos?secureKey=" + kKey)), yx::kOk);
    ASSERT_TRUE(waitForEnds(2));
    std::vector<std::string> lines;
    host.Call([&] {
        EXPECT_EQ(ended.results[0], yx::kOk);
        EXPECT_EQ(ended.results[1], yx::kOk);
        lines = log->lines;
        log->detach();
    });
    EXPECT_FALSE(lines.empty()) << "the client was heard";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(HttpClientOnRelay, ADeclaredLatin1BodyAndAnOversizedOne)
{
    const std::string big(YxQXVHTTPClient::kMaxBodyBytes + 10, 'x');
    ASSERT_TRUE(relay.require(
        {{"op", "http"},
         {"replies",
          {{"directory",
            {{{"headers", pairs({{"Content-Type", "text/xml; charset=ISO-8859-1"}})}, {"body", "caf\xC3\xA9"}},
             {{"body", big}, {"chunks", 4}}}}}}}));
    ASSERT_EQ(request(1, url("/gsd/gsdService/getPos?secureKey=" + kKey)), yx::kOk);
    ASSERT_EQ(request(2, url("/gsd/gsdService/getPos?secureKey=" + kKey)), yx::kOk);
    ASSERT_TRUE(waitForEnds(2));
    host.Call([&] {
        EXPECT_EQ(ended.results[0], yx::kOk);
        // The relay wrote UTF-8 bytes; the header said Latin-1, so each byte is one character.
        EXPECT_EQ(ended.transactions[0].getResponse().getMessageBody().length(), 5u);
        EXPECT_EQ(ended.results[1], YxQXVHTTPClient::kBodyTooLarge);
    });
}

TEST_F(HttpClientOnRelay, AValidationLeavesWifiForTheOperatorsAccount)
{
    ASSERT_TRUE(relay.require(
        {{"op", "http"}, {"replies", {{"directory", {{{"body", "a"}}}}, {"validation", {{{"body", "b"}}}}}}}));
    ASSERT_EQ(request(1, url("/gsd/gsdService/getPos?secureKey=" + kKey)), yx::kOk);
    ASSERT_TRUE(waitForEnds(1));
    host.Call([&] { EXPECT_TRUE(client->isUsingWifi()); });
    uint32_t validation = 0;
    host.Call([&] {
        tasks->actions[310] = Action{Action::kWait, 60000};
        validation = tasks->addLocalAsyncTask(310, YxObject(), 0, false);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_FALSE(client->canUseWifi(YxHTTPTransaction(2, validation)));
        EXPECT_TRUE(client->canUseWifi(YxHTTPTransaction(2, validation + 100))) << "no such task";
    });
    ASSERT_EQ(request(2, url("/msisdn/validate/AAAAAAAAAAAA"), validation), yx::kOk);
    ASSERT_TRUE(waitForEnds(2));
    host.Call([&] {
        EXPECT_EQ(ended.results[1], yx::kOk);
        EXPECT_FALSE(client->isUsingWifi()) << "the validation went over SNS";
        EXPECT_EQ(utf8(ended.transactions[1].getResponse().getMessageBody()), "b");
    });
}

// The relay, knowing only the protocol text, reads the engine's relay address (instance 0)
// back from the 12 characters, "+" and "/" escaped.
TEST_F(HttpClientOnRelay, TheRelayDecodesTheValidationCharacters)
{
    ASSERT_TRUE(relay.require({{"op", "http"}, {"replies", {{"validation", {{{"body", "ErrorCode:0"}}}}}}}));
    const YxTransportAddress own(0x1A2B3C, 0x80000100, 3);
    for (uint8_t mask : {uint8_t{63}, uint8_t{0x5A}}) {
        const YxString encoded = YxClientContext::encodeAddressWithMask(own, mask);
        const YxString target = YxClientContext::validationUrlFor(
            YxString(url("/msisdn/validate/").c_str(), -1, YxStringEncoding::UTF8), encoded);
        const size_t before = ended.results.size();
        ASSERT_EQ(request(static_cast<uint32_t>(before), utf8(target)), yx::kOk);
        ASSERT_TRUE(waitForEnds(before + 1));
        const auto event = relay.wait({{"kind", "validation"}, {"text", utf8(encoded)}});
        ASSERT_TRUE(event.has_value()) << utf8(target);
        EXPECT_EQ((*event)["address"], (nlohmann::json{{"noc", 0x1A2B3C}, {"host", 0x80000100}, {"instance", 0}}));
        if (mask == 63) {
            EXPECT_NE(utf8(target).find("%2B"), std::string::npos);
        }
        relay.require({{"op", "http"}, {"replies", {{"validation", {{{"body", "ErrorCode:0"}}}}}}});
    }
}

TEST_F(HttpClientOnRelay, FailuresEndTheRequestOnce)
{
    ASSERT_TRUE(relay.require({{"op", "http"}, {"replies", {{"isp", {{{"held", true}}}}}}}));
    host.Call([&] { EXPECT_EQ(client->cancelRequest(YxHTTPTransaction(9, 0)), yx::kInvalidState); });
    const YxHTTPTransaction held(
        1, YxString(url("/ils/isp_lookup?secureKey=" + kKey).c_str(), -1, YxStringEncoding::UTF8), 0);
    host.Call([&] { ASSERT_EQ(client->makeRequest(held), yx::kOk); });
    ASSERT_TRUE(relay.wait({{"kind", "http"}, {"held", true}}).has_value());
    host.Call([&] { EXPECT_EQ(client->cancelRequest(held), yx::kOk); });
    host.RunUntilIdle();
    EXPECT_TRUE(ended.results.empty()) << "a cancelled request is not reported as ended";
    relay.require({{"op", "http"}, {"release", true}});

    // Nothing listens on the port of a stopped relay: the request ends, failed, once.
    ASSERT_EQ(request(2, "http://127.0.0.1:1/ils/isp_lookup"), yx::kOk);
    ASSERT_TRUE(waitForEnds(1));
    host.RunUntilIdle();
    EXPECT_EQ(ended.results.size(), 1u);
    EXPECT_TRUE(yx::failed(ended.results[0]));
    host.Call([&] { EXPECT_FALSE(client->isBusy()); });
}

// The queue starts the next request as soon as a cancel returns: a late word of the
// cancelled one would end that next request instead, with the cancel's result. Cancelled
// while its connection starts, the request never reached the stack and the cancel answers
// "Invalid state", which the queue tells its owner at once; nothing of it comes later.
TEST_F(HttpClientOnRelay, ACancelledRequestNeverEndsTheOneBehindIt)
{
    const auto lookup = [&](uint32_t id) {
        return YxHTTPTransaction(
            id, YxString(url("/ils/isp_lookup?secureKey=" + kKey).c_str(), -1, YxStringEncoding::UTF8), 0);
    };
    struct Case {
        const char* when;
        bool sent;
        YxResult cancelled;
    };
    for (const Case c :
         {Case{"in flight", true, yx::kOk}, Case{"while the connection starts", false, yx::kInvalidState}}) {
        SCOPED_TRACE(c.when);
        ended = Ended();
        nlohmann::json replies = nlohmann::json::array({nlohmann::json{{"body", "next"}}});
        if (c.sent)
            replies.insert(replies.begin(), nlohmann::json{{"held", true}});
        ASSERT_TRUE(relay.require({{"op", "http"}, {"replies", {{"isp", replies}}}}));
        const YxHTTPTransaction first = lookup(1);
        YxResult cancel = yx::kFailed;
        size_t heardByCancel = 0;
        host.Call([&] {
            ASSERT_EQ(client->makeRequest(first), yx::kOk);
            ASSERT_EQ(client->makeRequest(lookup(2)), yx::kOk);
            // Before the loop turns, the network connection has not started.
            if (!c.sent) {
                cancel = client->cancelRequest(first);
                heardByCancel = ended.results.size();
            }
        });
        if (c.sent) {
            ASSERT_TRUE(relay.wait({{"kind", "http"}, {"held", true}}).has_value());
            host.Call([&] {
                cancel = client->cancelRequest(first);
                heardByCancel = ended.results.size();
            });
        }
        EXPECT_EQ(cancel, c.cancelled);
        ASSERT_TRUE(waitForEnds(heardByCancel + 1));
        host.RunUntilIdle();
        ASSERT_EQ(ended.results.size(), heardByCancel + 1) << "after the cancel, only the second request ends";
        host.Call([&] {
            EXPECT_EQ(ended.transactions.back().getTransactionId(), 2u);
            EXPECT_EQ(ended.results.back(), yx::kOk) << "it ends with its own reply, not the cancel";
            EXPECT_EQ(utf8(ended.transactions.back().getResponse().getMessageBody()), "next");
            EXPECT_FALSE(client->isBusy());
        });
        relay.require({{"op", "http"}, {"release", true}});
    }
}

TEST_F(HttpClientOnRelay, NoAccountForTheRequestIsAFailedStart)
{
    Kwd::Host::FailDataConnectionStarts(Kwd::E_NETWORK_UNAVAILABLE);
    ASSERT_EQ(request(1, url("/ils/isp_lookup")), yx::kOk);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_TRUE(yx::failed(ended.results[0]));
    Kwd::Host::FailDataConnectionStarts(Kwd::E_SUCCESS);
}

}  // namespace
