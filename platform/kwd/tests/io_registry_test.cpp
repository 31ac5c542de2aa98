#include "tools_common/run_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "kwd/host/write_faults.h"
#include "kwd/io.h"
#include "kwdhost/fork_server.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Io;

namespace {

std::string ReadHostFile(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// What Python's configparser reads from a file: "section|entry=value" lines, case kept.
std::string AskConfigparser(const std::string& path)
{
    std::string command =
        "python3 -c \"import configparser, sys\n"
        "p = configparser.ConfigParser(interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1], encoding='utf-8')\n"
        "for s in p.sections():\n"
        "    for k, v in p.items(s): print(s + '|' + k + '=' + v)\" " +
        path;
    const vorn::tools::CommandOutcome judged = vorn::tools::run_command(command);
    return judged.exit_code == 0 ? judged.out : "configparser failed: " + judged.out;
}

class IoRegistry : public testing::Test {
protected:
    IoRegistry() : host("[storage]\nHome=2000\n", "im") {}
    ~IoRegistry() override { Host::WriteFaults::Reset(); }
    kwdhost::Host host;
};

const wchar_t* const kNetworks[] = {L"MSGTYPE_GTALK", L"MSGTYPE_MSN", L"MSGTYPE_YAHOO", L"MSGTYPE_AIM", L"MSGTYPE_ICQ"};

}  // namespace

TEST_F(IoRegistry, AFlushedFileReadsTheSameInConfigparser)
{
    Registry reg;
    ASSERT_EQ(reg.Construct(String(L"/Home/DruvanIM.ini"), true), E_SUCCESS);
    for (const wchar_t* network : kNetworks) {
        ASSERT_EQ(reg.AddSection(String(network)), E_SUCCESS);
        ASSERT_EQ(reg.AddValue(String(network), String(L"ShowOffline"), 1), E_SUCCESS);
    }
    ASSERT_EQ(reg.SetValue(String(L"MSGTYPE_GTALK"), String(L"ShowOffline"), 0), E_SUCCESS);
    ASSERT_EQ(reg.AddValue(String(L"MSGTYPE_MSN"), String(L"Nick"), String(L"한글 100% \"quoted\"")), E_SUCCESS);
    ASSERT_EQ(reg.AddValue(String(L"MSGTYPE_MSN"), String(L"Ratio"), 0.25), E_SUCCESS);
    ASSERT_EQ(reg.Flush(), E_SUCCESS);
    EXPECT_EQ(AskConfigparser(host.HostPath("/Home/DruvanIM.ini")),
              "MSGTYPE_GTALK|ShowOffline=0\nMSGTYPE_MSN|ShowOffline=1\nMSGTYPE_MSN|Nick=한글 100% \"quoted\"\n"
              "MSGTYPE_MSN|Ratio=0.25\nMSGTYPE_YAHOO|ShowOffline=1\nMSGTYPE_AIM|ShowOffline=1\n"
              "MSGTYPE_ICQ|ShowOffline=1\n");

    Registry reopened;
    ASSERT_EQ(reopened.Construct(String(L"/Home/DruvanIM.ini"), false), E_SUCCESS);
    int show = -1;
    EXPECT_EQ(reopened.GetValue(String(L"MSGTYPE_GTALK"), String(L"ShowOffline"), show), E_SUCCESS);
    EXPECT_EQ(show, 0);
    String nick;
    EXPECT_EQ(reopened.GetValue(String(L"MSGTYPE_MSN"), String(L"Nick"), nick), E_SUCCESS);
    EXPECT_EQ(nick, String(L"한글 100% \"quoted\""));
    Collection::IList* sections = reopened.GetAllSectionNamesN();
    EXPECT_EQ(sections->GetCount(), 5);
    EXPECT_TRUE(static_cast<String*>(sections->GetAt(0))->Equals(String(L"MSGTYPE_GTALK")));
    sections->RemoveAll(true);
    delete sections;
}

TEST_F(IoRegistry, MissingSectionsEntriesAndFilesAnswerApart)
{
    Registry missing;
    EXPECT_EQ(missing.Construct(String(L"/Home/none.ini"), false), E_FILE_NOT_FOUND);
    Registry reg;
    ASSERT_EQ(reg.Construct(String(L"/Home/r.ini"), true), E_SUCCESS);
    reg.AddSection(String(L"s"));
    int value = 0;
    EXPECT_EQ(reg.GetValue(String(L"s"), String(L"e"), value), 0xA0000835);  // E_KEY_NOT_FOUND
    EXPECT_EQ(reg.GetValue(String(L"t"), String(L"e"), value), 0xA00009C5);  // E_OBJ_NOT_FOUND
    EXPECT_EQ(reg.SetValue(String(L"s"), String(L"e"), 1), E_KEY_NOT_FOUND);
    EXPECT_EQ(reg.AddValue(String(L"t"), String(L"e"), 1), E_OBJ_NOT_FOUND);
    EXPECT_EQ(reg.AddSection(String(L"s")), E_OBJ_ALREADY_EXIST);
    EXPECT_EQ(reg.AddValue(String(L"s"), String(L"e"), String(L"text")), E_SUCCESS);
    EXPECT_EQ(reg.AddValue(String(L"s"), String(L"e"), 2), E_OBJ_ALREADY_EXIST);
    EXPECT_EQ(reg.GetValue(String(L"s"), String(L"e"), value), E_INVALID_FORMAT);
    // What INI cannot hold is refused rather than stored wrong.
    EXPECT_EQ(reg.AddValue(String(L"s"), String(L"two\nlines"), 1), E_INVALID_ARG);
    EXPECT_EQ(reg.AddValue(String(L"s"), String(L"k=v"), 1), E_INVALID_ARG);
    EXPECT_EQ(reg.AddValue(String(L"s"), String(L"x"), String(L"a\nb")), E_INVALID_ARG);
    EXPECT_EQ(reg.AddSection(String(L"[x]")), E_INVALID_ARG);
    EXPECT_EQ(reg.RemoveValue(String(L"s"), String(L"zz")), E_KEY_NOT_FOUND);
    EXPECT_EQ(reg.RemoveSection(String(L"zz")), E_OBJ_NOT_FOUND);

    std::ofstream(host.HostPath("/Home/bad.ini")) << "[s]\nno equals sign\n";
    Registry bad;
    EXPECT_EQ(bad.Construct(String(L"/Home/bad.ini"), false), E_INVALID_FORMAT);
}

TEST_F(IoRegistry, AFlushPastTheQuotaFailsAndKeepsTheOldFile)
{
    Registry reg;
    ASSERT_EQ(reg.Construct(String(L"/Home/big.ini"), true), E_SUCCESS);
    reg.AddSection(String(L"s"));
    reg.AddValue(String(L"s"), String(L"a"), String(L"small"));
    ASSERT_EQ(reg.Flush(), E_SUCCESS);
    std::string before = ReadHostFile(host.HostPath("/Home/big.ini"));
    reg.AddValue(String(L"s"), String(L"b"), String(std::string(2500, 'x').c_str()));
    result r = reg.Flush();
    EXPECT_STREQ(GetErrorMessage(r), "E_STORAGE_FULL");
    EXPECT_EQ(ReadHostFile(host.HostPath("/Home/big.ini")), before);
    // A failure at any step of a save (its write, its flush to storage, its rename) is
    // reported, and leaves the old file.
    reg.RemoveValue(String(L"s"), String(L"b"));
    reg.AddValue(String(L"s"), String(L"c"), 3);
    for (long step = 1; step <= 3; ++step) {
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step);
        EXPECT_EQ(reg.Flush(), E_SYSTEM) << "step " << step;
        EXPECT_EQ(ReadHostFile(host.HostPath("/Home/big.ini")), before) << "step " << step;
    }
    Host::WriteFaults::Reset();
    EXPECT_EQ(reg.Flush(), E_SUCCESS);
    EXPECT_NE(ReadHostFile(host.HostPath("/Home/big.ini")), before);
}

// The change below saved with a cut at the argument's step, in a child of the fork server
// (this process has the device's UI thread): "v" made 2 and "w" added.
constexpr char kChangeJob[] = "io-registry-change";
constexpr std::chrono::milliseconds kChangeCutCap{120000};

static int SaveChangeCut(const std::string& argument)
{
    long step = 0;
    Registry reg;
    if (!kwdhost::OpenCutDevice(argument, "im", step) || reg.Construct(String(L"/Home/cut.ini"), false) != E_SUCCESS) {
        return 2;
    }
    reg.SetValue(String(L"s"), String(L"v"), 2);
    reg.AddValue(String(L"s"), String(L"w"), String(L"new"));
    Host::WriteFaults::Reset();
    Host::WriteFaults::CutAt(step);
    reg.Flush();
    return 0;
}

const bool kChangeJobRegistered = kwdhost::RegisterForkJob(kChangeJob, SaveChangeCut);

TEST_F(IoRegistry, ASaveCutAtAnyStepLeavesTheOldFileOrTheNewWhole)
{
    Registry reg;
    ASSERT_EQ(reg.Construct(String(L"/Home/cut.ini"), true), E_SUCCESS);
    reg.AddSection(String(L"s"));
    reg.AddValue(String(L"s"), String(L"v"), 1);
    ASSERT_EQ(reg.Flush(), E_SUCCESS);
    std::string oldText = ReadHostFile(host.HostPath("/Home/cut.ini"));
    bool sawNew = false;
    for (long step = 1; !sawNew; ++step) {
        ASSERT_LT(step, 10);
        const kwdhost::ProgramRun run =
            kwdhost::RunForkJob(kChangeJob, kwdhost::CutArgument(step, host.DeviceFolder()), kChangeCutCap);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == Host::WriteFaults::kCutExitCode) << run.error;
        const bool cut = run.exitCode == Host::WriteFaults::kCutExitCode;
        Registry after;
        ASSERT_EQ(after.Construct(String(L"/Home/cut.ini"), false), E_SUCCESS) << "step " << step;
        int v = 0;
        after.GetValue(String(L"s"), String(L"v"), v);
        if (cut) {
            EXPECT_EQ(ReadHostFile(host.HostPath("/Home/cut.ini")), oldText) << "cut at step " << step;
        } else {
            EXPECT_EQ(v, 2);
            sawNew = true;
        }
    }
}

// A registry read from a root the app may not write (its resources, another app's shared
// folder) can be read and changed in memory, but never saved over the file.
TEST_F(IoRegistry, ARegistryInAReadOnlyRootIsNeverWritten)
{
    std::filesystem::create_directories(host.DeviceFolder() + "/apps/other/Home/Share");
    const std::string text = "[s]\nv=1\n";
    struct {
        const wchar_t* path;
        std::string hostPath;
    } cases[] = {{L"/Res/defaults.ini", host.HostPath("/Res/defaults.ini")},
                 {L"/Share/other/prefs.ini", host.DeviceFolder() + "/apps/other/Home/Share/prefs.ini"}};
    for (const auto& c : cases) {
        std::ofstream(c.hostPath) << text;
        Registry reg;
        ASSERT_EQ(reg.Construct(String(c.path), false), E_SUCCESS) << c.hostPath;
        int v = 0;
        EXPECT_EQ(reg.GetValue(String(L"s"), String(L"v"), v), E_SUCCESS);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(reg.SetValue(String(L"s"), String(L"v"), 2), E_SUCCESS);
        EXPECT_EQ(reg.Flush(), E_ILLEGAL_ACCESS) << c.hostPath;
        EXPECT_EQ(ReadHostFile(c.hostPath), text) << c.hostPath;
        auto folder = std::filesystem::path(c.hostPath).parent_path();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a save was begun";
    }
}

// Two threads saving the same file side by side (each with its own registry object) leave one
// of the two saves whole, never a mix of both.
TEST(IoRegistryShared, SavesFromTwoThreadsNeverMix)
{
    kwdhost::Host host("", "im");
    const String path(L"/Home/shared.ini");
    std::string texts[2];
    std::unique_ptr<Registry> regs[2];
    for (int i = 0; i < 2; ++i) {
        regs[i] = std::make_unique<Registry>();
        ASSERT_EQ(regs[i]->Construct(path, true), E_SUCCESS);
        regs[i]->AddSection(String(L"s"));
        std::string value(i == 0 ? 60000 : 20000, i == 0 ? 'a' : 'b');
        regs[i]->AddValue(String(L"s"), String(L"v"), String(value.c_str()));
        texts[i] = "[s]\nv=" + value + "\n";
    }
    for (int round = 0; round < 25; ++round) {
        std::atomic<int> ready{0};
        result r[2] = {E_FAILURE, E_FAILURE};
        auto save = [&](int i) {
            ++ready;
            while (ready < 2) {
            }
            r[i] = regs[i]->Flush();
        };
        std::thread first(save, 0);
        std::thread second(save, 1);
        first.join();
        second.join();
        std::string saved = ReadHostFile(host.HostPath("/Home/shared.ini"));
        ASSERT_TRUE(saved == texts[0] || saved == texts[1]) << "round " << round << ": " << saved.size() << " bytes";
        ASSERT_EQ(r[0], E_SUCCESS) << "round " << round;
        ASSERT_EQ(r[1], E_SUCCESS) << "round " << round;
    }
}
