#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kwd/host/device.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "kwd/io.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Io;

namespace {

class IoFile : public testing::Test {
protected:
    explicit IoFile(const std::string& profile = "[storage]\nHome=100000\n") : host(profile, "files") {}
    ~IoFile() override
    {
        Host::WriteFaults::Reset();
        Host::ReadFaults::Reset();
    }

    std::string HostText(const std::string& path)
    {
        std::ifstream file(host.HostPath(path));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The bytes the files under /Home hold, as the host counts them.
    long long HostUsed()
    {
        long long used = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(host.HostPath("/Home")))
            used += entry.is_regular_file() ? static_cast<long long>(entry.file_size()) : 0;
        return used;
    }

    kwdhost::Host host;
};

}  // namespace

TEST_F(IoFile, OpenModesAsInC)
{
    File file;
    EXPECT_EQ(file.Construct(String(L"/Home/a.txt"), String(L"r")), E_FILE_NOT_FOUND);
    EXPECT_EQ(file.Construct(String(L"/Home/a.txt"), String(L"rw")), E_INVALID_ARG);
    ASSERT_EQ(file.Construct(String(L"/Home/a.txt"), String(L"w+")), E_SUCCESS);
    EXPECT_EQ(file.Write(String(L"Count 4")), E_SUCCESS);
    EXPECT_EQ(file.Construct(String(L"/Home/a.txt"), String(L"r")), E_INVALID_STATE);

    File again;
    ASSERT_EQ(again.Construct(String(L"/Home/a.txt"), String(L"a")), E_SUCCESS);
    EXPECT_EQ(again.Seek(FILESEEKPOSITION_BEGIN, 0), E_SUCCESS);
    EXPECT_EQ(again.Write(String(L"\n한")), E_SUCCESS);  // appends whatever the position
    EXPECT_EQ(HostText("/Home/a.txt"), "Count 4\n한");

    File reader;
    ASSERT_EQ(reader.Construct(String(L"/Home/a.txt"), String(L"r")), E_SUCCESS);
    String line;
    EXPECT_EQ(reader.Read(line), E_SUCCESS);
    EXPECT_EQ(line, String(L"Count 4\n"));
    EXPECT_EQ(reader.Read(line), E_SUCCESS);
    EXPECT_EQ(line, String(L"한"));
    EXPECT_EQ(reader.Read(line), E_END_OF_FILE);
    EXPECT_EQ(reader.Write(String(L"x")), E_ILLEGAL_ACCESS);  // opened for reading only
}

TEST_F(IoFile, RewriteAndTruncateInPlace)
{
    File file;
    ASSERT_EQ(file.Construct(String(L"/Home/logs/watchdog.dat"), String(L"w+"), true), E_SUCCESS);
    file.Write(String(L"Count 12"));
    ASSERT_EQ(file.Seek(FILESEEKPOSITION_BEGIN, 0), E_SUCCESS);
    file.Write(String(L"Count 0"));
    ASSERT_EQ(file.Truncate(file.Tell()), E_SUCCESS);
    EXPECT_EQ(file.Flush(), E_SUCCESS);
    EXPECT_EQ(HostText("/Home/logs/watchdog.dat"), "Count 0");
    ByteBuffer buffer;
    buffer.Construct(16);
    file.Seek(FILESEEKPOSITION_BEGIN, 0);
    EXPECT_EQ(file.Read(buffer), E_SUCCESS);
    EXPECT_EQ(buffer.GetPosition(), 7);
    EXPECT_EQ(file.Read(buffer), E_END_OF_FILE);
}

// The position is the file object's own (reads and writes go to it, one system call each):
// each step moves it as C's would, an append leaves it at the end another handle moved, and a
// seek that would go before the start or overflow is refused and moves nothing.
TEST_F(IoFile, ThePositionMovesAsInC)
{
    File file;
    ASSERT_EQ(file.Construct(String(L"/Home/pos.bin"), String(L"w+")), E_SUCCESS);
    ASSERT_EQ(file.Write("0123456789", 10), E_SUCCESS);
    EXPECT_EQ(file.Tell(), 10);
    struct Step {
        FileSeekPosition from;
        long long offset;
        result expected;
        long long position;  // after the step
    };
    const Step steps[] = {{FILESEEKPOSITION_BEGIN, 3, E_SUCCESS, 3},
                          {FILESEEKPOSITION_CURRENT, 2, E_SUCCESS, 5},
                          {FILESEEKPOSITION_CURRENT, -6, E_INVALID_ARG, 5},
                          {FILESEEKPOSITION_BEGIN, -1, E_INVALID_ARG, 5},
                          {FILESEEKPOSITION_END, -4, E_SUCCESS, 6},
                          {FILESEEKPOSITION_END, 5, E_SUCCESS, 15},
                          {FILESEEKPOSITION_CURRENT, 0x7FFFFFFFFFFFFFFFLL, E_INVALID_ARG, 15}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.from) + " " + std::to_string(step.offset));
        EXPECT_EQ(file.Seek(step.from, step.offset), step.expected);
        EXPECT_EQ(file.Tell(), step.position);
    }
    ASSERT_EQ(file.Seek(FILESEEKPOSITION_BEGIN, 6), E_SUCCESS);
    char two[2] = {};
    EXPECT_EQ(file.Read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "67");
    EXPECT_EQ(file.Tell(), 8);
    ASSERT_EQ(file.Write("xy", 2), E_SUCCESS);  // where the read left it
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(HostText("/Home/pos.bin"), "01234567xy");

    File other;
    ASSERT_EQ(other.Construct(String(L"/Home/pos.bin"), String(L"a")), E_SUCCESS);
    ASSERT_EQ(other.Write("A", 1), E_SUCCESS);
    File appender;
    ASSERT_EQ(appender.Construct(String(L"/Home/pos.bin"), String(L"a+")), E_SUCCESS);
    EXPECT_EQ(appender.Tell(), 0);
    ASSERT_EQ(other.Write("B", 1), E_SUCCESS);  // the end moves under the appender
    ASSERT_EQ(appender.Write("C", 1), E_SUCCESS);
    EXPECT_EQ(appender.Tell(), 13) << "at the end the other handle moved";
    ASSERT_EQ(appender.Seek(FILESEEKPOSITION_BEGIN, 10), E_SUCCESS);
    char three[3] = {};
    EXPECT_EQ(appender.Read(three, 3), 3);
    EXPECT_EQ(std::string(three, 3), "ABC");
    EXPECT_EQ(file.Write("!", 1), E_SUCCESS);  // the first handle writes where it stood
    EXPECT_EQ(HostText("/Home/pos.bin"), "01234567xy!BC");
}

TEST_F(IoFile, PathsStayInsideTheirRoots)
{
    // clang-format off
    struct { const wchar_t* path; const wchar_t* mode; result expected; } cases[] = {
        {L"/Home/../../etc/passwd",        L"r",  E_ILLEGAL_ACCESS},
        {L"/Home/C/../../x.html",          L"w+", E_ILLEGAL_ACCESS},
        {L"/Home/C/./../ok.html",          L"w+", E_SUCCESS},
        {L"/Res/strings.xml",              L"w",  E_ILLEGAL_ACCESS},
        {L"/Share/otherapp/file",          L"w",  E_ILLEGAL_ACCESS},
        {L"/Share/files/mine.jpg",         L"w",  E_SUCCESS},
        {L"/Share/../apps/x",              L"w",  E_ILLEGAL_ACCESS},
        {L"Home/relative",                 L"w",  E_INVALID_ARG},
        {L"/Nowhere/x",                    L"w",  E_INVALID_ARG},
        {L"/Media/Sounds/a.mp3",           L"w",  E_FILE_NOT_FOUND},  // no such folder yet
    };
    // clang-format on
    for (auto& c : cases) {
        File file;
        EXPECT_EQ(file.Construct(String(c.path), String(c.mode)), c.expected) << String(c.path).ToUtf8();
    }
    // What app "files" shares is its home's Share folder.
    EXPECT_TRUE(File::IsFileExist(String(L"/Home/Share/mine.jpg")));
}

// Names that come from servers (track ids, cache keys) end up in paths: every call that takes
// a path refuses one that climbs out of its root, and nothing appears outside the device.
TEST_F(IoFile, EveryCallThatTakesAPathKeepsItInsideItsRoot)
{
    const String out(L"/Home/Share/../../../../outside");
    const String in(L"/Home/inside");
    std::ofstream(host.HostPath("/Home/inside")) << "x";
    // clang-format off
    struct { const char* call; std::function<result()> run; } calls[] = {
        {"File::Construct",     [&] { File f; return f.Construct(out, String(L"w"), true); }},
        {"File::Remove",        [&] { return File::Remove(out); }},
        {"File::Move to",       [&] { return File::Move(in, out); }},
        {"File::Move from",     [&] { return File::Move(out, in); }},
        {"File::Copy to",       [&] { return File::Copy(in, out, false); }},
        {"File::SetLastModifiedTime", [&] { return File::SetLastModifiedTime(out, DateTime()); }},
        {"Directory::Create",   [&] { return Directory::Create(out, true); }},
        {"Directory::Remove",   [&] { return Directory::Remove(out, true); }},
        {"Directory::Rename",   [&] { return Directory::Rename(String(L"/Home"), out); }},
        {"Directory::Construct",[&] { Directory d; return d.Construct(out); }},
        {"Database::Construct", [&] { Database db; return db.Construct(out, true); }},
        {"Database::Delete",    [&] { return Database::Delete(out); }},
        {"Registry::Construct", [&] { Registry r; return r.Construct(out, true); }},
    };
    // clang-format on
    for (const auto& c : calls) {
        EXPECT_EQ(c.run(), E_ILLEGAL_ACCESS) << c.call;
    }
    EXPECT_FALSE(File::IsFileExist(out));
    EXPECT_FALSE(std::filesystem::exists(host.DeviceFolder() + "/../outside"));
    EXPECT_FALSE(std::filesystem::exists(host.DeviceFolder() + "/apps/outside"));
    EXPECT_EQ(HostText("/Home/inside"), "x");
}

// Opening a file for reading changes nothing: where the app may not write (its resources,
// another app's shared folder) no folder is made for it either.
TEST_F(IoFile, OpeningForReadingMakesNoFolders)
{
    std::filesystem::create_directories(host.DeviceFolder() + "/apps/other/Home/Share");
    // clang-format off
    struct { const wchar_t* path; std::string made; } cases[] = {
        {L"/Res/new/x.txt",          host.HostPath("/Res/new")},
        {L"/Share/other/new/x.txt",  host.DeviceFolder() + "/apps/other/Home/Share/new"},
        {L"/Home/new/x.txt",         host.HostPath("/Home/new")},
    };
    // clang-format on
    for (const auto& c : cases) {
        File file;
        EXPECT_EQ(file.Construct(String(c.path), String(L"r"), true), E_FILE_NOT_FOUND) << c.made;
        EXPECT_FALSE(std::filesystem::exists(c.made)) << c.made;
    }
}

TEST_F(IoFile, AWritePastTheQuotaFailsWholeAndWritesNothing)
{
    File file;
    ASSERT_EQ(file.Construct(String(L"/Home/big.bin"), String(L"w")), E_SUCCESS);
    std::vector<char> bytes(60000, 'x');
    ASSERT_EQ(file.Write(bytes.data(), 60000), E_SUCCESS);
    EXPECT_EQ(file.Write(bytes.data(), 50000), E_STORAGE_FULL);
    EXPECT_STREQ(GetErrorMessage(file.Write(bytes.data(), 40001)), "E_STORAGE_FULL");
    EXPECT_EQ(file.Write(bytes.data(), 40000), E_SUCCESS);  // exactly to the quota
    FileAttributes attributes;
    ASSERT_EQ(File::GetAttributes(String(L"/Home/big.bin"), attributes), E_SUCCESS);
    EXPECT_EQ(attributes.GetFileSize(), 100000);
    // Rewriting in place needs no room.
    file.Seek(FILESEEKPOSITION_BEGIN, 0);
    EXPECT_EQ(file.Write(bytes.data(), 1000), E_SUCCESS);
    File other;
    other.Construct(String(L"/Home/more.bin"), String(L"w"));
    EXPECT_EQ(other.Write(bytes.data(), 1), E_STORAGE_FULL);
    EXPECT_EQ(File::Copy(String(L"/Home/big.bin"), String(L"/Home/copy.bin"), true), E_STORAGE_FULL);
    EXPECT_FALSE(File::IsFileExist(String(L"/Home/copy.bin")));  // no half copy left
}

// A truncation that extends a file takes room as a write does, sparse or not: refused one byte
// past the quota, granted exactly to it, with the count kept across both.
TEST_F(IoFile, AnExtendingTruncationIsHeldToTheQuota)
{
    File file;
    ASSERT_EQ(file.Construct(String(L"/Home/sparse.bin"), String(L"w")), E_SUCCESS);
    ASSERT_EQ(file.Write(std::string(1000, 's').data(), 1000), E_SUCCESS);  // a count is kept now
    EXPECT_EQ(file.Truncate(100001), E_STORAGE_FULL);
    FileAttributes attributes;
    ASSERT_EQ(File::GetAttributes(String(L"/Home/sparse.bin"), attributes), E_SUCCESS);
    EXPECT_EQ(attributes.GetFileSize(), 1000);
    EXPECT_EQ(file.Truncate(100000), E_SUCCESS);
    EXPECT_EQ(file.Truncate(100001), E_STORAGE_FULL);
    ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
    EXPECT_EQ(file.Write("y", 1), E_STORAGE_FULL);
    EXPECT_EQ(file.Truncate(99000), E_SUCCESS);
    ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
    EXPECT_EQ(file.Write(std::string(1001, 'y').data(), 1001), E_STORAGE_FULL);
    EXPECT_EQ(file.Write(std::string(1000, 'y').data(), 1000), E_SUCCESS);
    EXPECT_EQ(HostUsed(), 100000);
}

// The used bytes of a quota are counted once and then kept: every change that frees or takes
// room must be seen, by this process or another, or the quota is no longer exact. For each
// change, with a count kept just before it, exactly the free room can be written, not a byte more.
// The probe writes at its end ("a") or at its position ("w", whose size is kept between writes),
// and some changes are of the probe itself, through another handle or another process.
TEST_F(IoFile, TheQuotaStaysExactAfterEveryKindOfChange)
{
    auto hostUsed = [this] { return HostUsed(); };
    auto make = [](const wchar_t* path, int bytes) {
        File file;
        ASSERT_EQ(file.Construct(String(path), String(L"w"), true), E_SUCCESS);
        ASSERT_EQ(file.Write(std::string(bytes, 'm').data(), bytes), E_SUCCESS);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a file removed", [] { ASSERT_EQ(File::Remove(String(L"/Home/old.bin")), E_SUCCESS); }},
        {"a file truncated",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(file.Truncate(10), E_SUCCESS);
         }},
        {"a file reopened for writing", [] { File().Construct(String(L"/Home/old.bin"), String(L"w")); }},
        {"a file moved out of the root",
         [] { ASSERT_EQ(File::Move(String(L"/Home/old.bin"), String(L"/Media/old.bin")), E_SUCCESS); }},
        {"a file moved into the root",
         [make] {
             make(L"/Media/in.bin", 20000);
             ASSERT_EQ(File::Move(String(L"/Media/in.bin"), String(L"/Home/in.bin")), E_SUCCESS);
         }},
        {"a file moved within the root",
         [] { ASSERT_EQ(File::Move(String(L"/Home/old.bin"), String(L"/Home/dir/old.bin")), E_SUCCESS); }},
        {"a file moved within the root onto a name written meanwhile",
         [make] {
             bool made = false;
             Host::WriteFaults::Watch([&](long) {
                 if (!std::exchange(made, true)) {
                     make(L"/Home/dir/old.bin", 20000);
                 }
             });
             File::Move(String(L"/Home/old.bin"), String(L"/Home/dir/old.bin"));
             Host::WriteFaults::Reset();
             ASSERT_TRUE(made);
         }},
        {"a file removed while open, then written and truncated",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(File::Remove(String(L"/Home/old.bin")), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(5000, 'g').data(), 5000), E_SUCCESS);
             ASSERT_EQ(file.Truncate(40000), E_SUCCESS);
             ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(10, 'g').data(), 10), E_SUCCESS);
         }},
        {"a file removed while open for appending, then written",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"a")), E_SUCCESS);
             ASSERT_EQ(File::Remove(String(L"/Home/old.bin")), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(5000, 'g').data(), 5000), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(10, 'g').data(), 10), E_SUCCESS);
         }},
        {"a file moved out of the root while open, then written and truncated",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(File::Move(String(L"/Home/old.bin"), String(L"/Media/old.bin")), E_SUCCESS);
             ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(5000, 'g').data(), 5000), E_SUCCESS);
             ASSERT_EQ(file.Truncate(100), E_SUCCESS);
         }},
        {"a file moved out of the root while open for appending, then written",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"a")), E_SUCCESS);
             ASSERT_EQ(File::Move(String(L"/Home/old.bin"), String(L"/Media/old.bin")), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(5000, 'g').data(), 5000), E_SUCCESS);
         }},
        {"a file with a second name made beside the platform, then written",
         [this] {
             ASSERT_EQ(::link(host.HostPath("/Home/old.bin").c_str(), host.HostPath("/Home/dir/twin.bin").c_str()), 0);
             Host::Device::FilesChanged();
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(1000, 'g').data(), 1000), E_SUCCESS);
             ASSERT_EQ(file.Truncate(500), E_SUCCESS);
             ASSERT_EQ(File().Construct(String(L"/Home/dir/twin.bin"), String(L"w")), E_SUCCESS);
             ASSERT_EQ(file.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(10, 'g').data(), 10), E_SUCCESS);
         }},
        {"two files written in turn",
         [] {
             File one;
             File two;
             ASSERT_EQ(one.Construct(String(L"/Home/one.bin"), String(L"w")), E_SUCCESS);
             ASSERT_EQ(two.Construct(String(L"/Home/dir/two.bin"), String(L"a")), E_SUCCESS);
             for (int i = 0; i < 20; ++i) {
                 ASSERT_EQ(one.Write(std::string(300, 'o').data(), 300), E_SUCCESS);
                 ASSERT_EQ(two.Write(std::string(200, 't').data(), 200), E_SUCCESS);
                 if (i % 6 == 5) {
                     ASSERT_EQ(one.Truncate(one.Tell() / 2), E_SUCCESS);
                     ASSERT_EQ(one.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
                 }
             }
         }},
        {"many small writes, removes and truncates",
         [] {
             for (int i = 0; i < 60; ++i) {
                 File file;
                 const String path(i % 2 == 0 ? L"/Home/small.bin" : L"/Home/dir/small.bin");
                 ASSERT_EQ(file.Construct(path, String(i % 9 == 0 ? L"w" : L"a")), E_SUCCESS);
                 for (int j = 0; j < 5; ++j) {
                     ASSERT_EQ(file.Write(std::string(37, 's').data(), 37), E_SUCCESS);
                 }
                 if (i % 4 == 3) {
                     ASSERT_EQ(file.Truncate(50), E_SUCCESS);
                 }
                 if (i % 7 == 6) {
                     ASSERT_EQ(File::Remove(path), E_SUCCESS);
                 }
             }
         }},
        {"a file with a second name, one name removed",
         [this, make] {
             ASSERT_EQ(::link(host.HostPath("/Home/old.bin").c_str(), host.HostPath("/Home/dir/twin.bin").c_str()), 0);
             Host::Device::FilesChanged();
             make(L"/Home/dir/one.bin", 1);  // a count is kept again
             ASSERT_EQ(File::Remove(String(L"/Home/dir/twin.bin")), E_SUCCESS);
         }},
        {"a file grown sparse by truncation, then written inside",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(file.Truncate(50000), E_SUCCESS);
             ASSERT_EQ(file.Seek(FILESEEKPOSITION_BEGIN, 40000), E_SUCCESS);
             ASSERT_EQ(file.Write(std::string(100, 'g').data(), 100), E_SUCCESS);
         }},
        {"a failed truncation and a failed removal",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/old.bin"), String(L"r+")), E_SUCCESS);
             Host::WriteFaults::FailAt(1);
             EXPECT_NE(file.Truncate(10), E_SUCCESS);
             Host::WriteFaults::Reset();
             Host::WriteFaults::CountRemovals(true);
             Host::WriteFaults::FailAt(1);
             EXPECT_NE(File::Remove(String(L"/Home/dir/in.bin")), E_SUCCESS);
             Host::WriteFaults::Reset();
             Host::WriteFaults::CountRemovals(false);
         }},
        {"a folder removed", [] { ASSERT_EQ(Directory::Remove(String(L"/Home/dir"), true), E_SUCCESS); }},
        {"another file written", [make] { make(L"/Home/other.bin", 20000); }},
        {"a failed write",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/other.bin"), String(L"a")), E_SUCCESS);
             Host::WriteFaults::FailAt(1);
             EXPECT_NE(file.Write(std::string(5000, 'f').data(), 5000), E_SUCCESS);
             Host::WriteFaults::Reset();
         }},
        {"a database written and deleted",
         [] {
             {
                 Database db;
                 ASSERT_EQ(db.Construct(String(L"/Home/d.db"), true), E_SUCCESS);
                 ASSERT_EQ(db.ExecuteSql(String(L"CREATE TABLE t(x); INSERT INTO t VALUES(zeroblob(9000))")),
                           E_SUCCESS);
             }
             ASSERT_EQ(Database::Delete(String(L"/Home/d.db")), E_SUCCESS);
         }},
        {"a database written",
         [] {
             Database db;
             ASSERT_EQ(db.Construct(String(L"/Home/e.db"), true), E_SUCCESS);
             ASSERT_EQ(db.ExecuteSql(String(L"CREATE TABLE t(x); INSERT INTO t VALUES(zeroblob(9000))")), E_SUCCESS);
         }},
        {"another process writing",
         [] {
             const pid_t child = ::fork();
             if (child == 0) {
                 File file;
                 file.Construct(String(L"/Home/child.bin"), String(L"w"));
                 file.Write(std::string(20000, 'c').data(), 20000);
                 ::_exit(0);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
         }},
        {"another process writing, once short of descriptors for the change count",
         [this] {
             const pid_t child = ::fork();
             if (child == 0) {
                 // As an app's own process starts: the device opened afresh, not inherited.
                 Host::Device::Close();
                 Host::Device::FilesChanged();
                 Host::Device::Open(host.DeviceFolder(), "files");
                 File file;
                 file.Construct(String(L"/Home/child.bin"), String(L"a"));
                 struct rlimit limits {};
                 ::getrlimit(RLIMIT_NOFILE, &limits);
                 const int lowest = ::dup(0);
                 ::close(lowest);
                 const struct rlimit short_ = {static_cast<rlim_t>(lowest), limits.rlim_max};
                 ::setrlimit(RLIMIT_NOFILE, &short_);
                 file.Write("c", 1);
                 ::setrlimit(RLIMIT_NOFILE, &limits);
                 ::_exit(file.Write(std::string(20000, 'c').data(), 20000) == E_SUCCESS ? 0 : 1);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
             ASSERT_EQ(status, 0);
         }},
        {"the probe truncated through another handle",
         [] {
             File file;
             ASSERT_EQ(file.Construct(String(L"/Home/probe.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(file.Truncate(0), E_SUCCESS);
         }},
        {"the probe grown by another process", [] {
             const pid_t child = ::fork();
             if (child == 0) {
                 File file;
                 file.Construct(String(L"/Home/probe.bin"), String(L"r+"));
                 file.Seek(FILESEEKPOSITION_END, 0);
                 ::_exit(file.Write(std::string(20000, 'c').data(), 20000) == E_SUCCESS ? 0 : 1);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
             ASSERT_EQ(status, 0);
         }}};
    for (const auto& [change, apply] : cases)
        for (const wchar_t* probeMode : {L"a", L"w"}) {
            SCOPED_TRACE(std::string(change) + (probeMode[0] == L'a' ? ", appending" : ", at its position"));
            for (const char* root : {"/Home", "/Media"}) {
                std::filesystem::remove_all(host.HostPath(root));
                std::filesystem::create_directories(host.HostPath(root));
            }
            Host::Device::FilesChanged();  // the folder was emptied beside the platform
            make(L"/Home/old.bin", 30000);
            ASSERT_EQ(Directory::Create(String(L"/Home/dir"), false), E_SUCCESS);
            make(L"/Home/dir/in.bin", 15000);
            File probe;
            ASSERT_EQ(probe.Construct(String(L"/Home/probe.bin"), String(probeMode)), E_SUCCESS);
            ASSERT_EQ(probe.Write("p", 1), E_SUCCESS);  // a count (and the probe's size) is kept now
            ASSERT_EQ(probe.Write("q", 1), E_SUCCESS);
            apply();
            const long long free = 100000 - hostUsed();
            ASSERT_GT(free, 0);
            std::vector<char> bytes(free + 1, 'x');
            ASSERT_EQ(probe.Seek(FILESEEKPOSITION_END, 0), E_SUCCESS);
            EXPECT_EQ(probe.Write(bytes.data(), static_cast<int>(free + 1)), E_STORAGE_FULL);
            EXPECT_EQ(probe.Write(bytes.data(), static_cast<int>(free)), E_SUCCESS) << "exactly to the quota";
            EXPECT_EQ(probe.Write("y", 1), E_STORAGE_FULL);
            EXPECT_EQ(hostUsed(), 100000);
        }
}

// A file keeps its position and the size its last write left: whatever else moves the file's
// end (another handle, a copy of the handle in a forked process, a write that failed whole or
// part-way) must not leave either stale. After each, from where the probe stands, exactly the
// quota's room can be written, and the bytes land where the position says.
TEST_F(IoFile, TheKeptPositionAndSizeHoldAfterEveryOtherChange)
{
    auto inChild = [](const std::function<int()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    };
    const std::vector<std::pair<const char*, std::function<void(File&)>>> cases = {
        {"nothing", [](File&) {}},
        {"truncated below its position by another handle",
         [](File&) {
             File other;
             ASSERT_EQ(other.Construct(String(L"/Home/probe.bin"), String(L"r+")), E_SUCCESS);
             ASSERT_EQ(other.Truncate(0), E_SUCCESS);
         }},
        {"grown by another handle",
         [](File&) {
             File other;
             ASSERT_EQ(other.Construct(String(L"/Home/probe.bin"), String(L"a")), E_SUCCESS);
             ASSERT_EQ(other.Write(std::string(7000, 'o').data(), 7000), E_SUCCESS);
         }},
        {"grown through its copy in a forked process",
         [&](File& probe) {
             inChild([&] { return probe.Write(std::string(9000, 'c').data(), 9000) == E_SUCCESS ? 0 : 1; });
         }},
        {"a write that failed before any byte",
         [](File& probe) {
             Host::WriteFaults::FailAt(1, E_SYSTEM);
             EXPECT_EQ(probe.Write(std::string(5000, 'f').data(), 5000), E_SYSTEM);
             EXPECT_EQ(probe.Tell(), 2);
         }},
        {"a write cut short by the file size limit in a forked copy",
         [&](File& probe) {
             inChild([&] {
                 ::signal(SIGXFSZ, SIG_IGN);
                 rlimit limit{};
                 ::getrlimit(RLIMIT_FSIZE, &limit);
                 const rlimit low{1000, limit.rlim_max};
                 ::setrlimit(RLIMIT_FSIZE, &low);
                 const result r = probe.Write(std::string(5000, 's').data(), 5000);
                 return r == E_STORAGE_FULL ? 0 : 1;
             });
         }},
        {"a write cut short by the file size limit",
         [&](File& probe) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
             const rlimit low{1000, limit.rlim_max};
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
             const result r = probe.Write(std::string(5000, 's').data(), 5000);
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
             ::signal(SIGXFSZ, SIG_DFL);
             EXPECT_EQ(r, E_STORAGE_FULL);
             EXPECT_EQ(probe.Tell(), 1000) << "moved past the part written, as C's write moves it";
         }},
    };
    for (const auto& [change, apply] : cases) {
        SCOPED_TRACE(change);
        std::filesystem::remove_all(host.HostPath("/Home"));
        std::filesystem::create_directories(host.HostPath("/Home"));
        Host::Device::FilesChanged();  // the folder was emptied beside the platform
        File probe;
        ASSERT_EQ(probe.Construct(String(L"/Home/probe.bin"), String(L"w+")), E_SUCCESS);
        ASSERT_EQ(probe.Write("p", 1), E_SUCCESS);  // a count and the probe's size are kept now
        ASSERT_EQ(probe.Write("q", 1), E_SUCCESS);
        apply(probe);
        Host::WriteFaults::Reset();
        const long long at = probe.Tell();
        const long long size = static_cast<long long>(std::filesystem::file_size(host.HostPath("/Home/probe.bin")));
        // The bytes that, written at the position, fill the quota exactly (a hole before them counts).
        const long long room = 100000 - HostUsed() + size - at;
        ASSERT_GT(room, 0);
        std::vector<char> bytes(room + 1, 'x');
        EXPECT_EQ(probe.Write(bytes.data(), static_cast<int>(room + 1)), E_STORAGE_FULL);
        EXPECT_EQ(probe.Write(bytes.data(), static_cast<int>(room)), E_SUCCESS) << "exactly to the quota";
        EXPECT_EQ(probe.Write("y", 1), E_STORAGE_FULL);
        EXPECT_EQ(HostUsed(), 100000);
        EXPECT_EQ(probe.Tell(), at + room);
        const std::string text = HostText("/Home/probe.bin");
        EXPECT_TRUE(text.size() == static_cast<size_t>(at + room) &&
                    text.find_first_not_of('x', static_cast<size_t>(at)) == std::string::npos)
            << "the room's bytes from the position, nothing after; the file holds " << text.size();
    }
}

// A position a seek can reach but no write can: a write there fails and changes nothing, with a
// quota or without, and the size kept before it is still the file's.
TEST_F(IoFile, AWriteBeyondTheLargestOffsetFailsAndChangesNothing)
{
    for (const wchar_t* path : {L"/Home/far.bin", L"/Media/far.bin"}) {
        SCOPED_TRACE(String(path).ToUtf8());
        File file;
        ASSERT_EQ(file.Construct(String(path), String(L"w+")), E_SUCCESS);
        ASSERT_EQ(file.Write("ab", 2), E_SUCCESS);
        for (long long offset : {std::numeric_limits<long long>::max() - 4, std::numeric_limits<long long>::max()}) {
            ASSERT_EQ(file.Seek(FILESEEKPOSITION_BEGIN, offset), E_SUCCESS);
            EXPECT_TRUE(IsFailed(file.Write("0123456789", 10)));
            EXPECT_EQ(file.Tell(), offset);
        }
        ASSERT_EQ(file.Seek(FILESEEKPOSITION_BEGIN, 2), E_SUCCESS);
        EXPECT_EQ(file.Write("cd", 2), E_SUCCESS);
        EXPECT_EQ(HostText(String(path).ToUtf8()), "abcd");
    }
    const long long used = HostUsed();
    File fill;
    ASSERT_EQ(fill.Construct(String(L"/Home/fill.bin"), String(L"w")), E_SUCCESS);
    std::vector<char> bytes(100000 - used, 'z');
    EXPECT_EQ(fill.Write(bytes.data(), static_cast<int>(bytes.size())), E_SUCCESS);
    EXPECT_EQ(fill.Write("z", 1), E_STORAGE_FULL);
}

TEST_F(IoFile, AFailedStepIsReportedAtEveryStep)
{
    // A file written in three appends, then flushed: fail each of the four steps in turn.
    for (long step = 1; step <= 4; ++step) {
        File::Remove(String(L"/Home/log.txt"));
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        File file;
        ASSERT_EQ(file.Construct(String(L"/Home/log.txt"), String(L"a")), E_SUCCESS);
        result results[] = {file.Write(String(L"one;")), file.Write(String(L"two;")), file.Write(String(L"three;")),
                            file.Flush()};
        std::string expected;
        const char* parts[] = {"one;", "two;", "three;"};
        for (long i = 0; i < 4; ++i) {
            EXPECT_EQ(results[i], i + 1 == step ? E_STORAGE_FULL : E_SUCCESS) << "step " << step << " call " << i;
            if (i < 3 && i + 1 != step) {
                expected += parts[i];
            }
        }
        EXPECT_EQ(HostText("/Home/log.txt"), expected) << "a failed write leaves nothing of its bytes";
    }
}

// A sweep copies the files a watched step would leave to a cut there: the watcher must see
// each step before it changes anything, even the one that fails, and nothing after a Reset.
TEST_F(IoFile, AWatcherSeesEachStepBeforeItChangesAnything)
{
    File::Remove(String(L"/Home/log.txt"));
    Host::WriteFaults::Reset();
    std::vector<std::pair<long, std::string>> seen;  // step, the file as the watcher found it
    Host::WriteFaults::Watch([&](long step) { seen.push_back({step, HostText("/Home/log.txt")}); });
    Host::WriteFaults::FailAt(3, E_STORAGE_FULL);
    File file;
    ASSERT_EQ(file.Construct(String(L"/Home/log.txt"), String(L"a")), E_SUCCESS);
    EXPECT_EQ(file.Write(String(L"one;")), E_SUCCESS);
    EXPECT_EQ(file.Write(String(L"two;")), E_SUCCESS);
    EXPECT_EQ(file.Write(String(L"three;")), E_STORAGE_FULL);
    const std::vector<std::pair<long, std::string>> expected = {{1, ""}, {2, "one;"}, {3, "one;two;"}};
    EXPECT_EQ(seen, expected);

    Host::WriteFaults::Reset();
    EXPECT_EQ(file.Write(String(L"four;")), E_SUCCESS);
    EXPECT_EQ(seen.size(), 3u) << "a Reset ends the watch";
}

TEST_F(IoFile, AFailedReadIsReportedAndReadsNothing)
{
    {
        File file;
        ASSERT_EQ(file.Construct(String(L"/Home/data.bin"), String(L"w")), E_SUCCESS);
        ASSERT_EQ(file.Write("abcdef", 6), E_SUCCESS);
    }
    // Three reads of two bytes: fail each in turn; the others read on from where they stand.
    for (long step = 1; step <= 3; ++step) {
        File file;
        ASSERT_EQ(file.Construct(String(L"/Home/data.bin"), String(L"r")), E_SUCCESS);
        Host::ReadFaults::Reset();
        Host::ReadFaults::FailAt(step, E_SYSTEM);
        std::string got;
        for (long i = 1; i <= 3; ++i) {
            char piece[2] = {};
            const int n = file.Read(piece, 2);
            if (i == step) {
                EXPECT_EQ(n, 0) << "step " << step;
                EXPECT_EQ(GetLastResult(), E_SYSTEM) << "not the end of the file";
            } else {
                got.append(piece, static_cast<size_t>(n));
            }
        }
        EXPECT_EQ(Host::ReadFaults::Steps(), 3);
        EXPECT_EQ(got, "abcd") << "a failed read moves nothing; step " << step;
    }
}

TEST_F(IoFile, DirectoriesListDotsFirstAndRemoveOnlyWhatIsAsked)
{
    EXPECT_EQ(Directory::Create(String(L"/Home/a/b")), E_FILE_NOT_FOUND);
    ASSERT_EQ(Directory::Create(String(L"/Home/a/b"), true), E_SUCCESS);
    EXPECT_EQ(Directory::Create(String(L"/Home/a/b"), true), E_FILE_ALREADY_EXIST);
    File file;
    file.Construct(String(L"/Home/a/.hidden"), String(L"w"));
    Directory directory;
    EXPECT_EQ(directory.Construct(String(L"/Home/none")), E_FILE_NOT_FOUND);
    ASSERT_EQ(directory.Construct(String(L"/Home/a")), E_SUCCESS);
    DirEnumerator* entries = directory.ReadN();
    ASSERT_NE(entries, nullptr);
    std::vector<std::string> names;
    while (entries->MoveNext() == E_SUCCESS) {
        const DirEntry* entry = entries->GetCurrentDirEntry();
        names.push_back(entry->GetName().ToUtf8() + (entry->IsDirectory() ? "/" : "") + (entry->IsHidden() ? "h" : ""));
    }
    EXPECT_EQ(entries->MoveNext(), E_END_OF_FILE);
    delete entries;
    std::sort(names.begin() + 2, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"./", "../", ".hiddenh", "b/"}));
    EXPECT_EQ(Directory::Remove(String(L"/Home/a")), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Directory::Remove(String(L"/Home/a"), true), E_SUCCESS);
    EXPECT_EQ(Directory::Remove(String(L"/Home"), true), E_ILLEGAL_ACCESS);
}

TEST_F(IoFile, MoveAndCopyKeepWhatIsThere)
{
    File file;
    file.Construct(String(L"/Home/tmp.xml"), String(L"w"));
    file.Write(String(L"<a/>"));
    File other;
    other.Construct(String(L"/Home/resp.xml"), String(L"w"));
    EXPECT_EQ(File::Move(String(L"/Home/tmp.xml"), String(L"/Home/resp.xml")), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(File::Copy(String(L"/Home/tmp.xml"), String(L"/Home/resp.xml"), true), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(File::Remove(String(L"/Home/resp.xml")), E_SUCCESS);
    EXPECT_EQ(File::Move(String(L"/Home/tmp.xml"), String(L"/Home/resp.xml")), E_SUCCESS);
    EXPECT_EQ(HostText("/Home/resp.xml"), "<a/>");
    EXPECT_EQ(File::Remove(String(L"/Home/tmp.xml")), E_FILE_NOT_FOUND);
}

// A directory moves within the device, but no root moves, and a move into another root counts
// against that root's quota.
TEST_F(IoFile, RenamingADirectoryKeepsRootsAndQuotas)
{
    ASSERT_EQ(Directory::Create(String(L"/Media/Album/CD1"), true), E_SUCCESS);
    std::ofstream(host.HostPath("/Media/Album/CD1/track.mp3")) << std::string(150000, 'x');
    EXPECT_EQ(Directory::Rename(String(L"/Home"), String(L"/Media/home")), E_ILLEGAL_ACCESS);
    EXPECT_EQ(Directory::Rename(String(L"/Media"), String(L"/Storagecard/media")), E_ILLEGAL_ACCESS);
    EXPECT_EQ(Directory::Rename(String(L"/Media/Album"), String(L"/Home/Album")), E_STORAGE_FULL);
    EXPECT_TRUE(File::IsFileExist(String(L"/Media/Album/CD1/track.mp3")));
    EXPECT_EQ(Directory::Rename(String(L"/Media/Album"), String(L"/Storagecard/Album")), E_SUCCESS);  // no quota
    EXPECT_EQ(Directory::Rename(String(L"/Storagecard/Album"), String(L"/Storagecard/Renamed")), E_SUCCESS);
    EXPECT_TRUE(File::IsFileExist(String(L"/Storagecard/Renamed/CD1/track.mp3")));
}

namespace {

// Each change that reaches storage is a step of the fault seam, named for a watcher: a removal
// only while removals are counted, and a folder's flush. A failed step changes nothing.
TEST_F(IoFile, EveryChangeIsAStepOfItsKind)
{
    using Step = Host::WriteFaults::Step;
    struct Row {
        const char* what;
        std::function<result()> change;
        bool counted;
        Step kind;
        const char* left;  // what /Home/step.bin holds after the change failed
    };
    const auto withFile = [](const wchar_t* mode, const std::function<result(File&)>& work) {
        return [mode, work] {
            File file;
            const result opened = file.Construct(String(L"/Home/step.bin"), String(mode));
            return IsFailed(opened) ? opened : work(file);
        };
    };
    const Row rows[] = {
        {"a write", withFile(L"r+", [](File& f) { return f.Write("new", 3); }), true, Step::kWrite, "old"},
        {"a truncation", withFile(L"r+", [](File& f) { return f.Truncate(1); }), true, Step::kTruncate, "old"},
        {"a flush", withFile(L"r+", [](File& f) { return f.Flush(); }), true, Step::kFlush, "old"},
        {"a folder's flush", [] { return Directory::Flush(String(L"/Home")); }, true, Step::kFolderFlush, "old"},
        {"a rename", [] { return File::Move(String(L"/Home/step.bin"), String(L"/Home/moved.bin")); }, true,
         Step::kRename, "old"},
        {"a removal, counted", [] { return File::Remove(String(L"/Home/step.bin")); }, true, Step::kRemoval, "old"},
        {"a removal, not counted", [] { return File::Remove(String(L"/Home/step.bin")); }, false, Step::kOther, ""},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(host.HostPath("/Home/moved.bin"));
        std::ofstream(host.HostPath("/Home/step.bin")) << "old";
        Host::WriteFaults::Reset();
        Host::WriteFaults::CountRemovals(row.kind == Step::kRemoval);
        Step seen = Step::kOther;
        Host::WriteFaults::Watch([&](long) { seen = Host::WriteFaults::CurrentStep(); });
        Host::WriteFaults::FailAt(1);
        const result failed = row.change();
        const long steps = Host::WriteFaults::Steps();
        Host::WriteFaults::Reset();
        Host::WriteFaults::CountRemovals(false);
        EXPECT_EQ(steps, row.counted ? 1 : 0) << row.what;
        EXPECT_EQ(seen, row.kind) << row.what;
        EXPECT_EQ(IsFailed(failed), row.counted) << row.what;
        EXPECT_EQ(HostText("/Home/step.bin"), row.left) << row.what;
    }
    EXPECT_EQ(Directory::Flush(String(L"/Home/none")), E_FILE_NOT_FOUND);
}

}  // namespace
