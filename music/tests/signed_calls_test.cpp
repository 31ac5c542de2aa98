#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::string Param(const json& request, const std::string& name)
{
    std::string found = "<absent>";
    int count = 0;
    for (const auto& pair : request["params"]) {
        if (pair[0] == name) {
            found = pair[1];
            ++count;
        }
    }
    return count > 1 ? "<repeated>" : found;
}

struct Account {
    const char* login;
    const char* password;
};

constexpr const char* kCardNumber = "4111111111111111";

}  // namespace

// Every call that acts for the user, signed for logins and passwords full of the characters
// that encodings get wrong, and judged by the stand-in with oauthlib (query and POST body).
TEST(SignedCalls, EveryOneVerifiesForAwkwardLoginsAndPasswords)
{
    const Account accounts[] = {
        {"kim@example.com", "p@ss+w%rd&x=y~"},
        {"a+b%c&d=e~f@g.com", "\xc3\xa9t\xc3\xa9 \xc3\xbc\xc3\xa7"},
        {"\xc3\xbc"
         "n\xc3\xaf"
         "c\xc3\xb8"
         "d\xc3\xa9@\xe4\xbe\x8b.jp",
         "%41%%20&==+"},
    };
    MusicHarness h;
    auto& manager = *RequestManager::ms_this;
    auto& data = *DataManager::ms_this;
    std::size_t heard = 0;
    auto run = [&](const std::function<void()>& call, const std::string& expected) {
        h.OnUi(call);
        ASSERT_TRUE(h.WaitForEvents(++heard)) << expected;
        EXPECT_EQ(h.recorder.Lines().back(), expected);
    };
    const std::string cardQuery = std::string("cardNumber=") + kCardNumber +
                                  "&cardType=VISA&cardHolderName=Kim%20Lee&cardExpiryDate=12%2F29&cardIssueNumber="
                                  "&cardVerificationCode=123&cardCountry=GB&cardPostCode=N1%209GU";
    for (const Account& account : accounts) {
        SCOPED_TRACE(account.login);
        h.fixture.Control({{"cmd", "reset"}});
        h.OnUi([&] {
            data.SetLoginId(String(account.login));
            data.SetLoginPassword(String(account.password));
        });
        run([&] { manager.RequestOauthToken(); }, "completed 26");
        run([&] { manager.RequestOauthAuthenticating(); }, "completed 27");
        run([&] { manager.RequestOauthAccessToken(); }, "completed 28");
        run([&] { manager.RequestUserSignUp(); }, "completed 42");
        run([&] { manager.RequestUserLocker(1, String("purchaseDate desc")); }, "completed 29");
        run([&] { manager.RequestPurchaseBasket(String("B 1&2")); }, "completed 31");
        run([&] { manager.RequestBuyNow(String("t1"), String("r1"), 0.99f); }, "completed 43");
        run([&] { manager.RequestAddPaymentCard(String(cardQuery.c_str())); }, "completed 32");
        run([&] { manager.RequestDeletePaymentCard(String("c=1")); }, "completed 33");
        run([&] { manager.RequestSelectDefaultCard(String("c2")); }, "completed 34");
        run([&] { manager.RequestActivePaymentCardList(); }, "completed 35");

        json requests = h.fixture.Requests();
        ASSERT_EQ(requests.size(), 11u);
        const char* methods[] = {"GET", "GET", "GET", "POST", "GET", "GET", "GET", "POST", "POST", "POST", "GET"};
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const json& r = requests[i];
            EXPECT_EQ(r["method"], methods[i]) << r["path"];
            EXPECT_EQ(r["scheme"], r["path"] == "/1.2/user/purchase/basket" || r["path"] == "/1.2/user/purchase/item"
                                       ? "http"
                                       : "https");
            ASSERT_TRUE(r.contains("oauth")) << r["path"];
            EXPECT_TRUE(r["oauth"]["ok"]) << r["path"] << " " << r["oauth"]["reason"];
            if (r["method"] == "POST") {
                EXPECT_EQ(r["query"], "") << r["path"];
                EXPECT_NE(Param(r, "oauth_signature"), "<absent>");
            }
        }
        EXPECT_EQ(Param(requests[0], "oauth_token"), "<absent>");
        EXPECT_EQ(Param(requests[1], "username"), account.login);
        EXPECT_EQ(Param(requests[1], "password"), account.password);
        EXPECT_NE(Param(requests[1], "oauth_token"), "<repeated>");
        EXPECT_EQ(Param(requests[1], "token"), Param(requests[1], "oauth_token"));
        EXPECT_EQ(Param(requests[3], "emailAddress"), account.login);
        EXPECT_EQ(Param(requests[3], "password"), account.password);
        EXPECT_EQ(Param(requests[4], "sort"), "purchaseDate desc");
        EXPECT_EQ(Param(requests[5], "basketid"), "B 1&2");
        EXPECT_EQ(Param(requests[7], "cardNumber"), kCardNumber);
        EXPECT_EQ(Param(requests[7], "cardHolderName"), "Kim Lee");
        EXPECT_EQ(Param(requests[8], "cardId"), "c=1");
        EXPECT_EQ(Param(requests[4], "oauth_token"), data.GetOauthAccessToken().ToUtf8());
    }

    // No password, secret or card number in a log line or a file of the device.
    std::vector<std::string> secrets = {MusicHarness::kConsumerSecret, kCardNumber, "requestsecret", "accesssecret"};
    for (const Account& account : accounts) {
        secrets.push_back(account.password);
    }
    auto lines = h.LogLines();
    EXPECT_FALSE(lines.empty());
    for (const std::string& secret : secrets) {
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        EXPECT_FALSE(h.AnyFileHolds(secret)) << secret;
    }
}

TEST(SignedCalls, TheServiceRefusesABadSignatureAndTheTokenReplyIsRead)
{
    MusicHarness h;
    h.fixture.Control({{"cmd", "credentials"}, {"consumer_secret", "ffffffffffffffff"}});
    h.OnUi([] { RequestManager::ms_this->RequestOauthToken(); });
    ASSERT_TRUE(h.WaitForEvents(1));
    EXPECT_EQ(h.recorder.Lines().back(), "error 26 5");
    auto requests = h.fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0]["oauth"]["ok"]);

    h.fixture.Control({{"cmd", "credentials"}, {"consumer_secret", MusicHarness::kConsumerSecret}});
    h.fixture.Script("/1.2/oauth/requesttoken",
                     json::array({{{"status", 500}, {"body", "<response status=\"ok\"/>"}}}));
    h.OnUi([] { RequestManager::ms_this->RequestOauthToken(); });
    ASSERT_TRUE(h.WaitForEvents(2));
    EXPECT_EQ(h.recorder.Lines().back(), "error 26 1");
    h.OnUi([] { RequestManager::ms_this->RequestOauthToken(); });
    ASSERT_TRUE(h.WaitForEvents(3));
    h.OnUi([] {
        auto& data = *DataManager::ms_this;
        EXPECT_EQ(data.GetOauthRequestToken().ToUtf8(), "request1");
        EXPECT_EQ(data.GetOauthRequestTokenSecret().ToUtf8(), "requestsecret1+/=");
        // The server's Date field became the sign-in server time.
        EXPECT_GT(data.GetSigninServerTime().GetYear(), 2000);
    });
}
