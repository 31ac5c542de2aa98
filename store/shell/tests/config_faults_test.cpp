// The promise of the configuration file: whatever write step fails, a replacement or a saved
// setting leaves the old file or the new one, whole, and a setter that could not save
// changes nothing in memory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/gostra_util.h"
#include "kwd/host/write_faults.h"
#include "shell_harness.h"

using Kwd::Base::String;
using Kwd::Host::WriteFaults;

namespace {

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
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            WriteFaults::Reset();
            WriteFaults::CutAt(step);
            CGostraConfiguration::ReplaceFile(String(L"/Home/new.ini"));
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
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
