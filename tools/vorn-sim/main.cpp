// vorn-sim: boots the simulated phone and reports how each run ended.
#include "base/boot_shared.h"
#include "hw/boot_log_probe.h"
#include "hw/models/boot_rom.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "hw/screen_png.h"
#include "options.h"
#include "hw/models/plexnand.h"
#include "hw/models/sd_host.h"
#include "stop_signals.h"
#include "vorn_sim/repeat_folder.h"
#include "vorn_sim/usb_bridge.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kMassStorageChannel = 0;  // the managed NAND: SD channel 0

// The two keys of the 3 x 3 matrix that, held at power-on, ask for the download mode.
constexpr size_t kDownloadKeys[] = {4, 6};
// Set by mainboot when a UART jig carries its log.
constexpr const char* kUartConnected = "g_bUartConnected";

using vorn::hw::RunEnd;
using vorn::hw::RunResult;

// After a reset the phone was not switched on again: nothing latched, no key held; what
// is plugged in and the board stay.
vorn::hw::Scene after_reset(vorn::hw::Scene scene)
{
    scene.reason = vorn::hw::Scene::PowerOnReason::None;
    scene.power_key_held_ms = 0;
    scene.keys = {};
    return scene;
}

// Sets the scene in the run and saves the screen as it is when the run ends.
std::function<void(vorn::hw::Board&)> prepare_run(const vorn::hw::Scene& scene, const std::string& screen_path)
{
    return [scene, screen_path](vorn::hw::Board& board) {
        vorn::hw::apply_scene(board, scene);
        board.add_end_hook([screen_path](RunResult&) {
            std::string error;
            if (!vorn::hw::save_screen_png(vorn::hw::frame_buffer_in_run(), screen_path, &error))
                std::fprintf(stderr, "vorn-sim: the screen was not saved: %s\n", error.c_str());
        });
    };
}

bool ended_as_a_phone_can(RunEnd end)
{
    return end == RunEnd::Halted || end == RunEnd::PowerOff || end == RunEnd::Jump || end == RunEnd::Returned;
}

void report(const RunResult& result, unsigned run, const std::string& log_path, const std::string& screen_path)
{
    std::fprintf(stderr, "\n--- run %u ended: %s (%s) after %.3f ms of simulated time\n", run,
                 std::string(to_string(result.end)).c_str(), result.detail.c_str(), result.sim_time_ns / 1e6);
    if (!result.unbuilt.empty()) {
        std::fprintf(stderr, "--- services passed that are not built yet:");
        for (const std::string& s : result.unbuilt)
            std::fprintf(stderr, " %s", s.c_str());
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "--- boot log saved to %s, the screen to %s\n", log_path.c_str(), screen_path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    auto options = vorn::sim::parse_options(argc, argv, exit_code);
    if (!options)
        return exit_code;
    if (!options->mainboot.empty() && access(options->mainboot.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "vorn-sim: cannot read the main boot loader '%s'\n", options->mainboot.c_str());
        return 2;
    }
    if (!options->nand.empty() && access(options->nand.c_str(), R_OK | W_OK) != 0) {
        std::fprintf(stderr, "vorn-sim: cannot use the NAND image '%s' (vorn-mkflash makes one)\n",
                     options->nand.c_str());
        return 2;
    }
    struct stat massStat {};
    if (!options->mass.empty() &&
        (access(options->mass.c_str(), R_OK | W_OK) != 0 || stat(options->mass.c_str(), &massStat) != 0 ||
         massStat.st_size <= 0 || massStat.st_size % 512 != 0)) {
        std::fprintf(stderr, "vorn-sim: cannot use the mass storage image '%s' (a file of whole 512-byte sectors)\n",
                     options->mass.c_str());
        return 2;
    }
    std::optional<std::vector<uint8_t>> fuse_key;
    if (!options->fuse_key.empty()) {
        std::string error;
        fuse_key = vorn::hw::BootRom::key_from_pem(options->fuse_key, &error);
        if (!fuse_key) {
            std::fprintf(stderr, "vorn-sim: --fuse-key: %s\n", error.c_str());
            return 2;
        }
    }
    mkdir(options->out_dir.c_str(), 0755);

    vorn::hw::Phone phone;
    const vorn::sim::StopSignalsEndTheRun stop_signals(phone);
    vorn::hw::RunSetup setup;
    setup.board.time_limit_ns = uint64_t(options->time_limit_s * 1e9);
    vorn::sim::RepeatFolder folder(stdout);
    setup.probe_symbols = {vorn::hw::kBootLogBuffer, vorn::hw::kBootLogIndex, kUartConnected};
    if (options->download) {
        options->scene.keys[kDownloadKeys[0]] = true;
        options->scene.keys[kDownloadKeys[1]] = true;
    }
    if (options->upload) {
        phone.ram_write32(BOOT_SHARED_BASE, BOOT_SHARED_MAGIC);
        phone.ram_write32(BOOT_SHARED_POWER_ON_ADDR, BOOT_SHARED_ITEM_MAGIC);
        phone.ram_write32(BOOT_SHARED_POWER_ON_ADDR + offsetof(BOOT_SHARED_POWER_ON, wMobileResetDump),
                          RESET_DUMP_VALID_MAGIC_NUMBER);
    }
    // The PC end of the cable, for the first run only: after a reset the phone boots on by
    // itself with the cable pulled out.
    std::function<void(vorn::hw::Board&)> usb_host;
    if (options->usb_port > 0) {
        const int listen_fd = vorn::sim::listen_on_local_port(uint16_t(options->usb_port));
        if (listen_fd < 0)
            return 2;
        if (!options->time_limit_set)
            setup.board.time_limit_ns = ~0ull;  // the phone waits for the tool as long as it takes
        if (options->scene.cable == vorn::hw::Scene::Cable::None && !options->scene.cable_adc)
            options->scene.cable = vorn::hw::Scene::Cable::Usb;
        const auto speed = options->usb_full_speed ? vorn::hw::UsbSpeed::Full : vorn::hw::UsbSpeed::High;
        usb_host = [listen_fd, speed](vorn::hw::Board& board) {
            static std::unique_ptr<vorn::sim::UsbBridge> bridge;
            bridge = std::make_unique<vorn::sim::UsbBridge>(board, listen_fd, speed);
        };
        std::fprintf(stderr, "--- USB cable plugged into a PC serving the phone's port on 127.0.0.1:%d\n",
                     options->usb_port);
    }

    for (unsigned run = 1;; ++run) {
        std::fprintf(stderr, options->mainboot.empty() ? "--- run %u: power-on\n" : "--- run %u: mainboot from reset\n",
                     run);
        const std::string suffix = run > 1 ? "-" + std::to_string(run) : "";
        const std::string screen_path = options->out_dir + "/screen" + suffix + ".png";
        auto scene = prepare_run(run == 1 ? options->scene : after_reset(options->scene), screen_path);
        std::optional<vorn::sim::FoldedEcho> folded_echo;
        if (options->fold_repeats && !options->quiet)
            folded_echo.emplace(folder);
        setup.board.uart_echo_fd = options->quiet ? -1 : folded_echo ? folded_echo->write_fd() : STDOUT_FILENO;
        setup.prepare = [scene, usb_host, nand = options->nand, mass = options->mass, massBytes = massStat.st_size,
                         fuse_key, empty_context = options->empty_rom_context,
                         revision = options->chip_revision](vorn::hw::Board& board) {
            if (!nand.empty())
                board.get<vorn::hw::Plexnand>().attach_image(nand);
            if (!mass.empty())
                vorn::hw::SdHost::of(board, kMassStorageChannel)
                    .insert_card(std::make_unique<vorn::hw::SdCard>(board.clock(), vorn::hw::SdCard::Kind::Emmc, mass,
                                                                    uint64_t(massBytes)));
            auto& rom = board.get<vorn::hw::BootRom>();
            rom.revision = revision;
            if (fuse_key) {
                board.get<vorn::hw::FuseBlock>().set_secure_key(vorn::hw::BootRom::fuse_words_for(*fuse_key));
                if (!empty_context)
                    rom.stage_key = *fuse_key;
            }
            scene(board);
            if (usb_host)
                usb_host(board);
        };
        const RunResult result =
            options->mainboot.empty() ? phone.power_on(setup) : phone.boot(options->mainboot, setup);
        usb_host = nullptr;
        if (folded_echo)
            folded_echo->finish();
        setup.board.time_limit_ns = uint64_t(options->time_limit_s * 1e9);
        // The early stages always speak on the UART; mainboot only with a jig attached, and
        // otherwise keeps its log in RAM.
        const auto jig = result.symbols.find(kUartConnected);
        const bool log_on_uart = jig != result.symbols.end() && !jig->second.empty() && jig->second[0] != 0;
        const std::string log = log_on_uart ? "" : vorn::hw::boot_log_of(result);
        if (!log.empty()) {
            folder.flush();
            std::fprintf(stderr, "--- no UART jig attached; the boot log in the phone's RAM:\n");
            if (options->fold_repeats)
                folder.feed(log);
            else
                std::fwrite(log.data(), 1, log.size(), stdout);
        }
        folder.flush();
        const std::string log_path = options->out_dir + "/boot" + suffix + ".log";
        std::ofstream(log_path, std::ios::binary) << result.uart << log;
        std::fflush(stdout);
        report(result, run, log_path, screen_path);
        if (result.end == RunEnd::WatchdogReset && run <= options->max_resets)
            continue;
        return ended_as_a_phone_can(result.end) ? 0 : 1;
    }
}
