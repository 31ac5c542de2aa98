// The one judge interpreter of a test program: each run sees only what it was given (no
// module state, its own or the standard library's, search path, warning filter, signal
// handler, umask, folder or variable of a run before it), uses the process as the interpreter
// would let it, reports the status the script ended with, and survives a judge that misbehaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "python_judge.h"
#include "yx/testing/judge_host.h"

using namespace yx::test;

namespace {

const std::string kProbe = std::string(YX_JUDGES_DIR) + "/host_probe.py";

std::vector<std::string> probeState(const std::vector<std::string>& arguments, const std::string& input)
{
    std::vector<std::string> words{"state"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const JudgeRun run = runJudge(kProbe, words, input);
    EXPECT_EQ(run.exitStatus, 0);
    return linesOf(run.out);
}

TEST(JudgeHost, NoRunSeesTheStateOfTheRunsBeforeIt)
{
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path other = std::filesystem::temp_directory_path();
    unsetenv("YX_HOST_PROBE");
    const std::vector<std::string> first = probeState({"one", "two words"}, "a\nb\n");
    EXPECT_EQ(first,
              (std::vector<std::string>{"runs 1", "argv one two words", "folder " + home.string(), "variable unset",
                                        "leftover path False", "leftover filters False", "stdin a|b", "main __main__",
                                        "leftover umask False", "leftover handler False", "leftover standard False",
                                        "leftover builtin False False"}));
    setenv("YX_HOST_PROBE", "set", 1);
    std::filesystem::current_path(other);
    const std::vector<std::string> second = probeState({"three"}, "");
    std::filesystem::current_path(home);
    unsetenv("YX_HOST_PROBE");
    EXPECT_EQ(second, (std::vector<std::string>{"runs 1", "argv three", "folder " + other.string(), "variable set",
                                                "leftover path False", "leftover filters False", "stdin ",
                                                "main __main__", "leftover umask False", "leftover handler False",
                                                "leftover standard False", "leftover builtin False False"}));
    EXPECT_EQ(probeState({}, "").at(3), "variable unset");
}

struct Ending {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string input = {};
    friend void PrintTo(const Ending& ending, std::ostream* stream) { *stream << ending.name; }
};

class JudgeEndings : public ::testing::TestWithParam<Ending> {};

// Every byte value, `times` over: more than a socket or a pipe holds at once. Built a run of
// 256 at a time: the cases are made at every start of this program, whichever tests it runs.
std::string everyByte(int times)
{
    std::string run;
    for (int i = 0; i < 256; ++i)
        run += static_cast<char>(i);
    std::string bytes;
    bytes.reserve(run.size() * times);
    for (int i = 0; i < times; ++i)
        bytes += run;
    return bytes;
}

// However a judge ends, its status is the one the interpreter would have exited with, what it
// printed is all of the answer, and the next judge runs as if first.
TEST_P(JudgeEndings, GiveTheInterpretersStatusAndLeaveTheNextRunWhole)
{
    const JudgeRun run = runJudge(kProbe, GetParam().arguments, GetParam().input);
    EXPECT_EQ(run.exitStatus, GetParam().status);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(probeState({}, "").at(0), "runs 1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeEndings,
    ::testing::Values(Ending{"Exit", {"exit", "3"}, 3, "before the exit\n"},
                      Ending{"ExitZero", {"exit", "0"}, 0, "before the exit\n"},
                      Ending{"ExitWithText", {"exit-text"}, 1, ""}, Ending{"Exception", {"raise"}, 1, ""},
                      Ending{"WriteToTheDescriptor", {"descriptor"}, 0, "written to the descriptor\nanswered\n"},
                      Ending{"ReadTheDescriptor", {"descriptor-input"}, 0, "read given\n seekable True\n", "given\n"},
                      Ending{"AChildProcessPrints", {"child"}, 0, "from a child\n"},
                      Ending{"LargeBinaryInputAndOutput", {"bytes"}, 0, everyByte(1024), everyByte(1024)},
                      Ending{"AStreamOfItsOwn", {"own-stream"}, 0, "caf\xe9\n"},
                      Ending{"ThreadsAndExitFunctions", {"late"}, 0, "main\nthread\nexit function\n"},
                      Ending{"EndOfTheInterpreter", {"end"}, 4, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JudgeHost, AMissingScriptFailsAsTheInterpreterWould)
{
    EXPECT_EQ(runJudge(std::string(YX_JUDGES_DIR) + "/no_such_judge.py", {}, "").exitStatus, 2);
    EXPECT_EQ(probeState({}, "").at(0), "runs 1");
}

// A child forked by a test must not read the answers meant for its parent.
TEST(JudgeHost, AForkedChildAsksAnInterpreterOfItsOwn)
{
    EXPECT_EQ(probeState({"parent"}, "").at(1), "argv parent");
    const pid_t child = fork();
    if (child == 0) {
        bool right = true;
        for (int i = 0; i < 3; ++i)
            right = runJudge(kProbe, {"state", "child" + std::to_string(i)}, "")
                            .out.find("argv child" + std::to_string(i)) != std::string::npos &&
                    right;
        _exit(right ? 0 : 1);
    }
    EXPECT_EQ(probeState({"parent again"}, "").at(1), "argv parent again");
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(probeState({"after"}, "").at(1), "argv after");
}

// The zone a judge sees is the one TZ names when it is asked, as for an interpreter started then.
TEST(JudgeHost, AJudgeSeesTheZoneOfItsEnvironment)
{
    const char* zone = std::getenv("TZ");
    const std::string before = zone ? zone : "";
    EXPECT_EQ(runJudge(kProbe, {"zone"}, "").exitStatus, 0);
    setenv("TZ", "ABC-3", 1);
    const JudgeRun run = runJudge(kProbe, {"zone"}, "");
    zone ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
    EXPECT_EQ(run.out, "ABC -10800\n");
}

// Two threads asking at once each get their own answers.
TEST(JudgeHost, ThreadsAskingAtOnceGetTheirOwnAnswers)
{
    const auto ask = [](const std::string& who, bool* right) {
        for (int i = 0; i < 15; ++i) {
            const std::string words = who + " " + std::to_string(i);
            const JudgeRun run = runJudge(kProbe, {"state", words}, "");
            *right = *right && run.exitStatus == 0 && run.out.find("argv " + words + "\n") != std::string::npos;
        }
    };
    bool firstRight = true, secondRight = true;
    std::thread first(ask, "first", &firstRight);
    ask("second", &secondRight);
    first.join();
    EXPECT_TRUE(firstRight);
    EXPECT_TRUE(secondRight);
}

bool endedSoon(pid_t pid)
{
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 200; ++i) {
        std::ifstream file(stat);
        std::string pidField, name, state;
        if (!(file >> pidField >> name >> state) || state == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A judge that never ends keeps no interpreter alive after the test program that asked it
// is killed (as a test past its time is).
TEST(JudgeHost, AJudgeThatNeverEndsEndsWithTheProgram)
{
    const std::string pidFile = ::testing::TempDir() + "judge_host_never_ends_" + std::to_string(getpid());
    std::filesystem::remove(pidFile);
    const pid_t program = fork();
    if (program == 0) {
        runJudge(kProbe, {"never-ends", pidFile}, "");
        _exit(1);
    }
    pid_t judge = 0;
    for (int i = 0; i < 400 && !judge; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream(pidFile) >> judge;
    }
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    ASSERT_GT(judge, 0) << "the judge never started";
    EXPECT_TRUE(endedSoon(judge));
    std::filesystem::remove(pidFile);
}

struct Split {
    const char* line;
    bool plain;
    std::vector<std::string> words;
};

// Command lines the judges are given: plain words and single quotes are split here as the
// shell would; anything else goes to the shell.
TEST(JudgeHost, CommandLinesAreSplitAsTheShellWouldOrLeftToIt)
{
    const std::vector<Split> cases{
        {"judge.py a b", true, {"judge.py", "a", "b"}},
        {"judge.py  '/a path/x.bin'  1", true, {"judge.py", "/a path/x.bin", "1"}},
        {"judge.py decode ''", true, {"judge.py", "decode", ""}},
        {"judge.py 'a'b'c'", true, {"judge.py", "abc"}},
        {"judge.py write '{\"k\": [1, 2]}'", true, {"judge.py", "write", "{\"k\": [1, 2]}"}},
        {"judge.py --batch < 'maps'", false, {}},
        {"judge.py $HOME", false, {}},
        {"judge.py \"x\"", false, {}},
        {"judge.py a | cat", false, {}},
        {"judge.py 'unclosed", false, {}},
    };
    for (const Split& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(splitPlainWords(c.line, &words), c.plain) << c.line;
        if (c.plain)
            EXPECT_EQ(words, c.words) << c.line;
    }
}

// The same command line through the interpreter and through the shell: the same answer.
TEST(JudgeHost, AJudgeAnswersAsItWouldInAProcessOfItsOwn)
{
    const std::string line = "url_judge.py --build 3 7";
    const auto own = vorn::tools::run_command("python3 " + std::string(YX_JUDGES_DIR) + "/" + line);
    const auto hosted = judgeCommand(line);
    EXPECT_EQ(hosted.exit_code, own.exit_code);
    EXPECT_EQ(hosted.out, own.out);
    EXPECT_FALSE(hosted.out.empty());
}

}  // namespace
