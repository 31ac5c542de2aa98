#include "drivers/chipid_driver.h"

#include "hw/reg_access.h"

uint32_t chiprev;
uint32_t secureMode;

// Every later revision moved the word, so anything else is revision 1; no signature of a
// revision 2 is known, so it is never reported.
CHIPID_CHIP_TYPE CHIPID_Drv_GetChipType()
{
    return reg_read32(CHIPID_BOOTROM_SIGNATURE_ADDR) == CHIPID_EVT0_SIGNATURE ? CRVS_RK9X40_EVT0 : CRVS_RK9X40_EVT1;
}

uint32_t CHIPID_Drv_GetSecureChipEnable()
{
    uint32_t key_bits = 0;
    for (uint32_t i = 0; i < CHIPID_SECURE_KEY_WORDS; ++i)
        key_bits |= reg_read32(CHIPID_SECURE_KEY_ADDR + 4 * i);
    return key_bits != 0 ? 1 : 0;
}

void set_chiprev()
{
    chiprev = CHIPID_Drv_GetChipType();
    secureMode = CHIPID_Drv_GetSecureChipEnable();
}
