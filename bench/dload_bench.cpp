// How fast the download tool flashes a simulated phone, in host wall time: vorn-sim boots
// the phone in download mode on a NAND made by vorn-mkflash, and vorn-dload writes 8 MiB
// into its modem area through the simulator's USB port. Side by side: the simulated
// chip's own program rate (a 4,096-byte page per program time), which the download
// should reach four fifths of, and a raw copy of the same bytes over a loopback socket,
// the most any tool could get through the port. MB are 10^6 bytes.
#include "hw/models/plexnand.h"
#include "hw/models/plexnand_image.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kImageBytes = 8u << 20;
constexpr uint32_t kModemArea = 0x00600000;
constexpr int kTimedRuns = 3;
constexpr size_t kSocketChunk = 16384;  // the tool's largest write packet

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double mb_per_s(double bytes, double seconds) { return bytes / seconds / 1e6; }

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "dload_bench: %s\n", what.c_str());
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& args, const std::string& output)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port nothing listens on now.
uint16_t free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        fail("no free port");
    close(fd);
    return ntohs(addr.sin_port);
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> random_bytes(size_t n)
{
    std::mt19937 rng(19);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// The host CPU seconds the phone's run has used so far: the simulator's child.
double phone_cpu_seconds(pid_t simulator)
{
    std::ifstream children("/proc/" + std::to_string(simulator) + "/task/" + std::to_string(simulator) + "/children");
    pid_t phone = 0;
    if (!(children >> phone))
        return 0;
    std::ifstream stat("/proc/" + std::to_string(phone) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Flash {
    double seconds;
    double phone_cpu;
};

// One vorn-dload run into the phone that stays in download mode afterwards.
Flash flash(const std::string& tool, uint16_t port, const fs::path& image, pid_t simulator, const fs::path& log)
{
    const double cpu_before = phone_cpu_seconds(simulator);
    const auto start = Clock::now();
    const pid_t pid =
        spawn({tool, "--port", std::to_string(port), "--wait", "60", "--timeout", "60", "--quiet", "--reset", "none",
               "0x" + (std::ostringstream() << std::hex << kModemArea).str() + "=" + image.string()},
              log.string());
    if (wait_for(pid) != 0)
        fail("vorn-dload failed; see " + log.string());
    return {seconds_since(start), phone_cpu_seconds(simulator) - cpu_before};
}

// The same bytes through a loopback TCP connection in the tool's packet size, no phone.
double socket_copy_seconds(const std::vector<uint8_t>& bytes)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(server, 1) != 0 ||
        getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        fail("cannot listen for the socket copy");
    std::thread sink([server, total = bytes.size()] {
        const int fd = accept(server, nullptr, nullptr);
        std::vector<uint8_t> buffer(65536);
        for (size_t got = 0; got < total;) {
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            got += size_t(n);
        }
        const uint8_t done = 1;
        (void)!write(fd, &done, 1);
        close(fd);
    });
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto start = Clock::now();
    if (connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        fail("cannot connect for the socket copy");
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(client, bytes.data() + at, std::min(kSocketChunk, bytes.size() - at));
        if (n <= 0)
            fail("socket copy broke off");
        at += size_t(n);
    }
    uint8_t done = 0;
    (void)!read(client, &done, 1);
    const double seconds = seconds_since(start);
    sink.join();
    close(client);
    close(server);
    return seconds;
}

}  // namespace

int main()
{
    const fs::path work = fs::temp_directory_path() / ("vorn-dload-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path nand = work / "nand.img", image = work / "image.bin", warm_up = work / "warm-up.bin";
    const fs::path log = work / "log.txt";
    const std::vector<uint8_t> bytes = random_bytes(kImageBytes);
    write_file(image, bytes);
    write_file(warm_up, random_bytes(4096));

    if (wait_for(spawn({VORN_MKFLASH_PATH, "--quiet", nand.string()}, log.string())) != 0)
        fail("vorn-mkflash failed; see " + log.string());
    const uint16_t port = free_port();
    const pid_t simulator = spawn({VORN_SIM_PATH, "--nand", nand.string(), "--download", "--usb-port",
                                   std::to_string(port), "--quiet", "--max-resets", "0", "--out", work.string()},
                                  (work / "sim.txt").string());
    // The first run waits for the phone to reach download mode; the timed ones find it there.
    flash(VORN_DLOAD_PATH, port, warm_up, simulator, log);
    std::vector<Flash> runs;
    for (int i = 0; i < kTimedRuns; ++i)
        runs.push_back(flash(VORN_DLOAD_PATH, port, image, simulator, log));
    kill(simulator, SIGTERM);
    wait_for(simulator);

    std::vector<double> copies;
    for (int i = 0; i < kTimedRuns; ++i)
        copies.push_back(socket_copy_seconds(bytes));
    fs::remove_all(work);

    const double chip = mb_per_s(vorn::hw::PlexnandImage::kMainBytes, double(vorn::hw::Plexnand::kProgramNs) / 1e9);
    std::sort(runs.begin(), runs.end(), [](const Flash& a, const Flash& b) { return a.seconds < b.seconds; });
    std::sort(copies.begin(), copies.end());
    const Flash& median = runs[runs.size() / 2];
    std::printf("8 MiB written into the modem area of a simulated phone, host wall time, median of %d runs\n\n",
                kTimedRuns);
    std::printf("| what | MB/s | of the chip's program rate |\n|---|---|---|\n");
    std::printf("| the simulated chip's own program rate (4,096 bytes per %.0f us) | %.1f | 100%% |\n",
                double(vorn::hw::Plexnand::kProgramNs) / 1e3, chip);
    std::printf("| vorn-dload into vorn-sim (goal: 80%%) | %.1f | %.0f%% |\n", mb_per_s(kImageBytes, median.seconds),
                100 * mb_per_s(kImageBytes, median.seconds) / chip);
    std::printf("| raw loopback socket copy of the same bytes | %.1f | %.0f%% |\n",
                mb_per_s(kImageBytes, copies[copies.size() / 2]),
                100 * mb_per_s(kImageBytes, copies[copies.size() / 2]) / chip);
    std::printf("\nthe phone's process was busy %.0f%% of the download's wall time (%.2f of %.2f s)\n",
                100 * median.phone_cpu / median.seconds, median.phone_cpu, median.seconds);
    return 0;
}
