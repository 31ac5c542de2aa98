#include "drivers/hash_engine.h"

#include "base/le_bytes.h"
#include "hw/reg_access.h"

void SHA1_digest(uint8_t* pOut, uint32_t pBuf, uint32_t bufLen)
{
    reg_write32(SSS_DMA_CONTROL, 1);
    reg_write32(SSS_DMA_CONTROL, 0);
    reg_write32(SSS_HASH_BYTE_SWAP, 12);
    reg_clear32(SSS_INT_ENABLE, 0x3);

    reg_write32(SSS_HASH_CONTROL, SSS_HASH_ENGINE_SHA1);
    reg_write32(SSS_HASH_DATA_SOURCE, 1);
    reg_write32(SSS_HASH_MSG_LENGTH_LOW, bufLen);
    reg_write32(SSS_HASH_MSG_LENGTH_HIGH, 0);

    reg_write32(SSS_DMA_SOURCE, pBuf);
    reg_write32(SSS_DMA_LENGTH, bufLen);

    // The engine always finishes a started transfer; the wait has no bound.
    while ((reg_read32(SSS_HASH_STATUS) & SSS_HASH_STATUS_DONE) == 0) {
    }
    reg_write32(SSS_HASH_STATUS, SSS_HASH_STATUS_DONE);

    for (uint32_t i = 0; i < SHA1_DIGEST_SIZE / 4; ++i)
        le32_put(pOut + 4 * i, reg_read32(SSS_HASH_RESULT + 4 * i));
    reg_write32(SSS_FIFO_CONTROL, 2);
}
