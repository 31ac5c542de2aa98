// The engine's log files on the virtual clock, judged from their bytes by a Python script:
// daily and size roll-overs, backup names and their ageing, the zipped archive, the copy in
// the platform's log, the root level from the platform, and failed or cut writes through
// a roll.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "kwd/host/clock.h"
#include "kwd/host/device.h"
#include "kwd/host/log_sink.h"
#include "yx/base/file_results.h"
#include "yx/base/zipped_logs.h"
#include "yx/port/qxv_logging.h"
#include "zip_fixture.h"
// After the fixtures: yx::testing would hide ::testing inside yx.
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

struct JudgedLog {
    std::string verdict;
    int lines = 0;
    std::string first;
};

// name -> verdict of each file (or zip entry) given.
std::map<std::string, JudgedLog> judgeLogs(const std::vector<std::string>& hostPaths)
{
    std::string arguments;
    for (const std::string& path : hostPaths)
        arguments += " '" + path + "'";
    std::map<std::string, JudgedLog> out;
    for (const std::string& line : runPython("log_judge.py" + arguments)) {
        std::istringstream fields(line);
        std::string name, lines;
        JudgedLog log;
        std::getline(fields, name, '\t');
        std::getline(fields, log.verdict, '\t');
        std::getline(fields, lines, '\t');
        std::getline(fields, log.first, '\t');
        log.lines = std::atoi(lines.c_str());
        out[name] = log;
    }
    return out;
}

class LogFiles : public PortTest {
protected:
    LogFiles(const std::string& runtime = "") : PortTest("[storage]\nHome=50000000\n" + runtime)
    {
        Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});  // the copies are another test's
    }
    ~LogFiles() override
    {
        Kwd::Host::SetLogSink(nullptr);
        YxQXVLogging::destroyLogger();
        YxLogger::setRootLogger(new YxRootLogger, true);  // as a new engine finds it
    }

    static int64_t utcMillis(int y, int mo, int d, int h, int mi, int s)
    {
        YxDateTime t(int64_t{0});
        t.setDate(y, mo, d, h, mi, s, 0);
        return t.getMillisValue();
    }
    void advanceTo(int y, int mo, int d, int h, int mi, int s)
    {
        const int64_t target = utcMillis(y, mo, d, h, mi, s);
        ASSERT_GE(target, Kwd::Host::Clock::NowUtc());
        ASSERT_TRUE(host.Advance(target - Kwd::Host::Clock::NowUtc()));
    }
    // The host keeps real file times; the phone's would be those of its own clock.
    void stampModified(const std::string& path, int64_t utc)
    {
        const timespec times[2] = {{utc / 1000, 0}, {utc / 1000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, hostPath(path).c_str(), times, 0), 0);
    }
    void start(bool zipLogs)
    {
        YxLogger::setRootLogger(new YxRootLogger, true);
        ASSERT_EQ(YxQXVLogging::createLogger(1024, zipLogs), 0);
    }
    static void log(const char* logger, const std::string& text)
    {
        YxLogger* l = YxLogger::getLogger(logger);
        ASSERT_NE(l, nullptr);
        l->info("%s", text.c_str());
    }
    void removeLogs() const { fs::remove_all(hostPath("/Home/logs")); }
    std::vector<std::string> logFiles() const
    {
        std::vector<std::string> names;
        if (!fs::exists(hostPath("/Home/logs")))
            return names;
        for (const auto& entry : fs::directory_iterator(hostPath("/Home/logs")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> hostLogPaths() const
    {
        std::vector<std::string> paths;
        for (const std::string& name : logFiles())
            paths.push_back(hostPath("/Home/logs/" + name));
        return paths;
    }
    static YxQXVDailyRollingFileAppender* fileAppender()
    {
        return static_cast<YxQXVDailyRollingFileAppender*>(YxLogger::getRootLogger()->getAppender(u"FileAppender"));
    }
};

const std::string kBig(8000, 'x');
constexpr const char* kRolled = "The previous log file was successfully rolled.";

}  // namespace

// Two midnights, a log past 524,288 bytes twice in one second, a restart in append mode a
// day later: the backups' names, their ageing and every file's bytes.
TEST_F(LogFiles, ADayOfRollsLeavesTheBackupsAsNamed)
{
    advanceTo(2011, 3, 8, 23, 0, 0);
    start(false);
    log("sdapi.mail", "before the first midnight");
    advanceTo(2011, 3, 9, 0, 30, 0);
    log("sdapi.mail", "after the first midnight");
    advanceTo(2011, 3, 9, 14, 5, 33);
    for (int i = 0; i < 2 * 70; ++i)  // past 524,288 bytes twice in the same second
        log("transport", kBig);
    advanceTo(2011, 3, 10, 0, 10, 0);
    log("sdapi", "after the second midnight");
    YxQXVLogging::destroyLogger();
    stampModified("/Home/logs/yx.log", utcMillis(2011, 3, 10, 0, 10, 0));

    advanceTo(2011, 3, 11, 9, 0, 0);
    start(false);
    log("sdapi", "a day later");
    YxQXVLogging::destroyLogger();

    EXPECT_EQ(logFiles(), (std::vector<std::string>{"yx 2011-03-09 14.05.33 (#2).log", "yx 2011-03-09 14.05.33.log",
                                                    "yx 2011-03-09.log", "yx 2011-03-10.log", "yx.log"}))
        << "yx 2011-03-08.log was three days old at the last roll";
    const auto judged = judgeLogs(hostLogPaths());
    for (const auto& [name, log] : judged)
        EXPECT_EQ(log.verdict, "ok") << name;
    EXPECT_EQ(judged.at("yx 2011-03-09 14.05.33.log").first, kRolled);
    EXPECT_EQ(judged.at("yx 2011-03-09 14.05.33 (#2).log").first, kRolled);
    EXPECT_EQ(judged.at("yx 2011-03-10.log").first, kRolled);
    EXPECT_EQ(judged.at("yx.log").first, kRolled);
    EXPECT_EQ(judged.at("yx.log").lines, 3) << "notice, initialisation, a day later";
    // The size roll comes on the first event after the limit: a backup holds the limit and
    // at most one more line.
    const auto size = fs::file_size(hostPath("/Home/logs/yx 2011-03-09 14.05.33 (#2).log"));
    EXPECT_GT(size, 524288u);
    EXPECT_LT(size, 524288u + 2 * 8100u);
    EXPECT_EQ(judged.at("yx 2011-03-09.log").first, kRolled);
    const std::string lastDay = hostBytes("/Home/logs/yx 2011-03-10.log");
    EXPECT_EQ(lastDay.find("\xEF\xBB\xBF"
                           "Date [Priority  ] [Category    ] Message\r\n03-10-2011 00:10:00:000 [INFO      ] "
                           "[fileappender] " +
                           std::string(kRolled) +
                           "\r\n03-10-2011 00:10:00:000 [INFO      ] [sdapi       ] after the "
                           "second midnight\r\n"),
              0u);
}

TEST_F(LogFiles, BackupsPastTheTotalSizeGoOldestFirst)
{
    start(false);
    fileAppender()->setMaxFileSize(20000);
    EXPECT_EQ(fileAppender()->getMaxBackupFileTotalSizes(), 5242880);
    fileAppender()->setMaxBackupFileTotalSizes(50000);
    for (int second = 0; second < 5; ++second) {
        for (int i = 0; i < 3; ++i)
            log("util", kBig);
        ASSERT_TRUE(host.Advance(1000));
    }
    fileAppender()->setMaxFileSize(-1);
    YxQXVLogging::destroyLogger();
    const std::vector<std::string> names = logFiles();
    ASSERT_EQ(names.size(), 3u) << "two backups of ~24 KB fit in 50,000 bytes";
    EXPECT_EQ(names[0], "yx 2011-03-01 09.00.03.log");
    EXPECT_EQ(names[1], "yx 2011-03-01 09.00.04.log");
    EXPECT_EQ(names[2], "yx.log");
}

TEST_F(LogFiles, ZippedRollsMoveIntoTheArchive)
{
    start(true);
    log("sdapi.mail", "day one");
    ASSERT_TRUE(host.Advance(24LL * 3600 * 1000));
    log("sdapi.mail", "day two");
    ASSERT_TRUE(host.Advance(24LL * 3600 * 1000));
    log("sdapi.mail", "day three");
    ASSERT_EQ(fileAppender()->rollOverBeforeSendLogs(), yx::kOk);
    const YxString zipName = fileAppender()->getRolledZipPackageName();
    EXPECT_EQ(narrow(zipName), "/Home/logs/yx.zip");
    YxQXVLogging::destroyLogger();
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"yx.log", "yx.zip"}));
    EXPECT_TRUE(unzipTests(hostPath("/Home/logs/yx.zip")));
    const auto judged = judgeLogs({hostPath("/Home/logs/yx.zip")});
    ASSERT_EQ(judged.size(), 3u);
    for (const auto& [name, log] : judged)
        EXPECT_EQ(log.verdict, "ok") << name;
    EXPECT_EQ(judged.count("yx 2011-03-01.log"), 1u);
    EXPECT_EQ(judged.count("yx 2011-03-02.log"), 1u);
    EXPECT_EQ(judged.count("yx 2011-03-03 09.00.00.log"), 1u);
    for (const JudgedEntry& e : judgeZip(hostPath("/Home/logs/yx.zip"))) {
        EXPECT_EQ(e.flags, "0");
        EXPECT_EQ(e.mode, "0o100600");
    }
}

TEST_F(LogFiles, AZippedRollOfAnEmptyLogDoesNothingAndSaysSo)
{
    start(true);
    log("util", "one line");
    YxQXVLogging::destroyLogger();
    putHostBytes("/Home/logs/yx.log", "");
    stampModified("/Home/logs/yx.log", utcMillis(2011, 2, 27, 9, 0, 0));
    start(true);
    log("util", "next");
    YxQXVLogging::destroyLogger();
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"yx.log"}));
    const auto judged = judgeLogs({hostPath("/Home/logs/yx.log")});
    EXPECT_EQ(judged.at("yx.log").first, kRolled);
}

TEST_F(LogFiles, EveryLineGoesToThePlatformLogToo)
{
    std::mutex lock;
    std::vector<Kwd::Host::LogLine> lines;
    Kwd::Host::SetLogSink([&](const Kwd::Host::LogLine& line) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(line);
    });
    start(false);
    log("sdapi.mail", "to both");
    Kwd::Host::SetLogSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].function, "void yxlog(const char*)");
    EXPECT_EQ(lines[0].line, 49);
    EXPECT_EQ(lines[0].text, "Date Message");
    EXPECT_EQ(lines[1].text, "03-01-2011 09:00:00:000 log initialized. logbufferSize=1024, zipLogs=0");
    EXPECT_EQ(lines[2].text.substr(24), "to both");
}

// The platform's debugging level decides the root's.
TEST(LogLevels, RuntimeValuesGiveRootLevels)
{
    struct Case {
        const char* runtime;
        YxLogLevel level;
    } const cases[] = {
        {"", yx::log::kTrace},  // no value: the preset 1
        {"[runtime]\nLevelofDebugging4Kwd=0\n", yx::log::kFatalError},
        {"[runtime]\nLevelofDebugging4Kwd=1\n", yx::log::kTrace},
        {"[runtime]\nLevelofDebugging4Kwd=2\n", yx::log::kTrace},
        {"[runtime]\nLevelofDebugging4Kwd=3\n", yx::log::kDebug},
        {"[runtime]\nLevelofDebugging4Kwd=-1\n", yx::log::kDebug},
    };
    for (const Case& c : cases) {
        kwdhost::Host host(std::string("[storage]\nHome=200000\n") + c.runtime, "yxlevels");
        YxLogger::setRootLogger(new YxRootLogger, true);
        YxQXVLogging::createLogger(0, false);
        EXPECT_EQ(YxLogger::getRootLogger()->getLevel(), c.level) << c.runtime;
        YxQXVLogging::destroyLogger();
        EXPECT_EQ(YxLogger::getLogger("sdapi"), nullptr);
    }
    YxLogger::setRootLogger(new YxRootLogger, true);
}

// The promise of the zipped log: whatever write fails through a roll and the archive's
// close, each line logged is in the live log, a loose backup or the archive, and a failed
// roll is reported in the log.
class LogFileFaults : public LogFiles {
protected:
    // A zipped log with an archive to change, and the marker as its last line; with a loose
    // marker, also a backup beside the archive that an earlier roll could not move in.
    void prepare(const std::string& marker, const std::string& looseMarker)
    {
        removeLogs();
        start(true);
        log("transport", "an earlier day");
        fileAppender()->rollOverBeforeSendLogs();
        if (!looseMarker.empty())
            putHostBytes("/Home/logs/yx loose.log", "\xEF\xBB\xBF" + looseMarker + "\r\n");
        log("transport", marker);
    }
    // The markers' lines are in the live log, a loose backup or the archive, which reads whole:
    // the logs a step left are kept, and judged with every other step's by one run of each
    // judge (judgeKept).
    void keep(const std::string& marker, const std::string& looseMarker, long step)
    {
        if (kept_.empty()) {
            kept_ = ::testing::TempDir() + "yx_log_outcomes_" + std::to_string(getpid());
            fs::remove_all(kept_);
        }
        const std::string folder = kept_ + "/" + std::to_string(step);
        fs::create_directories(folder);
        for (const std::string& path : hostLogPaths())
            fs::copy_file(path, folder + "/" + fs::path(path).filename().string());
        keptSteps_.push_back({step, folder, marker, looseMarker});
    }
    void judgeKept()
    {
        std::string pairs;
        std::vector<std::string> archives;
        std::vector<long> archived;
        for (const KeptStep& kept : keptSteps_) {
            for (const std::string& text : {kept.marker, kept.looseMarker})
                if (!text.empty())
                    pairs += " '" + kept.folder + "' '" + text + "'";
            if (fs::exists(kept.folder + "/yx.zip")) {
                archives.push_back(kept.folder + "/yx.zip");
                archived.push_back(kept.step);
            }
        }
        const std::vector<std::string> answers = runPython("log_judge.py --find-each" + pairs);
        size_t answer = 0;
        for (const KeptStep& kept : keptSteps_) {
            for (const std::string& text : {kept.marker, kept.looseMarker}) {
                if (text.empty())
                    continue;
                EXPECT_EQ(answer < answers.size() ? answers[answer] : "", "found") << text << ", step " << kept.step;
                ++answer;
            }
        }
        EXPECT_EQ(answer, answers.size());
        const std::vector<JudgedZip> zips = archives.empty() ? std::vector<JudgedZip>{} : judgeZips(archives);
        for (size_t i = 0; i < zips.size(); ++i)
            EXPECT_FALSE(zips[i].damaged) << "step " << archived[i];
        keptSteps_.clear();
    }
    void TearDown() override
    {
        if (!kept_.empty())
            fs::remove_all(kept_);
    }
    struct KeptStep {
        long step;
        std::string folder, marker, looseMarker;
    };
    std::vector<KeptStep> keptSteps_;
    std::string kept_;
    // Logs a marker, rolls (failing at `step` when given), and logs what the roll said.
    void run(long step, const std::string& marker, const std::string& looseMarker)
    {
        prepare(marker, looseMarker);
        Kwd::Host::WriteFaults::Reset();
        if (step)
            Kwd::Host::WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
        const YxResult r = fileAppender()->rollOverBeforeSendLogs();
        reached_ = step && Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        log("transport", yx::failed(r) ? "roll failed" : "roll done");
        YxQXVLogging::destroyLogger();
    }
    // Each write step of a zipped roll fails in turn; markers are numbered by the step.
    void failEachStep(const std::string& looseMarker)
    {
        bool done = false;
        for (long step = 1; !done; step += StepStride()) {
            ASSERT_LT(step, 80);
            const std::string marker = "marker " + std::to_string(step);
            const std::string loose = looseMarker.empty() ? "" : looseMarker + std::to_string(step);
            run(step, marker, loose);
            keep(marker, loose, step);
            done = !reached_;
        }
        judgeKept();
    }
    // The run ends at each write step of a zipped roll in turn: after the next start finishes
    // what the archive's close left, the archive reads whole and the markers logged before
    // the roll are in the live log, a loose backup or the archive.
    void cutEachStep(const std::string& looseMarker)
    {
        bool done = false;
        for (long step = 1; !done; step += StepStride()) {
            ASSERT_LT(step, 80);
            const std::string marker = "cut marker " + std::to_string(step);
            const std::string loose = looseMarker.empty() ? "" : looseMarker + std::to_string(step);
            prepare(marker, loose);
            const pid_t child = fork();
            if (child == 0) {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::CutAt(step);
                _exit(yx::succeeded(fileAppender()->rollOverBeforeSendLogs()) ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const bool cut = WIFEXITED(status) && WEXITSTATUS(status) == Kwd::Host::WriteFaults::kCutExitCode;
            YxQXVLogging::destroyLogger();  // the parent's own copy: nothing of it is unwritten
            delete YxZippedLogs::open(YxString(u"/Home/logs/yx.zip"));
            if (!loose.empty()) {
                // The next start moves in, or deletes as held, what the cut left loose.
                start(true);
                YxQXVLogging::destroyLogger();
            }
            keep(marker, loose, step);
            done = !cut;
            if (done) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
            }
        }
        judgeKept();
    }
    // Every step costs copies of the logs and the judges' work, so a test run takes every third step (1, 4,
    // 7, ... up to one the roll no longer reaches); YX_LOG_FAULT_STRIDE=1 takes them all.
    static long StepStride()
    {
        const char* env = std::getenv("YX_LOG_FAULT_STRIDE");
        const long stride = env ? std::strtol(env, nullptr, 10) : 3;
        return stride > 0 ? stride : 1;
    }
    bool reached_ = false;
};

TEST_F(LogFileFaults, AFailedWriteThroughARollLosesNoLine) { failEachStep(""); }

// A loose backup goes into the archive with the rolled log, or stays where it is.
TEST_F(LogFileFaults, AFailedWriteThroughARollLosesNoLooseBackup) { failEachStep("loose marker "); }

TEST_F(LogFileFaults, ACutAtAnyStepOfARollLosesNoLine) { cutEachStep(""); }

TEST_F(LogFileFaults, ACutAtAnyStepOfARollLosesNoLooseBackup) { cutEachStep("loose marker "); }

// Each step of a plain roll fails in turn: the one that fails the rename leaves one log,
// appended to, and the roll reports it.
TEST_F(LogFileFaults, AFailedRenameKeepsTheLogAndSaysSo)
{
    bool sawRenameFail = false;
    for (long step = 1; step < 10 && !sawRenameFail; ++step) {
        removeLogs();
        start(false);
        log("transport", "kept");
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
        const YxResult r = fileAppender()->rollOverBeforeSendLogs();
        Kwd::Host::WriteFaults::Reset();
        log("transport", "after");
        YxQXVLogging::destroyLogger();
        if (logFiles() != std::vector<std::string>{"yx.log"})
            continue;
        sawRenameFail = true;
        EXPECT_EQ(r, yx::kFileError);
        const std::string bytes = hostBytes("/Home/logs/yx.log");
        EXPECT_NE(bytes.find("kept\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("after\r\n"), std::string::npos);
        EXPECT_EQ(judgeLogs({hostPath("/Home/logs/yx.log")}).at("yx.log").verdict, "ok");
    }
    EXPECT_TRUE(sawRenameFail);
}

// The log file's buffer gathers the pieces of a line and keeps them through a failed write.
TEST_F(LogFiles, TheLoggingFileBuffersInOrderAndKeepsWhatItCouldNotWrite)
{
    fs::create_directories(hostPath("/Home/logs"));
    auto* file = new YxQXVLoggingFile(YxString(u"/Home/logs/b.log"), 16);
    ASSERT_TRUE(file->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
    EXPECT_EQ(file->write("0123456789", 10), 10);
    EXPECT_TRUE(file->hasBufferedData());
    EXPECT_EQ(hostBytes("/Home/logs/b.log"), "");
    EXPECT_EQ(file->write("abcdefghij", 10), 10);  // the first ten go out first
    EXPECT_EQ(hostBytes("/Home/logs/b.log"), "0123456789");
    EXPECT_EQ(file->write("ABCDEFGHIJKLMNOPQRST", 20), 20);  // past the buffer: written at once, after
    EXPECT_EQ(hostBytes("/Home/logs/b.log"), "0123456789abcdefghijABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(file->write("tail", 4), 4);
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1, Kwd::E_STORAGE_FULL);
    EXPECT_FALSE(file->writePending());
    EXPECT_TRUE(file->hasBufferedData()) << "the bytes stay for the next try";
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(file->setBufferSize(0), 0);
    EXPECT_FALSE(file->hasBufferedData());
    EXPECT_EQ(file->write("!", 1), 1);
    EXPECT_EQ(hostBytes("/Home/logs/b.log"), "0123456789abcdefghijABCDEFGHIJKLMNOPQRSTtail!");
    file->release();
}

// Each line is in the file the moment it is logged, shorter or longer than the buffer, with
// nothing asked of the storage: a crash of the engine loses no line.
TEST_F(LogFiles, EachLineIsInTheFileOnceLogged)
{
    removeLogs();
    start(false);
    std::string expected;
    for (const std::string& text : {std::string("short"), std::string(3000, 'L'), std::string("after the long one")}) {
        log("transport", text);
        const std::string bytes = hostBytes("/Home/logs/yx.log");
        ASSERT_GE(bytes.size(), text.size() + 2);
        EXPECT_EQ(bytes.substr(bytes.size() - text.size() - 2), text + "\r\n") << text.substr(0, 20);
    }
    YxQXVLogging::destroyLogger();
}

// The platform tells a file's times in UTC; the log's days are those of the device's wall
// clock. A restart in append mode rolls the log exactly when its last line was written on
// another day there, and names the backup after that day.
struct RestartDay {
    const char* zone;
    int lastWrite[4];  // UTC: month, day, hour, minute
    int restart[4];
    std::vector<std::string> files;
};

class LogFileDays : public LogFiles, public testing::WithParamInterface<RestartDay> {
protected:
    LogFileDays() : LogFiles(std::string("[device]\nzone=") + GetParam().zone + "\n") {}
};

TEST_P(LogFileDays, ARestartJudgesTheLastLinesDayOnTheWallClock)
{
    const RestartDay& c = GetParam();
    advanceTo(2011, c.lastWrite[0], c.lastWrite[1], c.lastWrite[2], c.lastWrite[3], 0);
    start(false);
    log("sdapi", "the last line before the restart");
    YxQXVLogging::destroyLogger();
    stampModified("/Home/logs/yx.log",
                  utcMillis(2011, c.lastWrite[0], c.lastWrite[1], c.lastWrite[2], c.lastWrite[3], 0));
    advanceTo(2011, c.restart[0], c.restart[1], c.restart[2], c.restart[3], 0);
    start(false);
    log("sdapi", "after the restart");
    YxQXVLogging::destroyLogger();
    EXPECT_EQ(logFiles(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Zones, LogFileDays,
                         testing::Values(
                             // 01:00 and 18:00 on the tenth in Seoul: the same day.
                             RestartDay{"Asia/Seoul", {3, 9, 16, 0}, {3, 10, 9, 0}, {"yx.log"}},
                             // 21:00 on the ninth, then 08:00 on the tenth in New York.
                             RestartDay{
                                 "America/New_York", {3, 10, 2, 0}, {3, 10, 13, 0}, {"yx 2011-03-09.log", "yx.log"}},
                             RestartDay{"GMT", {3, 9, 23, 0}, {3, 10, 1, 0}, {"yx 2011-03-09.log", "yx.log"}}),
                         [](const testing::TestParamInfo<RestartDay>& instance) {
                             std::string name = instance.param.zone;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// Memory runs out at each allocation of a logging call in turn, a roll included (the log
// is past its size limit): the call may drop its line or write it without what it could
// not format (its date, its message), never crash; every file keeps whole lines, the
// archive opens, and the next line is written.
TEST_F(LogFiles, RunningOutOfMemoryWhileLoggingNeverBreaksTheFiles)
{
    for (bool zipLogs : {false, true}) {
        int64_t step = 0;
        const int runs = yx::testing::runOutOfMemoryAtEachStep(
            [&] {
                yx::testing::allowAllocations();
                removeLogs();
                start(zipLogs);
                fileAppender()->setMaxFileSize(20000);
                for (int i = 0; i < 3; ++i)
                    log("transport", kBig);
                yx::testing::resetAllocationCount();
                yx::testing::failAllocationsFrom(step);
                if (YxLogger* logger = YxLogger::getLogger("transport"))
                    logger->info("%s %ls", "under pressure", u"w");
            },
            [&](bool) {
                const std::string when = (zipLogs ? "zipped, step " : "step ") + std::to_string(step++);
                log("transport", "afterwards");
                YxQXVLogging::destroyLogger();
                for (const std::string& name : logFiles()) {
                    const std::string bytes = hostBytes("/Home/logs/" + name);
                    if (name == "yx.zip") {
                        std::unique_ptr<YxZippedLogs> archive(YxZippedLogs::open(YxString(u"/Home/logs/yx.zip")));
                        EXPECT_EQ(archive->getStatus(), yx::kOk) << when;
                        continue;
                    }
                    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << when << " " << name;
                    EXPECT_EQ(bytes.compare(bytes.size() - 2, 2, "\r\n"), 0) << when << " " << name;
                    for (size_t at = 0; (at = bytes.find_first_of("\r\n", at)) != std::string::npos; at += 2)
                        ASSERT_EQ(bytes.compare(at, 2, "\r\n"), 0) << when << " " << name << " at " << at;
                }
                const std::string live = hostBytes("/Home/logs/yx.log");
                EXPECT_NE(live.find("Date [Priority  ] [Category    ] Message\r\n"), std::string::npos) << when;
                EXPECT_NE(live.find("afterwards\r\n"), std::string::npos) << when;
            });
        EXPECT_GT(runs, 5) << zipLogs;
    }
}

namespace {

// The zipped log with /Home filled up to a given room by a ballast file, and lines that
// deflate cannot shrink much, so that the archive needs about as much room as the logs.
class LooseBackups : public LogFiles {
protected:
    void leaveRoom(int64_t bytes)
    {
        fs::remove(hostPath("/Home/ballast"));
        int64_t used = 0;
        for (const auto& e : fs::recursive_directory_iterator(hostPath("/Home")))
            if (e.is_regular_file())
                used += static_cast<int64_t>(e.file_size());
        std::ofstream(hostPath("/Home/ballast")).close();
        fs::resize_file(hostPath("/Home/ballast"), static_cast<uintmax_t>(kQuota - used - bytes));
        Kwd::Host::Device::FilesChanged();  // written beside the platform
    }
    void free()
    {
        fs::remove(hostPath("/Home/ballast"));
        Kwd::Host::Device::FilesChanged();
    }
    void logNoise(int lines)
    {
        for (int i = 0; i < lines; ++i) {
            std::string text;
            for (int c = 0; c < 8000; ++c)
                text += static_cast<char>('!' + random_() % 90);
            log("transport", text);
        }
    }
    std::vector<std::string> looseBackups() const
    {
        std::vector<std::string> loose;
        for (const std::string& name : logFiles())
            if (name.rfind("yx ", 0) == 0)
                loose.push_back(name);
        return loose;
    }
    int64_t folderBytes() const
    {
        int64_t total = 0;
        for (const std::string& name : logFiles())
            total += static_cast<int64_t>(fs::file_size(hostPath("/Home/logs/" + name)));
        return total;
    }
    static constexpr int64_t kQuota = 50000000;
    std::mt19937 random_{59};
};

}  // namespace

// While /Home is full the rolled log stays loose beside the archive; the next roll with room
// moves it in with the new one, and from then on the folder holds the live log and an
// archive within its limit, however many rolls follow.
TEST_F(LooseBackups, ALooseBackupGoesInAtTheNextRollWithRoom)
{
    start(true);
    fileAppender()->setMaxBackupFileTotalSizes(100000);
    logNoise(3);
    ASSERT_EQ(fileAppender()->rollOverBeforeSendLogs(), yx::kOk);
    leaveRoom(30000);
    logNoise(3);
    EXPECT_TRUE(yx::failed(fileAppender()->rollOverBeforeSendLogs()));
    ASSERT_EQ(looseBackups().size(), 1u) << "the archive had no room for it";
    const std::string loose = looseBackups()[0];
    free();
    for (int roll = 0; roll < 8; ++roll) {
        ASSERT_TRUE(host.Advance(2000));
        logNoise(3);
        EXPECT_EQ(fileAppender()->rollOverBeforeSendLogs(), yx::kOk) << roll;
        EXPECT_EQ(looseBackups(), std::vector<std::string>{}) << roll;
        EXPECT_LE(folderBytes(), 100000 + 30000) << roll;
        if (roll == 0) {
            const auto judged = judgeLogs({hostPath("/Home/logs/yx.zip")});
            ASSERT_EQ(judged.count(loose), 1u);
            EXPECT_EQ(judged.at(loose).verdict, "ok");
        }
    }
    YxQXVLogging::destroyLogger();
    EXPECT_TRUE(unzipTests(hostPath("/Home/logs/yx.zip")));
}

// The newest lines are the last to go: a log rolled while the archive, near its limit, has
// no room to take it stays loose, and goes in at the next roll with room, where the
// archive's oldest entries make way for it.
TEST_F(LooseBackups, ARollWithoutRoomNearTheLimitKeepsTheNewestLines)
{
    start(true);
    fileAppender()->setMaxBackupFileTotalSizes(100000);
    for (int roll = 0; roll < 5; ++roll) {
        ASSERT_TRUE(host.Advance(2000));
        logNoise(3);
        ASSERT_EQ(fileAppender()->rollOverBeforeSendLogs(), yx::kOk);
    }
    ASSERT_GT(fs::file_size(hostPath("/Home/logs/yx.zip")), 100000u - 20000u) << "near its limit";
    ASSERT_TRUE(host.Advance(2000));
    logNoise(3);
    log("transport", "the newest line");
    leaveRoom(5000);
    EXPECT_TRUE(yx::failed(fileAppender()->rollOverBeforeSendLogs()));
    ASSERT_EQ(looseBackups().size(), 1u);
    const std::string loose = looseBackups()[0];
    EXPECT_NE(hostBytes("/Home/logs/" + loose).find("the newest line"), std::string::npos);
    free();
    ASSERT_TRUE(host.Advance(2000));
    logNoise(1);
    EXPECT_EQ(fileAppender()->rollOverBeforeSendLogs(), yx::kOk);
    EXPECT_EQ(looseBackups(), std::vector<std::string>{});
    EXPECT_LE(fs::file_size(hostPath("/Home/logs/yx.zip")), 100000u);
    const auto judged = judgeLogs({hostPath("/Home/logs/yx.zip")});
    ASSERT_EQ(judged.count(loose), 1u);
    EXPECT_EQ(judged.at(loose).verdict, "ok");
}

// A backup the archive cannot take is aged as the archive's entries are: past the age limit
// it goes, within it it waits for room.
TEST_F(LooseBackups, ALooseBackupAgesAsTheArchivesEntries)
{
    start(true);
    logNoise(1);
    const std::string text = logText(1, 20000);
    putHostBytes("/Home/logs/yx 2011-02-20.log", text);  // nine days old
    putHostBytes("/Home/logs/yx 2011-03-01.log", text);
    leaveRoom(0);
    fileAppender()->setMaxBackupFileAge(3);
    EXPECT_EQ(looseBackups(), std::vector<std::string>{"yx 2011-03-01.log"});
    free();
    fileAppender()->setMaxBackupFileAge(3);
    EXPECT_EQ(looseBackups(), std::vector<std::string>{});
    YxQXVLogging::destroyLogger();
    EXPECT_EQ(judgeLogs({hostPath("/Home/logs/yx.zip")}).count("yx 2011-03-01.log"), 1u);
}

// A move cut between the archive's close and the source's removal leaves the source loose
// though the archive holds it: the next start deletes it, and only a file the archive holds
// byte for byte (name, size, CRC-32); one it does not hold goes in.
TEST_F(LooseBackups, TheNextStartRemovesALooseFileTheArchiveHolds)
{
    const std::string held = logText(1, 9000), changed = logText(2, 9000), other = logText(3, 5000);
    fs::create_directories(hostPath("/Home/logs"));
    putHostBytes("/Home/logs/yx 2011-03-01.log", held);
    putHostBytes("/Home/logs/yx 2011-03-01 09.00.00.log", held);
    YxZippedLogs* archive = YxZippedLogs::open(YxString(u"/Home/logs/yx.zip"));
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->add(YxString(u"/Home/logs/yx 2011-03-01.log"), 15, YxString()), yx::kOk);
    ASSERT_EQ(archive->add(YxString(u"/Home/logs/yx 2011-03-01 09.00.00.log"), 15, YxString()), yx::kOk);
    ASSERT_EQ(archive->close(), yx::kOk);
    delete archive;
    putHostBytes("/Home/logs/yx 2011-03-01 09.00.00.log", changed);  // same name and size
    putHostBytes("/Home/logs/yx 2011-03-02.log", other);
    start(true);
    YxQXVLogging::destroyLogger();
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"yx.log", "yx.zip"}));
    std::map<std::string, std::vector<std::string>> digests;
    for (const JudgedEntry& e : judgeZip(hostPath("/Home/logs/yx.zip")))
        digests[e.name].push_back(e.digest);
    EXPECT_EQ(digests["yx 2011-03-01.log"], std::vector<std::string>{sha256(held)});
    EXPECT_EQ(digests["yx 2011-03-01 09.00.00.log"], (std::vector<std::string>{sha256(held), sha256(changed)}));
    EXPECT_EQ(digests["yx 2011-03-02.log"], std::vector<std::string>{sha256(other)});
}
