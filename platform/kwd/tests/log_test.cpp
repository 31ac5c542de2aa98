#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/host/log_sink.h"
#include "kwd/log.h"

namespace {

// Catches the lines the platform logs while it lives.
class CaughtLines {
public:
    CaughtLines()
    {
        previous_ = Kwd::Host::SetLogSink([this](const Kwd::Host::LogLine& line) { texts.push_back(line.text); });
    }
    ~CaughtLines() { Kwd::Host::SetLogSink(previous_); }
    std::vector<std::string> texts;

private:
    Kwd::Host::LogSink previous_;
};

}  // namespace

// Apps log UTF-8 texts, in the format and through "%s", and wide strings through "%ls" and
// "%S", whatever the process's C locale.
TEST(AppLogging, TextsKeepTheirCharacters)
{
    CaughtLines caught;
    AppLog("%s", "02-01-2011 10:00:00:000 메시지 도착");
    AppLog("사용자 %d명, %s", 3, "ok");
    AppLogDebug("%ls / %S", L"wide 한글", L"ünï");
    AppLogException("plain %d%%", 100);
    AppLog("%s", "not \xff UTF-8");
    std::vector<std::string> expected = {"02-01-2011 10:00:00:000 메시지 도착", "사용자 3명, ok", "wide 한글 / ünï",
                                         "plain 100%", "not \xff UTF-8"};
    EXPECT_EQ(caught.texts, expected);
}
