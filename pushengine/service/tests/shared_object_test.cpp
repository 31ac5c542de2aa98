// The shared object as the platform runs it: kwd-apphost loads libYxEngine.so over a device
// folder. An engine killed after its start leaves its raised count for the next start, which
// counts on; SIGTERM ends a run with status 0 (no sanitizer report) and the count back at 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "info_file_context.h"
#include "kwdhost/test_folder.h"
#include "kwdhost/tied_child.h"

namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class SharedObject : public ::testing::Test {
protected:
    SharedObject() : home_(device_.Path() + "/apps/YxEngine/Home")
    {
        std::ofstream(device_.File("device.ini")) << yx::test::kInfoFileDevice;
        std::filesystem::create_directories(home_);
        std::ofstream(home("strings-en_US.lan")) << yx::test::kLanguageFile;
        std::ofstream(home("yxdebug.ini")) << "[general]\nuse_watchdog=1\n";
    }
    std::string home(const std::string& name) const { return home_ + "/" + name; }

    // Starts the engine and waits for its start to have written the info file.
    pid_t start()
    {
        std::filesystem::remove(home("yxinfo.log"));
        const kwdhost::TiedChild child = kwdhost::SpawnTiedChild({KWD_APPHOST, "--device", device_.Path(), YX_ENGINE});
        EXPECT_GT(child.pid, 0) << child.error;
        if (child.stdoutFd >= 0)
            ::close(child.stdoutFd);
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(home("yxinfo.log")) && std::chrono::steady_clock::now() < cap)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(std::filesystem::exists(home("yxinfo.log"))) << "the engine started";
        return child.pid;
    }
    // Ends the run with `signal`; its wait status.
    static int end(pid_t pid, int signal)
    {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

private:
    kwdhost::TestFolder device_;
    std::string home_;
};

TEST_F(SharedObject, AKilledStartCountsAndSigtermEndsWithZero)
{
    const int killed = end(start(), SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(bytesOf(home("watchdog.dat")), "Count 1") << "a kill leaves the raised count";
    const pid_t again = start();
    EXPECT_EQ(bytesOf(home("watchdog.dat")), "Count 2") << "the next start counts on";
    const int terminated = end(again, SIGTERM);
    EXPECT_EQ(bytesOf(home("watchdog.dat")), "Count 0");
    ASSERT_TRUE(WIFEXITED(terminated));
    EXPECT_EQ(WEXITSTATUS(terminated), 0);
    EXPECT_NE(bytesOf(home("logs/yx.log")).find("Yx client engine shutting down..."), std::string::npos);
}

}  // namespace
