// vorn-dload writes a boot loader into the simulated phone over its USB port, and vorn-sim
// then switches the phone on: the boot ROM, preboot and nandboot start the copy the
// download wrote. The phone in download mode is the sanitizer build of mainboot, run
// here so that it can trust the test's version key as a build configured with that key
// does; the PC's end of the cable is vorn-sim's.
#include "boot_loader_download.h"
#include "sim_run.h"
#include "vorn_sim/usb_bridge.h"

#include "hw/models/plexnand.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using boot_loader_download::Bytes;
using boot_loader_download::Signer;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;

// The keys of the 3 x 3 matrix that ask for download mode at power-on.
constexpr size_t kDownloadKeys[] = {4, 6};

std::string dload_scratch(const std::string& name)
{
    return ::testing::TempDir() + "dload-boot-loader-" + name + "-" + std::to_string(getpid());
}

void write_bytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// The boot chain vorn-mkflash writes by default, as one boot loader to download.
Bytes chain_boot_loader()
{
    vorn::mkflash::BootChain chain;
    EXPECT_EQ(vorn::mkflash::read_boot_chain(VORN_CHAIN_PREBOOT, VORN_CHAIN_NANDBOOT, VORN_CHAIN_MAINBOOT, &chain), "");
    return boot_loader_download::image_of(chain);
}

struct Download {
    RunResult phone;
    vorn::tools::CommandOutcome tool;
};

// A shell command running beside the test as a process of its own, its output kept in a
// file. Not a thread: the phone's process is forked from this one, and a lock a thread held
// at that moment (the allocator's) would stay taken in the phone for ever.
class BackgroundCommand {
public:
    explicit BackgroundCommand(const std::string& command) : out_(dload_scratch("tool.out"))
    {
        const std::string line = command + " >" + out_ + " 2>&1";
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
    }
    vorn::tools::CommandOutcome wait()
    {
        int status = 0;
        const bool exited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
        std::ostringstream out;
        out << std::ifstream(out_).rdbuf();
        std::remove(out_.c_str());
        return {exited ? WEXITSTATUS(status) : -1, out.str(), {}};
    }

private:
    pid_t pid_ = -1;
    const std::string out_;
};

// The phone, its download keys held and its cable in a PC, on the chip at `nand`, while
// vorn-dload writes the boot loader with its certificate, locks and resets it.
Download download_with_vorn_dload(const std::string& nand)
{
    const std::string loader = dload_scratch("loader.bin"), cert = dload_scratch("cert.bin");
    write_bytes(loader, chain_boot_loader());
    Signer& signer = Signer::get();
    write_bytes(cert, signer.certificate);

    const int listen_fd = vorn::sim::listen_on_local_port(0);
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    EXPECT_EQ(getsockname(listen_fd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
    Download d;
    BackgroundCommand tool(std::string(VORN_DLOAD_PATH) + " --port " + std::to_string(ntohs(addr.sin_port)) +
                           " --wait 60 --timeout 60 --quiet --certificate 0=" + cert + " 0=" + loader);
    vorn::hw::RunSetup setup;
    setup.board.time_limit_ns = uint64_t(sim_run::kGenerousMs) * 1'000'000;
    setup.prepare = [&nand, listen_fd](vorn::hw::Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand);
        vorn::hw::Scene scene;
        for (size_t key : kDownloadKeys)
            scene.keys[key] = true;
        scene.cable = vorn::hw::Scene::Cable::Usb;
        vorn::hw::apply_scene(board, scene);
        static std::unique_ptr<vorn::sim::UsbBridge> bridge;
        bridge = std::make_unique<vorn::sim::UsbBridge>(board, listen_fd, vorn::hw::UsbSpeed::High);
    };
    setup.after_load = [&signer](vorn::hw::Board&, const std::function<void*(const char*)>& symbol) {
        *static_cast<tagSecRSAPublicKey*>(symbol("stDevelopmentPublicKey")) = signer.public_key();
    };
    vorn::hw::Phone phone;
    d.phone = phone.boot(MAINBOOT_PATH, setup);
    // A phone whose power was cut leaves the tool waiting on the port: closing it ends that.
    close(listen_fd);
    d.tool = tool.wait();
    std::remove(loader.c_str());
    std::remove(cert.c_str());
    return d;
}

// vorn-sim switching the phone on with the chip at `nand`: its boot log.
std::string power_on_with_vorn_sim(const std::string& nand)
{
    sim_run::SimRun run(
        [&nand](const std::string& copy) {
            vorn::hw::PlexnandImage::copy(nand, copy);
            return true;
        },
        {"--time-limit", "5"}, sim_run::SimRun::Start::PowerOn);
    EXPECT_TRUE(sim_run::exited_with(run.wait_for_end(), 0)) << run.messages();
    return run.boot_log();
}

class VornDloadBootLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copy 1 of age 1 in charge, copy 2 of age 0 the older, as the factory leaves them.
        ASSERT_EQ(vorn::tools::run_command(std::string(VORN_MKFLASH_PATH) + " --quiet " + nand_).exit_code, 0);
    }
    void TearDown() override
    {
        std::remove(nand_.c_str());
        std::remove((nand_ + ".plan").c_str());
    }
    const std::string nand_ = dload_scratch("nand.img");
};

TEST_F(VornDloadBootLoader, TheWrittenCopyBootsAfterTheLockFromTheOlderSlotWithTheNextAge)
{
    const Download d = download_with_vorn_dload(nand_);
    EXPECT_EQ(d.tool.exit_code, 0) << d.tool.out;
    EXPECT_NE(d.tool.out.find("phone reset"), std::string::npos) << d.tool.out;
    EXPECT_EQ(d.phone.end, RunEnd::WatchdogReset) << d.phone.detail;

    const std::string log = power_on_with_vorn_sim(nand_);
    for (const char* line : {"bl3_info_block 1 age = 1", "bl3_info_block 2 age = 2", "BL3_2 Loading",
                             "Bootloader Shadowing FINISHED", "Launch Image at 0x42080000"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

// The power goes while the new copy is being written, long before the lock: the tool loses
// the phone, and the phone switched on again boots the copy it had.
TEST_F(VornDloadBootLoader, APowerCutBeforeTheLockBootsTheOldCopy)
{
    {
        vorn::hw::PlexnandImage cells(nand_);
        cells.plan().cut = std::make_pair(cells.plan().ops + 200, vorn::hw::CutMode::Torn);
        cells.save_plan();
    }
    const Download d = download_with_vorn_dload(nand_);
    EXPECT_NE(d.tool.exit_code, 0) << d.tool.out;
    EXPECT_EQ(d.phone.end, RunEnd::PowerOff) << d.phone.detail;

    const std::string log = power_on_with_vorn_sim(nand_);
    for (const char* line :
         {"bl3_info_block 1 age = 1", "bl3_info_block 2 not found", "BL3_1 Loading", "Bootloader Shadowing FINISHED"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

}  // namespace
