// Routing the phone's USB and UART lines to the modem, and the words the modem's boot
// reads in the memory shared with it.
#include "core/boot_mode_select.h"

#include "base/boot_mode.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/fsa9480.h"
#include "drivers/gpio_driver_port.h"
#include "core/drv_modem_booting.h"
#include "core/twinara.h"
#include "core/upload.h"
#include "core/mainboot.h"
#include "hw/reg_access.h"

namespace {

const char* side(uint32_t sel) { return sel ? "CP" : "AP"; }

}  // namespace

void USBSwitch(uint32_t sel)
{
    EdbgOutputDebugString("USBSwitch : %s \n", side(sel));
    FSA9480_Enable_CP_USB(sel != 0);
}

void UARTSwitch(uint32_t sel)
{
    EdbgOutputDebugString("UARTSwitch : %s \n", side(sel));
    GPIO_Set_Config(MP0_5_7, GPIO_CON_OUTPUT);
    if (sel) {
        EdbgOutputDebugString("Warring : AP UART disable !!!  \n");
        GPIO_Set_Data(MP0_5_7, GPIO_DAT_LOW);
    } else {
        GPIO_Set_Data(MP0_5_7, GPIO_DAT_HIGH);
    }
}

void Boot_CPSide_Upload_Setting()
{
    // A modem that never hands the memory back cannot be told the mode: a fresh boot tries again.
    if (!Twinara_Wait_Semaphore(CP_WAIT_POLLS, CP_SEMAPHORE_WAIT_US)) {
        EdbgOutputDebugString("Boot_CPSide_Upload_Setting: the modem keeps the shared memory\n");
        UploadReset();
    }
    *phys_ptr<uint32_t>(CP_BOOT_MODE_ADDR) =
        boot_mode == BOOT_MODE_UPLOAD ? RESET_DUMP_VALID_MAGIC_NUMBER : NORMAL_BOOT;
    Twinara_Release_Semaphore();
}

void Boot_CPSide_HW_Version_Setting() { *phys_ptr<uint32_t>(CP_HW_VERSION_ADDR) = hwrev; }
