#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/whole_file.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "testing/child_exit.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A write that fails at any step leaves no part file, and the former file or the new one
// whole (the new one perhaps still beside it, put in place by the next reader); one that
// passes the seam replaces the former file with the new text whole.
TEST(WholeFile, AFailedWriteAtAnyStepLeavesTheFormerFileWhole)
{
    kwdhost::Host host;
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const std::string path = host.HostPath("/Home/C/page.html");
    const std::string next(20000, 'n');
    bool reachedTheEnd = false;
    int failedRuns = 0;
    bool replaced = false;
    for (long step = 1; !reachedTheEnd && step < 100; ++step) {
        SCOPED_TRACE(step);
        std::ofstream(path) << "former page";
        Kwd::result r = Kwd::E_SUCCESS;
        host.Call([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            r = Vexel::WriteFileWhole(L"/Home/C/page.html", next);
            reachedTheEnd = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::FailAt(0);
        });
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        if (IsFailed(r)) {
            ++failedRuns;
            if (std::filesystem::exists(path)) {
                EXPECT_EQ(Read(path), "former page");
            }
            host.Call([&] { EXPECT_TRUE(Vexel::WholeFileExists(L"/Home/C/page.html")); });
            EXPECT_THAT(Read(path), ::testing::AnyOf("former page", next));
            EXPECT_FALSE(std::filesystem::exists(path + ".new"));
        } else {
            EXPECT_EQ(Read(path), next);
            replaced = true;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failedRuns, 0);
    EXPECT_TRUE(replaced);
}

// A power cut at any step of a replace, the first or a later one, leaves the former file
// or the new one whole, never none nor a mix, and the next reader finds it at its name; a
// replace after a cut still puts its own text there.
TEST(WholeFile, ACutAtAnyStepLeavesTheFormerFileOrTheNewWhole)
{
    kwdhost::Host host;
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const std::string path = host.HostPath("/Home/C/page.html");
    const std::string next(20000, 'n');
    for (const bool formerExists : {true, false}) {
        bool finished = false;
        for (long step = 1; !finished; ++step) {
            SCOPED_TRACE(testing::Message() << "former " << formerExists << ", cut at " << step);
            ASSERT_LT(step, 20);
            for (const char* left : {"", ".part", ".new"}) {
                std::filesystem::remove(path + left);
            }
            if (formerExists) {
                std::ofstream(path) << "former page";
            }
            int code = -1;
            host.Call([&] {
                const pid_t child = fork();
                if (child == 0) {
                    Kwd::Host::WriteFaults::Reset();
                    Kwd::Host::WriteFaults::CutAt(step);
                    _exit(IsFailed(Vexel::WriteFileWhole(L"/Home/C/page.html", next)) ? 1 : 0);
                }
                code = child_wait::ExitCode(child, "the page's write cut at step " + std::to_string(step)).value_or(-1);
            });
            ASSERT_GE(code, 0) << "the child did not exit";
            const bool cut = code == Kwd::Host::WriteFaults::kCutExitCode;
            ASSERT_TRUE(cut || code == 0) << code;
            finished = !cut;
            bool found = false;
            host.Call([&] { found = Vexel::WholeFileExists(L"/Home/C/page.html"); });
            if (!cut) {
                EXPECT_EQ(Read(path), next);
            } else if (formerExists) {
                ASSERT_TRUE(found);
                EXPECT_THAT(Read(path), ::testing::AnyOf("former page", next));
            } else if (found) {
                EXPECT_EQ(Read(path), next);
            }
            EXPECT_FALSE(std::filesystem::exists(path + ".new"));
            Kwd::result again = Kwd::E_SUCCESS;
            host.Call([&] { again = Vexel::WriteFileWhole(L"/Home/C/page.html", "third"); });
            EXPECT_EQ(again, Kwd::E_SUCCESS);
            EXPECT_EQ(Read(path), "third");
            EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        }
    }
}

// What a cut left beside a file is found, and removed with it.
TEST(WholeFile, ReadersSettleAnUnfinishedReplaceAndRemovalTakesItAway)
{
    kwdhost::Host host;
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const std::string path = host.HostPath("/Home/C/p.jpg");
    std::ofstream(path + ".new") << "new picture";
    bool found = false;
    host.Call([&] { found = Vexel::WholeFileExists(L"/Home/C/p.jpg"); });
    EXPECT_TRUE(found);
    EXPECT_EQ(Read(path), "new picture");
    std::ofstream(path + ".new") << "newer";
    host.Call([&] { Vexel::RemoveWholeFile(L"/Home/C/p.jpg"); });
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

}  // namespace
