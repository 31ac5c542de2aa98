// How a run of the simulator ends when the phone cannot go on, or when the simulator is
// stopped: a halted phone with no tool at its USB port ends the run by itself, and a
// signal that stops vorn-sim takes the phone's process with it. vorn-sim runs in the
// background here, as `scripts/run ... &` starts it, with the test as the download tool.
#include "sim_run.h"
#include "vorn_dload/protocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using sim_run::exited_with;
using sim_run::free_local_port;
using sim_run::kGenerousMs;
using sim_run::ProcessEnd;
using sim_run::read_file;

// What tells a process apart from a later one with the same pid: its start time, field
// 22 of /proc/PID/stat. Nothing once the process is gone and reaped.
std::optional<std::string> process_identity(pid_t pid)
{
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return std::nullopt;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // after the command name
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
    }
    return field;
}

// vorn-sim on a NAND of its own that holds the unsigned test operating system, one run
// of the phone at most.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& options) : run_(write_test_os_nand, with_one_run(options)) {}

    // Leaves no phone running after a failed case either.
    ~Simulator()
    {
        if (run_process_ && process_identity(*run_process_) == run_process_identity_)
            kill(*run_process_, SIGKILL);
    }

    pid_t pid() const { return run_.pid(); }
    std::string messages() const { return run_.messages(); }
    std::string boot_log() const { return run_.boot_log(); }
    std::optional<int> wait_for_end() { return run_.wait_for_end(); }

    // The process of the phone's run, once vorn-sim has started it: its one child.
    std::optional<pid_t> run_process()
    {
        for (int waited_ms = 0; !run_process_ && waited_ms < kGenerousMs; waited_ms += 10) {
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid()) + "/task")) {
                std::istringstream children(read_file(task.path() / "children"));
                if (pid_t child = 0; children >> child) {
                    run_process_ = child;
                    run_process_identity_ = process_identity(child);
                }
            }
            if (!run_process_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return run_process_;
    }

private:
    static bool write_test_os_nand(const std::string& nand)
    {
        return std::system((std::string(VORN_MKFLASH_PATH) + " --quiet --test-os " + nand).c_str()) == 0;
    }

    static std::vector<std::string> with_one_run(std::vector<std::string> options)
    {
        options.insert(options.begin(), {"--max-resets", "0"});
        return options;
    }

    sim_run::SimRun run_;
    std::optional<pid_t> run_process_;
    std::optional<std::string> run_process_identity_;
};

// The download tool's end of the phone's USB port.
class ToolConnection {
public:
    explicit ToolConnection(uint16_t port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port opens once vorn-sim has read its options.
        for (int waited_ms = 0; fd_ < 0 && waited_ms < kGenerousMs; waited_ms += 50) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                break;
            close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_GE(fd_, 0) << "the phone's USB port never opened";
    }
    ~ToolConnection() { disconnect(); }

    void send_bytes(const vorn::dload::Bytes& bytes)
    {
        EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }

    // The phone's next frame, or nothing if none came in time.
    std::optional<vorn::dload::Frame> next_frame()
    {
        while (pending_.empty()) {
            pollfd readable{fd_, POLLIN, 0};
            if (poll(&readable, 1, kGenerousMs) != 1)
                return std::nullopt;
            uint8_t buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return std::nullopt;
            for (vorn::dload::Frame& frame : decoder_.feed(buffer, size_t(n)))
                pending_.push_back(std::move(frame));
        }
        vorn::dload::Frame frame = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return frame;
    }

    void disconnect()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    vorn::dload::FrameDecoder decoder_;
    std::vector<vorn::dload::Frame> pending_;
};

TEST(VornSimEndOfRun, ADownloadHaltedByABadFrameEndsWhenItsToolDisconnects)
{
    const uint16_t port = free_local_port();
    Simulator sim({"--download", "--usb-port", std::to_string(port)});
    ToolConnection tool(port);
    vorn::dload::Bytes frame = vorn::dload::encode_frame(1, vorn::dload::cmd_info());
    frame[2] ^= 0x01;  // the command byte, no longer what the frame's FCS covers
    tool.send_bytes(frame);
    std::optional<uint8_t> refusal;
    while (!refusal) {
        const std::optional<vorn::dload::Frame> answer = tool.next_frame();
        ASSERT_TRUE(answer) << "the halted phone's answer never reached the tool\n" << sim.messages();
        refusal = vorn::dload::nak_code(*answer);
    }
    EXPECT_STREQ(vorn::dload::response_name(*refusal), "NAK_INVALID_FCS");
    tool.disconnect();
    const std::optional<int> status = sim.wait_for_end();
    ASSERT_TRUE(status) << "the run went on after the tool had gone\n" << sim.messages();
    EXPECT_TRUE(exited_with(status, 0)) << sim.messages();
    EXPECT_NE(sim.messages().find("--- run 1 ended: halted"), std::string::npos) << sim.messages();
}

TEST(VornSimEndOfRun, AFailedSecureBootCheckWithNoToolAtTheUsbPortEndsHalted)
{
    Simulator sim({"--usb-port", std::to_string(free_local_port())});
    const std::optional<int> status = sim.wait_for_end();
    ASSERT_TRUE(status) << "the halted phone was served for ever\n" << sim.messages();
    EXPECT_TRUE(exited_with(status, 0)) << sim.messages();
    EXPECT_NE(sim.messages().find("--- run 1 ended: halted"), std::string::npos) << sim.messages();
    EXPECT_NE(sim.boot_log().find("disp_Main_Update"), std::string::npos)
        << "the stop comes after the operating system's load\n"
        << sim.boot_log();
}

struct Stop {
    int signal_number;
    // Whether vorn-sim can catch it: then it ends and reaps the phone's run before it
    // dies. SIGKILL it cannot; the kernel ends the run, as the run asked at its start.
    bool caught;
};

// Shown as the signal's number, which the names CTest gives these tests carry.
void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.signal_number; }

class VornSimStopped : public ::testing::TestWithParam<Stop> {};

TEST_P(VornSimStopped, MidRunLeavesNoPhoneProcessBehind)
{
    const int signal_number = GetParam().signal_number;
    // A phone in download mode with no tool waits for one for as long as it takes.
    Simulator sim({"--download", "--usb-port", std::to_string(free_local_port())});
    const std::optional<pid_t> phone = sim.run_process();
    ASSERT_TRUE(phone) << "no run started\n" << sim.messages();
    const std::optional<std::string> identity = process_identity(*phone);
    ASSERT_TRUE(identity);
    const ProcessEnd phone_end(*phone);
    ASSERT_EQ(kill(sim.pid(), signal_number), 0);
    const std::optional<int> status = sim.wait_for_end();
    ASSERT_TRUE(status) << "vorn-sim outlived the signal";
    const bool died_of_it = WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number;
    EXPECT_TRUE(died_of_it || exited_with(status, 128 + signal_number)) << "wait status " << *status;
    if (GetParam().caught)
        EXPECT_NE(process_identity(*phone), identity) << "the phone's process " << *phone << " outlived vorn-sim";
    else
        EXPECT_TRUE(phone_end.within(kGenerousMs)) << "the phone's process " << *phone << " outlived vorn-sim";
}

INSTANTIATE_TEST_SUITE_P(Signals, VornSimStopped,
                         ::testing::Values(Stop{SIGTERM, true}, Stop{SIGINT, true}, Stop{SIGHUP, true},
                                           Stop{SIGKILL, false}),
                         [](const ::testing::TestParamInfo<Stop>& stop) {
                             return std::string(sigabbrev_np(stop.param.signal_number));
                         });

}  // namespace
