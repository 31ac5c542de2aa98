// The debug and site files, and the packing of the logs for sending judged by zipfile.
#include <filesystem>
#include <map>

#include "kwd/host/log_sink.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_logging.h"
#include "zip_fixture.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

class DebugFiles : public PortTest {
protected:
    DebugFiles() : PortTest("[storage]\nHome=5000000\n") { YxQXVDebugConfig::destroyDebugConfig(); }
    ~DebugFiles() override { YxQXVDebugConfig::destroyDebugConfig(); }
};

}  // namespace

TEST_F(DebugFiles, WithoutTheFileEveryCallerKeepsItsDefault)
{
    YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    ASSERT_EQ(config, YxQXVDebugConfig::getDebugConfig()) << "one for the process";
    bool flag = false;
    int number = 5;
    YxString text(u"kept");
    EXPECT_FALSE(config->getBool(u"general", u"allow_wifi_always", flag));
    EXPECT_FALSE(config->getInt(u"general", u"mc_interval", number));
    EXPECT_FALSE(config->getString(u"relay", u"hostname", text));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(narrow(text), "kept");
    EXPECT_TRUE(yx::debug::get(yx::debug::kAllowWifiAlways));
    EXPECT_EQ(yx::debug::get(yx::debug::kMemoryCheckInterval), 3);
    EXPECT_EQ(yx::debug::get(yx::debug::kMinSyncItemProcessingDelay), 100);
    EXPECT_EQ(yx::debug::get(yx::debug::kMinTimer), 50);
    EXPECT_EQ(yx::debug::keepalivePercent(), 90);
}

TEST_F(DebugFiles, TheKeysAsTheirCallersReadThem)
{
    struct Case {
        const char* file;
        bool allowWifi;
        int keepalive;
        int interval;
    } const cases[] = {
        {"[general]\nallow_wifi_always=yes\n", false, 90, 3},
        {"[general]\nallow_wifi_always=1\nkeepalive_percent=80\n", true, 80, 3},
        {"[General]\nALLOW_WIFI_ALWAYS=true\nkeepalive_percent=150\nmc_interval=7\n", true, 90, 7},
        {"[general]\nallow_wifi_always=TRUE\nkeepalive_percent=100\n", false, 100, 3},
    };
    for (const Case& c : cases) {
        putHostBytes("/Home/yxdebug.ini", c.file);
        YxQXVDebugConfig::destroyDebugConfig();
        EXPECT_EQ(yx::debug::get(yx::debug::kAllowWifiAlways), c.allowWifi) << c.file;
        EXPECT_EQ(yx::debug::keepalivePercent(), c.keepalive) << c.file;
        EXPECT_EQ(yx::debug::get(yx::debug::kMemoryCheckInterval), c.interval) << c.file;
    }
    putHostBytes("/Home/yxdebug.ini", "[relay]\nhostname=relay.test\nport=7000\n[device]\nimei=35\n");
    YxQXVDebugConfig::destroyDebugConfig();
    YxString hostname;
    int port = 0;
    EXPECT_TRUE(YxQXVDebugConfig::getDebugConfig()->getString(u"relay", u"hostname", hostname));
    EXPECT_TRUE(YxQXVDebugConfig::getDebugConfig()->getInt(u"relay", u"port", port));
    EXPECT_EQ(narrow(hostname), "relay.test");
    EXPECT_EQ(port, 7000);
}

TEST_F(DebugFiles, TheSiteFile)
{
    YxString text(u"kept");
    int port = 1;
    {
        YxQXVDruvanConfig missing;
        EXPECT_FALSE(missing.getRelayHostname(text));
        EXPECT_FALSE(missing.getRelayPort(port));
        EXPECT_FALSE(missing.getBrandId(text));
        EXPECT_FALSE(missing.getGsdUrl(text));
    }
    putHostBytes("/Home/Druvan.cfg", "relay_name=r.example\nrelay_port=7736\nprovision_id=acme\n[other]\ngsd_url=x\n");
    YxQXVDruvanConfig site;
    EXPECT_TRUE(site.getRelayHostname(text));
    EXPECT_EQ(narrow(text), "r.example");
    EXPECT_TRUE(site.getRelayPort(port));
    EXPECT_EQ(port, 7736);
    EXPECT_TRUE(site.getBrandId(text));
    EXPECT_EQ(narrow(text), "acme");
    EXPECT_FALSE(site.getGsdUrl(text)) << "only the unnamed section counts";
}

TEST_F(DebugFiles, OnlyTheLiveLogMakesNoPackage)
{
    fs::create_directories(hostPath("/Home/logs"));
    putHostBytes("/Home/logs/yx.log", "\xEF\xBB\xBFlive\r\n");
    YxLogger::setRootLogger(new YxRootLogger, true);  // no appenders: nothing rolls
    YxResult r = yx::kFailed;
    EXPECT_TRUE(YxQXVLogFiles::getLogFilePaths(&r).isEmpty());
    EXPECT_EQ(r, yx::kOk);
    EXPECT_EQ(std::distance(fs::directory_iterator(hostPath("/Home/logs")), {}), 1);
    const YxObjectList directories = YxQXVLogFiles::getLogDirectories();
    ASSERT_EQ(directories.getSize(), 1u);
    EXPECT_EQ(narrow(YxString(directories.getAt(0))), "/Home/logs");
}

TEST_F(DebugFiles, LogCollectionPacksTheRolledLogsAndTheArchive)
{
    Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});
    YxLogger::setRootLogger(new YxRootLogger, true);
    YxQXVLogging::createLogger(512, true);
    YxLogger::getLogger("sdapi")->info("to be sent");
    putHostBytes("/Home/logs/yx 2011-02-27.log", "a loose backup");
    putHostBytes("/Home/logs/other.txt", "not a log");
    putHostBytes("/Home/logs/send-logs 2011-02-01 10.00.00.zip", "an earlier package");
    YxResult r = yx::kFailed;
    const YxObjectList packages = YxQXVLogFiles::getLogFilePaths(&r);
    EXPECT_EQ(r, yx::kOk);
    ASSERT_EQ(packages.getSize(), 1u);
    EXPECT_EQ(narrow(YxString(packages.getAt(0))), "/Home/logs/send-logs 2011-03-01 09.00.00.zip");
    YxLogger::getLogger("sdapi")->info("after");
    YxQXVLogging::destroyLogger();
    YxLogger::setRootLogger(new YxRootLogger, true);
    Kwd::Host::SetLogSink(nullptr);
    const std::string package = hostPath("/Home/logs/send-logs 2011-03-01 09.00.00.zip");
    EXPECT_TRUE(unzipTests(package));
    std::map<std::string, std::string> packed;
    for (const JudgedEntry& e : judgeZip(package))
        packed[e.name] = e.digest;
    // The roll before packing took the loose backup into the archive, which goes whole.
    EXPECT_EQ(packed, (std::map<std::string, std::string>{{"yx.zip", sha256(hostBytes("/Home/logs/yx.zip"))}}))
        << "never the live log";
    std::map<std::string, std::string> archived;
    for (const JudgedEntry& e : judgeZip(hostPath("/Home/logs/yx.zip")))
        archived[e.name] = e.digest;
    EXPECT_EQ(archived.at("yx 2011-02-27.log"), sha256("a loose backup"));
    const std::string live = hostBytes("/Home/logs/yx.log");
    EXPECT_EQ(live.find("to be sent"), std::string::npos) << "rolled into the archive before packing";
}

TEST_F(DebugFiles, APackageWithAFailedAdditionIsReportedNotReturned)
{
    fs::create_directories(hostPath("/Home/logs/a folder.log"));
    putHostBytes("/Home/logs/yx 2011-02-27.log", "a loose backup");
    YxLogger::setRootLogger(new YxRootLogger, true);
    YxResult r = yx::kOk;
    EXPECT_TRUE(YxQXVLogFiles::getLogFilePaths(&r).isEmpty());
    EXPECT_EQ(r, yx::kFailed);
    for (const auto& entry : fs::directory_iterator(hostPath("/Home/logs")))
        EXPECT_EQ(entry.path().filename().string().rfind("send-logs", 0), std::string::npos) << "no partial package";
}
