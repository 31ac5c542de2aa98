#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kwdhost/host.h"
#include "music/util/device_util.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder of four files a minute apart (f0 oldest), a subfolder and a read-only file.
fs::path MakeFolder(const kwdhost::Host& host)
{
    fs::path folder = host.HostPath("/Home/Share/cache/data");
    fs::create_directories(folder / "sub");
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 4; ++i) {
        fs::path file = folder / ("f" + std::to_string(i));
        std::ofstream(file) << i;
        fs::last_write_time(file, now - std::chrono::minutes(10 - i));
    }
    return folder;
}

}  // namespace

TEST(MusicDevice, SimCodesFromTheProfile)
{
    {
        kwdhost::Host host("[sim]\nmcc=234\nmnc=05\n", "orvane");
        EXPECT_EQ(Util::GetMccFromSIM(), 234);
        EXPECT_EQ(Util::GetMncFromSIM(), 5);
    }
    kwdhost::Host none("", "orvane");
    EXPECT_EQ(Util::GetMccFromSIM(), -1);
    EXPECT_EQ(Util::GetMncFromSIM(), -1);
}

TEST(MusicDevice, ManageFolderKeepsTheNewestFiles)
{
    kwdhost::Host host("", "orvane");
    fs::path folder = MakeFolder(host);
    EXPECT_EQ(Util::ManageFolder(String("/Home/Share/cache/data"), 10), 0);
    EXPECT_EQ(Names(folder), (std::set<std::string>{"f0", "f1", "f2", "f3", "sub"}));
    EXPECT_EQ(Util::ManageFolder(String("/Home/Share/cache/data"), 2), 0);
    EXPECT_EQ(Names(folder), (std::set<std::string>{"f2", "f3", "sub"}));
    EXPECT_EQ(Util::ManageFolder(String("/Home/Share/cache/data"), 0), 0);
    EXPECT_EQ(Names(folder), (std::set<std::string>{"sub"}));
    EXPECT_EQ(Util::ManageFolder(String(), 1), 1);
    EXPECT_EQ(Util::ManageFolder(String("/Home/none"), 1), 1);
}

TEST(MusicDevice, DeleteAllFilesLeavesFoldersAndHiddenFiles)
{
    kwdhost::Host host("", "orvane");
    fs::path folder = MakeFolder(host);
    std::ofstream(folder / ".kept") << "x";
    std::ofstream(folder / "sub" / "inner") << "x";
    EXPECT_EQ(Util::DeleteAllFiles(String("/Home/Share/cache/data/")), Kwd::E_SUCCESS);
    EXPECT_EQ(Names(folder), (std::set<std::string>{".kept", "sub"}));
    EXPECT_EQ(Names(folder / "sub"), std::set<std::string>{"inner"});
    EXPECT_NE(Util::DeleteAllFiles(String("/Home/none")), Kwd::E_SUCCESS);
}

TEST(MusicDevice, CopyDirectoryReplacesOnlyOlderFiles)
{
    kwdhost::Host host("", "orvane");
    fs::path folder = MakeFolder(host);
    std::ofstream(folder / "sub" / "inner") << "in";
    fs::path target = host.HostPath("/Home/copy/deep");
    fs::create_directories(target);
    std::ofstream(target / "f0") << "newer";  // written now: newer than the source's f0
    std::ofstream(target / "f1") << "older";
    fs::last_write_time(target / "f1", fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(Util::CopyDirectory(String("/Home/Share/cache/data"), String("/Home/copy/deep")), Kwd::E_SUCCESS);
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(target / "f0"), "newer");
    EXPECT_EQ(read(target / "f1"), "1");
    EXPECT_EQ(read(target / "f3"), "3");
    EXPECT_EQ(read(target / "sub" / "inner"), "in");
    EXPECT_EQ(Util::CopyDirectory(String("/Home/none"), String("/Home/copy/x")), Kwd::E_FAILURE);
    EXPECT_FALSE(fs::exists(host.HostPath("/Home/copy/x")));
    // A target made with its missing parents.
    EXPECT_EQ(Util::CopyDirectory(String("/Home/Share/cache/data"), String("/Home/a/b/c")), Kwd::E_SUCCESS);
    EXPECT_EQ(read(fs::path(host.HostPath("/Home/a/b/c")) / "f2"), "2");
}
