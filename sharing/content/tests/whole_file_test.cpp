#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/whole_file.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A write that fails at any step leaves the former file as it was (or, failing between
// dropping it and naming the new one, no file) and no part file; one that passes the seam
// replaces the former file with the new text whole.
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
        } else {
            EXPECT_EQ(Read(path), next);
            replaced = true;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failedRuns, 0);
    EXPECT_TRUE(replaced);
}

}  // namespace
