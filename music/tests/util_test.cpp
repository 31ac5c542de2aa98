#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "kwd/host/log_sink.h"
#include "kwdhost/host.h"
#include "music/util/profile.h"
#include "music/util/log.h"
#include "music/util/util.h"

using Kwd::Base::String;

namespace {

// The platform log's lines while it lives, with the debug level it sets.
class LogCapture {
public:
    explicit LogCapture(int level) : saved_(g_iSystemDebugLevel)
    {
        g_iSystemDebugLevel = level;
        Kwd::Host::SetLogSink([this](const Kwd::Host::LogLine& line) {
            std::lock_guard<std::mutex> hold(lock_);
            lines_.push_back(line.function + "|" + line.text);
        });
    }
    ~LogCapture()
    {
        Kwd::Host::SetLogSink(nullptr);
        g_iSystemDebugLevel = saved_;
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

private:
    int saved_;
    std::mutex lock_;
    std::vector<std::string> lines_;
};

std::string Encode(const std::string& bytes, int outputSize)
{
    std::vector<unsigned char> out(static_cast<std::size_t>(outputSize) + 1, 0xAA);
    int n = Util::base64_encode(out.data(), outputSize, reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
    return n == 0 ? std::string("<none>")
                  : std::string(reinterpret_cast<char*>(out.data()), static_cast<std::size_t>(n));
}

}  // namespace

TEST(MusicLog, EachLevelLetsThroughItsCategoriesOnly)
{
    struct Row {
        int level;
        std::vector<std::string> kinds;  // of Error, Debug, Info, Detail
    };
    const Row rows[] = {{0, {}},
                        {1, {"Error", "Info"}},
                        {2, {"Error", "Info", "Detail"}},
                        {3, {"Error"}},
                        {4, {"Debug"}},
                        {5, {"Info"}},
                        {6, {"Detail"}},
                        {7, {"Error", "Debug", "Info", "Detail"}},
                        {8, {}},
                        {-1, {}}};
    for (const Row& row : rows) {
        LogCapture capture(row.level);
        for (LogType type : {LOGTYPE_ERROR, LOGTYPE_DEBUG, LOGTYPE_INFO, LOGTYPE_DETAIL}) {
            __LogFunc(type, "Util", "util.cpp", "CopyDirectory", 7, "message");
        }
        std::vector<std::string> expected;
        for (const std::string& kind : row.kinds) {
            expected.push_back("Util::CopyDirectory|##### [" + kind + "] message");
        }
        EXPECT_EQ(capture.Lines(), expected) << "level " << row.level;
    }
}

TEST(MusicLog, MessagesAreCutAndPercentSignsKept)
{
    LogCapture capture(7);
    __LogFunc(LOGTYPE_INFO, "BaseRequest", "f.cpp", "Request", 1, "%s", std::string(300, 'x').c_str());
    __LogFunc(LOGTYPE_INFO, "BaseRequest", "f.cpp", "Request", 2, "%s", "q=a%20b%41");
    __LogFunc(static_cast<LogType>(3), "BaseRequest", "f.cpp", "Request", 3, "both bits");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "BaseRequest::Request|##### [Info] " + std::string(255, 'x'));
    EXPECT_EQ(lines[1], "BaseRequest::Request|##### [Info] q=a%20b%41");
    EXPECT_EQ(lines[2], "BaseRequest::Request|##### [Unknown] both bits");
    SetShowLogDetailInfo(true);
    __LogFunc(LOGTYPE_ERROR, "Util", "u.cpp", "Copy", 9, "two lines");
    SetShowLogDetailInfo(false);
    lines = capture.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Util::Copy|##### [Error] File: u.cpp,  Util::Copy (9 line)");
    EXPECT_EQ(lines[4], "Util::Copy|##### Log: two lines");
}

TEST(MusicUtil, Base64UsesTheFileNameAlphabetAndRefusesSmallBuffers)
{
    EXPECT_EQ(Encode(std::string(32, 'a'), 64).size(), 44u);
    EXPECT_EQ(Encode(std::string(32, 'a'), 64).back(), '=');
    EXPECT_EQ(Encode("abc", 8), "<none>");
    EXPECT_EQ(Encode("abc", 9), "YWJj");
    EXPECT_EQ(Encode("ab", 9), "YWI=");
    EXPECT_EQ(Encode("a", 9), "YQ==");
    EXPECT_EQ(Encode("\xff\xff\xff", 9), "____");
    EXPECT_EQ(Encode("\xfb\xef\xbe", 9), "++++");

    unsigned char out[8] = {};
    EXPECT_EQ(Util::base64_decode(out, sizeof out, "YWJj", 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
    EXPECT_EQ(Util::base64_decode(out, 2, "YWJj", 4), 2);
    // "_" is not of the MIME alphabet: skipped, as "=" is.
    EXPECT_EQ(Util::base64_decode(out, sizeof out, "_YW_Jj==", 8), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
}

TEST(MusicUtil, UrlEncodeKeepsItsWideSet)
{
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"http://a.b/c\\d-e_f@g", "http://a.b/c\\d-e_f@g"},
        {"a b~*", "a%20b%7E%2A"},
        {"\xc3\xa9", "%C3%A9"},
        {"a+b&c=d%", "a%2Bb%26c%3Dd%25"},
    };
    for (const auto& [in, out] : rows) {
        EXPECT_EQ(Util::UrlEncode(String(in)).ToUtf8(), out) << in;
    }
}

TEST(MusicUtil, MemorySizeAndTagTexts)
{
    EXPECT_EQ(Util::GetMemSizeString(0).ToUtf8(), "0 byte");
    EXPECT_EQ(Util::GetMemSizeString(1024).ToUtf8(), "1024 bytes");
    EXPECT_EQ(Util::GetMemSizeString(1025).ToUtf8(), "1025 bytes (1.00 KB)");
    EXPECT_EQ(Util::GetMemSizeString(1048577).ToUtf8(), "1048577 bytes (1.00 MB)");

    std::string text("x");
    Util::AppendOpenTag(text, 1, "Basket");
    Util::AppendTagData(text, 2, "Name", "A<B & \"C\" 'D'>");
    Util::AppendCloseTag(text, 0, "Basket");
    EXPECT_EQ(text, "x\t<Basket>\n\t\t<Name>A&lt;B &amp; &quot;C&quot; &apos;D&apos;&gt;</Name>\n</Basket>\n");
}

// The profiles a test makes live on its stack: the list they join is given back as the test
// found it, so that a profile made later (the test run again) never links to a dead one.
struct ProfileListKept {
    Util::Profile* const last = Util::Profile::ms_pPrevProfile;
    ~ProfileListKept() { Util::Profile::ms_pPrevProfile = last; }
};

TEST(MusicProfile, SessionsOnThePlatformClock)
{
    kwdhost::Host host("", "orvane");
    const ProfileListKept kept;
    Util::Profile unnamed(nullptr);
    EXPECT_STREQ(unnamed.GetName(), "No name !!");
    std::string longName(300, 'n');
    Util::Profile profile(longName.c_str());
    EXPECT_EQ(std::string(profile.GetName()), std::string(255, 'n'));
    EXPECT_EQ(unnamed.GetNext(), &profile);
    EXPECT_EQ(profile.GetPrev(), &unnamed);
    EXPECT_EQ(Util::Profile::ms_RootProfile.GetPrev(), nullptr);
    EXPECT_STREQ(Util::Profile::ms_RootProfile.GetName(), "Root");

    profile.EndSession();  // none runs: nothing changes
    EXPECT_EQ(profile.GetTotalTime(), 0);
    EXPECT_EQ(profile.GetAverageTime(), 0);
    host.Advance(5);
    profile.BeginSession();
    profile.BeginSession();  // counts, does not restart the clock
    host.Advance(400);
    profile.EndSession();
    EXPECT_EQ(profile.GetCount(), 2u);
    EXPECT_EQ(profile.GetTotalTime(), 400);
    EXPECT_EQ(profile.GetMaxTime(), 400);
    EXPECT_EQ(profile.GetMinTime(), 400);
    EXPECT_FLOAT_EQ(profile.GetAverageTime(), 0.2f);
    unnamed.BeginSession();
    unnamed.ResetAll();
    EXPECT_EQ(unnamed.GetCount(), 0u);
    EXPECT_EQ(profile.GetCount(), 0u);
}
