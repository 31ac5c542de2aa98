// URLs: the shapes the engine builds and parses, judged by Python's urlsplit and unquote.
#include <gtest/gtest.h>

#include <random>

#include "json_text.h"
#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/base/scalars.h"
#include "yx/base/url.h"

using namespace yx::test;

namespace {

std::string hexUtf8(const YxString& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : utf8(text)) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string queryOf(const YxUrl& url)
{
    std::string text;
    const YxArrayMap args = url.getQueryArgs();
    for (int32_t i = 0; !args.isNull() && i < args.getCount(); ++i)
        text += utf8(YxString(args.getKeyAt(i))) + "=" + utf8(YxString(args.getAt(i))) + ";";
    return text;
}

}  // namespace

TEST(Url, ParsesTheShapesTheEngineMeets)
{
    struct Case {
        const char16_t* text;
        const char* scheme;
        const char* host;
        int port;  // -1: none
        const char* path;
        const char* query;  // name=value; pairs in map order
    } const cases[] = {
        {u"http://mail.srv1:8080/a/b?x=1&y", "http", "mail.srv1", 8080, "a/b", "x=1;y=<null>;"},
        {u"srv1.lan:99", "<null>", "srv1.lan", 99, "<null>", ""},
        {u"http://srv1:99", "http", "srv1", 99, "<null>", ""},
        {u"srv1.lan?q=a b", "<null>", "srv1.lan", -1, "<null>", "q=a b;"},
        {u"localhost/x", "<null>", "<null>", -1, "localhost/x", ""},
        {u"https://h.example/p?u=http://x/y:1&u=2", "https", "h.example", -1, "p", "u=2;"},
        {u"http://h.example:65535/", "http", "h.example", 65535, "", ""},
    };
    for (const Case& c : cases) {
        const YxUrl url(c.text);
        const std::string name = utf8(YxString(c.text));
        EXPECT_EQ(utf8(url.getString(YxUrl::kScheme)), c.scheme) << name;
        EXPECT_EQ(utf8(url.getString(YxUrl::kHost)), c.host) << name;
        const YxObject port = url.get(YxUrl::kPort);
        EXPECT_EQ(port.isNull() ? -1 : static_cast<uint16_t>(YxShort(port).getValue()), c.port) << name;
        EXPECT_EQ(utf8(url.getPath()), c.path) << name;
        EXPECT_EQ(queryOf(url), c.query) << name;
    }
    EXPECT_EQ(utf8(YxUrl(u"http://mail.srv1:8080/a/b?x=1&y").getUrlStr(false)), "http://mail.srv1:8080/a/b?y&x=1");
    EXPECT_EQ(utf8(YxUrl(u"srv1.lan?q=a b").getUrlStr(true)), "srv1.lan/?q=a%20b");
    EXPECT_EQ(utf8(YxUrl(u"http://h.example:65535/").getUrlStr(false)), "http://h.example:65535/");
}

// Every character that could end a header line, open a tag or leave ASCII is encoded.
TEST(Url, EncodesAllButUnreservedCharactersAsUtf8)
{
    const struct {
        const char16_t* text;
        const char* encoded;
    } cases[] = {
        {u"a/b c=d", "a%2fb%20c%3dd"}, {u"\u00e9", "%c3%a9"},           {u"\r\n<>\"'\t", "%0d%0a%3c%3e%22%27%09"},
        {u"-._~AZaz09", "-._~AZaz09"}, {u"\U0001F600", "%f0%9f%98%80"}, {u"\xD800x", "%ef%bf%bdx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(YxUrl::encodeURL(YxString(c.text))), c.encoded) << c.encoded;
}

TEST(Url, QueryArgumentsAndPathsChangeInPlace)
{
    YxUrl url(u"http://srv.example/a?x=1");
    url.setQueryArg(u"x", u"2");
    url.setQueryArg(u"n", nullptr);
    EXPECT_EQ(utf8(url.getQueryStr(false)), "n=&x=2");
    EXPECT_EQ(utf8(url.getPathAndQueryStr()), "a?n=&x=2");
    url.setQueryStr(YxString(u""));
    EXPECT_TRUE(url.getQueryArgs().isNull());
    EXPECT_EQ(utf8(url.getUrlStr(false)), "http://srv.example/a");
    url.setPath(YxString(YxObject()));
    EXPECT_EQ(utf8(url.getUrlStr(false)), "http://srv.example");
    EXPECT_EQ(utf8(url.getPathAndQueryStr()), "");
    url.setHost(YxString(u"other.example"));
    url.setQueryArg(u"k", u"v");
    EXPECT_EQ(utf8(url.getUrlStr(false)), "http://other.example/?k=v");
}

// URLs in the engine's shapes with random values; Python's urlsplit and unquote must find
// the parts and the values' text.
TEST(Url, PythonSplitsTheEnginesUrlsIntoTheirParts)
{
    std::mt19937 rng(112);
    const std::u16string alphabet[] = {u"a",  u"Z",  u"9", u" ", u"&", u"=", u"?",      u"/",      u"#",
                                       u"%",  u"+",  u":", u";", u"@", u"!", u"$",      u"'",      u"(",
                                       u")",  u"*",  u",", u"[", u"]", u"<", u">",      u"\"",     u"\r",
                                       u"\n", u"\t", u"~", u"-", u".", u"_", u"\u00e9", u"\u4e2d", u"\U0001F600"};
    std::vector<std::string> questions;
    std::vector<YxUrl> urls;
    for (int i = 0; i < 60; ++i) {
        YxUrl url;
        url.put(YxUrl::kScheme, YxString(i % 2 ? u"https" : u"http"));
        url.setHost(YxString((u"srv" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".example").c_str()));
        if (i % 3 == 0)
            url.put(YxUrl::kPort, YxShort(static_cast<int16_t>(1 + rng() % 65535)));
        if (i % 4 != 0)
            url.setPath(YxString(u"gsd/gsdService/getPos"));
        for (int arg = 0, args = static_cast<int>(rng() % 4); arg < args; ++arg) {
            std::u16string value;
            for (int k = 0, n = static_cast<int>(rng() % 12); k < n; ++k)
                value += alphabet[rng() % std::size(alphabet)];
            const std::u16string name = u"arg" + std::u16string(1, static_cast<char16_t>(u'0' + arg));
            url.setQueryArg(name.c_str(), value.c_str());
        }
        questions.push_back("split " + hexUtf8(url.getUrlStr(true)));
        urls.push_back(url);
    }
    const auto answers = askPython("url_judge.py", questions);
    ASSERT_EQ(answers.size(), urls.size());
    for (size_t i = 0; i < urls.size(); ++i) {
        const YxUrl& url = urls[i];
        std::string expected = "{\"scheme\": \"" + utf8(url.getString(YxUrl::kScheme)) + "\", \"host\": \"" +
                               utf8(url.getString(YxUrl::kHost)) + "\", \"port\": ";
        const YxObject port = url.get(YxUrl::kPort);
        expected += port.isNull() ? "null" : std::to_string(static_cast<uint16_t>(YxShort(port).getValue()));
        expected +=
            ", \"path\": \"" + (url.getPath().isNull() ? std::string() : utf8(url.getPath())) + "\", \"query\": [";
        const YxArrayMap args = url.getQueryArgs();
        for (int32_t a = args.isNull() ? -1 : args.getCount() - 1; a >= 0; --a) {
            expected += "[\"" + utf8(YxString(args.getKeyAt(a))) + "\", " + jsonQuoted(YxString(args.getAt(a))) + "]";
            if (a > 0)
                expected += ", ";
        }
        expected += "]}";
        EXPECT_EQ(answers[i], expected) << utf8(url.getUrlStr(true));
    }
}

// URLs that urllib builds in the engine's shapes parse into the parts it built them from.
TEST(Url, ParsesTheUrlsPythonBuilds)
{
    const auto lines = runPython("url_judge.py --build 80 112");
    ASSERT_EQ(lines.size(), 80u);
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        ASSERT_EQ(fields.size(), 6u) << line;
        const YxUrl url(YxString(fields[0].c_str(), -1, YxStringEncoding::UTF8).c_str());
        EXPECT_EQ(utf8(url.getString(YxUrl::kScheme)), fields[1]) << line;
        EXPECT_EQ(utf8(url.getString(YxUrl::kHost)), fields[2]) << line;
        const YxObject port = url.get(YxUrl::kPort);
        EXPECT_EQ(port.isNull() ? "-" : std::to_string(static_cast<uint16_t>(YxShort(port).getValue())), fields[3])
            << line;
        EXPECT_EQ(url.getPath().isNull() ? "" : utf8(url.getPath()), fields[4]) << line;
        EXPECT_EQ(queryOf(url), fields[5]) << line;
        if (fields[5].empty()) {  // without arguments, whose order the engine reverses, the text comes back as it was
            EXPECT_EQ(utf8(url.getUrlStr(false)), fields[0]);
        }
    }
}
