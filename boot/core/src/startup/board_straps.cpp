// The board revision and the panel type, read from strapping pins.
#include "core/boot_mode_select.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "core/mainboot.h"
#include "hw/reg_access.h"

namespace {

struct RevisionStraps {
    uint8_t j0_2, j0_3, j0_4, j0_7;
    hw_version_type revision;
};

// clang-format off
constexpr RevisionStraps kRevisions[] = {
    {0, 1, 0, 0, M2370_REAL_REV01},
    {1, 1, 0, 0, M2370_REAL_REV02},
    {0, 0, 1, 0, M2330_REAL_REV03},
    {1, 0, 1, 0, M2330_REAL_REV06},
    {0, 1, 1, 0, M2330_REAL_REV07},
};
// clang-format on

}  // namespace

hw_version_type BootHWCheck()
{
    const uint32_t j0_2 = GPIO_Get_Data(GPIO_J0_2), j0_3 = GPIO_Get_Data(GPIO_J0_3), j0_4 = GPIO_Get_Data(GPIO_J0_4),
                   j0_7 = GPIO_Get_Data(GPIO_J0_7);
    for (const RevisionStraps& r : kRevisions)
        if (r.j0_2 == j0_2 && r.j0_3 == j0_3 && r.j0_4 == j0_4 && r.j0_7 == j0_7)
            return r.revision;
    EdbgOutputDebugString("BootHWCheck: UNKNOWN H/W...\n");
    return M2370_REAL_REV01;
}

void LCDTypeCheck()
{
    uint32_t type = 0;
    if (hwrev == M2330_REAL_REV06) {
        type = GPIO_Get_Data(MP0_1_5) ? 3 : 0;
    } else if (hwrev == M2330_REAL_REV07) {
        const uint32_t high = GPIO_Get_Data(MP0_1_5);
        const uint32_t low = GPIO_Get_Data(MP0_1_3);
        type = (high ? 2 : 0) | (low ? 1 : 0);
    }
    *phys_ptr<uint32_t>(LCD_TYPE_ADDR) = type;
}
