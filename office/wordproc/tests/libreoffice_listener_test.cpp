// The program's one LibreOffice: conversions one after another in one start, each document
// its own PDF or its own failure, the cause named when LibreOffice cannot start, and nothing
// left running once the program is gone, however it went.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "libreoffice_listener.h"
#include "page_break_judge.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace wordproc_testing {
namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The one child a process has (the converter's LibreOffice), -1 when it has none.
pid_t OnlyChildOf(pid_t parent)
{
    const std::string path = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    std::istringstream children(ReadFile(path));
    pid_t child = -1;
    children >> child;
    return child;
}

// LibreOffice's profile folder, from its command line.
std::string ProfileOf(pid_t office)
{
    const std::string line = ReadFile("/proc/" + std::to_string(office) + "/cmdline");
    const std::string key = "-env:UserInstallation=file://";
    const size_t at = line.find(key);
    return at == std::string::npos ? std::string()
                                   : line.substr(at + key.size(), line.find('\0', at) - at - key.size());
}

// Gone, or a zombie no one is left to wait for.
bool Gone(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    return stat.empty() || stat.find(") Z") != std::string::npos;
}

bool GoneWithin(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Gone(pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Gone(pid);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The temporary folder LibreOffice `office` made in TMPDIR ("lu" and its process id), if any.
std::string TemporaryFolderOf(pid_t office)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string prefix = "lu" + std::to_string(office);
    std::string found;
    if (DIR* folder = ::opendir(tmp != nullptr ? tmp : "/tmp")) {
        while (const dirent* entry = ::readdir(folder)) {
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) {
                found = entry->d_name;
            }
        }
        ::closedir(folder);
    }
    return found;
}

TEST(LibreOfficeListener, OneStartServesEveryConversionAndEndsWithItsOwner)
{
    base_testing::ScratchFolder folder;
    const std::string first = folder.Write("first.fodt", FlatOdt({"Alpha harbour words."}));
    const std::string second = folder.Write("second.fodt", FlatOdt({"Bravo quay words."}));
    const std::string text = folder.Write("third.txt", "Charlie\r\nbuoy\r\n");
    pid_t converter = -1;
    pid_t office = -1;
    std::string profile;
    {
        LibreOfficeListener listener;
        EXPECT_EQ(listener.Convert({first}, folder.path(), ""), std::vector<std::string>{""});
        converter = listener.converter();
        office = OnlyChildOf(converter);
        ASSERT_GT(office, 0);
        profile = ProfileOf(office);
        ASSERT_TRUE(Exists(profile)) << profile;
        // A document that cannot be written (its folder is a file) fails with its cause; the
        // listener converts on.
        const std::vector<std::string> answers = listener.Convert({second}, folder.Write("plain", "x"), "");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_NE(answers[0].find("cannot write"), std::string::npos) << answers[0];
        EXPECT_EQ(listener.Convert({second, text}, folder.path(), "Text (encoded):UTF8,CRLF,,"),
                  (std::vector<std::string>{"", ""}));
        EXPECT_EQ(listener.converter(), converter);
        EXPECT_EQ(OnlyChildOf(converter), office) << "LibreOffice started again";
        EXPECT_NE(PdfText(folder.path() + "/first.pdf").find("Alpha harbour words."), std::string::npos);
        EXPECT_NE(PdfText(folder.path() + "/third.pdf").find("Charlie"), std::string::npos);
    }
    EXPECT_TRUE(Gone(converter));
    EXPECT_TRUE(GoneWithin(office, std::chrono::seconds(20)));
    EXPECT_FALSE(Exists(profile)) << profile;
}

TEST(LibreOfficeListener, NamesTheCauseWhenLibreOfficeCannotStart)
{
    base_testing::ScratchFolder folder;
    const std::string document = folder.Write("first.fodt", FlatOdt({"Alpha"}));
    const struct {
        std::string program;
        std::string cause;
    } cases[] = {
        {folder.path() + "/missing/soffice.bin", folder.path() + "/missing/soffice.bin is missing"},
        {"/bin/false", "LibreOffice exited with status 1 before it listened"},
    };
    for (const auto& c : cases) {
        LibreOfficeListener listener(c.program);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                listener.Convert({document}, folder.path(), "");
                ADD_FAILURE() << c.program << " converted";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
            }
        }
    }
}

// LibreOffice crashed, or hung past the bound (and killed for it): that document fails with
// the cause, the next one is converted by a LibreOffice started again.
TEST(LibreOfficeListener, StartsAgainAfterLibreOfficeCrashesOrHangs)
{
    base_testing::ScratchFolder folder;
    const std::string first = folder.Write("first.fodt", FlatOdt({"Alpha"}));
    const std::string second = folder.Write("second.fodt", FlatOdt({"Bravo quay"}));
    const struct {
        int signal;
        std::string cause;
    } cases[] = {
        {SIGKILL, "LibreOffice ended (status -9) while converting " + second},
        {SIGSTOP, "LibreOffice did not finish converting " + second + " within 10 s"},
    };
    for (const auto& c : cases) {
        LibreOfficeListener listener(std::string(), 10);  // room for a loaded machine
        ASSERT_EQ(listener.Convert({first}, folder.path(), ""), std::vector<std::string>{""});
        const pid_t office = OnlyChildOf(listener.converter());
        const std::string profile = ProfileOf(office);
        ASSERT_GT(office, 0);
        ::kill(office, c.signal);
        EXPECT_EQ(listener.Convert({second, first}, folder.path(), ""), (std::vector<std::string>{c.cause, ""}))
            << strsignal(c.signal);
        EXPECT_NE(OnlyChildOf(listener.converter()), office);
        EXPECT_FALSE(Exists(profile)) << profile;
        EXPECT_EQ(TemporaryFolderOf(office), "") << "left by the killed LibreOffice";
        EXPECT_NE(PdfText(folder.path() + "/first.pdf").find("Alpha"), std::string::npos);
    }
}

// The parent-death signal follows the thread that started the converter: that thread's end
// is not the program's.
TEST(LibreOfficeListener, ServesOnOnceTheThreadThatStartedItEnds)
{
    base_testing::ScratchFolder folder;
    const std::string first = folder.Write("first.fodt", FlatOdt({"Alpha"}));
    const std::string second = folder.Write("second.fodt", FlatOdt({"Bravo quay"}));
    LibreOfficeListener listener;
    std::vector<std::string> answers;
    std::thread([&] { answers = listener.Convert({first}, folder.path(), ""); }).join();
    EXPECT_EQ(answers, std::vector<std::string>{""});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the signal's delivery
    EXPECT_EQ(listener.Convert({second}, folder.path(), ""), std::vector<std::string>{""});
    EXPECT_NE(PdfText(folder.path() + "/second.pdf").find("Bravo quay"), std::string::npos);
}

// The owner killed outright (as a crashing test is): neither the converter nor LibreOffice
// outlives it.
TEST(LibreOfficeListener, NothingOutlivesAKilledOwner)
{
    base_testing::ScratchFolder folder;
    const std::string document = folder.Write("first.fodt", FlatOdt({"Alpha"}));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        ::close(report[0]);
        LibreOfficeListener listener;
        pid_t pids[2] = {-1, -1};
        if (listener.Convert({document}, folder.path(), "") == std::vector<std::string>{""}) {
            pids[0] = listener.converter();
            pids[1] = OnlyChildOf(pids[0]);
        }
        (void)!::write(report[1], pids, sizeof(pids));
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    pid_t pids[2] = {-1, -1};
    const bool reported = ::read(report[0], pids, sizeof(pids)) == static_cast<ssize_t>(sizeof(pids));
    ::close(report[0]);
    const std::string profile = pids[1] > 0 ? ProfileOf(pids[1]) : std::string();
    ::kill(owner, SIGKILL);
    int status = 0;
    ::waitpid(owner, &status, 0);
    ASSERT_TRUE(reported && pids[0] > 0 && pids[1] > 0) << "the owner did not convert";
    EXPECT_TRUE(GoneWithin(pids[0], std::chrono::seconds(20))) << "the converter outlived its owner";
    EXPECT_TRUE(GoneWithin(pids[1], std::chrono::seconds(20))) << "LibreOffice outlived its owner";
    EXPECT_FALSE(profile.empty() || Exists(profile)) << profile;
}

}  // namespace
}  // namespace wordproc_testing
