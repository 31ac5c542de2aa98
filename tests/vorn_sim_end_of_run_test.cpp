// How a run of the simulator ends when the phone cannot go on, or when the simulator is
// stopped: a halted phone with no tool at its USB port ends the run by itself, and a
// signal that stops vorn-sim takes the phone's process with it. vorn-sim runs in the
// background here, as `scripts/run ... &` starts it, with the test as the download tool.
#include "vorn_dload/protocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A limit no healthy run comes near, even under sanitizers on a loaded machine; past it
// the run counts as one that does not end.
constexpr int kGenerousMs = 300'000;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A TCP port on 127.0.0.1 that nothing listens on now.
uint16_t free_local_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), size), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
    close(fd);
    return ntohs(addr.sin_port);
}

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

// vorn-sim on a NAND of its own that holds the unsigned test operating system, started
// with the signals' default actions whatever the test runner set, its messages kept.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& options)
    {
        char dir[] = "/tmp/vorn-sim-end-XXXXXX";
        EXPECT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        const std::string nand = dir_ + "/nand.img";
        EXPECT_EQ(std::system((std::string(VORN_MKFLASH_PATH) + " --quiet --test-os " + nand).c_str()), 0);
        std::vector<std::string> args{VORN_SIM_PATH, "--quiet", "--max-resets", "0", "--nand", nand, "--out", dir_};
        args.insert(args.end(), options.begin(), options.end());
        spawn(args);
    }

    // Leaves nothing running after a failed case either.
    ~Simulator()
    {
        if (run_process_ && process_identity(*run_process_) == run_process_identity_)
            kill(*run_process_, SIGKILL);
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }

    pid_t pid() const { return pid_; }
    std::string messages() const { return read_file(dir_ + "/stderr"); }
    std::string boot_log() const { return read_file(dir_ + "/boot.log"); }

    // The process of the phone's run, once vorn-sim has started it: its one child.
    std::optional<pid_t> run_process()
    {
        for (int waited_ms = 0; !run_process_ && waited_ms < kGenerousMs; waited_ms += 10) {
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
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

    // vorn-sim's wait status once it has ended; nothing if it has not ended in time.
    std::optional<int> wait_for_end()
    {
        const int pidfd = int(syscall(SYS_pidfd_open, pid_, 0));
        pollfd ended{pidfd, POLLIN, 0};
        const bool in_time = pidfd >= 0 && poll(&ended, 1, kGenerousMs) == 1;
        if (pidfd >= 0)
            close(pidfd);
        int status = 0;
        if (!in_time || waitpid(pid_, &status, 0) != pid_)
            return std::nullopt;
        ended_ = true;
        return status;
    }

private:
    void spawn(const std::vector<std::string>& args)
    {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (dir_ + "/stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t stop_signals, none;
        sigemptyset(&stop_signals);
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stop_signals, signal_number);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &stop_signals);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), environ), 0);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }

    std::string dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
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

bool exited_with(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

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

class VornSimStopped : public ::testing::TestWithParam<int> {};

TEST_P(VornSimStopped, MidRunLeavesNoPhoneProcessBehind)
{
    const int signal_number = GetParam();
    // A phone in download mode with no tool waits for one for as long as it takes.
    Simulator sim({"--download", "--usb-port", std::to_string(free_local_port())});
    const std::optional<pid_t> phone = sim.run_process();
    ASSERT_TRUE(phone) << "no run started\n" << sim.messages();
    const std::optional<std::string> identity = process_identity(*phone);
    ASSERT_TRUE(identity);
    ASSERT_EQ(kill(sim.pid(), signal_number), 0);
    const std::optional<int> status = sim.wait_for_end();
    ASSERT_TRUE(status) << "vorn-sim outlived the signal";
    const bool died_of_it = WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number;
    EXPECT_TRUE(died_of_it || exited_with(status, 128 + signal_number)) << "wait status " << *status;
    EXPECT_NE(process_identity(*phone), identity) << "the phone's process " << *phone << " outlived vorn-sim";
}

INSTANTIATE_TEST_SUITE_P(Signals, VornSimStopped, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
