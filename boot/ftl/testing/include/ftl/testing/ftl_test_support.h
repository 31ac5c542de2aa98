// What the flash-layer tests share: a NAND image in a scratch folder, and runs of the phone
// whose expectations, checked in the phone's process, count in the test.
#pragma once

#include "hw/phone.h"
#include "hw/models/plexnand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace vorn::ftl_test {

// A NAND image that exists for one test.
class ScratchImage {
public:
    explicit ScratchImage(unsigned dies = 1)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        dir_ = std::filesystem::path(::testing::TempDir()) / ("nand-" + name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "plexnand.img").string();
        hw::PlexnandImage create(path_, dies);
    }
    ~ScratchImage() { std::filesystem::remove_all(dir_); }
    const std::string& path() const { return path_; }
    // The image as it is on disk now; open it again after every run that may change it.
    hw::PlexnandImage open() const { return hw::PlexnandImage(path_); }

private:
    std::filesystem::path dir_;
    std::string path_;
};

// A run whose chip `attach` sets up before the program starts.
inline hw::RunSetup setup_with(const std::function<void(hw::Plexnand&)>& attach)
{
    hw::RunSetup setup;
    setup.prepare = [attach](hw::Board& board) { attach(board.get<hw::Plexnand>()); };
    return setup;
}

inline hw::RunSetup setup_for(const std::string& image)
{
    return setup_with([image](hw::Plexnand& chip) { chip.attach_image(image); });
}

// Runs `body` on a fresh board (fresh static data, chip locks as at power-on) set up by
// `setup`; a failed expectation inside the phone fails the test.
inline hw::RunResult run_checked(hw::Phone& phone, const hw::RunSetup& setup,
                                 const std::function<void(hw::Board&)>& body)
{
    hw::RunResult result = phone.run(setup, [&](hw::Board& board) {
        body(board);
        std::fflush(stdout);
        board.end_run(hw::RunEnd::Returned, ::testing::Test::HasFailure() ? "an expectation failed in the phone" : "");
    });
    EXPECT_EQ(result.end, hw::RunEnd::Returned) << result.detail;
    EXPECT_EQ(result.detail, "");
    return result;
}

// Runs `body` as above on a board whose chip holds `image`.
inline hw::RunResult run_checked(hw::Phone& phone, const std::string& image,
                                 const std::function<void(hw::Board&)>& body)
{
    return run_checked(phone, setup_for(image), body);
}

}  // namespace vorn::ftl_test
