#include "fs/testing/fat_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fs/testing/disk_image.h"
#include "tools_common/run_command.h"

using vorn::tools::shell_quoted;

bool MkfsFat(const std::string& imagePath, const std::string& options)
{
    return RunCommand("mkfs.fat " + options + " " + shell_quoted(imagePath) + " >/dev/null 2>&1");
}

bool MakeFat(const DiskImage& image, uint32_t fatBits, uint32_t sectorsPerCluster)
{
    return MkfsFat(image.Path(),
                   "-F " + std::to_string(fatBits) + " -s " + std::to_string(sectorsPerCluster) + " -f 2 -n VORNTEST");
}

bool FsckClean(const std::string& imagePath, std::string* report, bool verbose)
{
    return RunCommand(std::string("fsck.fat -n ") + (verbose ? "-v " : "") + shell_quoted(imagePath) + " 2>&1", report);
}

bool McopyIn(const std::string& imagePath, const std::string& hostDir)
{
    return RunCommand("cd " + shell_quoted(hostDir) + " && MTOOLS_SKIP_CHECK=1 mcopy -s -Q -i " +
                      shell_quoted(imagePath) + " ./* ::/ 2>&1");
}

bool McopyOut(const std::string& imagePath, const std::string& hostDir)
{
    return RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -Q -i " + shell_quoted(imagePath) + " '::/*' " +
                      shell_quoted(hostDir) + "/ 2>&1");
}

bool TreesEqual(const std::string& a, const std::string& b, std::string* report)
{
    return RunCommand("diff -r " + shell_quoted(a) + " " + shell_quoted(b) + " 2>&1", report);
}

bool ImageFileBytes(const std::string& imagePath, const std::string& path, std::string* bytes)
{
    return RunCommand(
        "MTOOLS_SKIP_CHECK=1 mtype -i " + shell_quoted(imagePath) + " " + shell_quoted("::" + path) + " 2>/dev/null",
        bytes);
}

bool SalvagesChainOf(const std::string& imagePath, const std::string& prefix)
{
    HostDir work;
    const std::string copy = work.Path() + "/salvaged.img", out = work.Path() + "/out";
    RunCommand("cp " + shell_quoted(imagePath) + " " + shell_quoted(copy) + " && mkdir " + shell_quoted(out));
    // fsck.fat answers 1 when it mended something, which is the point here.
    RunCommand("fsck.fat -a -f " + shell_quoted(copy) + " >/dev/null 2>&1");
    RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -n -Q -i " + shell_quoted(copy) + " '::/FSCK*.REC' " + shell_quoted(out) +
               "/ 2>&1");
    for (const auto& entry : std::filesystem::directory_iterator(out))
        if (ReadHostFile(entry.path().string()).compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

HostDir::HostDir()
{
    static std::atomic<uint32_t> serial{0};
    path_ = ::testing::TempDir() + "vorn_fat_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    RunCommand("rm -rf " + shell_quoted(path_) + " && mkdir -p " + shell_quoted(path_));
}

HostDir::~HostDir() { RunCommand("rm -rf " + shell_quoted(path_)); }

std::string PatternBytes(size_t size, uint32_t seed)
{
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x);
    }
    return s;
}

void WriteHostFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TreeLayout MakeTreeLayout(uint32_t count, uint64_t totalBytes)
{
    TreeLayout tree;
    const char* kDirs[] = {"docs",
                           "media",
                           "media/그림",
                           "app data",
                           "app data/long folder name for settings",
                           "app data/long folder name for settings/deep",
                           "사용자",
                           "사용자/문서"};
    for (const char* d : kDirs)
        tree.dirs.push_back(d);
    const char* kNames[] = {"README.TXT",    "notes.txt",     "A Long File Name With Spaces.dat",
                            "사진",          "설정 파일.cfg", "data.bin",
                            "MixedCase.Txt", "longfilename"};
    // Sizes vary around the mean so that files end inside clusters and span many of them.
    uint64_t mean = totalBytes / count;
    uint64_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        std::string dir = i % 9 == 0 ? "" : tree.dirs[i % tree.dirs.size()] + "/";
        std::string name = kNames[i % 8];
        size_t dot = name.rfind('.');
        std::string tag = "_" + std::to_string(i);
        name = dot == std::string::npos ? name + tag : name.substr(0, dot) + tag + name.substr(dot);
        uint64_t size = i + 1 == count ? (totalBytes > used ? totalBytes - used : 0) : (mean / 2) + (i * 7919) % mean;
        if (i % 50 == 7)
            size = 0;
        used += size;
        tree.files.push_back({dir + name, static_cast<size_t>(size), i + 1});
    }
    return tree;
}

void WriteTree(const TreeLayout& tree, const std::string& root)
{
    for (const std::string& d : tree.dirs)
        RunCommand("mkdir -p " + shell_quoted(root + "/" + d));
    for (const TreeFile& f : tree.files)
        WriteHostFile(root + "/" + f.path, PatternBytes(f.size, f.seed));
}
