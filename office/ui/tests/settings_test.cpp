// The settings file: the four keys read at start (defaults, case, malformed values), the
// rotation lock handed to the platform, the values set written at the end as Python's
// configparser reads them back, a first run creating the file, and a failed write at each
// step leaving a whole file.
#include <gtest/gtest.h>

#include <string>

#include "kwd/host/write_faults.h"
#include "ui/dvConfig.h"
#include "ui/dvSingletonMgr.h"
#include "ui/mfFile.h"
#include "ui_fixture.h"

namespace {

struct Values {
    int backup, extension, pivot, sort;
    bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& v)
{
    return out << "{" << v.backup << ", " << v.extension << ", " << v.pivot << ", " << v.sort << "}";
}

Values Read(const dvConfig& config)
{
    uint8_t flags[3] = {9, 9, 9};
    int sort = -99;
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(config.GetSettingValue(mode, &flags[mode]), 1);
    }
    EXPECT_EQ(config.GetSettingValue(kDvaSortMethod, &sort), 1);
    return {flags[0], flags[1], flags[2], sort};
}

std::string Ini(const std::string& keys) { return "[VANTOR_OFFICE]\r\n" + keys + "\r\n[ENF OF INI]\r\n"; }

// Python's reading of the file: the four values, or "unreadable".
constexpr const char* kReadBack = R"(
import configparser, sys
ini = configparser.ConfigParser()
ini.optionxform = str
try:
    ini.read(sys.argv[1], encoding="latin-1")
    s = ini["VANTOR_OFFICE"]
    print(s["CREATE_BACKUP"], s["SHOW_EXT"], s["PIVOT_LOCK"], s["SORT_METHOD"])
except Exception as e:
    print("unreadable", type(e).__name__)
)";

class Settings : public UiTest {
protected:
    std::string ReadBack() { return SystemPython(kReadBack, vorn::tools::shell_quoted(HostFile("config.ini"))); }
};

TEST_F(Settings, TheFourKeysAreReadAtStart)
{
    struct Row {
        const char* what;
        std::string file;  // empty: no file
        int initialized;
        Values values;
        std::vector<bool> pivotLocks;
    } rows[] = {
        {"no file: the defaults, nothing handed over", "", 0, {0, 1, 0, 0}, {}},
        {"only create backup: the rest read as missing", Ini("CREATE_BACKUP=true"), 1, {1, 0, 0, 0}, {false}},
        {"every key",
         Ini("CREATE_BACKUP=false\r\nSHOW_EXT=true\r\nPIVOT_LOCK=true\r\nSORT_METHOD=3"),
         1,
         {0, 1, 1, 3},
         {true}},
        {"capitals read as off", Ini("CREATE_BACKUP=TRUE\r\nSHOW_EXT=True\r\nPIVOT_LOCK=1"), 1, {0, 0, 0, 0}, {false}},
        {"a sort method as atoi reads it", Ini("SORT_METHOD=12abc"), 1, {0, 0, 0, 12}, {false}},
        {"a negative sort method", Ini("SORT_METHOD=-4"), 1, {0, 0, 0, -4}, {false}},
        {"another section's keys are not ours", "[OTHER]\r\nSHOW_EXT=true\r\n", 1, {0, 0, 0, 0}, {false}},
        {"a file that does not parse: the defaults", "[VANTOR_OFFICE\r\nSHOW_EXT=false\r\n", 0, {0, 1, 0, 0}, {}},
    };
    for (const Row& row : rows) {
        host.Call([] { mfFile::Delete(dvConfig::kFilePath); });
        if (!row.file.empty()) {
            Put("config.ini", row.file);
        }
        g_testHostShell.pivotLocks.clear();
        host.Call([&] {
            auto* config = new dvConfig;
            EXPECT_EQ(config->Initialize(), row.initialized) << row.what;
            EXPECT_EQ(Read(*config), row.values) << row.what;
            delete config;
        });
        EXPECT_EQ(g_testHostShell.pivotLocks, row.pivotLocks) << row.what;
    }
    // The file that did not parse is left as it was.
    EXPECT_EQ(Bytes("config.ini"), "[VANTOR_OFFICE\r\nSHOW_EXT=false\r\n");
}

TEST_F(Settings, ModesOutsideTheirRangeAreRefused)
{
    host.Call([] {
        dvConfig config;
        uint8_t flag = 7;
        int number = 7;
        EXPECT_EQ(config.GetSettingValue(kDvaSortMethod, &flag), 0);
        EXPECT_EQ(config.GetSettingValue(4, &flag), 0);
        EXPECT_EQ(config.GetSettingValue(-1, &flag), 0);
        EXPECT_EQ(config.GetSettingValue(kDvaPivotLock, &number), 0);
        EXPECT_EQ(flag, 7);
        EXPECT_EQ(number, 7);
        config.SetSettingValue(4, uint8_t{1});
        config.SetSettingValue(kDvaCreateBackup, 5);  // the integer setter is the sort method's only
        config.SetSettingValue(kDvaSortMethod, uint8_t{1});
        EXPECT_EQ(Read(config), (Values{0, 1, 0, 0}));
    });
}

TEST_F(Settings, TheEndWritesTheValuesSet)
{
    Put("config.ini", Ini("CREATE_BACKUP=false\r\nSHOW_EXT=true\r\nPIVOT_LOCK=false\r\nSORT_METHOD=1"));
    host.Call([] {
        dvSingletonMgr singletons;
        dvSingletonMgr::SetActive(&singletons);
        dvConfig* config = dvConfig::instance();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(dvConfig::instance(), config) << "made once";
        ASSERT_EQ(config->Initialize(), 1);
        config->SetSettingValue(kDvaCreateBackup, uint8_t{1});
        config->SetSettingValue(kDvaShowExtension, uint8_t{2});  // anything but 1 is written as false
        config->SetSettingValue(kDvaPivotLock, uint8_t{1});
        config->SetSettingValue(kDvaSortMethod, 7);
        singletons.Destroy();
        EXPECT_EQ(dvConfig::instance(), nullptr) << "nothing is made again once the end began";
        dvSingletonMgr::SetActive(nullptr);
    });
    EXPECT_EQ(ReadBack(), "true false true 7\n");
}

TEST_F(Settings, AFirstRunWithoutTheFileCreatesItAtTheEnd)
{
    host.Call([] {
        mfFile::Delete(dvConfig::kFilePath);
        dvConfig config;
        EXPECT_EQ(config.Initialize(), 0);
        config.SetSettingValue(kDvaSortMethod, 2);
        config.SetSettingValue(kDvaShowExtension, uint8_t{0});
    });
    EXPECT_EQ(ReadBack(), "false false false 2\n");
}

TEST_F(Settings, AWriteFailedAtAnyStepLeavesTheOldFileOrTheNewWhole)
{
    const std::string before = Ini("CREATE_BACKUP=false\r\nSHOW_EXT=true\r\nPIVOT_LOCK=false\r\nSORT_METHOD=1");
    for (long step = 1;; ++step) {
        Put("config.ini", before);
        long taken = 0;
        int written = -1;
        host.Call([&] {
            dvConfig config;
            ASSERT_EQ(config.Initialize(), 1);
            config.SetSettingValue(kDvaSortMethod, 5);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            written = config.WriteConfig();
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            config.SetSettingValue(kDvaSortMethod, 1);  // the end writes the old values again
        });
        const std::string seen = ReadBack();
        if (written == 1) {
            EXPECT_GE(step, taken) << "no step failed, or the failure was reported as success";
            break;
        }
        EXPECT_EQ(seen, "false true false 1\n") << "failed at step " << step;
        ASSERT_LT(step, 50) << "the write never succeeds";
    }
}

TEST(SingletonManager, IdsOutsideTheTableAndNoApplicationAnswerNull)
{
    dvSingletonMgr::SetActive(nullptr);
    EXPECT_EQ(dvSingletonMgr::get(kUIConfig), nullptr);
    dvSingletonMgr singletons;
    EXPECT_EQ(singletons.Get(0), nullptr);
    EXPECT_EQ(singletons.Get(kUISingletonCount), nullptr);
    EXPECT_EQ(singletons.Get(-3), nullptr);
    dvSingleton* ime = singletons.Get(kUIIME);
    EXPECT_NE(ime, nullptr) << "made on first use";
    EXPECT_EQ(singletons.Get(kUIIME), ime) << "and kept";
}

}  // namespace
