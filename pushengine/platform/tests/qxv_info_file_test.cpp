// The info file /Home/yxinfo.log over this platform's context on kwdhost's device: its lines
// in order, the host line's choice with and without the directory lookup (the site file's
// relay, what setting 30 kept of the last lookup, the lookup just ended), and a write that
// fails at any step answering so.
#include <gtest/gtest.h>

#include <string>

#include "info_file_context.h"
#include "kwd/host/write_faults.h"
#include "platform_context_fixture.h"
#include "yx/accounts/client_task.h"
#include "yx/api/settings_api.h"
#include "yx/port/qxv_debug_config.h"

using namespace yx::test;

namespace {

using Kwd::Host::WriteFaults;

enum class Lookup { kNone, kResolved, kNoPointOfService, kFailed };

class InfoFile : public ContextOnDevice<InfoFileContext> {
protected:
    explicit InfoFile(const char* debugFile = "") : ContextOnDevice(kInfoFileDevice)
    {
        putHostBytes(kLanguageFilePath, kLanguageFile);
        putHostBytes("/Home/yxdebug.ini", debugFile);
        YxQXVDebugConfig::destroyDebugConfig();
        make();
        host.Call([&] { context->profile = installedProfile(u"acme\r\nhost=forged"); });
        EXPECT_EQ(start(), yx::kOk);
    }
    ~InfoFile() override { YxQXVDebugConfig::destroyDebugConfig(); }

    YxResult write(Lookup lookup = Lookup::kNone)
    {
        YxResult result = yx::kFailed;
        host.Call([&] {
            YxClientTask* task = nullptr;
            if (lookup != Lookup::kNone) {
                task = new YxClientTask(context.get(), 34, Yx_TASK_PROC_STYLE_ASYNC);
                task->state = lookup == Lookup::kResolved ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED;
                if (lookup != Lookup::kResolved)
                    task->error = YxError(lookup == Lookup::kNoPointOfService ? 6019 : 500, yx::kOk, YxString(u"no"));
            }
            result = context->createInfoFile(task);
            if (task)
                task->release();
        });
        return result;
    }
    int32_t hostLookup()
    {
        int32_t outcome = -1;
        host.Call([&] {
            YxObject value;
            YxSettingsGetValue(context.get(), 0, 0, YxQXVInfoFile::kHostLookupSetting, value);
            outcome = value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : -1;
        });
        return outcome;
    }
    void setHostLookup(int32_t outcome)
    {
        host.Call([&] {
            YxSettingsSetValue(context.get(), 0, 0, YxQXVInfoFile::kHostLookupSetting, YxInteger(outcome), true);
        });
    }
    std::string info() const { return hostBytes("/Home/yxinfo.log"); }
    static std::string lines(const std::string& gsd, const std::string& url, const std::string& host)
    {
        return "brand=acme  host=forged\ngsd=" + gsd + "\ngsdurl=" + url + "\nhost=" + host + "\nyxver=9.1.7\n";
    }
};

class InfoFileWithLookup : public InfoFile {
protected:
    InfoFileWithLookup() : InfoFile("[relay]\ngsd_enabled=1\ngsd_url=http://gsd.test/gsd\n") {}
};

// Without the lookup the host is the relay the engine connects to; a line break inside a
// value (the brand here) becomes a space, so no value forges a line of its own.
TEST_F(InfoFile, WithoutTheLookupTheLinesNameTheConnectionHost)
{
    ASSERT_EQ(write(), yx::kOk);
    EXPECT_EQ(info(), lines("off", "", "relay.res.test"));
    ASSERT_EQ(write(Lookup::kNoPointOfService), yx::kOk);
    EXPECT_EQ(info(), lines("off", "", "relay.res.test")) << "a lookup's end changes nothing while it is off";
}

TEST_F(InfoFileWithLookup, TheHostLineFollowsTheSiteFileThenTheLastLookup)
{
    struct Row {
        const char* why;
        bool existed;
        int32_t keptBefore;
        const char* siteRelay;
        Lookup lookup;
        const char* host;
        int32_t keptAfter;
    } const rows[] = {
        {"a first write", false, 2, nullptr, Lookup::kNone, "unresolved", 0},
        {"nothing recorded", true, 0, nullptr, Lookup::kNone, "unresolved", 0},
        {"no point of service kept", true, 1, nullptr, Lookup::kNone, "no POS available", 1},
        {"a resolved host kept", true, 2, nullptr, Lookup::kNone, "relay.res.test", 2},
        {"the site file's relay", true, 1, "site.relay.test", Lookup::kNone, "site.relay.test", 1},
        {"a lookup that resolved", true, 1, "site.relay.test", Lookup::kResolved, "relay.res.test", 2},
        {"a lookup without a point of service", true, 2, nullptr, Lookup::kNoPointOfService, "no POS available", 1},
        {"a lookup that failed otherwise", true, 2, nullptr, Lookup::kFailed, "relay.res.test", 2},
        {"a first write after a lookup that resolved", false, 1, nullptr, Lookup::kResolved, "relay.res.test", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::filesystem::remove(hostPath("/Home/yxinfo.log"));
        if (row.existed)
            putHostBytes("/Home/yxinfo.log", "old");
        setHostLookup(row.keptBefore);
        std::filesystem::remove(hostPath("/Home/Druvan.cfg"));
        if (row.siteRelay)
            putHostBytes("/Home/Druvan.cfg", std::string("relay_name=") + row.siteRelay + "\n");
        ASSERT_EQ(write(row.lookup), yx::kOk);
        EXPECT_EQ(info(), lines("on", "http://gsd.test/gsd", row.host));
        EXPECT_EQ(hostLookup(), row.keptAfter);
    }
}

// The second write finds the first one's file, so it keeps what the lookup left.
TEST_F(InfoFileWithLookup, ASecondWriteKeepsSetting30)
{
    ASSERT_EQ(write(Lookup::kNoPointOfService), yx::kOk);
    ASSERT_EQ(write(), yx::kOk);
    EXPECT_EQ(info(), lines("on", "http://gsd.test/gsd", "no POS available"));
    EXPECT_EQ(hostLookup(), YxQXVInfoFile::kNoPointOfService);
}

// A write that fails at any of its steps answers the failure, never success.
TEST_F(InfoFile, AFailedStepIsTheResult)
{
    ASSERT_EQ(write(), yx::kOk);
    WriteFaults::Reset();
    ASSERT_EQ(write(), yx::kOk);
    const long steps = WriteFaults::Steps();
    ASSERT_EQ(steps, 6) << "five lines and the flush";
    for (long failed = 1; failed <= steps; ++failed) {
        WriteFaults::FailAt(failed);
        EXPECT_TRUE(yx::failed(write())) << "failed at step " << failed << " of " << steps;
        WriteFaults::FailAt(0);
    }
    ASSERT_EQ(write(), yx::kOk);
    EXPECT_EQ(info(), lines("off", "", "relay.res.test"));
}

}  // namespace
