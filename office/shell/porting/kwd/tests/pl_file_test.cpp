// The porting API's files and file manager on the platform's storage: protocol paths land in
// their folders (read back by Python), the file family's answers, and the listing's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "common/pl_file.h"
#include "common/pl_results.h"
#include "common/pl_trace.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "kwdhost/time_zone.h"
#include "tools_common/run_command.h"
#include "xba/xbaObject.h"

namespace {

class PlFiles : public ::testing::Test {
protected:
    void TearDown() override
    {
        host.Call([] { xbaGlVarMgr_finalize(); });
    }
    kwdhost::Host host;
};

std::string Python(const std::string& script, const std::string& argument)
{
    const auto outcome = vorn::tools::run_command("python3 -c " + vorn::tools::shell_quoted(script) + " " +
                                                  vorn::tools::shell_quoted(argument));
    EXPECT_EQ(outcome.exit_code, 0) << script;
    return outcome.out;
}

// Empty files at the platform paths, made through the file family (on the platform's thread).
void MakeEmptyFiles(std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        PL_FILE file = nullptr;
        ASSERT_EQ(pl_IFile_Open(&file, path, "wb"), pl::kFileOk) << path;
        pl_IFile_Close(file);
    }
}

TEST_F(PlFiles, ProtocolPathsLandInTheirFolders)
{
    host.Call([] {
        ASSERT_EQ(pl_IFileMgr_MkDir("hom://doc"), pl::kOk);
        ASSERT_EQ(pl_IFileMgr_MkDir("sdc://"), pl::kOk);
        for (const char* path : {"hom://doc/a.txt", "sdc://x"}) {
            PL_FILE file = nullptr;
            ASSERT_EQ(pl_IFile_Open(&file, path, "wb"), pl::kFileOk) << path;
            int count = 0;
            EXPECT_EQ(pl_IFile_Write(file, path, 6, &count), pl::kFileOk);
            EXPECT_EQ(count, 6);
            EXPECT_EQ(pl_IFile_Close(file), pl::kFileOk);
        }
    });
    const std::string script = "import sys; print(open(sys.argv[1], 'rb').read().decode())";
    EXPECT_EQ(Python(script, host.HostPath("/Home/Local/doc/a.txt")), "hom://\n");
    EXPECT_EQ(Python(script, host.HostPath("/Storagecard/Media/x")), "sdc://\n");
}

TEST_F(PlFiles, TheFileFamilysAnswers)
{
    host.Call([] {
        PL_FILE file = nullptr;
        EXPECT_EQ(pl_IFile_Open(&file, "hom://none/missing", "rb"), pl::kFileFailed);
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(pl_IFile_Open(nullptr, "hom://a", "rb"), pl::kFileFailed);
        EXPECT_EQ(pl_IFile_Open(&file, "hom://f.bin", "w+b"), pl::kFileFailed) << "parent folders are not made";
        ASSERT_EQ(pl_IFileMgr_MkDir("hom://"), pl::kOk);
        ASSERT_EQ(pl_IFile_Open(&file, "hom://f.bin", "w+b"), pl::kFileOk);
        int count = 0;
        pl_IFile_Write(file, "abcdef", 6, &count);
        EXPECT_EQ(pl_IFile_Seek(file, 1, 2), pl::kFileOk) << "from the start";
        char got[8] = {};
        EXPECT_EQ(pl_IFile_Read(file, got, 2, &count), pl::kFileOk);
        EXPECT_STREQ(got, "cd");
        EXPECT_EQ(pl_IFile_Seek(file, 0, 1), pl::kFileOk) << "from the current position";
        int at = 0;
        EXPECT_EQ(pl_IFile_Tell(file, &at), pl::kFileOk);
        EXPECT_EQ(at, 5);
        EXPECT_EQ(pl_IFile_Seek(file, 2, 0), pl::kFileOk) << "from the end";
        EXPECT_EQ(pl_IFile_Read(file, got, 4, &count), pl::kFileFailed) << "the end of the file reads as failure";
        EXPECT_EQ(count, 0);
        EXPECT_EQ(pl_IFile_Seek(file, 3, 0), pl::kFileFailed) << "no such origin";
        EXPECT_EQ(pl_IFile_Sync(file), pl::kFileOk);
        EXPECT_EQ(pl_IFile_Sync(nullptr), pl::kFileFailed);
        EXPECT_EQ(pl_IFileMgr_SyncFolderOf("hom://f.bin"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_SyncFolderOf("hom://none/f.bin"), pl::kFailed) << "no such folder";
        EXPECT_EQ(pl_IFile_Close(file), pl::kFileOk);
        EXPECT_EQ(pl_IFile_Read(nullptr, got, 1, &count), pl::kFileFailed);

        PAL_FILE_INFO info{};
        ASSERT_EQ(pl_IFileMgr_GetInfo("hom://f.bin", &info), pl::kOk);
        EXPECT_EQ(info.size, 6u);
        EXPECT_STREQ(info.name, "f.bin");
        EXPECT_EQ(info.attributes, 0u);
        EXPECT_EQ(pl_IFileMgr_GetInfo("hom://f.bin", nullptr), pl::kBadArgument) << "no record, no success";
        EXPECT_EQ(pl_IFileMgr_IsExist("hom://f.bin"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_Rename("hom://f.bin", "hom://g.bin"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_IsExist("hom://f.bin"), pl::kFailed);
        EXPECT_EQ(pl_IFileMgr_Remove("hom://g.bin"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_Remove("hom://g.bin"), pl::kFailed);
    });
}

TEST_F(PlFiles, ListingsSkipHiddenAndOtherAppsFolders)
{
    host.Call([] {
        ASSERT_EQ(pl_IFileMgr_MkDir("/Media/TarvineLBS/sub"), pl::kOk);
        ASSERT_EQ(pl_IFileMgr_MkDir("/Media/kept"), pl::kOk);
        MakeEmptyFiles({"/Media/TarvineLBS.txt", "/Media/.hidden", "/Media/plain"});
        std::string names;
        PAL_FILE_INFO info{};
        for (tqResult r = pl_IFileMgr_GetFirstFile("/Media/", &info); r == pl::kOk;
             r = pl_IFileMgr_GetNextFile("/Media/", &info)) {
            names += std::string(info.name) + ((info.attributes & 2) != 0 ? "/ " : " ");
        }
        EXPECT_NE(names.find("kept/"), std::string::npos) << names;
        EXPECT_NE(names.find("plain"), std::string::npos) << names;
        EXPECT_NE(names.find("TarvineLBS.txt"), std::string::npos) << "a file is listed whatever its name";
        EXPECT_EQ(names.find("TarvineLBS/"), std::string::npos) << names;
        EXPECT_EQ(names.find(".hidden"), std::string::npos) << names;
    });
}

// What an operation on a folder walks is all it holds: hidden entries and other
// applications' folders too; and a folder holding any of them is not removed as empty.
TEST_F(PlFiles, EveryEntryListingAndEmptyFolderRemovalCountHiddenEntries)
{
    host.Call([] {
        ASSERT_EQ(pl_IFileMgr_MkDir("/Media/TarvineLBS/sub"), pl::kOk);
        ASSERT_EQ(pl_IFileMgr_MkDir("/Media/.folder"), pl::kOk);
        ASSERT_EQ(pl_IFileMgr_MkDir("/Media/bare"), pl::kOk);
        MakeEmptyFiles({"/Media/.hidden", "/Media/plain", "/Media/.folder/.inside"});
        std::vector<std::string> names;
        PAL_FILE_INFO info{};
        for (tqResult r = pl_IFileMgr_GetFirstEntry("/Media/", &info); r == pl::kOk;
             r = pl_IFileMgr_GetNextFile("/Media/", &info)) {
            names.push_back(std::string(info.name) + ((info.attributes & 2) != 0 ? "/" : ""));
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".folder/", ".hidden", "TarvineLBS/", "bare/", "plain"}));
        EXPECT_EQ(pl_IFileMgr_GetFirstFile("/Media/.folder", &info), pl::kFailed) << "the list shown has none";

        EXPECT_EQ(pl_IFileMgr_RmEmptyDir("/Media/.folder"), pl::kFailed) << "it holds a hidden file";
        EXPECT_EQ(pl_IFileMgr_IsExist("/Media/.folder/.inside"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_RmEmptyDir("/Media/TarvineLBS"), pl::kFailed);
        EXPECT_EQ(pl_IFileMgr_IsExist("/Media/TarvineLBS/sub"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_RmEmptyDir("/Media/bare"), pl::kOk);
        EXPECT_EQ(pl_IFileMgr_IsExist("/Media/bare"), pl::kFailed);
        EXPECT_EQ(pl_IFileMgr_RmEmptyDir("/Media/missing"), pl::kFailed);
        EXPECT_EQ(pl_IFileMgr_RmEmptyDir(nullptr), pl::kFailed);
    });
}

// A file's time is seconds since 1970 whatever the zone the phone keeps: set and read back
// under a zone behind UTC with summer time, in and out of summer, it agrees with itself,
// and the listing gives what Python's os.stat reads.
TEST_F(PlFiles, AFileTimeReadsBackAsSetOutsideUtc)
{
    const kwdhost::TimeZone zone("EST5EDT");
    host.Call([] {
        ASSERT_EQ(pl_IFileMgr_MkDir("hom://timed"), pl::kOk);
        PL_FILE file = nullptr;
        ASSERT_EQ(pl_IFile_Open(&file, "hom://timed/a.txt", "wb"), pl::kFileOk);
        pl_IFile_Close(file);
    });
    const std::string stat = "import os,sys\nprint(int(os.stat(sys.argv[1]).st_mtime))\n";
    for (const uint32_t time : {315532800u, 1000000001u, 1721051131u}) {
        SCOPED_TRACE(time);
        uint32_t read = 0;
        uint32_t listed = 0;
        host.Call([&] {
            ASSERT_EQ(pl_IFileMgr_SetFileTime("hom://timed/a.txt", time, 0), pl::kOk);
            PAL_FILE_INFO info{};
            ASSERT_EQ(pl_IFileMgr_GetInfo("hom://timed/a.txt", &info), pl::kOk);
            read = info.modified;
            for (tqResult r = pl_IFileMgr_GetFirstFile("hom://timed", &info); r == pl::kOk;
                 r = pl_IFileMgr_GetNextFile("hom://timed", &info)) {
                listed = std::string(info.name) == "a.txt" ? info.modified : listed;
            }
        });
        EXPECT_EQ(read, time);
        EXPECT_EQ(std::to_string(listed) + "\n", Python(stat, host.HostPath("/Home/Local/timed/a.txt")));
    }
}

// An entry whose path is too long for the platform's is left out, not the end of the
// listing: the entries after it still come, and the end says one was left out.
TEST_F(PlFiles, AListingGoesPastAnEntryItCannotGiveAndEndsShort)
{
    const std::string deep =
        std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') + "/" + std::string(200, 'g');
    for (const std::string& name :
         {std::string("a.txt"), std::string("b.txt"), std::string(250, 'L'), std::string("z.txt")}) {
        std::filesystem::create_directories(host.HostPath("/Storagecard/Media/" + deep));
        std::ofstream(host.HostPath("/Storagecard/Media/" + deep + "/" + name)) << name;
    }
    struct Case {
        std::string folder;
        std::vector<std::string> names;
        tqResult end;
    };
    const Case cases[] = {
        {"sdc:///" + deep, {"a.txt", "b.txt", "z.txt"}, pl::kListingShort},
        {"sdc:///", {std::string(200, 'd')}, pl::kFailed},
    };
    host.Call([&] {
        for (const Case& c : cases) {
            std::vector<std::string> names;
            PAL_FILE_INFO info{};
            tqResult r = pl_IFileMgr_GetFirstFile(c.folder.c_str(), &info);
            for (; r == pl::kOk; r = pl_IFileMgr_GetNextFile(c.folder.c_str(), &info)) {
                names.push_back(info.name);
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.names);
            EXPECT_EQ(r, c.end);
            EXPECT_EQ(pl_IFileMgr_GetNextFile(c.folder.c_str(), &info), c.end) << "the listing stays ended";
        }
    });
}

// Paths from callers or files that climb out, name the host's own files or are overlong never
// open, write, make or rename anything outside the device's folders.
TEST_F(PlFiles, NoPathReachesOutsideTheDevice)
{
    const std::string outside = host.DeviceFolder() + "/../escaped";
    const std::string longName = "hom://" + std::string(5000, 'n');
    const char* const paths[] = {
        "hom://../../../escaped", "hom:///../../escaped", "../../escaped", "./../../escaped", "/../escaped",
        "/Home/../../escaped",    "loc://../../escaped",  "/etc/hostname", longName.c_str(),
    };
    host.Call([&] {
        ASSERT_EQ(pl_IFileMgr_MkDir("hom://"), pl::kOk);
        PL_FILE kept = nullptr;
        ASSERT_EQ(pl_IFile_Open(&kept, "hom://kept", "wb"), pl::kFileOk);
        pl_IFile_Close(kept);
        for (const char* path : paths) {
            PL_FILE file = nullptr;
            if (pl_IFile_Open(&file, path, "wb") == pl::kFileOk) {
                ADD_FAILURE() << path << " opened for writing";
                pl_IFile_Close(file);
            }
            EXPECT_NE(pl_IFileMgr_MkDir(path), pl::kOk) << path;
            EXPECT_NE(pl_IFileMgr_Rename("hom://kept", path), pl::kOk) << path;
            EXPECT_NE(pl_IFileMgr_FileCopy("hom://kept", path, 0), pl::kOk) << path;
            EXPECT_NE(pl_IFileMgr_SetFileTime(path, 1000000000, 0), pl::kOk) << path;
        }
        PL_FILE host = nullptr;
        EXPECT_EQ(pl_IFile_Open(&host, "/etc/hostname", "rb"), pl::kFileFailed) << "the host's own files stay shut";
    });
    EXPECT_FALSE(std::ifstream(outside).good()) << "a file appeared beside the device folder";
}

// A time set is the host file's access and modification time as Python's os.stat reads it,
// from the first second of 1980 to the last the 32-bit value holds; a folder takes one too,
// and a missing file is refused rather than made.
TEST_F(PlFiles, SetFileTimeSetsTheHostFilesTimes)
{
    host.Call([] {
        ASSERT_EQ(pl_IFileMgr_MkDir("hom://timed"), pl::kOk);
        PL_FILE file = nullptr;
        ASSERT_EQ(pl_IFile_Open(&file, "hom://timed/a.txt", "wb"), pl::kFileOk);
        pl_IFile_Close(file);
    });
    const std::string stat =
        "import os,sys\n"
        "for p in (sys.argv[1]+'/a.txt',sys.argv[1]):\n"
        "    s=os.stat(p); print(int(s.st_mtime), int(s.st_atime))\n";
    for (const uint32_t time : {315532800u, 1000000001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(time);
        host.Call([time] {
            EXPECT_EQ(pl_IFileMgr_SetFileTime("hom://timed/a.txt", time, 0), pl::kOk);
            EXPECT_EQ(pl_IFileMgr_SetFileTime("hom://timed", time, 0), pl::kOk);
        });
        const std::string line = std::to_string(time) + " " + std::to_string(time) + "\n";
        EXPECT_EQ(Python(stat, host.HostPath("/Home/Local/timed")), line + line) << "the file, then its folder";
    }
    host.Call([] {
        EXPECT_EQ(pl_IFileMgr_SetFileTime("hom://timed/missing.txt", 1000000000, 0), pl::kFailed);
        EXPECT_EQ(pl_IFileMgr_IsExist("hom://timed/missing.txt"), pl::kFailed) << "nothing made";
        EXPECT_EQ(pl_IFileMgr_SetFileTime(nullptr, 1000000000, 0), pl::kFailed);
    });
}

// The trace file takes each text at its end; a null text writes nothing; a failed write is
// answered as the file family's failure.
TEST_F(PlFiles, TheTraceFileCollectsTexts)
{
    std::filesystem::create_directories(host.HostPath("/Home/Local"));
    host.Call([] {
        EXPECT_EQ(pl_ITrace_OutputString_File("first\n"), pl::kFileOk);
        EXPECT_EQ(pl_ITrace_OutputString_File(nullptr), pl::kOk);
        EXPECT_EQ(pl_ITrace_OutputString_File("second\n"), pl::kFileOk);
        Kwd::Host::WriteFaults::FailAt(1);
        EXPECT_EQ(pl_ITrace_OutputString_File("lost\n"), pl::kFileFailed);
        Kwd::Host::WriteFaults::Reset();
    });
    std::ifstream in(host.HostPath("/Home/Local/trace.txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first\nsecond\n");
}

}  // namespace
