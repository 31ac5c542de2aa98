// The boot-mode decision, once per boot. Priority, highest first: a dump request (unless
// a plain hardware reset drops it), the factory keys or cable, the download keys, magic
// or jig, the user-download magic, an interrupted download, then the power-on rules.
#include "core/boot_mode_select.h"

#include "base/boot_mode.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/fsa9480.h"
#include "drivers/gpio_driver_port.h"
#include "core/OemNandInfo.h"
#include "core/mainboot.h"
#include "drivers/max8998.h"
#include "drivers/pwm_driver_delay.h"

namespace {

constexpr uint32_t kPowerKeyBit = 1u << 7;
constexpr uint32_t kRtcAlarmBit = 1u << 19;
constexpr uint32_t kPowerKeyChecks = 10;
constexpr uint32_t kPowerKeyCheckIntervalUs = 1000;
constexpr uint32_t kHardwareReset = 1;
constexpr uint8_t kSoftwareDownloadAdc = RID_FM_BOOT_ON_USB;

void charging_on(uint8_t dev_type)
{
    maxim_charging_control(dev_type == FSA9480_DEV_TY1_DED_CHG ? CHARGER_TA : CHARGER_USB, 1);
}

// A RAM dump asked for by the operating system; a plain hardware reset (no power-on
// reason, reset status 1) drops it.
bool dump_requested(BOOT_SHARED_POWER_ON* p)
{
    if (p->wMobileResetDump != RESET_DUMP_VALID_MAGIC_NUMBER)
        return false;
    HW_Get_Reset_status();
    if (p->wPowerOnStatus == 0 && p->wBootResetStatus == kHardwareReset)
        return false;
    boot_mode = BOOT_MODE_UPLOAD;
    p->wMobileResetDump = 0;
    p->wRsetCheck = 0;
    p->wDownloadMode = 0;
    p->wSilent_reset = 0;
    if (!FSA9480_Get_JIG_Status())
        maxim_charging_control(CHARGER_USB, 1);
    return true;
}

// The power key must stay held for about 10 ms unless the manual-reset line is high.
void confirm_power_key()
{
    for (uint32_t check = 0; check < kPowerKeyChecks; ++check) {
        if (maxim_pwr_key_status() == 0) {
            if (pmic_mr_reset == 1)
                return;
            EdbgOutputDebugString("endkey released..power down..\n");
            boot_hw_power_down();
        }
        if (check + 1 < kPowerKeyChecks)
            PWM_Drv_Delay(kPowerKeyCheckIntervalUs);
    }
}

// Why the phone is on, when no software reset says it was restarted on purpose.
void choose_by_power_on(BOOT_SHARED_POWER_ON* p, uint8_t dev_type)
{
    if (FSA9480_Get_JIG_Status()) {
        boot_mode = BOOT_MODE_NORMAL;
    } else if (dev_type == FSA9480_DEV_TY1_DED_CHG || dev_type == FSA9480_DEV_TY1_USB) {
        boot_mode = BOOT_MODE_LPM;
        p->wLPMStatus = 1;
        charging_on(dev_type);
    } else if (p->wPowerOnStatus & kPowerKeyBit) {
        boot_mode = BOOT_MODE_NORMAL;
        p->wLPMStatus = 0;
        BOOTFPMFlagClear();
        confirm_power_key();
    } else if (p->wPowerOnStatus & kRtcAlarmBit) {
        boot_mode = BOOT_MODE_ALARM;
    } else if (maxim_chg_status() != 0) {
        boot_mode = BOOT_MODE_LPM;
        p->wLPMStatus = 1;
        charging_on(dev_type);
    } else if (pmic_mr_reset == 1) {
        boot_mode = BOOT_MODE_NORMAL;
    } else if (maxim_jig_status() == 0) {
        EdbgOutputDebugString("Abnormal boot status=%x\n", p->wPowerOnStatus);
        boot_hw_power_down();
    } else {
        boot_mode = BOOT_MODE_NORMAL;
    }
}

void choose_factory(BOOT_SHARED_POWER_ON* p)
{
    if (BootFPMKeyCheck() || FSA9480_Get_FPM_Status()) {
        boot_mode = BOOT_MODE_FPM;
        p->wFPMStatus = 1;
    } else {
        p->wFPMStatus = 0;
    }
}

// The no-download magic suppresses the download rules once.
void choose_download(BOOT_SHARED_POWER_ON* p)
{
    if (p->wDownloadMode != NO_DOWNLOAD_MAGIC) {
        if (BootDownLoadKeyCheck() || p->wDownloadMode == DOWNLOAD_MAGIC || BootSWCheck())
            boot_mode = BOOT_MODE_DNLOAD;
        else if (p->wDownloadMode == USER_DOWNLOAD_MAGIC)
            boot_mode = BOOT_MODE_USER_DNLOAD;
    }
    p->wDownloadMode = 0;
}

void choose_interrupted_download()
{
    if ((boot_mode == BOOT_MODE_NORMAL || boot_mode == BOOT_MODE_LPM) && OemCheckHomeDLFlag(FLASH_HOME_DOWNLOAD) == 1)
        boot_mode = BOOT_MODE_USER_DNLOAD_FAIL;
}

}  // namespace

bool BootSWCheck() { return FSA9480_Get_ADC_Status() == kSoftwareDownloadAdc; }

void SelectBootingMode()
{
    BOOT_SHARED_POWER_ON* p = BootShared_GetPowerOnAddr();
    boot_mode = BOOT_MODE_NORMAL;
    BootShared_SavePowerOnStatus();
    p->wLPMStatus = 0;
    p->wFPMStatus = 0;
    p->wAlarmStatus = 0;
    p->wRotateStatus = 0;
    g_DloaDebug = p->wBootDebugLevel;

    p->wPowerOnStatus = max8998_poweron_reason();
    EdbgOutputDebugString("Poweron status - %x\n", p->wPowerOnStatus);

    const uint8_t dev_type = SetFSA9480();
    const uint8_t dev_type2 = FSA9480_Get_DEV_TYP2();
    g_bUartConnected = (dev_type2 == FSA9480_DEV_TY2_JIG_UART_ON || dev_type2 == FSA9480_DEV_TY2_JIG_UART_OFF) ? 1 : 0;

    GPIO_Set_Config(MP0_3_5, GPIO_CON_INPUT);
    pmic_mr_reset = GPIO_Get_Data(MP0_3_5);

    if (dump_requested(p))
        return;
    p->wMobileResetDump = 0;
    BootKeyCheck();
    BootKeyPressCheck();

    if (p->wRsetCheck == RESET_MAGIC_CODE)
        p->wRsetCheck = 0;
    else
        choose_by_power_on(p, dev_type);

    choose_factory(p);
    if (boot_mode != BOOT_MODE_FPM)
        choose_download(p);
    choose_interrupted_download();
    EdbgOutputDebugString("SelectBootingMode: Boot Mode = %x...\n", unsigned(boot_mode));
}
