// vorn-mkflash as a command: its usage, its refusals and its exit codes.
#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = vorn::tools::CommandOutcome;  // stdout and stderr together

Outcome mkflash(const std::string& args)
{
    return vorn::tools::run_command(std::string(VORN_MKFLASH_PATH) + " " + args + " 2>&1");
}

std::string scratch(const std::string& name)
{
    return ::testing::TempDir() + "mkflash-cli-" + name + "-" + std::to_string(getpid());
}

TEST(MkflashCommand, HelpNamesEveryOption)
{
    const Outcome o = mkflash("--help");
    EXPECT_EQ(o.exit_code, 0);
    for (const char* option :
         {"--os-image", "--debug-level", "--usb-to-modem", "--uart-to-modem", "--no-resources", "--fota-engine",
          "--fota-package", "--fota-request", "--quiet", "--test-os", "--sign-key"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST(MkflashCommand, UsageErrorsExitWithTwo)
{
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "no IMAGE to make"},
        {"--frobnicate x.img", "unknown option --frobnicate"},
        {"--debug-level 256 x.img", "debug level '256' is not a number from 0 to 255"},
        {"x.img --os-image", "option --os-image needs a value"},
        {"a.img b.img", "one IMAGE only"},
        {"--test-os --os-image os.elf x.img", "--test-os and --os-image both give the operating-system image"},
        {"--sign-key k.pem x.img", "--sign-key signs the test operating system only: add --test-os"},
    };
    for (const auto& c : cases) {
        const Outcome o = mkflash(c.args);
        EXPECT_EQ(o.exit_code, 2) << c.args;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << c.args << ": " << o.out;
    }
}

TEST(MkflashCommand, AFileThatCannotBeReadFailsWithOneAndWritesNoImage)
{
    const std::string image = scratch("unread") + ".img";
    const Outcome o = mkflash("--quiet --os-image /nonexistent/os.elf " + image);
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_NE(o.out.find("vorn-mkflash: cannot read '/nonexistent/os.elf'"), std::string::npos) << o.out;
    struct stat st;
    EXPECT_NE(stat(image.c_str(), &st), 0);
}

TEST(MkflashCommand, MakesTheImageQuietly)
{
    const std::string image = scratch("made") + ".img";
    const Outcome o = mkflash("--quiet --debug-level 3 " + image);
    EXPECT_EQ(o.exit_code, 0) << o.out;
    EXPECT_EQ(o.out, "");
    struct stat st;
    EXPECT_EQ(stat(image.c_str(), &st), 0);
    std::remove(image.c_str());
    std::remove((image + ".plan").c_str());
}

TEST(MkflashCommand, PipedOutputHoldsNoProgressBarFrames)
{
    const std::string image = scratch("piped") + ".img";
    const Outcome o = mkflash("--test-os " + image);
    EXPECT_EQ(o.exit_code, 0) << o.out;
    EXPECT_EQ(o.out.find('\r'), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("[#"), std::string::npos) << o.out;
    std::remove(image.c_str());
    std::remove((image + ".plan").c_str());
}

}  // namespace
