// Boot-mode selection in-process, with the NAND flags stood in for.
#include "core/boot_mode_select.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/fsa9480.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/i2c_gpio_line.h"
#include "core/mainboot.h"
#include "core/OemNandInfo.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/models/max8998.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"
#include "hw/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t g_nand_flags;

}  // namespace

// The flash layers' NAND flags, as this test sets them.
uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag) { return (g_nand_flags & uNandFlag) ? 1 : 0; }
uint32_t OemDisableHomeDLFlag(uint32_t uNandFlag)
{
    g_nand_flags &= ~uNandFlag;
    return 1;
}

namespace {

using vorn::hw::Scene;

constexpr uint32_t kPoweredOff = 0;

Scene switched_on_by(Scene::PowerOnReason reason, uint32_t key_ms = 0)
{
    Scene s;
    s.reason = reason;
    s.power_key_held_ms = key_ms;
    return s;
}
Scene power_key() { return switched_on_by(Scene::PowerOnReason::PowerKey, 1500); }
Scene plugged(Scene s, Scene::Cable cable)
{
    s.cable = cable;
    return s;
}
Scene jig(Scene s, uint8_t adc)
{
    s.cable_adc = adc;
    return s;
}
Scene keys(Scene s, std::initializer_list<unsigned> held)
{
    for (unsigned k : held)
        s.keys[k] = true;
    return s;
}
Scene manual_reset(Scene s)
{
    s.manual_reset = true;
    return s;
}

// The request words the operating system or an earlier download left.
struct Requests {
    uint32_t dump = 0, rset = 0, download = 0;
};

// What the power-on block holds after the decision.
struct Block {
    uint32_t dump, rset, download, lpm, fpm;
};

struct BootModeCase {
    const char* why;
    Scene scene;
    Requests requests;
    uint32_t nand_flags;
    bool watchdog_reset;
    uint32_t mode;  // kPoweredOff: the phone switched itself off
    Block after;
    uint32_t nand_flags_after;
};

class BootModeSelection : public ::testing::Test {
protected:
    // Runs the selection on a board set as the case says; the boot mode, or kPoweredOff.
    uint32_t select(const BootModeCase& c, vorn::hw::LocalBoard& board)
    {
        I2C_GPIO_Drv_Line_Init();
        std::memset(pressed_button, 0, sizeof pressed_button);
        fsa9480_device1 = fsa9480_device2 = fsa9480_adc = 0;
        g_bUartConnected = 0;
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        g_nand_flags = c.nand_flags;
        if (c.watchdog_reset)
            board.always_on().reset_status = vorn::hw::AlwaysOn::kResetWatchdog;
        vorn::hw::apply_scene(*board, c.scene);
        SysCon_Drv_PSHOLD_Control(1);  // as start-up leaves it
        BootShared_BootInit();
        BOOT_SHARED_POWER_ON* p = BootShared_GetPowerOnAddr();
        p->wMobileResetDump = c.requests.dump;
        p->wRsetCheck = c.requests.rset;
        p->wDownloadMode = c.requests.download;
        p->wSilent_reset = BOOT_MAGIC_NUMBER;
        hwrev = c.scene.hw_revision;

        const auto ended = vorn::hw::run_end_of([] { SelectBootingMode(); });
        if (ended) {
            EXPECT_EQ(ended->end, vorn::hw::RunEnd::PowerOff) << ended->detail;
            return kPoweredOff;
        }
        return boot_mode;
    }

    static std::string log()
    {
        const char* start = reinterpret_cast<const char*>(g_BootDebugBuff) + BOOT_DEBUG_BUFF_START;
        return std::string(start, g_BootDebugBuffIndex - BOOT_DEBUG_BUFF_START);
    }
};

constexpr uint32_t DUMP = RESET_DUMP_VALID_MAGIC_NUMBER, RSET = RESET_MAGIC_CODE;
constexpr uint32_t HOME = FLASH_HOME_DOWNLOAD, FPM = FLASH_FPM_FLAG;
using R = Scene::PowerOnReason;
using C = Scene::Cable;

// One row a rule, in the order of the priority the rules make. Block: dump, reset,
// download, charging, factory.
// clang-format off
const BootModeCase kCases[] = {
    {"power key", power_key(), {}, 0, false, BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"power key released at once, manual reset low", switched_on_by(R::PowerKey, 0), {}, 0, false, kPoweredOff,
     {0, 0, 0, 0, 0}, 0},
    {"power key released at once, manual reset high", manual_reset(switched_on_by(R::PowerKey, 0)), {}, 0, false,
     BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"wall charger", plugged(switched_on_by(R::Charger), C::Charger), {}, 0, false, BOOT_MODE_LPM, {0, 0, 0, 1, 0}, 0},
    {"USB cable", plugged(switched_on_by(R::Charger), C::Usb), {}, 0, false, BOOT_MODE_LPM, {0, 0, 0, 1, 0}, 0},
    {"charger wins over the power key", plugged(power_key(), C::Charger), {}, 0, false, BOOT_MODE_LPM,
     {0, 0, 0, 1, 0}, 0},
    {"RTC alarm", switched_on_by(R::RtcAlarm), {}, 0, false, BOOT_MODE_ALARM, {0, 0, 0, 0, 0}, 0},
    {"no reason, manual reset high", manual_reset(switched_on_by(R::None)), {}, 0, false, BOOT_MODE_NORMAL,
     {0, 0, 0, 0, 0}, 0},
    {"no reason at all", switched_on_by(R::None), {}, 0, false, kPoweredOff, {0, 0, 0, 0, 0}, 0},
    {"UART jig", jig(switched_on_by(R::None), 28), {}, 0, false, BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"factory jig", plugged(switched_on_by(R::None), C::FactoryJig), {}, 0, false, BOOT_MODE_FPM, {0, 0, 0, 0, 1}, 0},
    {"factory keys 4 and 7", keys(power_key(), {4, 7}), {}, 0, false, BOOT_MODE_FPM, {0, 0, 0, 0, 1}, 0},
    {"keys 4, 7 and 6: the download keys, not the factory keys", keys(power_key(), {4, 6, 7}), {}, 0, false,
     BOOT_MODE_DNLOAD, {0, 0, 0, 0, 0}, 0},
    {"download keys 4 and 8", keys(power_key(), {4, 8}), {}, 0, false, BOOT_MODE_DNLOAD, {0, 0, 0, 0, 0}, 0},
    {"download magic", power_key(), {0, 0, DOWNLOAD_MAGIC}, 0, false, BOOT_MODE_DNLOAD, {0, 0, 0, 0, 0}, 0},
    {"user-download magic", power_key(), {0, 0, USER_DOWNLOAD_MAGIC}, 0, false, BOOT_MODE_USER_DNLOAD,
     {0, 0, 0, 0, 0}, 0},
    {"no-download magic holds the download keys back once", keys(power_key(), {4, 6}), {0, 0, NO_DOWNLOAD_MAGIC}, 0,
     false, BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"download jig", jig(switched_on_by(R::None), 25), {}, 0, false, BOOT_MODE_DNLOAD, {0, 0, 0, 0, 0}, 0},
    {"a factory boot leaves the download word", plugged(switched_on_by(R::None), C::FactoryJig),
     {0, 0, DOWNLOAD_MAGIC}, 0, false, BOOT_MODE_FPM, {0, 0, DOWNLOAD_MAGIC, 0, 1}, 0},
    {"dump request", power_key(), {DUMP, RSET, DOWNLOAD_MAGIC}, 0, false, BOOT_MODE_UPLOAD, {0, 0, 0, 0, 0}, 0},
    {"dump request after a watchdog reset", manual_reset(switched_on_by(R::None)), {DUMP}, 0, true, BOOT_MODE_UPLOAD,
     {0, 0, 0, 0, 0}, 0},
    {"dump request dropped by a plain hardware reset", manual_reset(switched_on_by(R::None)), {DUMP}, 0, false,
     BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"software reset with a USB cable boots normally", plugged(switched_on_by(R::None), C::Usb), {0, RSET}, 0,
     false, BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"software reset still honours the download rules", switched_on_by(R::None), {0, RSET, DOWNLOAD_MAGIC}, 0,
     false, BOOT_MODE_DNLOAD, {0, 0, 0, 0, 0}, 0},
    {"interrupted download", power_key(), {}, HOME, false, BOOT_MODE_USER_DNLOAD_FAIL, {0, 0, 0, 0, 0}, HOME},
    {"interrupted download while charging", plugged(switched_on_by(R::Charger), C::Charger), {}, HOME, false,
     BOOT_MODE_USER_DNLOAD_FAIL, {0, 0, 0, 1, 0}, HOME},
    {"an alarm is not an interrupted download", switched_on_by(R::RtcAlarm), {}, HOME, false, BOOT_MODE_ALARM,
     {0, 0, 0, 0, 0}, HOME},
    {"factory flag repeats the factory boot", manual_reset(switched_on_by(R::None)), {}, FPM, false, BOOT_MODE_FPM,
     {0, 0, 0, 0, 1}, FPM},
    {"keys 1 or 2 clear the factory flag", keys(manual_reset(switched_on_by(R::None)), {2}), {}, FPM, false,
     BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
    {"a power-key boot clears the factory flag", power_key(), {}, FPM, false, BOOT_MODE_NORMAL, {0, 0, 0, 0, 0}, 0},
};
// clang-format on

TEST_F(BootModeSelection, EachRuleInItsPlace)
{
    for (const BootModeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        vorn::hw::LocalBoard board;
        EXPECT_EQ(select(c, board), c.mode) << log();
        const BOOT_SHARED_POWER_ON& p = *BootShared_GetPowerOnAddr();
        if (c.mode == kPoweredOff)
            continue;
        EXPECT_EQ(p.wMobileResetDump, c.after.dump);
        EXPECT_EQ(p.wRsetCheck, c.after.rset);
        EXPECT_EQ(p.wDownloadMode, c.after.download);
        EXPECT_EQ(p.wLPMStatus, c.after.lpm);
        EXPECT_EQ(p.wFPMStatus, c.after.fpm);
        EXPECT_EQ(p.wAlarmStatus, 0u) << "set by the start-up, after the screen";
        EXPECT_EQ(g_nand_flags, c.nand_flags_after);
    }
}

TEST_F(BootModeSelection, PowerOnStatusAndUartJigAreRecorded)
{
    vorn::hw::LocalBoard board;
    BootModeCase c{"UART jig with the power key", jig(power_key(), 28), {}, 0, false, BOOT_MODE_NORMAL, {}, 0};
    EXPECT_EQ(select(c, board), BOOT_MODE_NORMAL);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wPowerOnStatus, 0x80u);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wPowerOnStatusIsValid, 1u);
    EXPECT_EQ(g_bUartConnected, 1);
    EXPECT_NE(log().find("Poweron status - 80\n"), std::string::npos);
    EXPECT_NE(log().find("SelectBootingMode: Boot Mode = 1...\n"), std::string::npos);
}

TEST_F(BootModeSelection, ChargingStartsFromTheSourceFound)
{
    struct Row {
        Scene::Cable cable;
        uint8_t current;  // ICH
    };
    for (const Row& row : {Row{C::Charger, 5}, Row{C::Usb, 2}}) {
        vorn::hw::LocalBoard board;
        BootModeCase c{"charging", plugged(switched_on_by(R::Charger), row.cable), {}, 0, false, BOOT_MODE_LPM, {}, 0};
        ASSERT_EQ(select(c, board), BOOT_MODE_LPM);
        const auto& pmic = board->part<vorn::hw::Max8998>();
        EXPECT_EQ(pmic.pm_reg(0x0C) & 7, row.current);
        EXPECT_EQ(pmic.pm_reg(0x0D) & 1, 0) << "charger on";
    }
}

TEST_F(BootModeSelection, ADumpRequestTakenStopsAtOnce)
{
    vorn::hw::LocalBoard board;
    BootModeCase c{"dump", keys(power_key(), {4, 6}), {DUMP}, 0, false, BOOT_MODE_UPLOAD, {}, 0};
    EXPECT_EQ(select(c, board), BOOT_MODE_UPLOAD);
    const BOOT_SHARED_POWER_ON& p = *BootShared_GetPowerOnAddr();
    EXPECT_EQ(p.wSilent_reset, 0u);
    EXPECT_EQ(p.wBootResetStatus, vorn::hw::AlwaysOn::kResetPowerOn) << "the reset registers copied";
    EXPECT_EQ(p.wKeyPress, 0u) << "no key scan";
    EXPECT_EQ(log().find("SelectBootingMode: Boot Mode"), std::string::npos) << "no final print";
    EXPECT_EQ(board->part<vorn::hw::Max8998>().pm_reg(0x0C) & 7, 2) << "USB charging on without a jig";
}

TEST_F(BootModeSelection, TheNoDownloadMagicWorksOnce)
{
    const BootModeCase c{"download keys", keys(power_key(), {4, 6}), {0, 0, NO_DOWNLOAD_MAGIC}, 0, false, 0, {}, 0};
    {
        vorn::hw::LocalBoard board;
        EXPECT_EQ(select(c, board), BOOT_MODE_NORMAL);
    }
    vorn::hw::LocalBoard next_boot;
    BootModeCase again = c;
    again.requests = {};
    EXPECT_EQ(select(again, next_boot), BOOT_MODE_DNLOAD);
}

TEST_F(BootModeSelection, KeysHeldAreRecorded)
{
    vorn::hw::LocalBoard board;
    BootModeCase c{"keys", keys(power_key(), {0, 2}), {}, 0, false, BOOT_MODE_NORMAL, {}, 0};
    select(c, board);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wKeyPress, 1u);
    EXPECT_EQ(std::vector<uint8_t>(pressed_button, pressed_button + KEY_COUNT),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(BootDebugKeyCheck());
    EXPECT_FALSE(BootDownLoadKeyCheck());
}

}  // namespace
