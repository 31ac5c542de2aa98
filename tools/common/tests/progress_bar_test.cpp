// The progress bar draws on a terminal, a pseudo-terminal here, and nothing on a pipe or
// when quiet.
#include "tools_common/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using vorn::tools::ProgressBar;

// Marks the end of what the bar drew, so that the reader needs no pause.
constexpr char kEnd[] = "<end>";

// Two steps of work as the tools report them.
void draw_two_steps(std::FILE* out, bool quiet)
{
    ProgressBar bar(out, quiet);
    for (uint64_t done = 0; done <= 1000; done += 100)
        bar.update("NV record", done, 1000);
    bar.update("boot pictures", 0, 3);
    bar.update("boot pictures", 3, 3);
    bar.finish();
}

std::string read_until_end(int fd)
{
    std::string drawn;
    while (drawn.find(kEnd) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 60'000) <= 0)
            break;  // a generous guard: kEnd is written before the reading starts
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        drawn.append(chunk, size_t(n));
    }
    return drawn.substr(0, drawn.find(kEnd));
}

// What the bar drew on the slave side of a pseudo-terminal, as its master reads it.
std::string drawn_on_a_terminal(bool quiet)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    std::FILE* out = fdopen(slave, "w");
    EXPECT_TRUE(isatty(fileno(out)));
    draw_two_steps(out, quiet);
    std::fputs(kEnd, out);
    std::fflush(out);
    const std::string drawn = read_until_end(master);
    std::fclose(out);
    close(master);
    return drawn;
}

std::string drawn_on_a_pipe()
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::FILE* out = fdopen(fds[1], "w");
    draw_two_steps(out, false);
    std::fputs(kEnd, out);
    std::fclose(out);
    const std::string drawn = read_until_end(fds[0]);
    close(fds[0]);
    return drawn;
}

TEST(ProgressBar, OnATerminalEachStepIsRedrawnInPlaceOnItsOwnLine)
{
    const std::string drawn = drawn_on_a_terminal(false);
    EXPECT_NE(drawn.find("\rNV record"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("[####"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("] 100%\r\n\rboot pictures"), std::string::npos) << "a new step on a new line\n" << drawn;
    EXPECT_TRUE(drawn.ends_with("] 100%\r\n")) << "the last step's line ended\n" << drawn;
}

TEST(ProgressBar, QuietDrawsNothingEvenOnATerminal) { EXPECT_EQ(drawn_on_a_terminal(true), ""); }

TEST(ProgressBar, OnAPipeNothingIsDrawn) { EXPECT_EQ(drawn_on_a_pipe(), ""); }

}  // namespace
