// The modem's serial boot on the simulated board: mainboot boots a NAND holding the
// stand-in modem's containers, and the modem model reports what reached it.
#include "base/boot_shared.h"
#include "base/le_bytes.h"
#include "core/dloadarm.h"
#include "core/drv_modem_booting.h"
#include "hw/boot_log_probe.h"
#include "hw/models/plexnand.h"
#include "hw/models/plexnand_image.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "vorn_mkflash/flash_image.h"
#include "vorn_mkflash/modem_images.h"
#include "vorn_mkflash/testing/read_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using vorn::hw::Board;
using vorn::hw::Modem;
using vorn::hw::Phone;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;
using vorn::hw::RunSetup;
using vorn::mkflash::ModemImage;
using vorn::mkflash::TestModem;
using vorn::mkflash::testing::ScratchFile;

constexpr uint32_t kCpBootloaderOffset = offsetof(BOOT_SHARED_POWER_ON, wCPbootloader);
constexpr uint32_t kBlockBytes = 0x40000, kPageBytes = vorn::hw::PlexnandImage::kMainBytes;

const TestModem& test_modem()
{
    static const TestModem modem = vorn::mkflash::build_test_modem();
    return modem;
}

// A NAND as the factory leaves it with the modem's two containers.
struct ModemNand {
    ScratchFile file;
    ModemNand(const std::string& name, std::vector<uint8_t> boot, std::vector<uint8_t> main) : file(name)
    {
        vorn::mkflash::ImageContents contents;
        contents.modem_boot = std::move(boot);
        contents.modem_main = std::move(main);
        EXPECT_EQ(vorn::mkflash::build_flash_image(file.path, contents, {}), "");
    }
    explicit ModemNand(const std::string& name)
        : ModemNand(name, test_modem().boot_container(), test_modem().main_container())
    {}
    // Makes the page holding flash byte address `addr` unreadable.
    void break_page(uint32_t addr)
    {
        vorn::hw::PlexnandImage image(file.path);
        image.plan().flips[{addr / kBlockBytes, addr % kBlockBytes / kPageBytes, 0}] = 8;
        image.save_plan();
    }
};

struct ModemRun {
    RunResult result;
    std::string log;
    uint32_t cp_bootloader = 0;
    uint32_t tx_mailbox = 0;
    std::vector<uint8_t> ram(Phone& phone, uint32_t addr, size_t n)
    {
        const uint8_t* p = phone.ram().view(addr, uint32_t(n));
        return {p, p + n};
    }
    std::vector<std::pair<uint32_t, uint32_t>> writes() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        const auto& bytes = result.symbols.at("@modem.writes");
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
            out.emplace_back(le32_get(&bytes[at]), le32_get(&bytes[at + 4]));
        return out;
    }
    uint32_t gos() const { return *result.word("@modem.counts", 0); }
    uint32_t resets() const { return *result.word("@modem.counts", 4); }
    uint32_t mode() const { return *result.word("@modem.counts", 12); }
};

ModemRun boot(Phone& phone, const std::string& nand, Modem::Behaviour behaviour = Modem::Behaviour::Normal)
{
    RunSetup setup;
    setup.prepare = [nand, behaviour](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand);
        vorn::hw::Scene scene;
        scene.modem = behaviour;
        vorn::hw::apply_scene(board, scene);
    };
    setup.probe_symbols = {vorn::hw::kBootLogBuffer, vorn::hw::kBootLogIndex};
    ModemRun run;
    run.result = phone.boot(MAINBOOT_PATH, setup);
    run.log = vorn::hw::boot_log_of(run.result) + run.result.uart;
    run.cp_bootloader = le32_get(phone.ram().view(BOOT_SHARED_POWER_ON_ADDR + kCpBootloaderOffset, 4));
    run.tx_mailbox = le32_get(phone.ram().view(AP_TX_MAILBOX_ADDRESS, 4));
    return run;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The writes a DBL of `size` bytes takes: 512 bytes each from the DBL's address.
std::vector<std::pair<uint32_t, uint32_t>> writes_for(uint32_t size)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t at = 0; at < size; at += 512)
        out.emplace_back(DBL_START_ADDR + at, std::min<uint32_t>(512, size - at));
    return out;
}

TEST(ModemBoot, TheDblReachesTheModemAndTheImagesLieInTheSharedMemory)
{
    ModemNand nand("modem-normal");
    Phone phone;
    ModemRun run = boot(phone, nand.file.path);
    const TestModem& m = test_modem();

    EXPECT_EQ(run.result.end, RunEnd::Halted) << run.result.detail << "\n" << run.log;
    EXPECT_NE(std::count(m.dbl.bytes.begin(), m.dbl.bytes.end(), 0x7E), 0) << "the DBL carries flag bytes";
    EXPECT_EQ(run.result.symbols.at("@modem.dbl"), m.dbl.bytes);
    EXPECT_EQ(run.writes(), writes_for(uint32_t(m.dbl.bytes.size())));
    EXPECT_EQ(run.gos(), 1u);
    EXPECT_EQ(run.resets(), 1u);
    EXPECT_EQ(run.ram(phone, FSBL_SRC_ADDRESS, m.fsbl.bytes.size()), m.fsbl.bytes);
    EXPECT_EQ(run.ram(phone, OSBL_SRC_ADDRESS, m.osbl.bytes.size()), m.osbl.bytes);
    EXPECT_EQ(run.ram(phone, MODEMMAIN_SRC_ADDRESS, m.main.bytes.size()), m.main.bytes);
    EXPECT_EQ(run.mode(), 0x12ABCDEFu) << "the modem was told the mode under the semaphore";
    EXPECT_EQ(run.tx_mailbox, 0x12ABCDEFu);
    EXPECT_EQ(run.cp_bootloader, 2u);
    EXPECT_NE(run.log.find("[DLOAD] Download Completed !!!"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("DRV_Modem_BootingStart retry count = 0."), std::string::npos) << run.log;
    for (const std::string& service : run.result.unbuilt)
        EXPECT_EQ(service.find("Modem"), std::string::npos) << service;
}

// A DBL of nothing but flag bytes needs every byte escaped: the write packets still fit.
TEST(ModemBoot, ADblOfFlagBytesGoesInTwoWritesThenGo)
{
    const ModemImage dbl{"dbl", std::vector<uint8_t>(1024, 0x7E)};
    const TestModem& m = test_modem();
    ModemNand nand("modem-flags", vorn::mkflash::modem_container({dbl, m.fsbl, m.osbl}), m.main_container());
    Phone phone;
    ModemRun run = boot(phone, nand.file.path);
    EXPECT_EQ(run.result.symbols.at("@modem.dbl"), dbl.bytes) << run.log;
    EXPECT_EQ(run.writes(), writes_for(1024));
    EXPECT_EQ(run.gos(), 1u);
    EXPECT_EQ(run.cp_bootloader, 2u);
}

// Every misbehaving modem ends the boot's wait: the boot goes on without it after ten
// attempts, or the phone resets.
TEST(ModemBoot, AMisbehavingModemNeverHangsTheBoot)
{
    struct Case {
        const char* what;
        Modem::Behaviour behaviour;
        RunEnd end;
        const char* line;
    };
    const Case cases[] = {
        {"silent", Modem::Behaviour::Silent, RunEnd::Halted, "[DLOAD_T] DLOAD_ACK_STATE: Retry(2) failed"},
        {"bad FCS", Modem::Behaviour::BadFcs, RunEnd::Halted, "[DLOAD_T] DLOAD_ACK_STATE: Retry(2) failed"},
        {"silent after go", Modem::Behaviour::SilentAfterGo, RunEnd::Halted,
         "DRV_Modem_BootingStart retry count = 10."},
        {"refusing", Modem::Behaviour::Refusing, RunEnd::WatchdogReset, "UploadReset"},
        {"no init", Modem::Behaviour::NoInit, RunEnd::WatchdogReset, "UploadReset"},
        {"keeps the memory", Modem::Behaviour::KeepsMemory, RunEnd::WatchdogReset, "UploadReset"},
        {"acknowledges the parameter request", Modem::Behaviour::AcksParamRequests, RunEnd::Halted,
         "[DLOAD_T] DLOAD_PARA_STATE: Retry(2) failed"},
        {"answers writes with parameters", Modem::Behaviour::ParamsForWrites, RunEnd::Halted,
         "[DLOAD_T] DLOAD_WRITE_STATE: Retry(11)"},
        {"frames over the receive buffer", Modem::Behaviour::OversizeFrames, RunEnd::Halted,
         "[DLOAD_T] DLOAD_ACK_STATE: Retry(2) failed"},
        {"frames cut off mid-way", Modem::Behaviour::CutsFrames, RunEnd::Halted,
         "[DLOAD_T] DLOAD_ACK_STATE: Retry(2) failed"},
    };
    ModemNand nand("modem-scenes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone phone;
        ModemRun run = boot(phone, nand.file.path, c.behaviour);
        EXPECT_EQ(run.result.end, c.end) << run.result.detail << "\n" << run.log;
        EXPECT_NE(run.log.find(c.line), std::string::npos) << run.log;
        if (c.end == RunEnd::Halted) {
            EXPECT_EQ(run.resets(), MODEM_BOOT_ATTEMPTS);
            EXPECT_EQ(run.cp_bootloader, 3u) << "the boot went on without the modem";
            EXPECT_NE(run.log.find("DRV_Modem_BootingStart retry count = 10."), std::string::npos);
        }
    }
}

TEST(ModemBoot, ThreeFatalRefusalsResetThePhoneAtTheThirdAttempt)
{
    ModemNand nand("modem-refusing");
    Phone phone;
    ModemRun run = boot(phone, nand.file.path, Modem::Behaviour::Refusing);
    EXPECT_EQ(run.result.end, RunEnd::WatchdogReset) << run.log;
    EXPECT_EQ(run.resets(), 3u);
    EXPECT_EQ(count(run.log, "[DLOAD] SpinForever..."), 3u) << run.log;
    EXPECT_EQ(le32_get(phone.ram().view(BOOT_SHARED_POWER_ON_ADDR + offsetof(BOOT_SHARED_POWER_ON, wDownloadMode), 4)),
              NO_DOWNLOAD_MAGIC);
}

TEST(ModemBoot, BadFramesFromTheModemAreAnsweredWithTheInvalidFcsRefusal)
{
    ModemNand nand("modem-bad-fcs");
    Phone phone;
    ModemRun run = boot(phone, nand.file.path, Modem::Behaviour::BadFcs);
    const auto& refusals = run.result.symbols.at("@modem.refusals");
    ASSERT_FALSE(refusals.empty());
    EXPECT_TRUE(std::all_of(refusals.begin(), refusals.end(), [](uint8_t code) { return code == 1; }));
    EXPECT_TRUE(run.writes().empty()) << "no bad frame moved the handshake on";
}

// A frame longer than the receive buffer is not taken for the packet it was cut to, however
// good its FCS: the phone answers "invalid length" and never moves on.
TEST(ModemBoot, FramesOverTheReceiveBufferAreRefusedWithInvalidLength)
{
    ModemNand nand("modem-oversize");
    Phone phone;
    ModemRun run = boot(phone, nand.file.path, Modem::Behaviour::OversizeFrames);
    const auto& refusals = run.result.symbols.at("@modem.refusals");
    ASSERT_FALSE(refusals.empty()) << run.log;
    EXPECT_TRUE(std::all_of(refusals.begin(), refusals.end(), [](uint8_t code) { return code == 3; }));
    EXPECT_TRUE(run.writes().empty()) << "no cut frame moved the handshake on";
    EXPECT_EQ(run.cp_bootloader, 3u);
}

// Refused writes are resent a bounded number of times; the attempt after the failed one
// starts the handshake afresh and sends the whole DBL again.
TEST(ModemBoot, AnAttemptThatFailedInItsWritesIsFollowedByAWholeTransfer)
{
    ModemNand nand("modem-refused-writes");
    Phone phone;
    ModemRun run = boot(phone, nand.file.path, Modem::Behaviour::RefusesWritesOnce);
    const TestModem& m = test_modem();
    EXPECT_EQ(run.result.end, RunEnd::Halted) << run.result.detail << "\n" << run.log;
    EXPECT_EQ(count(run.log, "[DLOAD] DLOAD_WRITE_STATE: Retry("), DLOAD_WRITE_RETRY_MAX + 1);
    EXPECT_EQ(run.resets(), 2u);
    EXPECT_EQ(run.result.symbols.at("@modem.dbl"), m.dbl.bytes);
    EXPECT_EQ(run.writes(), writes_for(uint32_t(m.dbl.bytes.size()))) << "the second start took every write";
    EXPECT_EQ(run.cp_bootloader, 2u);
    EXPECT_NE(run.log.find("DRV_Modem_BootingStart retry count = 1."), std::string::npos) << run.log;
}

// Images that do not fit where they go are never copied: a DBL over the transfer buffer
// fails each attempt before anything is sent; an image the container lacks or one larger
// than its area of the shared memory resets the phone before the modem is told to run.
TEST(ModemBoot, ImagesThatDoNotFitAreRefused)
{
    const TestModem& m = test_modem();
    const ModemImage big_dbl{"dbl", std::vector<uint8_t>(DBL_MAX_SIZE + 1, 0x11)};
    const ModemImage big_fsbl{"fsbl", std::vector<uint8_t>(OSBL_SRC_ADDRESS - FSBL_SRC_ADDRESS + 1, 0x22)};
    const ModemImage big_main{"main", std::vector<uint8_t>(MODEMMAIN_END_ADDRESS - MODEMMAIN_SRC_ADDRESS + 4, 0x33)};
    {
        SCOPED_TRACE("a DBL over 32 KB");
        ModemNand nand("modem-big-dbl", vorn::mkflash::modem_container({big_dbl, m.fsbl, m.osbl}), m.main_container());
        Phone phone;
        ModemRun run = boot(phone, nand.file.path);
        EXPECT_EQ(run.result.end, RunEnd::Halted) << run.log;
        EXPECT_TRUE(run.writes().empty());
        EXPECT_EQ(run.cp_bootloader, 3u);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> boot, main;
        uint32_t untouched;  // a word past the area the bad image would have run over
    };
    const Case cases[] = {
        {"no OSBL in the container", vorn::mkflash::modem_container({m.dbl, m.fsbl}), m.main_container(), 0},
        {"an FSBL over its area", vorn::mkflash::modem_container({m.dbl, big_fsbl, m.osbl}), m.main_container(),
         OSBL_SRC_ADDRESS},
        {"a main image over its area", m.boot_container(), vorn::mkflash::modem_container({big_main}),
         MODEMMAIN_END_ADDRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModemNand nand("modem-refused", c.boot, c.main);
        Phone phone;
        ModemRun run = boot(phone, nand.file.path);
        EXPECT_EQ(run.result.end, RunEnd::WatchdogReset) << run.result.detail << "\n" << run.log;
        EXPECT_NE(run.log.find("could not be copied"), std::string::npos) << run.log;
        EXPECT_NE(run.tx_mailbox, AP_CODE_COPY_COMPLETE) << "the modem was never told to run";
        if (c.untouched) {
            EXPECT_EQ(le32_get(phone.ram().view(c.untouched, 4)), 0u);
        }
    }
}

// A failed flash read of any image stops its use: the DBL's fails every attempt before a
// byte is sent, a copied image's (or its container header's) resets the phone before the
// modem is told to run, the first as the last.
TEST(ModemBoot, AFailedReadOfAnyImageStopsItsUse)
{
    struct Case {
        const char* what;
        uint32_t page;  // the 4 KB page made unreadable
        const char* line;
    };
    const Case cases[] = {
        {"DBL", MODEM_BOOT_CONTAINER_ADDR + 0x1000, nullptr},
        {"FSBL", MODEM_BOOT_CONTAINER_ADDR + 0x5000, "the FSBL image could not be copied"},
        {"OSBL", MODEM_BOOT_CONTAINER_ADDR + 0x10000, "the OSBL image could not be copied"},
        {"main image", MODEM_MAIN_CONTAINER_ADDR + 0x10000, "the modem main image could not be copied"},
        {"main container header", MODEM_MAIN_CONTAINER_ADDR, "the modem main image could not be copied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModemNand nand("modem-unreadable");
        nand.break_page(c.page);
        Phone phone;
        ModemRun run = boot(phone, nand.file.path);
        EXPECT_NE(run.tx_mailbox, AP_CODE_COPY_COMPLETE) << "the modem was never told to run";
        if (!c.line) {
            EXPECT_EQ(run.result.end, RunEnd::Halted) << run.result.detail << "\n" << run.log;
            EXPECT_TRUE(run.writes().empty());
            EXPECT_EQ(run.resets(), MODEM_BOOT_ATTEMPTS);
            EXPECT_EQ(run.cp_bootloader, 3u);
            continue;
        }
        EXPECT_EQ(run.result.end, RunEnd::WatchdogReset) << run.result.detail << "\n" << run.log;
        EXPECT_NE(run.log.find(c.line), std::string::npos) << run.log;
    }
}

}  // namespace
