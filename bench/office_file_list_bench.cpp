// The file manager opening folders of 500, 1,000, 2,000 and 8,000 files on a kwdhost device
// with the viewer's pack: the folder read, a row built for each entry and the list painted,
// best of three rounds per size. Alone: nothing else lists these rows. Goal: linear, a row
// at 8,000 costing at most twice a row at 500; it prints the goal line and exits 1 when
// missed. The device comes from the UI tests' fixture, which gtest runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "best_seconds.h"
#include "input_fixture.h"
#include "ui/dvFileManager.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvListView.h"

namespace {

bool g_goalMet = true;

class FileListBench : public input_fixture::InputTest {
protected:
    using InputTest::InputTest;
    void SetUp() override
    {
        InputTest::SetUp();
        host.Call([this] {
            files_ = new dvFileManager;
            ASSERT_EQ(files_->Create(nullptr), 1);
            files_->ShowWindow(1, 0);
            list_ = dynamic_cast<dvListView*>(files_->GetContent());
            ASSERT_NE(list_, nullptr);
        });
    }

    // A folder of `count` small files on the memory card, the navigator in it.
    void Enter(int count)
    {
        const std::string folder = "Rows" + std::to_string(count);
        const std::filesystem::path path = host.HostPath("/Storagecard/Media/" + folder);
        std::filesystem::create_directories(path);
        for (int i = 0; i < count; ++i) {
            std::ofstream(path / ("file" + std::to_string(100000 + i) + ".txt")) << i;
        }
        host.Call([&] {
            dvFileNavigator* navigator = dvFileNavigator::instance();
            navigator->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
            for (int up = 0; up < 4 && navigator->NavigateBack(0) != 0; ++up) {
            }
            ASSERT_EQ(navigator->NavigateToRelativeFolder(folder.c_str()), 1);
        });
    }

    // Seconds of the best round listing the folder the navigator is in.
    double List(unsigned long rows)
    {
        return bestSeconds(3, [&] {
            bool listed = false;
            host.Call([&] {
                dvFileNavigator::instance()->RefreshList();
                listed = list_->GetItemNum() == rows;
            });
            return listed;
        });
    }

    dvFileManager* files_ = nullptr;
    dvListView* list_ = nullptr;
};

TEST_F(FileListBench, FoldersOfManyFiles)
{
    const int sizes[] = {500, 1000, 2000, 8000};
    std::vector<double> perRow;
    std::printf("%8s %12s %14s\n", "files", "seconds", "us per row");
    for (int count : sizes) {
        Enter(count);
        const double seconds = List(static_cast<unsigned long>(count) + 1);  // and the way up
        ASSERT_GT(seconds, 0) << "a round did not list every row";
        perRow.push_back(seconds * 1e6 / count);
        std::printf("%8d %12.4f %14.2f\n", count, seconds, perRow.back());
    }
    const double ratio = perRow.back() / perRow.front();
    g_goalMet = ratio <= 2.0;
    std::printf("goal: a row at 8,000 files at most 2 times a row at 500: %.2f times (%s)\n", ratio,
                g_goalMet ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    return failed != 0 || !g_goalMet ? 1 : 0;
}
