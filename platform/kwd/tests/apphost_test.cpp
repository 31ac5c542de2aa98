#include "tools_common/run_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct AppRun {
    int status;
    std::string output;
    std::vector<std::string> life;  // the app's "life: " lines, in order
};

std::string DeviceFolder()
{
    return testing::TempDir() + "apphost-device-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}

// With `terminateAfter` above 0, the host is sent SIGTERM that many seconds after it starts
// (and killed 20 seconds later if it is still there).
AppRun RunApphost(const std::string& arguments, double terminateAfter = 0)
{
    std::string device = DeviceFolder();
    std::string command = KWD_APPHOST;
    command.append(" ").append(arguments);
    for (std::size_t at; (at = command.find("@DEVICE@")) != std::string::npos;) {
        command.replace(at, 8, device);
    }
    if (terminateAfter > 0) {
        command = vorn::tools::terminated_after(command, terminateAfter, 20);
    }
    const vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command + " 2>&1");
    AppRun run{};
    run.output = outcome.out;
    run.status = outcome.exit_code;
    std::istringstream lines(outcome.out);
    for (std::string text; std::getline(lines, text);) {
        std::size_t at = text.find("life: ");
        if (at != std::string::npos) {
            run.life.push_back(text.substr(at + 6));
        }
    }
    return run;
}

const std::string kApp = KWD_LIFECYCLE_APP;

// Each test starts on a new device.
class Apphost : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(DeviceFolder()); }
    void TearDown() override { std::filesystem::remove_all(DeviceFolder()); }
};

}  // namespace

TEST_F(Apphost, RunsAnAppThroughItsLifeCycleInOrder)
{
    AppRun run = RunApphost("--device @DEVICE@ --app-id life " + kApp + " quit-on-event");
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected = {"constructed", "initializing (start 1)", "foreground", "user event 7 42",
                                         "background",  "terminating forced=0",   "destroyed"};
    EXPECT_EQ(run.life, expected) << run.output;
    // The app's registry was saved at termination: the next start sees the count.
    run = RunApphost("--device @DEVICE@ --app-id life " + kApp + " quit-on-event");
    ASSERT_GE(run.life.size(), 2u);
    EXPECT_EQ(run.life[1], "initializing (start 2)");
}

// SIGTERM ends the app however early it comes: before the app is made it waits for it, and
// the app then ends as a forced termination. A lost one would leave the app running, which
// the outer time-out ends with SIGKILL.
// The input script's turns reach the app's form as the phone's: a form that follows portrait
// and landscape is told each of those, with its new size, and not the reversed sides.
TEST_F(Apphost, TheScriptsTurnsReachTheAppsForm)
{
    const std::string script = testing::TempDir() + "apphost-turns-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "turn landscape\nturn landscape-reverse\nturn portrait-reverse\nturn portrait\n"
                             "turn portrait\nturn landscape\n";
    AppRun run = RunApphost("--device @DEVICE@ --app-id life --input " + script + " " + kApp + " turning-form");
    std::filesystem::remove(script);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> turns;
    for (const std::string& line : run.life) {
        if (line.rfind("turned", 0) == 0 || line == "no form") {
            turns.push_back(line);
        }
    }
    EXPECT_EQ(turns, (std::vector<std::string>{"turned 2 (800 x 480)", "turned 1 (480 x 800)", "turned 2 (800 x 480)"}))
        << run.output;
}

TEST_F(Apphost, ATerminationSignalBeforeTheAppRunsEndsIt)
{
    AppRun run = RunApphost("--device @DEVICE@ --app-id life " + kApp + " slow-start", 0.5);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected = {"constructed", "initializing (start 1)", "foreground",
                                         "background",  "terminating forced=1",   "destroyed"};
    EXPECT_EQ(run.life, expected) << run.output;
}

TEST_F(Apphost, AnAppControlLaunchComesBeforeInitialisation)
{
    AppRun run = RunApphost(
        "--device @DEVICE@ --appcontrol kwd.appcontrol.SIGNIN --operation "
        "kwd.appcontrol.operation.SIGNIN --data id:42 " +
        kApp + " quit-on-event");
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_GE(run.life.size(), 3u);
    EXPECT_EQ(run.life[1], "app control kwd.appcontrol.SIGNIN kwd.appcontrol.operation.SIGNIN id:42");
    EXPECT_EQ(run.life[2], "initializing (start 1)");
}

TEST_F(Apphost, AnAbandonedInitialisationEndsWithTheFailuresLow16Bits)
{
    AppRun run = RunApphost("--device @DEVICE@ " + kApp + " fail-init");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("ended with 0x0B60"), std::string::npos) << run.output;  // E_INVALID_STATE
    EXPECT_NE(run.output.find("Application execution failed-[E_INVALID_STATE]"), std::string::npos);
    std::vector<std::string> expected = {"constructed", "initializing (start 1)", "destroyed"};
    EXPECT_EQ(run.life, expected);
}

// A provider whose asker is gone (the answer's pipe has no reader) is not killed by its answer:
// it ends as it would have, its registry saved.
TEST_F(Apphost, AProviderOutlivesAnAskerThatIsGone)
{
    const std::string noReader =
        "python3 -c 'import os, subprocess, sys\n"
        "r, w = os.pipe(); os.close(r); os.dup2(w, 3)\n"
        "sys.exit(abs(subprocess.run(sys.argv[1:], pass_fds=[3]).returncode))' ";
    const vorn::tools::CommandOutcome outcome = vorn::tools::run_command(
        noReader + KWD_APPHOST + " --device " + DeviceFolder() +
        " --app-id provider --appcontrol kwd.test.SERVE --operation kwd.test.operation.ECHO --result-fd 3"
        " --data behave:answer " +
        KWD_PROVIDER_APP + " 2>&1");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::ifstream registry(DeviceFolder() + "/apps/provider/AppRegistry.ini");
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(registry), {}).find("launched"), std::string::npos);
}

TEST_F(Apphost, ClearErrorsForWhatCannotRun)
{
    // clang-format off
    struct { std::string arguments; int status; std::string message; } cases[] = {
        {"--device @DEVICE@ /nonexistent/app.so",   3, "/nonexistent/app.so: no such file"},
        {"--device @DEVICE@ " + std::string(KWD_LIBRARY), 3, "exports no KwdMain"},
        {"--device @DEVICE@ /etc/hostname",         3, "cannot be loaded as an application"},
        {kApp,                                      2, "no device folder given"},
        {"--device @DEVICE@",                       2, "no app given"},
        {"--frobnicate " + kApp,                    2, "unknown option --frobnicate"},
        {"--device @DEVICE@ --result-fd 3 " + kApp, 2, "--result-fd needs --appcontrol"},
        {"--device @DEVICE@ --appcontrol A --operation B --result-fd x " + kApp, 2, "--result-fd needs a descriptor"},
    };
    // clang-format on
    for (auto& c : cases) {
        AppRun run = RunApphost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_EQ(RunApphost("--help").status, 0);
}
