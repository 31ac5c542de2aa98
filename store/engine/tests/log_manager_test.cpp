#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/gostra_log_manager.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"

namespace {

std::vector<std::filesystem::path> LogFiles(kwdhost::Host& host)
{
    std::vector<std::filesystem::path> files;
    std::string folder = host.HostPath("/Home/GostraLog");
    if (folder.empty() || !std::filesystem::exists(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Writes like a member function of the store, so the line names it.
struct CGostraCaller {
    void Say(CGostraLogManager& log, int n) { log.WriteLog(__PRETTY_FUNCTION__, 42, "[Test]n=%d %s", n, "x"); }
};

}  // namespace

TEST(StoreLogFile, NamesItselfByTheTimeAndWritesWholeLinesAtTheThreshold)
{
    kwdhost::Host host("", "gostra");
    CGostraLogManager log;
    host.Call([&] { log.StartLogManager(); });
    std::vector<std::filesystem::path> files = LogFiles(host);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "LogFile_20110301_090000.txt");  // the clock's start, UTC
    EXPECT_EQ(std::filesystem::file_size(files[0]), 0u);            // lines wait for the threshold

    // Two threads at once: every line of the file is one whole line of one of them.
    auto writer = [&] {
        CGostraCaller caller;
        for (int i = 0; i < 4000; ++i) {
            caller.Say(log, i);
        }
    };
    std::thread a(writer), b(writer);
    a.join();
    b.join();
    // 8,000 lines of about 70 characters: the buffer went out once, just before a line would
    // have made it reach 307,200; the rest waits for the end.
    std::uintmax_t written = std::filesystem::file_size(files[0]);
    EXPECT_LE(written, CGostraLogManager::kBufferThreshold);
    EXPECT_GT(written, CGostraLogManager::kBufferThreshold - 100);
    host.Call([&] { log.EndLogManager(); });

    std::vector<std::string> lines = Lines(files[0]);
    ASSERT_EQ(lines.size(), 8002u);
    EXPECT_EQ(lines.front(), "----- Start of Log File -----");
    EXPECT_EQ(lines.back(), "----- End of Log File -----");
    std::regex whole(R"(CGostraCaller::Say \(42\) > \[Test\]n=\d+ x)");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        ASSERT_TRUE(std::regex_match(lines[i], whole)) << i << ": " << lines[i];
    }
}

// A write or a flush of the buffer that fails once loses no line and writes none twice: the
// lines of a failed write wait for the next one, those of a written block go only once.
TEST(StoreLogFile, AFailedWriteOrFlushNeitherLosesNorRepeatsALine)
{
    for (long failing : {1L, 2L}) {  // the block's write, then its flush
        SCOPED_TRACE(failing == 1 ? "write fails" : "flush fails");
        kwdhost::Host host("", "gostra");
        CGostraLogManager log;
        host.Call([&] { log.StartLogManager(); });
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(failing);
        CGostraCaller caller;
        const int count = 12000;  // past the threshold twice
        for (int i = 0; i < count; ++i) {
            caller.Say(log, i);
        }
        host.Call([&] { log.EndLogManager(); });
        Kwd::Host::WriteFaults::Reset();
        std::vector<std::filesystem::path> files = LogFiles(host);
        ASSERT_EQ(files.size(), 1u);
        std::vector<std::string> lines = Lines(files[0]);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(count) + 2);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(lines[i + 1], "CGostraCaller::Say (42) > [Test]n=" + std::to_string(i) + " x");
        }
    }
}

TEST(StoreLogFile, TheCallersNameComesFromItsSignature)
{
    // clang-format off
    struct { const char* signature; const char* name; } cases[] = {
        {"void CGostraEventHandler::Subscribe(CGostraUserEventObserver*)", "CGostraEventHandler::Subscribe"},
        {"Kwd::result CGostraNetCache::CheckSpace()",                      "CGostraNetCache::CheckSpace"},
        {"CGostraNetCache::CGostraNetCache()",                            ""},  // no blank before "("
        {"no call at all",                                                 ""},
        {"void (anonymous namespace)::Caller::Say(int)",                   "Caller::Say"},
        {"void {anonymous}::Caller::Say(int)",                             "Caller::Say"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(CGostraLogManager::FunctionName(c.signature), c.name) << c.signature;
    }
}

#include "engine/gostra_profiler.h"

TEST(StoreProfiler, RecordsGoToTheProfileFileInOrderOnlyWhileStarted)
{
    kwdhost::Host host("", "gostra");
    host.Call([] {
        CGostraProfiler::EnterFunction("before");  // not started: dropped
        CGostraProfiler::StartProfiling();
        CGostraProfiler::EnterFunction("Load");
        CGostraProfiler::TimeStamp("NET", "sent");
        CGostraProfiler::EndFunction("Load");
        CGostraProfiler::TerminateProfiling();
        CGostraProfiler::TerminateProfiling();  // nothing more to write
    });
    std::vector<std::string> lines = Lines(host.HostPath("/Home/ProfileLog0.txt"));
    std::vector<std::string> expected = {"======== Start profiling ========", ">>[ENT_FUNC]Load", ">>[NET]sent",
                                         ">>[END_FUNC]Load", "======== Terminate profiling ========"};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        std::size_t at = line.find(">>");
        if (at != std::string::npos && at > 0) {
            EXPECT_TRUE(std::all_of(line.begin(), line.begin() + static_cast<long>(at), ::isdigit)) << line;
            line = line.substr(at);
        }
        EXPECT_EQ(line, expected[i]);
    }
}
