// The key matrix as the boot loader scans it, and the key combinations that choose a
// boot mode.
#include "core/boot_mode_select.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "core/OemNandInfo.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

uint8_t pressed_button[KEY_COUNT];

namespace {

constexpr uint32_t kKeyPadFunction = 3;
constexpr uint32_t kRows = 3, kColumns = 3;
constexpr uint32_t kPasses = 12;
constexpr uint32_t kSettleUs = 15;

constexpr GPIO_PIN_NUM_Type kKeyPins[] = {GPIO_H2_0, GPIO_H2_1, GPIO_H2_2, GPIO_H3_0, GPIO_H3_1, GPIO_H3_2};

bool held(uint32_t key) { return pressed_button[key] == 1; }

bool any_key_held()
{
    for (uint32_t key = 0; key < KEY_COUNT; ++key)
        if (held(key))
            return true;
    return false;
}

}  // namespace

void KEYPAD_Drv_InitPort()
{
    for (GPIO_PIN_NUM_Type pin : kKeyPins) {
        GPIO_Set_Config(pin, kKeyPadFunction);
        GPIO_Set_Pud(pin, GPIO_PUD_DISABLE);
    }
}

void KEYPAD_Drv_COL(uint8_t ucCOL, uint8_t ucCOLLEnable)
{
    const uint32_t old = reg_read32(KEYPAD_BASE + KEYPAD_COL_OFFSET);
    reg_write32(KEYPAD_BASE + KEYPAD_COL_OFFSET, (old & ~0xFFFFu) | uint32_t(ucCOLLEnable) << 8 | ucCOL);
}

uint32_t KEYPAD_Drv_ROW() { return reg_read32(KEYPAD_BASE + KEYPAD_ROW_OFFSET); }

// Each key is sampled four times; the last sample wins.
void BootKeyCheck()
{
    KEYPAD_Drv_InitPort();
    KEYPAD_Drv_COL(0, 0);
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
        const uint32_t row = pass % kRows;
        for (uint32_t column = 0; column < kColumns; ++column) {
            KEYPAD_Drv_COL(0, uint8_t(~(1u << column) & 0xFF));
            PWM_Drv_Delay(kSettleUs);
            const bool pressed = ((KEYPAD_Drv_ROW() & 0xFF) & (1u << row)) == 0;
            pressed_button[row * kColumns + column] = pressed ? 1 : 0;
        }
    }
}

void BootKeyPressCheck()
{
    BOOT_SHARED_POWER_ON* p = BootShared_GetPowerOnAddr();
    p->wKeyPress = any_key_held() ? 1 : 0;
    if (p->wKeyPress != 1)
        return;
    BootKeyCheck();
    p->wKeyPress = any_key_held() ? 1 : 0;
}

bool BootDownLoadKeyCheck()
{
    if (!(held(4) && (held(6) || held(8))))
        return false;
    EdbgOutputDebugString("BootDownLoadKeyCheck: Enter Download mode\n");
    return true;
}

// A factory boot, once flagged, repeats until keys 1 or 2 clear the flag.
bool BootFPMKeyCheck()
{
    if (held(4) && held(7) && !held(6)) {
        EdbgOutputDebugString("BootFPMKeyCheck = %d, %d \n", pressed_button[4], pressed_button[7]);
        return true;
    }
    if (held(1) || held(2)) {
        OemDisableHomeDLFlag(FLASH_FPM_FLAG);
        return false;
    }
    return OemCheckHomeDLFlag(FLASH_FPM_FLAG) == 1;
}

bool BootDebugKeyCheck()
{
    if (!(held(0) && (held(1) || held(2))))
        return false;
    EdbgOutputDebugString("BootDebugKeyCheck = %d, %d \n", pressed_button[0], pressed_button[1]);
    return true;
}

void BOOTFPMFlagClear()
{
    if (OemCheckHomeDLFlag(FLASH_FPM_FLAG) == 1)
        OemDisableHomeDLFlag(FLASH_FPM_FLAG);
}
