#include "early/stage_secure.h"

#include "base/le_bytes.h"
#include "drivers/hash_engine.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

bool SecureKeyFused()
{
    uint32_t bits = 0;
    for (uint32_t i = 0; i < SECURE_KEY_FUSE_WORDS; ++i)
        bits |= reg_read32(SECURE_KEY_FUSE_ADDR + 4 * i);
    return bits != 0;
}

bool SecureContextEmpty(uint32_t context)
{
    for (uint32_t i = 0; i < SECURE_CONTEXT_SCAN_WORDS; ++i)
        if (reg_read32(context + 4 * i) != 0)
            return false;
    return true;
}

uint32_t CallBootRomRoutine(uint32_t context, uint32_t index, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3,
                            uint32_t a4, uint32_t a5)
{
    // The table has eleven entries; the word after it is boot ROM data, never code. Only
    // the boot ROM's own code is called; a zero entry would be its reset vector.
    if (index >= BOOTROM_ROUTINE_COUNT)
        return SECURE_CHECK_FAILED;
    const uint32_t routine = reg_read32(context + SecureBoot_CTX::func_ptr_BaseAddr + 4 * index);
    if (routine == BOOTROM_BASE || routine - BOOTROM_BASE >= BOOTROM_SIZE)
        return SECURE_CHECK_FAILED;
    return cpu_call(routine, a0, a1, a2, a3, a4, a5);
}

uint32_t CheckSignatureWithBootRom(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                                   uint32_t signatureLength, uint32_t digestAddress)
{
    uint8_t digest[SHA1_DIGEST_SIZE];
    SHA1_digest(digest, data, length);
    for (uint32_t i = 0; i < SHA1_DIGEST_SIZE; i += 4)
        reg_write32(digestAddress + i, le32_get(digest + i));
    return CallBootRomRoutine(context, BOOTROM_SIGNATURE_CHECK, context + SecureBoot_CTX::stage2PubKey,
                              SECURE_PUBKEY_SIZE, digestAddress, SHA1_DIGEST_SIZE, signature, signatureLength);
}
