// The second stage's pages copied from NAND block 0 through the NAND interface's first
// data buffer, one page load at a time.
#include "preboot/preboot.h"

#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t kPageBytes = 4096, kBurstBytes = 16;
constexpr uint32_t kFirstPageCode = BL2_2_START_PAGE_4K * 4, kLastPageCode = BL2_2_END_PAGE_4K * 4;
constexpr uint16_t kPageCodeKeep = 0x00FF;  // bits 8 to 15 of the page code are cleared

uint32_t nand(uint32_t offset) { return PLEXNAND_BASEADDRESS + offset; }

// Polls the interrupt status until `done` holds; a part that never gets there stops the
// boot here rather than spinning for good.
template <typename Done>
void wait_for(Done done)
{
    for (uint32_t polls = 0; polls < PREBOOT_POLL_LIMIT; ++polls)
        if (done(reg_read16(nand(PLEXNAND_INT))))
            return;
    cpu_halt();
}

}  // namespace

void CheckPlexnandBusy()
{
    wait_for([](uint16_t status) { return (status & PLEXNAND_READY) != 0; });
}

void PlexnandDataTransfer(uint32_t dest, uint32_t firstCode, uint32_t lastCode)
{
    for (uint32_t code = firstCode; code <= lastCode; code += 4) {
        reg_write16(nand(PLEXNAND_START_ADDR1), 0);
        reg_write16(nand(PLEXNAND_START_ADDR8), uint16_t(code & kPageCodeKeep));
        reg_write16(nand(PLEXNAND_START_BUF), PLEXNAND_FIRST_DATA_BUF);
        reg_write16(nand(PLEXNAND_INT), 0);
        reg_write16(nand(PLEXNAND_CMD), PLEXNAND_CMD_LOAD);
        wait_for([](uint16_t status) { return status == PLEXNAND_LOAD_DONE; });
        for (uint32_t burst = 0; burst < kPageBytes; burst += kBurstBytes, dest += kBurstBytes)
            for (uint32_t w = 0; w < kBurstBytes; w += 4)
                reg_write32(dest + w, reg_read32(nand(PLEXNAND_DATA_BUF + burst + w)));
    }
}

void LoadBL2(uint32_t dest, uint32_t firstCode, uint32_t lastCode) { PlexnandDataTransfer(dest, firstCode, lastCode); }

void EVT_Setting_Normal() { LoadBL2(BL2_2_DOWNLOAD_ADDRESS, kFirstPageCode, kLastPageCode); }

void EVT_Setting_Secure() { LoadBL2(BL2_2_DOWNLOAD_ADDRESS_SECURE, kFirstPageCode, kLastPageCode); }
