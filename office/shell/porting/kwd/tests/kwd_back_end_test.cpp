// The engine's porting calls with the platform back end installed: files and folders land on
// the platform's storage (read back by Python), seeks keep the engine's origins, information
// keeps its bits, failures answer as the calls promise, and the tick is the platform's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component.h"
#include "common/pl_file.h"
#include "common/pl_timer.h"
#include "common/porting.h"
#include "common/porting_storage.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "porting/host_seams.h"
#include "porting_kwd/kwd_back_end.h"
#include "tools_common/run_command.h"
#include "xba/xbaObject.h"

namespace {

class KwdBackEnd : public ::testing::Test {
protected:
    void SetUp() override { porting::UseKwdBackEnd(); }
    void TearDown() override
    {
        host.Call([] { xbaGlVarMgr_finalize(); });
        porting::UseFileBackEnd(nullptr);
        porting::SetTickSource(nullptr);
    }
    kwdhost::Host host;
};

TEST_F(KwdBackEnd, FilesLandOnThePlatformsStorageAndSeekFromTheEnginesOrigins)
{
    host.Call([] {
        ASSERT_EQ(BMakeDirectory("/Home/doc"), 1);
        EXPECT_EQ(BMakeDirectory("/Home/doc"), 1);  // already there
        BFileObject* file = BFopen("/Home/doc/a.txt", "wb+");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(BFwrite("abcdef", 2, 3, file), 6);
        EXPECT_EQ(BFseek(file, 1, 0), 0);  // from the start
        EXPECT_EQ(BFseek(file, 2, 1), 0);  // from here
        EXPECT_EQ(BFtell(file), 3);
        char read[2] = {};
        EXPECT_EQ(BFread(read, 1, 2, file), 2);
        EXPECT_EQ(std::string(read, 2), "de");
        EXPECT_EQ(BFseek(file, -1, 2), 0);  // from the end
        EXPECT_EQ(BFtell(file), 5);
        // The platform's positions are 32-bit: one past is refused, the position kept.
        EXPECT_EQ(BFseekEx(file, int64_t{1} << 32, 0), -1);
        EXPECT_EQ(BFtellEx(file), 5);
        EXPECT_EQ(BFseekEx(file, 2, 0), 0);
        EXPECT_EQ(BFtellEx(file), 2);
        EXPECT_EQ(BFsync(file), 0);
        EXPECT_EQ(BSyncFolderOf("/Home/doc/a.txt"), 0);
        EXPECT_EQ(BFclose(file), 0);
        EXPECT_EQ(porting::OpenFiles(), 0);
    });
    const auto read = vorn::tools::run_command("python3 -c 'import sys; print(open(sys.argv[1]).read())' " +
                                               vorn::tools::shell_quoted(host.HostPath("/Home/doc/a.txt")));
    EXPECT_EQ(read.out, "abcdef\n");
}

TEST_F(KwdBackEnd, InformationFoldersAndFailuresAnswerAsTheCallsPromise)
{
    host.Call([] {
        ASSERT_EQ(BMakeDirectory("/Home/d"), 1);
        BFileObject* file = BFopen("/Home/d/f", "wb");
        ASSERT_NE(file, nullptr);
        BFwrite("12345", 1, 5, file);
        BFclose(file);
        int size = -1, time = -1, attributes = -1;
        EXPECT_EQ(BGetFileInfoEx("/Home/d/f", &size, &time, &attributes), 1);
        EXPECT_EQ(size, 5);
        EXPECT_GT(time, 0);
        EXPECT_EQ(attributes, 0);
        EXPECT_EQ(BGetFileInfoEx("/Home/d", &size, &time, &attributes), 1);
        EXPECT_EQ(attributes & 2, 2);
        EXPECT_EQ(BGetFileInfoEx("/Res", &size, &time, &attributes), 1);
        EXPECT_EQ(attributes, 3);  // a read-only folder
        EXPECT_EQ(BGetFileInfoEx("/Home/none", &size, &time, &attributes), 0);
        EXPECT_EQ(size + time + attributes, 0);
        EXPECT_EQ(BFileExist("/Home/d/f"), 1);
        EXPECT_EQ(BRename("/Home/d/f", "/Home/d/g"), 0);
        EXPECT_EQ(BFileExist("/Home/d/f"), 0);
        EXPECT_EQ(BRename("/Home/d/f", "/Home/d/h"), -1);
        EXPECT_EQ(BRemove("/Home/d/g"), 0);
        EXPECT_EQ(BRemove("/Home/d/g"), -1);
        EXPECT_EQ(BDeleteDirectory("/Home/d"), 1);
        EXPECT_EQ(BFileExist("/Home/d"), 0);
        EXPECT_EQ(BFopen("/Home/none/x", "rb"), nullptr);
        EXPECT_EQ(BFopen("/Nowhere/x", "wb"), nullptr);
        EXPECT_EQ(BMakeDirectory("/Res/x"), 0);  // a read-only root
        EXPECT_EQ(porting::OpenFiles(), 0);
    });
}

// The file written whole with the text.
void Put(const char* path, const std::string& text)
{
    BFileObject* file = BFopen(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(BFwrite(text.data(), 1, static_cast<long>(text.size()), file), static_cast<long>(text.size()));
    EXPECT_EQ(BFclose(file), 0);
}

// What the file holds ("" when it cannot be read).
std::string Held(const char* path)
{
    BFileObject* file = BFopen(path, "rb");
    if (file == nullptr) {
        return "";
    }
    char bytes[64] = {};
    const long n = BFread(bytes, 1, sizeof bytes, file);
    BFclose(file);
    return std::string(bytes, static_cast<size_t>(n > 0 ? n : 0));
}

// The engine writes a file whole beside the old one and renames it over it: the rename
// replaces the old file, while the platform's own rename, which a user's renames use, still
// refuses a taken name; a step of the replacement refused leaves the old file whole under its
// name and the new one under its own.
TEST_F(KwdBackEnd, TheEnginesRenameReplacesWholeOrNotAtAllAndThePlatformsRefusesATakenName)
{
    host.Call([] {
        ASSERT_EQ(BMakeDirectory("/Home/r"), 1);
        Put("/Home/r/clips", "old clips");
        Put("/Home/r/clips.new", "new clips");
        EXPECT_FALSE(common::Succeeded(pl_IFileMgr_Rename("/Home/r/clips.new", "/Home/r/clips")));
        EXPECT_EQ(Held("/Home/r/clips"), "old clips") << "a user's file is not replaced";
        EXPECT_EQ(BRename("/Home/r/clips.new", "/Home/r/clips"), 0);
        EXPECT_EQ(Held("/Home/r/clips"), "new clips");
        EXPECT_EQ(BFileExist("/Home/r/clips.new"), 0);
        EXPECT_EQ(BFileExist("/Home/r/clips~replaced"), 0) << "the old file's copy goes";
        EXPECT_EQ(BRename("/Home/r/clips", "/Home/r/clips"), 0) << "onto itself";
        EXPECT_EQ(BRename("/Home/r/none", "/Home/r/clips"), -1);
        EXPECT_EQ(Held("/Home/r/clips"), "new clips");
        // A folder is not replaced by a file, nor a file by a folder.
        ASSERT_EQ(BMakeDirectory("/Home/r/folder"), 1);
        EXPECT_EQ(BRename("/Home/r/clips", "/Home/r/folder"), -1);
        EXPECT_EQ(BRename("/Home/r/folder", "/Home/r/clips"), -1);
        EXPECT_EQ(Held("/Home/r/clips"), "new clips");
        EXPECT_EQ(BFileExist("/Home/r/folder"), 1);
    });
    // The old file's step aside refused, then the new file's step onto the name.
    for (long step : {1, 2}) {
        host.Call([step] {
            Put("/Home/r/clips", "old clips");
            Put("/Home/r/clips.new", "new clips");
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            EXPECT_EQ(BRename("/Home/r/clips.new", "/Home/r/clips"), -1) << step;
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(Held("/Home/r/clips"), "old clips") << step;
            EXPECT_EQ(Held("/Home/r/clips.new"), "new clips") << step;
            EXPECT_EQ(BFileExist("/Home/r/clips~replaced"), 0) << step;
        });
    }
    // A copy a cut left aside is older than the file under the name: the next replacement
    // takes it away.
    host.Call([] {
        Put("/Home/r/clips~replaced", "older clips");
        EXPECT_EQ(BRename("/Home/r/clips.new", "/Home/r/clips"), 0);
        EXPECT_EQ(Held("/Home/r/clips"), "new clips");
        EXPECT_EQ(BFileExist("/Home/r/clips~replaced"), 0);
        EXPECT_EQ(porting::OpenFiles(), 0);
    });
}

// A power cut after any step of a replacement (the old file aside, the new one onto the
// name, the old copy removed): nothing reaches storage after it, and the next start finds the
// old clips or the new ones under the name, never none, whether it reads the name first or
// replaces it first.
TEST_F(KwdBackEnd, ACutAtAnyStepOfAReplacementLeavesTheOldOrTheNewFileUnderTheName)
{
    struct Cut {
        long step;
        const char* held;  // under the name once restarted
    };
    const Cut cuts[] = {{1, "old clips"}, {2, "old clips"}, {3, "new clips"}, {4, "new clips"}};
    host.Call([] { ASSERT_EQ(BMakeDirectory("/Home/c"), 1); });
    for (const Cut& cut : cuts) {
        for (bool readFirst : {true, false}) {
            host.Call([&cut, readFirst] {
                Put("/Home/c/clips", "old clips");
                Put("/Home/c/clips.new", "new clips");
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::CountRemovals(true);
                Kwd::Host::WriteFaults::FailFrom(cut.step);
                BRename("/Home/c/clips.new", "/Home/c/clips");
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::CountRemovals(false);
                // The restart: the engine's next calls, with storage as the cut left it.
                if (readFirst) {
                    EXPECT_EQ(Held("/Home/c/clips"), cut.held) << cut.step;
                }
                Put("/Home/c/clips.next", "next clips");
                EXPECT_EQ(BRename("/Home/c/clips.next", "/Home/c/clips"), 0) << cut.step;
                EXPECT_EQ(Held("/Home/c/clips"), "next clips") << cut.step;
                EXPECT_EQ(BFileExist("/Home/c/clips~replaced"), 0) << cut.step << " " << readFirst;
                BRemove("/Home/c/clips.new");
                EXPECT_EQ(porting::OpenFiles(), 0);
            });
        }
    }
}

// A cut between the replacement's two renames leaves the name free and the old file aside:
// whichever look-up the engine makes first finds that last whole copy under its name, never
// no file (which would have the next write start from nothing).
TEST_F(KwdBackEnd, ACutBetweenTheReplacementsRenamesLeavesTheOldFileFoundUnderItsName)
{
    host.Call([] {
        ASSERT_EQ(BMakeDirectory("/Home/r"), 1);
        Put("/Home/r/clips", "old clips");
        Put("/Home/r/clips.new", "new clips");
        // The state a cut at each step would leave, as the platform's watcher sees it.
        std::vector<std::string> states;
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::Watch([&states](long) {
            states.push_back(std::to_string(common::Succeeded(pl_IFileMgr_IsExist("/Home/r/clips"))) +
                             std::to_string(common::Succeeded(pl_IFileMgr_IsExist("/Home/r/clips~replaced"))));
        });
        EXPECT_EQ(BRename("/Home/r/clips.new", "/Home/r/clips"), 0);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(states, (std::vector<std::string>{"10", "01"})) << "the second rename's cut leaves the name free";
    });
    const struct {
        const char* lookUp;
        int (*look)();
    } rows[] = {
        {"exists", [] { return BFileExist("/Home/r/clips"); }},
        {"information",
         [] {
             int size = 0, time = 0;
             return BGetFileInfo("/Home/r/clips", &size, &time);
         }},
        {"open",
         [] {
             BFileObject* file = BFopen("/Home/r/clips", "rb");
             return file != nullptr && BFclose(file) == 0 ? 1 : 0;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lookUp);
        host.Call([&row] {
            BRemove("/Home/r/clips");
            Put("/Home/r/clips~replaced", "old clips");
            EXPECT_NE(row.look(), 0) << "found";
            EXPECT_EQ(Held("/Home/r/clips"), "old clips");
            EXPECT_EQ(BFileExist("/Home/r/clips~replaced"), 0) << "taken back, not copied";
        });
    }
    host.Call([] { EXPECT_EQ(porting::OpenFiles(), 0); });
}

TEST_F(KwdBackEnd, TheTickIsThePlatformsClock)
{
    host.Call([] {
        uint32_t platform = 0;
        pl_ITime_MilliTime(&platform);
        EXPECT_EQ(BGetTickCount(), platform);
    });
    host.Advance(250);
    host.Call([] {
        uint32_t platform = 0;
        pl_ITime_MilliTime(&platform);
        EXPECT_EQ(BGetTickCount(), platform);
    });
}

}  // namespace
