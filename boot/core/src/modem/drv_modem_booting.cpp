// The modem's start: reset, DBL over the serial line, its stages copied into the shared
// memory, and the mailbox hand-over.
#include "core/drv_modem_booting.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/NandFlashVLX.h"
#include "core/boot_mode_select.h"
#include "core/dloadarm.h"
#include "core/twinara.h"
#include "core/upload.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

uint32_t Flash_Read_Data_status1 = 100;
uint32_t Flash_Read_Data_status2 = 100;

namespace {

constexpr uint32_t kFatalRefusalsAllowed = 2;
constexpr uint32_t kBinCfgOffset = 8 + BIN_IMAGE_DUMMY_SIZE, kBinCfgSize = 32;

// Where each image the modem boots from the shared memory goes, and its room there.
struct CopyTarget {
    const char* name;
    uint32_t container, id, dest, end;
};
constexpr CopyTarget kCopies[] = {
    {"FSBL", MODEM_BOOT_CONTAINER_ADDR, MODEM_IMAGE_FSBL, FSBL_SRC_ADDRESS, OSBL_SRC_ADDRESS},
    {"OSBL", MODEM_BOOT_CONTAINER_ADDR, MODEM_IMAGE_OSBL, OSBL_SRC_ADDRESS, MODEMMAIN_SRC_ADDRESS},
    {"modem main", MODEM_MAIN_CONTAINER_ADDR, MODEM_IMAGE_MAIN, MODEMMAIN_SRC_ADDRESS, MODEMMAIN_END_ADDRESS},
};

enum class BootBin { Read, NotContainer, Refused, ReadFailed };

BIN_IMAGE parse_header(const uint8_t* raw)
{
    BIN_IMAGE header{};
    header.Magic = le32_get(raw);
    header.count = le32_get(raw + 4);
    for (uint32_t i = 0; i < BIN_IMAGE_DUMMY_SIZE; ++i)
        header.dummy[i] = raw[8 + i];
    for (uint32_t i = 0; i < BIN_IMAGE_MAX_IMAGES; ++i) {
        const uint8_t* cfg = raw + kBinCfgOffset + i * kBinCfgSize;
        header.bin[i].dwStart = le32_get(cfg);
        header.bin[i].dwSize = le32_get(cfg + 4);
        for (uint32_t c = 0; c < BIN_CFG_NAME_SIZE; ++c)
            header.bin[i].sName[c] = char(cfg[8 + c]);
    }
    return header;
}

BootBin read_boot_bin(uint32_t id, uint8_t* buff, uint32_t addr, uint32_t capacity, uint32_t* size)
{
    *size = 0;
    Flash_Read_Data_status1 = Flash_Read_Data_status2 = 100;
    uint8_t raw[BIN_IMAGE_HEADER_SIZE];
    Flash_Read_Data_status1 = Flash_Read_Data(raw, addr, sizeof raw);
    if (Flash_Read_Data_status1 != FLASH_SUCCESS)
        return BootBin::ReadFailed;
    const BIN_IMAGE header = parse_header(raw);
    if (header.Magic != BIN_IMAGE_MAGIC)
        return BootBin::NotContainer;
    if (id >= header.count || id >= BIN_IMAGE_MAX_IMAGES) {
        EdbgOutputDebugString("DRV_Get_Boot_Bin: no image %u in the container at 0x%x\n", id, addr);
        return BootBin::Refused;
    }
    const BIN_CFG& image = header.bin[id];
    if (image.dwSize > capacity || image.dwStart > UINT32_MAX - addr ||
        image.dwSize > UINT32_MAX - addr - image.dwStart) {
        EdbgOutputDebugString("DRV_Get_Boot_Bin: image %u (0x%x bytes at +0x%x) does not fit 0x%x bytes\n", id,
                              image.dwSize, image.dwStart, capacity);
        return BootBin::Refused;
    }
    Flash_Read_Data_status2 = Flash_Read_Data(buff, addr + image.dwStart, image.dwSize);
    if (Flash_Read_Data_status2 != FLASH_SUCCESS)
        return BootBin::ReadFailed;
    *size = image.dwSize;
    return BootBin::Read;
}

}  // namespace

uint32_t DRV_Get_Boot_Bin(uint32_t id, uint8_t* buff, uint32_t addr, uint32_t capacity)
{
    uint32_t size = 0;
    return read_boot_bin(id, buff, addr, capacity, &size) == BootBin::Read ? size : 0;
}

uint32_t GetDBLBlkData() { return dbl_length; }

void DRV_modem_reset()
{
    EdbgOutputDebugString(" DRV_modem_reset!!!!!!!!!!!!!!!!!  \n");
    uart_init();
    GPIO_Set_Data(MP0_1_2, GPIO_DAT_HIGH);
    GPIO_Set_Config(MP0_1_2, GPIO_CON_OUTPUT);
    GPIO_Set_Data(MP0_4_6, GPIO_DAT_HIGH);
    GPIO_Set_Config(MP0_4_6, GPIO_CON_OUTPUT);
    PWM_Drv_Delay(10000);
    GPIO_Set_DrvStrength(MP0_3_5, GPIO_DRV_4X);
    GPIO_Set_Data(MP0_3_5, GPIO_DAT_LOW);
    GPIO_Set_Config(MP0_3_5, GPIO_CON_OUTPUT);
    PWM_Drv_Delay(100000);
    GPIO_Set_Config(MP0_3_5, GPIO_CON_INPUT);
    GPIO_Set_Pud(MP0_3_5, GPIO_PUD_DISABLE);
    PWM_Drv_Delay(10000);
    GPIO_Set_Data(MP0_4_4, GPIO_DAT_HIGH);
    GPIO_Set_Config(MP0_4_4, GPIO_CON_OUTPUT);
    PWM_Drv_Delay(300000);
    GPIO_Set_Data(MP0_4_4, GPIO_DAT_LOW);
}

bool DRV_Send_ModemBootloader()
{
    // An image the transfer buffer cannot hold, or a failed read, fails the attempt
    // before anything is sent; a flash without a container sends an empty DBL.
    const BootBin read = read_boot_bin(MODEM_IMAGE_DBL, dbl_data, MODEM_BOOT_CONTAINER_ADDR, DBL_MAX_SIZE, &dbl_length);
    EdbgOutputDebugString(" DRV_Send_DBL!!!!!!!!!!!!!!!!!  \n");
    if (read == BootBin::Read || read == BootBin::NotContainer)
        process_packets();
    else
        dbl_download_status = DBL_DOWNLOAD_FAILED;
    if (nNAKFALSECnt > kFatalRefusalsAllowed)
        UploadReset();
    return dbl_download_status != DBL_DOWNLOAD_FAILED;
}

void DRV_Wait_ModemInit()
{
    EdbgOutputDebugString("DRV_Wait_ModemInit!!!!!!!!!!!!!!!!!  \n");
    uint32_t polls = 0;
    while (twinara_word(AP_RX_MAILBOX_ADDRESS) != MSM_INIT_COMPLETE) {
        if (++polls == CP_WAIT_POLLS)
            UploadReset();
        PWM_Drv_Delay(CP_PSI_WAIT_COUNT);
    }
    if (!Twinara_Wait_Semaphore(CP_WAIT_POLLS, CP_SEMAPHORE_WAIT_US))
        UploadReset();
}

bool DRV_CopyModemBootBinary()
{
    EdbgOutputDebugString("DRV_CopyQSCBootBinary!!!!!!!!!!!!!!!!!  \n");
    for (const CopyTarget& copy : kCopies) {
        uint32_t size = 0;
        const BootBin read =
            read_boot_bin(copy.id, phys_ptr<uint8_t>(copy.dest), copy.container, copy.end - copy.dest, &size);
        // A flash without the container copies nothing, as its DBL sent nothing.
        if (read != BootBin::Read && read != BootBin::NotContainer) {
            EdbgOutputDebugString("DRV_CopyModemBootBinary: the %s image could not be copied\n", copy.name);
            return false;
        }
    }
    return true;
}

void DRV_Send_BinaryCopyComplete()
{
    Boot_CPSide_HW_Version_Setting();
    EdbgOutputDebugString("DRV_Send_BootBinaryCopyComplete!!!!!!!!!!!!!!!!!  \n");
    twinara_word(TWINARASEMAPHOREADDR) = 0;
    twinara_word(AP_TX_MAILBOX_ADDRESS) = AP_CODE_COPY_COMPLETE;
    Boot_CPSide_Upload_Setting();
}

bool DRV_Wait_MSMBooting()
{
    for (uint32_t polls = 0; polls < MSM_BOOTING_POLLS; ++polls) {
        if (twinara_word(AP_RX_MAILBOX_ADDRESS) == MSM_BOOTING_COMPLETE) {
            EdbgOutputDebugString(" MSM Booting Complete!!!!!!!!!!!!!!!!!  \n");
            return true;
        }
        PWM_Drv_Delay(MSM_BOOTING_POLL_US);
    }
    EdbgOutputDebugString("DRV_Wait_MSMBooting: the modem did not report its boot\n");
    return false;
}

void DRV_Modem_BootingStart()
{
    BOOT_SHARED_POWER_ON* pPowerOn = BootShared_GetPowerOnAddr();
    uint32_t failed = 0;
    for (;;) {
        DRV_modem_reset();
        if (DRV_Send_ModemBootloader())
            break;
        if (++failed == MODEM_BOOT_ATTEMPTS) {
            pPowerOn->wCPbootloader = dbl_download_status;
            EdbgOutputDebugString("DRV_Modem_BootingStart retry count = %d.\n", int(failed));
            return;
        }
    }
    DRV_Wait_ModemInit();
    // The modem cannot start from a partial image: a fresh boot tries again.
    if (!DRV_CopyModemBootBinary())
        WatchdogReset();
    DRV_Send_BinaryCopyComplete();
    pPowerOn->wCPbootloader = dbl_download_status;
    EdbgOutputDebugString("DRV_Modem_BootingStart retry count = %d.\n", int(failed));
}
