// The EIF over a serial line: a Python driver opens a pseudo-terminal and sends "*SKT*" lines
// on it; this side is the phone, reading the terminal's lines into the manager and writing the
// items' answers back onto it, with the stand-in browser loading pages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <string>

#include "eif_stand_ins.h"
#include "framework/palCClassFactory.h"
#include "pal/palCEIFMan.h"
#include "pal/pal_classes.h"
#include "porting/host_seams.h"
#include "window_fixture.h"

namespace {

using namespace eif_stand_ins;

// The serial line's device end, where the manager's lines go.
int g_line = -1;

void ToLine(const char* text, int32_t length)
{
    for (int32_t sent = 0; sent < length;) {
        const ssize_t n = write(g_line, text + sent, static_cast<size_t>(length - sent));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<int32_t>(n);
    }
}

// The driver as a child process, its standard output on a pipe.
struct Driver {
    pid_t pid = -1;
    int out = -1;
};

Driver StartDriver()
{
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execl(VORN_SYSTEM_PYTHON, VORN_SYSTEM_PYTHON, PAL_TESTS_DIR "/eif_pty_driver.py", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    return {pid, ends[0]};
}

// What `fd` gives within `milliseconds`, appended to `into`; false at its end or on a failure.
bool ReadSome(int fd, std::string& into, int milliseconds)
{
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, milliseconds) <= 0) {
        return true;
    }
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
        return n < 0 && errno == EINTR;
    }
    into.append(chunk, static_cast<size_t>(n));
    return true;
}

// Each whole line of `pending` (its CR LF dropped) to the manager, as the serial port's
// callback gets it; the unfinished rest stays.
void RunLines(std::string& pending)
{
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        palCEIFMan::ParsingStream(line.data(), static_cast<int32_t>(line.size()));
    }
}

class EIFSerial : public WindowTest {
protected:
    void TearDown() override
    {
        host.Call([] {
            delete palCEIFMan::Instance();
            palCEIFMan::SetSerialOut(nullptr);
            StandInBrowser::loadsPages = false;
            porting::SetCalendarSource(nullptr);
        });
        if (g_line >= 0) {
            close(g_line);
            g_line = -1;
        }
        WindowTest::TearDown();
    }
};

TEST_F(EIFSerial, APseudoTerminalsLinesGetTheirAnswersInOrder)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCClassFactory::RegisterClass(paleif::kBrowserClassId, MakeBrowser);
        palCClassFactory::RegisterClass(paleif::kPageTextClassId, MakePage);
        StandInBrowser::loadsPages = true;
        // 2011-03-01 09:05:03 UTC, standing still: the access times the page reports take 0 ms.
        porting::SetCalendarSource([] { return uint32_t{1298970303}; });
        palCEIFMan::SetSerialOut(&ToLine);
        palCEIFMan::Instance()->TurnOffEIF(0);

        const Driver driver = StartDriver();
        ASSERT_GT(driver.pid, 0);
        std::string report;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (report.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
               ReadSome(driver.out, report, 100)) {
        }
        const size_t named = report.find('\n');
        ASSERT_NE(named, std::string::npos) << report;
        g_line = open(report.substr(0, named).c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(g_line, 0) << report.substr(0, named);
        report.erase(0, named + 1);

        int status = 0;
        std::string pending;
        bool running = true;
        while (running && std::chrono::steady_clock::now() < deadline) {
            ReadSome(g_line, pending, 50);
            RunLines(pending);
            running = waitpid(driver.pid, &status, WNOHANG) == 0;
        }
        if (running) {
            kill(driver.pid, SIGKILL);
            waitpid(driver.pid, &status, 0);
        }
        // The driver's complaints, to its end.
        while (ReadSome(driver.out, report, 1000)) {
        }
        close(driver.out);
        ASSERT_TRUE(WIFEXITED(status)) << report;
        EXPECT_EQ(WEXITSTATUS(status), 0) << report;
    });
}

}  // namespace
