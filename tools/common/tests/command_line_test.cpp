// The host tools' command-line parser on a table of command lines: what good ones set,
// and the status and messages of --help and of every kind of usage error.
#include "tools_common/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vorn::tools::CommandLine;

// The settings of a small tool that declares one option of each kind.
struct Settings {
    bool quiet = false;
    std::string name;
    uint64_t count = 0;
    double wait_s = 0;
    std::vector<std::string> operands;
};

struct Parsed {
    std::optional<int> status;
    Settings settings;
    std::string out, err;
};

const char kUsage[] = "Usage: vorn-test [OPTION]... [FILE]...\n";

Parsed parse(const std::vector<std::string>& args, bool options_first = false)
{
    Parsed parsed;
    Settings& s = parsed.settings;
    CommandLine line("vorn-test", kUsage);
    line.flag("--quiet", s.quiet)
        .text("--name", s.name)
        .number("--count", 0, 10, [&](uint64_t n) { s.count = n; })
        .seconds("--wait", [&](double w) { s.wait_s = w; })
        .help_alias("-h")
        .operands(
            [&](const std::string& operand) {
                if (operand == "refused")
                    return std::string("'refused' is no FILE");
                s.operands.push_back(operand);
                return std::string();
            },
            options_first);
    std::vector<const char*> argv{"vorn-test"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    parsed.status = line.parse(int(argv.size()), argv.data());
    parsed.out = ::testing::internal::GetCapturedStdout();
    parsed.err = ::testing::internal::GetCapturedStderr();
    return parsed;
}

std::string usage_error(const std::string& complaint)
{
    return "vorn-test: " + complaint + "\nTry 'vorn-test --help'.\n";
}

TEST(CommandLine, GoodCommandLinesSetWhatTheirOptionsSay)
{
    const Parsed p = parse({"--quiet", "--name", "phone", "a.img", "--count", "0x0A", "--wait", "1.5", "-"});
    EXPECT_EQ(p.status, std::nullopt) << p.err;
    EXPECT_EQ(p.err, "");
    EXPECT_TRUE(p.settings.quiet);
    EXPECT_EQ(p.settings.name, "phone");
    EXPECT_EQ(p.settings.count, 10u);
    EXPECT_EQ(p.settings.wait_s, 1.5);
    EXPECT_EQ(p.settings.operands, (std::vector<std::string>{"a.img", "-"}));

    EXPECT_EQ(parse({"--name", "--quiet"}).settings.name, "--quiet") << "a value is the next argument, whatever it is";
    EXPECT_FALSE(parse({"--name", "--quiet"}).settings.quiet);
    EXPECT_EQ(parse({"--count", "7"}).settings.count, 7u);
    EXPECT_EQ(parse({"--count", "0"}).settings.count, 0u);

    const Parsed ended = parse({"--", "--quiet", "-h"});
    EXPECT_EQ(ended.status, std::nullopt);
    EXPECT_FALSE(ended.settings.quiet);
    EXPECT_EQ(ended.settings.operands, (std::vector<std::string>{"--quiet", "-h"})) << "-- ends the options";

    const Parsed command = parse({"--quiet", "disk.img", "ls", "-l", "--help"}, true);
    EXPECT_EQ(command.status, std::nullopt) << command.out << command.err;
    EXPECT_EQ(command.settings.operands, (std::vector<std::string>{"disk.img", "ls", "-l", "--help"}))
        << "after the first operand the arguments are a command's own";
}

TEST(CommandLine, HelpAndUsageErrorsEndTheParseWithTheirStatus)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, kUsage, ""},
        {{"-h"}, 0, kUsage, ""},
        {{"a.img", "--count", "3", "--help", "--frobnicate"}, 0, kUsage, ""},
        {{"--frobnicate"}, 2, "", usage_error("unknown option --frobnicate")},
        {{"-x", "a.img"}, 2, "", usage_error("unknown option -x")},
        {{"--quiet=yes"}, 2, "", usage_error("unknown option --quiet=yes")},
        {{"--name"}, 2, "", usage_error("option --name needs a value")},
        {{"a.img", "--count"}, 2, "", usage_error("option --count needs a value")},
        {{"--count", "11"}, 2, "", usage_error("--count wants a number from 0 to 10, not '11'")},
        {{"--count", "ten"}, 2, "", usage_error("--count wants a number from 0 to 10, not 'ten'")},
        {{"--count", "-1"}, 2, "", usage_error("--count wants a number from 0 to 10, not '-1'")},
        {{"--count", ""}, 2, "", usage_error("--count wants a number from 0 to 10, not ''")},
        {{"--count", "3x"}, 2, "", usage_error("--count wants a number from 0 to 10, not '3x'")},
        {{"--count", "0x"}, 2, "", usage_error("--count wants a number from 0 to 10, not '0x'")},
        {{"--count", "18446744073709551621"},
         2,
         "",
         usage_error("--count wants a number from 0 to 10, not '18446744073709551621'")},
        {{"--wait", "0"}, 2, "", usage_error("--wait wants a positive number of seconds, not '0'")},
        {{"--wait", "nan"}, 2, "", usage_error("--wait wants a positive number of seconds, not 'nan'")},
        {{"--wait", "2s"}, 2, "", usage_error("--wait wants a positive number of seconds, not '2s'")},
        {{"a.img", "refused", "--help"}, 2, "", usage_error("'refused' is no FILE")},
        {{"--frobnicate", "--help"}, 2, "", usage_error("unknown option --frobnicate")},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += " '" + arg + "'";
        SCOPED_TRACE(line);
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.out, c.out);
        EXPECT_EQ(p.err, c.err);
    }
}

TEST(CommandLine, AToolWithoutOperandsRefusesThem)
{
    bool quiet = false;
    CommandLine line("vorn-test", kUsage);
    line.flag("--quiet", quiet);
    const char* argv[] = {"vorn-test", "--quiet", "stray"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(line.parse(3, argv), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), usage_error("unexpected argument stray"));
}

TEST(CommandLine, AnErrorFoundAfterTheParseIsReportedTheSameWay)
{
    CommandLine line("vorn-test", kUsage);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(line.usage_error("--a and --b both give the image"), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), usage_error("--a and --b both give the image"));
}

}  // namespace
