#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kwdhost/host.h"
#include "music/request/oauth.h"
#include "music/request/service_settings.h"

using Kwd::Base::String;

namespace {

std::map<std::string, std::vector<std::string>> QueryPairs(const std::string& url)
{
    std::map<std::string, std::vector<std::string>> pairs;
    std::string query = url.substr(url.find('?') + 1);
    std::size_t start = 0;
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t equals = piece.find('=');
        pairs[piece.substr(0, equals)].push_back(equals == std::string::npos ? "" : piece.substr(equals + 1));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return pairs;
}

class OAuthSigning : public testing::Test {
protected:
    OAuthSigning()
    {
        ServiceSettings& settings = ServiceSettings::Current();
        saved_ = settings;
        settings.consumerKey = String("orvanekey");
        settings.consumerSecret = String("0123456789abcdef");
    }
    ~OAuthSigning() override { ServiceSettings::Current() = saved_; }

    kwdhost::Host host{"", "orvane"};

private:
    ServiceSettings saved_;
};

}  // namespace

TEST(OAuthEncoding, BothEncodersByteByByteFromUtf8)
{
    struct Row {
        const char* text;
        const char* unreserved;  // UrlEncodeEx
        const char* wide;        // UrlEncode
    };
    const Row rows[] = {
        {"a b~*", "a%20b~%2A", "a%20b%7E%2A"},
        {"kim@example.com", "kim%40example.com", "kim@example.com"},
        {"\xc3\xa9", "%C3%A9", "%C3%A9"},
        {"p+w%d&x=y", "p%2Bw%25d%26x%3Dy", "p%2Bw%25d%26x%3Dy"},
        {"a/b:c\\d", "a%2Fb%3Ac%5Cd", "a/b:c\\d"},
        {"-._~", "-._~", "-._%7E"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OAuth::UrlEncodeEx(String(row.text)).ToUtf8(), row.unreserved) << row.text;
        EXPECT_EQ(OAuth::UrlEncode(String(row.text)).ToUtf8(), row.wide) << row.text;
    }
}

TEST(OAuthEncoding, NormalisationKeepsEveryPairDecodedOnceAndSorted)
{
    const std::pair<const char*, const char*> rows[] = {
        // Empty values and repeated names stay; upper case sorts first; equal names by value.
        {"b=2&a=1&B=3&a=9&c=", "B=3&a=1&a=9&b=2&c="},
        {"a=9&a=1", "a=1&a=9"},
        // A value is decoded once and encoded again, whatever it holds.
        {"v=x%20y", "v=x%20y"},
        {"v=%41", "v=A"},
        {"v=%2541", "v=%2541"},
        {"v=a+b", "v=a%20b"},
        {"name", "name="},
        {"", ""},
        // RFC 5849, section 3.4.1.3.2.
        {"b5=%3D%253D&a3=a&c%40=&a2=r%20b&c2&a3=2+q&oauth_consumer_key=9djdj82h48djs9d2&oauth_token="
         "kkk9d7dh3k39sjv7&oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131201&oauth_nonce=7d8f3e4a",
         "a2=r%20b&a3=2%20q&a3=a&b5=%3D%253D&c%40=&c2=&oauth_consumer_key=9djdj82h48djs9d2&oauth_nonce=7d8f3e4a&"
         "oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131201&oauth_token=kkk9d7dh3k39sjv7"},
    };
    for (const auto& [in, out] : rows) {
        EXPECT_EQ(OAuth::SortOAuthParameter(String(in)).ToUtf8(), out) << in;
    }
}

TEST(OAuthEncoding, SignatureOfTheRfcExample)
{
    // RFC 5849, section 1.2: the photo request signed with the token credentials.
    String parameters = OAuth::SortOAuthParameter(
        String("file=vacation.jpg&size=original&oauth_consumer_key=dpf43f3p2l4k3l03&oauth_token=nnch734d00sl2jdk&"
               "oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131202&oauth_nonce=chapoH"));
    EXPECT_EQ(OAuth::MakeOAuthSignature(String("http://photos.example.net/photos"), parameters,
                                        String("kd94hf93k423kf44"), String("pfkkdhi9sl3r4s00"), String("GET"))
                  .ToUtf8(),
              "MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D");
}

TEST(OAuthEncoding, PairsSplitAtTheFirstEquals)
{
    String name("n"), value("v");
    EXPECT_FALSE(OAuth::ParsingPairs(String("novalue"), name, value));
    EXPECT_EQ(name, String("n"));
    EXPECT_TRUE(OAuth::ParsingPairs(String("a=b=c"), name, value));
    EXPECT_EQ(name, String("a"));
    EXPECT_EQ(value, String("b=c"));
}

TEST_F(OAuthSigning, AThousandSignaturesInOneSecondHaveDistinctNonces)
{
    std::set<std::string> nonces;
    std::set<std::string> stamps;
    for (int i = 0; i < 1000; ++i) {
        std::string url = OAuth::MakeOAuthSignitureURL(String("GET"), String("https://h/1.2/user/locker?page=1"),
                                                       String("t"), String("s"))
                              .ToUtf8();
        auto pairs = QueryPairs(url);
        ASSERT_EQ(pairs["oauth_nonce"].size(), 1u);
        const std::string& nonce = pairs["oauth_nonce"][0];
        ASSERT_EQ(nonce.size(), 10u);
        for (char c : nonce) {
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << nonce;
        }
        nonces.insert(nonce);
        stamps.insert(pairs["oauth_timestamp"][0]);
    }
    EXPECT_EQ(stamps.size(), 1u);  // the virtual clock stands still: one second for all
    EXPECT_EQ(nonces.size(), 1000u);
}

TEST_F(OAuthSigning, SignedUrlCarriesTheOauthPairsOnce)
{
    struct Row {
        const char* url;
        const char* token;
        std::size_t pairs;  // the oauth_ pairs besides the signature
    };
    const Row rows[] = {{"https://h/1.2/oauth/accesstoken", "tok", 6},
                        {"https://h/1.2/oauth/requesttoken", "", 5},
                        {"https://h/1.2/user/signup?emailAddress=a%40b&password=", "tok", 6}};
    for (const Row& row : rows) {
        std::string url =
            OAuth::MakeOAuthSignitureURL(String("GET"), String(row.url), String(row.token), String("s")).ToUtf8();
        auto pairs = QueryPairs(url);
        std::size_t oauth = 0;
        for (const auto& [name, values] : pairs) {
            if (name.rfind("oauth_", 0) == 0 && name != "oauth_signature") {
                EXPECT_EQ(values.size(), 1u) << name;
                ++oauth;
            }
        }
        EXPECT_EQ(oauth, row.pairs) << row.url;
        EXPECT_EQ(pairs["oauth_signature"].size(), 1u);
        EXPECT_EQ(pairs["oauth_consumer_key"][0], "orvanekey");
        EXPECT_EQ(url.rfind(std::string(row.url).substr(0, std::string(row.url).find('?')) + "?", 0), 0u);
    }
    ServiceSettings::Current().consumerKey = String();
    EXPECT_TRUE(OAuth::MakeOAuthSignitureURL(String("GET"), String("https://h/x"), String(), String()).IsEmpty());
}

// A zero byte ends the percent-encoding: signed anyway, a value would go out cut short at
// it. A pair that holds one, encoded ("%00") or raw, and a token, a key or a secret that
// holds one are refused; the byte after it is signed whole.
TEST_F(OAuthSigning, APairOrTokenHoldingAZeroByteIsRefused)
{
    using namespace std::string_literals;
    struct Row {
        const char* name;
        std::u16string url;
        std::u16string token;
        bool refused;
        std::u16string tokenSecret = u"s";
        std::u16string consumerKey = u"orvanekey";
        std::u16string consumerSecret = u"0123456789abcdef";
    };
    const Row rows[] = {
        {"an encoded zero in a value", u"https://h/1.2/user/card?n=a%00b&m=1", u"tok", true},
        {"an encoded zero ending a value", u"https://h/1.2/user/card?n=a%00", u"tok", true},
        {"an encoded zero in a name", u"https://h/1.2/user/card?n%00x=1", u"tok", true},
        {"a raw zero in the query", u"https://h/1.2/user/card?n=a\0b"s, u"tok", true},
        {"a zero in the token", u"https://h/1.2/user/card?n=a", u"t\0k"s, true},
        {"a zero in the token secret", u"https://h/1.2/user/card?n=a", u"tok", true, u"s\0t"s},
        {"a zero in the consumer key", u"https://h/1.2/user/card?n=a", u"tok", true, u"s", u"orvane\0key"s},
        {"a zero in the consumer secret", u"https://h/1.2/user/card?n=a", u"tok", true, u"s", u"orvanekey",
         u"0123\0abcdef"s},
        {"the byte after zero", u"https://h/1.2/user/card?n=a%01b", u"tok", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServiceSettings::Current().consumerKey = String(row.consumerKey);
        ServiceSettings::Current().consumerSecret = String(row.consumerSecret);
        String url =
            OAuth::MakeOAuthSignitureURL(String("GET"), String(row.url), String(row.token), String(row.tokenSecret));
        EXPECT_EQ(url.IsEmpty(), row.refused) << url.ToUtf8();
        if (!row.refused) {
            EXPECT_EQ(QueryPairs(url.ToUtf8())["n"], std::vector<std::string>{"a%01b"});
        }
    }
    EXPECT_TRUE(OAuth::SortOAuthParameter(String("b=1&a=x%00y")).IsEmpty());
    EXPECT_TRUE(
        OAuth::MakeOAuthSignature(String("https://h/x"), String("a=1"), String(u"c\0d"s), String("t"), String("GET"))
            .IsEmpty());
}
