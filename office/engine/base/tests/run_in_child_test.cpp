// A piece of a test run in a child process: its value and its results come back, nothing
// else it changed does, and a child that ends otherwise is a failure.
#include "run_in_child.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <string>
#include <thread>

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
