// Flash images the builder made, booted by mainboot on the simulated phone and flashed by
// the download tool through the simulator's USB port.
#include "sim_run.h"

#include "hw/boot_log_probe.h"
#include "hw/models/plexnand.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "hw/screen_png.h"
#include "vorn_mkflash/flash_image.h"
#include "vorn_mkflash/resources.h"
#include "vorn_mkflash/testing/read_back.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorn::mkflash;
using namespace vorn::mkflash::testing;
using vorn::hw::Board;
using vorn::hw::RunEnd;

TEST(FlashImage, MainbootStartsItsFlashAndShowsTheBootPicture)
{
    ScratchFile file("boot");
    ASSERT_EQ(build_flash_image(file.path, {}, {}), "");
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    setup.prepare = [&](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(file.path);
        vorn::hw::apply_scene(board, {});  // switched on with its power key
        board.add_end_hook([](vorn::hw::RunResult& r) {
            const uint8_t* fb = vorn::hw::frame_buffer_in_run();
            r.symbols["@pixel"] = {fb[0], fb[1], 0, 0};
        });
    };
    setup.probe_symbols = {vorn::hw::kBootLogBuffer, vorn::hw::kBootLogIndex};
    const auto r = phone.boot(MAINBOOT_PATH, setup);
    const std::string log = vorn::hw::boot_log_of(r);
    EXPECT_EQ(r.end, RunEnd::Halted) << r.detail << "\n" << log;
    EXPECT_NE(log.find("SelectBootingMode: Boot Mode = 1...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("disp_Main_Dload_DisplayFirst\n"), std::string::npos) << log;
    EXPECT_EQ(r.word("@pixel").value_or(0), kBootPictureColor) << "the boot picture came from the resource area";
}

}  // namespace

// The factory's path end to end: the download tool flashes a modem image and a resource
// image into the simulated phone over its USB port, and the NAND image the phone leaves
// holds them byte for byte. (The operating system's image also needs a certificate signed
// by a key the build trusts; its download is tested on a fake flash with test keys.)
TEST(FlashImage, DownloadedImagesReachTheNandByteForByte)
{
    ScratchFile nand("download");
    ScratchFile modem_file("download-modem"), resource_file("download-resource");
    ASSERT_EQ(build_flash_image(nand.path, ImageContents{}, {}), "");
    const std::vector<uint8_t> modem = pattern(70001, 3), resource = pattern(300000, 4);
    for (const auto& [path, bytes] : {std::pair{&modem_file.path, &modem}, std::pair{&resource_file.path, &resource}}) {
        std::FILE* f = std::fopen(path->c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes->data(), 1, bytes->size(), f), bytes->size());
        std::fclose(f);
    }
    const std::string out = ::testing::TempDir() + "mkflash-download-out-" + std::to_string(getpid());
    const std::string port = std::to_string(sim_run::free_local_port());
    const std::string command =
        std::string(VORN_SIM_PATH) + " --mainboot " MAINBOOT_PATH " --nand " + nand.path +
        " --download --quiet --max-resets 0 --usb-port " + port + " --out " + out + " >/dev/null 2>&1 & sim=$!; " +
        VORN_DLOAD_PATH + " --port " + port + " --wait 60 --timeout 30 --quiet 0x00600000=" + modem_file.path +
        " 0x03600000=" + resource_file.path + "; status=$?; wait $sim; rm -rf " + out + "; exit $status";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(read_back(nand.path, {{"modem image", 0x00600000, modem}, {"resource image", 0x03600000, resource}}), "");
}
