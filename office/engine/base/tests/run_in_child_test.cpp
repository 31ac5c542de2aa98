// A piece of a test run in a child process: its value and its results come back, nothing
// else it changed does, and a child that ends otherwise is a failure.
#include "run_in_child.h"

#include <gtest/gtest-spi.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "scratch_folder.h"

namespace {

using base_testing::ChildEnd;
using base_testing::RunInChild;

TEST(RunInChild, GivesBackTheValueAndNothingElseTheChildChanged)
{
    int seen = 5;
    const ChildEnd end = RunInChild([&] {
        seen = 9;
        return seen * 3;
    });
    EXPECT_EQ(end.value, 27);
    EXPECT_FALSE(end.failed);
    EXPECT_EQ(seen, 5) << "the child's change reached this process";
}

// Each kind of result keeps its file, its line and its message (with the child's traces).
TEST(RunInChild, TheChildsFailuresAreThisTests)
{
    ::testing::TestPartResultArray results;
    ChildEnd end;
    // Longer than a pipe holds.
    const auto first = [] { ADD_FAILURE() << "first, " << std::string(100000, 'x'); };
    const int line = __LINE__ - 1;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(&results);
        end = RunInChild([&] {
            SCOPED_TRACE("inside the child");
            first();
            [] { FAIL() << "second, fatal"; }();
            SUCCEED();
            return 4;
        });
    }
    EXPECT_EQ(end.value, 4);
    EXPECT_TRUE(end.failed);
    ASSERT_EQ(results.size(), 3);
    const ::testing::TestPartResult& one = results.GetTestPartResult(0);
    EXPECT_EQ(one.type(), ::testing::TestPartResult::kNonFatalFailure);
    EXPECT_EQ(std::string(one.file_name()), __FILE__);
    EXPECT_EQ(one.line_number(), line);
    EXPECT_NE(std::string(one.message()).find("first, " + std::string(100000, 'x')), std::string::npos);
    EXPECT_NE(std::string(one.message()).find("inside the child"), std::string::npos);
    const ::testing::TestPartResult& second = results.GetTestPartResult(1);
    EXPECT_EQ(second.type(), ::testing::TestPartResult::kFatalFailure);
    EXPECT_NE(std::string(second.message()).find("second, fatal"), std::string::npos);
    EXPECT_EQ(results.GetTestPartResult(2).type(), ::testing::TestPartResult::kSuccess);
}

// A failure in a thread the child started is the child's as much as one in its own.
TEST(RunInChild, TheChildsThreadsFailuresAreThisTestsToo)
{
    ::testing::TestPartResultArray results;
    ChildEnd end;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        end = RunInChild([] {
            std::thread([] { ADD_FAILURE() << "in the child's thread"; }).join();
            return 0;
        });
    }
    EXPECT_TRUE(end.failed);
    ASSERT_EQ(results.size(), 1);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("in the child's thread"), std::string::npos);
}

// Whether the process is there and not yet ended (a zombie has ended).
bool Running(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return false;
    }
    return line.compare(line.rfind(')'), 3, ") Z") != 0;
}

// A program the child starts and leaves running does not hold the child's report open.
TEST(RunInChild, AProgramTheChildLeftRunningDoesNotHoldItsEnd)
{
    int pidPipe[2];
    ASSERT_EQ(pipe2(pidPipe, O_CLOEXEC), 0);
    const ChildEnd end = RunInChild([&] {
        char sleep[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {sleep, seconds, nullptr};
        pid_t program = 0;
        if (posix_spawnp(&program, "sleep", nullptr, nullptr, argv, environ) != 0) {
            return 1;
        }
        return write(pidPipe[1], &program, sizeof program) == sizeof program ? 0 : 1;
    });
    close(pidPipe[1]);
    pid_t program = 0;
    ASSERT_EQ(read(pidPipe[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
    close(pidPipe[0]);
    EXPECT_EQ(end.value, 0);
    EXPECT_TRUE(Running(program)) << "the child's end waited for the program's";
    kill(program, SIGKILL);
}

// A file this process reads is where it was for each child: a child's reads move the offset
// its descriptor shares with this process, where a stream's buffer does not look.
TEST(RunInChild, EachChildReadsAFileFromWhereThisProcessLeftIt)
{
    const base_testing::ScratchFolder folder;
    std::string bytes(1 << 16, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    std::FILE* const file = std::fopen(folder.Write("bytes", bytes).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char first = 0;
    ASSERT_EQ(std::fread(&first, 1, 1, file), 1u);  // the stream's buffer filled from the start
    // The next bytes read on from where the stream stands, past its buffer: as they stand in
    // the file whatever a child before read.
    const auto readOn = [&](size_t size) {
        const long at = std::ftell(file);
        std::string got(size, '\0');
        return at >= 0 && std::fread(got.data(), 1, size, file) == size &&
               got == bytes.substr(static_cast<size_t>(at), size);
    };
    for (const bool farFirst : {true, false}) {
        SCOPED_TRACE(farFirst ? "read far off" : "read on");
        EXPECT_EQ(
            RunInChild([&] { return (!farFirst || std::fseek(file, 50000, SEEK_SET) == 0) && readOn(12000); }).value,
            1);
    }
    std::fclose(file);
}

// A child whose parent is killed (a test program stopped by its timeout) is killed with it.
TEST(RunInChild, AChildEndsWithItsParent)
{
    int pidPipe[2];
    ASSERT_EQ(pipe(pidPipe), 0);
    const pid_t keeper = fork();
    ASSERT_GE(keeper, 0);
    if (keeper == 0) {
        // The run's child, left without its parent, comes to this process to be waited for.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        const pid_t parent = fork();
        if (parent == 0) {
            RunInChild([&] {
                const pid_t me = getpid();
                if (write(pidPipe[1], &me, sizeof me) == sizeof me) {
                    pause();
                }
                return 0;
            });
            _exit(0);
        }
        pid_t child = 0;
        if (parent < 0 || read(pidPipe[0], &child, sizeof child) != sizeof child) {
            _exit(2);
        }
        kill(parent, SIGKILL);
        waitpid(parent, nullptr, 0);
        // Its end is near at once; a child that outlives this wait is killed here, a failure.
        int status = 0;
        for (int tries = 0; tries < 1000; ++tries) {
            if (waitpid(child, &status, WNOHANG) == child) {
                _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 3);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child, SIGKILL);
        _exit(4);
    }
    close(pidPipe[0]);
    close(pidPipe[1]);
    int status = 0;
    ASSERT_EQ(waitpid(keeper, &status, 0), keeper);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no child, 3: ended otherwise, 4: outlived its parent";
}

TEST(RunInChild, AChildThatEndsOtherwiseIsAFailure)
{
    struct Case {
        const char* what;
        int (*body)();
        const char* said;
    };
    const Case cases[] = {
        {"killed", [] { return raise(SIGKILL); }, "by signal 9"},
        {"an exit of its own", []() -> int { _exit(0); }, "its report cut short"},
        {"an exit with a status", []() -> int { _exit(3); }, "with status 3"},
        {"an abort", []() -> int { std::abort(); }, "by signal 6"},
#if defined(__SANITIZE_ADDRESS__)
        {"a sanitizer's report",
         [] {
             int* const freed = new int(1);
             delete freed;
             return *static_cast<int* volatile>(freed);
         },
         "with status 1"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildEnd end;
        EXPECT_NONFATAL_FAILURE(end = RunInChild(c.body), c.said);
        EXPECT_EQ(end.value, -1);
        EXPECT_TRUE(end.failed);
    }
}

TEST(RunInChild, AChildCanStartOnlyFromAProcessOfOneThread)
{
    EXPECT_TRUE(base_testing::CanRunInChild());
    std::promise<void> go;
    std::thread other([wait = go.get_future()]() mutable { wait.wait(); });
    EXPECT_FALSE(base_testing::CanRunInChild());
    go.set_value();
    other.join();
    EXPECT_TRUE(base_testing::CanRunInChild());
}

}  // namespace
