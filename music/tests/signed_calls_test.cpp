#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/request/oauth.h"
#include "music/request/request_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::string OnlyParam(const json& request, const std::string& name)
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
                EXPECT_NE(OnlyParam(r, "oauth_signature"), "<absent>");
            }
        }
        EXPECT_EQ(OnlyParam(requests[0], "oauth_token"), "<absent>");
        EXPECT_EQ(OnlyParam(requests[1], "username"), account.login);
        EXPECT_EQ(OnlyParam(requests[1], "password"), account.password);
        EXPECT_NE(OnlyParam(requests[1], "oauth_token"), "<repeated>");
        EXPECT_EQ(OnlyParam(requests[1], "token"), OnlyParam(requests[1], "oauth_token"));
        EXPECT_EQ(OnlyParam(requests[3], "emailAddress"), account.login);
        EXPECT_EQ(OnlyParam(requests[3], "password"), account.password);
        EXPECT_EQ(OnlyParam(requests[4], "sort"), "purchaseDate desc");
        EXPECT_EQ(OnlyParam(requests[5], "basketid"), "B 1&2");
        EXPECT_EQ(OnlyParam(requests[7], "cardNumber"), kCardNumber);
        EXPECT_EQ(OnlyParam(requests[7], "cardHolderName"), "Kim Lee");
        EXPECT_EQ(OnlyParam(requests[8], "cardId"), "c=1");
        EXPECT_EQ(OnlyParam(requests[4], "oauth_token"), data.GetOauthAccessToken().ToUtf8());
    }

    // No password, secret or card number in a log line or a file of the device.
    std::vector<std::string> secrets = {MusicHarness::kConsumerSecret, kCardNumber, "requestsecret", "accesssecret"};
    for (const Account& account : accounts) {
        // As typed, and as either encoder would put it into a URL or a body.
        secrets.push_back(account.password);
        secrets.push_back(OAuth::UrlEncode(String(account.password)).ToUtf8());
        secrets.push_back(OAuth::UrlEncodeEx(String(account.password)).ToUtf8());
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

// Hostile pairs in the caller's part of a signed call, GET and POST: each is signed as the
// stand-in reads it (oauthlib and the standard library judge) and arrives decoded once.
TEST(SignedCalls, HostilePairsAreSignedAsTheServiceReadsThem)
{
    struct Row {
        const char* query;                                         // as the caller gives it
        std::vector<std::pair<std::string, std::string>> arrives;  // the caller's pairs, decoded
    };
    const Row rows[] = {
        {"cardType=VISA&cardType=AMEX&cardType=", {{"cardType", ""}, {"cardType", "AMEX"}, {"cardType", "VISA"}}},
        {"k=%2F%3F%23%26%3D%25&e=", {{"e", ""}, {"k", "/?#&=%"}}},
        {"n=%C3%A9t%c3%a9&raw=\xc3\xbc\xe4\xbe\x8b", {{"n", "\xc3\xa9t\xc3\xa9"}, {"raw", "\xc3\xbc\xe4\xbe\x8b"}}},
        {"s=a+b%20c&sub=!*'()&v=x=y", {{"s", "a b c"}, {"sub", "!*'()"}, {"v", "x=y"}}},
        {"flag&pct=100%&&tilde=~-._", {{"flag", ""}, {"pct", "100%"}, {"tilde", "~-._"}}},
    };
    MusicHarness h;
    h.fixture.Control({{"cmd", "credentials"}, {"tokens", {{"AT1", "at&secret=%+/"}}}});
    h.OnUi([] {
        DataManager::ms_this->SetOauthAccessToken(String("AT1"));
        DataManager::ms_this->SetOauthAccessTokenSecret(String("at&secret=%+/"));
    });
    std::size_t heard = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        h.fixture.Control({{"cmd", "reset"}});
        h.OnUi([&] { RequestManager::ms_this->RequestAddPaymentCard(String(row.query)); });
        ASSERT_TRUE(h.WaitForEvents(++heard));
        EXPECT_EQ(h.recorder.Lines().back(), "completed 32");
        json requests = h.fixture.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0]["oauth"]["ok"]) << requests[0]["oauth"]["reason"];
        std::vector<std::pair<std::string, std::string>> arrived;
        for (const auto& pair : requests[0]["params"]) {
            if (pair[0].get<std::string>().rfind("oauth_", 0) != 0) {
                arrived.emplace_back(pair[0], pair[1]);
            }
        }
        EXPECT_EQ(arrived, row.arrives);
    }
    // A sort order full of reserved and non-ASCII characters, in the query of a signed GET.
    const std::string sort = "date desc&x=1%2?#/+\xc3\xa9";
    h.fixture.Control({{"cmd", "reset"}});
    h.OnUi([&] { RequestManager::ms_this->RequestUserLocker(1, String(sort.c_str())); });
    ASSERT_TRUE(h.WaitForEvents(++heard));
    EXPECT_EQ(h.recorder.Lines().back(), "completed 29");
    json requests = h.fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["oauth"]["ok"]) << requests[0]["oauth"]["reason"];
    EXPECT_EQ(OnlyParam(requests[0], "sort"), sort);
    EXPECT_EQ(OnlyParam(requests[0], "x"), "<absent>");
}

// The service reads "%00" as a zero byte, which oauthlib signs whole; the phone's encoding
// would end the value at it. Such a call is refused before it goes out; the byte after zero
// is signed as oauthlib signs it and arrives whole.
TEST(SignedCalls, AZeroByteInAPairRefusesTheCallBeforeItIsSent)
{
    MusicHarness h;
    h.fixture.Control({{"cmd", "credentials"}, {"tokens", {{"AT1", "secret"}}}});
    h.OnUi([] {
        DataManager::ms_this->SetOauthAccessToken(String("AT1"));
        DataManager::ms_this->SetOauthAccessTokenSecret(String("secret"));
    });
    h.OnUi([] { RequestManager::ms_this->RequestAddPaymentCard(String("cardType=VI%00SA&cardCountry=GB")); });
    ASSERT_TRUE(h.WaitForEvents(1));
    EXPECT_EQ(h.recorder.Lines().back().rfind("error 32", 0), 0u) << h.recorder.Lines().back();
    EXPECT_TRUE(h.fixture.Requests().empty());

    h.OnUi([] { RequestManager::ms_this->RequestAddPaymentCard(String("cardType=VI%01SA&cardCountry=GB")); });
    ASSERT_TRUE(h.WaitForEvents(2));
    EXPECT_EQ(h.recorder.Lines().back(), "completed 32");
    json requests = h.fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["oauth"]["ok"]) << requests[0]["oauth"]["reason"];
    EXPECT_EQ(OnlyParam(requests[0], "cardType"), "VI\x01SA");
}
