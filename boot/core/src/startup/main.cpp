// BootMain: the fixed order of start-up steps, then the action of the chosen boot mode.
#include "core/boot_mode_select.h"
#include "core/bplib_bootrom.h"
#include "drivers/boot_screens.h"
#include "base/boot_shared.h"
#include "drivers/chipid_driver.h"
#include "base/debug.h"
#include "core/dloadloader.h"
#include "core/drv_modem_booting.h"
#include "core/dloadusb.h"
#include "drivers/fsa9480.h"
#include "drivers/gpio_driver_eint.h"
#include "core/mainboot.h"
#include "core/upload.h"
#include "drivers/max8998.h"
#include "base/intr.h"
#include "base/scatter.h"
#include "base/spin.h"
#include "core/usbs.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

uint8_t hwrev;
uint32_t pmic_mr_reset;

// The link's description of the zero-initialised region: the linker's own bounds of this
// program's .bss, bound inside the program.
extern "C" char __bss_start[] __attribute__((visibility("hidden")));
extern "C" char _end[] __attribute__((visibility("hidden")));

namespace {

void print_marker(const char* line)
{
    EdbgOutputDebugStringA(0, "\n\n");
    EdbgOutputDebugStringA(0, "%s", line);
    EdbgOutputDebugStringA(0, "\n\n");
}

void boot_operating_system(const char* marker)
{
    DRV_Modem_BootingStart();
    if (marker)
        print_marker(marker);
    LaunchNucleus();
}

void act_on_boot_mode(uint32_t psHoldAtPowerOn)
{
    switch (boot_mode) {
        case BOOT_MODE_NORMAL:
            Fota_check();
            GPIO_Drv_UnsetExtInterrupt(EINT2_7);
            disp_Normal_Init();
            boot_operating_system("AST_POWERON\n");
            break;
        case BOOT_MODE_LPM:
            Fota_check();
            if (maxim_detbat_status_check())
                boot_hw_power_down();
            GPIO_Drv_UnsetExtInterrupt(EINT2_7);
            disp_LPM_Init();
            boot_operating_system("AST_POWERON_LPM\n");
            break;
        case BOOT_MODE_ALARM:
            GPIO_Drv_UnsetExtInterrupt(EINT2_7);
            disp_Alarm_Init();
            BootShared_GetPowerOnAddr()->wAlarmStatus = ALARM_MAGIC_CODE;
            boot_operating_system("AST_POWERON_ALARM\n");
            break;
        case BOOT_MODE_UPLOAD:
            DRV_Modem_BootingStart();
            disp_Upload_Init();
            FSA9480_ResetDevice();
            Sycon_Power_off_exceptLCD();
            Sycon_ARMCLK_Change(200);
            HW_Get_Reset_status();
            BootShared_GetPowerOnAddr()->wPSHOLDCONTROL = psHoldAtPowerOn;
            maxim_usb_ldo_control(1);
            UploadMain();
            break;
        case BOOT_MODE_DNLOAD:
            maxim_charging_control(2, 0);
            disp_Dload_Init();
            DloadMain();
            break;
        case BOOT_MODE_USER_DNLOAD:
            maxim_charging_control(2, 1);
            disp_Dload_User_Init();
            DloadMain();
            break;
        case BOOT_MODE_FPM:
            GPIO_Drv_UnsetExtInterrupt(EINT2_7);
            disp_FPM_Init();
            boot_operating_system(nullptr);
            break;
        case BOOT_MODE_USER_DNLOAD_FAIL:
            disp_Dload_Fail_Init();
            DloadMain();
            break;
        default: break;
    }
}

}  // namespace

void BootMain()
{
    reg_write32(LSI_INFORM1, reg_read32(LSI_INFORM1) + 1);
    const uint32_t psHoldAtPowerOn = reg_read32(PS_HOLD_CONTROL_ADDR);
    SysCon_Drv_PSHOLD_Control(1);

    // The initialised data is loaded where it runs, so only the zero-initialised region
    // needs work: what a warm reset left there must read zero again.
    ScatterMemset(__bss_start, 0, uint32_t(_end - __bss_start));
    RegisterDriverServices();

    set_chiprev();
    BootShared_BootInit();
    OEMInitDebugSerial();
    OTGDEV_SetSoftDisconnect();
    EdbgOutputDebugString("\n\r[BOOT_V%s  (%s, %s)] \n", BOOT_VERSION, __DATE__, __TIME__);

    BOOT_SHARED_POWER_ON* pPowerOn = BootShared_GetPowerOnAddr();
    const uint16_t wHWVersion = BootHWCheck();
    hwrev = uint8_t(wHWVersion & 0xFF);
    pPowerOn->wHWVersion = wHWVersion;
    EdbgOutputDebugString("SelectBootingMode: H/W...0x%x.\n", unsigned(hwrev));
    LCDTypeCheck();

    InitializeInterrupt();
    GPIO_Drv_InitExtInterrupt();
    PlatformInit();
    SelectBootingMode();
    InitializeDisplay();
    pPowerOn->wAlarmStatus = 0;
    act_on_boot_mode(psHoldAtPowerOn);
    SpinForever();
}
