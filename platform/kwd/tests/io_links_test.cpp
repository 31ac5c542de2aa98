#include "tools_common/run_command.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "kwd/host/device.h"
#include "kwd/io.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Io;

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& hostFile)
{
    std::ifstream file(hostFile);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// What a tree holds: each path under it with its contents (links as their targets).
std::set<std::string> Contents(const std::string& folder)
{
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = entry.path().string();
        if (entry.is_symlink()) {
            line += " -> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            line += ": " + Text(entry.path().string());
        }
        seen.insert(line);
    }
    return seen;
}

// A device whose /Media and /Storagecard hold links, as a host or a memory card may leave
// them, and a folder outside the device folder beside it that none may reach.
class IoLinks : public testing::Test {
protected:
    IoLinks() : host("", "links")
    {
        outsideName = fs::path(host.DeviceFolder()).filename().string() + ".outside";
        outside = host.DeviceFolder() + ".outside";
        fs::remove_all(outside);
        fs::create_directories(outside + "/dir");
        std::ofstream(outside + "/secret.txt") << "secret";
        std::ofstream(outside + "/dir/inner.txt") << "inner";
        media = host.HostPath("/Media");
        fs::create_directories(media + "/sub");
        std::ofstream(media + "/sub/real.txt") << "real";
        Link(outside + "/secret.txt", host.HostPath("/Storagecard/card.txt"));
    }
    ~IoLinks() override { fs::remove_all(outside); }

    static void Link(const std::string& target, const std::string& at) { fs::create_symlink(target, at); }

    kwdhost::Host host;
    std::string outsideName;
    std::string outside;
    std::string media;
};

}  // namespace

// Every way out through a link is refused by every call that takes a path, and nothing
// outside the device folder is read, made or changed.
TEST_F(IoLinks, NoLinkLeadsACallOutOfItsRoot)
{
    Link("../..", media + "/parent");  // the device folder's parent
    Link(fs::path(host.DeviceFolder()).parent_path().string(), media + "/absparent");
    Link("chain2.txt", media + "/chain1.txt");  // a chain whose end leads out
    Link("sub/chain3.txt", media + "/chain2.txt");
    Link(outside + "/secret.txt", media + "/sub/chain3.txt");
    Link("../../../" + outsideName + "/secret.txt", media + "/sub/climb.txt");  // ".." in a target
    Link(outside + "/none.txt", media + "/dangling.txt");                       // a file that would be made
    Link("../apps/links/Home", media + "/home");                                // another root of the device
    Link(outside + "/dir", media + "/outdir");
    const std::set<std::string> before = Contents(outside);

    const std::string card = "/Storagecard/card.txt";
    const std::string far = "/Media/parent/" + outsideName;
    // clang-format off
    const std::string paths[] = {
        card,                                   // a file link out of the memory card
        far + "/secret.txt",                    // a directory link to the device folder's parent
        far + "/new.txt",
        "/Media/absparent/" + outsideName + "/secret.txt",
        "/Media/chain1.txt",
        "/Media/sub/climb.txt",
        "/Media/dangling.txt",
        "/Media/home/x.txt",
        "/Media/outdir/inner.txt",
        "/Media/outdir/new/deeper.txt",
    };
    struct { const char* call; std::function<result(const String&)> run; } calls[] = {
        {"File r",              [](const String& p) { File f; return f.Construct(p, String(L"r")); }},
        {"File r+",             [](const String& p) { File f; return f.Construct(p, String(L"r+")); }},
        {"File w",              [](const String& p) { File f; return f.Construct(p, String(L"w"), true); }},
        {"File a",              [](const String& p) { File f; return f.Construct(p, String(L"a")); }},
        {"File::GetAttributes", [](const String& p) { FileAttributes a; return File::GetAttributes(p, a); }},
        {"File::Copy from",     [](const String& p) { return File::Copy(p, String(L"/Media/copy.txt"), false); }},
        {"File::Copy to",       [](const String& p) { return File::Copy(String(L"/Media/sub/real.txt"), p, false); }},
        {"Database create",     [](const String& p) { Database d; return d.Construct(p, true); }},
        {"Database open",       [](const String& p) { Database d; return d.Construct(p, DB_OPEN_READ_ONLY, false, nullptr); }},
        {"Registry create",     [](const String& p) { Registry r; return r.Construct(p, true); }},
        {"Directory::Create",   [](const String& p) { return Directory::Create(p, true); }},
    };
    // clang-format on
    for (const std::string& path : paths) {
        for (const auto& c : calls) {
            EXPECT_EQ(c.run(String(path.c_str())), E_ILLEGAL_ACCESS) << c.call << " " << path;
        }
        EXPECT_FALSE(File::IsFileExist(String(path.c_str()))) << path;
        EXPECT_FALSE(Database::Exists(String(path.c_str()))) << path;
    }
    for (const std::string& folder : {far, std::string("/Media/outdir"), std::string("/Media/home")}) {
        Directory directory;
        EXPECT_EQ(directory.Construct(String(folder.c_str())), E_ILLEGAL_ACCESS) << folder;
    }
    // A link that leads out is no entry of its folder: what it names is not looked at.
    Directory card_folder;
    ASSERT_EQ(card_folder.Construct(String(L"/Storagecard")), E_SUCCESS);
    std::unique_ptr<DirEnumerator> entries(card_folder.ReadN());
    ASSERT_NE(entries, nullptr);
    int count = 0;
    while (entries->MoveNext() == E_SUCCESS) {
        ++count;
    }
    EXPECT_EQ(count, 2);  // "." and ".."
    // Removing or renaming a link acts on the link, never on what it names.
    EXPECT_EQ(Directory::Remove(String(L"/Media/outdir"), true), E_ILLEGAL_ACCESS);
    EXPECT_EQ(File::Remove(String(card.c_str())), E_SUCCESS);
    EXPECT_EQ(Contents(outside), before);
    EXPECT_FALSE(fs::exists(host.DeviceFolder() + "/../outside"));
    EXPECT_FALSE(fs::exists(host.HostPath("/Media/copy.txt")));
}

// Links whose targets stay inside their root work as the files and folders they name, and
// ".." written after a link climbs the written path, not the link's target.
TEST_F(IoLinks, LinksThatStayInsideTheirRootWork)
{
    Link("sub/real.txt", media + "/in.txt");
    Link(fs::canonical(media).string() + "/sub/real.txt", media + "/absin.txt");
    Link("sub", media + "/sublink");
    Link("../in.txt", media + "/sub/up.txt");
    Link("../..", media + "/parent");
    // clang-format off
    const char* reads[] = {
        "/Media/in.txt", "/Media/absin.txt", "/Media/sublink/real.txt", "/Media/sub/up.txt",
        "/Media/parent/../sub/real.txt",
    };
    // clang-format on
    for (const char* path : reads) {
        File file;
        ASSERT_EQ(file.Construct(String(path), String(L"r")), E_SUCCESS) << path;
        char text[8] = {};
        EXPECT_EQ(file.Read(text, sizeof text - 1), 4) << path;
        EXPECT_STREQ(text, "real") << path;
        EXPECT_TRUE(File::IsFileExist(String(path))) << path;
    }
    {
        File file;
        ASSERT_EQ(file.Construct(String(L"/Media/sub/up.txt"), String(L"a")), E_SUCCESS);
        EXPECT_EQ(file.Write(String(L"!")), E_SUCCESS);
    }
    EXPECT_EQ(Text(media + "/sub/real.txt"), "real!");
    Database db;
    ASSERT_EQ(db.Construct(String(L"/Media/sublink/notes.db"), true), E_SUCCESS);
    EXPECT_EQ(db.ExecuteSql(String(L"CREATE TABLE t (a); INSERT INTO t VALUES (1)")), E_SUCCESS);
    EXPECT_TRUE(fs::is_regular_file(media + "/sub/notes.db"));
    Registry registry;
    ASSERT_EQ(registry.Construct(String(L"/Media/sublink/settings.ini"), true), E_SUCCESS);
    EXPECT_EQ(registry.AddSection(String(L"s")), E_SUCCESS);
    EXPECT_EQ(registry.Flush(), E_SUCCESS);
    EXPECT_TRUE(fs::is_regular_file(media + "/sub/settings.ini"));
    EXPECT_TRUE(fs::is_symlink(media + "/sublink"));
}

// A folder on the path swapped for a link out and back, over and over, while the app opens
// a file and makes a database through it: the kernel is never asked to follow the link, so
// nothing outside is read, written or made, whichever moment the swap comes at.
TEST_F(IoLinks, ALinkSwappedInBetweenCheckAndOpenIsNeverFollowed)
{
    fs::create_directories(media + "/flip");
    std::ofstream(media + "/flip/x.txt") << "inside";
    std::ofstream(outside + "/x.txt") << "secret";
    Link(outside, media + "/flop");
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        const std::string flip = media + "/flip";
        const std::string flop = media + "/flop";
        while (!stop && ::renameat2(AT_FDCWD, flip.c_str(), AT_FDCWD, flop.c_str(), RENAME_EXCHANGE) == 0) {
            ++swaps;
        }
    });
    int inside = 0;
    for (int i = 0; i < 3000 || (swaps < 1000 && i < 100000); ++i) {
        File file;
        result r = file.Construct(String(L"/Media/flip/x.txt"), String(L"a+"));
        EXPECT_TRUE(r == E_SUCCESS || r == E_ILLEGAL_ACCESS) << GetErrorMessage(r);
        if (r == E_SUCCESS) {
            char text[8] = {};
            file.Read(text, 6);
            EXPECT_STREQ(text, "inside");
            EXPECT_EQ(file.Write(String(L"!")), E_SUCCESS);
            ++inside;
        }
        if (i % 10 == 0) {
            Database db;
            db.Construct(String(L"/Media/flip/x.db"), true);
        }
    }
    stop = true;
    swapper.join();
    EXPECT_GE(swaps.load(), 1000);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(Text(outside + "/x.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside + "/x.db"));
}

// SQLite names the files it keeps beside a database (its journal) by the database's own
// name: one that is a link out of the root, there before the database is opened or put
// there while the app holds a transaction, is never written or read through.
TEST_F(IoLinks, ADatabasesJournalAsALinkOutIsNeverFollowed)
{
    std::ofstream(outside + "/journal") << "secret";
    Database db;
    ASSERT_EQ(db.Construct(String(L"/Media/notes.db"), true), E_SUCCESS);
    ASSERT_EQ(db.ExecuteSql(String(L"CREATE TABLE t (a)")), E_SUCCESS);
    ASSERT_EQ(db.BeginTransaction(), E_SUCCESS);
    Link(outside + "/journal", media + "/notes.db-journal");
    EXPECT_TRUE(IsFailed(db.ExecuteSql(String(L"INSERT INTO t VALUES (1)"))));
    db.RollbackTransaction();
    EXPECT_EQ(Text(outside + "/journal"), "secret");
    EXPECT_TRUE(IsFailed(db.ExecuteSql(String(L"INSERT INTO t VALUES (2)"))));
    EXPECT_EQ(Text(outside + "/journal"), "secret");
    EXPECT_TRUE(fs::is_symlink(media + "/notes.db-journal"));
}

// The database's own name swapped for a link out and back while the app opens and writes
// it: SQLite is never handed a name it would follow out of the root.
TEST_F(IoLinks, ADatabaseSwappedForALinkBetweenCheckAndOpenStaysInside)
{
    const std::string flip = media + "/flip.db";
    const std::string flop = media + "/flop.db";
    for (const std::string& file : {flip, outside + "/x.db"}) {
        ASSERT_EQ(vorn::tools::run_command("sqlite3 " + file + " 'CREATE TABLE t (a)'").exit_code, 0);
    }
    Link(outside + "/x.db", flop);
    const std::string before = Text(outside + "/x.db");
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop && ::renameat2(AT_FDCWD, flip.c_str(), AT_FDCWD, flop.c_str(), RENAME_EXCHANGE) == 0) {
            ++swaps;
        }
    });
    int written = 0;
    // Under load every open may meet the link for a while: it goes on until one got in.
    for (int i = 0; i < 300 || ((swaps < 200 || written == 0) && i < 10000); ++i) {
        Database db;
        if (db.Construct(String(L"/Media/flip.db"), DB_OPEN_READ_WRITE, false, nullptr) == E_SUCCESS &&
            db.ExecuteSql(String(L"INSERT INTO t VALUES (1)")) == E_SUCCESS) {
            ++written;
        }
    }
    stop = true;
    swapper.join();
    EXPECT_GE(swaps.load(), 200);
    EXPECT_GT(written, 0);
    EXPECT_EQ(Text(outside + "/x.db"), before);
}

// A device folder a host reaches through a link: an absolute link inside a root names the
// root by either name, the host's or the real one, and stays inside; one naming the device
// folder's other roots or its parent by the host's name is refused as by the real one.
TEST_F(IoLinks, ARootReachedThroughALinkTakesAbsoluteLinksByEitherName)
{
    const std::string via = host.DeviceFolder() + ".via";
    fs::remove(via);
    Link(host.DeviceFolder(), via);
    Kwd::Host::Device::Close();
    ASSERT_EQ(Kwd::Host::Device::Open(via, "links"), E_SUCCESS);
    Link(via + "/Media/sub/real.txt", media + "/byhost.txt");
    Link(fs::canonical(media).string() + "/sub/real.txt", media + "/byreal.txt");
    Link(via + "/Media/../Home/x.txt", media + "/climb.txt");
    Link(via + "/Media.txt", media + "/beside.txt");
    Link(via + "/../" + outsideName + "/secret.txt", media + "/out.txt");
    // clang-format off
    struct { const char* path; result expected; } cases[] = {
        {"/Media/sub/real.txt", E_SUCCESS},
        {"/Media/byhost.txt", E_SUCCESS},
        {"/Media/byreal.txt", E_SUCCESS},
        {"/Media/climb.txt", E_ILLEGAL_ACCESS},
        {"/Media/beside.txt", E_ILLEGAL_ACCESS},
        {"/Media/out.txt", E_ILLEGAL_ACCESS},
    };
    // clang-format on
    for (const auto& c : cases) {
        File file;
        EXPECT_EQ(file.Construct(String(c.path), String(L"r+")), c.expected) << c.path;
        if (c.expected == E_SUCCESS) {
            char text[8] = {};
            EXPECT_EQ(file.Read(text, 4), 4) << c.path;
            EXPECT_STREQ(text, "real") << c.path;
        }
    }
    Database db;
    EXPECT_EQ(db.Construct(String(L"/Media/x.db"), true), E_SUCCESS);
    EXPECT_EQ(db.ExecuteSql(String(L"CREATE TABLE t (a)")), E_SUCCESS);
    fs::remove(via);
}
