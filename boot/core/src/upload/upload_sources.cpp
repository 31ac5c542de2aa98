// Where upload mode's data comes from besides plain memory: the modem's RAM through the
// shared window, the flash dump image and the swap partition.
#include "base/debug.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "core/dloadnand.h"
#include "core/drv_modem_booting.h"
#include "core/twinara.h"
#include "core/upload.h"
#include "hw/reg_access.h"

#include <cstddef>
#include <cstring>

namespace {

bool g_stl_up;
uint32_t g_swap_pos;
// The flash dump: the current piece in the read-back buffer and how much is handed out;
// whether the flash layer failed it.
uint32_t g_piece_size, g_piece_pos, g_dump_handed;
bool g_dump_failed;

// The next piece of the dump image, or 0 when it is over or has failed.
uint32_t next_dump_piece()
{
    for (int tries = 0; tries < 2; ++tries) {
        uint32_t size = 0;
        if (tarvine_dump_img(&size) != 0) {
            EdbgOutputDebugString("read_vlx_dump: the flash dump failed (0x%x)\n", gErrorOemVlxFlash);
            g_dump_failed = true;
            return 0;
        }
        if (size)
            return size < DLOAD_COMPARE_BUFF_SIZE ? size : DLOAD_COMPARE_BUFF_SIZE;
    }
    return 0;
}

}  // namespace

bool Read_CPside_SDRAMdump(uint8_t* buff, uint32_t addr, uint32_t len)
{
    upload_block* block = phys_ptr<upload_block>(UPLOAD_BLOCK_ADDR);
    if (len > UPLOAD_MODEM_CHUNK_MAX || !Twinara_Wait_Semaphore(UPLOAD_MODEM_POLLS, UPLOAD_MODEM_POLL_US))
        return false;
    twinara_word(UPLOAD_BLOCK_ADDR + offsetof(upload_block, start_addr)) = addr;
    twinara_word(UPLOAD_BLOCK_ADDR + offsetof(upload_block, end_addr)) = addr + len;
    Twinara_Release_Semaphore();
    if (!Twinara_Wait_Semaphore(UPLOAD_MODEM_POLLS, UPLOAD_MODEM_POLL_US)) {
        EdbgOutputDebugString("Read_CPside_SDRAMdump: the modem kept the window for 0x%x\n", addr);
        return false;
    }
    std::memcpy(buff, block->data, len);
    return true;
}

uint32_t FlashInitStlDump(uint32_t* pStlTotalLogicalSectorNum)
{
    *pStlTotalLogicalSectorNum = UPLOAD_SWAP_SIZE;
    g_swap_pos = 0;
    if (g_stl_up)
        return 1;
    if (Flash_Init(0) != FLASH_SUCCESS || tarvine_stl_init() != 0 || tarvine_stl_open(UPLOAD_SWAP_PARTITION) != 0) {
        EdbgOutputDebugString("FlashInitStlDump: the sector layer did not start\n");
        return 0;
    }
    g_stl_up = true;
    return 1;
}

void read_swap_dump(uint8_t* buff, uint32_t, uint32_t uMaxSize, uint32_t* len)
{
    uint32_t n = *len;
    *len = 0;
    if (!g_stl_up || g_swap_pos >= uMaxSize)
        return;
    if (n > uMaxSize - g_swap_pos)
        n = uMaxSize - g_swap_pos;
    n -= n % UPLOAD_SECTOR_SIZE;
    if (n == 0)
        return;
    uint8_t* readback = phys_ptr<uint8_t>(BL_READBACK_BUFF_ADDR);
    if (tarvine_stl_read(g_swap_pos / UPLOAD_SECTOR_SIZE, n, readback, UPLOAD_SWAP_PARTITION) != 0) {
        EdbgOutputDebugString("read_swap_dump: read of sector 0x%x failed\n", g_swap_pos / UPLOAD_SECTOR_SIZE);
        return;
    }
    std::memcpy(buff, readback, n);
    g_swap_pos += n;
    *len = n;
}

// Hands out the dump image in order. A chunk is filled from as many pieces as it takes:
// over a serial byte stream the PC cannot see where a shorter transfer ended. A dump the
// flash layer failed ends short, never padded as if it were complete.
void read_vlx_dump(uint8_t* buff, uint32_t uReadAddr, uint32_t uMaxSize, uint32_t* uReadLen)
{
    const uint32_t asked = *uReadLen;
    *uReadLen = 0;
    if (uReadAddr >= uMaxSize || g_dump_handed >= uMaxSize || g_dump_failed)
        return;
    const uint32_t want = asked < uMaxSize - g_dump_handed ? asked : uMaxSize - g_dump_handed;
    uint32_t got = 0;
    while (got < want) {
        if (g_piece_pos == g_piece_size) {
            g_piece_pos = 0;
            g_piece_size = next_dump_piece();
            if (g_dump_failed)
                break;
            if (g_piece_size == 0) {
                std::memset(buff + got, 0xFF, want - got);
                got = want;
                break;
            }
        }
        const uint32_t n = want - got < g_piece_size - g_piece_pos ? want - got : g_piece_size - g_piece_pos;
        std::memcpy(buff + got, gCompareBlockBuff + g_piece_pos, n);
        g_piece_pos += n;
        got += n;
    }
    g_dump_handed += got;
    *uReadLen = got;
}
