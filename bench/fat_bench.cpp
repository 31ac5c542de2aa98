// vorn-fs beside mtools on the same fresh FAT32 image: put and get of one 100 MB file and
// of 200 files of 4 to 250 KB, one process per file for both tools, the two tools in turn
// file by file. Each tool works on its own copy of the fresh image, so both start from the
// same bytes. Reported: wall time of
// each phase, the ratio vorn-fs / mtools, and the read and write system calls per MB the
// tool made (on the image and on the host files together; the host file's own calls are
// 64 KiB each for vorn-fs). MB are 10^6 bytes. Best of five rounds. Then the processor
// time of starting each tool (`vorn-fs --help`, `mcopy --version`), the median of many.
// Goals: the small files' put and get within mtools' time, vorn-fs's start under 1.5 ms
// of processor time; exits 1 when one is missed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fs/testing/disk_image.h"
#include "median_of.h"
#include "fs/testing/fat_tools.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kImageBytes = 512ull << 20;
constexpr size_t kBigFileBytes = 100'000'000;
constexpr uint32_t kSmallFiles = 200;
constexpr size_t kSmallMin = 4'000, kSmallMax = 250'000;
constexpr int kRounds = 5;
constexpr int kStarts = 101;
constexpr double kSmallFilesGoal = 1.0;       // vorn-fs / mtools, put and get
constexpr double kStartGoalSeconds = 1.5e-3;  // processor time of vorn-fs's start

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fat_bench: %s\n", what.c_str());
    std::exit(1);
}

struct Cost {
    double seconds = 0;
    uint64_t calls = 0;  // read and write system calls
    Cost& operator+=(const Cost& o)
    {
        seconds += o.seconds;
        calls += o.calls;
        return *this;
    }
};

uint64_t IoField(const std::string& io, const char* name)
{
    size_t at = io.find(name);
    return at == std::string::npos ? 0 : std::strtoull(io.c_str() + at + std::string(name).size(), nullptr, 10);
}

pid_t Spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + args[0]);
    return pid;
}

// Reaps a program; fails the bench when it did not succeed. Returns the processor time
// (user and system) it used.
double Reap(pid_t pid, const std::vector<std::string>& args)
{
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        Fail("cannot wait for " + args[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        Fail("failed: " + line);
    }
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a program to its end; its wall time and the system calls it made, read from its
// accounting before it is reaped.
Cost Run(const std::vector<std::string>& args)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(args, nullptr);
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0)
        Fail("cannot wait for " + args[0]);
    Cost cost;
    cost.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream ioFile("/proc/" + std::to_string(pid) + "/io");
    std::string io((std::istreambuf_iterator<char>(ioFile)), std::istreambuf_iterator<char>());
    cost.calls = IoField(io, "syscr: ") + IoField(io, "syscw: ");
    Reap(pid, args);
    return cost;
}

// The median processor time of starting a program that prints a line and exits.
double StartCpu(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i)
        times.push_back(Reap(Spawn(args, &quiet), args));
    posix_spawn_file_actions_destroy(&quiet);
    return MedianOf(times);
}

struct Tool {
    const char* name;
    // The command that copies a host file into the image's root, and one back out.
    std::vector<std::string> (*put)(const std::string& image, const std::string& host, const std::string& name);
    std::vector<std::string> (*get)(const std::string& image, const std::string& name, const std::string& host);
};

std::string g_vornFs = VORN_FS_PATH;

const Tool kVornFs = {
    "vorn-fs",
    [](const std::string& image, const std::string& host, const std::string& name) {
        return std::vector<std::string>{g_vornFs, image, "put", host, "/" + name};
    },
    [](const std::string& image, const std::string& name, const std::string& host) {
        return std::vector<std::string>{g_vornFs, image, "get", "/" + name, host};
    },
};
const Tool kMtools = {
    "mtools",
    [](const std::string& image, const std::string& host, const std::string& name) {
        return std::vector<std::string>{"mcopy", "-i", image, host, "::" + name};
    },
    [](const std::string& image, const std::string& name, const std::string& host) {
        return std::vector<std::string>{"mcopy", "-n", "-i", image, "::" + name, host};
    },
};

struct Workload {
    std::vector<std::string> names;  // in the image
    std::vector<std::string> hosts;  // the source files
    uint64_t bytes = 0;
};

struct PhaseCosts {
    Cost put, get;
};

// One tool's side of a round: its own copy of the fresh image and its own folder for
// what it reads back.
struct Side {
    const Tool* tool;
    std::string image, out;
    PhaseCosts big, small;
};

// Puts every file of a workload with both tools, then gets every file back, file by file
// in turn, so that both tools run under the same load of the machine.
void RunWorkload(std::vector<Side>& sides, const Workload& w, PhaseCosts Side::*costs)
{
    for (size_t i = 0; i < w.names.size(); ++i)
        for (Side& side : sides)
            (side.*costs).put += Run(side.tool->put(side.image, w.hosts[i], w.names[i]));
    for (size_t i = 0; i < w.names.size(); ++i)
        for (Side& side : sides)
            (side.*costs).get += Run(side.tool->get(side.image, w.names[i], side.out + "/" + w.names[i]));
    for (const Side& side : sides)
        for (size_t i = 0; i < w.names.size(); ++i)
            if (ReadHostFile(side.out + "/" + w.names[i]) != ReadHostFile(w.hosts[i]))
                Fail(std::string(side.tool->name) + " read back other bytes than it wrote: " + w.names[i]);
}

void Keep(Cost* best, const Cost& c)
{
    if (best->seconds == 0 || c.seconds < best->seconds)
        *best = c;
}

void Print(const char* phase, const Workload& w, const Cost& vorn, const Cost& mt)
{
    const double mb = static_cast<double>(w.bytes) / 1e6;
    std::printf("%-26s %9.3f s %9.3f s %7.2f x   %8.1f %8.1f\n", phase, vorn.seconds, mt.seconds,
                vorn.seconds / mt.seconds, static_cast<double>(vorn.calls) / mb, static_cast<double>(mt.calls) / mb);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::printf(
            "usage: fat_bench [VORN_FS]\nPuts and gets one 100 MB file and 200 files of 4-250 KB with "
            "vorn-fs and with mtools on copies of one fresh FAT32 image.\n");
        return 0;
    }
    if (argc > 1)
        g_vornFs = argv[1];
    HostDir work;
    const std::string fresh = work.Path() + "/fresh.img";
    {
        std::ofstream(fresh).close();
        if (truncate(fresh.c_str(), static_cast<off_t>(kImageBytes)) != 0 || !MkfsFat(fresh, "-F 32"))
            Fail("mkfs.fat failed");
    }
    Workload big, small;
    big.names = {"big.bin"};
    big.hosts = {work.Path() + "/big.bin"};
    WriteHostFile(big.hosts[0], PatternBytes(kBigFileBytes, 1));
    big.bytes = kBigFileBytes;
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < kSmallFiles; ++i) {
        seed = seed * 1103515245u + 12345u;
        size_t size = kSmallMin + (seed >> 8) % (kSmallMax - kSmallMin + 1);
        small.names.push_back("f" + std::to_string(i) + ".bin");
        small.hosts.push_back(work.Path() + "/" + small.names.back());
        WriteHostFile(small.hosts.back(), PatternBytes(size, i + 2));
        small.bytes += size;
    }

    Cost vBigPut, vBigGet, vSmallPut, vSmallGet, mBigPut, mBigGet, mSmallPut, mSmallGet;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Side> sides;
        for (const Tool* tool : {&kVornFs, &kMtools}) {
            const std::string dir = work.Path() + "/" + tool->name;
            sides.push_back({tool, dir + ".img", dir + ".out", {}, {}});
            if (!RunCommand("cp '" + fresh + "' '" + sides.back().image + "' && rm -rf '" + sides.back().out +
                            "' && mkdir '" + sides.back().out + "'"))
                Fail("cannot copy the fresh image");
        }
        RunWorkload(sides, big, &Side::big);
        RunWorkload(sides, small, &Side::small);
        for (const Side& side : sides) {
            const bool vorn = side.tool == &kVornFs;
            Keep(vorn ? &vBigPut : &mBigPut, side.big.put);
            Keep(vorn ? &vBigGet : &mBigGet, side.big.get);
            Keep(vorn ? &vSmallPut : &mSmallPut, side.small.put);
            Keep(vorn ? &vSmallGet : &mSmallGet, side.small.get);
            std::string report;
            if (!FsckClean(side.image, &report))
                Fail(std::string("fsck.fat finds faults after ") + side.tool->name + ":\n" + report);
        }
    }
    std::printf("%-26s %11s %11s %9s   %8s %8s\n", "", "vorn-fs", "mtools", "ratio", "calls/MB", "(mtools)");
    Print("put 1 x 100 MB", big, vBigPut, mBigPut);
    Print("get 1 x 100 MB", big, vBigGet, mBigGet);
    Print("put 200 x 4-250 KB", small, vSmallPut, mSmallPut);
    Print("get 200 x 4-250 KB", small, vSmallGet, mSmallGet);
    const double vStart = StartCpu({g_vornFs, "--help"}), mStart = StartCpu({"mcopy", "--version"});
    std::printf("%-26s %9.2f ms %8.2f ms %7.2f x   (processor time, median of %d)\n", "start", vStart * 1e3,
                mStart * 1e3, vStart / mStart, kStarts);
    const bool met = vSmallPut.seconds <= kSmallFilesGoal * mSmallPut.seconds &&
                     vSmallGet.seconds <= kSmallFilesGoal * mSmallGet.seconds && vStart < kStartGoalSeconds;
    std::printf("goal: 200-file put and get <= %.1fx mtools, start < %.1f ms: %s\n", kSmallFilesGoal,
                kStartGoalSeconds * 1e3, met ? "met" : "missed");
    return met ? 0 : 1;
}
