// The service run as the platform runs it (KwdMain on a thread of its own) on kwdhost's
// virtual clock: the watchdog's count and hold at each start, its reset after 15 minutes or at
// an orderly stop, "nolaunch", and a context that cannot be made ending the run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "info_file_context.h"
#include "kwd/host/app_run.h"
#include "kwd/host/log_sink.h"
#include "kwd/host/power.h"
#include "port_fixture.h"
#include "yx/base/logger.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/service/client_engine.h"
#include "yx/service/watch_dog.h"

extern "C" int KwdMain(int argc, char** argv);

namespace {

enum class Made { kTestContext, kPlatformContext, kNone };
std::atomic<Made> contextMade{Made::kTestContext};
std::atomic<int> contextsMade{0};

}  // namespace

// The core's test context with memory stores, this platform's with its info file, or none, as
// the test chooses.
YxClientContext* YxClientContext::create(void* userData)
{
    ++contextsMade;
    if (contextMade == Made::kNone)
        return nullptr;
    if (contextMade == Made::kPlatformContext) {
        auto* context = new yx::test::InfoFileContext;
        context->profile = yx::test::installedProfile();
        return context;
    }
    auto* context = new yx::test::TestContext(userData);
    context->storeAnswers[0] = yx::test::StoreAnswer::kMemory;
    context->storeAnswers[1] = yx::test::StoreAnswer::kMemory;
    return context;
}

namespace {

constexpr int kMinute = 60000;

// The platform's log lines, from whichever thread.
class PlatformLog {
public:
    PlatformLog()
    {
        previous_ = Kwd::Host::SetLogSink([this](const Kwd::Host::LogLine& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line.text);
        });
    }
    ~PlatformLog() { Kwd::Host::SetLogSink(previous_); }
    bool has(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    Kwd::Host::LogSink previous_;
};

class EngineRuns : public yx::test::PortTest {
protected:
    explicit EngineRuns(const std::string& device = "[storage]\nHome=200000\n") : PortTest(device)
    {
        contextMade = Made::kTestContext;
        contextsMade = 0;
        // A run's end destroys the root logger for good, as the process ends with it; the
        // next run here starts with one again, as a new process would.
        if (!YxLogger::getRootLogger())
            YxLogger::setRootLogger(new YxRootLogger, false);
        YxQXVDebugConfig::destroyDebugConfig();
    }
    ~EngineRuns() override { end(); }

    void debugFile(const std::string& general) { putHostBytes("/Home/yxdebug.ini", "[general]\n" + general); }
    // Runs KwdMain until it runs its service or ends.
    void run()
    {
        ended_ = false;
        thread_ = std::thread([this] {
            char name[] = "libYxEngine.so";
            char* argv[] = {name, nullptr};
            status_ = KwdMain(1, argv);
            ended_ = true;
        });
        EXPECT_TRUE(host.WaitFor([this] { return Kwd::Host::IsAppRunning() || ended_; }));
    }
    // Ends the run as the platform does, unless it ended itself; its status.
    int end()
    {
        if (thread_.joinable()) {
            if (!ended_)
                Kwd::Host::RequestTerminate(false);
            thread_.join();
        }
        return status_;
    }
    std::string count() const { return hostBytes("/Home/watchdog.dat"); }
    bool exists(const std::string& path) const { return std::filesystem::exists(hostPath(path)); }

    PlatformLog log;

private:
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int status_ = -1;
};

TEST_F(EngineRuns, EachStartCountsAndTheFourthOnIsHeld)
{
    struct Row {
        const char* before;  // null: no file
        const char* after;
        int holdMinutes;
    } const rows[] = {
        {nullptr, "Count 1", 0},        {"garbage", "Count 1", 0},
        {"Count 2", "Count 3", 0},      {"Count 3", "Count 4", 2},
        {"Count 5", "Count 6", 8},      {"Count 12", "Count 13", 1024},
        {"Count 13", "Count 14", 1440}, {"Count 99999999999", "Count 1000001", 1440},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before ? row.before : "no file");
        std::filesystem::remove(hostPath("/Home/watchdog.dat"));
        if (row.before)
            putHostBytes("/Home/watchdog.dat", row.before);
        debugFile("use_watchdog=1\n");
        contextsMade = 0;
        run();
        EXPECT_EQ(count(), row.after);
        if (row.holdMinutes == 0) {
            EXPECT_EQ(contextsMade, 1) << "started at once";
        } else {
            EXPECT_TRUE(
                log.has("Starting yx client engine was delayed " + std::to_string(row.holdMinutes) + " minutes"));
            EXPECT_EQ(contextsMade, 0);
            ASSERT_TRUE(host.Advance(static_cast<long long>(row.holdMinutes) * kMinute - 1));
            EXPECT_EQ(contextsMade, 0) << "a millisecond before the hold ends";
            ASSERT_TRUE(host.Advance(1));
            EXPECT_EQ(contextsMade, 1) << "when the hold ends";
        }
        EXPECT_EQ(end(), 0);
        EXPECT_EQ(count(), "Count 0") << "an orderly stop is no crash";
    }
}

// Fifteen minutes after the start the count goes back to 0; an engine killed a moment before
// leaves the raised count, which the next start counts on from.
TEST_F(EngineRuns, FifteenMinutesUpResetTheCount)
{
    putHostBytes("/Home/watchdog.dat", "Count 2");
    debugFile("use_watchdog=1\n");
    run();
    ASSERT_EQ(contextsMade, 1);
    ASSERT_TRUE(host.Advance(YxWatchDog::kStableMillis - 1));
    EXPECT_EQ(count(), "Count 3") << "what a kill now would leave";
    ASSERT_TRUE(host.Advance(1));
    EXPECT_EQ(count(), "Count 0");
    EXPECT_EQ(end(), 0);
}

TEST_F(EngineRuns, NolaunchStartsNothingAndWritesNoLog)
{
    debugFile("nolaunch=1\nuse_watchdog=1\n");
    run();
    ASSERT_TRUE(host.Advance(YxWatchDog::kStableMillis));
    EXPECT_EQ(contextsMade, 0);
    EXPECT_FALSE(exists("/Home/logs/yx.log"));
    EXPECT_FALSE(exists("/Home/watchdog.dat"));
    EXPECT_EQ(end(), 0);
    EXPECT_FALSE(exists("/Home/logs/yx.log"));
}

TEST_F(EngineRuns, WithoutTheWatchdogTheEngineStartsAtOnceAndLogs)
{
    run();
    EXPECT_EQ(contextsMade, 1);
    EXPECT_EQ(end(), 0);
    EXPECT_FALSE(exists("/Home/watchdog.dat"));
    EXPECT_NE(hostBytes("/Home/logs/yx.log").find("Yx client engine shutting down..."), std::string::npos);
}

// The debug file's log buffer size reaches the logger; one below 1 keeps the default, one
// above the maximum is the maximum.
TEST_F(EngineRuns, TheLogBufferSizeComesFromTheDebugFile)
{
    struct Row {
        const char* value;
        const char* logged;
    } const rows[] = {{"4096", "logbufferSize=4096"},       {"-5", "logbufferSize=10240"},
                      {"0", "logbufferSize=10240"},         {"1048576", "logbufferSize=1048576"},
                      {"1048577", "logbufferSize=1048576"}, {"2000000000", "logbufferSize=1048576"}};
    for (const Row& row : rows) {
        std::filesystem::remove(hostPath("/Home/logs/yx.log"));
        debugFile(std::string("log_buffer_size=") + row.value + "\n");
        run();
        EXPECT_EQ(end(), 0);
        EXPECT_NE(hostBytes("/Home/logs/yx.log").find(row.logged), std::string::npos) << row.value;
        YxLogger::setRootLogger(new YxRootLogger, false);
    }
}

// The engine hears the charger from its start; with no account the device information is
// not told (nothing is connected that a battery level could steer).
TEST_F(EngineRuns, AChargingChangeIsLoggedAndWithoutAnAccountGoesNoFurther)
{
    run();
    Kwd::Host::SetBattery(40, true);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(end(), 0);
    const std::string engineLog = hostBytes("/Home/logs/yx.log");
    EXPECT_NE(engineLog.find("Charging mode changed, old: 0, new: 1"), std::string::npos);
    EXPECT_EQ(engineLog.find("processBatteryLevelChanged"), std::string::npos);
}

// A service without its context would only look alive: the run ends with the failure (its
// low 16 bits from KwdMain), and the raised count stays, as for any start that did not last.
TEST_F(EngineRuns, AContextThatCannotBeMadeEndsTheRunWithTheFailure)
{
    contextMade = Made::kNone;
    putHostBytes("/Home/watchdog.dat", "Count 1");
    debugFile("use_watchdog=1\n");
    run();
    EXPECT_EQ(end(), static_cast<int>(yxclientengine::kContextFailure & 0xFFFF));
    EXPECT_EQ(contextsMade, 1);
    EXPECT_EQ(count(), "Count 2");
    EXPECT_TRUE(log.has("Failed to create yx client context."));
    EXPECT_TRUE(log.has("YxEngine execution failed-[E_SYSTEM]."));
    EXPECT_NE(hostBytes("/Home/logs/yx.log").find("Failed to create yx client context"), std::string::npos);
}

TEST_F(EngineRuns, AWatchdogFileThatCannotBeOpenedAbandonsTheService)
{
    std::filesystem::create_directories(hostPath("/Home/watchdog.dat"));
    debugFile("use_watchdog=1\n");
    run();
    EXPECT_NE(end(), 0);
    EXPECT_TRUE(log.has("Failed to initialize yx watch dog."));
    EXPECT_EQ(contextsMade, 0);
}

class PlatformEngineRuns : public EngineRuns {
protected:
    PlatformEngineRuns() : EngineRuns(yx::test::kInfoFileDevice)
    {
        contextMade = Made::kPlatformContext;
        putHostBytes(yx::test::kLanguageFilePath, yx::test::kLanguageFile);
    }
};

// The start announces the versions and the relay host in the log, at once on the file, and
// writes the info file.
TEST_F(PlatformEngineRuns, TheStartLogsItsVersionsAndWritesTheInfoFile)
{
    run();
    EXPECT_NE(hostBytes("/Home/logs/yx.log")
                  .find("Yx client engine started. osVer=OS 4.2, yxVer=9.1.7, relayHost=relay.res.test"),
              std::string::npos);
    EXPECT_EQ(hostBytes("/Home/yxinfo.log"), "brand=acme\ngsd=off\ngsdurl=\nhost=relay.res.test\nyxver=9.1.7\n");
    EXPECT_EQ(end(), 0);
}

}  // namespace
