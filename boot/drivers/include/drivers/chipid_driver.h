// Which revision of the RK9X40 the boot loader runs on, and whether the chip's
// secure-boot fuses are programmed. The revision picks the ARM-clock source of the delay
// calibration and some of the power controller's board decisions.
#pragma once

#include <cstdint>

// Values 16-18 name revisions of a sibling chip; this program never reports them.
enum CHIPID_CHIP_TYPE : uint8_t {
    CRVS_RK9X40_EVT0 = 0,
    CRVS_RK9X40_EVT1 = 1,
    CRVS_RK9X40_EVT2 = 2,
    CORVIX_UNKNOWN = 255,
};

// The boot ROM, mapped at address 0, holds this word at 0x16C on the first revision only.
constexpr uint32_t CHIPID_BOOTROM_SIGNATURE_ADDR = 0x0000016Cu;
constexpr uint32_t CHIPID_EVT0_SIGNATURE = 0xD0030000u;

// The secure-key block of the fuses: four words, all zero on an open chip.
constexpr uint32_t CHIPID_SECURE_KEY_ADDR = 0xE0E00018u;
constexpr uint32_t CHIPID_SECURE_KEY_WORDS = 4;

extern uint32_t chiprev;     // the revision found by set_chiprev: 0 or 1
extern uint32_t secureMode;  // 1 when the secure-boot fuses are set

CHIPID_CHIP_TYPE CHIPID_Drv_GetChipType();
uint32_t CHIPID_Drv_GetSecureChipEnable();
void set_chiprev();
