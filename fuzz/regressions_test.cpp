// Every saved input of every harness, replayed in the normal build: the seeds, so that a
// harness that stopped working shows, and the inputs a campaign found faults with, so that
// a fault once mended stays mended. The sanitizers of the test build judge each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <ostream>
#include <vector>

#include "harness.h"

// Names the harness in the test's listing.
void PrintTo(const FuzzTarget& t, std::ostream* os) { *os << t.name; }

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const std::string& target)
{
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        fs::path dir = fs::path(VORN_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegressions : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzRegressions, EverySavedInputRunsClean)
{
    const FuzzTarget& t = GetParam();
    std::vector<fs::path> inputs = InputsOf(t.name);
    EXPECT_FALSE(inputs.empty()) << "no seeds for " << t.name;
    for (const fs::path& p : inputs) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(t.entry(bytes.data(), bytes.size()), 0);
    }
}

// A harness leaves nothing in the folder it runs from: a campaign runs where its user stands,
// and parallel runs there would share what one left.
TEST(FuzzHarnesses, WriteNothingWhereTheyRun)
{
    const fs::path before = fs::current_path();
    std::string made = (fs::temp_directory_path() / "fuzz-where-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    fs::current_path(made);
    // The seed pages, each copy written back with its pictures.
    int result = 0;
    for (const fs::directory_entry& seed : fs::directory_iterator(fs::path(VORN_FUZZ_DIR) / "corpus" / "html_page")) {
        std::ifstream in(seed.path(), std::ios::binary);
        const std::vector<uint8_t> page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        result |= FuzzHtmlPage(page.data(), page.size());
    }
    fs::current_path(before);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fs::is_empty(made)) << fs::directory_iterator(made)->path();
    fs::remove_all(made);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& p) { return std::string(p.param.name); });

}  // namespace
