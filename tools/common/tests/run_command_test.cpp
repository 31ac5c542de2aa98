// A command line run with a deadline: it keeps the command's status and output, ends with the
// command rather than with the deadline, and the command that outlives it gets SIGTERM, then
// SIGKILL when it will not go.
#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using vorn::tools::run_command;
using vorn::tools::terminated_after;

TEST(TerminatedAfter, EndsWithTheCommandAndItsStatusOrByTheDeadlineSignals)
{
    struct Row {
        const char* what;
        std::string command;
        double seconds;
        int grace;
        int exitCode;
        std::string out;
        double atMostSeconds;
    };
    const Row rows[] = {
        // A deadline far off: the run must not wait for it once the command ended.
        {"ends by itself", "echo done; exit 3", 60, 20, 3, "done\n", 30},
        {"ended by SIGTERM at the deadline", "sleep 60", 0.3, 20, 128 + 15, "", 15},
        {"ignores SIGTERM, SIGKILL after the grace", "trap '' TERM; sleep 60 & wait; sleep 60", 0.3, 1, 128 + 9, "",
         15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = run_command(terminated_after(row.command, row.seconds, row.grace) + " 2>/dev/null");
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(outcome.exit_code, row.exitCode);
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_LT(took, row.atMostSeconds);
    }
}

}  // namespace
