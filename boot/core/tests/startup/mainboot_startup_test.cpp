// mainboot from reset on the simulated board, one child process a boot.
#include "base/boot_shared.h"
#include "base/le_bytes.h"
#include "core/mainboot.h"
#include "core/testing/factory_flash.h"
#include "hw/boot_log_probe.h"
#include "hw/phone.h"
#include "hw/reg_access.h"
#include "hw/scene.h"
#include "hw/models/syscon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vorn::hw::Board;
using vorn::hw::Phone;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;
using vorn::hw::RunSetup;

// Records the processor's and the system controller's state at the end of the run.
void record_cpu_state(Board& board)
{
    board.add_end_hook([&board](RunResult& r) {
        auto put = [&r](const char* name, uint32_t v) {
            std::vector<uint8_t>& bytes = r.symbols[name];
            bytes.resize(4);
            le32_put(bytes.data(), v);
        };
        put("@cpsr", board.cpu().cpsr);
        put("@vbar", board.cpu().cp15[size_t(Cp15Reg::VBAR)]);
        put("@cpacr", board.cpu().cp15[size_t(Cp15Reg::CPACR)]);
        put("@fpexc", board.cpu().fpexc);
        put("@fpscr", board.cpu().fpscr);
        put("@ps_hold", board.get<vorn::hw::Syscon>().read(vorn::hw::Syscon::PS_HOLD_CONTROL, 4));
    });
}

// A phone switched on with its power key, unless the test says otherwise, on a NAND as
// the factory formatted it (a blank chip stops the boot loader at its first flash use).
RunSetup boot_setup(std::function<void(Board&, const std::function<void*(const char*)>&)> after_load = {},
                    vorn::hw::Scene scene = {})
{
    RunSetup setup;
    const std::string nand = vorn::factory_flash::fresh_copy(vorn::factory_flash::scratch_path("startup-nand"));
    setup.prepare = [scene, nand](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand);
        vorn::hw::apply_scene(board, scene);
        record_cpu_state(board);
    };
    setup.after_load = std::move(after_load);
    setup.probe_symbols = {vorn::hw::kBootLogBuffer, vorn::hw::kBootLogIndex, "boot_mode", "hwrev"};
    return setup;
}

// The 16-bit boot mode the run chose.
uint32_t mode_of(const RunResult& r)
{
    const auto& bytes = r.symbols.at("boot_mode");
    return bytes.size() < 2 ? 0 : le16_get(bytes.data());
}

TEST(MainbootStartup, ColdBootRunsTheStartUpStepsInOrder)
{
    Phone phone;
    const RunResult r = phone.boot(MAINBOOT_PATH, boot_setup());

    EXPECT_EQ(r.end, RunEnd::Halted) << r.detail;
    EXPECT_EQ(phone.always_on().inform[1], 1u) << "INFORM1 counts the boots";
    EXPECT_EQ(r.word("@ps_hold"), 0x5301u) << "power hold switched on";
    EXPECT_EQ(r.word("@vbar"), MAINBOOT_LOAD_ADDRESS);
    EXPECT_EQ(*r.word("@cpacr") & 0x00F00000u, 0x00F00000u);
    EXPECT_EQ(*r.word("@fpexc") & 0x40000000u, 0x40000000u);
    EXPECT_EQ(r.word("@fpscr"), 0x03000000u);
    EXPECT_EQ(*r.word("@cpsr") & 0x80u, 0u) << "interrupts unmasked";
    EXPECT_EQ(*r.word("@cpsr") & 0x1Fu, 0x13u) << "supervisor mode";

    const std::string log = vorn::hw::boot_log_of(r);
    EXPECT_EQ(log.rfind("\n\r[BOOT_V1.0  (", 0), 0u) << log;
    EXPECT_NE(log.find("SelectBootingMode: H/W...0x4.\n"), std::string::npos);
    EXPECT_NE(log.find("SelectBootingMode: Boot Mode = 1...\n"), std::string::npos);
    EXPECT_NE(log.find("[BOOT] ARMCLK: 800000 KHz"), std::string::npos);
    EXPECT_NE(log.find("LCD initialize Finished\r\n"), std::string::npos);
    EXPECT_NE(log.find("SpinForever...\r\n"), std::string::npos);

    EXPECT_EQ(phone.ram_read32(BOOT_SHARED_BASE), BOOT_SHARED_MAGIC);
    EXPECT_EQ(phone.ram_read32(BOOT_SHARED_POWER_ON_ADDR), BOOT_SHARED_ITEM_MAGIC);

    // Every service on the way to the operating system is built, the modem's boot included.
    EXPECT_TRUE(r.unbuilt.empty()) << r.unbuilt.front();
    EXPECT_NE(log.find("DRV_Modem_BootingStart retry count = 0."), std::string::npos) << log;
}

TEST(MainbootStartup, ZeroInitialisedDataIsClearedEvenWhenAResetLeftItDirty)
{
    Phone phone;
    const RunResult r = phone.boot(MAINBOOT_PATH, boot_setup([](Board&, const auto& symbol) {
                                       *static_cast<uint32_t*>(symbol("g_BootDebugBuffIndex")) = 9000;
                                       std::memset(symbol("g_BootDebugBuff"), 'Z', 16384);
                                   }));
    const std::string log = vorn::hw::boot_log_of(r);
    EXPECT_EQ(log.rfind("\n\r[BOOT_V1.0", 0), 0u) << "the log starts afresh";
    EXPECT_EQ(r.symbols.at("g_BootDebugBuff")[0], 0) << "the header area reads zero again";
}

TEST(MainbootStartup, WatchdogResetKeepsThePowerOnBlockAndTheInformRegisters)
{
    Phone phone;
    phone.boot(MAINBOOT_PATH, boot_setup());
    // The operating system leaves a request and its own words, then resets through the watchdog.
    phone.ram_write32(BOOT_SHARED_POWER_ON_ADDR + 0x10, DOWNLOAD_MAGIC);
    phone.ram_write32(DEBUG_LEVEL_ADDR, 0x11);
    phone.ram_write32(BUILD_INFO_ADDR, 0x22);
    phone.ram_write32(LCD_TYPE_ADDR, 0x3);
    const RunResult reset = phone.run({}, [](Board&) {
        reg_write32(WDT_CON_ADDR, WDT_RESET_VALUE);
        cpu_halt();
    });
    ASSERT_EQ(reset.end, RunEnd::WatchdogReset);

    vorn::hw::Scene straps_say_panel_1;
    straps_say_panel_1.panel_type = 1;
    const RunResult r = phone.boot(MAINBOOT_PATH, boot_setup({}, straps_say_panel_1));
    EXPECT_EQ(r.end, RunEnd::Halted);
    EXPECT_EQ(phone.always_on().inform[1], 2u);
    EXPECT_EQ(mode_of(r), BOOT_MODE_DNLOAD) << "the request was found";
    EXPECT_EQ(phone.ram_read32(BOOT_SHARED_POWER_ON_ADDR + 0x10), 0u) << "and consumed";
    EXPECT_EQ(phone.ram_read32(DEBUG_LEVEL_ADDR), 0x11u);
    EXPECT_EQ(phone.ram_read32(BUILD_INFO_ADDR), 0x22u);
    EXPECT_EQ(phone.ram_read32(LCD_TYPE_ADDR), 1u) << "the panel type is read from the straps at every boot";
}

// How each boot mode is reached on this board, and what it then does. (The interrupted
// download needs the NAND flags, which the boot-mode selection tests stand in for.)
TEST(MainbootStartup, EachBootModeTakesItsActionsInOrder)
{
    using vorn::hw::Scene;
    struct Request {
        uint32_t offset, value;  // a word of the power-on block
    };
    struct Case {
        boot_mode_type mode;
        Scene scene;
        std::vector<Request> requests;
        const char* screen;
        std::vector<std::string> actions;
        const char* marker;
        const char* last_words = "SpinForever...\r\n";  // the download and upload modes wait for their host instead
    };
    Scene charger_plugged;
    charger_plugged.cable = Scene::Cable::Charger;
    charger_plugged.reason = Scene::PowerOnReason::Charger;
    charger_plugged.power_key_held_ms = 0;
    Scene alarm;
    alarm.reason = Scene::PowerOnReason::RtcAlarm;
    alarm.power_key_held_ms = 0;
    Scene download_keys;
    download_keys.keys[4] = download_keys.keys[6] = true;
    Scene factory_jig;
    factory_jig.cable = Scene::Cable::FactoryJig;
    // With no operating-system image in flash the launch stops at its header.
    const char* no_image = "LaunchNucleus(): There is no ELF header\r\n";
    const std::vector<Case> cases = {
        {BOOT_MODE_NORMAL, {}, {}, "disp_Normal_Init", {}, "AST_POWERON\n", no_image},
        {BOOT_MODE_LPM, charger_plugged, {}, "disp_LPM_Init", {}, "AST_POWERON_LPM\n", no_image},
        {BOOT_MODE_ALARM, alarm, {}, "disp_Alarm_Init", {}, "AST_POWERON_ALARM\n", no_image},
        {BOOT_MODE_UPLOAD,
         {},
         {{0x08, RESET_DUMP_VALID_MAGIC_NUMBER}},
         "disp_Upload_Init",
         {},
         nullptr,
         "      Entering Upload Mode\t\t\t\t\n"},
        {BOOT_MODE_DNLOAD, download_keys, {}, "disp_Dload_Init", {}, nullptr, "AST_DOWNLOAD\n"},
        {BOOT_MODE_USER_DNLOAD,
         {},
         {{0x14, USER_DOWNLOAD_MAGIC}},
         "disp_Dload_User_Init",
         {},
         nullptr,
         "AST_DOWNLOAD\n"},
        {BOOT_MODE_FPM, factory_jig, {}, "disp_FPM_Init", {}, nullptr, no_image},
    };
    const std::vector<std::string> not_actions = {"OTGDEV_SetSoftDisconnect", "Flash_Unlock",    "OemCheckHomeDLFlag",
                                                  "OemDisableHomeDLFlag",     "Flash_Read_Data", "Flash_Init"};
    for (const Case& c : cases) {
        Phone phone;
        phone.ram_write32(BOOT_SHARED_BASE, BOOT_SHARED_MAGIC);
        phone.ram_write32(BOOT_SHARED_POWER_ON_ADDR, BOOT_SHARED_ITEM_MAGIC);
        for (const Request& r : c.requests)
            phone.ram_write32(BOOT_SHARED_BASE + r.offset, r.value);
        const RunResult r = phone.boot(MAINBOOT_PATH, boot_setup({}, c.scene));
        SCOPED_TRACE(testing::Message() << "boot mode " << c.mode);
        EXPECT_EQ(r.end, RunEnd::Halted) << r.detail;
        EXPECT_EQ(mode_of(r), uint32_t(c.mode));
        std::vector<std::string> actions;
        for (const std::string& service : r.unbuilt)
            if (std::find(not_actions.begin(), not_actions.end(), service) == not_actions.end())
                actions.push_back(service);
        EXPECT_EQ(actions, c.actions);
        const std::string log = vorn::hw::boot_log_of(r);
        const size_t display_started = log.find("LCD initialize Finished\r\n");
        EXPECT_NE(log.find(std::string(c.screen) + "\n", display_started), std::string::npos) << log;
        if (c.marker) {
            EXPECT_NE(log.find(std::string("\n\n") + c.marker + "\n\n"), std::string::npos);
        }
        EXPECT_NE(log.find(c.last_words), std::string::npos);
        const uint32_t alarm_word = phone.ram_read32(BOOT_SHARED_POWER_ON_ADDR + 0x24);
        EXPECT_EQ(alarm_word, c.mode == BOOT_MODE_ALARM ? ALARM_MAGIC_CODE : 0u);
        if (c.mode == BOOT_MODE_UPLOAD) {
            EXPECT_EQ(phone.ram_read32(BOOT_SHARED_POWER_ON_ADDR + 0x4C), 0x5201u)
                << "the power hold as found before start-up switched it on";
            EXPECT_EQ(phone.ram_read32(BOOT_SHARED_POWER_ON_ADDR + 0x50), 1u) << "INFORM1 copied";
        }
    }
}

}  // namespace
