// Brand settings from the relay: the live values the client context takes, and the file of
// overrides that carries them across a restart, whole whatever write fails on the way.
#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "kwd/host/write_faults.h"
#include "platform_context_fixture.h"
#include "tools_common/run_command.h"
#include "yx/api/settings_api.h"
#include "yx/platform/brand_settings.h"

using namespace yx::test;

namespace {

constexpr char kFile[] = "/Home/yx/a0/updated_settings.ini";
constexpr char kOld[] = "[updated settings]\nclient.msisdn_validation_url=http://old.test/\n";

YxIntArrayMap brand(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    YxObjectList names, values;
    for (const auto& [name, value] : pairs) {
        names.add(YxString(name.c_str(), -1, YxStringEncoding::UTF8));
        values.add(YxString(value.c_str(), -1, YxStringEncoding::UTF8));
    }
    YxIntArrayMap settings;
    settings.put(0, names);
    settings.put(1, values);
    return settings;
}

class BrandSettings : public PlatformContext {
protected:
    BrandSettings() { EXPECT_EQ(start(), yx::kOk); }
    YxResult apply(const YxIntArrayMap& settings)
    {
        YxResult r = yx::kFailed;
        host.Call([&] { r = context->applyInstanceBrandSettings(settings); });
        return r;
    }
    std::string resource(const char16_t* key)
    {
        std::string value;
        host.Call([&] {
            const char16_t* text = context->getResourceManager()->getString(u"common_strings", key);
            value = text ? narrow(YxString(text)) : "<none>";
        });
        return value;
    }
};

TEST_F(BrandSettings, ThePairsAreWrittenAndSetAsOverrides)
{
    ASSERT_EQ(apply(brand({{"client.inactivity_timeout", "300"},
                           {"client.push_always_on_roam", "0"},
                           {"client.msisdn_validation_protocol", "HTTP"},
                           {"bad\nkey", "1"},
                           {"client.x=y", "1"},
                           {"client.injected", "1\nclient.msisdn_validation_url=http://evil.test/"},
                           {"client.custom", "caf\xC3\xA9"}})),
              yx::kOk);
    EXPECT_EQ(hostBytes(kFile),
              "[updated settings]\nclient.inactivity_timeout=300\nclient.push_always_on_roam=0\n"
              "client.msisdn_validation_protocol=HTTP\nclient.custom=caf\xE9\n");
    EXPECT_FALSE(std::filesystem::exists(hostPath(std::string(kFile) + ".tmp")));
    EXPECT_EQ(resource(u"settings.inactivity_timeout"), "300");
    EXPECT_EQ(resource(u"push.default.always_on_roam"), "0");
    EXPECT_EQ(resource(u"general.msisdn_validation_url"), "<none>") << "no injected setting";
    host.Call([&] {
        EXPECT_EQ(context->getMSISDNValidationMethod(), 0) << "\"HTTP\" is no protocol to the live values";
        const YxObject roam =
            context->getGlobalSettingValue(YxClientContext::kSettingDisconnectWhileRoaming, 0, nullptr, nullptr);
        EXPECT_TRUE(roam.equals(YxBoolean(true))) << "disconnect while roaming";
    });

    // An independent reader: Python's configparser, reading the file as ISO 8859-1.
    const auto judged = vorn::tools::run_command(
        "python3 -c \"import configparser,sys; c=configparser.ConfigParser(interpolation=None); "
        "c.optionxform=str; c.read(sys.argv[1], encoding='iso-8859-1'); "
        "print(';'.join(k+'='+v for k,v in c['updated settings'].items()))\" '" +
        hostPath(kFile) + "'");
    ASSERT_EQ(judged.exit_code, 0) << judged.err;
    EXPECT_EQ(judged.out,
              "client.inactivity_timeout=300;client.push_always_on_roam=0;"
              "client.msisdn_validation_protocol=HTTP;client.custom=caf\xC3\xA9\n");

    // A restart maps them to resource keys before anything reads the configuration.
    make();
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(resource(u"settings.inactivity_timeout"), "300");
    EXPECT_EQ(resource(u"general.msisdn_validation_protocol"), "HTTP");
}

TEST_F(BrandSettings, AFailedWriteAtEachStepLeavesTheOldFileWhole)
{
    const auto settings = brand({{"client.inactivity_timeout", "300"}, {"client.keepalive_timeout", "60"}});
    const std::string temporary = std::string(kFile) + ".tmp";
    struct Step {
        FaultyFile::Kind kind;
        int at;
    };
    // The file's creation, the header, each pair, then the flush.
    const Step steps[] = {{FaultyFile::kCreate, 1},
                          {FaultyFile::kWrite, 1},
                          {FaultyFile::kWrite, 2},
                          {FaultyFile::kWrite, 3},
                          {FaultyFile::kFlush, 1}};
    for (const Step& step : steps) {
        putHostBytes(kFile, kOld);
        host.Call([&] {
            context->updatedSettingsFile = [&](const YxString& path) -> YxAbstractFile* {
                return new FaultyFile(narrow(path), step.kind, step.at);
            };
        });
        EXPECT_TRUE(yx::failed(apply(settings))) << step.kind << "/" << step.at;
        EXPECT_EQ(hostBytes(kFile), kOld) << step.kind << "/" << step.at;
        EXPECT_FALSE(std::filesystem::exists(hostPath(temporary))) << "nothing left beside it";
        EXPECT_EQ(resource(u"settings.inactivity_timeout"), "<none>") << "no override from a failed write";
    }
}

// The old file is gone once the rename is tried: a refused rename leaves the new one whole
// beside it, no override yet, and the next start takes the new values.
TEST_F(BrandSettings, ARefusedRenameLeavesTheNewFileForTheNextStart)
{
    putHostBytes(kFile, kOld);
    host.Call([&] {
        context->updatedSettingsFile = [&](const YxString& path) -> YxAbstractFile* {
            return new FaultyFile(narrow(path), FaultyFile::kRename, 1);
        };
    });
    EXPECT_TRUE(yx::failed(apply(brand({{"client.inactivity_timeout", "300"}}))));
    EXPECT_EQ(resource(u"settings.inactivity_timeout"), "<none>") << "no override before the file is in place";
    EXPECT_EQ(hostBytes(std::string(kFile) + ".tmp"), "[updated settings]\nclient.inactivity_timeout=300\n");
    make();
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(resource(u"settings.inactivity_timeout"), "300");
    EXPECT_EQ(hostBytes(kFile), "[updated settings]\nclient.inactivity_timeout=300\n");
}

// Every step the platform takes to store the file, failed and cut in turn, with an earlier
// file and without one: after a restart the file is the old one or the new one, never part.
TEST_F(BrandSettings, AFailureOrACutAtEachStepLeavesTheOldFileOrTheNew)
{
    const auto settings = brand({{"client.inactivity_timeout", "300"}, {"client.keepalive_timeout", "60"}});
    const std::string fresh = "[updated settings]\nclient.inactivity_timeout=300\nclient.keepalive_timeout=60\n";
    const std::string temporary = std::string(kFile) + ".tmp";
    using Kwd::Host::WriteFaults;
    for (const bool hadFile : {true, false}) {
        const std::string before = hadFile ? kOld : "";
        bool finished = false;
        for (long step = 1; step < 20 && !finished; ++step) {
            for (const bool cut : {false, true}) {
                SCOPED_TRACE(std::string(hadFile ? "earlier file, " : "first file, ") + (cut ? "cut" : "failed") +
                             " at step " + std::to_string(step));
                std::filesystem::remove(hostPath(temporary));
                std::filesystem::remove(hostPath(kFile));
                if (hadFile)
                    putHostBytes(kFile, kOld);
                make();
                ASSERT_EQ(start(), yx::kOk);
                bool stepReached = false;
                host.Call([&] {
                    WriteFaults::Reset();
                    if (!cut) {
                        WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
                        const YxResult r = context->applyInstanceBrandSettings(settings);
                        stepReached = WriteFaults::Steps() >= step;
                        WriteFaults::Reset();
                        if (stepReached) {
                            EXPECT_TRUE(yx::failed(r)) << "a failed step is no success";
                        }
                        return;
                    }
                    const pid_t child = fork();
                    if (child == 0) {
                        WriteFaults::CutAt(step);
                        context->applyInstanceBrandSettings(settings);
                        _exit(0);
                    }
                    int status = 0;
                    waitpid(child, &status, 0);
                    stepReached = WIFEXITED(status) && WEXITSTATUS(status) == WriteFaults::kCutExitCode;
                });
                if (!stepReached) {
                    finished = true;
                    continue;
                }
                make();
                ASSERT_EQ(start(), yx::kOk);
                const std::string after = hostBytes(kFile);
                EXPECT_TRUE(after == before || after == fresh) << "\"" << after << "\"";
            }
        }
        EXPECT_TRUE(finished) << "the store ends within the steps tried";
    }
}

TEST_F(BrandSettings, ANewFileCutShortAfterTheOldWentIsTakenAtTheNextStart)
{
    std::filesystem::remove(hostPath(kFile));
    putHostBytes(std::string(kFile) + ".tmp", "[updated settings]\nclient.inactivity_timeout=240\n");
    make();
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(resource(u"settings.inactivity_timeout"), "240");
    EXPECT_TRUE(std::filesystem::exists(hostPath(kFile)));
}

TEST_F(BrandSettings, AMalformedReplyAppliesNothing)
{
    YxIntArrayMap unequal = brand({{"client.inactivity_timeout", "300"}});
    YxObjectList(unequal.get(1)).add(YxString(u"extra"));
    EXPECT_EQ(apply(unequal), yx::kInvalidParameter);
    EXPECT_FALSE(std::filesystem::exists(hostPath(kFile)));
    EXPECT_EQ(apply(YxIntArrayMap()), yx::kOk) << "an empty reply changes nothing";
    EXPECT_FALSE(std::filesystem::exists(hostPath(kFile)));
}

}  // namespace
