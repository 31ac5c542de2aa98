#include "sim_run.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sim_run {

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

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exited_with(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

ProcessEnd::ProcessEnd(pid_t pid) : pidfd_(int(syscall(SYS_pidfd_open, pid, 0))) {}

ProcessEnd::~ProcessEnd()
{
    if (pidfd_ >= 0)
        close(pidfd_);
}

bool ProcessEnd::within(int ms) const
{
    pollfd ended{pidfd_, POLLIN, 0};
    return pidfd_ >= 0 && poll(&ended, 1, ms) == 1;
}

SimRun::SimRun(const std::function<bool(const std::string& nand)>& write_nand, const std::vector<std::string>& options,
               Start start)
{
    char folder[] = "/tmp/vorn-sim-XXXXXX";
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no folder for the run";
        return;
    }
    folder_ = folder;
    const std::string nand = folder_ + "/nand.img";
    if (!write_nand(nand)) {
        ADD_FAILURE() << "no NAND for the run";
        return;
    }
    std::vector<std::string> args{VORN_SIM_PATH, "--quiet", "--nand", nand, "--out", folder_};
    if (start == Start::SanitizedMainboot)
        args.insert(args.end(), {"--mainboot", MAINBOOT_PATH});
    args.insert(args.end(), options.begin(), options.end());
    spawn(args);
}

SimRun::~SimRun()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

std::optional<int> SimRun::wait_for_end()
{
    int status = 0;
    if (pid_ <= 0 || !ProcessEnd(pid_).within(kGenerousMs) || waitpid(pid_, &status, 0) != pid_)
        return std::nullopt;
    ended_ = true;
    return status;
}

void SimRun::spawn(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (folder_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (folder_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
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

}  // namespace sim_run
