// The promise of the configuration file: whatever write step fails, a replacement or a saved
// setting leaves the old file or the new one, whole, and a setter that could not save
// changes nothing in memory.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/gostra_util.h"
#include "kwd/host/device.h"
#include "kwd/host/write_faults.h"
#include "shell_harness.h"

using Kwd::Base::String;
using Kwd::Host::WriteFaults;

extern char** environ;

namespace {

constexpr const char* kCutStep = "GOSTRA_TEST_CUT_STEP";
constexpr const char* kCutDevice = "GOSTRA_TEST_CUT_DEVICE";

// Runs the replacement cut at `step` in a fresh run of this program, on the device folder,
// and gives its exit status. A fresh process, not a fork: a fork of this one inherits every
// lock that the store's threads (or the allocator's) held at that instant, with no thread
// left to release it, and may wait on one for ever.
int CutReplacementElsewhere(long step, const std::string& deviceFolder)
{
    std::vector<std::string> settings = {std::string(kCutStep) + "=" + std::to_string(step),
                                         std::string(kCutDevice) + "=" + deviceFolder};
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env.push_back(*entry);
    }
    for (std::string& setting : settings) {
        env.push_back(setting.data());
    }
    env.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=StoreConfigCutRun.ReplacesTheFileUntilTheCut";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::fflush(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// A running store with its configuration (id OLD) and a replacement (id NEW) beside it.
class StoreConfigFaults : public testing::Test {
protected:
    StoreConfigFaults() : shell(WithTwoConfigurations())
    {
        shell.Settle();
        std::ofstream(shell.host.HostPath("/Home/new.ini")) << fresh;
        old = Read(path);
    }
    static ShellSetup WithTwoConfigurations()
    {
        ShellSetup setup;
        setup.settings = "GostraConfigId=OLD\nLastMcc=262\n";
        return setup;
    }

    ShellHarness shell;
    const std::string path = shell.host.HostPath("/Home/GostraConfig.ini");
    const std::string fresh = "[Gostra]\nGostraConfigId=NEW\nHubUrl=127.0.0.1:1\n";
    std::string old;
};

TEST_F(StoreConfigFaults, AReplacementFailingAtAnyStepKeepsTheOldFileOrTheNew)
{
    // A clean run counts the steps.
    long steps = 0;
    shell.OnApp([&] {
        WriteFaults::Reset();
        EXPECT_EQ(CGostraConfiguration::ReplaceFile(String(L"/Home/new.ini")), E_SUCCESS);
        steps = WriteFaults::Steps();
    });
    ASSERT_GT(steps, 0);
    EXPECT_EQ(Read(path), fresh);

    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        std::ofstream(path, std::ios::trunc) << old;
        std::string after;
        shell.OnApp([&] {
            WriteFaults::Reset();
            WriteFaults::FailAt(n);
            result r = CGostraConfiguration::ReplaceFile(String(L"/Home/new.ini"));
            WriteFaults::FailAt(0);
            // The next start: loading finishes a rename that the failure interrupted.
            CGostraConfiguration reloaded;
            EXPECT_EQ(reloaded.Construct(), E_SUCCESS);
            after = reloaded.GetGostraConfigId().ToUtf8();
            // Success means the new file; a failure may still leave it, finished at the load.
            if (!IsFailed(r)) {
                EXPECT_EQ(after, "NEW");
            }
        });
        const std::string text = Read(path);
        EXPECT_TRUE(text == old || text == fresh) << text;
        EXPECT_TRUE(after == "OLD" || after == "NEW") << after;
    }
}

// A cut (the process ends) at any step of a replacement: the next start finds the old file or
// the new one whole, never none and never a mix.
TEST_F(StoreConfigFaults, AReplacementCutAtAnyStepKeepsTheOldFileOrTheNew)
{
    bool sawNew = false;
    for (long step = 1; !sawNew; ++step) {
        ASSERT_LT(step, 20);
        SCOPED_TRACE("cut at step " + std::to_string(step));
        std::ofstream(path, std::ios::trunc) << old;
        const int status = CutReplacementElsewhere(step, shell.host.DeviceFolder());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const bool cut = WEXITSTATUS(status) == WriteFaults::kCutExitCode;
        std::string after;
        shell.OnApp([&] {
            CGostraConfiguration reloaded;
            EXPECT_EQ(reloaded.Construct(), E_SUCCESS);
            after = reloaded.GetGostraConfigId().ToUtf8();
        });
        const std::string text = Read(path);
        EXPECT_TRUE(text == old || text == fresh) << text;
        if (cut) {
            EXPECT_TRUE(after == "OLD" || after == "NEW") << after;
        } else {
            EXPECT_EQ(after, "NEW");
            sawNew = true;
        }
    }
}

// The other side of the cut test, in its own process: only when that test runs it.
TEST(StoreConfigCutRun, ReplacesTheFileUntilTheCut)
{
    const char* step = std::getenv(kCutStep);
    const char* device = std::getenv(kCutDevice);
    if (step == nullptr || device == nullptr) {
        GTEST_SKIP() << "run by StoreConfigFaults.AReplacementCutAtAnyStepKeepsTheOldFileOrTheNew";
    }
    if (IsFailed(Kwd::Host::Device::Open(device, ShellSetup().appId))) {
        _exit(2);
    }
    WriteFaults::Reset();
    WriteFaults::CutAt(std::atol(step));
    CGostraConfiguration::ReplaceFile(String(L"/Home/new.ini"));
    _exit(0);
}

TEST_F(StoreConfigFaults, ASettingThatCannotBeSavedChangesNothing)
{
    // Each setting: set in memory only, saved, and read back.
    struct Setting {
        const char* name;
        std::function<void(CGostraConfiguration&)> setInMemory;
        std::function<bool(CGostraConfiguration&)> save;
        std::function<std::string(CGostraConfiguration&)> read;
        const char* kept;
        const char* savedLine;
    };
    const Setting settings[] = {
        {"country", [](CGostraConfiguration& c) { c.SetLastCountryCode(String(L"GBR"), false); },
         [](CGostraConfiguration& c) { return c.SetLastCountryCode(String(L"KOR"), true); },
         [](CGostraConfiguration& c) { return c.GetLastCountryCode().ToUtf8(); }, "GBR", "LastCountryCode=KOR"},
        {"debug mode", [](CGostraConfiguration& c) { c.SetGostraDebugMode(1, false); },
         [](CGostraConfiguration& c) { return c.SetGostraDebugMode(3, true); },
         [](CGostraConfiguration& c) { return std::to_string(c.debugMode); }, "1", "DebugMode=3"},
    };
    const std::string before = Read(path);
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        long steps = 0;
        shell.OnApp([&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            WriteFaults::Reset();
            EXPECT_TRUE(setting.save(*config));
            steps = WriteFaults::Steps();
        });
        ASSERT_GT(steps, 0);
        EXPECT_NE(Read(path).find(setting.savedLine), std::string::npos) << Read(path);
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE("failing step " + std::to_string(n));
            std::ofstream(path, std::ios::trunc) << before;
            shell.OnApp([&] {
                CGostraConfiguration* config = CGostraUtil::ExistingConfig();
                setting.setInMemory(*config);
                WriteFaults::Reset();
                WriteFaults::FailAt(n);
                const bool saved = setting.save(*config);
                WriteFaults::FailAt(0);
                EXPECT_FALSE(saved);
                EXPECT_EQ(setting.read(*config), setting.kept);
            });
            EXPECT_EQ(Read(path), before);
        }
    }
}
